/*
 * A modal dialog for setting the show's pause between pictures in milliseconds, with its controls
 * built in code. On activation it loads the show's Pause into the spin edit, and each change
 * rewrites the seconds label beside it. OK, or Enter in the spin edit, writes the value back and
 * ends with mrOk. Cancel ends with mrCancel and leaves the show alone. Closing frees the form.
 */
#include "player/SpeedChg.h"

#include "core/VisteloNPics.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "player/PlayerHelp.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TSpeedChgForm)

namespace {

TLabel* NewLabel(TSpeedChgForm* Form, const std::string& Caption, int Left, int Top)
{
    auto* label = new TLabel(Form);
    label->SetParent(Form);
    label->SetCaption(Caption);
    // Only moves the label and keeps its own width and height.
    label->SetBounds(Left, Top, label->Width(), label->Height());
    return label;
}

TButton* NewButton(TSpeedChgForm* Form, const std::string& Caption, int Left, int Top)
{
    auto* button = new TButton(Form);
    button->SetParent(Form);
    button->SetCaption(Caption);
    button->SetBounds(Left, Top, 90, 25);
    return button;
}

// "(2,5s)" for 2500 ms: one decimal, written as the program writes numbers
// (German, with the decimal comma), whatever the desktop's locale.
std::string SecondsText(int Milliseconds)
{
    return "(" + rtl::FloatToStrF(Milliseconds / 1000.0, ffFixed, 15, 1) + "s)";
}

} // namespace

TSpeedChgForm::TSpeedChgForm(TComponent* AOwner, TVistelo& Show) : TForm(AOwner), show_(Show)
{
    SetCaption("Geschwindigkeit");
    HelpContext = PlayerHelp::Playing;
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(100);
    KeyPreview = true;

    PauseLabel = NewLabel(this, "Pause zwischen den Bildern:", 12, 12);
    PauseEdit = new TSpinEdit(this);
    PauseEdit->SetParent(this);
    PauseEdit->SetBounds(12, 32, 110, 22);
    // The arrows step by half a second, and MinValue keeps the pause at least 1 ms.
    PauseEdit->Increment = 500;
    PauseEdit->MinValue = 1;
    PauseEdit->MaxValue = 99999999;
    PauseEdit->OnChange = [this](TObject* Sender) { PauseEditChange(Sender); };
    UnitLabel = NewLabel(this, "ms", 128, 36);
    // Only a placeholder; FormActivate sets the real value.
    SecondsLabel = NewLabel(this, SecondsText(0), 152, 36);

    OKButton = NewButton(this, "&OK", 104, 66);
    OKButton->Default = true;
    OKButton->OnClick = [this](TObject* Sender) { OKButtonClick(Sender); };
    CancelButton = NewButton(this, "&Abbrechen", 200, 66);
    CancelButton->Cancel = true;
    CancelButton->ModalResult = mrCancel;

    OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    // KeyPreview makes the form see keys before the focused control, so these handlers check
    // ActiveControl themselves.
    OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { PauseEditKeyDown(Sender, Key, Shift); };
    OnKeyPress = [this](TObject* Sender, char32_t& Key) { PauseEditKeyPress(Sender, Key); };
}

TModalResult TSpeedChgForm::Execute() { return ShowModal(); }

void TSpeedChgForm::UpdateSecondsLabel() { SecondsLabel->SetCaption(SecondsText(PauseEdit->Value())); }

void TSpeedChgForm::FormActivate(TObject*)
{
    // This is read on each activation, so the dialog always starts from the show's current pause.
    PauseEdit->SetValue(show_.Pause);
    UpdateSecondsLabel();
}

void TSpeedChgForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TSpeedChgForm::PauseEditChange(TObject*) { UpdateSecondsLabel(); }

void TSpeedChgForm::PauseEditKeyDown(TObject*, WORD& Key, TShiftState)
{
    if (Key == VK_RETURN && ActiveControl() == PauseEdit) {
        // Clearing Key keeps Enter from also reaching the spin edit.
        Key = 0;
        OKButtonClick(this);
    }
}

void TSpeedChgForm::PauseEditKeyPress(TObject*, char32_t& Key)
{
    // The spin edit would refuse Enter with a beep.
    if (Key == U'\r' && ActiveControl() == PauseEdit)
        Key = 0;
}

void TSpeedChgForm::OKButtonClick(TObject*)
{
    // The show is written only here, so Cancel changes nothing.
    show_.Pause = PauseEdit->Value();
    // A nonzero ModalResult ends ShowModal, and Execute returns this value.
    ModalResult = mrOk;
}
