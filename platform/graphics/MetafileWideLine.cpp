#include "platform/graphics/MetafileWideLine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace gfx::metafile {

// ---- the pen's tip -------------------------------------------------------

namespace {

// A tip's axis in whole pixels, at least one and at most `widest`; one for a
// size that is not a number.
double AxisPixels(double size, double widest)
{
    if (!(size >= 1))
        return 1;
    return std::min(std::round(size), std::max(1.0, widest));
}

} // namespace

PenTip::PenTip(double major, double minor, PointF direction) : major_(major), minor_(minor), direction_(direction) { }

PenTip PenTip::Round(double diameter) { return {diameter, diameter, {1, 0}}; }

PenTip PenTip::Of(double logicalWidth, const Xform& toOutput, double widest)
{
    // The round tip's circle becomes an ellipse whose axes are the
    // transform's two scales (its singular values) times the width, the
    // longer one along the eigenvector of A Aᵀ with the larger eigenvalue.
    const double a = toOutput.M11, b = toOutput.M21, c = toOutput.M12, d = toOutput.M22;
    double larger = 0, smaller = 0;
    PointF direction{1, 0};
    if (toOutput.AxisAligned()) {
        larger = std::abs(a), smaller = std::abs(d);
        if (smaller > larger) {
            std::swap(larger, smaller);
            direction = {0, 1};
        }
    } else {
        const double s11 = a * a + b * b, s12 = a * c + b * d, s22 = c * c + d * d;
        const double mean = (s11 + s22) / 2, spread = std::hypot((s11 - s22) / 2, s12);
        larger = std::sqrt(mean + spread);
        smaller = std::sqrt(std::max(0.0, mean - spread));
        const double ex = mean + spread - s22, ey = s12, length = std::hypot(ex, ey);
        if (length > 0 && std::isfinite(length))
            direction = {ex / length, ey / length};
        else if (s22 > s11)
            direction = {0, 1};
    }
    const double major = AxisPixels(logicalWidth * larger, widest);
    const double minor = AxisPixels(logicalWidth * smaller, widest);
    return major == minor ? Round(major) : PenTip(major, minor, direction);
}

PointF PenTip::Edge(PointF normal) const
{
    const double a = major_ / 2, b = minor_ / 2;
    if (IsRound())
        return {normal.X * a, normal.Y * a};
    // The point of the ellipse a u cos t + b v sin t whose projection on the
    // normal is largest.
    const PointF u = direction_, v{-direction_.Y, direction_.X};
    const double along = u.X * normal.X + u.Y * normal.Y, across = v.X * normal.X + v.Y * normal.Y;
    const double reach = std::hypot(a * along, b * across);
    const double pu = a * a * along / reach, pv = b * b * across / reach;
    return {pu * u.X + pv * v.X, pu * u.Y + pv * v.Y};
}

double PenTip::HalfHeight() const
{
    if (IsRound())
        return major_ / 2;
    return Edge({0, 1}).Y;
}

bool PenTip::RowSpan(double dy, double& left, double& right) const
{
    const double a = major_ / 2, b = minor_ / 2;
    if (IsRound()) {
        const double dx = std::sqrt(std::max(0.0, a * a - dy * dy));
        left = -dx, right = dx;
        return true;
    }
    // (d.u / a)^2 + (d.v / b)^2 <= 1 for d = (dx, dy): a quadratic in dx.
    const PointF u = direction_, v{-direction_.Y, direction_.X};
    const double qa = u.X * u.X / (a * a) + v.X * v.X / (b * b);
    const double qb = 2 * dy * (u.X * u.Y / (a * a) + v.X * v.Y / (b * b));
    const double qc = dy * dy * (u.Y * u.Y / (a * a) + v.Y * v.Y / (b * b)) - 1;
    const double discriminant = qb * qb - 4 * qa * qc;
    if (!(discriminant >= 0))
        return false;
    const double root = std::sqrt(discriminant);
    left = (-qb - root) / (2 * qa);
    right = (-qb + root) / (2 * qa);
    return true;
}

// ---- the covered shape ---------------------------------------------------

namespace {

// What covering costs, in the work meter's units: a piece or tip set up, a
// row of one covered, and a word of 64 pixels of a row read back.
constexpr double PieceWork = 60;
constexpr double CoverRowWork = 16;
constexpr double WordWork = 1;

// The first whole number at or after v - 0.5 (the first pixel whose centre
// is at or after v), held inside [low, high].
int PixelFrom(double v, int low, int high)
{
    const double first = std::ceil(v - 0.5);
    if (!(first > low)) // also not a number
        return low;
    return first < high ? static_cast<int>(first) : high;
}

// What a row of the coverage holds: covered from edge to edge, or bits in
// the words [First, End) of 64 pixels, which alone have been cleared.
struct CoveredRow {
    bool Whole = false;
    int First = 0;
    int End = 0;
};

// The memory of the coverage of the lines drawn on one thread, kept from
// one line to the next: taken afresh for every line, the bit rows of its
// whole box cost more than covering them. A box of more than a large
// screen's pixels gives its memory back after its line.
struct CoverageMemory {
    static constexpr std::size_t KeptWords = std::size_t{1} << 17; // 8 million pixels

