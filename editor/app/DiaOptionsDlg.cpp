// The show options dialog: its tabs and controls.

#include "editor/app/DiaOptionsDlg.h"

#include "catalog/EditorHelp.h"
#include "core/Blendings.h"
#include "core/VisteloNPics.h"
#include "editor/app/EditorHost.h"
#include "editor/app/LinkDlg.h"
#include "editor/app/MarkListBox.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TDiaOptionsDlg)

namespace {

// Vertical step between rows of check boxes and radio buttons; with their height of 17 it leaves 4
// pixels between them.
constexpr int RowHeight = 21;

// The item is owned by the menu; the action is moved into the click handler, which drops the
// sender, so each item keeps its own callable.
TMenuItem* NewMenuItem(TPopupMenu* Menu, const std::string& Caption, std::function<void()> Action)
{
    auto* item = new TMenuItem(Menu);
    item->Caption = Caption;
    item->OnClick = [Action = std::move(Action)](TObject*) { Action(); };
    Menu->Items().Add(item);
    return item;
}

} // namespace

// Every control is built in code here; document_ refers to the caller's show, so storing writes
// straight into it, and showFile_ resolves relative picture and logo names.
TDiaOptionsDlg::TDiaOptionsDlg(TComponent* AOwner, TVistelo& Document, const std::string& ShowFile)
    : TForm(AOwner), document_(Document), showFile_(ShowFile)
{
    SetCaption("Vistelo-Einstellungen");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    // Wide enough for the six tabs in one row.
    SetClientWidth(620);
    SetClientHeight(420);
    // KeyPreview lets OnKeyDown below see F1 before the focused control does.
    KeyPreview = true;

    PageControl = new TPageControl(this);
    PageControl->SetParent(this);
    PageControl->SetBounds(8, 8, 604, 366);
    // The sheets are created in their tab order, and NumberPages runs only after all six exist.
    CreateVisteloSheet();
    CreatePlayerSheet();
    CreateEndSheet();
    CreateBlendingsSheet();
    CreateDescriptionSheets();
    CreateButtons();
    // The bindings name the controls, so they are set up after every control exists; the values
    // reach the controls only later, when FormActivate calls bindings_.Show().
    BindShow();
    PageControl->SetActivePageIndex(0);
    EditorHelp::NumberPages(*PageControl, EditorHelp::ShowOptionsPages);

    // FormActivate fills the controls from the show, then sets the music label, the enabling and
    // the info picture state.
    OnFirstActivate = [this](TObject*) { FormActivate(); };
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
        // F1 is swallowed by setting Key to 0 and answered like the Help button, with the active
        // page's help.
        if (Key == VK_F1) {
            Key = 0;
            HelpBtn->Click();
        }
    };
}

TDiaOptionsDlg::~TDiaOptionsDlg() = default;

bool TDiaOptionsDlg::Execute(TComponent* AOwner, TVistelo& Document, const std::string& ShowFile, bool* Changed)
{
    // The dialog is destroyed on return; ShowChanged is read before that.
    std::unique_ptr<TDiaOptionsDlg> dialog(new TDiaOptionsDlg(AOwner, Document, ShowFile));
    const bool ok = dialog->ShowModal() == mrOk;
    // Changed is optional and is filled whether OK or Cancel closed the dialog.
    if (Changed)
        *Changed = dialog->ShowChanged();
    return ok;
}

void TDiaOptionsDlg::CreateVisteloSheet()
{
    VisteloSheet = FormKit::Sheet(PageControl, "&Vistelo", this);
    TLabel* pauseLabel = FormKit::Label(VisteloSheet, "Ve&rweildauer pro Bild (in Millisekunden):", 12, 14);
    PauseSpinEdit = FormKit::SpinEdit<TKsSpinEdit>(VisteloSheet, 260, 10, 100, 21, 0, 999999999, 500);
    // The label's accelerator moves focus to the spin edit.
    pauseLabel->SetFocusControl(PauseSpinEdit);
    RandomOrderCheck = FormKit::Boxed<TCheckBox>(VisteloSheet, "&Zufällige Reihenfolge", 12, 40, 300, 17);
    ShowNoDescriptionCheck = FormKit::Boxed<TCheckBox>(VisteloSheet, "&Keine Beschreibung anzeigen", 12, 61, 300, 17);
    PlayMusicCheck = FormKit::Boxed<TCheckBox>(VisteloSheet, "Hintergrund&musik abspielen", 12, 88, 300, 17);
    // Toggling music re-runs EnableControls, which enables the whole music panel only while this
    // box is checked.
    PlayMusicCheck->OnClick = [this](TObject*) { EnableControls(); };
    CreateMusicPanel();
}

