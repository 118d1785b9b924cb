/*
 * Tests the picture-loading module: choosing a JPEG decode scale, computing where a picture sits
 * in a window, resolving stored file names, loading files into smooth bitmaps or metafiles with
 * optional reduction, the load-error placeholder, thumbnails, drawing an entry onto a canvas, and
 * filling image lists from bitmap resources. Pure calculations run as plain tests. Anything that
 * touches files uses the PictureFiles fixture. It saves the shared Setup data and builds a
 * per-process temporary directory with home and Show subdirectories, then restores and deletes
 * both afterwards. Tests that change Setup globals therefore do not affect each other. Several
 * tests create their input images with an external convert command.
 */
#include "core/PictureLoading.h"

#include "core/Setup.h"
#include "core/SmoothBitmap.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ImgList.h"
#include "tests/graphics/MetafileWriter.h"

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace fs = std::filesystem;

namespace {

using namespace PictureLoading;

// Checks all four edges in one assertion, so a mismatch prints the actual rectangle once, labelled
// with the case, instead of up to four separate failures.
void ExpectRect(const TRect& a, const TRect& e, const char* what)
{
    EXPECT_TRUE(a.Left == e.Left && a.Top == e.Top && a.Right == e.Right && a.Bottom == e.Bottom)
        << what << ": (" << a.Left << ", " << a.Top << ", " << a.Right << ", " << a.Bottom << ")";
}

// For a 4000 x 3000 source, the expected scale is the strongest reduction that still covers the
// box in both directions. For example, 500 x 375 is exactly an eighth, so jsEighth. At 501 x 375
// an eighth is one column short, so jsQuarter (1000 x 750). At 2000 x 1501 a half is one row
// short, so full size. A 0 x 0 box takes the smallest scale.
TEST(PictureLoadingTest, JpegScaleNeverBelowTheBox)
{
    struct Case {
        int boxWidth, boxHeight;
        TJPEGScale scale;
    } cases[] = {
        {80, 60, jsEighth},       {800, 600, jsQuarter},    {1600, 1200, jsHalf},
        {2500, 1000, jsFullSize}, {500, 375, jsEighth},     {501, 375, jsQuarter},
        {2000, 1500, jsHalf},     {2000, 1501, jsFullSize}, {0, 0, jsEighth},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JpegScaleFor(4000, 3000, c.boxWidth, c.boxHeight), c.scale) << c.boxWidth << "x" << c.boxHeight;
}

TEST(PictureLoadingTest, PicPosTable)
{
    struct Case {
        const char* what;
        int pw, ph;
        bool stretch, proportions;
        TSizePercent sizePercent;
        TSpecialPlacement placement;
        TPlacementRectExt placementRect;
        TRect expected;
    } cases[] = {
        {"fit centred", 100, 50, true, true, pNone, spCenter, {0, 0, 1, 1}, Rect(0, 50, 400, 250)},
        {"natural bottom right", 100, 50, false, false, pNone, spBottomRight, {0, 0, 1, 1}, Rect(300, 250, 400, 300)},
        {"stretched", 100, 50, true, false, pNone, spTopLeft, {0, 0, 1, 1}, Rect(0, 0, 400, 300)},
        {"top centre", 100, 50, false, false, pNone, spTopCenter, {0, 0, 1, 1}, Rect(150, 0, 250, 50)},
        {"top right", 100, 50, false, false, pNone, spTopRight, {0, 0, 1, 1}, Rect(300, 0, 400, 50)},
        {"right centre", 100, 50, false, false, pNone, spRightCenter, {0, 0, 1, 1}, Rect(300, 125, 400, 175)},
        {"bottom centre", 100, 50, false, false, pNone, spBottomCenter, {0, 0, 1, 1}, Rect(150, 250, 250, 300)},
        {"bottom left", 100, 50, false, false, pNone, spBottomLeft, {0, 0, 1, 1}, Rect(0, 250, 100, 300)},
        {"left centre", 100, 50, false, false, pNone, spLeftCenter, {0, 0, 1, 1}, Rect(0, 125, 100, 175)},
        {"too large, centred: pinned", 800, 600, false, false, pNone, spCenter, {0, 0, 1, 1}, Rect(0, 0, 800, 600)},
        {"too large, bottom right",
         800,
         600,
         false,
         false,
         pNone,
         spBottomRight,
         {0, 0, 1, 1},
         Rect(-400, -300, 400, 300)},
        {"user box", 100, 50, false, false, pNone, spUser, {0.5, 0.5, 1, 1}, Rect(250, 200, 350, 250)},
        {"user box sizes", 100, 50, false, false, pPicture, spUser, {0.5, 0.5, 1, 1}, Rect(200, 150, 400, 300)},
        {"window percent", 100, 50, false, false, pWindow, spTopLeft, {0, 0, 0.5, 0.5}, Rect(0, 0, 200, 150)},
        {"picture percent", 100, 50, false, true, pPicture, spCenter, {0, 0, 2, 2}, Rect(100, 100, 300, 200)},
        {"no height", 100, 0, true, true, pNone, spTopLeft, {0, 0, 1, 1}, Rect(0, 0, 1, 0)},
        {"no width", 0, 50, true, true, pNone, spTopLeft, {0, 0, 1, 1}, Rect(0, 0, 0, 1)},
    };
    // A fresh entry per case keeps every field the case does not set at its default.
    for (const Case& c : cases) {
        TPicInfoObject entry;
        entry.Stretch = c.stretch;
        entry.Proportions = c.proportions;
        entry.SizePercent = c.sizePercent;
        entry.Placement = c.placement;
        entry.PicPlacement = c.placementRect;
        ExpectRect(PicPos(c.pw, c.ph, entry, 400, 300), c.expected, c.what);
    }
}

// The fractions give 1.5, 2.5, 1.5 and 5 pixels for a 3 x 5 area. Both halves round to the even 2,
// so left, top and right all come out as 2.
TEST(PictureLoadingTest, NormalRectRoundsHalvesToEven)
{
    ExpectRect(GetNormalRect({0.5, 0.5, 0.5, 1}, 3, 5), Rect(2, 2, 2, 5), "halves");
}

// Gives each file test its own directory tree and leaves the shared Setup data as it found it.
class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before any change, so TearDown can put back whatever a test assigns to Setup.
        Setup::SaveSharedData(saved_);
        // The process id in the name keeps test processes running side by side out of each other's
        // files.
        dir_ = fs::temp_directory_path() / ("vistelo-pictures-" + std::to_string(::getpid()));
        // Clears leftovers from an earlier run that did not reach TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "Show");
        // Set with a trailing separator, as a directory prefix.
        Setup::HomeDir = (dir_ / "home").string() + "/";
    }
    void TearDown() override
    {
        Setup::RestoreSharedData(saved_);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& relative) const { return (dir_ / relative).string(); }
    // The default content is enough for tests that only look names up; loaders get real bytes.
    void Make(const std::string& relative, const std::string& bytes = "x") const
    {
        std::ofstream(Path(relative), std::ios::binary) << bytes;
    }
    // True only when the shell command succeeds; callers assert on it, so a missing tool stops the
    // test early.
    bool Run(const std::string& command) const { return testproc::Shell(command).Succeeded(); }

    fs::path dir_;

