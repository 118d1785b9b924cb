/*
 * Builds the screen saver's settings dialog in code, fills it from the stored settings and writes
 * them back when OK is pressed. The constructor lays out the controls, with each group placed just
 * below the one before, and only then has FormCreate load ScreenSaverSetup's values into them.
 * OKBtnClick copies the controls back into those values and closes the dialog only after they were
 * written. Closing always frees the form (caFree), so ShowScreenSaverConfig runs it modally and
 * then processes pending messages before returning.
 */
#include "screensaver/ScreenSaverConfig.h"

#include "editor/controls/ComboEdit.h"
#include "editor/controls/FilenameEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "screensaver/ScreenSaverAbout.h"
#include "screensaver/ScreenSaverSetup.h"

IMPLEMENT_CLASS(TScreenSaverConfigForm)

namespace {

constexpr int Margin = 8;
constexpr int DialogWidth = 640;
// With the margin of 8 on both sides, a group is 640 - 16 = 624 wide and the lines inside it are
// 624 - 16 = 608 wide.
constexpr int GroupWidth = DialogWidth - 2 * Margin;
constexpr int InnerWidth = GroupWidth - 2 * Margin;
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 25;
constexpr int LineHeight = 20;

// A control of the dialog with its caption, inside Parent at the bounds.
template <class TControl>
TControl* NewControl(TScreenSaverConfigForm* Form, TWinControl* Parent, const std::string& Caption, TRect Bounds)
{
    auto* control = new TControl(Form);
    control->SetParent(Parent);
    control->SetCaption(Caption);
    control->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    return control;
}

TGroupBox* NewGroup(TScreenSaverConfigForm* Form, const std::string& Caption, int Top, int Height)
{
    // Groups are children of the form itself and span its width between the margins.
    return NewControl<TGroupBox>(Form, Form, Caption, Rect(Margin, Top, Margin + GroupWidth, Top + Height));
}

// A check box or radio button on its own line of a group.
template <class TControl>
TControl* NewChoice(TScreenSaverConfigForm* Form, TGroupBox* Group, const std::string& Caption, int Top)
{
    return NewControl<TControl>(Form, Group, Caption, Rect(Margin, Top, Margin + InnerWidth, Top + LineHeight));
}

template <class TControl>
TControl* NewButton(TScreenSaverConfigForm* Form, const std::string& Caption, int Left, int Top)
{
    return NewControl<TControl>(Form, Form, Caption, Rect(Left, Top, Left + ButtonWidth, Top + ButtonHeight));
}

} // namespace

TScreenSaverConfigForm::TScreenSaverConfigForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Vistelo - Bildschirmschoner");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(DialogWidth);
    CreateComponents();
    // Because every close frees the form, nothing may touch the dialog after Close() returns to
    // the message loop.
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    // Must follow CreateComponents, since it writes into controls that stay nullptr until then.
    FormCreate();
}

