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

using namespace imagetest;

namespace {

// A file of 2 x 1 pixels with empty sections, raw unless another
// compression word is given.
std::vector<std::uint8_t> PsdFile(int mode, int channels, int depth, std::initializer_list<int> planes,
                                  int compression = 0)
{
    std::vector<std::uint8_t> f = {'8', 'B',
                                   'P', 'S',
                                   0,   1,
                                   0,   0,
                                   0,   0,
                                   0,   0,
                                   0,   static_cast<std::uint8_t>(channels),
                                   0,   0,
                                   0,   1,
                                   0,   0,
                                   0,   2,
                                   0,   static_cast<std::uint8_t>(depth),
                                   0,   static_cast<std::uint8_t>(mode)};
    f.resize(f.size() + 12, 0); // three empty sections
    f.push_back(static_cast<std::uint8_t>(compression >> 8));
    f.push_back(static_cast<std::uint8_t>(compression));
    for (int b : planes)
        f.push_back(static_cast<std::uint8_t>(b));
    return f;
}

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
        // Its sections and row tables have wider lengths than this version's.
        {"version 2", largeDocument, "rrHeader",
         "Bild konnte nicht geladen werden. Nicht unterstütztes PSD Bildformat."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RefusalOf<TPSDGraphic>(c.File), c.Reason) << c.Name;
        EXPECT_EQ(LoadErrorOf<TPSDGraphic>(c.File), c.Message) << c.Name;
    }
}

} // namespace
