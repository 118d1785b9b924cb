/*
 * Builds the five-page conversion wizard in code and turns its controls into a TConvertSettings
 * for ConvertAssistentLogic. The constructor places every page and control, then hands navigation
 * to the FormKit assistant frame. The frame's page-shown callback refreshes the format controls
 * and rebuilds the summary on the last page. FormActivate resets to the first page and enables the
 * choices that fit the current picture list. DoConvertBtnClick reads the settings once, locks
 * navigation, runs ConvertPictures with a progress callback, shows the final message and closes
 * the form. The JPEG word and TGA switch are form fields, changed only through their dialogs.
 */
#include "editor/tools/ConvertAssistentUnit.h"

#include <string>

#include "catalog/EditorHelp.h"
#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "editor/app/TargaCompressionForm.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/DirectoryEdit.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/JPEGCompressionDlg.h"
#include "editor/controls/VexaPrgrBr.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TConvertAssistentForm)

using namespace ConvertAssistentLogic;

namespace {

// Help topic offered with the message about an empty picture list.
constexpr int HelpContext = 411;

using FormKit::Captioned;
using FormKit::Place;

// Reads a spin edit's current integer value for the size fields.
int EditNumber(const TKsSpinEdit* Edit) { return Edit->GetIntValue(); }

} // namespace

TConvertAssistentForm::TConvertAssistentForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Konvertierungs-Assistent");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    // The width adds FormKit::PagePictureRoom to the 520 pixels the page controls use; controls
    // reach x = 16 + 480.
    SetClientWidth(520 + FormKit::PagePictureRoom);
    SetClientHeight(360);

    // The pages take the top 316 pixels, and the step buttons sit below them at 326.
    PageControl = Frame.PlacePages(this, 0, 0, ClientWidth(), 316);
    // Pages are added in the order the wizard steps through them. The Create...Page calls below
    // fill them through these pointers, so they must run after AddPage.
    WhichPicsTabSheet = Frame.AddPage("", "CONVERTASSIST");
    ChooseFileFormatTabSheet = Frame.AddPage("", "CONVERTFORMAT");
    TabSheet3 = Frame.AddPage("", "CONVERTRESIZE");
    TabSheet2 = Frame.AddPage("", "CONVERTOLDFILES");
    ReadyTabSheet = Frame.AddPage("", "CONVERTASSIST");
    CreateWhichPage();
    CreateFormatPage();
    CreateResizePage();
    CreateOldFilesPage();
    CreateReadyPage();
    // Fertigstellen stays on on the last page: it shows the summary again.
    Frame.CompletePages({.Buttons = {{FormKit::TStepButton::Finish, "&Fertigstellen", 8},
                                     {FormKit::TStepButton::Back, "&Zurück", 208},
                                     {FormKit::TStepButton::Next, "&Weiter", 308},
                                     {FormKit::TStepButton::Cancel, "&Abbrechen", 416}},
                         .Top = 326,
                         .FinishFollowsNext = false});
    // The button pointers exist only after CompletePages has created the buttons.
    // SetNavigationEnabled and FormActivate switch them through these fields.
    FinishBtn = Frame.Button(FormKit::TStepButton::Finish);
    BackBtn = Frame.Button(FormKit::TStepButton::Back);
    NextBtn = Frame.Button(FormKit::TStepButton::Next);
    CancelBtn = Frame.Button(FormKit::TStepButton::Cancel);
    // Runs each time the frame shows a page, so the summary follows any earlier change.
    Frame.OnPageShown = [this] { PageShown(); };
    // Set up once per showing: every message or dialog of the assistant
    // activates it again when it closes, and the user stays on the page.
    OnFirstActivate = [this](TObject* Sender) { FormActivate(Sender); };
    Frame.GiveHelpByPage(EditorHelp::ConvertAssistentPages);
}

