/*
 * A four-page wizard that takes pictures from a TWAIN source and saves each as a numbered file.
 * Acquire loads the manager library, opens the session, opens and activates the source, and undoes
 * these steps in reverse. RunSourceLoop pumps messages until the source's stage drops below 5.
 * Pictures and progress reach the form through free handler functions and the global
 * ScannerAssistent pointer. HandleImage names, asks about, saves and perhaps adds each picture,
 * and keeps a choice for all pictures in Decision. Settings come from the shared setup on
 * activation and go back to it on Schließen.
 */
#include "editor/tools/ScannerAssistUnit.h"

#include <filesystem>

#include "core/Tools.h"
#include "editor/app/TargaCompressionForm.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/DirectoryEdit.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/JPEGCompressionDlg.h"
#include "editor/tools/AskGotPicture.h"
#include "editor/tools/MultiTWAIN.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

IMPLEMENT_CLASS(TScannerAssistent)

TScannerAssistent* ScannerAssistent = nullptr;

namespace {

// Indexed by the format group's item in the order BuildPages adds them: 0 bmp, 1 jpg, 2 tga.
constexpr const char* Extensions[3] = {"bmp", "jpg", "tga"};
constexpr int PageCount = 4;

// The image handler: the block as a 24-bit bitmap to the assistant.
void ImageArrived(HGLOBAL dib, int number)
{
    std::unique_ptr<TBitmap> bitmap = MultiTWAIN::BitmapOfImage(dib);
    // The handle is released as soon as the bitmap is made, whether or not the conversion worked.
    TWAIN_ReleaseImageHandle(dib);
    // A picture that arrives when no assistant is registered is dropped along with its bitmap.
    if (!bitmap)
        ui::ShowMessage("Das Bild " + std::to_string(number) + " konnte nicht verarbeitet werden.");
    else if (ScannerAssistent)
        ScannerAssistent->HandleImage(std::move(bitmap), number);
}

void ProgressArrived(int number, int percent)
{
    if (ScannerAssistent)
        ScannerAssistent->ShowScanProgress(number, percent);
}

constexpr const char* Cancelling = "Das Scannen wird abgebrochen …";

} // namespace

TScannerAssistent::TScannerAssistent(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Import-Assistent für Scanner und Digitalkameras");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(460 + FormKit::PagePictureRoom);
    SetClientHeight(362);
    JPEGDialog = new TJPEGCompressionDlg(this);
    BuildPages();
    BuildButtons();
    // The change handler is attached only after this, so the initial text does not write back to
    // the setup.
    FolderEdit->SetText(VisteloSetup::PicDir);
    FolderEdit->InitialDir = VisteloSetup::PicDir;
    TargetFolder = VisteloSetup::PicDir;
    TargaCompression = VisteloSetup::ScanAssistTargaCompression;
    FolderEdit->OnChange = [this](TObject*) {
        // Each edit updates both the folder used for file names and the shared picture folder at
        // once, independently of StoreSettings.
        TargetFolder = FolderEdit->Text();
        VisteloSetup::PicDir = TargetFolder;
    };
    OnFirstActivate = [this](TObject*) { Activated(); };
    // The form is freed once it is closed, and the destructor then clears the global pointer.
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    // A running scan is stopped first; the window closes once it is over.
    OnCloseQuery = [this](TObject*, bool& CanClose) {
        // Closing is refused while an acquisition runs, and the cancel request goes out either
        // way.
        CanClose = !acquiring_;
        CancelScan();
    };
    // Registered here, before any scan can start, so the image and progress handlers can reach
    // this form.
    ScannerAssistent = this;
    ShowPage(0);
}

TScannerAssistent::~TScannerAssistent()
{
    // Cleared only if the pointer still refers to this form, so a later assistant's registration
    // stays.
    if (ScannerAssistent == this)
        ScannerAssistent = nullptr;
}

