// The test driver's view of what the toolkit shows: windows, the widgets of
// standard controls and their pictures.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

#include "platform/ui/qt/Cursors.h"
#include "platform/ui/qt/NativeWidget.h"
#include "platform/ui/qt/TestDriver.h"
#include "platform/ui/qt/WindowWidget.h"

namespace ui::test {

// Cursor numbers are tried from crDefault downward to crSizeAll, so when two numbers share a shape
// the higher one is returned; a shape none of them has gives crDefault.
TCursor CursorNumberOf(Qt::CursorShape shape)
{
    for (TCursor number = crDefault; number >= crSizeAll; --number)
        if (CursorOf(number).shape() == shape)
            return number;
    return crDefault;
}

namespace {

// The texts keep the order of the list given.
std::vector<std::string> TextsOf(const QList<QLabel*>& labels)
{
    std::vector<std::string> texts;
    for (const QLabel* label : labels)
        texts.push_back(label->text().toStdString());
    return texts;
}

// Items and Selected run in step, one pair per model row, read from column 0; Current is -1 when
// the view has no current index.
void ShowList(const QListView* list, TShownWidget& shown)
{
    const QAbstractItemModel* rows = list->model();
    for (int i = 0; i < rows->rowCount(); ++i) {
        shown.Items.push_back(rows->index(i, 0).data().toString().toStdString());
        shown.Selected.push_back(list->selectionModel()->isRowSelected(i, QModelIndex()));
    }
    shown.Current = list->currentIndex().row();
    // Only extended and multi selection are told apart; every other mode, no selection and
    // contiguous included, reads as Single.
    shown.Selection = list->selectionMode() == QAbstractItemView::ExtendedSelection ? TSelectionMode::Extended
        : list->selectionMode() == QAbstractItemView::MultiSelection                ? TSelectionMode::Multi
                                                                                    : TSelectionMode::Single;
}

// RowHeights runs in step with Items: the drop-down view's size hint of each row's height.
void ShowCombo(const QComboBox* combo, TShownWidget& shown)
{
    QAbstractItemView* rows = combo->view();
    for (int i = 0; i < combo->count(); ++i) {
        shown.Items.push_back(combo->itemText(i).toStdString());
        shown.RowHeights.push_back(rows->sizeHintForIndex(rows->model()->index(i, 0)).height());
    }
    shown.Current = combo->currentIndex();
    shown.Editable = combo->isEditable();
    shown.Text = combo->currentText().toStdString();
}

} // namespace

// Pixels are stored row by row, Width per row: with Width 10 the pixel (3, 2) is at 2 * 10 + 3 =
// 23; the sums are done in size_t, and at() throws for an index past the end.
TColor TShownImage::Color(int x, int y) const
{
    std::uint32_t argb = Pixels.at(static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x));
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// The top byte of the stored ARGB value, where 255 is opaque.
int TShownImage::Alpha(int x, int y) const
{
    return static_cast<int>(Pixels.at(static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) >>
                            24);
}

// A null image yields a result with no pixels; any other image is converted first, so every stored
// value has alpha, red, green and blue in the byte order Color and Alpha read.
TShownImage ShownImageOf(const QImage& image)
{
    TShownImage shown;
    if (image.isNull())
        return shown;
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    shown.Width = argb.width();
    shown.Height = argb.height();
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            shown.Pixels.push_back(argb.pixel(x, y));
    return shown;
}

// FrameOrigin is the top-left of the frame geometry, which takes in the window manager's frame,
// not of the client area.
TShownWindow ShownWindow(TWinControl* control)
{
    QWidget* widget = WidgetOf(control);
    TShownWindow shown;
    shown.Visible = widget->isVisible();
    shown.StaysOnTop = (widget->windowFlags() & Qt::WindowStaysOnTopHint) != 0;
    shown.Width = widget->width();
    shown.Height = widget->height();
    shown.MinWidth = widget->minimumWidth();
    shown.MinHeight = widget->minimumHeight();
    shown.MaxWidth = widget->maximumWidth();
    shown.MaxHeight = widget->maximumHeight();
    QPoint frame = widget->frameGeometry().topLeft();
    shown.FrameOrigin = {frame.x(), frame.y()};
    shown.Cursor = CursorNumberOf(widget->cursor().shape());
    // Parent is the control of the direct parent widget, or null when that widget has no control.
    shown.Parent = widget->parentWidget() ? ControlOfWidget(widget->parentWidget()) : nullptr;
    // Owner is the control whose top-level window is this window's transient parent; when several
    // match, the last one found is kept.
    if (const QWindow* window = widget->windowHandle(); window && window->transientParent())
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window->transientParent())
                shown.Owner = ControlOfWidget(top);
    shown.HasIcon = !widget->windowIcon().isNull();
    return shown;
}

