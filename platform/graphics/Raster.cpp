/*
 * Paints into raw pixel buffers in software: brush patterns, pen-mode mixes, span and region
 * fills, flood fill and raster-operation block transfers. A BrushPattern, built by FromBrush or
 * Solid, produces one row of colours at a time, together with a mask of the pixels it covers.
 * FillSpan and Transfer read the destination row, mix it with those colours through ApplyPenMode
 * or ApplyRop, and write it back. They take byte-copy paths where nothing needs mixing. FillRegion
 * and FloodArea charge their estimated cost to a WorkMeter and stop early once AddWork refuses;
 * FloodArea returns the pixels it reached as a region.
 */
#include "platform/graphics/Raster.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/ByteOrder.h"

namespace gfx::raster {
namespace {

// Every mixed colour is masked with this, because ~ sets the top byte as well.
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

// What painting costs, in the work meter's units (about a nanosecond of a
// current core): a row, a span and a pixel laid by block copies of one
// colour; a span and a pixel each mixed with what lies below or patterned;
// a row of the picture a flood reads, and a pixel of it, and each run it
// takes.
constexpr double RowWork = 10;
constexpr double PlainSpanWork = 15, PlainPixelWork = 0.1;
constexpr double MixedSpanWork = 75, MixedPixelWork = 5;
constexpr double FloodRowWork = 40, FloodPixelWork = 1.5, FloodRunWork = 60;

// 8 x 8 hatches, bit 7 = leftmost pixel, aligned to the device origin.
void HatchRows(TBrushStyle style, std::uint8_t rows[8])
{
    // Horizontal fills row 0 and vertical sets the leftmost column. bsFDiagonal moves its bit one
    // place right per row (0x80 in row 0, 0x01 in row 7); bsBDiagonal moves one place left (0x01
    // in row 0, 0x80 in row 7). The cross styles combine two of these, and any other style gives
    // an empty hatch.
    for (int y = 0; y < 8; ++y) {
        std::uint8_t bits = 0;
        const bool horizontal = style == bsHorizontal || style == bsCross;
        const bool vertical = style == bsVertical || style == bsCross;
        const bool forward = style == bsFDiagonal || style == bsDiagCross;
        const bool backward = style == bsBDiagonal || style == bsDiagCross;
        if (horizontal && y == 0)
            bits = 0xFF;
        if (vertical)
            bits |= 0x80;
        if (forward)
            bits |= static_cast<std::uint8_t>(0x80 >> y);
        if (backward)
            bits |= static_cast<std::uint8_t>(0x01 << y);
        rows[y] = bits;
    }
}

int Mod(int value, int modulus)
{
    // Unlike %, the result is not negative for a positive modulus: Mod(-3, 8) is 5, so patterns
    // continue without a seam left of and above the origin.
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

// One of the named operations as an expression; others by their truth table.
template <class Op> void RopLoop(std::uint32_t* d, const std::uint32_t* s, const std::uint32_t* p, int n, Op op)
{
    // A null pattern or source reads as 0 for every pixel; results are masked to 24 bits because
    // the ~ in many operations sets the top byte.
    for (int i = 0; i < n; ++i)
        d[i] = op(p ? p[i] : 0, s ? s[i] : 0, d[i]) & kRgbMask;
}

std::uint32_t GenericRop(std::uint32_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    std::uint32_t result = 0;
    // code is the operation's 8-bit truth table. Bit i gives the result for P equal to i's bit 2,
    // S to its bit 1 and D to its bit 0, and each set bit ORs in that combination, for all 24 bits
    // at once. For 0xCC the set bits 2, 3, 6 and 7 are exactly the combinations with S set, so the
    // result is S.
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1))
            continue;
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result;
}

} // namespace

BrushPattern BrushPattern::Solid(std::uint32_t rgb)
{
    BrushPattern pattern;
    pattern.kind_ = Kind::Solid;
    pattern.color_ = rgb & kRgbMask;
    return pattern;
}

