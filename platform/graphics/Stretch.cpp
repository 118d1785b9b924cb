#include "platform/graphics/Stretch.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/ByteOrder.h"

namespace gfx::stretch {
namespace {

// Box-filter weights are fixed point with this many fractional bits; each
// output pixel's weights sum to exactly 1 << kWeightBits.
constexpr int kWeightBits = 14;
// Horizontal results keep 6 bits of fraction for the vertical pass.
constexpr int kHorizontalShift = kWeightBits - 6;
constexpr int kVerticalShift = kWeightBits + 6;

// What resampling costs, in the work meter's units (about a nanosecond of a
// current core): a row of the output, and a column or row whose source
// pixels and their shares are worked out; a pixel of the output (a copy of
// the one beside it or above it, where the picture is enlarged); a pixel
// picked from a source of 24 or 32 bits, or from one of another depth; a tap
// of an average (a source pixel weighed into an output pixel, or an averaged
// row into an output row, per output pixel), and a tap that reads a source
// pixel of another depth.
constexpr double RowWork = 20, ColumnWork = 100, CopyWork = 0.3;
constexpr double PickWork = 1.5, PickConvertedWork = 2.5;
constexpr double TapWork = 2, ConvertedTapWork = 4;

int Clamp(int value, int limit) { return std::clamp(value, 0, limit - 1); }

// Source index hit by the centre of scaled pixel i.
int NearestIndex(int i, int start, int sourceExtent, int destExtent)
{
    return start + static_cast<int>((2LL * i + 1) * sourceExtent / (2LL * destExtent));
}

bool Direct(const TPixelBuffer& source) { return source.BitsPerPixel == 24 || source.BitsPerPixel == 32; }

// The source pixels one output pixel covers, First .. First + Count - 1, and
// their shares of it: the first and the last may be covered in part, those
// between wholly, each as much. What the rounded shares lack of the whole
// goes to the first of the largest. A share of 0 (a source more than 16,384
// times larger than its output) is never read: the pixels between are passed
// over when theirs is 0.
struct Span {
    int First = 0, Count = 0;
    int FirstWeight = 0, InnerWeight = 0, LastWeight = 0;
    int Largest = 0, Remainder = 0; // the tap that takes the remainder

