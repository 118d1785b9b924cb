// The main window: its components, its creation, the one-shot start step,
// and the closing sequence that writes the settings.

#include "editor/app/Config.h"

#include "catalog/CommandBars.h"
#include "catalog/EditorGlyphs.h"
#include "catalog/EditorHelp.h"
#include "catalog/PicInfoUnit.h"
#include "core/Blendings.h"
#include "core/PlayerPackageInterface.h"
#include "core/Setup.h"
#include "editor/app/About.h"
#include "editor/app/DiaOptionsDlg.h"
#include "editor/app/EditorTips.h"
#include "editor/app/FileClasses.h"
#include "editor/app/OptionsDlg.h"
#include "editor/app/PicturePanel.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/DYK.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysPaths.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Help.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "widgets/DropTarget.h"
#include "widgets/KSSplit.h"
#include "widgets/Placemnt.h"

#include <exception>

IMPLEMENT_CLASS(TAAForm)

using FormKit::GroupMargin;

namespace {
// The window's message to itself that runs the start step.
constexpr UINT WM_STARTSTEP = WM_APP + 0x0571;
} // namespace

TAAForm::TAAForm(TComponent* AOwner) : TForm(AOwner)
{
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 760, 540);
    Constraints().SetMinWidth(630);
    Constraints().SetMinHeight(430);
    KeyPreview = true;
    QuestionAsker = AddPictures::AskWithMessageDialog;
    PlayShow = [](TVistelo& Show, std::int32_t StartIndex) { PlayerPackageInterface::VisteloStart(Show, StartIndex); };

    CreateMenu();
    CreatePopupMenu();
    CreateCoolBar();
    CreateToolbar();
    StatusBar = FormKit::HintStatusBar(this);
    StatusBar->SetSimplePanel(true);
    CreateListPanel();
    CreateSettingsPanel();
    CreateDialogs();
    CreateDragSources();

    DidYouKnow = new TDidYouKnow(this);
    // The tips follow one another from run to run ("TipNr" is the next).
    DidYouKnow->RandomTips = false;
    EditorTips::FillTips(DidYouKnow->Tips());
    ScrollPicListBoxTimer = new TTimer(this);
    ScrollPicListBoxTimer->SetInterval(50);
    ScrollPicListBoxTimer->OnTimer = [this](TObject* Sender) { ScrollPicListBoxTimerTimer(Sender); };
    DropDummy = new TDropDummy(this);
    DropFileTarget = new TDropFileTarget(this);
    // Dropped files are only referred to: the other program keeps them.
    DropFileTarget->Dragtypes = TDragTypes{dtCopy};
    DropFileTarget->OnDrop = [this](TObject* Sender, TShiftState Shift, TPoint Point, DWORD& Effect) {
        DropFileTargetDrop(Sender, Shift, Point, Effect);
    };

    OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
    OnResize = [this](TObject* Sender) { FormResize(Sender); };
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    OnKeyUp = [this](TObject* Sender, WORD& Key, TShiftState Shift) { FormKeyUp(Sender, Key, Shift); };
    // The window's position and size are kept in the registry.
    FormPlacement = new TFormPlacement(this);
    FormPlacement->UseRegistry = true;
    FormPlacement->IniSection = Config::PlacementKey;
    FormPlacement->SetEvents();
    RegisterListAccess();
    FormCreate();
}

TAAForm::~TAAForm()
{
    if (Application)
        Application->OnHint = nullptr; // it names this window
    UnregisterListAccess();
    ClearPictureList();
    DropDummy->Unregister();
    DropFileTarget->Unregister();
    DropFileTarget1->Unregister();
    Application->HelpCommand(HELP_QUIT, 0);
}

void TAAForm::CreateCoolBar()
{
    CoolBar = new TCoolBar(this);
    CoolBar->SetParent(this);
    CoolBar->SetAlign(alTop);
    ToolbarPanel = FormKit::PlainPanel(CoolBar, alNone);
    ToolbarPanel->SetHeight(32);
    CoolBar->AddBand().SetControl(ToolbarPanel);

    LogoAnimate = new TAnimate(this);
    LogoAnimate->SetParent(CoolBar);
    LogoAnimate->Hint = "Vistelo";
    LogoAnimate->SetShowHint(true);
    EditorGlyphs::PaintLogoFrames(LogoAnimate->Frames());
    LogoAnimate->SetFrameCount(EditorGlyphs::LogoFrameCount);
    LogoAnimate->StopFrame = 95;
    LogoAnimate->SetBounds(0, 0, EditorGlyphs::LogoFrameWidth, EditorGlyphs::LogoFrameHeight);
    TCoolBand& logoBand = CoolBar->AddBand();
    logoBand.SetControl(LogoAnimate);
    logoBand.SetFixedSize(true);
    logoBand.SetMinWidth(EditorGlyphs::LogoFrameWidth);
    logoBand.SetMinHeight(EditorGlyphs::LogoFrameHeight);
}