private:
    TSharedData saved_;
};

// A Windows-style absolute path is resolved by its base name in the show's directory, matching the
// stored name whatever its letter case. Relative names are found in the home directory. For c.jpg,
// which exists in both, the home copy is returned. An existing full path with no show is returned
// as it is; a missing file or an empty name gives "".
TEST_F(PictureFiles, RelFileNameFindsMovedShowsPictures)
{
    const std::string show = Path("Show/show.vsf");
    Make("Show/a.jpg");
    Make("home/b.jpg");
    Make("home/c.jpg");
    Make("Show/c.jpg");
    EXPECT_EQ(RelFileName("D:\\Bilder\\a.jpg", show), Path("Show/a.jpg"));
    EXPECT_EQ(RelFileName("D:\\Bilder\\A.JPG", show), Path("Show/a.jpg")); // letter case as stored on Windows
    EXPECT_EQ(RelFileName("b.jpg", show), Path("home/b.jpg"));
    EXPECT_EQ(RelFileName("Bilder\\b.jpg", show), Path("home/b.jpg"));
    EXPECT_EQ(RelFileName("c.jpg", show), Path("home/c.jpg")); // the name itself comes first
    EXPECT_EQ(RelFileName(Path("Show/a.jpg"), ""), Path("Show/a.jpg"));
    EXPECT_EQ(RelFileName("D:\\Bilder\\missing.jpg", show), "");
    EXPECT_EQ(RelFileName("", show), "");
}

