/*
 * Implements the behaviour of the standard controls that sits above their toolkit widgets.
 * Messages run down a Dispatch chain: each control first takes Alt plus its caption's marked
 * letter through AccessLetterFor, then passes on to TNativeControl, which answers the dialog-code
 * query and shows a changed caption. Radio buttons that share a parent form a group: checking one
 * unchecks the rest and fires Click, and arrow keys step the check through the group. A radio
 * group builds one button per line of its item list, learns the user's choice through each
 * button's OnClick, and lays the buttons out again whenever its size, caption or columns change. A
 * memo turns every change to its line list into one SetText, and a bitmap button's kind presets
 * its caption, ModalResult, Default and Cancel.
 */
#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Setters.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Forms.h"

IMPLEMENT_CLASS(TNativeControl)
IMPLEMENT_CLASS(TButtonControl)
IMPLEMENT_CLASS(TButton)
IMPLEMENT_CLASS(TCheckBox)
IMPLEMENT_CLASS(TRadioButton)
IMPLEMENT_CLASS(TCustomEdit)
IMPLEMENT_CLASS(TEdit)
IMPLEMENT_CLASS(TMemo)
IMPLEMENT_CLASS(TGroupBox)
IMPLEMENT_CLASS(TRadioGroup)
IMPLEMENT_CLASS(TCustomListBox)
IMPLEMENT_CLASS(TListBox)
IMPLEMENT_CLASS(TComboBox)
IMPLEMENT_CLASS(TBitBtn)

// --- TNativeControl ---

void TNativeControl::Dispatch(TMessage& Message)
{
    // The dialog-code query is answered here and goes no further, so the base Dispatch never
    // handles it.
    if (Message.Msg == WM_GETDLGCODE) {
        Message.Result = DialogCode();
        return;
    }
    // The caption is shown before the base handler runs.
    if (Message.Msg == CM_TEXTCHANGED)
        ShowCaption();
    TWinControl::Dispatch(Message);
}

namespace {

// Alt and the letter the caption marks, for a control the user can reach:
// it acts in the key's turn, once every key before it is handled.
bool AccessLetterFor(const TMessage& Message, const TWinControl& Control)
{
    // The message's WParam is read as the typed character and matched against the caption's marked
    // letter; a control that cannot take the focus lets the key pass.
    return Message.Msg == CM_DIALOGCHAR && Control.CanFocus() &&
        ui::IsAccel(static_cast<char32_t>(Message.WParam), Control.Caption());
}

} // namespace

// The caption takes room above the controls of the box.
void TGroupBox::Dispatch(TMessage& Message)
{
    // The box takes no focus itself. Its letter moves the focus to the first control
    // FindNextControl yields from the start, and a Result of 1 marks the key as handled.
    if (AccessLetterFor(Message, *this)) {
        if (TWinControl* first = FindNextControl(nullptr, true, true))
            first->SetFocus();
        Message.Result = 1;
        return;
    }
    TNativeControl::Dispatch(Message);
    // Realign runs after the base handler so that aligned children fit the ContentsRect of the new
    // caption.
    if (Message.Msg == CM_TEXTCHANGED)
        Realign();
}

// --- buttons ---

TButtonControl::TButtonControl(TComponent* AOwner) : TNativeControl(AOwner) { SetTabStop(true); }

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::Click()
{
    // The form's ModalResult is set before the inherited click runs, so an OnClick handler already
    // sees it; mrNone leaves the form's value as it was.
    if (ModalResult != mrNone)
        if (TCustomForm* form = ParentForm())
            form->ModalResult = ModalResult;
    TButtonControl::Click();
}

void TButton::Dispatch(TMessage& Message)
{
    if (AccessLetterFor(Message, *this)) {
        Click();
        Message.Result = 1;
        return;
    }
    TButtonControl::Dispatch(Message);
}

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::SetState(TCheckBoxState Value)
{
    // Setting the same state again does nothing and fires no Click.
    if (!rtl::AssignIfChanged(state_, Value))
        return;
    // The new state reaches the widget by the same path that a freshly made widget's properties
    // take.
    NativeWidgetCreated();
    Click();
}