BrushPattern BrushPattern::FromBrush(const TBrush& brush, TColor textColor)
{
    BrushPattern pattern;
    const std::uint32_t color = ColorToPixel(brush.Color);
    // A non-empty brush bitmap takes precedence over the style. Both colours are kept for
    // monochrome tiles: set bits take the brush colour and clear bits the text colour.
    if (brush.Bitmap && !brush.Bitmap->Empty()) {
        pattern.kind_ = Kind::Tile;
        pattern.tile_ = brush.Bitmap->PixelBuffer();
        pattern.color_ = color;
        pattern.textColor_ = ColorToPixel(textColor);
        return pattern;
    }
    // bsClear returns the default-constructed pattern.
    if (brush.Style == bsClear)
        return pattern;
    if (brush.Style == bsSolid)
        return Solid(color);
    pattern.kind_ = Kind::Hatch;
    pattern.color_ = color;
    HatchRows(brush.Style, pattern.hatch_);
    return pattern;
}

bool BrushPattern::Row(int x, int y, int n, std::uint32_t* rgb, std::uint8_t* opaque) const
{
    // Returns true when opaque marks which pixels the pattern covers (None and Hatch). False means
    // every pixel is covered and opaque is left unwritten, so callers must not read it then.
    switch (kind_) {
    case Kind::None: std::fill(opaque, opaque + n, 0); return true;
    case Kind::Solid: std::fill(rgb, rgb + n, color_); return false;
    case Kind::Hatch: {
        // For x = 10 the hatch bit is Mod(10, 8) = 2 from the left, bit 5 of the row byte; clear
        // bits are transparent and leave the destination as it was.
        const std::uint8_t bits = hatch_[Mod(y, 8)];
        for (int i = 0; i < n; ++i) {
            const bool set = (bits >> (7 - Mod(x + i, 8))) & 1;
            rgb[i] = color_;
            opaque[i] = set;
        }
        return true;
    }
    case Kind::Tile: {
        const int ty = Mod(y, tile_.Height);
        // The first chunk runs from the wrapped start to the tile's right edge and later ones from
        // column 0: for a tile 8 wide, x = 5 and n = 10 copy columns 5 to 7, then 0 to 6.
        for (int done = 0, tx = Mod(x, tile_.Width); done < n; tx = 0) {
            const int count = std::min(n - done, tile_.Width - tx);
            TileRow(tx, ty, count, rgb + done);
            done += count;
        }
        return false;
    }
    }
    return false;
}

void BrushPattern::TileRow(int x, int y, int n, std::uint32_t* rgb) const
{
    // Colour tiles are read as they are; monochrome ones are unpacked starting from bit 7.
    if (!tile_.MonoDevice) {
        ReadRow(tile_, x, y, n, rgb);
        return;
    }
    const std::uint8_t* bits = tile_.Row(y);
    for (int i = 0; i < n; ++i, ++x)
        rgb[i] = ((bits[x >> 3] >> (7 - (x & 7))) & 1) ? color_ : textColor_;
}

std::uint32_t ApplyPenMode(TPenMode mode, std::uint32_t p, std::uint32_t d)
{
    std::uint32_t r;
    // p is the pen or brush colour and d the destination's; modes not listed act as pmCopy.
    switch (mode) {
    case pmBlack: r = 0; break;
    case pmWhite: r = kRgbMask; break;
    case pmNop: r = d; break;
    case pmNot: r = ~d; break;
    case pmCopy: r = p; break;
    case pmNotCopy: r = ~p; break;
    case pmMergePenNot: r = p | ~d; break;
    case pmMaskPenNot: r = p & ~d; break;
    case pmMergeNotPen: r = ~p | d; break;
    case pmMaskNotPen: r = ~p & d; break;
    case pmMerge: r = p | d; break;
    case pmNotMerge: r = ~(p | d); break;
    case pmMask: r = p & d; break;
    case pmNotMask: r = ~(p & d); break;
    case pmXor: r = p ^ d; break;
    case pmNotXor: r = ~(p ^ d); break;
    default: r = p; break;
    }
    return r & kRgbMask;
}

