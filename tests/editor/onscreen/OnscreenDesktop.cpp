// The private desktop: the X server and the window manager, the pointer and
// keys through the server, and what the screen shows.

#include "tests/editor/onscreen/Onscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <utility>

#include <signal.h>

// Last: Xlib defines macros such as Bool and None.
#include "tests/support/XvfbSession.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace onscreen {
namespace {

// The size of the private X server's screen in pixels, which limits the points the pointer can
// reach.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 900;

// Shared by the global environment, Available and every input function; both members stay empty
// when the desktop could not start.
struct TDesktop {
    std::unique_ptr<xvfb::TPrivateServer> Server;
    std::unique_ptr<xvfb::TChildProcess> WindowManager;
};

TDesktop& Desktop()
{
    // A function-local static, built on first use, so the environment and the tests see the same
    // desktop whatever the order of static initialisation.
    static TDesktop desktop;
    return desktop;
}

// Starts the desktop before any test touches the toolkit, and gives the
// process the environment of a user who chose no language.
class TOnscreenEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Without Xvfb the desktop stays empty, Available is false and every test skips.
        if (!xvfb::OnPath("Xvfb"))
            return;
        TDesktop& desktop = Desktop();
        desktop.Server = std::make_unique<xvfb::TPrivateServer>(ScreenWidth, ScreenHeight, 150);
        // A server that accepted no connection is dropped, so Available also reports false in that
        // case.
        if (!desktop.Server->Connection()) {
            desktop.Server.reset();
            return;
        }
        // The variables are set after the server is up and before any test starts the toolkit, so
        // the toolkit connects to the private display through xcb and reads the plain C locale.
        desktop.WindowManager = xvfb::StartWindowManager(*desktop.Server);
        ::setenv("DISPLAY", desktop.Server->Name().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("LANG", "C", 1);
        ::setenv("LC_ALL", "C", 1);
        ::unsetenv("LANGUAGE");
    }
    // Only the window manager is stopped here; the server lives until static destruction.
    void TearDown() override { Desktop().WindowManager.reset(); }
};

// Registered during static initialisation so the environment runs before the first test;
// googletest takes ownership of the object.
[[maybe_unused]] const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(
    new TOnscreenEnvironment);

// Dereferences Server, so callers rely on Available having been true.
Display* Connection() { return Desktop().Server->Connection(); }

// A short pause after each flush gives the server and the program time to see the events.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

} // namespace

bool Available() { return Desktop().Server && Desktop().WindowManager; }

namespace {

// A key pressed and released, with a modifier key held around it (0: none).
void Strike(Display* display, KeyCode code, KeyCode modifier)
{
    // The order is modifier down, key down, key up, modifier up, so the modifier is held around
    // the whole stroke.
    if (modifier)
        XTestFakeKeyEvent(display, modifier, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (modifier)
        XTestFakeKeyEvent(display, modifier, False, CurrentTime);
    XFlush(display);
    Settle();
}

} // namespace

void PressKey(const std::string& key, bool ctrl)
{
    Display* display = Connection();
    Strike(display, XKeysymToKeycode(display, XStringToKeysym(key.c_str())),
           ctrl ? XKeysymToKeycode(display, XK_Control_L) : 0);
}

void PressWithShift(const std::string& key)
{
    Display* display = Connection();
    Strike(display, XKeysymToKeycode(display, XStringToKeysym(key.c_str())), XKeysymToKeycode(display, XK_Shift_L));
}

namespace {

// A key code the keyboard gives no symbol, or 0.
KeyCode SpareKey(Display* display)
{
    // The keyboard mapping is a flat array of perKey symbols for every key code from low to high.
    int low = 0;
    int high = 0;
    XDisplayKeycodes(display, &low, &high);
    int perKey = 0;
    KeySym* symbols = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perKey);
    KeyCode spare = 0;
    // The scan runs from the highest key code down and stops at the first key whose symbols are
    // all NoSymbol; a failed mapping read leaves symbols null, skips the loop and yields 0.
    for (int code = high; code >= low && !spare && symbols; --code) {
        const KeySym* own = symbols + (code - low) * perKey;
        if (std::all_of(own, own + perKey, [](KeySym symbol) { return symbol == NoSymbol; }))
            spare = static_cast<KeyCode>(code);
    }
    XFree(symbols);
    return spare;
}

} // namespace

