#include "platform/graphics/Metafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasText.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"
#include "tests/graphics/HonestDrawings.h"
#include "tests/graphics/MetafileWriter.h"
#include "tests/graphics/ToolOutput.h"
#include "tests/support/LoadBytes.h"
#include "tests/support/WorkCost.h"

namespace {

using mftest::EmfWriter;
using mftest::WmfWriter;

// Colours as the records store them (red in the low byte).
constexpr std::uint32_t kYellow = 0x00FFFF, kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;
constexpr std::uint32_t kMagenta = 0xFF00FF, kTeal = 0x808000, kWhite = 0xFFFFFF, kBlack = 0;

auto Load(const std::vector<std::uint8_t>& bytes) { return testenv::LoadBytes<TMetafile>(bytes); }

std::unique_ptr<TBitmap> Render(TMetafile& metafile, int width, int height, TColor background = clWhite)
{
    auto page = std::make_unique<TBitmap>(width, height, pf24bit);
    page->Canvas().Brush.Color = background;
    page->Canvas().FillRect({0, 0, width, height});
    page->Canvas().StretchDraw({0, 0, width, height}, metafile);
    return page;
}

std::uint32_t Rgb(const TBitmap& page, int x, int y) { return rtl::GetLE24(page.ScanLine(y) + 3 * x); }

// One drawing, written once as a Windows metafile and once as an enhanced
// metafile, on a logical window of 400 x 300 units.
class Scene {
public:
    Scene() : emf_({0, 0, 4000, 3000}, {1000, 1000}, {100, 100})
    {
        wmf_.Record(0x0103, {8}).Record(0x020B, {0, 0}).Record(0x020C, {300, 400});
        emf_.Record(17, {8}).Record(9, {400, 300}).Record(11, {400, 300});
    }

    Scene& Brush(std::uint32_t color, int style = 0)
    {
        wmf_.Record(0x02FC, {style, WmfWriter::Low(color), WmfWriter::High(color), 0}).Record(0x012D, {slot_});
        emf_.Record(39, {slot_ + 1, style, color, 0}).Record(37, {slot_ + 1});
        ++slot_;
        return *this;
    }
    Scene& Pen(std::uint32_t color, int width, int style = 0)
    {
        wmf_.Record(0x02FA, {style, width, 0, WmfWriter::Low(color), WmfWriter::High(color)}).Record(0x012D, {slot_});
        emf_.Record(38, {slot_ + 1, style, width, 0, color}).Record(37, {slot_ + 1});
        ++slot_;
        return *this;
    }
    Scene& Rectangle(int l, int t, int r, int b)
    {
        wmf_.Record(0x041B, {b, r, t, l});
        emf_.Record(43, {l, t, r, b});
        return *this;
    }
    Scene& Ellipse(int l, int t, int r, int b)
    {
        wmf_.Record(0x0418, {b, r, t, l});
        emf_.Record(42, {l, t, r, b});
        return *this;
    }
    Scene& RoundRect(int l, int t, int r, int b, int w, int h)
    {
        wmf_.Record(0x061C, {h, w, b, r, t, l});
        emf_.Record(44, {l, t, r, b, w, h});
        return *this;
    }
    Scene& Pie(int l, int t, int r, int b, TPoint start, TPoint end)
    {
        wmf_.Record(0x081A, {end.Y, end.X, start.Y, start.X, b, r, t, l});
        emf_.Record(47, {l, t, r, b, start.X, start.Y, end.X, end.Y});
        return *this;
    }
    Scene& Polygon(const std::vector<TPoint>& points) { return Poly(0x0324, 86, points); }
    Scene& Polyline(const std::vector<TPoint>& points) { return Poly(0x0325, 87, points); }
    Scene& IntersectClip(int l, int t, int r, int b)
    {
        wmf_.Record(0x0416, {b, r, t, l});
        emf_.Record(30, {l, t, r, b});
        return *this;
    }
    Scene& Save()
    {
        wmf_.Record(0x001E, {});
        emf_.Record(33, {});
        return *this;
    }
    Scene& Restore()
    {
        wmf_.Record(0x0127, {-1});
        emf_.Record(34, {-1});
        return *this;
    }
    // A 24-bit picture stretched into the rectangle.
    Scene& Picture(int l, int t, int r, int b, int width, int height, const std::vector<std::uint32_t>& rgb)
    {
        const std::vector<std::uint8_t> dib = mftest::Dib24(width, height, rgb);
        wmf_.Record(0x0F43, {0x0020, 0x00CC, 0, height, width, 0, 0, b - t, r - l, t, l}, dib);
        std::vector<std::uint8_t> header(dib.begin(), dib.begin() + 40), bits(dib.begin() + 40, dib.end());
        std::vector<std::uint8_t> raw = header;
        raw.insert(raw.end(), bits.begin(), bits.end());
        emf_.Record(81,
                    {l, t, r, b, l, t, 0, 0, width, height, 8 + 72, 40, 8 + 72 + 40,
                     static_cast<std::int64_t>(bits.size()), 0, 0x00CC0020, r - l, b - t},
                    raw);
        return *this;
    }

    std::vector<std::uint8_t> Wmf() const { return wmf_.Bytes(true, {0, 0, 400, 300}, 96); }
    std::vector<std::uint8_t> Emf() const { return emf_.Bytes(); }
    WmfWriter& WmfRecords() { return wmf_; }
    EmfWriter& EmfRecords() { return emf_; }

private:
    Scene& Poly(int wmfFunction, std::uint32_t emfType, const std::vector<TPoint>& points)
    {
        std::vector<std::uint8_t> wmfPoints, emfPoints;
        for (const TPoint& p : points) {
            mftest::Put16(wmfPoints, p.X), mftest::Put16(wmfPoints, p.Y);
            mftest::Put16(emfPoints, p.X), mftest::Put16(emfPoints, p.Y);
        }
        wmf_.Record(wmfFunction, {static_cast<int>(points.size())}, wmfPoints);
        emf_.Record(emfType, {0, 0, 400, 300, static_cast<std::int64_t>(points.size())}, emfPoints);
        return *this;
    }

    WmfWriter wmf_;
    EmfWriter emf_;
    int slot_ = 0;
};

// The shapes every metafile uses and a clipped band, on a
// yellow ground that covers the whole window (ImageMagick's reader sizes
// the picture by what is drawn).
Scene ConformanceScene()
{
    Scene scene;
    scene.Brush(kYellow).Pen(0, 0, 5).Rectangle(0, 0, 401, 301);
    scene.Brush(kRed).Pen(kBlue, 4).Rectangle(50, 50, 350, 250);
    scene.Brush(kGreen).Ellipse(150, 120, 300, 280);
    scene.Brush(kMagenta).Pen(kBlack, 1).Polygon({{60, 200}, {120, 60}, {180, 200}});
    scene.Pen(kTeal, 6).Polyline({{200, 30}, {380, 30}, {380, 140}});
    scene.Brush(kBlue).Pen(kBlack, 2).Pie(250, 150, 390, 290, {390, 220}, {320, 150});
    scene.Brush(kWhite).RoundRect(20, 230, 140, 290, 30, 30);
    scene.Save().IntersectClip(0, 0, 200, 300).Brush(kBlack).Pen(0, 0, 5).Rectangle(10, 8, 390, 22).Restore();
    return scene;
}

// The share of differing pixels among those inside an area of one colour
// (their 5 x 5 neighbourhood) in the reference. Edges are left out: there
// the reference smooths and the raster rules place pixels differently, but
// a shape drawn elsewhere, in another colour or not at all changes areas.
double Mismatch(const TBitmap& ours, const tooltest::RgbImage& reference)
{
    const int w = ours.Width(), h = ours.Height();
    auto split = [](std::uint32_t rgb) {
        return std::array<int, 3>{static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                                  static_cast<int>(rgb & 0xFF)};
    };
    auto theirs = [&](int x, int y) {
        const std::uint8_t* p = reference.At(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto close = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) <= 48 && std::abs(a[1] - b[1]) <= 48 && std::abs(a[2] - b[2]) <= 48;
    };
    auto flat = [&](auto colorAt, int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (!close(colorAt(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1)), colorAt(x, y)))
                    return false;
        return true;
    };
    int counted = 0, differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!flat(theirs, x, y))
                continue;
            ++counted;
            differing += !close(split(Rgb(ours, x, y)), theirs(x, y));
        }
    return counted == 0 ? 1.0 : static_cast<double>(differing) / counted;
}

