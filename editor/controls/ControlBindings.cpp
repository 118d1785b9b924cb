/*
 * Each binding method packs one row: the row's controls, a closure that writes the value into
 * them, a closure that reads them back and reports a change, and a closure that hooks a store into
 * the control's change event. Rows are only appended, and the rows vector is the one list every
 * whole-dialog operation walks. Show and ShowWithin run the show closures with showing_ raised,
 * Store runs every store closure, and StoreOnChange wires each row's store into its control so
 * that events fired by showing do not write back.
 */
#include "editor/controls/ControlBindings.h"

#include <utility>

#include "platform/ui/StdCtrls.h"
#include "widgets/Spin.h"

namespace {

// Runs store before the handler the event had.
void StoreFirst(TNotifyEvent& Event, std::function<void()> Store)
{
    // The old handler is copied into the closure before Event is overwritten. Hooking the same
    // event twice stacks both stores in front, with the later store running first.
    Event = [Store = std::move(Store), previous = Event](TObject* Sender) {
        Store();
        if (previous)
            previous(Sender);
    };
}

// The walk starts at the control itself, so a control that is the page counts as lying on it.
bool Lies(const TControl* Control, const TWinControl& Page)
{
    for (const TControl* at = Control; at; at = at->Parent())
        if (at == &Page)
            return true;
    return false;
}

// Puts the control's reading into the value when they differ.
template <class T> bool Put(const TBoundValue<T>& Value, const T& Reading)
{
    // Comparing first means the setter runs only on a real change, and the result feeds the
    // changed flag that Store reports.
    if (Value.Get() == Reading)
        return false;
    Value.Set(Reading);
    return true;
}

} // namespace

TBoundValue<bool> Negated(bool& Variable)
{
    // Both directions flip, so a set variable shows an unchecked box and a checked box stores
    // false.
    return {[&Variable] { return !Variable; }, [&Variable](const bool& Value) { Variable = !Value; }};
}

TBoundValue<int> BoundChoice(bool& Variable)
{
    // Any nonzero index stores true; the second button (index 1) sets the flag, the first clears
    // it.
    return {[&Variable] { return Variable ? 1 : 0; }, [&Variable](const int& Value) { Variable = Value != 0; }};
}

void TControlBindings::Add(Row NewRow) { rows_.push_back(std::move(NewRow)); }

void TControlBindings::Check(TCheckBox* Box, TBoundValue<bool> Value)
{
    Add({{Box},
         [Box, Value] { Box->SetChecked(Value.Get()); },
         [Box, Value] { return Put(Value, Box->Checked()); },
         [Box](std::function<void()> Store) { StoreFirst(Box->OnClick, std::move(Store)); }});
}

void TControlBindings::Radios(std::vector<TRadioButton*> Buttons, TBoundValue<int> Value, int Unchecked)
{
    auto show = [Buttons, Value] {
        const int value = Value.Get();
        // A value outside 0 to size minus 1 checks no button, e.g. 3 with three buttons.
        if (value >= 0 && value < static_cast<int>(Buttons.size()))
            Buttons[static_cast<size_t>(value)]->SetChecked(true);
    };
    auto store = [Buttons, Value, Unchecked] {
        // The first checked button decides, so its index is what gets stored.
        for (size_t i = 0; i < Buttons.size(); ++i)
            if (Buttons[i]->Checked())
                return Put(Value, static_cast<int>(i));
        return Put(Value, Unchecked);
    };
    auto onChange = [Buttons](const std::function<void()>& Store) {
        // Every button gets a copy of the same store, so a click on any of them stores the whole
        // group.
        for (TRadioButton* button : Buttons)
            StoreFirst(button->OnClick, Store);
    };
    Add({std::vector<TControl*>(Buttons.begin(), Buttons.end()), show, store, onChange});
}

void TControlBindings::Number(TKsSpinEdit* Edit, TBoundValue<std::int32_t> Value)
{
    Add({{Edit},
         [Edit, Value] { Edit->SetValue(Value.Get()); },
         // What is stored lies within the edit's limits, also when typed outside them.
         [Edit, Value] { return Put(Value, static_cast<std::int32_t>(Edit->ClampValue(Edit->GetIntValue()))); },
         [Edit](std::function<void()> Store) { StoreFirst(Edit->OnChange, std::move(Store)); }});
}

void TControlBindings::Text(TCustomEdit* Edit, TBoundValue<std::string> Value)
{
    Add({{Edit},
         [Edit, Value] { Edit->SetText(Value.Get()); },
         [Edit, Value] { return Put(Value, Edit->Text()); },
         [Edit](std::function<void()> Store) { StoreFirst(Edit->OnChange, std::move(Store)); }});
}

void TControlBindings::Index(TComboBox* List, TBoundValue<int> Value)
{
    Add({{List},
         [List, Value] { List->SetItemIndex(Value.Get()); },
         [List, Value] { return List->ItemIndex() >= 0 && Put(Value, List->ItemIndex()); },
         [List](std::function<void()> Store) { StoreFirst(List->OnChange, std::move(Store)); }});
}

void TControlBindings::Custom(std::vector<TControl*> Controls, std::function<void()> Show, std::function<bool()> Store)
{
    // The hook-up closure does nothing, so StoreOnChange leaves this row alone.
    Add({std::move(Controls), std::move(Show), std::move(Store), [](const std::function<void()>&) {}});
}

void TControlBindings::ShowRow(const Row& Shown) const
{
    // The outer flag is restored rather than cleared, so a show closure that itself shows other
    // bindings keeps showing_ up until the outermost show ends.
    const bool outer = showing_;
    showing_ = true;
    Shown.Show();
    showing_ = outer;
}

void TControlBindings::Show() const
{
    for (const Row& row : rows_)
        ShowRow(row);
}

void TControlBindings::ShowWithin(const TWinControl& Page) const
{
    for (const Row& row : rows_)
        if (Lies(row.Controls.front(), Page))
            ShowRow(row);
}

bool TControlBindings::Store() const
{
    bool changed = false;
    for (const Row& row : rows_)
        changed = row.Store() || changed;
    return changed;
}

void TControlBindings::StoreOnChange()
{
    // By index: rows added later may move the rows in memory.
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i].OnChange([this, i] {
            // Programmatic SetChecked or SetText during Show fire the same events; this check
            // keeps them from storing the value that is being shown.
            if (!showing_)
                rows_[i].Store();
        });
}

std::vector<std::vector<TControl*>> TControlBindings::Controls() const
{
    std::vector<std::vector<TControl*>> controls;
    for (const Row& row : rows_)
        controls.push_back(row.Controls);
    return controls;
}
