/*
 * Tests the colour, brightness/contrast, gamma and rotation dialogs by scripting each modal form
 * while its Execute call blocks. The fixture holds a 4 x 2 picture in which every byte is grey 100
 * and which has one step the user could undo, and it mirrors the picture's undo state into
 * undoButton. Each test calls During<Form> before Execute, because the script runs from a timer
 * tick inside the modal loop. The script ends with OK or Cancel so that Execute returns. Shown
 * then reads one byte to tell what a preview or a cancel left in the picture.
 */
#include <gtest/gtest.h>

#include <functional>

#include "editor/app/VisteloSetup.h"
#include "editor/tools/AskBC.h"
#include "editor/tools/AskDegrees.h"
#include "editor/tools/AskGamma.h"
#include "editor/tools/AskRGB.h"
#include "editor/tools/VexaPaintPicture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/ui/UiFixture.h"
#include "widgets/Spin.h"

namespace {

class AdjustDialogsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Four 24-bit pixels make 12 colour bytes per row, so i runs to 12. Every channel starts
        // at 100, so a change to any one channel shows as a departure from 100.
        TBitmap grey(4, 2);
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < 12; ++i)
                grey.ScanLine(y)[i] = 100;
        // The handler is installed before the picture is reset and mirrored, so undoButton follows
        // every later change of the undo state, including the one made when a dialog uses up the
        // undo copy.
        picture.OnUndoChanged = [this](bool canUndo) { undoButton = canUndo; };
        picture.Reset(grey);
        // Mirroring a uniform picture leaves every byte at 100 but creates an undo step. The first
        // test relies on this step to see that a cancelled dialog consumes it.
        picture.MirrorVertical(); // an earlier step the user could undo
    }

    // Runs `during` on the modal form of type Form once it shows.
    template <class Form> void During(const std::function<void(Form&)>& during)
    {
        // Replacing timer_ destroys any timer armed by an earlier During call, so only the newest
        // script can fire. Polling every 20 ms is needed because Execute does not return until the
        // form closes.
        timer_ = std::make_unique<TTimer>(nullptr);
        timer_->SetInterval(20);
        timer_->OnTimer = [this, during](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (auto* form = dynamic_cast<Form*>(Screen->Forms(i)); form && form->Modal()) {
                    // The timer is switched off before the script runs, so a later tick cannot
                    // start the script a second time. This matters while the script runs its own
                    // modal loop, such as the colour dialog, or closes the form.
                    timer_->SetEnabled(false);
                    during(*form);
                    return;
                }
        };
    }

    // Byte 4 of row 1 is the middle byte of the second pixel. In the RGB test it follows the green
    // track: 100 + 20 gives 120, and 100 - 30 gives 70.
    std::uint8_t Shown() { return picture.Bitmap().ScanLine(1)[4]; }

    TVexaPaintPicture picture;
    bool undoButton = false;
    std::unique_ptr<TTimer> timer_;
};

} // namespace

// Two previews with different green values each start from the untouched picture. Cancel then
// restores the picture through undo and leaves the output values unchanged.
TEST_F(AdjustDialogsTest, PreviewsReplaceEachOtherAndCancelTakesTheLastOneBack)
{
    int red = 0, green = 0, blue = 0;
    std::uint8_t first = 0, second = 0;
    During<TAskRGBForm>([&](TAskRGBForm& form) {
        EXPECT_EQ(form.Caption(), "Rot/Grün/Blau-Korrektur");
        EXPECT_FALSE(form.AutoPreviewCheck->Checked());
        form.RedTrack->SetPosition(20);
        form.GreenTrack->SetPosition(20);
        form.PreviewButton->Click();
        first = Shown();
        form.GreenTrack->SetPosition(-30);
        form.PreviewButton->Click();
        second = Shown();
        form.CancelButton->Click();
    });
    // Execute returns false on Cancel. red keeps its initial 0 because the positions set on the
    // tracks are not written back.
    EXPECT_FALSE((new TAskRGBForm(nullptr, &picture))->Execute(red, green, blue));
    EXPECT_EQ(first, 120);
    EXPECT_EQ(second, 70) << "the second preview starts from the picture, not from the first preview";
    EXPECT_EQ(Shown(), 100);
    EXPECT_EQ(red, 0);
    // undoButton is false because the dialog restored the picture through the single undo copy
    // that MirrorVertical created in SetUp.
    EXPECT_FALSE(undoButton) << "the dialog used up the undo copy";
}