class MetafileConformanceTest : public ::testing::Test {
protected:
    // ImageMagick draws the Windows metafile at `dpi`, its box being 96 units per inch.
    tooltest::RgbImage Reference(const std::vector<std::uint8_t>& wmf, int dpi)
    {
        tooltest::WriteBytes(folder.File("scene.wmf"), wmf);
        tooltest::Shell("convert -density " + std::to_string(dpi) + " " + folder.File("scene.wmf") +
                        " -background white -flatten -depth 8 " + folder.File("reference.ppm"));
        return tooltest::ReadNetpbm(folder.File("reference.ppm"));
    }

    tooltest::ScratchFolder folder;
};

TEST_F(MetafileConformanceTest, BothFormatsDrawLikeTheReferenceAtAnySize)
{
    const Scene scene = ConformanceScene();
    for (const int scale : {1, 2}) {
        const tooltest::RgbImage reference = Reference(scene.Wmf(), 96 * scale);
        ASSERT_EQ(reference.Width, 400 * scale);
        ASSERT_EQ(reference.Height, 300 * scale);
        for (const auto& [name, bytes] : {std::pair{"WMF", scene.Wmf()}, std::pair{"EMF", scene.Emf()}}) {
            auto metafile = Load(bytes);
            auto ours = Render(*metafile, reference.Width, reference.Height);
            EXPECT_LT(Mismatch(*ours, reference), 0.005) << name << " at " << scale << "x";
        }
    }
}

TEST_F(MetafileConformanceTest, TheMeasureTellsAWrongDrawingApart)
{
    const tooltest::RgbImage reference = Reference(ConformanceScene().Wmf(), 96);
    Scene shifted = ConformanceScene();
    shifted.Brush(kGreen).Pen(0, 0, 5).Ellipse(170, 120, 320, 280); // the circle 20 units to the right
    auto metafile = Load(shifted.Wmf());
    EXPECT_GT(Mismatch(*Render(*metafile, 400, 300), reference), 0.01);
}

TEST(Metafile, TheNaturalSizeComesFromTheBoxTheFrameOrTheWindow)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int width, height;
        bool enhanced;
    };
    WmfWriter plain;
    plain.Record(0x0103, {8}).Record(0x020B, {10, 20}).Record(0x020C, {150, 250}).Record(0x041B, {100, 100, 20, 20});
    WmfWriter shapesOnly;
    shapesOnly.Record(0x041B, {90, 130, 10, 30});
    const Case cases[] = {
        {"placeable, 1440 units per inch",
         WmfWriter().Record(0x041B, {10, 10, 0, 0}).Bytes(true, {0, 0, 2880, 1440}, 1440), 192, 96, false},
        {"placeable, 96 units per inch, negative box", WmfWriter().Bytes(true, {400, 300, 0, 0}, 96), 400, 300, false},
        {"plain with a window", plain.Bytes(false), 250, 150, false},
        {"plain without a window: the shapes' box", shapesOnly.Bytes(false), 100, 80, false},
        {"enhanced: the frame at 96 dpi", EmfWriter({0, 0, 2540, 5080}, {1000, 1000}, {100, 100}).Bytes(), 96, 192,
         true},
    };
    for (const Case& c : cases) {
        auto metafile = Load(c.bytes);
        EXPECT_EQ(metafile->Width(), c.width) << c.name;
        EXPECT_EQ(metafile->Height(), c.height) << c.name;
        EXPECT_EQ(metafile->Enhanced(), c.enhanced) << c.name;
        EXPECT_TRUE(metafile->Transparent()) << c.name;
    }
}

// A TEXTOUT record: the length, the characters padded to a whole word,
// then y and x.
void TextOut(WmfWriter& wmf, const std::string& text, int x, int y)
{
    std::vector<std::uint8_t> body(text.begin(), text.end());
    if (body.size() % 2)
        body.push_back(0);
    mftest::Put16(body, y);
    mftest::Put16(body, x);
    wmf.Record(0x0521, {static_cast<int>(text.size())}, body);
}

// An EXTTEXTOUT record of five characters, each `advance` units wide.
void ExtTextOut(WmfWriter& wmf, int x, int y, int advance)
{
    std::vector<std::uint8_t> body = {'W', 'o', 'l', 'k', 'e', 0};
    for (int i = 0; i < 5; ++i)
        mftest::Put16(body, advance);
    wmf.Record(0x0A32, {y, x, 5, 0}, body);
}

void Font(WmfWriter& wmf, int height, int escapement, int slot)
{
    wmf.Record(0x02FB, {height, 0, escapement, escapement, 400, 0, 0, 0, 0}, {'A', 'r', 'i', 'a', 'l', 0});
    wmf.Record(0x012D, {slot});
}

// Twenty-two lines of text, and neither a window nor a mapping mode.
WmfWriter TwentyTwoLines()
{
    WmfWriter wmf;
    Font(wmf, -14, 0, 0);
    for (int line = 1; line <= 22; ++line)
        TextOut(wmf, "Eintrag " + std::to_string(line), 0, 18 * (line - 1));
    return wmf;
}

// A plain file that sets no window is as large as what its records draw, in
// logical units, its text as its font and alignment place its cell.
TEST(Metafile, APlainFileWithoutAWindowIsAsLargeAsWhatItDraws)
{
    struct Case {
        const char* Name;
        std::function<void(WmfWriter&)> Records;
        int Width, Height;
    };
    const std::vector<std::uint8_t> dib = mftest::Dib24(1, 1, {0xFF0000});
    TBitmap measure(1, 1);
    measure.Canvas().Font.SetHeight(0);
    const TSize defaultCell = measure.Canvas().TextExtent("Wolkendecke");
    const Case cases[] = {
        {"a stretched bitmap",
         [&](WmfWriter& w) {
             w.Record(0x0F43, {0x0020, 0x00CC, 0, 1, 1, 0, 0, 200, 300, 20, 10}, dib);
         },
         300, 200},
        {"a bitmap block and a pattern fill",
         [&](WmfWriter& w) {
             w.Record(0x0940, {0x0020, 0x00CC, 0, 0, 50, 40, 30, 20}, dib);
             w.Record(0x061D, {0x0021, 0x00F0, 10, 10, 100, 100});
         },
         90, 80},
        {"a poly-polygon and a pixel",
         [](WmfWriter& w) {
             w.Record(0x0538, {2, 3, 3, 0, 0, 40, 0, 0, 40, 100, 100, 140, 100, 100, 120});
             w.Record(0x041F, {0, 0, 150, 160});
         },
         160, 150},
        {"text without a font: the default font's cell", [](WmfWriter& w) { TextOut(w, "Wolkendecke", 0, 0); },
         defaultCell.cx, defaultCell.cy},
        {"text with its advances, right and bottom aligned",
         [](WmfWriter& w) {
             Font(w, 20, 0, 0);
             w.Record(0x012E, {2 | 8});
             ExtTextOut(w, 100, 100, 12);
             w.Record(0x0213, {100, 100}); // a line to the reference point
         },
         60, 20},
        {"text turned a quarter",
         [](WmfWriter& w) {
             Font(w, 20, 900, 0);
             ExtTextOut(w, 0, 100, 12);
         },
         20, 60},
        {"an origin without an extent",
         [](WmfWriter& w) {
             w.Record(0x020B, {500, 500}).Record(0x041B, {90, 130, 10, 30});
         },
         100, 80},
    };
    for (const Case& c : cases) {
        WmfWriter wmf;
        c.Records(wmf);
        auto metafile = Load(wmf.Bytes(false));
        EXPECT_EQ(metafile->Width(), c.Width) << c.Name;
        EXPECT_EQ(metafile->Height(), c.Height) << c.Name;
    }
}

