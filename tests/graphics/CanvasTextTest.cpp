/*
 * Tests text measuring and drawing on a canvas. The first fixture fills a 240 x 80 bitmap white
 * and selects a 16-pixel black font over a clear brush. Its helpers measure with DT_CALCRECT, read
 * pixels as 24-bit values, and find the box or count of non-white pixels. Tests draw something,
 * then compare the ink with widths from TextWidth, calling Clear between drawings. The second
 * fixture draws turned text and compares it with the level text: turned pixel by pixel for quarter
 * turns, or for 30 degrees turned by ImageMagick through PPM files.
 */
#include "platform/graphics/CanvasText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/ByteOrder.h"
#include "tests/graphics/ToolOutput.h"

namespace {

// A white 24-bit page with Liberation Sans at a 16-pixel em in black.
class CanvasTextTest : public ::testing::Test {
protected:
    // canvas is a reference into page, so page must be declared before canvas to be built first,
    // as it is.
    CanvasTextTest() : page(240, 80, pf24bit), canvas(page.Canvas())
    {
        canvas.Brush.Color = clWhite;
        canvas.Brush.Style = bsSolid;
        canvas.FillRect({0, 0, 240, 80});
        canvas.Font.SetName("Liberation Sans");
        canvas.Font.SetHeight(-16);
        canvas.Font.SetColor(clBlack);
        // The brush goes back to clear after the white fill, so text draws without a filled cell
        // unless a test sets the brush itself.
        canvas.Brush.Style = bsClear;
        // Taken after the font is chosen, so it is the 16-pixel font's cell height, and every
        // expected height below is a multiple of it.
        lineHeight = gfx::GetTextMetrics(canvas).tmHeight;
    }

    int Width(const std::string& text) { return canvas.TextWidth(text); }

    // The rectangle DT_CALCRECT measures, from a box at the origin.
    TRect Measure(const std::string& text, int boxWidth, unsigned flags)
    {
        // Only Left and Top matter as the origin: DT_CALCRECT rewrites Right and Bottom, so two
        // lines give Bottom = 2 * lineHeight whatever the height of 1 was.
        TRect r{0, 0, boxWidth, 1};
        const int height = gfx::DrawText(canvas, text, r, flags | DT_CALCRECT);
        EXPECT_EQ(height, r.Bottom);
        return r;
    }

    // Each pixel takes 3 bytes of its scan line; white reads 0xFFFFFF in either byte order.
    std::uint32_t PixelAt(int x, int y) { return rtl::GetLE24(page.ScanLine(y) + 3 * x); }

    // The box around every pixel that is no longer white; empty when none.
    TRect Ink()
    {
        // The box starts inverted (Left = width, Right = 0), so the first ink pixel sets all four
        // sides; with no ink it stays inverted and counts as empty.
        TRect box{page.Width(), page.Height(), 0, 0};
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                if (PixelAt(x, y) != 0xFFFFFF)
                    box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                           std::max(box.Bottom, y + 1)};
        return box.IsEmpty() ? TRect{} : box;
    }

    int InkCount()
    {
        int count = 0;
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                count += PixelAt(x, y) != 0xFFFFFF;
        return count;
    }

    void Clear()
    {
        // The brush style is saved and restored, so a test that chose bsSolid or bsClear keeps it
        // after clearing.
        const TBrushStyle style = canvas.Brush.Style;
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = clWhite;
        canvas.FillRect({0, 0, page.Width(), page.Height()});
        canvas.Brush.Style = style;
    }

    TBitmap page;
    TCanvas& canvas;
    int lineHeight = 0;
};

TEST_F(CanvasTextTest, ExtentsAddUpGlyphAdvancesWithTheCellHeight)
{
    EXPECT_EQ(canvas.TextHeight("x"), lineHeight);
    EXPECT_EQ(canvas.TextExtent("").cx, 0);
    // Equal sums mean no pair adjustment between W and g enters TextWidth.
    EXPECT_EQ(Width("Wg"), Width("W") + Width("g"));
    EXPECT_GT(Width("WWW"), Width("iii"));
    canvas.Font.SetHeight(-32);
    EXPECT_GT(canvas.TextHeight("x"), lineHeight);
}