namespace {

// Sets the colour bytes of n 32-bit pixels; the fourth byte of each stays.
void FillSolid32(std::uint8_t* p, int n, std::uint32_t colour)
{
    for (int i = 0; i < n; ++i, p += 4)
        rtl::PutLE32(p, (rtl::GetLE32(p) & ~kRgbMask) | colour);
}

// n 24-bit pixels: the first one, then the filled part copied onto the rest
// in doubling blocks, so a screen-wide row costs a few block copies.
void FillSolid24(std::uint8_t* p, int n, std::uint32_t colour)
{
    // For n = 5 (15 bytes) the copies are 3, 6 and finally 3 bytes. Each memcpy reads only bytes
    // already written, so source and destination never overlap. n must be at least 1, which
    // FillSpan ensures.
    rtl::PutLE24(p, colour);
    const std::size_t total = static_cast<std::size_t>(n) * 3;
    for (std::size_t done = 3; done < total; done *= 2)
        std::memcpy(p + done, p, std::min(done, total - done));
}

} // namespace

namespace {

// True when a span is laid by block copies of one colour.
bool PlainFill(const TPixelBuffer& b, const BrushPattern& pattern, TPenMode mode)
{
    // Only an opaque single colour in copy mode at 24 or 32 bits can be laid without reading the
    // destination.
    return pattern.IsSolid() && mode == pmCopy && (b.BitsPerPixel == 32 || b.BitsPerPixel == 24);
}

} // namespace

double FillWork(const TPixelBuffer& b, const BrushPattern& pattern, TPenMode mode, double spans, double pixels)
{
    // Estimated cost of one row with the given numbers of spans and pixels; FillRegion charges it
    // once per row before filling.
    if (PlainFill(b, pattern, mode))
        return RowWork + PlainSpanWork * spans + PlainPixelWork * pixels;
    return RowWork + MixedSpanWork * spans + MixedPixelWork * pixels;
}

void FillSpan(const TPixelBuffer& b, int y, int x0, int x1, const BrushPattern& pattern, TPenMode mode)
{
    const int n = x1 - x0;
    // x1 is exclusive; an empty or reversed span, a null pattern or pmNop leave the buffer
    // untouched.
    if (n <= 0 || pattern.IsNull() || mode == pmNop)
        return;
    if (PlainFill(b, pattern, mode)) {
        const std::uint32_t c = pattern.SolidColor() & kRgbMask;
        // The byte offset is x0 times 4 or 3, so x0 = 10 at 24 bits starts 30 bytes into the row.
        std::uint8_t* p = b.Row(y) + x0 * (b.BitsPerPixel / 8);
        if (b.BitsPerPixel == 32)
            FillSolid32(p, n, c);
        else
            FillSolid24(p, n, c);
        return;
    }
    std::vector<std::uint32_t> colors(n), dest(n);
    // Starts all set because Solid and Tile patterns do not write it; only pixels that Hatch or
    // None clear keep their destination value.
    std::vector<std::uint8_t> opaque(n, 1);
    pattern.Row(x0, y, n, colors.data(), opaque.data());
    ReadRow(b, x0, y, n, dest.data());
    for (int i = 0; i < n; ++i)
        if (opaque[i])
            dest[i] = ApplyPenMode(mode, colors[i], dest[i]);
    WriteRow(b, x0, y, n, dest.data());
}

