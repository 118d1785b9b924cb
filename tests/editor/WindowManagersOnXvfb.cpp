// The programs under the window managers users run, one table over openbox,
// xfwm4 and metacity: the player's full screen, its sizeable window and its
// comments box, every dialog it opens over its full-screen slide, the
// editor's maximised window and its placement, on a screen smaller than the
// one it was stored on too, a modal dialog of each program, the keyboard's
// way back to the window a modal box was opened from, and a copy's keys
// typed ahead of the windows they are for. Each case
// runs the real programs on a private X server with the manager, drives them
// with keys and the mouse as a user would, and reads what the manager made of
// their windows (their states, whose windows they are, their stacking) and
// what the screen shows. Skipped where Xvfb or the manager is not installed.

#include "catalog/PicInfoUnit.h"
#include "core/VisteloList.h"
#include "platform/rtl/Registry.h"
#include "tests/editor/NoTipsAtStart.h"
#include "tests/support/QuadrantPattern.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Last: Xlib defines macros such as Bool and None.
#include "tests/editor/EditorOnXvfb.h"
#include "tests/support/XvfbSession.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

namespace fs = std::filesystem;

using namespace editor_xvfb;

namespace {

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;
constexpr std::array<int, 3> White{255, 255, 255};
constexpr auto Limit = std::chrono::seconds(90);

// --- what the window manager made of the windows ---

std::vector<Window> WindowList(Display* display, const char* property)
{
    std::vector<Window> windows;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False), 0, 4096, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data) {
        const auto* ids = reinterpret_cast<const Window*>(data);
        windows.assign(ids, ids + count);
        XFree(data);
    }
    return windows;
}

bool HasState(Display* display, Window window, const char* state)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    const Atom wanted = XInternAtom(display, state, False);
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        found = std::find(atoms, atoms + count, wanted) != atoms + count;
        XFree(data);
    }
    return found;
}

bool Maximised(Display* display, Window window)
{
    return HasState(display, window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
        HasState(display, window, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

Window TransientOwner(Display* display, Window window)
{
    Window owner = 0;
    return XGetTransientForHint(display, window, &owner) ? owner : 0;
}

// Whether the manager stacks upper above lower.
bool StackedAbove(Display* display, Window upper, Window lower)
{
    const std::vector<Window> stack = WindowList(display, "_NET_CLIENT_LIST_STACKING"); // bottom first
    const auto u = std::find(stack.begin(), stack.end(), upper);
    const auto l = std::find(stack.begin(), stack.end(), lower);
    return u != stack.end() && l != stack.end() && u > l;
}

// The window's inside on the screen.
xvfb::TWindowBox Inside(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

// Whether the manager draws a title bar above the window.
bool Framed(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool framed = false;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        framed = count == 4 && reinterpret_cast<const long*>(data)[2] > 0;
        XFree(data);
    }
    return framed;
}

// The window with the frame the manager says it drew around it.
xvfb::TWindowBox WithFrame(Display* display, Window window)
{
    xvfb::TWindowBox box = Inside(display, window);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        if (count == 4) {
            const auto* extents = reinterpret_cast<const long*>(data); // left, right, top, bottom
            box = {box.Left - static_cast<int>(extents[0]), box.Top - static_cast<int>(extents[2]),
                   box.Width + static_cast<int>(extents[0] + extents[1]),
                   box.Height + static_cast<int>(extents[2] + extents[3])};
        }
        XFree(data);
    }
    return box;
}

bool WhollyOn(const xvfb::TWindowBox& box, int width, int height)
{
    return box.Width > 0 && box.Left >= 0 && box.Top >= 0 && box.Left + box.Width <= width &&
        box.Top + box.Height <= height;
}

std::string Described(const xvfb::TWindowBox& box)
{
    return std::to_string(box.Width) + "x" + std::to_string(box.Height) + "+" + std::to_string(box.Left) + "+" +
        std::to_string(box.Top);
}

// --- what a user does ---

// Maximises or restores the window as the title bar's button does.
void AskToMaximise(Display* display, Window window, bool maximise)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximise ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 2; // as the user asks, through a pager or the frame
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

// A click of the mouse button (1: left, 3: right) at the point.
void Click(Display* display, int x, int y, unsigned button)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
}

void RightClick(Display* display, int x, int y) { Click(display, x, y, 3); }

// Types the text key by key as the keyboard does, with Shift held for the
// characters on a key's second level ('_', capitals). Printable ASCII only,
// whose key symbols are their codes.
void TypeText(Display* display, const std::string& text)
{
    for (const char c : text) {
        const auto symbol = static_cast<KeySym>(static_cast<unsigned char>(c));
        const bool shifted = XkbKeycodeToKeysym(display, XKeysymToKeycode(display, symbol), 0, 0) != symbol;
        TypeKey(display, symbol, shifted ? XK_Shift_L : NoSymbol);
    }
}

// Keys struck one after the other, 10 ms apart as a fast typist strikes
// them, each with its modifier held (NoSymbol: none): the X server keeps
// the pace, however slow the program is.
struct TStroke {
    KeySym Key;
    KeySym Modifier = NoSymbol;
};

void TypeQuickly(Display* display, const std::vector<TStroke>& strokes)
{
    unsigned long delay = CurrentTime;
    for (const TStroke& stroke : strokes) {
        const KeyCode modifier = stroke.Modifier == NoSymbol ? 0 : XKeysymToKeycode(display, stroke.Modifier);
        if (modifier)
            XTestFakeKeyEvent(display, modifier, True, delay);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, stroke.Key), True, modifier ? CurrentTime : delay);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, stroke.Key), False, CurrentTime);
        if (modifier)
            XTestFakeKeyEvent(display, modifier, False, CurrentTime);
        delay = 10;
    }
    XFlush(display);
}

