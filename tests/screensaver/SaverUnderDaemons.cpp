// The screen saver as a desktop user sets it up, on a private Xvfb server
// with a window manager: under the real screen-saver daemon (its programs
// list starting "slumbrix-launcher -root"), which the test activates and
// deactivates with the daemon's own command, and started as "/s" by a
// locker's hook on the X server's screen-saver event. The daemon refuses to
// run as root, so for root it runs as the unprivileged user "nobody" (with
// a copy of the programs where the build folder is closed to that user).
// Skipped only where the tools are not installed, or where no unprivileged
// user can run the programs, saying why.

#include "catalog/PicInfoUnit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "rtl/StorageTestSupport.h"
#include "screensaver/ScreenSaverSetup.h"
#include "tests/support/QuadrantPattern.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib defines macros such as Bool and None.
#include "tests/support/XvfbSession.h"

#include <X11/extensions/scrnsaver.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr std::array<int, 3> DesktopGreen{0, 160, 0};

using testwait::WaitFor;

// The process's parent and state from /proc; nothing once it is gone.
struct ProcessState {
    pid_t Parent = 0;
    char State = '?';
};

std::optional<ProcessState> ReadProcessState(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 4 > line.size())
        return std::nullopt;
    ProcessState state;
    state.State = line[close + 2];
    state.Parent = static_cast<pid_t>(std::atol(line.c_str() + close + 4));
    return state;
}

bool ProcessAlive(pid_t pid)
{
    const std::optional<ProcessState> state = ReadProcessState(pid);
    return state && state->State != 'Z' && state->State != 'X';
}

bool DescendsFrom(pid_t pid, pid_t ancestor)
{
    for (int depth = 0; depth < 64 && pid > 1; ++depth) {
        const std::optional<ProcessState> state = ReadProcessState(pid);
        if (!state)
            return false;
        if (state->Parent == ancestor)
            return true;
        pid = state->Parent;
    }
    return false;
}

// The running processes of the program that descend from the ancestor.
std::vector<pid_t> DescendantsRunning(pid_t ancestor, const fs::path& program)
{
    std::vector<pid_t> found;
    std::error_code ignored;
    const fs::path wanted = fs::canonical(program, ignored);
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        std::error_code unreadable;
        if (fs::read_symlink(entry.path() / "exe", unreadable) == wanted && ProcessAlive(pid) &&
            DescendsFrom(pid, ancestor))
            found.push_back(pid);
    }
    return found;
}

// The slide on the whole screen: red left, blue right.
bool SlideShown(const xvfb::TPrivateServer& server)
{
    xvfb::TScreenshot shot;
    return server.Grab(shot) && xvfb::NearColour(shot.At(ScreenWidth / 4, ScreenHeight / 2), {255, 0, 0}) &&
        xvfb::NearColour(shot.At(3 * ScreenWidth / 4, ScreenHeight / 2), {0, 0, 255}) &&
        xvfb::NearColour(shot.At(ScreenWidth / 4, 10), {255, 0, 0}) &&
        xvfb::NearColour(shot.At(3 * ScreenWidth / 4, ScreenHeight - 10), {0, 0, 255});
}

bool DesktopShown(const xvfb::TPrivateServer& server)
{
    xvfb::TScreenshot shot;
    return server.Grab(shot) && xvfb::NearColour(shot.At(ScreenWidth / 2, ScreenHeight / 2), DesktopGreen);
}

// The class name of the topmost window shown on the screen.
std::string TopWindowClass(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::string result;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return result;
    for (unsigned i = count; i-- > 0 && result.empty();) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        XClassHint hint{};
        if (XGetClassHint(display, children[i], &hint)) {
            result = hint.res_class ? hint.res_class : "";
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (result.empty())
            result = "?";
    }
    if (children)
        XFree(children);
    return result;
}

