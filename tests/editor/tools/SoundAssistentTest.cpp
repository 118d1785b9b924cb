/*
 * Tests the sound assistant: the plain helpers that describe a WAV file, propose a recording name
 * and step through the show, and the TSoundAssistentForm wizard driven page by page. The
 * SoundAssist fixture saves the global VisteloSetup sound settings before each test and restores
 * them afterwards. UseShow makes a TVistelo the global picture source through PicInfoUnit, and
 * TearDown points that source back at the list box. Message boxes are captured between
 * BeginDialogScript and EndDialogScript, so their text can be checked without a user. Recording
 * tests feed a raw input file through testsounds::DiskAudio.
 */
#include "editor/tools/SoundAssistentLogic.h"
#include "editor/tools/SoundAssistentUnit.h"

#include "tests/support/WriteRights.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "core/VisteloNPics.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/DirectoryEdit.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/VexaPrgrBr.h"
#include "editor/tools/RecordForm.h"
#include "media/TestSounds.h"
#include "platform/media/AudioIO.h"
#include "platform/media/WAVTools.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "tests/ui/UiFixture.h"
#include "widgets/Spin.h"

namespace {

namespace fs = std::filesystem;
using namespace SoundAssistentLogic;
using testsounds::WriteFile;

// Builds a 16-bit PCM WAV image: a 44-byte header followed by dataBytes zero bytes. The byte rate
// is passed in separately rather than derived, so a test can write an inconsistent header, such as
// one with 0 bytes per second.
std::vector<uint8_t> WavBytes(uint32_t rate, uint16_t channels, uint32_t byteRate, int dataBytes)
{
    std::vector<uint8_t> out;
    testsounds::Append(out, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk
    // and 8 for the data chunk header, which is 36. The whole file is therefore 44 + dataBytes
    // long.
    rtl::AppendLE32(out, 36 + dataBytes);
    testsounds::Append(out, "WAVE");
    testsounds::Append(out, "fmt ");
    // The fmt chunk body is 16 bytes, and format tag 1 marks plain PCM.
    rtl::AppendLE32(out, 16);
    rtl::AppendLE16(out, 1);
    rtl::AppendLE16(out, channels);
    rtl::AppendLE32(out, rate);
    rtl::AppendLE32(out, byteRate);
    // Block align is 2 bytes per 16-bit sample times the number of channels.
    rtl::AppendLE16(out, static_cast<uint16_t>(channels * 2));
    rtl::AppendLE16(out, 16);
    testsounds::Append(out, "data");
    rtl::AppendLE32(out, static_cast<uint32_t>(dataBytes));
    // resize value-initialises the new bytes, so the data part is silence.
    out.resize(out.size() + static_cast<size_t>(dataBytes));
    return out;
}

class SoundAssist : public ::testing::Test {
protected:
    // The tests below write these global settings, so they are saved here and written back in
    // TearDown; otherwise one test's folder or rate would leak into the next.
    void SetUp() override
    {
        folder_ = testsounds::TempFolder();
        savedRate_ = VisteloSetup::SoundSampleRate;
        savedSize_ = VisteloSetup::SoundSampleSize;
        savedStereo_ = VisteloSetup::SoundStereo;
        savedUseDir_ = VisteloSetup::SoundUseUserDir;
        savedDir_ = VisteloSetup::SoundUserDir;
    }
    void TearDown() override
    {
        // show_ dies with the fixture, so the global access must stop pointing at it before the
        // next test runs.
        PicInfoUnit::PicInfoAccessMethod = paPicListBox;
        PicInfoUnit::AccessVistelo = nullptr;
        VisteloSetup::SoundSampleRate = savedRate_;
        VisteloSetup::SoundSampleSize = savedSize_;
        VisteloSetup::SoundStereo = savedStereo_;
        VisteloSetup::SoundUseUserDir = savedUseDir_;
        VisteloSetup::SoundUserDir = savedDir_;
        testsounds::RemoveFolder(folder_);
    }
    // A show of pictures named 0.bmp .. n-1.bmp in the folder (the files
    // need not exist), as the current show.
    void UseShow(int count, const std::vector<int>& ticked, const std::vector<int>& selected)
    {
        for (int i = 0; i < count; ++i) {
            TPicInfoObject entry;
            entry.FileName = folder_ + std::to_string(i) + ".bmp";
            entry.ShowImage = std::find(ticked.begin(), ticked.end(), i) != ticked.end();
            if (std::find(selected.begin(), selected.end(), i) != selected.end())
                entry.Flags = PicInfoUnit::pfSelected;
            show_.AddDia(entry);
        }
        PicInfoUnit::PicInfoAccessMethod = paVistelo;
        PicInfoUnit::AccessVistelo = &show_;
    }

    // Temporary folder for this test's files. Paths are built by appending a name to it directly,
    // so it ends with a separator.
    std::string folder_;
    TVistelo show_;
    // Copies of the VisteloSetup sound settings taken in SetUp.
    int savedRate_, savedSize_;
    bool savedStereo_, savedUseDir_;
    std::string savedDir_;
};

TEST_F(SoundAssist, DescribesTheLengthAndSizeOfARecording)
{
    // 44100 data bytes at 44100 bytes per second give exactly 1 second. The text uses a decimal
    // comma and a dot as the thousands separator.
    WriteFile(folder_ + "eins.wav", WavBytes(22050, 1, 44100, 44100));
    // 1234567 / 176400 = 6.99868…, shown as 6,999s, so the seconds are rounded to three places
    // rather than truncated, which would give 6,998.
    WriteFile(folder_ + "lang.wav", WavBytes(44100, 2, 176400, 1234567));
    WriteFile(folder_ + "ohne.wav", WavBytes(22050, 1, 0, 100)); // no bytes per second
    std::vector<uint8_t> placeholder = WavBytes(22050, 1, 44100, 0);
    // Offset 40 is the data chunk's length field (12 bytes of RIFF header + 24 of fmt chunk + 4
    // for "data"). All ones there marks a length that was never filled in.
    rtl::PutLE32(&placeholder[40], 0xFFFFFFFF);
    WriteFile(folder_ + "platzhalter.wav", placeholder);
    WriteFile(folder_ + "text.wav", {'h', 'a', 'l', 'l', 'o'});

    EXPECT_EQ(DescribeSoundFile(folder_ + "eins.wav"), "1,000s (44.100 Bytes)");
    EXPECT_EQ(DescribeSoundFile(folder_ + "lang.wav"), "6,999s (1.234.567 Bytes)");
    // A zero byte rate, an unfilled length, a file too short to be a WAV, a missing file and an
    // empty name all give the same fallback text.
    for (const char* name : {"ohne.wav", "platzhalter.wav", "text.wav", "fehlt.wav", ""})
        EXPECT_EQ(DescribeSoundFile(name[0] ? folder_ + name : ""), "keine Angabe möglich") << name;
}

TEST_F(SoundAssist, ProposesTheRecordingBesideThePictureOrInTheOwnFolder)
{
    // The picture's extension becomes .wav. With the own-folder flag the file moves to that
    // folder, but an empty folder falls back to the picture's folder.
    EXPECT_EQ(ProposedSoundName("/Bilder/Urlaub 1.jpg", false, "/Ton"), "/Bilder/Urlaub 1.wav");
    EXPECT_EQ(ProposedSoundName("/Bilder/Urlaub 1.jpg", true, "/Ton"), "/Ton/Urlaub 1.wav");
    EXPECT_EQ(ProposedSoundName("/Bilder/Urlaub 1.jpg", true, ""), "/Bilder/Urlaub 1.wav");
}

TEST_F(SoundAssist, WalksThePicturesOfTheChoice)
{
    // Six pictures, with 1 and 4 ticked and 2 and 3 selected. From = -1 means start before the
    // first picture. A step with nothing further in that direction returns the start itself, for
    // example 4 forward under scGreenMarked gives 4.
    UseShow(6, {1, 4}, {2, 3});
    struct Case {
        int From;
        TSoundAssistChoice Choice;
        bool Forward;
        int Expected;
    };
    for (const Case c :
         {Case{-1, scAll, true, 0}, Case{5, scAll, true, 5}, Case{0, scAll, false, 0}, Case{-1, scGreenMarked, true, 1},
          Case{1, scGreenMarked, true, 4}, Case{4, scGreenMarked, true, 4}, Case{4, scGreenMarked, false, 1},
          Case{-1, scMarked, true, 2}, Case{3, scMarked, true, 3}, Case{3, scMarked, false, 2}}) {
        EXPECT_EQ(NextPicture(c.From, c.Choice, c.Forward), c.Expected)
            << c.From << " choice " << int(c.Choice) << (c.Forward ? " forward" : " back");
    }
}

TEST_F(SoundAssist, TheFirstPageHasNoWayBackAndTheMixerFrameIsNeverBlank)
{
    UseShow(2, {0, 1}, {});
    // Buttons are checked right after construction, before any page change.
    TSoundAssistentForm form(nullptr);
    EXPECT_FALSE(form.BackBtn->Enabled()) << "nothing lies before the first page";
    EXPECT_TRUE(form.NextBtn->Enabled());
    form.NextBtn->Click();
    EXPECT_TRUE(form.BackBtn->Enabled());
    form.BackBtn->Click();
    EXPECT_FALSE(form.BackBtn->Enabled());

    // Either a slider for a device, or the word that there is none.
    const bool sliders = form.VolumeTrackBar1->Visible();
    EXPECT_EQ(form.NoMixerLabel->Visible(), !sliders);
    EXPECT_FALSE(form.NoMixerLabel->Caption().empty());
}

TEST_F(SoundAssist, WeiterLeavesTheFolderPageOnlyForAFolderThatIsThere)
{
    UseShow(2, {0, 1}, {});
    VisteloSetup::SoundUseUserDir = true;
    VisteloSetup::SoundUserDir = folder_ + "fehlt";
    TSoundAssistentForm form(nullptr);
    // The page is switched and PageControlChange is called explicitly, so that page's setup runs
    // before Weiter is pressed.
    form.PageControl->SetActivePage(form.DirPage);
    form.PageControlChange(form.PageControl);

    ui::BeginDialogScript();
    form.NextBtn->Click();
    const std::vector<ui::TDialogRecord> told = ui::RecordedDialogs();
    ui::EndDialogScript();
    // With the folder missing, Weiter stays on the folder page and exactly one message names the
    // folder.
    EXPECT_EQ(form.PageControl->ActivePage(), form.DirPage);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].Request.Text.find(folder_ + "fehlt"), std::string::npos) << told[0].Request.Text;

