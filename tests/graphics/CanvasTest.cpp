// Canvas drawing with the desktop's pixel rules, clipping, origins, state.

#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "tests/support/WorkCost.h"

namespace {

// A white 24-bit bitmap; pictures show black as '#', white as '.', other
// colours as 'o'.
class CanvasTest : public ::testing::Test {
protected:
    // Reset replaces the pixels and paints them white with a solid brush, but leaves the pen and
    // clip as they were. Tests that change those restore them themselves, as the meter and path
    // tests do.
    void Reset(int w, int h)
    {
        bitmap_.SetSize(0, 0);
        bitmap_.SetPixelFormat(pf24bit);
        bitmap_.SetSize(w, h);
        TCanvas& c = bitmap_.Canvas();
        c.Brush.Color = clWhite;
        c.Brush.Style = bsSolid;
        c.FillRect({0, 0, w, h});
    }
    void SetUp() override { Reset(8, 6); }

    // Each row yields width characters plus a newline, so row r starts at r * (width + 1). On an
    // 8-wide canvas, substr(45) is the sixth row.
    std::string Picture()
    {
        std::string s;
        for (int y = 0; y < bitmap_.Height(); ++y) {
            for (int x = 0; x < bitmap_.Width(); ++x) {
                const std::uint32_t v = gfx::ReadPixel(bitmap_.PixelBuffer(), x, y);
                s += v == 0 ? '#' : v == 0xFFFFFF ? '.' : 'o';
            }
            s += '\n';
        }
        return s;
    }
    TCanvas& C() { return bitmap_.Canvas(); }

    TBitmap bitmap_;
};

TEST_F(CanvasTest, FillRectAndRectangleLeaveOutRightAndBottomEdges)
{
    C().Brush.Color = clBlack;
    // The rectangle {1,1,4,3} covers columns 1 to 3 and rows 1 to 2, as the picture shows.
    C().FillRect({1, 1, 4, 3});
    EXPECT_EQ(Picture(),
              "........\n"
              ".###....\n"
              ".###....\n"
              "........\n"
              "........\n"
              "........\n");
    Reset(8, 6);
    C().Brush.Color = clRed;
    // With the default pen, the outline runs from 1 to 5 across and 1 to 4 down, and the brush
    // fills only inside it.
    C().Rectangle(1, 1, 6, 5);
    EXPECT_EQ(Picture(),
              "........\n"
              ".#####..\n"
              ".#ooo#..\n"
              ".#ooo#..\n"
              ".#####..\n"
              "........\n");
    // Without a pen the interior ends one pixel earlier on the right and bottom.
    Reset(8, 6);
    C().Pen.Style = psClear;
    C().Brush.Color = clBlack;
    C().Rectangle(1, 1, 6, 5);
    EXPECT_EQ(Picture(),
              "........\n"
              ".####...\n"
              ".####...\n"
              ".####...\n"
              "........\n"
              "........\n");
}

// Solid fills write whole rows in blocks: every span length and start must
// touch exactly its own pixels, and a 32-bit pixel keeps its fourth byte.
TEST(SolidFillTest, FillsExactlyTheSpanInEveryLengthAndStart)
{
    // A marker byte put in every pixel first, so any byte the fill touches outside its span, or in
    // a 32-bit pixel's fourth byte, shows up.
    constexpr std::uint8_t Untouched = 0xAB;
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        const int bytesPerPixel = format == pf24bit ? 3 : 4;
        for (int start : {0, 1, 2}) {
            for (int length : {1, 2, 3, 4, 5, 8, 17, 33, 100}) {
                // Three spare pixels after the span catch writes that run past its end.
                TBitmap bitmap(start + length + 3, 1, format);
                std::uint8_t* row = bitmap.ScanLine(0);
                std::fill(row, row + bitmap.Width() * bytesPerPixel, Untouched);
                // TColor holds red in its low byte, so 0x123456 lands in memory as blue 0x12,
                // green 0x34, red 0x56, matching the byte order checked below.
                bitmap.Canvas().Brush.Color = static_cast<TColor>(0x123456); // red 0x56, green 0x34, blue 0x12
                bitmap.Canvas().FillRect({start, 0, start + length, 1});
                for (int x = 0; x < bitmap.Width(); ++x) {
                    const std::uint8_t* p = row + x * bytesPerPixel;
                    const bool inside = x >= start && x < start + length;
                    const std::vector<int> expected = inside ? std::vector<int>{0x12, 0x34, 0x56}
                                                             : std::vector<int>{Untouched, Untouched, Untouched};
                    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), expected)
                        << bytesPerPixel * 8 << " bit, span " << start << "+" << length << ", pixel " << x;
                    if (bytesPerPixel == 4) {
                        EXPECT_EQ(p[3], Untouched) << "span " << start << "+" << length << ", pixel " << x;
                    }
                }
            }
        }
    }
}

