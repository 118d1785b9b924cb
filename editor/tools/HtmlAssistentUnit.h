/*
 * Declares the assistant form together with the HtmlAssistent namespace of shared texts, filters
 * and timings. All control fields are public pointers that start as nullptr and stay null until
 * the constructor has built every page. Event handlers are public methods that the constructor's
 * lambdas call. The page builders and refresh helpers are private. Preset and Busy are the public
 * state that handlers share.
 */
#pragma once

// The HTML export assistant "HTML-Assistent": pages of settings that write
// every change into the window's preset at once, loading and saving presets,
// and the page that makes the web pages (HTMLExport) with its progress.

#include "editor/controls/ControlBindings.h"
#include "editor/controls/FormKit.h"
#include "editor/tools/HTMLPreset.h"
#include "platform/ui/Forms.h"

#include <memory>
#include <string>

class TButton;
class TCheckBox;
class TColorDialog;
class TComboEdit;
class TDirectoryEdit;
class TFilenameEdit;
class TJPEGCompressionDlg;
class TLabel;
class TListBox;
class TOpenDialog;
class TPageControl;
class TPanel;
class TRadioButton;
class TSaveDialog;
class TSmallEditor;
class TSpinEdit;
class TStrings;
class TTabSheet;
class TTimer;
class TVexaProgressBar;

namespace HtmlAssistent {

// User-facing German texts and file dialog filters used by the assistant's handlers.
inline constexpr const char* NoPicturesText =
    "Sie können den Assistenten erst benutzen, wenn Sie mindestens ein Bild in der Liste haben.";
inline constexpr const char* BadColorInputText =
    "Ungültige Eingabe!!! Eine Farbe muss folgendes Format haben: #RRGGBB, wobei für RR (Rot), GG (Grün), BB "
    "(Blau) Rot-Grün-Blau-Werte in Hexadezimaldarstellung steht. z.B. #FF00FF (Magenta)";
inline constexpr const char* PresetFilter = "HTML-Einstellungen|*.HTMLPreset";
// The filter is written as pairs of description and pattern list separated by "|", here for three
// picture formats.
inline constexpr const char* BackgroundFilter =
    "Jpeg (*.JPG)|*.JPEG;*.JPG|GIF (*.GIF)|*.GIF|Portable Networks Graphics (*.PNG)|*.PNG";
constexpr int NoPicturesHelpContext = 411;
// Interval of ExLinkTimer in milliseconds, set in the constructor.
constexpr unsigned ExampleLinkMilliseconds = 5000;

// "X;Y;" of the entries.
std::string JoinExtensions(const TStrings& Entries);

} // namespace HtmlAssistent

// The assistant dialog. Its controls store every change straight into Preset through bindings_.
class THTMLAssistent : public TForm {
    DECLARE_CLASS(THTMLAssistent, TForm)
public:
    explicit THTMLAssistent(TComponent* AOwner);
    ~THTMLAssistent() override;

    // Owned by the form and created before any control. The bound controls read from and write
    // into this object.
    std::unique_ptr<TMyHTMLPreset> Preset;
    // While true, the close query is refused, and both the start page's Zurück and Abbrechen do
    // nothing.
    bool Busy = false;
    std::string FirstPageName;

    // Builds the outer step pages and the step buttons, and reports each shown page through
    // OnPageShown.
    FormKit::TAssistantFrame Frame;
    // Outer pages, tabs hidden.
    TPageControl* PageControl = nullptr;
    TTabSheet* StartPage = nullptr;
    // The settings step, which holds HTMLPageControl.
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* ConvertTabSheet = nullptr;
    TTabSheet* FilePage = nullptr;
    TTabSheet* ReadyTabSheet = nullptr;
    // The settings page's inner tabs.
    TPageControl* HTMLPageControl = nullptr;
    // The inner tab holding the two page-kind checkboxes.
    TTabSheet* TabSheet5 = nullptr;
    TTabSheet* ColorTabSheet = nullptr;
    TTabSheet* TabIndexPage = nullptr;
    TTabSheet* PicturePage = nullptr;

