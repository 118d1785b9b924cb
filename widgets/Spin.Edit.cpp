// The spin edit: its number in three text forms, its steps and keys, and
// the button it carries; and the narrow up-down it may carry instead of the
// diagonal button.

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Forms.h"
#include "widgets/DrawUtils.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TKsUpDown)
IMPLEMENT_CLASS(TKsSpinEdit)

namespace {

constexpr int VerticalScrollBarWidth = 16;

// Read on each call, so a later change to the format settings applies to the next parse or format.
const std::string& DecimalSeparator() { return rtl::FormatSettings.DecimalSeparator; }

// The whole text as a number of the type, or nothing. A decimal number too
// long for 32 bits is given as the end of that range it lies beyond.
struct TWhole {
    long long Value = 0;
    bool Overlong = false;
};
// Examples: "+12" in base 10 gives 12; "4294967296" gives {INT_MAX, true}; "-99999999999" gives
// {INT_MIN, true}; "12a" or empty text gives nothing. In base 16 a leading '+' is not skipped, and
// a value outside the 32-bit range gives nothing.
std::optional<TWhole> ParseWhole(const std::string& text, int base)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (base == 10 && first != last && *first == '+')
        ++first;
    long long value = 0;
    auto [end, error] = std::from_chars(first, last, value, base);
    // On overflow, from_chars still moves end past the digits, so the whole-text check also covers
    // overlong numbers.
    if (end != last || first == last)
        return std::nullopt;
    const bool outOfRange = error == std::errc::result_out_of_range || value < INT_MIN || value > INT_MAX;
    // first points past any '+', so a '-' here marks the negative side of the range.
    if (outOfRange && base == 10)
        return TWhole{*first == '-' ? INT_MIN : INT_MAX, true};
    if (error != std::errc() || outOfRange)
        return std::nullopt;
    return TWhole{value, false};
}

// Text that is no number reads as MinValue; a number too long to hold reads
// as the limit it lies beyond, not as MinValue: ten nines typed for a pause
// mean the longest pause, not none.
double WholeValue(const TKsSpinEdit& Edit, const std::optional<TWhole>& Whole)
{
    // For example, MinValue 2.7 gives 2.
    if (!Whole)
        return std::trunc(Edit.MinValue);
    // An overlong value is clamped and truncated. For example, with MaxValue 1000, "99999999999"
    // becomes INT_MAX and then 1000. When MinValue equals MaxValue, ClampValue passes INT_MAX
    // through unchanged.
    return Whole->Overlong ? std::trunc(Edit.ClampValue(double(Whole->Value))) : double(Whole->Value);
}

// from_chars only reads '.', so the first locale separator is swapped for one. With ',' as
// separator, "1,5" reads 1.5, "1.5" is refused, and "1,5,2" becomes "1.5,2" and fails the end
// check. Exponents such as "1e3" are accepted.
std::optional<double> ParseFloat(std::string text)
{
    const std::string& separator = DecimalSeparator();
    if (size_t at = text.find(separator); !separator.empty() && separator != "." && at != std::string::npos)
        text.replace(at, separator.size(), ".");
    else if (text.find('.') != std::string::npos && separator != ".")
        return std::nullopt;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

// Rounded half to even, and within the 32-bit range (counting past it stops
// at its end).
long long RoundToInt(double value)
{
    // For example, 2.5 gives 2, 3.5 gives 4 and 1e12 gives INT_MAX.
    return static_cast<long long>(std::clamp(std::nearbyint(value), double(INT_MIN), double(INT_MAX)));
}

} // namespace

// The smaller of the scroll-bar width constant and 15, which gives 15 here. TKsUpDown forces this
// width, and PlaceButton lays out the up-down with it.
int SpinButtonDefaultWidth() { return std::min(VerticalScrollBarWidth, 15); }

// ---------------------------------------------------------------------------
// TKsUpDown

TKsUpDown::TKsUpDown(TComponent* AOwner) : TCustomUpDown(AOwner)
{
    // The range -1..1 around position 0 lets a single press move the thumb to either sign;
    // Dispatch then puts it back to 0.
    SetOrientation(udVertical);
    SetMin(-1);
    SetMax(1);
    SetPosition(0);
    SetBounds(0, 0, SpinButtonDefaultWidth(), 25);
}

