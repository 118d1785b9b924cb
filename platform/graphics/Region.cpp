#include "platform/graphics/Region.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// What building and combining regions costs, in the work meter's units
// (about a nanosecond of a current core): a row of a shape made, an edge
// set up and sorted, an edge met by a row, an edge compared while a row's
// crossings are sorted again, a stretch of rows two regions are combined
// over and each span edge it walks, and a span edge kept in the region made
// (its memory is mostly new, and on a virtual machine each new page costs a
// trip to the host). A row met by many edges looks each up far apart in
// memory: measured, a crossing then costs about 14 ns.
constexpr double RowWork = 60;
constexpr double EdgeWork = 60;
constexpr double CrossingWork = 14;
constexpr double CompareWork = 6;
constexpr double BandWork = 60;
constexpr double SpanEdgeWork = 5;
constexpr double KeptEdgeWork = 25;

// Sorts [x0, x1) pairs in place and merges overlapping or touching ones.
void NormalizeSpans(std::vector<int>& spans)
{
    // Empty pairs out, and whether the rest come sorted (as they mostly do).
    std::size_t kept = 0;
    bool sorted = true;
    for (std::size_t i = 0; i + 1 < spans.size(); i += 2) {
        if (spans[i] >= spans[i + 1])
            continue;
        if (kept && (spans[i] < spans[kept - 2] || (spans[i] == spans[kept - 2] && spans[i + 1] < spans[kept - 1])))
            sorted = false;
        spans[kept] = spans[i];
        spans[kept + 1] = spans[i + 1];
        kept += 2;
    }
    spans.resize(kept);
    if (!sorted) {
        std::vector<std::pair<int, int>> pairs;
        pairs.reserve(kept / 2);
        for (std::size_t i = 0; i < kept; i += 2)
            pairs.emplace_back(spans[i], spans[i + 1]);
        std::sort(pairs.begin(), pairs.end());
        for (std::size_t i = 0; i < pairs.size(); ++i)
            spans[2 * i] = pairs[i].first, spans[2 * i + 1] = pairs[i].second;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < kept; i += 2) {
        if (out && spans[i] <= spans[out - 1]) {
            spans[out - 1] = std::max(spans[out - 1], spans[i + 1]);
        } else {
            spans[out] = spans[i];
            spans[out + 1] = spans[i + 1];
            out += 2;
        }
    }
    spans.resize(out);
}

bool Keep(bool inA, bool inB, int mode)
{
    switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    default: return inA; // RGN_COPY
    }
}

// Combines two normalised span lists by sweeping their edges into `out`.
void CombineSpans(std::span<const int> sa, std::span<const int> sb, int mode, std::vector<int>& out)
{
    out.clear();
    size_t ia = 0, ib = 0;
    bool inA = false, inB = false, inside = false;
    while (ia < sa.size() || ib < sb.size()) {
        int x;
        if (ib >= sb.size() || (ia < sa.size() && sa[ia] <= sb[ib]))
            x = sa[ia];
        else
            x = sb[ib];
        while (ia < sa.size() && sa[ia] == x) {
            inA = !inA;
            ++ia;
        }
        while (ib < sb.size() && sb[ib] == x) {
            inB = !inB;
            ++ib;
        }
        const bool now = Keep(inA, inB, mode);
        if (now != inside) {
            out.push_back(x);
            inside = now;
        }
    }
}

// The pixels of one row of the ellipse inscribed in `box` (pixel centres
// inside the ellipse). False when the row misses it.
bool EllipseRow(const TRect& box, int y, int& x0, int& x1)
{
    const double rx = box.Width() / 2.0, ry = box.Height() / 2.0;
    if (rx <= 0 || ry <= 0)
        return false;
    const double cx = (box.Left + box.Right) / 2.0, cy = (box.Top + box.Bottom) / 2.0;
    const double dy = (y + 0.5 - cy) / ry;
    if (dy * dy > 1.0)
        return false;
    const double half = rx * std::sqrt(1.0 - dy * dy);
    x0 = std::max(box.Left, static_cast<int>(std::ceil(cx - half - 0.5)));
    x1 = std::min(box.Right, static_cast<int>(std::floor(cx + half - 0.5)) + 1);
    return x0 < x1;
}

} // namespace

TRegion::TRegion(const TRect& rect) : TRegion(FromRect(rect)) { }

TRegion TRegion::FromRect(const TRect& rect)
{
    TRegion r;
    const TRect n = gfx::NormalizeRect(rect);
    if (!n.IsEmpty()) {
        const int spans[2] = {n.Left, n.Right};
        r.AppendRows(n.Top, n.Bottom, spans);
    }
    return r;
}

