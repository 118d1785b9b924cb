// The screen saver's window: the placeholder show for a show that does not
// load, the settings forced on every show, and the input that ends it, as
// rules and on the window itself.

#include "catalog/PicInfoUnit.h"
#include "core/PictureAhead.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"
#include "rtl/StorageTestSupport.h"
#include "screensaver/ScreenSaverInput.h"
#include "screensaver/ScreenSaverSetup.h"
#include "screensaver/Show.h"
#include "tests/support/QuadrantPattern.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

TEST(ScreenSaverShow, ThePlaceholderShowHasTenRedCommentsOnRandomBackgrounds)
{
    TVistelo show;
    Show::FillPlaceholderShow(show);
    // The placeholder show always has ten slides, and each one is checked below.
    ASSERT_EQ(show.Count, 10);
    std::set<TColor> backgrounds;
    for (int i = 0; i < show.Count; ++i) {
        const TPicInfoObject& pic = *show.GetPicInfo(i);
        // No picture file: each slide is only its comment on a background colour.
        EXPECT_TRUE(pic.FileName.empty());
        EXPECT_EQ(pic.Comments, "Keine Vistelo angegeben.\rBitte prüfen Sie die Einstellungen.");
        ASSERT_TRUE(pic.CommentFont);
        EXPECT_EQ(pic.CommentFont->Color(), TColor(255));
        EXPECT_EQ(pic.CommentEffects, ceBorder);
        EXPECT_EQ(pic.EffectColor1, TColor(0));
        EXPECT_EQ(pic.CommentAlignment, caCenter);
        EXPECT_EQ(pic.CommentPlacement, cpPictureMiddle);
        EXPECT_LE(pic.BackgroundColor, TColor(0xFFFFFE));
        backgrounds.insert(pic.BackgroundColor);
    }
    // Drawn afresh for each slide: ten equal colours would mean one draw.
    EXPECT_GT(backgrounds.size(), 1u);
    // Readable on any screen: the comment font grows with the screen.
    EXPECT_TRUE(show.ScaleFontToScreen);
    EXPECT_EQ(show.ReferenceWidth, 640);
    EXPECT_EQ(show.ReferenceHeight, 480);
}

TEST(ScreenSaverShow, EveryShowRepeatsWithoutBarFullScreenAndMuteSilencesIt)
{
    for (const bool mute : {false, true}) {
        TVistelo show;
        // Each setting starts opposite to what the saver needs, so every expectation below proves
        // that ForceScreenSaverSettings changed it.
        show.EndAction = deExitImmediately;
        show.PlayMusic = true;
        show.AutoStartMusic = true;
        show.AutoStartSound = true;
        show.ShowNavigationBar = true;
        show.StartFullScreen = false;
        show.StartImmediately = false;
        Show::ForceScreenSaverSettings(show, mute);
        // EndAction and the display settings are forced the same way whether mute is set or not.
        EXPECT_EQ(show.EndAction, deAutoRepeat);
        // Music and sound follow mute: with mute set, all three are false; without it, all three
        // are true.
        EXPECT_EQ(show.PlayMusic, !mute);
        EXPECT_EQ(show.AutoStartMusic, !mute);
        EXPECT_EQ(show.AutoStartSound, !mute);
        EXPECT_FALSE(show.ShowNavigationBar);
        EXPECT_TRUE(show.StartFullScreen);
        EXPECT_TRUE(show.StartImmediately);
    }
}

// A run reads the configured show, and starts its first picture for the
// screen, before the toolkit starts; what it cannot read is left to the run.
TEST(ScreenSaverShow, ARunIsPreparedFromTheConfiguredShowBeforeTheToolkitStarts)
{
    TempFolder temp;
    const testenv::TScopedVariable hive("VISTELO_REGISTRY", temp.File("hive.reg"));
    // A 64x48 bitmap gives the one-slide show a real picture file that can be loaded.
    TBitmap(64, 48, pf24bit).SaveToFile(temp.File("Bild.bmp"));
    TConfigVistelo written;
    pattern::MakeOneSlideShow(written, "Bild.bmp");
    // Written as false so the read-back below can show that the saver's settings were forced on
    // reading.
    written.StartFullScreen = false;
    ASSERT_TRUE(written.SaveToFile(temp.File("Schau.vsf")));

    struct Case {
        const char* show;
        std::optional<TSize> screen;
        bool read;
        bool picture;
    };
    // With a screen size, the show is read and its first picture prepared; without one, only the
    // show is read; a missing file yields neither.
    const Case cases[] = {
        {"Schau.vsf", TSize{1280, 720}, true, true},
        {"Schau.vsf", std::nullopt, true, false},
        {"Fehlt.vsf", TSize{1280, 720}, false, false},
    };
    for (const Case& c : cases) {
        ScreenSaverSetup::Filename = temp.File(c.show);
        ScreenSaverSetup::Mute = false;
        ScreenSaverSetup::WriteScreenSaverSettings();
        // Cleared after writing, so that PrepareScreenSaverRun must take the file name from the
        // registry rather than from the global.
        ScreenSaverSetup::Filename.clear();
        const std::unique_ptr<TShowStartAhead> start = Show::PrepareScreenSaverRun(c.screen);
        // ASSERT, because the lines below dereference the show and picture only when they are
        // present.
        ASSERT_EQ(start->Show != nullptr, c.read) << c.show;
        EXPECT_EQ(start->FirstPicture != nullptr, c.picture) << c.show;
        if (start->Show) {
            EXPECT_TRUE(start->Show->StartFullScreen) << "read as the saver plays it";
        }
        if (start->FirstPicture) {
            // The prepared picture is for slide index 0 and the bitmap file written above.
            EXPECT_TRUE(start->FirstPicture->IsFor(0, temp.File("Bild.bmp")));
        }
    }
}

