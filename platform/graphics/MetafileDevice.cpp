#include "platform/graphics/MetafileDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Raster.h"

namespace gfx::metafile {

namespace {

// Saved states one file may stack up.
constexpr std::size_t kMaxSavedStates = 1024;
// The memory the brush patterns a drawing holds at one time may take: a
// record of a few bytes may make a pattern of millions of pixels, and a
// file may keep hundreds of them in objects and saved states.
constexpr std::size_t MostPatternBytes = std::size_t{64} << 20;
// The canvas's own shapes may reach this far beyond the visible area, and
// at least as far as the area is wide or high: their cost follows their
// size, which this keeps in proportion to what is seen.
constexpr int kLeastNativeReach = 64;

// The work a drawing may do, in the meter's units (about a nanosecond of a
// current core): this much per pixel of the visible area, and never less
// than a full-screen slide's share, so a thumbnail may cost what its slide
// costs. A full-screen slide's is half a second: with loading the file and
// showing the picture, a slide stays within a second.
constexpr double WorkPerPixel = 240;
constexpr double LeastWorkPixels = 1920.0 * 1080.0;
// A record read and played (its state changed), a state saved, a rectangle
// of a region placed on the output.
constexpr double RecordWork = 40;
constexpr double SaveWork = 150;
constexpr double RectWork = 60;
// A span edge of a clip copied (a clip is copied three times when the canvas
// is given it, mostly into new memory).
constexpr double ClipEdgeWork = 25;

TPenMode PenModeOf(int rop2)
{
    static constexpr TPenMode modes[16] = {pmBlack, pmNotMerge,    pmMaskNotPen, pmNotCopy, pmMaskPenNot, pmNot,
                                           pmXor,   pmNotMask,     pmMask,       pmNotXor,  pmNop,        pmMergeNotPen,
                                           pmCopy,  pmMergePenNot, pmMerge,      pmWhite};
    return rop2 >= 1 && rop2 <= 16 ? modes[rop2 - 1] : pmCopy;
}

// The block operation that mixes a pattern into the destination as the
// pen's binary mix does: mix - 1 holds the result for (pen, destination) =
// (1, 1), (1, 0), (0, 1), (0, 0) from its highest bit down.
std::uint32_t PatternRopOf(int rop2)
{
    const int mix = (rop2 >= 1 && rop2 <= 16 ? rop2 : R2_COPYPEN) - 1;
    std::uint32_t code = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int pen = (0xF0 >> bit) & 1, dest = (0xAA >> bit) & 1;
        code |= static_cast<std::uint32_t>((mix >> (pen * 2 + dest)) & 1) << bit;
    }
    switch (code) {
    case 0xF0: return PATCOPY;
    case 0x5A: return PATINVERT;
    case 0x55: return DSTINVERT;
    case 0x00: return BLACKNESS;
    case 0xFF: return WHITENESS;
    default: return code << 16;
    }
}

TBrushStyle HatchStyleOf(int hatch)
{
    static constexpr TBrushStyle styles[6] = {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
    return hatch >= 0 && hatch < 6 ? styles[hatch] : bsSolid;
}

} // namespace

// ---- set-up --------------------------------------------------------------

PlaybackDevice::PlaybackDevice(TCanvas& canvas, const TRect& dest, const DeviceSpace& space)
    : canvas_(canvas), dest_(gfx::NormalizeRect(dest)), space_(space), savedFont_(canvas.Font)
{
    canvasState_ = canvas_.SaveState();
    canvas_.IntersectClipRect(dest_);
    if (const TRegion* clip = canvas_.ClipRegion())
        baseClip_ = *clip;
    view_ = canvas_.ClipRect();
    nativeReach_ = std::max({kLeastNativeReach, view_.Width(), view_.Height()});
    meter_ = gfx::WorkMeter(WorkPerPixel * std::max(VisiblePixels(view_), LeastWorkPixels));
    canvasMeter_ = std::exchange(canvas_.Meter, &meter_);
    state_.Page = space_.Initial;
    UpdateTransform();
}

PlaybackDevice::~PlaybackDevice()
{
    canvas_.Meter = canvasMeter_;
    canvas_.Brush.Bitmap = nullptr;
    canvas_.RestoreState(canvasState_);
    canvas_.Font.Assign(savedFont_);
}

void PlaybackDevice::UpdateTransform() { toOutput_ = state_.World.Then(state_.Page.Transform()).Then(space_.ToOutput); }

void PlaybackDevice::SetMapMode(int mode)
{
    state_.Page.SetMapMode(mode);
    UpdateTransform();
}

void PlaybackDevice::SetWindowOrg(double x, double y)
{
    state_.Page.SetWindowOrg(x, y);
    UpdateTransform();
}

void PlaybackDevice::SetWindowExt(double cx, double cy)
{
    state_.Page.SetWindowExt(cx, cy);
    UpdateTransform();
}

void PlaybackDevice::SetViewportOrg(double x, double y)
{
    state_.Page.SetViewportOrg(x, y);
    UpdateTransform();
}

void PlaybackDevice::SetViewportExt(double cx, double cy)
{
    state_.Page.SetViewportExt(cx, cy);
    UpdateTransform();
}

void PlaybackDevice::OffsetWindowOrg(double dx, double dy)
{
    state_.Page.OffsetWindowOrg(dx, dy);
    UpdateTransform();
}

void PlaybackDevice::OffsetViewportOrg(double dx, double dy)
{
    state_.Page.OffsetViewportOrg(dx, dy);
    UpdateTransform();
}

void PlaybackDevice::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    state_.Page.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
    UpdateTransform();
}

