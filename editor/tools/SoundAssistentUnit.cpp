/*
 * Builds the four-page sound assistant and runs its first three pages: which pictures to visit,
 * the recording format, and the target folder. Each choice is written straight into VisteloSetup
 * as the user makes it. The constructor creates every control and wires the audio component's
 * callbacks to the recording handlers. It also connects the frame's page events to PageShown and
 * CanLeave, reads the mixer and loads the saved format. PageShown pushes that format into the
 * audio component and opens a picture when the record page appears. The two mixer sliders are
 * bound to the first two qualifying devices, with each slider's position inverted against the
 * device's volume.
 */
#include "editor/tools/SoundAssistentUnit.h"

#include <cstdlib>

#include "catalog/EditorHelp.h"
#include "catalog/PicInfoUnit.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/DirectoryEdit.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/controls/FormKit.h"
#include "editor/tools/RecordForm.h"
#include "editor/tools/SoundControl.h"
#include "platform/media/AudioIO.h"
#include "platform/media/WAVTools.h"
#include "platform/rtl/Files.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TSoundAssistentForm)

namespace {

// Help context shown with the message that there are no pictures.
constexpr int HelpContext = 411;

// An auxiliary input, or any device of a technology with bit value 4.
bool QualifiesForSlider(const TSoundDevice& Device)
{
    // Technology bit 2 counts only for auxiliary devices, while bit 4 counts for any kind.
    return (Device.Kind == sdAux && (Device.Technology & 2)) || (Device.Technology & 4);
}

} // namespace

// This form records through a new TAudioIn, which the delegating constructor then adds to the
// form's components.
TSoundAssistentForm::TSoundAssistentForm(TComponent* AOwner) : TSoundAssistentForm(AOwner, new TAudioIn(nullptr)) { }

TSoundAssistentForm::TSoundAssistentForm(TComponent* AOwner, TAudioIn* AAudioIn) : TForm(AOwner), AudioIn(AAudioIn)
{
    SetCaption("Sound-Assistent");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(540 + FormKit::PagePictureRoom);
    SetClientHeight(380);
    // InsertComponent places the audio component among the form's own components, which matches
    // the ownership stated in the header.
    InsertComponent(AudioIn);
    // These lambdas capture this, so the destructor clears them before the form goes away.
    AudioIn->OnStart = [this](TObject* Sender) { AudioInStart(Sender); };
    AudioIn->OnBufferFilled = [this](std::uint8_t* Buffer, int Size) { return AudioInBufferFilled(Buffer, Size); };
    AudioIn->OnStop = [this](TObject* Sender) { AudioInStop(Sender); };

    // Pages are added in the order start, setup, folder, record, i.e. indexes 0 to 3. PageShown
    // and CanLeave compare against these pointers.
    PageControl = Frame.PlacePages(this, 0, 0, ClientWidth(), 336);
    StartPage = Frame.AddPage("", "SOUNDASSISTENT");
    RecordSetup = Frame.AddPage("", "SOUNDASSISTENTSETUP");
    DirPage = Frame.AddPage("", "SOUNDASSISTENTDIRSETUP");
    RecordPage = Frame.AddPage();
    CreateStartPage();
    CreateSetupPage();
    CreateDirPage();
    CreateRecordPage();
    CreateButtons();
    Frame.Refresh(); // the buttons as the first page wants them

    // SetUpMixer and LoadSampleRate use controls built by the page builders above, so they must
    // come after them.
    SoundControl = std::make_unique<TSoundControl>();
    SetUpMixer();
    LoadSampleRate();
    // The field's range is fixed here to the number of pictures at creation time.
    PicNrEdit->MaxValue = PicInfoUnit::PicCount();
    // Set up once per showing: every message or dialog of the assistant
    // activates it again when it closes, and the user stays on the page.
    OnFirstActivate = [this](TObject* Sender) { FormActivate(Sender); };
    Frame.GiveHelpByPage(EditorHelp::SoundAssistentPages);
}

