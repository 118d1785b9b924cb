// BMP reading against ImageMagick's own reading of the files it writes, the
// variants it cannot write made by hand, writing round trips and damaged files.

#include "platform/graphics/BmpCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/graphics/ToolOutput.h"
#include "tests/support/LoadBytes.h"

namespace {

using testenv::LoadBytesInto;
using tooltest::ReadBytes;
using tooltest::ScratchFolder;
using tooltest::Shell;

// Reads a little-endian 32-bit field at byte offset `at` of a BMP file, where the 14-byte file
// header is followed by the info header. The caller must keep `at + 4` within `b`; the variant
// test asserts more than 54 bytes before reading offsets up to 30.
std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) { return rtl::GetLE32(&b[at]); }

// Returns the pixel packed as red << 16 | green << 8 | blue, which is the layout that
// ExpectSamePixels builds from the reference.
std::uint32_t PixelAt(TBitmap& bitmap, int x, int y) { return gfx::ReadPixel(bitmap.PixelBuffer(), x, y); }

// Sizes are asserted before the loop so that `reference.At` is never indexed beyond its picture.
// An ASSERT inside a void helper returns only from this helper, so the calling test carries on
// with the next variant.
void ExpectSamePixels(TBitmap& bitmap, const tooltest::RgbImage& reference, const std::string& what)
{
    ASSERT_EQ(bitmap.Width(), reference.Width) << what;
    ASSERT_EQ(bitmap.Height(), reference.Height) << what;
    for (int y = 0; y < reference.Height; ++y)
        for (int x = 0; x < reference.Width; ++x) {
            const std::uint8_t* rgb = reference.At(x, y);
            // For example, rgb(10,200,30) packs to 0x0AC81E, the value PixelAt must return for
            // that pixel.
            const std::uint32_t expected = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
            ASSERT_EQ(PixelAt(bitmap, x, y), expected) << what << " at " << x << "," << y;
        }
}

// Each test gets a fresh scratch folder holding two PPM sources that ImageMagick builds, and every
// BMP variant is converted from one of them.
class BmpCodecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A small picture of odd width (rows need padding) with three colours,
        // and a gradient with many colours for the 8-bit and 16-bit variants.
        Shell("convert -size 7x5 xc:red -fill blue -draw 'point 1,1' -fill 'rgb(10,200,30)' "
              "-draw 'rectangle 3,2 5,4' " +
              folder_.File("few.ppm"));
        // Quantising the gradient to 60 colours lets it fit an 8-bit palette while still giving
        // RLE8 and the 16-bit subtypes many distinct values.
        Shell("convert -size 37x23 gradient:'rgb(250,20,3)'-'rgb(5,90,240)' -colors 60 " + folder_.File("many.ppm"));
    }
    ScratchFolder folder_;
};

// Holds what one BMP variant's header must say: HeaderSize is the field at offset 14 (12, 40 or
// 124), BitsPerPixel the bit count, and Compression the field at offset 30 (0 none, 1 RLE8, 3 bit
// fields).
struct Variant {
    const char* Name;
    const char* Options;
    const char* Source;
    std::uint32_t HeaderSize;
    int BitsPerPixel;
    std::uint32_t Compression;
};