// A missing file, an unknown extension and an undecodable JPEG all report the same
// leInvalidGraphic.
TEST_F(PictureFiles, LoadPictureReportsErrors)
{
    TPicture picture;
    EXPECT_EQ(LoadPicture(Path("none.bmp"), "", picture), leInvalidGraphic);
    Make("x.unknownext", "data");
    EXPECT_EQ(LoadPicture(Path("x.unknownext"), "", picture), leInvalidGraphic);
    Make("broken.jpg", std::string("\xFF\xD8\xFF\xE0garbage", 12));
    EXPECT_EQ(LoadPicture(Path("broken.jpg"), "", picture), leInvalidGraphic);
}

// Checks that a BMP becomes a 24-bit TSmoothBitmap whose smoothing and buffered drawing are on
// only when LowMemory is off, and that the source size is written to Setup::OrigWidth and
// OrigHeight.
TEST_F(PictureFiles, LoadPictureMakesASmoothBitmap)
{
    ASSERT_TRUE(Run("convert -size 30x20 gradient:red-blue BMP3:" + Path("p.bmp")));
    for (bool lowMemory : {false, true}) {
        // SmoothScale is set opposite to LowMemory so that both flags pull the same way in each
        // round.
        Setup::SmoothScale = !lowMemory;
        Setup::LowMemory = lowMemory;
        TPicture picture;
        ASSERT_EQ(LoadPicture(Path("p.bmp"), "", picture), leOK);
        auto* bitmap = dynamic_cast<TSmoothBitmap*>(picture.Graphic());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Smooth, !lowMemory);
        EXPECT_EQ(bitmap->DrawToBuffer, !lowMemory);
        EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
        EXPECT_EQ(Setup::OrigWidth, 30);
        EXPECT_EQ(Setup::OrigHeight, 20);
    }
}

// A metafile keeps its type. Its thumbnail scales 100 x 50 into the 40 x 40 box as 40 x 20,
// keeping the ratio. The undrawn right half takes the entry's blue background.
TEST_F(PictureFiles, AMetafileStaysAMetafileAndItsThumbnailShowsTheEntrysBackground)
{
    // A 100 x 50 picture whose left half is red and whose right half is not drawn.
    mftest::WmfWriter wmf;
    wmf.Record(0x0103, {8}).Record(0x020B, {0, 0}).Record(0x020C, {50, 100});
    wmf.Record(0x02FC, {0, 0x00FF, 0, 0}).Record(0x012D, {0}).Record(0x02FA, {5, 0, 0, 0, 0}).Record(0x012D, {1});
    wmf.Record(0x041B, {50, 50, 0, 0});
    const std::vector<std::uint8_t> bytes = wmf.Bytes(true, {0, 0, 100, 50}, 96);
    Make("Show/plan.wmf", std::string(bytes.begin(), bytes.end()));
    // Lets the relative name "plan.wmf" on the entry resolve through the show's directory.
    Setup::VisteloFilename = Path("Show/show.vsf");

    TPicture picture;
    ASSERT_EQ(LoadPicture(Path("Show/plan.wmf"), "", picture), leOK);
    ASSERT_NE(dynamic_cast<TMetafile*>(picture.Graphic()), nullptr); // drawn at each size, never made a bitmap
    EXPECT_EQ(Setup::OrigWidth, 100);
    EXPECT_EQ(Setup::OrigHeight, 50);

    TPicInfoObject entry;
    entry.FileName = "plan.wmf";
    entry.BackgroundColor = clBlue;
    const std::unique_ptr<TBitmap> thumbnail = DrawThumbnail(entry, 40, 40);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->Width(), 40);
    EXPECT_EQ(thumbnail->Height(), 20);
    EXPECT_EQ(thumbnail->Canvas().Pixels(5, 10), clRed);
    EXPECT_EQ(thumbnail->Canvas().Pixels(35, 10), clBlue);
}

