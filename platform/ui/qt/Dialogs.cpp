// The toolkit's message and input boxes, and the alert sound.

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStyle>

#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Help.h"
#include "platform/ui/qt/MessageWindow.h"
#include "platform/ui/qt/WindowWidget.h"

namespace ui::backend {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QMessageBox::Icon ToolkitIcon(TMessageIcon icon)
{
    switch (icon) {
    case TMessageIcon::Critical: return QMessageBox::Critical;
    case TMessageIcon::Question: return QMessageBox::Question;
    case TMessageIcon::Warning: return QMessageBox::Warning;
    case TMessageIcon::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A row of the box's grid as wide as its title needs: the box takes the
// width of its grid, which otherwise follows its text alone.
void MakeRoomForTitle(QMessageBox& box, const std::string& caption)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int frame = box.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &box) +
        box.style()->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &box);
    grid->addItem(new QSpacerItem(TitleBarWidth(caption) - frame, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The room a window manager's frame takes above and below a window (title
// bars are up to some 40 pixels high, borders a few more), which the screen
// must hold beside the box itself.
constexpr int FrameAllowance = 64;

} // namespace

void TMessageWindow::showEvent(QShowEvent* event)
{
    // The box sizes itself to its whole text and is placed; a text too tall
    // then scrolls, and the smaller box is placed again.
    QMessageBox::showEvent(event);
    if (!event->spontaneous() && !scrolls_ && ScrollTallText()) {
        scrolls_ = true;
        adjustPosition(parentWidget());
    }
}

bool TMessageWindow::event(QEvent* event)
{
    // The box sizes itself to its text again whenever its layout asks; with
    // the text in its pane that would unwrap the text, so the pane's size
    // stands.
    if (scrolls_ && event->type() == QEvent::LayoutRequest)
        return QDialog::event(event);
    return QMessageBox::event(event);
}

bool TMessageWindow::ScrollTallText()
{
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const int excess = height() + FrameAllowance - shownOn->availableGeometry().height();
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* text = findChild<QLabel*>("qt_msgbox_label"); // the toolkit's name of the box's text
    if (excess <= 0 || !grid || !text || grid->indexOf(text) < 0)
        return false;
    // The text's place at the box's full size.
    grid->invalidate();
    grid->activate();
    const QSize textSize = text->size();
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(grid->indexOf(text), &row, &column, &rows, &columns);
    grid->removeWidget(text);
    auto* pane = new QScrollArea(this);
    pane->setFrameShape(QFrame::NoFrame);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setWidgetResizable(true);
    pane->setWidget(text);
    const int bar = pane->verticalScrollBar()->sizeHint().width();
    pane->setFixedSize(textSize.width() + bar, textSize.height() - excess);
    grid->addWidget(pane, row, column, rows, columns);
    setFixedSize(width() + bar, height() - excess);
    return true;
}

std::vector<std::pair<QAbstractButton*, int>> SetUpMessageWindow(QMessageBox& box, const TDialogRequest& r,
                                                                 TMessageIcon icon)
{
    box.setIcon(ToolkitIcon(icon));
    box.setWindowTitle(Q(r.Caption));
    box.setText(Q(r.Text));
    MakeRoomForTitle(box, r.Caption);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const TDialogButton& b : r.Buttons) {
        QPushButton* button = box.addButton(Q(b.Caption), QMessageBox::ActionRole);
        buttons.emplace_back(button, b.Result);
        if (b.Result == r.DefaultResult)
            box.setDefaultButton(button);
        if (b.Result == r.CancelResult)
            box.setEscapeButton(button);
    }
    // F1 shows the box's help page and leaves the question open.
    if (r.HelpContext != 0) {
        auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &box);
        QObject::connect(help, &QShortcut::activated, [context = r.HelpContext] { ShowHelpContext(context); });
    }
    return buttons;
}

TDialogAnswer ShowMessageWindow(const TDialogRequest& r, TMessageIcon icon)
{
    EnsurePlatform();
    TMessageWindow box;
    const std::vector<std::pair<QAbstractButton*, int>> buttons = SetUpMessageWindow(box, r, icon);
    RunOverActiveWindow(box);
    for (const auto& [button, result] : buttons)
        if (box.clickedButton() == button)
            return {result, {}};
    return {r.CancelResult, {}};
}

TDialogAnswer ShowInputWindow(const TDialogRequest& r)
{
    EnsurePlatform();
    QInputDialog dialog;
    dialog.setWindowTitle(Q(r.Caption));
    dialog.setLabelText(Q(r.Text));
    dialog.setTextValue(Q(r.Value));
    dialog.setOkButtonText("OK");
    dialog.setCancelButtonText("Abbrechen");
    if (RunOverActiveWindow(dialog) != QDialog::Accepted)
        return {mrCancel, r.Value};
    return {mrOk, dialog.textValue().toStdString()};
}

void CloseDialogWindows()
{
    if (!QApplication::instance())
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
}

void Beep()
{
    EnsurePlatform();
    QApplication::beep();
}

} // namespace ui::backend

namespace ui {

int TitleBarWidth(const std::string& Caption)
{
    EnsurePlatform();
    // Window managers draw titles in a bold face of up to 11 points
    // (11-point bold is the most common default); beside it the frame's
    // icon and up to three buttons, each some 24 pixels, and margins.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(11);
    constexpr int IconAndButtons = 4 * 24;
    constexpr int Margins = 3 * 12;
    return QFontMetrics(font).horizontalAdvance(QString::fromStdString(Caption)) + IconAndButtons + Margins;
}

} // namespace ui