    int WeightAt(int k) const
    {
        const int base = k == 0 ? FirstWeight : k == Count - 1 ? LastWeight : InnerWeight;
        return k == Largest ? base + Remainder : base;
    }
    // The taps read, in the order the output runs (backwards when mirrored):
    // all of them, or, where the pixels between weigh nothing, the first, the
    // one taking the remainder and the last.
    template <class Take> void ForEachTap(bool backwards, Take&& take) const
    {
        if (InnerWeight > 0 || Count <= 3) {
            for (int n = 0; n < Count; ++n) {
                const int k = backwards ? Count - 1 - n : n;
                take(First + k, WeightAt(k));
            }
            return;
        }
        const int inner = Largest > 0 && Largest < Count - 1 ? Largest : -1;
        const int order[3] = {backwards ? Count - 1 : 0, inner, backwards ? 0 : Count - 1};
        for (const int k : order)
            if (k >= 0)
                take(First + k, WeightAt(k));
    }
    int Taps() const { return InnerWeight > 0 || Count <= 3 ? Count : 2 + (Largest > 0 && Largest < Count - 1); }
};

// The spans of the output pixels windowStart .. windowEnd - 1 along one
// axis, into `spans`; the taps they read.
double MakeSpans(std::vector<Span>& spans, int windowStart, int windowEnd, int start, int sourceExtent, int destExtent,
                 bool mirror)
{
    spans.clear();
    double taps = 0;
    for (int i = windowStart; i < windowEnd; ++i) {
        const long long p = mirror ? destExtent - 1 - i : i;
        // Output pixel p covers [p * src, (p + 1) * src) in units where one
        // source pixel is destExtent wide.
        const long long from = p * sourceExtent, to = (p + 1) * sourceExtent;
        const long long j0 = from / destExtent, j1 = (to + destExtent - 1) / destExtent;
        auto share = [&](long long j) {
            const long long overlap = std::min(to, (j + 1) * destExtent) - std::max(from, j * destExtent);
            return static_cast<int>((overlap << kWeightBits) / sourceExtent);
        };
        Span span;
        span.First = start + static_cast<int>(j0);
        span.Count = static_cast<int>(j1 - j0);
        span.FirstWeight = share(j0);
        span.LastWeight = share(j1 - 1);
        span.InnerWeight = span.Count > 2 ? share(j0 + 1) : 0;
        int best = span.FirstWeight;
        if (span.Count > 2 && span.InnerWeight > best) {
            span.Largest = 1;
            best = span.InnerWeight;
        }
        if (span.Count > 1 && span.LastWeight > best)
            span.Largest = span.Count - 1;
        const long long sum = span.FirstWeight + (span.Count > 1 ? span.LastWeight : 0) +
            static_cast<long long>(std::max(span.Count - 2, 0)) * span.InnerWeight;
        span.Remainder = static_cast<int>((1LL << kWeightBits) - sum);
        taps += span.Taps();
        spans.push_back(span);
    }
    return taps;
}

// The memory a thread's stretches work in, kept from one to the next: on a
// virtual machine new memory costs more than most stretching does.
struct Scratch {
    std::vector<int> Columns, Rows;          // source pixels of the nearest neighbour
    std::vector<Span> ColumnSpans, RowSpans; // what the averages cover
    std::vector<std::uint16_t> Averages;     // two rows averaged horizontally
    std::vector<std::uint32_t> Sums;         // an output row being added up
};

Scratch& Kept()
{
    thread_local Scratch scratch;
    return scratch;
}

// One source row averaged horizontally: three channels (B, G, R) per output
// pixel, scaled by 64. Rows of 24 or 32 bits are read where they lie, others
// a pixel at a time.
template <int BytesPerPixel>
void AverageRow(const TPixelBuffer& source, int y, const std::vector<Span>& columns, std::uint16_t* out)
{
    const std::uint8_t* row = source.Row(y);
    constexpr std::uint32_t round = 1u << (kHorizontalShift - 1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::uint32_t b = round, g = round, r = round;
        columns[i].ForEachTap(false, [&](int x, int weight) {
            x = Clamp(x, source.Width);
            const std::uint32_t w = static_cast<std::uint32_t>(weight);
            if constexpr (BytesPerPixel > 0) {
                const std::uint8_t* p = row + x * BytesPerPixel;
                b += p[0] * w;
                g += p[1] * w;
                r += p[2] * w;
            } else {
                const std::uint32_t rgb = ReadPixel(source, x, y);
                b += (rgb & 0xFF) * w;
                g += ((rgb >> 8) & 0xFF) * w;
                r += ((rgb >> 16) & 0xFF) * w;
            }
        });
        out[3 * i] = static_cast<std::uint16_t>(b >> kHorizontalShift);
        out[3 * i + 1] = static_cast<std::uint16_t>(g >> kHorizontalShift);
        out[3 * i + 2] = static_cast<std::uint16_t>(r >> kHorizontalShift);
    }
}

// Horizontal averages of source rows. An output row adds its source rows up
// one after the other, and neighbouring output rows share at most the row
// where they meet, taken first by the later one; so the cache keeps the two
// rows it averaged last, found by their number, and its memory follows the
// visible width however many source rows an output row covers.
class RowCache {
public:
    RowCache(const TPixelBuffer& source, const std::vector<Span>& columns, std::vector<std::uint16_t>& memory)
        : source_(source), columns_(columns), width_(columns.size()), data_(memory)
    {
        data_.resize(2 * width_ * 3);
    }

    const std::uint16_t* Get(int y)
    {
        for (int s = 0; s < 2; ++s)
            if (rows_[s] == y) {
                recent_ = s;
                return Slot(s);
            }
        recent_ = 1 - recent_;
        rows_[recent_] = y;
        std::uint16_t* out = Slot(recent_);
        if (source_.BitsPerPixel == 24)
            AverageRow<3>(source_, y, columns_, out);
        else if (source_.BitsPerPixel == 32)
            AverageRow<4>(source_, y, columns_, out);
        else
            AverageRow<0>(source_, y, columns_, out);
        return out;
    }

private:
    std::uint16_t* Slot(int s) { return data_.data() + static_cast<std::size_t>(s) * width_ * 3; }