void FillRegion(const TPixelBuffer& b, const TRegion& region, const BrushPattern& pattern, TPenMode mode,
                gfx::WorkMeter* meter)
{
    if (pattern.IsNull() || mode == pmNop)
        return;
    for (const TRegion::Band& band : region.Bands()) {
        double pixels = 0;
        // Every row of a band has the same spans, so pixels and cost are summed once per band:
        // spans [2,5) and [8,10) give 5 pixels in 2 spans.
        for (size_t i = 0; i + 1 < band.X.size(); i += 2)
            pixels += band.X[i + 1] - band.X[i];
        const double rowWork = FillWork(b, pattern, mode, static_cast<double>(band.X.size() / 2), pixels);
        for (int y = band.Top; y < band.Bottom; ++y) {
            // When the meter refuses, filling stops before this row, leaving the earlier rows
            // painted.
            if (!gfx::AddWork(meter, rowWork))
                return;
            for (size_t i = 0; i + 1 < band.X.size(); i += 2)
                FillSpan(b, y, band.X[i], band.X[i + 1], pattern, mode);
        }
    }
}

namespace {

// The pixels a flood may still take, a bit each over the clip's box: of
// the colour it takes, inside the clip, not yet taken. A row's bits are
// read from the picture when the flood first reaches the row; runs are
// then found a word of 64 pixels at a time.
class FloodField {
public:
    // Nothing is read here: ready_ flags which rows have been read into open_. A box 100 pixels
    // wide gives words_ = 2, and bits 100 to 127 are never set.
    FloodField(const TPixelBuffer& buffer, const TRegion& clip, std::uint32_t key, bool sameAsKey,
               gfx::WorkMeter* meter)
        : buffer_(buffer), clip_(clip), box_(clip.Box()), key_(key), sameAsKey_(sameAsKey), meter_(meter),
          words_((box_.Width() + 63) / 64), ready_(static_cast<std::size_t>(box_.Height()), 0),
          open_(ready_.size() * static_cast<std::size_t>(words_), 0)
    { }

    const TRect& Box() const { return box_; }

    // Row reads the picture on first touch, so even this test may charge the meter.
    bool Open(int x, int y) { return (Row(y)[Bit(x) / 64] >> (Bit(x) % 64)) & 1; }

    // The open run through the open pixel x of row y, as [left, right).
    std::pair<int, int> RunThrough(int x, int y)
    {
        const std::uint64_t* row = Row(y);
        // The right end is the first clear bit at or after x's bit. The fallback 64 * words_ is
        // reached only when no bit is clear, which the unset padding bits rule out unless the
        // width is a multiple of 64, where it equals the width.
        int right = Bit(x);
        for (int w = right / 64;; ++w) {
            const std::uint64_t closed = ~row[w] & (~std::uint64_t{0} << (w == right / 64 ? right % 64 : 0));
            if (closed || w + 1 == words_) {
                right = closed ? 64 * w + std::countr_zero(closed) : 64 * words_;
                break;
            }
        }
        // The left end is one past the highest clear bit at or below x: with bit 63 clear and bits
        // 64 to 70 open, starting at 70 gives left = 64.
        int left = Bit(x);
        for (int w = left / 64;; --w) {
            const int shift = w == left / 64 ? 63 - left % 64 : 0;
            const std::uint64_t closed = ~row[w] & (~std::uint64_t{0} >> shift);
            if (closed || w == 0) {
                left = closed ? 64 * w + 63 - std::countl_zero(closed) + 1 : 0;
                break;
            }
        }
        return {box_.Left + left, box_.Left + right};
    }

    // Calls found(x) for the first pixel of every open run of row y that
    // starts or lies in [from, to).
    template <typename Found> void RunsIn(int y, int from, int to, Found found)
    {
        const std::uint64_t* row = Row(y);
        const int first = Bit(from), end = Bit(to);
        bool inRun = false;
        // Bits before from, and from to onwards, are masked off, so a run that began left of from
        // is reported at from itself. inRun carries bit 63 into the next word, so a run crossing a
        // word boundary is reported once.
        for (int w = first / 64; w * 64 < end; ++w) {
            std::uint64_t bits = row[w];
            if (w == first / 64)
                bits &= ~std::uint64_t{0} << (first % 64);
            if ((w + 1) * 64 > end)
                bits &= ~std::uint64_t{0} >> (64 * (w + 1) - end);
            // Starts of runs: set bits whose left neighbour is clear.
            const std::uint64_t starts = bits & ~((bits << 1) | (inRun ? 1 : 0));
            for (std::uint64_t rest = starts; rest; rest &= rest - 1)
                found(box_.Left + 64 * w + std::countr_zero(rest));
            inRun = (bits >> 63) & 1;
        }
    }

