// The toolkit widgets of the common controls: slider, progress bar, arrow
// buttons, status bar panels, the page control's tab row and tool buttons.

#include "platform/ui/ComCtrls.h"

#include <algorithm>
#include <memory>

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/EventLoop.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/qt/NativeWidget.h"
#include "platform/ui/qt/Pictures.h"

std::unique_ptr<ui::TNativeWidget> TTrackBar::MakeNativeWidget()
{
    // valueChanged comes from the user's drags and from setValue alike; Changed fires only when
    // MovePosition returns true.
    auto native = ui::MakeNativeWidget<QSlider>(this);
    auto* slider = native->As<QSlider>();
    QObject::connect(slider, &QSlider::valueChanged, native.get(), [this](int value) {
        if (MovePosition(value))
            Changed();
    });
    return native;
}

void TTrackBar::NativeWidgetCreated()
{
    auto* slider = ui::NativeOf<QSlider>(this);
    if (!slider)
        return;
    // valueChanged is blocked while the range and value are set, so setRange clamping the value or
    // setValue does not run MovePosition and Changed.
    QSignalBlocker quiet(slider);
    slider->setOrientation(orientation_ == trHorizontal ? Qt::Horizontal : Qt::Vertical);
    slider->setRange(Min(), Max());
    slider->setValue(Position());
    // A Frequency below 1 is raised to 1, a tick at every step.
    slider->setTickInterval(std::max(1, Frequency));
    slider->setTickPosition(QSlider::TicksBelow);
}

std::unique_ptr<ui::TNativeWidget> TProgressBar::MakeNativeWidget() { return ui::MakeNativeWidget<QProgressBar>(this); }

void TProgressBar::NativeWidgetCreated()
{
    if (auto* bar = ui::NativeOf<QProgressBar>(this)) {
        bar->setTextVisible(false);
        bar->setRange(Min(), Max());
        bar->setValue(Position());
    }
}

std::unique_ptr<ui::TNativeWidget> TCustomUpDown::MakeNativeWidget()
{
    auto native = ui::MakeNativeWidget<QWidget>(this);
    QWidget* frame = native->Widget();
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The arrows are found again by the object names "next" and "prev" in NativeWidgetCreated.
    // Auto-repeat makes a held arrow emit clicked over and over, so each repeat runs Step.
    for (TUDBtnType button : {btNext, btPrev}) {
        auto* arrow = new QToolButton(frame);
        arrow->setAutoRepeat(true);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        arrow->setObjectName(button == btNext ? "next" : "prev");
        layout->addWidget(arrow);
        QObject::connect(arrow, &QToolButton::clicked, native.get(), [this, button] { Step(button); });
    }
    return native;
}

// Vertical: next above previous; horizontal: previous left of next.
void TCustomUpDown::NativeWidgetCreated()
{
    QWidget* frame = NativeWidget() ? NativeWidget()->Widget() : nullptr;
    if (!frame)
        return;
    // The cast relies on MakeNativeWidget having given the frame a QBoxLayout.
    auto* layout = static_cast<QBoxLayout*>(frame->layout());
    const bool vertical = orientation_ == udVertical;
    // "next" was added first, so RightToLeft puts it on the right and prev on the left;
    // TopToBottom puts next above prev.
    layout->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::RightToLeft);
    frame->findChild<QToolButton*>("next")->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
    frame->findChild<QToolButton*>("prev")->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
}

std::unique_ptr<ui::TNativeWidget> TStatusBar::MakeNativeWidget()
{
    auto native = ui::MakeNativeWidget<QWidget>(this);
    auto* layout = new QHBoxLayout(native->Widget());
    // The bar starts without labels; UpdatePanels fills this layout.
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    return native;
}

