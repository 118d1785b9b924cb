#include "platform/ui/SessionEnd.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/rtl/Threads.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"

namespace ui {
namespace {

constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The signal handler's only way out: a byte into this pipe, which the
// watching thread reads.
int wakeFds[2] = {-1, -1};
std::atomic<bool> asked{false};
bool ending = false;              // main thread only
std::atomic<bool> handled{false}; // the end runs once, from whichever call comes first

std::mutex onEndLock;
std::function<void()>& OnEndCall()
{
    static auto* call = new std::function<void()>;
    return *call;
}

// Main thread only.
std::function<bool(bool)>& OnQueryCall()
{
    static auto* call = new std::function<bool(bool)>;
    return *call;
}

// Only lock-free atomics may be touched in a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void EndSignalArrived(int signal)
{
    if (asked.exchange(true)) {
        // Asked twice: the program did not end in time, the default ends it.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    // The interrupted code may be about to read errno: a failed write must
    // not change it under its feet.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
    errno = savedErrno;
}

// On the main thread.
void EndNow()
{
    if (handled.exchange(true))
        return;
    ending = true;
    backend::CloseDialogWindows();
    std::function<void()> onEnd;
    {
        std::lock_guard guard(onEndLock);
        onEnd = OnEndCall();
    }
    if (onEnd)
        onEnd();
    else if (Application)
        Application->Terminate();
}

void Watch()
{
    for (;;) {
        char byte = 0;
        const ssize_t got = ::read(wakeFds[0], &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            return;
        if (got != 1)
            continue;
        // Whichever loop runs first takes it: the toolkit's (also a
        // dialog's own) or the application's.
        backend::PostToEveryLoop(EndNow);
        TThread::Queue(nullptr, EndNow);
    }
}

} // namespace

void EndWithSession(std::function<void()> OnEnd)
{
    {
        std::lock_guard guard(onEndLock);
        OnEndCall() = std::move(OnEnd);
    }
    static const bool watching = [] {
        if (::pipe2(wakeFds, O_CLOEXEC) != 0)
            return false;
        try {
            std::thread(Watch).detach();
        } catch (const std::system_error&) {
            return false; // without a watch the signals end the process as before
        }
        return true;
    }();
    if (!watching)
        return;
    struct sigaction action { };
    action.sa_handler = EndSignalArrived;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : EndSignals)
        ::sigaction(signal, &action, nullptr);
}

void AskBeforeSessionEnd(std::function<bool(bool MayAsk)> OnQuery)
{
    OnQueryCall() = std::move(OnQuery);
    backend::WatchSessionManager(
        [](bool mayAsk) {
            // A copy: the call may replace itself.
            const std::function<bool(bool)> query = OnQueryCall();
            return !query || query(mayAsk);
        },
        EndNow);
}

bool SessionEnding() { return ending; }

void ResetSessionEndForTests()
{
    for (const int signal : EndSignals)
        ::signal(signal, SIG_DFL);
    {
        std::lock_guard guard(onEndLock);
        OnEndCall() = nullptr;
    }
    OnQueryCall() = nullptr;
    ending = false;
    handled = false;
    asked = false;
}

} // namespace ui