void TAAForm::CreateListPanel()
{
    PicListBoxPanel = FormKit::PlainPanel(this, alLeft);
    PicListBoxPanel->SetWidth(MainWindowDesign::ListWidth);
    PicListBoxPanel->SetBorderWidth(GroupMargin);
    PicListGroupBox = FormKit::FillingGroupBox(PicListBoxPanel, " Bilderliste ");
    PicListBoxSymbols = new TImageList(this);
    PicListBox = new TSymbolCheckListBox(this);
    PicListBox->SetParent(PicListGroupBox);
    PicListBox->SetImages(PicListBoxSymbols);
    PicListBox->OnClickCheck = [this](TObject* Sender) { PicListBoxClickCheck(Sender); };
    PicListBox->SetAlign(alClient);
    PicListBox->SetMultiSelect(true);
    PicListBox->SetExtendedSelect(true);
    PicListBox->SetStyle(lbOwnerDrawFixed);
    PicListBox->SetItemHeight(13);
    PicListBox->OnClick = [this](TObject* Sender) { PicListBoxClick(Sender); };
    PicListBox->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
        PicListBoxKeyDown(Sender, Key, Shift);
    };
    PicListBox->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        PicListBoxMouseDown(Sender, Button, Shift, X, Y);
    };
    PicListBox->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        PicListBoxMouseMove(Sender, Shift, X, Y);
    };
    PicListBox->OnDblClick = [this](TObject* Sender) { OpenInApplicationClick(Sender); };
    // Sort mode moves items with the platform's own drag of controls.
    PicListBox->OnStartDrag = [this](TObject*) { PicListBoxStartDrag(); };
    PicListBox->OnDragOver = [this](TObject*, TObject* Source, int X, int Y, TDragState, bool& Accept) {
        Accept = Source == PicListBox && PicListBoxDragOver(X, Y) >= 0;
    };
    PicListBox->OnDragDrop = [this](TObject*, TObject* Source, int X, int Y) {
        if (Source == PicListBox)
            PicListBoxDragDrop(X, Y);
    };
    PicListBox->OnEndDrag = [this](TObject*, TObject*, int, int) { PicListBoxEndDrag(); };
    PicListBox->SetShowHint(true);

    HSplitter = new TKsSplitter(this);
    HSplitter->SetParent(this);
    HSplitter->SetAlign(alLeft);
    HSplitter->SetLeft(MainWindowDesign::ListWidth);
}

void TAAForm::CreateDialogs()
{
    OpenPictureDialog = new TOpenDialog(this);
    OpenPictureDialog->Title = "Bilder zur Bilderliste hinzufügen";
    OpenPictureDialog->Options.Include(ofAllowMultiSelect);
    OpenVisteloDialog = new TOpenDialog(this);
    OpenVisteloDialog->Title = "Vistelo laden";
    OpenVisteloDialog->DefaultExt = "vsf";
    OpenVisteloDialog->Options.Include(ofFileMustExist);
    SaveVisteloDialog = new TSaveDialog(this);
    SaveVisteloDialog->Title = "Vistelo speichern";
    SaveVisteloDialog->DefaultExt = "vsf";
    SaveVisteloDialog->Filter = "Vistelo-Dateien (*.vsf)|*.vsf|Alle Dateien|*.*";
    SaveVisteloDialog->Options.Include(ofOverwritePrompt);
}

