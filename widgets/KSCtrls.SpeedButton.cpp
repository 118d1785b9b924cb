/*
 * Implements a graphic speed button that draws off-screen and can work alone, as one of a group of
 * exclusive buttons, as an auto-repeating button, or as the opener of a drop-down menu. The mouse
 * handlers and setters move state_ between up, down, exclusive and disabled. Paint combines that
 * state with the flat and hot flags into the look it hands to the glyph object, which draws the
 * picture and caption. Grouped buttons coordinate by broadcasting CM_BUTTONPRESSED through the
 * parent, and sibling speed buttons answer it in ButtonPressed. Hot tracking comes from
 * CM_MOUSEENTER/CM_MOUSELEAVE and UpdateTracking, and an optional timer repeats Click while the
 * button is held.
 */
#include "widgets/KSCtrls.h"

#include <algorithm>

#include "platform/graphics/CanvasText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Setters.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "widgets/DrawUtils.h"

namespace {

// Fills R with a one-pixel checkerboard of button face and highlight, set pixel by pixel: when x +
// y is odd the pixel takes the highlight, so (0,0) is face and (1,0) is highlight. Paint uses it
// for the pressed-in look of a held-down group button.
void ShadeDither(TCanvas& Canvas, const TRect& R)
{
    const TColor face = ColorToRGB(clBtnFace);
    const TColor light = ColorToRGB(clBtnHighlight);
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            Canvas.SetPixels(x, y, ((x + y) & 1) ? light : face);
}

} // namespace

IMPLEMENT_CLASS(TKsSpeedButton)

TKsSpeedButton::TKsSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), glyph_(std::make_unique<TKsButtonGlyph>()), drawImage_(std::make_unique<TBitmap>())
{
    SetBounds(0, 0, 25, 25);
    ControlStyle = {csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable};
    SetParentFont(true);
    SetParentShowHint(false);
    SetShowHint(true);
    // Whenever the glyph object reports a change, the button invalidates so it redraws with the
    // new picture.
    glyph_->OnChange = [this](TObject*) { Invalidate(); };
}

TKsSpeedButton::~TKsSpeedButton() = default;

void TKsSpeedButton::SetFlat(bool Value)
{
    // Each of these setters repaints only when AssignIfChanged reports a real change, so setting
    // the same value again does nothing.
    if (rtl::AssignIfChanged(flat_, Value))
        Invalidate();
}

void TKsSpeedButton::SetTransparent(bool Value)
{
    if (rtl::AssignIfChanged(transparent_, Value))
        Invalidate();
}

void TKsSpeedButton::SetGrayedInactive(bool Value)
{
    if (rtl::AssignIfChanged(grayedInactive_, Value))
        Invalidate();
}

void TKsSpeedButton::SetWordWrap(bool Value)
{
    // Word wrap and alignment are stored on the glyph object, which lays out the caption, not on
    // the button itself.
    if (rtl::AssignIfChanged(glyph_->WordWrap, Value))
        Invalidate();
}

void TKsSpeedButton::SetLayout(TButtonLayout Value)
{
    if (rtl::AssignIfChanged(layout_, Value))
        Invalidate();
}

void TKsSpeedButton::SetSpacing(int Value)
{
    if (rtl::AssignIfChanged(spacing_, Value))
        Invalidate();
}

void TKsSpeedButton::SetMargin(int Value)
{
    // Values below -1 are ignored without error, so margin_ never goes below -1.
    if (Value >= -1 && rtl::AssignIfChanged(margin_, Value))
        Invalidate();
}

void TKsSpeedButton::SetStyle(TButtonStyle Value)
{
    if (rtl::AssignIfChanged(style_, Value))
        Invalidate();
}

void TKsSpeedButton::SetAlignment(TAlignment Value)
{
    if (rtl::AssignIfChanged(glyph_->Alignment, Value))
        Invalidate();
}

void TKsSpeedButton::SetGlyph(const TBitmap& Value)
{
    glyph_->SetGlyph(Value);
    Invalidate();
}

void TKsSpeedButton::SetNumGlyphs(int Value)
{
    // Counts above 5 are clamped to 5; lower values, zero and negatives included, go to the glyph
    // unchanged.
    glyph_->SetNumGlyphs(std::min(Value, 5));
    Invalidate();
}