// OnClick is cleared first, so no handler into the owning edit runs during the base teardown.
TKsUpDown::~TKsUpDown() { OnClick = nullptr; }

// The requested width is ignored; the up-down is always the default spin width.
void TKsUpDown::SetBounds(int ALeft, int ATop, int, int AHeight)
{
    TCustomUpDown::SetBounds(ALeft, ATop, SpinButtonDefaultWidth(), AHeight);
}

// The sign of the thumb position tells the arrow; the position goes back
// to 0 so the next press moves it again.
void TKsUpDown::Dispatch(TMessage& Message)
{
    if ((Message.Msg != WM_VSCROLL && Message.Msg != WM_HSCROLL) || LOWORD(Message.WParam) != SB_THUMBPOSITION)
        return TCustomUpDown::Dispatch(Message);
    // A thumb message that arrives while one is being handled is dropped. The flag is also reset
    // when Click throws.
    if (scrolling_)
        return;
    scrolling_ = true;
    // HIWORD is read as a signed 16-bit position, so 0xFFFF is -1 and clicks btPrev.
    auto position = static_cast<std::int16_t>(HIWORD(Message.WParam));
    try {
        if (position > 0)
            Click(btNext);
        else if (position < 0)
            Click(btPrev);
    } catch (...) {
        scrolling_ = false;
        throw;
    }
    // The reset to 0 is sent only once the window handle exists.
    if (HandleAllocated())
        Perform(UDM_SETPOS, 0, 0);
    scrolling_ = false;
}

// ---------------------------------------------------------------------------
// TKsSpinEdit: the number

TKsSpinEdit::TKsSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    // Starts at "0" with the button of the default kind.
    SetText("0");
    RebuildButton();
}

TKsSpinEdit::~TKsSpinEdit()
{
    changing_ = true; // no change events from the teardown
    FreeButton();
}

double TKsSpinEdit::ClampValue(double NewValue) const
{
    // Equal limits, such as both 0, mean no limits: any value passes unchanged.
    if (MaxValue == MinValue)
        return NewValue;
    if (NewValue < MinValue)
        return MinValue;
    if (NewValue > MaxValue)
        return MaxValue;
    return NewValue;
}

double TKsSpinEdit::Value() const
{
    switch (valueType_) {
    // Float text that does not parse reads as MinValue, not truncated.
    case vtFloat: return ParseFloat(Text()).value_or(MinValue);
    case vtHex: return WholeValue(*this, ParseWhole(Text(), 16));
    default: return WholeValue(*this, ParseWhole(Text(), 10));
    }
}

int TKsSpinEdit::GetIntValue() const
{
    // Truncates toward zero, then clamps: -2.9 gives -2 and 3e10 gives INT_MAX.
    return static_cast<int>(std::clamp(std::trunc(Value()), double(INT_MIN), double(INT_MAX)));
}

std::string TKsSpinEdit::TextOfValue(double NewValue) const
{
    switch (valueType_) {
    case vtFloat: {
        char buffer[400];
        // Fixed notation with decimal_ places; for example, 3.14159 with 2 places gives "3.14".
        // The '.' written is then swapped for the locale separator, so "3,14" with ','.
        std::snprintf(buffer, sizeof buffer, "%.*f", decimal_, NewValue);
        std::string text = buffer;
        if (size_t dot = text.find('.'); dot != std::string::npos)
            text.replace(dot, 1, DecimalSeparator());
        return text;
    }
    case vtHex: {
        char buffer[20];
        // Rounded, then shown as the bit pattern of a 32-bit int, so 255 gives "FF" and -1 gives
        // "FFFFFFFF".
        std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(static_cast<int>(RoundToInt(NewValue))));
        return buffer;
    }
    default: return std::to_string(RoundToInt(NewValue));
    }
}

void TKsSpinEdit::SetValue(double NewValue) { SetText(TextOfValue(ClampValue(NewValue))); }

void TKsSpinEdit::SetValueType(TValueType Value)
{
    if (Value == valueType_)
        return;
    // The number is read under the old type so that it carries over. For example, float text 12.7
    // switched to integer becomes "13".
    const double current = this->Value();
    valueType_ = Value;
    SetValue(current);
    // Whole-number types round the increment. A value that rounds to 0, such as 0.4, becomes 1, so
    // a step still moves the value.
    if (Value != vtFloat) {
        Increment = std::nearbyint(Increment);
        if (Increment == 0)
            Increment = 1;
    }
}