void TScannerAssistent::BuildPages()
{
    // The pages fill the top 312 pixels, and the step buttons sit below them at a top of 324.
    Frame.PlacePages(this, 0, 0, ClientWidth(), 312);
    const char* const pictures[PageCount] = {"SCANASSIST", "SCANSOURCE", "SCANFILES", "SCANSTART"};
    for (int i = 0; i < PageCount; ++i) {
        Pages[i] = Frame.AddPage("", pictures[i]);
        // The scanner's pages are of the window's face colour, not white.
        Pages[i]->SetColor(clBtnFace);
    }
    FormKit::FixedLabel(Pages[0], "Import-Assistent", 12, 16, 436, 16);
    FormKit::FixedLabel(Pages[0], "für den Import von Bildern über den Scanner oder die Digitalkamera", 12, 40, 436,
                        16);
    FormKit::FixedLabel(Pages[0], "mittels TWAIN32-Schnittstelle.", 12, 58, 436, 16);
    FormKit::FixedLabel(
        Pages[0],
        "Dieser Assistent hilft Ihnen, Bilder von Ihrem Scanner oder Ihrer Digitalkamera in die Vistelo zu "
        "übernehmen.",
        12, 90, 436, 48, taLeftJustify, true);

    FormKit::FixedLabel(Pages[1], "Quelle auswählen", 12, 16, 436, 16);
    FormKit::FixedLabel(Pages[1], "Wählen Sie das Gerät aus, von dem Sie Bilder importieren möchten.", 12, 40, 436, 32,
                        taLeftJustify, true);
    VersionLabel = FormKit::FixedLabel(Pages[1], "", 12, 80, 436, 16);
    SelectSourceButton = FormKit::Button(Pages[1], "&Quelle auswählen", 12, 110, 140, 25);
    SelectSourceButton->OnClick = [this](TObject*) {
        // A false result only means no new device was chosen; the previous source stays.
        if (!TWAIN_SelectImageSource(Handle()))
            ui::ShowMessage(ScannerAssistTexts::NoNewSource);
    };

    FormKit::FixedLabel(Pages[2], "Dateieinstellungen", 12, 16, 436, 16);
    FormKit::FixedLabel(Pages[2], "Zielverzeichnis:", 12, 44, 436, 16);
    FolderEdit = new TDirectoryEdit(this);
    FolderEdit->SetParent(Pages[2]);
    FolderEdit->SetBounds(12, 62, 436, 22);
    FormatGroup = new TRadioGroup(this);
    FormatGroup->SetParent(Pages[2]);
    FormatGroup->SetCaption(" Dateiformat: ");
    FormatGroup->SetBounds(12, 94, 300, 96);
    for (const char* item : {"BMP (große Dateien, sehr gute Qualität)", "JPEG (Ideal für Photos)",
                             "TGA (große Dateien, sehr gute Qualität)"})
        FormatGroup->Items().Add(item);
    // Compression applies only to JPEG (1) and TGA (2); BMP (0) or no choice disables the button.
    FormatGroup->OnClick = [this](TObject*) { CompressionButton->SetEnabled(FormatGroup->ItemIndex() >= 1); };
    CompressionButton = FormKit::Button(Pages[2], "Komprimierung", 324, 100, 124, 25);
    CompressionButton->OnClick = [this](TObject*) { CompressionClick(); };
    ImportCheck = new TCheckBox(this);
    ImportCheck->SetParent(Pages[2]);
    ImportCheck->SetCaption("Bilder in die Vistelo aufnehmen");
    ImportCheck->SetBounds(12, 200, 300, 20);
    ImportCheck->SetChecked(true);
    AutoConfirmCheck = new TCheckBox(this);
    AutoConfirmCheck->SetParent(Pages[2]);
    AutoConfirmCheck->SetCaption("automatisch bestätigen");
    AutoConfirmCheck->SetBounds(12, 224, 300, 20);

    FormKit::FixedLabel(Pages[3], "Scannen/Importieren", 12, 16, 436, 16);
    FormKit::FixedLabel(Pages[3], "Klicken Sie auf \"Start\", um Bilder zu scannen oder von der Kamera zu übernehmen.",
                        12, 40, 436, 32, taLeftJustify, true);
    StartButton = FormKit::Button(Pages[3], "Start", 12, 84, 90, 25);
    StartButton->OnClick = [this](TObject*) { Acquire(); };
    ScanStatusLabel = FormKit::FixedLabel(Pages[3], "", 12, 124, 436, 16);
    ScanProgress = new TProgressBar(this);
    ScanProgress->SetParent(Pages[3]);
    ScanProgress->SetBounds(12, 148, 330, 20);
    ScanProgress->SetMax(100);
    ScanCancelButton = FormKit::Button(Pages[3], "Abbrechen", 352, 145, 96, 25);
    ScanCancelButton->SetEnabled(false);
    ScanCancelButton->OnClick = [this](TObject*) { CancelScan(); };
}

