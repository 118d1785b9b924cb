#pragma once

// A private X server and a window manager on it, without Xlib's names (the
// forms' headers and Xlib's do not mix): an Xvfb server of a chosen screen
// size on a display number nobody else holds, and openbox, xfwm4 or metacity
// managing its windows as on a user's desktop. Both are programs of the test
// (tests/support/ChildProcess.h) and end with their objects. XvfbSession.h
// adds a connection to the server.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateSessionBus.h"

namespace xvfb {

using testproc::OnPath;
using testproc::TChildProcess;

// A busy machine starts programs slowly; these limits only end a wait that
// would otherwise never end.
inline constexpr std::chrono::seconds StartLimit{60};

// An Xvfb server with one screen of width x height x 24 on the first display
// from firstDisplay on that no other server holds. The server tells on a
// pipe which display it serves once it takes connections: a number another
// server holds makes it end at once, and the next number is tried.
class TServerProcess {
public:
    TServerProcess(int width, int height, int firstDisplay)
    {
        if (!OnPath("Xvfb"))
            return;
        for (int number = firstDisplay; number < firstDisplay + 100 && !server_; ++number)
            TryDisplay(number, width, height);
    }
    TServerProcess(const TServerProcess&) = delete;
    TServerProcess& operator=(const TServerProcess&) = delete;

    bool Runs() const { return server_ != nullptr; }
    // ":<number>"; empty when no server runs.
    const std::string& Name() const { return name_; }
    // What a program needs to draw on this server with the desktop toolkit
    // and without a sound device.
    std::vector<std::string> ClientEnv() const
    {
        return {"DISPLAY=" + name_, "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy"};
    }

private:
    void TryDisplay(int number, int width, int height)
    {
        // A number whose lock another server holds is passed at once, which
        // is cheaper than starting a server that finds it taken.
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            return;
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        const std::string name = ":" + std::to_string(number);
        // No key repeats ("-r"): a busy machine can stall the server between
        // a typed key's press and its release for longer than the repeat
        // delay, and the key would be typed twice.
        auto server = std::make_unique<TChildProcess>(
            std::vector<std::string>{"Xvfb", name, "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                                     "-noreset", "-r", "-displayfd", "3"},
            std::vector<std::string>{}, testproc::TStartOptions{{}, ready[1]});
        ::close(ready[1]);
        const std::string told = ReadLine(ready[0]);
        ::close(ready[0]);
        if (told != std::to_string(number) || !server->Running())
            return; // the number is taken: the server ended without a word
        name_ = name;
        server_ = std::move(server);
    }

    // The first line the server writes, up to the start limit; empty when
    // it closes the pipe first.
    static std::string ReadLine(int fd)
    {
        std::string line;
        const auto until = std::chrono::steady_clock::now() + StartLimit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return {};
            pollfd wanted{fd, POLLIN, 0};
            const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            char c = 0;
            if (ready <= 0 || ::read(fd, &c, 1) != 1)
                return {};
            if (c == '\n')
                return line;
            line += c;
        }
    }

    std::string name_;
    std::unique_ptr<TChildProcess> server_;
};

// The window managers a test may choose.
enum class TWindowManager { Openbox, Xfwm4, Metacity };

inline const char* ProgramOf(TWindowManager manager)
{
    switch (manager) {
    case TWindowManager::Xfwm4: return "xfwm4";
    case TWindowManager::Metacity: return "metacity";
    case TWindowManager::Openbox: break;
    }
    return "openbox";
}

// True when a window manager has taken over the display's screen: it names
// itself on the root window (_NET_SUPPORTING_WM_CHECK), which wmctrl reads.
inline bool WindowManagerReady(const std::string& display)
{
    return testproc::Run({"wmctrl", "-m"}, {"DISPLAY=" + display}, std::chrono::seconds(30)).Succeeded();
}

// A window manager on a display, with the session bus of its own that xfwm4
// needs (it asks its settings service through the bus and waits for the
// answer). The bus outlives the manager.
class TWindowManagerProcess : public TChildProcess {
public:
    TWindowManagerProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          std::unique_ptr<sessionbus::TPrivateSessionBus> bus)
        : TChildProcess(args, env), bus_(std::move(bus))
    { }
    ~TWindowManagerProcess() override { Stop(); }

private:
    std::unique_ptr<sessionbus::TPrivateSessionBus> bus_;
};

// Starts the window manager on the display and waits until it has taken
// over the screen. Null when it or wmctrl is not installed, or it did not
// take over within the start limit.
inline std::unique_ptr<TWindowManagerProcess> StartWindowManager(const std::string& display,
                                                                 TWindowManager manager = TWindowManager::Openbox)
{
    const std::string program = ProgramOf(manager);
    if (!OnPath(program) || !OnPath("wmctrl"))
        return nullptr;
    std::vector<std::string> args{program};
    std::vector<std::string> env{"DISPLAY=" + display};
    std::unique_ptr<sessionbus::TPrivateSessionBus> bus;
    if (manager == TWindowManager::Xfwm4) {
        if (!sessionbus::DaemonInstalled())
            return nullptr;
        std::string folder = (std::filesystem::temp_directory_path() / "vistelo-wm-bus-XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            return nullptr;
        bus = std::make_unique<sessionbus::TPrivateSessionBus>(folder, "");
        if (!bus->Ready())
            return nullptr;
        args.insert(args.end(), {"--compositor=off", "--sm-client-disable"});
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus->Address());
        env.push_back("NO_AT_BRIDGE=1"); // no accessibility bus to look for
    } else {
        args.push_back("--sm-disable");
    }
    auto process = std::make_unique<TWindowManagerProcess>(args, env, std::move(bus));
    const auto until = std::chrono::steady_clock::now() + StartLimit;
    while (process->Running() && std::chrono::steady_clock::now() < until) {
        if (WindowManagerReady(display))
            return process;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

} // namespace xvfb