TEST_F(CanvasTextTest, CalcRectCountsLinesAndMeasuresTheWidest)
{
    const std::string text = "Wort Wort Wort";
    struct Case {
        std::string text;
        int boxWidth;
        unsigned flags;
        int lines;
        int width;
    };
    // Each row gives text, box width, flags, expected line count and the width of the widest line.
    // One pixel less than "Wort Wort" leaves room for a single word per line, so 3 lines. Each of
    // \r\n, \n and \r ends one line; DT_SINGLELINE drops them. A trailing break adds no line, an
    // empty middle line counts. A single & is hidden, && shows one, and a trailing & vanishes.
    const Case cases[] = {
        {text, 10, 0, 1, Width(text)},
        {text, Width("Wort Wort"), DT_WORDBREAK, 2, Width("Wort Wort")},
        {text, Width("Wort Wort") - 1, DT_WORDBREAK, 3, Width("Wort")}, // each word alone
        {text, 1, DT_WORDBREAK, 3, Width("Wort")},                      // words wider than the box stay whole
        {text, Width(text), DT_WORDBREAK | DT_SINGLELINE, 1, Width(text)},
        {"a\r\nbb\nccc\rd", 500, 0, 4, Width("ccc")},
        {"a\r\nbb\nccc\rd", 500, DT_SINGLELINE, 1, Width("abbcccd")},
        {"a\n", 500, 0, 1, Width("a")},
        {"\n", 500, 0, 1, 0},
        {"a\n\nb", 500, 0, 3, Width("a")},
        {"", 500, 0, 0, 0},
        {"Wort  \r\nWort Wort", Width("Wort"), DT_WORDBREAK, 3, Width("Wort")}, // blanks at a break drop
        {"&Datei", 500, 0, 1, Width("Datei")},
        {"A&&B", 500, 0, 1, Width("A&B")},
        {"&Datei", 500, DT_NOPREFIX, 1, Width("&Datei")},
        {"Ende&", 500, 0, 1, Width("Ende")},
    };
    for (const Case& c : cases) {
        const TRect r = Measure(c.text, c.boxWidth, c.flags);
        // The text and box width are streamed into the failure message to tell the cases apart.
        EXPECT_EQ(r.Bottom, c.lines * lineHeight) << c.text << " in " << c.boxWidth;
        EXPECT_EQ(r.Right, c.width) << c.text << " in " << c.boxWidth;
    }
}

TEST_F(CanvasTextTest, TabsExpandToMultiplesOfEightAverageCharacters)
{
    // A tab stop every 8 average character widths; the assertion makes sure "a" ends before the
    // first stop, so b starts exactly at it.
    const int stop = 8 * gfx::GetTextMetrics(canvas).tmAveCharWidth;
    ASSERT_LT(Width("a"), stop);
    EXPECT_EQ(Measure("a\tb", 500, DT_EXPANDTABS).Right, stop + Width("b"));
    EXPECT_EQ(Measure("\t\tb", 500, DT_EXPANDTABS).Right, 2 * stop + Width("b"));
}

