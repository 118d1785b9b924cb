/*
 * Runs one show in a borderless window. The window builds its controls and navigation bar in code
 * and passes the work to its parts: the Stepper for position and timing, Display for drawing,
 * Input for keys and mouse, Sounds for music and slide sounds, and End for the end of a show and
 * the show list. The constructor keeps an order: controls, then their event bindings, then
 * FormCreate, which reads the player ini before Display and Sounds are made. Dialogs run with
 * stay-on-top dropped and put back afterwards. The catalog runs through RunCatalog and answers
 * through CatalogStopMode and CatalogChoice.
 */
#include "player/Show.h"

#include "core/Setup.h"
#include "core/Tools.h"
#include "core/VisteloNPics.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "player/CommentsBox.h"
#include "player/PlayerAbout.h"
#include "player/PlayerCatalog.h"
#include "player/PlayerHelp.h"
#include "player/PlayerSetup.h"
#include "player/ShowDevices.h"
#include "player/SpeedChg.h"

#include <algorithm>

IMPLEMENT_CLASS(TShowForm)

TShowForm* ShowForm = nullptr;

// Replaceable; when it is empty the catalog button only shows a message.
std::function<void(TShowForm& Form)> TShowForm::RunCatalog = &PlayerCatalog::Run;

using namespace Setup;

namespace {

constexpr int NavigationBarHeight = 28;
constexpr int ButtonWidth = 25;

// NoPictureLoads picks this text or the next by the first picture's load error and appends that
// picture's file name.
constexpr const char* NoPictureFound = "Keines der Bilder dieser Vistelo wurde gefunden.\r\n\r\n"
                                       "Das erste fehlende Bild ist:\r\n";
constexpr const char* NoPictureFits = "Keines der Bilder dieser Vistelo kann gezeigt werden.\r\n\r\n"
                                      "Das erste ist zu groß für den Arbeitsspeicher:\r\n";

// Keeps the window's show and resize handlers detached for a scope.
class TDetachedHandlers {
public:
    // The handlers are moved out and then set to null, since a moved-from function object need not
    // be empty; the destructor puts them back also when the change throws.
    explicit TDetachedHandlers(TShowForm& form)
        : form_(form), onShow_(std::move(form.OnShow)), onResize_(std::move(form.OnResize))
    {
        form_.OnShow = nullptr;
        form_.OnResize = nullptr;
    }
    ~TDetachedHandlers()
    {
        form_.OnShow = std::move(onShow_);
        form_.OnResize = std::move(onResize_);
    }
    TDetachedHandlers(const TDetachedHandlers&) = delete;
    TDetachedHandlers& operator=(const TDetachedHandlers&) = delete;

private:
    TShowForm& form_;
    TNotifyEvent onShow_;
    TNotifyEvent onResize_;
};

} // namespace

// ---------------------------------------------------------------------------
// Creation and window modes

TShowForm::TShowForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Ostrelind Vistelo-Player");
    HelpContext = PlayerHelp::Playing;
    SetBorderStyle(bsNone);
    SetColor(clBlack);
    SetClientWidth(687);
    SetClientHeight(470);
    KeyPreview = true;
    // Controls first: BindEvents refers to DiaTimer and the buttons, and FormCreate builds the
    // parts on top of the controls.
    CreateComponents();
    BindEvents();
    FormCreate();
}

TShowForm::~TShowForm()
{
    FormDestroy();
    // The global pointer is cleared only when it names this window.
    if (ShowForm == this)
        ShowForm = nullptr;
}

void TShowForm::CreateParams(TCreateParams& Params)
{
    TForm::CreateParams(Params);
    Params.Style |= WS_MAXIMIZEBOX;
}