TShownImage WindowIcon(TWinControl* control, int size)
{
    return ShownImageOf(WidgetOf(control)->windowIcon().pixmap(size, size).toImage());
}

// The point is in the control's widget coordinates; from the deepest child widget there, parents
// are climbed to the first one that has a control, giving null when the point lies on no child at
// all.
TWinControl* WindowAt(TWinControl* control, TPoint at)
{
    for (QWidget* widget = WidgetOf(control)->childAt(at.X, at.Y); widget; widget = widget->parentWidget())
        if (TWinControl* owner = ControlOfWidget(widget))
            return owner;
    return nullptr;
}

// The window's area is grabbed from the screen, so whatever covers it is captured too, unlike
// GrabWidget, which renders only the widget.
TShownImage GrabScreen(TWinControl* control)
{
    QWidget* widget = WidgetOf(control);
    return ShownImageOf(widget->screen()->grabWindow(widget->winId()).toImage());
}

TShownImage GrabWidget(TNativeControl* control) { return ShownImageOf(NativeWidgetOf(control)->grab().toImage()); }

// Only the viewport is grabbed, without the frame or scroll bars; the list's widget is taken to be
// a QListView.
TShownImage GrabListRows(TCustomListBox* list)
{
    auto* widget = static_cast<QListView*>(NativeWidgetOf(list));
    return ShownImageOf(widget->viewport()->grab().toImage());
}

// The widget itself or the first scroll area found among its descendants is read; -1 stands for no
// widget or no scroll area.
int ScrollPosition(TNativeControl* control, bool vertical)
{
    QWidget* widget = NativeWidgetOf(control);
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    if (!area && widget)
        area = widget->findChild<QAbstractScrollArea*>();
    if (!area)
        return -1;
    return (vertical ? area->verticalScrollBar() : area->horizontalScrollBar())->value();
}

// The counter is shared with the connected lambda, so the lambda never refers to a counter that
// has gone.
struct TListRowReads::Native {
    std::shared_ptr<int> Count = std::make_shared<int>(0);
    QMetaObject::Connection Connection;
};

// Counts each reset of the list's model from here on; with no view or model nothing is connected
// and Count stays 0.
TListRowReads::TListRowReads(TCustomListBox* list) : native_(std::make_unique<Native>())
{
    auto* view = qobject_cast<QAbstractItemView*>(NativeWidgetOf(list));
    if (view && view->model())
        native_->Connection = QObject::connect(view->model(), &QAbstractItemModel::modelReset,
                                               [count = native_->Count] { ++*count; });
}

// Disconnecting a connection that was never made just returns false.
TListRowReads::~TListRowReads() { QObject::disconnect(native_->Connection); }

int TListRowReads::Count() const { return *native_->Count; }