void TScannerAssistent::BuildButtons()
{
    // Fertigstellen and Schließen share a place: the last page shows Schließen.
    Frame.CompletePages({.Buttons = {{FormKit::TStepButton::Cancel, "&Abbrechen", 12},
                                     {FormKit::TStepButton::Back, "&Zurück", 170},
                                     {FormKit::TStepButton::Next, "&Weiter", 264},
                                     {FormKit::TStepButton::Finish, "&Fertigstellen", 358},
                                     {FormKit::TStepButton::Close, "&Schließen", 358}},
                         .Top = 324,
                         .Width = 90});
    CancelButton = Frame.Button(FormKit::TStepButton::Cancel);
    BackButton = Frame.Button(FormKit::TStepButton::Back);
    NextButton = Frame.Button(FormKit::TStepButton::Next);
    FinishButton = Frame.Button(FormKit::TStepButton::Finish);
    CloseButton = Frame.Button(FormKit::TStepButton::Close);
    // Abbrechen ends the modal run by its result, the way the window's close
    // button does; Escape is left alone.
    CancelButton->Cancel = false;
    // With no click handler, only ModalResult ends the modal run.
    CancelButton->OnClick = nullptr;
    CancelButton->ModalResult = mrCancel;
    CloseButton->OnClick = [this](TObject*) {
        StoreSettings();
        // Settings are stored only here. Leaving by Abbrechen or the window's close button keeps
        // the setup, apart from the folder, which the edit writes at once.
        ModalResult = mrOk;
    };
    Frame.OnPageShown = [this] { PageShown(); };
}

std::string TScannerAssistent::ImageFileName(const std::string& Folder, int Number, int Format)
{
    const std::string folder = Tools::DirName(Folder);
    // An out-of-range format falls back to bmp.
    const std::string extension = Extensions[Format >= 0 && Format < 3 ? Format : 0];
    // Numbering starts at Number + 1: image 0 tries Bild1 first, then Bild2 if that exists, and so
    // on.
    for (int n = Number + 1;; ++n) {
        std::string name = folder + "Bild" + std::to_string(n) + "." + extension;
        std::error_code error;
        // With an error_code, exists does not throw and returns false on error, so such a name is
        // taken as free.
        if (!std::filesystem::exists(name, error))
            return name;
    }
}

void TScannerAssistent::Activated()
{
    if (!TWAIN_ManagerPresent()) {
        ui::ShowMessage(ScannerAssistTexts::NoDevices);
        // Closes the window at once, and the settings below are not loaded.
        Close();
        return;
    }
    TWAIN_FillAppIdentity(3, 5, TWLG_GERMAN, TWCY_GERMANY, "3.509", "Ostrelind", "Vistelo", "Vistelo");
    const std::string version = std::to_string(TWAIN_UnitVersion());
    // The version's first digit is printed before the point and the rest after it: 19 gives 1.9.
    VersionLabel->SetCaption("TWAIN Version " + version.substr(0, 1) + "." + version.substr(1) + " gefunden");
    FormatGroup->SetItemIndex(VisteloSetup::ScanAssistPicFormat);
    JPEGDialog->CompressionWord = VisteloSetup::ScanAssistJPEGCompression;
    ImportCheck->SetChecked(VisteloSetup::ScanAssistImportToVistelo);
    AutoConfirmCheck->SetChecked(VisteloSetup::ScanAssistDontAskAnymore);
    // The compression button follows the format just restored, as the group's click handler does
    // for user changes.
    CompressionButton->SetEnabled(FormatGroup->ItemIndex() >= 1);
    // Each new showing asks about each picture again.
    Decision = 0;
}

// Out-of-range pages are clamped: 7 shows page 3 and -1 shows page 0.
void TScannerAssistent::ShowPage(int Page) { Frame.ShowPage(std::clamp(Page, 0, PageCount - 1)); }

int TScannerAssistent::Page() const { return Frame.Pages()->ActivePageIndex(); }

void TScannerAssistent::PageShown()
{
    const bool last = Page() == PageCount - 1;
    // Fertigstellen and Schließen share one place, so exactly one of them is visible.
    FinishButton->SetVisible(!last);
    CancelButton->SetEnabled(true);
    CloseButton->SetVisible(last);
}