TEST(ScreenSaverInputRules, RunModeEndsOnInputAndPreviewOnlyOnClose)
{
    struct Case {
        bool preview;
        bool ignoreOthers;
        UINT message;
        WPARAM wParam;
        TInputReaction reaction;
    };
    // Run mode ends on keys, buttons, close and loss of activation; ignoring other applications
    // turns only the activation losses into irHandled; the screensave and close system commands
    // are handled while others pass; a preview passes input and closes only on WM_CLOSE.
    const Case cases[] = {
        {false, false, WM_KEYDOWN, 'A', irClose},
        {false, false, WM_KEYUP, 'A', irClose},
        {false, false, WM_SYSKEYDOWN, 0, irClose},
        {false, false, WM_SYSKEYUP, 0, irClose},
        {false, false, WM_LBUTTONDOWN, 0, irClose},
        {false, false, WM_RBUTTONUP, 0, irClose},
        {false, false, WM_MBUTTONDOWN, 0, irClose},
        {false, false, WM_CLOSE, 0, irClose},
        {false, false, WM_ACTIVATE, WA_INACTIVE, irClose},
        {false, false, WM_ACTIVATEAPP, 0, irClose},
        {false, false, WM_NCACTIVATE, 0, irClose},
        {false, false, WM_ACTIVATE, WA_ACTIVE, irHandled},
        {false, true, WM_ACTIVATE, WA_INACTIVE, irHandled},
        {false, true, WM_NCACTIVATE, 0, irHandled},
        {false, true, WM_KEYDOWN, 'A', irClose},
        {false, false, WM_SYSCOMMAND, SC_SCREENSAVE, irHandled},
        {false, false, WM_SYSCOMMAND, SC_CLOSE, irHandled},
        {false, false, WM_SYSCOMMAND, SC_MINIMIZE, irPass},
        {false, false, WM_PAINT, 0, irPass},
        {true, false, WM_KEYDOWN, 'A', irPass},
        {true, false, WM_LBUTTONDOWN, 0, irPass},
        {true, false, WM_ACTIVATE, WA_INACTIVE, irPass},
        {true, false, WM_MOUSEMOVE, 0, irPass},
        {true, false, WM_CLOSE, 0, irClose},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so no pointer origin carries over from the case before.
        TScreenSaverInput input;
        input.Preview = c.preview;
        input.IgnoreOtherApplications = c.ignoreOthers;
        EXPECT_EQ(input.React(c.message, c.wParam, TPoint{10, 10}), c.reaction)
            << std::hex << c.message << " " << c.wParam << " preview " << c.preview << " ignore " << c.ignoreOthers;
    }
}

TEST(ScreenSaverInputRules, ThePointerMayTravelFivePixelsFromTheFirstPositionSeen)
{
    struct Case {
        TPoint to;
        TInputReaction reaction;
    };
    // Each axis is checked on its own from the origin (100,200): 105 or 95 on X, or 205 or 195 on
    // Y, is handled; one pixel further closes.
    const Case cases[] = {
        {{105, 200}, irHandled}, {{95, 200}, irHandled}, {{100, 205}, irHandled}, {{105, 195}, irHandled},
        {{106, 200}, irClose},   {{94, 200}, irClose},   {{100, 206}, irClose},   {{100, 194}, irClose},
    };
    for (const Case& c : cases) {
        TScreenSaverInput input;
        // The first move seen sets Origin and ends nothing.
        EXPECT_EQ(input.React(WM_MOUSEMOVE, 0, TPoint{100, 200}), irHandled);
        EXPECT_EQ(input.Origin.X, 100);
        EXPECT_EQ(input.React(WM_MOUSEMOVE, 0, c.to), c.reaction) << c.to.X << "," << c.to.Y;
    }
    // A new origin (after the password check) counts from the position seen next.
    TScreenSaverInput input;
    input.React(WM_MOUSEMOVE, 0, TPoint{100, 200});
    // {-1,-1} means no origin yet, so the next position becomes the origin: (300,300) is handled
    // despite the jump, and (304,300) lies within five of it.
    input.Origin = TPoint{-1, -1};
    EXPECT_EQ(input.React(WM_MOUSEMOVE, 0, TPoint{300, 300}), irHandled);
    EXPECT_EQ(input.React(WM_MOUSEMOVE, 0, TPoint{304, 300}), irHandled);
}