void TDiaOptionsDlg::CreateMusicPanel()
{
    // The music controls share one panel, so EnableControls can switch them all with a single
    // call.
    MusicPanel = FormKit::PlainPanel(VisteloSheet, 12, 108, 456, 226);
    MusicFileNamesListBox = new TMarkListBox(this);
    MusicFileNamesListBox->SetParent(MusicPanel);
    MusicFileNamesListBox->SetBounds(0, 0, 340, 140);
    // Multi-select lets delete and the moves act on several songs at once; the tePath ellipsis
    // shortens long entries as paths.
    MusicFileNamesListBox->SetMultiSelect(true);
    MusicFileNamesListBox->Ellipsis = tePath;
    MusicFileNamesListBox->SetShowHint(true);
    MusicFileNamesListBox->OnClick = [this](TObject*) { MusicFileNamesListBoxClick(); };
    MusicFileNamesListBox->OnDblClick = [this](TObject*) { PreviewMusicClick(); };
    // The file name label is enabled by focus, so entering and leaving the list refresh it just as
    // clicks do.
    MusicFileNamesListBox->OnEnter = [this](TObject*) { MusicFileNamesListBoxClick(); };
    MusicFileNamesListBox->OnExit = [this](TObject*) { MusicFileNamesListBoxClick(); };
    // Mouse moves set a per-entry hint through MusicListMouseMove.
    MusicFileNamesListBox->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { MusicListMouseMove(X, Y); };

    AddMusicBtn = FormKit::Button(MusicPanel, "+", 350, 0, 28, 25);
    AddMusicBtn->Hint = "Lied(er) hinzufügen";
    AddMusicBtn->OnClick = [this](TObject*) { AddMusicClick(); };
    DeleteMusicBtn = FormKit::Button(MusicPanel, "-", 382, 0, 28, 25);
    DeleteMusicBtn->Hint = "Lied(er) löschen";
    DeleteMusicBtn->OnClick = [this](TObject*) { DeleteMusicClick(); };
    MusicUpBtn = FormKit::Button(MusicPanel, "höher", 350, 30, 60, 25);
    MusicUpBtn->OnClick = [this](TObject*) { MusicUpClick(); };
    MusicDownBtn = FormKit::Button(MusicPanel, "tiefer", 350, 60, 60, 25);
    MusicDownBtn->OnClick = [this](TObject*) { MusicDownClick(); };
    PreviewMusicBtn = FormKit::Button(MusicPanel, "&Anhören", 350, 90, 90, 25);
    PreviewMusicBtn->OnClick = [this](TObject*) { PreviewMusicClick(); };
    LinksBtn = FormKit::Button(MusicPanel, "Links", 350, 120, 90, 25);
    LinksBtn->OnClick = [this](TObject*) { TLinkForm::Execute(this); };

    // The label's text starts where the list's texts do, inside its
    // one-pixel frame and off it.
    const int textLeft = 1 + TMarkListBox::TextMargin;
    MusicFilenameLabel = FormKit::Label(MusicPanel, "nichts ausgewählt", textLeft, 146);
    // A long path is shortened to the panel's width, so the file's name shows.
    MusicFilenameLabel->SetAutoSize(false);
    // The width runs from the list's text start to the preview button's right edge.
    MusicFilenameLabel->SetWidth(PreviewMusicBtn->BoundsRect().Right - textLeft);
    // Disabled until the list gets focus.
    MusicFilenameLabel->SetEnabled(false);
    AutoRewindCheck = FormKit::Boxed<TCheckBox>(MusicPanel, "Musik am Ende &wiederholen", 0, 168, 300, 17);
    AutoStartMusicCheck = FormKit::Boxed<TCheckBox>(MusicPanel, "Musik automatisch &starten", 0, 189, 300, 17);

    MusicPopupMenu = new TPopupMenu(this);
    // The delete and move items are enabled anew on each popup, by whether anything is selected.
    MusicPopupMenu->OnPopup = [this](TObject*) { MusicPopupMenuPopup(); };
    AddMusicItem = NewMenuItem(MusicPopupMenu, "Lied(er) hinzu&fügen", [this] { AddMusicClick(); });
    DeleteMusicItem = NewMenuItem(MusicPopupMenu, "Lied(er) &löschen", [this] { DeleteMusicClick(); });
    MusicUpItem = NewMenuItem(MusicPopupMenu, "Lied(er) &höher rücken", [this] { MusicUpClick(); });
    MusicDownItem = NewMenuItem(MusicPopupMenu, "Lied(er) &tiefer rücken", [this] { MusicDownClick(); });
    MusicFileNamesListBox->SetPopupMenu(MusicPopupMenu);

    MusicOpenDialog = new TOpenDialog(this);
    MusicOpenDialog->Title = "Hintergrundmusik hinzufügen";
    MusicOpenDialog->Filter = SoundFilter;
    // Several songs can be picked at once; AddMusicClick appends them all.
    MusicOpenDialog->Options.Include(ofAllowMultiSelect);
}

