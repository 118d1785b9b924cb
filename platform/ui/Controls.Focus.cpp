// The keyboard focus and the tab order of windowed controls.

#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

// A group of radio buttons is one stop: Tab enters it at the button the
// group names and leaves it with the next Tab; the arrows move within it.
bool StopsTab(const TWinControl& candidate, const TWinControl* current)
{
    const auto* radio = dynamic_cast<const TRadioButton*>(&candidate);
    if (!radio)
        return candidate.TabStop();
    const bool leavingItsGroup = current && current->Parent() == radio->Parent() &&
        dynamic_cast<const TRadioButton*>(current);
    return !leavingItsGroup && radio->EntersGroup();
}

} // namespace

// Only windowed siblings are counted, so graphic controls take no place in the order. With parent
// controls [label, edit, button], the button's order is 1. The result is -1 without a parent, or
// if this is not among the parent's controls.
int TWinControl::TabOrder() const
{
    if (!parent_)
        return -1;
    int order = 0;
    for (TControl* c : parent_->controls_) {
        if (c == this)
            return order;
        if (dynamic_cast<TWinControl*>(c))
            ++order;
    }
    return -1;
}

// The control is removed and then reinserted after Value windowed siblings. Graphic controls are
// skipped while counting, and a Value of 0 or below puts it first.
void TWinControl::SetTabOrder(int Value)
{
    if (!parent_)
        return;
    auto& list = parent_->controls_;
    std::erase(list, static_cast<TControl*>(this));
    int order = 0;
    auto it = list.begin();
    // A Value larger than the number of windowed siblings runs off the end, so the control goes
    // last.
    for (; it != list.end() && order < Value; ++it)
        if (dynamic_cast<TWinControl*>(*it))
            ++order;
    list.insert(it, this);
}

// Every ancestor must be visible and enabled: one hidden panel makes all its children unfocusable.
// A control that belongs to no form can never take focus.
bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return ParentForm() != nullptr;
}

void TWinControl::SetFocus()
{
    if (!CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    // Inside a form, focus goes through the form so it records the active control. A form itself
    // changes the window system focus directly.
    if (TCustomForm* form = ParentForm(); form && form != this)
        form->SetActiveControl(this);
    else
        ui::ChangeFocus(Handle());
}

// Depth-first order: each windowed child comes right before its own windowed descendants, so Tab
// walks into a panel before moving past it.
std::vector<TWinControl*> TWinControl::TabOrderList() const
{
    std::vector<TWinControl*> list;
    for (TControl* c : controls_) {
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            list.push_back(w);
            std::vector<TWinControl*> inner = w->TabOrderList();
            list.insert(list.end(), inner.begin(), inner.end());
        }
    }
    return list;
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const
{
    std::vector<TWinControl*> list = TabOrderList();
    if (list.empty())
        return nullptr;
    auto n = static_cast<std::ptrdiff_t>(list.size());
    auto it = std::find(list.begin(), list.end(), CurControl);
    // When CurControl is not in the list, start sits just outside it. The first step then lands on
    // index 0 going forward, or on n-1 going back.
    std::ptrdiff_t start = it == list.end() ? (GoForward ? -1 : n) : it - list.begin();
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        // The double modulo keeps the index in range when stepping backwards. With n=4, start 0
        // and step 1: (-1 % 4 + 4) % 4 = 3.
        std::ptrdiff_t i = ((start + (GoForward ? step : -step)) % n + n) % n;
        TWinControl* candidate = list[static_cast<size_t>(i)];
        // At most n steps visit each entry once. CurControl itself is never returned, and nullptr
        // means nothing qualifies.
        if (candidate != CurControl && candidate->CanFocus() && (!CheckTabStop || StopsTab(*candidate, CurControl)))
            return candidate;
    }
    return nullptr;
}

bool TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop);
    if (!next)
        return false;
    next->SetFocus();
    return true;
}

// A control without a handle is never focused.
bool TWinControl::Focused() const { return handle_ && ui::GetFocus() == handle_; }