void TConvertAssistentForm::CreateWhichPage()
{
    Captioned<TLabel>(WhichPicsTabSheet, "Welche Bilder aus der Liste sollen konvertiert werden?", 16, 16, 480);
    // All pictures starts checked. Settings tests the other two first and treats neither as cwAll.
    AllPicsCheck = Captioned<TRadioButton>(WhichPicsTabSheet, "Alle Bilder", 24, 48, 460);
    AllPicsCheck->SetChecked(true);
    OnlyGreenMarkedCheck = Captioned<TRadioButton>(WhichPicsTabSheet, "nur die mit einem grünen Häkchen markiert sind",
                                                   24, 72, 460);
    OnlyMarkedCheck = Captioned<TRadioButton>(WhichPicsTabSheet, "nur die in der Bilderliste markiert sind", 24, 96,
                                              460);
}

void TConvertAssistentForm::CreateFormatPage()
{
    FormatRadioGroup = Place<TRadioGroup>(ChooseFileFormatTabSheet, 16, 12, 480, 100);
    FormatRadioGroup->SetCaption(" Bildformat: ");
    FormatRadioGroup->Items().Add("BMP (große Dateien, verlustfrei)");
    FormatRadioGroup->Items().Add("JPEG (Ideal für Photos)");
    FormatRadioGroup->Items().Add("TGA (mittel bis große Dateien, verlustfrei)");
    // Item indexes equal the TConvertFormat values, which Settings casts directly.
    FormatRadioGroup->SetItemIndex(cfBMP);
    // A format click re-evaluates whether the compression button applies.
    FormatRadioGroup->OnClick = [this](TObject*) { UpdateFormatControls(); };
    // One button serves both JPEG and TGA; JPEGPrefsBtnClick opens the dialog of the selected
    // format.
    JPEGPrefsBtn = Captioned<TButton>(ChooseFileFormatTabSheet, "Komprimierung", 380, 120, 116);
    JPEGPrefsBtn->OnClick = [this](TObject* Sender) { JPEGPrefsBtnClick(Sender); };

    auto* dirGroup = Place<TGroupBox>(ChooseFileFormatTabSheet, 16, 156, 480, 110);
    dirGroup->SetCaption(" Zielverzeichnis: ");
    UserDirCheck = Captioned<TCheckBox>(dirGroup, "Zielverzeichnis verwenden (sonst wird das Verzeichnis", 12, 22, 456);
    Captioned<TLabel>(dirGroup, "verwendet, in dem das jeweilige Originalbild liegt.)", 30, 44, 438);
    UserDirCheck->OnClick = [this](TObject*) { UpdateFormatControls(); };
    UserDirEdit = Place<TDirectoryEdit>(dirGroup, 30, 70, 438, 22);
    // Starts at the program's picture folder. The text is used only when UserDirCheck is on and
    // the text is not empty.
    UserDirEdit->SetText(VisteloSetup::PicDir);
}

