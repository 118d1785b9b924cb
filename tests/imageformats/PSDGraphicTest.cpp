// The Photoshop reader on hand-made files for the modes ImageMagick does not
// write (the files it writes: ReaderConformanceTest).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ImageTools.h"
#include "ReaderTestTools.h"
#include "imageformats/PSDGraphic.h"
#include "platform/rtl/Streams.h"
#include "tests/support/LoadBytes.h"
#include "tests/support/WorkCost.h"

using namespace imagetest;

namespace {

// The header and three empty sections of a file of width x height pixels,
// up to its compression word.
std::vector<std::uint8_t> PsdStart(int mode, int channels, int depth, std::uint32_t width, std::uint32_t height,
                                   int compression)
{
    std::vector<std::uint8_t> f = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    auto put = [&f](std::uint32_t value, int bytes) {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            f.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    put(static_cast<std::uint32_t>(channels), 2);
    put(height, 4);
    put(width, 4);
    put(static_cast<std::uint32_t>(depth), 2);
    put(static_cast<std::uint32_t>(mode), 2);
    f.resize(f.size() + 12, 0); // three empty sections
    put(static_cast<std::uint32_t>(compression), 2);
    return f;
}

// A file of 2 x 1 pixels with empty sections, raw unless another
// compression word is given.
std::vector<std::uint8_t> PsdFile(int mode, int channels, int depth, std::initializer_list<int> planes,
                                  int compression = 0)
{
    std::vector<std::uint8_t> f = PsdStart(mode, channels, depth, 2, 1, compression);
    for (int b : planes)
        f.push_back(static_cast<std::uint8_t>(b));
    return f;
}

// A PackBits file of 8-bit samples whose row table gives every row of every
// channel the same length, followed by the packed rows' data.
std::vector<std::uint8_t> PackedPsd(int mode, int channels, std::uint32_t width, std::uint32_t height,
                                    std::uint16_t rowLength, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> f = PsdStart(mode, channels, 8, width, height, 1);
    for (std::uint32_t row = 0; row < height * static_cast<std::uint32_t>(channels); ++row) {
        f.push_back(static_cast<std::uint8_t>(rowLength >> 8));
        f.push_back(static_cast<std::uint8_t>(rowLength));
    }
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

std::vector<std::uint8_t> Zeros(std::size_t count) { return std::vector<std::uint8_t>(count, 0); }

auto Load(const std::vector<std::uint8_t>& bytes) { return testenv::LoadBytes<TPSDGraphic>(bytes); }

std::uint32_t Pixel24(TBitmap& bitmap, int x)
{
    TBitmap copy;
    copy.Assign(&bitmap);
    copy.SetPixelFormat(pf24bit);
    const std::uint8_t* p = copy.ScanLine(0) + 3 * x;
    return static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
}

TEST(PSDReader, ModesNoToolWrites)
{
    // CMYK is stored inverted: 255 is no ink. Pixel 0 pure cyan, pixel 1 no ink.
    auto cmyk = Load(PsdFile(4, 4, 8, {0, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(Pixel24(*cmyk, 0), 0x00FFFFu);
    EXPECT_EQ(Pixel24(*cmyk, 1), 0xFFFFFFu);
    // Multichannel with three channels reads as RGB, duotone as grey.
    auto multi = Load(PsdFile(7, 3, 8, {10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(Pixel24(*multi, 0), 0x0A1E32u);
    EXPECT_EQ(Pixel24(*multi, 1), 0x14283Cu);
    auto duotone = Load(PsdFile(8, 1, 8, {7, 200}));
    EXPECT_EQ(Pixel24(*duotone, 1), 0xC8C8C8u);
    // Bitmap mode: 1 is black.
    auto bitmap = Load(PsdFile(0, 1, 1, {0x40}));
    ASSERT_EQ(bitmap->PixelFormat(), pf1bit);
    EXPECT_EQ(Pixel24(*bitmap, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel24(*bitmap, 1), 0x000000u);
}

TEST(PSDReader, DamagedOrUnsupportedFilesAreRefusedWithTheirMessage)
{
    const std::string colorFormat = "Ungültiges Farbformat in PSD Bild.";
    const std::string tooShort = "Stream Lesefehler in PSD Datei.";
    const std::string compression =
        "Bild konnte nicht geladen werden. Das Kompressionsformat ist nicht unterstützt für PSD Dateien.";
    std::vector<std::uint8_t> huge = PsdFile(3, 3, 8, {1, 2, 3, 4, 5, 6});
    huge[14] = huge[18] = 0x7F; // a huge picture with six bytes of data
    std::vector<std::uint8_t> largeDocument = PsdFile(3, 3, 8, {1, 2, 3, 4, 5, 6});
    largeDocument[5] = 2;
    std::vector<std::uint8_t> cutTable = PackedPsd(3, 3, 2, 100, 2, {});
    cutTable.resize(cutTable.size() - 1);
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> File;
        std::string Reason, Message;
    };
    const Case cases[] = {
        {"32 bits a sample",
         PsdFile(3, 3, 32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
         "rrColorFormat", colorFormat},
        {"planes missing", PsdFile(3, 3, 8, {1, 2, 3}), "rrDataTooShort", tooShort},
        {"RGB with two channels", PsdFile(3, 2, 8, {1, 2, 3, 4}), "rrColorFormat", colorFormat},
        {"unknown mode", PsdFile(5, 1, 8, {1, 2}), "rrColorFormat", colorFormat},
        {"indexed without a palette", PsdFile(2, 1, 8, {1, 2}), "rrPalette",
         "Bild konnte nicht geladen werden. Palette in PSD Datei ist ungültig."},
        {"huge picture", huge, "rrDataTooShort", tooShort},
        // Zip data, with and without prediction: read as samples it would be noise.
        {"compression word 2", PsdFile(3, 3, 8, {1, 2, 3, 4, 5, 6}, 2), "rrCompression", compression},
        {"compression word 3", PsdFile(1, 1, 8, {1, 2}, 3), "rrCompression", compression},
        {"row table beyond the file", cutTable, "rrTruncated", tooShort},
        {"rows beyond the file", PackedPsd(3, 3, 2, 100, 4, Zeros(3 * 100 * 4 - 1)), "rrTruncated", tooShort},
        // 200 bytes need at least four bytes of PackBits.
        {"a row too short for its width", PackedPsd(1, 1, 200, 2, 3, Zeros(6)), "rrCompressedData", tooShort},
        // Its sections and row tables have wider lengths than this version's.
        {"version 2", largeDocument, "rrHeader",
         "Bild konnte nicht geladen werden. Nicht unterstütztes PSD Bildformat."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RefusalOf<TPSDGraphic>(c.File), c.Reason) << c.Name;
        EXPECT_EQ(LoadErrorOf<TPSDGraphic>(c.File), c.Message) << c.Name;
    }
}

// A row table of a few kilobytes may give each row 65535 bytes: the rows it
// claims (1.5 GB, 0.4 GB) are held against the file before anything is
// allocated for them.
TEST(PSDReader, ARowTableIsHeldAgainstTheFileBeforeItsRowsAreRead)
{
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> File;
    };
    const Case cases[] = {
        {"8000 rows of three channels", PackedPsd(3, 3, 1, 8000, 0xFFFF, {})},
        {"CMYK with seven channels and some data", PackedPsd(4, 7, 640, 1500, 0xFFFF, Zeros(45000))},
    };
    for (const Case& c : cases) {
        std::string reason;
        const testenv::TWorkCost cost = testenv::CostOf([&] { reason = RefusalOf<TPSDGraphic>(c.File); });
        EXPECT_EQ(reason, "rrTruncated") << c.Name;
        EXPECT_LT(cost.PeakBytes, 200 << 20) << c.Name;
        EXPECT_LT(cost.CpuSeconds, 1.0) << c.Name;
    }
    // A table whose rows are present reads: each row a run of two greys.
    auto whole = Load(PackedPsd(1, 1, 2, 3, 2, {0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80}));
    EXPECT_EQ(whole->Height(), 3);
    EXPECT_EQ(Pixel24(*whole, 1), 0x808080u);
}

} // namespace