    // Once the folder field holds an existing folder, the same button moves on to the recording
    // page.
    form.UserDirEdit->SetText(folder_);
    form.NextBtn->Click();
    EXPECT_EQ(form.PageControl->ActivePage(), form.RecordPage);
}

TEST_F(SoundAssist, AProposedNameStaysOnlyWithItsRecording)
{
    UseShow(3, {}, {});
    VisteloSetup::SoundUseUserDir = false;
    TSoundAssistentForm form(nullptr);
    form.PageControl->SetActivePage(form.RecordPage);
    form.PageControlChange(form.PageControl);
    EXPECT_EQ(form.CurrentIndex, 0);
    // With SoundUseUserDir off, the proposal sits beside 0.bmp. The pictures need not exist.
    EXPECT_EQ(form.SoundFilenameEdit->Text(), folder_ + "0.wav");
    EXPECT_EQ(form.SoundExistInfoLabel->Caption(), TSoundAssistentForm::SoundMissing);
    EXPECT_EQ(form.LengthLabel->Caption(), "keine Angabe möglich");
    // The number field is 1-based, while CurrentIndex is 0-based.
    EXPECT_EQ(form.PicNrEdit->Text(), "1");

    form.NextPicBtnClick(form.NextPicBtn);
    EXPECT_EQ(form.CurrentIndex, 1);
    // Leaving a picture without recording must not store the proposed name in the show.
    EXPECT_EQ(show_.GetPicInfo(0)->Sound, "") << "nothing was recorded";

    // A picture whose sound exists keeps it and is not proposed anything.
    WriteFile(folder_ + "klang.wav", WavBytes(22050, 1, 44100, 22050));
    // Set directly in the show, before the form reaches picture 2.
    show_.GetPicInfo(2)->Sound = folder_ + "klang.wav";
    form.NextPicBtnClick(form.NextPicBtn);
    EXPECT_EQ(form.SoundFilenameEdit->Text(), folder_ + "klang.wav");
    EXPECT_EQ(form.SoundExistInfoLabel->Caption(), TSoundAssistentForm::SoundExists);
    // 22050 bytes at 44100 bytes per second is 0,500s.
    EXPECT_EQ(form.LengthLabel->Caption(), "0,500s (22.050 Bytes)");
    form.NextPicBtnClick(form.NextPicBtn);
    EXPECT_EQ(form.CurrentIndex, 2) << "the last picture stays";

    form.CommentsMemo->SetText("Am Strand");
    // Text typed into the memo goes straight into the current picture's comments, with no separate
    // save step.
    EXPECT_EQ(show_.GetPicInfo(2)->Comments, "Am Strand");

    ui::BeginDialogScript();
    // Picture 1's proposed 1.wav was never written, so Play reports that the file is missing.
    form.PrevPicBtnClick(form.PrevPicBtn);
    form.PlaySoundBtnClick(form.PlaySoundBtn);
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, "Die Sounddatei wurde nicht gefunden!");
    ui::EndDialogScript();
    // Closing drops the unrecorded proposal for picture 1 but keeps the existing sound of picture
    // 2.
    form.CloseBtnClick(form.CloseBtn);
    EXPECT_EQ(show_.GetPicInfo(1)->Sound, "");
    EXPECT_EQ(show_.GetPicInfo(2)->Sound, folder_ + "klang.wav");
}