TEST_F(CanvasTest, FrameRectAndClearBrush)
{
    C().Brush.Color = clBlack;
    // FrameRect draws a one-pixel border in the brush colour around {1,1,5,4}. The clear-brush
    // FillRect that follows must paint nothing.
    C().FrameRect({1, 1, 5, 4});
    C().Brush.Style = bsClear;
    C().FillRect({0, 0, 8, 6});
    EXPECT_EQ(Picture(),
              "........\n"
              ".####...\n"
              ".#..#...\n"
              ".####...\n"
              "........\n"
              "........\n");
}

TEST_F(CanvasTest, LinesLeaveOutTheirEndPoint)
{
    C().MoveTo(0, 0);
    // From (0,0) to (4,0) paints columns 0 to 3. The slanted line paints (0,2), (1,3), (2,4), and
    // the upward line paints rows 5 down to 2.
    C().LineTo(4, 0);
    C().MoveTo(0, 2);
    C().LineTo(3, 5);
    C().MoveTo(7, 5);
    C().LineTo(7, 1);
    EXPECT_EQ(Picture(),
              "####....\n"
              "........\n"
              "#......#\n"
              ".#.....#\n"
              "..#....#\n"
              ".......#\n");
    // After the lines, the pen position is the last LineTo's end point, even though that pixel is
    // not drawn.
    EXPECT_EQ(C().PenPos(), (TPoint{7, 1}));
    // A polyline draws every corner, only the last point is left out.
    Reset(8, 6);
    C().Polyline({{0, 0}, {3, 0}, {3, 3}, {0, 3}});
    EXPECT_EQ(Picture(),
              "####....\n"
              "...#....\n"
              "...#....\n"
              ".###....\n"
              "........\n"
              "........\n");
}

TEST_F(CanvasTest, WidePensAndStyledPens)
{
    C().Pen.Width = 3;
    C().MoveTo(1, 2);
    // Unlike one-pixel lines, a 3-wide pen paints column 6, the end point, and rows 1 to 3 around
    // row 2.
    C().LineTo(6, 2);
    // Three rows thick, centred on the line, end point included with its cap.
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 3; ++y)
            EXPECT_EQ(C().Pixels(x, y), clBlack) << x << "," << y;
    EXPECT_EQ(C().Pixels(3, 0), clWhite);
    EXPECT_EQ(C().Pixels(3, 4), clWhite);

    Reset(30, 1);
    C().Pen.Width = 1; // styles apply to one-pixel pens
    C().Pen.Style = psDot;
    C().MoveTo(0, 0);
    C().LineTo(30, 0);
    // A dotted pen repeats three pixels on and three off, starting with on at x = 0.
    EXPECT_EQ(Picture(), "###...###...###...###...###...\n");
}