TEST_F(CanvasTextTest, EllipsesKeepTheLineInsideTheBox)
{
    const std::string path = "C:\\Bilder\\Urlaub\\2000\\bild.jpg";
    // Half the full width forces the path to be shortened.
    const int box = Width(path) / 2;
    const TRect end = Measure(path, box, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(end.Right, box);
    // Truncation may leave the line short of the box, but by less than one wide letter plus the
    // ellipsis.
    EXPECT_GT(end.Right, box - Width("W..."));
    const TRect middle = Measure(path, box, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    EXPECT_LE(middle.Right, box);
    // The path ellipsis keeps the last component whole, so at least "...\bild.jpg" remains.
    EXPECT_GE(middle.Right, Width("...\\bild.jpg"));
    EXPECT_EQ(Measure(path, 1000, DT_SINGLELINE | DT_END_ELLIPSIS).Right, Width(path));
    // An empty text in a box of negative width still measures zero lines.
    EXPECT_EQ(Measure("", -5, DT_SINGLELINE | DT_END_ELLIPSIS).Bottom, 0);
}

TEST_F(CanvasTextTest, LongTextsAreLaidOutInLinearTime)
{
    std::string words;
    // 20000 words, each with its blank, in a box exactly 1000 words wide: 20000 / 1000 = 20 lines,
    // with the blank at each break dropped.
    for (int i = 0; i < 20000; ++i)
        words += "Wort ";
    std::string thousand;
    for (int i = 0; i < 1000; ++i)
        thousand += i ? " Wort" : "Wort";
    EXPECT_EQ(Measure(words, Width(thousand), DT_WORDBREAK).Bottom, 20 * lineHeight);
    // A 200000-letter line with no break tests that shortening stays quick on a single huge line.
    const std::string line(200000, 'W');
    EXPECT_LE(Measure(line, 100, DT_SINGLELINE | DT_END_ELLIPSIS).Right, 100);
    EXPECT_LE(Measure(line + "\\x.jpg", 100, DT_SINGLELINE | DT_PATH_ELLIPSIS).Right, 100);
}

TEST_F(CanvasTextTest, TextIsClippedToTheRectangleUnlessNoClip)
{
    // A box 50 pixels wide and one line high, far narrower than ten W's.
    TRect box{10, 10, 60, 10 + lineHeight};
    gfx::DrawText(canvas, "WWWWWWWWWW", box, DT_SINGLELINE);
    const TRect clipped = Ink();
    EXPECT_GE(clipped.Left, box.Left);
    EXPECT_LE(clipped.Right, box.Right);
    // Ink reaching within 4 pixels of the right edge shows the last glyph is cut at the edge, not
    // dropped whole.
    EXPECT_GT(clipped.Right, box.Right - 4);
    Clear();
    gfx::DrawText(canvas, "WWWWWWWWWW", box, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(Ink().Right, box.Right + 20);
}

TEST_F(CanvasTextTest, LinesAreAlignedInsideTheRectangle)
{
    TRect box{20, 0, 220, 40};
    // Spare width of the box; centring shifts by its integer half, e.g. 117 spare pixels give a
    // shift of 58.
    const int free = box.Width() - Width("Mitte");
    gfx::DrawText(canvas, "Mitte", box, DT_SINGLELINE | DT_LEFT);
    const TRect left = Ink();
    for (const auto& [flags, shift] : {std::pair{DT_CENTER, free / 2}, std::pair{DT_RIGHT, free}}) {
        Clear();
        gfx::DrawText(canvas, "Mitte", box, DT_SINGLELINE | flags);
        EXPECT_EQ(Ink(), gfx::OffsetRect(left, shift, 0)) << flags;
    }
}

TEST_F(CanvasTextTest, SingleLinesCentreOrSitAtTheBottom)
{
    TRect box{0, 0, 200, 60};
    Clear();
    // DrawText returns the height down to the text's bottom: one line at the top returns
    // lineHeight.
    EXPECT_EQ(gfx::DrawText(canvas, "Wy", box, DT_SINGLELINE), lineHeight);
    const TRect top = Ink();
    Clear();
    // Centring moves the line down by (60 - lineHeight) / 2, e.g. 21 for a height of 18, and
    // returns 21 + 18 = 39.
    EXPECT_EQ(gfx::DrawText(canvas, "Wy", box, DT_SINGLELINE | DT_VCENTER), (60 - lineHeight) / 2 + lineHeight);
    EXPECT_EQ(Ink(), gfx::OffsetRect(top, 0, (60 - lineHeight) / 2));
    Clear();
    // At the bottom the line ends at the box's bottom, so the result is the box height, 60.
    EXPECT_EQ(gfx::DrawText(canvas, "Wy", box, DT_SINGLELINE | DT_BOTTOM), 60);
    EXPECT_EQ(Ink(), gfx::OffsetRect(top, 0, 60 - lineHeight));
}

TEST_F(CanvasTextTest, AnOpaqueBrushFillsEachLineCell)
{
    // With a solid brush each line's cell is filled: Width("ab") wide for the first line,
    // Width("abc") for the second, each lineHeight high.
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = clRed;
    TRect box{5, 5, 235, 75};
    gfx::DrawText(canvas, "ab\nabc", box, 0);
    EXPECT_EQ(PixelAt(5, 5), 0xFF0000u);
    // The last pixel of the second line's cell is red.
    EXPECT_EQ(PixelAt(5 + Width("abc") - 1, 5 + 2 * lineHeight - 1), 0xFF0000u);
    EXPECT_EQ(PixelAt(5 + Width("ab"), 5), 0xFFFFFFu); // beyond the first line's cell
    EXPECT_EQ(PixelAt(5, 5 + 2 * lineHeight), 0xFFFFFFu);

    Clear();
    // With a clear brush the background stays white, yet the glyphs still leave ink.
    canvas.Brush.Style = bsClear;
    gfx::DrawText(canvas, "ab\nabc", box, 0);
    EXPECT_EQ(PixelAt(5, 5), 0xFFFFFFu);
    EXPECT_GT(InkCount(), 0);
}

TEST_F(CanvasTextTest, APrefixUnderlinesItsCharacter)
{
    TRect box{10, 10, 200, 70};
    gfx::DrawText(canvas, "x", box, 0);
    const TRect plain = Ink();
    const int plainCount = InkCount();
    Clear();
    gfx::DrawText(canvas, "&x", box, 0);
    const TRect underlined = Ink();
    // The underline lies below the glyph's lowest ink.
    EXPECT_GT(underlined.Bottom, plain.Bottom);
    // The underline adds about one row as wide as "x", allowing one pixel less.
    EXPECT_GE(InkCount(), plainCount + Width("x") - 1);
    Clear();
    gfx::DrawText(canvas, "&x", box, DT_NOPREFIX);
    EXPECT_GT(Ink().Width(), plain.Width()); // the "&" is drawn
}

TEST_F(CanvasTextTest, TextOutMovesThePenAndTextRectClips)
{
    canvas.TextOut(7, 3, "Wort");
    // TextOut advances the pen by the text's width and leaves its y unchanged.
    EXPECT_EQ(canvas.PenPos(), (TPoint{7 + Width("Wort"), 3}));
    const TRect ink = Ink();
    EXPECT_GE(ink.Top, 3);
    EXPECT_LE(ink.Bottom, 3 + lineHeight);

    Clear();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = clBlue;
    // The text starts 5 pixels left of the 20 x 20 rectangle; the solid fill covers the rectangle
    // and nothing outside it, so the ink box equals it exactly.
    canvas.TextRect({50, 20, 70, 40}, 45, 20, "WWWW");
    EXPECT_EQ(Ink(), (TRect{50, 20, 70, 40})); // filled and clipped to the rectangle
}

// Text of a font with an escapement, against references made without the
// turned drawing: the level text moved pixel by pixel through quarter turns
// around its reference point, and for other angles the level text turned by
// ImageMagick.
class TurnedTextTest : public ::testing::Test {
protected:
    static constexpr int Size = 260;
    static constexpr int X = 130; // the reference point, a pixel corner
    static constexpr int Y = 130;

    TurnedTextTest()
    {
        font.SetName("Liberation Sans");
        font.SetHeight(-22);
        font.SetColor(clBlue);
    }

    static std::unique_ptr<TBitmap> BlankPage(int width = Size, int height = Size)
    {
        auto page = std::make_unique<TBitmap>(width, height, pf24bit);
        page->Canvas().Brush.Color = clWhite;
        page->Canvas().FillRect({0, 0, width, height});
        return page;
    }

    static std::uint32_t PixelOf(const TBitmap& page, int x, int y) { return rtl::GetLE24(page.ScanLine(y) + 3 * x); }

    // Where a pixel at (X + i, Y + j) lands after `quarters` counter-clockwise
    // quarter turns around the corner (X, Y).
    static TPoint Turned(int x, int y, int quarters)
    {
        // Pixels are unit squares, hence the -1: one counter-clockwise quarter turn maps the pixel
        // at offset (5, 2) to offset (2, -6).
        const int i = x - X, j = y - Y;
        switch (quarters % 4) {
        case 1: return {X + j, Y - i - 1};
        case 2: return {X - i - 1, Y - j - 1};
        case 3: return {X - j - 1, Y + i};
        default: return {x, y};
        }
    }

    static TRect TurnedRect(const TRect& r, int quarters)
    {
        // Right and Bottom are exclusive, so the last pixel inside is turned and 1 is added back.
        const TPoint a = Turned(r.Left, r.Top, quarters), b = Turned(r.Right - 1, r.Bottom - 1, quarters);
        return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1};
    }

    static std::unique_ptr<TBitmap> TurnedPage(const TBitmap& level, int quarters)
    {
        auto page = BlankPage();
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                const TPoint to = Turned(x, y, quarters);
                // Pixels that would land outside the page are dropped.
                if (to.X >= 0 && to.X < Size && to.Y >= 0 && to.Y < Size)
                    rtl::PutLE24(page->ScanLine(to.Y) + 3 * to.X, PixelOf(level, x, y));
            }
        return page;
    }

    static int DifferingPixels(const TBitmap& a, const TBitmap& b)
    {
        int count = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                count += PixelOf(a, x, y) != PixelOf(b, x, y);
        return count;
    }

    static void WritePpm(const TBitmap& page, const std::string& path)
    {
        std::ofstream out(path, std::ios::binary);
        // A binary PPM (P6): a text header, then three bytes per pixel, the value's high byte
        // first.
        out << "P6\n" << page.Width() << " " << page.Height() << "\n255\n";
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x) {
                const std::uint32_t p = PixelOf(page, x, y);
                const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
                out.write(rgb, 3);
            }
    }

    TFont font;
};