    std::vector<CoveredRow> Rows;
    std::vector<std::uint64_t> Bits;

    static CoverageMemory& OfThisThread()
    {
        thread_local CoverageMemory memory;
        return memory;
    }
};

// The covered pixels of the area, a bit each: covering a span sets its
// bits, so a line of many pieces crossing one row costs each piece its own
// width, whatever else the row holds. A row covered from edge to edge in
// one go is kept as such and takes no more work. A row's words are cleared
// as its spans first reach them, and only the words between its leftmost
// and rightmost span are read back: the area is the line's whole box, but
// a slanted line reaches a few words of each row. One line at a time on a
// thread: the memory is the thread's.
class Coverage {
public:
    explicit Coverage(const TRect& area)
        : area_(area), words_((std::max(0, area.Width()) + 63) / 64),
          height_(static_cast<std::size_t>(std::max(0, area.Height()))), memory_(CoverageMemory::OfThisThread())
    {
        memory_.Rows.assign(height_, {});
        // Words are cleared as spans reach them: what they hold is left.
        const std::size_t bits = height_ * static_cast<std::size_t>(words_);
        if (memory_.Bits.size() < bits) {
            memory_.Bits.clear();
            memory_.Bits.resize(bits);
        }
        rows_ = memory_.Rows.data();
        bits_ = memory_.Bits.data();
    }
    ~Coverage()
    {
        if (memory_.Bits.size() > CoverageMemory::KeptWords)
            memory_ = {};
    }
    Coverage(const Coverage&) = delete;
    Coverage& operator=(const Coverage&) = delete;

    // True once every row is covered from edge to edge: nothing more can
    // change the shape.
    bool Full() const { return fullRows_ == height_; }

    // The rows whose centres lie in [top, bottom).
    int RowFrom(double top) const { return PixelFrom(top, area_.Top, area_.Bottom); }

    // Covers the pixels of row y whose centres lie in [left, right).
    void Add(int y, double left, double right)
    {
        const int x0 = PixelFrom(left, area_.Left, area_.Right), x1 = PixelFrom(right, area_.Left, area_.Right);
        const std::size_t index = static_cast<std::size_t>(y - area_.Top);
        CoveredRow& row = rows_[index];
        if (x0 >= x1 || row.Whole)
            return;
        if (x0 == area_.Left && x1 == area_.Right) {
            row.Whole = true;
            ++fullRows_;
            return;
        }
        SetRun(row, Words(index), x0 - area_.Left, x1 - area_.Left);
    }

    // The work of Finish(), as for reading back every word of the area.
    double FinishWork() const { return static_cast<double>(height_) * (CoverRowWork + WordWork * words_); }

    TRegion Finish()
    {
        TRegionBuilder builder;
        std::vector<int> spans;
        for (std::size_t index = 0; index < height_; ++index) {
            const CoveredRow& row = rows_[index];
            if (row.Whole)
                spans.assign({area_.Left, area_.Right});
            else
                Runs(row, Words(index), spans);
            builder.AddRow(area_.Top + static_cast<int>(index), spans);
        }
        return builder.Finish();
    }

private:
    std::uint64_t* Words(std::size_t index) { return bits_ + index * static_cast<std::size_t>(words_); }

    // Sets bits [from, to) of a row.
    static void SetRun(CoveredRow& row, std::uint64_t* words, int from, int to)
    {
        const int first = from / 64, last = (to - 1) / 64;
        if (first < row.First || last >= row.End)
            Reach(row, words, first, last + 1);
        const std::uint64_t head = ~std::uint64_t{0} << (from % 64);
        const std::uint64_t tail = ~std::uint64_t{0} >> (63 - (to - 1) % 64);
        if (first == last) {
            words[first] |= head & tail;
            return;
        }
        words[first] |= head;
        std::fill(words + first + 1, words + last, ~std::uint64_t{0});
        words[last] |= tail;
    }

    // Widens the row's cleared words to take in [first, end).
    static void Reach(CoveredRow& row, std::uint64_t* words, int first, int end)
    {
        if (row.First == row.End) { // none yet
            std::fill(words + first, words + end, 0);
            row.First = first, row.End = end;
            return;
        }
        if (first < row.First) {
            std::fill(words + first, words + row.First, 0);
            row.First = first;
        }
        if (end > row.End) {
            std::fill(words + row.End, words + end, 0);
            row.End = end;
        }
    }

    // The row's set bits as [x0, x1) pairs in area coordinates, into
    // `spans`. Bits past the area's edge are never set, and the words past
    // the row's last are clear.
    void Runs(const CoveredRow& row, const std::uint64_t* words, std::vector<int>& spans) const
    {
        spans.clear();
        bool inside = false;
        for (int w = row.First; w < row.End; ++w) {
            // Bits that differ from the state the run so far is in.
            std::uint64_t changes = inside ? ~words[w] : words[w];
            while (changes) {
                const int bit = std::countr_zero(changes);
                spans.push_back(area_.Left + 64 * w + bit);
                inside = !inside;
                const std::uint64_t after = bit == 63 ? 0 : ~std::uint64_t{0} << (bit + 1);
                changes = (inside ? ~words[w] : words[w]) & after;
            }
        }
        if (inside)
            spans.push_back(area_.Left + 64 * row.End);
    }

