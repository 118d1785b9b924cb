// The playback window's input and sound: the music list, slide sounds and
// their synchronisation with the step loop, the mute buttons, the comments
// box, the catalog round trip and the hidden cursor.

#include "ShowFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "catalog/CatalogUnit.h"
#include "catalog/PicInfoUnit.h"
#include "media/TestSounds.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "player/CommentsBox.h"
#include "player/PlayerAbout.h"
#include "player/PlayerCatalog.h"
#include "player/SpeedChg.h"
#include "tests/support/ScopedGlobal.h"
#include "widgets/Spin.h"

using namespace showtest;

namespace {

class ShowInput : public ShowFixture {
protected:
    void SetUp() override
    {
        // The audio choice is made before the base fixture's own SetUp runs.
        testsounds::UseDummyAudioUnlessChosen();
        ShowFixture::SetUp();
    }

    std::string Wav(const std::string& name, int ms) { return testsounds::SineWav(folder_.string() + "/", name, ms); }

    // What the slide sound player plays: the file's name, or "-".
    std::string SoundPlaying(TShowForm& form)
    {
        // The playing state comes from the sound player, the name from the media player's
        // FileName. "-" means nothing is playing, even if FileName still names the last sound.
        return form.Sounds->SoundPlayer->Playing() ? rtl::ExtractFileName(form.SoundMediaPlayer->FileName) : "-";
    }