    void Take(int y, int from, int to)
    {
        std::uint64_t* row = Row(y);
        // Clears [from, to) a word at a time, a full word at once or count bits shifted to i's
        // position: bits 60 to 70 clear 4 bits in one word and 6 in the next.
        for (int i = Bit(from); i < Bit(to);) {
            const int count = std::min(64 - i % 64, Bit(to) - i);
            const std::uint64_t run = count == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1) << (i % 64);
            row[i / 64] &= ~run;
            i += count;
        }
    }

private:
    int Bit(int x) const { return x - box_.Left; }

    // Reading a row costs FloodRowWork plus FloodPixelWork per box pixel, charged once on first
    // use; the row is read whatever the meter answers.
    std::uint64_t* Row(int y)
    {
        const std::size_t index = static_cast<std::size_t>(y - box_.Top);
        std::uint64_t* row = open_.data() + index * static_cast<std::size_t>(words_);
        if (!ready_[index]) {
            ready_[index] = 1;
            gfx::AddWork(meter_, FloodRowWork + FloodPixelWork * box_.Width());
            Read(y, row);
        }
        return row;
    }

    void Read(int y, std::uint64_t* row) const
    {
        const std::span<const int> spans = clip_.RowSpans(y);
        // 24- and 32-bit rows are read directly, three bytes per pixel with the fourth ignored;
        // other depths go through ReadPixel.
        const int bytes = buffer_.BitsPerPixel == 24 || buffer_.BitsPerPixel == 32 ? buffer_.BitsPerPixel / 8 : 0;
        const std::uint8_t* pixels = buffer_.Row(y);
        for (std::size_t i = 0; i + 1 < spans.size(); i += 2)
            for (int x = spans[i], end = spans[i + 1]; x < end;) {
                // A word's pixels gathered before it is written.
                const int word = Bit(x) / 64, stop = std::min(end, box_.Left + 64 * (word + 1));
                std::uint64_t bits = 0;
                for (; x < stop; ++x) {
                    const std::uint32_t rgb = bytes ? rtl::GetLE24(pixels + x * bytes) : ReadPixel(buffer_, x, y);
                    // A pixel is open when its colour equals key and sameAsKey is set, or differs
                    // from key when it is clear; pixels outside the clip's spans stay closed.
                    bits |= std::uint64_t{(rgb == key_) == sameAsKey_} << (Bit(x) % 64);
                }
                row[word] |= bits;
            }
    }

    const TPixelBuffer& buffer_;
    const TRegion& clip_;
    TRect box_;
    std::uint32_t key_;
    bool sameAsKey_;
    gfx::WorkMeter* meter_;
    int words_; // per row
    std::vector<std::uint8_t> ready_;
    std::vector<std::uint64_t> open_;
};

} // namespace