// The tracks start at the passed values. Ticking automatic preview stores the choice in
// VisteloSetup and previews at once. OK returns the new values but hands back the picture
// unchanged.
TEST_F(AdjustDialogsTest, OkReturnsTheValuesWithThePictureAsBefore)
{
    int brightness = 5, contrast = -5;
    bool storedAuto = false;
    During<TAskBCForm>([&](TAskBCForm& form) {
        EXPECT_EQ(form.BrightnessTrack->Position(), 5);
        EXPECT_EQ(form.ContrastTrack->Position(), -5);
        form.AutoPreviewCheck->SetChecked(true); // a click: previews and stores
        storedAuto = VisteloSetup::VexaPaintAutoPreview;
        form.BrightnessTrack->SetPosition(100);
        // SetPosition alone is treated as a programmatic change, so the handler is called directly
        // to act as the user's move and trigger the automatic preview.
        form.BrightnessTrack->OnChange(form.BrightnessTrack); // the user moved it
        EXPECT_EQ(Shown(), 255);
        form.OKButton->Click();
    });
    EXPECT_TRUE((new TAskBCForm(nullptr, &picture))->Execute(brightness, contrast));
    EXPECT_TRUE(storedAuto);
    EXPECT_EQ(brightness, 100);
    EXPECT_EQ(contrast, -5);
    EXPECT_EQ(Shown(), 100) << "the editor applies the values itself";
    // VexaPaintAutoPreview is a static setting that outlives this test, so it is reset here to
    // keep later tests from starting with automatic preview on.
    VisteloSetup::VexaPaintAutoPreview = false;
}

TEST_F(AdjustDialogsTest, WithoutUndoThereIsNoPreview)
{
    TVexaPaintPicture noUndo;
    noUndo.Reset(picture.Bitmap());
    // An undo copy that cannot be made switches undo off for good.
    struct Off : TPreviewTarget {
        bool UndoEnabled() const override { return false; }
        void Undo() override { ADD_FAILURE(); }
        void DropUndo() override { ADD_FAILURE(); }
        void ApplyRGB(int, int, int) override { ADD_FAILURE(); }
        void ApplyBC(int, int) override { ADD_FAILURE(); }
        void ApplyGamma(double, double, double, bool) override { ADD_FAILURE(); }
    } target;
    double r = 1, g = 1, b = 1;
    bool invert = false;
    During<TAskGammaForm>([&](TAskGammaForm& form) {
        EXPECT_FALSE(form.PreviewButton->Enabled());
        EXPECT_FALSE(form.AutoPreviewCheck->Enabled());
        form.Preview();
        form.OKButton->Click();
    });
    // OK still returns true without any preview, so the dialog works as a plain input form.
    EXPECT_TRUE((new TAskGammaForm(nullptr, &target))->Execute(r, g, invert, b));
}