// Twenty-two lines of text in a file that sets no window show as twenty-two
// lines, none cut at the picture's edges (their "g" reaches below the line):
// the same lines in a picture reaching 20 units further each way (by two
// moves, which draw nothing) show the same ink where they lie.
TEST(Metafile, APlainFileOfTextLinesShowsEveryLine)
{
    auto metafile = Load(TwentyTwoLines().Bytes(false));
    const int width = metafile->Width(), height = metafile->Height();
    ASSERT_GT(height, 18 * 21);
    auto page = Render(*metafile, width, height);
    auto inked = [](const TBitmap& drawn, int x, int y) { return Rgb(drawn, x, y) != 0xFFFFFFu; };
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < height; ++y) {
        bool any = false;
        for (int x = 0; x < width; ++x)
            any = any || inked(*page, x, y);
        lines += any && !inLine;
        inLine = any;
    }
    EXPECT_EQ(lines, 22);

    WmfWriter wider = TwentyTwoLines();
    wider.Record(0x0214, {-20, -20}).Record(0x0214, {height + 20, width + 20});
    auto margined = Load(wider.Bytes(false));
    ASSERT_EQ(margined->Width(), width + 40);
    ASSERT_EQ(margined->Height(), height + 40);
    auto whole = Render(*margined, width + 40, height + 40);
    int cut = 0;
    for (int y = 0; y < height + 40; ++y)
        for (int x = 0; x < width + 40; ++x) {
            const bool inside = x >= 20 && x < width + 20 && y >= 20 && y < height + 20;
            cut += inked(*whole, x, y) != (inside && inked(*page, x - 20, y - 20));
        }
    EXPECT_EQ(cut, 0);
}

// A plain file of text that sets no window is as large as its text fills
// in its font: drawn at that size, the longest line's ink ends within a few
// pixels of the right edge and the first line's starts within the font's
// leading of the top, whatever size, alignment and font the text has.
TEST(Metafile, APlainFileOfTextIsAsLargeAsItsText)
{
    struct Case {
        const char* Name;
        std::function<void(WmfWriter&)> Records;
        int FontHeight; // pixels of the characters
    };
    const Case cases[] = {
        {"three lines of 14 pixels",
         [](WmfWriter& w) {
             Font(w, -14, 0, 0);
             for (int line = 0; line < 3; ++line)
                 TextOut(w, "Wolkendecke ueber dem Tal " + std::to_string(line), 0, 18 * line);
         },
         14},
        {"a line of 40 pixels on its baseline",
         [](WmfWriter& w) {
             Font(w, -40, 0, 0);
             w.Record(0x012E, {24});
             TextOut(w, "Grundlinie", 10, 100);
         },
         40},
        {"a cell of 60 pixels on its bottom, the larger font made first",
         [](WmfWriter& w) {
             Font(w, 60, 0, 0);
             Font(w, 300, 0, 1);
             w.Record(0x012D, {0});
             w.Record(0x012E, {8});
             TextOut(w, "Unterkante", 0, 300);
         },
         48},
        {"the default font", [](WmfWriter& w) { TextOut(w, "Wolkendecke", 0, 0); }, 12},
    };
    for (const Case& c : cases) {
        WmfWriter wmf;
        c.Records(wmf);
        auto metafile = Load(wmf.Bytes(false));
        auto page = Render(*metafile, metafile->Width(), metafile->Height());
        int right = -1, top = page->Height();
        for (int y = 0; y < page->Height(); ++y)
            for (int x = 0; x < page->Width(); ++x)
                if (Rgb(*page, x, y) != 0xFFFFFFu)
                    right = std::max(right, x), top = std::min(top, y);
        ASSERT_GE(right, 0) << c.Name;
        EXPECT_LE(page->Width() - 1 - right, std::max(3, c.FontHeight / 8)) << c.Name << ", width " << page->Width();
        EXPECT_LE(top, c.FontHeight / 3) << c.Name << ", height " << page->Height();
    }
}

TEST(Metafile, APlainFileDrawsItsWindowIntoTheRectangle)
{
    WmfWriter plain;
    plain.Record(0x0103, {8}).Record(0x020B, {100, 100}).Record(0x020C, {200, 200});
    plain.Record(0x02FC, {0, WmfWriter::Low(kRed), WmfWriter::High(kRed), 0}).Record(0x012D, {0});
    plain.Record(0x02FA, {5, 0, 0, 0, 0}).Record(0x012D, {1});
    plain.Record(0x041B, {300, 300, 100, 200}); // the window's right half
    auto metafile = Load(plain.Bytes(false));
    auto page = Render(*metafile, 40, 40);
    EXPECT_EQ(Rgb(*page, 5, 20), 0xFFFFFFu);
    EXPECT_EQ(Rgb(*page, 25, 5), 0xFF0000u);
    EXPECT_EQ(Rgb(*page, 38, 38), 0xFF0000u); // without a pen one pixel short of the edges
    EXPECT_EQ(Rgb(*page, 39, 39), 0xFFFFFFu);
}

TEST(Metafile, PicturesAreStretchedIntoTheirRectangleTopRowFirst)
{
    const std::vector<std::uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                                0x000000, 0x808080, 0xFFFF00, 0x00FFFF};
    Scene scene;
    scene.Picture(200, 260, 240, 290, 4, 2, colours);
    for (const bool enhanced : {false, true}) {
        auto metafile = Load(enhanced ? scene.Emf() : scene.Wmf());
        auto page = Render(*metafile, 400, 300, clFuchsia);
        // Each source pixel covers 10 x 15 pixels of the page.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(Rgb(*page, 205 + 10 * column, 267 + 15 * row),
                          colours[static_cast<std::size_t>(row * 4 + column)])
                    << (enhanced ? "EMF" : "WMF") << " row " << row << " column " << column;
        EXPECT_EQ(Rgb(*page, 199, 270), 0xFF00FFu);
        EXPECT_EQ(Rgb(*page, 240, 270), 0xFF00FFu);
        EXPECT_EQ(Rgb(*page, 220, 259), 0xFF00FFu);
        EXPECT_EQ(Rgb(*page, 220, 290), 0xFF00FFu);
    }
}

