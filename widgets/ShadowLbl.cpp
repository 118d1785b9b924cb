/*
 * Draws a label's caption twice, first in a shadow colour at a diagonal offset and then in the
 * font colour, and keeps the label sized to that text while auto-size is on. Setters store a value
 * through AssignIfChanged and then either repaint or also re-measure through AdjustBounds.
 * AdjustBounds measures with DrawCaption and DT_CALCRECT on a one-pixel bitmap. Paint fills the
 * background unless the label is transparent, shifts the text for bottom or centre layout, and
 * draws a focus rectangle while the linked control has focus. Dispatch and the mouse handlers keep
 * a hot state in step with the cursor and raise OnMouseEnter and OnMouseLeave through SetHot.
 */
#include "widgets/ShadowLbl.h"

#include <algorithm>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CanvasText.h"
#include "platform/rtl/Setters.h"
#include "platform/ui/Forms.h"
#include "widgets/DrawUtils.h"

IMPLEMENT_CLASS(TKsCustomLabel)
IMPLEMENT_CLASS(TKsLabel)

namespace {

const std::string BlankAppended = " ";

// Left positions give a negative x and top positions a negative y; spRightTop and any value
// outside the switch give (Size, -Size). For example, size 2 with spLeftBottom gives (-2, 2).
TPoint ShadowOffset(TShadowPosition Position, int Size)
{
    switch (Position) {
    case spLeftTop: return {-Size, -Size};
    case spLeftBottom: return {-Size, Size};
    case spRightBottom: return {Size, Size};
    case spRightTop: break;
    }
    return {Size, -Size};
}

// taCenter, and any value outside the switch, centres the text.
unsigned AlignmentFlag(TAlignment Alignment)
{
    switch (Alignment) {
    case taLeftJustify: return DT_LEFT;
    case taRightJustify: return DT_RIGHT;
    case taCenter: break;
    }
    return DT_CENTER;
}

} // namespace

namespace KSCtrls {

// The shadow is drawn first so the text lands on top of it, and the font colour is restored before
// the second draw. Rect becomes the union of the text and shadow rectangles, so a measured size
// covers the shadow as well. The height returned is the shadow draw's height plus a positive
// ShadowSize; for example, 13 with size 2 gives 15.
int DrawShadowText(TCanvas& DC, const std::string& Text, TRect& Rect, unsigned Format, int ShadowSize,
                   TColor ShadowColor, TShadowPosition ShadowPos)
{
    const TPoint offset = ShadowOffset(ShadowPos, ShadowSize);
    TRect shadow = gfx::OffsetRect(Rect, offset.X, offset.Y);
    const TColor textColor = DC.Font.Color();
    DC.Font.SetColor(ShadowColor);
    const int height = gfx::DrawText(DC, Text, shadow, Format);
    DC.Font.SetColor(textColor);
    gfx::DrawText(DC, Text, Rect, Format);
    Rect = gfx::UnionRect(Rect, shadow);
    return ShadowSize > 0 ? height + ShadowSize : height;
}

} // namespace KSCtrls

TKsCustomLabel::TKsCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // Starts opaque, which is what Transparent reports as false, at 65 by 17 pixels.
    ControlStyle.Include(csOpaque).Include(csReplicatable);
    SetBounds(0, 0, 65, 17);
}

void TKsCustomLabel::ResizeAndRepaint()
{
    AdjustBounds();
    Invalidate();
}

void TKsCustomLabel::SetFocusControl(TWinControl* Value)
{
    // The free notification moves from the old control to the new one, so Notification can clear
    // the pointer when the control is destroyed. A repaint is needed only when a focus rectangle
    // may be drawn.
    if (focusControl_ == Value)
        return;
    if (focusControl_)
        focusControl_->RemoveFreeNotification(this);
    focusControl_ = Value;
    if (Value)
        Value->FreeNotification(this);
    if (showFocus_)
        Invalidate();
}

void TKsCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_)
        focusControl_ = nullptr;
}

void TKsCustomLabel::SetAlignment(TAlignment Value)
{
    // This setter and the ones below act only when AssignIfChanged reports a change. Values that
    // change the text's extent (shadow size, margins, wrap, auto-size) re-measure; those that only
    // change the look only invalidate.
    if (rtl::AssignIfChanged(alignment_, Value))
        Invalidate();
}

void TKsCustomLabel::SetAutoSize(bool Value)
{
    if (rtl::AssignIfChanged(autoSize_, Value))
        AdjustBounds();
}

void TKsCustomLabel::SetLayout(TTextLayout Value)
{
    if (rtl::AssignIfChanged(layout_, Value))
        Invalidate();
}

