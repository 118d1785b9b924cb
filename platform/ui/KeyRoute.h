#pragma once

// Where and when a key goes. Keys are handled one at a time, in the order
// they were typed, each by the control that has the keyboard when its turn
// comes, as if typed a moment later: what the key before it started (a page
// change, a dialog that opens or closes) is done by then. While the
// keyboard is on its way to a window (a modal form the window system has
// not activated yet, or the form a closed modal window hands it back to),
// keys wait their turn. A key's release goes where its press went, and a
// character made of a key-down goes with it. The application's loop asks
// here for every key it takes from the queue; the toolkit's side takes the
// keys that one of its own windows gets instead (TakePendingKeys).

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ui/Messages.h"

namespace ui {

enum class TKeyTurn : std::uint8_t {
    Now,     // goes to its hwnd, where the keyboard is
    Waits,   // kept until the keyboard has arrived, then queued first again
    Dropped, // its window can no longer take it, nor another in its place
};

// A key message the loop took from the queue: where it goes, with msg
// addressed there when it goes now.
TKeyTurn KeyTurn(TMsg& msg);
// Once the keyboard has arrived, the keys that waited go back to the head
// of the queue, in their order; the loop calls it before it takes a message.
void ReleaseWaitingKeys();
// A modal window over the form closed: the window system activates the form
// later, and keys wait for it.
void KeyboardReturnsTo(HWND Form);
// Every key not handled yet, waiting or queued, taken out in order for a
// window of the toolkit's own that has the keyboard now (a message box, a
// file window, a menu). The release and the character of a key whose press
// one of the program's windows got stay.
std::vector<TMsg> TakePendingKeys();
// How long the loop may sleep before the keys that wait go on whatever the
// window system does (none while no key waits).
std::optional<std::uint32_t> MillisecondsToKeyLimit();

} // namespace ui
