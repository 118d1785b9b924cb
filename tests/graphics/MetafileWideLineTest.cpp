#include "platform/graphics/MetafileWideLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace gfx::metafile;

// A pen's round tip in logical units, carried through the transform, covers
// the pixels whose centres lie inside the transformed circle: where the
// transform scales x and y alike a disc, otherwise an ellipse, turned with
// the transform; drawn along a line it covers what the circle covers moving
// along it. Checked against the circle itself, seen through the transform's
// inverse.
TEST(MetafileWideLine, APensTipIsItsRoundTipCarriedThroughTheTransform)
{
    const double turn = std::numbers::pi / 6, c = std::cos(turn), s = std::sin(turn);
    struct Case {
        const char* name;
        Xform transform;
        double widest, narrowest;
    };
    const Case cases[] = {
        {"scaled alike", {2, 0, 0, 2, 0, 0}, 20, 20},
        {"twice as wide as high", {2, 0, 0, 1, 0, 0}, 20, 10},
        {"twice as high as wide, mirrored", {-1, 0, 0, 2, 0, 0}, 20, 10},
        // x' = 2x, then turned by 30 degrees.
        {"stretched, then turned", {2 * c, 2 * s, -s, c, 0, 0}, 20, 10},
    };
    constexpr double width = 10; // logical units
    // A line of one point is the tip alone; pixels (50, 50) and (30, 60) to
    // (70, 40).
    const std::vector<PointF> lines[] = {{{50, 50}}, {{30, 60}, {70, 40}}};
    for (const Case& k : cases) {
        const PenTip tip = PenTip::Of(width, k.transform, 1000);
        EXPECT_EQ(tip.Widest(), k.widest) << k.name;
        EXPECT_EQ(tip.Narrowest(), k.narrowest) << k.name;
        const Xform& t = k.transform;
        const double det = t.Determinant();
        // Output offsets taken back to logical units.
        auto logical = [&](double dx, double dy) {
            return PointF{(t.M22 * dx - t.M21 * dy) / det, (-t.M12 * dx + t.M11 * dy) / det};
        };
        for (const std::vector<PointF>& line : lines) {
            const TRegion shape = WideLineShape(line, false, tip, {0, 0, 100, 100});
            const PointF a = logical(line.front().X, line.front().Y), b = logical(line.back().X, line.back().Y);
            int wrong = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) {
                    // The distance of the pixel from the line, in logical units.
                    const PointF p = logical(x, y);
                    const double ex = b.X - a.X, ey = b.Y - a.Y, length = ex * ex + ey * ey;
                    const double along = length > 0
                        ? std::clamp(((p.X - a.X) * ex + (p.Y - a.Y) * ey) / length, 0.0, 1.0)
                        : 0;
                    const double distance = std::hypot(p.X - a.X - along * ex, p.Y - a.Y - along * ey);
                    if (std::abs(distance - width / 2) < 1e-9)
                        continue; // on the edge: either way
                    wrong += shape.Contains(x, y) != (distance < width / 2);
                }
            EXPECT_EQ(wrong, 0) << k.name << ", " << line.size() << " points";
        }
    }
}

// However far a transform shrinks the pen, its tip stays a pixel across;
// however far it stretches it, no wider than the limit.
TEST(MetafileWideLine, APensTipIsAtLeastOnePixelAndAtMostTheLimit)
{
    const PenTip thin = PenTip::Of(4, {0.01, 0, 0, 0.02, 0, 0}, 1000);
    EXPECT_EQ(thin.Widest(), 1);
    EXPECT_EQ(thin.Narrowest(), 1);
    EXPECT_TRUE(thin.Thin());
    const PenTip flat = PenTip::Of(4, {100, 0, 0, 0.01, 0, 0}, 50);
    EXPECT_EQ(flat.Widest(), 50);
    EXPECT_EQ(flat.Narrowest(), 1);
    EXPECT_FALSE(flat.Thin());
}

} // namespace