void PressWithAlt(const std::string& symbol)
{
    Display* display = Connection();
    const KeySym wanted = XStringToKeysym(symbol.c_str());
    // A borrowed key keeps its symbol for the rest of the run: the toolkit
    // reads the new keyboard map when it hears of the change, which may be
    // after the press.
    static std::map<KeySym, KeyCode> borrowed;
    // Three tries in turn: the server's own key for the symbol, a key borrowed for it earlier,
    // then a spare key newly mapped to it.
    KeyCode code = XKeysymToKeycode(display, wanted);
    if (code == 0 && borrowed.count(wanted))
        code = borrowed[wanted];
    if (code == 0 && (code = SpareKey(display)) != 0) {
        KeySym lower = 0;
        KeySym upper = 0;
        // For "odiaeresis" this gives odiaeresis and Odiaeresis, the key's two symbols (one key
        // code, two symbols per key).
        XConvertCase(wanted, &lower, &upper);
        KeySym both[] = {lower, upper};
        XChangeKeyboardMapping(display, code, 2, both, 1);
        // XSync makes the server apply the new mapping before the stroke is sent.
        XSync(display, False);
        borrowed[wanted] = code;
    }
    // On failure ASSERT_NE returns from this function and no key is struck.
    ASSERT_NE(code, 0) << "no key for " << symbol;
    Strike(display, code, XKeysymToKeycode(display, XK_Alt_L));
}

void TypeText(const std::string& text)
{
    Display* display = Connection();
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const char c : text) {
        // Printable ASCII characters are their own key symbols.
        const KeySym symbol = static_cast<unsigned char>(c);
        const KeyCode code = XKeysymToKeycode(display, symbol);
        // For 'A', the key that carries it has 'a' as its first symbol, so the two differ and
        // Shift is held; for 'a' no modifier is used.
        Strike(display, code, XkbKeycodeToKeysym(display, code, 0, 0) != symbol ? shift : 0);
    }
}

void MovePointer(TPoint screen)
{
    // A screen number of -1 moves the pointer on the current screen.
    XTestFakeMotionEvent(Connection(), -1, screen.X, screen.Y, CurrentTime);
    XFlush(Connection());
    Settle();
}

// Ctrl goes down after the pointer has moved and before the button, and comes up after the
// button's release.
void Click(TPoint screen, bool ctrl)
{
    Display* display = Connection();
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    MovePointer(screen);
    if (ctrl)
        XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    Settle();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    if (ctrl)
        XTestFakeKeyEvent(display, control, False, CurrentTime);
    XFlush(display);
    Settle();
}

void Drag(const std::vector<TPoint>& path)
{
    // An empty path sends nothing; a single point gives a press and release on the same spot.
    if (path.empty())
        return;
    Display* display = Connection();
    MovePointer(path.front());
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    Settle();
    for (std::size_t i = 1; i < path.size(); ++i)
        MovePointer(path[i]);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    Settle();
}

void DoubleClick(TPoint screen)
{
    MovePointer(screen);
    Display* display = Connection();
    // The server waits between the clicks itself: a test program slowed
    // down by a busy machine cannot stretch the pause past the toolkit's
    // double-click time.
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    // XTest delays are in milliseconds, so the second press reaches the program 60 ms after the
    // first click.
    XTestFakeButtonEvent(display, 1, True, 60);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    Settle();
}

TColor ScreenColor(TPoint screen)
{
    // A one-pixel rectangle; clNone when nothing could be read.
    const std::vector<TColor> pixel = ScreenPixels({screen.X, screen.Y, screen.X + 1, screen.Y + 1});
    return pixel.empty() ? clNone : pixel.front();
}

std::vector<TColor> ScreenPixels(const TRect& screen)
{
    std::vector<TColor> pixels;
    if (screen.IsEmpty())
        return pixels;
    XImage* image = XGetImage(Connection(), DefaultRootWindow(Connection()), screen.Left, screen.Top,
                              static_cast<unsigned>(screen.Width()), static_cast<unsigned>(screen.Height()), AllPlanes,
                              ZPixmap);
    if (!image)
        return pixels;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Each pixel is split as 8-bit red, green and blue at bits 16, 8 and 0 and packed
            // again with RGB.
            pixels.push_back(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
        }
    XDestroyImage(image);
    return pixels;
}