void TKsSpeedButton::SetGroupIndex(int Value)
{
    groupIndex_ = Value;
    // The broadcast lets a sibling in the group release itself when both it and this button are
    // down, and makes each sibling copy this button's allowAllUp_, so the group shares one all-up
    // rule.
    UpdateExclusive();
}

void TKsSpeedButton::SetAllowAllUp(bool Value)
{
    allowAllUp_ = Value;
    UpdateExclusive();
}

void TKsSpeedButton::SetAllowTimer(bool Value)
{
    allowTimer_ = Value;
    // Switching auto-repeat off destroys the timer; MouseDown creates a new one the next time it
    // is needed.
    if (!Value)
        repeatTimer_.reset();
}

void TKsSpeedButton::SetDown(bool Value)
{
    // A button outside any group cannot stay down. A down button in a group that does not allow
    // all up refuses to be raised here and is released only through ButtonPressed. Example:
    // groupIndex_ 1, allowAllUp_ false, down_ true, Value false: it returns at once.
    if (groupIndex_ == 0)
        Value = false;
    if (Value == down_ || (down_ && !allowAllUp_))
        return;
    down_ = Value;
    if (Value) {
        if (state_ == rbsUp)
            Invalidate();
        state_ = rbsExclusive;
    } else {
        state_ = rbsUp;
    }
    Repaint();
    // Only going down is announced to the group, because that is the only change that forces a
    // sibling to release.
    if (Value)
        UpdateExclusive();
    Invalidate();
}

void TKsSpeedButton::UpdateExclusive()
{
    // Ungrouped buttons and buttons with no parent have no siblings to tell. WParam carries the
    // group and LParam this button; Dispatch on each receiving speed button unpacks them into
    // ButtonPressed.
    if (groupIndex_ == 0 || !Parent())
        return;
    TMessage message{};
    message.Msg = CM_BUTTONPRESSED;
    message.WParam = static_cast<WPARAM>(groupIndex_);
    message.LParam = reinterpret_cast<LPARAM>(this);
    Parent()->Broadcast(message);
}

void TKsSpeedButton::ButtonPressed(int Group, TKsSpeedButton* Sender)
{
    // Ignores other groups, its own broadcast, and senders that are not speed buttons (Dispatch
    // passes null when its cast fails).
    if (Group != groupIndex_ || Sender == this || !Sender)
        return;
    // This button releases only when both it and the sender are down, so the group keeps one
    // button down. down_ is cleared directly because SetDown would refuse when all-up is not
    // allowed.
    if (Sender->down_ && down_) {
        down_ = false;
        state_ = rbsUp;
        Repaint();
    }
    // Copied even when nothing is released, so every button in the group follows the sender's
    // all-up rule.
    allowAllUp_ = Sender->allowAllUp_;
}

void TKsSpeedButton::Click()
{
    // The button's ModalResult is copied to the parent form before the click is handled.
    if (TCustomForm* form = ParentForm())
        form->ModalResult = ModalResult;
    // With no OnClick handler, a linked action that executes takes the click. If there is a
    // handler, or Execute returns false, the inherited Click runs instead.
    if (!OnClick && actionLink_ && actionLink_->Execute())
        return;
    TGraphicControl::Click();
}

void TKsSpeedButton::SetAction(TBasicAction* Value)
{
    // Null drops the link. The link is created once and then reused, and its change callback
    // updates the button from the action without checking defaults.
    if (!Value) {
        actionLink_.reset();
        return;
    }
    if (!actionLink_) {
        actionLink_ = std::make_unique<TBasicActionLink>();
        actionLink_->OnChange = [this](TObject* Sender) { ActionChange(Sender, false); };
    }
    actionLink_->SetAction(Value);
    // While the component is loading, CheckDefaults is true, so values already set on the button
    // are kept.
    ActionChange(Value, ComponentState() & csLoading);
}