void TConvertAssistentForm::CreateResizePage()
{
    ResizePicturesCheck = Captioned<TCheckBox>(TabSheet3, "Größe der Bilder verändern", 16, 12, 300);
    ResizePicturesCheck->OnClick = [this](TObject*) { UpdateResizeControls(); };
    ResizePrefsPanel = Place<TPanel>(TabSheet3, 16, 40, 480, 250);
    SizesRadioGroup = Place<TRadioGroup>(ResizePrefsPanel, 0, 0, 200, 248);
    SizesRadioGroup->SetCaption(" Größe: ");
    // Item i of the group is Sizes[i], so the index from SizeItemFor can be set directly. The item
    // added after the loop is UserSizeItem.
    for (const TSizeItem& size : Sizes)
        SizesRadioGroup->Items().Add(std::to_string(size.Width) + " x " + std::to_string(size.Height));
    SizesRadioGroup->Items().Add("Benutzerdefiniert");
    SizesRadioGroup->OnClick = [this](TObject* Sender) { SizesRadioGroupClick(Sender); };

    Captioned<TLabel>(ResizePrefsPanel, "Breite:", 216, 8, 60);
    WidthEdit = FormKit::SpinEdit<TKsSpinEdit>(ResizePrefsPanel, 280, 6, 80, 22, 1, 99999);
    Captioned<TLabel>(ResizePrefsPanel, "Pixel", 368, 8, 40);
    Captioned<TLabel>(ResizePrefsPanel, "Höhe:", 216, 38, 60);
    HeightEdit = FormKit::SpinEdit<TKsSpinEdit>(ResizePrefsPanel, 280, 36, 80, 22, 1, 99999);
    Captioned<TLabel>(ResizePrefsPanel, "Pixel", 368, 38, 40);
    // Typing in either edit reselects the matching size item through SizeEditChange.
    WidthEdit->OnChange = [this](TObject* Sender) { SizeEditChange(Sender); };
    HeightEdit->OnChange = [this](TObject* Sender) { SizeEditChange(Sender); };
    KeepProportionsCheck = Captioned<TCheckBox>(ResizePrefsPanel, "Seitenverhältnisse beibehalten", 216, 80, 260);
    KeepProportionsCheck->SetChecked(true);
    OnlySmallerPicsCheck = Captioned<TCheckBox>(ResizePrefsPanel, "nur wenn Bild kleiner", 216, 108, 260);
    OnlyBiggerPicsCheck = Captioned<TCheckBox>(ResizePrefsPanel, "nur wenn Bild größer", 216, 132, 260);
    // Checking one of the two unchecks the other.
    OnlySmallerPicsCheck->OnClick = [this](TObject*) {
        if (OnlySmallerPicsCheck->Checked())
            OnlyBiggerPicsCheck->SetChecked(false);
    };
    OnlyBiggerPicsCheck->OnClick = [this](TObject*) {
        if (OnlyBiggerPicsCheck->Checked())
            OnlySmallerPicsCheck->SetChecked(false);
    };
    // Selecting StartSizeItem and calling the click handler fills the edits with 640 x 480.
    // UpdateResizeControls then disables them, since resizing starts off.
    SizesRadioGroup->SetItemIndex(StartSizeItem);
    SizesRadioGroupClick(SizesRadioGroup);
    UpdateResizeControls();
}

void TConvertAssistentForm::CreateOldFilesPage()
{
    Captioned<TLabel>(TabSheet2, "Was soll mit den alten Dateien geschehen?", 16, 16, 480);
    DontDeleteCheck = Captioned<TRadioButton>(TabSheet2, "auf dem Datenträger belassen (neue Dateien in der Liste)", 24,
                                              48, 470);
    // The checked default is the same choice as the coDontDelete default of TConvertSettings.
    DontDeleteCheck->SetChecked(true);
    DeleteCheck = Captioned<TRadioButton>(TabSheet2, "Löschen (Achtung: Die Dateien werden unwiderrufllich gelöscht!)",
                                          24, 72, 470);
    DontUseNewCheck = Captioned<TRadioButton>(TabSheet2, "in der Liste belassen.", 24, 96, 470);
}

void TConvertAssistentForm::CreateReadyPage()
{
    WhatToDoMemo = Place<TMemo>(ReadyTabSheet, 16, 12, 480, 190);
    WhatToDoMemo->SetReadOnly(true);
    // The caption starts empty; the progress callback sets it to each file name during conversion.
    FilenameLabel = Captioned<TLabel>(ReadyTabSheet, "", 16, 212, 480);
    // A meter from blue through cyan to white on black.
    ProgressBar = Place<TVexaProgressBar>(ReadyTabSheet, 16, 236, 480, 18);
    UseProgressMeterLook(*ProgressBar);
    // Clicking this, not Fertigstellen, starts the conversion.
    DoConvertBtn = Captioned<TButton>(ReadyTabSheet, "Konvertierung starten...", 316, 262, 180);
    DoConvertBtn->SetHeight(25);
    DoConvertBtn->OnClick = [this](TObject* Sender) { DoConvertBtnClick(Sender); };
}