namespace {

// The key code of a key's name, and of the modifier named before a "+"
// ("Alt+w", "Shift+Tab", "Ctrl+i"; 0: none).
std::pair<KeyCode, KeyCode> StrokeCodes(Display* display, const std::string& stroke)
{
    static const std::map<std::string, KeySym> modifiers = {
        {"Alt", XK_Alt_L}, {"Shift", XK_Shift_L}, {"Ctrl", XK_Control_L}};
    // "Alt+w" gives plus 3, the modifier Alt and the key "w". A lone "+" or a trailing "+" (plus
    // at the end) makes the whole string the key's name, and an unknown modifier name gives a
    // modifier of 0.
    const std::size_t plus = stroke.find('+');
    if (plus == std::string::npos || plus + 1 == stroke.size())
        return {XKeysymToKeycode(display, XStringToKeysym(stroke.c_str())), 0};
    const auto modifier = modifiers.find(stroke.substr(0, plus));
    return {XKeysymToKeycode(display, XStringToKeysym(stroke.substr(plus + 1).c_str())),
            modifier == modifiers.end() ? KeyCode{0} : XKeysymToKeycode(display, modifier->second)};
}

} // namespace

std::vector<std::string> KeysOf(const std::string& text)
{
    Display* display = Connection();
    std::vector<std::string> keys;
    for (const char c : text) {
        // Printable ASCII characters are their own key symbols; the key's
        // first symbol names it, Shift reaches the second.
        const auto symbol = static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeySym plain = XkbKeycodeToKeysym(display, XKeysymToKeycode(display, symbol), 0, 0);
        const char* name = XKeysymToString(plain);
        // On a keyboard with 'A' on the key of 'a', 'A' gives "Shift+a" and 'a' gives "a".
        keys.push_back(std::string(plain != symbol ? "Shift+" : "") + (name ? name : ""));
    }
    return keys;
}

void PressKeysQuickly(const std::vector<std::string>& keys)
{
    Display* display = Connection();
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto [code, modifier] = StrokeCodes(display, keys[i]);
        ASSERT_NE(code, 0) << "no key " << keys[i];
        // The first key goes at once and each later one 10 ms after the one before; with a
        // modifier the delay sits on the modifier's press, so its key follows without a pause.
        const unsigned long delay = i == 0 ? CurrentTime : 10;
        if (modifier)
            XTestFakeKeyEvent(display, modifier, True, delay);
        XTestFakeKeyEvent(display, code, True, modifier ? CurrentTime : delay);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (modifier)
            XTestFakeKeyEvent(display, modifier, False, CurrentTime);
    }
    // A single flush at the end hands the whole sequence to the server, which then spaces the keys
    // out by itself.
    XFlush(display);
    Settle();
}

TStoppedWindowManager::TStoppedWindowManager()
{
    // A negative id signals the whole process group, so the window manager and its children stop
    // together; the destructor continues them with SIGCONT.
    if (Desktop().WindowManager)
        ::kill(-Desktop().WindowManager->Id(), SIGSTOP);
}

TStoppedWindowManager::~TStoppedWindowManager()
{
    if (Desktop().WindowManager)
        ::kill(-Desktop().WindowManager->Id(), SIGCONT);
}

void KeepScreenshot(const std::string& name)
{
    const char* folder = std::getenv("VISTELO_ONSCREEN_SHOTS");
    if (!folder || !Desktop().Server)
        return;
    const std::string file = std::string(folder) + "/" + name + ".png";
    // ImageMagick's import grabs the private display's root window; a failed grab is a non-fatal
    // test failure.
    const testproc::TRun grab = testproc::Run(
        {"import", "-display", Desktop().Server->Name(), "-window", "root", file});
    if (!grab.Succeeded())
        ADD_FAILURE() << "no screenshot " << file << ": " << grab.Errors;
}

} // namespace onscreen