void TKsSpeedButton::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action)
        return;
    // With CheckDefaults, each property is copied only while it still looks unset: an empty
    // caption or hint, or enabled and visible still true. Without CheckDefaults, every property
    // follows the action.
    if (!CheckDefaults || Caption().empty())
        SetCaption(action->Caption());
    if (!CheckDefaults || Enabled())
        SetEnabled(action->Enabled());
    if (!CheckDefaults || Hint.empty())
        Hint = action->Hint();
    if (!CheckDefaults || Visible())
        SetVisible(action->Visible());
    // Checked maps onto Down only for grouped buttons. With CheckDefaults, a button that is
    // already down is left alone.
    if (groupIndex_ != 0 && (!CheckDefaults || !down_))
        SetDown(action->Checked());
    TImageList* images = action->ActionList() ? action->ActionList()->Images() : nullptr;
    const int index = action->ImageIndex();
    // The action's image becomes the glyph only when the button has no glyph and the index lies
    // inside the list. The image is drawn over fuchsia, and fuchsia is then made transparent so
    // the background drops out. Example: a 16x16 list and index 3 give a 16x16 bitmap filled
    // fuchsia with image 3 drawn at 0,0.
    if (glyph_->Glyph().Empty() && images && index >= 0 && index < images->Count()) {
        TBitmap image(images->Width(), images->Height());
        image.Canvas().Brush.Color = clFuchsia;
        image.Canvas().Brush.Style = bsSolid;
        image.Canvas().FillRect(Rect(0, 0, image.Width(), image.Height()));
        images->Draw(image.Canvas(), 0, 0, index, true);
        image.SetTransparentColor(clFuchsia);
        SetGlyph(image);
    }
}

void TKsSpeedButton::DblClick()
{
    // A double click counts only on a held-down group button.
    if (down_)
        TGraphicControl::DblClick();
}

void TKsSpeedButton::SetDropDownMenu(TPopupMenu* Value)
{
    if (Value == dropDownMenu_)
        return;
    // Free notification lets Notification clear dropDownMenu_ when the menu is destroyed, so the
    // old menu is unregistered first. The mark is drawn only when markDropDown_ is set, so only
    // then does a new menu need a repaint.
    if (dropDownMenu_)
        dropDownMenu_->RemoveFreeNotification(this);
    dropDownMenu_ = Value;
    if (Value)
        Value->FreeNotification(this);
    if (markDropDown_)
        Invalidate();
}

void TKsSpeedButton::SetMarkDropDown(bool Value)
{
    if (rtl::AssignIfChanged(markDropDown_, Value))
        Invalidate();
}

void TKsSpeedButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // Clearing the pointer here keeps the button from reaching a destroyed menu.
    if (Operation == opRemove && AComponent == dropDownMenu_)
        dropDownMenu_ = nullptr;
}

// Picks the client point where the menu opens, from the menu's alignment and MenuPosition. Example
// with Width 25 and Height 25: paLeft with dmpBottom gives (-1,25) and paRight with dmpBottom
// gives (26,25). paCenter, or any alignment the switch does not handle, gives (12,25).
TPoint TKsSpeedButton::GetDropDownMenuPos() const
{
    if (!dropDownMenu_)
        return {0, 0};
    switch (dropDownMenu_->Alignment) {
    case paLeft: return MenuPosition == dmpBottom ? TPoint{-1, Height()} : TPoint{Width(), -1};
    case paRight: return MenuPosition == dmpBottom ? TPoint{Width() + 1, Height()} : TPoint{-1, -1};
    case paCenter: break;
    }
    return {Width() / 2, Height()};
}

bool TKsSpeedButton::CheckMenuDropDown(const TPoint& Pos, bool Manual)
{
    // No menu opens at design time or without a menu, and an automatic drop (Manual false, from
    // MouseDown) also needs the menu's AutoPopup. WM_CANCELMODE is sent to the form before the
    // popup, and the function returns true once the menu has been shown.
    if ((ComponentState() & csDesigning) || !dropDownMenu_ || !(dropDownMenu_->AutoPopup || Manual))
        return false;
    if (TCustomForm* form = ParentForm())
        form->Perform(WM_CANCELMODE, 0, 0);
    dropDownMenu_->PopupComponent = this;
    const TPoint at = ClientToScreen(Pos);
    dropDownMenu_->Popup(at.X, at.Y);
    return true;
}

// Opens the menu whatever its AutoPopup setting, at the position GetDropDownMenuPos gives.
bool TKsSpeedButton::CheckBtnMenuDropDown() { return CheckMenuDropDown(GetDropDownMenuPos(), true); }

