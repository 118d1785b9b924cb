/*
 * Builds the pair of repeating arrow buttons that step a spin edit, and TSpinEdit, a spin edit
 * that carries that pair. TSpinButton owns an up and a down TTimerSpeedButton and splits its
 * height between them. It turns their clicks into OnUpClick and OnDownClick and moves a focus
 * rectangle between them on keys and focus messages. TSpinEdit swaps its base's button for a
 * TSpinButton whose clicks step the value, accepts its own set of keys, and writes a clamped
 * number back when focus leaves.
 */
#include "widgets/Spin.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string>

#include "platform/rtl/DateTime.h"
#include "widgets/DrawUtils.h"

namespace {

// SetBounds keeps the spin button at least this wide.
constexpr int MinSpinWidth = 15;
constexpr int ArrowWidth = 9;
constexpr int ArrowHeight = 6;

// The default arrows: a black triangle on the fuchsia key, 9 by 6.
std::unique_ptr<TBitmap> DefaultArrow(bool Up)
{
    auto arrow = std::make_unique<TBitmap>(ArrowWidth, ArrowHeight);
    TCanvas& c = arrow->Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = clFuchsia;
    c.FillRect(Rect(0, 0, ArrowWidth, ArrowHeight));
    c.Brush.Color = clBlack;
    // Rows 1 to 4 hold black runs 1, 3, 5 and 7 pixels wide, centred on column 4; the down arrow
    // takes them in reverse order. Rows 0 and 5 stay fuchsia. For example, the up arrow's last run
    // is Rect(1, 4, 8, 5).
    for (int row = 0; row < 4; ++row) {
        int half = Up ? row : 3 - row;
        c.FillRect(Rect(4 - half, 1 + row, 5 + half, 2 + row));
    }
    return arrow;
}

// A leading '+' is allowed. Text outside the int range, or with anything after the digits, gives
// nothing.
std::optional<int> ParseInteger(const std::string& Text)
{
    const char* first = Text.data();
    const char* last = first + Text.size();
    if (first != last && *first == '+')
        ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

} // namespace

// ---------------------------------------------------------------------------
// TTimerSpeedButton

IMPLEMENT_CLASS(TTimerSpeedButton)

TTimerSpeedButton::TTimerSpeedButton(TComponent* AOwner) : TKsSpeedButton(AOwner)
{
    InitPause = 400;
    RepeatInterval = 100;
    SetLayout(blGlyphLeft);
}

void TTimerSpeedButton::SetTimeBtnState(TTimeBtnStates Value)
{
    timeBtnState_ = Value;
    // The tbAllowTimer flag is mirrored into SetAllowTimer, and the repaint shows or hides the
    // focus rectangle.
    SetAllowTimer(Value.Contains(tbAllowTimer));
    Invalidate();
}

void TTimerSpeedButton::Paint()
{
    TKsSpeedButton::Paint();
    if (!timeBtnState_.Contains(tbFocusRect))
        return;
    // The focus rectangle is inset 3 pixels and moves 1 pixel down and right while the button is
    // pressed.
    TRect focus = gfx::InflateRect(Rect(0, 0, Width(), Height()), -3, -3);
    if (State() == rbsDown)
        focus = gfx::OffsetRect(focus, 1, 1);
    Canvas()->DrawFocusRect(focus);
}

// ---------------------------------------------------------------------------
// TSpinButton

IMPLEMENT_CLASS(TSpinButton)

TSpinButton::TSpinButton(TComponent* AOwner) : TWinControl(AOwner)
{
    ControlStyle.Include(csOpaque);
    upButton_ = CreateArrow(true);
    downButton_ = CreateArrow(false);
    // The up arrow holds the focus mark first.
    focusedButton_ = upButton_;
    SetBounds(0, 0, 20, 25);
}

TTimerSpeedButton* TSpinButton::CreateArrow(bool Up)
{
    auto* arrow = new TTimerSpeedButton(this);
    arrow->SetParent(this);
    arrow->SetGlyph(*DefaultArrow(Up));
    arrow->SetNumGlyphs(1);
    arrow->SetTimeBtnState({tbAllowTimer});
    arrow->OnMouseDown = [this, arrow](TObject*, TMouseButton Button, TShiftState, int, int) {
        if (Button == mbLeft)
            ArrowPressed(arrow);
    };
    arrow->OnClick = [this, arrow](TObject*) { ArrowClicked(arrow); };
    return arrow;
}

void TSpinButton::SetUpGlyph(const TBitmap& Value)
{
    // An empty bitmap restores the default arrow with one glyph; a supplied bitmap keeps the
    // current glyph count.
    upButton_->SetGlyph(Value.Empty() ? *DefaultArrow(true) : Value);
    if (Value.Empty())
        upButton_->SetNumGlyphs(1);
}

void TSpinButton::SetDownGlyph(const TBitmap& Value)
{
    downButton_->SetGlyph(Value.Empty() ? *DefaultArrow(false) : Value);
    if (Value.Empty())
        downButton_->SetNumGlyphs(1);
}

void TSpinButton::SetFocusControl(TWinControl* Value)
{
    // The notification always moves to the new control, even when it is the same one.
    if (focusControl_)
        focusControl_->RemoveFreeNotification(this);
    focusControl_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TSpinButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_)
        focusControl_ = nullptr;
}

void TSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AWidth = std::max(AWidth, MinSpinWidth);
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The arrows are not laid out while loading.
    if (!(ComponentState() & csLoading))
        AdjustArrows(AWidth, AHeight);
}

void TSpinButton::AdjustArrows(int Width, int Height)
{
    // There is nothing to lay out until both arrows exist.
    if (!upButton_ || !downButton_)
        return;
    // For example, height 25 gives an up arrow 12 high at y 0 and a down arrow 14 high at y 11, so
    // row 11 is shared.
    const int upHeight = Height / 2;
    // The arrows share one pixel row.
    upButton_->SetBounds(0, 0, Width, upHeight);
    downButton_->SetBounds(0, upHeight - 1, Width, Height - upHeight + 1);
}

void TSpinButton::SetFocusBtn(TTimerSpeedButton* Arrow)
{
    // The mark moves only on a focusable tab-stop control and only to a different arrow. It is
    // cleared from the old arrow, and drawn on the new one only while the control is focused.
    if (!TabStop() || !CanFocus() || Arrow == focusedButton_)
        return;
    TTimeBtnStates old = focusedButton_->TimeBtnState();
    focusedButton_->SetTimeBtnState(old.Exclude(tbFocusRect));
    focusedButton_ = Arrow;
    if (Focused()) {
        TTimeBtnStates now = focusedButton_->TimeBtnState();
        focusedButton_->SetTimeBtnState(now.Include(tbFocusRect));
    }
}

void TSpinButton::ArrowPressed(TTimerSpeedButton* Arrow)
{
    SetFocusBtn(Arrow);
    // A press focuses the linked control when it can take focus; otherwise the spin button takes
    // focus itself.
    if (focusControl_ && focusControl_->TabStop() && focusControl_->CanFocus() && !focusControl_->Focused())
        focusControl_->SetFocus();
    else if (TabStop() && CanFocus() && !Focused())
        SetFocus();
}

void TSpinButton::ArrowClicked(TTimerSpeedButton* Arrow)
{
    // Any arrow other than the up arrow raises OnDownClick.
    TNotifyEvent& event = Arrow == upButton_ ? OnUpClick : OnDownClick;
    if (event)
        event(this);
}

void TSpinButton::KeyDown(WORD& Key, TShiftState Shift)
{
    switch (Key) {
    // Space clicks the arrow holding the mark. Up and Down move the mark and click that arrow, and
    // the key then still reaches the base handler.
    case VK_SPACE: focusedButton_->Click(); break;
    case VK_UP:
        SetFocusBtn(upButton_);
        upButton_->Click();
        break;
    case VK_DOWN:
        SetFocusBtn(downButton_);
        downButton_->Click();
        break;
    default: break;
    }
    TWinControl::KeyDown(Key, Shift);
}

void TSpinButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    // Arrow keys are asked for, so they reach KeyDown instead of moving between dialog controls;
    // the base handler is skipped.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The focus rectangle follows the window's own focus.
        TTimeBtnStates states = focusedButton_->TimeBtnState();
        if (Message.Msg == WM_SETFOCUS)
            states.Include(tbFocusRect);
        else
            states.Exclude(tbFocusRect);
        focusedButton_->SetTimeBtnState(states);
        break;
    }
    default: break;
    }
    TWinControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// TSpinEdit

IMPLEMENT_CLASS(TSpinEdit)

TSpinEdit::TSpinEdit(TComponent* AOwner) : TKsSpinEdit(AOwner)
{
    // Inside the base constructor, virtual calls resolve to the base's versions. Rebuilding here
    // swaps that button for a TSpinButton, and the SetBounds call reapplies the height floor and
    // the button placement.
    RebuildButton();
    SetBounds(Left(), Top(), Width(), Height());
}

void TSpinEdit::MakeButton()
{
    // The base FreeButton does not touch button_, so any earlier one is deleted here.
    delete button_;
    button_ = new TSpinButton(this);
    button_->SetBounds(0, 0, 15, 17);
    button_->SetParent(this);
    button_->SetFocusControl(this);
    button_->OnUpClick = [this](TObject* sender) { UpClick(sender); };
    button_->OnDownClick = [this](TObject* sender) { DownClick(sender); };
}

int TSpinEdit::ButtonWidth() const { return button_ ? button_->Width() : TKsSpinEdit::ButtonWidth(); }

void TSpinEdit::PlaceButton()
{
    if (!button_)
        return TKsSpinEdit::PlaceButton();
    // The button sits 5 pixels from the right edge, 5 pixels shorter than the edit.
    button_->SetBounds(Width() - button_->Width() - 5, 0, button_->Width(), Height() - 5);
    UpdateEditArea();
}

// Truncates toward zero.
int TSpinEdit::Value() const { return static_cast<int>(TKsSpinEdit::Value()); }

bool TSpinEdit::IsValidChar(char32_t Key) const
{
    const std::string& separator = rtl::FormatSettings.DecimalSeparator;
    const bool isSeparator = separator.size() == 1 && Key == static_cast<unsigned char>(separator[0]);
    // Signs, digits, a single-byte separator and control characters pass; Enter (13) does not.
    bool valid = Key == '+' || Key == '-' || (Key >= '0' && Key <= '9') || isSeparator || (Key < 32 && Key != 13);
    // With typing disabled, printable keys and backspace are refused, while other control
    // characters still pass.
    if (!EditorEnabled && valid && (Key >= 32 || Key == 8))
        valid = false;
    return valid;
}

// Leaving writes the clamped number back, also over text that is none.
void TSpinEdit::DoExit()
{
    TCustomEdit::DoExit();
    std::optional<int> typed = ParseInteger(Text());
    // Text that is no int, or that CheckValue would change, is replaced by the formatted Value.
    if (!typed || CheckValue(*typed) != *typed)
        SetValue(Value());
}

int TSpinEdit::MinHeight() const
{
    TBitmap scratch(1, 1);
    TCanvas& canvas = scratch.Canvas();
    canvas.Font.Assign(&Font());
    const int fontHeight = canvas.TextHeight("0");
    TFont systemFont;
    canvas.Font.Assign(&systemFont);
    const int systemHeight = canvas.TextHeight("0");
    constexpr int borderHeight = 1;
    // For example, a font 16 pixels high and a system font 13 high give 16 + 3 + 4 + 2 = 25.
    return fontHeight + std::min(systemHeight, fontHeight) / 4 + 4 * borderHeight + 2;
}
