/*
 * Keeps a notification-area icon's image, tip and mouse handling, and builds the shell's icon call
 * on top of it. SetIcon and SetTip store their values and hand them to the toolkit's icon through
 * UpdateNative; an icon that loses its image while visible is hidden. Activations from desktops
 * that only report those become pairs of mouse messages, and every mouse message goes to OnMouse
 * if set, else a right button going up opens PopupMenu. Shell_NotifyIcon keeps one TTrayIcon per
 * (window, id) in a process-wide map, and each one's OnMouse posts the callback message to that
 * window.
 */
#include "platform/ui/TrayIcon.h"

#include <map>
#include <utility>

#include "platform/graphics/Icon.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace ui {

void TTrayIcon::SetIcon(const TIcon* Icon)
{
    // A null or empty icon drops the stored copy, so HasIcon turns false.
    if (Icon && !Icon->Empty()) {
        if (!icon_)
            icon_ = std::make_unique<TIcon>();
        icon_->Assign(Icon);
    } else {
        icon_.reset();
    }
    // Show refuses an icon without an image, so a visible one is taken out here; NIM_MODIFY shows
    // it again once an image comes back.
    if (visible_ && !HasIcon())
        Hide();
    UpdateNative();
}

bool TTrayIcon::HasIcon() const { return icon_ && !icon_->Empty(); }

void TTrayIcon::SetTip(const std::string& Tip)
{
    tip_ = Tip;
    UpdateNative();
}

void TTrayIcon::MouseReported(const TTrayMouse& Mouse)
{
    if (OnMouse) {
        OnMouse(Mouse);
    } else if (Mouse.Message == WM_RBUTTONUP && PopupMenu) {
        PopupMenu->Popup(Mouse.Pos.X, Mouse.Pos.Y);
    }
}

void TTrayIcon::Activated(TTrayActivation Reason)
{
    TTrayMouse mouse;
    mouse.Keys = KeysHeld();
    GetCursorPos(mouse.Pos);
    // Both messages of a pair carry the keys and position captured once above.
    auto report = [&](UINT message) {
        mouse.Message = message;
        MouseReported(mouse);
    };
    switch (Reason) {
    case TTrayActivation::Click:
        report(WM_LBUTTONDOWN);
        report(WM_LBUTTONUP);
        break;
    case TTrayActivation::DoubleClick:
        report(WM_LBUTTONDBLCLK);
        report(WM_LBUTTONUP);
        break;
    case TTrayActivation::MiddleClick:
        report(WM_MBUTTONDOWN);
        report(WM_MBUTTONUP);
        break;
    case TTrayActivation::ContextMenu:
        report(WM_RBUTTONDOWN);
        report(WM_RBUTTONUP);
        break;
    }
}

// --- the shell call ---

namespace {

struct NotifyIcon {
    std::unique_ptr<TTrayIcon> icon = std::make_unique<TTrayIcon>();
    UINT callbackMessage = 0;
};

// A function-local static, built on first use; the (window, id) key lets one window own several
// icons told apart by id.
std::map<std::pair<HWND, UINT>, NotifyIcon>& NotifyIcons()
{
    static std::map<std::pair<HWND, UINT>, NotifyIcon> icons;
    return icons;
}

void Apply(NotifyIcon& entry, HWND wnd, UINT id, const NOTIFYICONDATA& data)
{
    if (data.uFlags & NIF_MESSAGE)
        entry.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON)
        entry.icon->SetIcon(data.hIcon);
    if (data.uFlags & NIF_TIP)
        entry.icon->SetTip(data.szTip);
    // The handler is replaced on each Apply and reads callbackMessage only when the mouse comes,
    // through a pointer into the map, whose entries do not move while they exist. While
    // callbackMessage is 0 mouse input is dropped, and since OnMouse is always set, PopupMenu is
    // never opened for these icons.
    NotifyIcon* target = &entry;
    entry.icon->OnMouse = [target, wnd, id](const TTrayMouse& mouse) {
        if (target->callbackMessage != 0)
            PostMessage(wnd, target->callbackMessage, id, static_cast<LPARAM>(mouse.Message));
    };
}

} // namespace

bool Shell_NotifyIcon(DWORD Message, const NOTIFYICONDATA& Data)
{
    auto& icons = NotifyIcons();
    const auto key = std::make_pair(Data.hWnd, Data.uID);
    auto found = icons.find(key);
    switch (Message) {
    case NIM_ADD: {
        // Checked before icons[key], so a refused add leaves no entry behind.
        if (found != icons.end() || !(Data.uFlags & NIF_ICON) || !Data.hIcon || Data.hIcon->Empty())
            return false;
        NotifyIcon& entry = icons[key];
        Apply(entry, Data.hWnd, Data.uID, Data);
        return entry.icon->Show();
    }
    case NIM_MODIFY:
        if (found == icons.end())
            return false;
        Apply(found->second, Data.hWnd, Data.uID, Data);
        // An icon that lost its image is out of sight until it gets one again.
        if (found->second.icon->HasIcon() && !found->second.icon->Visible())
            found->second.icon->Show();
        return true;
    case NIM_DELETE:
        if (found == icons.end())
            return false;
        // Erasing destroys the TTrayIcon together with the handler that points at the entry.
        icons.erase(found);
        return true;
    default: return false;
    }
}

TTrayIcon* NotifyIconOf(HWND Wnd, UINT ID)
{
    auto found = NotifyIcons().find(std::make_pair(Wnd, ID));
    return found == NotifyIcons().end() ? nullptr : found->second.icon.get();
}

} // namespace ui
