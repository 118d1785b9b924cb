// The toolkit's key event of an X key event (see XKeyEvents.h).

#include "platform/ui/qt/XKeyEvents.h"

#include <QChar>
#include <QString>

#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <utility>

namespace ui {
namespace {

// The X server's modifier bits of a key event's state.
constexpr std::uint16_t ShiftBit = XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t LockBit = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t ControlBit = XCB_MOD_MASK_CONTROL;
constexpr std::uint16_t AltBit = XCB_MOD_MASK_1;
constexpr std::uint16_t NumLockBit = XCB_MOD_MASK_2;
constexpr std::uint16_t SuperBit = XCB_MOD_MASK_4;
constexpr std::uint16_t AltGrBit = XCB_MOD_MASK_5;

struct TSpecialKey {
    xcb_keysym_t Symbol;
    int Key;
    char Text; // the character the key types ('\0': none)
};

// The keys that are no characters, as the toolkit names them.
constexpr TSpecialKey SpecialKeys[] = {
    {XK_BackSpace, Qt::Key_Backspace, '\b'},
    {XK_Tab, Qt::Key_Tab, '\t'},
    {XK_ISO_Left_Tab, Qt::Key_Backtab, '\0'},
    {XK_Return, Qt::Key_Return, '\r'},
    {XK_KP_Enter, Qt::Key_Enter, '\r'},
    {XK_Escape, Qt::Key_Escape, '\x1b'},
    {XK_Delete, Qt::Key_Delete, '\x7f'},
    {XK_Insert, Qt::Key_Insert, '\0'},
    {XK_Clear, Qt::Key_Delete, '\v'},
    {XK_Help, Qt::Key_Help, '\0'},
    {XK_Sys_Req, Qt::Key_SysReq, '\0'},
    {XK_Pause, Qt::Key_Pause, '\0'},
    {XK_Print, Qt::Key_Print, '\0'},
    {XK_Home, Qt::Key_Home, '\0'},
    {XK_End, Qt::Key_End, '\0'},
    {XK_Left, Qt::Key_Left, '\0'},
    {XK_Up, Qt::Key_Up, '\0'},
    {XK_Right, Qt::Key_Right, '\0'},
    {XK_Down, Qt::Key_Down, '\0'},
    {XK_Page_Up, Qt::Key_PageUp, '\0'},
    {XK_Page_Down, Qt::Key_PageDown, '\0'},
    {XK_Shift_L, Qt::Key_Shift, '\0'},
    {XK_Shift_R, Qt::Key_Shift, '\0'},
    {XK_Control_L, Qt::Key_Control, '\0'},
    {XK_Control_R, Qt::Key_Control, '\0'},
    {XK_Alt_L, Qt::Key_Alt, '\0'},
    {XK_Alt_R, Qt::Key_Alt, '\0'},
    {XK_Meta_L, Qt::Key_Meta, '\0'},
    {XK_Meta_R, Qt::Key_Meta, '\0'},
    {XK_Super_L, Qt::Key_Super_L, '\0'},
    {XK_Super_R, Qt::Key_Super_R, '\0'},
    {XK_ISO_Level3_Shift, Qt::Key_AltGr, '\0'},
    {XK_Menu, Qt::Key_Menu, '\0'},
    {XK_Caps_Lock, Qt::Key_CapsLock, '\0'},
    {XK_Num_Lock, Qt::Key_NumLock, '\0'},
    {XK_Scroll_Lock, Qt::Key_ScrollLock, '\0'},
    {XK_KP_Space, Qt::Key_Space, ' '},
    {XK_KP_Tab, Qt::Key_Tab, '\t'},
    {XK_KP_Begin, Qt::Key_Clear, '\0'},
    {XK_KP_Equal, Qt::Key_Equal, '='},
    {XK_KP_Home, Qt::Key_Home, '\0'},
    {XK_KP_End, Qt::Key_End, '\0'},
    {XK_KP_Left, Qt::Key_Left, '\0'},
    {XK_KP_Up, Qt::Key_Up, '\0'},
    {XK_KP_Right, Qt::Key_Right, '\0'},
    {XK_KP_Down, Qt::Key_Down, '\0'},
    {XK_KP_Page_Up, Qt::Key_PageUp, '\0'},
    {XK_KP_Page_Down, Qt::Key_PageDown, '\0'},
    {XK_KP_Insert, Qt::Key_Insert, '\0'},
    {XK_KP_Delete, Qt::Key_Delete, '\x7f'},
    {XK_KP_Add, Qt::Key_Plus, '+'},
    {XK_KP_Subtract, Qt::Key_Minus, '-'},
    {XK_KP_Multiply, Qt::Key_Asterisk, '*'},
    {XK_KP_Divide, Qt::Key_Slash, '/'},
    {XK_KP_Decimal, Qt::Key_Period, '.'},
    {XK_KP_Separator, Qt::Key_Comma, ','},
};

// F1 to F35 and the keypad's PF1 to PF4, as the toolkit names them (0: none
// of them).
int FunctionKeyOf(xcb_keysym_t symbol)
{
    if (symbol >= XK_F1 && symbol <= XK_F35)
        return Qt::Key_F1 + static_cast<int>(symbol - XK_F1);
    if (symbol >= XK_KP_F1 && symbol <= XK_KP_F4)
        return Qt::Key_F1 + static_cast<int>(symbol - XK_KP_F1);
    return 0;
}

bool IsKeypad(xcb_keysym_t symbol) { return symbol >= XK_KP_Space && symbol <= XK_KP_9; }

// The character a symbol types (0: none).
char32_t CharacterOf(xcb_keysym_t symbol) { return xkb_keysym_to_utf32(symbol); }

Qt::KeyboardModifiers ModifiersOf(std::uint16_t state)
{
    Qt::KeyboardModifiers modifiers;
    if (state & ShiftBit)
        modifiers |= Qt::ShiftModifier;
    if (state & ControlBit)
        modifiers |= Qt::ControlModifier;
    if (state & AltBit)
        modifiers |= Qt::AltModifier;
    if (state & SuperBit)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}

} // namespace

xcb_keysym_t TXKeyboard::SymbolOf(xcb_connection_t* x, xcb_keycode_t code, std::uint16_t state)
{
    if (symbols_.empty()) {
        const xcb_setup_t* setup = xcb_get_setup(x);
        first_ = setup->min_keycode;
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            x, xcb_get_keyboard_mapping(x, first_, count), nullptr);
        if (!mapping)
            return XCB_NO_SYMBOL;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        symbols_.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(mapping));
        perKey_ = mapping->keysyms_per_keycode;
        std::free(mapping);
    }
    const std::size_t at = static_cast<std::size_t>(code - first_) * static_cast<std::size_t>(perKey_);
    if (code < first_ || perKey_ == 0 || at + static_cast<std::size_t>(perKey_) > symbols_.size())
        return XCB_NO_SYMBOL;
    const xcb_keysym_t* own = &symbols_[at];
    auto level = [&](int index) { return index < perKey_ ? own[index] : xcb_keysym_t{XCB_NO_SYMBOL}; };
    // The X server's keyboard lists the first group's two levels first and
    // its third and fourth level (reached with AltGr) fifth and sixth.
    const int base = (state & AltGrBit) && level(4) != XCB_NO_SYMBOL ? 4 : 0;
    const xcb_keysym_t plain = level(base);
    xcb_keysym_t shifted = level(base + 1);
    const bool letter = QChar::isLetter(CharacterOf(plain));
    if (shifted == XCB_NO_SYMBOL && letter)
        shifted = QChar::toUpper(static_cast<char32_t>(plain));
    bool shift = (state & ShiftBit) != 0;
    if (letter && (state & LockBit))
        shift = !shift;
    if (IsKeypad(shifted) && (state & NumLockBit))
        shift = !shift;
    return shift && shifted != XCB_NO_SYMBOL ? shifted : plain;
}

