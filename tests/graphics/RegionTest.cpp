// Regions: shapes by pixel centres, combinations, box, point test, offset.

#include "platform/graphics/Region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The region as rows of '#' and '.' over a w x h window.
std::string Picture(const TRegion& r, int w, int h)
{
    std::string s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            s += r.Contains(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(RegionTest, RectangleLeavesOutItsRightAndBottomEdges)
{
    const TRegion r(TRect{1, 1, 4, 3});
    EXPECT_EQ(Picture(r, 5, 4),
              ".....\n"
              ".###.\n"
              ".###.\n"
              ".....\n");
    EXPECT_EQ(r.Kind(), SIMPLEREGION);
    EXPECT_EQ(TRegion(TRect{3, 3, 3, 8}).Kind(), NULLREGION);
    // Swapped corners describe the same rectangle.
    EXPECT_EQ(TRegion(TRect{4, 3, 1, 1}), r);
}

TEST(RegionTest, EllipseAndRoundRectHoldThePixelCentresInside)
{
    EXPECT_EQ(Picture(TRegion::FromEllipse({0, 0, 9, 5}), 9, 5),
              "..#####..\n"
              "#########\n"
              "#########\n"
              "#########\n"
              "..#####..\n");
    EXPECT_EQ(Picture(TRegion::FromRoundRect({0, 0, 7, 5}, 4, 4), 7, 5),
              ".#####.\n"
              "#######\n"
              "#######\n"
              "#######\n"
              ".#####.\n");
    EXPECT_EQ(TRegion::FromEllipse({0, 0, 1, 1}).Box(), (TRect{0, 0, 1, 1}));
}

TEST(RegionTest, PolygonFillModesDifferOnlyForSelfOverlap)
{
    const TPoint triangle[] = {{0, 0}, {6, 0}, {0, 6}};
    // Centres on the slanted edge count as outside, like the right edge.
    EXPECT_EQ(Picture(TRegion::FromPolygon(triangle, 3), 6, 6),
              "#####.\n"
              "####..\n"
              "###...\n"
              "##....\n"
              "#.....\n"
              "......\n");
    // A square traced twice round: alternate leaves it empty, winding fills it.
    const TPoint twice[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_TRUE(TRegion::FromPolygon(twice, 8, ALTERNATE).IsEmpty());
    EXPECT_EQ(TRegion::FromPolygon(twice, 8, WINDING), TRegion(TRect{0, 0, 4, 4}));
}

// Two squares, one inside the other, filled as one shape: even-odd always
// leaves the inner one out, nonzero winding only where it runs the other
// way round (its edges then take back what the outer ones added).
TEST(RegionTest, AnInnerPolygonIsAHoleAsTheFillModeAndItsDirectionSay)
{
    const std::vector<TPoint> outer = {{0, 0}, {6, 0}, {6, 6}, {0, 6}};
    const std::vector<TPoint> sameWay = {{2, 2}, {4, 2}, {4, 4}, {2, 4}};
    const std::vector<TPoint> otherWay = {{2, 2}, {2, 4}, {4, 4}, {4, 2}};
    const std::string hole = "######\n"
                             "######\n"
                             "##..##\n"
                             "##..##\n"
                             "######\n"
                             "######\n";
    const std::string solid = "######\n######\n######\n######\n######\n######\n";
    const struct {
        int FillMode;
        const std::vector<TPoint>* Inner;
        const std::string* Expected;
    } cases[] = {
        {WINDING, &otherWay, &hole},
        {WINDING, &sameWay, &solid},
        {ALTERNATE, &otherWay, &hole},
        {ALTERNATE, &sameWay, &hole},
    };
    for (const auto& c : cases) {
        const TRegion shape = TRegion::FromPolyPolygon({outer, *c.Inner}, c.FillMode);
        EXPECT_EQ(Picture(shape, 6, 6), *c.Expected) << (c.FillMode == WINDING ? "winding, " : "alternate, ")
                                                     << (c.Inner == &sameWay ? "same way" : "other way");
    }
    // Outlines of fewer than three points enclose nothing.
    EXPECT_EQ(TRegion::FromPolyPolygon({outer, {{1, 1}, {5, 5}}}, ALTERNATE), TRegion(TRect{0, 0, 6, 6}));
}

// Many outlines that each cross every row: the rows are found from the
// edges that reach them, and the spans come out as a row-by-row test of
// every edge would give them.
TEST(RegionTest, AZigzagOfManyEdgesGivesEveryRowsSpans)
{
    std::vector<TPoint> zigzag;
    for (int x = 0; x <= 40; x += 4)
        zigzag.insert(zigzag.end(), {{x, 0}, {x + 2, 30}});
    zigzag.push_back({44, 40});
    zigzag.push_back({0, 40});
    const TRegion shape = TRegion::FromPolygon(zigzag.data(), static_cast<int>(zigzag.size()), ALTERNATE);
    for (int y = 0; y < 40; ++y) {
        const double py = y + 0.5;
        std::vector<double> crossings;
        for (std::size_t i = 0; i < zigzag.size(); ++i) {
            const TPoint p = zigzag[i], q = zigzag[(i + 1) % zigzag.size()];
            if (p.Y != q.Y && py >= std::min(p.Y, q.Y) && py < std::max(p.Y, q.Y))
                crossings.push_back(p.X + (py - p.Y) * (q.X - p.X) / (q.Y - p.Y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (int x = -1; x < 46; ++x) {
            const auto before = std::count_if(crossings.begin(), crossings.end(),
                                              [&](double c) { return std::ceil(c - 0.5) <= x; });
            EXPECT_EQ(shape.Contains(x, y), before % 2 == 1) << x << ", " << y;
        }
    }
}

TEST(RegionTest, CombinesWithEveryMode)
{
    const TRegion a(TRect{0, 0, 4, 3}), b(TRect{2, 1, 6, 4});
    const struct {
        int Mode;
        const char* Expected;
        int Kind;
    } cases[] = {
        {RGN_AND, "......\n..##..\n..##..\n......\n", SIMPLEREGION},
        {RGN_OR, "####..\n######\n######\n..####\n", COMPLEXREGION},
        {RGN_XOR, "####..\n##..##\n##..##\n..####\n", COMPLEXREGION},
        {RGN_DIFF, "####..\n##....\n##....\n......\n", COMPLEXREGION},
        {RGN_COPY, "####..\n####..\n####..\n......\n", SIMPLEREGION},
    };
    for (const auto& c : cases) {
        TRegion out;
        EXPECT_EQ(gfx::CombineRgn(out, a, b, c.Mode), c.Kind) << c.Mode;
        EXPECT_EQ(Picture(out, 6, 4), c.Expected) << c.Mode;
    }
    TRegion out;
    EXPECT_EQ(gfx::CombineRgn(out, a, b, 99), RGN_ERROR);
    EXPECT_EQ(gfx::CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    // Pieces that touch merge back into one rectangle.
    EXPECT_EQ(TRegion::Combined(TRegion(TRect{0, 0, 2, 2}), TRegion(TRect{2, 0, 5, 2}), RGN_OR).Kind(), SIMPLEREGION);
    EXPECT_EQ(TRegion::Combined(TRegion(TRect{0, 0, 2, 2}), TRegion(TRect{0, 2, 2, 5}), RGN_OR).Kind(), SIMPLEREGION);
}

TEST(RegionTest, BoxPointTestAndOffset)
{
    TRegion r = TRegion::Combined(TRegion(TRect{0, 0, 2, 2}), TRegion(TRect{5, 4, 7, 9}), RGN_OR);
    TRect box;
    EXPECT_EQ(gfx::GetRgnBox(r, box), COMPLEXREGION);
    EXPECT_EQ(box, (TRect{0, 0, 7, 9}));
    EXPECT_TRUE(gfx::PtInRegion(r, 6, 8));
    EXPECT_FALSE(gfx::PtInRegion(r, 6, 9));
    EXPECT_FALSE(gfx::PtInRegion(r, 3, 3));
    gfx::OffsetRgn(r, -5, 10);
    EXPECT_EQ(r.Box(), (TRect{-5, 10, 2, 19}));
    EXPECT_TRUE(r.Contains(0, 14));
    EXPECT_EQ(TRegion().Box(), TRect{});
}

// A shape whose building has a meter counts the rows, edges and spans it
// walks: with room enough it is the same shape as without one; once the
// meter is spent it ends with the rows made so far, the top of the whole
// shape, so a drawing cut short keeps a consistent part of it.
TEST(RegionTest, AShapeEndsWithItsTopRowsOnceItsMeterIsSpent)
{
    std::vector<TPoint> star;
    for (int i = 0; i < 40; ++i)
        star.push_back({100 + (i % 2 ? 95 : 20) * (i * 7 % 40 - 20) / 20, i % 2 ? 5 : 190});
    std::vector<std::vector<TPoint>> triangles;
    for (int i = 0; i < 60; ++i)
        triangles.push_back({{i * 3, 0}, {i * 3 + 40, 150}, {200 - i * 2, 199}});
    const TRegion ring = TRegion::Combined(TRegion::FromEllipse({0, 0, 200, 200}),
                                           TRegion::FromEllipse({50, 50, 150, 150}), RGN_DIFF);
    const struct {
        const char* Name;
        std::function<TRegion(gfx::WorkMeter*)> Make;
    } shapes[] = {
        {"ellipse",
         [](gfx::WorkMeter* m) {
             return TRegion::FromEllipse({0, 0, 300, 200}, m);
         }},
        {"rounded rectangle",
         [](gfx::WorkMeter* m) {
             return TRegion::FromRoundRect({0, 0, 300, 200}, 80, 60, m);
         }},
        {"polygon crossing itself",
         [&](gfx::WorkMeter* m) {
             return TRegion::FromPolygon(star.data(), static_cast<int>(star.size()), WINDING, m);
         }},
        {"outlined polygon",
         [&](gfx::WorkMeter* m) {
             return TRegion::FromOutlinedPolygon(star.data(), static_cast<int>(star.size()), ALTERNATE, m);
         }},
        {"poly-polygon", [&](gfx::WorkMeter* m) { return TRegion::FromPolyPolygon(triangles, ALTERNATE, m); }},
        {"combination",
         [&](gfx::WorkMeter* m) {
             return TRegion::Combined(ring, TRegion(TRect{20, 0, 180, 200}), RGN_XOR, m);
         }},
    };
    for (const auto& shape : shapes) {
        const TRegion whole = shape.Make(nullptr);
        gfx::WorkMeter roomy;
        EXPECT_EQ(shape.Make(&roomy), whole) << shape.Name;
        ASSERT_GT(roomy.Used(), 0) << shape.Name;
        EXPECT_FALSE(roomy.Spent()) << shape.Name;

        gfx::WorkMeter tight(roomy.Used() / 3);
        const TRegion part = shape.Make(&tight);
        EXPECT_TRUE(tight.Spent()) << shape.Name;
        EXPECT_FALSE(part.IsEmpty()) << shape.Name;
        EXPECT_NE(part, whole) << shape.Name;
        const TRect above{-1000, -1000, 1000, part.Box().Bottom};
        EXPECT_EQ(part, TRegion::Combined(whole, TRegion(above), RGN_AND)) << shape.Name;

        gfx::WorkMeter spent(0);
        EXPECT_TRUE(shape.Make(&spent).IsEmpty()) << shape.Name;
    }
}

} // namespace
