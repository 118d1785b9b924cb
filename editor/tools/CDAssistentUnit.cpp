// The compilation assistant's window: its fourteen pages with hidden tabs
// and their controls.

#include "editor/tools/CDAssistentUnit.h"

#include "core/Tools.h"
#include "editor/controls/BlinkUnit.h"
#include "editor/controls/DirectoryListBox.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/SymbolChkList.h"
#include "editor/controls/VexaPrgrBr.h"
#include "editor/tools/CDAssistentTexts.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/AnimateClips.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/FileLbl.h"

// Builds the compilation assistant's whole window when it is created. Frame adds fourteen
// hidden-tab pages in a fixed order, and each Create method then fills a group of them with
// paragraphs, choices, folder lists, font lists, start buttons or progress bars. The page fields
// must be set by AddPages before any Create method uses them, and CreateButtons runs last so it
// can hand Frame the step buttons and this dialog's NextPageOf, PreviousPageOf and PageShown.
// Moving between pages and running the jobs happens through those hooks and the click handlers
// wired here.
IMPLEMENT_CLASS(TCDAssistentDlg)

namespace {

// The controls are laid out for a page of 520 pixels; the page picture
// then moves them right.
constexpr int PageWidth = 520 + FormKit::PagePictureRoom;
// Height of the page area; the Back, Next and Cancel buttons sit below it.
constexpr int PageHeight = 330;
constexpr int TextLeft = 16;
// 520 - 2 * 16 = 488 pixels, so every control in the text column runs from x 16 to x 504.
constexpr int TextWidth = 520 - 2 * TextLeft;

using FormKit::Place;

// A control with its caption across the page's text column.
template <class T> T* Captioned(TWinControl* Parent, const std::string& Caption, int Top, int Height = 20)
{
    // Every captioned control spans the full column from TextLeft with width TextWidth; only Top
    // and Height vary.
    return FormKit::Captioned<T>(Parent, Caption, TextLeft, Top, TextWidth, Height);
}

} // namespace

TCDAssistentDlg::TCDAssistentDlg(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption(CDAssistentTexts::Caption);
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(PageWidth);
    // 330 + 44 = 374: the 44 extra pixels hold the step buttons that CreateButtons places at
    // PageHeight + 10 = 340.
    SetClientHeight(PageHeight + 44);

    PageControl = Frame.PlacePages(this, 0, 0, PageWidth, PageHeight);
    // Must come first: the Create methods below write into the TTabSheet fields this sets, which
    // are still null before it.
    AddPages();
    CreateStartPages();
    CreateChoicePages();
    CreateFontsPage();
    CreateConfirmPages();
    CreateWorkingPages();
    // Last, so the step buttons and Frame's navigation hooks are added after every page exists.
    CreateButtons();

    FontOpenDialog = new TOpenDialog(this);
    FontOpenDialog->Title = CDAssistentTexts::FontDialogTitle;
    FontOpenDialog->Filter = CDAssistentTexts::FontDialogFilter;
    // No separator is added before "Fonts", so this relies on DirName's result ending in one.
    FontOpenDialog->InitialDir = Tools::DirName(Tools::GetWinDir()) + "Fonts";
    // Needs CDBurnCheck from CreateChoicePages; it makes burning the preselected action, and its
    // sibling radio buttons on that page are left unchecked.
    CDBurnCheck->SetChecked(true);
    OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
    // Clearing the flag on each show makes the next FormActivate count as the first one, which
    // resets the pages; activations after returning from its own dialogs keep the flag set.
    OnShow = [this](TObject*) { activated_ = false; };
}

TCDAssistentDlg::~TCDAssistentDlg()
{
    // The list boxes point into UsedFonts' file lists: they go first.
    UsedFontsListBox->Items().Clear();
    FontFileNamesListBox->Items().Clear();
}