void TShowForm::CreateComponents()
{
    DiaScrollBox = new TScrollBox(this);
    DiaScrollBox->SetParent(this);
    DiaScrollBox->SetAlign(alClient);
    DiaScrollBox->SetColor(clBlack);
    DiaScrollBox->SetBorderStyle(bsNone);
    DiaScrollBox->HorzScrollBar().Tracking = true;
    DiaScrollBox->VertScrollBar().Tracking = true;

    DiaImage = new TPaintBox(this);
    DiaImage->SetParent(DiaScrollBox);
    DiaImage->SetAlign(alClient);

    CreateNavigationBar();

    ShowDevices::CreateShowDevices(this, MusicMediaPlayer, SoundMediaPlayer, DiaTimer, MusicPlayerTimer,
                                   SoundPlayerTimer);
    FontDialog1 = new TFontDialog(this);
    ColorDialog1 = new TColorDialog(this);

    KsTimerList = new TKsTimerList(this);
    // These timers call into End and Input, which FormCreate creates later; the exit timer starts
    // switched off.
    ExitTimer = KsTimerList->ItemByHandle(KsTimerList->Add([this](TObject*) { End->ExitTimerTimer(); }, 1, true));
    ExitTimer->SetEnabled(false);
    MouseCaptureTimer = KsTimerList->ItemByHandle(
        KsTimerList->Add([this](TObject*) { Input->MouseCaptureTimerTimer(); }, 200, true));
    KsTimerList->Activate();
}

TKsSpeedButton* TShowForm::AddButton(TWinControl* Parent, int Left, TNavigationGlyph Glyph, const std::string& Hint,
                                     std::function<void()> Click)
{
    auto* button = new TKsSpeedButton(this);
    button->SetParent(Parent);
    button->SetBounds(Left, 2, ButtonWidth, NavigationBarHeight - 4);
    button->SetFlat(true);
    button->SetTransparent(true);
    button->SetLayout(blGlyphLeft);
    button->SetSpacing(4);
    button->SetGrayedInactive(false);
    TBitmap strip;
    NavigationGlyphs::Paint(strip, Glyph);
    button->SetGlyph(strip);
    // The painted strip holds two glyph images.
    button->SetNumGlyphs(2);
    button->Hint = Hint;
    button->SetShowHint(true);
    button->OnClick = [Click = std::move(Click)](TObject*) { Click(); };
    return button;
}

TBevel* TShowForm::AddSeparator(TWinControl* Parent, int Left)
{
    auto* bevel = new TBevel(this);
    bevel->SetParent(Parent);
    bevel->SetShape(bsLeftLine);
    bevel->SetBounds(Left, 2, 2, NavigationBarHeight - 4);
    return bevel;
}