TEST_F(CanvasTest, PenModesCombineWithTheDestination)
{
    C().Brush.Style = bsClear;
    C().Pen.Mode = pmXor;
    C().Pen.Color = clWhite;
    // XOR with a white pen over white gives black, so a second identical rectangle turns the
    // outline back to white.
    C().Rectangle(0, 0, 4, 4);
    const std::string once = Picture();
    EXPECT_EQ(once.substr(0, 9), "####....\n");
    C().Rectangle(0, 0, 4, 4);
    EXPECT_EQ(Picture().find('#'), std::string::npos);
    C().Pen.Mode = pmNot;
    C().MoveTo(0, 5);
    // pmNot inverts the destination; the line from (0,5) to (2,5) turns columns 0 and 1 of the
    // last row black.
    C().LineTo(2, 5);
    EXPECT_EQ(Picture().substr(45), "##......\n");
    C().Pen.Mode = pmNop;
    C().MoveTo(0, 0);
    C().LineTo(8, 0);
    EXPECT_EQ(Picture().substr(0, 9), "........\n");
}

TEST_F(CanvasTest, EllipseFillsInsideItsOutline)
{
    Reset(9, 7);
    C().Brush.Color = clRed;
    C().Ellipse(0, 0, 9, 7);
    const std::string p = Picture();
    EXPECT_EQ(p,
              "..#####..\n"
              ".#ooooo#.\n"
              "#ooooooo#\n"
              "#ooooooo#\n"
              "#ooooooo#\n"
              ".#ooooo#.\n"
              "..#####..\n");
}

TEST_F(CanvasTest, PolygonFillMeetsItsOutlineOnSlantedEdges)
{
    // Outline and fill both black on convex shapes: a white pixel between the
    // leftmost and rightmost black pixel of a row is a gap between the two.
    const std::vector<TPoint> shapes[] = {
        {{5, 2}, {5, 13}, {12, 8}},
        {{1, 14}, {14, 15}, {9, 3}},
        {{2, 2}, {13, 5}, {11, 13}, {3, 9}},
    };
    for (const auto& shape : shapes) {
        Reset(16, 16);
        C().Brush.Color = clBlack;
        // With pen and brush both black, each row of a convex shape must be one unbroken black
        // run. picture rows are 17 characters apart because of the newline.
        C().Polygon(shape);
        const std::string picture = Picture();
        for (size_t row = 0; row < 16; ++row) {
            const std::string line = picture.substr(row * 17, 16);
            const size_t first = line.find('#'), last = line.rfind('#');
            if (first == std::string::npos)
                continue;
            EXPECT_EQ(line.substr(first, last - first + 1).find('.'), std::string::npos) << "row " << row << "\n"
                                                                                         << picture;
        }
    }
}