TEST_F(AdjustDialogsTest, GammaTracksShowHundredthsAndCanMoveTogether)
{
    // The gamma tracks work in hundredths: 1.234 gives 123, 4.0 gives 400, and 0.005 gives 0.5,
    // which falls below the track's least position 1 and is clamped to it.
    double red = 1.234, green = 4.0, blue = 0.005;
    bool invert = false;
    int previews = 0;
    struct Counting : TPreviewTarget {
        int* count;
        bool UndoEnabled() const override { return true; }
        void Undo() override { }
        void DropUndo() override { }
        void ApplyRGB(int, int, int) override { }
        void ApplyBC(int, int) override { }
        // Only gamma previews are counted, so the expectations below tell exactly which user
        // actions preview.
        void ApplyGamma(double, double, double, bool) override { ++*count; }
    } target;
    target.count = &previews;
    During<TAskGammaForm>([&](TAskGammaForm& form) {
        EXPECT_EQ(form.RedTrack->Position(), 123);
        EXPECT_EQ(form.GreenTrack->Position(), 400);
        EXPECT_EQ(form.BlueTrack->Position(), 1) << "clamped to the track's least position";
        form.AllEqualCheck->SetChecked(true);
        // Green and blue were 400 and 1 before, and both now read 123, the red value.
        EXPECT_EQ(form.BlueTrack->Position(), 123) << "switching it on aligns green and blue to red";
        form.GreenTrack->SetPosition(250);
        // With all channels equal, moving green to 250 drags red and blue along, so every returned
        // value becomes 2.5.
        form.GreenTrack->OnChange(form.GreenTrack);
        EXPECT_EQ(form.RedTrack->Position(), 250);
        EXPECT_EQ(previews, 0) << "no automatic preview yet";
        // Ticking automatic preview previews once at once. Afterwards, each change such as the
        // invert box previews again.
        form.AutoPreviewCheck->SetChecked(true);
        EXPECT_EQ(previews, 1);
        form.InvertCheck->SetChecked(true);
        EXPECT_EQ(previews, 2) << "the invert mode previews too";
        form.AutoPreviewCheck->SetChecked(false);
        EXPECT_EQ(previews, 2) << "switching automatic preview off previews nothing";
        form.OKButton->Click();
    });
    EXPECT_TRUE((new TAskGammaForm(nullptr, &target))->Execute(red, green, invert, blue));
    EXPECT_DOUBLE_EQ(red, 2.5);
    EXPECT_DOUBLE_EQ(green, 2.5);
    EXPECT_DOUBLE_EQ(blue, 2.5);
    EXPECT_TRUE(invert);
    VisteloSetup::VexaPaintAutoPreview = false;
}

TEST_F(AdjustDialogsTest, TheAngleDialogTakesWholeTurnsOffAndReturnsTheColour)
{
    // AngleOfValue wraps whole turns away, so 360 becomes 0 while 45 stays 45. The OK path below
    // shows the same wrap on the returned angle.
    EXPECT_EQ(TAskDegreesForm::AngleOfValue(360), 0);
    EXPECT_EQ(TAskDegreesForm::AngleOfValue(45), 45);
    double angle = 45;
    TColor colour = clBlack;
    During<TAskDegreesForm>([&](TAskDegreesForm& form) {
        EXPECT_EQ(form.Caption(), "Um welchen Winkel soll das Bild gedreht werden?");
        EXPECT_EQ(form.DegreesEdit->Value(), 45);
        form.DegreesEdit->SetValue(360);
        // The next dialog shown, the colour dialog opened by clicking the panel, answers OK with
        // this colour text. The panel's colour is then returned as colour, which is clLime.
        ui::ScriptAnswer(IDOK, "00FF00"); // the colour dialog
        form.ColorPanel->OnClick(form.ColorPanel);
        form.OKButton->Click();
    });
    EXPECT_TRUE((new TAskDegreesForm(nullptr))->Execute(angle, colour));
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(colour, clLime);
    EXPECT_EQ(ui::RecordedDialogs().back().Request.Kind, "ColorDialog");

    angle = 30;
    During<TAskDegreesForm>([&](TAskDegreesForm& form) { form.CancelButton->Click(); });
    // Cancel returns false and leaves angle at the value passed in, so 30 stays 30.
    EXPECT_FALSE((new TAskDegreesForm(nullptr))->Execute(angle, colour));
    EXPECT_EQ(angle, 30);
}