void TScannerAssistent::CompressionClick()
{
    if (FormatGroup->ItemIndex() == 1) {
        // The JPEG dialog keeps its own CompressionWord, which StoreSettings and SavePicture read
        // back.
        JPEGDialog->Execute();
    } else if (FormatGroup->ItemIndex() == 2) {
        TTargaCompressionForm form(this);
        // The Targa dialog starts from the current choice and changes it only on OK; the setup
        // gets the value only through StoreSettings.
        form.CompressionCheck->SetChecked(TargaCompression);
        if (form.ShowModal() == mrOk)
            TargaCompression = form.CompressionCheck->Checked();
    }
}

void TScannerAssistent::StoreSettings()
{
    VisteloSetup::ScanAssistPicFormat = FormatGroup->ItemIndex();
    VisteloSetup::ScanAssistJPEGCompression = JPEGDialog->CompressionWord;
    VisteloSetup::ScanAssistImportToVistelo = ImportCheck->Checked();
    VisteloSetup::ScanAssistDontAskAnymore = AutoConfirmCheck->Checked();
    VisteloSetup::ScanAssistTargaCompression = TargaCompression;
}

void TScannerAssistent::SetAcquiring(bool Value)
{
    acquiring_ = Value;
    // While acquiring, every control that could start another scan, leave the window or change the
    // source is disabled.
    for (TButton* button : {StartButton, CancelButton, CloseButton, SelectSourceButton})
        button->SetEnabled(!Value);
    // Zurück stays disabled on the first page even when no scan runs.
    BackButton->SetEnabled(!Value && Page() >= 1);
    ScanCancelButton->SetEnabled(Value);
    // Status and progress are reset both when a scan starts and when it ends.
    ScanStatusLabel->SetCaption("");
    ScanProgress->SetPosition(0);
}

void TScannerAssistent::CancelScan()
{
    // The label and button change only when the cancel request was accepted.
    if (TWAIN_CancelScan()) {
        ScanStatusLabel->SetCaption(Cancelling);
        ScanCancelButton->SetEnabled(false);
    }
}

void TScannerAssistent::ShowScanProgress(int Number, int Percent)
{
    // A disabled scan-cancel button also marks a pending cancel, so late progress must not
    // overwrite the cancelling text.
    if (!ScanCancelButton->Enabled())
        return; // cancelling: the last blocks still come in
    ScanStatusLabel->SetCaption("Bild " + std::to_string(Number + 1) + " wird gescannt …" +
                                (Percent >= 0 ? " " + std::to_string(Percent) + " %" : std::string()));
    ScanProgress->SetPosition(std::max(Percent, 0));
}

void TScannerAssistent::Acquire()
{
    // A choice "for all further pictures" holds for one acquisition.
    Decision = 0;
    SetAcquiring(true);
    // The guard's destructor removes both handlers and re-enables the controls on every way out.
    // That includes the early return after a failed library load and any exception.
    struct TAcquisitionEnd {
        TScannerAssistent* Wizard;
        ~TAcquisitionEnd()
        {
            TWAIN_RemoveProgressHandler();
            TWAIN_RemoveImageHandler();
            Wizard->SetAcquiring(false);
        }
    } end{this};
    TWAIN_InstallImageHandler(ImageArrived);
    TWAIN_InstallProgressHandler(ProgressArrived);
    TWAIN_EmptyImageTable();
    HWND window = Handle();
    // Each step runs only when the one before succeeded, and the steps are undone in reverse:
    // deactivate, shut the source, close the session, free the library.
    if (!TWAIN_LoadManagerLibrary()) {
        ui::ShowMessage(ScannerAssistTexts::NoManagerLoaded);
        return;
    }
    if (!TWAIN_OpenManagerSession(window)) {
        ui::ShowMessage(ScannerAssistTexts::NoManagerOpened);
    } else {
        if (!TWAIN_OpenStandardSource()) {
            ui::ShowMessage(ScannerAssistTexts::NoSourceOpened);
        } else {
            TWAIN_ChoosePixelKind(0);
            if (!TWAIN_ActivateSource(window)) {
                ui::ShowMessage(ScannerAssistTexts::NoSourceEnabled);
            } else {
                RunSourceLoop();
                TWAIN_DeactivateSource();
            }
            TWAIN_ShutSource();
        }
        TWAIN_CloseManagerSession(window);
    }
    TWAIN_FreeManagerLibrary();
}