    TCheckBox* TabIndexCheck = nullptr;
    TCheckBox* PicturePageCheck = nullptr;

    TComboEdit* BGColorEdit = nullptr;
    TComboEdit* TextColorEdit = nullptr;
    TComboEdit* LinkColorEdit = nullptr;
    TComboEdit* ALinkColorEdit = nullptr;
    TComboEdit* VLinkColorEdit = nullptr;
    TFilenameEdit* BGPicEdit = nullptr;
    // Preview panel for the colour settings. ExTextLabel and ExLinkLabel sit on it as transparent
    // labels.
    TPanel* ExBgPanel = nullptr;
    TLabel* ExTextLabel = nullptr;
    TLabel* ExLinkLabel = nullptr;
    // Created disabled; its ticks go to ExLinkTimerTimer every ExampleLinkMilliseconds.
    TTimer* ExLinkTimer = nullptr;

    TComboEdit* TabHeadLineEdit = nullptr;
    TComboEdit* TabUserText1Edit = nullptr;
    TComboEdit* TabUserText2Edit = nullptr;
    TSpinEdit* TabColsEdit = nullptr;
    TSpinEdit* TabBorderWidthEdit = nullptr;
    TCheckBox* ShowThumbNailsCheck = nullptr;
    TButton* ThumbNailOptionsBtn = nullptr;
    TCheckBox* ShowPicNamesCheck = nullptr;
    TCheckBox* ShowDescriptionCheck = nullptr;
    TCheckBox* TabDeviderCheck = nullptr;

    TComboEdit* PicHeadLineEdit = nullptr;
    TComboEdit* PicUserText1Edit = nullptr;
    TComboEdit* PicUserText2Edit = nullptr;
    TCheckBox* PicShowBorderCheck = nullptr;
    TLabel* PicBorderWidthLabel = nullptr;
    TSpinEdit* PicBorderWidthEdit = nullptr;
    TCheckBox* PicShowDescriptionCheck = nullptr;
    TCheckBox* PicDeviderCheck = nullptr;
    TCheckBox* CreateNavigationCheck = nullptr;
    TButton* NavigationLinkPrefsBtn = nullptr;

    // A radio button despite its name. ConvertLabel gives it its caption and accelerator.
    TRadioButton* ConvertCheck = nullptr;
    TLabel* ConvertLabel = nullptr;
    TPanel* ConvertListPanel = nullptr;
    // Sorted, multi-select lists of extensions: this one is only copied, ConvertExtListBox is
    // converted to JPEG.
    TListBox* CopyExtListBox = nullptr;
    TListBox* ConvertExtListBox = nullptr;
    TButton* AddConvertExtBtn = nullptr;
    TButton* AddCopyExtBtn = nullptr;
    TButton* AddAllConvertExtBtn = nullptr;
    TButton* DelAllConvertExtBtn = nullptr;
    TRadioButton* GenerateShadowCheck = nullptr;
    TPanel* ShadowPanel = nullptr;
    TSpinEdit* ShadowWidthEdit = nullptr;
    TButton* SetupJPEGBtn = nullptr;

    TRadioButton* LocalCheck = nullptr;
    TRadioButton* InternetCheck = nullptr;
    TDirectoryEdit* MainDirEdit = nullptr;
    TCheckBox* UseSubDirsCheck = nullptr;
    TPanel* SubDirPanel = nullptr;
    TComboEdit* PicDirEdit = nullptr;
    TComboEdit* HTMLDirEdit = nullptr;
    TPanel* MainFilePanel = nullptr;
    TComboEdit* MainFilenameEdit = nullptr;

