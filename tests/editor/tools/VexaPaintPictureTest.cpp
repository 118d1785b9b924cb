/*
 * Checks the picture model behind the paint editor on small bitmaps whose every byte is known, so
 * each expected value can be computed with Value. A fixture connects the picture's before-change,
 * changed and undo-changed callbacks to an event list and an undo flag. It then resets the picture
 * to a numbered 5 x 3 24-bit bitmap. The tests run turns, free rotation, inversion, filters,
 * colour adjustments and crops, and read results back through ScanLine or the Pixels snapshot.
 * Most follow a step with Undo, so the next step starts from the numbered picture again.
 */
#include "editor/tools/VexaPaintPicture.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Dialogs.h"
#include "tests/ui/UiFixture.h"

namespace {

// Byte c of pixel (x, y): distinct per pixel.
std::uint8_t Value(int x, int y, int c) { return static_cast<std::uint8_t>(40 * y + 8 * x + c); }

// Fills every byte with Value of its pixel and channel. Bytes per pixel come from the format, so
// an 8-bit picture gets one byte per pixel, always channel 0. In a 24-bit row, byte 7 belongs to
// pixel 2, channel 1, and holds 40 + 16 + 1 = 57.
std::unique_ptr<TBitmap> Numbered(int width, int height, TPixelFormat format = pf24bit)
{
    auto bitmap = std::make_unique<TBitmap>(width, height, format);
    const int bytes = bitmap->BitsPerPixel() / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * bytes; ++x)
            bitmap->ScanLine(y)[x] = Value(x / bytes, y, x % bytes);
    return bitmap;
}

// Snapshot for comparisons: width and height first, each cut to one byte, then the first width * 3
// bytes of each row. A change of size or of any 24-bit pixel makes two snapshots differ.
std::vector<std::uint8_t> Pixels(TBitmap& bitmap)
{
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(bitmap.Width()),
                                    static_cast<std::uint8_t>(bitmap.Height())};
    for (int y = 0; y < bitmap.Height(); ++y)
        bytes.insert(bytes.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width() * 3);
    return bytes;
}

class VexaPaintPictureTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Records whether the picture announces a move of pixels or a change of colours before it
        // happens; OnChanged adds its own entry afterwards.
        picture.OnBeforeChange = [this](TPictureChange change) {
            events.push_back(change == pcPlaces ? "places change" : "colours change");
        };
        picture.OnChanged = [this] { events.push_back("changed"); };
        picture.OnUndoChanged = [this](bool canUndo) { undoButton = canUndo; };
        picture.Reset(*Numbered(5, 3));
        // Drops the events Reset itself raised, so each test sees only its own.
        events.clear();
    }

    TVexaPaintPicture picture;
    std::vector<std::string> events;
    // Starts true so a test can see that Reset reports an empty undo state.
    bool undoButton = true;
};

} // namespace

TEST_F(VexaPaintPictureTest, UndoGoesBackOneStepAndThenHasNothingLeft)
{
    EXPECT_FALSE(undoButton) << "a new picture has nothing to undo";
    const auto original = Pixels(picture.Bitmap());
    picture.MirrorVertical();
    EXPECT_EQ(events, (std::vector<std::string>{"places change", "changed"}));
    EXPECT_TRUE(undoButton);
    const auto mirrored = Pixels(picture.Bitmap());
    EXPECT_NE(mirrored, original);
    picture.GrayScale();
    // Only one undo copy is kept: undoing GrayScale returns to the mirrored picture, not the
    // numbered one.
    picture.Undo();
    EXPECT_EQ(Pixels(picture.Bitmap()), mirrored) << "back to the state after the first operation";
    EXPECT_FALSE(undoButton);
    picture.Undo();
    EXPECT_EQ(Pixels(picture.Bitmap()), mirrored) << "a second undo has no copy to go back to";
}