// The 800 x 600 JPEG reduced to a 100 x 75 box is exactly an eighth. Reduction happens only when
// SpeedUpJPEGPreview allows it and the options, or the shared settings when no options are passed,
// ask for it. The original size is recorded in every case.
TEST_F(PictureFiles, LoadPictureDecodesJpegsOnlyAsLargeAsTheOptionsAllow)
{
    ASSERT_TRUE(Run("convert -size 800x600 gradient:white-green -quality 90 " + Path("big.jpg")));
    // The shared settings stand for what a host set up; explicit options
    // overrule them and leave them as they are.
    struct Case {
        const char* what;
        bool speedUp;
        bool sharedReduce;
        bool explicitOptions;
        TPictureLoadOptions options;
        int width, height;
    };
    const Case cases[] = {
        {"reduced to the box", true, false, true, {true, 100, 75}, 100, 75},
        {"every pixel", true, true, true, {false, 100, 75}, 800, 600},
        {"quicker decoding not allowed", false, false, true, {true, 100, 75}, 800, 600},
        {"shared settings reduce", true, true, false, {}, 100, 75},
        {"shared settings keep every pixel", true, false, false, {}, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setup::SpeedUpJPEGPreview = c.speedUp;
        Setup::ReduceSize = c.sharedReduce;
        Setup::WidthMaxRed = 100;
        Setup::HeightMaxRed = 75;
        TPicture picture;
        // The call without options is the one that reads the shared reduction settings.
        ASSERT_EQ(c.explicitOptions ? LoadPicture(Path("big.jpg"), "", picture, c.options)
                                    : LoadPicture(Path("big.jpg"), "", picture),
                  leOK);
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
        EXPECT_EQ(Setup::OrigWidth, 800);
        EXPECT_NE(dynamic_cast<TSmoothBitmap*>(picture.Graphic()), nullptr);
        // Loading must leave the shared reduction settings unchanged, even when explicit options
        // differed from them.
        EXPECT_EQ(Setup::ReduceSize, c.sharedReduce);
        EXPECT_EQ(Setup::WidthMaxRed, 100);
        EXPECT_EQ(Setup::HeightMaxRed, 75);
    }
}

// SlideLoadOptions derives the reduction box from how a stretched slide is placed in a 100 x 75
// area. The user box -0.5..1.5 spans twice the area, giving 200 x 150. A user box of 4 wins over
// pPicture and gives 400 x 300, so the decode is at half size. A box relative to the picture, an
// unstretched slide, and an empty or inverted user box ask for no reduction, so all 800 columns
// are decoded.
TEST_F(PictureFiles, AStretchedSlideIsDecodedForItsPlacementBox)
{
    // For a slide area of 100 x 75.
    struct Case {
        const char* what;
        bool stretch;
        TSizePercent sizePercent;
        TSpecialPlacement placement;
        TPlacementRectExt box;
        TPictureLoadOptions options;
        int decodedWidth; // of the 800 x 600 JPEG
    };
    const Case cases[] = {
        {"the area", true, pNone, spCenter, {0, 0, 1, 1}, {true, 100, 75}, 100},
        {"a user box twice the area", true, pNone, spUser, {-0.5, -0.5, 1.5, 1.5}, {true, 200, 150}, 200},
        {"a percent box twice the area", true, pWindow, spCenter, {0, 0, 2, 2}, {true, 200, 150}, 200},
        {"a user box wins over a box of the picture", true, pPicture, spUser, {0, 0, 4, 4}, {true, 400, 300}, 400},
        {"a box of the picture", true, pPicture, spCenter, {0, 0, 0.1, 0.1}, {}, 800},
        {"not stretched", false, pWindow, spUser, {0, 0, 0.5, 0.5}, {}, 800},
        {"an empty user box", true, pNone, spUser, {0.5, 0.5, 0.5, 0.5}, {}, 800},
        {"an inverted user box", true, pNone, spUser, {1, 1, 0, 0}, {}, 800},
    };
    ASSERT_TRUE(Run("convert -size 800x600 gradient:white-green -quality 90 " + Path("big.jpg")));
    Setup::SpeedUpJPEGPreview = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPicInfoObject entry;
        entry.Stretch = c.stretch;
        entry.SizePercent = c.sizePercent;
        entry.Placement = c.placement;
        entry.PicPlacement = c.box;
        const TPictureLoadOptions options = SlideLoadOptions(entry, 100, 75);
        EXPECT_EQ(options.ReduceSize, c.options.ReduceSize);
        // The box size only matters when reduction is expected; otherwise only the flag is
        // compared.
        if (c.options.ReduceSize) {
            EXPECT_EQ(options.WidthMaxRed, c.options.WidthMaxRed);
            EXPECT_EQ(options.HeightMaxRed, c.options.HeightMaxRed);
        }
        TPicture picture;
        ASSERT_EQ(LoadPicture(Path("big.jpg"), "", picture, options), leOK);
        EXPECT_EQ(picture.Width(), c.decodedWidth);
    }
    // An area of zero size asks for no reduction.
    EXPECT_FALSE(SlideLoadOptions(TPicInfoObject(), 0, 0).ReduceSize);
}