void TKsSpeedButton::DropClosingPress()
{
    // Runs after the menu code. When the next queued left press in the parent lands on this
    // button, that press is removed so it does not also press the button. Parent client
    // coordinates become this control's by subtracting Left and Top.
    if (!Parent() || !Parent()->HandleAllocated())
        return;
    TMsg next;
    const HWND window = Parent()->Handle();
    if (!ui::PeekMessage(next, window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE))
        return;
    if (next.message != WM_LBUTTONDOWN && next.message != WM_LBUTTONDBLCLK)
        return;
    const int x = GET_X_LPARAM(next.lParam) - Left();
    const int y = GET_Y_LPARAM(next.lParam) - Top();
    if (Inside(x, y))
        DrawUtils::KillMessage(window, next.message);
}

void TKsSpeedButton::ButtonClick()
{
    // A programmatic press is skipped while a menu is being tracked, while the button is disabled,
    // or while its menu opens automatically.
    if (menuTracking_ || !Enabled() || (dropDownMenu_ && dropDownMenu_->AutoPopup))
        return;
    if (!down_) {
        state_ = rbsDown;
        Repaint();
    }
    // Long enough for the down look to show.
    Sleep(20);
    // An ungrouped button shows down, clicks, then comes back up; the catch brings it back up even
    // if Click throws, then rethrows. A grouped button toggles Down and then clicks.
    if (groupIndex_ == 0) {
        try {
            Click();
        } catch (...) {
            state_ = rbsUp;
            Repaint();
            throw;
        }
        state_ = rbsUp;
        Repaint();
        return;
    }
    state_ = rbsUp;
    SetDown(!down_);
    Click();
}

void TKsSpeedButton::Paint()
{
    // While disabled, the disabled state is forced and any drag is dropped. On re-enabling, the
    // state returns to exclusive or up, depending on down_ and the group.
    if (!Enabled()) {
        state_ = rbsDisabled;
        dragging_ = false;
    } else if (state_ == rbsDisabled) {
        state_ = down_ && groupIndex_ != 0 ? rbsExclusive : rbsUp;
    }
    TKsButtonState paintState = state_;
    // A flat button the mouse is not over paints as inactive, except at design time.
    if (flat_ && !mouseInControl_ && !(ComponentState() & csDesigning))
        paintState = rbsInactive;

    // Everything is drawn into drawImage_ and copied to the screen in one Draw at the end, so the
    // screen only ever gets the finished picture.
    drawImage_->SetSize(Width(), Height());
    TCanvas& image = drawImage_->Canvas();
    image.Font.Assign(&Font());
    image.Brush.Style = bsSolid;
    image.Brush.Color = clBtnFace;
    TRect paintRect = Rect(0, 0, Width(), Height());
    image.FillRect(paintRect);
    // A transparent button starts from the parent's image beneath it instead of the plain face.
    if (transparent_)
        DrawUtils::CopyParentImage(this, image);

    // The frame is left out only for an inactive button that is not held down. A flat inactive
    // button instead shrinks the drawing area by 2 pixels on each side, so 25x25 becomes
    // 2,2-23,23.
    if (paintState != rbsInactive || state_ == rbsExclusive)
        DrawButtonFrame(image, paintRect, state_ == rbsDown || state_ == rbsExclusive, flat_, style_);
    else if (flat_)
        paintRect = gfx::InflateRect(paintRect, -2, -2);

    // The dither covers the area grown by 1 pixel on each side. It is used for a held-down group
    // button that is not transparent and is either not flat or not hot.
    if (state_ == rbsExclusive && !transparent_ && (!flat_ || paintState == rbsInactive)) {
        TRect shade = paintRect;
        shade = gfx::InflateRect(shade, 1, 1);
        ShadeDither(image, shade);
    }
    // Pressed looks shift the glyph and caption 1 pixel right and down.
    if (state_ == rbsDown || state_ == rbsExclusive)
        paintRect = gfx::OffsetRect(paintRect, 1, 1);

    // With grayedInactive_, an enabled button draws its glyph in the hover-dependent state
    // (inactive when flat and not hot); otherwise it uses state_.
    const TKsButtonState glyphState = Enabled() && grayedInactive_ ? paintState : state_;
    PaintGlyph(image, paintRect, glyphState, markDropDown_ && dropDownMenu_);
    Canvas()->Draw(0, 0, *drawImage_);
}