TRegion FloodArea(const TPixelBuffer& buffer, const TRegion& clip, TPoint start, std::uint32_t key, bool sameAsKey,
                  gfx::WorkMeter* meter)
{
    // A start outside the clip, or an exhausted meter, gives an empty region.
    if (!clip.Contains(start) || gfx::WorkSpent(meter))
        return {};
    FloodField field(buffer, clip, key, sameAsKey, meter);
    const TRect& box = field.Box();
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(box.Height()));
    std::vector<TPoint> seeds{start};
    // Seeds are kept on a stack; when the meter refuses, the flood stops and the region holds what
    // was taken so far.
    while (!seeds.empty() && gfx::AddWork(meter, FloodRunWork)) {
        const TPoint p = seeds.back();
        seeds.pop_back();
        // A seed may already lie in a run taken after it was pushed, so it is checked again here.
        if (!field.Open(p.X, p.Y))
            continue;
        const auto [left, right] = field.RunThrough(p.X, p.Y);
        // Taking the run before seeding keeps it from being found again, so each row collects
        // non-overlapping [left, right) pairs.
        field.Take(p.Y, left, right);
        rows[static_cast<std::size_t>(p.Y - box.Top)].insert(rows[static_cast<std::size_t>(p.Y - box.Top)].end(),
                                                             {left, right});
        // One seed per open run of the rows above and below.
        for (const int y : {p.Y - 1, p.Y + 1})
            if (y >= box.Top && y < box.Bottom)
                field.RunsIn(y, left, right, [&](int x) { seeds.push_back({x, y}); });
    }
    TRegionBuilder builder;
    // Rows the flood never reached are left out of the region.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty())
            builder.AddRow(box.Top + static_cast<int>(i), std::move(rows[i]));
    return builder.Finish();
}

void ApplyRop(std::uint32_t rop, std::uint32_t* d, const std::uint32_t* s, const std::uint32_t* p, int n)
{
    // Named operations get their own loops; BLACKNESS and WHITENESS ignore all inputs. Any other
    // code falls back to GenericRop, with its truth table taken from bits 16 to 23 of rop.
    switch (rop) {
    case SRCCOPY: RopLoop(d, s, p, n, [](auto, auto S, auto) { return S; }); break;
    case SRCPAINT: RopLoop(d, s, p, n, [](auto, auto S, auto D) { return S | D; }); break;
    case SRCAND: RopLoop(d, s, p, n, [](auto, auto S, auto D) { return S & D; }); break;
    case SRCINVERT: RopLoop(d, s, p, n, [](auto, auto S, auto D) { return S ^ D; }); break;
    case SRCERASE: RopLoop(d, s, p, n, [](auto, auto S, auto D) { return S & ~D; }); break;
    case NOTSRCCOPY: RopLoop(d, s, p, n, [](auto, auto S, auto) { return ~S; }); break;
    case NOTSRCERASE: RopLoop(d, s, p, n, [](auto, auto S, auto D) { return ~(S | D); }); break;
    case MERGECOPY: RopLoop(d, s, p, n, [](auto P, auto S, auto) { return P & S; }); break;
    case MERGEPAINT: RopLoop(d, s, p, n, [](auto, auto S, auto D) { return ~S | D; }); break;
    case PATCOPY: RopLoop(d, s, p, n, [](auto P, auto, auto) { return P; }); break;
    case PATPAINT: RopLoop(d, s, p, n, [](auto P, auto S, auto D) { return P | ~S | D; }); break;
    case PATINVERT: RopLoop(d, s, p, n, [](auto P, auto, auto D) { return P ^ D; }); break;
    case DSTINVERT: RopLoop(d, s, p, n, [](auto, auto, auto D) { return ~D; }); break;
    case BLACKNESS: std::fill(d, d + n, 0u); break;
    case WHITENESS: std::fill(d, d + n, kRgbMask); break;
    default: {
        const std::uint32_t code = (rop >> 16) & 0xFF;
        RopLoop(d, s, p, n, [code](auto P, auto S, auto D) { return GenericRop(code, P, S, D); });
    }
    }
}