class SaverUnderDaemons : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "wmctrl"})
            if (!xvfb::OnPath(tool))
                GTEST_SKIP() << tool << " is not installed";
        launcher_ = fs::path(SLUMBRIX_LAUNCHER);
        fs::create_directories(temp_.File("home"));
        fs::create_directories(temp_.File("runtime"));
        fs::permissions(temp_.File("runtime"), fs::perms::owner_all);
        WriteShowAndSettings();
    }

    // One slide, the left half red and the right half blue, set as the
    // saver's show in the test's own registry file.
    void WriteShowAndSettings()
    {
        hive_ = temp_.File("hive.reg");
        TBitmap picture(ScreenWidth, ScreenHeight, pf24bit);
        picture.Canvas().Brush.Color = RGB(255, 0, 0);
        picture.Canvas().FillRect(Rect(0, 0, ScreenWidth / 2, ScreenHeight));
        picture.Canvas().Brush.Color = RGB(0, 0, 255);
        picture.Canvas().FillRect(Rect(ScreenWidth / 2, 0, ScreenWidth, ScreenHeight));
        picture.SaveToFile(temp_.File("Muster.bmp"));
        TConfigVistelo show;
        pattern::MakeOneSlideShow(show, "Muster.bmp");
        ASSERT_TRUE(show.SaveToFile(temp_.File("Muster.vsf")));
        ::setenv("VISTELO_REGISTRY", hive_.c_str(), 1);
        ScreenSaverSetup::Filename = temp_.File("Muster.vsf");
        ScreenSaverSetup::Mute = false;
        ScreenSaverSetup::IgnoreOtherApplications = false;
        ScreenSaverSetup::WriteScreenSaverSettings();
        ::unsetenv("VISTELO_REGISTRY");
    }

    // The environment of a desktop session on the server, for the user the
    // daemon runs as; the launcher's folder is on the PATH as after an install.
    std::vector<std::string> SessionEnv(const xvfb::TPrivateServer& server) const
    {
        std::vector<std::string> env = server.ClientEnv();
        const char* path = std::getenv("PATH");
        env.push_back("PATH=" + launcher_.parent_path().string() + ":" + (path ? path : "/usr/bin:/bin"));
        env.push_back("HOME=" + temp_.File("home"));
        env.push_back("XDG_RUNTIME_DIR=" + temp_.File("runtime"));
        env.push_back("XDG_CONFIG_HOME=" + temp_.File("home/.config"));
        env.push_back("DBUS_SESSION_BUS_ADDRESS=");
        env.push_back("XSCREENSAVER_WINDOW=");
        env.push_back("VISTELO_REGISTRY=" + hive_);
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
        return env;
    }

    // The command that runs a program as the unprivileged user: none for a
    // user who is one; for root, "nobody" through setpriv, with the test's
    // folder handed over, and the programs where that user can run them: in
    // the build folder, else copied with the libraries beside them into the
    // test's folder (they find each other there). Empty with the reason set
    // where neither works.
    std::optional<std::vector<std::string>> Unprivileged(const xvfb::TPrivateServer& server, std::string& reason)
    {
        if (::geteuid() != 0)
            return std::vector<std::string>{};
        const passwd* nobody = ::getpwnam("nobody");
        if (!xvfb::OnPath("setpriv") || !nobody) {
            reason = "running as root, and there is no setpriv or no user nobody to run the daemon as";
            return std::nullopt;
        }
        const std::vector<std::string> prefix{"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                              "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"};
        if (!CanRunPrograms(server, prefix)) {
            CopyPrograms(temp_.File("programs"));
            launcher_ = temp_.File("programs") / launcher_.filename();
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(temp_.Path()))
            if (::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
                break;
        if (::chown(temp_.Path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            reason = "the test folder cannot be handed to nobody";
            return std::nullopt;
        }
        if (!CanRunPrograms(server, prefix)) {
            reason = "the user nobody cannot run the built programs, not even copied to " + temp_.Path().string();
            return std::nullopt;
        }
        // The daemon reads its settings and the saver its show from here:
        // a folder above that is closed to others (a private TMPDIR) hides
        // them, and the daemon would run without the saver.
        std::vector<std::string> probe = prefix;
        probe.insert(probe.end(), {"test", "-r", hive_});
        if (!xvfb::TChildProcess(probe, SessionEnv(server)).Wait()) {
            reason = "the user nobody cannot reach the test folder " + temp_.Path().string() +
                " (a folder above it is closed to others)";
            return std::nullopt;
        }
        return prefix;
    }

    // The saver's module and every library it needs load for the user: a
    // preview without a window system loads them all and ends with status 0.
    // It names a window that is there (the root): for one that is not the
    // launcher ends with its usage and status 2 before it loads anything.
    bool CanRunPrograms(const xvfb::TPrivateServer& server, const std::vector<std::string>& prefix) const
    {
        std::vector<std::string> probe = prefix;
        probe.insert(probe.end(), {launcher_.string(), "/p", std::to_string(DefaultRootWindow(server.Connection()))});
        std::vector<std::string> env = SessionEnv(server);
        std::replace(env.begin(), env.end(), std::string("QT_QPA_PLATFORM=xcb"),
                     std::string("QT_QPA_PLATFORM=offscreen"));
        return xvfb::TChildProcess(probe, env).Wait();
    }

    // The launcher, the module and the libraries of the launcher's folder.
    void CopyPrograms(const fs::path& folder) const
    {
        fs::create_directories(folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(launcher_.parent_path())) {
            const std::string name = entry.path().filename().string();
            const bool library = name.rfind("lib", 0) == 0 && entry.path().extension() == ".so";
            if (name == launcher_.filename().string() || name == "Slumbrix.so" || library)
                fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing);
        }
    }

    // A window manager on the server, and a green window of another program
    // that fills the screen, as a desktop the saver is to cover.
    std::unique_ptr<xvfb::TChildProcess> StartDesktop(const xvfb::TPrivateServer& server)
    {
        Display* display = server.Connection();
        auto manager = xvfb::StartWindowManager(server);
        EXPECT_NE(manager, nullptr) << "openbox did not start";
        XColor green{};
        green.red = 0;
        green.green = static_cast<unsigned short>(DesktopGreen[1] * 257);
        green.blue = 0;
        XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &green);
        desktopWindow_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, ScreenWidth, ScreenHeight, 0, 0,
                                             green.pixel);
        XStoreName(display, desktopWindow_, "Schreibtisch");
        // A window manager still starting may drop the request to map a
        // window: it is asked again until the window shows.
        const bool shown = WaitFor(
            [&] {
                XUnmapWindow(display, desktopWindow_);
                XMapWindow(display, desktopWindow_);
                XSync(display, False);
                return WaitFor([&] { return DesktopShown(server); }, std::chrono::seconds(2));
            },
            std::chrono::seconds(60));
        EXPECT_TRUE(shown) << "the other program's window is not on the screen";
        return manager;
    }

    fs::path launcher_;
    TempFolder temp_;
    std::string hive_;
    Window desktopWindow_ = 0;
};