namespace {

// A panel of the bar: a label in a sunken frame.
QLabel* MakePanelLabel(const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

} // namespace

int TStatusBar::PanelWidthFor(const std::string& Text) const
{
    // The throwaway label is made like a real panel and takes the bar's font when the bar has a
    // widget, so the width matches what UpdatePanels shows. EnsurePlatform comes first because a
    // widget is built even when the bar has none.
    ui::EnsurePlatform();
    const std::unique_ptr<QLabel> label(MakePanelLabel(Text, nullptr));
    if (QWidget* frame = NativeWidget() ? NativeWidget()->Widget() : nullptr)
        label->setFont(frame->font());
    return label->sizeHint().width();
}

// One label for the simple text, else one per panel; the last panel takes
// what is left.
void TStatusBar::UpdatePanels()
{
    QWidget* frame = NativeWidget() ? NativeWidget()->Widget() : nullptr;
    if (!frame)
        return;
    // The labels are rebuilt from scratch on every call; deleting a widget also takes it out of
    // the layout.
    for (QLabel* old : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        delete old;
    QLayout* layout = frame->layout();
    auto addLabel = [&](const std::string& text, int width) {
        QLabel* label = MakePanelLabel(text, frame);
        if (width >= 0)
            label->setFixedWidth(width);
        layout->addWidget(label);
    };
    // With the simple panel on, or with no panels, one stretching label shows simpleText_ or
    // nothing.
    if (simplePanel_ || panels_.empty()) {
        addLabel(simplePanel_ ? simpleText_ : std::string(), -1);
        return;
    }
    // Panels of widths 100, -5 and 80 get fixed widths 100 and 0, and the last one gets -1, which
    // skips setFixedWidth and lets it stretch.
    for (size_t i = 0; i < panels_.size(); ++i)
        addLabel(panels_[i]->Text, i + 1 < panels_.size() ? std::max(0, panels_[i]->Width) : -1);
}

std::unique_ptr<ui::TNativeWidget> TPageControl::MakeNativeWidget()
{
    auto native = ui::MakeNativeWidget<QWidget>(this);
    auto* layout = new QVBoxLayout(native->Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabBar(native->Widget());
    tabs->setFixedHeight(TabRowHeight);
    tabs->setObjectName("tabs");
    layout->addWidget(tabs);
    layout->addStretch();
    QObject::connect(tabs, &QTabBar::currentChanged, native.get(), [this](int index) { UserPickedTab(index); });
    return native;
}

void TPageControl::UpdateTabs()
{
    QTabBar* tabs = NativeWidget() && NativeWidget()->Widget() ? NativeWidget()->Widget()->findChild<QTabBar*>("tabs")
                                                               : nullptr;
    if (tabs) {
        // The flag is up while removeTab, addTab and setCurrentIndex emit currentChanged, which
        // reaches UserPickedTab.
        updatingTabs_ = true;
        while (tabs->count() > 0)
            tabs->removeTab(0);
        std::vector<TTabSheet*> pages = TabPages();
        for (TTabSheet* page : pages)
            tabs->addTab(QString::fromStdString(page->Caption()));
        auto active = std::find(pages.begin(), pages.end(), activePage_);
        // When activePage_ is not among the pages the index is -1 and no tab is current; the row
        // is hidden when there are no pages.
        tabs->setCurrentIndex(active == pages.end() ? -1 : static_cast<int>(active - pages.begin()));
        tabs->setVisible(!pages.empty());
        updatingTabs_ = false;
    }
    // Runs even when the tab row is missing, so pages are still placed.
    PlacePages();
}

std::unique_ptr<ui::TNativeWidget> TToolButton::MakeNativeWidget()
{
    // A separator is a plain widget with no click connection.
    if (style_ == tbsSeparator)
        return ui::MakeNativeWidget<QWidget>(this);
    auto native = ui::MakeNativeWidget<QToolButton>(this);
    QObject::connect(native->As<QToolButton>(), &QAbstractButton::clicked, native.get(), [this] { Click(); });
    return native;
}

void TToolButton::NativeWidgetCreated()
{
    auto* button = ui::NativeOf<QToolButton>(this);
    if (!button)
        return;
    TToolBar* bar = ToolBar();
    TImageList* images = bar ? bar->Images() : nullptr;
    QIcon icon;
    // Only an index inside the bar's image list gives an icon; any other index leaves a null icon,
    // and with it a text-only button.
    if (images && imageIndex_ >= 0 && imageIndex_ < images->Count())
        icon = QIcon(QPixmap::fromImage(ui::PictureOfImage(*images, imageIndex_)));
    button->setIcon(icon);
    if (images)
        button->setIconSize(QSize(images->Width(), images->Height()));
    button->setText(QString::fromStdString(Caption()));
    // The button shows either its icon or its caption, never both.
    button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    button->setAutoRaise(bar && bar->Flat());
}