// Checks that the placeholder for a failed load is a white bitmap of the requested size, crossed
// by both diagonals, with two lines of text around the middle.
TEST_F(PictureFiles, LoadErrorPlaceholderShowsItsCrossAndTextOnWhite)
{
    TPicture picture;
    PicLoadError(picture, 120, 80, leOutOfMemory);
    ASSERT_NE(picture.Graphic(), nullptr);
    ASSERT_EQ(picture.Width(), 120);
    ASSERT_EQ(picture.Height(), 80);
    // Read through the picture's bitmap, which the placeholder fills.
    TCanvas& canvas = picture.Bitmap().Canvas();
    // Both diagonals, away from the text in the middle.
    for (const auto& [x, y] : {std::pair{3, 2}, std::pair{15, 10}, std::pair{104, 70}, std::pair{116, 2},
                               std::pair{104, 10}, std::pair{15, 70}, std::pair{3, 77}})
        EXPECT_EQ(canvas.Pixels(x, y), clBlack) << "no diagonal at " << x << "," << y;
    // The ground between the lines.
    for (const auto& [x, y] : {std::pair{60, 3}, std::pair{60, 77}, std::pair{3, 40}, std::pair{116, 40}})
        EXPECT_EQ(canvas.Pixels(x, y), clWhite) << "no white ground at " << x << "," << y;
    // The two lines of text, one above and one below the middle: the words
    // of another error change those rows and nothing else.
    TPicture other;
    // A second placeholder with another code differs only in its text, so comparing the two
    // locates the text rows.
    PicLoadError(other, 120, 80, leOK);
    TCanvas& otherCanvas = other.Bitmap().Canvas();
    // Counts the rows in [top, bottom) where any pixel differs between the two placeholders.
    const auto differingRows = [&](int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; ++y) {
            bool differs = false;
            for (int x = 0; x < 120 && !differs; ++x)
                differs = canvas.Pixels(x, y) != otherCanvas.Pixels(x, y);
            rows += differs;
        }
        return rows;
    };
    EXPECT_GT(differingRows(20, 40), 3) << "no first line above the middle";
    EXPECT_GT(differingRows(40, 60), 3) << "no second line below the middle";
    // The top and bottom 10 rows must match exactly, so the text stays within the middle band.
    EXPECT_EQ(differingRows(0, 10) + differingRows(70, 80), 0);
}

} // namespace

