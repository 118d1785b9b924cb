/*
 * Runs a test desktop: a private Xvfb server with a trayer panel as its notification area. It asks
 * that server for the docked icon, windows by title, pixel colours and where the pointer is, and
 * uses xdotool to move the pointer and press keys. TDesktop keeps the server and the panel in
 * Parts behind one pointer, and every query goes through the server's connection. DockedIcon and
 * PointAtIcon find an icon only after StartArea has started the panel and a program has docked.
 */
#include "wallpaper/TrayHost.h"

// Last: Xlib's macros clash with other names.
#include "tests/support/XvfbSession.h"

namespace trayhost {

namespace {

// The first viewable window below `under` that carries the property.
Window ViewableWithProperty(Display* display, Window under, Atom property)
{
    // Depth-first in the order XQueryTree returns the children. Each viewable child is checked
    // before its subtree, and unmapped subtrees are skipped whole. A failed query or no match
    // gives 0.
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
        // Both lists are Xlib allocations freed with XFree; either may be null when there are no
        // entries.
        if (names)
            XFree(names);
        if (!found)
            found = ViewableWithProperty(display, children[i], property);
    }
    if (children)
        XFree(children);
    return found;
}

std::string TitleOf(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // Reads _NET_WM_NAME as UTF8_STRING, at most 1024 32-bit units, that is 4096 bytes. A window
    // without it gives an empty title.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return title;
}

// Whether the pointer lies over the window or a window inside it.
bool PointerOver(Display* display, Window window)
{
    // Walks from the root down. XQueryPointer names the child holding the pointer, and 0 at the
    // bottom; meeting `window` on the way means the pointer is over it.
    Window under = DefaultRootWindow(display);
    while (under) {
        if (under == window)
            return true;
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        if (!XQueryPointer(display, under, &root, &child, &rootX, &rootY, &x, &y, &mask))
            return false;
        under = child;
    }
    return false;
}

} // namespace

bool ToolsInstalled() { return xvfb::OnPath("Xvfb") && xvfb::OnPath("trayer") && xvfb::OnPath("xdotool"); }

struct TDesktop::Parts {
    // The server starts when Parts is built; the panel stays empty until StartArea.
    Parts(int width, int height, int firstDisplay) : server(width, height, firstDisplay) { }
    xvfb::TPrivateServer server;
    std::unique_ptr<xvfb::TChildProcess> panel;
};

TDesktop::TDesktop(int width, int height, int firstDisplay)
    : parts_(std::make_unique<Parts>(width, height, firstDisplay))
{ }

TDesktop::~TDesktop() = default;

bool TDesktop::Runs() const { return parts_->server.Connection() != nullptr; }

const std::string& TDesktop::Name() const { return parts_->server.Name(); }

std::vector<std::string> TDesktop::ClientEnv() const { return parts_->server.ClientEnv(); }

void TDesktop::StartArea()
{
    // trayer sits on the top edge at the right, 24 high, as wide as its icons ask. The wait ends
    // once some client owns the screen-0 tray selection or after 60 s. Its result is dropped, so
    // callers check AreaRuns themselves.
    parts_->panel = std::make_unique<xvfb::TChildProcess>(std::vector<std::string>{"trayer", "--edge", "top", "--align",
                                                                                   "right", "--widthtype", "request",
                                                                                   "--height", "24"},
                                                          std::vector<std::string>{"DISPLAY=" + Name()});
    WaitFor([&] { return AreaRuns(); }, std::chrono::seconds(60));
}

bool TDesktop::AreaRuns() const
{
    Display* display = parts_->server.Connection();
    return XGetSelectionOwner(display, XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False)) != 0;
}

TPlace TDesktop::DockedIcon() const
{
    Display* display = parts_->server.Connection();
    TPlace place;
    // Syncs first so windows other clients just mapped are seen.
    XSync(display, False);
    // An embedded tray icon carries _XEMBED_INFO; the first viewable one found is taken.
    const Window icon = ViewableWithProperty(display, DefaultRootWindow(display),
                                             XInternAtom(display, "_XEMBED_INFO", False));
    if (!icon)
        return place;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, icon, &attributes);
    Window child = 0;
    // Converts the icon's origin to root coordinates. A missing icon leaves the place with Id 0.
    XTranslateCoordinates(display, icon, DefaultRootWindow(display), 0, 0, &place.X, &place.Y, &child);
    place.Id = icon;
    place.Width = attributes.width;
    place.Height = attributes.height;
    return place;
}

unsigned long TDesktop::WindowTitled(const std::string& title) const
{
    Display* display = parts_->server.Connection();
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Looks only at the root's direct children, by substring of their title. The id returned is 0
    // when none matches.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            TitleOf(display, children[i]).find(title) != std::string::npos)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

std::size_t TDesktop::ShownWindowCount() const { return parts_->server.ShownWindows().size(); }

bool TDesktop::ColourNear(int x, int y, const std::array<int, 3>& rgb, int tolerance) const
{
    xvfb::TScreenshot shot;
    // Coordinates outside the grab give false rather than reading past it.
    return parts_->server.Grab(shot) && x >= 0 && y >= 0 && x < shot.Width && y < shot.Height &&
        xvfb::NearColour(shot.At(x, y), rgb, tolerance);
}

bool TDesktop::PointAtIcon(std::chrono::milliseconds limit) const
{
    Display* display = parts_->server.Connection();
    // When the pointer is not over the icon, this moves it to the icon's centre and returns false,
    // so the next turn checks again. An icon at 296,0 sized 24 by 24 gets the pointer at 308,12.
    const auto overIcon = [&] {
        const TPlace icon = DockedIcon();
        if (!icon.Id)
            return false;
        if (PointerOver(display, icon.Id))
            return true;
        Xdotool({"mousemove", std::to_string(icon.X + icon.Width / 2), std::to_string(icon.Y + icon.Height / 2)});
        return false;
    };
    return WaitFor(
        [&] {
            if (!overIcon())
                return false;
            // The pointer must still be over the icon after 500 ms, so an icon that moved in the
            // meantime does not count.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return overIcon();
        },
        limit);
}

bool TDesktop::Xdotool(std::vector<std::string> args) const
{
    // Runs xdotool on this display; true when Wait reports success.
    args.insert(args.begin(), "xdotool");
    xvfb::TChildProcess tool(args, {"DISPLAY=" + Name()});
    return tool.Wait();
}

bool TDesktop::PressKey(unsigned long window, const std::string& key) const
{
    // Focus goes to the window and is synced first, so the key xdotool sends reaches that window.
    XSetInputFocus(parts_->server.Connection(), window, RevertToParent, CurrentTime);
    XSync(parts_->server.Connection(), False);
    return Xdotool({"key", key});
}

} // namespace trayhost
