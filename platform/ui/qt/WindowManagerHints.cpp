// What the layer tells an X11 window manager beyond what the toolkit does.

#include "platform/ui/qt/WindowManagerHints.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "platform/ui/Controls.h"
#include "platform/ui/qt/XConnection.h"

namespace ui {

// Tells the window manager whose window a shown window is (WM_TRANSIENT_FOR)
// once its owner is on the screen too. The toolkit writes the hint only for
// windows of a dialog's kind, and takes it off the others as it maps them;
// and a window manager that met the window before its owner took it for a
// window of the whole program. Written after the map request, the hint
// reaches the window manager after the windows it names.
void StandOverOwner(QWidget* widget, TWindowSurface::Native& native)
{
    QWidget* owner = native.Owner;
    native.ShownBeforeOwner = native.OwnerChosen && owner && !owner->isVisible();
    xcb_connection_t* c = XConnection();
    if (!c || !native.OwnerChosen || !owner || !owner->isVisible() || !widget->isVisible())
        return;
    const xcb_window_t ownerWindow = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(widget->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &ownerWindow);
}

namespace {

// Whether the window covers the screen, or belongs to one that does
// (through the windows between them).
bool OverFullScreenWindow(const QWidget* window)
{
    // The chain is short; the bound only guards against a loop.
    for (int step = 0; window && step < 32; ++step) {
        if (window->windowState() & Qt::WindowFullScreen)
            return true;
        TWinControl* control = ControlOfWidget(window);
        window = control && control->WindowSurface() ? control->WindowSurface()->Toolkit().Owner.data() : nullptr;
    }
    return false;
}

// Whether a window manager runs on the screen.
bool Managed(xcb_connection_t* c, xcb_window_t root)
{
    xcb_get_property_reply_t* check = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, XAtom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool managed = check && xcb_get_property_value_length(check) >= 4;
    std::free(check);
    return managed;
}

// Whether the window manager running on the screen names the protocol among
// those it supports (nothing runs: false).
bool ManagerSupports(xcb_connection_t* c, xcb_window_t root, const char* protocol)
{
    if (!Managed(c, root))
        return false;
    xcb_get_property_reply_t* supported = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, XAtom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024), nullptr);
    bool found = false;
    if (supported) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported));
        const int count = xcb_get_property_value_length(supported) / 4;
        found = std::find(atoms, atoms + count, XAtom(c, protocol)) != atoms + count;
        std::free(supported);
    }
    return found;
}

// The window's _NET_FRAME_EXTENTS, once the window manager wrote them.
std::optional<TRect> StoredFrameExtents(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XAtom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<TRect> extents;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        extents = TRect{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3])};
    }
    std::free(reply);
    return extents;
}

} // namespace

// Window managers keep a full-screen window in a layer above all others
// while it or a window of its own has the focus, and take a window that
// belongs to it into that layer only when it is of a dialog's kind (dialog,
// tool window): a plain window of its own (the catalog, the About box, a
// show list's chooser) opened under the slide it belonged to, with the
// keyboard in it. Such a window is announced as a dialog while its owner
// covers the screen, and as what it is otherwise.
void AnnounceAsDialogOverFullScreen(QWidget* widget, const QWidget* owner)
{
    const bool plainWindow = (widget->windowFlags() & Qt::WindowType_Mask) == Qt::Window;
    const bool dialog = plainWindow && owner && OverFullScreenWindow(owner);
    if (widget->testAttribute(Qt::WA_X11NetWmWindowTypeDialog) != dialog)
        widget->setAttribute(Qt::WA_X11NetWmWindowTypeDialog, dialog);
}

// Shows a window that is not on the screen yet maximised as a window manager
// learns best where it comes back to: mapped at its normal rectangle, then
// maximised (a window mapped maximised comes back where some managers guess,
// off by their frame). False where no window manager runs, which could
// maximise it.
bool MapNormalThenMaximise(QWidget* widget)
{
    xcb_connection_t* c = XConnection();
    if (!c)
        return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!Managed(c, screen->root))
        return false;
    widget->showNormal();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(widget->winId());
    message.type = XAtom(c, "_NET_WM_STATE");
    message.data.data32[0] = 1; // add
    message.data.data32[1] = XAtom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = XAtom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 1; // from a program
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

// A window manager draws a frame only around a window it maps, and until then
// a window placed at the screen's edge cannot know how far its frame will
// reach beyond it: asked (_NET_REQUEST_FRAME_EXTENTS), the manager writes
// the frame it would draw onto the window. It answers at once; the wait is
// only for a busy machine.
std::optional<TRect> FrameOfTheManager(QWidget* widget)
{
    xcb_connection_t* c = XConnection();
    if (!c)
        return std::nullopt;
    const auto window = static_cast<xcb_window_t>(widget->winId());
    if (widget->isVisible())
        return StoredFrameExtents(c, window);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!ManagerSupports(c, screen->root, "_NET_REQUEST_FRAME_EXTENTS"))
        return std::nullopt;
    // What the manager wrote while the window was shown before may be for
    // another frame: it goes first.
    xcb_delete_property(c, window, XAtom(c, "_NET_FRAME_EXTENTS"));
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = XAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        if (std::optional<TRect> extents = StoredFrameExtents(c, window))
            return extents;
        if (std::chrono::steady_clock::now() >= until)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The owner is asked onto the screen: the windows shown before it stand
// over it now.
void RenewOwnedWindows(QWidget* owner)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        TWinControl* control = top == owner ? nullptr : ControlOfWidget(top);
        if (!control || !control->WindowSurface())
            continue;
        TWindowSurface::Native& native = control->WindowSurface()->Toolkit();
        if (native.ShownBeforeOwner && native.Owner == owner)
            StandOverOwner(top, native);
    }
}

} // namespace ui
