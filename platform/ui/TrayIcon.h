#pragma once

// The icon in the desktop's notification area, and the shell call that
// programs use to add, change and remove theirs.
//
// On X11 the icon docks into the notification area itself (the system-tray
// protocol), so every mouse message over it comes through: buttons down,
// up and double-clicked, and moves, with the keys held and the pointer's
// screen position. Desktops that only report activations (a status
// notifier host) give a click as a left button down and up, a double click
// as the double-click message and up, the context menu request as a right
// button down and up, a middle click as the middle button down and up.
// Where the desktop has no notification area yet, the icon is kept and
// shows as soon as one appears.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"

class TIcon;
class TPopupMenu;

enum class TTrayActivation : std::uint8_t { Click, DoubleClick, MiddleClick, ContextMenu };

// One mouse message over the icon: WM_MOUSEMOVE or a button's down, up or
// double-click message, the keys held then (ssShift, ssAlt, ssCtrl) and
// the pointer on the screen.
struct TTrayMouse {
    UINT Message = 0;
    TShiftState Keys;
    TPoint Pos;
};

namespace ui {

class TTrayIcon {
public:
    TTrayIcon();
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    // Whether the desktop shows notification-area icons now.
    static bool Available();
    // Whether this icon is in a notification area now (not only kept for one).
    bool InNotificationArea() const;

    // A copy of the icon is shown; an empty icon shows nothing.
    void SetIcon(const TIcon* Icon);
    bool HasIcon() const;
    const std::string& Tip() const { return tip_; }
    void SetTip(const std::string& Tip);

    // Puts the icon into the notification area (false without an icon) and
    // takes it out again.
    bool Show();
    void Hide();
    bool Visible() const { return visible_; }

    // Opened at the cursor when the right button goes up over the icon and
    // no OnMouse handler is set; not owned.
    TPopupMenu* PopupMenu = nullptr;
    std::function<void(const TTrayMouse& Mouse)> OnMouse;

    // What the desktop reported; the toolkit's icon calls them. An
    // activation becomes the mouse messages that a click gives, with the
    // keys held now at the pointer's position.
    void MouseReported(const TTrayMouse& Mouse);
    void Activated(TTrayActivation Reason);

private:
    void UpdateNative();
    // The modifier keys held now (ssShift, ssAlt, ssCtrl).
    static TShiftState KeysHeld();

    struct Native; // the toolkit's icon, made when first shown
    std::unique_ptr<Native> native_;
    std::unique_ptr<TIcon> icon_;
    std::string tip_;
    bool visible_ = false;
};

} // namespace ui

// The shell call for notification-area icons.
constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 1;
constexpr UINT NIF_ICON = 2;
constexpr UINT NIF_TIP = 4;

struct NOTIFYICONDATA {
    DWORD cbSize = 88;
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    const TIcon* hIcon = nullptr; // not owned; the shell keeps a copy
    std::string szTip;
};

namespace ui {

// Adds, changes or removes the icon of (hWnd, uID). Only the members named
// in uFlags are taken. Mouse input is posted to hWnd as uCallbackMessage
// with uID in WParam and the mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN,
// ...) in LParam. NIM_ADD fails for an
// icon that exists or has no image; NIM_MODIFY and NIM_DELETE for one that
// does not exist.
bool Shell_NotifyIcon(DWORD Message, const NOTIFYICONDATA& Data);
// The icon behind (Wnd, ID), nullptr when there is none.
TTrayIcon* NotifyIconOf(HWND Wnd, UINT ID);

} // namespace ui