TSoundAssistentForm::~TSoundAssistentForm()
{
    // The callbacks are cleared before stopping, so stopping no longer calls into the form. The
    // writer is then dropped without Finish.
    AudioIn->OnStart = nullptr;
    AudioIn->OnBufferFilled = nullptr;
    AudioIn->OnStop = nullptr;
    AudioIn->StopAtOnce();
    writer_.reset();
}

void TSoundAssistentForm::CreateStartPage()
{
    auto* title = FormKit::Place<TLabel>(StartPage, 16, 16, 500, 20, this);
    title->SetCaption("Sound-Assistent");
    AllPicsCheck = FormKit::Place<TRadioButton>(StartPage, 24, 56, 480, 20, this);
    AllPicsCheck->SetCaption("zu allen");
    // All pictures is the choice preselected.
    AllPicsCheck->SetChecked(true);
    GreenMarkedCheck = FormKit::Place<TRadioButton>(StartPage, 24, 80, 480, 20, this);
    GreenMarkedCheck->SetCaption("zu denen mit einem grünen Häkchen markierten");
    MarkedCheck = FormKit::Place<TRadioButton>(StartPage, 24, 104, 480, 20, this);
    MarkedCheck->SetCaption("zu den in der Liste markierten");
}

void TSoundAssistentForm::CreateSetupPage()
{
    auto* text = FormKit::Place<TLabel>(RecordSetup, 16, 12, 500, 48, this);
    text->SetWordWrap(true);
    text->SetCaption("Legen Sie nun die Einstellungen fest, mit denen Sie die Sounds aufnehmen möchten (Empfohlende "
                     "Einstellungen für Sprachaufnahme: 22050 Hz, 16 Bit, Mono)");

    auto* rates = FormKit::Place<TGroupBox>(RecordSetup, 16, 68, 240, 140, this);
    rates->SetCaption(" Samplingrate: ");
    // Each rate button reruns SampleCheckClick, which copies a fixed rate into the spin edit. The
    // spin edit's OnChange then saves that rate in VisteloSetup.
    auto rate = [&](const std::string& caption, int top) {
        auto* button = FormKit::Place<TRadioButton>(rates, 12, top, 120, 20, this);
        button->SetCaption(caption);
        button->OnClick = [this](TObject*) { SampleCheckClick(); };
        return button;
    };
    Rate11025Check = rate("11025 Hz", 20);
    Rate22050Check = rate("22050 Hz", 44);
    Rate44100Check = rate("44100 Hz", 68);
    SampleUserCheck = rate("andere:", 92);
    SampleUserCheck->SetWidth(84);
    UserSampleEdit = FormKit::Place<TKsSpinEdit>(rates, 100, 92, 80, 22, this);
    // Every change to the edit, whether typed or set by SampleCheckClick, becomes the saved rate.
    UserSampleEdit->OnChange = [this](TObject*) { VisteloSetup::SoundSampleRate = UserSampleEdit->GetIntValue(); };
    FormKit::Place<TLabel>(rates, 186, 94, 30, 20, this)->SetCaption("Hz");

    auto* sizes = FormKit::Place<TGroupBox>(RecordSetup, 272, 68, 240, 66, this);
    sizes->SetCaption(" Sample-Größe: ");
    EightBitCheck = FormKit::Place<TRadioButton>(sizes, 12, 20, 100, 20, this);
    EightBitCheck->SetCaption("8 Bit");
    // The size buttons write 8 or 16 straight into the settings.
    EightBitCheck->OnClick = [](TObject*) { VisteloSetup::SoundSampleSize = 8; };
    SixteenBitCheck = FormKit::Place<TRadioButton>(sizes, 120, 20, 100, 20, this);
    SixteenBitCheck->SetCaption("16 Bit");
    SixteenBitCheck->OnClick = [](TObject*) { VisteloSetup::SoundSampleSize = 16; };

    auto* channels = FormKit::Place<TGroupBox>(RecordSetup, 272, 142, 240, 66, this);
    channels->SetCaption(" Kanäle: ");
    MonoCheck = FormKit::Place<TRadioButton>(channels, 12, 20, 100, 20, this);
    MonoCheck->SetCaption("Mono");
    StereoCheck = FormKit::Place<TRadioButton>(channels, 120, 20, 100, 20, this);
    StereoCheck->SetCaption("Stereo");
    // Both channel buttons store the stereo button's state, so a click on either leaves the
    // setting matching the pair.
    MonoCheck->OnClick = [this](TObject*) { VisteloSetup::SoundStereo = StereoCheck->Checked(); };
    StereoCheck->OnClick = [this](TObject*) { VisteloSetup::SoundStereo = StereoCheck->Checked(); };
}

