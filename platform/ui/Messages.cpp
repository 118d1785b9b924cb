/*
 * Keeps one process-wide table of window handles and their procedures and one message queue, both
 * behind a single mutex. Posting appends to the queue under the lock and then calls the wakeup
 * hook outside it. PeekMessage takes the first message that matches a window and id range, and
 * asks the timers when none does. DispatchMessage records the message's position, time and
 * modifiers for the getters, then runs a timer callback or the window's procedure. Procedures
 * always run without the lock held, so they may post, peek or destroy windows.
 */
#include "platform/ui/Messages.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/rtl/Clock.h"
#include "platform/ui/HiddenWindows.h"

namespace ui {
namespace {

struct WindowRecord {
    WNDPROC proc;
};

struct MessageState {
    std::mutex lock;
    std::unordered_map<HWND, WindowRecord> windows;
    // Stepped by 4 before each use, so the first window is 0x1004 and the next 0x1008; the counter
    // only grows, so handles are non-null.
    std::uintptr_t nextHandle = 0x1000;
    std::deque<TMsg> queue;
    std::function<void()> wakeup;
    // Set by DispatchMessage for the message being handled and read back by the three getters.
    TPoint currentPos;
    DWORD currentTime = 0;
    std::uint8_t currentShift = 0;
    // Updated by each input message and stamped on messages from PostMessage, which carry no
    // position of their own.
    TPoint lastCursorPos;
};

MessageState& State()
{
    static MessageState* state = new MessageState; // lives as long as the process
    return *state;
}

// A null window accepts every message, including thread messages. Bounds 0 and 0 accept any id,
// otherwise the range is inclusive: 0x100..0x108 accepts WM_CHAR (0x102).
bool InFilter(const TMsg& m, HWND wnd, UINT filterMin, UINT filterMax)
{
    if (wnd && m.hwnd != wnd)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return m.message >= filterMin && m.message <= filterMax;
}

} // namespace

HWND CreateRawWindow(WNDPROC proc)
{
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    s.nextHandle += 4;
    HWND wnd = reinterpret_cast<HWND>(s.nextHandle);
    s.windows[wnd] = WindowRecord{std::move(proc)};
    return wnd;
}

void DestroyRawWindow(HWND wnd)
{
    // Checked first so an unknown handle neither gets WM_DESTROY nor has its timers touched.
    if (!IsWindow(wnd))
        return;
    // Sent while the handle is still registered, so the procedure can still send to it. The lock
    // is taken only afterwards because SendMessage locks the same non-recursive mutex.
    SendMessage(wnd, WM_DESTROY, 0, 0);
    KillTimersOf(wnd);
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    s.windows.erase(wnd);
    // A key typed into a window that goes was typed all the same: it goes
    // where the keyboard is when its turn comes (KeyRoute.h).
    std::erase_if(s.queue, [wnd](const TMsg& m) { return m.hwnd == wnd && !IsKeyMessage(m); });
}

bool IsWindow(HWND wnd)
{
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    return wnd && s.windows.count(wnd) != 0;
}

WNDPROC MakeWindowProc(TWindowProcFunction fn) { return std::make_shared<const TWindowProcFunction>(std::move(fn)); }

WNDPROC GetWindowProc(HWND wnd)
{
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    auto it = s.windows.find(wnd);
    // A copy of the shared pointer keeps the procedure alive through a call even if another one is
    // installed meanwhile.
    return it == s.windows.end() ? nullptr : it->second.proc;
}

WNDPROC SetWindowProc(HWND wnd, WNDPROC proc)
{
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    auto it = s.windows.find(wnd);
    if (it == s.windows.end())
        return nullptr;
    // After the swap the parameter holds the old procedure, which is returned.
    std::swap(it->second.proc, proc);
    return proc;
}

LRESULT CallWindowProc(const WNDPROC& proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Both a null pointer and an empty function fall back to the default handling.
    if (!proc || !*proc)
        return DefWindowProc(wnd, msg, wParam, lParam);
    return (*proc)(wnd, msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_CLOSE: DestroyRawWindow(wnd); return 0;
    case WM_QUERYENDSESSION: return 1;
    case WM_NCHITTEST: return HTCLIENT;
    default: return 0;
    }
}

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // GetWindowProc releases the lock before the call, so the procedure may re-enter this module.
    WNDPROC proc = GetWindowProc(wnd);
    if (!proc)
        return 0;
    return CallWindowProc(proc, wnd, msg, wParam, lParam);
}

