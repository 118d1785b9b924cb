// Foreign windows on X11, asked through the toolkit's own connection to the
// X server.

#include "platform/ui/ForeignWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/qt/WindowWidget.h"
#include "platform/ui/qt/XConnection.h"

#include <xcb/xcb.h>

namespace ui {

namespace {

// The window a child of the root names in its virtual-root property; 0 for none.
xcb_window_t VirtualRootNamed(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    // A child may have gone since the tree was read: its error is no news.
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, &error);
    std::free(error);
    xcb_window_t named = 0;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

} // namespace

std::uintptr_t VirtualRootWindow()
{
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return 0;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The property exists only once some program has named a virtual root.
    const xcb_atom_t vroot = XAtom(connection, "__SWM_VROOT", true);
    if (vroot == XCB_ATOM_NONE)
        return root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return root;
    // All children asked at once, their answers read after: one round trip.
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<xcb_get_property_cookie_t> asked;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        asked.push_back(xcb_get_property(connection, 0, children[i], vroot, XCB_ATOM_WINDOW, 0, 1));
    std::free(tree);
    // Every answer is read, so none is left waiting on the connection; the
    // first virtual root named is the one.
    xcb_window_t found = 0;
    for (const xcb_get_property_cookie_t cookie : asked) {
        const xcb_window_t named = VirtualRootNamed(connection, cookie);
        found = found ? found : named;
    }
    return found ? found : root;
}

std::optional<TRect> ForeignWindowRect(std::uintptr_t WindowId)
{
    xcb_connection_t* connection = XConnection();
    if (!connection || WindowId == 0 || WindowId > 0xFFFFFFFFu)
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(WindowId)), &error);
    std::free(error);
    if (!reply)
        return std::nullopt;
    const TRect rect{0, 0, reply->width, reply->height};
    std::free(reply);
    return rect;
}

bool EmbedInForeignWindow(TWinControl* Control, std::uintptr_t WindowId)
{
    if (!ForeignWindowRect(WindowId))
        return false;
    QWidget* widget = WidgetOf(Control);
    if (!widget)
        return false;
    widget->winId();
    QWindow* window = widget->windowHandle();
    QWindow* parent = QWindow::fromWinId(static_cast<WId>(WindowId));
    if (!window || !parent)
        return false;
    window->setParent(parent);
    return true;
}

} // namespace ui