void TSoundAssistentForm::CreateDirPage()
{
    auto* group = FormKit::Place<TGroupBox>(DirPage, 16, 16, 500, 150, this);
    group->SetCaption(" Zielverzeichnis: ");
    PicDirCheck = FormKit::Place<TRadioButton>(group, 12, 22, 470, 20, this);
    PicDirCheck->SetCaption("Verzeichnis verwenden, in dem auch das &Bild liegt");
    UserDirCheck = FormKit::Place<TRadioButton>(group, 12, 46, 470, 20, this);
    UserDirCheck->SetCaption("&anderes Verzeichnis verwenden:");
    // Both folder buttons share DirCheckClick, which enables the folder entry and saves the
    // choice.
    PicDirCheck->OnClick = [this](TObject*) { DirCheckClick(); };
    UserDirCheck->OnClick = [this](TObject*) { DirCheckClick(); };
    UserDirPanel = FormKit::Place<TPanel>(group, 30, 72, 456, 64, this);
    auto* dirLabel = FormKit::Place<TLabel>(UserDirPanel, 0, 4, 300, 20, this);
    dirLabel->SetCaption("&Verzeichnis angeben:");
    UserDirEdit = FormKit::Place<TDirectoryEdit>(UserDirPanel, 0, 28, 450, 22, this);
    dirLabel->SetFocusControl(UserDirEdit);
    // The folder text is saved on every change, before CanLeave checks that it exists.
    UserDirEdit->OnChange = [this](TObject*) { VisteloSetup::SoundUserDir = UserDirEdit->Text(); };
}