void TShowForm::CreateNavigationBar()
{
    NavigationBarPanel = new TPanel(this);
    NavigationBarPanel->SetParent(this);
    NavigationBarPanel->SetAlign(alBottom);
    NavigationBarPanel->SetHeight(NavigationBarHeight);
    NavigationBarPanel->SetBevelOuter(bvNone);

    MenuPanel = new TPanel(this);
    MenuPanel->SetParent(NavigationBarPanel);
    MenuPanel->SetAlign(alLeft);
    MenuPanel->SetWidth(299);
    MenuPanel->SetBevelOuter(bvNone);

    // x runs along the bar: each button moves it by ButtonWidth, a separator sits one pixel
    // further and the next button three after that. From 2 the buttons land at 2, 27, 52 and 77,
    // the first separator at 103 and the catalog button at 106.
    int x = 2;
    SpeedButton1 = AddButton(MenuPanel, x, TNavigationGlyph::Previous, "Voriges Bild (Cursortaste Links)",
                             [this] { Stepper.PrevDia(); });
    ShowStartBtn = AddButton(MenuPanel, x += ButtonWidth, TNavigationGlyph::Play, "Vistelo abspielen (Leertaste)",
                             [this] { Stepper.Start(); });
    ShowPauseBtn = AddButton(MenuPanel, x += ButtonWidth, TNavigationGlyph::Pause, "Vistelo anhalten (Leertaste)",
                             [this] { Stepper.Pause(); });
    SpeedButton4 = AddButton(MenuPanel, x += ButtonWidth, TNavigationGlyph::Next, "Nächstes Bild (Cursortaste Rechts)",
                             [this] { Stepper.NextDia(true); });
    Bevel5 = AddSeparator(MenuPanel, x += ButtonWidth + 1);
    SpeedButton5 = AddButton(MenuPanel, x += 3, TNavigationGlyph::Catalog, "Katalog aufrufen (A)",
                             [this] { CatalogToolBtnClick(); });
    SpeedButton6 = AddButton(MenuPanel, x += ButtonWidth, TNavigationGlyph::Comments,
                             "Kommentarbox ein/ausschalten (K)", [this] { ShowCommentsBtnClick(); });
    SpeedButton7 = AddButton(MenuPanel, x += ButtonWidth, TNavigationGlyph::Delay, "Standardverweildauer ändern (P)",
                             [this] { SetDelayBtnClick(); });
    Bevel1 = AddSeparator(MenuPanel, x += ButtonWidth + 1);
    EnableMusicButton = AddButton(MenuPanel, x += 3, TNavigationGlyph::Music, "Hintergrundmusik ein/ausschalten (M)",
                                  [this] { Sounds->EnableMusicButtonClick(); });
    // Separate group indices with AllowAllUp make the music and sound buttons two independent
    // toggles.
    EnableMusicButton->SetGroupIndex(1);
    EnableMusicButton->SetAllowAllUp(true);
    EnableSoundButton = AddButton(MenuPanel, x += ButtonWidth, TNavigationGlyph::Sound,
                                  "Sound zu den Bildern ein/ausschalten (S)",
                                  [this] { Sounds->EnableSoundButtonClick(); });
    EnableSoundButton->SetGroupIndex(2);
    EnableSoundButton->SetAllowAllUp(true);
    Bevel2 = AddSeparator(MenuPanel, x += ButtonWidth + 1);
    SpeedButton8 = AddButton(MenuPanel, x += 3, TNavigationGlyph::Exit, "Vistelo beenden (ESC)",
                             [this] { End->ExitBtnClick(); });
    Bevel3 = AddSeparator(MenuPanel, x += ButtonWidth + 1);
    Bevel4 = AddSeparator(MenuPanel, x += 3);
    // The fifth separator and the info button are freed again in FormCreate when DontShowInfoBtn
    // is set.
    FithSeparator = AddSeparator(MenuPanel, x += 3);
    InfoBtn = AddButton(MenuPanel, x += 3, TNavigationGlyph::Info, "Info über den Vistelo-Player (I)",
                        [this] { InfoBtnClick(); });

    Panel1 = new TPanel(this);
    Panel1->SetParent(NavigationBarPanel);
    Panel1->SetAlign(alClient);
    Panel1->SetBevelOuter(bvNone);

    FilenameLabel = new TFileLabel(this);
    // Paths are shortened at their folders to fit.
    FilenameLabel->SetSeparator("/");
    MessageLabel = new TLabel(this);
    // Both labels fill the same panel, right-aligned and centred vertically in one font; only the
    // message label is transparent.
    for (TCustomLabel* label : {static_cast<TCustomLabel*>(FilenameLabel), static_cast<TCustomLabel*>(MessageLabel)}) {
        label->SetParent(Panel1);
        label->SetAutoSize(false);
        label->SetAlign(alClient);
        label->SetAlignment(taRightJustify);
        label->SetLayout(tlCenter);
        label->Font().SetName("Arial");
        label->Font().SetHeight(-19);
    }
    MessageLabel->SetTransparent(true);
}

