/*
 * Builds the HTML export assistant in code. The constructor first creates the helper dialogs and
 * the example-link timer. It then adds the outer steps in order through the form's `Frame`: start,
 * settings, conversion, files and ready. Each step comes from its own `Create...Page` method, and
 * the settings step gets an inner page control whose four tabs are made with `NewPage`. Events are
 * wired as lambdas that forward to member methods. `BindPreset` runs only after every control
 * exists. The `Busy` flag is checked in three places: the close query, Zurück on the start page,
 * and Abbrechen.
 */
#include "editor/tools/HtmlAssistentUnit.h"

#include "editor/controls/ComboEdit.h"
#include "editor/controls/DirectoryEdit.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/JPEGCompressionDlg.h"
#include "editor/controls/VexaPrgrBr.h"
#include "editor/tools/SmallEditor.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysPaths.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(THTMLAssistent)

namespace {

// The outer page is 520 px wide plus the room FormKit keeps for a page picture. The form's client
// width is exactly this value.
constexpr int PageWidth = 520 + FormKit::PagePictureRoom;
constexpr int PageHeight = 330;

using FormKit::Captioned;
using FormKit::Place;
using FormKit::SpinEdit;

// Creates a tab sheet the size of the whole page control and attaches it with SetPageControl. Tabs
// made this way follow the order of the calls, so the inner tab order is the order in which
// CreateSettingsPage calls the Create...Tab methods.
TTabSheet* NewPage(TPageControl* Pages, const std::string& Caption)
{
    auto* page = Place<TTabSheet>(Pages, 0, 0, Pages->Width(), Pages->Height());
    page->SetPageControl(Pages);
    page->SetCaption(Caption);
    return page;
}

} // namespace

namespace HtmlAssistent {

// Puts a ";" after every entry, the last one included. For example, entries "BMP" and "TIF" give
// "BMP;TIF;", and an empty list gives an empty string.
std::string JoinExtensions(const TStrings& Entries)
{
    std::string text;
    for (int i = 0; i < Entries.Count(); ++i)
        text += Entries.Strings(i) + ";";
    return text;
}

} // namespace HtmlAssistent

// Preset is made in the initializer list, so it already exists when BindPreset, the last setup
// step, connects the controls to it.
THTMLAssistent::THTMLAssistent(TComponent* AOwner) : TForm(AOwner), Preset(std::make_unique<TMyHTMLPreset>())
{
    SetCaption("HTML-Assistent");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(PageWidth);
    // The extra 44 px hold the row of step buttons that CreateButtons places at PageHeight + 10 =
    // 340. That row ends inside the client height of 330 + 44 = 374.
    SetClientHeight(PageHeight + 44);

    // Each helper component is created with the form as its owner and kept in a field, so the
    // handlers can reuse the same instance every time.
    ColorDialog = new TColorDialog(this);
    SmallEditor = new TSmallEditor(this);
    SmallEditor->Caption = "Editor";
    SmallEditor->ShowStatusBar = true;
    OpenPresetDialog = new TOpenDialog(this);
    OpenPresetDialog->Title = "HTML-Einstellungungen laden";
    SavePresetDialog = new TSaveDialog(this);
    SavePresetDialog->Title = "HTML-Einstellungen speichern";
    // Both preset dialogs get the same starting folder, default extension and filter. The cast
    // gives the braced list a single element type so that one loop can serve both dialogs.
    for (TOpenDialog* dialog : {OpenPresetDialog, static_cast<TOpenDialog*>(SavePresetDialog)}) {
        dialog->InitialDir = rtl::ProgramDir();
        dialog->DefaultExt = "HTMLPreset";
        dialog->Filter = HtmlAssistent::PresetFilter;
    }
    JPEGCompressionDlg = new TJPEGCompressionDlg(this);
    JPEGCompressionDlg->AutoPreview = true;
    // The timer is created disabled with a 5000 ms interval. Each tick goes to ExLinkTimerTimer;
    // nothing here starts it.
    ExLinkTimer = new TTimer(this);
    ExLinkTimer->SetEnabled(false);
    ExLinkTimer->SetInterval(HtmlAssistent::ExampleLinkMilliseconds);
    ExLinkTimer->OnTimer = [this](TObject* Sender) { ExLinkTimerTimer(Sender); };

    // The outer page control is placed first, and the steps are then added in the order they are
    // shown to the user.
    PageControl = Frame.PlacePages(this, 0, 0, PageWidth, PageHeight);
    CreateStartPage();
    CreateSettingsPage();
    CreateConvertPage();
    CreateFilePage();
    CreateReadyPage();
    CreateButtons();
    // BindPreset must come after all the Create calls, because it links controls that those calls
    // create.
    BindPreset();
    // Set up once per showing: every message or dialog of the assistant
    // activates it again when it closes, and the user stays on the page.
    OnFirstActivate = [this](TObject* Sender) { FormActivate(Sender); };
    // Closing is refused while Busy, whichever way the close is requested. This covers the title
    // bar as well as the buttons, which also test Busy themselves.
    OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = !Busy; };
}

