// Where and when a key goes (see KeyRoute.h).

#include "platform/ui/KeyRoute.h"

#include <deque>
#include <map>
#include <set>

#include "platform/rtl/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FocusHistory.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WindowSurface.h"

namespace ui {
namespace {

// A window manager that has not activated a window by then will not: the
// keys go on to the focus as it is.
constexpr std::uint32_t KeyboardLimitMs = 10000;

struct TRoute {
    std::deque<TMsg> Waiting;
    // The form the keyboard is on its way to, and since when.
    HWND Awaited = nullptr;
    std::uint32_t AwaitedSince = 0;
    // The form a closed modal window handed the keyboard back to.
    HWND ReturnsTo = nullptr;
    // Where the press of each key held down went, by its virtual key.
    std::map<WPARAM, HWND> Pressed;
};

TRoute& Route()
{
    static auto* route = new TRoute;
    return *route;
}

bool IsPress(const TMsg& msg) { return msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN; }
bool IsRelease(const TMsg& msg) { return msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP; }

// A character TranslateMessage made of a key-down (it marks it with the
// character): it belongs to that key-down and goes where it went.
bool MadeOfKeyDown(const TMsg& msg) { return !IsPress(msg) && !IsRelease(msg) && msg.keyChar != 0; }

// Whether a modal window stands over the control's window.
bool Covered(const TWinControl* control)
{
    return control->WindowSurface() && control->WindowSurface()->BlockedByModal();
}

// A control that takes keys in place of another: it shows and no modal
// window covers it.
bool TakesKeys(const TWinControl* control) { return control->Showing() && !Covered(control); }

// Whether a key may still go to the window: it exists and no modal window
// covers it.
bool Reachable(HWND wnd)
{
    const TWinControl* control = TWinControl::FindControl(wnd);
    return control ? !Covered(control) : IsWindow(wnd);
}

// The form the keyboard goes to now: the modal form on top, or the form a
// closed modal window handed it back to.
TCustomForm* AwaitedForm()
{
    TCustomForm* top = TopModalForm();
    auto* back = dynamic_cast<TCustomForm*>(TWinControl::FindControl(Route().ReturnsTo));
    if (back && back->Showing() && (!top || top == back))
        return back;
    return top;
}

// Keys wait while the form the keyboard goes to is not active yet, up to
// the limit.
bool KeyboardOnItsWay()
{
    TRoute& route = Route();
    TCustomForm* form = AwaitedForm();
    if (!form || form->Active()) {
        route.Awaited = nullptr;
        route.ReturnsTo = nullptr;
        return false;
    }
    const std::uint32_t now = rtl::GetTickCount();
    if (route.Awaited != form->Handle()) {
        route.Awaited = form->Handle();
        route.AwaitedSince = now;
    }
    return now - route.AwaitedSince < KeyboardLimitMs;
}

// Where a key typed into msg.hwnd goes: to the control with the keyboard
// when its own window can no longer take it (it went, it is hidden, or a
// modal window covers it) or, within one form, lost the focus after the
// key was typed (what is typed right after Tab belongs to the field Tab led
// to). Keys for another window keep their window. None: no window takes
// it.
std::optional<HWND> Destination(const TMsg& msg)
{
    TWinControl* addressed = TWinControl::FindControl(msg.hwnd);
    TWinControl* focused = TWinControl::FindControl(GetFocus());
    const bool focusTakes = focused && focused != addressed && TakesKeys(focused);
    if (!addressed) {
        if (IsWindow(msg.hwnd))
            return msg.hwnd;
        return focusTakes ? std::optional(focused->Handle()) : std::nullopt;
    }
    if (!focusTakes)
        return Covered(addressed) ? std::nullopt : std::optional(msg.hwnd);
    if (!TakesKeys(addressed))
        return focused->Handle();
    if (LostFocusSince(msg.hwnd, msg.time) && focused->ParentForm() == addressed->ParentForm())
        return focused->Handle();
    return msg.hwnd;
}

TKeyTurn ReleaseTurn(TMsg& msg)
{
    TRoute& route = Route();
    if (auto pressed = route.Pressed.find(msg.wParam); pressed != route.Pressed.end()) {
        msg.hwnd = pressed->second;
        route.Pressed.erase(pressed);
    }
    return Reachable(msg.hwnd) ? TKeyTurn::Now : TKeyTurn::Dropped;
}

} // namespace

TKeyTurn KeyTurn(TMsg& msg)
{
    TRoute& route = Route();
    if (MadeOfKeyDown(msg))
        return Reachable(msg.hwnd) ? TKeyTurn::Now : TKeyTurn::Dropped;
    if (!route.Waiting.empty() || KeyboardOnItsWay()) {
        route.Waiting.push_back(msg);
        return TKeyTurn::Waits;
    }
    if (IsRelease(msg))
        return ReleaseTurn(msg);
    const std::optional<HWND> to = Destination(msg);
    if (!to)
        return TKeyTurn::Dropped;
    msg.hwnd = *to;
    if (IsPress(msg))
        route.Pressed[msg.wParam] = *to;
    return TKeyTurn::Now;
}

void ReleaseWaitingKeys()
{
    TRoute& route = Route();
    if (route.Waiting.empty() || KeyboardOnItsWay())
        return;
    PutBackFirst({route.Waiting.begin(), route.Waiting.end()});
    route.Waiting.clear();
}

void KeyboardReturnsTo(HWND Form) { Route().ReturnsTo = Form; }

std::vector<TMsg> TakePendingKeys()
{
    TRoute& route = Route();
    PutBackFirst({route.Waiting.begin(), route.Waiting.end()});
    route.Waiting.clear();
    std::set<WPARAM> pressedToo;
    std::vector<TMsg> keys = TakeMessages([&](const TMsg& m) {
        if (!IsKeyMessage(m) || MadeOfKeyDown(m))
            return false;
        if (IsRelease(m) && route.Pressed.count(m.wParam) && !pressedToo.count(m.wParam))
            return false;
        if (IsPress(m))
            pressedToo.insert(m.wParam);
        return true;
    });
    return keys;
}

std::optional<std::uint32_t> MillisecondsToKeyLimit()
{
    const TRoute& route = Route();
    if (route.Waiting.empty() || !route.Awaited)
        return std::nullopt;
    const std::uint32_t waited = rtl::GetTickCount() - route.AwaitedSince;
    return waited >= KeyboardLimitMs ? 0 : KeyboardLimitMs - waited;
}

} // namespace ui