    TButton* CreateWebPageBtn = nullptr;
    TButton* SavePresetBtn = nullptr;
    TPanel* StatusPanel = nullptr;
    TLabel* ProgressLabel = nullptr;
    TLabel* FilenameLabel = nullptr;
    TVexaProgressBar* WholeProgressBar = nullptr;
    TVexaProgressBar* FileProgressbar = nullptr;
    TButton* LoadPresetBtn = nullptr;
    TButton* BackToPicListBtn = nullptr;

    // Owned by Frame and fetched by role in CreateButtons. CancelBtn's click is replaced so it
    // respects Busy.
    TButton* NextBtn = nullptr;
    TButton* BackBtn = nullptr;
    TButton* CancelBtn = nullptr;
    TButton* GotoCreateWebPageBtn = nullptr;

    // Helper dialogs created in the constructor with the form as owner.
    TColorDialog* ColorDialog = nullptr;
    TSmallEditor* SmallEditor = nullptr;
    TOpenDialog* OpenPresetDialog = nullptr;
    TSaveDialog* SavePresetDialog = nullptr;
    TJPEGCompressionDlg* JPEGCompressionDlg = nullptr;

    // The field of the preset each control shows and stores as it changes.
    const TControlBindings& Bindings() const { return bindings_; }

    // Shows the outer page and sets the buttons for it.
    void ShowPage(int Index);
    void FormActivate(TObject* Sender);
    void NextBtnClick(TObject* Sender);
    void BackBtnClick(TObject* Sender);
    void PageControlChange(TObject* Sender);
    void GotoCreateWebPageBtnClick(TObject* Sender);
    void PresetToControls();
    // Reads the colour edit's code; a bad one is reported and the edit gets
    // its previous colour back.
    void CheckHTMLColorInput(TObject* Sender);
    void OpenColorPicker(TObject* Sender);
    void ExLinkLabelMouseDown();
    void ExLinkLabelMouseUp();
    void ExLinkTimerTimer(TObject* Sender);
    void TabIndexCheckClick(TObject* Sender);
    void PicturePageCheckClick(TObject* Sender);
    void ShowThumbNailsCheckClick(TObject* Sender);
    void ShowPicNamesCheckClick(TObject* Sender);
    void PicShowBorderCheckClick(TObject* Sender);
    void CreateNavigationCheckClick(TObject* Sender);
    void ConvertCheckClick(TObject* Sender);
    void GenerateShadowCheckClick(TObject* Sender);
    void ConvertLabelClick(TObject* Sender);
    void UseSubDirsCheckClick(TObject* Sender);
    void AddConvertExitClick(TObject* Sender);
    void AddCopyExtClick(TObject* Sender);
    void AddAllConvertExtBtnClick(TObject* Sender);
    void DelAllConvertExtBtnClick(TObject* Sender);
    void ThumbNailOptionsBtnClick(TObject* Sender);
    void NavigationLinkPrefsBtnClick(TObject* Sender);
    void SetupJPEGBtnClick(TObject* Sender);
    void ComboEditor(TComboEdit* Edit);
    void SavePresetBtnClick(TObject* Sender);
    void LoadPresetBtnClick(TObject* Sender);
    void CreateWebPageBtnClick(TObject* Sender);

private:
    void CreateStartPage();
    void CreateSettingsPage();
    void CreateKindTab();
    void CreateColorTab();
    void CreateIndexTab();
    void CreatePictureTab();
    void CreateConvertPage();
    void CreateFilePage();
    void CreateReadyPage();
    void CreateButtons();
    void PageShown();
    void BindPreset();
    void ShowColor(TComboEdit* Edit, TColor Color);
    void RefreshColors();
    void RefreshExample();
    void RefreshPageKinds();
    void RefreshIndexPage();
    void RefreshPicturePage();
    void RefreshConvertPage();
    void RefreshFilePage();
    void MoveEntries(TListBox* From, TListBox* To, bool All);
    void StoreExtensions();
    void CreateWebPages();

    bool refreshing_ = false;
    // Exposed read-only through Bindings().
    TControlBindings bindings_;
};