THTMLAssistent::~THTMLAssistent() = default;

void THTMLAssistent::CreateStartPage()
{
    // The start step has no caption. It explains the assistant and offers loading a preset or
    // going back.
    StartPage = Frame.AddPage("", "HTMLASSIST");
    auto* text = Place<TLabel>(StartPage, 16, 16, 480, 120);
    text->SetWordWrap(true);
    text->SetCaption("Mit diesem Assistenten erstellen Sie aus den Bildern der Bilderliste, die mit einem grünen "
                     "Häkchen markiert sind, Webseiten: eine Übersicht mit Thumbnails und für jedes Bild eine "
                     "eigene Seite.");
    // Captioned takes only left, top and width, so the taller button height is set afterwards.
    LoadPresetBtn = Captioned<TButton>(StartPage, "HTML-Einstellungen &laden", 16, 150, 200);
    LoadPresetBtn->SetHeight(25);
    LoadPresetBtn->OnClick = [this](TObject* Sender) { LoadPresetBtnClick(Sender); };
    BackToPicListBtn = Captioned<TButton>(StartPage, "Zu&rück", 16, 186, 200);
    BackToPicListBtn->SetHeight(25);
    // Zurück here closes the whole assistant rather than moving back a step. While Busy it does
    // nothing.
    BackToPicListBtn->OnClick = [this](TObject*) {
        if (!Busy)
            Close();
    };
}

void THTMLAssistent::CreateSettingsPage()
{
    // The settings step holds only a caption label and the inner page control.
    TabSheet1 = Frame.AddPage();
    auto* caption = Captioned<TLabel>(TabSheet1, "HTML-Einstellungen (Aussehen der Webseite)", 8, 4, 480);
    caption->SetHeight(18);
    // The inner control starts at (4, 24) below the label, and its size is reduced by 12 and 32 px
    // so it stays inside the page. Its right edge is 4 + PageWidth - 12 = PageWidth - 8, and its
    // bottom edge is 24 + 298 = 322, under the page height of 330.
    HTMLPageControl = Place<TPageControl>(TabSheet1, 4, 24, PageWidth - 12, PageHeight - 32);
    CreateKindTab();
    CreateColorTab();
    CreateIndexTab();
    CreatePictureTab();
}

void THTMLAssistent::CreateKindTab()
{
    // The first inner tab chooses which kinds of page to make: the table overview, one page per
    // picture, or both.
    TabSheet5 = NewPage(HTMLPageControl, "Art der Seite(n)");
    TabIndexCheck = Captioned<TCheckBox>(TabSheet5, "&Tabellarische Übersicht mit Thumbnails (Minivorschau) generieren",
                                         16, 20, 470);
    PicturePageCheck = Captioned<TCheckBox>(TabSheet5, "Für jedes &Bild eine eigene Webseite erstellen", 16, 50, 470);
    TabIndexCheck->OnClick = [this](TObject* Sender) { TabIndexCheckClick(Sender); };
    PicturePageCheck->OnClick = [this](TObject* Sender) { PicturePageCheckClick(Sender); };
}