// The window itself, fed input as the window system delivers it.
class ScreenSaverWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->Initialize();
        Show::FillPlaceholderShow(show_);
        Show::ForceScreenSaverSettings(show_, true);
        // A minute's pause keeps the timer from stepping on its own while a test runs.
        show_.Pause = 60000;
    }
    void TearDown() override { delete form_; }

    TShowForm& Start(bool preview, bool ignoreOthers)
    {
        form_ = new TShowForm(nullptr, preview);
        // Set before InitVistelo and Show, so the rule is in force when the first input arrives.
        form_->Input.IgnoreOtherApplications = ignoreOthers;
        form_->InitVistelo(&show_);
        form_->Show();
        // Activated so that key input reaches the window and the deactivation test has an
        // activation to lose.
        ui::test::ActivateWindow(form_);
        Turn();
        return *form_;
    }
    void Turn()
    {
        for (int i = 0; i < 5; ++i)
            Application->ProcessMessages();
    }
    // Any ModalResult other than mrNone counts as the window having ended the run.
    bool Ended() const { return form_->ModalResult != mrNone; }

    TVistelo show_;
    TShowForm* form_ = nullptr;
};

TEST_F(ScreenSaverWindow, AKeyEndsTheRunButNotThePreview)
{
    for (const bool preview : {false, true}) {
        TShowForm& form = Start(preview, false);
        ASSERT_FALSE(Ended());
        ui::test::SendKey(&form, ui::test::TKeyAction::Press, ui::test::Letter('A'));
        Turn();
        EXPECT_EQ(Ended(), !preview) << "preview " << preview;
        // Deleted in each pass; reset to null so that TearDown does not delete the same form a
        // second time.
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(ScreenSaverWindow, APointerMoveOfSixPixelsEndsTheRunAndFiveDoNot)
{
    TShowForm& form = Start(false, false);
    // The first move sets the origin at (100,100); (105,100) and (100,95) stay within five pixels,
    // and (106,100) is six away.
    ui::test::MoveMouse(&form, TPoint{100, 100});
    Turn();
    ui::test::MoveMouse(&form, TPoint{105, 100});
    Turn();
    ui::test::MoveMouse(&form, TPoint{100, 95});
    Turn();
    EXPECT_FALSE(Ended());
    ui::test::MoveMouse(&form, TPoint{106, 100});
    Turn();
    EXPECT_TRUE(Ended());
}

TEST_F(ScreenSaverWindow, LosingTheActivationEndsTheRunUnlessOtherApplicationsAreIgnored)
{
    for (const bool ignore : {false, true}) {
        Start(false, ignore);
        ui::test::DeactivateWindow(form_);
        Turn();
        EXPECT_EQ(Ended(), !ignore) << "ignore " << ignore;
        delete form_;
        form_ = nullptr;
    }
}

// The first slide comes at once; then the window sleeps until its pause
// (a minute here) has passed instead of waking every few milliseconds.
TEST_F(ScreenSaverWindow, TheFirstSlideIsDrawnAtOnceAndStandsWithoutPolling)
{
    TShowForm& form = Start(false, false);
    // Up to 50 turns of five message rounds each, until the first slide has been drawn.
    for (int i = 0; i < 50 && form.Display->FirstSlide; ++i)
        Turn();
    EXPECT_FALSE(form.Display->FirstSlide);
    EXPECT_EQ(form.Stepper.PictureOnScreen(), 0);
    EXPECT_FALSE(form.Stepper.Paused());
    EXPECT_TRUE(form.DiaTimer->Enabled());
    // The timer is set to about the 60 000 ms pause, not to a short polling interval.
    EXPECT_GT(form.DiaTimer->Interval(), 50000u);
    EXPECT_LE(form.DiaTimer->Interval(), 60000u);
}

// A show none of whose slides is marked still plays: each slide in turn,
// not a black screen.
TEST_F(ScreenSaverWindow, AShowWithEverySlideUnmarkedStillShowsItsSlides)
{
    // No slide is marked for showing; the window must still step through them in order.
    for (auto& picture : show_.Pictures)
        picture->ShowImage = false;
    TShowForm& form = Start(false, false);
    for (int i = 0; i < 50 && form.Display->FirstSlide; ++i)
        Turn();
    EXPECT_FALSE(form.Display->FirstSlide) << "a slide is drawn";
    EXPECT_EQ(form.Stepper.PictureOnScreen(), 0);
    EXPECT_TRUE(form.DiaTimer->Enabled());
    TSmoothBitmap& slide = *form.Display->SlideBitmap;
    ASSERT_GT(slide.Width(), 0);
    // Pixel (0,0) is the slide's background colour, so the placeholder slide itself was drawn
    // rather than a black screen.
    EXPECT_EQ(slide.Canvas().Pixels(0, 0), show_.GetPicInfo(0)->BackgroundColor);
    for (std::int32_t next : {1, 2}) {
        // StepNow advances at once, without waiting out the one-minute pause.
        form.Stepper.StepNow();
        Turn();
        EXPECT_EQ(form.Stepper.PictureOnScreen(), next);
        EXPECT_EQ(slide.Canvas().Pixels(0, 0), show_.GetPicInfo(next)->BackgroundColor);
    }
}

} // namespace