void TShowForm::BindEvents()
{
    DiaImage->OnPaint = [this](TObject*) {
        // Display is null before FormCreate makes it and after FormDestroy frees it, so a paint at
        // those times draws nothing.
        if (Display)
            Display->Paint();
    };
    DiaImage->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
        Input->DiaImageMouseUp(Button, Shift, X, Y);
    };
    DiaTimer->OnTimer = [this](TObject*) { Stepper.DiaTimerTimer(); };
    OnResize = [this](TObject*) { FormResize(); };
    OnShow = [this](TObject*) { FormShow(); };
    OnActivate = [this](TObject*) { FormActivate(); };
    OnClose = [this](TObject*, TCloseAction& Action) { FormClose(Action); };
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) { Input->FormKeyDown(Key, Shift); };
    OnKeyUp = [this](TObject*, WORD& Key, TShiftState Shift) { Input->FormKeyUp(Key, Shift); };
    OnKeyPress = [this](TObject*, char32_t& Key) { Input->FormKeyPress(Key); };
    BindStepper();
}

// The step timer and the start and pause buttons follow the stepper; its
// steps are drawn by the display, the end of the show is the end's.
void TShowForm::BindStepper()
{
    // Enabled state and interval are copied from the stepper each time it reports a change.
    Stepper.OnTimerChange = [this] {
        DiaTimer->SetEnabled(Stepper.TimerEnabled());
        DiaTimer->SetInterval(Stepper.TimerInterval());
    };
    Stepper.OnRunningChange = [this] {
        ShowPauseBtn->SetEnabled(!Stepper.Paused());
        ShowStartBtn->SetEnabled(Stepper.Paused());
    };
    Stepper.OnShowSlide = [this] { Display->ShowPicture(true, true); };
    // The stepper gets End's answer back.
    Stepper.OnShowEnd = [this](bool Forward) { return End->VisteloEnd(Forward, false); };
    Stepper.OnNothingToShow = [this] { End->VisteloExitNow(); };
    Stepper.OnPositionJump = [this] { Display->InvalidateNextBitmap(); };
    // While the stepper waits, messages for this window keep being handled.
    Stepper.OnWait = [this] { Tools::ProcessComponentMessages(Handle()); };
    Stepper.SlideSoundPlaying = [this] { return Sounds->SoundPlayer->Playing(); };
}

// A new slide's sound and its comment in the comments box go with its
// transition.
void TShowForm::BindDisplay()
{
    Display->OnBeforeTransition = [this](const TPicInfoObject& Pic) {
        Sounds->StopBeforeTransition(Pic);
        ShowSlideComments(Pic);
    };
    Display->OnSlideShown = [this](const TPicInfoObject&) { Sounds->StartSound(); };
    Display->OnNoPictureLoads = [this](const std::string& FirstFile, TLoadError FirstError) {
        NoPictureLoads(FirstFile, FirstError);
    };
}

// Said once; then the show ends as the user's Esc ends it.
void TShowForm::NoPictureLoads(const std::string& FirstFile, TLoadError FirstError)
{
    // The stepper is halted first so no further step starts while the message is up;
    // NoPictureLoaded tells the start, after ShowModal, that nothing played.
    Stepper.Halt();
    NoPictureLoaded = true;
    const std::string text = (FirstError == leOutOfMemory ? NoPictureFits : NoPictureFound) + FirstFile;
    WithoutStayOnTop([&] { ui::ShowMessage(text); });
    End->ExitBtnClick();
}

void TShowForm::ShowSlideComments(const TPicInfoObject& Pic)
{
    if (!CommentsBox)
        return;
    CommentsBox->CommentsMemo->SetText(Pic.Comments);
    // The box's messages are handled at once so the new comment is shown before the transition
    // runs.
    Tools::ProcessComponentMessages(CommentsBox->Handle());
}