void THTMLAssistent::CreateColorTab()
{
    ColorTabSheet = NewPage(HTMLPageControl, "Farben");
    // Builds one colour row at Top: a label shifted down 2 px to line up with the edit text, and a
    // combo edit. The edit's button opens the colour picker. Both leaving the edit and pressing
    // Return check the typed colour code, so a bad code is caught without leaving the field. Rows
    // are 28 px apart (10, 38, 66, 94, 122).
    auto colorEdit = [this](const std::string& Caption, int Top) {
        Captioned<TLabel>(ColorTabSheet, Caption, 12, Top + 2, 130);
        auto* edit = Place<TComboEdit>(ColorTabSheet, 146, Top, 100, 22);
        edit->OnButtonClick = [this](TObject* Sender) { OpenColorPicker(Sender); };
        edit->OnExit = [this](TObject* Sender) { CheckHTMLColorInput(Sender); };
        // Key is read but not changed, so Return only triggers the check here.
        edit->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState) {
            if (Key == VK_RETURN)
                CheckHTMLColorInput(Sender);
        };
        return edit;
    };
    BGColorEdit = colorEdit("Hintergrund:", 10);
    TextColorEdit = colorEdit("Text:", 38);
    LinkColorEdit = colorEdit("Link:", 66);
    ALinkColorEdit = colorEdit("Aktiver Link:", 94);
    VLinkColorEdit = colorEdit("Besuchter Link:", 122);
    Captioned<TLabel>(ColorTabSheet, "Hintergrundbild:", 12, 154, 130);
    // The background picture edit offers only JPEG, GIF and PNG through BackgroundFilter.
    BGPicEdit = Place<TFilenameEdit>(ColorTabSheet, 146, 152, 340, 22);
    BGPicEdit->SetFilter(HtmlAssistent::BackgroundFilter);

    // The panel at the right of the colour edits previews the chosen background, text and link
    // colours. Its labels are transparent so the panel's background shows through them.
    ExBgPanel = Place<TPanel>(ColorTabSheet, 270, 10, 216, 130);
    ExBgPanel->SetCaption("");
    ExTextLabel = Captioned<TLabel>(ExBgPanel, "Besuchen Sie mal", 12, 40, 190);
    ExTextLabel->SetTransparent(true);
    ExLinkLabel = Captioned<TLabel>(ExBgPanel, "die Vistelo-Homepage", 12, 62, 190);
    ExLinkLabel->SetTransparent(true);
    // The underline makes the example label look like a link. Its mouse down and up events go to
    // the example-link handlers.
    ExLinkLabel->Font().SetStyle({fsUnderline});
    ExLinkLabel->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ExLinkLabelMouseDown(); };
    ExLinkLabel->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { ExLinkLabelMouseUp(); };
}

void THTMLAssistent::CreateIndexTab()
{
    TabIndexPage = NewPage(HTMLPageControl, "Tabellarische Übersicht");
    // Builds one text row on the overview tab. The edit pointer is captured by value, so each
    // row's button opens ComboEditor for its own edit and not for the last one created.
    auto textEdit = [this](const std::string& Caption, int Top) {
        Captioned<TLabel>(TabIndexPage, Caption, 12, Top + 2, 130);
        auto* edit = Place<TComboEdit>(TabIndexPage, 146, Top, 340, 22);
        edit->OnButtonClick = [this, edit](TObject*) { ComboEditor(edit); };
        return edit;
    };
    TabHeadLineEdit = textEdit("Überschrift:", 10);
    TabUserText1Edit = textEdit("Text oben:", 38);
    TabUserText2Edit = textEdit("Text unten:", 66);
    Captioned<TLabel>(TabIndexPage, "Spalten:", 12, 98, 130);
    // The column count runs from 1 to MaxTabCols. The table border width may be 0, unlike the
    // picture border width on the next tab, which starts at 1.
    TabColsEdit = SpinEdit(TabIndexPage, 146, 96, 70, 22, 1, HTMLPreset::MaxTabCols);
    Captioned<TLabel>(TabIndexPage, "Rahmenbreite:", 250, 98, 100);
    TabBorderWidthEdit = SpinEdit(TabIndexPage, 356, 96, 70, 22, 0, HTMLPreset::MaxWidthSetting);
    ShowThumbNailsCheck = Captioned<TCheckBox>(TabIndexPage, "&Thumbnails erstellen und anzeigen", 12, 130, 260);
    ThumbNailOptionsBtn = Captioned<TButton>(TabIndexPage, "&Einstellungen...", 280, 128, 110);
    ShowPicNamesCheck = Captioned<TCheckBox>(TabIndexPage, "Bild&dateinamen anzeigen", 12, 158, 300);
    ShowDescriptionCheck = Captioned<TCheckBox>(TabIndexPage, "Bildbeschreibunge&n anzeigen", 12, 184, 300);
    TabDeviderCheck = Captioned<TCheckBox>(TabIndexPage, "T&rennstriche zwischen jedem Seitenteil einfügen", 12, 210,
                                           400);
    ShowThumbNailsCheck->OnClick = [this](TObject* Sender) { ShowThumbNailsCheckClick(Sender); };
    ThumbNailOptionsBtn->OnClick = [this](TObject* Sender) { ThumbNailOptionsBtnClick(Sender); };
    ShowPicNamesCheck->OnClick = [this](TObject* Sender) { ShowPicNamesCheckClick(Sender); };
}