void PlaybackDevice::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom)
{
    state_.Page.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
    UpdateTransform();
}

void PlaybackDevice::SetWorldTransform(const Xform& xform)
{
    if (!xform.Invertible())
        return;
    state_.World = xform;
    UpdateTransform();
}

void PlaybackDevice::ModifyWorldTransform(const Xform& xform, int mode)
{
    switch (mode) {
    case 1: state_.World = Xform{}; break;
    case 2:
        if (xform.Invertible())
            state_.World = xform.Then(state_.World);
        break;
    case 3:
        if (xform.Invertible())
            state_.World = state_.World.Then(xform);
        break;
    case 4: SetWorldTransform(xform); return;
    default: return;
    }
    UpdateTransform();
}

void PlaybackDevice::SaveDC()
{
    if (saved_.size() < kMaxSavedStates && meter_.Add(SaveWork))
        saved_.push_back(state_);
}

void PlaybackDevice::RestoreDC(int which)
{
    const long count = static_cast<long>(saved_.size());
    const long index = which < 0 ? count + which : which - 1;
    if (index < 0 || index >= count)
        return;
    State restored = std::move(saved_[static_cast<std::size_t>(index)]);
    saved_.resize(static_cast<std::size_t>(index));
    // The clip goes last, so the one before may become the spare.
    std::shared_ptr<TRegion> clip = std::exchange(restored.Clip, std::move(state_.Clip));
    state_ = std::move(restored);
    ReplaceClip(std::move(clip));
    UpdateTransform();
}

// ---- work ----------------------------------------------------------------

bool PlaybackDevice::NextRecord() { return !meter_.Spent() && meter_.Add(RecordWork); }

bool PlaybackDevice::AddBlockWork(const TRect& box, double pixelWork)
{
    return meter_.Add(BlockWork + pixelWork * VisiblePixels(box));
}

double PlaybackDevice::BlockPixelWork(std::uint32_t rop, bool withPicture) const
{
    const bool patterned = raster::RopUsesPattern(rop) && state_.Brush.Pattern &&
        (state_.Brush.Style == BS_PATTERN || state_.Brush.Style == BS_DIBPATTERN ||
         state_.Brush.Style == BS_DIBPATTERNPT);
    double work = MixedPixelWork;
    if (withPicture)
        work = rop == SRCCOPY ? CopiedPixelWork : CopiedMixedPixelWork;
    else if (rop == PATCOPY && state_.Brush.Style == BS_SOLID)
        work = PlainPixelWork;
    return patterned ? work + PatternPixelWork : work;
}

