#pragma once

// Whether the window a preview is to draw into is there, asked of the X
// server before the module is loaded: the module ends a preview without a
// window at once and without a word, so a mistyped or stale window number
// would look like a saver that shows nothing.

#include <cstdint>

namespace HostWindow {

enum class TPresence : std::uint8_t { Present, Missing, NoServer };

// The window on the X server that DISPLAY names (0 names no window);
// NoServer when that server cannot be reached.
TPresence Presence(std::uint32_t Window);

} // namespace HostWindow