void TRegion::AppendRows(int top, int bottom, std::span<const int> spans)
{
    if (spans.empty())
        return;
    if (!bands_.empty() && bands_.back().Bottom == top && std::ranges::equal(BandAt(bands_.size() - 1).X, spans)) {
        bands_.back().Bottom = bottom;
        return;
    }
    bands_.push_back({top, bottom, x_.size(), spans.size()});
    x_.insert(x_.end(), spans.begin(), spans.end());
}

TRegion TRegion::FromEllipse(const TRect& bounds, gfx::WorkMeter* meter)
{
    const TRect box = gfx::NormalizeRect(bounds);
    TRegionBuilder builder;
    for (int y = box.Top; y < box.Bottom && gfx::AddWork(meter, RowWork); ++y) {
        int x0, x1;
        if (EllipseRow(box, y, x0, x1))
            builder.AddRow(y, {x0, x1});
    }
    return builder.Finish();
}

TRegion TRegion::FromRoundRect(const TRect& bounds, int cornerWidth, int cornerHeight, gfx::WorkMeter* meter)
{
    const TRect box = gfx::NormalizeRect(bounds);
    const int cw = std::min(std::abs(cornerWidth), box.Width());
    const int ch = std::min(std::abs(cornerHeight), box.Height());
    if (cw < 2 || ch < 2)
        return FromRect(box);
    const TRect top{box.Left, box.Top, box.Right, box.Top + ch};
    const TRect bottom{box.Left, box.Bottom - ch, box.Right, box.Bottom};
    TRegionBuilder builder;
    for (int y = box.Top; y < box.Bottom && gfx::AddWork(meter, RowWork); ++y) {
        int x0 = box.Left, x1 = box.Right;
        const TRect* corner = y < box.Top + ch / 2 ? &top : y >= box.Bottom - ch / 2 ? &bottom : nullptr;
        if (corner) {
            int l0, l1, r0, r1;
            const bool left = EllipseRow({box.Left, corner->Top, box.Left + cw, corner->Bottom}, y, l0, l1);
            const bool right = EllipseRow({box.Right - cw, corner->Top, box.Right, corner->Bottom}, y, r0, r1);
            if (!left || !right)
                continue;
            x0 = l0;
            x1 = r1;
        }
        builder.AddRow(y, {x0, x1});
    }
    return builder.Finish();
}

namespace {

// One closed outline of a shape.
struct Ring {
    const TPoint* Points = nullptr;
    int Count = 0;
};

// One edge of a ring, kept as the ring runs (so each row's crossing is
// worked out the same way whatever other rings there are), and the rows
// whose sample points lie within its height.
struct Edge {
    TPoint From, To;
    int FirstRow = 0, EndRow = 0;
    int Direction = 0; // +1 running down, -1 running up

    double XAt(double py) const
    {
        return From.X + (py - From.Y) * (To.X - From.X) / static_cast<double>(To.Y - From.Y);
    }
};

struct Crossing {
    double X;
    int Direction;
    const Edge* Of;
    bool operator<(const Crossing& other) const { return X < other.X || (X == other.X && Direction < other.Direction); }
};

std::vector<Edge> EdgesOf(const std::vector<Ring>& rings, double offset, gfx::WorkMeter* meter)
{
    std::vector<Edge> edges;
    for (const Ring& ring : rings) {
        if (!ring.Points || ring.Count < 3)
            continue;
        for (int i = 0; i < ring.Count; ++i) {
            const TPoint& p = ring.Points[i];
            const TPoint& q = ring.Points[(i + 1) % ring.Count];
            if (p.Y == q.Y)
                continue;
            // Rows y whose sample y + offset lies in [top, bottom).
            const int top = std::min(p.Y, q.Y), bottom = std::max(p.Y, q.Y);
            const int first = static_cast<int>(std::ceil(top - offset));
            const int end = static_cast<int>(std::ceil(bottom - offset));
            if (first < end)
                edges.push_back({p, q, first, end, q.Y > p.Y ? 1 : -1});
        }
    }
    if (!gfx::AddWork(meter, EdgeWork * static_cast<double>(edges.size())))
        return {};
    std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.FirstRow < b.FirstRow; });
    return edges;
}

