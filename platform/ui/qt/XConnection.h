#pragma once

// The toolkit's connection to the X server, for what the layer tells the X
// server or its window manager itself. For the backend only.

#include <xcb/xcb.h>

namespace ui {

// nullptr on other window systems (the tests' offscreen one among them).
xcb_connection_t* XConnection();
// The atom of the name; with onlyIfExists, XCB_ATOM_NONE for a name the
// server does not know yet.
xcb_atom_t XAtom(xcb_connection_t* connection, const char* name, bool onlyIfExists = false);

} // namespace ui
