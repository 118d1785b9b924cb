/*
 * Checks TJPEGImage and gfx::TJpegStreamDecoder against the libjpeg command-line tools. Each
 * fixture test makes a source picture with ImageMagick's convert, encodes it with cjpeg, decodes a
 * reference with djpeg, then decodes the same file through a TBitmap and compares them channel by
 * channel. All files live in the fixture's scratch folder, and the helpers reuse fixed names, so a
 * reference must be read before the next Djpeg call overwrites it. The TJpegStreamDecoder tests
 * call ReadHeader before ReadRows, and compare the rows against TJPEGImage's decode of the same
 * bytes.
 */
#include "platform/graphics/Jpeg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Streams.h"
#include "tests/graphics/ToolOutput.h"
#include "tests/support/LoadBytes.h"

namespace {

using testenv::LoadBytesInto;
using tooltest::ReadBytes;
using tooltest::Shell;

class JpegTest : public ::testing::Test {
protected:
    // A 101 x 77 colour picture: odd sides show the rounding of scaled sizes.
    std::string MakeSource(const std::string& size = "101x77")
    {
        // Every call writes the same source.ppm, so each Cjpeg encodes the picture it has just
        // made.
        const std::string ppm = dir.File("source.ppm");
        // The circle is centred at (50, 38) and passes through (50, 10), a radius of 28, so it
        // lies inside the default 101 x 77 picture and inside the taller 101 x 400 one.
        Shell("convert -size " + size + " gradient:red-blue -fill yellow -draw 'circle 50,38 50,10' " + ppm);
        return ppm;
    }

    // `size` is handed on to MakeSource, so the encoded picture has that size.
    std::string Cjpeg(const std::string& options, const std::string& name, const std::string& size = "101x77")
    {
        const std::string jpg = dir.File(name);
        Shell("cjpeg " + options + " -outfile " + jpg + " " + MakeSource(size));
        return jpg;
    }

    tooltest::RgbImage Djpeg(const std::string& jpg, const std::string& options)
    {
        const std::string out = dir.File("reference.pnm");
        // `options` goes straight to djpeg, for example "-scale 1/2" or "-grayscale"; an empty
        // string gives a full-size colour decode.
        Shell("djpeg -pnm " + options + " -outfile " + out + " " + jpg);
        return tooltest::ReadNetpbm(out);
    }

    static std::vector<std::uint8_t> Saved(TJPEGImage& jpeg)
    {
        TMemoryStream stream;
        jpeg.SaveToStream(stream);
        // Copies exactly Size() bytes from the stream, so a picture that saves nothing gives an
        // empty vector.
        return {stream.Memory(), stream.Memory() + stream.Size()};
    }

    static std::unique_ptr<TBitmap> Decoded(TJPEGImage& jpeg)
    {
        auto bitmap = std::make_unique<TBitmap>();
        // Assign is what decodes the JPEG: the bitmap receives its pixels at the picture's current
        // scale.
        bitmap->Assign(&jpeg);
        return bitmap;
    }

    // The largest difference of one channel between our pixels and the tool's.
    static int MaxDifference(TBitmap& ours, const tooltest::RgbImage& reference)
    {
        EXPECT_EQ(ours.Width(), reference.Width);
        EXPECT_EQ(ours.Height(), reference.Height);
        EXPECT_EQ(ours.PixelFormat(), pf24bit);
        int worst = 0;
        // Walks only the overlap of both sizes, so a size mismatch (already reported above) does
        // not read past either image.
        for (int y = 0; y < std::min(ours.Height(), reference.Height); ++y) {
            const std::uint8_t* row = ours.ScanLine(y);
            // The bitmap's row holds blue, green, red per pixel, while the reference holds red,
            // green, blue, so channel c is compared with reference[2 - c]; c = 0 (blue) against
            // reference[2].
            for (int x = 0; x < std::min(ours.Width(), reference.Width); ++x)
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(row[3 * x + c] - reference.At(x, y)[2 - c]));
        }
        return worst;
    }

    tooltest::ScratchFolder dir;
};