void TShowForm::FormCreate()
{
    KeepAwake = std::make_unique<ui::TKeepAwake>("Vistelo-Player", "Vistelo wird abgespielt");
    // Input and End come before the ini is read and Display is made; Sounds comes after Display
    // and uses the music and sound buttons made earlier.
    Input = std::make_unique<TShowInput>(*this);
    End = std::make_unique<TShowEnd>(*this, Stepper);
    CommentsBox = nullptr;
    CommentsBoxToggled = false;
    PlayerSetup::ReadPlayerIni(HomeDir + "Rollavin.ini");
    // After the player ini: the back buffer draws smoothly as it says.
    Display = std::make_unique<TSlideDisplay>(Stepper, *DiaScrollBox, *DiaImage, *FilenameLabel, *MessageLabel);
    BindDisplay();
    SoundPlayerUnit::DontRestartMusic = false;
    Sounds = std::make_unique<TShowSounds>(Stepper, *MusicMediaPlayer, *MusicPlayerTimer, *EnableMusicButton,
                                           *SoundMediaPlayer, *SoundPlayerTimer, *EnableSoundButton);
    if (DontShowInfoBtn) {
        delete FithSeparator;
        FithSeparator = nullptr;
        delete InfoBtn;
        InfoBtn = nullptr;
    }
}

void TShowForm::FormDestroy()
{
    // The cursor is shown again while Input still exists; Sounds and Display go before it.
    Input->ShowCursorAgain();
    Sounds.reset();
    Display.reset();
    // Last: the message hook from before the window comes back.
    Input.reset();
    KeepAwake.reset();
}

void TShowForm::FormClose(TCloseAction&)
{
    Stepper.StopTimer();
    CloseCommentsBox();
    // Minimising needs a window handle; without one the step is left out.
    if (HandleAllocated())
        ui::ShowWindow(Handle(), SW_SHOWMINIMIZED);
    MusicMediaPlayer->Close();
    SoundMediaPlayer->Close();
    // Keeping the system awake ends with the close; FormDestroy's second reset finds nothing left.
    KeepAwake.reset();
}

void TShowForm::FormResize()
{
    // Before a show is taken over there is nothing to fit.
    if (Stepper.Show)
        Display->Resize();
}

void TShowForm::FormShow()
{
    // The box opens only when the show asks for it and CommentsBoxWanted still holds.
    if (Stepper.Show && Stepper.Show->ShowCommentsBox && CommentsBoxWanted)
        OpenCommentsBox();
}

void TShowForm::FormActivate()
{
    if (CanFocus())
        SetFocus();
    // Set by ShowHelpPage when it dropped stay-on-top; it comes back only if the window is still
    // maximised once it is active again.
    if (StayOnTopAfterHelp) {
        StayOnTopAfterHelp = false;
        if (WindowMaximized())
            EnableStayOnTop();
    }
}

void TShowForm::InitVistelo(TVistelo* AShow, bool Running, bool Reload)
{
    Display->InvalidateNextBitmap();
    Display->ForgetMissingPictures();
    // Only the first show of a playback starts at the list's first entry; a reload keeps the list
    // position.
    if (!Reload)
        End->ListIndex = 0;
    // The next show of a running playback runs on.
    if (Reload && !Stepper.Paused())
        Running = true;
    Sounds->KeepSound = false;
    CatalogStopMode = csmNone;
    CatalogChoice = -1;
    // A box the user switched on or off stays so across a show change.
    const bool keepCommentsBox = Reload && CommentsBoxToggled;
    // Example: a user who closed the box and then moved on to the next show of a list finds it
    // still closed, since CommentsBoxWanted is not taken from that show.
    if (!keepCommentsBox)
        CloseCommentsBox();
    // The start operation owns the show; a different one is not freed here.
    Stepper.TakeOver(AShow, Running);
    if (!keepCommentsBox)
        CommentsBoxWanted = AShow->ShowCommentsBox;
    // A full-screen show also goes on top of everything; a windowed one gets 80 percent of the
    // work area and is then centred on the screen.
    if (AShow->StartFullScreen) {
        SetWindowFullScreen();
        EnableStayOnTop();
    } else {
        MakeSizeableWindow();
        SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
    }
    Sounds->MusicIndex = -1;
    if (!Reload) {
        // The form style follows the window state, so it is set after the window mode above.
        SetFormStyle();
        NavigationBarPanel->SetVisible(AShow->ShowNavigationBar);
        // The picture area has its size now: the first picture loads while
        // the window comes up.
        Display->LoadFirstPictureAhead();
        Sounds->BindFinishedEvents();
        Sounds->StartMusic();
        Stepper.FirstStepMarker = -1;
    } else if (!(AShow->DontBreakMusic && Sounds->MusicPlayer->Playing())) {
        Sounds->StartMusic();
    }
}

