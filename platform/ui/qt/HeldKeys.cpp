// Keys on their way between windows (see HeldKeys.h).

#include "platform/ui/qt/HeldKeys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

#include "platform/ui/KeyRoute.h"
#include "platform/ui/qt/Keys.h"
#include "platform/ui/qt/WindowWidget.h"
#include "platform/ui/qt/XConnection.h"
#include "platform/ui/qt/XKeyEvents.h"

namespace ui {
namespace {

using Clock = std::chrono::steady_clock;

// Keys no window of the program takes for this long are dropped: the user
// went on elsewhere.
constexpr auto HoldLimit = std::chrono::seconds(10);
// How often held keys look for their window meanwhile.
constexpr int LookAgainMs = 20;

struct THeldKey {
    std::unique_ptr<QKeyEvent> Event;
    Clock::time_point Since;
};

// Whether a modal window stands over the window: the toolkit's rule, by
// which it blocks every window but itself and those it owns.
bool Covered(const QWindow* window)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    return modal && window != modal && !modal->isAncestorOf(window, QWindow::IncludeTransients);
}

// The window of the program behind an X window (nullptr: none, or none the
// toolkit has made yet).
QWindow* WindowOfId(xcb_window_t id)
{
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && window->winId() == id)
            return window;
    return nullptr;
}

// Whether the toolkit hands on a key the X server gave the window: not for
// a window it no longer has; else the key goes to the window that has the
// toolkit's focus (or to the window itself), and is dropped unless that one
// shows and no modal window covers it; a popup of the toolkit takes every
// key.
bool Delivers(xcb_window_t id)
{
    QWindow* addressed = WindowOfId(id);
    if (!addressed)
        return false;
    if (QApplication::activePopupWidget())
        return true;
    const QWindow* window = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : addressed;
    return window->isVisible() && !Covered(window);
}

// A window of the toolkit's own made to pop up (a menu, the open list of a
// combo box, a completion list).
bool IsToolkitPopup(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->isWindow() && widget->windowType() == Qt::Popup && !ControlOfWidget(widget);
}

bool InProgramWindow(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && ControlOfWidget(widget->window());
}

// The toolkit's key event of a key message the program's queue held.
std::unique_ptr<QKeyEvent> ToolkitKeyOf(const TMsg& msg)
{
    const bool release = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    const char32_t typed = character ? static_cast<char32_t>(msg.wParam) : release ? 0 : msg.keyChar;
    int key = character ? 0 : QtKeyOf(static_cast<WORD>(msg.wParam));
    // A character without a virtual key: the toolkit names printable keys by
    // their capital.
    if (character && typed > 0x20)
        key = static_cast<int>(QChar::toUpper(typed));
    if (key == 0 && typed == 0)
        return nullptr;
    const auto scanCode = static_cast<quint32>((msg.lParam >> 16) & 0xFF);
    const bool repeat = !release && (msg.lParam & (LPARAM{1} << 30)) != 0;
    return std::make_unique<QKeyEvent>(release ? QEvent::KeyRelease : QEvent::KeyPress, key,
                                       ModifiersOf(TShiftState::FromBits(msg.shiftState)), scanCode, 0, 0,
                                       typed ? QString::fromUcs4(&typed, 1) : QString(), repeat);
}

class THeldKeys final : public QObject, public QAbstractNativeEventFilter {
public:
    THeldKeys()
    {
        lookAgain_.setInterval(LookAgainMs);
        connect(&lookAgain_, &QTimer::timeout, this, [this] { Release(); });
        // Once the toolkit has made the window active.
        connect(qApp, &QGuiApplication::focusWindowChanged, this,
                [this] { QTimer::singleShot(0, this, [this] { Release(); }); });
    }