TEST(JpegScaledSize, IsTheSideDividedAndRoundedUp)
{
    struct Case {
        int side;
        TJPEGScale scale;
        int expected;
    };
    // Sides are divided and rounded up: 101 / 2 = 50.5 gives 51, 77 / 8 = 9.625 gives 10, and 1 /
    // 8 still gives 1.
    const Case cases[] = {{101, jsFullSize, 101}, {101, jsHalf, 51},  {101, jsQuarter, 26}, {101, jsEighth, 13},
                          {77, jsHalf, 39},       {77, jsEighth, 10}, {8, jsEighth, 1},     {1, jsEighth, 1},
                          {4000, jsEighth, 500},  {16, jsHalf, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(gfx::JpegScaledSize(c.side, c.scale), c.expected) << c.side << " / " << c.scale;
}

TEST_F(JpegTest, EveryScaleDecodesLikeTheReferenceDecoder)
{
    const std::string jpg = Cjpeg("-quality 85", "colour.jpg");
    const struct {
        TJPEGScale scale;
        const char* option;
        int width, height;
    } scales[] = {{jsFullSize, "", 101, 77},
                  {jsHalf, "-scale 1/2", 51, 39},
                  {jsQuarter, "-scale 1/4", 26, 20},
                  {jsEighth, "-scale 1/8", 13, 10}};
    TJPEGImage jpeg;
    jpeg.LoadFromFile(jpg);
    for (const auto& s : scales) {
        // One loaded picture serves every scale: SetScale alone changes Width and Height, before
        // any decode.
        jpeg.SetScale(s.scale);
        EXPECT_EQ(jpeg.Width(), s.width);
        EXPECT_EQ(jpeg.Height(), s.height);
        // A channel may differ by 1 from djpeg's output at each scale.
        EXPECT_LE(MaxDifference(*Decoded(jpeg), Djpeg(jpg, s.option)), 1) << s.option;
    }
}

TEST_F(JpegTest, GreyCmykAndProgressiveDecodeTo24BitLikeTheReferenceDecoder)
{
    const std::string grey = Cjpeg("-grayscale", "grey.jpg");
    const std::string progressive = Cjpeg("-progressive", "progressive.jpg");
    // cjpeg's -restart 2 writes a restart marker every two MCU rows, so the decoder has to
    // resynchronise inside the scan.
    const std::string restarts = Cjpeg("-restart 2", "restart.jpg");
    const std::string cmyk = dir.File("cmyk.jpg");
    // The CMYK file comes from ImageMagick, not cjpeg, from a fresh source of the default size.
    Shell("convert " + MakeSource() + " -colorspace CMYK " + cmyk);
    for (const std::string& jpg : {grey, progressive, restarts, cmyk}) {
        TJPEGImage jpeg;
        jpeg.LoadFromFile(jpg);
        EXPECT_LE(MaxDifference(*Decoded(jpeg), Djpeg(jpg, "")), 1) << jpg;
    }
}

TEST_F(JpegTest, GrayscaleDecodesTheLuminanceOfAColourPicture)
{
    const std::string jpg = Cjpeg("", "colour.jpg");
    TJPEGImage jpeg;
    jpeg.LoadFromFile(jpg);
    // Set after loading, grayscale makes the colour file decode to its luminance only, matched
    // against djpeg -grayscale.
    jpeg.SetGrayscale(true);
    EXPECT_LE(MaxDifference(*Decoded(jpeg), Djpeg(jpg, "-grayscale")), 1);
}

TEST_F(JpegTest, AnEmptyPictureStaysEmptyWhenDrawnOrSaved)
{
    TJPEGImage jpeg;
    // Decoding a picture that holds nothing must not throw and must leave it empty.
    jpeg.DIBNeeded();
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_EQ(jpeg.Width(), 0);
    EXPECT_TRUE(Saved(jpeg).empty());
    TBitmap nothing;
    // Assigning an empty bitmap keeps the picture empty: nothing is compressed.
    jpeg.Assign(&nothing);
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_TRUE(Saved(jpeg).empty());
}

TEST_F(JpegTest, TheBytesAreWrittenBackUnchanged)
{
    const std::string jpg = Cjpeg("-progressive", "picture.jpg");
    std::vector<std::uint8_t> original = ReadBytes(jpg);
    // Bytes behind the end-of-image marker are kept as well.
    original.insert(original.end(), {'t', 'r', 'a', 'i', 'l', 'e', 'r'}); // bytes after the image stay too
    TJPEGImage jpeg;
    LoadBytesInto(jpeg, original);
    EXPECT_EQ(Saved(jpeg), original);
    // Neither a new scale, a decode nor a new quality changes what is saved: a loaded picture
    // writes back its original bytes.
    jpeg.SetScale(jsQuarter);
    jpeg.DIBNeeded();
    jpeg.CompressionQuality = 20;
    EXPECT_EQ(Saved(jpeg), original);
}

// Where the coded data of the first scan begins (behind its header).
std::size_t FirstScanData(const std::vector<std::uint8_t>& bytes)
{
    // Starts behind the two-byte start-of-image marker. Each segment is a two-byte marker plus a
    // big-endian length that counts itself but not the marker, so the next marker lies 2 + length
    // further on; for example a segment at 2 of length 16 leads to 20. Assumes segments follow one
    // another with no fill bytes. The loop stops at the start-of-scan marker 0xFF 0xDA.
    std::size_t at = 2;
    while (at + 3 < bytes.size() && !(bytes[at] == 0xFF && bytes[at + 1] == 0xDA))
        at += 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
    // Skips the scan header as well, landing on the first byte of coded data.
    return at + 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
}

TEST_F(JpegTest, TheSizeComesFromTheHeaderAloneAndAFileWithoutPictureDataIsRefused)
{
    const std::vector<std::uint8_t> whole = ReadBytes(Cjpeg("", "picture.jpg"));
    const std::size_t scan = FirstScanData(whole);
    // The headers end, then nothing, or at once the end of the picture.
    std::vector<std::uint8_t> endMarker(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(scan));
    endMarker.insert(endMarker.end(), {0xFF, 0xD9});
    for (const auto& bytes :
         {std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(scan)), endMarker}) {
        TJPEGImage jpeg;
        LoadBytesInto(jpeg, bytes);
        // The size is read from the frame header alone, even with no coded data behind it.
        EXPECT_EQ(jpeg.Width(), 101);
        EXPECT_EQ(jpeg.Height(), 77);
        // Decoding, not loading, is what fails on a file that has no coded data.
        EXPECT_THROW(jpeg.DIBNeeded(), EJPEG) << bytes.size() << " bytes";
    }
}

// Files that end early, as cameras, downloads and copies leave them, show
// what they hold and the rest grey, as the reference decoder shows them
// (it warns and exits with 2).
TEST_F(JpegTest, AFileThatEndsEarlyShowsWhatItHoldsAndTheRestGrey)
{
    struct Case {
        const char* Name;
        const char* Options; // of cjpeg
        int KeptPercent;     // of the coded data; 100 cuts the end marker only
        bool EndMarkerAfter; // the cut data ends in an end marker: a segment ends early
        bool GreyEnd;        // the last row is grey (a single scan)
    };
    const Case cases[] = {
        {"end marker missing", "", 100, false, false},
        {"cut by 40 %", "", 60, false, true},
        {"premature end of a data segment", "", 60, true, true},
        {"restart markers, cut", "-restart 2", 60, false, true},
        {"grey, cut", "-grayscale", 60, false, true},
        {"progressive, cut", "-progressive", 60, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Tall enough for many block rows of grey behind the data.
        const std::vector<std::uint8_t> whole = ReadBytes(Cjpeg(c.Options, "whole.jpg", "101x400"));
        const std::size_t scan = FirstScanData(whole);
        // Keeps KeptPercent of the coded data between the scan header and the two final end-marker
        // bytes; for example a scan starting at 600 in 10,602 bytes leaves 10,000 coded bytes, 60
        // % keeps 6,000, so the cut ends at 6,600. With 100 only the end marker goes.
        std::vector<std::uint8_t> cut(
            whole.begin(),
            whole.begin() + static_cast<std::ptrdiff_t>(scan + (whole.size() - 2 - scan) * c.KeptPercent / 100));
        if (c.EndMarkerAfter)
            cut.insert(cut.end(), {0xFF, 0xD9});
        const std::string file = dir.File("cut.jpg");
        tooltest::WriteBytes(file, cut);
        const std::string out = dir.File("reference.pnm");
        // djpeg exits with 2 when it warns about a truncated file; the shell test accepts that
        // code and fails above it.
        Shell("djpeg -pnm -outfile " + out + " " + file + "; test $? -le 2");
        const tooltest::RgbImage reference = tooltest::ReadNetpbm(out);
        TJPEGImage jpeg;
        EXPECT_NO_THROW(jpeg.LoadFromFile(file));
        auto decoded = Decoded(jpeg);
        EXPECT_LE(MaxDifference(*decoded, reference), 1);
        const std::uint8_t* last = decoded->ScanLine(decoded->Height() - 1);
        // A cut single scan leaves the last rows at mid grey (128). A cut progressive file still
        // has its earlier scans' coarse data there, and a file missing only its end marker has
        // every row, so neither ends grey.
        EXPECT_EQ(std::all_of(last, last + 3 * decoded->Width(), [](std::uint8_t v) { return v == 128; }), c.GreyEnd);
    }
}

TEST_F(JpegTest, DamagedDataRaisesTheJpegError)
{
    const std::vector<std::uint8_t> good = ReadBytes(Cjpeg("", "picture.jpg"));
    std::vector<std::vector<std::uint8_t>> damaged = {
        {0xFF, 0xD8},                               // start of image only
        {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02, 0x12}, // a frame header with a bad length
        std::vector<std::uint8_t>(good.begin(), good.begin() + 30),
        {'n', 'o', ' ', 'j', 'p', 'e', 'g'},
    };
    // Every 0xFF 0xC0 pair becomes 0xFF 0xC3, the lossless frame marker. Inside coded data a 0xFF
    // is followed by a stuffed 0x00, so only the frame header matches.
    std::vector<std::uint8_t> lossless = good; // a coding process the decoder does not know
    for (size_t i = 2; i + 1 < lossless.size(); ++i)
        if (lossless[i] == 0xFF && lossless[i + 1] == 0xC0)
            lossless[i + 1] = 0xC3;
    damaged.push_back(lossless);
    for (const auto& bytes : damaged) {
        TJPEGImage jpeg;
        LoadBytesInto(jpeg, bytes);
        // Loading only takes the bytes in, so the picture is not empty; the error comes from
        // reading the header or decoding.
        EXPECT_FALSE(jpeg.Empty());
        EXPECT_THROW(
            {
                jpeg.Width();
                jpeg.DIBNeeded();
            },
            EJPEG)
            << bytes.size() << " bytes";
        // Assigned to a bitmap, the picture decodes straight into it: a failure
        // leaves it empty, not half decoded.
        TJPEGImage fresh;
        // A fresh picture, so the bitmap's Assign is the first thing to decode it.
        LoadBytesInto(fresh, bytes);
        TBitmap target(5, 5, pf24bit);
        EXPECT_THROW(target.Assign(&fresh), EJPEG) << bytes.size() << " bytes";
        // The 5 x 5 bitmap ends up empty rather than keeping its old pixels or part of the
        // picture.
        EXPECT_TRUE(target.Empty()) << bytes.size() << " bytes";
    }
}

TEST_F(JpegTest, APictureTooLargeToDecodeIsRefusedBeforeAllocating)
{
    std::vector<std::uint8_t> bytes = ReadBytes(Cjpeg("", "picture.jpg"));
    const std::uint8_t frameMarker[] = {0xFF, 0xC0};
    auto sof = std::search(bytes.begin(), bytes.end(), std::begin(frameMarker), std::end(frameMarker));
    ASSERT_NE(sof, bytes.end());
    const size_t at = static_cast<size_t>(sof - bytes.begin());
    // In the frame header the length follows the marker, then one byte of precision, then two-byte
    // height (at + 5) and width (at + 7), both set to 0xEA60, which is 60000.
    bytes[at + 5] = bytes[at + 7] = 0xEA; // 60000 x 60000
    bytes[at + 6] = bytes[at + 8] = 0x60;
    TJPEGImage jpeg;
    LoadBytesInto(jpeg, bytes);
    EXPECT_EQ(jpeg.Width(), 60000);
    // 60000 x 60000 pixels of three bytes would be 10.8 GB; the refusal comes before that is
    // allocated.
    EXPECT_THROW(jpeg.DIBNeeded(), EOutOfMemory);
    // 7500 x 7500 fits the budget; the scan's data ends in the first rows,
    // the rest is grey.
    jpeg.SetScale(jsEighth);
    auto decoded = Decoded(jpeg);
    ASSERT_EQ(decoded->Height(), 7500);
    const std::uint8_t* last = decoded->ScanLine(7499);
    // The real picture is only 101 x 77, so at this scale its data ends within the first rows and
    // the last row is mid grey.
    EXPECT_TRUE(std::all_of(last, last + 3 * 7500, [](std::uint8_t v) { return v == 128; }));
}

TEST_F(JpegTest, ABitmapIsCompressedOnDemandAndReadsBack)
{
    TBitmap source(40, 30, pf24bit);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            std::uint8_t* p = source.ScanLine(y) + 3 * x;
            // Blue grows with x (0 to 234) and green with y (0 to 232), while red stays 128, so
            // every pixel differs from its neighbours.
            p[0] = static_cast<std::uint8_t>(6 * x);
            p[1] = static_cast<std::uint8_t>(8 * y);
            p[2] = 128;
        }
    struct Case {
        int quality;
        bool progressive;
    };
    for (const Case c : {Case{90, false}, Case{95, true}}) {
        TJPEGImage jpeg;
        jpeg.CompressionQuality = c.quality;
        jpeg.ProgressiveEncoding = c.progressive;
        // Quality and progressive must be set before Assign: they apply to the compression it
        // triggers.
        jpeg.Assign(&source);
        EXPECT_EQ(jpeg.Width(), 40);
        const std::vector<std::uint8_t> bytes = Saved(jpeg);
        ASSERT_GT(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);

        TJPEGImage reread;
        LoadBytesInto(reread, bytes);
        EXPECT_EQ(reread.ProgressiveDisplay(), c.progressive);
        auto backBitmap = Decoded(reread);
        TBitmap& back = *backBitmap;
        ASSERT_EQ(back.Width(), 40);
        ASSERT_EQ(back.Height(), 30);
        int worst = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x)
                worst = std::max(worst, std::abs(back.ScanLine(y)[x] - source.ScanLine(y)[x]));
        // JPEG loses detail; 12 per channel is the largest difference allowed.
        EXPECT_LE(worst, 12) << "quality " << c.quality;
    }
}

