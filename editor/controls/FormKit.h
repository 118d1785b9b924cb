#pragma once

// The editor's dialogs and assistants build their controls in code, laid out
// by hand at fixed places. Every control made here is put on its parent and
// owned by the form that parent belongs to, so the form frees it; a caller
// that builds a page before it is on a form names the owner itself.

#include "catalog/FormPanels.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

#include <string>

namespace FormKit {

// A control of a kind on `Parent` at a box.
template <class T> T* Place(TWinControl* Parent, int Left, int Top, int Width, int Height, TComponent* Owner = nullptr)
{
    auto* control = new T(Owner ? Owner : OwnerFor(Parent));
    control->SetParent(Parent);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

// A control with its caption at a box; a label then grows to its text.
template <class T> T* Captioned(TWinControl* Parent, const std::string& Caption, int Left, int Top, int Width,
                                int Height = 20, TComponent* Owner = nullptr)
{
    T* control = Place<T>(Parent, Left, Top, Width, Height, Owner);
    control->SetCaption(Caption);
    return control;
}

// A control with its caption that keeps its box: a label does not grow.
template <class T> T* Boxed(TWinControl* Parent, const std::string& Caption, int Left, int Top, int Width, int Height,
                            TComponent* Owner = nullptr)
{
    auto* control = new T(Owner ? Owner : OwnerFor(Parent));
    control->SetParent(Parent);
    control->SetCaption(Caption);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

// A label as wide as its text at a place.
TLabel* Label(TWinControl* Parent, const std::string& Caption, int Left, int Top, TComponent* Owner = nullptr);
// A label of a fixed box, its text aligned (and wrapped when asked) in it.
TLabel* FixedLabel(TWinControl* Parent, const std::string& Caption, int Left, int Top, int Width, int Height,
                   TAlignment Alignment = taLeftJustify, bool WordWrap = false);
// A text wrapped into a box of fixed width and height.
TLabel* Paragraph(TWinControl* Parent, const std::string& Caption, int Left, int Top, int Width, int Height);

// A push button that, when `Result` is given, closes its modal form with it.
template <class B = TButton> B* Button(TWinControl* Parent, const std::string& Caption, int Left, int Top, int Width,
                                       int Height, TModalResult Result = mrNone, TComponent* Owner = nullptr)
{
    B* button = Boxed<B>(Parent, Caption, Left, Top, Width, Height, Owner);
    button->ModalResult = Result;
    return button;
}

// The closing row of a dialog: OK (the default button, its click handled by
// the dialog), Abbrechen (closes with mrCancel) and, when wanted, Hilfe,
// side by side from Left.
struct TButtonRow {
    std::string OK = "&OK";
    std::string Cancel = "&Abbrechen";
    bool Help = true;
    int Left = 0;
    int Top = 0;
    int Width = 80;
    int Height = 25;
    int Gap = 8;
};
struct TDialogButtons {
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    TButton* Help = nullptr;
};
TDialogButtons DialogButtons(TWinControl* Parent, const TButtonRow& Row);

TPanel* PlainPanel(TWinControl* Parent, int Left, int Top, int Width, int Height, TComponent* Owner = nullptr);

// A tab sheet of `Pages` with its caption.
TTabSheet* Sheet(TPageControl* Pages, const std::string& Caption, TComponent* Owner);

// A number field at a box taking Min .. Max in steps of Step.
template <class E = TSpinEdit> E* SpinEdit(TWinControl* Parent, int Left, int Top, int Width, int Height, double Min,
                                           double Max, double Step = 1, TComponent* Owner = nullptr)
{
    E* edit = Place<E>(Parent, Left, Top, Width, Height, Owner);
    edit->MinValue = Min;
    edit->MaxValue = Max;
    edit->Increment = Step;
    return edit;
}

// A list to choose one of its entries from, typed text not taken.
TComboBox* DropDownList(TWinControl* Parent, int Left, int Top, int Width, int Height = 22);

} // namespace FormKit