TEST_F(CanvasTest, PolygonAndPieAndRoundRect)
{
    C().Brush.Color = clRed;
    // Unlike Rectangle, Polygon's outline includes the vertices at x = 5 and y = 4, so the shape
    // is 6 x 5.
    C().Polygon({{0, 0}, {5, 0}, {5, 4}, {0, 4}});
    EXPECT_EQ(Picture(),
              "######..\n"
              "#oooo#..\n"
              "#oooo#..\n"
              "#oooo#..\n"
              "######..\n"
              "........\n");
    // A quarter pie from 3 o'clock to 12 o'clock: only the top-right part.
    Reset(20, 20);
    C().Brush.Color = clRed;
    // The bounding box comes first, then the start point (20,10) at 3 o'clock and the end point
    // (10,0) at 12 o'clock.
    C().Pie(0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_EQ(C().Pixels(15, 5), clRed);
    EXPECT_EQ(C().Pixels(5, 5), clWhite);
    EXPECT_EQ(C().Pixels(5, 15), clWhite);
    EXPECT_EQ(C().Pixels(15, 15), clWhite);
    EXPECT_EQ(C().Pixels(10, 1), clBlack); // radius towards 12 o'clock
    // Arcs run counter-clockwise: from 3 o'clock to 9 o'clock is the top half.
    Reset(20, 20);
    C().Arc(0, 0, 20, 20, 20, 10, 0, 10);
    EXPECT_EQ(C().Pixels(10, 0), clBlack);
    EXPECT_EQ(C().Pixels(10, 19), clWhite);
    EXPECT_EQ(C().Pixels(10, 5), clWhite);
    Reset(20, 20);
    C().Brush.Color = clRed;
    // The chord joins (20,10) and (0,10), so row 10 holds the black closing line and only the
    // upper half is filled.
    C().Chord(0, 0, 20, 20, 20, 10, 0, 10);
    EXPECT_EQ(C().Pixels(10, 5), clRed);
    EXPECT_EQ(C().Pixels(10, 15), clWhite);
    EXPECT_EQ(C().Pixels(10, 10), clBlack); // the chord itself
    Reset(10, 10);
    // With 6 x 6 corner rounding, the corner pixel (0,0) lies outside the outline.
    C().RoundRect(0, 0, 10, 10, 6, 6);
    EXPECT_EQ(C().Pixels(0, 0), clWhite);
    EXPECT_EQ(C().Pixels(5, 0), clBlack);
    EXPECT_EQ(C().Pixels(5, 5), clWhite);
}

TEST_F(CanvasTest, FloodFillStopsAtTheBorderOrTheSurface)
{
    C().Brush.Style = bsClear;
    C().Rectangle(1, 1, 6, 5);
    C().Brush.Style = bsSolid;
    C().Brush.Color = clRed;
    // fsSurface repaints connected pixels of the given colour, so the fill spreads over the white
    // inside the outline and stops at black.
    C().FloodFill(3, 2, clWhite, fsSurface);
    EXPECT_EQ(Picture(),
              "........\n"
              ".#####..\n"
              ".#ooo#..\n"
              ".#ooo#..\n"
              ".#####..\n"
              "........\n");
    C().Brush.Color = clBlack;
    // fsBorder repaints everything reachable that is not the given colour. From (0,0) that is all
    // outside the outline, and the red inside stays unreached.
    C().FloodFill(0, 0, clBlack, fsBorder);
    EXPECT_EQ(Picture(),
              "########\n"
              "########\n"
              "##ooo###\n"
              "##ooo###\n"
              "########\n"
              "########\n");
}

// A dark 7 x 5 picture stretched over most of a 40 x 40 canvas in `mode`.
void StretchDark(TCanvas& canvas, int mode)
{
    TBitmap picture(7, 5, pf24bit);
    // 0x203040 is neither black nor white, so every pixel the picture covers shows as 'o'.
    picture.Canvas().Brush.Color = 0x203040;
    picture.Canvas().FillRect({0, 0, 7, 5});
    canvas.StretchMode = mode;
    // Stretches the whole 7 x 5 source onto 33 x 30 destination pixels starting at (2,3).
    gfx::StretchBlt(canvas, 2, 3, 33, 30, &picture.Canvas(), 0, 0, 7, 5, SRCCOPY);
}

// A canvas given a meter (an outside file's drawing) counts the work of its
// shapes, lines, fills and stretched pictures and draws them as it would
// without one; once the meter is spent it draws nothing more.
TEST_F(CanvasTest, AMeterCountsTheDrawingAndStopsItOnceSpent)
{
    const struct {
        const char* Name;
        std::function<void(TCanvas&)> Draw;
    } drawings[] = {
        {"polyline",
         [](TCanvas& c) {
             c.Polyline({{1, 1}, {30, 25}, {5, 38}, {38, 2}});
         }},
        {"wide line",
         [](TCanvas& c) {
             c.Pen.Width = 5;
             c.MoveTo(3, 3);
             c.LineTo(35, 30);
         }},
        {"polygon",
         [](TCanvas& c) {
             c.Polygon({{2, 2}, {37, 10}, {20, 37}, {5, 30}});
         }},
        {"ellipse", [](TCanvas& c) { c.Ellipse(2, 4, 38, 36); }},
        {"round rectangle", [](TCanvas& c) { c.RoundRect(2, 2, 38, 30, 12, 10); }},
        {"pie", [](TCanvas& c) { c.Pie(0, 0, 40, 40, 40, 20, 20, 0); }},
        {"region",
         [](TCanvas& c) {
             c.FillRegion(TRegion::FromEllipse({5, 5, 35, 30}));
         }},
        {"flood fill",
         [](TCanvas& c) {
             c.Brush.Style = bsClear;
             c.Rectangle(4, 4, 30, 30);
             c.Brush.Style = bsSolid;
             c.FloodFill(10, 10, clBlack, fsBorder);
         }},
        {"stretched picture", [](TCanvas& c) { StretchDark(c, COLORONCOLOR); }},
        {"halftone picture", [](TCanvas& c) { StretchDark(c, HALFTONE); }},
    };
    // The blank white 40 x 40 picture that a spent meter must leave unchanged.
    Reset(40, 40);
    const std::string blank = Picture();
    for (const auto& drawing : drawings) {
        // A white page, a black pen one pixel wide and a red brush, drawn on
        // with `meter`; the picture drawn.
        auto draw = [&](gfx::WorkMeter* meter) {
            Reset(40, 40);
            // Reset leaves the pen alone, so without this the wide line's 5-pixel width would
            // carry into the next drawing.
            C().Pen = TPen{};
            C().Brush.Color = clRed;
            C().Meter = meter;
            drawing.Draw(C());
            // The meter is detached before the next Reset, whose white fill would otherwise be
            // counted and, with a spent meter, not painted.
            C().Meter = nullptr;
            return Picture();
        };
        const std::string unmetered = draw(nullptr);
        gfx::WorkMeter roomy;
        // A meter with room must not change the result and must record some work for every kind of
        // drawing.
        EXPECT_EQ(draw(&roomy), unmetered) << drawing.Name;
        EXPECT_GT(roomy.Used(), 0) << drawing.Name;
        gfx::WorkMeter spent(0);
        EXPECT_EQ(draw(&spent), blank) << drawing.Name;
    }
}

// A pattern brush's pixels are read where a fill paints, repeated across it
// from the device's origin: filling a few pixels with a 2048 x 2048 pattern
// takes no memory of the whole pattern (a file's thousand small rectangles
// with such a brush took seconds).
TEST_F(CanvasTest, APatternBrushCostsWhatItPaints)
{
    // Pixel (x,y) holds (y << 12) | x, masked to 24 bits, so each position has its own value; for
    // example (5,3) is 0x003005.
    auto numbered = [](int width, int height) {
        auto pattern = std::make_unique<TBitmap>(width, height, pf24bit);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                gfx::WritePixel(pattern->PixelBuffer(), x, y, static_cast<std::uint32_t>((y << 12) | x) & 0xFFFFFF);
        return pattern;
    };
    for (const int side : {3, 2048}) {
        // Making the height one more than the width makes horizontal and vertical repeats differ,
        // so swapped axes would show up.
        const auto pattern = numbered(side, side + 1);
        Reset(40, 40);
        C().Brush.Bitmap = pattern.get();
        const testenv::TWorkCost cost = testenv::CostOf([&] { C().FillRect({1, 2, 11, 9}); });
        C().Brush.Bitmap = nullptr;
        // A 2048 x 2049 24-bit copy would take 2048 * 2049 * 3 bytes, about 12 MB, far above this
        // 1 MiB limit.
        EXPECT_LT(cost.PeakBytes, std::int64_t{1} << 20) << side;
        std::string wrong;
        for (int y = 2; y < 9; ++y)
            for (int x = 1; x < 11; ++x)
                if (gfx::ReadPixel(bitmap_.PixelBuffer(), x, y) !=
                    gfx::ReadPixel(pattern->PixelBuffer(), x % side, y % (side + 1)))
                    wrong += std::to_string(x) + "," + std::to_string(y) + " ";
        EXPECT_EQ(wrong, "") << side;
    }
}

TEST_F(CanvasTest, FocusRectInvertsEveryOtherPixelAndUndoesItself)
{
    // Every other pixel of the border is inverted, so a second identical call inverts the same
    // pixels back to white.
    C().DrawFocusRect({0, 0, 5, 4});
    EXPECT_EQ(Picture(),
              "#.#.#...\n"
              "........\n"
              "#...#...\n"
              ".#.#....\n"
              "........\n"
              "........\n");
    C().DrawFocusRect({0, 0, 5, 4});
    EXPECT_EQ(Picture().find('#'), std::string::npos);
}

TEST_F(CanvasTest, PixelsReadAndWriteInsideTheClipOnly)
{
    C().SetPixels(2, 3, clRed);
    EXPECT_EQ(C().Pixels(2, 3), clRed);
    // (8,0) lies past the 8-wide bitmap, so Pixels returns -1. A point outside the clip also reads
    // -1, and SetPixels there changes nothing.
    EXPECT_EQ(C().Pixels(8, 0), -1);
    C().IntersectClipRect({0, 0, 2, 2});
    C().SetPixels(3, 3, clRed);
    EXPECT_EQ(C().Pixels(3, 3), -1);
    C().SetClipRegion(nullptr);
    EXPECT_EQ(C().Pixels(3, 3), clWhite);
}

TEST_F(CanvasTest, ClipRegionsAndRectangles)
{
    const TRegion ellipse = TRegion::FromEllipse({0, 0, 8, 6});
    // An ellipse is not a rectangle, so selecting it reports COMPLEXREGION.
    EXPECT_EQ(gfx::SelectClipRgn(C(), &ellipse), COMPLEXREGION);
    C().ExcludeClipRect({3, 0, 5, 6});
    C().Brush.Color = clBlack;
    C().FillRect({0, 0, 8, 6});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // Excluding {3,0,5,6} removes columns 3 and 4 from the ellipse clip.
            const bool painted = ellipse.Contains(x, y) && (x < 3 || x >= 5);
            EXPECT_EQ(gfx::ReadPixel(bitmap_.PixelBuffer(), x, y), painted ? 0u : 0xFFFFFFu) << x << "," << y;
        }
    // ClipRect gives the clip's bounding box, and here the ellipse still reaches every edge.
    EXPECT_EQ(C().ClipRect(), (TRect{0, 0, 8, 6}));
}