TConvertSettings TConvertAssistentForm::Settings() const
{
    TConvertSettings s;
    s.Which = OnlyGreenMarkedCheck->Checked() ? cwGreenMarked : OnlyMarkedCheck->Checked() ? cwMarked : cwAll;
    // A radio group with no selection reports -1, which is clamped to 0, so the format falls back
    // to BMP.
    s.Format = static_cast<TConvertFormat>(std::max(0, FormatRadioGroup->ItemIndex()));
    s.JPEGSettings = JPEGSettings;
    s.TargaCompressed = TargaCompressed;
    s.UseUserDir = UserDirCheck->Checked();
    // The folder text is taken even when the check is off; UsesUserDir then ignores it.
    s.UserDir = UserDirEdit->Text();
    s.Resize = ResizePicturesCheck->Checked();
    s.Width = EditNumber(WidthEdit);
    s.Height = EditNumber(HeightEdit);
    s.KeepProportions = KeepProportionsCheck->Checked();
    s.OnlySmaller = OnlySmallerPicsCheck->Checked();
    s.OnlyBigger = OnlyBiggerPicsCheck->Checked();
    // Delete wins over keep-in-list, and neither checked means coDontDelete.
    s.OldFiles = DeleteCheck->Checked() ? coDelete : DontUseNewCheck->Checked() ? coDontUseNew : coDontDelete;
    return s;
}

void TConvertAssistentForm::FormActivate(TObject*)
{
    // Runs through OnFirstActivate and always starts the user on the first page.
    Frame.ShowPage(0);
    // Green-marked is offered only when at least one entry has ShowImage set, and marked only with
    // a selection in the list.
    OnlyGreenMarkedCheck->SetEnabled(ChosenCount(cwGreenMarked) > 0);
    OnlyMarkedCheck->SetEnabled(PicInfoUnit::PicSelCount() > 0);
    // With at least one picture the form is ready. With none, Next, Finish and all three choices
    // are disabled and the user is told why, leaving Back and Cancel.
    if (PicInfoUnit::PicCount() > 0)
        return;
    for (TControl* control :
         {static_cast<TControl*>(NextBtn), static_cast<TControl*>(FinishBtn), static_cast<TControl*>(AllPicsCheck),
          static_cast<TControl*>(OnlyGreenMarkedCheck), static_cast<TControl*>(OnlyMarkedCheck)})
        control->SetEnabled(false);
    ui::MessageDlg(NoPicturesMessage, mtInformation, {mbOK, mbHelp}, HelpContext);
}

// A page change only asks the frame to refresh.
void TConvertAssistentForm::PageControlChange(TObject*) { Frame.Refresh(); }

void TConvertAssistentForm::PageShown()
{
    if (PageControl->ActivePage() == ChooseFileFormatTabSheet)
        UpdateFormatControls();
    // The summary is rebuilt from the controls each time the last page is shown, so changes made
    // on earlier pages appear.
    if (PageControl->ActivePage() == ReadyTabSheet)
        WhatToDoMemo->SetText(SummaryText(Settings()));
}

void TConvertAssistentForm::NextBtnClick(TObject*) { Frame.Next(); }

void TConvertAssistentForm::BackBtnClick(TObject*) { Frame.Back(); }

void TConvertAssistentForm::FinishBtnClick(TObject*) { Frame.Finish(); }

void TConvertAssistentForm::UpdateFormatControls()
{
    const int format = FormatRadioGroup->ItemIndex();
    // The button is enabled for JPEG and TGA, the two formats that JPEGPrefsBtnClick opens a
    // dialog for. The folder edit follows its check.
    JPEGPrefsBtn->SetEnabled(format == cfJPEG || format == cfTGA);
    UserDirEdit->SetEnabled(UserDirCheck->Checked());
}

