#pragma once

// The toolkit's key event of an X server's key event, for the keys the
// layer takes from the X server before the toolkit sees them (HeldKeys.h):
// the symbol of the key's level (Shift or Caps Lock reach the second, AltGr
// the third), the character it types, the modifiers held, as the toolkit
// would have made them. For the backend only.

#include <QByteArray>
#include <QKeyEvent>

#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace ui {

class TXKeyboard {
public:
    // The key among the X events the toolkit's native event filters see
    // (nullptr: another event). A changed keyboard is read anew.
    const xcb_key_press_event_t* KeyAmong(const QByteArray& eventType, const void* message);
    // The event of the key (press or release); nullptr for a key that has
    // no symbol on the keyboard, or one that is neither a character nor a
    // key the toolkit names here.
    std::unique_ptr<QKeyEvent> KeyEventOf(xcb_connection_t* x, const xcb_key_press_event_t& key);

private:
    xcb_keysym_t SymbolOf(xcb_connection_t* x, xcb_keycode_t code, std::uint16_t state);

    // The symbols of every key code from the first one, perKey_ each.
    std::vector<xcb_keysym_t> symbols_;
    xcb_keycode_t first_ = 0;
    int perKey_ = 0;
};

} // namespace ui
