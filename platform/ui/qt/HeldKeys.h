#pragma once

// Keys on their way between windows: none the user typed is lost while the
// keyboard moves. The X server hands a key to the window that had the
// keyboard when it was typed, and the toolkit drops a key for a window a
// modal window now covers, or for one that is hidden or gone: a window
// manager focuses a new dialog some time after it shows. Such keys are
// taken from the X server's events before the toolkit sees them, made into
// the toolkit's key events here (XKeyEvents.h) and held, with every key
// after them, until a window of the program has the keyboard (the modal
// window once activated, the window a closed one hands it back to); then
// they go to its focus in the order typed. Keys the program's
// queue still holds go first to a window of the toolkit's own that takes
// the keyboard (a message box, a file window, a menu). No shortcut of the
// toolkit acts out of turn: in the program's own windows the layer handles
// access letters in the key's turn, and while keys are held none acts on a
// later key. Keys that no window takes within 10 s are dropped. For the
// backend only; X11 only, keys of other window systems pass untouched.

class QWidget;

namespace ui {

// Starts watching the keys (once; the platform's start calls it).
void HoldKeysForTheirWindow();
// A window of the toolkit's own takes the keyboard (before its dialog loop
// runs): the keys the program's queue holds go to it, ahead of any typed
// later.
void HandPendingKeysToToolkitWindow();
// The top-level window leaves the screen: when it has the keyboard, the X
// server's keyboard focus goes to the window it belongs to first, so that
// no key typed meanwhile goes to no window at all.
void KeyboardLeavesWith(QWidget* window);

} // namespace ui
