#pragma once

// When windows lost the keyboard focus. A key the toolkit handed to a window
// before that window lost the focus was typed ahead of the focus change (a
// key right after Tab): it belongs to the window that has the focus when the
// key is handled. A key for a window that has not lost the focus since keeps
// its window.

#include <cstdint>

#include "platform/ui/Messages.h"

namespace ui {

// The window lost the focus now.
void NoteFocusLost(HWND Wnd);
// Whether the window lost the focus at or after the time (a message time).
bool LostFocusSince(HWND Wnd, std::uint32_t Time);

} // namespace ui