    // The release of a mouse button in the middle of the picture.
    static void ClickPicture(TShowForm& form, TMouseButton button)
    {
        // Only OnMouseUp is called, with an empty shift state, at the centre of the image.
        form.DiaImage->OnMouseUp(form.DiaImage, button, {}, form.DiaImage->Width() / 2, form.DiaImage->Height() / 2);
    }
};

TEST_F(ShowInput, TheMusicListPlaysInOrderAndRewindsOnlyWhenAsked)
{
    struct Case {
        int lines;
        bool rewind;
        // A list from elsewhere may end its last line without CR LF.
        bool lastLineEnds;
        // Five calls: the name, "-" for the empty name that ends the list,
        // "!" for a call that finds the list finished.
        std::vector<std::string> names;
    };
    // Three lines without rewind give m0, m1, m2, then "-" for the empty name that ends the list,
    // then "!". With rewind, the fourth call wraps back to m0. A single line without rewind ends
    // right after m0. A last line without CR LF changes none of the results.
    const Case cases[] = {
        {1, true, true, {"m0", "m0", "m0", "m0", "m0"}},  {1, false, true, {"m0", "-", "!", "!", "!"}},
        {3, true, true, {"m0", "m1", "m2", "m0", "m1"}},  {3, false, true, {"m0", "m1", "m2", "-", "!"}},
        {3, true, false, {"m0", "m1", "m2", "m0", "m1"}}, {3, false, false, {"m0", "m1", "m2", "-", "!"}},
        {1, false, false, {"m0", "-", "!", "!", "!"}},
    };
    for (const Case& c : cases) {
        TVistelo& show = NewShow(1);
        for (int i = 0; i < c.lines; ++i)
            show.MusicFileNames += "m" + std::to_string(i) + (c.lastLineEnds || i + 1 < c.lines ? "\r\n" : "");
        show.AutoRewind = c.rewind;
        TShowForm& form = Start();
        // The index is -1 before NextMusicFilename is called for the first time.
        ASSERT_EQ(form.Sounds->MusicIndex, -1);
        std::vector<std::string> names;
        for (int call = 0; call < 5; ++call) {
            // The name starts as "x", so an emptied name can be told from one the call left alone.
            // "?" would mark a failed call that left text behind, and no case expects it.
            std::string name = "x";
            const bool found = form.Sounds->NextMusicFilename(name);
            names.push_back(!found ? (name.empty() ? "!" : "?") : name.empty() ? "-" : name);
        }
        EXPECT_EQ(names, c.names) << c.lines << " " << c.rewind << " " << c.lastLineEnds;
        delete ShowForm;
        ShowForm = nullptr;
    }
}

// One song whose line lacks its CR LF (a show from elsewhere) is the
// show's music all the same: it plays and repeats as the show asks.
TEST_F(ShowInput, ASongWithoutItsCrLfPlaysAndRepeats)
{
    const std::string tone = Wav("tone.wav", 3000);
    // The second list puts a name with no file written for it before the tone; neither list ends
    // with CR LF.
    for (const std::string& music : {tone, "fehlt.wav\r\n" + tone}) {
        TVistelo& show = NewShow(1);
        show.PlayMusic = true;
        show.AutoStartMusic = true;
        show.AutoRewind = true;
        show.MusicFileNames = music;
        TShowForm& form = Start();
        EXPECT_TRUE(form.Sounds->MusicPlayer->Playing()) << music;
        EXPECT_TRUE(form.EnableMusicButton->Enabled()) << music;
        if (music == tone) {
            bool repeat = false;
            // Called by hand: a one-song list with AutoRewind sets repeat to true.
            form.Sounds->MusicPlayerFinished(repeat);
            EXPECT_TRUE(repeat) << "the one song repeats itself";
        }
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowInput, MusicThatDoesNotLoadIsSkippedAndAutoStartDecidesTheFirstFile)
{
    struct Case {
        std::vector<std::string> files;
        bool autoStart;
        bool enabled;
        bool down;
        bool playing;
    };
    const std::string tone = Wav("tone.wav", 3000);
    // When neither file loads, there is no music and the button is disabled. When the first file
    // does not load, it is skipped and the tone plays with the button down. With AutoStart off,
    // the tone loads but does not play, and the button is enabled but up.
    const Case cases[] = {
        {{"missing1.wav", "missing2.mid"}, true, false, false, false},
        {{"missing1.wav", tone}, true, true, true, true},
        {{tone}, false, true, false, false},
    };
    for (const Case& c : cases) {
        TVistelo& show = NewShow(1);
        show.PlayMusic = true;
        show.AutoStartMusic = c.autoStart;
        for (const std::string& file : c.files)
            show.MusicFileNames += file + "\r\n";
        TShowForm& form = Start();
        EXPECT_EQ(form.EnableMusicButton->Enabled(), c.enabled) << c.files.size();
        EXPECT_EQ(form.EnableMusicButton->Down(), c.down) << c.files.size();
        EXPECT_EQ(form.Sounds->MusicPlayer->Playing(), c.playing) << c.files.size();
        if (c.enabled) {
            // After a skip, MusicIndex points at the last entry of the list, the tone.
            EXPECT_EQ(form.Sounds->MusicIndex, static_cast<int>(c.files.size()) - 1);
        }
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowInput, MPressedWhileMusicPlaysStopsItAndItsRestart)
{
    TVistelo& show = NewShow(1);
    show.PlayMusic = true;
    show.MusicFileNames = Wav("tone.wav", 3000) + "\r\n";
    TShowForm& form = Start();
    ASSERT_TRUE(form.Sounds->MusicPlayer->Playing());
    char32_t m = U'm';
    // The first m stops the music and sets the global DontRestartMusic, so the finished handler
    // below answers with no repeat.
    form.Input->FormKeyPress(m);
    EXPECT_FALSE(form.Sounds->MusicPlayer->Playing());
    EXPECT_TRUE(SoundPlayerUnit::DontRestartMusic);
    EXPECT_FALSE(form.EnableMusicButton->Down());
    bool repeat = true;
    // repeat starts true so the check can see the handler turn it false.
    form.Sounds->MusicPlayerFinished(repeat);
    EXPECT_FALSE(repeat);
    // A second m starts the music again, clears the flag and puts the button down.
    form.Input->FormKeyPress(m);
    EXPECT_TRUE(form.Sounds->MusicPlayer->Playing());
    EXPECT_FALSE(SoundPlayerUnit::DontRestartMusic);
    EXPECT_TRUE(form.EnableMusicButton->Down());
}

TEST_F(ShowInput, SlideSoundsHoldTheStepByTheirSynchronisation)
{
    // A long sound plays on while the fake clock runs; its end is reported
    // at 3000 ms as the sound player reports it.
    struct Case {
        TSoundSync sync;
        std::uint32_t stepAt; // when the second slide comes
        bool stepInsideEnd;   // the step runs from the end report itself
        bool repeatAfterEnd;  // a repeating sound goes on
    };
    // Without sync, the second slide comes after its 1000 ms pause. With ssSync, the step waits
    // for the end report at 3000 ms and runs on a later loop turn. With ssSyncExact, the step runs
    // inside SoundPlayerFinished, and the repeating sound is told not to go on.
    const Case cases[] = {
        {ssNoSync, 1000, false, true},
        {ssSync, 3000, false, true},
        {ssSyncExact, 3000, true, false},
    };
    const std::string sound = Wav("long.wav", 30000);
    for (const Case& c : cases) {
        steps_.clear();
        TVistelo& show = NewShow(2, 1000);
        show.Pictures[0]->Sound = sound;
        show.Pictures[0]->SynchronizeWithSound = c.sync;
        show.Pictures[0]->RepeatSound = true;
        TShowForm& form = Start();
        bool playing = false;
        bool ended = false;
        bool stepInsideEnd = false;
        bool repeat = true;
        Run([&] { return Positions().size() >= 2; }, 10000,
            [&] {
                // The wait lasts up to three real seconds; the fake clock stands still while the
                // loop sleeps.
                if (Positions().size() == 1 && !playing) {
                    // The device starts in real time: wait for it, off the fake clock.
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
                    while (!(playing = form.Sounds->SoundPlayer->Playing()) && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                // The end report is given once, at 3000 ms on the fake clock, while the first
                // slide is still on screen.
                if (Positions().size() == 1 && !ended && Elapsed() >= 3000) {
                    ended = true;
                    form.Sounds->SoundPlayerFinished(repeat);
                    // Read right after the report returns: position 1 here means the step ran
                    // inside the report.
                    stepInsideEnd = form.Stepper.Show->CurrentIndex == 1;
                }
            });
        // The case is skipped when the device never reported playing, since none of the expected
        // timings hold without the sound.
        if (!playing)
            GTEST_SKIP() << "the audio device did not play the sound";
        // Steps before the first entry at position 1 are dropped, so shown.front() is the moment
        // the second slide came.
        const std::vector<TStep> shown(
            std::find_if(steps_.begin(), steps_.end(), [](const TStep& s) { return s.Position == 1; }), steps_.end());
        ASSERT_FALSE(shown.empty()) << int(c.sync);
        EXPECT_NEAR(static_cast<double>(shown.front().At), c.stepAt, 15) << int(c.sync);
        EXPECT_EQ(stepInsideEnd, c.stepInsideEnd) << int(c.sync);
        if (ended) {
            EXPECT_EQ(repeat, c.repeatAfterEnd) << int(c.sync);
        }
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowInput, MutedSlideSoundsStayMutedForTheFollowingSlides)
{
    TVistelo& show = NewShow(3, 500);
    const std::string sound = Wav("s.wav", 2000);
    for (auto& picture : show.Pictures) {
        picture->Sound = sound;
        picture->SynchronizeWithSound = ssNoSync;
    }
    TShowForm& form = Start();
    std::vector<bool> playing;
    bool muted = false;
    Run([&] { return Positions().size() >= 3; }, 20000,
        [&] {
            // S is pressed once, on the first idle turn with a slide, right after checking that
            // the first sound plays.
            if (!muted && !Positions().empty()) {
                EXPECT_TRUE(form.Sounds->SoundPlayer->Playing());
                char32_t s = U'S';
                form.Input->FormKeyPress(s);
                muted = true;
            }
            // One sample is taken per slide, on the first idle turn after each new position. The
            // first sample comes after the S press.
            if (playing.size() < Positions().size())
                playing.push_back(form.Sounds->SoundPlayer->Playing());
        });
    EXPECT_TRUE(form.Sounds->SoundPlayer->Muted);
    EXPECT_FALSE(form.EnableSoundButton->Down());
    // All three samples are false: the mute from the first slide still holds on the next two.
    EXPECT_EQ(playing, (std::vector<bool>{false, false, false}));
}

TEST_F(ShowInput, KTogglesTheCommentsBoxWithTheSlidesComment)
{
    TVistelo& show = NewShow(2, 500);
    show.Pictures[0]->Comments = "Erstes";
    show.Pictures[1]->Comments = "Zweites";
    TShowForm& form = Start();
    std::vector<std::string> memo;
    char32_t k = U'k';
    Run([&] { return memo.size() >= 3; }, 5000,
        [&] {
            // On the first slide, K opens the box with the first comment. On the second slide the
            // box shows the second comment, and a second K closes it.
            if (memo.empty() && Positions().size() == 1) {
                form.Input->FormKeyPress(k);
                ASSERT_NE(form.CommentsBox, nullptr);
                EXPECT_TRUE(form.CommentsBoxWanted);
                EXPECT_TRUE(form.CommentsBoxToggled);
                memo.push_back(form.CommentsBox->CommentsMemo->Text());
            } else if (memo.size() == 1 && Positions().size() == 2) {
                ASSERT_NE(form.CommentsBox, nullptr);
                memo.push_back(form.CommentsBox->CommentsMemo->Text());
                form.Input->FormKeyPress(k);
                // Closing clears the box pointer as well as the wanted flag.
                EXPECT_EQ(form.CommentsBox, nullptr);
                EXPECT_FALSE(form.CommentsBoxWanted);
                memo.push_back("closed");
            }
        });
    EXPECT_EQ(memo, (std::vector<std::string>{"Erstes", "Zweites", "closed"}));
}

TEST_F(ShowInput, IOpensTheAboutBoxAlsoWithoutTheInfoButton)
{
    // The guard puts the global back when the test ends, after both cases have changed it.
    testenv::TScopedGlobal infoButton(Setup::DontShowInfoBtn, false);
    for (bool hidden : {false, true}) {
        Setup::DontShowInfoBtn = hidden;
        TVistelo& show = NewShow(1);
        show.AboutText = "Über diese Vistelo";
        TShowForm& form = Start();
        // With the info button hidden, neither InfoBtn nor its separator is created.
        EXPECT_EQ(form.InfoBtn == nullptr, hidden);
        EXPECT_EQ(form.FithSeparator == nullptr, hidden);
        int boxes = 0;
        std::string text;
        // The about box is modal inside the key handler, so the idle handler is set before the key
        // is sent and presses OK.
        Application->OnIdle = [&](TObject*, bool&) {
            if (auto* about = ModalForm<TPlayerAboutForm>()) {
                ++boxes;
                text = about->AboutText;
                about->OKButton->Click();
            }
        };
        char32_t i = U'i';
        // The key i opens the about box whether or not the button exists.
        form.Input->FormKeyPress(i);
        Application->OnIdle = nullptr;
        EXPECT_EQ(boxes, 1) << hidden;
        EXPECT_EQ(text, show.AboutText) << hidden;
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowInput, TheCatalogRoundTripResumesOrJumps)
{
    struct Case {
        bool pausedBefore;
        TCatalogStopMode askedMode; // csmNone: closed without a command
        std::int32_t choice;
        bool pausedAfter;
        std::int32_t positionAfter;
    };
    // The catalog always runs with the show paused, and closing it without a command returns to
    // the state from before. Asking for csmRunning inside makes a paused show run. A choice of 0,
    // the picture on screen, makes no jump. A choice of 2 jumps and keeps the earlier pause state.
    // A choice of -1 means no choice was made.
    const Case cases[] = {
        {false, csmNone, -1, false, 0},   {true, csmNone, -1, true, 0},
        {true, csmRunning, -1, false, 0}, {false, csmNone, 0, false, 0}, // the picture on screen: no jump
        {false, csmNone, 2, false, 2},    {true, csmNone, 2, true, 2},
    };
    for (const Case& c : cases) {
        steps_.clear();
        NewShow(3, 1000);
        TShowForm& form = Start();
        Run([&] { return !Positions().empty(); });
        if (c.pausedBefore)
            form.Stepper.Pause();
        else
            form.Stepper.Start();
        TCatalogStopMode modeInside = csmNone;
        // RunCatalog is replaced for the key press below and put back to PlayerCatalog::Run right
        // after it.
        TShowForm::RunCatalog = [&](TShowForm& shown) {
            modeInside = shown.CatalogStopMode;
            EXPECT_TRUE(shown.Stepper.Paused());
            if (c.askedMode != csmNone)
                shown.CatalogStopMode = c.askedMode;
            shown.CatalogChoice = c.choice;
        };
        char32_t a = U'A';
        form.Input->FormKeyPress(a);
        TShowForm::RunCatalog = &PlayerCatalog::Run;
        // The mode seen inside tells how the show was paused: csmPauseMode when the user had
        // paused it, csmCatalogPause when the catalog did.
        EXPECT_EQ(modeInside, c.pausedBefore ? csmPauseMode : csmCatalogPause);
        EXPECT_EQ(form.Stepper.Paused(), c.pausedAfter) << c.pausedBefore << " " << c.choice;
        EXPECT_EQ(form.Stepper.Show->CurrentIndex, c.positionAfter) << c.pausedBefore << " " << c.choice;
        // After every round trip, CatalogChoice is back at -1.
        EXPECT_EQ(form.CatalogChoice, -1);
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowInput, TheCatalogListsThePlayingShowAndStartsItAgainOrAtTheMarkedPicture)
{
    const struct {
        bool pausedBefore;
        TCatalogCommand command; // ccAbout: closed without a start command
        bool pausedAfter;
        std::int32_t positionAfter;
    } cases[] = {
        {false, ccStartAtMarked, false, 2},
        {true, ccStartShow, false, 0},
        {true, ccAbout, true, 0},
    };
    for (const auto& c : cases) {
        // Each case runs twice, once opened by the key a and once by SpeedButton5.
        for (bool byKey : {true, false}) {
            steps_.clear();
            NewShow(3, 1000);
            TShowForm& form = Start();
            Run([&] { return !Positions().empty(); });
            if (c.pausedBefore)
                form.Stepper.Pause();
            int opened = 0;
            // Runs inside the open catalog. It checks that the catalog was given the playing show
            // of three pictures and opens on picture 0, then marks entry 2 and either runs the
            // case's command or tries to delete pictures.
            PlayerCatalog::OnShown = [&](TCatalogForm& catalog) {
                ++opened;
                EXPECT_EQ(PicInfoUnit::PicInfoAccessMethod, paCatalogVistelo);
                EXPECT_EQ(PicInfoUnit::AccessVistelo, form.Stepper.Show);
                EXPECT_EQ(catalog.PicCount(), 3);
                EXPECT_EQ(catalog.ItemIndex(), 0) << "the picture on screen";
                catalog.DoSelect(2, {}, true);
                if (c.command == ccAbout) {
                    // The count stays three after the delete.
                    catalog.DeletePicturesClick();
                    EXPECT_EQ(catalog.PicCount(), 3) << "this build changes nothing";
                } else {
                    catalog.RunHostCommand(c.command);
                }
            };
            // Recorded dialogs are cleared first, so the check below sees only what this catalog
            // round opened; no dialog is expected.
            ui::ClearRecordedDialogs();
            if (byKey) {
                char32_t a = U'a';
                form.Input->FormKeyPress(a);
            } else {
                form.SpeedButton5->Click();
            }
            PlayerCatalog::OnShown = nullptr;
            EXPECT_EQ(opened, 1);
            EXPECT_TRUE(ui::RecordedDialogs().empty());
            // Once the catalog closes, AccessVistelo is null again.
            EXPECT_EQ(PicInfoUnit::AccessVistelo, nullptr) << "given back";
            EXPECT_EQ(form.Stepper.Paused(), c.pausedAfter) << c.command << " " << byKey;
            EXPECT_EQ(form.Stepper.Show->CurrentIndex, c.positionAfter) << c.command << " " << byKey;
            delete ShowForm;
            ShowForm = nullptr;
        }
    }
}

// In a show whose play order is not the list's, the catalog opens on the
// picture on screen, not on the entry whose number is the play position.
TEST_F(ShowInput, TheCatalogOpensOnThePictureOnScreenWhateverThePlayOrder)
{
    // A pause of 100000 ms keeps the show from stepping during the test.
    NewShow(3, 100000);
    TShowForm& form = Start();
    Run([&] { return !Positions().empty(); });
    // Swapping play positions 0 and 2 makes play position 0 show stored picture 2.
    form.Stepper.Show->SetOrder(0, 2);
    form.Stepper.Show->SetOrder(2, 0);
    ASSERT_EQ(form.Stepper.Show->CurrentIndex, 0);
    int opensOn = -1;
    PlayerCatalog::OnShown = [&](TCatalogForm& catalog) { opensOn = catalog.ItemIndex(); };
    char32_t a = U'a';
    form.Input->FormKeyPress(a);
    PlayerCatalog::OnShown = nullptr;
    EXPECT_EQ(opensOn, 2) << "the picture played first";
    delete ShowForm;
    ShowForm = nullptr;
}

TEST_F(ShowInput, TheCursorHidesAfterThreeStillSecondsOverThePictureAndComesBack)
{
    NewShow(1, 100000);
    TShowForm& form = Start();
    std::uint32_t hiddenAt = 0;
    bool moved = false;
    bool focused = false;
    Run([&] { return moved && form.Input->CursorVisible; }, 20000,
        [&] {
            focused = focused || form.Active();
            // In the first 50 ms the cursor is put on the centre of the scroll box, in screen
            // coordinates.
            if (Elapsed() < 50) {
                const TPoint centre = form.DiaScrollBox->ClientToScreen(
                    TPoint{form.DiaScrollBox->ClientWidth() / 2, form.DiaScrollBox->ClientHeight() / 2});
                ui::SetCursorPos(centre.X, centre.Y);
            }
            // The first time the cursor is hidden, the time is kept and the cursor moved 5 px. The
            // run then ends once the cursor is visible again.
            if (!form.Input->CursorVisible && hiddenAt == 0) {
                hiddenAt = Elapsed();
                TPoint now;
                ui::GetCursorPos(now);
                ui::SetCursorPos(now.X + 5, now.Y);
                moved = true;
            }
        });
    // The test is skipped when the window was never active on any idle turn.
    if (!focused)
        GTEST_SKIP() << "the offscreen platform gave the window no focus";
    // The cursor must hide between 3000 and 3500 ms.
    EXPECT_GE(hiddenAt, 3000u);
    EXPECT_LE(hiddenAt, 3500u);
    EXPECT_TRUE(form.Input->CursorVisible);
}

} // namespace

namespace {

TEST_F(ShowInput, SlideSoundsStartAsTheShowSaysAndAMarkedOneGoesOnIntoSilentSlides)
{
    struct Case {
        bool autoStart;
        bool dontStop;                  // the first slide's sound goes on
        std::vector<std::string> heard; // on each of the three slides
    };
    // Without AutoStartSound nothing plays. With it, slide 0 plays lang.wav. Slide 1 has no sound
    // of its own and is silent, unless DontStopSound marked the first sound, in which case
    // lang.wav goes on. Slide 2 plays kurz.wav.
    const Case cases[] = {
        {false, false, {"-", "-", "-"}},
        {true, false, {"lang.wav", "-", "kurz.wav"}},
        {true, true, {"lang.wav", "lang.wav", "kurz.wav"}},
    };
    const std::string longSound = Wav("lang.wav", 30000);
    const std::string shortSound = Wav("kurz.wav", 5000);
    for (const Case& c : cases) {
        steps_.clear();
        TVistelo& show = NewShow(3, 500);
        show.AutoStartSound = c.autoStart;
        show.Pictures[0]->Sound = longSound;
        show.Pictures[0]->DontStopSound = c.dontStop;
        show.Pictures[2]->Sound = shortSound;
        for (auto& picture : show.Pictures)
            picture->SynchronizeWithSound = ssNoSync;
        TShowForm& form = Start();
        std::vector<std::string> heard;
        std::vector<bool> buttonEnabled;
        Run([&] { return heard.size() >= 3; }, 5000,
            [&] {
                // One sample is taken per slide, together with the sound button's state.
                if (heard.size() < Positions().size()) {
                    heard.push_back(SoundPlaying(form));
                    buttonEnabled.push_back(form.EnableSoundButton->Enabled());
                }
            });
        EXPECT_EQ(heard, c.heard) << c.autoStart << c.dontStop;
        // The sound button works only while a slide's own sound was started.
        EXPECT_EQ(buttonEnabled, (std::vector<bool>{c.autoStart, false, c.autoStart})) << c.autoStart << c.dontStop;
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowInput, StopSoundBeforeBlendingSilencesTheOldSoundBeforeTheTransition)
{
    struct Case {
        bool stopBefore;
        bool dontStop; // the sound playing was marked to go on
        bool playingAtTransition;
    };
    // Without StopSoundBeforeBlending, eins.wav still plays as the second slide's transition
    // begins. With it, the sound stops first, unless DontStopSound marked it to go on.
    const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    const std::string first = Wav("eins.wav", 30000);
    const std::string second = Wav("zwei.wav", 30000);
    for (const Case& c : cases) {
        steps_.clear();
        TVistelo& show = NewShow(2, 500);
        show.StopSoundBeforeBlending = c.stopBefore;
        show.Pictures[0]->Sound = first;
        show.Pictures[0]->DontStopSound = c.dontStop;
        show.Pictures[1]->Sound = second;
        for (auto& picture : show.Pictures)
            picture->SynchronizeWithSound = ssNoSync;
        TShowForm& form = Start();
        std::vector<std::string> atTransition; // the sound heard as each slide's transition begins
        // The display's handler is wrapped: the original runs first, and the sample is taken after
        // it.
        auto before = form.Display->OnBeforeTransition;
        form.Display->OnBeforeTransition = [&, before](const TPicInfoObject& Pic) {
            before(Pic);
            atTransition.push_back(SoundPlaying(form));
        };
        std::string afterwards;
        Run([&] { return !afterwards.empty(); }, 5000,
            [&] {
                // One sample is taken on the first idle turn on the second slide.
                if (Positions().size() >= 2 && afterwards.empty())
                    afterwards = SoundPlaying(form);
            });
        // There is one transition per slide, two in all.
        ASSERT_EQ(atTransition.size(), 2u);
        EXPECT_EQ(atTransition[1], c.playingAtTransition ? "eins.wav" : "-") << c.stopBefore << c.dontStop;
        EXPECT_EQ(afterwards, "zwei.wav"); // the new slide's sound follows in every case
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowInput, DontBreakMusicKeepsTheMusicPlayingIntoTheNextShow)
{
    for (bool dontBreak : {false, true}) {
        // Each show file starts its own 30 s WAV by itself and takes DontBreakMusic from the loop.
        auto write = [&](const std::string& name, TColor colour, const std::string& music) {
            TConfigVistelo show;
            show.Pause = 500;
            show.Logo = lNoLogo;
            show.UseBlendings = false;
            show.EndAction = deAutoLoadNextVistelo;
            show.PlayMusic = true;
            show.AutoStartMusic = true;
            show.MusicFileNames = music + "\r\n";
            show.DontBreakMusic = dontBreak;
            show.AddDia(*Entry(Picture(name + ".bmp", colour)));
            const std::string path = (folder_ / (name + ".vsf")).string();
            EXPECT_TRUE(show.SaveToFile(path));
            return path;
        };
        const std::string a = write("a", clRed, Wav("musik_a.wav", 30000));
        const std::string b = write("b", clLime, Wav("musik_b.wav", 30000));
        // Show a is loaded and started as ShowEnd::StartFile does.
        show_ = std::make_unique<TVistelo>();
        ASSERT_EQ(show_->LoadFromFile(a, false, false), dlrOK);
        Setup::VisteloFilename = a;
        TShowForm& form = Start();
        form.End->ScanDirectory(rtl::ExtractFilePath(a));
        ASSERT_TRUE(form.Sounds->MusicPlayer->Playing());
        std::string musicOfB;
        bool playingIntoB = false;
        Run([&] { return !musicOfB.empty(); }, 5000,
            [&] {
                // On the first idle turn with b playing, the music file name and the playing state
                // are recorded.
                if (Setup::VisteloFilename == b && musicOfB.empty()) {
                    musicOfB = rtl::ExtractFileName(form.MusicMediaPlayer->FileName);
                    playingIntoB = form.Sounds->MusicPlayer->Playing();
                }
            });
        // With DontBreakMusic, a's music is still the one playing in b; otherwise b's own music
        // plays.
        EXPECT_EQ(musicOfB, dontBreak ? "musik_a.wav" : "musik_b.wav") << dontBreak;
        EXPECT_TRUE(playingIntoB) << dontBreak;
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowInput, PChangesThePauseOfTheRunningShow)
{
    struct Case {
        bool ok;
        std::int32_t pause; // the show's pause afterwards
    };
    for (const Case c : {Case{true, 3000}, Case{false, 1000}}) {
        steps_.clear();
        TVistelo& show = NewShow(3, 1000);
        TShowForm& form = Start();
        bool pressed = false;
        int dialogs = 0;
        Run([&] { return Positions().size() >= 3; }, 20000,
            [&] {
                if (auto* dialog = ModalForm<TSpeedChgForm>()) {
                    ++dialogs;
                    // The dialog sets 3000 ms. OK keeps it, and Cancel leaves the show's 1000 ms.
                    dialog->PauseEdit->SetValue(3000);
                    (c.ok ? dialog->OKButton : dialog->CancelButton)->Click();
                } else if (!pressed && Elapsed() >= 200) {
                    pressed = true;
                    char32_t p = U'p';
                    form.Input->FormKeyPress(p);
                }
            });
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(show.Pause, c.pause);
        std::vector<TStep> shown;
        // Only non-negative positions count as slides.
        for (const TStep& step : steps_)
            if (step.Position >= 0)
                shown.push_back(step);
        ASSERT_EQ(shown.size(), 3u);
        // The slide on screen waits the new pause from its own start.
        EXPECT_NEAR(static_cast<double>(shown[1].At), c.pause, 15) << c.ok;
        EXPECT_NEAR(static_cast<double>(shown[2].At - shown[1].At), c.pause, 15) << c.ok;
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowInput, ClicksInThePictureToggleTheNavigationBarAndTheWindowMode)
{
    TVistelo& show = NewShow(1, 100000);
    show.StartFullScreen = true;
    show.ShowFilenameInNavigationBar = true;
    TShowForm& form = Start();
    struct Seen {
        bool bar;
        TWindowState state;
        TFormBorderStyle border;
        int slideHeight;
        int areaHeight;
        int slideWidth;
        int areaWidth;
        TRect bounds;
        bool onTop;
        std::string file;
        std::string message;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        seen.push_back({form.NavigationBarPanel->Visible(), form.WindowState(), form.BorderStyle(),
                        form.Display->SlideBitmap->Height(), form.DiaScrollBox->ClientHeight(),
                        form.Display->SlideBitmap->Width(), form.DiaScrollBox->ClientWidth(), form.BoundsRect(),
                        ui::IsWindowTopMost(form.Handle()), form.FilenameLabel->FileName(),
                        form.MessageLabel->Caption()});
    };
    Run([&] { return seen.size() >= 5; }, 5000,
        [&] {
            // All four clicks happen within a single idle turn once the first slide is on, so no
            // step comes between them.
            if (Positions().empty() || !seen.empty())
                return;
            look();
            // Left twice hides the bar and shows it again; right twice leaves full screen and
            // comes back.
            for (TMouseButton button : {mbLeft, mbLeft, mbRight, mbRight}) {
                ClickPicture(form, button);
                look();
            }
        });
    ASSERT_EQ(seen.size(), 5u);
    const std::vector<bool> bar = {seen[0].bar, seen[1].bar, seen[2].bar, seen[3].bar, seen[4].bar};
    EXPECT_EQ(bar, (std::vector<bool>{true, false, true, true, true}));
    // The left button gives the bar's height to the picture, which is drawn again to fill it.
    EXPECT_EQ(seen[1].areaHeight, seen[0].areaHeight + 28);
    // The right button makes the full screen a sizeable window and back.
    EXPECT_EQ(seen[0].state, wsMaximized);
    EXPECT_EQ(seen[0].border, bsNone);
    EXPECT_EQ(seen[3].state, wsNormal);
    EXPECT_EQ(seen[3].border, bsSizeable);
    EXPECT_LT(seen[3].areaWidth, seen[2].areaWidth);
    // The window takes the middle eight tenths of the work area and lets
    // other windows come first; full screen stays on top.
    const TRect area = Screen->WorkAreaRect();
    // For a 1920×1040 work area, the window sits at 192, 104 with a size of 1536×832. The division
    // by 10 comes before the multiplication by 8.
    EXPECT_EQ(seen[3].bounds,
              Bounds(area.Width() / 10, area.Height() / 10, 8 * (area.Width() / 10), 8 * (area.Height() / 10)));
    EXPECT_TRUE(seen[2].onTop);
    EXPECT_FALSE(seen[3].onTop);
    EXPECT_TRUE(seen[4].onTop);
    EXPECT_EQ(seen[4].state, wsMaximized);
    EXPECT_EQ(seen[4].border, bsNone);
    EXPECT_EQ(seen[4].areaWidth, seen[2].areaWidth);
    // The slide drawn again for the new size leaves the bar as it was: its
    // file name, not the note that it is loading.
    EXPECT_FALSE(seen[0].file.empty());
    for (size_t i = 0; i < seen.size(); ++i) {
        // In all five states the slide bitmap is exactly the scroll box's client size, so the
        // slide was drawn again after each change.
        EXPECT_EQ(seen[i].slideHeight, seen[i].areaHeight) << i;
        EXPECT_EQ(seen[i].slideWidth, seen[i].areaWidth) << i;
        EXPECT_EQ(seen[i].file, seen[0].file) << i;
        EXPECT_EQ(seen[i].message, seen[0].message) << i;
    }
}

} // namespace