// The strokes that type the ASCII text (see TypeText).
std::vector<TStroke> StrokesOf(Display* display, const std::string& text)
{
    std::vector<TStroke> strokes;
    for (const char c : text) {
        const auto symbol = static_cast<KeySym>(static_cast<unsigned char>(c));
        const bool shifted = XkbKeycodeToKeysym(display, XKeysymToKeycode(display, symbol), 0, 0) != symbol;
        strokes.push_back({symbol, shifted ? KeySym{XK_Shift_L} : KeySym{NoSymbol}});
    }
    return strokes;
}

// --- where the keyboard is ---

// The window the manager calls active (0: none).
Window ActiveWindow(Display* display)
{
    const std::vector<Window> active = WindowList(display, "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

// Whether a user's keys reach the window: the manager calls it active (and
// draws its title so) and the keyboard's focus is in it.
bool HasKeyboard(Display* display, Window window)
{
    return window && ActiveWindow(display) == window && HasFocus(display, window);
}

// --- the program's files ---

// A show of two pictures in the folder, "Muster.vsf", without the logo at
// its start (the logo takes the first key typed to close itself, as a
// user's, and on a busy machine it comes after the main window has the
// keyboard); false when it could not be saved.
bool WriteShowOfTwoPictures(const fs::path& folder)
{
    pattern::WriteQuadrantPicture((folder / "Muster.bmp").string(), 64, 48);
    pattern::WriteQuadrantPicture((folder / "Zweites.bmp").string(), 48, 64);
    TConfigVistelo show;
    pattern::MakeOneSlideShow(show, "Muster.bmp");
    TPicInfoObject second;
    second.Assign(show.GetPicInfo(0));
    second.FileName = "Zweites.bmp";
    show.AddDia(second);
    show.LogoPause = 0;
    return show.SaveToFile((folder / "Muster.vsf").string());
}

// --- the screen ---

// The colours at the points of the box's middle half.
std::vector<std::array<int, 3>> ColoursIn(const xvfb::TScreenshot& shot, const xvfb::TWindowBox& box)
{
    std::vector<std::array<int, 3>> colours;
    for (int fx : {3, 4, 5})
        for (int fy : {3, 4, 5}) {
            const int x = std::clamp(box.Left + box.Width * fx / 8, 0, shot.Width - 1);
            const int y = std::clamp(box.Top + box.Height * fy / 8, 0, shot.Height - 1);
            colours.push_back(shot.At(x, y));
        }
    return colours;
}

// Whether the screen shows the colour all over the box's middle half.
bool ShowsColour(const xvfb::TPrivateServer& server, const xvfb::TWindowBox& box, const std::array<int, 3>& colour)
{
    xvfb::TScreenshot shot;
    if (box.Width <= 0 || box.Height <= 0 || !server.Grab(shot))
        return false;
    const auto colours = ColoursIn(shot, box);
    return std::all_of(colours.begin(), colours.end(),
                       [&](const std::array<int, 3>& c) { return xvfb::NearColour(c, colour, 24); });
}

// Whether the window's inside was painted: a good part of it shows other
// pixels than before it came (an unpainted window keeps what lay there). The
// whole inside counts, not a few points: a dialog's white list may come to
// lie just where its owner showed a white panel.
bool PaintedOver(const xvfb::TPrivateServer& server, const xvfb::TScreenshot& before, const xvfb::TWindowBox& box)
{
    xvfb::TScreenshot now;
    if (box.Width <= 0 || box.Height <= 0 || !server.Grab(now))
        return false;
    int looked = 0, changed = 0;
    for (int y = std::max(box.Top, 0); y < std::min(box.Top + box.Height, now.Height); y += 3)
        for (int x = std::max(box.Left, 0); x < std::min(box.Left + box.Width, now.Width); x += 3) {
            ++looked;
            changed += xvfb::NearColour(before.At(x, y), now.At(x, y), 8) ? 0 : 1;
        }
    return looked > 0 && changed * 10 >= looked;
}

// Whether any pixel of the box shows another colour than in the shot.
bool ChangedSince(const xvfb::TPrivateServer& server, const xvfb::TScreenshot& before, const xvfb::TWindowBox& box)
{
    xvfb::TScreenshot now;
    if (box.Width <= 0 || box.Height <= 0 || !server.Grab(now))
        return false;
    for (int y = std::max(box.Top, 0); y < std::min(box.Top + box.Height, now.Height); ++y)
        for (int x = std::max(box.Left, 0); x < std::min(box.Left + box.Width, now.Width); ++x)
            if (!xvfb::NearColour(before.At(x, y), now.At(x, y), 8))
                return true;
    return false;
}

// Where the message box shows its focused button: inside the frame the
// toolkit's style draws around it in its dark highlight. Empty while the box
// is not painted yet (most of it in the toolkit's window colour), since what
// lay there before may show the same frame (a dialog's focused edit).
xvfb::TWindowBox FocusedButton(const xvfb::TPrivateServer& server, const xvfb::TWindowBox& box)
{
    constexpr std::array<int, 3> FocusFrame{38, 112, 158};
    constexpr std::array<int, 3> WindowColour{239, 239, 239};
    xvfb::TScreenshot shot;
    if (box.Width <= 0 || box.Height <= 0 || !server.Grab(shot))
        return {};
    int left = shot.Width, top = shot.Height, right = -1, bottom = -1;
    int looked = 0, background = 0;
    for (int y = std::max(box.Top, 0); y < std::min(box.Top + box.Height, shot.Height); ++y)
        for (int x = std::max(box.Left, 0); x < std::min(box.Left + box.Width, shot.Width); ++x) {
            ++looked;
            background += xvfb::NearColour(shot.At(x, y), WindowColour, 2) ? 1 : 0;
            if (xvfb::NearColour(shot.At(x, y), FocusFrame, 12)) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    // A frame of a button's size, in a box painted.
    if (background * 2 < looked || right - left < 20 || bottom - top < 10)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The window's frame: its ancestor among the root's children.
Window FrameOf(Display* display, Window window)
{
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

xvfb::TWindowBox BoxOf(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    return {attributes.x, attributes.y, attributes.width, attributes.height};
}

bool Overlap(const xvfb::TWindowBox& a, const xvfb::TWindowBox& b)
{
    return a.Width > 0 && b.Width > 0 && a.Left < b.Left + b.Width && b.Left < a.Left + a.Width &&
        a.Top < b.Top + b.Height && b.Top < a.Top + a.Height;
}

// Whether no window the X server shows above the window's frame covers a
// part of the window: the server's stacking is what the screen shows,
// whatever the manager says of it.
bool Uncovered(Display* display, Window window)
{
    const Window frame = FrameOf(display, window);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!frame || !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    const xvfb::TWindowBox box = BoxOf(display, frame);
    Window* end = children + count;
    Window* at = std::find(children, end, frame);
    const bool uncovered = box.Width > 0 && at != end &&
        std::none_of(at + 1, end, [&](Window above) { return Overlap(BoxOf(display, above), box); });
    XFree(children);
    return uncovered;
}

// The slide of four quadrants, seen where it is not covered.
bool ShowsSlide(const xvfb::TPrivateServer& server)
{
    xvfb::TScreenshot shot;
    if (!server.Grab(shot))
        return false;
    const auto quadrants = pattern::Quadrants(ScreenWidth, ScreenHeight);
    return std::all_of(quadrants.begin(), quadrants.end(),
                       [&](const pattern::TQuadrant& q) { return xvfb::NearColour(shot.At(q.X, q.Y), q.Rgb); });
}

// --- the desk ---

// A private X server with the manager of the case on it, and a folder of the
// test's own.
class UnderAWindowManager : public ::testing::TestWithParam<xvfb::TWindowManager> {
protected:
    void SetUp() override
    {
        const std::string manager = xvfb::ProgramOf(GetParam());
        if (!xvfb::OnPath("Xvfb") || !xvfb::OnPath(manager))
            GTEST_SKIP() << "Xvfb or " << manager << " is not installed";
        folder_ = fs::temp_directory_path() / ("vistelo_wm_" + manager + "_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        server_ = std::make_unique<xvfb::TPrivateServer>(screenWidth_, screenHeight_, 241);
        ASSERT_NE(server_->Connection(), nullptr) << "Xvfb did not start";
        manager_ = xvfb::StartWindowManager(*server_, GetParam());
        ASSERT_NE(manager_, nullptr) << manager << " did not take over the screen";
    }
    void TearDown() override
    {
        programs_.clear();
        manager_.reset();
        server_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    Display* X() const { return server_->Connection(); }

    // A program of the suite on the server; it ends with the test. Windows
    // are looked for among those of the program started last.
    xvfb::TChildProcess& Start(const std::vector<std::string>& command, const std::vector<std::string>& env = {})
    {
        std::vector<std::string> all = server_->ClientEnv();
        all.push_back("ASAN_OPTIONS=detect_leaks=0");
        all.insert(all.end(), env.begin(), env.end());
        programs_.push_back(std::make_unique<xvfb::TChildProcess>(command, all));
        EXPECT_TRUE(programs_.back()->Started()) << command.front();
        return *programs_.back();
    }

    // The program's managed window whose title holds the text (0: none).
    Window Managed(const std::string& title) const
    {
        return programs_.empty() ? 0 : ManagedWindow(X(), title, programs_.back()->Id());
    }

    // The same once it shows (0: not within the limit).
    Window WaitForManaged(const std::string& title) const
    {
        Window window = 0;
        WaitFor([&] { return (window = Managed(title)) != 0; }, Limit);
        return window;
    }

    // The modal dialog the key opens over the owner's window: it belongs to
    // that window (or to another of the owner's windows that had the focus),
    // the manager stacks it above it, and the screen shows it.
    Window ExpectDialogAbove(Window owner, KeySym key, unsigned modifiers, const std::string& title,
                             const std::vector<Window>& alsoOwners = {})
    {
        xvfb::TScreenshot before;
        EXPECT_TRUE(server_->Grab(before));
        std::vector<Window> owners = alsoOwners;
        owners.push_back(owner);
        // The key again now and then: a window still coming up (the editor's
        // logo) may take it first.
        int tries = 0;
        return ExpectShownAbove(owner, title, owners, before, [&] {
            if (tries++ % 15 == 0)
                SendKey(X(), owner, key, modifiers);
        });
    }

    // The window with the title once it shows (asked for again by the opener
    // while it does not): it belongs to one of the owners, the manager stacks
    // it above the window below it, and the screen shows it painted over what
    // the shot before it held.
    Window ExpectShownAbove(Window below, const std::string& title, const std::vector<Window>& owners,
                            const xvfb::TScreenshot& before, const std::function<void()>& openAgain)
    {
        Window dialog = 0;
        const bool shown = WaitFor(
            [&] {
                if ((dialog = Managed(title)) != 0)
                    return true;
                openAgain();
                return false;
            },
            Limit);
        EXPECT_TRUE(shown) << "no window \"" << title << "\"";
        if (!shown)
            return 0;
        EXPECT_TRUE(WaitFor(
            [&] { return std::find(owners.begin(), owners.end(), TransientOwner(X(), dialog)) != owners.end(); },
            std::chrono::seconds(20)))
            << "\"" << title << "\" belongs to window " << TransientOwner(X(), dialog);
        EXPECT_TRUE(WaitFor([&] { return StackedAbove(X(), dialog, below); }, std::chrono::seconds(20)))
            << "\"" << title << "\" lies under the window it stands over";
        EXPECT_TRUE(WaitFor(
            [&] { return Uncovered(X(), dialog) && PaintedOver(*server_, before, Inside(X(), dialog)); }, Limit))
            << "\"" << title << "\" is not seen";
        return dialog;
    }

    // Whether the window is no longer one of the program's managed windows.
    bool Gone(Window window) const
    {
        const std::vector<TManagedWindow> windows = ManagedWindows(X(), programs_.back()->Id());
        return std::none_of(windows.begin(), windows.end(), [&](const TManagedWindow& w) { return w.Id == window; });
    }

    // Closes the program's window by its frame until the program ends. A
    // close asked while the start's logo stands over the window is not
    // taken, as a click on its frame would not be then: it is asked again.
    bool ClosedByFrame(Window window, xvfb::TChildProcess& program) const
    {
        int tries = 0;
        return WaitFor(
            [&] {
                if (!program.Running())
                    return true;
                if (tries++ % 100 == 0)
                    CloseByFrame(X(), window);
                return false;
            },
            Limit);
    }

    // The program's window with the title once it shows with the keyboard
    // (0: not within the limit).
    Window WaitForKeyboardIn(const std::string& title) const
    {
        Window window = 0;
        return WaitFor([&] { return HasKeyboard(X(), window = Managed(title)); }, Limit) ? window : 0;
    }

    // The editor with a show of two pictures, its window managed and with
    // the keyboard; 0 (the test failed) when it does not come so.
    Window StartWithTwoPictures()
    {
        Window editor = 0;
        [&] {
            ASSERT_TRUE(WriteShowOfTwoPictures(folder_));
            Start({OwnProgramFolder(folder_).string(), (folder_ / "Muster.vsf").string()}, EditorEnv({}, folder_));
            editor = WaitForManaged("Vistelo [Muster.vsf]");
            ASSERT_NE(editor, 0u) << "no editor window";
            ASSERT_TRUE(KeyboardComesBackTo(editor)) << "at the start";
        }();
        return HasFatalFailure() ? 0 : editor;
    }

    // Where the keyboard is, and the program's windows, for a failure's
    // message.
    std::string WhereTheKeyboardIs() const
    {
        return "; the manager calls window " + std::to_string(ActiveWindow(X())) +
            " active; the program's windows: " + ManagedTitles(X(), programs_.back()->Id());
    }

    // Whether the keyboard comes back to the window; where it is instead.
    ::testing::AssertionResult KeyboardComesBackTo(Window window) const
    {
        if (WaitFor([&] { return HasKeyboard(X(), window); }, Limit))
            return ::testing::AssertionSuccess();
        const Window active = ActiveWindow(X());
        return ::testing::AssertionFailure()
            << "the manager calls window " << active << " active, not " << window << "; the keyboard's focus is "
            << (HasFocus(X(), window) ? "" : "not ")
            << "in it; the program's windows: " << ManagedTitles(X(), programs_.back()->Id());
    }

    // Presses the key (with the modifier held) and waits until the window
    // shows what it did, as a user sees it before pressing the next key.
    ::testing::AssertionResult KeyShows(Window window, KeySym key, KeySym modifier) const
    {
        xvfb::TScreenshot before;
        if (!server_->Grab(before))
            return ::testing::AssertionFailure() << "no screenshot";
        TypeKey(X(), key, modifier);
        if (WaitFor([&] { return ChangedSince(*server_, before, Inside(X(), window)); }, Limit))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window shows nothing new after the key";
    }

    // The shown windows the manager does not frame: menus and other popups.
    std::set<Window> ShownPopups() const
    {
        std::set<Window> popups;
        for (const auto& [window, attributes] : server_->ShownTopWindows())
            if (attributes.override_redirect)
                popups.insert(window);
        return popups;
    }

    // Opens a menu of the window that has the keyboard by its access letter
    // and picks the item by its own, once the menu shows.
    ::testing::AssertionResult PickFromMenu(KeySym menu, KeySym item) const
    {
        // A menu is a new unframed window: counting every shown window
        // would miss it when a closed dialog's frame leaves the screen
        // after the keyboard came back.
        const std::set<Window> before = ShownPopups();
        TypeKey(X(), menu, XK_Alt_L);
        if (!WaitFor(
                [&] {
                    const std::set<Window> now = ShownPopups();
                    return std::any_of(now.begin(), now.end(), [&](Window w) { return before.count(w) == 0; });
                },
                Limit))
            return ::testing::AssertionFailure() << "the menu did not open";
        TypeKey(X(), item);
        return ::testing::AssertionSuccess();
    }

    // Closes the box that has the keyboard: with Return, or with a click on
    // its focused button (the one Return presses).
    ::testing::AssertionResult CloseBox(Window box, bool byClick) const
    {
        if (!byClick) {
            TypeKey(X(), XK_Return);
            return ::testing::AssertionSuccess();
        }
        xvfb::TWindowBox button{};
        if (!WaitFor([&] { return (button = FocusedButton(*server_, Inside(X(), box))).Width > 0; }, Limit))
            return ::testing::AssertionFailure() << "the box shows no focused button";
        Click(X(), button.Left + button.Width / 2, button.Top + button.Height / 2, 1);
        return ::testing::AssertionSuccess();
    }

    int screenWidth_ = ScreenWidth;
    int screenHeight_ = ScreenHeight;
    fs::path folder_;
    std::unique_ptr<xvfb::TPrivateServer> server_;
    std::unique_ptr<xvfb::TWindowManagerProcess> manager_;
    std::vector<std::unique_ptr<xvfb::TChildProcess>> programs_;
};

TEST_P(UnderAWindowManager, ThePlayersFullScreenWindowAndCommentsBox)
{
    // One slide of four quadrants that stays, full screen, with the box.
    pattern::WriteQuadrantPicture((folder_ / "Muster.bmp").string(), ScreenWidth, ScreenHeight);
    {
        TConfigVistelo show;
        pattern::MakeOneSlideShow(show, "Muster.bmp");
        show.StartFullScreen = true;
        show.ShowCommentsBox = true;
        show.GetPicInfo(0)->Comments = "Vier Felder";
        ASSERT_TRUE(show.SaveToFile((folder_ / "Muster.vsf").string()));
    }
    Start({std::string(VISTELO_BIN_DIR_PATH) + "/Rollavin", (folder_ / "Muster.vsf").string()});
    Display* x = X();
    Window player = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            player = Managed("Vistelo-Player");
            return player && HasState(x, player, "_NET_WM_STATE_FULLSCREEN");
        },
        Limit))
        << "no full-screen playback window";
    // The box stands above the slide: the screen shows its white inside
    // where the slide is red.
    Window box = WaitForManaged("Kommentar");
    ASSERT_NE(box, 0u) << "no comments box";
    EXPECT_TRUE(WaitFor([&] { return ShowsSlide(*server_); }, Limit)) << "no slide";
    EXPECT_TRUE(WaitFor([&] { return ShowsColour(*server_, Inside(x, box), White); }, Limit))
        << "the comments box is not seen at the start";

    // K closes the box and K opens it again, above the slide.
    ASSERT_TRUE(WaitFor(
        [&] {
            SendKey(x, player, XK_k, 0);
            return WaitFor([&] { return Managed("Kommentar") == 0; }, std::chrono::seconds(10));
        },
        Limit))
        << "K did not close the box";
    ASSERT_TRUE(WaitFor(
        [&] {
            SendKey(x, player, XK_k, 0);
            return WaitFor([&] { return (box = Managed("Kommentar")) != 0; }, std::chrono::seconds(10));
        },
        Limit))
        << "K did not open the box";
    EXPECT_TRUE(WaitFor([&] { return ShowsColour(*server_, Inside(x, box), White); }, Limit))
        << "the comments box is not seen after K, K";

    // The right button makes the full screen the framed sizeable window of
    // eight tenths of the screen, and back.
    RightClick(x, ScreenWidth / 2, ScreenHeight / 2);
    EXPECT_TRUE(WaitFor(
        [&] {
            const xvfb::TWindowBox inside = Inside(x, player);
            return !HasState(x, player, "_NET_WM_STATE_FULLSCREEN") && Framed(x, player) &&
                inside.Width == ScreenWidth / 10 * 8 && inside.Height == ScreenHeight / 10 * 8;
        },
        Limit))
        << "no framed 1024x816 window after the right click";
    const xvfb::TWindowBox window = Inside(x, player);
    RightClick(x, window.Left + window.Width / 2, window.Top + window.Height / 2);
    EXPECT_TRUE(WaitFor(
        [&] {
            const xvfb::TWindowBox inside = Inside(x, player);
            return HasState(x, player, "_NET_WM_STATE_FULLSCREEN") && inside.Width == ScreenWidth &&
                inside.Height == ScreenHeight;
        },
        Limit))
        << "not full screen again after the second right click";
    EXPECT_TRUE(WaitFor([&] { return ShowsColour(*server_, Inside(x, box), White); }, Limit))
        << "the comments box is not seen in full screen again";

    // The pause dialog stands above the slide, over the window it was opened
    // from (the playback window, or its box where that had the focus).
    ExpectDialogAbove(player, XK_p, 0, "Geschwindigkeit", {box});
}

TEST_P(UnderAWindowManager, ThePlayersDialogsStandAboveTheFullScreenSlide)
{
    // Three shows of one full-screen slide, each asking one of the three end
    // questions when the user ends it (Esc), played as a list whose chooser
    // comes back whenever a show ends.
    pattern::WriteQuadrantPicture((folder_ / "Muster.bmp").string(), ScreenWidth, ScreenHeight);
    TVisteloList list;
    list.EndAction = deListLikeShow;
    for (const TWhatToDoWhenVisteloEnds ask : {deRepeatVistelo, deRepeatOrLoadVistelo, deRepeatOrNextVistelo}) {
        TConfigVistelo show;
        pattern::MakeOneSlideShow(show, "Muster.bmp");
        show.StartFullScreen = true;
        show.EndAction = ask;
        show.ManualExitToo = true;
        const fs::path file = folder_ / ("Muster" + std::to_string(static_cast<int>(ask)) + ".vsf");
        ASSERT_TRUE(show.SaveToFile(file.string()));
        auto item = std::make_unique<TVisteloListItem>();
        item->ShowFile = file.string();
        list.Items->AddItem(std::move(item));
    }
    ASSERT_TRUE(list.SaveToFile((folder_ / "Drei.vsl").string()));
    xvfb::TChildProcess& player = Start(
        {std::string(VISTELO_BIN_DIR_PATH) + "/Rollavin", (folder_ / "Drei.vsl").string()});
    Display* x = X();

    // The list starts with its chooser; Return plays the first show.
    const Window firstChooser = WaitForManaged("Vistelo auswählen");
    ASSERT_NE(firstChooser, 0u) << "no chooser";
    ASSERT_TRUE(WaitFor([&] { return HasFocus(x, firstChooser); }, Limit)) << "the chooser has not the keyboard";
    TypeKey(x, XK_Return);
    Window slide = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            slide = Managed("Vistelo-Player");
            return slide && HasState(x, slide, "_NET_WM_STATE_FULLSCREEN") && ShowsSlide(*server_);
        },
        Limit))
        << "no full-screen slide";
    xvfb::TScreenshot slideAlone;
    ASSERT_TRUE(server_->Grab(slideAlone));

    // Each dialog as the user meets it: opened by a key in the slide's
    // window, or by the step before it; answered with keys, or closed by its
    // frame.
    using TKeys = std::vector<std::pair<KeySym, KeySym>>; // key, modifier held
    struct TStep {
        const char* title;
        KeySym opens;
        bool overTheQuestion; // belongs to the question before it
        TKeys answer;
    };
    const TKeys endIt{{XK_n, XK_Alt_L}};
    const TStep steps[] = {
        {"Geschwindigkeit", XK_p, false, {{XK_Escape, NoSymbol}}},
        {"Info", XK_i, false, {{XK_Return, NoSymbol}}},
        {"Katalog", XK_a, false, {}},
        {"Vistelo wiederholen?", XK_Escape, false, endIt},
        {"Vistelo auswählen", NoSymbol, false, {{XK_Down, NoSymbol}, {XK_Return, NoSymbol}}},
        // "neue Vistelo laden", the fourth button.
        {"Vistelo wiederholen oder neue Vistelo laden?",
         XK_Escape,
         false,
         {{XK_Tab, NoSymbol}, {XK_Tab, NoSymbol}, {XK_Tab, NoSymbol}, {XK_Return, NoSymbol}}},
        {"Vistelo öffnen", NoSymbol, true, {{XK_Escape, NoSymbol}}},
        {"Vistelo wiederholen oder neue Vistelo laden?", NoSymbol, false, endIt},
        {"Vistelo auswählen", NoSymbol, false, {{XK_Down, NoSymbol}, {XK_Return, NoSymbol}}},
        {"Vistelo wiederholen oder nächste laden?", XK_Escape, false, endIt},
        {"Vistelo auswählen", NoSymbol, false, {{XK_Escape, NoSymbol}}},
    };
    Window question = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const TStep& step = steps[i];
        SCOPED_TRACE(step.title);
        auto pressed = std::chrono::steady_clock::now();
        if (step.opens != NoSymbol) {
            ASSERT_TRUE(WaitFor([&] { return HasFocus(x, slide); }, Limit)) << "the slide has not the keyboard";
            TypeKey(x, step.opens);
            pressed = std::chrono::steady_clock::now();
        }
        const std::vector<Window> owners{step.overTheQuestion ? question : slide};
        const Window dialog = ExpectShownAbove(slide, step.title, owners, slideAlone, [&] {
            // The key again only where it went astray: the slide still has
            // the keyboard long after it.
            if (step.opens != NoSymbol && std::chrono::steady_clock::now() - pressed > std::chrono::seconds(20) &&
                HasFocus(x, slide)) {
                TypeKey(x, step.opens);
                pressed = std::chrono::steady_clock::now();
            }
        });
        ASSERT_NE(dialog, 0u);
        if (!step.overTheQuestion)
            question = dialog;
        if (step.answer.empty()) {
            CloseByFrame(x, dialog);
        } else {
            ASSERT_TRUE(WaitFor([&] { return HasFocus(x, dialog); }, Limit)) << "the dialog has not the keyboard";
            for (const auto& [key, modifier] : step.answer)
                TypeKey(x, key, modifier);
        }
        // A question stays under the window its answer opened.
        const bool staysOpen = i + 1 < std::size(steps) && steps[i + 1].overTheQuestion;
        if (!staysOpen) {
            ASSERT_TRUE(WaitFor([&] { return Gone(dialog); }, Limit)) << "still open";
        }
    }
    EXPECT_TRUE(WaitFor([&] { return !player.Running(); }, Limit)) << "the player did not end with its chooser";
}