void THTMLAssistent::CreatePictureTab()
{
    PicturePage = NewPage(HTMLPageControl, "Bilderseiten");
    // Same row builder as on the overview tab, but bound to PicturePage so the rows land on this
    // tab.
    auto textEdit = [this](const std::string& Caption, int Top) {
        Captioned<TLabel>(PicturePage, Caption, 12, Top + 2, 130);
        auto* edit = Place<TComboEdit>(PicturePage, 146, Top, 340, 22);
        edit->OnButtonClick = [this, edit](TObject*) { ComboEditor(edit); };
        return edit;
    };
    PicHeadLineEdit = textEdit("Überschrift:", 10);
    PicUserText1Edit = textEdit("Text oben:", 38);
    PicUserText2Edit = textEdit("Text unten:", 66);
    PicShowBorderCheck = Captioned<TCheckBox>(PicturePage, "Bild ein&rahmen", 12, 100, 200);
    PicBorderWidthLabel = Captioned<TLabel>(PicturePage, "Rahmenbreite:", 220, 102, 100);
    // The picture border width starts at 1; whether a border is drawn at all is chosen with
    // PicShowBorderCheck.
    PicBorderWidthEdit = SpinEdit(PicturePage, 326, 98, 70, 22, 1, HTMLPreset::MaxWidthSetting);
    PicShowDescriptionCheck = Captioned<TCheckBox>(PicturePage, "Bildbeschreibung anzeigen", 12, 130, 300);
    PicDeviderCheck = Captioned<TCheckBox>(PicturePage, "Trennstriche zwischen jedem Seitenteil einfügen", 12, 156,
                                           400);
    CreateNavigationCheck = Captioned<TCheckBox>(PicturePage, "Na&vigationslinks einfügen", 12, 182, 260);
    NavigationLinkPrefsBtn = Captioned<TButton>(PicturePage, "Einstellungen", 280, 180, 110);
    PicShowBorderCheck->OnClick = [this](TObject* Sender) { PicShowBorderCheckClick(Sender); };
    CreateNavigationCheck->OnClick = [this](TObject* Sender) { CreateNavigationCheckClick(Sender); };
    NavigationLinkPrefsBtn->OnClick = [this](TObject* Sender) { NavigationLinkPrefsBtnClick(Sender); };
}