void TKsSpeedButton::PaintGlyph(TCanvas& Canvas, const TRect& ARect, TKsButtonState AState, bool DrawMark)
{
    // Right-to-left reading mirrors the caption's alignment for this drawing.
    const TAlignment own = glyph_->Alignment;
    // The mirrored alignment replaces the glyph's own alignment only for this Draw. It is restored
    // afterwards, also when Draw throws, so the stored property never changes.
    glyph_->Alignment = DrawUtils::MirroredAlignment(own, BiDiMode);
    const unsigned flags = DrawUtils::UseRightToLeftReading(BiDiMode) ? DT_RTLREADING : 0u;
    try {
        glyph_->Draw(Canvas, ARect, Caption(), layout_, margin_, spacing_, DrawMark, AState, flags);
    } catch (...) {
        glyph_->Alignment = own;
        throw;
    }
    glyph_->Alignment = own;
}

// The hit test works in client coordinates. On a 25x25 client, (24,25) counts as inside and (25,0)
// does not.
bool TKsSpeedButton::Inside(int X, int Y) const { return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight(); }

void TKsSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Presses arriving while menuTracking_ is set (during the drop-down code below) are ignored.
    if (menuTracking_)
        return;
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // Any press on an enabled button makes it hot; only the left button goes on to press it.
    if (Enabled() && !mouseInControl_) {
        mouseInControl_ = true;
        Repaint();
    }
    if (Button != mbLeft || !Enabled())
        return;
    if (!down_) {
        state_ = rbsDown;
        Repaint();
    }
    dragging_ = true;
    // menuTracking_ stays set while the menu may be showing, so DoMouseUp does not click; it is
    // cleared on exceptions as well. When the menu was shown, the press is ended at once through
    // DoMouseUp.
    menuTracking_ = true;
    try {
        if (CheckMenuDropDown(GetDropDownMenuPos(), false))
            DoMouseUp(Button, X, Y);
        DropClosingPress();
    } catch (...) {
        menuTracking_ = false;
        throw;
    }
    menuTracking_ = false;
    // With auto-repeat on, the first wait is InitPause, and TimerExpired then shortens it to
    // RepeatInterval. Disabling before setting the interval restarts the count on every press.
    if (allowTimer_) {
        if (!repeatTimer_)
            repeatTimer_ = std::make_unique<TTimer>(nullptr);
        repeatTimer_->SetEnabled(false);
        repeatTimer_->SetInterval(InitPause);
        repeatTimer_->OnTimer = [this](TObject* sender) { TimerExpired(sender); };
        repeatTimer_->SetEnabled(true);
    }
}

void TKsSpeedButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!dragging_)
        return;
    // During a drag, a down group button keeps the exclusive look; otherwise the look follows
    // whether the pointer is inside. The button repaints only when the look actually changes.
    TKsButtonState newState = down_ ? rbsExclusive : Inside(X, Y) ? rbsDown : rbsUp;
    if (newState != state_) {
        state_ = newState;
        Repaint();
    }
}

void TKsSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    DoMouseUp(Button, X, Y);
    // Any release stops auto-repeat.
    if (repeatTimer_)
        repeatTimer_->SetEnabled(false);
}

void TKsSpeedButton::DoMouseUp(TMouseButton Button, int X, int Y)
{
    // Only the left-button release that ends a drag changes the state. An ungrouped button comes
    // up and loses hot: released inside it repaints now, released outside it is only invalidated.
    // A grouped button toggles Down when released inside and returns to its held look when
    // released outside. Click fires only for an inside release while no menu is tracked.
    if (Button == mbLeft && dragging_) {
        dragging_ = false;
        const bool inside = Inside(X, Y);
        if (groupIndex_ == 0) {
            state_ = rbsUp;
            mouseInControl_ = false;
            if (inside)
                Repaint();
            else
                Invalidate();
        } else if (inside) {
            SetDown(!down_);
            if (down_)
                Repaint();
        } else {
            if (down_)
                state_ = rbsExclusive;
            Repaint();
        }
        if (inside && !menuTracking_)
            Click();
    }
    // Hot is recomputed from the real cursor position on every release, including releases that
    // ended no drag.
    UpdateTracking();
}