// Exists stays false, and every other field keeps its default, when the control has no widget.
TShownWidget ShownWidget(TNativeControl* control)
{
    TShownWidget shown;
    QWidget* widget = NativeWidgetOf(control);
    if (!widget)
        return shown;
    shown.Exists = true;
    shown.Enabled = widget->isEnabled();
    shown.Width = widget->width();
    shown.Height = widget->height();
    if (QWidget* host = widget->parentWidget())
        shown.BelowChildWindows = host->children().indexOf(widget) == 0;
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        shown.Check = box->checkState() == Qt::Checked  ? cbChecked
            : box->checkState() == Qt::PartiallyChecked ? cbGrayed
                                                        : cbUnchecked;
    else if (auto* radio = qobject_cast<QRadioButton*>(widget))
        shown.Check = radio->isChecked() ? cbChecked : cbUnchecked;
    // Any button kind, checkable and tool buttons included, gives its text and whether it has an
    // icon; the branches below may then add to these fields or overwrite them.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        shown.Button = true;
        shown.Text = button->text().toStdString();
        shown.HasIcon = !button->icon().isNull();
    }
    // The branches below exclude one another: the first widget kind that matches alone fills the
    // rest of the fields.
    if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        shown.TextOnly = tool->toolButtonStyle() == Qt::ToolButtonTextOnly;
        shown.AutoRaise = tool->autoRaise();
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        shown.Text = group->title().toStdString();
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        shown.Text = line->text().toStdString();
        shown.DisplayText = line->displayText().toStdString();
        shown.SelectedText = line->selectedText().toStdString();
        shown.Password = line->echoMode() == QLineEdit::Password;
        QMargins margins = line->textMargins();
        // With 4-pixel margins on a 100 by 24 box the text area is (4, 4) to (96, 20).
        shown.TextArea = Rect(margins.left(), margins.top(), line->width() - margins.right(),
                              line->height() - margins.bottom());
        // Only the horizontal bits count, and any alignment other than right or centred reads as
        // left.
        Qt::Alignment alignment = line->alignment() & Qt::AlignHorizontal_Mask;
        shown.TextAlignment = alignment == Qt::AlignRight ? taRightJustify
            : alignment == Qt::AlignHCenter               ? taCenter
                                                          : taLeftJustify;
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        shown.Text = text->toPlainText().toStdString();
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        shown.Text = rich->toPlainText().toStdString();
        shown.SelectedText = rich->textCursor().selectedText().toStdString();
        shown.ReadOnly = rich->isReadOnly();
        shown.CaretShown = rich->cursorWidth() > 0;
        shown.WordWrap = rich->lineWrapMode() != QTextEdit::NoWrap;
        // Horizontal first, then vertical; an as-needed policy counts as allowed.
        shown.ScrollBarsAllowed = {rich->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff,
                                   rich->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff};
        shown.FontFamily = rich->font().family().toStdString();
        // The pixel size is -1 when the font's size was given in points.
        shown.FontPixelSize = rich->font().pixelSize();
        shown.Bold = rich->font().bold();
        const QColor color = rich->palette().color(QPalette::Text);
        shown.TextColor = RGB(color.red(), color.green(), color.blue());
    } else if (auto* list = qobject_cast<QListView*>(widget)) {
        ShowList(list, shown);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        ShowCombo(combo, shown);
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        shown.Value = slider->value();
        shown.Maximum = slider->maximum();
        shown.Vertical = slider->orientation() == Qt::Vertical;
    } else if (auto* progress = qobject_cast<QProgressBar*>(widget)) {
        shown.Value = progress->value();
        shown.Maximum = progress->maximum();
    } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
        for (const QAction* action : bar->actions())
            shown.Items.push_back(action->text().toStdString());
    } else if (auto* tabs = widget->findChild<QTabBar*>("tabs")) {
        for (int i = 0; i < tabs->count(); ++i)
            shown.Items.push_back(tabs->tabText(i).toStdString());
        shown.Current = tabs->currentIndex();
        shown.TabsShown = !tabs->isHidden();
    } else if (QList<QLabel*> labels = widget->findChildren<QLabel*>(); !labels.isEmpty()) {
        shown.Items = TextsOf(labels);
        for (const QLabel* label : labels)
            shown.ItemWidths.push_back(label->width());
    }
    return shown;
}

TShownImage WidgetIcon(TNativeControl* control, int size)
{
    // A widget that is not a button gives an empty image.
    auto* button = qobject_cast<QAbstractButton*>(NativeWidgetOf(control));
    if (!button)
        return {};
    return ShownImageOf(button->icon().pixmap(QSize(size, size)).toImage());
}

} // namespace ui::test