void TDiaOptionsDlg::CreatePlayerSheet()
{
    PlayerSheet = FormKit::Sheet(PageControl, "Vistelo-&Player", this);
    // The lambda captures top by reference and advances it one row per box, so the order of the
    // calls below is the order on the sheet.
    int top = 10;
    const auto check = [&](const std::string& caption) {
        auto* box = FormKit::Boxed<TCheckBox>(PlayerSheet, caption, 12, top, 440, 17);
        top += RowHeight;
        return box;
    };
    AutoStartSoundCheck = check("Bildsounds automatisch &abspielen");
    StopSoundBeforeBlendingCheck = check("Sound s&chon vor der Überblendung abbrechen");
    ShowCommentsBoxCheck = check("&Kommentarfeld anzeigen");
    StartFullScreenCheck = check("&Im Vollbildmodus starten");
    // Both settings call WindowSizeCheckClick, which, while font scaling is on and a reference
    // size is stored, asks whether to clear it.
    StartFullScreenCheck->OnClick = [this](TObject*) { WindowSizeCheckClick(); };
    ShowNavigationBarCheck = check("&Navigationsleiste anzeigen");
    ShowNavigationBarCheck->OnClick = [this](TObject*) { WindowSizeCheckClick(); };
    ShowFilenameInNavigationBarCheck = check("&Dateinamen in der Navigationsleiste anzeigen");
    StartVisteloImmediatelyCheck = check("Vistelo beim Sta&rt stoppen");
    ScaleFontToScreenCheck = check("&Schriftgrößen an die Bildschirmgröße anpassen");
    // Switching font scaling on while no reference width is stored shows an information message
    // instead of changing anything.
    ScaleFontToScreenCheck->OnClick = [this](TObject*) { ScaleFontToScreenCheckClick(); };
    ShowPleaseWaitCheck = check("\"Bitte &warten\" anzeigen");

    // Six extra pixels separate the logo group from the check boxes above.
    top += 6;
    NoLogoCheck = FormKit::Boxed<TRadioButton>(PlayerSheet, "Kein &Logo", 12, top, 300, 17);
    StdLogoCheck = FormKit::Boxed<TRadioButton>(PlayerSheet, "S&tandard-Logo", 12, top + RowHeight, 300, 17);
    // This radio is narrower, so the file name panel at x 126 fits beside it on the same row, two
    // pixels higher.
    UserLogoCheck = FormKit::Boxed<TRadioButton>(PlayerSheet, "Ei&genes Logo:", 12, top + 2 * RowHeight, 110, 17);
    // Every logo radio re-runs EnableControls: the pause panel is enabled for any logo, the file
    // name panel only for an own logo.
    for (TRadioButton* radio : {NoLogoCheck, StdLogoCheck, UserLogoCheck})
        radio->OnClick = [this](TObject*) { EnableControls(); };
    LogoFilenamePanel = FormKit::PlainPanel(PlayerSheet, 126, top + 2 * RowHeight - 2, 330, 23);
    LogoFilenameEdit = new TFilenameEdit(this);
    LogoFilenameEdit->SetParent(LogoFilenamePanel);
    LogoFilenameEdit->SetBounds(0, 0, 330, 21);
    LogoFilenameEdit->SetDialogKind(dkOpenPicture);
    LogoFilenameEdit->SetFilter(EditorHost::PictureFilter());
    LogoPausePanel = FormKit::PlainPanel(PlayerSheet, 12, top + 3 * RowHeight + 4, 440, 25);
    TLabel* logoPauseLabel = FormKit::Label(LogoPausePanel, "An&zeigedauer des Logos (in Millisekunden):", 0, 4);
    LogoPauseEdit = FormKit::SpinEdit<TKsSpinEdit>(LogoPausePanel, 260, 0, 100, 21, 0, 999999999, 500);
    logoPauseLabel->SetFocusControl(LogoPauseEdit);
}