TEST_F(VexaPaintPictureTest, QuarterTurnsAndTheHalfTurnMovePixelsClockwise)
{
    // A quarter turn makes the 5 x 3 picture 3 x 5. Each Undo restores the numbered source, so
    // every turn is checked from the same start.
    picture.Rotate90();
    ASSERT_EQ(picture.Bitmap().Width(), 3);
    ASSERT_EQ(picture.Bitmap().Height(), 5);
    // Turned right: the bottom-left source pixel is now the top-left one.
    EXPECT_EQ(picture.Bitmap().ScanLine(0)[0], Value(0, 2, 0));
    picture.Undo();
    picture.Rotate270();
    EXPECT_EQ(picture.Bitmap().ScanLine(0)[0], Value(4, 0, 0)) << "turned left: the top-right pixel";
    picture.Undo();
    picture.Rotate180();
    // Half turn: the top-left now holds source pixel (4, 2), whose first byte is 80 + 32 = 112.
    EXPECT_EQ(picture.Bitmap().ScanLine(0)[0], Value(4, 2, 0));
}

TEST_F(VexaPaintPictureTest, FreeRotationTurnsRightAndAWholeTurnLeavesThePictureAlone)
{
    picture.Reset(*Numbered(4, 4));
    const auto original = Pixels(picture.Bitmap());
    for (double degrees : {0.0, 360.0}) {
        picture.RotateFree(degrees, clWhite);
        EXPECT_EQ(Pixels(picture.Bitmap()), original) << degrees;
        EXPECT_FALSE(undoButton) << "nothing to undo after " << degrees;
    }
    picture.RotateFree(90, clRed);
    // Right by 90 about (2, 2): source (X, Y) lands on (3 - Y, X - 1); the
    // bottom row has no source and is red.
    EXPECT_NEAR(picture.Bitmap().ScanLine(0)[0], Value(1, 3, 0), 1);
    // Target (3, 2) comes from source X = 3, Y = 0, since 3 - 0 = 3 and 3 - 1 = 2. The tolerance
    // of 1 allows for rounding in the turn.
    EXPECT_NEAR(picture.Bitmap().ScanLine(2)[3 * 3], Value(3, 0, 0), 1);
    // The red fill shows in the bottom-left pixel as 0xFF in its third byte and 0 in its first.
    EXPECT_NEAR(picture.Bitmap().ScanLine(3)[2], 0xFF, 1);
    EXPECT_EQ(picture.Bitmap().ScanLine(3)[0], 0x00);
    EXPECT_TRUE(undoButton);
}

TEST_F(VexaPaintPictureTest, InvertChangesTheMarkedRectangleOrTheWholePicture)
{
    // Rect(1, 1, 2, 2) covers pixel (1, 1) alone, whose first byte sits at offset 3 of row 1;
    // pixel (0, 0) stays as it was.
    picture.Invert(Rect(1, 1, 2, 2));
    EXPECT_EQ(picture.Bitmap().ScanLine(1)[3], 255 - Value(1, 1, 0));
    EXPECT_EQ(picture.Bitmap().ScanLine(0)[0], Value(0, 0, 0));
    // An empty rectangle inverts the whole picture, which turns (1, 1) back: 48 becomes 207 and
    // then 48 again.
    picture.Invert(TRect{});
    EXPECT_EQ(picture.Bitmap().ScanLine(0)[0], 255 - Value(0, 0, 0));
    EXPECT_EQ(picture.Bitmap().ScanLine(1)[3], Value(1, 1, 0));
}

TEST_F(VexaPaintPictureTest, AFilterReplacesThePictureWithItsResult)
{
    picture.Filter(pfGauss);
    // The middle pixel of the middle row: 1-2-1 weights over its neighbours.
    const int expected = (Value(1, 0, 0) + 2 * Value(2, 0, 0) + Value(3, 0, 0) + 2 * Value(1, 1, 0) +
                          4 * Value(2, 1, 0) + 2 * Value(3, 1, 0) + Value(1, 2, 0) + 2 * Value(2, 2, 0) +
                          Value(3, 2, 0)) /
        16;
    // Pixel (2, 1) starts at byte 6 of row 1. Channel 0 grows by 8 per column and 40 per row, so
    // the weighted sum is 896 and the result is 896 / 16 = 56, the centre value itself.
    EXPECT_EQ(picture.Bitmap().ScanLine(1)[6], expected);
    EXPECT_TRUE(ui::RecordedDialogs().empty());
}