// The assistant runs modally, as the main window opens it.
class SoundAssistModal : public UiTest {
protected:
    // Based on UiTest so the form can run modally. The own folder is turned off so the proposed
    // name lands beside the picture.
    void SetUp() override
    {
        UiTest::SetUp();
        savedUseDir_ = VisteloSetup::SoundUseUserDir;
        VisteloSetup::SoundUseUserDir = false;
    }
    void TearDown() override
    {
        PicInfoUnit::PicInfoAccessMethod = paPicListBox;
        PicInfoUnit::AccessVistelo = nullptr;
        VisteloSetup::SoundUseUserDir = savedUseDir_;
        UiTest::TearDown();
    }

    TVistelo show_;

private:
    bool savedUseDir_ = false;
};

TEST_F(SoundAssistModal, EscapeClosesAsSchliessenDoes)
{
    TPicInfoObject entry;
    entry.FileName = "/nirgends/bild.bmp";
    show_.AddDia(entry);
    PicInfoUnit::PicInfoAccessMethod = paVistelo;
    PicInfoUnit::AccessVistelo = &show_;
    TSoundAssistentForm form(nullptr);
    // The lambda runs once the modal form is up. If Escape fails to close it, the lambda sets
    // mrCancel itself, so ShowModal still returns and the test does not hang.
    LaterOnModalForm<TSoundAssistentForm>([](TSoundAssistentForm& shown) {
        shown.PageControl->SetActivePage(shown.RecordPage);
        shown.PageControlChange(shown.PageControl);
        ASSERT_EQ(shown.SoundFilenameEdit->Text(), "/nirgends/bild.wav");
        EXPECT_TRUE(ui::test::SendKeyToFocus(TKeyAction::Press, TKey::Escape, {}, "\x1b"));
        ui::test::SendKeyToFocus(TKeyAction::Release, TKey::Escape, {}, "\x1b");
        // Turn lets the queued key events be processed before ModalResult is read.
        Turn();
        if (shown.ModalResult == mrNone) {
            ADD_FAILURE() << "Escape did not close the assistant";
            shown.ModalResult = mrCancel;
        }
    });
    form.ShowModal();
    // Closing with Escape must discard the proposal just as Schliessen does.
    EXPECT_EQ(show_.GetPicInfo(0)->Sound, "") << "the proposed name leaves with the window";
}