TEST_P(UnderAWindowManager, TheEditorComesBackMaximisedOverItsNormalRectangle)
{
    {
        TRegistry registry;
        ::setenv("VISTELO_REGISTRY", (folder_ / "registry.reg").c_str(), 1);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrelind\\Vistelo\\3.5 (Shareware)", true));
        registry.WriteBool("ConfirmExit", false);
        ::unsetenv("VISTELO_REGISTRY");
    }
    const fs::path program = OwnProgramFolder(folder_);
    const std::vector<std::string> env = EditorEnv({}, folder_);
    Display* x = X();

    xvfb::TChildProcess* editor = &Start({program.string()}, env);
    Window window = WaitForManaged("Vistelo [Unbenannt.vsf]");
    ASSERT_NE(window, 0u) << "no editor window";
    // Where the manager placed it, once it stands still.
    xvfb::TWindowBox normal{};
    int still = 0;
    WaitFor(
        [&] {
            const xvfb::TWindowBox now = Inside(x, window);
            still = now == normal ? still + 1 : 0;
            normal = now;
            return still >= 5;
        },
        Limit);

    AskToMaximise(x, window, true);
    ASSERT_TRUE(WaitFor([&] { return Maximised(x, window) && Inside(x, window).Width == ScreenWidth; }, Limit))
        << "not maximised";
    // A modal window of the editor stands above it.
    if (const Window catalog = ExpectDialogAbove(window, XK_k, ControlMask, "Katalog")) {
        CloseByFrame(x, catalog);
        ASSERT_TRUE(WaitFor([&] { return Managed("Katalog") == 0; }, Limit))
            << "the catalog did not close; the editor's windows: " << ManagedTitles(x, editor->Id());
    }
    ASSERT_TRUE(ClosedByFrame(window, *editor)) << "the editor did not close";

    editor = &Start({program.string()}, env);
    ASSERT_TRUE(
        WaitFor([&] { return (window = Managed("Vistelo [Unbenannt.vsf]")) != 0 && Maximised(x, window); }, Limit))
        << "not maximised again";
    AskToMaximise(x, window, false);
    EXPECT_TRUE(WaitFor([&] { return !Maximised(x, window) && Inside(x, window) == normal; }, Limit))
        << "restored to " << Inside(x, window).Width << "x" << Inside(x, window).Height << "+" << Inside(x, window).Left
        << "+" << Inside(x, window).Top << ", not to " << normal.Width << "x" << normal.Height << "+" << normal.Left
        << "+" << normal.Top;
    EXPECT_TRUE(ClosedByFrame(window, *editor)) << "the editor did not close";
}

