#pragma once

// A notification area on a private X server for the tray tests: a panel
// that holds the icons docked into it (trayer), the icon window docked
// there, windows found by title, and the pointer and keys moved as a
// person would (xdotool). Include it last: Xlib's macros clash with the
// system's names.

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/XvfbSession.h"

namespace trayhost {

// The programs these tests drive.
inline bool ToolsInstalled() { return xvfb::OnPath("Xvfb") && xvfb::OnPath("trayer") && xvfb::OnPath("xdotool"); }

inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit,
                    const std::function<void()>& meanwhile = {})
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        if (meanwhile)
            meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Whether a notification area holds the screen's selection.
inline bool AreaRuns(Display* display)
{
    return XGetSelectionOwner(display, XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False)) != 0;
}

// A panel along the top edge, on the right, whose notification area takes
// the icons.
class TTrayPanel {
public:
    explicit TTrayPanel(const xvfb::TPrivateServer& server)
        : panel_({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"},
                 {"DISPLAY=" + server.Name()})
    {
        WaitFor([&] { return AreaRuns(server.Connection()); }, std::chrono::seconds(20));
    }

private:
    xvfb::TChildProcess panel_;
};

struct TPlace {
    Window Id = 0;
    int X = 0; // on the screen
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// The first viewable window below `under` that carries the property.
inline Window ViewableWithProperty(Display* display, Window under, Atom property)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        int properties = 0;
        Atom* names = XListProperties(display, children[i], &properties);
        for (int p = 0; p < properties && !found; ++p)
            if (names[p] == property)
                found = children[i];
        if (names)
            XFree(names);
        if (!found)
            found = ViewableWithProperty(display, children[i], property);
    }
    if (children)
        XFree(children);
    return found;
}

// The icon window an area embeds (it carries the embedding information),
// where it lies on the screen; Id 0 when none is on screen.
inline TPlace DockedIcon(Display* display)
{
    TPlace place;
    XSync(display, False);
    place.Id = ViewableWithProperty(display, DefaultRootWindow(display), XInternAtom(display, "_XEMBED_INFO", False));
    if (!place.Id)
        return place;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, place.Id, &attributes);
    Window child = 0;
    XTranslateCoordinates(display, place.Id, DefaultRootWindow(display), 0, 0, &place.X, &place.Y, &child);
    place.Width = attributes.width;
    place.Height = attributes.height;
    return place;
}

// The top-level window whose title holds the text (0: none).
inline Window WindowTitled(Display* display, const std::string& title)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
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

// Runs xdotool on the server's display and waits for it.
inline bool Xdotool(const xvfb::TPrivateServer& server, std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    xvfb::TChildProcess tool(args, {"DISPLAY=" + server.Name()});
    return tool.Wait();
}

// Presses a key in a window the way the keyboard does, the window given
// the focus first.
inline bool PressKey(const xvfb::TPrivateServer& server, Window window, const std::string& key)
{
    XSetInputFocus(server.Connection(), window, RevertToParent, CurrentTime);
    XSync(server.Connection(), False);
    return Xdotool(server, {"key", key});
}

} // namespace trayhost