void TKsSpinEdit::SetDecimal(int Value)
{
    // Places are kept between 0 and 255, and the current value is re-formatted with the new count.
    Value = std::clamp(Value, 0, 255);
    if (Value == decimal_)
        return;
    const double current = this->Value();
    decimal_ = Value;
    SetValue(current);
}

// ---------------------------------------------------------------------------
// TKsSpinEdit: steps, keys, focus

void TKsSpinEdit::Change()
{
    if (!changing_)
        TCustomEdit::Change();
}

void TKsSpinEdit::Step(bool Up)
{
    if (ReadOnly()) {
        DrawUtils::Beep();
        return;
    }
    const std::string before = Text();
    // changing_ keeps SetText from raising Change during the step. One Change follows only if the
    // text really differs, compared without regard to case, so hex "ff" and "FF" count as equal.
    changing_ = true;
    try {
        SetValue(Value() + (Up ? Increment : -Increment));
    } catch (...) {
        changing_ = false;
        throw;
    }
    changing_ = false;
    if (!rtl::AnsiSameText(Text(), before)) {
        Modified = true;
        Change();
    }
    // The top or bottom click event fires even when the value was already at its limit and the
    // text did not change.
    TNotifyEvent& event = Up ? OnTopClick : OnBottomClick;
    if (event)
        event(this);
}

void TKsSpinEdit::UpClick(TObject*) { Step(true); }

void TKsSpinEdit::DownClick(TObject*) { Step(false); }

bool TKsSpinEdit::IsValidChar(char32_t Key) const
{
    // Control characters pass while typing is allowed; otherwise all of them except backspace (8)
    // pass.
    if (Key < 32)
        return EditorEnabled || Key != 8;
    if (!EditorEnabled)
        return false;
    // Signs and digits are accepted at any position and any number of times.
    if (Key == '+' || Key == '-' || (Key >= '0' && Key <= '9'))
        return true;
    const std::string& text = Text();
    if (valueType_ == vtFloat) {
        const std::string& separator = DecimalSeparator();
        // A single-byte separator is accepted only if the text has none yet, and one exponent
        // letter only if it has none yet.
        if (separator.size() == 1 && Key == static_cast<unsigned char>(separator[0]))
            return text.find(separator) == std::string::npos;
        if (Key == 'e' || Key == 'E')
            return text.find_first_of("eE") == std::string::npos;
    }
    if (valueType_ == vtHex)
        return (Key >= 'A' && Key <= 'F') || (Key >= 'a' && Key <= 'f');
    return false;
}

void TKsSpinEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    // Up and Down step the value only when arrow keys are on; Key is then zeroed so the base does
    // not handle it again.
    if (!arrowKeys_ || (Key != VK_UP && Key != VK_DOWN))
        return;
    Step(Key == VK_UP);
    Key = 0;
}

// Enter and Escape work the dialog's default and cancel buttons; Enter
// puts no line break into the edit.
void TKsSpinEdit::KeyPress(char32_t& Key)
{
    if (!IsValidChar(Key)) {
        Key = 0;
        DrawUtils::Beep();
    }
    if (Key == 0)
        return;
    // Enter and Escape are sent to the form as CM_DIALOGKEY. Enter is then dropped, while Escape
    // still reaches the base handler.
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
        if (TCustomForm* form = ParentForm())
            form->Perform(CM_DIALOGKEY, Key, 0);
        if (Key == VK_RETURN)
            Key = 0;
    }
    if (Key != 0)
        TCustomEdit::KeyPress(Key);
}

void TKsSpinEdit::DoEnter()
{
    // Not selected while the left button is held, so focus coming from a click keeps the click's
    // caret.
    if (AutoSelect && !ui::GetShiftState().Contains(ssLeft))
        SelectAll();
    TCustomEdit::DoEnter();
}

void TKsSpinEdit::DoExit()
{
    TCustomEdit::DoExit();
    const double current = Value();
    // Only a value outside the limits is rewritten. Unparseable text reads as MinValue, which
    // clamps to itself, so that text is left as typed.
    if (ClampValue(current) != current)
        SetValue(current);
}

void TKsSpinEdit::SetArrowKeys(bool Value)
{
    arrowKeys_ = Value;
    PlaceButton();
}

void TKsSpinEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PASTE:
    case WM_CUT:
        // The user may only paste or cut while typing is allowed.
        if (!EditorEnabled || ReadOnly())
            return;
        break;
    case CM_ENABLEDCHANGED:
        // The up-down is enabled and also re-placed; the diagonal button only follows the enabled
        // state.
        if (upDown_) {
            upDown_->SetEnabled(Enabled());
            PlaceButton();
        }
        if (spinButton_)
            spinButton_->SetEnabled(Enabled());
        break;
    case CM_FONTCHANGED: PlaceButton(); break;
    default: break;
    }
    TCustomEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// TKsSpinEdit: the button

void TKsSpinEdit::SetButtonKind(TSpinButtonKind Value)
{
    if (Value == buttonKind_)
        return;
    buttonKind_ = Value;
    RebuildButton();
}

void TKsSpinEdit::FreeButton()
{
    // The click handler is detached before deletion so it cannot reach this edit mid-teardown.
    if (upDown_)
        upDown_->OnClick = nullptr;
    delete upDown_;
    delete container_; // with the spin button in it
    upDown_ = nullptr;
    container_ = nullptr;
    // All three pointers end null, so ButtonWidth and PlaceButton see no button until MakeButton
    // runs.
    spinButton_ = nullptr;
}

void TKsSpinEdit::RebuildButton()
{
    FreeButton();
    MakeButton();
    PlaceButton();
}

void TKsSpinEdit::MakeButton()
{
    // bkStandard makes the narrow up-down. Any other kind makes a square container, Height by
    // Height, whose spin button fills it and hands focus to the edit.
    if (buttonKind_ == bkStandard) {
        upDown_ = new TKsUpDown(this);
        upDown_->SetParent(this);
        upDown_->OnClick = [this](TObject*, TUDBtnType Button) {
            // A click first focuses the edit if it is a tab stop, can take focus and does not have
            // it yet.
            if (TabStop() && CanFocus() && !Focused())
                SetFocus();
            Button == btNext ? UpClick(this) : DownClick(this);
        };
        return;
    }
    container_ = new TWinControl(this);
    container_->SetParent(this);
    container_->SetBounds(0, 0, Height(), Height());
    spinButton_ = new TKsSpinButton(container_);
    spinButton_->SetParent(container_);
    spinButton_->SetFocusControl(this);
    spinButton_->SetAlign(alClient);
    spinButton_->OnTopClick = [this](TObject* sender) { UpClick(sender); };
    spinButton_->OnBottomClick = [this](TObject* sender) { DownClick(sender); };
}

int TKsSpinEdit::ButtonWidth() const
{
    if (upDown_)
        return upDown_->Width();
    if (spinButton_)
        return spinButton_->Width();
    // With no button, the text area still leaves room for the default width.
    return SpinButtonDefaultWidth();
}

void TKsSpinEdit::PlaceButton()
{
    if (upDown_) {
        upDown_->SetBounds(Width() - SpinButtonDefaultWidth(), 0, SpinButtonDefaultWidth(), Height());
    } else if (container_) {
        // Inside the edit's frame, which the toolkit draws within the
        // window: the button is not cut at its edges.
        constexpr int frame = 2;
        // Example: height 25 gives a side of 21 placed at x = Width - 23, y 2; the side never
        // drops below 1.
        const int side = std::max(1, Height() - 2 * frame);
        container_->SetBounds(Width() - side - frame, frame, side, side);
    }
    UpdateEditArea();
}

// The text stays left of the button.
void TKsSpinEdit::UpdateEditArea() { SetTextArea(Rect(0, 0, ClientWidth() - ButtonWidth() - 2, ClientHeight() + 1)); }

int TKsSpinEdit::MinHeight() const
{
    TBitmap scratch(1, 1);
    TCanvas& canvas = scratch.Canvas();
    canvas.Font.Assign(&Font());
    constexpr int borderHeight = 1;
    // For example, a font 13 pixels high gives 13 + 4 + 1 = 18. It is measured on a scratch
    // bitmap, so no window is needed.
    return canvas.TextHeight("0") + 4 * borderHeight + 1;
}

void TKsSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The height is never set below MinHeight, and the button is re-placed after every resize.
    TCustomEdit::SetBounds(ALeft, ATop, AWidth, std::max(AHeight, MinHeight()));
    PlaceButton();
}
