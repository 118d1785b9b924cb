/*
 * Plays the picture, gradient and region records on the playback device. Each method returns at
 * once while a path is being recorded. Otherwise it maps logical coordinates to output pixels
 * through Out, OutRect and ToPixel, then applies the clip and the brush. It draws only after
 * AddBlockWork or meter_ accepts the estimated pixel work, so a refused budget skips or stops the
 * drawing.
 */
#include "platform/graphics/MetafileDevice.h"

// Pictures, shaded rectangles and region records.

#include <algorithm>
#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Raster.h"

namespace gfx::metafile {

namespace {

// A source rectangle as a record gives it: its position plus its size, in
// 64 bits (two 32-bit values from a file may sum beyond an int), either way
// round.
struct SourceBox {
    // Left is never greater than Right and Top never greater than Bottom, whatever the sign of the
    // size.
    std::int64_t Left, Top, Right, Bottom;
    SourceBox(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
        : Left(std::min(x, x + width)), Top(std::min(y, y + height)), Right(std::max(x, x + width)),
          Bottom(std::max(y, y + height))
    { }
    // The part inside the bitmap.
    TRect Inside(const TBitmap& bitmap) const
    {
        // Each edge is clamped to 0..limit: with x = -5 and width 20 on a 10-pixel-wide bitmap,
        // Left becomes 0 and Right becomes 10.
        auto within = [](std::int64_t v, int limit) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, limit)); };
        return {within(Left, bitmap.Width()), within(Top, bitmap.Height()), within(Right, bitmap.Width()),
                within(Bottom, bitmap.Height())};
    }
};

} // namespace

void PlaybackDevice::StretchBits(double x, double y, double width, double height, TBitmap* bitmap, std::int64_t sx,
                                 std::int64_t sy, std::int64_t sw, std::int64_t sh, std::uint32_t rop)
{
    if (inPath_)
        return;
    ApplyClip();
    ApplyBrush(state_.Brush);
    PointF a = Out(x, y), b = Out(x + width, y + height);
    // When the transform turns or shears, the corners' bounding box replaces the two mapped
    // points.
    if (!toOutput_.AxisAligned()) {
        // A turned picture is drawn upright into the box it covers.
        const TRect box = BoundsOf(Out({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}));
        a = {static_cast<double>(box.Left), static_cast<double>(box.Top)};
        b = {static_cast<double>(box.Right), static_cast<double>(box.Bottom)};
    }
    const TPoint p = ToPixel(a), q = ToPixel(b);
    // With no bitmap, or a raster operation that ignores the source, only a pattern block is
    // drawn.
    if (!bitmap || !raster::RopUsesSource(rop)) {
        // The brush and the destination alone, over the visible part only:
        // the block operation sizes its rows by the box.
        const TRect box = gfx::IntersectRect(gfx::NormalizeRect({p.X, p.Y, q.X, q.Y}), gfx::InflateRect(view_, 2, 2));
        // The box is first cut to the view grown by 2 pixels, so an off-screen rectangle costs
        // neither work nor a blit.
        if (!box.IsEmpty() && AddBlockWork(box, BlockPixelWork(rop, false)))
            gfx::PatBlt(canvas_, box.Left, box.Top, box.Width(), box.Height(), rop);
        return;
    }
    // A zero source side or an empty bitmap draws nothing.
    if (sw == 0 || sh == 0 || bitmap->Empty())
        return;
    // Only the part of the source inside the bitmap is copied, onto its share
    // of the destination.
    const SourceBox source(sx, sy, sw, sh);
    const TRect inside = source.Inside(*bitmap);
    if (inside.IsEmpty())
        return;
    // This maps a source coordinate linearly from s0..s1 onto from..to: with from 0, to 100 and
    // source 0..50, part 25 maps to 50.
    auto along = [](double from, double to, std::int64_t s0, std::int64_t s1, std::int64_t part) {
        return from + (to - from) * static_cast<double>(part - s0) / static_cast<double>(s1 - s0);
    };
    // A negative source side mirrors the copy, so the clipped part's position is measured from the
    // opposite end. For example, sx 20 with sw -20 gives source 0..20; a 15-wide bitmap gives
    // inside 0..15; x0 uses 20-15 = 5 and x1 uses 20; with p 0 and q 100 this covers 25..100.
    const bool mirrorX = sw < 0, mirrorY = sh < 0;
    const double x0 = along(p.X, q.X, source.Left, source.Right,
                            mirrorX ? source.Right - (inside.Right - source.Left) : inside.Left);
    const double x1 = along(p.X, q.X, source.Left, source.Right,
                            mirrorX ? source.Right - (inside.Left - source.Left) : inside.Right);
    const double y0 = along(p.Y, q.Y, source.Top, source.Bottom,
                            mirrorY ? source.Bottom - (inside.Bottom - source.Top) : inside.Top);
    const double y1 = along(p.Y, q.Y, source.Top, source.Bottom,
                            mirrorY ? source.Bottom - (inside.Top - source.Top) : inside.Bottom);
    const int dx = ToPixel(x0), dy = ToPixel(y0);
    const int dw = ToPixel(x1) - dx, dh = ToPixel(y1) - dy;
    // Its visible pixels are each copied from the stretched picture and mixed in.
    if (dw == 0 || dh == 0 || !AddBlockWork({dx, dy, dx + dw, dy + dh}, BlockPixelWork(rop, true)))
        return;
    // Only HALFTONE is kept; every other stretch mode becomes COLORONCOLOR.
    canvas_.StretchMode = state_.StretchMode == HALFTONE ? HALFTONE : COLORONCOLOR;
    // A negated destination width or height makes the blit flip the mirrored piece.
    gfx::StretchBlt(canvas_, dx, dy, mirrorX ? -dw : dw, mirrorY ? -dh : dh, &bitmap->Canvas(), inside.Left, inside.Top,
                    inside.Width(), inside.Height(), rop);
}

