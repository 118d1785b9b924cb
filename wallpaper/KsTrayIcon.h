#pragma once
// The program's icon in the notification area: a static icon, or an
// animation through an icon list stepped by a timer on the main thread (never
// a thread of its own, so the icon is only touched where it lives). The
// mouse messages over the icon become events: buttons down and up with the
// button, the keys and buttons held and the pointer's screen position, and
// moves. A right click opens the popup menu (else it is a click), a left
// click is a click, a double click picks the menu's default item.

#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/ui/TrayIcon.h"

class TIcon;
class TIconList;
class TPopupMenu;
class TTimer;

class TKsTrayIcon : public TComponent {
    DECLARE_CLASS(TKsTrayIcon, TComponent)

public:
    // The longest tip the notification area takes.
    static constexpr size_t MaxTipLength = 63;

    explicit TKsTrayIcon(TComponent* AOwner);
    ~TKsTrayIcon() override;

    // Setting either copies the object given.
    TIcon& Icon() { return *icon_; }
    void SetIcon(const TIcon* Value);
    TIconList& Icons() { return *icons_; }
    void SetIcons(const TIconList* Value);

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& Value);
    // The tip shown: the hint before any "|", cut to MaxTipLength.
    std::string Tip() const;

    bool Active() const { return active_; }
    void SetActive(bool Value);
    // Stays off while Icons is empty.
    bool Animated() const { return animated_; }
    void SetAnimated(bool Value);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned Value);
    bool Enabled = true;

    // Whether the icon is in the notification area now.
    bool Added() const { return added_; }
    // The icon shown: Icons[index] while animated, else Icon.
    const TIcon* ActiveIcon() const;
    int IconIndex() const { return iconIndex_; }
    // The next animation picture; the timer calls it.
    void AnimationStep();

    TPopupMenu* PopupMenu = nullptr;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    // The pointer's position is on the screen; Shift holds the keys and
    // the message's button (ssDouble for a double click's press).
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // The notification-area icon underneath.
    ui::TTrayIcon& Tray() { return *tray_; }

    // A mouse message over the icon (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...).
    void MouseMessage(const TTrayMouse& Mouse);

private:
    void IconChanged();
    void ShowIcon();
    void HideIcon();
    void Click(TMouseButton Button);
    void DblClick();
    bool PopupMenuShown();

    std::unique_ptr<TIcon> icon_;
    std::unique_ptr<TIconList> icons_;
    std::unique_ptr<ui::TTrayIcon> tray_;
    TTimer* timer_ = nullptr; // owned as a component
    std::string hint_;
    int iconIndex_ = -1;
    unsigned interval_ = 150;
    bool active_ = true;
    bool animated_ = false;
    bool added_ = false;
    bool destroying_ = false;
    // The buttons pressed over the icon (a release elsewhere is no click).
    bool leftPressed_ = false;
    bool rightPressed_ = false;
};