void TCheckBox::Toggle()
{
    switch (state_) {
    case cbUnchecked: SetState(cbChecked); break;
    // Grayed is reached only from checked and only when AllowGrayed is set.
    case cbChecked: SetState(AllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
    }
}

void TCheckBox::Dispatch(TMessage& Message)
{
    if (AccessLetterFor(Message, *this)) {
        SetFocus();
        Toggle();
        Message.Result = 1;
        return;
    }
    TButtonControl::Dispatch(Message);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetChecked(bool Value)
{
    // The early return on an unchanged value is what ends the recursion below: each sibling's
    // SetChecked(false) changes its flag once and returns without clicking.
    if (!rtl::AssignIfChanged(checked_, Value))
        return;
    NativeWidgetCreated();
    // Unchecking fires no Click; only the button that becomes checked reports.
    if (!Value)
        return;
    for (TRadioButton* other : Group())
        if (other != this)
            other->SetChecked(false);
    Click();
}

void TRadioButton::Dispatch(TMessage& Message)
{
    if (AccessLetterFor(Message, *this)) {
        SetFocus();
        SetChecked(true);
        Message.Result = 1;
        return;
    }
    TButtonControl::Dispatch(Message);
}

std::vector<TRadioButton*> TRadioButton::Group() const
{
    std::vector<TRadioButton*> group;
    // A button without a parent has an empty group, not even itself.
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* button = dynamic_cast<TRadioButton*>(parent->Controls(i)))
                group.push_back(button);
    return group;
}

namespace {

bool Reachable(const TRadioButton* button) { return button->TabStop() && button->CanFocus(); }

// The button an arrow leads to: step -1 or +1 through the group, round its
// end, past buttons the user cannot reach; nullptr when there is none.
TRadioButton* StepThrough(const std::vector<TRadioButton*>& group, const TRadioButton* from, int step)
{
    const auto count = static_cast<std::ptrdiff_t>(group.size());
    const std::ptrdiff_t start = std::find(group.begin(), group.end(), from) - group.begin();
    for (std::ptrdiff_t i = 1; i < count; ++i) {
        // The double modulo keeps the index in range when stepping backwards. With 4 buttons,
        // start 0 and step -1, i=1 gives ((0-1)%4+4)%4 = 3, the last button.
        TRadioButton* button = group[static_cast<size_t>(((start + step * i) % count + count) % count)];
        if (Reachable(button))
            return button;
    }
    // Every other button was unreachable, or the group holds only this one.
    return nullptr;
}

int ArrowStep(WORD Key)
{
    switch (Key) {
    case VK_UP:
    case VK_LEFT: return -1;
    case VK_DOWN:
    case VK_RIGHT: return 1;
    default: return 0;
    }
}

} // namespace

bool TRadioButton::EntersGroup() const
{
    // An unreachable button is never the tab entry, even when checked.
    if (!Reachable(this))
        return false;
    if (checked_)
        return true;
    const std::vector<TRadioButton*> group = Group();
    // A checked, reachable sibling is the entry, so this unchecked one is not.
    if (std::any_of(group.begin(), group.end(), [](TRadioButton* b) { return b->Checked() && Reachable(b); }))
        return false;
    // With no reachable button checked, only the first reachable one in the group enters. The
    // search cannot come up empty, because this button passed Reachable above.
    return *std::find_if(group.begin(), group.end(), Reachable) == this;
}

void TRadioButton::KeyDown(WORD& Key, TShiftState Shift)
{
    TButtonControl::KeyDown(Key, Shift);
    const int step = ArrowStep(Key);
    // Arrows with Alt or Ctrl are left for other handlers.
    if (step == 0 || Shift.Intersects({ssAlt, ssCtrl}))
        return;
    // Zeroing Key swallows the arrow so that nothing after this moves the focus again.
    Key = 0;
    TRadioButton* next = StepThrough(Group(), this, step);
    if (!next)
        next = this; // alone in its group: the arrow checks it
    // The focus first, as a click gives it: a handler of the click sees
    // the button that has it.
    next->SetFocus();
    next->SetChecked(true);
}

// --- edits ---

TCustomEdit::TCustomEdit(TComponent* AOwner) : TNativeControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

// A stored empty rectangle means the whole client area.
TRect TCustomEdit::TextArea() const { return textArea_.IsEmpty() ? ClientRect() : textArea_; }

UINT TCustomEdit::ClipboardMessageOfKey(WORD Key, TShiftState Shift)
{
    // Ctrl counts only without Alt. Shift+Ctrl combinations match none of the clipboard keys, and
    // Ctrl+Insert copies.
    const bool ctrl = Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
    const bool shiftOnly = Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
    if ((ctrl && !Shift.Contains(ssShift) && Key == 'V') || (shiftOnly && Key == VK_INSERT))
        return WM_PASTE;
    if ((ctrl && !Shift.Contains(ssShift) && Key == 'X') || (shiftOnly && Key == VK_DELETE))
        return WM_CUT;
    if (ctrl && !Shift.Contains(ssShift) && (Key == 'C' || Key == VK_INSERT))
        return WM_COPY;
    return 0;
}

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) { }