double PlaybackDevice::VisiblePixels(const TRect& box) const
{
    const TRect seen = gfx::IntersectRect(gfx::NormalizeRect(box), view_);
    return seen.IsEmpty() ? 0 : static_cast<double>(seen.Width()) * seen.Height();
}

// ---- objects -------------------------------------------------------------

std::shared_ptr<TBitmap> PlaybackDevice::KeepPattern(std::shared_ptr<TBitmap> pattern)
{
    if (!pattern)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(pattern->RowStride()) * pattern->Height();
    if (bytes > MostPatternBytes - *patternBytes_)
        return nullptr;
    *patternBytes_ += bytes;
    TBitmap* bitmap = pattern.get();
    return {bitmap, [kept = patternBytes_, bytes, pattern = std::move(pattern)](TBitmap*) mutable {
                *kept -= bytes;
                pattern.reset();
            }};
}

void PlaybackDevice::Select(const GdiObject& object)
{
    if (const auto* pen = std::get_if<LogPen>(&object))
        state_.Pen = *pen;
    else if (const auto* brush = std::get_if<LogBrush>(&object))
        state_.Brush = *brush;
    else if (const auto* font = std::get_if<LogFont>(&object))
        state_.Font = *font;
    else if (const auto* region = std::get_if<LogRegion>(&object))
        SelectClipRegion(region, RGN_COPY);
}