// A modal box that closes hands the keyboard back to the window that opened
// it, under every manager: the manager calls that window active and draws
// its title so, the keyboard's focus is in it, and the next key (an access
// letter, a shortcut, typed text) takes effect there. A box whose dialog
// closed with it (a folder that could not be made; the last message of a
// copy, which ends the assistant) left the keyboard with no window now and
// then under one manager: those closings are repeated until that would have
// shown, by the keyboard and by a click.
TEST_P(UnderAWindowManager, AClosedModalBoxHandsTheKeyboardBackToItsOpener)
{
    constexpr int FailedFolders = 16;
    constexpr int Copies = 4;
    const Window editor = StartWithTwoPictures();
    ASSERT_NE(editor, 0u);
    Display* x = X();

    // The main window's own message: F2 with both pictures marked asks for
    // one.
    TypeKey(x, XK_a, XK_Control_L);
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "the F2 whose box closes by a click" : "the F2 whose box closes by Return");
        TypeKey(x, XK_F2);
        const Window box = WaitForKeyboardIn("Ostrelind Vistelo");
        ASSERT_NE(box, 0u) << "F2 did not ask for one picture" << WhereTheKeyboardIs();
        ASSERT_TRUE(CloseBox(box, byClick));
        ASSERT_TRUE(KeyboardComesBackTo(editor)) << "after the main window's message";
    }
    // The toolkit's file window, left with Esc.
    TypeKey(x, XK_i, XK_Control_L);
    ASSERT_NE(WaitForKeyboardIn("Bilder zur Bilderliste hinzufügen"), 0u) << "Ctrl+I opened no file window";
    TypeKey(x, XK_Escape);
    ASSERT_TRUE(KeyboardComesBackTo(editor)) << "after the file window";

    for (int copy = 0; copy < Copies; ++copy) {
        SCOPED_TRACE("copy " + std::to_string(copy + 1));
        // "Assistenten" > "Zusammenstellungs-Assistent", "Weiter", "nur die
        // Bilder kopieren", "Weiter": the page of the copy's folder.
        ASSERT_TRUE(PickFromMenu(XK_a, XK_a));
        const Window assistant = WaitForKeyboardIn("Zusammenstellungs-Assistent");
        ASSERT_NE(assistant, 0u) << "the main window's keys opened no assistant" << WhereTheKeyboardIs();
        ASSERT_TRUE(KeyShows(assistant, XK_w, XK_Alt_L));
        ASSERT_TRUE(KeyShows(assistant, XK_k, XK_Alt_L));
        ASSERT_TRUE(KeyShows(assistant, XK_w, XK_Alt_L));
        // "neues Verzeichnis" with a folder that cannot be made: the error,
        // then the dialog, close; Esc leaves the dialog.
        for (int failed = 0; copy == 0 && failed < FailedFolders; ++failed) {
            SCOPED_TRACE("failed folder " + std::to_string(failed + 1));
            TypeKey(x, XK_n, XK_Alt_L);
            ASSERT_NE(WaitForKeyboardIn("Verzeichnis erstellen"), 0u)
                << "Alt+N opened no dialog" << WhereTheKeyboardIs();
            TypeText(x, "/proc/neu");
            TypeKey(x, XK_Return);
            const Window box = WaitForKeyboardIn("Fehler");
            ASSERT_NE(box, 0u) << "no error for a folder in /proc";
            ASSERT_TRUE(CloseBox(box, failed % 2 == 1));
            ASSERT_TRUE(KeyboardComesBackTo(assistant)) << "after the error";
        }
        TypeKey(x, XK_n, XK_Alt_L);
        ASSERT_NE(WaitForKeyboardIn("Verzeichnis erstellen"), 0u) << "Alt+N opened no dialog" << WhereTheKeyboardIs();
        if (copy == 0) {
            TypeKey(x, XK_Escape);
            ASSERT_TRUE(KeyboardComesBackTo(assistant)) << "after Esc";
            TypeKey(x, XK_n, XK_Alt_L);
            ASSERT_NE(WaitForKeyboardIn("Verzeichnis erstellen"), 0u)
                << "Alt+N opened no dialog" << WhereTheKeyboardIs();
        }
        // A new folder for the copy, "Weiter", "Start": the message that
        // the copy is done ends the assistant.
        const fs::path target = folder_ / ("Kopie" + std::to_string(copy + 1));
        TypeText(x, target.string());
        TypeKey(x, XK_Return);
        ASSERT_TRUE(KeyboardComesBackTo(assistant)) << "after the new folder";
        ASSERT_TRUE(KeyShows(assistant, XK_w, XK_Alt_L));
        TypeKey(x, XK_s, XK_Alt_L);
        const Window box = WaitForKeyboardIn("Information");
        ASSERT_NE(box, 0u) << "no message at the copy's end" << WhereTheKeyboardIs();
        EXPECT_TRUE(fs::exists(target / "Muster.bmp") && fs::exists(target / "Zweites.bmp")) << "not copied";
        ASSERT_TRUE(CloseBox(box, copy % 2 == 1));
        ASSERT_TRUE(KeyboardComesBackTo(editor)) << "after the assistant's last message";
    }
}