TEST(Metafile, RecordsItDoesNotKnowArePassedOver)
{
    for (const bool enhanced : {false, true}) {
        Scene scene;
        scene.WmfRecords().Record(0x0626, {15, 4, 1, 2, 3, 4}); // a printer escape
        scene.WmfRecords().Record(0x7777, {1, 2, 3});
        scene.EmfRecords().Record(70, {8, 0x2B464D45, 1, 2}); // a comment
        scene.EmfRecords().Record(9999, {1, 2, 3});
        scene.Brush(kRed).Pen(0, 0, 5).Rectangle(0, 0, 400, 300);
        auto metafile = Load(enhanced ? scene.Emf() : scene.Wmf());
        EXPECT_EQ(Rgb(*Render(*metafile, 40, 30), 20, 15), 0xFF0000u) << (enhanced ? "EMF" : "WMF");
    }
}

TEST(Metafile, ADamagedFileIsRefusedWithTheReadersMessageAndKeepsThePicture)
{
    const std::vector<std::uint8_t> good = ConformanceScene().Wmf();
    const std::vector<std::uint8_t> goodEmf = ConformanceScene().Emf();
    auto patched = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* format;
    };
    const Case cases[] = {
        {"nothing", {}, "WMF"},
        {"a placeable key alone", {0xD7, 0xCD, 0xC6, 0x9A}, "WMF"},
        {"a header that is not one", patched(good, 24, 5, 2), "WMF"},
        {"the file ends inside a record", std::vector<std::uint8_t>(good.begin(), good.end() - 40), "WMF"},
        {"a record of no size", patched(good, 40, 0, 4), "WMF"},
        {"a record larger than the file", patched(good, 40, 0x7FFFFFFF, 4), "WMF"},
        {"a placeable box of no width", patched(good, 10, 0, 2), "WMF"},
        {"an enhanced file longer than its bytes", patched(goodEmf, 48, 0xFFFFFF00, 4), "EMF"},
        {"an enhanced record of odd size", patched(goodEmf, 92, 13, 4), "EMF"},
        {"an enhanced record beyond the end", patched(goodEmf, 92, 0x10000000, 4), "EMF"},
        {"an enhanced header too short", patched(goodEmf, 4, 40, 4), "EMF"},
    };
    for (const Case& c : cases) {
        auto metafile = Load(good);
        TMemoryStream stream;
        stream.WriteBuffer(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
        stream.SetPosition(0);
        try {
            metafile->LoadFromStream(stream);
            ADD_FAILURE() << c.name << " was read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message,
                      std::string("Bild konnte nicht geladen werden. Ungültiges oder unerwartetes ") + c.format +
                          " Bildformat.")
                << c.name;
        }
        EXPECT_FALSE(metafile->Empty()) << c.name;
        EXPECT_EQ(metafile->Width(), 400) << c.name;
    }
}

TEST(Metafile, ShapesFarBeyondThePictureAreCutNotWalked)
{
    // A window of one unit stretched over the page: the file's coordinates
    // land millions of pixels away, and its pen is wider than the page.
    Scene scene;
    scene.WmfRecords().Record(0x020C, {1, 1});
    scene.EmfRecords().Record(9, {1, 1});
    scene.Brush(kRed).Pen(0, 0, 5);
    for (int i = 0; i < 50; ++i)
        scene.Ellipse(-30000, -30000, 30000, 30000).Polygon({{-32000, -32000}, {32000, -32000}, {0, 32000}});
    scene.Pen(kBlue, 30000);
    for (int i = 0; i < 50; ++i)
        scene.Polyline({{-32000, 20000}, {32000, 20000}, {32000, -20000}}).Ellipse(-20000, -20000, 20000, 20000);
    for (const bool enhanced : {false, true}) {
        auto metafile = Load(enhanced ? scene.Emf() : scene.Wmf());
        const auto start = std::chrono::steady_clock::now();
        auto page = Render(*metafile, 200, 150);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << enhanced;
        int red = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                red += Rgb(*page, x, y) == 0xFF0000u;
        EXPECT_EQ(red, 200 * 150) << (enhanced ? "EMF" : "WMF"); // filled, and no far outline reaches in
    }
}

// The records that fill outlines, each given a square with a square inside
// it: under ALTERNATE the inner one is a hole, under WINDING only when it
// runs the other way round. Charts draw their frame and bars so.
enum class FillRecord { EmfPolyPolygon16, EmfPolyPolygon, WmfPolyPolygon, FillPath, StrokeAndFillPath, ClipPath };

std::vector<std::uint8_t> SquareInSquare(FillRecord record, int fillMode, bool innerRunsBack)
{
    const std::vector<TPoint> outer = {{100, 50}, {300, 50}, {300, 250}, {100, 250}}; // clockwise on the page
    const std::vector<TPoint> inner = innerRunsBack
        ? std::vector<TPoint>{{150, 200}, {250, 200}, {250, 100}, {150, 100}}
        : std::vector<TPoint>{{150, 100}, {250, 100}, {250, 200}, {150, 200}};
    Scene scene;
    scene.WmfRecords().Record(0x0106, {fillMode});
    scene.EmfRecords().Record(19, {fillMode});
    scene.Brush(kRed).Pen(0, 0, 5);
    EmfWriter& emf = scene.EmfRecords();
    std::vector<std::uint8_t> points16, points32;
    for (const auto* ring : {&outer, &inner})
        for (const TPoint& p : *ring) {
            mftest::Put16(points16, p.X), mftest::Put16(points16, p.Y);
            mftest::Put32(points32, p.X), mftest::Put32(points32, p.Y);
        }
    switch (record) {
    case FillRecord::EmfPolyPolygon16: emf.Record(91, {100, 50, 300, 250, 2, 8, 4, 4}, points16); break;
    case FillRecord::EmfPolyPolygon: emf.Record(8, {100, 50, 300, 250, 2, 8, 4, 4}, points32); break;
    case FillRecord::WmfPolyPolygon: {
        std::vector<std::uint8_t> counts;
        mftest::Put16(counts, 4);
        counts.insert(counts.end(), points16.begin(), points16.end());
        scene.WmfRecords().Record(0x0538, {2, 4}, counts);
        return scene.Wmf();
    }
    default:
        emf.Record(59, {}); // a path of two closed figures
        for (const auto* ring : {&outer, &inner}) {
            emf.Record(27, {(*ring)[0].X, (*ring)[0].Y});
            for (std::size_t i = 1; i < ring->size(); ++i)
                emf.Record(54, {(*ring)[i].X, (*ring)[i].Y});
            emf.Record(61, {});
        }
        emf.Record(60, {});
        if (record == FillRecord::FillPath)
            emf.Record(62, {100, 50, 300, 250});
        else if (record == FillRecord::StrokeAndFillPath)
            emf.Record(63, {100, 50, 300, 250});
        else
            scene.EmfRecords().Record(67, {RGN_COPY}), scene.Rectangle(0, 0, 401, 301);
    }
    return scene.Emf();
}

TEST(Metafile, AnInnerOutlineIsAHoleAsTheFillModeAndItsDirectionSay)
{
    const std::pair<FillRecord, const char*> records[] = {
        {FillRecord::EmfPolyPolygon16, "EMR_POLYPOLYGON16"},      {FillRecord::EmfPolyPolygon, "EMR_POLYPOLYGON"},
        {FillRecord::WmfPolyPolygon, "META_POLYPOLYGON"},         {FillRecord::FillPath, "EMR_FILLPATH"},
        {FillRecord::StrokeAndFillPath, "EMR_STROKEANDFILLPATH"}, {FillRecord::ClipPath, "EMR_SELECTCLIPPATH"},
    };
    for (const auto& [record, name] : records)
        for (const int fillMode : {ALTERNATE, WINDING})
            for (const bool innerRunsBack : {false, true}) {
                auto metafile = Load(SquareInSquare(record, fillMode, innerRunsBack));
                auto page = Render(*metafile, 400, 300);
                const bool hole = fillMode == ALTERNATE || innerRunsBack;
                const std::string what = std::string(name) + (fillMode == WINDING ? ", winding" : ", alternate") +
                    (innerRunsBack ? ", inner square running back" : ", both running one way");
                EXPECT_EQ(Rgb(*page, 200, 150), hole ? 0xFFFFFFu : 0xFF0000u) << what;
                EXPECT_EQ(Rgb(*page, 120, 150), 0xFF0000u) << what;
                EXPECT_EQ(Rgb(*page, 50, 150), 0xFFFFFFu) << what;
            }
}