bool PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MessageState& s = State();
    std::function<void()> wakeup;
    {
        std::lock_guard guard(s.lock);
        if (wnd && !s.windows.count(wnd))
            return false;
        // Time comes from the tick count; keyChar and shiftState stay 0.
        s.queue.push_back(TMsg{wnd, msg, wParam, lParam, rtl::GetTickCount(), s.lastCursorPos, 0, 0});
        // Copied under the lock and called after it is released, so the hook may post again or be
        // replaced from another thread without deadlock.
        wakeup = s.wakeup;
    }
    if (wakeup)
        wakeup();
    return true;
}

void PostInputMessage(const TMsg& msg)
{
    MessageState& s = State();
    std::function<void()> wakeup;
    {
        std::lock_guard guard(s.lock);
        s.queue.push_back(msg);
        s.lastCursorPos = msg.pt;
        wakeup = s.wakeup;
    }
    if (wakeup)
        wakeup();
}

void PostQuitMessage(int exitCode) { PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

bool PeekMessage(TMsg& msg, HWND wnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    MessageState& s = State();
    {
        std::lock_guard guard(s.lock);
        auto it = std::find_if(s.queue.begin(), s.queue.end(),
                               [&](const TMsg& m) { return InFilter(m, wnd, filterMin, filterMax); });
        if (it != s.queue.end()) {
            msg = *it;
            if (removeFlags & PM_REMOVE)
                s.queue.erase(it);
            return true;
        }
    }
    // With PM_NOREMOVE, nothing is reported unless a timer is due right now (wait 0); with
    // PM_REMOVE, TakeDueTimer is asked directly.
    if (!(removeFlags & PM_REMOVE)) {
        // A due timer shows up without being consumed.
        std::optional<std::uint32_t> wait = MillisecondsToNextTimer();
        if (!wait || *wait != 0)
            return false;
    }
    return TakeDueTimer(msg, wnd, filterMin, filterMax);
}

bool TranslateMessage(const TMsg& msg)
{
    // Only key-downs that produce a character qualify; keyChar 0 returns false.
    if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || msg.keyChar == 0)
        return false;
    UINT charMsg = msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    TMsg ch = msg;
    ch.message = charMsg;
    ch.wParam = msg.keyChar;
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    // The character comes next, before anything posted later.
    s.queue.push_front(ch);
    return true;
}

bool IsKeyMessage(const TMsg& msg) { return msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST; }

std::vector<TMsg> TakeMessages(const std::function<bool(const TMsg&)>& which)
{
    std::vector<TMsg> taken;
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    // which() runs while the lock is held, once per message, front to back.
    std::erase_if(s.queue, [&](const TMsg& m) {
        if (!which(m))
            return false;
        taken.push_back(m);
        return true;
    });
    return taken;
}

void PutBackFirst(const std::vector<TMsg>& msgs)
{
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    // Order is kept: putting back [a, b] in front of [x] leaves [a, b, x].
    s.queue.insert(s.queue.begin(), msgs.begin(), msgs.end());
}

LRESULT DispatchMessage(const TMsg& msg)
{
    MessageState& s = State();
    {
        std::lock_guard guard(s.lock);
        // Recorded before the call, so the handler's GetMessagePos and similar calls see this
        // message's values.
        s.currentPos = msg.pt;
        s.currentTime = msg.time;
        s.currentShift = msg.shiftState;
    }
    // A WM_TIMER with non-zero lParam carries a callback. The callback is called with the message
    // time, and the window procedure is skipped.
    if (msg.message == WM_TIMER && msg.lParam != 0) {
        auto callback = reinterpret_cast<TIMERPROC>(msg.lParam);
        callback(msg.hwnd, msg.message, msg.wParam, msg.time);
        return 0;
    }
    return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

int QueuedMessageCount()
{
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    return static_cast<int>(s.queue.size());
}

TPoint GetMessagePos()
{
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    return s.currentPos;
}

std::uint8_t GetMessageShiftState()
{
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    return s.currentShift;
}

DWORD GetMessageTime()
{
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    return s.currentTime;
}

void SetPostWakeup(std::function<void()> wakeup)
{
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    s.wakeup = std::move(wakeup);
}

} // namespace ui
