#pragma once

// Windows of other programs, named by their window-system id: a screen
// saver's preview, and its run under a screen-saver daemon, draw inside the
// window their host gives them. Where the window system has no ids to share
// (the offscreen platform) there are no foreign windows.

#include "platform/graphics/Types.h"

#include <cstdint>
#include <optional>

class TWinControl;

namespace ui {

// The client area of the window (at 0, 0); nothing when there is no such
// window, also once it was destroyed.
std::optional<TRect> ForeignWindowRect(std::uintptr_t WindowId);

// The window a program that draws on the whole screen draws into: the
// virtual root that a screen-saver daemon or a window manager marks with the
// __SWM_VROOT property on a child of the root window, else the root window
// itself; 0 where the window system has no ids to share.
std::uintptr_t VirtualRootWindow();

// Makes the top-level window of the control a child of the foreign window,
// at its top left corner. False when the window does not exist. The child
// goes with its parent: a window system's complaints about it after that are
// not errors of the program.
bool EmbedInForeignWindow(TWinControl* Control, std::uintptr_t WindowId);

} // namespace ui
