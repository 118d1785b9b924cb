#include "platform/ui/qt/WindowWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/LargeMemory.h"
#include "platform/rtl/StartTrace.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/qt/BackingStoreAhead.h"
#include "platform/ui/qt/Cursors.h"
#include "platform/ui/qt/HeldKeys.h"
#include "platform/ui/qt/KeyPresses.h"
#include "platform/ui/qt/Keys.h"
#include "platform/ui/qt/Pictures.h"
#include "platform/ui/qt/WindowManagerHints.h"

namespace ui {
namespace {

struct TBackBufferMemory {
    void* Block;
    std::size_t Bytes;
};

// A back buffer of width x height pixels in memory of its own: a window the
// size of the screen needs several megabytes, which come far faster in huge
// pages (rtl::AllocateLarge) than from the toolkit's allocation.
QImage NewBackBuffer(int width, int height)
{
    const qsizetype bytesPerLine = static_cast<qsizetype>(width) * 4;
    const auto bytes = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height);
    if (bytes == 0)
        return QImage(width, height, QImage::Format_RGB32);
    auto memory = std::make_unique<TBackBufferMemory>(TBackBufferMemory{nullptr, bytes});
    memory->Block = rtl::AllocateLarge(bytes);
    auto* pixels = static_cast<uchar*>(memory->Block);
    return QImage(
        pixels, width, height, bytesPerLine, QImage::Format_RGB32,
        [](void* info) {
            auto* freed = static_cast<TBackBufferMemory*>(info);
            rtl::FreeLarge(freed->Block, freed->Bytes);
            delete freed;
        },
        memory.release());
}

// The window's back buffer, made at the window's size when first needed.
QImage& BackBufferNeeded(TWindowSurface::Native& native)
{
    QImage& image = native.BackBuffer;
    if (image.isNull() && !native.Size.isEmpty()) {
        image = NewBackBuffer(native.Size.width(), native.Size.height());
        image.fill(Qt::white);
    }
    return image;
}

std::uint8_t ShiftBits(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s;
    if (mods & Qt::ShiftModifier)
        s.Include(ssShift);
    if (mods & Qt::AltModifier)
        s.Include(ssAlt);
    if (mods & Qt::ControlModifier)
        s.Include(ssCtrl);
    if (buttons & Qt::LeftButton)
        s.Include(ssLeft);
    if (buttons & Qt::RightButton)
        s.Include(ssRight);
    if (buttons & Qt::MiddleButton)
        s.Include(ssMiddle);
    return static_cast<std::uint8_t>(s.Bits());
}

WPARAM MouseKeys(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

// WM_SIZE's kind for a window in the state: a full-screen window is a
// maximised one without a frame.
WPARAM SizeKind(Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return SIZE_MINIMIZED;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

UINT MouseButtonMessage(QEvent::Type type, Qt::MouseButton button)
{
    int base;
    switch (button) {
    case Qt::LeftButton: base = WM_LBUTTONDOWN; break;
    case Qt::RightButton: base = WM_RBUTTONDOWN; break;
    case Qt::MiddleButton: base = WM_MBUTTONDOWN; break;
    default: return 0;
    }
    switch (type) {
    case QEvent::MouseButtonPress: return base;
    case QEvent::MouseButtonRelease: return base + 1;
    case QEvent::MouseButtonDblClick: return base + 2;
    default: return 0;
    }
}

// Marks what a paint puts on screen while it draws (see PixelsChanged).
class TPresentingScope {
public:
    TPresentingScope(TWindowSurface::Native& native, const QRegion& region) : native_(native)
    {
        native_.Presenting = region;
    }
    ~TPresentingScope() { native_.Presenting = QRegion(); }
    TPresentingScope(const TPresentingScope&) = delete;
    TPresentingScope& operator=(const TPresentingScope&) = delete;

private:
    TWindowSurface::Native& native_;
};

// The widget that shows a window and hands its events on as messages.
class SurfaceWidget final : public QWidget {
public:
    SurfaceWidget(TWindowSurface* owner, QWidget* parent) : QWidget(parent), owner_(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }

    TWindowSurface* Owner() const { return owner_; }
    bool applyingGeometry = false;
    // The window should hold the program's input (see GrabInput).
    bool grabbing = false;

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::WindowActivate:
            Send(WM_ACTIVATE, WA_ACTIVE, 0);
            Send(WM_NCACTIVATE, 1, 0);
            return true;
        case QEvent::WindowDeactivate:
            Send(WM_NCACTIVATE, 0, 0);
            Send(WM_ACTIVATE, WA_INACTIVE, 0);
            return true;
        case QEvent::Enter: Send(CM_MOUSEENTER, 0, 0); return true;
        case QEvent::Leave: Send(CM_MOUSELEAVE, 0, 0); return true;
        case QEvent::FocusIn: FocusFromWindowSystem(); return true;
        case QEvent::FocusOut: return true;
        case QEvent::ToolTip: ShowHint(static_cast<QHelpEvent*>(e)); return true;
        case QEvent::Show:
            if (isWindow()) {
                storeAhead_.Prepare(*this);
                // The native window exists now and is not mapped yet: the
                // window system learns whose window it is as it maps it.
                BelongToOwner();
            }
            // The window system gives a grab only to a window on the screen.
            if (grabbing && isWindow())
                QTimer::singleShot(0, this, [this] {
                    if (grabbing && isVisible()) {
                        grabMouse();
                        grabKeyboard();
                    }
                });
            return QWidget::event(e);
        case QEvent::WindowStateChange:
            // The frame may have changed with the state (a maximised window
            // has none at its sides).
            if (isWindow())
                owner_->SyncControlBounds();
            Send(WM_SIZE, SizeKind(windowState()), MAKELPARAM(width(), height()));
            return QWidget::event(e);
        default: return QWidget::event(e);
        }
    }

    bool focusNextPrevChild(bool) override { return false; } // Tab is a key like the others

    void paintEvent(QPaintEvent* e) override
    {
        rtl::StartTrace::Mark("paint");
        {
            const TPresentingScope presenting(owner_->Toolkit(), e->region());
            owner_->PaintInvalidArea();
        }
        QPainter painter(this);
        painter.drawImage(e->rect(), BackBufferNeeded(owner_->Toolkit()), e->rect());
        owner_->Presented();
    }

    void resizeEvent(QResizeEvent*) override
    {
        owner_->Resized(width(), height());
        if (!applyingGeometry && isWindow())
            owner_->SyncControlBounds();
        // A maximised window that the window system sizes stays maximised.
        Send(WM_SIZE, isWindow() ? SizeKind(windowState()) : SIZE_RESTORED, MAKELPARAM(width(), height()));
    }

    void moveEvent(QMoveEvent*) override
    {
        if (!isWindow())
            return;
        if (!applyingGeometry)
            owner_->SyncControlBounds();
        Send(WM_MOVE, 0, MAKELPARAM(x(), y()));
    }

    void closeEvent(QCloseEvent* e) override
    {
        // The control decides: a form may refuse or only hide.
        e->ignore();
        Send(WM_CLOSE, 0, 0);
    }

    void mousePressEvent(QMouseEvent* e) override { PostMouse(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { PostMouse(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { PostMouse(e); }
    void mouseMoveEvent(QMouseEvent* e) override { PostMouse(e); }

    void wheelEvent(QWheelEvent* e) override
    {
        QPoint global = e->globalPosition().toPoint();
        int delta = e->angleDelta().y();
        WPARAM keys = MouseKeys(e->modifiers(), e->buttons());
        Post(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(keys), delta), MAKELPARAM(global.x(), global.y()), global,
             ShiftBits(e->modifiers(), e->buttons()));
    }

    void keyPressEvent(QKeyEvent* e) override { PostKey(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { PostKey(e, false); }

private:
    void Send(UINT msg, WPARAM w, LPARAM l) { SendMessage(owner_->Handle(), msg, w, l); }

    // Tells the window system whose window this one is (WM_TRANSIENT_FOR):
    // it keeps the window above its owner, also above a full-screen one.
    void BelongToOwner()
    {
        TWindowSurface::Native& native = owner_->Toolkit();
        QWindow* window = windowHandle();
        if (!window || !native.OwnerChosen)
            return; // the toolkit's own choice
        QWidget* ownerWidget = native.Owner;
        if (ownerWidget && ownerWidget != this) {
            ownerWidget->winId(); // an owner not shown yet gets its native window now
            window->setTransientParent(ownerWidget->windowHandle());
        } else {
            window->setTransientParent(nullptr);
            ownerWidget = nullptr;
        }
        AnnounceAsDialogOverFullScreen(this, ownerWidget);
    }

    // A form's window that the window system focuses (when it activates it,
    // or on a click on the form) hands the focus on to the form's active
    // control, where the keys belong.
    void FocusFromWindowSystem()
    {
        auto* form = isWindow() ? dynamic_cast<TCustomForm*>(owner_->Control()) : nullptr;
        TWinControl* active = form ? form->ActiveControl() : nullptr;
        if (!active || !active->CanFocus()) {
            ChangeFocus(owner_->Handle());
            return;
        }
        if (GetFocus() != active->Handle())
            ChangeFocus(active->Handle());
        else if (active->WindowSurface())
            active->WindowSurface()->TakeFocus();
    }

    // The short hint of the control under the mouse (the long one is for
    // status lines); the control may change it, its place and how long it
    // stays (CM_HINTSHOW).
    void ShowHint(QHelpEvent* e)
    {
        TWinControl* control = owner_->Control();
        TControl* target = control->ControlAtPos({e->pos().x(), e->pos().y()}, false);
        if (!target)
            target = control;
        THintInfo info;
        info.HintControl = target;
        info.HintStr = GetShortHint(target->Hint);
        info.HintPos = {e->globalPos().x(), e->globalPos().y()};
        if (!Application->ShowHint || !target->ShowHint() ||
            target->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0 || info.HintStr.empty()) {
            QToolTip::hideText();
            return;
        }
        const int stays = info.HideTimeout > 0 ? info.HideTimeout : Application->HintHidePause;
        QToolTip::showText(QPoint(info.HintPos.X, info.HintPos.Y), QString::fromStdString(info.HintStr), this, {},
                           stays);
    }

    void Post(UINT msg, WPARAM w, LPARAM l, QPoint global, std::uint8_t shift, char32_t ch = 0)
    {
        TMsg m{owner_->Handle(), msg, w, l, rtl::GetTickCount(), {global.x(), global.y()}, ch, shift};
        PostInputMessage(m);
    }

    void PostMouse(QMouseEvent* e)
    {
        QPoint local = e->position().toPoint();
        QPoint global = e->globalPosition().toPoint();
        UINT msg = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseButtonMessage(e->type(), e->button());
        if (msg == 0)
            return;
        Post(msg, MouseKeys(e->modifiers(), e->buttons()), MAKELPARAM(local.x(), local.y()), global,
             ShiftBits(e->modifiers(), e->buttons()));
    }

    void PostKey(QKeyEvent* e, bool down)
    {
        // Held keys repeat as key-downs only, as the system's code expects.
        if (!down && e->isAutoRepeat())
            return;
        if (!down && !ReleaseBelongsTo(this, e->key()))
            return;
        WORD vk = VirtualKeyOf(e->key(), e->modifiers());
        bool alt = (e->modifiers() & Qt::AltModifier) != 0;
        std::uint8_t shift = ShiftBits(e->modifiers(), QGuiApplication::mouseButtons());
        std::u32string text = e->text().toStdU32String();
        char32_t ch = text.empty() ? 0 : text.front();
        if (vk == 0) {
            if (down && ch != 0)
                Post(alt ? WM_SYSCHAR : WM_CHAR, ch, 1, QCursor::pos(), shift);
            return;
        }
        LPARAM data = 1 | (static_cast<LPARAM>(e->nativeScanCode() & 0xFF) << 16);
        if (alt)
            data |= LPARAM{1} << 29;
        if (down && e->isAutoRepeat())
            data |= LPARAM{1} << 30;
        if (!down)
            data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
        bool system = alt || vk == VK_F1 + 9 || vk == VK_MENU;
        UINT msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        Post(msg, vk, data, QCursor::pos(), shift, down ? ch : 0);
    }

    TWindowSurface* owner_;
    TBackingStoreAhead storeAhead_;
};

} // namespace

static_assert(UnlimitedWindowSize == QWIDGETSIZE_MAX);

TWindowSurface::TWindowSurface(TWinControl* control, HWND handle, TWindowSurface* parent)
    : control_(control), handle_(handle), native_(std::make_unique<Native>())
{
    native_->Widget = new SurfaceWidget(this, WidgetOf(parent));
    canvas_.SetSurface(this);
}

TWindowSurface::~TWindowSurface()
{
    canvas_.SetSurface(nullptr);
    delete native_->Widget.data();
}

TPixelBuffer TWindowSurface::PixelBuffer()
{
    QImage& image = BackBufferNeeded(*native_);
    if (image.isNull())
        return {};
    return {image.bits(), image.bytesPerLine(), image.width(), image.height(), 32, nullptr, 0};
}

void TWindowSurface::PixelsChanged(const TRect& area)
{
    QWidget* widget = native_->Widget;
    if (!widget)
        return;
    const QRect changed(area.Left, area.Top, area.Width(), area.Height());
    if (native_->Presenting.isEmpty()) {
        widget->update(changed);
        return;
    }
    // What a paint draws inside its own region goes on screen with that
    // paint; asking for another would paint the window a second time.
    const QRegion left = QRegion(changed) - native_->Presenting;
    if (!left.isEmpty())
        widget->update(left);
}

void TWindowSurface::Invalidate(const TRect* area)
{
    TRect all{0, 0, native_->Size.width(), native_->Size.height()};
    TRect r = area ? gfx::IntersectRect(*area, all) : all;
    if (r.IsEmpty())
        return;
    invalid_ = gfx::UnionRect(invalid_, r);
    if (QWidget* widget = native_->Widget)
        widget->update(r.Left, r.Top, r.Width(), r.Height());
}

void TWindowSurface::PaintInvalidArea()
{
    if (invalid_.IsEmpty() || BackBufferNeeded(*native_).isNull())
        return;
    TRect area = invalid_;
    invalid_ = {};
    TRegion clip(area);
    TCanvasStateScope state(canvas_);
    canvas_.SetWindowOrg({0, 0});
    canvas_.SetViewportOrg({0, 0});
    canvas_.SetClipRegion(&clip);
    SendMessage(handle_, WM_PAINT, 0, 0);
}

void TWindowSurface::Flush()
{
    PaintInvalidArea();
    if (QWidget* widget = native_->Widget; widget && widget->isVisible())
        widget->repaint();
}

void TWindowSurface::SetGeometry(const TRect& bounds)
{
    auto* w = static_cast<SurfaceWidget*>(native_->Widget.data());
    if (!w)
        return;
    if (following_) {
        // The window has these bounds already; asking for them again would
        // move a framed window by its frame, or a maximised one off its place.
        Resized(bounds.Width(), bounds.Height());
        return;
    }
    w->applyingGeometry = true;
    if (w->isWindow()) {
        w->move(bounds.Left, bounds.Top);
        w->resize(std::max(bounds.Width(), 1), std::max(bounds.Height(), 1));
    } else {
        w->setGeometry(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    }
    w->applyingGeometry = false;
    Resized(bounds.Width(), bounds.Height());
}

void TWindowSurface::SetShown(bool shown)
{
    QWidget* widget = native_->Widget;
    if (!widget)
        return;
    const bool wasVisible = widget->isVisible();
    if (!shown && wasVisible && widget->isWindow())
        KeyboardLeavesWith(widget);
    widget->setVisible(shown);
    if (shown && !wasVisible && widget->isWindow()) {
        StandOverOwner(widget, *native_);
        RenewOwnedWindows(widget);
    }
}

bool TWindowSurface::IsShown() const
{
    QWidget* widget = native_->Widget;
    return widget && widget->isVisible();
}

void TWindowSurface::SetEnabled(bool enabled)
{
    if (QWidget* widget = native_->Widget)
        widget->setEnabled(enabled);
}

void TWindowSurface::ShowCursorShape(std::int16_t cursor)
{
    if (QWidget* widget = native_->Widget)
        widget->setCursor(CursorOf(cursor));
}

void TWindowSurface::TakeFocus()
{
    if (QWidget* widget = native_->Widget)
        widget->setFocus(Qt::OtherFocusReason);
}

std::optional<TPoint> TWindowSurface::ScreenOrigin() const
{
    QWidget* widget = native_->Widget;
    if (!widget)
        return std::nullopt;
    QPoint p = widget->mapToGlobal(QPoint(0, 0));
    return TPoint{p.x(), p.y()};
}

std::optional<TPoint> TWindowSurface::FrameOrigin() const
{
    QWidget* widget = native_->Widget;
    if (!widget)
        return std::nullopt;
    QPoint p = widget->isWindow() ? widget->frameGeometry().topLeft() : widget->mapToGlobal(QPoint(0, 0));
    return TPoint{p.x(), p.y()};
}

TRect TWindowSurface::FrameExtents() const
{
    QWidget* widget = native_->Widget;
    if (!widget || !widget->isWindow())
        return {};
    return FrameOfTheManager(widget).value_or(TRect{});
}

void TWindowSurface::Raise()
{
    if (QWidget* widget = native_->Widget)
        widget->raise();
}

void TWindowSurface::Lower()
{
    if (QWidget* widget = native_->Widget)
        widget->lower();
}

void TWindowSurface::MakePopup(const TWindowSurface* owner)
{
    QWidget* widget = native_->Widget;
    if (!widget)
        return;
    QWidget* ownerWidget = owner ? owner->native_->Widget.data() : nullptr;
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
        Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
    if (widget->parentWidget() == ownerWidget && widget->windowFlags() == flags)
        return;
    widget->setParent(ownerWidget, flags);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setAttribute(Qt::WA_X11NetWmWindowTypeDropDownMenu);
}

void TWindowSurface::SetOwner(const TWindowSurface* owner)
{
    native_->Owner = owner ? owner->native_->Widget.data() : nullptr;
    native_->OwnerChosen = true;
}

void TWindowSurface::GrabInput(bool grab)
{
    auto* widget = static_cast<SurfaceWidget*>(native_->Widget.data());
    if (!widget)
        return;
    widget->grabbing = grab;
    if (grab && widget->isVisible()) {
        widget->grabMouse();
        widget->grabKeyboard();
    } else if (!grab) {
        widget->releaseMouse();
        widget->releaseKeyboard();
    }
}

void TWindowSurface::SetTitle(const std::string& title)
{
    if (QWidget* widget = native_->Widget)
        widget->setWindowTitle(QString::fromStdString(title));
}

void TWindowSurface::SetIcon(TBitmap* picture, TColor key)
{
    QWidget* widget = native_->Widget;
    if (!widget)
        return;
    widget->setWindowIcon(picture ? QIcon(QPixmap::fromImage(ImageOfBitmap(*picture, true, key))) : QIcon());
}

void TWindowSurface::SetSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    QWidget* widget = native_->Widget;
    if (!widget)
        return;
    widget->setMinimumSize(minWidth, minHeight);
    widget->setMaximumSize(maxWidth, maxHeight);
}

bool TWindowSurface::Reframe(const TWindowFrame& frame)
{
    QWidget* widget = native_->Widget;
    if (!widget)
        return false;
    Qt::WindowFlags flags = Qt::Window;
    switch (frame.Kind) {
    case TWindowFrame::TKind::Frameless: flags |= Qt::FramelessWindowHint; break;
    case TWindowFrame::TKind::Dialog: flags = Qt::Dialog; break;
    case TWindowFrame::TKind::Tool: flags = Qt::Tool; break;
    default: break;
    }
    if (frame.TitleBar)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frame.SystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (frame.MinimizeButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (frame.MaximizeButton)
        flags |= Qt::WindowMaximizeButtonHint;
    if (frame.StayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (widget->windowFlags() == flags)
        return false;
    bool wasVisible = widget->isVisible();
    // A shown window of the same kind takes its new hints in place: taking
    // it off the screen and showing it again would lose its state and place
    // (the window system brings a full-screen window back as a plain one).
    QWindow* window = widget->windowHandle();
    if (wasVisible && window && (widget->windowFlags() & Qt::WindowType_Mask) == (flags & Qt::WindowType_Mask)) {
        widget->overrideWindowFlags(flags);
        window->setFlags(flags);
        return false;
    }
    widget->setWindowFlags(flags);
    return wasVisible;
}

void TWindowSurface::ShowInState(TShowState state)
{
    QWidget* widget = native_->Widget;
    if (!widget)
        return;
    const bool wasVisible = widget->isVisible();
    switch (state) {
    case TShowState::Minimized: widget->showMinimized(); break;
    case TShowState::Maximized:
        if (wasVisible || !MapNormalThenMaximise(widget))
            widget->showMaximized();
        break;
    case TShowState::FullScreen: widget->showFullScreen(); break;
    default: widget->showNormal(); break;
    }
    if (!wasVisible) {
        StandOverOwner(widget, *native_);
        RenewOwnedWindows(widget);
    }
}

TShowState TWindowSurface::ShownState() const
{
    QWidget* widget = native_->Widget;
    if (!widget)
        return TShowState::Normal;
    const Qt::WindowStates state = widget->windowState();
    if (state & Qt::WindowMinimized)
        return TShowState::Minimized;
    if (state & Qt::WindowFullScreen)
        return TShowState::FullScreen;
    if (state & Qt::WindowMaximized)
        return TShowState::Maximized;
    return TShowState::Normal;
}

void TWindowSurface::Activate()
{
    if (QWidget* widget = native_->Widget) {
        widget->raise();
        widget->activateWindow();
        // A window shown again can keep the window system's focus while
        // hiding it cleared the active widget: no focus change arrives then,
        // and without this the keyboard would reach no control of the window.
        if (widget->windowHandle() && widget->windowHandle() == QGuiApplication::focusWindow() &&
            QApplication::activeWindow() != widget)
            QApplication::setActiveWindow(widget);
    }
}

namespace {

// Whether a program modal window stands over the window: it blocks every
// window but itself and those it owns (the toolkit's rule).
bool UnderModalWindow(const QWidget* widget)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    const QWindow* window = widget->window()->windowHandle();
    return modal && window && window != modal && !modal->isAncestorOf(window, QWindow::IncludeTransients);
}

// The window that gets the keyboard back once the program's work of the
// moment is done (see TakeKeyboardBack).
QPointer<QWidget>& KeyboardHeir()
{
    static QPointer<QWidget> heir;
    return heir;
}

void HandKeyboardToHeir()
{
    QWidget* heir = std::exchange(KeyboardHeir(), nullptr);
    if (heir && heir->isVisible() && !UnderModalWindow(heir))
        heir->activateWindow();
}

} // namespace

// A window manager gives the focus on by itself when the focused window
// goes, but not always: when a modal window and the one it was opened from
// close together (a message box, then its dialog), openbox looks for the
// next window while the second is still going, finds every window behind it
// redirected to it, and leaves the keyboard with no window at all. So the
// manager is asked to activate the opener, with the time of the user's key
// or click that closed the modal window; asked once the program's work of
// the moment is done: then the modal windows that went have gone, and a
// window that closed right after its box (which would pass the keyboard on
// to its own opener) is not asked for, which would leave xfwm4 calling no
// window active while the keyboard is in one.
void TWindowSurface::TakeKeyboardBack()
{
    QWidget* widget = native_->Widget;
    if (!widget || !widget->isWindow() || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    const bool asked = !KeyboardHeir().isNull();
    KeyboardHeir() = widget;
    if (!asked)
        backend::PostToEveryLoop(HandKeyboardToHeir);
}

bool TWindowSurface::ApplicationModal() const
{
    QWidget* widget = native_->Widget;
    return widget && widget->windowModality() == Qt::ApplicationModal;
}

void TWindowSurface::SetApplicationModal(bool modal)
{
    if (QWidget* widget = native_->Widget)
        widget->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
}

bool TWindowSurface::BlockedByModal() const
{
    // The toolkit's own rule for input from the window system: a program
    // modal window blocks every window but itself and those it owns, and an
    // open popup takes the input whatever blocks its owner.
    const QWidget* widget = native_->Widget;
    return widget && !QApplication::activePopupWidget() && UnderModalWindow(widget);
}

void TWindowSurface::Resized(int width, int height)
{
    const QSize size(std::max(width, 0), std::max(height, 0));
    if (native_->Size == size)
        return;
    // Memory fresh from the system costs a fault per page on first writing:
    // the buffer is made when it is needed, at the size the window then has.
    native_->Size = size;
    native_->BackBuffer = QImage();
    Invalidate(nullptr);
}

void TWindowSurface::SyncControlBounds()
{
    QWidget* widget = native_->Widget;
    if (!widget)
        return;
    // A top-level window's position is that of its frame, as moving it takes
    // it: the position of its inside would move it down by the title bar each
    // time it is placed again. (A window manager may size a window for a new
    // state before it tells the state: the position does not depend on it.)
    QRect g = widget->geometry();
    const QPoint at = widget->isWindow() ? widget->pos() : g.topLeft();
    following_ = true;
    try {
        control_->SetBounds(at.x(), at.y(), g.width(), g.height());
    } catch (...) {
        following_ = false;
        throw;
    }
    following_ = false;
}

QWidget* WidgetOf(TWinControl* control)
{
    control->HandleNeeded();
    return WidgetOf(control->WindowSurface());
}

QWidget* WidgetOf(const TWindowSurface* surface) { return surface ? surface->Toolkit().Widget.data() : nullptr; }

int RunOverActiveWindow(QDialog& dialog)
{
    const HWND opener = DialogOwnerWindow();
    TWinControl* owner = TWinControl::FindControl(opener);
    QWidget* ownerWidget = owner ? WidgetOf(owner->WindowSurface()) : nullptr;
    if (ownerWidget && ownerWidget->windowHandle()) {
        dialog.winId();
        if (QWindow* window = dialog.windowHandle())
            window->setTransientParent(ownerWidget->windowHandle());
    }
    HandPendingKeysToToolkitWindow();
    const int result = dialog.exec();
    ReturnKeyboardTo(opener);
    return result;
}

TWinControl* ControlOfWidget(const QWidget* widget)
{
    auto* w = dynamic_cast<const SurfaceWidget*>(widget);
    return w ? w->Owner()->Control() : nullptr;
}

} // namespace ui