// A filter that has no result (here: a picture of palette indices) must not
// leave an empty picture behind.
TEST_F(VexaPaintPictureTest, AFailedFilterKeepsThePictureAndItsUndoCopyAndSaysSo)
{
    // An 8-bit picture has one byte per pixel, so row 0 holds six bytes. The mirror gives the
    // picture an undo copy that the failed filters must keep.
    picture.Reset(*Numbered(6, 4, pf8bit));
    picture.MirrorHorizontal();
    const std::vector<std::uint8_t> before(picture.Bitmap().ScanLine(0), picture.Bitmap().ScanLine(0) + 6);
    const auto row = [&] {
        return std::vector<std::uint8_t>(picture.Bitmap().ScanLine(0), picture.Bitmap().ScanLine(0) + 6);
    };
    // Each filter must leave the size and row 0 alone and show exactly one error dialog. The
    // dialog list is cleared before each one, so the count covers that filter only.
    for (TPaintFilter filter : {pfMedian, pfMedianStrong, pfGauss, pfBlur, pfBlurMedium, pfBlurStrong}) {
        ui::ClearRecordedDialogs();
        picture.Filter(filter);
        ASSERT_EQ(picture.Bitmap().Width(), 6);
        ASSERT_EQ(picture.Bitmap().Height(), 4);
        EXPECT_EQ(row(), before);
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, "Fehler beim Ausführen der Operation!");
        EXPECT_TRUE(picture.CanUndo());
    }
    picture.Undo();
    EXPECT_EQ(picture.Bitmap().Width(), 6);
    EXPECT_EQ(row(), before);
}

TEST_F(VexaPaintPictureTest, AdjustmentsChangeTheColoursAsOneUndoableStep)
{
    // Red is byte 2 of the first pixel: 2 + 10 = 12. Each Undo in between brings back the numbered
    // picture, so every adjustment starts from it.
    picture.ApplyRGB(10, 0, 0);
    EXPECT_EQ(picture.Bitmap().ScanLine(0)[2], Value(0, 0, 2) + 10);
    picture.Undo();
    picture.ApplyBC(100, 0);
    // Byte 1 of row 1 starts at Value(0, 1, 1) = 41; this brightness setting drives it to 255.
    EXPECT_EQ(picture.Bitmap().ScanLine(1)[1], 255);
    picture.Undo();
    picture.ApplyGamma(5, 5, 5, false);
    EXPECT_EQ(picture.Bitmap().ScanLine(1)[1], 255);
    picture.Undo();
    // With zero values and the last argument true, the same byte goes to 0 instead.
    picture.ApplyGamma(0, 0, 0, true);
    EXPECT_EQ(picture.Bitmap().ScanLine(1)[1], 0);
    picture.Undo();
    EXPECT_EQ(picture.Bitmap().ScanLine(1)[1], Value(0, 1, 1));
}

TEST_F(VexaPaintPictureTest, CropKeepsTheRectangle)
{
    // Right and bottom edges are exclusive: Rect(1, 1, 4, 3) gives 4 - 1 = 3 by 3 - 1 = 2,
    // starting at source pixel (1, 1).
    picture.Crop(Rect(1, 1, 4, 3));
    ASSERT_EQ(picture.Bitmap().Width(), 3);
    ASSERT_EQ(picture.Bitmap().Height(), 2);
    EXPECT_EQ(picture.Bitmap().ScanLine(0)[0], Value(1, 1, 0));
}
