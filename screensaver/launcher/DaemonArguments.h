#pragma once

// The command lines of X11 screen-saver daemons in the module's own terms:
// "-window-id <id>" (hex with 0x, or decimal) draws into the given window as
// the preview does. The module itself knows a daemon's "-root" and the
// window a daemon names in XSCREENSAVER_WINDOW; everything else is handed on
// as it stands.

#include <string>
#include <vector>

namespace DaemonArguments {

// The arguments for the module. Error is set, and the result empty, for a
// window id that is missing or is not one.
std::vector<std::string> Translate(const std::vector<std::string>& Args, std::string& Error);

} // namespace DaemonArguments