void TAAForm::FormCreate()
{
    FirstActivation = true;
    LoadTipAndSettings();
    FillSymbolImageLists();
    UpdatingControls = false;
    ZoomImageCheck->SetChecked(Setup::stdStretch);
    KeepProportionsCheck->SetChecked(Setup::stdProportions);
    ShowCommentCheck->SetChecked(Setup::stdShowComments);
    ShowImageCheck->SetChecked(Setup::stdShowImage);
    OpenPictureDialog->Filter = EditorHost::PictureFilter();
    OpenVisteloDialog->Filter = "Vistelo-Dateien (*.vsf)|*.vsf|Alle Dateien|*.*";
    Document = std::make_unique<TConfigVistelo>();
    UpdateControlsEnabled();
    SetShowFileName("Unbenannt.vsf");
    UntitledShow = true;
    const std::unique_ptr<TStringList> names = Blendings::BlendingNames();
    BlendingComboBox->Items().Assign(names.get());
    PicListBoxClick(nullptr);
    Application->HelpFile = Setup::HomeDir + EditorHelp::HelpFileName;
    Application->HintPause = 1000;
    Application->HintShortPause = 1000;
    Application->HintHidePause = 20000;
    LogoAnimate->SetActive(VisteloSetup::AnimateLogo);
    CommandLineShow.clear();
    VSplitter->TopLeftLimit = MainWindowDesign::Panel3Height;
    VSplitter->BottomRightLimit = MainWindowDesign::CommentsHeight;
    HSplitter->TopLeftLimit = MainWindowDesign::ListWidth / 2;
    HSplitter->BottomRightLimit = MainWindowDesign::Panel2Width;
    DropDummy->Register(this);
    DropFileTarget->Register(PicListBox);
    DropFileTarget1->Register(PreviewImagePanel);
    PreviewDragRunning = false;
    NewVisteloClick(nullptr);
    // The start step runs as soon as the loop runs, ahead of every key and
    // click: a timer would wait behind input, and on a busy machine a key
    // typed while the window came up (Ctrl+K) would open its window first,
    // with the new show, the logo and the tip coming inside it (the logo,
    // modal above the catalog, swallowed the catalog's close).
    startPending_ = true;
    ui::PostMessage(Handle(), WM_STARTSTEP, 0, 0);
}

void TAAForm::Dispatch(TMessage& Message)
{
    if (Message.Msg != WM_STARTSTEP) {
        TForm::Dispatch(Message);
        return;
    }
    // A test may have run it already.
    if (startPending_)
        StartTimerTimer(nullptr);
}

void TAAForm::StartTimerTimer(TObject*)
{
    NewVisteloClick(nullptr);
    startPending_ = false;
    // Work lost at the last session's end comes first. A restored show
    // takes the window: one named on the command line is not opened over
    // it, the user opens it once the restored one is saved.
    const bool restored = Showing() && OfferRecovery();
    if (!CommandLineShow.empty() && !restored)
        LoadShowIntoList(CommandLineShow);
    CommandLineShow.clear();
    Application->OnHint = [this](TObject* Sender) { ShowHintInStatusBar(Sender); };
    // The logo shows only when there is one: a missing picture would show
    // the load-error placeholder at every start.
    const std::string logo = Setup::HomeDir + "Vistelo.jpg";
    if (Document->LogoPause > 0 && rtl::FileExists(logo) && ShowLogo)
        ShowLogo(logo, Document->LogoPause);
    // The tip belongs over the main window: a window that is not on the
    // screen (one made only to work on a show) gets none.
    if (Showing())
        DidYouKnow->Execute();
}

void TAAForm::ShowHintInStatusBar(TObject*)
{
    TStatusBar* bar = StatusBar;
    if (TCustomForm* active = Screen->ActiveForm())
        if (auto* own = dynamic_cast<TStatusBar*>(active->FindComponent("StatusBar")))
            bar = own;
    // A bar of panels shows it in its first panel.
    if (bar->SimplePanel() || bar->PanelCount() == 0) {
        bar->SetSimpleText(Application->Hint());
    } else {
        bar->Panels(0).Text = Application->Hint();
        bar->UpdatePanels();
    }
}

