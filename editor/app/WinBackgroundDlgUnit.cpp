/*
 * Sets up the Windows wallpaper that the editor makes from a show picture. The two switches in
 * unit Setup choose whether the editor's own picture settings or Windows' settings apply, and
 * whether the wallpaper change is kept. The constructor builds every control in code, anchors them
 * so the dialog can widen to fit its title, and loads the switches from Setup. Only OK writes them
 * back. "Jetzt wechseln" applies the dialog's unsaved choices for that one call. The autostart
 * button registers the editor to pick a random wallpaper from the current show file at each
 * Windows start.
 */
#include "editor/app/WinBackgroundDlgUnit.h"

#include "core/Setup.h"
#include "editor/app/WinBackground.h"
#include "editor/controls/FormKit.h"
#include "platform/ui/Autostart.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

#include <utility>

IMPLEMENT_CLASS(TWinBackgroundSetupDlg)

TWinBackgroundSetupDlg::TWinBackgroundSetupDlg(TComponent* AOwner, std::function<TPicInfoObject*()> CurrentPicture)
    : TForm(AOwner), currentPicture_(std::move(CurrentPicture))
{
    SetCaption("Windows-Hintergrundbild - Einstellungen");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(420);
    SetClientHeight(268);

    PictureGroup = FormKit::Boxed<TGroupBox>(this, " Bildeinstellungen: ", 8, 8, 404, 104);
    VisteloPrefsCheck = FormKit::Boxed<TRadioButton>(PictureGroup, "&Vistelo-Einstellungen verwenden", 12, 20, 240, 18);
    WindowsPrefsCheck = FormKit::Boxed<TRadioButton>(PictureGroup, "&Windows-Einstellungen verwenden", 12, 42, 240, 18);
    SaveChangeCheck = FormKit::Boxed<TCheckBox>(PictureGroup, "&Dauerhaft wechseln", 12, 72, 240, 18);
    ChangeWinBackgroundNow = FormKit::Boxed<TButton>(PictureGroup, "&Jetzt wechseln", 272, 66, 120, 25);
    ChangeWinBackgroundNow->OnClick = [this](TObject*) { ChangeWinBackgroundNowClick(); };
    // The button is enabled only if a callback was given and it returns a picture while the dialog
    // is being built. The click handler asks the callback again, because the picture may be gone
    // by then.
    ChangeWinBackgroundNow->SetEnabled(currentPicture_ && currentPicture_() != nullptr);

    AutostartGroup = FormKit::Boxed<TGroupBox>(this, " Autostart: ", 8, 120, 404, 104);
    AutostartText = FormKit::Boxed<TLabel>(
        AutostartGroup,
        "Die Ostrelind \"Vistelo\" kann Ihren Computer so einrichten, dass bei jedem Windowsneustart, ein anderes "
        "Hintergrundbild aus der aktuellen Vistelo ausgew\xC3\xA4hlt wird.",
        12, 20, 380, 44);
    AutostartText->SetWordWrap(true);
    AutoBackgroundBtn = FormKit::Boxed<TButton>(AutostartGroup, "automatischen Hintergrundbildwechsel &einrichten...",
                                                12, 68, 336, 25);
    AutoBackgroundBtn->OnClick = [this](TObject*) { AutoBackgroundBtnClick(); };

    const FormKit::TDialogButtons buttons = FormKit::DialogButtons(this, {.Left = 164, .Top = 234, .Gap = 4});
    OKBtn = buttons.OK;
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    CancelBtn = buttons.Cancel;
    HelpBtn = buttons.Help;
    HelpBtn->OnClick = [this](TObject*) { HelpBtnClick(); };
    SetHelpContexts();

    // As wide as the title: the boxes and the text grow, the buttons keep
    // to the right.
    for (TControl* control : {static_cast<TControl*>(PictureGroup), static_cast<TControl*>(AutostartGroup),
                              static_cast<TControl*>(AutostartText)})
        control->SetAnchors(TAnchors{akLeft, akTop, akRight});
    for (TControl* control : {static_cast<TControl*>(ChangeWinBackgroundNow), static_cast<TControl*>(OKBtn),
                              static_cast<TControl*>(CancelBtn), static_cast<TControl*>(HelpBtn)})
        control->SetAnchors(TAnchors{akRight, akTop});
    ui::WidenForTitle(*this);

    // Fills the radio buttons and the check box from Setup before the dialog is first shown, so
    // they open with the stored choices.
    FormActivate();
}