void TSoundAssistentForm::CreateRecordPage()
{
    PreviewImage = FormKit::Place<TImage>(RecordPage, 12, 12, 160, 120, this);
    PreviewImage->OnClick = [this](TObject*) { VisteloSetup::OpenPicturePreview(CurrentEntry); };
    PicNrEdit = FormKit::Place<TKsSpinEdit>(RecordPage, 12, 140, 60, 22, this);
    PicNrEdit->MinValue = 1;
    // Leaving the field, either spin arrow and the Return key all move to the number shown.
    PicNrEdit->OnExit = [this](TObject* Sender) { PicNrEditExit(Sender); };
    PicNrEdit->OnTopClick = [this](TObject* Sender) { PicNrEditExit(Sender); };
    PicNrEdit->OnBottomClick = [this](TObject* Sender) { PicNrEditExit(Sender); };
    PicNrEdit->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState) {
        if (Key == VK_RETURN)
            PicNrEditExit(Sender);
    };
    auto* commentLabel = FormKit::Place<TLabel>(RecordPage, 184, 12, 340, 20, this);
    commentLabel->SetCaption("Bildbeschreibung/&Kommentar:");
    CommentsMemo = FormKit::Place<TMemo>(RecordPage, 184, 32, 340, 100, this);
    commentLabel->SetFocusControl(CommentsMemo);
    CommentsMemo->OnChange = [this](TObject* Sender) { CommentsMemoChange(Sender); };
    SoundExistInfoLabel = FormKit::Place<TLabel>(RecordPage, 184, 140, 340, 20, this);
    SoundFilenameEdit = FormKit::Place<TFilenameEdit>(RecordPage, 184, 160, 340, 22, this);
    // The edit's default extension is WAV.
    SoundFilenameEdit->SetDefaultExt("WAV");
    SoundFilenameEdit->SetFilter("WAV-Dateien (*.WAV)|*.WAV");
    SoundFilenameEdit->OnChange = [this](TObject* Sender) { SoundFilenameEditChange(Sender); };
    FormKit::Place<TLabel>(RecordPage, 184, 190, 90, 20, this)->SetCaption("Länge/Größe:");
    LengthLabel = FormKit::Place<TLabel>(RecordPage, 280, 190, 244, 20, this);

    // Builds a record-page button bound to a member handler through a pointer to member.
    auto button = [this](const std::string& caption, int left, int top,
                         void (TSoundAssistentForm::*handler)(TObject*)) {
        auto* b = FormKit::Place<TButton>(RecordPage, left, top, 96, 25, this);
        b->SetCaption(caption);
        b->OnClick = [this, handler](TObject* Sender) { (this->*handler)(Sender); };
        return b;
    };
    RecordBtn = button("&Aufnehmen", 184, 216, &TSoundAssistentForm::RecordBtnClick);
    StopBtn = button("Stop", 286, 216, &TSoundAssistentForm::StopBtnClick);
    PlaySoundBtn = button("Abs&pielen", 388, 216, &TSoundAssistentForm::PlaySoundBtnClick);
    PrevPicBtn = button("&Voriges Bild", 12, 172, &TSoundAssistentForm::PrevPicBtnClick);
    NextPicBtn = button("&Nächstes B.", 12, 202, &TSoundAssistentForm::NextPicBtnClick);

    auto* mixer = FormKit::Place<TGroupBox>(RecordPage, 12, 250, 512, 76, this);
    mixer->SetCaption(" Mixer: ");
    VolumeLabel1 = FormKit::Place<TLabel>(mixer, 12, 20, 100, 20, this);
    VolumeLabel1->SetCaption("Mikro.");
    VolumeTrackBar1 = FormKit::Place<TTrackBar>(mixer, 112, 16, 380, 24, this);
    VolumeLabel2 = FormKit::Place<TLabel>(mixer, 12, 46, 100, 20, this);
    VolumeLabel2->SetCaption("Line In");
    VolumeTrackBar2 = FormKit::Place<TTrackBar>(mixer, 112, 42, 380, 24, this);
    // The label lies over the slider rows, and SetUpMixer shows either it or the sliders.
    NoMixerLabel = FormKit::Place<TLabel>(mixer, 12, 30, 480, 20, this);
    NoMixerLabel->SetCaption("Kein Mixer vorhanden: Die Aufnahmelautstärke lässt sich hier nicht einstellen.");
    for (TTrackBar* bar : {VolumeTrackBar1, VolumeTrackBar2}) {
        bar->SetMax(255);
        // Both sliders share one handler, which finds its device through the slider's Tag.
        bar->OnChange = [this](TObject* Sender) { VolumeTrackBarChange(Sender); };
    }

    // The popup belongs to the record page, and PopupMenuPopup enables its delete item for each
    // opening.
    PopupMenu = new TPopupMenu(this);
    DeleteSound = new TMenuItem(this);
    DeleteSound->Caption = "aktuellen Sound von der Festplatte &löschen";
    DeleteSound->OnClick = [this](TObject* Sender) { DeleteSoundClick(Sender); };
    PopupMenu->Items().Add(DeleteSound);
    PopupMenu->OnPopup = [this](TObject* Sender) { PopupMenuPopup(Sender); };
    RecordPage->SetPopupMenu(PopupMenu);
}