void TCDAssistentDlg::AddPages()
{
    // The order of the pages decides what "the next page" is where no way
    // of its own leads on.
    StartPage = Frame.AddPage("StartPage", "CDASSIST");
    // The second argument names the page's picture; several pages share one, e.g. "CDCREATE" for
    // the create confirmation, its working page and the list confirmation.
    ChooseActionPage = Frame.AddPage("ChooseActionPage", "CHOOSEACTION");
    BurnCDChooseDirPage = Frame.AddPage("BurnCDChooseDirPage", "CHOOSEDIR");
    CopyPicturesChooseDirPage = Frame.AddPage("CopyPicturesChooseDirPage", "CHOOSEDIR");
    CopyFontsPage = Frame.AddPage("CopyFontsPage", "COPYFONTS");
    ConfirmCreateVisteloPage = Frame.AddPage("ConfirmCreateVisteloPage", "CDCREATE");
    ConfirmCopyPicturesPage = Frame.AddPage("ConfirmCopyPicturesPage", "COPYPICS");
    ConfirmDeletePicturesPage = Frame.AddPage("ConfirmDeletePicturesPage", "DELPICS");
    CreateVisteloWorkingPage = Frame.AddPage("CreateVisteloWorkingPage", "CDCREATE");
    CopyingFilesWorkingPage = Frame.AddPage("CopyingFilesWorkingPage", "COPYPICS");
    DeleteFilesWorkingPage = Frame.AddPage("DeleteFilesWorkingPage", "DELPICS");
    DelSoundPicPage = Frame.AddPage("DelSoundPicPage", "DELPICSOUND");
    VisteloListStartTabSheet = Frame.AddPage("VisteloListStartTabSheet", "CDASSIST");
    ConfirmBurnVisteloListPage = Frame.AddPage("ConfirmBurnVisteloListPage", "CDCREATE");
}

void TCDAssistentDlg::CreateStartPages()
{
    FormKit::Paragraph(StartPage, "Willkommen beim Zusammenstellungs-Assistenten!", TextLeft, 16, TextWidth, 20);
    FormKit::Paragraph(
        StartPage,
        "Der Assistent bereitet ein Verzeichnis vor, das Sie auf CD brennen können: Die CD startet die Vistelo "
        "dann von selbst. Außerdem kann er die Bilder mit grünem Häkchen in ein Verzeichnis kopieren oder die "
        "Dateien der Bilder mit rotem Kreuz löschen.",
        TextLeft, 48, TextWidth, 100);

    // The start page for list mode: the same heading as StartPage, but the text speaks of the show
    // list and a player.
    FormKit::Paragraph(VisteloListStartTabSheet, "Willkommen beim Zusammenstellungs-Assistenten!", TextLeft, 16,
                       TextWidth, 20);
    FormKit::Paragraph(
        VisteloListStartTabSheet,
        "Der Assistent bereitet ein Verzeichnis vor, das alle Vistelos der Liste mit einem Player enthält. Auf "
        "CD gebrannt, startet die Liste von selbst.",
        TextLeft, 48, TextWidth, 100);
}