// The spans of one row from its sorted crossings: even-odd counts every
// crossing, nonzero winding adds each edge's direction, so a ring running
// the other way round cuts a hole into the one around it. A span runs from
// the crossing where the row goes inside to the one where it comes out, so
// the spans come sorted, however many outlines overlap.
void InsideSpans(const std::vector<Crossing>& crossings, int fillMode, double offset, std::vector<int>& spans)
{
    spans.clear();
    int winding = 0;
    bool wasInside = false;
    for (const Crossing& crossing : crossings) {
        winding += fillMode == WINDING ? crossing.Direction : 1;
        const bool inside = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
        if (inside != wasInside)
            spans.push_back(static_cast<int>(std::ceil(crossing.X - offset)));
        wasInside = inside;
    }
    if (spans.size() % 2) // a ring left open: its last span ends nowhere
        spans.pop_back();
}

// Scan-converts rings that make one shape: a pixel is inside when the
// sample point (x + offset, y + offset) is, with left and top edges inside.
// The edges crossing a row are kept from row to row, in the order of their
// crossings, which mostly stays sorted: a row costs the edges it meets, not
// every edge of the shape. A row adds its crossings to the meter, and sorting
// them again where edges crossed each other.
TRegion ScanRings(const std::vector<Ring>& rings, int fillMode, double offset, gfx::WorkMeter* meter)
{
    if (gfx::WorkSpent(meter))
        return {};
    const std::vector<Edge> edges = EdgesOf(rings, offset, meter);
    TRegionBuilder builder;
    // A row keeps at most as many span edges as edges cross it: room for
    // them all (up to 16 MB) costs nothing until it is used.
    std::size_t crossings = 0;
    for (const Edge& edge : edges)
        crossings += static_cast<std::size_t>(edge.EndRow - edge.FirstRow);
    builder.Reserve(std::min(crossings, std::size_t{1} << 22));
    // The rows' working lists, their memory used again from row to row.
    std::vector<Crossing> active, arriving, merged;
    std::vector<int> spans;
    std::size_t next = 0;
    int y = edges.empty() ? 0 : edges.front().FirstRow;
    while (next < edges.size() || !active.empty()) {
        if (active.empty())
            y = std::max(y, edges[next].FirstRow);
        const double py = y + offset;
        std::erase_if(active, [y](const Crossing& c) { return c.Of->EndRow <= y; });
        for (Crossing& c : active)
            c.X = c.Of->XAt(py);
        double work = RowWork + CrossingWork * static_cast<double>(active.size());
        if (!std::is_sorted(active.begin(), active.end())) {
            std::sort(active.begin(), active.end());
            work += CompareWork * static_cast<double>(active.size()) * std::log2(active.size());
        }
        arriving.clear();
        for (; next < edges.size() && edges[next].FirstRow <= y; ++next)
            arriving.push_back({edges[next].XAt(py), edges[next].Direction, &edges[next]});
        if (!arriving.empty()) {
            std::sort(arriving.begin(), arriving.end());
            merged.resize(active.size() + arriving.size());
            std::merge(active.begin(), active.end(), arriving.begin(), arriving.end(), merged.begin());
            std::swap(active, merged);
        }
        InsideSpans(active, fillMode, offset, spans);
        work += KeptEdgeWork * static_cast<double>(spans.size());
        builder.AddRow(y, spans);
        if (!gfx::AddWork(meter, work))
            break;
        ++y;
    }
    return builder.Finish();
}

} // namespace

TRegion TRegion::FromPolygon(const TPoint* points, int count, int fillMode, gfx::WorkMeter* meter)
{
    return ScanRings({{points, count}}, fillMode, 0.5, meter);
}

TRegion TRegion::FromOutlinedPolygon(const TPoint* points, int count, int fillMode, gfx::WorkMeter* meter)
{
    return ScanRings({{points, count}}, fillMode, 0.0, meter);
}

TRegion TRegion::FromPolyPolygon(const std::vector<std::vector<TPoint>>& polygons, int fillMode, gfx::WorkMeter* meter)
{
    std::vector<Ring> rings;
    rings.reserve(polygons.size());
    for (const std::vector<TPoint>& polygon : polygons)
        rings.push_back({polygon.data(), static_cast<int>(polygon.size())});
    return ScanRings(rings, fillMode, 0.5, meter);
}

int TRegion::Combine(const TRegion& a, const TRegion& b, int mode, gfx::WorkMeter* meter)
{
    if (mode < RGN_AND || mode > RGN_COPY)
        return RGN_ERROR;
    if (mode == RGN_COPY)
        *this = a;
    else if (this == &a || this == &b)
        *this = Combined(a, b, mode, meter);
    else
        CombineOf(a, b, mode, meter);
    return Kind();
}

TRegion TRegion::Combined(const TRegion& a, const TRegion& b, int mode, gfx::WorkMeter* meter)
{
    if (mode == RGN_COPY)
        return a;
    TRegion result;
    result.CombineOf(a, b, mode, meter);
    return result;
}