    TRect area_;
    int words_; // per row
    std::size_t height_;
    CoverageMemory& memory_;
    // Into the memory, as sized for this area.
    CoveredRow* rows_ = nullptr;
    std::uint64_t* bits_ = nullptr; // words_ words a row
    std::size_t fullRows_ = 0;
};

// Each adds the rows it covers to the meter; false once it is spent.
bool AddTip(Coverage& coverage, PointF centre, const PenTip& tip, gfx::WorkMeter* meter)
{
    const double reach = tip.HalfHeight();
    const int first = coverage.RowFrom(centre.Y - reach), end = coverage.RowFrom(centre.Y + reach);
    if (!gfx::AddWork(meter, PieceWork + CoverRowWork * std::max(0, end - first)))
        return false;
    for (int y = first; y < end; ++y) {
        double left = 0, right = 0;
        if (tip.RowSpan(y + 0.5 - centre.Y, left, right))
            coverage.Add(y, centre.X + left, centre.X + right);
    }
    return true;
}

// The band the tip sweeps along a -> b: the parallelogram between the
// points of its edge furthest from the line on either side, whose row
// crossings give one span per row.
bool AddBand(Coverage& coverage, PointF a, PointF b, const PenTip& tip, gfx::WorkMeter* meter)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
    if (!(length > 0))
        return true;
    const PointF edge = tip.Edge({-dy / length, dx / length});
    const double nx = edge.X, ny = edge.Y;
    const PointF corners[4] = {{a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}};
    double top = corners[0].Y, bottom = top;
    for (const PointF& c : corners)
        top = std::min(top, c.Y), bottom = std::max(bottom, c.Y);
    const int first = coverage.RowFrom(top), end = coverage.RowFrom(bottom);
    if (!gfx::AddWork(meter, PieceWork + CoverRowWork * std::max(0, end - first)))
        return false;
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
    return true;
}

} // namespace

TRegion WideLineShape(const std::vector<PointF>& points, bool closed, const PenTip& tip, const TRect& area,
                      gfx::WorkMeter* meter)
{
    if (points.empty() || area.IsEmpty())
        return {};
    // Only pieces that come within half the pen of the area can reach it;
    // they are cut to that reach first, so no coordinate in a file makes a
    // piece long. A corner outside the reach has no tip to add.
    const int reach = ClampedRound(std::ceil(tip.Widest() / 2) + 1, 0, CoordinateLimit);
    const TRect reachBox = {area.Left - reach, area.Top - reach, area.Right + reach, area.Bottom + reach};
    auto near = [&](PointF p) {
        return p.X >= reachBox.Left && p.X <= reachBox.Right && p.Y >= reachBox.Top && p.Y <= reachBox.Bottom;
    };
    // Whole numbers name pixels, whose centres lie half a pixel on.
    auto centred = [](PointF p) { return PointF{p.X + 0.5, p.Y + 0.5}; };
    // The line's box within the reach, widened by the pen: only its pixels
    // are kept, so a short line costs what it covers.
    double left = reachBox.Right, top = reachBox.Bottom, right = reachBox.Left, bottom = reachBox.Top;
    for (const PointF& p : points)
        if (Finite(p)) {
            left = std::min(left, std::max(p.X, double(reachBox.Left)));
            right = std::max(right, std::min(p.X, double(reachBox.Right)));
            top = std::min(top, std::max(p.Y, double(reachBox.Top)));
            bottom = std::max(bottom, std::min(p.Y, double(reachBox.Bottom)));
        }
    if (left > right || top > bottom)
        return {};
    const TRect lineBox = gfx::IntersectRect(
        area,
        {static_cast<int>(std::floor(left)) - reach, static_cast<int>(std::floor(top)) - reach,
         static_cast<int>(std::ceil(right)) + reach + 1, static_cast<int>(std::ceil(bottom)) + reach + 1});
    if (lineBox.IsEmpty())
        return {};
    Coverage coverage(lineBox);
    // Each corner's tip, then the band to the next corner: a wide pen
    // covers the area after a few of them.
    for (std::size_t i = 0; i < points.size() && !coverage.Full(); ++i) {
        if (Finite(points[i]) && near(points[i]) && !AddTip(coverage, centred(points[i]), tip, meter))
            break;
        if (i + 1 == points.size() && !closed)
            break;
        PointF a = points[i], b = points[(i + 1) % points.size()];
        if (Finite(a) && Finite(b) && ClipSegment(a, b, reachBox) &&
            !AddBand(coverage, centred(a), centred(b), tip, meter))
            break;
    }
    gfx::AddWork(meter, coverage.FinishWork());
    return coverage.Finish();
}

} // namespace gfx::metafile