    // The X server's keys, before the toolkit sees them: one the toolkit
    // would drop, and every key while others wait, is held.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const xcb_key_press_event_t* key = keyboard_.KeyAmong(eventType, message);
        if (!key || (held_.empty() && Delivers(key->event)))
            return false;
        // A key the layer cannot name as the toolkit would goes on to the
        // toolkit as it came: out of turn rather than lost.
        std::unique_ptr<QKeyEvent> held = keyboard_.KeyEventOf(XConnection(), *key);
        if (!held)
            return false;
        Hold(std::move(held));
        return true;
    }

    // Keys of the program's queue, ahead of every key held now.
    void HandOn(const std::vector<TMsg>& keys)
    {
        auto at = held_.begin();
        for (const TMsg& msg : keys)
            if (std::unique_ptr<QKeyEvent> key = ToolkitKeyOf(msg))
                at = std::next(held_.insert(at, {std::move(key), Clock::now()}));
        LookAgainSoon();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride: return KeepShortcutsInTurn(watched, *static_cast<QKeyEvent*>(event));
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return HoldIfOutOfTurn(watched, *static_cast<QKeyEvent*>(event));
        case QEvent::Show:
            if (IsToolkitPopup(watched))
                HandOn(TakePendingKeys());
            return false;
        // A dialog of the toolkit's own is closed before it leaves the screen;
        // one hidden without being closed still has the keyboard right after.
        case QEvent::Close:
        case QEvent::Hide:
            if (qobject_cast<QDialog*>(watched) && !InProgramWindow(watched))
                KeyboardLeavesWith(static_cast<QWidget*>(watched));
            return false;
        default: return false;
        }
    }

private:
    void Hold(std::unique_ptr<QKeyEvent> key)
    {
        held_.push_back({std::move(key), Clock::now()});
        LookAgainSoon();
    }

    // A key the toolkit hands to a window that has gone from the screen
    // waits, and every key while others wait.
    bool HoldIfOutOfTurn(QObject* watched, QKeyEvent& key)
    {
        if (!key.spontaneous() || !watched->isWidgetType())
            return false;
        if (held_.empty() && static_cast<QWidget*>(watched)->window()->isVisible())
            return false;
        Hold(std::unique_ptr<QKeyEvent>(key.clone()));
        key.accept();
        return true;
    }

    // A shortcut of the toolkit would act on the key's arrival: in the
    // program's own windows never (the layer handles access letters in the
    // key's turn), elsewhere not while earlier keys wait; a held key acts
    // as it is handed on.
    bool KeepShortcutsInTurn(QObject* watched, QKeyEvent& key) const
    {
        if (!InProgramWindow(watched) && (held_.empty() || releasing_ > 0))
            return false;
        key.accept();
        return true;
    }

    // Where held keys go: into the toolkit's open popup, else to the focus
    // of the window on top (the modal one, or the active one) once it is
    // active; nullptr while there is none.
    static QWidget* Receiver()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* window = modal ? modal : QApplication::activeWindow();
        if (!window || !window->isVisible() || !window->isActiveWindow() ||
            (window->windowHandle() && Covered(window->windowHandle())))
            return nullptr;
        return window->focusWidget() ? window->focusWidget() : window;
    }

    void Release()
    {
        while (!held_.empty()) {
            QWidget* receiver = Receiver();
            if (!receiver) {
                if (Clock::now() - held_.front().Since > HoldLimit)
                    held_.clear();
                break;
            }
            const std::unique_ptr<QKeyEvent> key = std::move(held_.front().Event);
            held_.pop_front();
            ++releasing_;
            QApplication::sendEvent(receiver, key.get());
            --releasing_;
        }
        if (held_.empty())
            lookAgain_.stop();
        else
            LookAgainSoon();
    }

    void LookAgainSoon()
    {
        if (!lookAgain_.isActive())
            lookAgain_.start();
    }

    std::deque<THeldKey> held_;
    TXKeyboard keyboard_;
    int releasing_ = 0;
    QTimer lookAgain_;
};

THeldKeys* heldKeys = nullptr;

} // namespace

void HoldKeysForTheirWindow()
{
    if (heldKeys || !qApp)
        return;
    heldKeys = new THeldKeys; // lives as long as the toolkit
    heldKeys->setParent(qApp);
    qApp->installEventFilter(heldKeys);
    qApp->installNativeEventFilter(heldKeys);
}

void HandPendingKeysToToolkitWindow()
{
    if (heldKeys)
        heldKeys->HandOn(TakePendingKeys());
}

void KeyboardLeavesWith(QWidget* window)
{
    xcb_connection_t* x = XConnection();
    QWindow* leaving = window ? window->windowHandle() : nullptr;
    if (!x || !leaving || leaving != QGuiApplication::focusWindow())
        return;
    QWindow* owner = leaving->transientParent();
    if (!owner || !owner->handle() || !owner->isVisible())
        return;
    // The window has the keyboard, so it may hand it on itself; the window
    // manager, told by the X server, calls the owner active then.
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(owner->winId()), XCB_CURRENT_TIME);
    xcb_flush(x);
}

} // namespace ui