TEST_F(CanvasTest, WindowAndViewportOriginsMoveTheDrawing)
{
    C().SetWindowOrg({10, 10});
    C().SetViewportOrg({1, 0});
    C().Brush.Color = clBlack;
    C().FillRect({10, 10, 12, 12});
    // Logical (10,10) maps to device (10 - 10 + 1, 10 - 10 + 0) = (1,0), so the 2 x 2 fill lands
    // at columns 1 and 2 of rows 0 and 1.
    EXPECT_EQ(Picture().substr(0, 18), ".##.....\n.##.....\n");
    EXPECT_EQ(C().Pixels(10, 10), clBlack);
    // ClipRect is in logical coordinates: device columns 0 to 8 map to 9 to 17, and rows 0 to 6
    // map to 10 to 16.
    EXPECT_EQ(C().ClipRect(), (TRect{9, 10, 17, 16}));
}

TEST_F(CanvasTest, SaveAndRestoreStateBringBackPenBrushClipAndOrigins)
{
    C().Pen.Color = clRed;
    const int id = gfx::SaveDC(C());
    C().Pen.Color = clBlue;
    C().Brush.Style = bsClear;
    C().SetWindowOrg({3, 3});
    C().IntersectClipRect({0, 0, 1, 1});
    gfx::SaveDC(C());
    // Restoring `id` brings back the state saved by that call and drops the later save. Afterwards
    // no saved state remains, so both attempts below return false.
    EXPECT_TRUE(gfx::RestoreDC(C(), id));
    EXPECT_EQ(C().Pen.Color, clRed);
    EXPECT_EQ(C().Brush.Style, bsSolid);
    EXPECT_EQ(C().WindowOrg(), (TPoint{0, 0}));
    EXPECT_FALSE(C().HasClipRegion());
    EXPECT_FALSE(gfx::RestoreDC(C(), id)); // already given back
    EXPECT_FALSE(gfx::RestoreDC(C(), -1));
}

