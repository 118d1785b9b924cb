/*
 * Shows a tray icon through ui::TTrayIcon, either a single icon or an animated icon list. It turns
 * the tray's mouse messages into mouse, click and double-click events, and shows a popup menu on
 * right click. Changes to the icon, the list or the hint all go through IconChanged. IconChanged
 * shows, updates or hides the tray entry depending on whether the component is active and whether
 * the entry is added. A timer steps through the list only while animation is on and the entry is
 * shown.
 */
#include "wallpaper/KsTrayIcon.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/Icon.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "wallpaper/IconList.h"

IMPLEMENT_CLASS(TKsTrayIcon)

TKsTrayIcon::TKsTrayIcon(TComponent* AOwner)
    : TComponent(AOwner), icon_(std::make_unique<TIcon>()), icons_(std::make_unique<TIconList>()),
      tray_(std::make_unique<ui::TTrayIcon>())
{
    icon_->OnChange = [this](TObject*) { IconChanged(); };
    icons_->OnChange = [this](TObject*) { IconChanged(); };
    tray_->OnMouse = [this](const TTrayMouse& mouse) { MouseMessage(mouse); };
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    // The timer starts disabled and is switched on only by ShowIcon or SetAnimated once the entry
    // is added.
    timer_->SetInterval(interval_);
    timer_->OnTimer = [this](TObject*) { AnimationStep(); };
}

TKsTrayIcon::~TKsTrayIcon()
{
    // The flag stops a pending timer tick from stepping the animation during teardown.
    destroying_ = true;
    Enabled = false;
    // Change handlers are unhooked so no change during teardown calls back into IconChanged.
    icon_->OnChange = nullptr;
    icons_->OnChange = nullptr;
    timer_->SetEnabled(false);
    HideIcon();
}

void TKsTrayIcon::SetIcon(const TIcon* Value)
{
    if (Value)
        icon_->Assign(Value);
    else
        icon_->Assign(std::make_unique<TIcon>().get());
}

void TKsTrayIcon::SetIcons(const TIconList* Value) { icons_->Assign(Value); }

void TKsTrayIcon::SetHint(const std::string& Value)
{
    if (Value == hint_)
        return;
    hint_ = Value;
    IconChanged();
}

std::string TKsTrayIcon::Tip() const
{
    // Only the part before the first '|' is shown, cut to MaxTipLength; with no '|' the whole hint
    // is used.
    std::string tip = hint_.substr(0, hint_.find('|'));
    if (tip.size() > MaxTipLength)
        tip.resize(MaxTipLength);
    return tip;
}

const TIcon* TKsTrayIcon::ActiveIcon() const
{
    if (animated_ && icons_->Count() > 0) {
        // The index is clamped in case the list shrank after it was set.
        const int index = std::clamp(iconIndex_, 0, icons_->Count() - 1);
        return icons_->Icons(index);
    }
    return icon_.get();
}

void TKsTrayIcon::ShowIcon()
{
    // The old entry is removed first, so showing never leaves two. With no usable icon the entry
    // simply stays hidden.
    HideIcon();
    const TIcon* icon = ActiveIcon();
    if (!icon || icon->Empty())
        return;
    // Press flags are reset, so a button-up with no matching down on this entry fires no click.
    leftPressed_ = rightPressed_ = false;
    tray_->SetIcon(icon);
    tray_->SetTip(Tip());
    added_ = tray_->Show();
    if (added_ && animated_)
        timer_->SetEnabled(true);
}

void TKsTrayIcon::HideIcon()
{
    tray_->Hide();
    added_ = false;
    leftPressed_ = rightPressed_ = false;
    timer_->SetEnabled(false);
}

void TKsTrayIcon::IconChanged()
{
    // An empty list turns animation off, so ActiveIcon falls back to the single icon.
    if (icons_->Count() == 0) {
        animated_ = false;
        timer_->SetEnabled(false);
    }
    // With no entry shown, a change only matters while active, and then it shows the entry.
    if (!added_) {
        if (active_)
            ShowIcon();
        return;
    }
    const TIcon* icon = ActiveIcon();
    if (!icon || icon->Empty()) {
        HideIcon();
        return;
    }
    tray_->SetIcon(icon);
    tray_->SetTip(Tip());
}

