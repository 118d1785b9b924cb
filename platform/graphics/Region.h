#pragma once
// Regions: sets of pixels kept as horizontal bands of sorted, disjoint spans.
// Shapes follow the raster rules of the rest of the layer: the right and
// bottom edges of a rectangle are outside, a shape holds the pixels whose
// centres lie inside it.
//
// Building a shape and combining two regions take a work meter where an
// outside file chooses the shape: they add the rows, edges and spans they
// walk and, once it is spent, end with the rows made so far (a region of
// the shape's upper part).

#include <cstddef>
#include <span>
#include <vector>

#include "platform/graphics/Types.h"
#include "platform/graphics/WorkMeter.h"

// Complexity codes returned by combining and by asking for the box.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Combination modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

class TRegion {
public:
    // One band: rows [Top, Bottom) share the spans [X[0], X[1]), [X[2], X[3]), ...
    // A view into the region, valid while the region is unchanged.
    struct Band {
        int Top = 0;
        int Bottom = 0;
        std::span<const int> X;
    };

    // The bands from top to bottom. All bands keep their spans in one array,
    // so making and combining regions takes a few allocations, not one a
    // band.
    class BandList {
    public:
        class Iterator {
        public:
            using value_type = Band;
            using difference_type = std::ptrdiff_t;
            Iterator() = default;
            Iterator(const TRegion* region, std::size_t index) : region_(region), index_(index) { }
            Band operator*() const { return region_->BandAt(index_); }
            Iterator& operator++()
            {
                ++index_;
                return *this;
            }
            Iterator operator++(int)
            {
                Iterator before = *this;
                ++index_;
                return before;
            }
            friend bool operator==(const Iterator&, const Iterator&) = default;

        private:
            const TRegion* region_ = nullptr;
            std::size_t index_ = 0;
        };

        explicit BandList(const TRegion& region) : region_(region) { }
        std::size_t size() const { return region_.bands_.size(); }
        bool empty() const { return region_.bands_.empty(); }
        Band operator[](std::size_t index) const { return region_.BandAt(index); }
        Band front() const { return region_.BandAt(0); }
        Band back() const { return region_.BandAt(size() - 1); }
        Iterator begin() const { return {&region_, 0}; }
        Iterator end() const { return {&region_, size()}; }

    private:
        const TRegion& region_;
    };

    TRegion() = default;
    explicit TRegion(const TRect& rect);

    static TRegion FromRect(const TRect& rect);
    static TRegion FromEllipse(const TRect& bounds, gfx::WorkMeter* meter = nullptr);
    static TRegion FromRoundRect(const TRect& bounds, int cornerWidth, int cornerHeight,
                                 gfx::WorkMeter* meter = nullptr);
    static TRegion FromPolygon(const TPoint* points, int count, int fillMode = ALTERNATE,
                               gfx::WorkMeter* meter = nullptr);
    // The interior of a polygon whose outline is drawn with lines: rows and
    // columns are sampled on the vertices' own grid (the points lines pass
    // through), so the fill meets the outline without a gap on slanted edges.
    static TRegion FromOutlinedPolygon(const TPoint* points, int count, int fillMode = ALTERNATE,
                                       gfx::WorkMeter* meter = nullptr);
    // Several polygons filled as one shape: under ALTERNATE a pixel is inside
    // when a ray from it crosses the outlines an odd number of times; under
    // WINDING when the outlines wind round it, each counted in the direction
    // it runs, so a polygon inside another that runs the other way is a hole.
    static TRegion FromPolyPolygon(const std::vector<std::vector<TPoint>>& polygons, int fillMode = ALTERNATE,
                                   gfx::WorkMeter* meter = nullptr);

    // this := a (mode) b in this region's own memory, so a region combined
    // again and again needs no new memory; returns the complexity of the
    // result.
    int Combine(const TRegion& a, const TRegion& b, int mode, gfx::WorkMeter* meter = nullptr);
    static TRegion Combined(const TRegion& a, const TRegion& b, int mode, gfx::WorkMeter* meter = nullptr);

    int Kind() const;
    bool IsEmpty() const { return bands_.empty(); }
    // The span edges of all bands: what copying the region costs.
    std::size_t EdgeCount() const { return x_.size(); }
    TRect Box() const;
    bool Contains(int x, int y) const;
    bool Contains(const TPoint& p) const { return Contains(p.X, p.Y); }
    void Offset(int dx, int dy);

    // The spans of row y as [x0, x1) pairs; empty when the row is.
    std::span<const int> RowSpans(int y) const;
    BandList Bands() const { return BandList(*this); }
    std::vector<TRect> Rects() const;

    friend bool operator==(const TRegion&, const TRegion&) = default;

private:
    friend class TRegionBuilder;
    // A band's rows and where its spans lie in `x_`.
    struct Rows {
        int Top = 0;
        int Bottom = 0;
        std::size_t First = 0;
        std::size_t Count = 0;
        friend bool operator==(const Rows&, const Rows&) = default;
    };

    Band BandAt(std::size_t index) const
    {
        const Rows& rows = bands_[index];
        return {rows.Top, rows.Bottom, std::span<const int>(x_.data() + rows.First, rows.Count)};
    }
    // Adds rows [top, bottom) with these sorted, disjoint spans below the
    // last band, or lengthens the last band when they are its spans.
    void AppendRows(int top, int bottom, std::span<const int> spans);
    // this := a (mode) b for a region that is neither.
    void CombineOf(const TRegion& a, const TRegion& b, int mode, gfx::WorkMeter* meter);

    std::vector<Rows> bands_;
    std::vector<int> x_;
};

// Builds a region row by row from top to bottom (spans of a row may come in
// any order and may overlap; equal neighbouring rows are merged).
class TRegionBuilder {
public:
    // Sorts and merges the spans in place, so their memory may be used for
    // the next row.
    void AddRow(int y, std::vector<int>& spans);
    void AddRow(int y, std::vector<int>&& spans) { AddRow(y, spans); }
    // Room for this many span edges, so that the region does not move while
    // it grows.
    void Reserve(std::size_t edges) { region_.x_.reserve(edges); }
    TRegion Finish();

private:
    TRegion region_;
};

namespace gfx {

int CombineRgn(TRegion& dest, const TRegion& a, const TRegion& b, int mode);
int GetRgnBox(const TRegion& region, TRect& box);
bool PtInRegion(const TRegion& region, int x, int y);
int OffsetRgn(TRegion& region, int dx, int dy);

} // namespace gfx
