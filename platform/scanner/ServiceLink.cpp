#include "platform/scanner/ServiceLink.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <thread>

extern char** environ;

namespace scanner::service {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at its stop and at the service's process.
constexpr std::chrono::milliseconds WaitSlice{50};
// How long a killed service may take to be gone.
constexpr std::chrono::milliseconds KillLimit{1000};

// True when the process has ended and is reaped (or is none of ours).
bool Reaped(pid_t pid)
{
    int status = 0;
    pid_t result;
    do
        result = ::waitpid(pid, &status, WNOHANG);
    while (result < 0 && errno == EINTR);
    return result == pid || (result < 0 && errno == ECHILD);
}

bool ReapedBy(pid_t pid, Clock::time_point until)
{
    while (!Reaped(pid)) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The service and whatever it started (a device module's reader processes)
// are one process group.
void Kill(pid_t pid)
{
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

// The service's end of the socket, on a descriptor other than the one it
// gets in the service (a copy onto itself would stay closed on exec).
int ServiceEnd(int socket)
{
    if (socket != ServiceSocket)
        return socket;
    const int moved = ::fcntl(socket, F_DUPFD_CLOEXEC, ServiceSocket + 1);
    ::close(socket);
    return moved;
}

pid_t Spawn(const std::string& program, int serviceEnd)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, serviceEnd, ServiceSocket);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // A group of its own, so that a kill takes its reader processes too; no
    // signal blocked or caught, whatever the calling thread has.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    std::string file = program;
    char* arguments[] = {file.data(), nullptr};
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, file.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

} // namespace

TServiceLink::~TServiceLink()
{
    // The program ends: a service still busy is not waited for.
    End(false);
    for (const TEnded& ended : ended_)
        if (!Reaped(ended.Pid)) {
            Kill(ended.Pid);
            ReapedBy(ended.Pid, Clock::now() + KillLimit);
        }
}

bool TServiceLink::Start(const std::string& Program)
{
    if (Running())
        return true;
    ReapEnded(true);
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return false;
    const int serviceEnd = ServiceEnd(sockets[1]);
    const pid_t pid = serviceEnd >= 0 ? Spawn(Program, serviceEnd) : -1;
    if (serviceEnd >= 0)
        ::close(serviceEnd);
    if (pid < 0) {
        ::close(sockets[0]);
        return false;
    }
    socket_ = sockets[0];
    pid_ = pid;
    return true;
}

TCallEnd TServiceLink::Call(const TMessage& Request, std::vector<std::uint8_t>& Reply, const TWait& Wait)
{
    if (!Running())
        return TCallEnd::NotStarted;
    const TCallEnd end = Send(socket_, Request) ? Receive(Reply, Wait) : TCallEnd::Gone;
    // A service stopped while busy gets its time to stop its device; one
    // that does not answer, or answers nonsense, is past help.
    if (end == TCallEnd::Stopped)
        End(EndLimit, false);
    else if (end != TCallEnd::Answered)
        End(std::chrono::milliseconds::zero(), false);
    return end;
}

TCallEnd TServiceLink::Receive(std::vector<std::uint8_t>& Reply, const TWait& Wait)
{
    const Clock::time_point start = Clock::now();
    TIncoming incoming;
    std::vector<std::uint8_t> buffer(MaxReadBlock + 64);
    while (!incoming.Whole()) {
        if (Wait.Stop && Wait.Stop())
            return TCallEnd::Stopped;
        const auto left = Wait.Limit - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (left <= std::chrono::milliseconds::zero())
            return TCallEnd::TimedOut;
        const auto slice = std::min(WaitSlice, left);
        pollfd ready{socket_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(slice.count()));
        if (polled < 0 && errno != EINTR)
            return TCallEnd::Gone;
        if (polled <= 0) {
            if (ServiceExited())
                return TCallEnd::Gone;
            continue;
        }
        const ssize_t n = ::read(socket_, buffer.data(), std::min(incoming.Wanted(), buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !incoming.Take(buffer.data(), static_cast<std::size_t>(n)))
            return TCallEnd::Gone;
    }
    Reply = incoming.Body();
    return TCallEnd::Answered;
}

bool TServiceLink::ServiceExited()
{
    if (pid_ < 0 || !Reaped(pid_))
        return false;
    pid_ = -1;
    return true;
}

void TServiceLink::End(bool Wait) { End(EndLimit, Wait); }

void TServiceLink::End(std::chrono::milliseconds Grace, bool Wait)
{
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    if (pid_ > 0)
        ended_.push_back({pid_, Clock::now() + Grace});
    pid_ = -1;
    ReapEnded(Wait);
}

// Services ended before: gone ones are reaped, those past their time killed.
// With Wait, each gets the rest of its time to end.
void TServiceLink::ReapEnded(bool Wait)
{
    std::erase_if(ended_, [Wait](const TEnded& ended) {
        if (Wait ? ReapedBy(ended.Pid, ended.KillAt) : Reaped(ended.Pid))
            return true;
        if (Clock::now() < ended.KillAt)
            return false;
        Kill(ended.Pid);
        // A process stuck in the kernel may outlast even a kill; it is
        // reaped later rather than waited for.
        return ReapedBy(ended.Pid, Clock::now() + (Wait ? KillLimit : std::chrono::milliseconds::zero()));
    });
}

} // namespace scanner::service