void THTMLAssistent::CreateConvertPage()
{
    ConvertTabSheet = Frame.AddPage("", "HTMLASSISTCONVERT");
    // The convert radio button has no caption of its own. ConvertLabel carries the text and
    // accelerator, SetFocusControl points that accelerator at the button, and clicking the label
    // is routed to ConvertLabelClick.
    ConvertCheck = Place<TRadioButton>(ConvertTabSheet, 12, 12, 20, 20);
    ConvertLabel = Captioned<TLabel>(
        ConvertTabSheet, "Folgende &Bildformate sollen automatisch in das JPEG-Format konvertiert werden:", 34, 14,
        470);
    ConvertLabel->SetFocusControl(ConvertCheck);
    // The two extension lists and their move buttons live in one panel. The left list is at x
    // 0–180, the right list at 290–470, and the buttons sit in the gap at x 195.
    ConvertListPanel = FormKit::PlainPanel(ConvertTabSheet, 30, 36, 470, 170);
    auto* copyLabel = Captioned<TLabel>(ConvertListPanel, "&nur kopieren", 0, 0, 180);
    CopyExtListBox = Place<TListBox>(ConvertListPanel, 0, 20, 180, 150);
    copyLabel->SetFocusControl(CopyExtListBox);
    auto* convertLabel = Captioned<TLabel>(ConvertListPanel, "k&onvertieren", 290, 0, 180);
    ConvertExtListBox = Place<TListBox>(ConvertListPanel, 290, 20, 180, 150);
    convertLabel->SetFocusControl(ConvertExtListBox);
    // Both lists are sorted and multi-select. Entries keep alphabetical order when they move, and
    // several can be moved in one click.
    for (TListBox* list : {CopyExtListBox, ConvertExtListBox}) {
        list->SetSorted(true);
        list->SetMultiSelect(true);
    }
    AddConvertExtBtn = Captioned<TButton>(ConvertListPanel, ">>", 195, 24, 80);
    AddCopyExtBtn = Captioned<TButton>(ConvertListPanel, "<<", 195, 54, 80);
    AddAllConvertExtBtn = Captioned<TButton>(ConvertListPanel, "A&lle", 195, 94, 80);
    DelAllConvertExtBtn = Captioned<TButton>(ConvertListPanel, "&Keine", 195, 124, 80);
    // The four buttons move the selected entries right or left, or move all entries to one side.
    AddConvertExtBtn->OnClick = [this](TObject* Sender) { AddConvertExitClick(Sender); };
    AddCopyExtBtn->OnClick = [this](TObject* Sender) { AddCopyExtClick(Sender); };
    AddAllConvertExtBtn->OnClick = [this](TObject* Sender) { AddAllConvertExtBtnClick(Sender); };
    DelAllConvertExtBtn->OnClick = [this](TObject* Sender) { DelAllConvertExtBtnClick(Sender); };

    GenerateShadowCheck = Captioned<TRadioButton>(ConvertTabSheet, "&Schatten erstellen", 12, 216, 300);
    // The shadow width sits in its own panel under the shadow radio button, just as the extension
    // lists sit under the convert radio button.
    ShadowPanel = FormKit::PlainPanel(ConvertTabSheet, 30, 240, 300, 26);
    Captioned<TLabel>(ShadowPanel, "Schattenbreite:", 0, 4, 100);
    ShadowWidthEdit = SpinEdit(ShadowPanel, 110, 2, 70, 22, 1, HTMLPreset::MaxWidthSetting);
    SetupJPEGBtn = Captioned<TButton>(ConvertTabSheet, "&JPEG-Kompression einstellen", 290, 280, 210);
    SetupJPEGBtn->SetHeight(25);
    ConvertCheck->OnClick = [this](TObject* Sender) { ConvertCheckClick(Sender); };
    ConvertLabel->OnClick = [this](TObject* Sender) { ConvertLabelClick(Sender); };
    GenerateShadowCheck->OnClick = [this](TObject* Sender) { GenerateShadowCheckClick(Sender); };
    SetupJPEGBtn->OnClick = [this](TObject* Sender) { SetupJPEGBtnClick(Sender); };
}

void THTMLAssistent::CreateFilePage()
{
    FilePage = Frame.AddPage("", "HTMLASSISTDIRS");
    // Two radio buttons choose between viewing locally and publishing on the Internet or an
    // intranet.
    LocalCheck = Captioned<TRadioButton>(FilePage, "Zum Anschauen auf der &lokalen Festplatte", 12, 12, 400);
    InternetCheck = Captioned<TRadioButton>(FilePage, "Zum Veröffentlichen im &Internet/Intranet", 12, 36, 400);
    Captioned<TLabel>(FilePage, "Hauptverzeichnis:", 12, 72, 130);
    MainDirEdit = Place<TDirectoryEdit>(FilePage, 146, 70, 350, 22);
    MainDirEdit->DialogText = "Hauptverzeichnis für die Webseite(n) auswählen";
    // Before the folder dialog opens, its starting name is set to the directory already typed, so
    // browsing begins there.
    MainDirEdit->OnBeforeDialog = [this](TObject*, std::string& Name, bool&) { Name = MainDirEdit->Text(); };
    UseSubDirsCheck = Captioned<TCheckBox>(FilePage, "&Unterverzeichnisse benutzen", 12, 104, 300);
    UseSubDirsCheck->OnClick = [this](TObject* Sender) { UseSubDirsCheckClick(Sender); };
    // The picture and web-page subfolder names are grouped in SubDirPanel under the checkbox that
    // enables subfolders.
    SubDirPanel = FormKit::PlainPanel(FilePage, 30, 128, 470, 60);
    Captioned<TLabel>(SubDirPanel, "Bilder:", 0, 4, 110);
    PicDirEdit = Place<TComboEdit>(SubDirPanel, 116, 2, 200, 22);
    Captioned<TLabel>(SubDirPanel, "Webseiten:", 0, 34, 110);
    HTMLDirEdit = Place<TComboEdit>(SubDirPanel, 116, 32, 200, 22);
    MainFilePanel = FormKit::PlainPanel(FilePage, 12, 200, 480, 26);
    auto* mainFileLabel = Captioned<TLabel>(MainFilePanel, "&Dateiname der Hauptseite:", 0, 4, 170);
    MainFilenameEdit = Place<TComboEdit>(MainFilePanel, 176, 2, 200, 22);
    mainFileLabel->SetFocusControl(MainFilenameEdit);
}