// Text of a record against the same text drawn on a canvas where the
// alignment puts it: the baseline or the bottom of the cell on the
// reference point, centred or ended there, turned by the escapement.
TEST(Metafile, TextSitsWhereItsAlignmentAndEscapementPutIt)
{
    struct Case {
        unsigned align;
        int escapement;
    };
    const Case cases[] = {{0, 0}, {24, 0}, {8 | 6, 0}, {2, 0}, {24, 900}, {0, 2700}};
    const std::string text = "Wolke";
    const std::vector<std::uint8_t> face = {'A', 'r', 'i', 'a', 'l', 0};
    for (const Case& c : cases) {
        // TEXTOUT: the length, the characters padded to a whole word, then y and x.
        std::vector<std::uint8_t> body(text.begin(), text.end());
        if (body.size() % 2)
            body.push_back(0);
        mftest::Put16(body, 100);
        mftest::Put16(body, 100);
        WmfWriter wmf;
        wmf.Record(0x0103, {8}).Record(0x020B, {0, 0}).Record(0x020C, {200, 200});
        wmf.Record(0x0102, {1}).Record(0x0209, {0, 0}).Record(0x012E, {static_cast<int>(c.align)});
        wmf.Record(0x02FB, {-24, 0, c.escapement, c.escapement, 400, 0, 0, 0, 0}, face).Record(0x012D, {0});
        wmf.Record(0x0521, {static_cast<int>(text.size())}, body);
        auto metafile = Load(wmf.Bytes(true, {0, 0, 200, 200}, 96));
        auto ours = Render(*metafile, 200, 200);

        auto expected = std::make_unique<TBitmap>(200, 200, pf24bit);
        TCanvas& canvas = expected->Canvas();
        canvas.Brush.Color = clWhite;
        canvas.FillRect({0, 0, 200, 200});
        canvas.Brush.Style = bsClear;
        canvas.Font.SetName("Arial");
        canvas.Font.SetHeight(-24);
        canvas.Font.SetColor(clBlack);
        canvas.Font.SetOrientation(c.escapement);
        const int width = canvas.TextWidth(text);
        const gfx::TTextMetric metrics = gfx::GetTextMetrics(canvas);
        const int u = (c.align & 6) == 6 ? -width / 2 : (c.align & 2) ? -width : 0;
        const int v = (c.align & 24) == 24 ? -metrics.tmAscent : (c.align & 8) ? -metrics.tmHeight : 0;
        // Turn (u, v) with the text: quarter turns only in this table.
        const int q = c.escapement / 900;
        const TPoint turned = q == 0 ? TPoint{u, v} : q == 1 ? TPoint{v, -u} : TPoint{-v, u};
        canvas.TextOut(100 + turned.X, 100 + turned.Y, text);
        int differing = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                differing += Rgb(*ours, x, y) != Rgb(*expected, x, y);
        EXPECT_EQ(differing, 0) << "align " << c.align << ", escapement " << c.escapement;
    }
}

// The four quarters of a square box of 1369 units in red, green, blue and
// yellow, in logical units from the box's top-left corner; the yellow ground
// and the right and bottom quarters reach beyond the box, to be cut by it.
struct Quarter {
    std::uint32_t color;
    int left, top, right, bottom;
};
constexpr int kHalf = 684, kBeyond = 1400;
constexpr Quarter kQuarters[] = {{kYellow, 0, 0, kBeyond, kBeyond},
                                 {kRed, 0, 0, kHalf + 1, kHalf + 1},
                                 {kGreen, kHalf, 0, kBeyond, kHalf + 1},
                                 {kBlue, 0, kHalf, kHalf + 1, kBeyond}};

// The quarters as a placeable metafile of the box, drawn after `setUp` has
// set the records' own window and viewport; `upwards` for a window whose y
// grows upwards (the box's top then at its top + 1369).
std::vector<std::uint8_t> QuartersWmf(const TRect& box, const std::function<void(WmfWriter&)>& setUp,
                                      bool upwards = false)
{
    WmfWriter wmf;
    setUp(wmf);
    wmf.Record(0x02FA, {5, 0, 0, 0, 0}).Record(0x012D, {0}); // no pen
    auto y = [&](int down) { return upwards ? box.Top + 1369 - down : box.Top + down; };
    int slot = 1;
    for (const Quarter& q : kQuarters) {
        wmf.Record(0x02FC, {0, WmfWriter::Low(q.color), WmfWriter::High(q.color), 0}).Record(0x012D, {slot++});
        wmf.Record(0x041B, {y(q.bottom), box.Left + q.right, y(q.top), box.Left + q.left});
    }
    return wmf.Bytes(true, box, 1200);
}

// The same quarters as an enhanced metafile recorded on a 1200-dpi device,
// its frame the box's 1369 units in hundredths of a millimetre.
std::vector<std::uint8_t> QuartersEmf()
{
    EmfWriter emf({0, 0, 2898, 2898}, {12000, 12000}, {254, 254});
    emf.Record(17, {8}).Record(9, {1369, 1369}).Record(11, {1369, 1369});
    emf.Record(38, {1, 5, 0, 0, 0}).Record(37, {1});
    for (const Quarter& q : kQuarters)
        emf.Record(39, {2, 0, q.color, 0}).Record(37, {2}).Record(43, {q.left, q.top, q.right, q.bottom});
    return emf.Bytes();
}

