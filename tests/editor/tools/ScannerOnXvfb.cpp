// The scanner import for real: the editor on a private Xvfb server with a
// window manager (openbox, where installed) and the scanner library's test
// device. The keyboard opens "Import-Assistent für Scanner und
// Digitalkameras" from the "Assistenten" menu, "Fertigstellen" goes to the
// scan page, the mouse presses "Start" and Enter the source's "Scannen".
// While the device delivers slowly the progress bar moves on the screen; the
// picture is saved as the JPEG the settings chose. A three-pass device's
// picture arrives as well, and "Abbrechen" on the scan page stops a slow scan
// without a picture. Skipped only where Xvfb is not installed.

#include "editor/controls/PagePicture.h"
#include "platform/graphics/Types.h"
#include "tests/editor/NoTipsAtStart.h"
#include "tests/support/SaneTestDevice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib defines macros such as Bool and None.
#include "tests/editor/EditorOnXvfb.h"
#include "tests/support/XvfbSession.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;

using namespace editor_xvfb;

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

// The window whose title holds the text, at any depth: a window manager
// puts the program's windows into frames of its own.
Window FindClient(Display* display, Window parent, const std::string& title)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, parent, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
        const bool found = std::string(reinterpret_cast<char*>(data), items).find(title) != std::string::npos;
        XFree(data);
        XWindowAttributes attributes{};
        if (found && XGetWindowAttributes(display, parent, &attributes) && attributes.map_state == IsViewable)
            return parent;
    }
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count))
        for (unsigned i = 0; i < count && !found; ++i)
            found = FindClient(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

Window WaitForClient(Display* display, const std::string& title, std::chrono::seconds limit)
{
    Window window = 0;
    WaitFor([&] { return (window = FindClient(display, DefaultRootWindow(display), title)) != 0; }, limit);
    return window;
}

// Where the window's client area begins on the screen.
TPoint ClientOrigin(Display* display, Window window)
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return TPoint{x, y};
}