void THTMLAssistent::CreateReadyPage()
{
    ReadyTabSheet = Frame.AddPage("", "HTMLASSISTFERTIG");
    // The last step holds the make and save buttons and the progress area.
    auto* text = Place<TLabel>(ReadyTabSheet, 16, 16, 480, 60);
    text->SetWordWrap(true);
    text->SetCaption("Alle Einstellungen sind vorgenommen. Klicken Sie auf \"Webseiten erstellen\", um die "
                     "Webseiten zu erstellen.");
    CreateWebPageBtn = Captioned<TButton>(ReadyTabSheet, " Webseiten erstellen", 16, 90, 200);
    CreateWebPageBtn->SetHeight(25);
    CreateWebPageBtn->OnClick = [this](TObject* Sender) { CreateWebPageBtnClick(Sender); };
    SavePresetBtn = Captioned<TButton>(ReadyTabSheet, "HTML-Einstellungen &speichern", 240, 90, 220);
    SavePresetBtn->SetHeight(25);
    SavePresetBtn->OnClick = [this](TObject* Sender) { SavePresetBtnClick(Sender); };
    StatusPanel = FormKit::PlainPanel(ReadyTabSheet, 16, 140, 480, 120);
    // The status panel starts hidden, and its labels start with empty captions.
    StatusPanel->SetVisible(false);
    FilenameLabel = Captioned<TLabel>(StatusPanel, "", 0, 0, 400);
    ProgressLabel = Captioned<TLabel>(StatusPanel, "", 410, 0, 70);
    WholeProgressBar = Place<TVexaProgressBar>(StatusPanel, 0, 30, 480, 18);
    FileProgressbar = Place<TVexaProgressBar>(StatusPanel, 0, 60, 480, 18);
    // Both bars get the same progress-meter look. One shows overall progress and the other
    // progress within the current file.
    UseProgressMeterLook(*WholeProgressBar);
    UseProgressMeterLook(*FileProgressbar);
}

void THTMLAssistent::CreateButtons()
{
    // The frame creates the four step buttons in one row at PageHeight + 10. Each entry gives the
    // button's role, caption and left position (8, 208, 308, 416).
    Frame.CompletePages({.Buttons = {{FormKit::TStepButton::Finish, "&Fertigstellen", 8},
                                     {FormKit::TStepButton::Back, "&Zurück", 208},
                                     {FormKit::TStepButton::Next, "&Weiter", 308},
                                     {FormKit::TStepButton::Cancel, "&Abbrechen", 416}},
                         .Top = PageHeight + 10});
    // The fields point at buttons owned by the frame, fetched by role after CompletePages has
    // created them.
    GotoCreateWebPageBtn = Frame.Button(FormKit::TStepButton::Finish);
    BackBtn = Frame.Button(FormKit::TStepButton::Back);
    NextBtn = Frame.Button(FormKit::TStepButton::Next);
    CancelBtn = Frame.Button(FormKit::TStepButton::Cancel);
    // Abbrechen waits until the web pages are made.
    CancelBtn->OnClick = [this](TObject*) {
        if (!Busy)
            Close();
    };
    // After the frame shows a page it calls PageShown.
    Frame.OnPageShown = [this] { PageShown(); };
}