void TRegion::CombineOf(const TRegion& a, const TRegion& b, int mode, gfx::WorkMeter* meter)
{
    // Room for both, so the result seldom moves while it grows.
    bands_.clear();
    x_.clear();
    bands_.reserve(a.bands_.size() + b.bands_.size());
    x_.reserve(a.x_.size() + b.x_.size());
    // Both band lists are walked together, top to bottom: each stretch of
    // rows where neither changes is combined once.
    const std::size_t countA = a.bands_.size(), countB = b.bands_.size();
    std::size_t ia = 0, ib = 0;
    int y = 0;
    if (countA && countB)
        y = std::min(a.bands_[0].Top, b.bands_[0].Top);
    else if (countA || countB)
        y = countA ? a.bands_[0].Top : b.bands_[0].Top;
    std::vector<int> spans;
    while (ia < countA || ib < countB) {
        const bool inA = ia < countA && a.bands_[ia].Top <= y;
        const bool inB = ib < countB && b.bands_[ib].Top <= y;
        int next = std::numeric_limits<int>::max();
        if (ia < countA)
            next = std::min(next, inA ? a.bands_[ia].Bottom : a.bands_[ia].Top);
        if (ib < countB)
            next = std::min(next, inB ? b.bands_[ib].Bottom : b.bands_[ib].Top);
        const std::span<const int> spansA = inA ? a.BandAt(ia).X : std::span<const int>();
        const std::span<const int> spansB = inB ? b.BandAt(ib).X : std::span<const int>();
        if (!gfx::AddWork(meter, BandWork + SpanEdgeWork * static_cast<double>(spansA.size() + spansB.size())))
            break;
        if (inA || inB) {
            CombineSpans(spansA, spansB, mode, spans);
            gfx::AddWork(meter, KeptEdgeWork * static_cast<double>(spans.size()));
            AppendRows(y, next, spans);
        }
        y = next;
        if (ia < countA && a.bands_[ia].Bottom <= y)
            ++ia;
        if (ib < countB && b.bands_[ib].Bottom <= y)
            ++ib;
    }
}

int TRegion::Kind() const
{
    if (bands_.empty())
        return NULLREGION;
    return bands_.size() == 1 && bands_[0].Count == 2 ? SIMPLEREGION : COMPLEXREGION;
}

TRect TRegion::Box() const
{
    if (bands_.empty())
        return {};
    TRect box{std::numeric_limits<int>::max(), bands_.front().Top, std::numeric_limits<int>::min(),
              bands_.back().Bottom};
    for (const Rows& band : bands_) {
        box.Left = std::min(box.Left, x_[band.First]);
        box.Right = std::max(box.Right, x_[band.First + band.Count - 1]);
    }
    return box;
}

std::span<const int> TRegion::RowSpans(int y) const
{
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                               [](int value, const Rows& band) { return value < band.Bottom; });
    if (it == bands_.end() || y < it->Top)
        return {};
    return BandAt(static_cast<std::size_t>(it - bands_.begin())).X;
}

bool TRegion::Contains(int x, int y) const
{
    const std::span<const int> spans = RowSpans(y);
    for (size_t i = 0; i + 1 < spans.size(); i += 2)
        if (x >= spans[i] && x < spans[i + 1])
            return true;
    return false;
}

void TRegion::Offset(int dx, int dy)
{
    for (Rows& band : bands_) {
        band.Top += dy;
        band.Bottom += dy;
    }
    for (int& x : x_)
        x += dx;
}

std::vector<TRect> TRegion::Rects() const
{
    std::vector<TRect> rects;
    for (const Band& band : Bands())
        for (size_t i = 0; i + 1 < band.X.size(); i += 2)
            rects.push_back({band.X[i], band.Top, band.X[i + 1], band.Bottom});
    return rects;
}

void TRegionBuilder::AddRow(int y, std::vector<int>& spans)
{
    NormalizeSpans(spans);
    region_.AppendRows(y, y + 1, spans);
}

TRegion TRegionBuilder::Finish() { return std::exchange(region_, TRegion{}); }

namespace gfx {

int CombineRgn(TRegion& dest, const TRegion& a, const TRegion& b, int mode) { return dest.Combine(a, b, mode); }

int GetRgnBox(const TRegion& region, TRect& box)
{
    box = region.Box();
    return region.Kind();
}

bool PtInRegion(const TRegion& region, int x, int y) { return region.Contains(x, y); }

int OffsetRgn(TRegion& region, int dx, int dy)
{
    region.Offset(dx, dy);
    return region.Kind();
}

} // namespace gfx