// A placeable box names the part of the logical plane the picture shows:
// wherever the window and viewport the records set up put it, in whatever
// order they come, the box's quarters fill the picture's quarters, neither
// moved nor cut, as the enhanced twin draws them, at any size. A window or
// viewport that one part of the drawing sets for itself moves that part
// only.
TEST(Metafile, APlaceablePictureShowsItsBoxWhateverWindowItsRecordsSet)
{
    const TRect square{0, 0, 1369, 1369};
    auto window = [](int x, int y, int cx, int cy) {
        return [=](WmfWriter& wmf) { wmf.Record(0x0103, {8}).Record(0x020B, {y, x}).Record(0x020C, {cy, cx}); };
    };
    auto modeLast = [](WmfWriter& wmf) { wmf.Record(0x020C, {1369, 1369}).Record(0x020B, {0, 0}).Record(0x0103, {8}); };
    // After the set-up, a first small part drawn inside a saved state under
    // a window or viewport origin of its own (which puts it off the picture).
    auto firstPartMovedBy = [&](int function) {
        return [=](WmfWriter& wmf) {
            modeLast(wmf);
            wmf.Record(0x001E, {}).Record(function, {200, 200}).Record(0x041B, {10, 10, 0, 0}).Record(0x0127, {-1});
        };
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"the records' window on the box", QuartersWmf(square, window(0, 0, 1369, 1369))},
        {"no window of their own", QuartersWmf(square, [](WmfWriter&) {})},
        {"their window's origin away from the box", QuartersWmf(square, window(-300, -300, 1369, 1369))},
        {"their window twice the box", QuartersWmf(square, window(0, 0, 2738, 2738))},
        {"a viewport of their own",
         QuartersWmf(square,
                     [&](WmfWriter& wmf) {
                         window(0, 0, 1369, 1369)(wmf);
                         wmf.Record(0x020D, {200, 200}).Record(0x020E, {500, 500});
                     })},
        {"the box away from the origin", QuartersWmf({1000, -500, 2369, 869}, window(0, 0, 1369, 1369))},
        {"their window's y growing upwards", QuartersWmf(square, window(0, 1369, 1369, -1369), true)},
        {"the mapping mode after the window", QuartersWmf(square, modeLast)},
        {"a first part under a window origin of its own", QuartersWmf(square, firstPartMovedBy(0x020B))},
        {"a first part under a viewport origin of its own", QuartersWmf(square, firstPartMovedBy(0x020D))},
    };
    auto twin = Load(QuartersEmf());
    for (const int size : {60, 110, 300}) {
        auto expected = Render(*twin, size, size);
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int half = size / 2;
                if (std::abs(x - half) <= 1 || std::abs(y - half) <= 1)
                    continue; // where two quarters meet
                wrong += Rgb(*expected, x, y) !=
                    (y < half ? (x < half ? 0xFF0000u : 0x00FF00u) : (x < half ? 0x0000FFu : 0xFFFF00u));
            }
        ASSERT_EQ(wrong, 0) << "the enhanced twin at " << size;
        for (const Case& c : cases) {
            auto metafile = Load(c.bytes);
            EXPECT_EQ(metafile->Width(), 110) << c.name; // 1369 units at 1200 per inch
            auto page = Render(*metafile, size, size);
            int differing = 0;
            std::string first;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (Rgb(*page, x, y) != Rgb(*expected, x, y) && differing++ == 0)
                        first = std::to_string(x) + ", " + std::to_string(y);
            EXPECT_EQ(differing, 0) << c.name << " at " << size << ": first at " << first;
        }
    }
}

