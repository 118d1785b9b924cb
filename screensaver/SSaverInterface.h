#pragma once

// What the launcher asked the screen saver to do: the mode read from the
// command line, the window given with it, and the mouse travel that ends the
// saver. Passwords are the business of the locker that starts the saver, so
// the password services let every check pass and change nothing.

#include "platform/ui/Messages.h"

#include <cstdint>
#include <optional>

enum TScreenSaverMode : std::uint8_t {
    ssmNone = 0,           // an unknown switch: nothing happens
    ssmSettings = 1,       // the settings dialog
    ssmPasswordChange = 2, // left to the system's locker
    ssmPreview = 3,        // drawn inside the given window
    ssmRun = 4             // the screen saver itself
};

namespace SSaverInterface {

extern TScreenSaverMode Mode;
extern std::uint32_t WindowNumber; // the window given on the command line; 0 none
extern std::int32_t MouseThreshold;
// The run draws into the window an X11 screen-saver daemon provides (the
// daemon ends it) instead of a window of its own on top of everything.
extern bool RunInDaemonWindow;

// Sets Mode, WindowNumber and RunInDaemonWindow from the command line. A
// window number that is not a number leaves mode none. Besides the module's
// own switches, a daemon's "-root", and a daemon's window named in
// XSCREENSAVER_WINDOW with no switch at all, ask for the run in the daemon's
// window; so does the run switch while a daemon names its window.
void ParseScreenSaverMode();
// The window number given with the switch: the first argument that is not a
// switch, else the switch's own text after its first digit-free characters;
// "" counts as 0. Decimal, or hexadecimal after "0x". Raises EConvertError
// for text that is not a number.
std::uint32_t GetWindowNumberParam(char Letter);
// The window a daemon names in XSCREENSAVER_WINDOW; nothing when it names none.
std::optional<std::uint32_t> DaemonNamedWindow();

void ChangeScreenSaverPassword();
bool VerifyScreenSaverPassword(HWND Window);
// Keeps other screen savers and power saving from starting while On.
void SetScreenSaverRunning(bool On);

// Runs the mode read from the command line to its end.
void StartScreenSaverPackage();

} // namespace SSaverInterface