void TKsSpeedButton::TimerExpired(TObject*)
{
    // After the first expiry the timer runs at RepeatInterval. Clicks repeat only while the button
    // shows down and holds mouse capture, so dragging outside pauses the repeats without stopping
    // the timer. If Click throws, the timer is stopped before the exception goes on.
    repeatTimer_->SetInterval(RepeatInterval);
    if (state_ == rbsDown && MouseCapture()) {
        try {
            Click();
        } catch (...) {
            repeatTimer_->SetEnabled(false);
            throw;
        }
    }
}

void TKsSpeedButton::SetHot(bool Value)
{
    // Only a change does anything. Hover redraws matter only to flat buttons: entering repaints at
    // once, while leaving only invalidates. OnMouseEnter or OnMouseLeave then fires if assigned.
    if (mouseInControl_ == Value)
        return;
    mouseInControl_ = Value;
    if (flat_) {
        if (Value)
            Repaint();
        else
            Invalidate();
    }
    TNotifyEvent& event = Value ? OnMouseEnter : OnMouseLeave;
    if (event)
        event(this);
}

void TKsSpeedButton::Loaded()
{
    TGraphicControl::Loaded();
    // Once loading finishes, the state image the button will first show is built.
    BuildNextStateImage();
}

void TKsSpeedButton::BuildNextStateImage()
{
    // Built now, so the first paint in the new state does not wait for it.
    glyph_->StateImage(!Enabled() ? rbsDisabled : flat_ ? rbsInactive : rbsUp);
}

void TKsSpeedButton::UpdateTracking()
{
    bool hot = false;
    TPoint cursor;
    // The button is hot only when it is enabled and has a parent, the application is in the
    // foreground, and the parent's control at the cursor position is this one.
    if (Enabled() && Parent() && ui::GetCursorPos(cursor) && DrawUtils::IsForegroundTask()) {
        TPoint local = Parent()->ScreenToClient(cursor);
        hot = Parent()->ControlAtPos(local, false, true) == this;
    }
    SetHot(hot);
}

void TKsSpeedButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_BUTTONPRESSED:
        // LParam carries the sender as UpdateExclusive packed it; the dynamic cast yields null for
        // anything that is not a speed button.
        ButtonPressed(static_cast<int>(Message.WParam),
                      dynamic_cast<TKsSpeedButton*>(reinterpret_cast<TObject*>(Message.LParam)));
        return;
    case CM_MOUSEENTER:
        TGraphicControl::Dispatch(Message);
        // Entering makes the button hot only while the application is in the foreground. Leaving
        // keeps it hot while a drag is under way, so a pressed button keeps its hover look.
        if (Enabled() && !mouseInControl_ && DrawUtils::IsForegroundTask())
            SetHot(true);
        return;
    case CM_MOUSELEAVE:
        TGraphicControl::Dispatch(Message);
        if (Enabled() && mouseInControl_ && !dragging_)
            SetHot(false);
        return;
    case CM_ENABLEDCHANGED:
        TGraphicControl::Dispatch(Message);
        // Enabling or disabling rebuilds the next state image and the hot state before repainting.
        BuildNextStateImage();
        UpdateTracking();
        Repaint();
        return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        TGraphicControl::Dispatch(Message);
        UpdateTracking();
        return;
    case CM_SYSCOLORCHANGE:
        // Generated images carry the old face and shadow colours.
        glyph_->Invalidate();
        Invalidate();
        // This case breaks rather than returns, so the inherited handler still receives the
        // message.
        break;
    case CM_VISIBLECHANGED:
        TGraphicControl::Dispatch(Message);
        if (Visible())
            UpdateTracking();
        return;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        TGraphicControl::Dispatch(Message);
        Invalidate();
        return;
    case CM_DIALOGCHAR: {
        // The caption's accelerator key clicks an enabled button, and Result 1 marks the character
        // as handled. Otherwise the message goes on to the inherited handler.
        if (Enabled() && ui::IsAccel(static_cast<char32_t>(Message.WParam), Caption())) {
            Click();
            Message.Result = 1;
            return;
        }
        break;
    }
    default: break;
    }
    TGraphicControl::Dispatch(Message);
}