// A path's figures become the clip; under nonzero winding a figure inside
// another that runs the other way round cuts a hole into it.
TEST_F(CanvasTest, PathClipBecomesARegion)
{
    using Figure = std::vector<TPoint>;
    // The inner winding figure runs opposite to the outer one, so its points sum to zero and stay
    // outside the clip.
    const struct {
        int FillMode;
        std::vector<Figure> Figures;
        const char* Expected;
    } cases[] = {
        {ALTERNATE,
         {{{1, 1}, {5, 1}, {5, 4}, {1, 4}}},
         "........\n"
         ".####...\n"
         ".####...\n"
         ".####...\n"
         "........\n"
         "........\n"},
        {WINDING,
         {{{1, 0}, {7, 0}, {7, 6}, {1, 6}}, {{3, 2}, {3, 4}, {5, 4}, {5, 2}}},
         ".######.\n"
         ".######.\n"
         ".##..##.\n"
         ".##..##.\n"
         ".######.\n"
         ".######.\n"},
    };
    for (const auto& c : cases) {
        // The clip is cleared before Reset, or Reset's white fill would be limited to the previous
        // case's path.
        C().SetClipRegion(nullptr);
        Reset(8, 6);
        C().PolyFillMode = c.FillMode;
        C().BeginPath();
        for (const Figure& figure : c.Figures) {
            C().MoveTo(figure[0].X, figure[0].Y);
            // Running i up to the figure size closes each figure with a line back to its first
            // point.
            for (std::size_t i = 1; i <= figure.size(); ++i)
                C().LineTo(figure[i % figure.size()].X, figure[i % figure.size()].Y);
        }
        C().EndPath();
        EXPECT_EQ(Picture().find('#'), std::string::npos); // paths draw nothing
        ASSERT_TRUE(C().SelectClipPath(RGN_COPY));
        C().Brush.Color = clBlack;
        C().FillRect({0, 0, 8, 6});
        EXPECT_EQ(Picture(), c.Expected) << (c.FillMode == WINDING ? "winding" : "alternate");
    }
}