void PlaybackDevice::TransparentBits(double x, double y, double width, double height, TBitmap& bitmap, std::int64_t sx,
                                     std::int64_t sy, std::int64_t sw, std::int64_t sh, TColor transparent)
{
    if (inPath_ || bitmap.Empty())
        return;
    ApplyClip();
    const TRect box = OutRect(x, y, x + width, y + height);
    // Unlike StretchBits, this keeps the whole box as the destination even when only part of the
    // source lies inside the bitmap.
    const TRect source = SourceBox(sx, sy, sw, sh).Inside(bitmap);
    if (box.IsEmpty() || source.IsEmpty() || !NearView(box) || !AddBlockWork(box, CopiedMixedPixelWork))
        return;
    // Only the low 24 colour bits are compared with the pixels.
    gfx::TransparentStretchBlt(canvas_, box, bitmap, source, transparent & 0xFFFFFF);
}

void PlaybackDevice::GradientRect(PointF from, PointF to, TColor fromColor, TColor toColor, bool vertical)
{
    if (inPath_)
        return;
    const PointF a = Out(from), b = Out(to);
    const TRect box = gfx::IntersectRect(OutRect(from.X, from.Y, to.X, to.Y), view_);
    const double start = vertical ? a.Y : a.X, span = vertical ? b.Y - a.Y : b.X - a.X;
    // A zero or non-finite span would make the division below meaningless, so nothing is drawn.
    if (box.IsEmpty() || span == 0 || !std::isfinite(span))
        return;
    ApplyClip();
    ApplyBrush({BS_SOLID, 0, 0, nullptr});
    // Each 8-bit channel is mixed linearly and rounded: channel values 0 and 255 at t = 0.5 give
    // 127.5, which rounds to 128.
    auto channel = [&](int shift, double t) {
        const double v = ((fromColor >> shift) & 0xFF) * (1 - t) + ((toColor >> shift) & 0xFF) * t;
        return static_cast<TColor>(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
    };
    // Drawn a line of pixels at a time, each line a fill the canvas counts.
    const int first = vertical ? box.Top : box.Left, last = vertical ? box.Bottom : box.Right;
    // The loop stops at the first line meter_ refuses, leaving the rest of the gradient undrawn.
    for (int i = first; i < last && meter_.Add(BlockWork); ++i) {
        const double t = std::clamp((i + 0.5 - start) / span, 0.0, 1.0);
        canvas_.Brush.Color = channel(0, t) | channel(8, t) | channel(16, t);
        canvas_.FillRect(vertical ? TRect{box.Left, i, box.Right, i + 1} : TRect{i, box.Top, i + 1, box.Bottom});
    }
}

// ---- regions -------------------------------------------------------------

void PlaybackDevice::FillRegion(const LogRegion& region, const LogBrush& brush)
{
    // A null brush fills nothing.
    if (inPath_ || brush.Style == BS_NULL)
        return;
    const TRegion shape = OutRegion(region);
    if (shape.IsEmpty())
        return;
    ApplyClip();
    ApplyBrush(brush);
    canvas_.FillRegion(shape);
}

void PlaybackDevice::FrameRegion(const LogRegion& region, const LogBrush& brush, int width, int height)
{
    if (inPath_ || brush.Style == BS_NULL)
        return;
    const TRegion shape = OutRegion(region);
    if (shape.IsEmpty())
        return;
    // The frame thickness is the record's width and height scaled to pixels, clamped to 1..1024 so
    // that a huge value cannot cost unbounded region work.
    const int w = std::clamp(ToPixel(std::abs(width * toOutput_.M11)), 1, 1024);
    const int h = std::clamp(ToPixel(std::abs(height * toOutput_.M22)), 1, 1024);
    // Pixels that stay inside the shape after shifting it by w and h in all four directions form
    // the interior; removing them leaves a border about w wide and h tall.
    TRegion inner = shape;
    for (const TPoint shift : {TPoint{w, 0}, TPoint{-w, 0}, TPoint{0, h}, TPoint{0, -h}}) {
        TRegion moved = shape;
        moved.Offset(shift.X, shift.Y);
        inner = TRegion::Combined(inner, moved, RGN_AND, &meter_);
    }
    ApplyClip();
    ApplyBrush(brush);
    canvas_.FillRegion(TRegion::Combined(shape, inner, RGN_DIFF, &meter_));
}

void PlaybackDevice::InvertRegion(const LogRegion& region)
{
    if (inPath_)
        return;
    const TRegion shape = OutRegion(region);
    ApplyClip();
    for (const TRect& r : shape.Rects()) {
        // Inversion stops at the first rectangle whose work is refused; rectangles already
        // inverted stay inverted.
        if (!AddBlockWork(r, MixedPixelWork))
            break;
        gfx::PatBlt(canvas_, r.Left, r.Top, r.Width(), r.Height(), DSTINVERT);
    }
}

// Paints with the brush currently selected in the playback state.
void PlaybackDevice::PaintRegion(const LogRegion& region) { FillRegion(region, state_.Brush); }

} // namespace gfx::metafile