std::optional<LogBrush> StockBrush(int index)
{
    static constexpr TColor greys[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    if (index >= 0 && index <= 4)
        return LogBrush{BS_SOLID, greys[index], 0, nullptr};
    if (index == 5)
        return LogBrush{BS_NULL, 0, 0, nullptr};
    if (index == 18)
        return LogBrush{BS_SOLID, 0xFFFFFF, 0, nullptr};
    return std::nullopt;
}

void PlaybackDevice::SelectStock(int index)
{
    if (const std::optional<LogBrush> brush = StockBrush(index))
        state_.Brush = *brush;
    else if (index == 6 || index == 7 || index == 19)
        state_.Pen = {PS_SOLID, 0, true, index == 6 ? 0xFFFFFF : 0};
    else if (index == 8)
        state_.Pen = {PS_NULL, 0, true, 0};
    else if (index >= 10 && index <= 17 && index != 15)
        state_.Font = LogFont{};
}

// ---- coordinates ---------------------------------------------------------

std::vector<PointF> PlaybackDevice::Out(std::vector<PointF> logical) const
{
    for (PointF& p : logical)
        p = Out(p);
    return logical;
}

TRect PlaybackDevice::OutRect(double left, double top, double right, double bottom) const
{
    const PointF a = Out(left, top), b = Out(right, bottom);
    return gfx::NormalizeRect({ToPixel(a.X), ToPixel(a.Y), ToPixel(b.X), ToPixel(b.Y)});
}

TRegion PlaybackDevice::OutRegion(const LogRegion& region)
{
    const Xform& xform = region.DeviceUnits ? space_.ToOutput : toOutput_;
    const TRect guard = gfx::InflateRect(view_, 2, 2);
    std::vector<std::vector<TPoint>> outlines;
    for (const TRect& rect : region.Rects) {
        if (!meter_.Add(RectWork))
            break;
        const TRect r = gfx::NormalizeRect(rect);
        const std::vector<PointF> corners = {xform.Apply({static_cast<double>(r.Left), static_cast<double>(r.Top)}),
                                             xform.Apply({static_cast<double>(r.Right), static_cast<double>(r.Top)}),
                                             xform.Apply({static_cast<double>(r.Right), static_cast<double>(r.Bottom)}),
                                             xform.Apply({static_cast<double>(r.Left), static_cast<double>(r.Bottom)})};
        std::vector<TPoint> pixels = ToPixels(ClipPolygon(corners, guard));
        if (pixels.size() >= 3)
            outlines.push_back(std::move(pixels));
    }
    // The rectangles all run the same way round, so the pixels their
    // outlines wind round are their union, scanned in one go.
    return TRegion::FromPolyPolygon(outlines, WINDING, &meter_);
}

PenTip PlaybackDevice::Tip() const
{
    if (state_.Pen.Cosmetic || state_.Pen.Width <= 0)
        return PenTip::Round(1);
    // A pen wider than the visible area around it paints no more of it.
    const double widest = 2.0 * (view_.Width() + view_.Height()) + 16;
    return PenTip::Of(state_.Pen.Width, toOutput_, widest);
}

double PlaybackDevice::PenPixels() const { return state_.Pen.Style == PS_NULL ? 0 : Tip().Widest(); }

bool PlaybackDevice::NearView(const TRect& box) const
{
    const int pen = static_cast<int>(PenPixels());
    return toOutput_.AxisAligned() && Tip().IsRound() &&
        Inside(gfx::InflateRect(box, pen, pen), gfx::InflateRect(view_, nativeReach_, nativeReach_));
}

// ---- canvas state --------------------------------------------------------

void PlaybackDevice::ApplyClip()
{
    if (appliedClip_ == clipCount_)
        return;
    appliedClip_ = clipCount_;
    if (!state_.Clip) {
        canvas_.SetClipRegion(baseClip_ ? &*baseClip_ : nullptr);
        canvas_.IntersectClipRect(dest_);
        return;
    }
    meter_.Add(2 * ClipEdgeWork * static_cast<double>(state_.Clip->EdgeCount()));
    deviceClip_ = *state_.Clip;
    const TPoint o = canvas_.LogicalToDevice(0, 0);
    deviceClip_.Offset(o.X, o.Y);
    if (!baseClip_) {
        canvas_.SetClipRegion(&deviceClip_);
        return;
    }
    visibleClip_.Combine(deviceClip_, *baseClip_, RGN_AND, &meter_);
    canvas_.SetClipRegion(&visibleClip_);
}

std::shared_ptr<TRegion> PlaybackDevice::SpareClip()
{
    std::shared_ptr<TRegion> clip = std::move(spareClip_);
    return clip ? clip : std::make_shared<TRegion>();
}

void PlaybackDevice::ReplaceClip(std::shared_ptr<TRegion> clip)
{
    std::shared_ptr<TRegion> before = std::exchange(state_.Clip, std::move(clip));
    if (before == state_.Clip)
        return;
    ++clipCount_;
    if (before && before.use_count() == 1)
        spareClip_ = std::move(before);
}

void PlaybackDevice::CombineClip(TRegion shape, int mode)
{
    std::shared_ptr<TRegion> clip;
    if (mode == RGN_COPY || (!state_.Clip && mode == RGN_AND)) {
        clip = std::make_shared<TRegion>(std::move(shape));
    } else if (state_.Clip) {
        clip = SpareClip();
        clip->Combine(*state_.Clip, shape, mode, &meter_);
    } else if (mode == RGN_DIFF || mode == RGN_XOR) {
        clip = SpareClip();
        clip->Combine(TRegion(dest_), shape, mode, &meter_);
    } else {
        return; // everything joined to everything
    }
    ReplaceClip(std::move(clip));
}

void PlaybackDevice::ApplyPen()
{
    TPen& pen = canvas_.Pen;
    const int width = static_cast<int>(PenPixels());
    pen.Color = state_.Pen.Color & 0xFFFFFF;
    pen.Width = std::max(1, width);
    pen.Mode = PenModeOf(state_.Rop2);
    switch (state_.Pen.Style) {
    case PS_NULL: pen.Style = psClear; break;
    case PS_INSIDEFRAME: pen.Style = psInsideFrame; break;
    case PS_DASH: pen.Style = width > 1 ? psSolid : psDash; break;
    case PS_DOT: pen.Style = width > 1 ? psSolid : psDot; break;
    case PS_DASHDOT: pen.Style = width > 1 ? psSolid : psDashDot; break;
    case PS_DASHDOTDOT: pen.Style = width > 1 ? psSolid : psDashDotDot; break;
    default: pen.Style = psSolid;
    }
}

void PlaybackDevice::FillWithPen(const TRegion& shape)
{
    if (shape.IsEmpty())
        return;
    ApplyClip();
    canvas_.Brush.Bitmap = nullptr;
    activePattern_.reset();
    canvas_.Brush.Style = bsSolid;
    canvas_.Brush.Color = state_.Pen.Color & 0xFFFFFF;
    if (PenModeOf(state_.Rop2) == pmCopy) {
        canvas_.FillRegion(shape);
        return;
    }
    // Another mix: the pen's colour mixed in by a block operation limited to
    // the shape.
    TRegion device = shape;
    const TPoint o = canvas_.LogicalToDevice(0, 0);
    device.Offset(o.X, o.Y);
    if (const TRegion* clip = canvas_.ClipRegion())
        device = TRegion::Combined(device, *clip, RGN_AND, &meter_);
    const TRect box = shape.Box();
    if (device.IsEmpty() || !AddBlockWork(box, MixedPixelWork))
        return;
    canvas_.SetClipRegion(&device);
    appliedClip_ = ~std::uint64_t{0};
    gfx::PatBlt(canvas_, box.Left, box.Top, box.Width(), box.Height(), PatternRopOf(state_.Rop2));
}

void PlaybackDevice::ApplyBrush(const LogBrush& brush)
{
    TBrush& b = canvas_.Brush;
    b.Bitmap = nullptr;
    activePattern_.reset();
    b.Color = brush.Color & 0xFFFFFF;
    switch (brush.Style) {
    case BS_NULL: b.Style = bsClear; break;
    case BS_HATCHED: b.Style = HatchStyleOf(brush.Hatch); break;
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
        b.Style = bsSolid;
        if (brush.Pattern && !brush.Pattern->Empty()) {
            activePattern_ = brush.Pattern;
            b.Bitmap = activePattern_.get();
            // A mono brush paints in the colours of the moment it fills: the
            // text colour for 0 bits, the background colour for 1 bits.
            if (brush.Pattern->MonoDevice()) {
                b.Color = state_.BkColor;
                canvas_.Font.SetColor(state_.TextColor);
            }
        }
        break;
    default: b.Style = bsSolid;
    }
}

// ---- clipping ------------------------------------------------------------

void PlaybackDevice::IntersectClipRect(double left, double top, double right, double bottom)
{
    CombineClip(
        OutRegion({{gfx::NormalizeRect({ToPixel(left), ToPixel(top), ToPixel(right), ToPixel(bottom)})}, false}),
        RGN_AND);
}

void PlaybackDevice::ExcludeClipRect(double left, double top, double right, double bottom)
{
    CombineClip(
        OutRegion({{gfx::NormalizeRect({ToPixel(left), ToPixel(top), ToPixel(right), ToPixel(bottom)})}, false}),
        RGN_DIFF);
}

void PlaybackDevice::OffsetClip(double dx, double dy)
{
    if (!state_.Clip || !meter_.Add(ClipEdgeWork * static_cast<double>(state_.Clip->EdgeCount())))
        return;
    const PointF a = Out(0, 0), b = Out(dx, dy);
    const int shiftX = ToPixel(b.X - a.X), shiftY = ToPixel(b.Y - a.Y);
    // A clip moved this far away lets nothing through: it is emptied rather
    // than moved until its edges run out of range.
    const TRect box = state_.Clip->Box();
    auto far = [](std::int64_t edge) { return edge < -CoordinateLimit || edge > CoordinateLimit; };
    if (far(std::int64_t{box.Left} + shiftX) || far(std::int64_t{box.Right} + shiftX) ||
        far(std::int64_t{box.Top} + shiftY) || far(std::int64_t{box.Bottom} + shiftY)) {
        ReplaceClip(std::make_shared<TRegion>());
        return;
    }
    std::shared_ptr<TRegion> moved = SpareClip();
    *moved = *state_.Clip;
    moved->Offset(shiftX, shiftY);
    ReplaceClip(std::move(moved));
}

void PlaybackDevice::SelectClipRegion(const LogRegion* region, int mode)
{
    if (!region) {
        if (mode == RGN_COPY)
            ReplaceClip(nullptr);
        return;
    }
    CombineClip(OutRegion(*region), mode);
}

} // namespace gfx::metafile