TEST_F(CanvasTest, GlyphMasksAreClippedAndBlended)
{
    // A 3 x 2 coverage mask: full at 255, none at 0, half at 128.
    const std::uint8_t mask[2 * 3] = {255, 0, 255, 255, 128, 0};
    C().IntersectClipRect({0, 0, 8, 1});
    C().SetViewportOrg({1, 0});
    C().DrawGlyphMask(0, 0, mask, 3, 2, 3, clBlack);
    // Clipped to row 0 and shifted right by the viewport, only mask row 0's two full pixels land,
    // at x = 1 and x = 3.
    EXPECT_EQ(Picture().substr(0, 18), ".#.#....\n........\n");
    C().SetClipRegion(nullptr);
    C().DrawGlyphMask(0, 0, mask, 3, 2, 3, clBlack);
    // Coverage 128 of black over white gives 255 - 128 = 127, or 0x7F per channel.
    EXPECT_EQ(gfx::ReadPixel(bitmap_.PixelBuffer(), 2, 1), 0x7F7F7Fu);
}

TEST_F(CanvasTest, CopyRectUsesCopyModeAndStretchDrawScales)
{
    TBitmap small(2, 2, pf24bit); // black when new
    small.Canvas().Brush.Color = clWhite;
    small.Canvas().FillRect({1, 0, 2, 2});
    // The 2 x 2 source (black left column, white right) is scaled to 4 x 4, so row 0 becomes two
    // black then two white.
    C().CopyRect({0, 0, 4, 4}, small.Canvas(), {0, 0, 2, 2});
    EXPECT_EQ(Picture().substr(0, 9), "##......\n");
    // cmDstInvert ignores the source and inverts the destination area, turning "##.." into "..##".
    C().CopyMode = cmDstInvert;
    C().CopyRect({0, 0, 4, 1}, small.Canvas(), {0, 0, 2, 2});
    EXPECT_EQ(Picture().substr(0, 9), "..##....\n");
    Reset(8, 6);
    C().CopyMode = cmSrcCopy;
    C().StretchDraw({0, 0, 8, 2}, small);
    EXPECT_EQ(Picture().substr(0, 18), "####....\n####....\n");
    // Draw copies the 2 x 2 bitmap unscaled, so rows 4 and 5 (from character 36) get black at
    // column 6 and white at 7.
    C().Draw(6, 4, small);
    EXPECT_EQ(Picture().substr(36), "......#.\n......#.\n");
}