void TKsCustomLabel::SetShadowColor(TColor Value)
{
    if (rtl::AssignIfChanged(shadowColor_, Value))
        Invalidate();
}

void TKsCustomLabel::SetShadowSize(std::uint8_t Value)
{
    if (rtl::AssignIfChanged(shadowSize_, Value))
        ResizeAndRepaint();
}

void TKsCustomLabel::SetShadowPos(TShadowPosition Value)
{
    if (rtl::AssignIfChanged(shadowPos_, Value))
        Invalidate();
}

void TKsCustomLabel::SetWordWrap(bool Value)
{
    if (rtl::AssignIfChanged(wordWrap_, Value))
        AdjustBounds();
}

void TKsCustomLabel::SetShowAccelChar(bool Value)
{
    if (rtl::AssignIfChanged(showAccelChar_, Value))
        Invalidate();
}

void TKsCustomLabel::SetShowFocus(bool Value)
{
    if (rtl::AssignIfChanged(showFocus_, Value))
        Invalidate();
}

void TKsCustomLabel::SetTransparent(bool Value)
{
    if (Value == Transparent())
        return;
    if (Value)
        ControlStyle.Exclude(csOpaque);
    else
        ControlStyle.Include(csOpaque);
    Invalidate();
}

void TKsCustomLabel::SetLeftMargin(int Value)
{
    // Negative margins are stored as 0, so -5 and 0 are the same setting.
    if (rtl::AssignIfChanged(leftMargin_, std::max(Value, 0)))
        ResizeAndRepaint();
}

void TKsCustomLabel::SetRightMargin(int Value)
{
    if (rtl::AssignIfChanged(rightMargin_, std::max(Value, 0)))
        ResizeAndRepaint();
}

void TKsCustomLabel::DrawCaption(TCanvas& Canvas, TRect& Rect, unsigned Flags)
{
    std::string caption = GetLabelCaption();
    // With DT_CALCRECT, an empty caption, or a lone "&" while accelerators are shown, would
    // measure as empty; the appended blank gives auto-size one text line of height.
    if ((Flags & DT_CALCRECT) && (caption.empty() || (showAccelChar_ && caption == "&")))
        caption += BlankAppended; // measures one line
    if (!showAccelChar_)
        Flags |= DT_NOPREFIX;
    // DT_NOPREFIX is added before the bidi adjustment, so it survives into the final flags.
    Flags = DrawUtils::DrawTextBiDiModeFlags(BiDiMode, Flags);
    Canvas.Font.Assign(Font());
    Canvas.Font.SetColor(GetDefaultFontColor());
    TShadowPosition position = shadowPos_;
    int size = shadowSize_;
    TColor shadow = shadowColor_;
    // Disabled text is gray with a highlight shadow. A zero shadow size becomes a one-pixel shadow
    // at the lower right; a non-zero size keeps its own position.
    if (!Enabled()) {
        Canvas.Font.SetColor(clGrayText);
        shadow = clBtnHighlight;
        if (size == 0) {
            // The engraved look of disabled text.
            position = spRightBottom;
            size = 1;
        }
    }
    // ColorToRGB turns system colours such as clBtnHighlight into a concrete RGB value before the
    // shadow is drawn.
    KSCtrls::DrawShadowText(Canvas, caption, Rect, Flags, size, ColorToRGB(shadow), position);
}

void TKsCustomLabel::DoDrawText(TRect& Rect, unsigned Flags) { DrawCaption(*Canvas(), Rect, Flags); }

bool TKsCustomLabel::FocusShown() const
{
    // No focus rectangle is drawn at design time, even when the linked control is focused.
    return showFocus_ && focusControl_ && focusControl_->Focused() && !(ComponentState() & csDesigning);
}

void TKsCustomLabel::Paint()
{
    // A disabled label drops any drag state, because CM_MOUSELEAVE only clears hot while no drag
    // is under way.
    if (!Enabled() && !(ComponentState() & csDesigning))
        dragging_ = false;
    TCanvas& canvas = *Canvas();
    if (!Transparent()) {
        canvas.Brush.Color = Color();
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(ClientRect());
    }
    canvas.Brush.Style = bsClear;
    TRect text = ClientRect();
    // One pixel plus the margin on each side; AdjustBounds uses the same inset, so measured and
    // painted widths agree.
    text.Left += leftMargin_ + 1;
    text.Right -= rightMargin_ + 1;
    const unsigned flags = (wordWrap_ ? DT_WORDBREAK : 0u) | DT_EXPANDTABS | AlignmentFlag(alignment_);
    if (layout_ != tlTop) {
        TRect measured = text;
        DoDrawText(measured, flags | DT_CALCRECT);
        // The measured rectangle starts at the client top (0), so its Bottom is the text height.
        // For example, with height 40 and text 16 high, free is 24: the text moves down 24 for
        // tlBottom and 12 for centre.
        const int free = Height() - measured.Bottom;
        text = gfx::OffsetRect(text, 0, layout_ == tlBottom ? free : free / 2);
    }
    DoDrawText(text, flags);
    if (FocusShown()) {
        // The focus rectangle is one pixel wider than the drawn text on each side.
        text = gfx::InflateRect(text, 1, 0);
        canvas.Brush.Color = Color();
        canvas.Brush.Style = bsSolid;
        canvas.DrawFocusRect(text);
    }
}