// The source's session: its messages go to it until it has left state 5.
// Everything else is handled as usual, so the window keeps answering while
// the source scans.
void TScannerAssistent::RunSourceLoop()
{
    // Only a message the source claims can set this flag; WM_QUIT leaves the loop by break
    // instead.
    bool ended = false;
    TMsg message;
    while (!ended) {
        ui::PumpPlatformEvents();
        // The window's close button ends the modal window by its result,
        // once the acquisition is over: the scan stops first.
        if (ModalResult != mrNone)
            CancelScan();
        // With no message waiting, the loop waits up to 50 ms for events instead of spinning.
        if (!ui::PeekMessage(message, nullptr, 0, 0, PM_REMOVE)) {
            ui::WaitForEvents(50);
            continue;
        }
        if (message.message == WM_QUIT) {
            // WM_QUIT is posted again so the outer message loop also ends after this loop is left.
            ui::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // Messages the source claims go to it, and after each one its stage decides whether the
        // session is over.
        if (TWAIN_FilterWindowMessage(message)) {
            ended = TWAIN_CurrentStage() < 5;
        } else {
            ui::TranslateMessage(message);
            ui::DispatchMessage(message);
        }
    }
}

int TScannerAssistent::AskForPicture(TBitmap& Bitmap, std::string& FileName, int Format, bool& ApplyToAll)
{
    TAskGotPictureForm form(this);
    form.Format = Format;
    // The editing hook is handed on so the question form can offer to edit the picture.
    form.OnEdit = OnEditPicture;
    return form.Execute(Bitmap, FileName, ApplyToAll);
}

// The file's content follows its name: a name with a picture extension the
// editor writes is saved in that format, any other name gets the chosen
// format's extension. A name without a folder goes into the target folder.
bool TScannerAssistent::SavePicture(TBitmap& Bitmap, std::string& FileName, int Format)
{
    // A bare name such as Foto.jpg goes into the target folder; an empty name is left as it is.
    if (!FileName.empty() && rtl::ExtractFilePath(FileName).empty())
        FileName = Tools::DirName(TargetFolder) + FileName;
    // A negative result means the extension is not a save format, and then the chosen format's
    // extension is put on the name.
    int format = VisteloSetup::SaveFormatFromExt(FileName);
    if (format < 0) {
        format = Format;
        FileName = VisteloSetup::ChangeExtToSaveFormat(FileName, format);
    }
    return VisteloSetup::SavePictureFile(Bitmap, FileName, format, TargaCompression, JPEGDialog->CompressionWord);
}

void TScannerAssistent::HandleImage(std::unique_ptr<TBitmap> Bitmap, int Number)
{
    // No selection (-1) is treated as BMP.
    const int format = std::max(FormatGroup->ItemIndex(), 0);
    std::string name = ImageFileName(TargetFolder, Number, format);
    bool applyToAll = false;
    if (AutoConfirmCheck->Checked()) {
        // Auto-confirm sets a decision for all pictures, -1 to add or -2 only to save, so no
        // dialog appears.
        Decision = ImportCheck->Checked() ? -1 : -2;
        applyToAll = true;
    }
    // The first pass asks only when no decision for all holds (Decision >= 0); after a failed save
    // the loop always asks again.
    for (bool ask = Decision >= 0;; ask = true) {
        if (ask)
            Decision = AskForPicture(*Bitmap, name, format, applyToAll);
        // "For all" must stay negative also for "Verwerfen" (0), or the next
        // picture would ask again.
        if (applyToAll)
            Decision = Decision == 0 ? DiscardAll : -std::abs(Decision);
        const int what = std::abs(Decision);
        // Any answer other than add or save ends here, and the bitmap is freed unsaved.
        if (what != 1 && what != 2)
            return;
        if (SavePicture(*Bitmap, name, format)) {
            // Only an add decision passes the file on, and only when a handler is set.
            if (what == 1 && OnAddPictures)
                OnAddPictures({name});
            return;
        }
        // The save said why it failed. The picture is not lost: the dialog
        // offers it again for another name, or to be discarded.
    }
}