namespace {

// The lines of a list joined by CR LF, without a break after the last one.
std::string JoinLines(const TStrings& lines)
{
    std::string text = lines.Text();
    // This drops the two break characters after the last line. For the lines "a" and "b",
    // "a\r\nb\r\n" becomes "a\r\nb"; text shorter than two characters is returned as it is.
    if (text.size() >= 2)
        text.resize(text.size() - 2);
    return text;
}

} // namespace

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner), lines_(std::make_unique<TStringList>())
{
    // The lambda captures this, so the destructor clears OnChange before the list is destroyed.
    lines_->OnChange = [this](TObject*) { LinesChanged(); };
    SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() { lines_->OnChange = nullptr; }

TStrings& TMemo::Lines() { return *lines_; }

void TMemo::LinesChanged()
{
    // syncing_ makes a lines change that arrives while SetText runs return here instead of being
    // joined again.
    if (syncing_)
        return;
    syncing_ = true;
    SetText(JoinLines(*lines_));
    syncing_ = false;
}

// --- group boxes ---

TGroupBox::TGroupBox(TComponent* AOwner) : TNativeControl(AOwner)
{
    ControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 185, 105);
}

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner), items_(std::make_unique<TStringList>())
{
    ControlStyle.Exclude(csAcceptsControls);
    items_->OnChange = [this](TObject*) { RebuildButtons(); };
}

TRadioGroup::~TRadioGroup() { items_->OnChange = nullptr; }

TStrings& TRadioGroup::Items() { return *items_; }

void TRadioGroup::SetItemIndex(int Value)
{
    // Out-of-range values clamp, so -5 becomes -1 and anything past the last button becomes the
    // last. With no buttons the range is [-1, -1].
    Value = std::clamp(Value, -1, static_cast<int>(buttons_.size()) - 1);
    if (Value == itemIndex_)
        return;
    if (Value < 0) {
        // updating_ keeps ButtonClicked from reporting this uncheck.
        updating_ = true;
        buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(false);
        updating_ = false;
        itemIndex_ = -1;
        return;
    }
    // itemIndex_ is not set here: checking the button fires its OnClick, and ButtonClicked stores
    // the index and fires the group's Click.
    buttons_[static_cast<size_t>(Value)]->SetChecked(true); // reports through ButtonClicked
}

void TRadioGroup::SetColumns(int Value)
{
    // Columns stay within 1 to 16, so 0 becomes 1 and the division in ArrangeButtons never meets
    // zero.
    columns_ = std::clamp(Value, 1, 16);
    ArrangeButtons();
}

void TRadioGroup::ButtonClicked(int Index)
{
    // Reports come only from a button that has become checked and only outside updating_.
    if (updating_ || !buttons_[static_cast<size_t>(Index)]->Checked())
        return;
    itemIndex_ = Index;
    Click();
}