// The keys of a whole copy typed ahead, 10 ms apart as a fast typist types
// them, act key by key under every manager, each where the keyboard is in
// its turn: "Weiter", "nur die Bilder kopieren", "Weiter", "neues
// Verzeichnis", the new folder's path and Enter, "Weiter" and "Start" make
// the folder the path names and copy the pictures into it, though the
// pages, the folder dialog and its closing all come while later keys wait.
// A lost letter would name another folder, a letter in the wrong window or
// on the wrong page would leave the pictures uncopied.
TEST_P(UnderAWindowManager, AWholeCopyTypedAheadActsKeyByKey)
{
    const Window editor = StartWithTwoPictures();
    ASSERT_NE(editor, 0u);
    Display* x = X();
    ASSERT_TRUE(PickFromMenu(XK_a, XK_a));
    const Window assistant = WaitForKeyboardIn("Zusammenstellungs-Assistent");
    ASSERT_NE(assistant, 0u) << "the main window's keys opened no assistant" << WhereTheKeyboardIs();

    const fs::path target = folder_ / "Kopie_1";
    std::vector<TStroke> keys = {{XK_w, XK_Alt_L}, {XK_k, XK_Alt_L}, {XK_w, XK_Alt_L}, {XK_n, XK_Alt_L}};
    for (const TStroke& stroke : StrokesOf(x, target.string()))
        keys.push_back(stroke);
    keys.insert(keys.end(), {{XK_Return}, {XK_w, XK_Alt_L}, {XK_s, XK_Alt_L}});
    TypeQuickly(x, keys);
    const Window box = WaitForKeyboardIn("Information");
    ASSERT_NE(box, 0u) << "no message at the copy's end; the program's windows: "
                       << ManagedTitles(x, programs_.back()->Id());
    EXPECT_TRUE(fs::exists(target / "Muster.bmp") && fs::exists(target / "Zweites.bmp")) << "not copied";
    ASSERT_TRUE(CloseBox(box, false));
    EXPECT_TRUE(KeyboardComesBackTo(editor)) << "after the assistant's last message";
}