TEST_F(TurnedTextTest, QuarterTurnsAreTheLevelTextTurnedPixelByPixel)
{
    struct Case {
        const char* name;
        TFontStyles style;
        bool opaque; // a filled cell behind the text
        TRect clip;  // TextRect's rectangle in the level drawing; empty: TextOut
    };
    const Case cases[] = {
        {"plain", {}, false, {}},
        {"filled cell, underlined and struck out", {fsUnderline, fsStrikeOut}, true, {}},
        {"bold italic, clipped to a rectangle", {fsBold, fsItalic}, false, {X + 9, Y + 4, X + 61, Y + 17}},
    };
    for (const Case& c : cases) {
        font.SetStyle(c.style);
        // The same drawing serves for level and turned pages, so only the orientation (900 tenths
        // of a degree per quarter) and the turned clip rectangle differ.
        auto draw = [&](TBitmap& page, int quarters) {
            TCanvas& canvas = page.Canvas();
            canvas.Font.Assign(font);
            canvas.Font.SetOrientation(900 * quarters);
            canvas.Brush.Style = c.opaque ? bsSolid : bsClear;
            canvas.Brush.Color = clYellow;
            if (c.clip.IsEmpty())
                canvas.TextOut(X, Y, "Wäg&Qy|");
            else
                canvas.TextRect(TurnedRect(c.clip, quarters), X, Y, "Wäg&Qy|");
        };
        auto level = BlankPage();
        draw(*level, 0);
        for (int quarters = 0; quarters < 4; ++quarters) {
            auto turned = BlankPage();
            draw(*turned, quarters);
            // The turned drawing must match the pixel-turned level one exactly, in every pixel.
            EXPECT_EQ(DifferingPixels(*turned, *TurnedPage(*level, quarters)), 0)
                << c.name << ", " << 90 * quarters << " degrees";
        }
    }
}