namespace {

// The shared reduction is set deliberately small (7 x 5) to show that thumbnails neither use nor
// change it. The 900 x 30 picture fitted to 80 x 60 scales to 80 wide and about 2.7 rows high, so
// only a height of at least 1 is required.
TEST_F(PictureFiles, ThumbnailsOfShowEntriesFitTheBoxAndLoadOnce)
{
    ASSERT_TRUE(Run("convert -size 900x30 gradient:red-blue -quality 90 " + Path("Show/wide.jpg")));
    Setup::VisteloFilename = Path("Show/show.vsf");
    Setup::CatalogThumbWidth = 80;
    Setup::CatalogThumbHeight = 60;
    // The loader's shared reduction is the host's; thumbnails pass their own.
    Setup::ReduceSize = true;
    Setup::WidthMaxRed = 7;
    Setup::HeightMaxRed = 5;

    TPicInfoObject entry;
    entry.FileName = "D:\\Bilder\\WIDE.jpg"; // as a show made on Windows stores it
    // The name is stored with a Windows path and a different letter case, and is found in the
    // show's directory as wide.jpg.
    EXPECT_TRUE(entry.CreateThumbNail(80, 60, false, false));
    EXPECT_TRUE(Setup::ReduceSize);
    EXPECT_EQ(Setup::WidthMaxRed, 7);
    EXPECT_EQ(Setup::HeightMaxRed, 5);
    ASSERT_NE(entry.Thumbnail.GetThumbnail(), nullptr);
    EXPECT_EQ(entry.Thumbnail.GetThumbnail()->Width(), 80);
    EXPECT_GE(entry.Thumbnail.GetThumbnail()->Height(), 1);
    // DateSum records the file that was read; -1 means no file was found.
    EXPECT_NE(entry.DateSum, -1);
    EXPECT_FALSE(entry.CreateThumbNail(80, 60, true, false)); // unchanged file: kept

    TPicInfoObject missing;
    missing.FileName = "fehlt.jpg";
    // A missing file still counts as handled: it returns true, with no thumbnail and DateSum left
    // at -1.
    EXPECT_TRUE(missing.CreateThumbNail(80, 60, false, false));
    EXPECT_EQ(missing.Thumbnail.GetThumbnail(), nullptr);
    EXPECT_EQ(missing.DateSum, -1);
}

// A red 20 x 10 picture is centred on a blue 40 x 30 canvas. A forced stretch scales by min(40/20,
// 30/10) = 2 to 40 x 20, starting at row 5. Proportions alone never enlarge the picture. Stretch
// without proportions fills the whole canvas.
TEST(PictureLoadingTest, ShowPicCanvasDrawsAsTheEntryWouldShow)
{
    struct Case {
        const char* what;
        bool stretch, proportions, forceStretch;
        TRect expected;
    } cases[] = {
        {"neither: natural size, centred", false, false, false, Rect(10, 10, 30, 20)},
        {"forced stretch keeps proportions", false, false, true, Rect(0, 5, 40, 25)},
        {"stretch without proportions fills", true, false, false, Rect(0, 0, 40, 30)},
        {"stretch with proportions", true, true, false, Rect(0, 5, 40, 25)},
        {"proportions only: natural size", false, true, false, Rect(10, 10, 30, 20)},
    };
    TBitmap picture(20, 10);
    picture.Canvas().Brush.Color = clRed;
    picture.Canvas().FillRect(Rect(0, 0, 20, 10));
    for (const Case& c : cases) {
        TPicInfoObject entry;
        entry.Stretch = c.stretch;
        entry.Proportions = c.proportions;
        entry.Placement = spCenter;
        entry.BackgroundColor = clBlue;
        TBitmap screen(40, 30);
        ShowPicCanvas(screen.Canvas(), 40, 30, picture, entry, c.forceStretch);
        // A forced stretch must act for this drawing only, not by rewriting the entry.
        EXPECT_EQ(entry.Proportions, c.proportions) << c.what << ": the entry itself changed";
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inside = x >= c.expected.Left && x < c.expected.Right && y >= c.expected.Top &&
                    y < c.expected.Bottom;
                ASSERT_EQ(screen.Canvas().Pixels(x, y), inside ? clRed : clBlue) << c.what << " at " << x << "," << y;
            }
    }
}