namespace {

void MapSourceRow(const TPixelBuffer& source, int x, int y, int n, std::uint32_t* out, const ColorMapping& mapping)
{
    // For mono sources, set bits become BkColor and clear bits TextColor; for colour-to-mono,
    // pixels equal to SourceBkColor become white and all others black.
    if (mapping.MonoToColor && source.BitsPerPixel == 1) {
        const std::uint8_t* row = source.Row(y);
        for (int i = 0; i < n; ++i) {
            const int sx = x + i;
            out[i] = ((row[sx >> 3] >> (7 - (sx & 7))) & 1) ? mapping.BkColor : mapping.TextColor;
        }
        return;
    }
    ReadRow(source, x, y, n, out);
    if (mapping.ColorToMono && source.BitsPerPixel != 1)
        for (int i = 0; i < n; ++i)
            out[i] = out[i] == mapping.SourceBkColor ? kRgbMask : 0;
}

// Bytes per pixel when a span can be moved as raw bytes, else 0.
int RawCopyWidth(const TPixelBuffer& dest, const TPixelBuffer* source, std::uint32_t rop, const ColorMapping& mapping)
{
    // Raw bytes only for plain SRCCOPY between buffers of the same depth with no colour
    // conversion.
    if (rop != SRCCOPY || !source || mapping.MonoToColor || mapping.ColorToMono)
        return 0;
    if (source->BitsPerPixel != dest.BitsPerPixel)
        return 0;
    if (dest.BitsPerPixel == 24 || dest.BitsPerPixel == 32)
        return dest.BitsPerPixel / 8;
    if (dest.BitsPerPixel == 15 || dest.BitsPerPixel == 16)
        return 2;
    // Palette pictures copy their indices when both palettes are the same.
    const bool samePalette = dest.PaletteSize == source->PaletteSize &&
        (dest.PaletteSize == 0 || std::equal(dest.Palette, dest.Palette + dest.PaletteSize, source->Palette));
    // Two buffers without palette entries count as having the same palette; 1- and 4-bit buffers
    // get no raw copies.
    if (dest.BitsPerPixel == 8 && samePalette)
        return 1;
    return 0;
}

// Whole rows that lie back to back in both buffers move as one block, which
// lets the C library use its fastest copy for large pictures.
bool MoveWholeBlock(const TPixelBuffer& dest, const TPixelBuffer& source, const TRegion& area, int dx, int dy,
                    int bytesPerPixel)
{
    // Only a region of one band with one span qualifies, and only without a horizontal shift, on
    // rows as wide as the destination.
    if (area.Bands().size() != 1 || area.Bands()[0].X.size() != 2)
        return false;
    const TRegion::Band& band = area.Bands()[0];
    const bool fullRows = dx == 0 && band.X[0] == 0 && band.X[1] == dest.Width && source.Width == dest.Width;
    if (!fullRows || dest.Stride != source.Stride || dest.Stride <= 0)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(dest.Width) * bytesPerPixel;
    const std::size_t rows = static_cast<std::size_t>(band.Bottom - band.Top);
    // Covers every row but the last at full stride, plus the last row's pixel bytes only, so
    // nothing past the final pixels is touched. For example, 3 rows of 100 four-byte pixels with
    // stride 400 move 1200 bytes; memmove copes with overlap.
    std::memmove(dest.Row(band.Top), source.Row(band.Top + dy), (rows - 1) * dest.Stride + rowBytes);
    return true;
}

} // namespace