void TCDAssistentDlg::CreateChoicePages()
{
    FormKit::Paragraph(ChooseActionPage, "Was möchten Sie tun?", TextLeft, 16, TextWidth, 20);
    // The three actions sit 28 pixels apart (52, 80, 108) on one page, so only one can be checked
    // at a time.
    CDBurnCheck = Captioned<TRadioButton>(ChooseActionPage, "auf &CD brennen", 52);
    CopyPicturesCheck = Captioned<TRadioButton>(ChooseActionPage, "nur die Bilder &kopieren", 80);
    DeletePicturesCheck = Captioned<TRadioButton>(ChooseActionPage,
                                                  "Bilder, die mit rotem Kreuz markiert sind &löschen", 108);

    // Both folder pages get the same layout; List and CreateBtn are references so the caller's
    // fields are filled. Both "new folder" buttons use CDBurnCreateDirBtnClick.
    auto folderPage = [this](TTabSheet* Page, TDirectoryListBox*& List, TButton*& CreateBtn) {
        FormKit::Paragraph(Page, "In welches Verzeichnis sollen die Dateien kopiert werden?", TextLeft, 16, TextWidth,
                           20);
        List = Place<TDirectoryListBox>(Page, TextLeft, 44, TextWidth, 220);
        // 16 + 488 - 140 = 364, so the button's right edge lines up with the list's at 504.
        CreateBtn = Place<TButton>(Page, TextLeft + TextWidth - 140, 274, 140, 25);
        CreateBtn->SetCaption("&neues Verzeichnis");
        CreateBtn->OnClick = [this](TObject* Sender) { CDBurnCreateDirBtnClick(Sender); };
    };
    folderPage(BurnCDChooseDirPage, CDDirListBox, CDBurnCreateDirBtn);
    folderPage(CopyPicturesChooseDirPage, DirectoryListBox2, CopyPicturesCreateDirBtn);

    // Same 52/80/108 layout as the action page; these three radio buttons exclude each other only
    // among themselves.
    FormKit::Paragraph(DelSoundPicPage, "Was soll gelöscht werden?", TextLeft, 16, TextWidth, 20);
    DelAllCheck = Captioned<TRadioButton>(DelSoundPicPage, "Bilder und die Sounds", 52);
    DelSoundsCheck = Captioned<TRadioButton>(DelSoundPicPage, "nur die Sounds", 80);
    DelPicsCheck = Captioned<TRadioButton>(DelSoundPicPage, "nur die Bilder", 108);
}

void TCDAssistentDlg::CreateFontsPage()
{
    CopyFontsCheck = Captioned<TCheckBox>(CopyFontsPage, "Zeichensätze kopieren", 12);
    CopyFontsCheck->OnClick = [this](TObject* Sender) { CopyFontsCheckClick(Sender); };
    FontPanel = Place<TPanel>(CopyFontsPage, TextLeft, 40, TextWidth, 280);
    FontPanel->SetBevelOuter(bvNone);
    FontPanel->SetCaption("");
    // 488 / 2 - 4 = 240: the left list spans 0 to 240 and the right one 248 to 488, leaving an
    // 8-pixel gap inside the 488-wide panel.
    const int half = TextWidth / 2 - 4;
    Place<TLabel>(FontPanel, 0, 0, half, 18)->SetCaption("Verwendete Fonts");
    Place<TLabel>(FontPanel, half + 8, 0, half, 18)->SetCaption("Dateien");
    // Both lists are owner-drawn and share FontFileNamesListBoxDrawItem, which therefore has to
    // handle either list as Control.
    auto fontList = [this](int Left, int Width) {
        auto* list = Place<TSymbolCheckListBox>(FontPanel, Left, 20, Width, 220);
        list->SetStyle(lbOwnerDrawFixed);
        list->OnDrawItem = [this](TWinControl* Control, int Index, TRect R, TOwnerDrawState State) {
            FontFileNamesListBoxDrawItem(Control, Index, R, State);
        };
        return list;
    };
    UsedFontsListBox = fontList(0, half);
    // Selecting an entry and toggling its check both go through the same handler, so either action
    // refreshes the files list.
    UsedFontsListBox->OnClick = [this](TObject* Sender) { UsedFontsListBoxClick(Sender); };
    UsedFontsListBox->OnClickCheck = [this](TObject* Sender) { UsedFontsListBoxClick(Sender); };
    FontFileNamesListBox = fontList(half + 8, half);
    FontFileNamesListBox->OnClick = [this](TObject* Sender) { FontFileNamesListBoxClick(Sender); };
    FontFileNamesListBox->OnClickCheck = [this](TObject* Sender) { FontFileNamesListBoxClick(Sender); };
    // The lists cut a long path in the middle; the chosen file's path shows
    // whole below them.
    FontFilePathLabel = FormKit::Paragraph(FontPanel, "", 0, 244, TextWidth - 150, 34);
    // 488 - 140 = 348: the button sits to the right of the 338-wide path label, which ends at x
    // 338.
    MoreFontsBtn = Place<TButton>(FontPanel, TextWidth - 140, 248, 140, 25);
    MoreFontsBtn->SetCaption("Weitere Dateien...");
    MoreFontsBtn->OnClick = [this](TObject* Sender) { MoreFontsBtnClick(Sender); };
}