TEST_F(JpegTest, QualityAndGrayscaleApplyToTheNextCompression)
{
    TJPEGImage original;
    original.LoadFromFile(Cjpeg("-quality 95", "colour.jpg"));
    auto pixels = Decoded(original);
    // Each call uses a fresh picture, so quality and grayscale reach the compression that Assign
    // triggers.
    auto compressed = [&](int quality, bool grey) {
        TJPEGImage jpeg;
        jpeg.CompressionQuality = quality;
        jpeg.SetGrayscale(grey);
        jpeg.Assign(pixels.get());
        return Saved(jpeg);
    };
    EXPECT_LT(compressed(10, false).size(), compressed(95, false).size());

    TJPEGImage grey;
    LoadBytesInto(grey, compressed(90, true));
    auto decodedBitmap = Decoded(grey);
    TBitmap& decoded = *decodedBitmap;
    ASSERT_EQ(decoded.Width(), 101);
    for (int y = 0; y < decoded.Height(); ++y)
        for (int x = 0; x < decoded.Width(); ++x) {
            const std::uint8_t* p = decoded.ScanLine(y) + 3 * x;
            // A picture compressed as grayscale decodes to equal blue, green and red values in
            // every pixel.
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
        }
}

TEST_F(JpegTest, DecodingReportsProgressFromStartToEnd)
{
    TJPEGImage jpeg;
    jpeg.LoadFromFile(Cjpeg("", "colour.jpg"));
    std::vector<std::pair<TProgressStage, int>> reports;
    jpeg.OnProgress = [&](TObject* sender, TProgressStage stage, std::uint8_t percent, bool, const TRect&,
                          const std::string&) {
        EXPECT_EQ(sender, &jpeg);
        reports.emplace_back(stage, percent);
    };
    jpeg.DIBNeeded();
    // At least a start, one running report and an end.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front(), std::make_pair(psStarting, 0));
    EXPECT_EQ(reports.back(), std::make_pair(psEnding, 100));
    for (size_t i = 1; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].first, psRunning);
        // Each report after the first, the final ending one included, has a percentage no lower
        // than the one before it.
        EXPECT_GE(reports[i].second, reports[i - 1].second);
    }
}