void TDiaOptionsDlg::CreateEndSheet()
{
    EndSheet = FormKit::Sheet(PageControl, "Vistelo-&Ende", this);
    FormKit::Label(EndSheet, "Am Ende der Vistelo:", 12, 10);
    int top = 32;
    // Each radio re-runs EnableControls and moves top one row down; the creation order below
    // matches the order in which EndActionRadios lists them.
    const auto radio = [&](const std::string& caption) {
        auto* button = FormKit::Boxed<TRadioButton>(EndSheet, caption, 12, top, 440, 17);
        button->OnClick = [this](TObject*) { EnableControls(); };
        top += RowHeight;
        return button;
    };
    AutoRepeatCheck = radio("Automatisch &wiederholen");
    AutoLoadNextVisteloCheck = radio("Automatisch die &nächste Vistelo des Verzeichnisses laden");
    ExitImmediatelyCheck = radio("S&ofort beenden");
    RepeatVisteloCheck = radio("&Fragen: wiederholen oder beenden");
    RepeatOrLoadVisteloCheck = radio("Fragen: wiederholen oder eine andere Vistelo &laden");
    RepeatOrNextVisteloCheck = radio("Fragen: wiederholen oder die nächste Vistelo &starten");
    // An 8-pixel gap sets off the two dependent check boxes, which EnableControls enables by the
    // chosen end action.
    top += 8;
    ManualExitTooCheck = FormKit::Boxed<TCheckBox>(EndSheet, "Auch beim &manuellen Beenden fragen", 12, top, 440, 17);
    DontBreakMusicCheck = FormKit::Boxed<TCheckBox>(EndSheet, "Hintergrundmusik nicht &unterbrechen", 12,
                                                    top + RowHeight, 440, 17);
}

void TDiaOptionsDlg::CreateBlendingsSheet()
{
    BlendingsSheet = FormKit::Sheet(PageControl, "Ü&berblendungen", this);
    UseBlendingsCheck = FormKit::Boxed<TCheckBox>(BlendingsSheet, "&Überblendungen verwenden", 12, 10, 300, 17);
    // Toggling blendings enables or disables the whole list panel.
    UseBlendingsCheck->OnClick = [this](TObject*) { EnableControls(); };
    RandomblendingsPanel = FormKit::PlainPanel(BlendingsSheet, 12, 34, 456, 296);
    FormKit::Label(RandomblendingsPanel, "Zufällig gewählt werden diese Überblendungen:", 0, 0);
    RandomBlendingsListBox = new TSymbolCheckListBox(this);
    RandomBlendingsListBox->SetParent(RandomblendingsPanel);
    RandomBlendingsListBox->SetBounds(0, 18, 340, 276);
    // Item i of the list stands for effect i + 2, the FirstListedEffect offset that filling and
    // storing use.
    const std::unique_ptr<TStringList> names = Blendings::BlendingNames();
    // Effects 0 and 1 (none and the random choice itself) are not offered.
    for (int effect = 2; effect < names->Count(); ++effect)
        RandomBlendingsListBox->Items().Add(names->Strings(effect));
    AllBlendingsBtn = FormKit::Button(RandomblendingsPanel, "A&lle", 350, 18, 90, 25);
    // All, Invert and Undo change only the boxes; Blendings::RandomBlendings is written only when
    // the bindings store on OK.
    AllBlendingsBtn->OnClick = [this](TObject*) {
        for (int i = 0; i < RandomBlendingsListBox->Items().Count(); ++i)
            RandomBlendingsListBox->SetChecked(i, true);
    };
    InvertBlendingsBtn = FormKit::Button(RandomblendingsPanel, "&Umkehren", 350, 48, 90, 25);
    InvertBlendingsBtn->OnClick = [this](TObject*) {
        for (int i = 0; i < RandomBlendingsListBox->Items().Count(); ++i)
            RandomBlendingsListBox->SetChecked(i, !RandomBlendingsListBox->GetChecked(i));
    };
    UndoBlendingsBtn = FormKit::Button(RandomblendingsPanel, "&Rückgängig", 350, 78, 90, 25);
    // Undo refills the boxes from the current random choice, dropping unsaved ticks.
    UndoBlendingsBtn->OnClick = [this](TObject*) { FillRandomBlendings(); };
}