void TKsCustomLabel::AdjustBounds()
{
    // Does nothing unless auto-size is on, and does nothing while the component is loading.
    if (!autoSize_ || (ComponentState() & csLoading))
        return;
    // Measured on a canvas of its own: the label may not be on a window yet.
    TBitmap screen(1, 1);
    TRect r = ClientRect();
    r.Left += leftMargin_ + 1;
    r.Right -= rightMargin_ + 1;
    // Without wrapping, the right edge is set 0x7FFF pixels on, so the caption measures as one
    // unbroken line; with wrapping, the current width limits it.
    if (!wordWrap_)
        r.Right = r.Left + 0x7FFF;
    DrawCaption(screen.Canvas(), r, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0u));
    // The left inset is already in r because r.Left began at leftMargin_ + 1 from 0, so only the
    // right inset is added back. For example, margins of 2 and text 50 wide give r.Left 3, r.Right
    // 53, then 56.
    r.Right += rightMargin_ + 1;
    int x = Left();
    // Right-justified text, after bidi mirroring, keeps the right edge in place: x moves by the
    // old width minus the new one.
    if (DrawUtils::MirroredAlignment(alignment_, BiDiMode) == taRightJustify)
        x += Width() - r.Right;
    SetBounds(x, Top(), r.Right, r.Bottom);
}

void TKsCustomLabel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
    // Text and font changes re-measure the label as well as repainting it.
    case CM_FONTCHANGED: ResizeAndRepaint(); break;
    case CM_DIALOGCHAR:
        if (focusControl_ && Enabled() && showAccelChar_) {
            // On a matching accelerator the focus control gets focus if it can take it. The
            // message is marked handled either way, and the return skips the base handler.
            if (ui::IsAccel(static_cast<char32_t>(Message.WParam), GetLabelCaption())) {
                if (focusControl_->CanFocus())
                    focusControl_->SetFocus();
                // Result 1 tells the sender that the character was used.
                Message.Result = 1;
                return;
            }
        }
        break;
    case CM_MOUSEENTER:
        if (Enabled() && !mouseInControl_ && DrawUtils::IsForegroundTask())
            SetHot(true);
        break;
    case CM_MOUSELEAVE:
        // A leave is ignored during a left-button drag, so the label stays hot until MouseUp
        // re-checks the cursor.
        if (mouseInControl_ && Enabled() && !dragging_)
            SetHot(false);
        break;
    case CM_ENABLEDCHANGED:
        // The base handler runs first so that Enabled and Visible already report the new state
        // when tracking is re-checked.
        TGraphicControl::Dispatch(Message);
        UpdateTracking();
        return;
    case CM_VISIBLECHANGED:
        TGraphicControl::Dispatch(Message);
        if (Visible())
            UpdateTracking();
        return;
    default: break;
    }
    TGraphicControl::Dispatch(Message);
}

void TKsCustomLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // A left press on an enabled label starts a drag; a right press only re-checks the hot state.
    if (Button == mbLeft && Enabled())
        dragging_ = true;
    else if (Button == mbRight)
        UpdateTracking();
}

void TKsCustomLabel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    // Ending the drag and re-checking catches a leave that was ignored while the button was held.
    dragging_ = false;
    UpdateTracking();
}

void TKsCustomLabel::SetHot(bool Value)
{
    mouseInControl_ = Value;
    const TNotifyEvent& handler = Value ? OnMouseEnter : OnMouseLeave;
    if (handler)
        handler(this);
}

void TKsCustomLabel::UpdateTracking()
{
    bool hot = false;
    TPoint cursor;
    // Hot only when the label is enabled and parented, the cursor position can be read, the task
    // is in the foreground, and the parent finds this label at the cursor point.
    if (Enabled() && Parent() && ui::GetCursorPos(cursor) && DrawUtils::IsForegroundTask())
        hot = Parent()->ControlAtPos(Parent()->ScreenToClient(cursor), false, true) == this;
    if (hot != mouseInControl_)
        SetHot(hot);
}