void TScreenSaverConfigForm::CreateComponents()
{
    FileGroup = NewGroup(this, " Abzuspielende Vistelo: ", Margin, 56);
    FilenameEdit = new TFilenameEdit(this);
    FilenameEdit->SetParent(FileGroup);
    // SetBounds takes left, top, width and height here, not the corners of a rect as NewControl
    // gets.
    FilenameEdit->SetBounds(Margin, 22, InnerWidth, 22);
    FilenameEdit->SetFilter("Vistelo-Dateien (*.VSF)|*.vsf|Alle Dateien (*.*)|*.*");
    FilenameEdit->SetDialogTitle("Vistelo für den Bildschirmschoner auswählen");
    FilenameEdit->SetDialogOptions({ofHideReadOnly, ofEnableSizing});

    // Each group starts one margin below the one above it: the file group at 8 with height 56 puts
    // this one at 72, and with height 50 the next one starts at 130.
    MiscGroup = NewGroup(this, " Verschiedenes: ", FileGroup->Top() + FileGroup->Height() + Margin, 50);
    MuteCheck = NewChoice<TCheckBox>(this, MiscGroup, "kein &Ton", 20);

    SaverGroup = NewGroup(this, " Bildschirmschoner: ", MiscGroup->Top() + MiscGroup->Height() + Margin, 130);
    ActivationLabel = new TLabel(this);
    ActivationLabel->SetParent(SaverGroup);
    ActivationLabel->SetAutoSize(false);
    ActivationLabel->SetWordWrap(true);
    ActivationLabel->SetBounds(Margin, 20, InnerWidth, 48);
    ActivationLabel->SetCaption(
        "Wenn sich eine Anwendung aktiviert, während der Bildschirmschoner läuft (z.B. wenn der "
        "Eingang einer eMail gemeldet wird), kann der Bildschirmschoner folgendermaßen "
        "reagieren:");
    DontIgnoreCheck = NewChoice<TRadioButton>(
        this, SaverGroup, "Bei Meldung einer anderen Anwendung den Bildschirmschoner beenden (Windowsstandard)", 72);
    IgnoreCheck = NewChoice<TRadioButton>(this, SaverGroup, "Meldung von anderen Anwendungen ignorieren", 98);

    // 130 + 130 + 8 = 268, so the client height set at the end is 268 + 25 + 8 = 301.
    const int buttonTop = SaverGroup->Top() + SaverGroup->Height() + Margin;
    // Buttons are right-aligned with one margin between them: OK at 640 - 294 = 346, Cancel at 444
    // and Info at 542, which ends at 632.
    OKBtn = NewButton<TButton>(this, "OK", DialogWidth - 3 * (ButtonWidth + Margin), buttonTop);
    OKBtn->Default = true;
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    CancelBtn = NewButton<TButton>(this, "Abbrechen", DialogWidth - 2 * (ButtonWidth + Margin), buttonTop);
    CancelBtn->Cancel = true;
    CancelBtn->OnClick = [this](TObject*) { CancelBtnClick(); };
    BitBtn1 = NewButton<TBitBtn>(this, "&Info", DialogWidth - ButtonWidth - Margin, buttonTop);
    BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
    SetClientHeight(buttonTop + ButtonHeight + Margin);
}

void TScreenSaverConfigForm::FormCreate()
{
    using namespace ScreenSaverSetup;
    ReadScreenSaverSettings();
    MuteCheck->SetChecked(Mute);
    try {
        FilenameEdit->SetFileName(Filename);
    } catch (const EComboEditError&) {
        // A stored name no file can have (the registry file is edited by
        // hand too): shown as it is, so that the user sees it and can mend
        // it, instead of the dialog not opening at all.
        FilenameEdit->SetText(Filename);
    }
    // Both radio buttons are set, so exactly one of them is checked whatever value was stored.
    DontIgnoreCheck->SetChecked(!IgnoreOtherApplications);
    IgnoreCheck->SetChecked(IgnoreOtherApplications);
}

void TScreenSaverConfigForm::OKBtnClick()
{
    using namespace ScreenSaverSetup;
    Mute = MuteCheck->Checked();
    Filename = FilenameEdit->FileName();
    // Only IgnoreCheck is read, because its radio partner always holds the opposite value.
    IgnoreOtherApplications = IgnoreCheck->Checked();
    // Settings that were not stored must not look stored: the dialog stays
    // open, so the user can try again or cancel.
    if (const std::string why = WriteScreenSaverSettings(); !why.empty()) {
        // The fixed text and the reason are set apart by an empty line.
        ui::MessageDlg(std::string(ScreenSaverConfig::SettingsNotSavedText) + "\r\r" + why, mtError, {mbOK}, 0);
        return;
    }
    Close();
}

void TScreenSaverConfigForm::CancelBtnClick() { Close(); }

void TScreenSaverConfigForm::BitBtn1Click()
{
    // Owned by the dialog and shown modally; it is not freed here.
    auto* about = new TScreenSaverAboutForm(this);
    about->ShowModal();
}

namespace ScreenSaverConfig {

void ShowScreenSaverConfig()
{
    // The application must be initialized before the first form is created.
    Application->Initialize();
    auto* form = new TScreenSaverConfigForm(nullptr);
    form->ShowModal();
    // The dialog frees itself once the loop handles its release.
    Application->ProcessMessages();
}

} // namespace ScreenSaverConfig