TEST_F(CanvasTest, BrushCopyReplacesTheKeyColourWithTheBrush)
{
    TBitmap glyph(2, 1, pf24bit);
    gfx::WritePixel(glyph.PixelBuffer(), 0, 0, 0xFF00FF);
    C().Brush.Color = clBlack;
    // The fuchsia pixel is replaced by the black brush, and the second pixel, black from creation,
    // is copied as it is.
    C().BrushCopy({0, 0, 2, 1}, glyph, {0, 0, 2, 1}, clFuchsia);
    EXPECT_EQ(Picture().substr(0, 9), "##......\n");
}

TEST_F(CanvasTest, LockSerialisesThreads)
{
    C().Lock();
    EXPECT_EQ(C().LockCount(), 1);
    bool other = true;
    // While this thread holds the lock, TryLock from another thread must fail.
    std::thread t([&] { other = C().TryLock(); });
    t.join();
    EXPECT_FALSE(other);
    C().Unlock();
    std::thread t2([&] {
        other = C().TryLock();
        if (other)
            C().Unlock();
    });
    t2.join();
    EXPECT_TRUE(other);
}

TEST(CanvasSurfaceTest, DrawsIntoMemoryTheUiLayerOwns)
{
    std::uint32_t pixels[4 * 3] = {};
    // A 3 x 3 surface of 32-bit pixels with a 16-byte stride, so each row spans four uint32 values
    // and row r starts at index 4 * r.
    TMemorySurface surface(reinterpret_cast<std::uint8_t*>(pixels), 3, 3, 16);
    struct Watch : TCanvas {
        using TCanvas::TCanvas;
        TRect Last;
        void Changed(const TRect& area) override { Last = area; }
    } canvas(&surface);
    canvas.Brush.Color = clRed;
    // The fill is clipped to the 3 x 3 surface, giving {1,1,3,3}, which is also the area reported
    // to Changed.
    canvas.FillRect({1, 1, 5, 5});
    EXPECT_EQ(pixels[4 + 1], 0xFF0000u);
    EXPECT_EQ(pixels[4 * 2 + 2], 0xFF0000u);
    EXPECT_EQ(pixels[3], 0u); // the padding column beyond the width stays
    EXPECT_EQ(canvas.Last, (TRect{1, 1, 3, 3}));
}

TEST(BitmapCanvasTest, DeviceCapsDescribeTheSurface)
{
    TBitmap device(5, 4), wide(2, 2, pf32bit);
    // A bitmap made without a format is 24 bits per pixel.
    EXPECT_EQ(gfx::GetDeviceCaps(device.Canvas(), BITSPIXEL), 24);
    EXPECT_EQ(gfx::GetDeviceCaps(wide.Canvas(), BITSPIXEL), 32);
    EXPECT_EQ(gfx::GetDeviceCaps(device.Canvas(), HORZRES), 5);
    EXPECT_EQ(gfx::GetDeviceCaps(device.Canvas(), LOGPIXELSY), 96);
}

TEST(BitmapCanvasTest, DrawingFiresTheBitmapsChange)
{
    TBitmap b(2, 2, pf24bit);
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    // One drawing call fires OnChange exactly once and marks the bitmap modified.
    b.Canvas().FillRect({0, 0, 1, 1});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(b.Modified());
}

} // namespace
