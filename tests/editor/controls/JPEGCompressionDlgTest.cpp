/*
 * Tests the JPEG compression dialog component together with its form. It covers the mapping
 * between track-bar position and quality, how OK and Cancel carry the chosen settings into
 * CompressionWord and the attached JPEG, when previews are computed, and who owns the test picture
 * the component makes when no JPEG is set. Run queues the callback on the modal form before
 * Execute blocks, then returns Execute's result, which is true for OK and false for Cancel.
 */
#include "editor/controls/JPEGCompressionDlg.h"

#include <functional>
#include <memory>
#include <regex>

#include "editor/controls/JPEGCompressionDlgForm.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "tests/ui/UiFixture.h"

namespace {

class JPEGCompressionDlgTest : public UiTest {
protected:
    // Runs `during` on the dialog's form once it is up; `during` closes it.
    bool Run(TJPEGCompressionDlg& dialog, const std::function<void(TJPEGCompressPrefsForm&)>& during)
    {
        LaterOnModalForm<TJPEGCompressPrefsForm>(during);
        return dialog.Execute();
    }
};

TEST_F(JPEGCompressionDlgTest, TrackPositionsMapToQualitiesFromTheLeftEnd)
{
    const struct {
        int position, quality;
    } table[] = {{1, 100}, {100, 1}, {30, 71}, {31, 70}};
    // Every row fits quality = 101 - position, so position 1 is quality 100, position 100 is
    // quality 1 and position 30 is quality 71, and each direction undoes the other.
    for (const auto& t : table) {
        EXPECT_EQ(JPEGCompressionDlgForm::QualityOfPosition(t.position), t.quality);
        EXPECT_EQ(JPEGCompressionDlgForm::PositionOfQuality(t.quality), t.position);
    }
    TJPEGCompressPrefsForm form(nullptr);
    EXPECT_EQ(form.Caption(), "JPEG-Kompression");
    EXPECT_EQ(form.TrackBar->Position(), 30) << "a new form starts at quality 71";
    // The label shows 100 minus the quality, so quality 71 shows as 29%.
    EXPECT_EQ(form.PercentLabel->Caption(), "29%") << "the compression of quality 71";
    EXPECT_EQ(form.ClientHeight(), 360);
    // Hiding the preview shrinks the client height from 360 to 162.
    form.SetPreviewVisible(false);
    EXPECT_EQ(form.ClientHeight(), 162);
}

TEST_F(JPEGCompressionDlgTest, OkTakesTheChosenSettingsAndCancelKeepsTheOldOnes)
{
    TJPEGCompressionDlg dialog(nullptr);
    EXPECT_EQ(dialog.CompressionWord, 0x4600);
    TJPEGImage picture;
    TBitmap source(40, 30);
    picture.Assign(&source);
    dialog.SetJPEG(&picture);
    dialog.CompressionWord = 0x4601; // quality 70, progressive

    int shownPosition = 0;
    bool shownProgressive = false;
    EXPECT_TRUE(Run(dialog, [&](TJPEGCompressPrefsForm& form) {
        shownPosition = form.TrackBar->Position();
        shownProgressive = form.ProgressiveCheck->Checked();
        // Position 11 is quality 90, which is 0x5A in the high byte; with progressive cleared the
        // word becomes 0x5A00. The change handler is called directly after SetPosition.
        form.TrackBar->SetPosition(11); // quality 90
        form.TrackBarChange(form.TrackBar);
        form.ProgressiveCheck->SetChecked(false);
        form.OKBtn->Click();
    }));
    // The word set before opening decides the starting state: quality 70 is position 31, and the
    // low byte ticks the progressive box.
    EXPECT_EQ(shownPosition, 31);
    EXPECT_TRUE(shownProgressive);
    EXPECT_EQ(dialog.CompressionWord, 0x5A00);
    EXPECT_EQ(picture.CompressionQuality, 90) << "the JPEG keeps the chosen settings";

    // Cancel returns false and leaves both the word and the picture unchanged, even though the bar
    // was moved to quality 1.
    EXPECT_FALSE(Run(dialog, [&](TJPEGCompressPrefsForm& form) {
        form.TrackBar->SetPosition(100);
        form.TrackBarChange(form.TrackBar);
        form.CancelBtn->Click();
    }));
    EXPECT_EQ(dialog.CompressionWord, 0x5A00);
    EXPECT_EQ(picture.CompressionQuality, 90);

    // With AutoSetCompression off, OK still stores the word, since position 51 gives quality 50
    // and so 0x3200, but the picture's quality is put back to 90.
    dialog.AutoSetCompression = false;
    EXPECT_TRUE(Run(dialog, [&](TJPEGCompressPrefsForm& form) {
        form.TrackBar->SetPosition(51);
        form.TrackBarChange(form.TrackBar);
        form.OKBtn->Click();
    }));
    EXPECT_EQ(dialog.CompressionWord, 0x3200);
    EXPECT_EQ(picture.CompressionQuality, 90) << "without AutoSetCompression the JPEG gets its settings back";
    // Detaching here leaves the dialog no pointer to the local picture once that picture is
    // destroyed.
    dialog.SetJPEG(nullptr);
}

TEST_F(JPEGCompressionDlgTest, PreviewsAreComputedOnlyWhenAskedFor)
{
    TJPEGCompressionDlg dialog(nullptr);
    std::string before, afterButton, automatic;
    bool buttonEnabledWithAuto = true;
    // With automatic preview off the size label stays empty until the button is pressed. Ticking
    // the preview check turns automatic preview on and disables the button, so every move of the
    // bar recomputes the label.
    dialog.AutoPreview = false;
    EXPECT_TRUE(Run(dialog, [&](TJPEGCompressPrefsForm& form) {
        before = form.KBLabel->Caption();
        form.PreviewBtn->Click();
        afterButton = form.KBLabel->Caption();
        form.PreviewCheck->SetChecked(true);
        buttonEnabledWithAuto = form.PreviewBtn->Enabled();
        form.TrackBar->SetPosition(90);
        form.TrackBarChange(form.TrackBar);
        automatic = form.KBLabel->Caption();
        form.OKBtn->Click();
    }));
    EXPECT_EQ(before, "") << "no preview until asked";
    // Two decimals after a German decimal comma.
    EXPECT_TRUE(std::regex_match(afterButton, std::regex("-?[0-9]+,[0-9]{2} % kleiner"))) << afterButton;
    EXPECT_FALSE(buttonEnabledWithAuto);
    EXPECT_NE(automatic, afterButton) << "moving the bar recomputes";
    EXPECT_TRUE(dialog.AutoPreview) << "the automatic preview goes back on OK";

    // With the preview hidden the form opens at the compact height of 162, and pressing the button
    // leaves the label empty.
    dialog.Preview = false;
    int height = 0;
    std::string label = "x";
    EXPECT_TRUE(Run(dialog, [&](TJPEGCompressPrefsForm& form) {
        height = form.ClientHeight();
        form.PreviewBtn->Click();
        label = form.KBLabel->Caption();
        form.OKBtn->Click();
    }));
    EXPECT_EQ(height, 162);
    EXPECT_EQ(label, "") << "a hidden preview is never computed";
}

TEST_F(JPEGCompressionDlgTest, TheOwnTestPictureStaysTheComponentsOwnAcrossCalls)
{
    TJPEGCompressionDlg dialog(nullptr);
    auto close = [](TJPEGCompressPrefsForm& form) { form.CancelBtn->Click(); };
    // No JPEG is set, so Execute makes its own 93 by 109 test picture, which the dialog owns and
    // uses again on the next call.
    Run(dialog, close);
    ASSERT_NE(dialog.JPEG(), nullptr);
    EXPECT_TRUE(dialog.OwnsJPEG());
    TJPEGImage* own = dialog.JPEG();
    EXPECT_EQ(own->Width(), 93);
    EXPECT_EQ(own->Height(), 109);
    Run(dialog, close);
    EXPECT_EQ(dialog.JPEG(), own) << "the second call reuses it";
    EXPECT_TRUE(dialog.OwnsJPEG()) << "and still frees it";

    TJPEGImage mine;
    dialog.SetJPEG(&mine); // frees the test picture (the leak check would see it otherwise)
    EXPECT_FALSE(dialog.OwnsJPEG());
    dialog.SetJPEG(nullptr);
}

TEST_F(JPEGCompressionDlgTest, TheTestPictureIsAColourFanWithItsWord)
{
    TBitmap picture;
    JPEGCompressionDlgForm::MakeTestPicture(picture);
    ASSERT_EQ(picture.Width(), 93);
    ASSERT_EQ(picture.Height(), 109);
    // The corners lie in triangles of different hues.
    EXPECT_NE(picture.Canvas().Pixels(2, 2), picture.Canvas().Pixels(90, 106));
    EXPECT_NE(picture.Canvas().Pixels(90, 2), picture.Canvas().Pixels(2, 106));
    // Row 54 is the middle of the 109 rows, which run from 0 to 108.
    int white = 0;
    for (int x = 0; x < 93; ++x)
        white += picture.Canvas().Pixels(x, 54) == clWhite;
    EXPECT_GT(white, 3) << "the white text crosses the middle row";
}

} // namespace