// Keys and clicks as the keyboard and the mouse send them.
void PressKey(Display* display, KeySym key, KeySym modifier = NoSymbol)
{
    TypeKey(display, key, modifier);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void ClickAt(Display* display, TPoint at)
{
    XTestFakeMotionEvent(display, -1, at.X, at.Y, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void Focus(Display* display, Window window)
{
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The pixels of a row of the screen from x on.
std::vector<std::array<int, 3>> Row(const xvfb::TScreenshot& shot, TPoint from, int length)
{
    std::vector<std::array<int, 3>> pixels;
    for (int x = from.X; x < from.X + length && x < shot.Width; ++x)
        pixels.push_back(shot.At(x, from.Y));
    return pixels;
}

// The scan page's controls (left of each page: its picture).
constexpr int PageLeft = 12 + FormKit::PagePictureRoom;
const TPoint StartButton{PageLeft + 45, 84 + 12};
const TPoint ScanCancelButton{352 + FormKit::PagePictureRoom + 48, 145 + 12};
const TPoint ProgressRow{PageLeft + 2, 148 + 10};
constexpr int ProgressLength = 320;
// A bare spot of the scan page, and one of the window between two buttons.
const TPoint PageBackground{PageLeft + 200, 96};
const TPoint ButtonRowGap{PageLeft + 124, 324 + 12};

// Writes the editor's settings: JPEG, saved and added without a question,
// into the folder.
void WriteScannerSettings(const fs::path& registryFile, const fs::path& pictures)
{
    TurnTipsOff(registryFile);
    const char* previous = std::getenv("VISTELO_REGISTRY");
    const std::string saved = previous ? previous : "";
    setenv("VISTELO_REGISTRY", registryFile.c_str(), 1);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrelind\\Vistelo\\3.5 (Shareware)", true));
        registry.WriteString("PicDir", pictures.string());
        registry.WriteInteger("ScanAssistPicFormat", 1);
        registry.WriteBool("ScanAssistDontAskAnymore", true);
        registry.WriteBool("ScanAssistImportToVistelo", true);
    }
    if (previous)
        setenv("VISTELO_REGISTRY", saved.c_str(), 1);
    else
        unsetenv("VISTELO_REGISTRY");
}

bool IsJpeg(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char start[2] = {};
    in.read(start, 2);
    return in && static_cast<unsigned char>(start[0]) == 0xFF && static_cast<unsigned char>(start[1]) == 0xD8;
}

} // namespace

TEST(ScannerOnXvfb, ScansInTheRealWindowWhileItKeepsAnswering)
{
    if (!xvfb::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const fs::path folder = fs::temp_directory_path() / ("vistelo_scan_xvfb_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const fs::path pictures = folder / "Bilder";
    fs::create_directories(pictures);
    WriteScannerSettings(folder / "registry.reg", pictures);
    // 200 x 200 mm at 50 dpi, a block of 32 KiB every 300 ms: about four
    // seconds of progress, long enough for a loaded machine's screenshots
    // to see the bar move more than once.
    sane_test::TTestDevice device;
    device.Right = 200;
    device.Bottom = 200;
    device.ReadDelayMicroseconds = 300000;
    sane_test::Configure(folder / "sane", device);

    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 231);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    Display* display = server.Connection();
    // Where openbox is installed it manages the windows, from the moment it
    // has taken over the screen.
    const auto windowManager = xvfb::StartWindowManager(server);
    if (xvfb::OnPath("openbox") && xvfb::OnPath("wmctrl")) {
        ASSERT_NE(windowManager, nullptr) << "openbox did not take over the screen";
    }
    std::vector<std::string> env = EditorEnv(server.ClientEnv(), folder);
    env.push_back("SANE_CONFIG_DIR=" + (folder / "sane").string());
    xvfb::TChildProcess editor({OwnProgramFolder(folder).string()}, env);
    ASSERT_TRUE(editor.Started());

    const Window mainWindow = WaitForClient(display, "Vistelo [", std::chrono::seconds(90));
    ASSERT_NE(mainWindow, Window{0}) << "the editor's window did not come";
    // The assistants of an empty show are off, but for the scanner's:
    // whichever way the menu starts, one step reaches it.
    Window wizard = 0;
    for (int attempt = 0; attempt < 5 && !wizard; ++attempt) {
        Focus(display, mainWindow);
        PressKey(display, XK_a, XK_Alt_L);
        PressKey(display, XK_Up);
        PressKey(display, XK_Return);
        wizard = WaitForClient(display, "Import-Assistent für Scanner", std::chrono::seconds(20));
    }
    ASSERT_NE(wizard, Window{0}) << "the menu did not open the scanner import";
    Focus(display, wizard);
    // Asked each time: a window manager still busy on a loaded machine may
    // move the wizard after it first showed.
    const auto at = [&](TPoint p) {
        const TPoint origin = ClientOrigin(display, wizard);
        return TPoint{origin.X + p.X, origin.Y + p.Y};
    };
    xvfb::TScreenshot firstPage;
    ASSERT_TRUE(WaitFor([&] { return server.Grab(firstPage); }, std::chrono::seconds(10)));
    // The key goes to the wizard once it has the focus.
    const auto wizardFocused = [&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus == wizard;
    };
    if (!WaitFor(wizardFocused, std::chrono::seconds(30)))
        Focus(display, wizard);
    PressKey(display, XK_f, XK_Alt_L); // "&Fertigstellen": the scan page

    // The scan page is on the screen once the wizard has changed and its
    // page is of the window's colour, as the button row beneath it (the
    // page keeps moving: no two looks are alike).
    xvfb::TScreenshot before;
    const auto pageColour = [&] { return before.At(at(PageBackground).X, at(PageBackground).Y); };
    const auto rowColour = [&] { return before.At(at(ButtonRowGap).X, at(ButtonRowGap).Y); };
    ASSERT_TRUE(
        WaitFor([&] { return server.Grab(before) && before.Rgb != firstPage.Rgb && pageColour() == rowColour(); },
                std::chrono::seconds(60)))
        << "the scan page did not come";
    const auto idleBar = Row(before, at(ProgressRow), ProgressLength);

    // Start, then "Scannen" in the source's window.
    const auto startScan = [&] {
        ClickAt(display, at(StartButton));
        const Window source = WaitForClient(display, "Scannen", std::chrono::seconds(60));
        if (source == 0)
            return false;
        Focus(display, source);
        PressKey(display, XK_Return);
        return true;
    };
    // The bar shows a part of the picture read while no file is there yet.
    const auto progressSeen = [&](const fs::path& file, int& changes) {
        xvfb::TScreenshot shot;
        std::vector<std::array<int, 3>> last;
        changes = 0;
        bool seen = false;
        WaitFor(
            [&] {
                if (fs::exists(file) || !server.Grab(shot))
                    return fs::exists(file);
                const auto bar = Row(shot, at(ProgressRow), ProgressLength);
                seen = seen || bar != idleBar;
                changes += !last.empty() && bar != last;
                last = bar;
                return false;
            },
            std::chrono::seconds(60));
        return seen;
    };

    ASSERT_TRUE(startScan()) << "the source's window did not come";
    int changes = 0;
    EXPECT_TRUE(progressSeen(pictures / "Bild1.jpg", changes)) << "no progress on the scan page";
    EXPECT_GE(changes, 2) << "the window did not paint while the device delivered";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(pictures / "Bild1.jpg"); }, std::chrono::seconds(60)));
    EXPECT_TRUE(WaitFor([&] { return IsJpeg(pictures / "Bild1.jpg"); }, std::chrono::seconds(30)))
        << "the chosen format is JPEG";

    // A three-pass device.
    device.ThreePass = true;
    sane_test::Configure(folder / "sane", device);
    ASSERT_TRUE(startScan());
    EXPECT_TRUE(WaitFor([&] { return fs::exists(pictures / "Bild2.jpg"); }, std::chrono::seconds(60)))
        << "the three-pass picture did not arrive";

    // A slow scan, stopped with "Abbrechen" on the scan page.
    device.ThreePass = false;
    device.Resolution = 90;
    device.ReadDelayMicroseconds = 200000;
    sane_test::Configure(folder / "sane", device);
    ASSERT_TRUE(startScan());
    xvfb::TScreenshot shot;
    EXPECT_TRUE(WaitFor([&] { return server.Grab(shot) && Row(shot, at(ProgressRow), ProgressLength) != idleBar; },
                        std::chrono::seconds(60)))
        << "the slow scan shows no progress";
    ClickAt(display, at(ScanCancelButton));
    // The whole picture would take nine seconds.
    std::this_thread::sleep_for(std::chrono::seconds(12));
    EXPECT_FALSE(fs::exists(pictures / "Bild3.jpg")) << "the cancelled scan saved a picture";
    EXPECT_TRUE(editor.Running());
    EXPECT_NE(FindClient(display, DefaultRootWindow(display), "Import-Assistent für Scanner"), Window{0})
        << "the wizard stays for the next scan";

    // The next scan after the cancel arrives whole.
    device.ReadDelayMicroseconds = 0;
    sane_test::Configure(folder / "sane", device);
    ASSERT_TRUE(startScan());
    EXPECT_TRUE(WaitFor([&] { return fs::exists(pictures / "Bild3.jpg"); }, std::chrono::seconds(60)))
        << "the scan after the cancel did not arrive";
    editor.Stop();
    fs::remove_all(folder);
}