// The editor on a screen smaller than the one its window was stored on.
class OnASmallerScreen : public UnderAWindowManager {
protected:
    OnASmallerScreen()
    {
        screenWidth_ = 1024;
        screenHeight_ = 768;
    }
};

TEST_P(OnASmallerScreen, TheEditorAndItsFirstDialogOpenWhollyOnTheScreen)
{
    const fs::path program = OwnProgramFolder(folder_);
    Display* x = X();
    struct TRun {
        const char* what;
        int showCmd;
    };
    const TRun runs[] = {{"stored normal", 1}, {"stored maximised, restored by the user", 3}};
    for (const TRun& run : runs) {
        SCOPED_TRACE(run.what);
        // Stored at the bottom right of a 1280x1024 screen: on this one only
        // a corner of it would show. The tips of the day show at the start.
        const fs::path hive = folder_ / ("registry" + std::to_string(run.showCmd) + ".reg");
        {
            TRegistry registry;
            ::setenv("VISTELO_REGISTRY", hive.c_str(), 1);
            ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrelind\\Vistelo\\3.5 (Shareware)", true));
            registry.WriteBool("ConfirmExit", false);
            ASSERT_TRUE(registry.OpenKey("ConfigWindowPlacement", true));
            registry.WriteInteger("Flags", 0);
            registry.WriteInteger("ShowCmd", run.showCmd);
            registry.WriteString("NormPos(1280x1024)", "900,700,1660,1259");
            registry.WriteString("NormPos", "900,700,1660,1259");
            ::unsetenv("VISTELO_REGISTRY");
        }
        xvfb::TChildProcess& editor = Start({program.string()},
                                            {"VISTELO_REGISTRY=" + hive.string(),
                                             "XDG_DATA_HOME=" + (folder_ / "data").string(),
                                             "XDG_CONFIG_HOME=" + (folder_ / "config").string()});
        const Window window = WaitForManaged("Vistelo [Unbenannt.vsf]");
        ASSERT_NE(window, 0u) << "no editor window";
        if (run.showCmd == 3) {
            ASSERT_TRUE(WaitFor([&] { return Maximised(x, window); }, Limit)) << "not maximised";
            AskToMaximise(x, window, false);
            ASSERT_TRUE(WaitFor([&] { return !Maximised(x, window); }, Limit)) << "not restored";
        }
        EXPECT_TRUE(WaitFor([&] { return WhollyOn(WithFrame(x, window), screenWidth_, screenHeight_); }, Limit))
            << "the window stands at " << Described(WithFrame(x, window));
        const Window tip = WaitForManaged("Tipp des Tages");
        ASSERT_NE(tip, 0u) << "no tip of the day";
        EXPECT_TRUE(WaitFor(
            [&] { return WhollyOn(WithFrame(x, tip), screenWidth_, screenHeight_) && Uncovered(x, tip); }, Limit))
            << "the tip stands at " << Described(WithFrame(x, tip));
        ASSERT_TRUE(WaitFor([&] { return HasFocus(x, tip); }, Limit)) << "the tip has not the keyboard";
        TypeKey(x, XK_Escape);
        ASSERT_TRUE(WaitFor([&] { return Gone(tip); }, Limit)) << "the tip did not close";
        ASSERT_TRUE(ClosedByFrame(window, editor)) << "the editor did not close";

        // What it stored for this screen lies on it.
        TRegistry registry;
        ::setenv("VISTELO_REGISTRY", hive.c_str(), 1);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrelind\\Vistelo\\3.5 (Shareware)\\ConfigWindowPlacement", false));
        const std::string stored = registry.ReadString("NormPos(1024x768)");
        ::unsetenv("VISTELO_REGISTRY");
        int left = -1, top = -1, right = 0, bottom = 0;
        EXPECT_EQ(std::sscanf(stored.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom), 4) << stored;
        EXPECT_TRUE(left >= 0 && top >= 0 && right <= screenWidth_ && bottom <= screenHeight_) << stored;
    }
}