TEST_F(SaverUnderDaemons, TheDaemonShowsTheSaverInItsWindowAndEndsItOnDeactivation)
{
    for (const char* tool : {"xscreensaver", "xscreensaver-command"})
        if (!xvfb::OnPath(tool))
            GTEST_SKIP() << tool << " is not installed";
    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 221);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    std::ofstream(temp_.File("home/.xscreensaver")) << "mode: one\n"
                                                       "selected: 0\n"
                                                       "splash: False\n"
                                                       "lock: False\n"
                                                       "fade: False\n"
                                                       "unfade: False\n"
                                                       "timeout: 0:30:00\n"
                                                       "programs: slumbrix-launcher -root \\n\n";
    std::string reason;
    const std::optional<std::vector<std::string>> asUser = Unprivileged(server, reason);
    if (!asUser)
        GTEST_SKIP() << reason;
    const auto desktop = StartDesktop(server);
    const std::vector<std::string> env = SessionEnv(server);
    const auto run = [&](std::vector<std::string> command) {
        command.insert(command.begin(), asUser->begin(), asUser->end());
        return command;
    };
    xvfb::TChildProcess daemon(run({"xscreensaver", "-no-splash"}), env);
    ASSERT_TRUE(daemon.Started());
    // The daemon answers its command once it is up.
    ASSERT_TRUE(WaitFor(
        [&] {
            return xvfb::TChildProcess(run({"xscreensaver-command", "-activate"}), env).Wait();
        },
        std::chrono::seconds(60)))
        << "the daemon did not take the activation";

    // The daemon starts the saver, which loads the show with the sanitizers
    // on: minutes on a loaded machine, seconds on a quiet one.
    EXPECT_TRUE(WaitFor([&] { return SlideShown(server); }, std::chrono::seconds(180)))
        << "the show is not on the screen while the daemon is active";
    const std::vector<pid_t> savers = DescendantsRunning(daemon.Id(), launcher_);
    ASSERT_EQ(savers.size(), 1u) << "the daemon did not start the saver once";
    // The saver drew into the daemon's window: the window on top is the daemon's.
    EXPECT_EQ(TopWindowClass(server.Connection()), "XScreenSaver");

    ASSERT_TRUE(xvfb::TChildProcess(run({"xscreensaver-command", "-deactivate"}), env).Wait());
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(savers.front()); }, std::chrono::seconds(30)))
        << "the saver outlived the daemon's deactivation";
    EXPECT_TRUE(WaitFor([&] { return DesktopShown(server); }, std::chrono::seconds(30)))
        << "the desktop did not come back";
}