TEST_F(BmpCodecTest, ReadsEveryVariantImageMagickWritesLikeImageMagick)
{
    const Variant variants[] = {
        {"24-bit", "BMP3:", "few", 40, 24, 0},
        {"OS/2 24-bit", "BMP2:", "few", 12, 24, 0},
        {"OS/2 palette", "-type Palette BMP2:", "few", 12, 4, 0},
        {"4-bit palette", "-type Palette BMP3:", "few", 40, 4, 0},
        {"8-bit palette", "-type Palette -compress None BMP3:", "many", 40, 8, 0},
        {"RLE8", "-type Palette -compress RLE BMP3:", "many", 40, 8, 1},
        {"1-bit", "-type Bilevel BMP3:", "few", 40, 1, 0},
        {"long header", "-define bmp:format=bmp4 BMP:", "few", 124, 24, 0},
        {"RGB565", "-define bmp:subtype=RGB565 BMP:", "many", 124, 16, 3},
        {"RGB555", "-define bmp:subtype=RGB555 BMP:", "many", 124, 16, 3},
        {"32-bit", "-alpha set -define bmp3:alpha=true BMP3:", "many", 40, 32, 0},
        {"32-bit bit fields", "-alpha set BMP:", "many", 124, 32, 3},
    };
    for (const Variant& v : variants) {
        // Each row overwrites the same two files, so nothing from an earlier variant is read
        // again.
        const std::string bmp = folder_.File("v.bmp"), ppm = folder_.File("v.ppm");
        Shell(std::string("convert ") + folder_.File(std::string(v.Source) + ".ppm") + " " + v.Options + bmp);
        // ImageMagick's own reading of the BMP it wrote, flattened to 8-bit PPM, is the reference
        // that the codec's reading must match pixel for pixel.
        Shell("convert " + bmp + " -depth 8 " + ppm);
        const std::vector<std::uint8_t> bytes = ReadBytes(bmp);
        // 54 bytes cover the 14-byte file header and a 40-byte info header, so every offset read
        // below lies inside the file.
        ASSERT_GT(bytes.size(), 54u) << v.Name;
        // The file must be the variant the row names, or the row tests nothing new.
        ASSERT_EQ(U32(bytes, 14), v.HeaderSize) << v.Name;
        // The 12-byte OS/2 header stores width and height as 16-bit values at 18 and 20, so its
        // bit count sits at 24. Longer headers use 32-bit width and height, which moves the bit
        // count to 28.
        const int bpp = v.HeaderSize == 12 ? rtl::GetLE16(&bytes[24]) : rtl::GetLE16(&bytes[28]);
        ASSERT_EQ(bpp, v.BitsPerPixel) << v.Name;
        // The 12-byte header has no compression field, so offset 30 would already be palette or
        // pixel data.
        if (v.HeaderSize > 12) {
            ASSERT_EQ(U32(bytes, 30), v.Compression) << v.Name;
        }

        TBitmap bitmap;
        LoadBytesInto(bitmap, bytes);
        ExpectSamePixels(bitmap, tooltest::ReadNetpbm(ppm), v.Name);
    }
}

// The pixel format must follow the file's depth. A 16-bit RGB555 file maps to pf15bit while RGB565
// maps to pf16bit, even though both store 16 bits per pixel.
TEST_F(BmpCodecTest, KeepsTheFileDepthAsPixelFormat)
{
    const struct {
        const char* Options;
        const char* Source;
        TPixelFormat Format;
    } cases[] = {{"-type Bilevel BMP3:", "few", pf1bit},
                 {"-type Palette BMP3:", "few", pf4bit},
                 {"-type Palette -compress None BMP3:", "many", pf8bit},
                 {"-define bmp:subtype=RGB555 BMP:", "few", pf15bit},
                 {"-define bmp:subtype=RGB565 BMP:", "few", pf16bit},
                 {"BMP3:", "few", pf24bit},
                 {"-alpha set -define bmp3:alpha=true BMP3:", "few", pf32bit}};
    for (const auto& c : cases) {
        const std::string bmp = folder_.File("d.bmp");
        Shell(std::string("convert ") + folder_.File(std::string(c.Source) + ".ppm") + " " + c.Options + bmp);
        TBitmap bitmap;
        LoadBytesInto(bitmap, ReadBytes(bmp));
        EXPECT_EQ(bitmap.PixelFormat(), c.Format) << c.Options;
    }
}

