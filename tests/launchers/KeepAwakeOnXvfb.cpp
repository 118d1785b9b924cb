// The screen stays on while Rollavin plays: on a private Xvfb server whose
// screen saver starts after one idle second, the saver stays off while the
// playback window is up, and starts once the player has gone. A signal that
// ends the player while a sound plays ends it as Esc does, at once, and the
// desktop's screen-saver service gets its request back. Skipped only where
// Xvfb (or, for the service, dbus-daemon) is not installed.

#include "catalog/PicInfoUnit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/media/TestSounds.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib defines macros such as Bool and None.
#include "tests/support/XvfbSession.h"

#include <X11/extensions/scrnsaver.h>

namespace fs = std::filesystem;

namespace {

// A show of one grey slide that stays for ten minutes, with a sound that
// plays over and over when one is given.
std::string WriteShow(const fs::path& folder, const std::string& sound = {})
{
    TBitmap grey(64, 48, pf24bit);
    grey.Canvas().Brush.Color = RGB(128, 128, 128);
    grey.Canvas().FillRect(Rect(0, 0, 64, 48));
    grey.SaveToFile((folder / "Grau.bmp").string());
    TConfigVistelo show;
    show.Pause = 600000;
    show.Logo = lNoLogo;
    show.LogoPause = 0;
    show.StartImmediately = true;
    TPicInfoObject entry;
    entry.FileName = "Grau.bmp";
    entry.ShowImage = true;
    entry.ShowComments = false;
    entry.Blending = 0;
    entry.Sound = sound;
    entry.RepeatSound = true;
    show.AutoStartSound = true;
    show.AddDia(entry);
    const std::string path = (folder / "Grau.vsf").string();
    EXPECT_TRUE(show.SaveToFile(path));
    return path;
}

// The state of the server's screen saver (ScreenSaverOn, Off or Disabled).
int SaverState(Display* display)
{
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
    const int state = info->state;
    XFree(info);
    return state;
}

// Waits for the saver to reach a state; true when it did within the time.
bool SaverReaches(Display* display, int state, std::chrono::seconds within)
{
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
        if (SaverState(display) == state)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return SaverState(display) == state;
}

using testwait::WaitFor;

} // namespace

TEST(KeepAwakeOnXvfb, ASignalWhileASoundPlaysEndsThePlayerAndGivesTheScreenSaverBack)
{
    if (!xvfb::OnPath("Xvfb") || !sessionbus::DaemonInstalled())
        GTEST_SKIP() << "Xvfb or dbus-daemon is not installed";
    const fs::path folder = fs::temp_directory_path() / ("signal_xvfb_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    testsounds::WriteFile((folder / "Ton.wav").string(), testsounds::Pcm16Wav(22050, 1, testsounds::Sine(22050, 2000)));
    const std::string show = WriteShow(folder, "Ton.wav");

    const sessionbus::TPrivateSessionBus bus(folder / "bus", SCREENSAVER_SERVICE_PROGRAM);
    ASSERT_TRUE(bus.Ready());
    const xvfb::TPrivateServer server(640, 480, 131);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    std::vector<std::string> env = server.ClientEnv();
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.Address());
    xvfb::TChildProcess player({ROLLAVIN_PROGRAM, show}, env);
    ASSERT_TRUE(player.Started());
    const std::string inhibit = "Inhibit\tVistelo-Player\tVistelo wird abgespielt\t41";
    ASSERT_TRUE(WaitFor(
        [&] {
            return !player.Running() ||
                (!server.ShownWindows().empty() && testsounds::SoundOutputRuns(player.Id()) && !bus.Calls().empty());
        },
        std::chrono::seconds(60)));
    ASSERT_TRUE(player.Running());
    ASSERT_TRUE(testsounds::SoundOutputRuns(player.Id())) << "the sound did not start";
    ASSERT_EQ(bus.Calls(), std::vector<std::string>{inhibit});

    const auto sent = std::chrono::steady_clock::now();
    ::kill(player.Id(), SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return !player.Running(); }, std::chrono::seconds(20))) << "the signal was ignored";
    // At once, as Esc ends it, not after a wait of its own (the sound
    // played out, a timeout of the bus call): a few seconds, as a busy
    // machine needs them (the player took 2.1 s there).
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(6));
    EXPECT_TRUE(player.Wait()) << "ended otherwise than as Esc ends it";
    EXPECT_EQ(bus.Calls(), (std::vector<std::string>{inhibit, "UnInhibit\t41"})) << "the request was not given back";
    fs::remove_all(folder);
}

TEST(KeepAwakeOnXvfb, TheScreenSaverWaitsWhilePlaybackRuns)
{
    if (!xvfb::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const fs::path folder = fs::temp_directory_path() / ("keepawake_xvfb_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string show = WriteShow(folder);

    const xvfb::TPrivateServer server(640, 480, 121);
    Display* display = server.Connection();
    ASSERT_NE(display, nullptr) << "Xvfb did not start";
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        GTEST_SKIP() << "the X server has no screen-saver extension";
    XSetScreenSaver(display, 1, 0, DefaultBlanking, DefaultExposures);
    XForceScreenSaver(display, ScreenSaverReset);
    XSync(display, False);

    std::vector<std::string> env = server.ClientEnv();
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    env.push_back("DBUS_SESSION_BUS_ADDRESS=");
    {
        xvfb::TChildProcess player({ROLLAVIN_PROGRAM, show}, env);
        ASSERT_TRUE(player.Started());
        // The player (under the sanitizers) may take a while to bring its window up.
        const auto start = std::chrono::steady_clock::now();
        while (player.Running() && server.ShownWindows().empty() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(90))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_FALSE(server.ShownWindows().empty()) << "no playback window came up";
        // The window may come before the playback holds the saver off: from
        // some moment on (within a minute and a half) three seconds pass,
        // three times the saver's timeout, without it.
        bool heldOff = false;
        while (!heldOff && player.Running() && std::chrono::steady_clock::now() - start < std::chrono::seconds(90)) {
            XForceScreenSaver(display, ScreenSaverReset);
            XSync(display, False);
            heldOff = !SaverReaches(display, ScreenSaverOn, std::chrono::seconds(3));
        }
        EXPECT_TRUE(heldOff) << "the screen saver started during playback";
        EXPECT_TRUE(player.Running());
        player.Stop();
    }
    // Without the player the same server starts its saver: the check above could fail.
    XForceScreenSaver(display, ScreenSaverReset);
    XSync(display, False);
    EXPECT_TRUE(SaverReaches(display, ScreenSaverOn, std::chrono::seconds(30)));
    fs::remove_all(folder);
}
