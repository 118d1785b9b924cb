// A key the layer takes from the X server before the toolkit sees it (to
// hold it for the window that will have the keyboard) becomes the very key
// event the toolkit makes of it: one named otherwise acts otherwise once it
// is handed on, and one the layer could not name was lost (F2 typed right
// after the Return that closed a message box never reached the window).
// The toolkit itself is the measure: a window of its own on a private X
// server is typed to, and both events of each X key are compared.

#include <gtest/gtest.h>
#include <unistd.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib defines macros such as Bool and None.
#include "tests/support/XvfbSession.h"

namespace fs = std::filesystem;

namespace {

struct TTypedKey {
    const char* Name;
    KeySym Symbol;
    std::vector<KeySym> Held; // modifier keys held down around it
};

// Letters with each modifier, characters of a second level and beyond
// ASCII, the keys that type no character, the keypad's and the function
// keys.
const std::vector<TTypedKey> Keys = {
    {"a", XK_a, {}},
    {"Shift+A", XK_a, {XK_Shift_L}},
    {"Ctrl+K", XK_k, {XK_Control_L}},
    {"Alt+W", XK_w, {XK_Alt_L}},
    {"Shift+1", XK_1, {XK_Shift_L}},
    {"ä", XK_adiaeresis, {}},
    {"Shift+ä", XK_adiaeresis, {XK_Shift_L}},
    {"€", XK_EuroSign, {}},
    {"Return", XK_Return, {}},
    {"Escape", XK_Escape, {}},
    {"Backspace", XK_BackSpace, {}},
    {"Tab", XK_Tab, {}},
    {"Shift+Tab", XK_Tab, {XK_Shift_L}},
    {"Delete", XK_Delete, {}},
    {"Left", XK_Left, {}},
    {"Space", XK_space, {}},
    {"F1", XK_F1, {}},
    {"F2", XK_F2, {}},
    {"Shift+F2", XK_F2, {XK_Shift_L}},
    {"Ctrl+F4", XK_F4, {XK_Control_L}},
    {"F12", XK_F12, {}},
    {"F13", XK_F13, {}},
    {"Help", XK_Help, {}},
    {"Clear", XK_Clear, {}},
    {"Enter on the keypad", XK_KP_Enter, {}},
    {"+ on the keypad", XK_KP_Add, {}},
    {"5 on the keypad without Num Lock", XK_KP_Begin, {}},
    {"= on the keypad", XK_KP_Equal, {}},
};

// The key code that types the symbol at its first level: the keyboard's
// own, else a code without symbols, bound to it alone.
KeyCode CodeTyping(Display* display, KeySym symbol)
{
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perKey = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKey);
    auto levelOf = [&](int code, int level) { return map[(code - first) * perKey + level]; };
    KeyCode own = 0;
    KeyCode spare = 0;
    for (int code = first; code <= last && own == 0; ++code) {
        bool empty = true;
        for (int level = 0; level < perKey; ++level)
            empty = empty && levelOf(code, level) == NoSymbol;
        if (levelOf(code, 0) == symbol)
            own = static_cast<KeyCode>(code);
        else if (empty)
            spare = static_cast<KeyCode>(code);
    }
    XFree(map);
    if (own != 0 || spare == 0)
        return own;
    std::vector<KeySym> bound(static_cast<std::size_t>(perKey), NoSymbol);
    bound[0] = symbol;
    XChangeKeyboardMapping(display, spare, perKey, bound.data(), 1);
    XSync(display, False);
    return spare;
}

void Send(Display* display, KeyCode code, bool press)
{
    XTestFakeKeyEvent(display, code, press ? True : False, CurrentTime);
    XSync(display, False);
    // As a fast typist types.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The shown top-level window of that title (0: none).
Window ShownWindowTitled(const xvfb::TPrivateServer& server, const char* title)
{
    Window found = 0;
    for (const auto& [window, attributes] : server.ShownTopWindows()) {
        char* name = nullptr;
        if (found == 0 && XFetchName(server.Connection(), window, &name) && name && std::string(name) == title)
            found = window;
        XFree(name);
    }
    return found;
}

} // namespace

TEST(XKeyEventsTest, AKeyTakenFromTheXServerIsTheToolkitsOwnKeyEvent)
{
    if (!xvfb::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const xvfb::TPrivateServer server(640, 480, 191);
    Display* x = server.Connection();
    ASSERT_NE(x, nullptr);

    // Every key has its code before the toolkit reads the keyboard.
    struct TCodes {
        KeyCode Key;
        std::vector<KeyCode> Held;
    };
    std::vector<TCodes> codes;
    std::vector<std::string> events; // what each line of the probe is of
    for (const TTypedKey& key : Keys) {
        TCodes typed{CodeTyping(x, key.Symbol), {}};
        ASSERT_NE(typed.Key, 0) << key.Name << ": no key code is free";
        for (const KeySym held : key.Held) {
            typed.Held.push_back(CodeTyping(x, held));
            events.push_back(std::string(key.Name) + ", its modifier pressed");
        }
        events.push_back(std::string(key.Name) + " pressed");
        events.push_back(std::string(key.Name) + " released");
        for (std::size_t i = 0; i < key.Held.size(); ++i)
            events.push_back(std::string(key.Name) + ", its modifier released");
        codes.push_back(typed);
    }
    const int releases = static_cast<int>(events.size() / 2);

    const fs::path result = fs::temp_directory_path() / ("xkeys_" + std::to_string(::getpid()));
    std::vector<std::string> env = server.ClientEnv();
    env.push_back("ASAN_OPTIONS=detect_leaks=0"); // the desktop libraries' own
    xvfb::TChildProcess probe({X_KEYS_PROBE_PROGRAM, result.string(), std::to_string(releases)}, env);
    ASSERT_TRUE(probe.Started());
    Window window = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while ((window = ShownWindowTitled(server, "Tasten")) == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(window, 0u) << "the probe's form did not show";
    XSetInputFocus(x, window, RevertToParent, CurrentTime);
    XSync(x, False);

    for (const TCodes& typed : codes) {
        for (const KeyCode held : typed.Held)
            Send(x, held, true);
        Send(x, typed.Key, true);
        Send(x, typed.Key, false);
        for (auto held = typed.Held.rbegin(); held != typed.Held.rend(); ++held)
            Send(x, *held, false);
    }
    ASSERT_TRUE(probe.Wait()) << "the probe did not end";

    std::ifstream lines(result);
    std::string line;
    std::size_t at = 0;
    for (; std::getline(lines, line); ++at) {
        ASSERT_LT(at, events.size()) << "a key event too many: " << line;
        const std::size_t bar = line.find(" | ");
        ASSERT_NE(bar, std::string::npos) << line;
        EXPECT_EQ(line.substr(bar + 3), line.substr(0, bar))
            << events[at] << ": the layer's event (type, key, text, modifiers) differs from the toolkit's";
    }
    EXPECT_EQ(at, events.size()) << "key events the toolkit's window did not get";
    fs::remove(result);
}