void TWinBackgroundSetupDlg::FormActivate()
{
    VisteloPrefsCheck->SetChecked(Setup::BackgroundVisteloPrefs);
    WindowsPrefsCheck->SetChecked(!Setup::BackgroundVisteloPrefs);
    SaveChangeCheck->SetChecked(Setup::BackgroundSaveChange);
}

void TWinBackgroundSetupDlg::OKBtnClick()
{
    // Only the Vistelo radio button is read, since the Windows one stands for the opposite value.
    // Setting ModalResult closes the modal dialog, and Cancel leaves both switches untouched.
    Setup::BackgroundVisteloPrefs = VisteloPrefsCheck->Checked();
    Setup::BackgroundSaveChange = SaveChangeCheck->Checked();
    ModalResult = mrOk;
}

void TWinBackgroundSetupDlg::ChangeWinBackgroundNowClick()
{
    TPicInfoObject* pic = currentPicture_ ? currentPicture_() : nullptr;
    if (!pic)
        return;
    // std::exchange puts the dialog's current choices into Setup while keeping the old values.
    // SetAsWinBackground then works with what the user sees on screen, and the two lines after it
    // put the stored values back so that only OK keeps them.
    const bool prefs = std::exchange(Setup::BackgroundVisteloPrefs, VisteloPrefsCheck->Checked());
    const bool saveChange = std::exchange(Setup::BackgroundSaveChange, SaveChangeCheck->Checked());
    EditorWallpaper::SetAsWinBackground(pic);
    Setup::BackgroundVisteloPrefs = prefs;
    Setup::BackgroundSaveChange = saveChange;
}

void TWinBackgroundSetupDlg::AutoBackgroundBtnClick()
{
    using namespace WinBackgroundDlg;
    // A show that was never saved has no file the autostart entry could name, so the user is told
    // to save it first.
    if (Setup::VisteloFilename == Unsaved) {
        ui::ShowMessage(SaveFirst);
        return;
    }
    const std::string program = Application->ExeName();
    // The entry starts the editor's own executable with the random-wallpaper switch for the
    // current show file.
    const ui::TAutostartEntry entry{"Vistelo", "Vistelo", {program, RandomWallpaperSwitch(Setup::VisteloFilename)}};
    // If the executable's name is empty, no entry is created and the failure message is shown.
    ui::ShowMessage(!program.empty() && ui::CreateAutostartEntry(AutostartFile, entry) ? AutostartDone
                                                                                       : AutostartFailed);
}

void TWinBackgroundSetupDlg::HelpBtnClick() { Application->HelpContext(HelpContext); }

// F1 on a setting shows its own topic; elsewhere the dialog's.
void TWinBackgroundSetupDlg::SetHelpContexts()
{
    HelpContext = WinBackgroundDlg::HelpContext;
    VisteloPrefsCheck->HelpContext = WinBackgroundDlg::HelpContext + 1;
    WindowsPrefsCheck->HelpContext = WinBackgroundDlg::HelpContext + 2;
    SaveChangeCheck->HelpContext = WinBackgroundDlg::HelpContext + 3;
    ChangeWinBackgroundNow->HelpContext = WinBackgroundDlg::HelpContext + 4;
    AutoBackgroundBtn->HelpContext = WinBackgroundDlg::HelpContext + 5;
}

namespace WinBackgroundDlg {

// For example, "C:\My Shows\x" contains a blank and gives -bC:\My Shows\x, which the joining step
// then wraps in double quotes. "D:\x" gives -b'D:\x'.
std::string RandomWallpaperSwitch(const std::string& ShowFile)
{
    // The session hands the entry's arguments over one by one; the editor
    // joins them (quoting one with a blank in double quotes) and splits the
    // line again, taking off those double quotes, or else the enclosing pair
    // of quotes of an argument without a blank.
    if (ShowFile.find(' ') != std::string::npos)
        return "-b" + ShowFile;
    return "-b'" + ShowFile + "'";
}

void ShowWinBackgroundSetup(TComponent* Owner, std::function<TPicInfoObject*()> CurrentPicture)
{
    // The dialog lives on the stack and is destroyed when ShowModal returns. Its result is not
    // needed, because OKBtnClick has already stored the switches.
    TWinBackgroundSetupDlg dialog(Owner, std::move(CurrentPicture));
    dialog.ShowModal();
}

} // namespace WinBackgroundDlg