void TSoundAssistentForm::CreateButtons()
{
    Frame.CompletePages({.Buttons = {{FormKit::TStepButton::Back, "&Zurück", 228},
                                     {FormKit::TStepButton::Next, "&Weiter", 328},
                                     {FormKit::TStepButton::Close, "&Schließen", 436}},
                         .Top = 346});
    BackBtn = Frame.Button(FormKit::TStepButton::Back);
    NextBtn = Frame.Button(FormKit::TStepButton::Next);
    CloseBtn = Frame.Button(FormKit::TStepButton::Close);
    // Close goes through CloseBtnClick so a proposed sound that was never recorded is dropped
    // first.
    CloseBtn->OnClick = [this](TObject* Sender) { CloseBtnClick(Sender); };
    // Escape closes as Schließen does (it is disabled while recording).
    CloseBtn->Cancel = true;
    // The recordings' own folder must be there before the first one is made.
    Frame.CanLeave = [this](TTabSheet* From) {
        // Leaving is refused only when leaving the folder page with a user folder chosen that does
        // not exist.
        if (From != DirPage || !UserDirCheck->Checked() || rtl::DirectoryExists(UserDirEdit->Text()))
            return true;
        std::string text = MissingFolderMessage;
        // The missing folder's name replaces the %s placeholder in the message.
        text.replace(text.find("%s"), 2, UserDirEdit->Text());
        ui::MessageDlg(text, mtError, {mbOK}, 0);
        return false;
    };
    // PageShown runs for every page that becomes visible.
    Frame.OnPageShown = [this] { PageShown(); };
}

// The first two devices with a recording volume get the sliders; the
// others stay hidden.
void TSoundAssistentForm::SetUpMixer()
{
    TLabel* labels[] = {VolumeLabel1, VolumeLabel2};
    TTrackBar* bars[] = {VolumeTrackBar1, VolumeTrackBar2};
    // Both slots are first blanked and hidden, so slots with no device stay invisible.
    for (int i = 0; i < 2; ++i) {
        labels[i]->SetCaption("");
        labels[i]->SetVisible(false);
        bars[i]->SetVisible(false);
    }
    int bound = 0;
    for (int i = 0; i < SoundControl->Count() && bound < 2; ++i) {
        const TSoundDevice& device = *SoundControl->Device(i);
        if (!QualifiesForSlider(device))
            continue;
        labels[bound]->SetCaption(device.Name);
        labels[bound]->SetVisible(true);
        // Tag keeps the device's index in SoundControl rather than the slot number, since skipped
        // devices make the two differ.
        bars[bound]->Tag = i;
        bars[bound]->SetVisible(true);
        bars[bound]->Hint = device.Name;
        bars[bound]->SetMax(static_cast<int>(device.MaxVolume));
        // Tick marks fall every fifteenth of the range; e.g. a maximum of 65535 gives a step of
        // 4369.
        bars[bound]->Frequency = static_cast<int>(device.MaxVolume / 15);
        ++bound;
    }
    // With no qualifying device, only the no-mixer text remains visible.
    NoMixerLabel->SetVisible(bound == 0);
}

void TSoundAssistentForm::ReadSliderVolumes()
{
    for (TTrackBar* bar : {VolumeTrackBar1, VolumeTrackBar2}) {
        if (!bar->Visible())
            continue;
        const std::uint32_t volume = SoundControl->Device(static_cast<int>(bar->Tag))->GetVolume();
        // The 32-bit volume holds one channel in each 16-bit half, and their mean is shown.
        // Example: halves of 32768 and 16384 give 24576.
        const int average = static_cast<int>(((volume & 0xFFFF) + (volume >> 16)) / 2);
        // The position is Max minus the volume, so position 0 means full volume.
        bar->SetPosition(bar->Max() - average);
    }
}

void TSoundAssistentForm::LoadSampleRate()
{
    const int rate = VisteloSetup::SoundSampleRate;
    UserSampleEdit->SetIntValue(rate);
    // A rate other than the three fixed ones selects the user button, with the value kept in the
    // spin edit.
    TRadioButton* fixed = rate == 11025 ? Rate11025Check
        : rate == 22050                 ? Rate22050Check
        : rate == 44100                 ? Rate44100Check
                                        : SampleUserCheck;
    fixed->SetChecked(true);
    (VisteloSetup::SoundSampleSize == 8 ? EightBitCheck : SixteenBitCheck)->SetChecked(true);
    (VisteloSetup::SoundStereo ? StereoCheck : MonoCheck)->SetChecked(true);
    // Brings the edit's enabled state and text into line with the button just checked.
    SampleCheckClick();
}