const xcb_key_press_event_t* TXKeyboard::KeyAmong(const QByteArray& eventType, const void* message)
{
    if (eventType != "xcb_generic_event_t")
        return nullptr;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t kind = event->response_type & 0x7F;
    if (kind == XCB_MAPPING_NOTIFY)
        symbols_.clear();
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
        return nullptr;
    return reinterpret_cast<const xcb_key_press_event_t*>(event);
}

std::unique_ptr<QKeyEvent> TXKeyboard::KeyEventOf(xcb_connection_t* x, const xcb_key_press_event_t& key)
{
    const bool press = (key.response_type & 0x7F) == XCB_KEY_PRESS;
    const xcb_keysym_t symbol = SymbolOf(x, key.detail, key.state);
    if (symbol == XCB_NO_SYMBOL)
        return nullptr;
    Qt::KeyboardModifiers modifiers = ModifiersOf(key.state);
    int qtKey = FunctionKeyOf(symbol);
    char32_t typed = 0;
    for (const TSpecialKey& special : SpecialKeys)
        if (special.Symbol == symbol) {
            qtKey = special.Key;
            typed = static_cast<unsigned char>(special.Text);
        }
    if (IsKeypad(symbol))
        modifiers |= Qt::KeypadModifier;
    if (qtKey == 0) {
        typed = CharacterOf(symbol);
        if (typed == 0)
            return nullptr;
        // The toolkit names a character's key by its capital.
        qtKey = static_cast<int>(QChar::toUpper(typed));
        if (symbol >= XK_KP_0 && symbol <= XK_KP_9)
            qtKey = Qt::Key_0 + static_cast<int>(symbol - XK_KP_0);
    }
    // Ctrl with a letter types its control character, as the toolkit's own
    // keys do (Ctrl+K is "\x0b").
    if ((modifiers & Qt::ControlModifier) && typed >= 0x40 && typed < 0x80)
        typed &= 0x1F;
    // The modifiers held before the key, as the X server tells them: the
    // toolkit's event itself adds a modifier key's own as it goes down and
    // takes it away as it comes up.
    return std::make_unique<QKeyEvent>(press ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, modifiers, key.detail,
                                       symbol, key.state, typed ? QString::fromUcs4(&typed, 1) : QString());
}

} // namespace ui