TEST_F(SoundAssist, ANameWithABlankStaysWholeAndTheNumberSpinsThroughThePictures)
{
    UseShow(2, {}, {});
    show_.GetPicInfo(1)->FileName = folder_ + "Urlaub 1.jpg";
    VisteloSetup::SoundUseUserDir = false;
    TSoundAssistentForm form(nullptr);
    // Each of these pages should carry a picture at its left edge (left below 20) whose graphic
    // has the shared page picture width.
    for (TWinControl* page : {static_cast<TWinControl*>(form.StartPage), static_cast<TWinControl*>(form.RecordSetup),
                              static_cast<TWinControl*>(form.DirPage)}) {
        TImage* picture = nullptr;
        for (int i = 0; i < page->ControlCount(); ++i)
            if (auto* image = dynamic_cast<TImage*>(page->Controls(i)); image && image->Left() < 20)
                picture = image;
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->Picture().Graphic(), nullptr);
        EXPECT_EQ(picture->Picture().Graphic()->Width(), FormKit::PagePictureWidth);
    }
    form.PageControl->SetActivePage(form.RecordPage);
    form.PageControlChange(form.PageControl);
    // Two pictures give a 1-based maximum of 2.
    EXPECT_EQ(form.PicNrEdit->MaxValue, 2);

    form.PicNrEdit->UpClick(form.PicNrEdit);
    EXPECT_EQ(form.CurrentIndex, 1);
    // A name containing a blank is shown in quotes, while the show stores it without them.
    EXPECT_EQ(form.SoundFilenameEdit->Text(), "\"" + folder_ + "Urlaub 1.wav\"");
    EXPECT_EQ(show_.GetPicInfo(1)->Sound, folder_ + "Urlaub 1.wav") << "the whole name, without the quotes";
    form.PicNrEdit->UpClick(form.PicNrEdit);
    // Spinning up past the last picture leaves the index unchanged.
    EXPECT_EQ(form.CurrentIndex, 1) << "no picture after the last";
    form.PicNrEdit->DownClick(form.PicNrEdit);
    EXPECT_EQ(form.CurrentIndex, 0);
    // Moving away from picture 1 without recording clears the name it had stored.
    EXPECT_EQ(show_.GetPicInfo(1)->Sound, "") << "nothing was recorded";
}