void TRadioGroup::RebuildButtons()
{
    // While rebuilding, re-checking the kept item must not fire the group's Click.
    updating_ = true;
    for (TRadioButton* button : buttons_)
        delete button;
    buttons_.clear();
    for (int i = 0; i < items_->Count(); ++i) {
        auto* button = new TRadioButton(this);
        button->SetCaption(items_->Strings(i));
        button->SetParent(this);
        // Each button's handler captures its own index, which stays valid until the next rebuild
        // replaces every button.
        button->OnClick = [this, i](TObject*) { ButtonClicked(i); };
        buttons_.push_back(button);
    }
    // An index past the new item count is dropped to -1; a smaller one stays and its button is
    // checked again.
    if (itemIndex_ >= static_cast<int>(buttons_.size()))
        itemIndex_ = -1;
    if (itemIndex_ >= 0)
        buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(true);
    updating_ = false;
    ArrangeButtons();
}

// The buttons fill the box below its caption, column by column.
void TRadioGroup::ArrangeButtons()
{
    if (buttons_.empty())
        return;
    int count = static_cast<int>(buttons_.size());
    // The row count rounds up. For 5 buttons in 2 columns, rows = 3, so button 3 goes to column 1,
    // row 0.
    int rows = (count + columns_ - 1) / columns_;
    const int left = 8, top = ContentsRect().Top, bottom = 6;
    // For a width of 200 and 2 columns, each column is (200 - 16) / 2 = 92. Widths and heights
    // never fall below 1, and each button is at most 24 high.
    int columnWidth = std::max(1, (Width() - 2 * left) / columns_);
    int rowHeight = std::max(1, (Height() - top - bottom) / rows);
    for (int i = 0; i < count; ++i)
        buttons_[static_cast<size_t>(i)]->SetBounds(left + (i / rows) * columnWidth, top + (i % rows) * rowHeight,
                                                    columnWidth, std::min(rowHeight, 24));
}

void TRadioGroup::BoundsChanged(const TRect& oldBounds)
{
    TGroupBox::BoundsChanged(oldBounds);
    ArrangeButtons();
}

void TRadioGroup::Dispatch(TMessage& Message)
{
    TGroupBox::Dispatch(Message);
    // The caption's height moves ContentsRect().Top, which is where the first row starts.
    if (Message.Msg == CM_TEXTCHANGED)
        ArrangeButtons();
}

// --- bitmap button ---

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), glyph_(std::make_unique<TBitmap>()) { }

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetNumGlyphs(int Value)
{
    // NumGlyphs stays within 1 to 4, and the glyph is shown again with the new count.
    numGlyphs_ = std::clamp(Value, 1, 4);
    GlyphChanged();
}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    struct KindInfo {
        const char* caption;
        TModalResult result;
    };
    static const KindInfo kinds[] = {
        {"", mrNone},
        {"OK", mrOk},
        {"Abbrechen", mrCancel},
        {"&Hilfe", mrNone},
        {"&Ja", mrYes},
        {"&Nein", mrNo},
        {"&Schließen", mrNone},
        {"Abbrechen", mrAbort},
        {"&Wiederholen", mrRetry},
        {"&Ignorieren", mrIgnore},
        {"&Alle", mrAll},
    };
    // kinds is indexed by the enum value, so its rows follow the order of TBitBtnKind. bkCustom
    // keeps the current caption, ModalResult, Default and Cancel.
    kind_ = Value;
    if (Value == bkCustom)
        return;
    SetCaption(kinds[Value].caption);
    ModalResult = kinds[Value].result;
    // OK and Yes become the default button; Cancel and No become the cancel button.
    Default = Value == bkOK || Value == bkYes;
    Cancel = Value == bkCancel || Value == bkNo;
}

void TBitBtn::Click()
{
    // A close button closes its form.
    if (kind_ == bkClose)
        if (TCustomForm* form = ParentForm()) {
            // On a form, the close kind skips TButton::Click altogether. Without a form it clicks
            // like any other button.
            form->Close();
            return;
        }
    TButton::Click();
}
