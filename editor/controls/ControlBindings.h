#pragma once

// Ties a dialog's controls to the values they edit. Each row names one
// control (or one group of radio buttons) and the value it shows, so that
// showing the values, storing them back and storing a control the moment the
// user changes it all come from that one row: a control cannot be shown from
// one value and stored into another, nor be left out of either.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TCheckBox;
class TComboBox;
class TControl;
class TCustomEdit;
class TKsSpinEdit;
class TRadioButton;
class TWinControl;

// A value a control edits, read and written through two functions: a
// variable, a field written through its setter, a flag shown negated.
template <class T> struct TBoundValue {
    std::function<T()> Get;
    std::function<void(const T&)> Set;
};

// A plain variable (or field) as a bound value.
template <class T> TBoundValue<T> Bound(T& Variable)
{
    return {[&Variable] { return Variable; }, [&Variable](const T& Value) { Variable = Value; }};
}

// A flag that the check box shows the other way round.
TBoundValue<bool> Negated(bool& Variable);

// A switch shown by two radio buttons: the first stands for false.
TBoundValue<int> BoundChoice(bool& Variable);

// An enumeration shown by radio buttons or a list's item index.
template <class E> TBoundValue<int> BoundEnum(E& Variable)
{
    return {[&Variable] { return static_cast<int>(Variable); },
            [&Variable](const int& Value) { Variable = static_cast<E>(Value); }};
}

class TControlBindings {
public:
    void Check(TCheckBox* Box, TBoundValue<bool> Value);
    void Check(TCheckBox* Box, bool& Variable) { Check(Box, Bound(Variable)); }
    // The buttons stand for the values 0, 1, 2, ... in their order; a value
    // no button stands for checks none and leaves the others as they are.
    // Stored while no button is checked, the value is Unchecked.
    void Radios(std::vector<TRadioButton*> Buttons, TBoundValue<int> Value, int Unchecked = 0);
    // A whole number; the edit's own limits hold what the user can store.
    void Number(TKsSpinEdit* Edit, TBoundValue<std::int32_t> Value);
    void Number(TKsSpinEdit* Edit, std::int32_t& Variable) { Number(Edit, Bound(Variable)); }
    void Text(TCustomEdit* Edit, TBoundValue<std::string> Value);
    void Text(TCustomEdit* Edit, std::string& Variable) { Text(Edit, Bound(Variable)); }
    // The list's item index.
    void Index(TComboBox* List, TBoundValue<int> Value);

    // A value no control above can show alone (a list, a picture, a name
    // shown otherwise than stored): Show fills the controls, Store takes
    // them back and tells whether the value changed. It is not stored on
    // change.
    void Custom(std::vector<TControl*> Controls, std::function<void()> Show, std::function<bool()> Store);

    // Every value into its control.
    void Show() const;
    // The values of the controls that lie on Page (at any depth).
    void ShowWithin(const TWinControl& Page) const;
    // Every control into its value, in the order of the rows; true when a
    // value changed.
    bool Store() const;
    // From now on every bound control stores its value as soon as it
    // changes, before the handler it had runs; not while the values are
    // being shown.
    void StoreOnChange();
    // True while Show or ShowWithin fill the controls.
    bool Showing() const { return showing_; }

    // The controls of each row, in the order of the rows.
    std::vector<std::vector<TControl*>> Controls() const;

private:
    struct Row {
        std::vector<TControl*> Controls;
        std::function<void()> Show;
        std::function<bool()> Store;
        std::function<void(std::function<void()>)> OnChange;
    };
    void Add(Row NewRow);
    void ShowRow(const Row& Shown) const;

    std::vector<Row> rows_;
    mutable bool showing_ = false;
};
