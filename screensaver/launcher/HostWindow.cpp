/*
 * Asks the X server named by DISPLAY whether a window exists by requesting its attributes. A reply
 * means Present; an error or no reply means Missing. The unique_ptr closes the connection on every
 * return.
 */
#include "screensaver/launcher/HostWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace HostWindow {

TPresence Presence(std::uint32_t Window)
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                  xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return TPresence::NoServer;
    // This comes after the connection check, so an unreachable server is reported as NoServer even
    // for window 0.
    if (Window == 0)
        return TPresence::Missing;
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        connection.get(), xcb_get_window_attributes(connection.get(), Window), &error);
    const bool present = reply != nullptr;
    std::free(reply);
    std::free(error);
    return present ? TPresence::Present : TPresence::Missing;
}

} // namespace HostWindow