bool TShowForm::WindowMaximized() const { return WindowState() == wsMaximized; }

// Stay-on-top as a style only for a maximised window.
void TShowForm::SetFormStyle() { TForm::SetFormStyle(WindowMaximized() ? fsStayOnTop : fsNormal); }

void TShowForm::MakeWindowSize()
{
    TRect area;
    ui::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // A tenth of the work area on each side: 1920 by 1040 gives a window at 192, 104 that is 1536
    // by 832.
    const int w = area.Width() / 10;
    const int h = area.Height() / 10;
    SetBounds(w, h, 8 * w, 8 * h);
}

void TShowForm::MakeSizeableWindow()
{
    MakeWindowSize();
    SetBorderStyle(bsSizeable);
    SetWindowState(wsNormal);
}

void TShowForm::SetWindowFullScreen()
{
    SetBorderStyle(bsNone);
    // Covering the screen also where no window manager maximises windows.
    SetBounds(0, 0, Screen->Width(), Screen->Height());
    SetWindowState(wsMaximized);
}

void TShowForm::EnableStayOnTop()
{
    // Keep position and size, draw nothing and activate nothing; only the z-order changes.
    constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE;
    // The taskbar is taken out of the topmost group and sent to the bottom so the maximised window
    // covers it.
    if (HWND taskbar = ui::FindWindow("Shell_TrayWnd", "")) {
        ui::SetWindowPos(taskbar, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
        ui::SetWindowPos(taskbar, HWND_BOTTOM, 0, 0, 0, 0, flags);
    }
    // Done with the Show and Resize handlers detached, so neither runs for these z-order changes.
    WithHandlersDetached([this] {
        // Undoes the NormalizeTopMosts of DisableStayOnTop before the window goes topmost again.
        if (Application->TopMostsNormalized())
            Application->RestoreTopMosts();
        ui::SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    });
    Repaint();
}

void TShowForm::DisableStayOnTop()
{
    WithHandlersDetached([this] {
        Application->NormalizeTopMosts();
        ui::SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    });
}

void TShowForm::WithoutStayOnTop(const std::function<void()>& RunDialog)
{
    DisableStayOnTop();
    try {
        RunDialog();
    } catch (...) {
        EnableStayOnTop();
        throw;
    }
    EnableStayOnTop();
}

void TShowForm::WithHandlersDetached(const std::function<void()>& Change)
{
    TDetachedHandlers detached(*this);
    Change();
}

// ---------------------------------------------------------------------------
// Dialogs

void TShowForm::ShowHelpPage()
{
    // The show pauses while the help is read; a paused show stays as it is.
    if (Stepper.Show && !Stepper.Paused())
        Stepper.Pause();
    if (WindowMaximized()) {
        DisableStayOnTop();
        // FormActivate reads this and puts stay-on-top back.
        StayOnTopAfterHelp = true;
    }
    Application->HelpContext(HelpContext);
}

void TShowForm::InfoBtnClick()
{
    WithoutStayOnTop([&] {
        // The About box frees itself when it closes.
        auto* about = new TPlayerAboutForm(this);
        // Without a show the About box gets empty text.
        about->AboutText = Stepper.Show ? Stepper.Show->AboutText : std::string();
        about->ShowModal();
    });
}

void TShowForm::ShowCommentsBtnClick()
{
    if (CommentsBox)
        CloseCommentsBox();
    else
        OpenCommentsBox();
    // Marks a change by the user, which InitVistelo keeps across a show change.
    CommentsBoxToggled = true;
}

void TShowForm::OpenCommentsBox()
{
    // At most one box: an open one is closed first.
    CloseCommentsBox();
    CommentsBox = new TCommentsBoxForm(this);
    CommentsBox->FontDialog = FontDialog1;
    CommentsBox->ColorDialog = ColorDialog1;
    // The box's own close request goes through CloseCommentsBox so CommentsBox is cleared.
    CommentsBox->OnCloseRequest = [this] { CloseCommentsBox(); };
    // Keys in the box reach Input, so the show's keys still work while the box has focus.
    CommentsBox->OnShowKeyUp = [this](TObject*, WORD& Key, TShiftState Shift) { Input->FormKeyUp(Key, Shift); };
    CommentsBox->OnShowKeyPress = [this](TObject*, char32_t& Key) { Input->FormKeyPress(Key); };
    const TPicInfoObject* pic = Stepper.Show ? Stepper.Show->Dia() : nullptr;
    CommentsBox->CommentsMemo->SetText(pic ? pic->Comments : std::string());
    CommentsBox->Show();
    if (CommentsBox->CanFocus())
        CommentsBox->SetFocus();
    CommentsBoxWanted = true;
}

void TShowForm::CloseCommentsBox()
{
    if (!CommentsBox)
        return;
    TCommentsBoxForm* box = CommentsBox;
    // Cleared before Hide and Release, so a call made while the box goes away finds no box.
    CommentsBox = nullptr;
    CommentsBoxWanted = false;
    // The box may be closing from its own menu: it goes once that is done.
    box->Hide();
    box->Release();
}

void TShowForm::SetDelayBtnClick()
{
    if (!Stepper.Show)
        return;
    WithoutStayOnTop([&] {
        // The dialog frees itself.
        auto* dialog = new TSpeedChgForm(this, *Stepper.Show);
        dialog->Execute();
    });
    // The delay may have changed in the dialog, so the timer takes it up.
    Stepper.SetDiaTimerInterval();
}

void TShowForm::CatalogToolBtnClick()
{
    if (!Stepper.Show)
        return;
    // The picture on screen, counted as the catalog counts it, so choosing the same picture is no
    // jump.
    const std::int32_t onScreen = Stepper.Show->GetOrder(std::max(Stepper.Show->CurrentIndex, 0));
    // csmPauseMode: the show was paused before and stays so; csmCatalogPause: the catalog paused
    // it and it runs again afterwards. The catalog's start command turns either into csmRunning.
    if (Stepper.Paused()) {
        CatalogStopMode = csmPauseMode;
    } else {
        CatalogStopMode = csmCatalogPause;
        Stepper.Pause();
    }
    try {
        WithoutStayOnTop([&] {
            if (RunCatalog)
                RunCatalog(*this);
            else
                ui::ShowMessage("Der Katalog ist noch nicht verfügbar.");
        });
        // Clicks and keys left over from the catalog are dropped before the show handles messages
        // again.
        Tools::KillMouseKeyBoardMessages(Handle());
        Application->ProcessMessages();
        // No choice or the same picture: the show runs on if it ran before or start was chosen.
        // Another picture: it jumps there and runs unless it was paused before. Example: paused,
        // picture 5 chosen, the show moves to 5 and stays paused.
        if (CatalogChoice == -1 || CatalogChoice == onScreen) {
            if ((CatalogStopMode == csmRunning || CatalogStopMode == csmCatalogPause) && Stepper.Paused())
                Stepper.Start();
        } else {
            Stepper.SetVisteloPos(CatalogChoice, true);
            if (CatalogStopMode != csmPauseMode)
                Stepper.Start();
        }
    } catch (...) {
        // The choice is reset on both paths so the next catalog starts without one.
        CatalogChoice = -1;
        throw;
    }
    CatalogChoice = -1;
}