// ---- the picture readers' access to libjpeg --------------------------------

// A 24 x 16 JPEG of a colourful picture, as TJPEGImage writes it.
std::vector<std::uint8_t> SmallJpeg(TBitmap& picture)
{
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24 * 3; ++x)
            picture.ScanLine(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 11);
    TJPEGImage jpeg;
    jpeg.Assign(&picture);
    // Data() holds the compressed bytes that Assign produced.
    return jpeg.Data();
}

TEST(JpegStreamDecoder, DecodesAStreamLikeTheJpegImage)
{
    TBitmap picture;
    const std::vector<std::uint8_t> bytes = SmallJpeg(picture);
    gfx::TJpegStreamDecoder decoder;
    // ReadTables returns false here: the bytes hold a whole image, not tables alone.
    EXPECT_FALSE(decoder.ReadTables(bytes.data(), bytes.size())); // a whole image, not tables only
    const gfx::TJpegStreamDecoder::THeader header = decoder.ReadHeader(bytes.data(), bytes.size());
    EXPECT_EQ(header.Width, 24u);
    EXPECT_EQ(header.Height, 16u);
    EXPECT_EQ(header.Components, 3);
    EXPECT_EQ(header.Precision, 8);
    ASSERT_EQ(header.Sampling.size(), 3u);
    // Component 1 has sampling (1, 1).
    EXPECT_EQ(header.Sampling[1], std::make_pair(1, 1));

    const int stride = 24 * 3;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * 16);
    // ReadRows returns the number of rows it filled, here all 16 of the height.
    EXPECT_EQ(decoder.ReadRows(gfx::TJpegStreamDecoder::scYCbCr, rows.data(), stride, 16), 16);
    TJPEGImage jpeg;
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    jpeg.LoadFromStream(stream);
    TBitmap decoded;
    decoded.Assign(&jpeg);
    // The stream decoder's rows must equal TJPEGImage's decoded bitmap byte for byte.
    for (int y = 0; y < 16; ++y)
        EXPECT_TRUE(std::equal(rows.begin() + y * stride, rows.begin() + (y + 1) * stride, decoded.ScanLine(y))) << y;
}

