// Pictures of one bit per pixel in every format that gives them, drawn by the
// routes the programs take: each shows the two colours of its own table
// (a red picture stays red), never the black and white or the canvas colours
// of a monochrome device bitmap. The files are written by tools at test time
// from a picture whose ground and box have the case's two colours.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "ImageTools.h"
#include "core/PictureLoading.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"

using namespace imagetest;

namespace {

constexpr int kWidth = 37, kHeight = 23;
constexpr std::uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0x000000;

bool InBox(int x, int y) { return x >= 5 && x <= 20 && y >= 3 && y <= 15; }

// The source picture: a ground with a box of the other colour (0x00RRGGBB).
Pnm TwoColours(std::uint32_t ground, std::uint32_t box)
{
    Pnm pnm{kWidth, kHeight, 3, {}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t rgb = InBox(x, y) ? box : ground;
            for (int shift : {16, 8, 0})
                pnm.Pixels.push_back(static_cast<std::uint8_t>(rgb >> shift));
        }
    return pnm;
}

struct Case {
    const char* Name;
    const char* File; // written by Make from src.ppm
    const char* Make;
    std::uint32_t Ground, Box;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

const Case kCases[] = {
    {"png_one_colour", "out.png", "magick -size 37x23 xc:red out.png", kRed, kRed},
    {"png_palette", "out.png", "magick src.ppm -define png:color-type=3 -define png:bit-depth=1 out.png", kRed, kWhite},
    {"png_grey", "out.png", "magick src.ppm -define png:color-type=0 -define png:bit-depth=1 out.png", kBlack, kWhite},
    {"bmp", "out.bmp", "ppmtobmp -bpp=1 src.ppm > out.bmp", kRed, kWhite},
    {"gif", "out.gif", "magick src.ppm -colors 2 out.gif", kRed, kWhite},
    {"tiff_palette", "out.tif", "magick src.ppm -type Palette -depth 1 -compress None out.tif", kRed, kWhite},
    {"tiff_bilevel", "out.tif", "magick src.ppm -monochrome -compress None out.tif", kBlack, kWhite},
    {"pcx", "out.pcx", "ppmtopcx -planes=1 src.ppm > out.pcx", kRed, kWhite},
    {"pbm", "out.pbm", "magick src.ppm -monochrome pbm:out.pbm", kBlack, kWhite},
    {"ico", "out.ico", "magick src.ppm -colors 2 -type Palette out.ico", kRed, kWhite},
};

// A drawing of the picture file and how many of its pixels one picture pixel
// became across and down.
struct Drawn {
    std::unique_ptr<TBitmap> Bitmap;
    int Scale = 1;
};

struct Route {
    const char* Name;
    std::function<Drawn(const std::string& file)> Draw;
};

// The canvas colours a monochrome device bitmap would take.
void PaintCanvasColours(TCanvas& canvas)
{
    canvas.Font.SetColor(clLime);
    canvas.Brush.Color = clBlue;
}

const Route kRoutes[] = {
    // Slides, the catalog and the preview: the picture loader turns every
    // picture into a colour bitmap first.
    {"picture loading",
     [](const std::string& file) {
         TPicture picture;
         EXPECT_EQ(PictureLoading::LoadPicture(file, "", picture), leOK);
         auto bitmap = std::make_unique<TBitmap>(kWidth, kHeight, pf24bit);
         PaintCanvasColours(bitmap->Canvas());
         bitmap->Canvas().Draw(0, 0, *picture.Graphic());
         return Drawn{std::move(bitmap), 1};
     }},
    // At the picture's own size: a larger one is smoothed.
    {"catalog thumbnail",
     [](const std::string& file) {
         TPicInfoObject entry;
         entry.FileName = file;
         return Drawn{PictureLoading::DrawThumbnail(entry, kWidth, kHeight), 1};
     }},
    // The picture as read, stretched onto a colour canvas.
    {"stretched",
     [](const std::string& file) {
         TPicture picture;
         picture.LoadFromFile(file);
         auto bitmap = std::make_unique<TBitmap>(2 * kWidth, 2 * kHeight, pf24bit);
         PaintCanvasColours(bitmap->Canvas());
         bitmap->Canvas().StretchDraw({0, 0, 2 * kWidth, 2 * kHeight}, *picture.Graphic());
         return Drawn{std::move(bitmap), 2};
     }},
};

class OneBitPictures : public ::testing::TestWithParam<Case> { };

TEST_P(OneBitPictures, ShowTheColoursOfTheirTableWhereverTheyAreDrawn)
{
    const Case& c = GetParam();
    if (const std::string missing = MissingTool(c.Make); !missing.empty())
        GTEST_SKIP() << missing << " missing";
    ScratchDir dir;
    WritePnm(dir / "src.ppm", TwoColours(c.Ground, c.Box));
    ASSERT_TRUE(RunIn(dir, c.Make)) << c.Make;
    for (const Route& route : kRoutes) {
        const Drawn drawn = route.Draw(dir / c.File);
        ASSERT_TRUE(drawn.Bitmap) << route.Name;
        ASSERT_EQ(drawn.Bitmap->Width(), kWidth * drawn.Scale) << route.Name;
        ASSERT_EQ(drawn.Bitmap->Height(), kHeight * drawn.Scale) << route.Name;
        const TPixelBuffer pixels = drawn.Bitmap->PixelBuffer();
        for (int y = 0; y < pixels.Height; ++y)
            for (int x = 0; x < pixels.Width; ++x) {
                const std::uint32_t expected = InBox(x / drawn.Scale, y / drawn.Scale) ? c.Box : c.Ground;
                ASSERT_EQ(gfx::ReadPixel(pixels, x, y), expected) << route.Name << ", pixel " << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, OneBitPictures, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

} // namespace