void TAAForm::LoadTipAndSettings()
{
    DidYouKnow->ShowTip = true;
    DidYouKnow->StartTipNr = 0;
    TRegistry registry;
    try {
        if (registry.OpenKey(std::string(Config::EditorKey), true)) {
            // Each value on its own: a broken one keeps its default, not the other.
            try {
                if (registry.ValueExists("ShowTips"))
                    DidYouKnow->ShowTip = registry.ReadBool("ShowTips");
            } catch (const std::exception&) {
            }
            try {
                if (registry.ValueExists("TipNr"))
                    DidYouKnow->StartTipNr = registry.ReadInteger("TipNr");
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
        // An unreadable registry keeps the defaults.
    }
    registry.CloseKey();
    VisteloSetup::LoadPreferences();
}

void TAAForm::FormActivate(TObject*)
{
    if (!FirstActivation)
        return;
    LoadSplitterPositions();
    FirstActivation = false;
}

void TAAForm::FormResize(TObject*)
{
    if (!VSplitter || !HSplitter)
        return; // a resize while the window is being built
    Panel3->SetHeight(PicturePanel::FirstPaneAfterResize(Panel3->Height(), VSplitter->ControlSecond()->Height(),
                                                         VSplitter->BottomRightLimit));
    PicListBoxPanel->SetWidth(PicturePanel::FirstPaneAfterResize(
        PicListBoxPanel->Width(), HSplitter->ControlSecond()->Width(), HSplitter->BottomRightLimit));
}

void TAAForm::LoadSplitterPositions()
{
    TRegistry registry;
    try {
        if (!registry.OpenKey(std::string(Config::PlacementKey), false))
            return;
        if (registry.ValueExists("ConfigWindowVSplitter"))
            Panel3->SetHeight(registry.ReadInteger("ConfigWindowVSplitter"));
        if (registry.ValueExists("ConfigWindowHSplitter"))
            PicListBoxPanel->SetWidth(registry.ReadInteger("ConfigWindowHSplitter"));
    } catch (const std::exception&) {
        // A value of the wrong kind leaves the designed layout.
    }
}

void TAAForm::SaveSplitterPositions()
{
    TRegistry registry;
    try {
        if (!registry.OpenKey(std::string(Config::PlacementKey), true))
            return;
        registry.WriteInteger("ConfigWindowVSplitter", Panel3->Height());
        registry.WriteInteger("ConfigWindowHSplitter", PicListBoxPanel->Width());
    } catch (const std::exception&) {
        // The layout is not worth an error at closing.
    }
}

void TAAForm::SaveAllSettings()
{
    TRegistry registry;
    try {
        if (registry.OpenKey(std::string(Config::EditorKey), true)) {
            registry.WriteBool("ShowTips", DidYouKnow->ShowTip);
            registry.WriteInteger("TipNr", DidYouKnow->StartTipNr);
        }
    } catch (const std::exception&) {
        // The preferences below are still worth writing.
    }
    registry.CloseKey();
    VisteloSetup::SavePreferences();
    FileClasses::RegisterFileClasses(rtl::ProgramFile(), Setup::HomeDir);
    VisteloSetup::WritePlayerIni(Setup::HomeDir + VisteloSetup::PlayerIniName);
}

void TAAForm::FormCloseQuery(TObject*, bool& CanClose)
{
    // A changed show asks its own question, whose answer also decides the
    // closing: asking "really quit?" after it would only ask twice.
    if (Modified()) {
        CanClose = QuerySaveChanges();
        return;
    }
    CanClose = true;
    if (VisteloSetup::ConfirmExit)
        CanClose = ui::MessageDlg("Wollen Sie wirklich beenden?", mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
}

void TAAForm::FormClose(TObject*, TCloseAction&)
{
    SaveSplitterPositions();
    SaveAllSettings();
    // Saved, or the user said not to: nothing is left to recover.
    Recovery.Discard();
}

void TAAForm::QuitVisteloClick(TObject*) { Close(); }

void TAAForm::HilfeClick(TObject*) { Application->HelpCommand(HELP_FINDER, 0); }

void TAAForm::Info1Click(TObject*) { About::ShowAboutBox(this); }

void TAAForm::ProgramOptionsClick(int Page) { TOptionsDlg::Execute(this, static_cast<TOptionsPage>(Page), this); }

void TAAForm::SetLogoAnimation(bool Active) { LogoAnimate->SetActive(Active); }

void TAAForm::SettingsChanged() { SetLogoAnimation(VisteloSetup::AnimateLogo); }

void TAAForm::DiaOptionsClick(TObject*)
{
    bool changed = false;
    TDiaOptionsDlg::Execute(this, *Document, ShowFileName, &changed);
    if (changed)
        MarkModified();
}

void TAAForm::TipOfTheDayClick(TObject*)
{
    DidYouKnow->ForceShow = true;
    DidYouKnow->Execute();
    DidYouKnow->ForceShow = false;
}

void TAAForm::FormKeyUp(TObject*, WORD& Key, TShiftState)
{
    if (!PicListBox->Focused())
        return;
    if (Key == VK_INSERT)
        AddPictureClick(this);
    else if (Key == VK_DELETE)
        DeletePictureClick(this);
}

void TAAForm::PicListBoxKeyDown(TObject* Sender, WORD& Key, TShiftState)
{
    if (Key != VK_RETURN)
        return;
    OpenInApplicationClick(Sender);
    Key = 0;
}

void TAAForm::DropFileTargetDrop(TObject* Sender, TShiftState, TPoint, DWORD&)
{
    auto* target = dynamic_cast<TDropFileTarget*>(Sender);
    if (!target)
        target = DropFileTarget;
    std::vector<std::string> files;
    for (int i = 0; i < target->Files().Count(); ++i)
        files.push_back(target->Files().Strings(i));
    AddPictures(files);
}