// A locker such as xss-lock runs its saver hook when the X server's screen
// saver comes on: the run switch then covers the desktop on top of every
// window under the window manager, and ends on the user's input.
TEST_F(SaverUnderDaemons, TheRunStartedByALockersSaverHookShowsOnTopUnderTheWindowManager)
{
    if (!xvfb::OnPath("xset"))
        GTEST_SKIP() << "xset is not installed";
    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 231);
    Display* display = server.Connection();
    ASSERT_NE(display, nullptr) << "Xvfb did not start";
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        GTEST_SKIP() << "the X server has no screen-saver extension";
    const auto desktop = StartDesktop(server);
    const std::vector<std::string> env = SessionEnv(server);
    XScreenSaverSelectInput(display, DefaultRootWindow(display), ScreenSaverNotifyMask);
    XSync(display, False);

    ASSERT_TRUE(xvfb::TChildProcess({"xset", "-display", server.Name(), "s", "activate"}, env).Wait());
    // The hook: on the server's screen saver coming on, the saver starts.
    bool saverOn = false;
    WaitFor(
        [&] {
            while (XPending(display)) {
                XEvent event{};
                XNextEvent(display, &event);
                if (event.type == eventBase + ScreenSaverNotify)
                    saverOn = saverOn || reinterpret_cast<XScreenSaverNotifyEvent*>(&event)->state == ScreenSaverOn;
            }
            return saverOn;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(saverOn) << "the X server's screen saver did not come on";
    xvfb::TChildProcess saver({launcher_.string(), "/s"}, env);
    ASSERT_TRUE(saver.Started());

    EXPECT_TRUE(WaitFor([&] { return SlideShown(server) || !saver.Running(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(saver.Running()) << "the saver ended on its own";
    EXPECT_TRUE(SlideShown(server)) << "the show does not cover the other program's window";

    // The user moves the mouse: the saver ends and the desktop is back. The
    // mouse goes on moving until then: a saver slow to look may see only
    // where the pointer came to rest, as its starting point.
    bool there = false;
    EXPECT_TRUE(WaitFor(
        [&] {
            there = !there;
            XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, there ? 300 : 360, there ? 200 : 260);
            XFlush(display);
            return !saver.Running();
        },
        std::chrono::seconds(30)))
        << "moving the mouse did not end the saver";
    EXPECT_TRUE(saver.ExitedCleanly());
    EXPECT_TRUE(WaitFor([&] { return DesktopShown(server); }, std::chrono::seconds(30)));
}

} // namespace