TEST_P(UnderAWindowManager, TheWallpaperAndScreenSaverDialogsStandAboveTheirOwners)
{
    const std::vector<std::string> env{"HOME=" + folder_.string(), "XDG_RUNTIME_DIR=" + folder_.string(),
                                       "XDG_CONFIG_HOME=" + (folder_ / "config").string(),
                                       "XDG_DATA_HOME=" + (folder_ / "data").string()};
    // The wallpaper program's options, and the file window of their show.
    Start({std::string(VISTELO_BIN_DIR_PATH) + "/wallpaper", "/C"}, env);
    const Window options = WaitForManaged("Optionen - Wallpaper-Vistelo");
    ASSERT_NE(options, 0u) << "no options";
    ExpectDialogAbove(options, XK_Down, Mod1Mask, "Öffnen");
    programs_.clear();

    // The screen saver's settings and their About box.
    Start({std::string(VISTELO_BIN_DIR_PATH) + "/slumbrix-launcher", "/C"}, env);
    const Window settings = WaitForManaged("Vistelo - Bildschirmschoner");
    ASSERT_NE(settings, 0u) << "no settings";
    ExpectDialogAbove(settings, XK_i, Mod1Mask, "Info");
}

std::string ManagerName(const ::testing::TestParamInfo<xvfb::TWindowManager>& info)
{
    return xvfb::ProgramOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, UnderAWindowManager,
                         ::testing::Values(xvfb::TWindowManager::Openbox, xvfb::TWindowManager::Xfwm4,
                                           xvfb::TWindowManager::Metacity),
                         ManagerName);

INSTANTIATE_TEST_SUITE_P(WindowManagers, OnASmallerScreen,
                         ::testing::Values(xvfb::TWindowManager::Openbox, xvfb::TWindowManager::Xfwm4,
                                           xvfb::TWindowManager::Metacity),
                         ManagerName);

} // namespace