void Transfer(const TPixelBuffer& dest, const TRegion& clip, const TRect& destRect, const TPixelBuffer* source,
              TPoint sourceOrigin, std::uint32_t rop, const BrushPattern& pattern, const ColorMapping& mapping)
{
    // Only the part of destRect inside clip is painted; source pixel (x + dx, y + dy) feeds
    // destination pixel (x, y).
    const TRegion area = TRegion::Combined(clip, TRegion(destRect), RGN_AND);
    if (area.IsEmpty())
        return;
    const bool usesSource = source && RopUsesSource(rop);
    const bool usesPattern = RopUsesPattern(rop);
    // An operation that reads the brush but gets a null pattern paints nothing.
    if (usesPattern && pattern.IsNull())
        return;
    if (rop == PATCOPY) { // the brush alone: a fill
        FillRegion(dest, area, pattern, pmCopy);
        return;
    }
    // Source and destination share memory when their Bits match; only then can writes overwrite
    // source pixels still to be read.
    const bool sameMemory = usesSource && source->Bits == dest.Bits;
    const int dx = sourceOrigin.X - destRect.Left, dy = sourceOrigin.Y - destRect.Top;
    // Reading rows in the direction away from the destination keeps an
    // overlapping source intact until it has been read.
    const bool bottomUp = sameMemory && dy < 0;
    const int rawBytes = usesSource ? RawCopyWidth(dest, source, rop, mapping) : 0;
    // True when the area is one rectangle, so each row has a single span that one memmove handles
    // even when it overlaps its source.
    const bool lacksBandGaps = area.Bands().size() == 1 && area.Bands()[0].X.size() == 2;

    // Rows are as wide as what is visible of the destination, however wide
    // the rectangle asked for.
    const TRect box = area.Box();
    const int width = box.Width();
    // Sized by the box's width, the widest any span can be; keep and rowCopy are filled only when
    // needed.
    std::vector<std::uint32_t> s(usesSource ? width : 0), d(width), p(usesPattern ? width : 0), keep;
    std::vector<std::uint8_t> opaque(usesPattern ? width : 0), rowCopy;

    const auto& bands = area.Bands();
    const int bandCount = static_cast<int>(bands.size());
    // A single full-width block is moved in one call and the row loop is skipped.
    if (rawBytes && MoveWholeBlock(dest, *source, area, dx, dy, rawBytes))
        return;
    for (int bi = 0; bi < bandCount; ++bi) {
        const TRegion::Band& band = bands[bottomUp ? bandCount - 1 - bi : bi];
        for (int k = 0; k < band.Bottom - band.Top; ++k) {
            const int y = bottomUp ? band.Bottom - 1 - k : band.Top + k;
            const std::uint8_t* sourceRow = usesSource ? source->Row(y + dy) : nullptr;
            if (rawBytes && sameMemory && !lacksBandGaps) {
                // Several spans of one row: keep the row's source before writing any of them.
                rowCopy.assign(sourceRow, sourceRow + static_cast<size_t>(source->Width) * rawBytes);
                sourceRow = rowCopy.data();
            }
            if (sameMemory && !rawBytes) // the whole source run first: spans may overlap it
                MapSourceRow(*source, box.Left + dx, y + dy, width, s.data(), mapping);
            for (size_t i = 0; i + 1 < band.X.size(); i += 2) {
                const int x0 = band.X[i], n = band.X[i + 1] - x0;
                if (rawBytes) {
                    std::memmove(dest.Row(y) + static_cast<size_t>(x0) * rawBytes,
                                 sourceRow + static_cast<size_t>(x0 + dx) * rawBytes,
                                 static_cast<size_t>(n) * rawBytes);
                    continue;
                }
                const std::uint32_t* sourceRun = s.data();
                // With the whole row read first, a span starting at x0 finds its source at offset
                // x0 - box.Left in s.
                if (sameMemory)
                    sourceRun = s.data() + (x0 - box.Left);
                else if (usesSource)
                    MapSourceRow(*source, x0 + dx, y + dy, n, s.data(), mapping);
                if (rop == SRCCOPY && usesSource) { // the source as it is: nothing to mix
                    WriteRow(dest, x0, y, n, sourceRun);
                    continue;
                }
                bool partial = false;
                if (usesPattern)
                    partial = pattern.Row(x0, y, n, p.data(), opaque.data());
                ReadRow(dest, x0, y, n, d.data());
                if (partial)
                    keep.assign(d.begin(), d.begin() + n);
                ApplyRop(rop, d.data(), usesSource ? sourceRun : nullptr, usesPattern ? p.data() : nullptr, n);
                if (partial)
                    for (int j = 0; j < n; ++j)
                        if (!opaque[j])
                            d[j] = keep[j];
                WriteRow(dest, x0, y, n, d.data());
            }
        }
    }
}

} // namespace gfx::raster
