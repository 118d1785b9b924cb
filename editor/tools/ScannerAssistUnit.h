#pragma once

// The import assistant for scanners and cameras: four pages (welcome, the
// source, the files, the scan). Every scanned picture gets the next free
// numbered name in the target folder and is, as the user decides, saved and
// added to the show, only saved, edited first or discarded. The source scans
// on a thread of its own: the scan page shows how far it is and can stop it,
// and the window keeps answering meanwhile.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/controls/FormKit.h"
#include "platform/ui/Forms.h"

class TBitmap;
class TButton;
class TCheckBox;
class TDirectoryEdit;
class TJPEGCompressionDlg;
class TLabel;
class TProgressBar;
class TRadioGroup;

namespace ScannerAssistTexts {

inline constexpr const char* NoDevices =
    "Es sind keine TWAIN32-kompatiblen Geräte vorhanden. Sie können den Assistenten nur mit Scannern und "
    "Digitalkameras verwenden, die über TWAIN32-Schnittstelle ansprechbar sind.";
inline constexpr const char* NoNewSource = "Kein neues TWAIN-Gerät wurde ausgewählt";
inline constexpr const char* NoManagerLoaded = "Unable to load Source Manager";
inline constexpr const char* NoManagerOpened = "Unable to open Source Manager";
inline constexpr const char* NoSourceOpened = "Unable to open default Data Source.";
inline constexpr const char* NoSourceEnabled = "Failed to enable Data Source.";

} // namespace ScannerAssistTexts

class TScannerAssistent : public TForm {
    DECLARE_CLASS(TScannerAssistent, TForm)
public:
    explicit TScannerAssistent(TComponent* AOwner);
    ~TScannerAssistent() override;

    // The numbered name of image `number` (counting from 0) in the folder:
    // "Bild<n>.<ext>" from n = number + 1 on, the first that does not exist.
    static std::string ImageFileName(const std::string& Folder, int Number, int Format);

    // Once per showing, at its first activation: the settings, or the
    // message and the end when the scanner library lists no device. The
    // window becomes active again whenever one of its dialogs closes; what
    // the user chose meanwhile stays.
    void Activated();
    void ShowPage(int Page);
    int Page() const;
    // One acquisition ("Start").
    void Acquire();
    // One received picture (owned and freed here). It is added to the show
    // only once its file is written; a save that failed is told with its
    // reason and the picture offered again.
    void HandleImage(std::unique_ptr<TBitmap> Bitmap, int Number);
    // True from "Start" until the acquisition is over.
    bool Acquiring() const { return acquiring_; }
    // The source's progress on the scan page.
    void ShowScanProgress(int Number, int Percent);
    // Stops the running scan ("Abbrechen" on the scan page, or closing).
    void CancelScan();

    // Adds saved pictures to the open show.
    std::function<void(const std::vector<std::string>& files)> OnAddPictures;
    // Edits a picture in the picture editor; true when it changed.
    std::function<bool(TBitmap& bitmap, const std::string& fileName)> OnEditPicture;

    FormKit::TAssistantFrame Frame;
    TTabSheet* Pages[4] = {};
    TLabel* VersionLabel = nullptr;
    TButton* SelectSourceButton = nullptr;
    TDirectoryEdit* FolderEdit = nullptr;
    TRadioGroup* FormatGroup = nullptr;
    TButton* CompressionButton = nullptr;
    TCheckBox* ImportCheck = nullptr;
    TCheckBox* AutoConfirmCheck = nullptr;
    TButton* StartButton = nullptr;
    TLabel* ScanStatusLabel = nullptr;
    TProgressBar* ScanProgress = nullptr;
    // Stops the running scan.
    TButton* ScanCancelButton = nullptr;
    TButton* CancelButton = nullptr;
    TButton* BackButton = nullptr;
    TButton* NextButton = nullptr;
    TButton* FinishButton = nullptr;
    TButton* CloseButton = nullptr;
    TJPEGCompressionDlg* JPEGDialog = nullptr;

    std::string TargetFolder;
    bool TargaCompression = false;
    // 0 ask; 1 add, 2 only save (this picture); -1, -2 the same for all;
    // DiscardAll discards all.
    static constexpr int DiscardAll = -3;
    int Decision = 0;

private:
    void BuildPages();
    void BuildButtons();
    void PageShown();
    void CompressionClick();
    void StoreSettings();
    void RunSourceLoop();
    void SetAcquiring(bool Value);
    int AskForPicture(TBitmap& Bitmap, std::string& FileName, int Format, bool& ApplyToAll);
    bool SavePicture(TBitmap& Bitmap, std::string& FileName, int Format);

    bool acquiring_ = false;
};

// The open assistant, through which the scanner layer's image handler
// reaches it; nullptr when none is open.
extern TScannerAssistent* ScannerAssistent;
