// The screen saver for real, started through its launcher the way an X11
// screen-saver daemon starts it, on a private Xvfb server without a window
// manager: the run shows the configured show's first slide and ends on input
// as its rules say (with "-root" and no daemon around, in the root window);
// the preview, and the run a daemon asks for, live inside a window the test
// made and end cleanly when that window goes or a signal comes, a signal
// also while its sound plays. Skipped only where Xvfb is not installed.

#include "catalog/PicInfoUnit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "rtl/StorageTestSupport.h"
#include "screensaver/ScreenSaverSetup.h"
#include "tests/media/TestSounds.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/QuadrantPattern.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib defines macros such as Bool and None.
#include "tests/support/XvfbSession.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
using Clock = std::chrono::steady_clock;

using testwait::WaitFor;

class SaverOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb::OnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        hive_ = temp_.File("hive.reg");
        ::setenv("VISTELO_REGISTRY", hive_.c_str(), 1);
        WriteShow();
        ScreenSaverSetup::Filename = temp_.File("Muster.vsf");
        ScreenSaverSetup::Mute = true;
        ScreenSaverSetup::IgnoreOtherApplications = false;
        ScreenSaverSetup::WriteScreenSaverSettings();
        ::unsetenv("VISTELO_REGISTRY");
    }

    // One slide: the left half red, the right half blue.
    void WriteShow()
    {
        TBitmap picture(ScreenWidth, ScreenHeight, pf24bit);
        picture.Canvas().Brush.Color = RGB(255, 0, 0);
        picture.Canvas().FillRect(Rect(0, 0, ScreenWidth / 2, ScreenHeight));
        picture.Canvas().Brush.Color = RGB(0, 0, 255);
        picture.Canvas().FillRect(Rect(ScreenWidth / 2, 0, ScreenWidth, ScreenHeight));
        picture.SaveToFile(temp_.File("Muster.bmp"));
        TConfigVistelo show;
        pattern::MakeOneSlideShow(show, "Muster.bmp");
        ASSERT_TRUE(show.SaveToFile(temp_.File("Muster.vsf")));
    }

    // Started with the variables given ("NAME=value") besides the server's;
    // a daemon's window variable only where given.
    std::unique_ptr<xvfb::TChildProcess> StartSaver(const xvfb::TPrivateServer& server,
                                                    const std::vector<std::string>& args,
                                                    const std::vector<std::string>& extraEnv = {})
    {
        std::vector<std::string> env = server.ClientEnv();
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
        env.push_back("VISTELO_REGISTRY=" + hive_);
        const auto daemonNamed = [](const std::string& e) { return e.rfind("XSCREENSAVER_WINDOW=", 0) == 0; };
        if (std::none_of(extraEnv.begin(), extraEnv.end(), daemonNamed))
            env.push_back("XSCREENSAVER_WINDOW=");
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<std::string> command{SLUMBRIX_LAUNCHER};
        command.insert(command.end(), args.begin(), args.end());
        return std::make_unique<xvfb::TChildProcess>(command, env);
    }

    // The slide on the whole screen: red left, blue right.
    static bool SlideShown(const xvfb::TPrivateServer& server)
    {
        xvfb::TScreenshot shot;
        return server.Grab(shot) && xvfb::NearColour(shot.At(ScreenWidth / 4, ScreenHeight / 2), {255, 0, 0}) &&
            xvfb::NearColour(shot.At(3 * ScreenWidth / 4, ScreenHeight / 2), {0, 0, 255}) &&
            xvfb::NearColour(shot.At(ScreenWidth / 4, 10), {255, 0, 0}) &&
            xvfb::NearColour(shot.At(3 * ScreenWidth / 4, ScreenHeight - 10), {0, 0, 255});
    }

    static void MovePointer(Display* display, int x, int y)
    {
        XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // A key pressed and let go in the top window, as the server delivers it.
    static void PressKey(Display* display)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        const Window top = count ? children[count - 1] : DefaultRootWindow(display);
        if (children)
            XFree(children);
        for (const int type : {KeyPress, KeyRelease}) {
            XKeyEvent key{};
            key.type = type;
            key.display = display;
            key.window = top;
            key.root = DefaultRootWindow(display);
            key.time = CurrentTime;
            key.x = key.y = key.x_root = key.y_root = 1;
            key.keycode = XKeysymToKeycode(display, XK_a);
            key.same_screen = True;
            XSendEvent(display, top, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       reinterpret_cast<XEvent*>(&key));
        }
        XFlush(display);
    }

    // The pointer's picture has not one visible pixel.
    static bool PointerHidden(Display* display)
    {
        XFixesCursorImage* image = XFixesGetCursorImage(display);
        if (!image)
            return false;
        bool hidden = true;
        for (unsigned long i = 0; i < static_cast<unsigned long>(image->width) * image->height; ++i)
            hidden = hidden && (image->pixels[i] >> 24) == 0;
        XFree(image);
        return hidden;
    }

    TempFolder temp_;
    std::string hive_;
};