void TKsTrayIcon::SetActive(bool Value)
{
    if (Value == active_)
        return;
    active_ = Value;
    if (active_)
        ShowIcon();
    else
        HideIcon();
}

void TKsTrayIcon::SetAnimated(bool Value)
{
    // Animation can only be on when the list has icons; asking for it with an empty list leaves it
    // off.
    const bool value = Value && icons_->Count() > 0;
    if (value == animated_)
        return;
    animated_ = value;
    timer_->SetEnabled(animated_ && added_);
    iconIndex_ = 0;
    IconChanged();
}

void TKsTrayIcon::SetInterval(unsigned Value)
{
    interval_ = Value;
    timer_->SetInterval(Value);
}

void TKsTrayIcon::AnimationStep()
{
    if (destroying_ || !animated_)
        return;
    // Steps to the next icon, wrapping to 0 past the last one.
    if (++iconIndex_ >= icons_->Count())
        iconIndex_ = 0;
    IconChanged();
}

bool TKsTrayIcon::PopupMenuShown()
{
    // A menu pops up only while active, with a menu set and AutoPopup on, at the cursor's screen
    // position.
    if (!active_ || !PopupMenu || !PopupMenu->AutoPopup)
        return false;
    PopupMenu->PopupComponent = this;
    TPoint cursor{};
    ui::GetCursorPos(cursor);
    PopupMenu->Popup(cursor.X, cursor.Y);
    return true;
}

void TKsTrayIcon::MouseMessage(const TTrayMouse& Mouse)
{
    if (!Enabled)
        return;
    const int x = Mouse.Pos.X;
    const int y = Mouse.Pos.Y;
    auto down = [&](TMouseButton button, TShiftStateItem added) {
        if (OnMouseDown)
            OnMouseDown(this, button, Mouse.Keys + TShiftState{added}, x, y);
    };
    auto up = [&](TMouseButton button, TShiftStateItem added) {
        if (OnMouseUp)
            OnMouseUp(this, button, Mouse.Keys + TShiftState{added}, x, y);
    };
    switch (Mouse.Message) {
    case WM_MOUSEMOVE:
        if (OnMouseMove)
            OnMouseMove(this, Mouse.Keys, x, y);
        break;
    case WM_LBUTTONDOWN:
        down(mbLeft, ssLeft);
        leftPressed_ = true;
        break;
    case WM_LBUTTONUP:
        // A click fires only after a down seen on this entry. std::exchange clears the flag, so
        // one press gives one click.
        if (std::exchange(leftPressed_, false))
            Click(mbLeft);
        up(mbLeft, ssLeft);
        break;
    case WM_LBUTTONDBLCLK:
        // A double-click runs DblClick first, then reports a down with ssDouble. Middle buttons
        // never produce a click.
        DblClick();
        down(mbLeft, ssDouble);
        break;
    case WM_RBUTTONDOWN:
        down(mbRight, ssRight);
        rightPressed_ = true;
        break;
    case WM_RBUTTONUP:
        if (std::exchange(rightPressed_, false))
            Click(mbRight);
        up(mbRight, ssRight);
        break;
    case WM_RBUTTONDBLCLK: down(mbRight, ssDouble); break;
    case WM_MBUTTONDOWN: down(mbMiddle, ssMiddle); break;
    case WM_MBUTTONUP: up(mbMiddle, ssMiddle); break;
    case WM_MBUTTONDBLCLK: down(mbMiddle, ssDouble); break;
    default: break;
    }
}

void TKsTrayIcon::Click(TMouseButton Button)
{
    // A right click that opened the menu does not also fire OnClick.
    if (Button == mbRight && PopupMenuShown())
        return;
    if (OnClick)
        OnClick(this);
}

void TKsTrayIcon::DblClick()
{
    // The first item that is both default and enabled is clicked in place of OnDblClick.
    if (PopupMenu)
        for (int i = 0; i < PopupMenu->Items().Count(); ++i) {
            TMenuItem* item = PopupMenu->Items().Items(i);
            if (item->Default && item->Enabled) {
                item->Click();
                return;
            }
        }
    if (OnDblClick)
        OnDblClick(this);
}