// Checks how FillImageList builds masks. Colour -1 takes the transparent colour from the bitmap's
// top-left pixel. clWhite names the colour directly, and clNone adds no mask. The 8 x 6 bitmap is
// centred in 16 x 16 at ((16-8)/2, (16-6)/2) = (4, 5), covering x 4..11 and y 5..10. The frame
// around it is filled with its top-left black and is see-through too.
TEST(PictureLoadingTest, FillImageListFromBitmapResources)
{
    // IL_FULL: 16 x 16 white, magenta at (0, 0), green at (5, 5).
    // IL_SMALL: 8 x 6 green, black at (0, 0).
    TImageList list(16, 16);
    // With a stale image already in the list, a count of 4 after filling shows the old contents
    // are replaced.
    TBitmap stale(16, 16);
    list.Add(&stale, nullptr);
    const std::vector<TImageListItem> items = {CreateILI("IL_FULL", -1), CreateILI("IL_SMALL", -1),
                                               CreateILI("IL_FULL", clWhite), CreateILI("IL_FULL", clNone)};
    EXPECT_EQ(items[2].ResName, "IL_FULL");
    EXPECT_EQ(items[2].Color, clWhite);
    FillImageList(list, nullptr, items);
    ASSERT_EQ(list.Count(), 4);

    struct Case {
        const char* what;
        int index, x, y;
        bool opaque;
    } cases[] = {
        {"top-left colour is see-through", 0, 0, 0, false},
        {"other colours stay", 0, 1, 1, true},
        {"other colours stay", 0, 5, 5, true},
        {"small: frame in its top-left colour", 1, 0, 0, false},
        {"small: frame", 1, 15, 15, false},
        {"small: centred at (4, 5)", 1, 4, 5, false},
        {"small: centred at (4, 5)", 1, 5, 5, true},
        {"small: centred at (4, 5)", 1, 11, 10, true},
        {"small: centred at (4, 5)", 1, 12, 10, false},
        {"small: centred at (4, 5)", 1, 11, 11, false},
        {"given colour", 2, 1, 1, false},
        {"given colour", 2, 0, 0, true},
        {"without a mask", 3, 0, 0, true},
        {"without a mask", 3, 1, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.Opaque(c.index, c.x, c.y), c.opaque) << c.what << " " << c.index << ": " << c.x << "," << c.y;
    TBitmap image;
    list.GetBitmap(1, image);
    // List pixel (5, 6) is bitmap pixel (1, 1), which is green.
    EXPECT_EQ(image.Canvas().Pixels(5, 6), clLime);

    // A list smaller than the bitmap takes its top-left part.
    TImageList tiny(4, 4);
    // The 4 x 4 list keeps the top-left of the 8 x 6 bitmap, so it starts black and otherwise
    // shows green. clNone leaves it unmasked.
    FillImageList(tiny, nullptr, {CreateILI("IL_SMALL", clNone)});
    ASSERT_EQ(tiny.Count(), 1);
    tiny.GetBitmap(0, image);
    EXPECT_EQ(image.Canvas().Pixels(0, 0), clBlack);
    EXPECT_EQ(image.Canvas().Pixels(3, 3), clLime);

    // An unknown resource name throws EResNotFound instead of adding an empty image.
    EXPECT_THROW(FillImageList(list, nullptr, {CreateILI("NO_SUCH_BITMAP", -1)}), EResNotFound);
}

} // namespace