// A pen wider than a pixel covers the pixels whose centres lie within half
// its width of the line (round corners and ends), each of them once: a
// mixing pen mode mixes a pixel once even where the line comes back.
TEST(Metafile, AWidePenCoversWhatLiesWithinHalfItsWidthOnce)
{
    struct Case {
        const char* name;
        std::vector<TPoint> points;
        int rop2;
        std::uint32_t covered; // as the page shows it, red in the high byte
    };
    const Case cases[] = {
        {"a straight piece", {{20, 50}, {80, 50}}, 13, 0xFF0000},
        {"a corner", {{20, 20}, {70, 20}, {70, 80}}, 13, 0xFF0000},
        {"a slanted piece", {{15, 85}, {85, 30}}, 13, 0xFF0000},
        {"a line folding back, mixed in once", {{20, 50}, {80, 50}, {30, 50}}, 7, 0x00FFFF},
    };
    auto distance = [](double px, double py, TPoint a, TPoint b) {
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        const double t = std::clamp(((px - a.X) * dx + (py - a.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(px - a.X - t * dx, py - a.Y - t * dy);
    };
    for (const Case& c : cases) {
        WmfWriter wmf;
        wmf.Record(0x0103, {8}).Record(0x020B, {0, 0}).Record(0x020C, {100, 100}).Record(0x0104, {c.rop2});
        wmf.Record(0x02FA, {0, 9, 0, WmfWriter::Low(kRed), WmfWriter::High(kRed)}).Record(0x012D, {0});
        std::vector<std::uint8_t> points;
        for (const TPoint& p : c.points)
            mftest::Put16(points, p.X), mftest::Put16(points, p.Y);
        wmf.Record(0x0325, {static_cast<int>(c.points.size())}, points);
        auto metafile = Load(wmf.Bytes(true, {0, 0, 100, 100}, 96));
        auto page = Render(*metafile, 100, 100);
        int wrong = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                // Whole numbers name pixels: the line runs through their centres.
                double nearest = 1e9;
                for (std::size_t i = 0; i + 1 < c.points.size(); ++i)
                    nearest = std::min(nearest, distance(x, y, c.points[i], c.points[i + 1]));
                wrong += Rgb(*page, x, y) != (nearest < 4.5 ? c.covered : 0xFFFFFFu);
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

// The outline of a square (100, 100)-(300, 300) of a window of 400 x 400
// units, drawn with a black pen `penWidth` units wide and no brush. The
// placeable box's 400 units are 16 pixels at its own size.
std::vector<std::uint8_t> OutlinedSquareWmf(int penWidth)
{
    WmfWriter wmf;
    wmf.Record(0x02FA, {0, penWidth, 0, 0, 0}).Record(0x012D, {0});
    wmf.Record(0x02FC, {1, 0, 0, 0}).Record(0x012D, {1});
    wmf.Record(0x041B, {300, 300, 100, 100});
    return wmf.Bytes(true, {0, 0, 400, 400}, 2400);
}

// The same square as an enhanced metafile recorded on a device of 10 pixels
// per millimetre, its window of 400 x 400 units laid onto `viewport` device
// pixels and its frame as large: 42 x 42 is 16 pixels at its own size.
std::vector<std::uint8_t> OutlinedSquareEmf(const std::function<void(EmfWriter&)>& pen, TSize viewport = {42, 42})
{
    EmfWriter emf({0, 0, viewport.cx * 10, viewport.cy * 10}, {1000, 1000}, {100, 100});
    emf.Record(17, {8}).Record(9, {400, 400}).Record(11, {viewport.cx, viewport.cy});
    pen(emf);
    emf.Record(39, {2, 1, 0, 0}).Record(37, {2}).Record(43, {100, 100, 300, 300});
    return emf.Bytes();
}

// EMR_EXTCREATEPEN of a solid black pen of the style's type (0 cosmetic,
// 0x10000 geometric) and width, into slot 1.
std::function<void(EmfWriter&)> ExtPen(std::int64_t type, int width)
{
    return [=](EmfWriter& emf) { emf.Record(95, {1, 0, 0, 0, 0, type, width, 0, 0, 0, 0}).Record(37, {1}); };
}

// A pen's width is in logical units: it scales with everything that maps
// them onto the output (the records' window and viewport, the frame onto
// the rectangle drawn into), each axis by its own scale, and is never
// thinner than a pixel; a pen of width 0 is one pixel wide at any size.
TEST(Metafile, APensWidthScalesWithTheDrawingAndNeverVanishes)
{
    const auto createPen = [](EmfWriter& emf) { emf.Record(38, {1, 0, 4, 0, 0}).Record(37, {1}); };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        TSize drawn;
        int across, along; // pixels: the top edge from top to bottom, the left edge from left to right
    };
    const Case cases[] = {
        {"4 units at 16 pixels for 400", OutlinedSquareWmf(4), {16, 16}, 1, 1},
        {"4 units drawn 25 times larger", OutlinedSquareWmf(4), {400, 400}, 4, 4},
        {"4 units drawn half as high as wide", OutlinedSquareWmf(4), {400, 200}, 2, 4},
        {"width 0 drawn large", OutlinedSquareWmf(0), {400, 400}, 1, 1},
        {"enhanced, 4 units drawn large", OutlinedSquareEmf(createPen), {400, 400}, 4, 4},
        {"geometric, drawn large", OutlinedSquareEmf(ExtPen(0x10000, 4)), {400, 400}, 4, 4},
        {"called cosmetic but 4 units wide, drawn large", OutlinedSquareEmf(ExtPen(0, 4)), {400, 400}, 4, 4},
        {"cosmetic, drawn large", OutlinedSquareEmf(ExtPen(0, 1)), {400, 400}, 1, 1},
        {"cosmetic, at its own size", OutlinedSquareEmf(ExtPen(0, 1)), {16, 16}, 1, 1},
        {"a viewport half as wide as high", OutlinedSquareEmf(createPen, {21, 42}), {200, 400}, 4, 2},
    };
    for (const Case& c : cases) {
        auto metafile = Load(c.bytes);
        auto page = Render(*metafile, c.drawn.cx, c.drawn.cy);
        // Across the middle of the top edge and of the left edge, up to the
        // middle of the square.
        const int midX = c.drawn.cx / 2, midY = c.drawn.cy / 2;
        int across = 0, along = 0;
        for (int y = 0; y < midY; ++y)
            across += Rgb(*page, midX, y) == 0;
        for (int x = 0; x < midX; ++x)
            along += Rgb(*page, x, midY) == 0;
        EXPECT_EQ(across, c.across) << c.name;
        EXPECT_EQ(along, c.along) << c.name;
    }
}

// A box too narrow for an inside is all outline: a bar one unit wide shows
// its pen and none of its brush, and bars drawn narrower than a pixel still
// show their pen as a line does, so a chart of many thin bars keeps its ink
// at any size.
TEST(Metafile, ABoxTooNarrowForAnInsideIsAllPen)
{
    Scene bar;
    bar.Brush(kBlue).Pen(kBlack, 0).Rectangle(100, 100, 101, 180);
    // Two hundred bars of one unit at a pitch of two, drawn a quarter size:
    // each a quarter of a pixel wide.
    Scene chart;
    chart.Brush(kYellow).Pen(kBlack, 0);
    for (int x = 0; x < 400; x += 2)
        chart.Rectangle(x, 100, x + 1, 200);
    for (const bool enhanced : {false, true}) {
        const char* name = enhanced ? "EMF" : "WMF";
        auto thin = Load(enhanced ? bar.Emf() : bar.Wmf());
        auto page = Render(*thin, 400, 300);
        int black = 0, blue = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                black += Rgb(*page, x, y) == 0;
                blue += Rgb(*page, x, y) == 0x0000FFu;
            }
        EXPECT_EQ(black, 80) << name;
        EXPECT_EQ(blue, 0) << name;
        for (int y = 100; y < 180; ++y)
            EXPECT_EQ(Rgb(*page, 100, y), 0u) << name << ", row " << y;

        auto bars = Load(enhanced ? chart.Emf() : chart.Wmf());
        page = Render(*bars, 100, 75);
        int inked = 0;
        for (int y = 26; y < 49; ++y)
            for (int x = 1; x < 99; ++x)
                inked += Rgb(*page, x, y) == 0;
        EXPECT_GT(inked, 23 * 98 * 9 / 10) << name;
    }
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The sizes a metafile is drawn at: a full-screen slide and a thumbnail.
constexpr TSize Slide{1920, 1080}, Thumbnail{160, 120};

// The files the fuzzing and users found slow, huge or undefined (wide pens,
// a declared size of 16384 x 16384, steps and source rectangles out of
// range, records repeated over the whole picture by the thousand, one record
// of 60,000 full-size triangles, regions and clips combined by the hundred,
// a thousand saved states each holding a large clip, a bitmap stretched over
// a width of 1.6 billion) drawn as a slide and as a thumbnail, fitted and
// centred as the player draws them: each keeps within its bound of
// processor time and memory, and the sanitizers report any undefined
// behaviour. Unbounded, the slowest took minutes and the largest gigabytes;
// in the optimised build a slide keeps within a second and 200 MB (the
// figure metafile_found_budget). The sanitizers here slow copying pixels
// about tenfold (250 bitmaps stretched over the slide take half a second
// optimised, five here), and a busy machine's parallel tests slow each
// core by half again (a pattern fill within its second optimised took
// 10.5 s here), so they allow fifteen seconds, still far below what the
// unbounded files took, and twice the memory (their allocator keeps what
// is freed for a while).
TEST(Metafile, TheFoundMetafilesDrawWithinTheirBoundAsSlideAndThumbnail)
{
    constexpr double MostSeconds = 15.0;
    constexpr std::int64_t MostBytes = std::int64_t{400} << 20;
    int files = 0;
    for (const char* format : {"graphics_wmf", "graphics_emf"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(VISTELO_FUZZ_CRASHES_DIR) + "/" + format)) {
            if (entry.path().extension() == ".outcome")
                continue;
            ++files;
            auto metafile = Load(tooltest::ReadBytes(entry.path().string()));
            for (const TSize size : {Slide, Thumbnail}) {
                const double scale = std::min(double(size.cx) / metafile->Width(),
                                              double(size.cy) / metafile->Height());
                const int w = static_cast<int>(metafile->Width() * scale),
                          h = static_cast<int>(metafile->Height() * scale);
                TBitmap page(size.cx, size.cy, pf24bit);
                const testenv::TWorkCost cost = testenv::CostOf([&] {
                    page.Canvas().StretchDraw(
                        {(size.cx - w) / 2, (size.cy - h) / 2, (size.cx + w) / 2, (size.cy + h) / 2}, *metafile);
                });
                EXPECT_LT(cost.CpuSeconds, MostSeconds) << entry.path().filename() << " at " << size.cx;
                EXPECT_LT(cost.PeakBytes, MostBytes) << entry.path().filename() << " at " << size.cx;
            }
        }
    EXPECT_GT(files, 0);
}

// Large drawings a user calls normal draw whole, as a full-screen slide and
// as a thumbnail: each ends with a red square drawn last, which is there
// only when nothing before it was cut short.
TEST(Metafile, LargeChartsWheelsAndLinesDrawWhole)
{
    const std::pair<const char*, std::vector<std::uint8_t>> drawings[] = {
        {"a line chart of three 70,000-point series with a legend", mftest::LineChart(70000)},
        {"a colour wheel of 120 slices", mftest::ColourWheel(120)},
        {"a colour wheel of 360 slices", mftest::ColourWheel(360)},
        {"a polyline of 200,000 points", mftest::LongPolyline(200000)},
        {"a polyline of 400,000 points", mftest::LongPolyline(400000)},
        {"a waveform of 400,000 samples", mftest::Waveform(400000)},
    };
    const TRect square = mftest::honest::RedSquare;
    for (const auto& [name, bytes] : drawings) {
        auto metafile = Load(bytes);
        for (const TSize size : {Slide, Thumbnail}) {
            auto page = Render(*metafile, size.cx, size.cy);
            const int x = (square.Left + square.Right) / 2 * size.cx / mftest::honest::WindowWidth;
            const int y = (square.Top + square.Bottom) / 2 * size.cy / mftest::honest::WindowHeight;
            EXPECT_EQ(Rgb(*page, x, y), 0xFF0000u) << name << " at " << size.cx;
        }
    }
}

// A file whose records would fill half the picture again and again for
// minutes stops once its drawing has spent its work budget: what it drew
// before stays, and what comes after is not drawn.
TEST(Metafile, ADrawingBeyondItsBudgetEndsWithWhatItDrewSoFar)
{
    auto brush = [](WmfWriter& wmf, std::uint32_t color, int slot) {
        wmf.Record(0x02FC, {0, WmfWriter::Low(color), WmfWriter::High(color), 0}).Record(0x012D, {slot});
    };
    WmfWriter wmf;
    wmf.Record(0x0103, {8}).Record(0x020B, {0, 0}).Record(0x020C, {300, 400});
    brush(wmf, kGreen, 0);
    wmf.Record(0x02FA, {5, 0, 0, 0, 0}).Record(0x012D, {1}); // no pen
    wmf.Record(0x041B, {150, 200, 0, 0});                    // the top left quarter
    wmf.Record(0x001E, {}).Record(0x0416, {300, 400, 0, 200});
    brush(wmf, kBlue, 2);
    for (int i = 0; i < 2000; ++i) // the right half up to a border it never meets
        wmf.Record(0x0419, {WmfWriter::Low(0x030201), WmfWriter::High(0x030201), 150, 300});
    wmf.Record(0x0127, {-1});
    brush(wmf, kRed, 3);
    wmf.Record(0x041B, {300, 200, 150, 0}); // the bottom left quarter, never reached
    auto metafile = Load(wmf.Bytes(true, {0, 0, 400, 300}, 96));

    const double start = ThreadSeconds();
    auto page = Render(*metafile, 1920, 1440);
    EXPECT_LT(ThreadSeconds() - start, 10.0);
    EXPECT_EQ(Rgb(*page, 480, 360), 0x00FF00u);
    EXPECT_EQ(Rgb(*page, 1440, 720), 0x0000FFu);
    EXPECT_EQ(Rgb(*page, 480, 1080), 0xFFFFFFu);
}

// Pattern brushes of 2048 x 2048 pixels made by the hundred from a few bytes
// each and kept in objects or saved states: making them counts on the
// drawing's work meter, and the patterns it holds keep within a bound (800
// mono brushes in 64 KB took 15 seconds and 431 MB).
TEST(Metafile, BrushesMadeByTheHundredCostTheirMakingInBoundedMemory)
{
    const std::vector<std::uint8_t> dib = mftest::TinyRle8Dib(2048, 2048);
    auto brushes = [&](std::uint32_t type, bool saved) {
        EmfWriter emf({0, 0, 4000, 3000}, {1000, 1000}, {100, 100});
        emf.Handles = 400;
        for (int i = 1; i <= 300; ++i) {
            const int slot = saved ? 1 : i;
            // The bitmap's header and colours behind the record's 32 bytes, its runs behind them.
            emf.Record(type, {slot, 0, 32, 48, 80, 4}, dib);
            if (saved)
                emf.Record(37, {slot}).Record(33, {}).Record(40, {slot});
        }
        return emf.Bytes();
    };
    constexpr std::uint32_t MonoBrush = 93, PatternBrush = 94;
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"mono brushes, each in a slot of its own", brushes(MonoBrush, false)},
        {"pattern brushes, each in a slot of its own", brushes(PatternBrush, false)},
        {"pattern brushes, each held by a saved state", brushes(PatternBrush, true)},
    };
    for (const auto& [name, bytes] : files) {
        auto metafile = Load(bytes);
        const testenv::TWorkCost cost = testenv::CostOf([&] { Render(*metafile, 160, 120); });
        EXPECT_LT(cost.CpuSeconds, 10.0) << name;
        EXPECT_LT(cost.PeakBytes, std::int64_t{200} << 20) << name;
    }
}

// Brushes and pictures of one bit per pixel, each filling its picture with
// a checkerboard: a mono brush (and a pattern brush of a device's monochrome
// bitmap) paints the text colour for 0 bits and the background colour for 1
// bits; a 1-bit pattern brush or picture the colours of its own table,
// whatever the text and background colours are.
TEST(Metafile, OneBitBrushesAndPicturesShowTheirColours)
{
    auto found = [](const char* name) {
        return tooltest::ReadBytes(std::string(VISTELO_FUZZ_CRASHES_DIR) + "/graphics_emf/" + name);
    };
    // 8 x 8 pixels at the picture's natural size, red text on a green ground.
    auto wmf = [](const std::function<void(WmfWriter&)>& fill) {
        WmfWriter w;
        w.Record(0x020B, {0, 0}).Record(0x020C, {8, 8});
        w.Record(0x0209, {WmfWriter::Low(kRed), WmfWriter::High(kRed)});
        w.Record(0x0201, {WmfWriter::Low(kGreen), WmfWriter::High(kGreen)});
        w.Record(0x02FA, {5, 0, 0, 0, 0}).Record(0x012D, {0}); // no pen
        fill(w);
        return w.Bytes(true, {0, 0, 8, 8}, 96);
    };
    const std::vector<std::uint8_t> checker = mftest::CheckerDib1(0x0000FF, 0xFFFF00); // blue, yellow
    // The same checkerboard as a device's bitmap of one plane and one bit,
    // rows of two bytes from the top, after its pointer and reserved bytes.
    std::vector<std::uint8_t> deviceChecker = {1, 1};
    deviceChecker.resize(2 + 4 + 18, 0);
    for (int row = 0; row < 8; ++row)
        deviceChecker.insert(deviceChecker.end(), {static_cast<std::uint8_t>(row % 2 ? 0x55 : 0xAA), 0});
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        std::uint32_t Zero, One; // 0x00RRGGBB
    } cases[] = {
        {"mono brush, red text on green", found("m-monobrush-check-usage0.emf"), 0xFF0000, 0x00FF00},
        {"1-bit pattern brush, white and black", found("m-dibpattern-1bpp-check.emf"), 0xFFFFFF, 0x000000},
        {"1-bit pattern brush of a plain metafile", wmf([&](WmfWriter& w) {
             w.Record(0x0142, {5, 0}, checker).Record(0x012D, {1});
             w.Record(0x041B, {10, 10, -1, -1});
         }),
         0x0000FF, 0xFFFF00},
        {"mono pattern brush of a plain metafile, red text on green", wmf([&](WmfWriter& w) {
             w.Record(0x01F9, {0, 8, 8, 2}, deviceChecker).Record(0x012D, {1});
             w.Record(0x061D, {0x0021, 0x00F0, 8, 8, 0, 0}); // filled by a pattern copy
         }),
         0xFF0000, 0x00FF00},
        {"1-bit picture of a plain metafile", wmf([&](WmfWriter& w) {
             w.Record(0x0F43, {0x0020, 0x00CC, 0, 8, 8, 0, 0, 8, 8, 0, 0}, checker);
         }),
         0x0000FF, 0xFFFF00},
    };
    for (const auto& c : cases) {
        auto metafile = Load(c.Bytes);
        auto page = Render(*metafile, metafile->Width(), metafile->Height(), clGray);
        // The first pixel off the checkerboard, or none.
        std::string wrong;
        const int side = std::min({metafile->Width(), metafile->Height(), 32});
        for (int y = 1; y < side - 1 && wrong.empty(); ++y)
            for (int x = 1; x < side - 1 && wrong.empty(); ++x)
                if (Rgb(*page, x, y) != ((x + y) % 2 ? c.Zero : c.One))
                    wrong = std::to_string(x) + "," + std::to_string(y);
        EXPECT_EQ(wrong, "") << c.Name;
    }
}

TEST(Metafile, ThePictureRegistryLoadsBothExtensions)
{
    tooltest::ScratchFolder folder;
    const Scene scene = ConformanceScene();
    for (const auto& [name, bytes] : {std::pair{"bild.wmf", scene.Wmf()}, std::pair{"bild.EMF", scene.Emf()}}) {
        tooltest::WriteBytes(folder.File(name), bytes);
        TPicture picture;
        picture.LoadFromFile(folder.File(name));
        auto* metafile = dynamic_cast<TMetafile*>(picture.Graphic());
        ASSERT_NE(metafile, nullptr) << name;
        TMemoryStream saved;
        metafile->SaveToStream(saved);
        EXPECT_EQ(saved.Size(), static_cast<std::int64_t>(bytes.size())) << name;
    }
}

} // namespace
