#pragma once

// What the tests of the real editor on a private X server share: starting it
// from a program folder of the test's own, finding its window by title,
// sending it keys, waiting for what it does and reading saved shows back.
// Include it last, after NoTipsAtStart.h and XvfbSession.h (Xlib defines
// macros such as Bool).

#include "tests/editor/NoTipsAtStart.h"
#include "tests/support/ChildProcess.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace editor_xvfb {

namespace fs = std::filesystem;

inline std::string ShowDump(const fs::path& file)
{
    return testproc::Run({VISTELO_SHOWDUMP, file.string()}, {"ASAN_OPTIONS=detect_leaks=0"}).Output;
}

// The top-level window whose title holds the text (0: none yet).
inline Window FindWindow(Display* display, const std::string& title)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], netName, 0, 1024, False, utf8, &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            if (std::string(reinterpret_cast<char*>(data), items).find(title) != std::string::npos)
                found = children[i];
            XFree(data);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The process that made the window, as it says (0: it does not say).
inline pid_t OwnerOf(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t owner = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (count == 1 && format == 32)
            owner = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
        XFree(data);
    }
    return owner;
}

struct TManagedWindow {
    Window Id;
    std::string Title;
};

// The window manager's client windows of the process, with their titles:
// framed windows are no longer children of the root, and the list may still
// name the window of the run before, gone by now.
inline std::vector<TManagedWindow> ManagedWindows(Display* display, pid_t owner)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<TManagedWindow> found;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False), 0,
                           1024, False, XA_WINDOW, &type, &format, &count, &after, &data) != Success ||
        !data)
        return found;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        unsigned long items = 0;
        unsigned char* name = nullptr;
        if (XGetWindowProperty(display, windows[i], netName, 0, 1024, False, utf8, &type, &format, &items, &after,
                               &name) == Success &&
            name) {
            if (OwnerOf(display, windows[i]) == owner)
                found.push_back({windows[i], std::string(reinterpret_cast<char*>(name), items)});
            XFree(name);
        }
    }
    XFree(data);
    return found;
}

// The process's managed window whose title holds the text (0: none).
inline Window ManagedWindow(Display* display, const std::string& title, pid_t owner)
{
    for (const TManagedWindow& window : ManagedWindows(display, owner))
        if (window.Title.find(title) != std::string::npos)
            return window.Id;
    return 0;
}

// The titles of the process's managed windows, for a failure's message.
inline std::string ManagedTitles(Display* display, pid_t owner)
{
    std::string titles;
    for (const TManagedWindow& window : ManagedWindows(display, owner))
        titles += (titles.empty() ? "\"" : ", \"") + window.Title + "\"";
    return titles;
}

// The frame's close button, as the window manager passes it on.
inline void CloseByFrame(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Whether the window is on the screen: a toolkit names its window before it
// maps it, and keys typed into a window not yet shown go elsewhere.
inline bool Viewable(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return window && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A key with the modifiers of state held, as the keyboard would send it to
// the window. Nothing is sent before the window is on the screen: the focus
// cannot go to a window that is not, and the server would refuse it.
inline void SendKey(Display* display, Window window, KeySym key, unsigned state)
{
    if (!Viewable(display, window))
        return;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    for (int type : {KeyPress, KeyRelease}) {
        XKeyEvent event{};
        event.type = type;
        event.display = display;
        event.window = window;
        event.root = DefaultRootWindow(display);
        event.subwindow = 0;
        event.time = CurrentTime;
        event.x = event.y = event.x_root = event.y_root = 1;
        event.same_screen = True;
        event.state = state;
        event.keycode = XKeysymToKeycode(display, key);
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&event));
    }
    XFlush(display);
}

inline void SendCtrlKey(Display* display, Window window, KeySym key) { SendKey(display, window, key, ControlMask); }

// A key pressed and released as the keyboard does it (XTest), with a
// modifier key held around it (NoSymbol: none): it goes to the window that
// has the focus.
inline void TypeKey(Display* display, KeySym key, KeySym modifier = NoSymbol)
{
    if (modifier != NoSymbol)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
    if (modifier != NoSymbol)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), False, CurrentTime);
    XFlush(display);
}

// Whether the keyboard's focus is in the window: on it, or on a window
// inside it.
inline bool HasFocus(Display* display, Window window)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // None and PointerRoot are no windows; the bound only guards a loop.
    for (int step = 0; focus > PointerRoot && step < 32; ++step) {
        if (focus == window)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        focus = parent == root ? 0 : parent;
    }
    return false;
}

// Waits up to the time for the condition, checking every 200 ms.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < limit) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return condition();
}

// The top-level window once its title holds the text (0: not within a
// minute and a half: a busy machine starts the editor slowly).
inline Window WaitForWindow(Display* display, const std::string& title)
{
    Window window = 0;
    WaitFor([&] { return (window = FindWindow(display, title)) != 0; }, std::chrono::seconds(90));
    return window;
}

// A program folder of the test's own: the editor's home folder is its
// program's folder, and it writes the player's ini there. The program is
// linked in (copied where linking fails); everything else beside it,
// libraries and the player package among them, is reached through links.
inline fs::path OwnProgramFolder(const fs::path& folder)
{
    const fs::path program(VISTELO_PROGRAM);
    const fs::path home = folder / "program";
    fs::create_directories(home);
    std::error_code linkFailed;
    fs::create_hard_link(program, home / program.filename(), linkFailed);
    if (linkFailed)
        fs::copy_file(program, home / program.filename());
    for (const fs::directory_entry& entry : fs::directory_iterator(program.parent_path())) {
        const fs::path name = entry.path().filename();
        if (name != program.filename() && name != "Rollavin.ini")
            fs::create_symlink(entry.path(), home / name);
    }
    return home / program.filename();
}

inline ino_t Inode(const fs::path& file)
{
    struct stat info { };
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The environment the editor starts in: the server's, with a registry and a
// data and a configuration folder inside the test's folder and no tip of the day at the start.
inline std::vector<std::string> EditorEnv(std::vector<std::string> serverEnv, const fs::path& folder)
{
    serverEnv.push_back("ASAN_OPTIONS=detect_leaks=0");
    serverEnv.push_back("VISTELO_REGISTRY=" + (folder / "registry.reg").string());
    TurnTipsOff(folder / "registry.reg");
    serverEnv.push_back("XDG_DATA_HOME=" + (folder / "data").string());
    serverEnv.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
    return serverEnv;
}

// Ctrl+S until the show file is written anew (the save renames a complete
// file over it, so its inode changes). The key is sent again until it takes:
// the start step's logo window may still be up and take the first key itself.
inline bool SavedByCtrlS(Display* display, Window window, const fs::path& show, ino_t written)
{
    int tries = 0;
    return WaitFor(
        [&] {
            if (Inode(show) != written && Inode(show) != 0)
                return true;
            if (tries++ % 5 == 0)
                SendCtrlKey(display, window, XK_s);
            return false;
        },
        std::chrono::seconds(90));
}

} // namespace editor_xvfb