TEST_F(SoundAssist, DeletingTheSoundProposesANewName)
{
    UseShow(1, {}, {});
    WriteFile(folder_ + "alt.wav", WavBytes(22050, 1, 44100, 100));
    show_.GetPicInfo(0)->Sound = folder_ + "alt.wav";
    TSoundAssistentForm form(nullptr);
    form.PageControl->SetActivePage(form.RecordPage);
    form.PageControlChange(form.PageControl);
    // PopupMenuPopup decides whether Delete is offered; here the sound file exists.
    form.PopupMenuPopup(form.PopupMenu);
    EXPECT_TRUE(form.DeleteSound->Enabled);
    form.DeleteSoundClick(form.DeleteSound);
    EXPECT_FALSE(fs::exists(folder_ + "alt.wav"));
    // After deleting, the field falls back to the proposal beside the picture.
    EXPECT_EQ(form.SoundFilenameEdit->Text(), folder_ + "0.wav");
    form.PopupMenuPopup(form.PopupMenu);
    // The same popup check now finds no file and disables Delete.
    EXPECT_FALSE(form.DeleteSound->Enabled);
}

TEST_F(SoundAssist, ASoundThatCannotBeDeletedSaysWhyAndStays)
{
    UseShow(1, {}, {});
    fs::create_directories(folder_ + "fest");
    WriteFile(folder_ + "fest/alt.wav", WavBytes(22050, 1, 44100, 100));
    show_.GetPicInfo(0)->Sound = folder_ + "fest/alt.wav";
    TSoundAssistentForm form(nullptr);
    form.PageControl->SetActivePage(form.RecordPage);
    form.PageControlChange(form.PageControl);
    ui::BeginDialogScript();
    {
        // Write rights on the folder are withdrawn only inside this block. Bound confirms that the
        // platform could actually lock it.
        testenv::TNoWriteRights locked(folder_ + "fest");
        ASSERT_TRUE(locked.Bound());
        form.DeleteSoundClick(form.DeleteSound);
    }
    const std::vector<ui::TDialogRecord> told = ui::RecordedDialogs();
    ui::EndDialogScript();
    EXPECT_TRUE(fs::exists(folder_ + "fest/alt.wav"));
    EXPECT_EQ(show_.GetPicInfo(0)->Sound, folder_ + "fest/alt.wav");
    ASSERT_EQ(told.size(), 1u);
    // The message names the file in quotes and gives the reason after two carriage returns.
    EXPECT_EQ(told[0].Request.Text,
              "Sound \"" + folder_ +
                  "fest/alt.wav\" konnte nicht gelöscht werden.\r\rSie haben keine Schreibrechte "
                  "für diesen Ordner oder diese Datei.");
}

