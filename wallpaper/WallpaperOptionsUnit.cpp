/*
 * Builds the options dialog in code and moves the settings between it and the WallPaperSetup
 * globals. The constructor lays out the controls and fills them from the globals. OK writes the
 * values back, and Cancel leaves the globals untouched; both end the modal loop through
 * ModalResult. The interval is shown in seconds and kept in milliseconds.
 */
#include "wallpaper/WallpaperOptionsUnit.h"

#include "core/Tools.h"
#include "editor/controls/FilenameEdit.h"
#include "platform/rtl/Files.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "wallpaper/WallPaperSetup.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TOptionsForm)

namespace {

// Owner and Parent are separate: the form owns every control, while a group box or panel hosts it.
template <class T> T* NewControl(TWinControl* Parent, TComponent* Owner, int Left, int Top, int Width, int Height)
{
    auto* control = new T(Owner);
    control->SetParent(Parent);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

TLabel* NewLabel(TWinControl* Parent, TComponent* Owner, const std::string& Caption, int Left, int Top, int Width)
{
    auto* label = NewControl<TLabel>(Parent, Owner, Left, Top, Width, 16);
    label->SetCaption(Caption);
    return label;
}

TPanel* NewPanel(TWinControl* Parent, TComponent* Owner, int Top)
{
    // Each panel is indented 24 pixels inside its group and has no bevel, so it reads as part of
    // the check box above it.
    auto* panel = NewControl<TPanel>(Parent, Owner, 24, Top, 320, 28);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption("");
    return panel;
}

} // namespace

TOptionsForm::TOptionsForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Optionen - Wallpaper-Vistelo");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // As wide as the longest check box's caption.
    SetClientWidth(416);
    SetClientHeight(238);

    FilenameGroup = NewControl<TGroupBox>(this, this, 8, 8, 400, 56);
    FilenameGroup->SetCaption(" Vistelodateiname: ");
    FilenameEdit = NewControl<TFilenameEdit>(FilenameGroup, this, 12, 22, 376, 21);
    FilenameEdit->SetFilter("Vistelos (*.VSF)|*.VSF");
    // The two dialog options are added to the edit's own options rather than replacing them.
    FilenameEdit->SetDialogOptions(FilenameEdit->DialogOptions() + TOpenOptions{ofHideReadOnly, ofEnableSizing});

    OtherGroup = NewControl<TGroupBox>(this, this, 8, 72, 400, 124);
    OtherGroup->SetCaption(" Sonstiges: ");
    UserIntervalCheck = NewControl<TCheckBox>(OtherGroup, this, 12, 20, 380, 18);
    UserIntervalCheck->SetCaption("Anderes &Zeitintervall benutzen (sonst das aus der Vistelo)");
    UserIntervalCheck->OnClick = [this](TObject*) { UserIntervalCheckClick(); };
    IntervalPanel = NewPanel(OtherGroup, this, 40);
    TLabel* intervalLabel = NewLabel(IntervalPanel, this, "&Intervall:", 0, 6, 60);
    UserIntervalEdit = NewControl<TKsSpinEdit>(IntervalPanel, this, 64, 2, 72, 21);
    intervalLabel->SetFocusControl(UserIntervalEdit);
    // 1 to 99999 seconds fits the five digits allowed; 99999 s becomes 99,999,000 ms, which fits
    // the int32 UserInterval.
    UserIntervalEdit->MinValue = 1;
    UserIntervalEdit->MaxValue = 99999;
    UserIntervalEdit->Increment = 10;
    UserIntervalEdit->SetMaxLength(5);
    NewLabel(IntervalPanel, this, "(in Sekunden)", 144, 6, 100);

    // The quit password is set only in the ini file.
    UseQuitPasswordCheck = NewControl<TCheckBox>(OtherGroup, this, 12, 72, 380, 18);
    UseQuitPasswordCheck->SetCaption("&Passwort zum Beenden");
    UseQuitPasswordCheck->OnClick = [this](TObject*) { UseQuitPasswordCheckClick(); };
    // Hidden and disabled, yet still filled and read back, so OK returns the loaded quit settings
    // unchanged.
    UseQuitPasswordCheck->SetVisible(false);
    UseQuitPasswordCheck->SetEnabled(false);
    PasswordPanel = NewPanel(OtherGroup, this, 92);
    TLabel* passwordLabel = NewLabel(PasswordPanel, this, "Pass&wort:", 0, 6, 60);
    PasswordEdit = NewControl<TEdit>(PasswordPanel, this, 64, 2, 160, 21);
    passwordLabel->SetFocusControl(PasswordEdit);
    PasswordEdit->SetPasswordChar('*');
    PasswordPanel->SetVisible(false);
    PasswordPanel->SetEnabled(false);

    Button1 = NewControl<TButton>(this, this, 124, 204, 80, 25);
    Button1->SetCaption("&OK");
    Button1->Default = true;
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Button2 = NewControl<TButton>(this, this, 212, 204, 80, 25);
    Button2->SetCaption("&Abbrechen");
    Button2->Cancel = true;
    Button2->OnClick = [this](TObject*) { Button2Click(); };

    // Called from the constructor, so the controls hold the current settings before the dialog is
    // shown.
    FormActivate();
}

void TOptionsForm::FormActivate()
{
    using namespace WallPaperSetup;
    UserIntervalCheck->SetChecked(UseUserInterval);
    FilenameEdit->SetInitialDir(rtl::ExtractFilePath(ShowFilename));
    FilenameEdit->SetText(FilenameEdit::QuoteFileName(ShowFilename));
    // Integer division drops the milliseconds: 60000 shows as 60, while 1500 would show as 1 and
    // be saved as 1000.
    UserIntervalEdit->SetIntValue(UserInterval / 1000);
    // The panel's enabled state follows the check box on load and on each click.
    Tools::ChangeEnabled(IntervalPanel, UserIntervalCheck->Checked());
    UseQuitPasswordCheck->SetChecked(UseQuitPassword);
    PasswordEdit->SetText(QuitPassword);
    Tools::ChangeEnabled(PasswordPanel, UseQuitPasswordCheck->Checked());
}

void TOptionsForm::UserIntervalCheckClick() { Tools::ChangeEnabled(IntervalPanel, UserIntervalCheck->Checked()); }

void TOptionsForm::UseQuitPasswordCheckClick() { Tools::ChangeEnabled(PasswordPanel, UseQuitPasswordCheck->Checked()); }

void TOptionsForm::Button1Click()
{
    using namespace WallPaperSetup;
    UseUserInterval = UserIntervalCheck->Checked();
    // Seconds back to milliseconds: 60 becomes 60000.
    UserInterval = UserIntervalEdit->GetIntValue() * 1000;
    // The name without the quotes the edit shows around one with a blank.
    ShowFilename = FilenameEdit->FileName();
    UseQuitPassword = UseQuitPasswordCheck->Checked();
    QuitPassword = PasswordEdit->Text();
    // Setting ModalResult ends the modal dialog; the caller restarts the show only if the file
    // name changed.
    ModalResult = mrOk;
}

void TOptionsForm::Button2Click() { ModalResult = mrCancel; }
