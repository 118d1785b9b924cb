#pragma once

// The editor's dialogs and assistants build their controls in code, laid out
// by hand at fixed places. Every control made here is put on its parent and
// owned by the form that parent belongs to, so the form frees it; a caller
// that builds a page before it is on a form names the owner itself.

#include "catalog/FormPanels.h"
#include "editor/controls/PagePicture.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// The buttons that step through an assistant.
enum class TStepButton { Back, Next, Finish, Cancel, Close };

struct TStepButtonPlace {
    TStepButton Kind;
    std::string Caption;
    int Left;
};

// An assistant's row of step buttons, made in the order given (so tabbing
// runs through them in that order).
struct TStepButtonRow {
    std::vector<TStepButtonPlace> Buttons;
    int Top = 0;
    int Width = 96;
    int Height = 25;
    // Every left is moved right past the page pictures.
    bool PictureRoom = true;
    // Fertigstellen goes off with Weiter on the last page.
    bool FinishFollowsNext = true;
};

// The frame of an assistant: its pages (tabs hidden, a picture at the left
// edge of each page that has one) and the row of step buttons below.
// Zurück and Weiter go to the neighbouring page, Fertigstellen to the last
// one; Zurück is off on the first page, Weiter on the last. Abbrechen (the
// Escape key's button) closes the form; what Schließen does is the
// assistant's. An assistant routes the steps itself where its pages are not
// a row, and refuses a step by its check.
class TAssistantFrame {
public:
    // The buttons and the page control call back into the frame.
    TAssistantFrame() = default;
    TAssistantFrame(const TAssistantFrame&) = delete;
    TAssistantFrame& operator=(const TAssistantFrame&) = delete;

    // The page control at a box of the form.
    TPageControl* PlacePages(TCustomForm* Form, int Left, int Top, int Width, int Height);
    // A new last page, named when a name is given; its picture, a JPEG
    // resource, is added once the pages are complete.
    TTabSheet* AddPage(const std::string& Name = "", const std::string& Picture = "");
    // The pages' pictures, then the button row below them.
    void CompletePages(const TStepButtonRow& Row);

    // Each page gets its help page, counted on from First, and F1 on the
    // form shows the help of the page in front. Once all pages are there.
    void GiveHelpByPage(int First);

    TPageControl* Pages() const { return pages_; }
    TButton* Button(TStepButton Kind) const;

    // Makes the page the active one (none: the page stays) and refreshes
    // the buttons and the page.
    void ShowPage(TTabSheet* Page);
    void ShowPage(int Index);
    // The buttons' enabling for the active page, then OnPageShown.
    void Refresh();
    void Next();
    void Back();
    void Finish();

    // The neighbouring pages of a page; nullptr at either end.
    TTabSheet* PageAfter(TTabSheet* Page) const;
    TTabSheet* PageBefore(TTabSheet* Page) const;

    // What the assistant adds whenever a page shows: its own enabling and
    // the page's refreshes.
    std::function<void()> OnPageShown;
    // Where Weiter and Zurück lead from a page, in place of the neighbour;
    // nullptr: the step is not taken.
    std::function<TTabSheet*(TTabSheet* From)> NextPageOf;
    std::function<TTabSheet*(TTabSheet* From)> PreviousPageOf;
    // Whether Weiter may leave the page; a refusal tells the user why.
    std::function<bool(TTabSheet* From)> CanLeave;

private:
    void MakeButtons(const TStepButtonRow& Row);

    TCustomForm* form_ = nullptr;
    TPageControl* pages_ = nullptr;
    std::vector<std::pair<TTabSheet*, std::string>> pictures_;
    std::vector<std::pair<TStepButton, TButton*>> buttons_;
    bool finishFollowsNext_ = true;
};

} // namespace FormKit
