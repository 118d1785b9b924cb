#pragma once

// The panels and group boxes the catalog window and the editor's main window
// are built from. Here, below both, as inline functions: the player builds
// the catalog without the editor's controls. The rest of the form kit is in
// editor/controls/FormKit.h.

#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace FormKit {

// The room between a panel's edge and the group box it frames: the box's
// caption stays clear of the panel's neighbours.
constexpr int GroupMargin = 6;

// The form `Parent` is (or belongs to, through its owner); the parent itself
// when it belongs to nothing yet.
inline TComponent* OwnerFor(TWinControl* Parent)
{
    if (dynamic_cast<TCustomForm*>(Parent))
        return Parent;
    return Parent->Owner() ? Parent->Owner() : Parent;
}

// A panel without bevel or caption, only there to hold other controls.
inline TPanel* PlainPanel(TWinControl* Parent, TAlign Align, TComponent* Owner = nullptr)
{
    auto* panel = new TPanel(Owner ? Owner : OwnerFor(Parent));
    panel->SetParent(Parent);
    panel->SetAlign(Align);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption("");
    return panel;
}
// A group box filling its parent (a panel with a border of GroupMargin).
inline TGroupBox* FillingGroupBox(TWinControl* Parent, const std::string& Caption)
{
    auto* group = new TGroupBox(OwnerFor(Parent));
    group->SetParent(Parent);
    group->SetAlign(alClient);
    group->SetCaption(Caption);
    return group;
}

// The bar at the foot of a window that shows the long hints: the hint display
// finds it by its name "StatusBar".
inline TStatusBar* HintStatusBar(TCustomForm* Form)
{
    auto* bar = new TStatusBar(Form);
    bar->SetName("StatusBar");
    bar->SetParent(Form);
    bar->SetAlign(alBottom);
    return bar;
}

} // namespace FormKit