void TDiaOptionsDlg::CreateDescriptionSheets()
{
    DescriptionSheet = FormKit::Sheet(PageControl, "Vistelo-Beschreibung", this);
    TLabel* titleLabel = FormKit::Label(DescriptionSheet, "&Titel:", 12, 12);
    VisteloInfoTitleEdit = new TEdit(this);
    VisteloInfoTitleEdit->SetParent(DescriptionSheet);
    VisteloInfoTitleEdit->SetBounds(60, 8, 400, 21);
    titleLabel->SetFocusControl(VisteloInfoTitleEdit);
    TLabel* descriptionLabel = FormKit::Label(DescriptionSheet, "Be&schreibung:", 12, 38);
    VisteloInfoMemo = new TMemo(this);
    VisteloInfoMemo->SetParent(DescriptionSheet);
    VisteloInfoMemo->SetBounds(12, 56, 280, 270);
    descriptionLabel->SetFocusControl(VisteloInfoMemo);
    DiaInfoThumbnailPaintBox = new TPaintBox(this);
    DiaInfoThumbnailPaintBox->SetParent(DescriptionSheet);
    // The box is 4 pixels larger each way than the info picture size; PaintInfoPicture fits and
    // centres the picture in it.
    DiaInfoThumbnailPaintBox->SetBounds(304, 56, InfoPictureWidth + 4, InfoPictureHeight + 4);
    DiaInfoThumbnailPaintBox->OnPaint = [this](TObject*) { PaintInfoPicture(); };
    // Clicking the picture or the prompt opens the picture chooser.
    DiaInfoThumbnailPaintBox->OnClick = [this](TObject*) { ChooseInfoPictureClick(); };
    // The prompt lies on the picture's box, wrapped to its width.
    DiaInfoThumbnailLabel = FormKit::Label(DescriptionSheet, "", 306, 90);
    DiaInfoThumbnailLabel->SetWordWrap(true);
    DiaInfoThumbnailLabel->SetAlignment(taCenter);
    DiaInfoThumbnailLabel->SetWidth(InfoPictureWidth);
    DiaInfoThumbnailLabel->SetCaption("Hier klicken, um ein Bild auszuwählen");
    DiaInfoThumbnailLabel->OnClick = [this](TObject*) { ChooseInfoPictureClick(); };
    DeleteInfoPictureBtn = FormKit::Button(DescriptionSheet, " Bild e&ntfernen", 304, 168, 154, 25);
    DeleteInfoPictureBtn->OnClick = [this](TObject*) { DeleteInfoPictureClick(); };
    InfoPictureOpenDialog = new TOpenDialog(this);
    InfoPictureOpenDialog->Title = "Bild auswählen";
    InfoPictureOpenDialog->Filter = EditorHost::PictureFilter();
    // The chooser starts in the setup's picture folder.
    InfoPictureOpenDialog->InitialDir = VisteloSetup::PicDir;

    InfoSheet = FormKit::Sheet(PageControl, "Info", this);
    TLabel* aboutLabel = FormKit::Label(InfoSheet, "&Über diese Vistelo:", 12, 12);
    AboutVisteloMemo = new TMemo(this);
    AboutVisteloMemo->SetParent(InfoSheet);
    AboutVisteloMemo->SetBounds(12, 32, 576, 294);
    aboutLabel->SetFocusControl(AboutVisteloMemo);
}

void TDiaOptionsDlg::CreateButtons()
{
    // Only OK gets a handler that writes back, through OKBtnClick; the Help button shows the
    // active page's help.
    const FormKit::TDialogButtons buttons = FormKit::DialogButtons(
        this, {.OK = "OK", .Cancel = "Abbrechen", .Left = 326, .Top = 386, .Width = 90});
    OKBtn = buttons.OK;
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    CancelBtn = buttons.Cancel;
    HelpBtn = buttons.Help;
    // F1 reaches this handler too, by clicking the button.
    HelpBtn->OnClick = [this](TObject*) { EditorHelp::ShowActivePageHelp(*PageControl); };
}