TEST_F(TurnedTextTest, ThirtyDegreesMatchesTheLevelTextTurnedByImageMagick)
{
    const int width = 320, height = 240, x = 40, y = 150;
    font.SetHeight(-40);
    font.SetColor(clBlack);
    // Escapement in tenths of a degree, so 300 is 30 degrees.
    auto drawn = [&](int escapement) {
        auto page = BlankPage(width, height);
        page->Canvas().Font.Assign(font);
        page->Canvas().Font.SetOrientation(escapement);
        page->Canvas().Brush.Style = bsClear;
        page->Canvas().TextOut(x, y, "Vistelo");
        return page;
    };
    tooltest::ScratchFolder folder;
    WritePpm(*drawn(0), folder.File("level.ppm"));
    // ImageMagick's angle turns clockwise on screen, so -30 is the escapement's 30.
    tooltest::Shell("convert " + folder.File("level.ppm") + " -virtual-pixel white -background white -distort SRT '" +
                    std::to_string(x) + "," + std::to_string(y) + " 1 -30' -threshold 50% " +
                    folder.File("reference.ppm"));
    const tooltest::RgbImage reference = tooltest::ReadNetpbm(folder.File("reference.ppm"));
    ASSERT_EQ(reference.Width, width);
    ASSERT_EQ(reference.Height, height);

    // Ink that only one of the two has, against the ink of both.
    auto mismatch = [&](const TBitmap& page) {
        int either = 0, onlyOne = 0;
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                const bool ours = PixelOf(page, px, py) != 0xFFFFFF;
                const bool theirs = reference.At(px, py)[0] < 128;
                either += ours || theirs;
                onlyOne += ours != theirs;
            }
        // Share of pixels where only one page has ink, among pixels where either has it: 200 of
        // 1000 gives 0.2. Two empty pages count as a full mismatch of 1.0.
        return either == 0 ? 1.0 : static_cast<double>(onlyOne) / either;
    };
    const double turned = mismatch(*drawn(300));
    EXPECT_LT(turned, 0.3);
    // The measure tells angles apart: the other way round is far off.
    EXPECT_GT(mismatch(*drawn(-300)), 0.8);
    EXPECT_GT(mismatch(*drawn(0)), 0.8);
}

} // namespace