TEST(JpegStreamDecoder, AStreamThatEndsEarlyIsToldAndEndsThere)
{
    TBitmap picture;
    std::vector<std::uint8_t> bytes = SmallJpeg(picture);
    // Keeps three quarters of the file, which cuts into the coded data.
    bytes.resize(bytes.size() * 3 / 4);
    gfx::TJpegStreamDecoder decoder;
    int told = 0;
    decoder.OnDataEnd = [&] { ++told; };
    decoder.ReadHeader(bytes.data(), bytes.size());
    std::vector<std::uint8_t> rows(24 * 3 * 16);
    // Even with the data ended early, all 16 rows are delivered, and OnDataEnd has been called at
    // least once.
    EXPECT_EQ(decoder.ReadRows(gfx::TJpegStreamDecoder::scYCbCr, rows.data(), 24 * 3, 16), 16);
    EXPECT_GT(told, 0);
}

TEST(JpegStreamDecoder, LibraryErrorsCarryTheirCode)
{
    const std::uint8_t notJpeg[] = {'B', 'M', 1, 2, 3, 4, 5, 6};
    gfx::TJpegStreamDecoder decoder;
    try {
        decoder.ReadHeader(notJpeg, sizeof notJpeg);
        ADD_FAILURE() << "read";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.LibraryCode, 53); // not a JPEG file: starts with 0x42 0x4d
    }
}

} // namespace
