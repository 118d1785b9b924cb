// The layout probe: the room the texts of controls take as the toolkit's
// style draws them, next to the room the controls give them.

#include "platform/ui/LayoutProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QToolButton>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "platform/ui/qt/MessageWindow.h"
#include "platform/ui/qt/TestDriver.h"

namespace ui::test {

namespace {

TRect RectOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// A text of the size placed in the room as the alignment puts it (an
// overlong text sticks out on the side, or both sides, it is aligned from).
TRect Aligned(const TRect& room, int width, int height, TAlignment alignment, int vertical)
{
    const int left = alignment == taLeftJustify ? room.Left
        : alignment == taRightJustify           ? room.Right - width
                                                : room.Left + (room.Width() - width) / 2;
    const int top = vertical < 0 ? room.Top
        : vertical > 0           ? room.Bottom - height
                                 : room.Top + (room.Height() - height) / 2;
    return {left, top, left + width, top + height};
}

// What the toolkit draws of a text with an accelerator mark: the mark
// underlines its letter and takes no room itself.
int ShownWidth(const QFontMetrics& metrics, const QString& text)
{
    return metrics.size(Qt::TextShowMnemonic, text).width();
}

void LabelTexts(TCustomLabel* label, std::vector<TShownText>& texts)
{
    if (label->Caption().empty())
        return;
    const TRect needed = label->TextRect();
    const int vertical = label->Layout() == tlTop ? -1 : label->Layout() == tlBottom ? 1 : 0;
    texts.push_back({"caption", label->Caption(),
                     Aligned(label->ClientRect(), needed.Width(), needed.Height(), label->Alignment(), vertical),
                     label->ClientRect()});
}

void PanelTexts(TCustomPanel* panel, std::vector<TShownText>& texts)
{
    const TSize extent = panel->CaptionExtent();
    if (extent.cx == 0)
        return;
    const TRect room = panel->CaptionRoom();
    texts.push_back({"caption", panel->Caption(), Aligned(room, extent.cx, extent.cy, panel->Alignment(), 0), room});
}

// A push button needs its text and icon inside the frame and the margins of
// the style, as the style's own size of a button counts them.
void PushButtonTexts(QPushButton* button, std::vector<TShownText>& texts)
{
    const QFontMetrics metrics = button->fontMetrics();
    const QStyle* style = button->style();
    QStyleOptionButton option;
    option.initFrom(button);
    const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    const int width = ShownWidth(metrics, button->text()) + iconWidth + margins + frame;
    // Upright the text is centred inside the frame; the margins are the
    // style's wish for the sides.
    const int height = metrics.height() + frame;
    const TRect room = RectOf(button->rect());
    texts.push_back({"caption", button->text().toStdString(), Aligned(room, width, height, taCenter, 0), room});
}

// Check and radio boxes: the box, the gap and the text, as their own size
// hint counts them; the text's line height is what must fit upright.
void CheckableTexts(QAbstractButton* button, std::vector<TShownText>& texts)
{
    const QSize hint = button->sizeHint();
    const TRect room = RectOf(button->rect());
    texts.push_back({"caption", button->text().toStdString(),
                     Aligned(room, hint.width(), button->fontMetrics().height(), taLeftJustify, 0), room});
}

void ToolButtonTexts(QToolButton* button, std::vector<TShownText>& texts)
{
    if (button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    const QSize hint = button->sizeHint();
    const TRect room = RectOf(button->rect());
    texts.push_back(
        {"caption", button->text().toStdString(), Aligned(room, hint.width(), hint.height(), taCenter, 0), room});
}

// Tabs that do not all fit the row scroll: a tab under the scroll buttons
// or beyond the row is cut.
void TabTexts(QTabBar* tabs, QWidget* host, std::vector<TShownText>& texts)
{
    if (!tabs->isVisible())
        return;
    QRect row = tabs->rect();
    for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
        if (arrow->isVisible())
            row.setRight(std::min(row.right(), arrow->geometry().left() - 1));
    const QPoint origin = tabs->mapTo(host, QPoint(0, 0));
    const QFontMetrics metrics = tabs->fontMetrics();
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = tabs->tabRect(i);
        const int width = ShownWidth(metrics, tabs->tabText(i)) +
            tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        const int height = metrics.height();
        const QRect needed(tab.left(), tab.top() + (tab.height() - height) / 2, width, height);
        texts.push_back({"tab " + std::to_string(i + 1), tabs->tabText(i).toStdString(),
                         RectOf(needed.translated(origin)), RectOf(tab.intersected(row).translated(origin))});
    }
}

// The status bar's panels are labels of fixed widths.
void PanelLabelTexts(QWidget* host, std::vector<TShownText>& texts)
{
    int number = 0;
    for (QLabel* label : host->findChildren<QLabel*>()) {
        ++number;
        if (label->text().isEmpty() || !label->isVisible())
            continue;
        const QRect contents = label->contentsRect();
        const QSize text = label->fontMetrics().size(0, label->text());
        const QRect needed(contents.left(), contents.top() + (contents.height() - text.height()) / 2, text.width(),
                           text.height());
        const QPoint origin = label->mapTo(host, QPoint(0, 0));
        texts.push_back({"panel " + std::to_string(number), label->text().toStdString(),
                         RectOf(needed.translated(origin)), RectOf(contents.translated(origin))});
    }
}

// A wrapping label needs its widest word and the height of its lines at
// its width; a plain one its text.
void MessageLabelTexts(QLabel* label, QWidget* host, std::vector<TShownText>& texts)
{
    const QRect contents = label->contentsRect();
    QSize needed = label->fontMetrics().size(0, label->text());
    if (label->wordWrap())
        needed = QSize(label->minimumSizeHint().width(), label->heightForWidth(contents.width()));
    const QPoint origin = label->mapTo(host, QPoint(0, 0));
    texts.push_back({"message", label->text().toStdString(),
                     RectOf(QRect(contents.topLeft(), needed).translated(origin)),
                     RectOf(contents.translated(origin))});
}

void WidgetTexts(TNativeControl* control, std::vector<TShownText>& texts)
{
    QWidget* widget = NativeWidgetOf(control);
    if (!widget)
        return;
    if (auto* push = qobject_cast<QPushButton*>(widget))
        PushButtonTexts(push, texts);
    else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
        CheckableTexts(static_cast<QAbstractButton*>(widget), texts);
    else if (auto* tool = qobject_cast<QToolButton*>(widget))
        ToolButtonTexts(tool, texts);
    else if (auto* group = dynamic_cast<TGroupBox*>(control); group && !group->Caption().empty())
        texts.push_back({"title", group->Caption(), group->CaptionRect(), group->ClientRect()});
    else if (dynamic_cast<TPageControl*>(control)) {
        if (auto* tabs = widget->findChild<QTabBar*>())
            TabTexts(tabs, widget, texts);
    } else if (dynamic_cast<TStatusBar*>(control))
        PanelLabelTexts(widget, texts);
}

} // namespace

std::vector<TShownText> ShownTexts(TControl* control)
{
    std::vector<TShownText> texts;
    // The window manager draws a form's title above it: the form must be
    // wide enough for the whole title.
    if (auto* form = dynamic_cast<TCustomForm*>(control)) {
        if (form->BorderStyle() != bsNone && !form->Caption().empty())
            texts.push_back(
                {"window title", form->Caption(), {0, 0, TitleBarWidth(form->Caption()), 0}, {0, 0, form->Width(), 0}});
        return texts;
    }
    if (auto* label = dynamic_cast<TCustomLabel*>(control))
        LabelTexts(label, texts);
    else if (auto* panel = dynamic_cast<TCustomPanel*>(control))
        PanelTexts(panel, texts);
    else if (auto* native = dynamic_cast<TNativeControl*>(control))
        WidgetTexts(native, texts);
    return texts;
}

std::vector<TShownText> MessageWindowTexts(const TDialogRequest& Request, backend::TMessageIcon Icon)
{
    EnsurePlatform();
    backend::TMessageWindow box;
    backend::SetUpMessageWindow(box, Request, Icon);
    box.show();
    QApplication::processEvents();
    std::vector<TShownText> texts;
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            MessageLabelTexts(label, &box, texts);
    for (QPushButton* button : box.findChildren<QPushButton*>())
        if (button->isVisible()) {
            std::vector<TShownText> own;
            PushButtonTexts(button, own);
            const QPoint origin = button->mapTo(&box, QPoint(0, 0));
            for (TShownText& text : own) {
                text.Part = "button";
                text.Needed = gfx::OffsetRect(text.Needed, origin.x(), origin.y());
                text.Room = gfx::OffsetRect(text.Room, origin.x(), origin.y());
                texts.push_back(text);
            }
        }
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const TRect frame = RectOf(box.frameGeometry());
    texts.push_back({"window", Request.Caption, frame, RectOf(screen->availableGeometry())});
    texts.push_back({"window title",
                     Request.Caption,
                     {frame.Left, frame.Top, frame.Left + TitleBarWidth(Request.Caption), frame.Top},
                     frame});
    box.hide();
    return texts;
}

TRect ChildRoom(TWinControl* control)
{
    if (auto* group = dynamic_cast<TGroupBox*>(control))
        return group->ContentsRect();
    // A form's menu bar lies above its client area, in its window.
    TRect room = control->ClientRect();
    if (dynamic_cast<TCustomForm*>(control))
        room.Top = 0;
    return room;
}

} // namespace ui::test