// File header, 40-byte info header and palette for hand-made files.
std::vector<std::uint8_t> HandMade(int width, int height, int bpp, std::uint32_t compression,
                                   const std::vector<std::uint32_t>& palette, const std::vector<std::uint8_t>& pixels)
{
    // Builds a bottom-up file (positive height) with one plane, no resolution, and a colour count
    // equal to the palette size. Pixel data starts right after the palette.
    std::vector<std::uint8_t> out;
    auto u16 = [&](std::uint16_t v) { rtl::AppendLE16(out, v); };
    auto u32 = [&](std::uint32_t v) { rtl::AppendLE32(out, v); };
    // The data offset counts the file header, the info header and 4 bytes per palette entry. With
    // 16 grey entries that is 14 + 40 + 64 = 118.
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
    out.push_back('B');
    out.push_back('M');
    u32(offset + static_cast<std::uint32_t>(pixels.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));
    u16(1);
    u16(static_cast<std::uint32_t>(bpp));
    u32(compression);
    // The image size field holds exactly the bytes supplied, which lets the damaged-file test
    // claim a huge picture backed by two bytes.
    u32(static_cast<std::uint32_t>(pixels.size()));
    u32(0);
    u32(0);
    u32(static_cast<std::uint32_t>(palette.size()));
    u32(0);
    for (std::uint32_t c : palette)
        u32(c);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Entry i has the same value i * 0x10 in all three channels, so index 5 is 0x505050, and the byte
// order of each entry does not affect the colour.
std::vector<std::uint32_t> GreyPalette16()
{
    std::vector<std::uint32_t> p;
    for (std::uint32_t i = 0; i < 16; ++i)
        p.push_back(i * 0x101010u);
    return p;
}

TEST(BmpCodecHandMade, DecodesRle4RunsLiteralsDeltasAndLineEnds)
{
    // Traced on a 6 x 3 picture, bottom row first. The run gives pixel 1, the literal gives 2..6,
    // and end of line moves to the middle row at x = 0. The delta moves to x = 2, the run fills
    // 5,5 up to x = 4, the delta (0,1) moves up to the top row still at x = 4, and the run writes
    // 10,11. Pixels never written stay index 0.
    const std::vector<std::uint8_t> rle = {0x01, 0x10,                         // bottom row: run 1
                                           0x00, 0x05, 0x23, 0x45, 0x60, 0x00, // literal 2,3,4,5,6 padded to a word
                                           0x00, 0x00,                         // end of line
                                           0x00, 0x02, 0x02, 0x00,             // move right by 2
                                           0x02, 0x55,                         // run 5,5
                                           0x00, 0x02, 0x00, 0x01,             // move up a row, staying at x = 4
                                           0x02, 0xAB,                         // run 10,11
                                           0x00, 0x01};                        // end of picture
    TBitmap bitmap;
    // Compression 2 is RLE4; the decoded bitmap must stay at 4 bits per pixel rather than be
    // widened.
    LoadBytesInto(bitmap, HandMade(6, 3, 4, 2, GreyPalette16(), rle));
    ASSERT_EQ(bitmap.PixelFormat(), pf4bit);
    const int expected[3][6] = {{0, 0, 0, 0, 10, 11}, {0, 0, 5, 5, 0, 0}, {1, 2, 3, 4, 5, 6}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(PixelAt(bitmap, x, y), expected[y][x] * 0x101010u) << x << "," << y;
}

TEST(BmpCodecHandMade, ReadsTopDownRows)
{
    // 2 x 2, 24-bit, height -2: the first row in the file is the top row.
    std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    // Each row holds 2 pixels of 3 bytes, padded with two zero bytes to a multiple of 4.
    std::vector<std::uint8_t> file = HandMade(2, 2, 24, 0, {}, pixels);
    const std::uint32_t minusTwo = static_cast<std::uint32_t>(-2);
    // Overwrites the height field at offset 22 with -2; a negative height marks rows stored top to
    // bottom.
    std::memcpy(file.data() + 22, &minusTwo, 4);
    TBitmap bitmap;
    LoadBytesInto(bitmap, file);
    // Pixel bytes are stored blue, green, red, so 1,2,3 read back as 0x030201.
    EXPECT_EQ(PixelAt(bitmap, 0, 0), 0x030201u);
    EXPECT_EQ(PixelAt(bitmap, 1, 0), 0x060504u);
    EXPECT_EQ(PixelAt(bitmap, 0, 1), 0x090807u);
    EXPECT_EQ(PixelAt(bitmap, 1, 1), 0x0C0B0Au);
}

TEST_F(BmpCodecTest, WritesWhatItReadsAndWhatImageMagickReads)
{
    // pfDevice is included so that the default device format also writes a file that reads back at
    // the same depth.
    const TPixelFormat formats[] = {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfDevice};
    for (TPixelFormat format : formats) {
        TBitmap original(9, 4, format);
        // Colours every format holds exactly: black, white and (for the deeper
        // formats) the corners of the 5-bit colour cube.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) {
                // Since 37 and 11 are both odd, (x * 37 + y * 11) % 2 equals (x + y) % 2, a
                // checkerboard: (1,0) is magenta and (0,0) green. The 4-bit case paints red
                // wherever x or y is a multiple of 3.
                const std::uint32_t rgb = format == pf1bit ? ((x + y) % 2 ? 0xFFFFFF : 0)
                    : format == pf4bit                     ? ((x * y) % 3 == 0 ? 0xFF0000 : 0x00FFFF)
                                                           : ((x * 37 + y * 11) % 2 ? 0xFF00FF : 0x00FF00);
                gfx::WritePixel(original.PixelBuffer(), x, y, rgb);
            }
        TMemoryStream stream;
        original.SaveToStream(stream);
        const std::string path = folder_.File("w.bmp");
        stream.SaveToFile(path);
        // Rewinding makes the load start at the stream's first byte, whatever position the save to
        // file left.
        stream.SetPosition(0);
        TBitmap copy;
        copy.LoadFromStream(stream);
        // A round trip must keep the depth as well as the colours.
        EXPECT_EQ(copy.BitsPerPixel(), original.BitsPerPixel()) << format;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(PixelAt(copy, x, y), PixelAt(original, x, y)) << format;
        Shell("convert " + path + " -depth 8 " + folder_.File("w.ppm"));
        // Comparing the original with ImageMagick's reading of the written file checks that
        // another decoder understands the output, not only this codec.
        ExpectSamePixels(original, tooltest::ReadNetpbm(folder_.File("w.ppm")),
                         "written format " + std::to_string(format));
    }
}

TEST_F(BmpCodecTest, DamagedFilesRaiseInvalidGraphic)
{
    Shell("convert " + folder_.File("many.ppm") + " -type Palette -compress RLE BMP3:" + folder_.File("r.bmp"));
    Shell("convert " + folder_.File("few.ppm") + " BMP3:" + folder_.File("t.bmp"));
    // Every cut of a compressed and a plain file either loads or reports the
    // picture error; none may crash or read beyond the data.
    for (const char* name : {"r.bmp", "t.bmp"}) {
        const std::vector<std::uint8_t> whole = ReadBytes(folder_.File(name));
        // Every prefix from 0 bytes up to one byte short of the whole file is tried. Any exception
        // other than EInvalidGraphic escapes the try and fails the test.
        for (size_t length = 0; length < whole.size(); ++length) {
            TBitmap bitmap;
            try {
                LoadBytesInto(
                    bitmap,
                    std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            } catch (const EInvalidGraphic&) {
            }
        }
    }
    const std::vector<std::uint8_t> good = ReadBytes(folder_.File("t.bmp"));
    // Copies the good 24-bit file and overwrites `bytes` bytes at offset `at` with the in-memory
    // bytes of `value`.
    auto patched = [&](size_t at, std::uint32_t value, int bytes) {
        std::vector<std::uint8_t> b = good;
        std::memcpy(b.data() + at, &value, bytes);
        return b;
    };
    // Each entry corrupts a single field of a valid 7 x 5 file, except the last, which claims
    // 60000 x 60000 8-bit RLE pixels from two data bytes. Every one must be rejected with
    // EInvalidGraphic.
    const std::vector<std::vector<std::uint8_t>> broken = {
        patched(0, 'X', 1),                                                    // signature
        patched(14, 7, 4),                                                     // header size
        patched(28, 7, 2),                                                     // depth
        patched(30, 9, 4),                                                     // compression
        patched(18, 0x7FFFFFFF, 4),                                            // width beyond any picture
        patched(22, 60000, 4),                                                 // rows the file does not hold
        patched(30, 1, 4),                                                     // run-length coding on 24 bits
        HandMade(60000, 60000, 8, 1, std::vector<std::uint32_t>(256), {0, 1}), // tiny data, huge picture
    };
    for (size_t i = 0; i < broken.size(); ++i) {
        TBitmap bitmap;
        EXPECT_THROW(LoadBytesInto(bitmap, broken[i]), EInvalidGraphic) << "case " << i;
    }
}

TEST(BmpCodecDib, DecodesAnIconImageWithoutItsMask)
{
    // An icon's picture: height counts picture and mask; 2 x 1 at 24 bits.
    std::vector<std::uint8_t> dib(40, 0);
    // Header size 40, width 2 and height 2 go into the first three 32-bit fields; bytes 12 and 14
    // then set one plane and 24 bits.
    const std::uint32_t fields[] = {40, 2, 2};
    std::memcpy(dib.data(), fields, sizeof fields);
    dib[12] = 1;
    dib[14] = 24;
    // The picture row is 6 colour bytes plus 2 padding bytes. The 1-bit mask row for 2 pixels is
    // padded to 4 bytes.
    const std::uint8_t rows[] = {1, 2, 3, 4, 5, 6, 0, 0, /* mask */ 0, 0, 0, 0};
    dib.insert(dib.end(), std::begin(rows), std::end(rows));
    TBitmap bitmap;
    // Passing true makes the doubled height count the mask, so the decoded bitmap is 2 x 1.
    const gfx::DibLayout layout = gfx::DecodeDib(dib.data(), dib.size(), bitmap, true);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 1);
    // PixelsEnd 48 is the 40-byte header plus the single 8-byte picture row, which is where the
    // mask begins.
    EXPECT_EQ(layout.PixelsEnd, 48u);
    EXPECT_EQ(PixelAt(bitmap, 1, 0), 0x060504u);
}

} // namespace