    const TPixelBuffer& source_;
    const std::vector<Span>& columns_;
    std::size_t width_;
    std::vector<std::uint16_t>& data_;
    int rows_[2] = {-1, -1};
    int recent_ = 0;
};

TPixelBuffer View(std::vector<std::uint32_t>& out, int width, int height)
{
    TPixelBuffer view;
    view.Bits = reinterpret_cast<std::uint8_t*>(out.data());
    view.Width = width;
    view.Height = height;
    view.Stride = static_cast<std::ptrdiff_t>(width) * 4;
    view.BitsPerPixel = 32;
    return view;
}

} // namespace

Scaler::Scaler(const TPixelBuffer& source, const Request& request, bool halftone)
    : source_(source), request_(request), halftone_(halftone)
{
    const TRect& w = request.Window;
    columnWork_ = ColumnWork * w.Width();
    Scratch& kept = Kept();
    if (halftone) {
        columnTaps_ = MakeSpans(kept.ColumnSpans, w.Left, w.Right, request.SourceX, request.SourceWidth,
                                request.DestWidth, request.MirrorX);
        return;
    }
    // An enlarged picture repeats its pixels: a pixel is read once for the
    // columns it fills and copied to the others.
    std::vector<int>& columns = kept.Columns;
    columns.resize(static_cast<std::size_t>(w.Width()));
    for (int i = 0; i < w.Width(); ++i) {
        const int p = request.MirrorX ? request.DestWidth - 1 - (w.Left + i) : w.Left + i;
        columns[i] = Clamp(NearestIndex(p, request.SourceX, request.SourceWidth, request.DestWidth), source.Width);
        columnTaps_ += i == 0 || columns[i] != columns[i - 1];
    }
}

TPixelBuffer Scaler::Band(int top, int bottom, std::vector<std::uint32_t>& out, gfx::WorkMeter* meter)
{
    const TPixelBuffer band = halftone_ ? AverageBand(top, bottom, out, meter) : PickBand(top, bottom, out, meter);
    if (!band.Empty())
        columnWork_ = 0; // paid with the first band
    return band;
}

TPixelBuffer Scaler::PickBand(int top, int bottom, std::vector<std::uint32_t>& out, gfx::WorkMeter* meter)
{
    const Request& q = request_;
    const int width = q.Window.Width(), height = bottom - top;
    const bool direct = Direct(source_);
    Scratch& kept = Kept();
    const std::vector<int>& columns = kept.Columns;
    // A row is read once for the rows it fills and copied to the others.
    std::vector<int>& rows = kept.Rows;
    rows.resize(static_cast<std::size_t>(std::max(height, 0)));
    double readRows = 0;
    for (int j = 0; j < height; ++j) {
        const int p = q.MirrorY ? q.DestHeight - 1 - (top + j) : top + j;
        rows[j] = Clamp(NearestIndex(p, q.SourceY, q.SourceHeight, q.DestHeight), source_.Height);
        readRows += j == 0 || rows[j] != rows[j - 1];
    }
    const double pixels = static_cast<double>(width) * height;
    if (!gfx::AddWork(meter,
                      columnWork_ + RowWork * height + CopyWork * pixels +
                          (direct ? PickWork : PickConvertedWork) * readRows * columnTaps_))
        return {};
    out.resize(static_cast<std::size_t>(width) * height);
    const int bytes = direct ? source_.BitsPerPixel / 8 : 0;
    for (int j = 0; j < height; ++j) {
        std::uint32_t* row = out.data() + static_cast<std::size_t>(j) * width;
        if (j > 0 && rows[j] == rows[j - 1]) {
            std::memcpy(row, row - width, static_cast<std::size_t>(width) * sizeof *row);
            continue;
        }
        const int y = rows[j];
        const std::uint8_t* src = source_.Row(y);
        for (int i = 0; i < width; ++i) {
            if (i > 0 && columns[i] == columns[i - 1])
                row[i] = row[i - 1];
            else
                row[i] = bytes ? rtl::GetLE24(src + columns[i] * bytes) : ReadPixel(source_, columns[i], y);
        }
    }
    return View(out, width, height);
}

TPixelBuffer Scaler::AverageBand(int top, int bottom, std::vector<std::uint32_t>& out, gfx::WorkMeter* meter)
{
    const Request& q = request_;
    const int width = q.Window.Width(), height = bottom - top;
    Scratch& kept = Kept();
    const double rowTaps = MakeSpans(kept.RowSpans, top, bottom, q.SourceY, q.SourceHeight, q.DestHeight, q.MirrorY);
    // An output row takes its source rows in the order the rows run on the
    // output, so the row it shares with the one before comes first.
    auto forEachRow = [&](int j, auto&& take) {
        kept.RowSpans[static_cast<std::size_t>(j)].ForEachTap(
            q.MirrorY, [&](int y, int weight) { take(Clamp(y, source_.Height), weight); });
    };
    double averaged = 0;
    for (int j = 0, previous = -1; j < height; ++j)
        forEachRow(j, [&](int y, int) {
            averaged += y != previous;
            previous = y;
        });
    const double columnTapWork = Direct(source_) ? TapWork : ConvertedTapWork;
    const double work = columnWork_ + (RowWork + ColumnWork) * height + averaged * columnTapWork * columnTaps_ +
        TapWork * rowTaps * width;
    if (!gfx::AddWork(meter, work))
        return {};
    out.resize(static_cast<std::size_t>(width) * height);
    RowCache cache(source_, kept.ColumnSpans, kept.Averages);
    std::vector<std::uint32_t>& sum = kept.Sums;
    sum.resize(static_cast<std::size_t>(width) * 3);
    for (int j = 0; j < height; ++j) {
        std::fill(sum.begin(), sum.end(), 1u << (kVerticalShift - 1));
        forEachRow(j, [&](int y, int weight) {
            const std::uint16_t* h = cache.Get(y);
            for (int c = 0; c < width * 3; ++c)
                sum[c] += h[c] * static_cast<std::uint32_t>(weight);
        });
        std::uint32_t* row = out.data() + static_cast<std::size_t>(j) * width;
        for (int i = 0; i < width; ++i)
            row[i] = (sum[3 * i] >> kVerticalShift) | ((sum[3 * i + 1] >> kVerticalShift) << 8) |
                ((sum[3 * i + 2] >> kVerticalShift) << 16);
    }
    return View(out, width, height);
}

} // namespace gfx::stretch