void TConvertAssistentForm::UpdateResizeControls()
{
    // The resize check switches the panel and each control on it together.
    const bool on = ResizePicturesCheck->Checked();
    ResizePrefsPanel->SetEnabled(on);
    for (TControl* control :
         {static_cast<TControl*>(SizesRadioGroup), static_cast<TControl*>(WidthEdit),
          static_cast<TControl*>(HeightEdit), static_cast<TControl*>(KeepProportionsCheck),
          static_cast<TControl*>(OnlySmallerPicsCheck), static_cast<TControl*>(OnlyBiggerPicsCheck)})
        control->SetEnabled(on);
}

void TConvertAssistentForm::SizesRadioGroupClick(TObject*)
{
    const int item = SizesRadioGroup->ItemIndex();
    // The custom item, or no item, leaves the edits as they are.
    if (item < 0 || item >= SizeCount)
        return;
    // The flag stays set while both edits are written, so their OnChange calls into SizeEditChange
    // do nothing midway. Otherwise, switching from 640 x 480 to 800 x 600 would briefly read 800 x
    // 480 after the width is set and select the custom item.
    settingSize_ = true;
    WidthEdit->SetText(std::to_string(Sizes[item].Width));
    HeightEdit->SetText(std::to_string(Sizes[item].Height));
    settingSize_ = false;
}

void TConvertAssistentForm::SizeEditChange(TObject*)
{
    // Ignores changes made by SizesRadioGroupClick. Otherwise the edits select the matching table
    // item, or UserSizeItem for any other size.
    if (settingSize_)
        return;
    // Set around SetItemIndex so that a change it causes cannot re-enter this handler.
    settingSize_ = true;
    SizesRadioGroup->SetItemIndex(SizeItemFor(EditNumber(WidthEdit), EditNumber(HeightEdit)));
    settingSize_ = false;
}

void TConvertAssistentForm::JPEGPrefsBtnClick(TObject*)
{
    if (FormatRadioGroup->ItemIndex() == cfJPEG) {
        // Both dialogs have no owner and live only inside this call. Their value is kept only when
        // confirmed, so cancelling leaves the form's setting as it was.
        TJPEGCompressionDlg dialog(nullptr);
        dialog.CompressionWord = JPEGSettings;
        if (dialog.Execute())
            JPEGSettings = dialog.CompressionWord;
    } else if (FormatRadioGroup->ItemIndex() == cfTGA) {
        TTargaCompressionForm form(nullptr);
        form.CompressionCheck->SetChecked(TargaCompressed);
        if (form.ShowModal() == mrOk)
            TargaCompressed = form.CompressionCheck->Checked();
    }
}

void TConvertAssistentForm::SetNavigationEnabled(bool Enabled)
{
    // Back, Cancel and Finish are switched; Next is not touched here.
    BackBtn->SetEnabled(Enabled);
    CancelBtn->SetEnabled(Enabled);
    FinishBtn->SetEnabled(Enabled);
}

void TConvertAssistentForm::DoConvertBtnClick(TObject*)
{
    // The settings are read once, before any control changes, so the whole run uses one set of
    // choices.
    const TConvertSettings settings = Settings();
    DoConvertBtn->SetVisible(false);
    SetNavigationEnabled(false);
    // The maximum is at least 1, so an empty choice still gives a valid bar; each progress call
    // advances it by one.
    ProgressBar->SetMax(std::max(1, ChosenCount(settings.Which)));
    ProgressBar->SetPosition(0);
    const TConvertCounts counts = ConvertPictures(settings, Setup::VisteloFilename,
                                                  [this](const std::string& FileName) {
                                                      FilenameLabel->SetCaption(FileName);
                                                      ProgressBar->SetPosition(ProgressBar->Position() + 1);
                                                      // Lets the label and bar repaint during the
                                                      // synchronous loop. Other events can run meanwhile,
                                                      // while the navigation buttons stay disabled.
                                                      Application->ProcessMessages();
                                                  });
    ui::ShowMessage(FinalMessage(counts));
    SetNavigationEnabled(true);
    DoConvertBtn->SetVisible(true);
    ProgressBar->SetPosition(0);
    // The form closes after the message; by then ConvertPictures has already changed the entries.
    Close();
}