void TCDAssistentDlg::CreateConfirmPages()
{
    // Each confirmation page's action button sits at the bottom right: 16 + 488 - 180 = 324,
    // ending at 504.
    auto startButton = [](TTabSheet* Page, const std::string& Caption, std::function<void(TObject*)> Handler) {
        auto* button = Place<TButton>(Page, TextLeft + TextWidth - 180, 286, 180, 25);
        button->SetCaption(Caption);
        button->OnClick = std::move(Handler);
        return button;
    };
    auto folderLabel = [](TTabSheet* Page, int Top) {
        auto* label = Place<TFileLabel>(Page, TextLeft, Top, TextWidth, 20);
        // The chosen folder is shown with "/" between its parts.
        label->SetSeparator("/");
        return label;
    };

    FormKit::Paragraph(ConfirmCreateVisteloPage,
                       "Die Dateien für die CD werden in folgendes Verzeichnis kopiert:", TextLeft, 16, TextWidth, 36);
    ShowDirLabel = folderLabel(ConfirmCreateVisteloPage, 56);
    CopyGreenPicturesCheck = Captioned<TRadioButton>(ConfirmCreateVisteloPage, "Bilder mit &grünem Häkchen kopieren",
                                                     96);
    // Copying only the green-ticked pictures is the default; the all-pictures button shares its
    // page, so only one of the two is checked.
    CopyGreenPicturesCheck->SetChecked(true);
    CopyAllPicturesCheck = Captioned<TRadioButton>(ConfirmCreateVisteloPage, "Alle Bilder &kopieren", 122);
    VisteloCDCopySoundsCheck = Captioned<TCheckBox>(ConfirmCreateVisteloPage, "Auch die Sounds kopieren", 156);
    VisteloCDCopySoundsCheck->SetChecked(true);
    StartCreateVisteloBtn = startButton(ConfirmCreateVisteloPage, "&Start",
                                        [this](TObject* Sender) { StartCreateVisteloClick(Sender); });

    FormKit::Paragraph(ConfirmCopyPicturesPage,
                       "Die Bilder mit grünem Häkchen werden in folgendes Verzeichnis kopiert:", TextLeft, 16,
                       TextWidth, 36);
    ShowPicDirLabel = folderLabel(ConfirmCopyPicturesPage, 56);
    CopyPicturesCopySoundsCheck = Captioned<TCheckBox>(ConfirmCopyPicturesPage, "Auch die Sounds kopieren", 96);
    // Copying sounds starts switched on for both copy jobs, while creating a show in the target
    // starts off.
    CopyPicturesCopySoundsCheck->SetChecked(true);
    CreateVisteloCheck = Captioned<TCheckBox>(ConfirmCopyPicturesPage, "Vistelo im Ziel erstellen", 122);
    StartCopyPicturesBtn = startButton(ConfirmCopyPicturesPage, "&Start",
                                       [this](TObject* Sender) { StartCopyPicturesBtnClick(Sender); });

    // The warning in large red letters across the page; its box stays put
    // whatever the font, so the text is centred in it.
    DeleteWarningLabel = new TBlinkLabel(this);
    // Created directly rather than through Place, so its parent page has to be set by hand.
    DeleteWarningLabel->SetParent(ConfirmDeletePicturesPage);
    // With auto-size off, the box set below keeps its full-column width and the centring spreads
    // the caption across it.
    DeleteWarningLabel->SetAutoSize(false);
    DeleteWarningLabel->SetAlignment(taCenter);
    DeleteWarningLabel->Font().SetName("Arial");
    DeleteWarningLabel->Font().SetHeight(-21);
    DeleteWarningLabel->Font().SetColor(clRed);
    DeleteWarningLabel->SetCaption("Achtung:");
    DeleteWarningLabel->SetBounds(TextLeft, 10, TextWidth, 30);
    DeleteWhatLabel = FormKit::Paragraph(ConfirmDeletePicturesPage, CDAssistentTexts::DeletePicturesAndSounds, TextLeft,
                                         44, TextWidth, 40);
    DeletePicturesBtn = startButton(ConfirmDeletePicturesPage, "&Löschen",
                                    [this](TObject* Sender) { DeletePicturesBtnClick(Sender); });

    FormKit::Paragraph(ConfirmBurnVisteloListPage,
                       "Die Dateien für die CD werden in folgendes Verzeichnis kopiert:", TextLeft, 16, TextWidth, 36);
    BurnVisteloListDirectoryLabel = folderLabel(ConfirmBurnVisteloListPage, 56);
    StartCreateVisteloListBtn = startButton(ConfirmBurnVisteloListPage, "&Start",
                                            [this](TObject* Sender) { StartCreateVisteloListBtnClick(Sender); });
}