// A real recording through SDL's file-backed capture: a full-scale square
// wave is "recorded" until the level bar has seen it, then the user stops.
TEST_F(SoundAssist, RecordsAPicturesCommentIntoItsSoundFile)
{
    // The raw input is read through file-backed capture. The meaning of 10 is not shown here.
    testsounds::DiskAudio disk(folder_, 10);
    std::vector<uint8_t> pcm;
    // 22050 mono 16-bit samples, half a second at 22050 Hz. The wave switches every 50 samples
    // between -32767 (i/50 even) and +32767, so every buffer holds full-scale peaks.
    for (int i = 0; i < 22050; ++i)
        rtl::AppendLE16(pcm, static_cast<uint16_t>(static_cast<int16_t>(i / 50 % 2 ? 32767 : -32767)));
    WriteFile(folder_ + "in.raw", pcm);
    UseShow(2, {}, {});
    VisteloSetup::SoundSampleRate = 22050;
    VisteloSetup::SoundSampleSize = 16;
    VisteloSetup::SoundStereo = false;
    VisteloSetup::SoundUseUserDir = true;
    VisteloSetup::SoundUserDir = folder_ + "Ton";
    fs::create_directories(folder_ + "Ton");

    TSoundAssistentForm form(nullptr);
    form.PageControl->SetActivePage(form.RecordPage);
    form.PageControlChange(form.PageControl);
    const std::string target = folder_ + "Ton/0.wav";
    ASSERT_EQ(form.SoundFilenameEdit->Text(), target);

    // The level bar as each buffer leaves it; the user stops once it has
    // shown the peak (the deadline only keeps a device that never delivers
    // from hanging the test).
    int maxLevel = 0, levelMax = 0;
    bool meter = false;
    // The form's own handler still runs first and decides whether capture continues. The wrapper
    // only reads the record window's level bar after each buffer.
    const auto handler = form.AudioIn->OnBufferFilled;
    form.AudioIn->OnBufferFilled = [&](uint8_t* buffer, int size) {
        const bool more = handler(buffer, size);
        if (form.RecordForm) {
            levelMax = form.RecordForm->LevelBar->Max();
            meter = form.RecordForm->LevelBar->Bitmapstyle() == pbsVUMeter;
            maxLevel = std::max(maxLevel, form.RecordForm->LevelBar->Position());
        }
        return more;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    TTimer watcher(nullptr);
    watcher.SetInterval(10);
    watcher.OnTimer = [&](TObject*) {
        // Stop as soon as the bar has shown a peak of at least 65534 of its 65536 range, or after
        // 30 seconds if no buffers ever arrive.
        if (form.RecordForm && (maxLevel >= 65534 || std::chrono::steady_clock::now() > deadline))
            form.RecordForm->StopButton->Click();
    };
    // The stop timer is switched off once RecordBtnClick returns. The loop then pumps messages for
    // up to 10 seconds until Recording clears.
    form.RecordBtnClick(form.RecordBtn);
    watcher.SetEnabled(false);
    const auto stopDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (form.Recording && std::chrono::steady_clock::now() < stopDeadline)
        Application->ProcessMessages();

    EXPECT_EQ(levelMax, 65536);
    EXPECT_TRUE(meter) << "the level shows on a meter";
    EXPECT_GE(maxLevel, 65534);
    EXPECT_FALSE(form.Recording);
    EXPECT_EQ(show_.GetPicInfo(0)->Sound, target);
    TWAVInfo info;
    WAVTools::ReadWAVHeader(target, info);
    EXPECT_EQ(info.Format.SamplesPerSec, 22050u);
    EXPECT_EQ(info.Format.BitsPerSample, 16);
    EXPECT_GT(info.DataLength, 0);
    // The file is exactly a 44-byte header plus the recorded data.
    EXPECT_EQ(info.DataLength + 44, info.FileLength);
    EXPECT_EQ(form.SoundExistInfoLabel->Caption(), TSoundAssistentForm::SoundExists);
    EXPECT_EQ(form.LengthLabel->Caption(), DescribeSoundFile(target));
    EXPECT_NE(form.LengthLabel->Caption(), "keine Angabe möglich");

    form.NextPicBtnClick(form.NextPicBtn);
    // Unlike a proposal, a recorded sound stays with its picture when the form moves on.
    EXPECT_EQ(show_.GetPicInfo(0)->Sound, target) << "a recorded sound stays";
}

// A recording's folder must be there before the user speaks, and a file
// that cannot be written says why in German, naming the recording.
TEST_F(SoundAssist, ARecordingNeedsItsFolderAndAFailedFileSaysWhy)
{
    testsounds::DiskAudio disk(folder_, 10);
    // 44100 zero bytes of silent input.
    WriteFile(folder_ + "in.raw", std::vector<uint8_t>(44100, 0));
    UseShow(1, {}, {});
    VisteloSetup::SoundUseUserDir = true;
    VisteloSetup::SoundUserDir = folder_ + "fehlt";

    TSoundAssistentForm form(nullptr);
    ui::BeginDialogScript();
    form.PageControl->SetActivePage(form.DirPage);
    form.PageControlChange(form.PageControl);
    form.NextBtn->Click();
    // The folder page refuses a missing folder with exactly one message.
    EXPECT_EQ(form.PageControl->ActivePage(), form.DirPage) << "a missing folder is not taken";
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
              "Der Ordner \"" + folder_ +
                  "fehlt\" ist nicht vorhanden. Wählen Sie einen vorhandenen Ordner für die "
                  "Aufnahmen.");

    // The folder went away after the page: recording does not start.
    form.PageControl->SetActivePage(form.RecordPage);
    form.PageControlChange(form.PageControl);
    ui::ClearRecordedDialogs();
    // The folder is checked again when recording starts. In this message the folder path carries a
    // trailing separator, unlike the folder page's message.
    form.RecordBtnClick(form.RecordBtn);
    EXPECT_EQ(form.RecordForm, nullptr);
    EXPECT_FALSE(form.Recording);
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
              "Der Ordner \"" + folder_ +
                  "fehlt/\" ist nicht vorhanden. Wählen Sie einen vorhandenen Ordner für die "
                  "Aufnahmen.");
    // Either no name was stored, or no file was written under it.
    EXPECT_TRUE(show_.GetPicInfo(0)->Sound.empty() || !fs::exists(show_.GetPicInfo(0)->Sound));

    // A folder without the right to write: the recording ends with the reason.
    fs::create_directories(folder_ + "fehlt");
    ui::ClearRecordedDialogs();
    TTimer watcher(nullptr);
    watcher.SetInterval(10);
    watcher.OnTimer = [&](TObject*) {
        if (form.RecordForm)
            form.RecordForm->StopButton->Click();
    };
    {
        testenv::TNoWriteRights readOnly(folder_ + "fehlt");
        ASSERT_TRUE(readOnly.Bound());
        form.RecordBtnClick(form.RecordBtn);
        watcher.SetEnabled(false);
    }
    ASSERT_FALSE(ui::RecordedDialogs().empty());
    EXPECT_EQ(ui::RecordedDialogs().back().Request.Text,
              "Fehler beim Speichern der Datei \"" + folder_ +
                  "fehlt/0.wav\": Sie haben keine Schreibrechte für diesen Ordner oder diese Datei.");
    // A failed save leaves no partial file behind.
    EXPECT_TRUE(fs::is_empty(folder_ + "fehlt"));
    ui::EndDialogScript();
}

} // namespace