TEST_F(SaverOnXvfb, TheRunShowsTheFirstSlideAndSurvivesAFivePixelMoveButNotSix)
{
    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 171);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    MovePointer(server.Connection(), 300, 200);
    auto saver = StartSaver(server, {"-root"});
    ASSERT_TRUE(saver->Started());
    EXPECT_TRUE(WaitFor([&] { return SlideShown(server) || !saver->Running(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(saver->Running()) << "the saver ended before its slide was seen";
    EXPECT_TRUE(SlideShown(server)) << "the first slide is not on the screen";
    // Full screen without a window manager to make it so, and no pointer on it.
    const std::vector<xvfb::TWindowBox> windows = server.ShownWindows();
    EXPECT_TRUE(std::find(windows.begin(), windows.end(), xvfb::TWindowBox{0, 0, ScreenWidth, ScreenHeight}) !=
                windows.end())
        << "no window covers the screen";
    EXPECT_TRUE(PointerHidden(server.Connection()));

    // The first position seen is the origin; five pixels from it are allowed.
    MovePointer(server.Connection(), 301, 200);
    MovePointer(server.Connection(), 306, 200);
    MovePointer(server.Connection(), 301, 205);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(saver->Running()) << "a move within five pixels ended the saver";
    MovePointer(server.Connection(), 307, 200);
    EXPECT_TRUE(WaitFor([&] { return !saver->Running(); }, std::chrono::seconds(30)))
        << "a move of six pixels did not end the saver";
    EXPECT_TRUE(saver->ExitedCleanly());
}

TEST_F(SaverOnXvfb, AKeyEndsTheRun)
{
    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 181);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    auto saver = StartSaver(server, {"/s"});
    ASSERT_TRUE(saver->Started());
    EXPECT_TRUE(WaitFor([&] { return SlideShown(server) || !saver->Running(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(saver->Running());
    PressKey(server.Connection());
    EXPECT_TRUE(WaitFor([&] { return !saver->Running(); }, std::chrono::seconds(30))) << "a key did not end the saver";
    EXPECT_TRUE(saver->ExitedCleanly());
}

// Without a show the saver says so, in red letters with a dark border
// across the middle of the screen, grown with the screen so that they can be
// read from afar.
TEST_F(SaverOnXvfb, WithoutAShowItsMessageIsLargeEnoughToRead)
{
    ::setenv("VISTELO_REGISTRY", hive_.c_str(), 1);
    ScreenSaverSetup::Filename = temp_.File("fehlt.vsf");
    ScreenSaverSetup::WriteScreenSaverSettings();
    ::unsetenv("VISTELO_REGISTRY");
    constexpr int Width = 1280;
    constexpr int Height = 960;
    const xvfb::TPrivateServer server(Width, Height, 186);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    auto saver = StartSaver(server, {"/s"});
    ASSERT_TRUE(saver->Started());
    // The span of the red letters in the middle band of the screen.
    int left = Width, right = -1;
    const auto redSpan = [&] {
        xvfb::TScreenshot shot;
        if (!server.Grab(shot))
            return 0;
        left = Width;
        right = -1;
        for (int y = Height / 3; y < 2 * Height / 3; ++y)
            for (int x = 0; x < Width; ++x)
                if (xvfb::NearColour(shot.At(x, y), {255, 0, 0}, 30)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    // The whole message, not the first letters drawn: the slides follow each
    // other with transitions, and a wipe caught half-way shows only a part of
    // the letters, so a frame between two slides does not count.
    const auto wholeMessage = [&] { return redSpan() >= Width * 3 / 10 && left <= Width / 2 && right >= Width / 2; };
    bool seen = false;
    WaitFor(
        [&] {
            seen = wholeMessage();
            return seen || !saver->Running();
        },
        std::chrono::seconds(90));
    EXPECT_TRUE(seen) << "the message spans " << left << " to " << right;
    EXPECT_TRUE(saver->Running());
}

// Another program's window taking the focus ends the run, unless other
// applications are to be ignored.
TEST_F(SaverOnXvfb, AnotherWindowTakingTheFocusEndsTheRunUnlessIgnored)
{
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignored" : "not ignored");
        ::setenv("VISTELO_REGISTRY", hive_.c_str(), 1);
        ScreenSaverSetup::IgnoreOtherApplications = ignore;
        ScreenSaverSetup::WriteScreenSaverSettings();
        ::unsetenv("VISTELO_REGISTRY");
        const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 201);
        Display* display = server.Connection();
        ASSERT_NE(display, nullptr) << "Xvfb did not start";
        auto saver = StartSaver(server, {"/s"});
        ASSERT_TRUE(saver->Started());
        EXPECT_TRUE(WaitFor([&] { return SlideShown(server) || !saver->Running(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(saver->Running());
        // The saver's window has the focus once it is up.
        Window focus = 0;
        int revert = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                XGetInputFocus(display, &focus, &revert);
                return focus > PointerRoot;
            },
            std::chrono::seconds(30)));
        const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
        XMapWindow(display, other);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XSetInputFocus(display, other, RevertToParent, CurrentTime);
        XSync(display, False);
        EXPECT_EQ(WaitFor([&] { return !saver->Running(); }, std::chrono::seconds(ignore ? 3 : 30)), !ignore);
        XDestroyWindow(display, other);
        XSync(display, False);
    }
}

// The window may be given in each of the ways daemons and people write it.
TEST_F(SaverOnXvfb, ThePreviewLivesInItsHostWindowAndEndsCleanlyWithIt)
{
    // "#" stands for the window's number in hexadecimal with 0x, "%" in decimal.
    const std::vector<std::vector<std::string>> forms{{"-window-id", "#"}, {"/p", "#"}, {"/p:#"}, {"/p", "%"}};
    for (const std::vector<std::string>& form : forms) {
        SCOPED_TRACE(form.front() + (form.size() > 1 ? " " + form.back() : ""));
        const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 191);
        Display* display = server.Connection();
        ASSERT_NE(display, nullptr) << "Xvfb did not start";
        const Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 30, 320, 240, 0, 0, 0);
        XMapWindow(display, host);
        XSync(display, False);
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(host));
        std::vector<std::string> args = form;
        for (std::string& arg : args) {
            if (const std::size_t at = arg.find('#'); at != std::string::npos)
                arg.replace(at, 1, hex);
            if (const std::size_t at = arg.find('%'); at != std::string::npos)
                arg.replace(at, 1, std::to_string(host));
        }
        auto saver = StartSaver(server, args);
        ASSERT_TRUE(saver->Started());

        const auto previewShown = [&] {
            xvfb::TScreenshot shot;
            // Inside the host (at 40, 30, 320 x 240): the slide, red left and blue right.
            return server.Grab(shot) && xvfb::NearColour(shot.At(40 + 80, 30 + 120), {255, 0, 0}) &&
                xvfb::NearColour(shot.At(40 + 240, 30 + 120), {0, 0, 255}) &&
                xvfb::NearColour(shot.At(500, 400), {0, 0, 0});
        };
        EXPECT_TRUE(WaitFor([&] { return previewShown() || !saver->Running(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(saver->Running()) << "the preview ended on its own";
        EXPECT_TRUE(previewShown()) << "the slide is not inside the host window";
        // Input to the preview does nothing.
        MovePointer(display, 100, 100);
        MovePointer(display, 200, 200);
        EXPECT_TRUE(saver->Running());

        XDestroyWindow(display, host);
        XSync(display, False);
        EXPECT_TRUE(WaitFor([&] { return !saver->Running(); }, std::chrono::seconds(30)))
            << "the preview outlived its host window";
        EXPECT_TRUE(saver->ExitedCleanly()) << "the preview did not end with exit code 0";
    }
}

// A preview in a window the X server does not have (a mistyped number, a
// window gone, none at all) ends at once with the reason and the usage and
// status 2, drawing nothing; without an X server the launcher says so.
TEST_F(SaverOnXvfb, APreviewInAWindowThatIsNotThereEndsWithTheUsageAndStatusTwo)
{
    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 197);
    Display* display = server.Connection();
    ASSERT_NE(display, nullptr) << "Xvfb did not start";
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 30, 320, 240, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    char goneHex[32];
    std::snprintf(goneHex, sizeof goneHex, "0x%lx", static_cast<unsigned long>(gone));
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {{"/p", "0x12345678"}, "ein Fenster 0x12345678 gibt es auf dem Bildschirm nicht"},
        {{std::string("/p:") + goneHex}, std::string("ein Fenster ") + goneHex + " gibt es"},
        {{"/l", std::to_string(gone)}, std::string("ein Fenster ") + goneHex + " gibt es"},
        {{"-window-id", goneHex}, std::string("ein Fenster ") + goneHex + " gibt es"},
        {{"/p"}, "keine Fensternummer für die Vorschau"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args.back() : ""));
        auto saver = StartSaver(server, c.args);
        ASSERT_TRUE(saver->Started());
        ASSERT_TRUE(saver->WaitFor(std::chrono::seconds(30))) << "the launcher did not end";
        EXPECT_EQ(saver->ExitCode(), 2);
        const std::string said = saver->Errors();
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("Aufruf: slumbrix-launcher [Schalter]"), std::string::npos) << said;
        EXPECT_TRUE(server.ShownWindows().empty()) << "the preview drew a window of its own";
    }

    std::vector<std::string> noServer{SLUMBRIX_LAUNCHER, "/p", "0x12345678"};
    xvfb::TChildProcess alone(noServer, {"DISPLAY=", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(alone.WaitFor(std::chrono::seconds(30)));
    EXPECT_EQ(alone.ExitCode(), 1);
    EXPECT_NE(alone.Errors().find("keine Verbindung zum X-Server"), std::string::npos) << alone.Errors();
}

// The run asked for by a daemon draws into the daemon's window, never into a
// window of its own, and ends when the daemon ends it: by taking its window
// away or by the signal daemons end their programs with.
TEST_F(SaverOnXvfb, TheDaemonsRunDrawsIntoTheDaemonsWindowAndEndsWhenTheDaemonEndsIt)
{
    struct Case {
        const char* how;
        bool namedInEnvironment; // else marked as the virtual root
        std::vector<std::string> args;
        bool endBySignal; // else by destroying the window
    };
    const Case cases[] = {
        {"named, -root, window destroyed", true, {"-root"}, false},
        {"named, no switch, signal", true, {}, true},
        {"virtual root, --root, window destroyed", false, {"--root"}, false},
        {"virtual root, -root, signal", false, {"-root"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 211);
        Display* display = server.Connection();
        ASSERT_NE(display, nullptr) << "Xvfb did not start";
        const Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 30, 320, 240, 0, 0, 0);
        std::vector<std::string> env;
        if (c.namedInEnvironment) {
            char id[32];
            std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(host));
            env.push_back(std::string("XSCREENSAVER_WINDOW=") + id);
        } else {
            const Atom vroot = XInternAtom(display, "__SWM_VROOT", False);
            XChangeProperty(display, host, vroot, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&host), 1);
        }
        XMapWindow(display, host);
        XSync(display, False);
        auto saver = StartSaver(server, c.args, env);
        ASSERT_TRUE(saver->Started());

        const auto shownInHost = [&] {
            xvfb::TScreenshot shot;
            return server.Grab(shot) && xvfb::NearColour(shot.At(40 + 80, 30 + 120), {255, 0, 0}) &&
                xvfb::NearColour(shot.At(40 + 240, 30 + 120), {0, 0, 255}) &&
                xvfb::NearColour(shot.At(500, 400), {0, 0, 0});
        };
        EXPECT_TRUE(WaitFor([&] { return shownInHost() || !saver->Running(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(saver->Running()) << "the saver ended on its own";
        EXPECT_TRUE(shownInHost()) << "the slide is not inside the daemon's window";
        // Nothing of the saver's own on the screen: the one window shown is the daemon's.
        EXPECT_EQ(server.ShownWindows(), (std::vector<xvfb::TWindowBox>{{40, 30, 320, 240}}));

        if (c.endBySignal) {
            ::kill(saver->Id(), SIGTERM);
            EXPECT_TRUE(WaitFor([&] { return !saver->Running(); }, std::chrono::seconds(30)))
                << "the saver outlived the daemon's signal";
        } else {
            XDestroyWindow(display, host);
            XSync(display, False);
            EXPECT_TRUE(WaitFor([&] { return !saver->Running(); }, std::chrono::seconds(30)))
                << "the saver outlived the daemon's window";
        }
        EXPECT_TRUE(saver->ExitedCleanly());
    }
}

// A run of its own with its sound playing, ended by a signal (a daemon
// that stops it, the end of the session): it ends at once as input ends
// it, and the desktop's screen-saver service gets its request back.
TEST_F(SaverOnXvfb, ASignalWhileItsSoundPlaysEndsTheRunAndGivesTheScreenSaverBack)
{
    if (!sessionbus::DaemonInstalled())
        GTEST_SKIP() << "dbus-daemon is not installed";
    testsounds::WriteFile(temp_.File("Ton.wav"), testsounds::Pcm16Wav(22050, 1, testsounds::Sine(22050, 2000)));
    TConfigVistelo show;
    pattern::MakeOneSlideShow(show, "Muster.bmp");
    show.AutoStartSound = true;
    show.Pictures[0]->Sound = "Ton.wav";
    show.Pictures[0]->RepeatSound = true;
    ASSERT_TRUE(show.SaveToFile(temp_.File("Muster.vsf")));
    ::setenv("VISTELO_REGISTRY", hive_.c_str(), 1);
    ScreenSaverSetup::Mute = false;
    ScreenSaverSetup::WriteScreenSaverSettings();
    ::unsetenv("VISTELO_REGISTRY");

    const sessionbus::TPrivateSessionBus bus(temp_.Path() / "bus", SCREENSAVER_SERVICE_PROGRAM);
    ASSERT_TRUE(bus.Ready());
    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 241);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    auto saver = StartSaver(server, {"/s"}, {"DBUS_SESSION_BUS_ADDRESS=" + bus.Address()});
    ASSERT_TRUE(saver->Started());
    EXPECT_TRUE(WaitFor(
        [&] {
            return !saver->Running() ||
                (SlideShown(server) && testsounds::SoundOutputRuns(saver->Id()) && !bus.Calls().empty());
        },
        std::chrono::seconds(60)));
    ASSERT_TRUE(saver->Running()) << "the saver ended on its own";
    ASSERT_TRUE(testsounds::SoundOutputRuns(saver->Id())) << "its sound did not start";
    const std::string inhibit = "Inhibit\tVistelo\tDer Bildschirmschoner läuft\t41";
    ASSERT_EQ(bus.Calls(), std::vector<std::string>{inhibit});

    const auto sent = Clock::now();
    ::kill(saver->Id(), SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return !saver->Running(); }, std::chrono::seconds(20))) << "the signal was ignored";
    EXPECT_LT(Clock::now() - sent, std::chrono::seconds(2));
    EXPECT_TRUE(saver->ExitedCleanly());
    EXPECT_EQ(bus.Calls(), (std::vector<std::string>{inhibit, "UnInhibit\t41"})) << "the request was not given back";
}

} // namespace