void TCDAssistentDlg::CreateWorkingPages()
{
    // File is a pointer to the field so a page can go without the per-file bar; the overall bar
    // sits at 140 and the per-file bar at 172.
    auto workingPage = [](TTabSheet* Page, TCommonAVI Clip, TAnimate*& Animate, TVexaProgressBar*& Overall,
                          TVexaProgressBar** File) {
        Animate = Place<TAnimate>(Page, TextLeft, 24, TextWidth, 70);
        ui::LoadCommonAVI(*Animate, Clip);
        FormKit::Paragraph(Page, "Bitte warten...", TextLeft, 110, TextWidth, 20);
        Overall = Place<TVexaProgressBar>(Page, TextLeft, 140, TextWidth, 20);
        UseProgressMeterLook(*Overall);
        if (File) {
            *File = Place<TVexaProgressBar>(Page, TextLeft, 172, TextWidth, 12);
            UseProgressMeterLook(**File);
        }
    };
    workingPage(CreateVisteloWorkingPage, aviCopyFile, CreateVisteloAnimate, VisteloCreateVexaProgressBar,
                &VisteloCreateCopyFileProgressBar);
    workingPage(CopyingFilesWorkingPage, aviCopyFile, CopyFilesAnimate, CopyPicturesProgressBar,
                &CopyPicturesFileProgressBar);
    // The delete page passes nullptr: it gets only the overall bar, and the delete clip instead of
    // the copy clip.
    workingPage(DeleteFilesWorkingPage, aviDeleteFile, DeleteFilesAnimate, DeleteFilesProgressBar, nullptr);
}

void TCDAssistentDlg::CreateButtons()
{
    // Buttons at x 208, 308 and 416, with their tops at 340, inside the 374-pixel client height.
    Frame.CompletePages({.Buttons = {{FormKit::TStepButton::Back, "&Zurück", 208},
                                     {FormKit::TStepButton::Next, "&Weiter", 308},
                                     {FormKit::TStepButton::Cancel, "&Abbrechen", 416}},
                         .Top = PageHeight + 10});
    BackBtn = Frame.Button(FormKit::TStepButton::Back);
    NextBtn = Frame.Button(FormKit::TStepButton::Next);
    CancelBtn = Frame.Button(FormKit::TStepButton::Cancel);
    // Frame asks the dialog for the next and previous page, so the routes follow the choices made,
    // not just the page order.
    Frame.NextPageOf = [this](TTabSheet* From) { return NextPageOf(From); };
    Frame.PreviousPageOf = [this](TTabSheet* From) { return PreviousPageOf(From); };
    Frame.OnPageShown = [this] { PageShown(); };
}
