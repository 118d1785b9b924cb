#include "platform/graphics/MetafileWideLine.h"

#include <algorithm>
#include <cmath>

namespace gfx::metafile {

namespace {

// The first whole number at or after v - 0.5 (the first pixel whose centre
// is at or after v), held inside [low, high].
int PixelFrom(double v, int low, int high)
{
    const double first = std::ceil(v - 0.5);
    if (!(first > low)) // also not a number
        return low;
    return first < high ? static_cast<int>(first) : high;
}

// The covered spans of each row of the area, kept sorted and apart. A row
// that is covered from edge to edge takes no more work.
class Coverage {
public:
    explicit Coverage(const TRect& area) : area_(area), rows_(static_cast<std::size_t>(std::max(0, area.Height()))) { }

    // True once every row is covered from edge to edge: nothing more can
    // change the shape.
    bool Full() const { return fullRows_ == rows_.size(); }

    // The rows whose centres lie in [top, bottom).
    int RowFrom(double top) const { return PixelFrom(top, area_.Top, area_.Bottom); }

    // Covers the pixels of row y whose centres lie in [left, right).
    void Add(int y, double left, double right)
    {
        const int x0 = PixelFrom(left, area_.Left, area_.Right), x1 = PixelFrom(right, area_.Left, area_.Right);
        if (x0 >= x1)
            return;
        std::vector<int>& spans = rows_[static_cast<std::size_t>(y - area_.Top)];
        if (Whole(spans))
            return;
        // The first span that ends at or after x0 and the first that starts
        // after x1: everything between merges with [x0, x1).
        auto ends = [&](std::size_t pair) { return spans[2 * pair + 1]; };
        auto starts = [&](std::size_t pair) { return spans[2 * pair]; };
        const std::size_t pairs = spans.size() / 2;
        std::size_t first = 0;
        while (first < pairs && ends(first) < x0)
            ++first;
        std::size_t last = first;
        int from = x0, to = x1;
        while (last < pairs && starts(last) <= x1) {
            from = std::min(from, starts(last));
            to = std::max(to, ends(last));
            ++last;
        }
        auto at = [&](std::size_t pair) { return spans.begin() + static_cast<std::ptrdiff_t>(2 * pair); };
        if (last == first) {
            spans.insert(at(first), {from, to});
        } else {
            spans[2 * first] = from;
            spans[2 * first + 1] = to;
            if (last > first + 1)
                spans.erase(at(first + 1), at(last));
        }
        fullRows_ += Whole(spans);
    }

    TRegion Finish()
    {
        TRegionBuilder builder;
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (!rows_[i].empty())
                builder.AddRow(area_.Top + static_cast<int>(i), std::move(rows_[i]));
        return builder.Finish();
    }

private:
    bool Whole(const std::vector<int>& spans) const
    {
        return spans.size() == 2 && spans[0] <= area_.Left && spans[1] >= area_.Right;
    }

    TRect area_;
    std::vector<std::vector<int>> rows_;
    std::size_t fullRows_ = 0;
};

void AddDisc(Coverage& coverage, PointF centre, double radius)
{
    const int first = coverage.RowFrom(centre.Y - radius), end = coverage.RowFrom(centre.Y + radius);
    for (int y = first; y < end; ++y) {
        const double dy = y + 0.5 - centre.Y;
        const double dx = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        coverage.Add(y, centre.X - dx, centre.X + dx);
    }
}

// The band of the given half width along a -> b: a convex quadrilateral,
// whose row crossings give one span per row.
void AddBand(Coverage& coverage, PointF a, PointF b, double half)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
    if (!(length > 0))
        return;
    const double nx = -dy / length * half, ny = dx / length * half;
    const PointF corners[4] = {{a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}};
    double top = corners[0].Y, bottom = top;
    for (const PointF& c : corners)
        top = std::min(top, c.Y), bottom = std::max(bottom, c.Y);
    const int first = coverage.RowFrom(top), end = coverage.RowFrom(bottom);
    for (int y = first; y < end; ++y) {
        const double centre = y + 0.5;
        double left = 0, right = 0;
        bool crossed = false;
        for (int i = 0; i < 4; ++i) {
            const PointF p = corners[i], q = corners[(i + 1) % 4];
            if ((p.Y <= centre) == (q.Y <= centre))
                continue;
            const double x = p.X + (centre - p.Y) * (q.X - p.X) / (q.Y - p.Y);
            left = crossed ? std::min(left, x) : x;
            right = crossed ? std::max(right, x) : x;
            crossed = true;
        }
        if (crossed)
            coverage.Add(y, left, right);
    }
}

} // namespace

TRegion WideLineShape(const std::vector<PointF>& points, bool closed, double width, const TRect& area)
{
    if (points.empty() || area.IsEmpty() || !(width > 0))
        return {};
    const double half = width / 2;
    // Only pieces that come within half the pen of the area can reach it;
    // they are cut to that reach first, so no coordinate in a file makes a
    // piece long. A corner outside the reach has no disc to add.
    const int reach = ClampedRound(std::ceil(half) + 1, 0, CoordinateLimit);
    const TRect reachBox = {area.Left - reach, area.Top - reach, area.Right + reach, area.Bottom + reach};
    auto near = [&](PointF p) {
        return p.X >= reachBox.Left && p.X <= reachBox.Right && p.Y >= reachBox.Top && p.Y <= reachBox.Bottom;
    };
    // Whole numbers name pixels, whose centres lie half a pixel on.
    auto centred = [](PointF p) { return PointF{p.X + 0.5, p.Y + 0.5}; };
    Coverage coverage(area);
    // Each corner's disc, then the band to the next corner: a wide pen
    // covers the area after a few of them.
    for (std::size_t i = 0; i < points.size() && !coverage.Full(); ++i) {
        if (Finite(points[i]) && near(points[i]))
            AddDisc(coverage, centred(points[i]), half);
        if (i + 1 == points.size() && !closed)
            break;
        PointF a = points[i], b = points[(i + 1) % points.size()];
        if (Finite(a) && Finite(b) && ClipSegment(a, b, reachBox))
            AddBand(coverage, centred(a), centred(b), half);
    }
    return coverage.Finish();
}

} // namespace gfx::metafile