void TSoundAssistentForm::SampleCheckClick()
{
    // The edit can be changed only for a user rate. A fixed rate overwrites its text, and OnChange
    // then saves that rate.
    UserSampleEdit->SetEnabled(SampleUserCheck->Checked());
    if (Rate11025Check->Checked())
        UserSampleEdit->SetText("11025");
    else if (Rate22050Check->Checked())
        UserSampleEdit->SetText("22050");
    else if (Rate44100Check->Checked())
        UserSampleEdit->SetText("44100");
}

void TSoundAssistentForm::DirCheckClick()
{
    UserDirPanel->SetEnabled(UserDirCheck->Checked());
    UserDirEdit->SetEnabled(UserDirCheck->Checked());
    VisteloSetup::SoundUseUserDir = UserDirCheck->Checked();
}

TSoundAssistChoice TSoundAssistentForm::Choice() const
{
    // Green marks take priority over list marks, and neither means all pictures.
    return GreenMarkedCheck->Checked() ? scGreenMarked : MarkedCheck->Checked() ? scMarked : scAll;
}

void TSoundAssistentForm::FormActivate(TObject*)
{
    // The first activation may find no page active, so page 0 is shown.
    if (PageControl->ActivePageIndex() < 0)
        Frame.ShowPage(0);
    // The checks below apply only while the start page is showing.
    if (PageControl->ActivePage() != StartPage)
        return;
    // Counts green-marked pictures to decide whether that option is offered.
    int active = 0;
    for (int i = 0; i < PicInfoUnit::PicCount(); ++i)
        active += SoundAssistentLogic::IsChosen(i, scGreenMarked) ? 1 : 0;
    GreenMarkedCheck->SetEnabled(active > 0);
    MarkedCheck->SetEnabled(PicInfoUnit::PicSelCount() > 0);
    // With no pictures, Next and every choice are disabled, and a message with a help button
    // explains why.
    if (PicInfoUnit::PicCount() > 0)
        return;
    for (TControl* control : {static_cast<TControl*>(NextBtn), static_cast<TControl*>(AllPicsCheck),
                              static_cast<TControl*>(GreenMarkedCheck), static_cast<TControl*>(MarkedCheck)})
        control->SetEnabled(false);
    ui::MessageDlg(NoPicturesMessage, mtInformation, {mbOK, mbHelp}, HelpContext);
}

// Refreshes the frame's step buttons for the new page.
void TSoundAssistentForm::PageControlChange(TObject*) { Frame.Refresh(); }

void TSoundAssistentForm::PageShown()
{
    // The folder controls are reloaded from the settings each time this page is shown.
    if (PageControl->ActivePage() == DirPage) {
        UserDirEdit->SetText(VisteloSetup::SoundUserDir);
        (VisteloSetup::SoundUseUserDir ? UserDirCheck : PicDirCheck)->SetChecked(true);
        DirCheckClick();
    }
    if (PageControl->ActivePage() == RecordPage) {
        // A picture is chosen only while there is no current entry. NextPicture from -1 gives the
        // first chosen index, or -1 if no picture is chosen.
        if (!CurrentEntry)
            CurrentIndex = SoundAssistentLogic::NextPicture(-1, Choice(), true);
        // Volumes are read from the devices again on every visit to the record page.
        ReadSliderVolumes();
        // The audio component takes the format saved on the setup page before any recording
        // starts.
        AudioIn->SetFrameRate(VisteloSetup::SoundSampleRate);
        AudioIn->SetQuantization(VisteloSetup::SoundSampleSize);
        AudioIn->SetStereo(VisteloSetup::SoundStereo);
        ShowPicture();
    }
}

void TSoundAssistentForm::VolumeTrackBarChange(TObject* Sender)
{
    auto* bar = static_cast<TTrackBar*>(Sender);
    if (!bar->Visible())
        return;
    // The inversion is undone here, so position 0 sets the full Max, applied equally to both
    // channels.
    const auto value = static_cast<std::uint16_t>(bar->Max() - bar->Position());
    SoundControl->Device(static_cast<int>(bar->Tag))->SetVolume(SoundControl::MakeVolume(value, value));
}
