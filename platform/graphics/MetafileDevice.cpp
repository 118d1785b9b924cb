#include "platform/graphics/MetafileDevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CanvasText.h"

namespace gfx::metafile {

namespace {

// Output coordinates beyond this never reach a pixel; keeping them here keeps
// every conversion to int defined.
constexpr double kCoordinateLimit = 1 << 28;
// How far around the visible area the canvas's own shapes may reach.
constexpr int kNativeReach = 4096;
// Saved states one file may stack up.
constexpr std::size_t kMaxSavedStates = 1024;

int ToPixel(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::lround(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}

TPoint ToPixel(PointF p) { return {ToPixel(p.X), ToPixel(p.Y)}; }

bool Finite(PointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

TRect BoundsOf(const std::vector<PointF>& points)
{
    if (points.empty())
        return {};
    double left = points[0].X, right = left, top = points[0].Y, bottom = top;
    for (const PointF& p : points) {
        left = std::min(left, p.X), right = std::max(right, p.X);
        top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
    }
    return {ToPixel(left), ToPixel(top), ToPixel(right) + 1, ToPixel(bottom) + 1};
}

bool Inside(const TRect& inner, const TRect& outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
        inner.Bottom <= outer.Bottom;
}

// Liang-Barsky: the part of the segment inside the box; false when none.
bool ClipSegment(PointF& a, PointF& b, const TRect& box)
{
    double t0 = 0, t1 = 1;
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.X - box.Left, box.Right - a.X, a.Y - box.Top, box.Bottom - a.Y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const PointF from = a;
    a = {from.X + t0 * dx, from.Y + t0 * dy};
    b = {from.X + t1 * dx, from.Y + t1 * dy};
    return true;
}

// Sutherland-Hodgman against the four edges of the box.
std::vector<PointF> ClipPolygon(std::vector<PointF> points, const TRect& box)
{
    auto clipEdge = [&](auto inside, auto cross) {
        std::vector<PointF> out;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PointF a = points[i], b = points[(i + 1) % points.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia)
                out.push_back(a);
            if (ia != ib)
                out.push_back(cross(a, b));
        }
        points = std::move(out);
    };
    auto atX = [](PointF a, PointF b, double x) { return PointF{x, a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X)}; };
    auto atY = [](PointF a, PointF b, double y) { return PointF{a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y), y}; };
    const double l = box.Left, t = box.Top, r = box.Right, b = box.Bottom;
    clipEdge([&](PointF p) { return p.X >= l; }, [&](PointF p, PointF q) { return atX(p, q, l); });
    clipEdge([&](PointF p) { return p.X <= r; }, [&](PointF p, PointF q) { return atX(p, q, r); });
    clipEdge([&](PointF p) { return p.Y >= t; }, [&](PointF p, PointF q) { return atY(p, q, t); });
    clipEdge([&](PointF p) { return p.Y <= b; }, [&](PointF p, PointF q) { return atY(p, q, b); });
    return points;
}

std::vector<TPoint> ToPixels(const std::vector<PointF>& points)
{
    std::vector<TPoint> pixels;
    pixels.reserve(points.size());
    for (const PointF& p : points)
        pixels.push_back(ToPixel(p));
    return pixels;
}

TPenMode PenModeOf(int rop2)
{
    static constexpr TPenMode modes[16] = {pmBlack, pmNotMerge,    pmMaskNotPen, pmNotCopy, pmMaskPenNot, pmNot,
                                           pmXor,   pmNotMask,     pmMask,       pmNotXor,  pmNop,        pmMergeNotPen,
                                           pmCopy,  pmMergePenNot, pmMerge,      pmWhite};
    return rop2 >= 1 && rop2 <= 16 ? modes[rop2 - 1] : pmCopy;
}

TBrushStyle HatchStyleOf(int hatch)
{
    static constexpr TBrushStyle styles[6] = {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
    return hatch >= 0 && hatch < 6 ? styles[hatch] : bsSolid;
}

// Points along a cubic curve, enough for the curve's length in pixels.
void AppendBezier(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3)
{
    const double length = std::hypot(p1.X - p0.X, p1.Y - p0.Y) + std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
        std::hypot(p3.X - p2.X, p3.Y - p2.Y);
    const int steps = std::clamp(std::isfinite(length) ? static_cast<int>(length / 4) : 1, 1, 256);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
    }
}

} // namespace

Xform Xform::Then(const Xform& n) const
{
    return {M11 * n.M11 + M12 * n.M21, M11 * n.M12 + M12 * n.M22,      M21 * n.M11 + M22 * n.M21,
            M21 * n.M12 + M22 * n.M22, Dx * n.M11 + Dy * n.M21 + n.Dx, Dx * n.M12 + Dy * n.M22 + n.Dy};
}

bool Xform::Invertible() const
{
    const double det = Determinant();
    return std::isfinite(det) && det != 0 && std::isfinite(Dx) && std::isfinite(Dy);
}

// ---- set-up --------------------------------------------------------------

PlaybackDevice::PlaybackDevice(TCanvas& canvas, const TRect& dest, const DeviceSpace& space)
    : canvas_(canvas), dest_(gfx::NormalizeRect(dest)), space_(space), savedFont_(canvas.Font)
{
    canvasState_ = canvas_.SaveState();
    canvas_.IntersectClipRect(dest_);
    if (const TRegion* clip = canvas_.ClipRegion())
        baseClip_ = *clip;
    view_ = canvas_.ClipRect();
    if (space_.FixedViewport) {
        state_.MapMode = MM_ANISOTROPIC;
        state_.WindowOrg = space_.Window;
        state_.WindowExt = space_.WindowExtent;
        state_.ViewportOrg = {static_cast<double>(dest.Left), static_cast<double>(dest.Top)};
        state_.ViewportExt = {static_cast<double>(dest.Width()), static_cast<double>(dest.Height())};
    }
    UpdateTransform();
}

PlaybackDevice::~PlaybackDevice()
{
    canvas_.Brush.Bitmap = nullptr;
    canvas_.RestoreState(canvasState_);
    canvas_.Font.Assign(savedFont_);
}

void PlaybackDevice::UpdateTransform()
{
    const State& s = state_;
    double sx = 1, sy = 1;
    if (s.MapMode != MM_TEXT) {
        sx = s.WindowExt.X != 0 ? s.ViewportExt.X / s.WindowExt.X : 1;
        sy = s.WindowExt.Y != 0 ? s.ViewportExt.Y / s.WindowExt.Y : 1;
        if (s.MapMode == MM_ISOTROPIC) {
            const double uniform = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(uniform, sx);
            sy = std::copysign(uniform, sy);
        }
    }
    const Xform page{sx, 0, 0, sy, s.ViewportOrg.X - s.WindowOrg.X * sx, s.ViewportOrg.Y - s.WindowOrg.Y * sy};
    toOutput_ = s.World.Then(page).Then(space_.ToOutput);
}

// The metric and English modes: units per millimetre of the reference
// device, y growing upwards.
void PlaybackDevice::ApplyFixedMapping()
{
    double unitsPerMm = 0;
    switch (state_.MapMode) {
    case MM_LOMETRIC: unitsPerMm = 10; break;
    case MM_HIMETRIC: unitsPerMm = 100; break;
    case MM_LOENGLISH: unitsPerMm = 100 / 25.4; break;
    case MM_HIENGLISH: unitsPerMm = 1000 / 25.4; break;
    case MM_TWIPS: unitsPerMm = 1440 / 25.4; break;
    default: return;
    }
    state_.WindowExt = {unitsPerMm, unitsPerMm};
    state_.ViewportExt = {space_.PixelsPerMmX, -space_.PixelsPerMmY};
}

void PlaybackDevice::SetMapMode(int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return;
    if (space_.FixedViewport) {
        // The destination is the viewport: only the isotropic choice counts.
        state_.MapMode = mode == MM_ISOTROPIC ? MM_ISOTROPIC : MM_ANISOTROPIC;
    } else {
        state_.MapMode = mode;
        ApplyFixedMapping();
    }
    UpdateTransform();
}

void PlaybackDevice::SetWindowOrg(double x, double y)
{
    state_.WindowOrg = {x, y};
    UpdateTransform();
}

void PlaybackDevice::SetWindowExt(double cx, double cy)
{
    if (cx == 0 || cy == 0 || (state_.MapMode != MM_ISOTROPIC && state_.MapMode != MM_ANISOTROPIC))
        return;
    state_.WindowExt = {cx, cy};
    UpdateTransform();
}

void PlaybackDevice::SetViewportOrg(double x, double y)
{
    if (space_.FixedViewport)
        return;
    state_.ViewportOrg = {x, y};
    UpdateTransform();
}

void PlaybackDevice::SetViewportExt(double cx, double cy)
{
    if (space_.FixedViewport || cx == 0 || cy == 0 ||
        (state_.MapMode != MM_ISOTROPIC && state_.MapMode != MM_ANISOTROPIC))
        return;
    state_.ViewportExt = {cx, cy};
    UpdateTransform();
}

void PlaybackDevice::OffsetWindowOrg(double dx, double dy)
{
    SetWindowOrg(state_.WindowOrg.X + dx, state_.WindowOrg.Y + dy);
}

void PlaybackDevice::OffsetViewportOrg(double dx, double dy)
{
    SetViewportOrg(state_.ViewportOrg.X + dx, state_.ViewportOrg.Y + dy);
}

void PlaybackDevice::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom != 0 && yDenom != 0)
        SetWindowExt(state_.WindowExt.X * xNum / xDenom, state_.WindowExt.Y * yNum / yDenom);
}

void PlaybackDevice::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom != 0 && yDenom != 0)
        SetViewportExt(state_.ViewportExt.X * xNum / xDenom, state_.ViewportExt.Y * yNum / yDenom);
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
    if (saved_.size() < kMaxSavedStates)
        saved_.push_back(state_);
}

void PlaybackDevice::RestoreDC(int which)
{
    const long count = static_cast<long>(saved_.size());
    const long index = which < 0 ? count + which : which - 1;
    if (index < 0 || index >= count)
        return;
    state_ = std::move(saved_[static_cast<std::size_t>(index)]);
    saved_.resize(static_cast<std::size_t>(index));
    UpdateTransform();
}

// ---- objects -------------------------------------------------------------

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

std::vector<PointF> PlaybackDevice::Out(const std::vector<PointF>& logical) const
{
    std::vector<PointF> out;
    out.reserve(logical.size());
    for (const PointF& p : logical)
        out.push_back(Out(p));
    return out;
}

TRect PlaybackDevice::OutRect(double left, double top, double right, double bottom) const
{
    const PointF a = Out(left, top), b = Out(right, bottom);
    return gfx::NormalizeRect({ToPixel(a.X), ToPixel(a.Y), ToPixel(b.X), ToPixel(b.Y)});
}

TRegion PlaybackDevice::OutRegion(const LogRegion& region) const
{
    const Xform& xform = region.DeviceUnits ? space_.ToOutput : toOutput_;
    TRegion result;
    for (const TRect& r : region.Rects) {
        const std::vector<PointF> corners = {xform.Apply({static_cast<double>(r.Left), static_cast<double>(r.Top)}),
                                             xform.Apply({static_cast<double>(r.Right), static_cast<double>(r.Top)}),
                                             xform.Apply({static_cast<double>(r.Right), static_cast<double>(r.Bottom)}),
                                             xform.Apply({static_cast<double>(r.Left), static_cast<double>(r.Bottom)})};
        const std::vector<TPoint> pixels = ToPixels(ClipPolygon(corners, gfx::InflateRect(view_, 2, 2)));
        if (pixels.size() >= 3)
            result = TRegion::Combined(result, TRegion::FromPolygon(pixels.data(), static_cast<int>(pixels.size())),
                                       RGN_OR);
    }
    return result;
}

double PlaybackDevice::PenPixels() const
{
    if (state_.Pen.Style == PS_NULL)
        return 0;
    if (state_.Pen.Cosmetic || state_.Pen.Width <= 0)
        return 1;
    const double scale = std::sqrt(std::abs(toOutput_.Determinant()));
    const double width = state_.Pen.Width * scale;
    // A pen wider than the visible area around it paints no more of it.
    const double widest = 2.0 * (view_.Width() + view_.Height()) + 16;
    return std::isfinite(width) ? std::clamp(std::round(width), 1.0, widest) : 1;
}

bool PlaybackDevice::NearView(const TRect& box) const
{
    return toOutput_.AxisAligned() && Inside(box, gfx::InflateRect(view_, kNativeReach, kNativeReach));
}

// ---- canvas state --------------------------------------------------------

void PlaybackDevice::ApplyClip()
{
    if (!state_.Clip) {
        canvas_.SetClipRegion(baseClip_ ? &*baseClip_ : nullptr);
        canvas_.IntersectClipRect(dest_);
        return;
    }
    TRegion clip = *state_.Clip;
    const TPoint o = canvas_.LogicalToDevice(0, 0);
    clip.Offset(o.X, o.Y);
    if (baseClip_)
        clip = TRegion::Combined(clip, *baseClip_, RGN_AND);
    canvas_.SetClipRegion(&clip);
}

void PlaybackDevice::CombineClip(const TRegion& shape, int mode)
{
    if (mode == RGN_COPY) {
        state_.Clip = shape;
    } else if (state_.Clip) {
        state_.Clip = TRegion::Combined(*state_.Clip, shape, mode);
    } else if (mode == RGN_AND) {
        state_.Clip = shape;
    } else if (mode == RGN_DIFF || mode == RGN_XOR) {
        state_.Clip = TRegion::Combined(TRegion(dest_), shape, mode);
    }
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
        }
        break;
    default: b.Style = bsSolid;
    }
}

// ---- lines and fills in output space -------------------------------------

void PlaybackDevice::StrokeOutput(const std::vector<PointF>& points, bool closed)
{
    if (!HasPen() || points.empty())
        return;
    ApplyClip();
    ApplyPen();
    const int margin = static_cast<int>(PenPixels()) + 4;
    const TRect guard = gfx::InflateRect(view_, margin, margin);
    const std::size_t segments = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        PointF a = points[i], b = points[(i + 1) % points.size()];
        if (!Finite(a) || !Finite(b) || !ClipSegment(a, b, guard))
            continue;
        const TPoint from = ToPixel(a), to = ToPixel(b);
        canvas_.MoveTo(from.X, from.Y);
        canvas_.LineTo(to.X, to.Y);
    }
}

void PlaybackDevice::FillOutput(const std::vector<std::vector<PointF>>& polygons)
{
    if (!HasBrush())
        return;
    const TRect guard = gfx::InflateRect(view_, 2, 2);
    TRegion shape;
    for (const std::vector<PointF>& polygon : polygons) {
        std::vector<PointF> finite;
        for (const PointF& p : polygon)
            if (Finite(p))
                finite.push_back(p);
        const std::vector<TPoint> pixels = ToPixels(ClipPolygon(finite, guard));
        if (pixels.size() < 3)
            continue;
        const TRegion part = TRegion::FromPolygon(pixels.data(), static_cast<int>(pixels.size()), state_.PolyFillMode);
        shape = TRegion::Combined(shape, part, state_.PolyFillMode == WINDING ? RGN_OR : RGN_XOR);
    }
    if (shape.IsEmpty())
        return;
    ApplyClip();
    if (state_.Brush.Style == BS_HATCHED && state_.BkMode == OPAQUE) {
        ApplyBrush({BS_SOLID, state_.BkColor, 0, nullptr});
        canvas_.FillRegion(shape);
    }
    ApplyBrush(state_.Brush);
    canvas_.FillRegion(shape);
}

void PlaybackDevice::DrawClosedOutput(const std::vector<std::vector<PointF>>& polygons)
{
    if (inPath_) {
        for (const std::vector<PointF>& polygon : polygons)
            AddToPath(polygon, true, false);
        return;
    }
    FillOutput(polygons);
    for (const std::vector<PointF>& polygon : polygons)
        StrokeOutput(polygon, true);
}

void PlaybackDevice::AddToPath(const std::vector<PointF>& points, bool closed, bool continues)
{
    if (points.empty())
        return;
    if (continues && !path_.empty() && !path_.back().Closed) {
        path_.back().Points.insert(path_.back().Points.end(), points.begin(), points.end());
    } else {
        path_.push_back({points, false});
    }
    path_.back().Closed = closed;
}

// A shape the canvas draws itself; a hatched brush on an opaque background
// first lays the background colour under the shape.
template <typename Draw> void DrawNativeShape(TCanvas& canvas, bool hatchedOnOpaque, TColor background, Draw draw)
{
    if (hatchedOnOpaque) {
        const TPen pen = canvas.Pen;
        const TBrush brush = canvas.Brush;
        canvas.Pen.Style = psClear;
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Bitmap = nullptr;
        canvas.Brush.Color = background;
        draw();
        canvas.Pen = pen;
        canvas.Brush = brush;
    }
    draw();
}

// ---- lines ---------------------------------------------------------------

void PlaybackDevice::MoveTo(double x, double y)
{
    state_.Current = {x, y};
    if (inPath_)
        path_.push_back({{Out(x, y)}, false});
}

void PlaybackDevice::LineTo(double x, double y)
{
    const PointF from = state_.Current;
    state_.Current = {x, y};
    if (inPath_) {
        const bool open = !path_.empty() && !path_.back().Closed;
        AddToPath(open ? std::vector<PointF>{Out(x, y)} : std::vector<PointF>{Out(from), Out(x, y)}, false, true);
        return;
    }
    StrokeOutput({Out(from), Out(x, y)}, false);
}

void PlaybackDevice::Polyline(const std::vector<PointF>& points)
{
    if (points.size() < 2)
        return;
    if (inPath_) {
        AddToPath(Out(points), false, false);
        return;
    }
    StrokeOutput(Out(points), false);
}

void PlaybackDevice::PolylineTo(const std::vector<PointF>& points)
{
    if (points.empty())
        return;
    std::vector<PointF> line{state_.Current};
    line.insert(line.end(), points.begin(), points.end());
    state_.Current = points.back();
    if (inPath_) {
        const bool open = !path_.empty() && !path_.back().Closed;
        AddToPath(Out(open ? points : line), false, true);
        return;
    }
    StrokeOutput(Out(line), false);
}

std::vector<PointF> PlaybackDevice::BezierPoints(PointF from, const std::vector<PointF>& controls) const
{
    std::vector<PointF> out{Out(from)};
    for (std::size_t i = 0; i + 2 < controls.size(); i += 3)
        AppendBezier(out, out.back(), Out(controls[i]), Out(controls[i + 1]), Out(controls[i + 2]));
    return out;
}

void PlaybackDevice::PolyBezier(const std::vector<PointF>& points, bool fromCurrent)
{
    std::vector<PointF> controls = points;
    PointF start = state_.Current;
    if (!fromCurrent) {
        if (points.empty())
            return;
        start = points[0];
        controls.erase(controls.begin());
    }
    if (controls.size() < 3)
        return;
    const std::vector<PointF> curve = BezierPoints(start, controls);
    if (fromCurrent)
        state_.Current = controls[controls.size() / 3 * 3 - 1];
    if (inPath_) {
        const bool open = fromCurrent && !path_.empty() && !path_.back().Closed;
        AddToPath(open ? std::vector<PointF>(curve.begin() + 1, curve.end()) : curve, false, fromCurrent);
        return;
    }
    StrokeOutput(curve, false);
}

void PlaybackDevice::PolyDraw(const std::vector<PointF>& points, const std::vector<std::uint8_t>& types)
{
    std::vector<std::vector<PointF>> figures;
    std::vector<bool> closed;
    std::vector<PointF> current{Out(state_.Current)};
    auto finish = [&](bool close) {
        if (current.size() > 1) {
            figures.push_back(current);
            closed.push_back(close);
        }
        current = {current.back()};
    };
    for (std::size_t i = 0; i < points.size() && i < types.size(); ++i) {
        const int kind = types[i] & ~1;
        if (kind == 6) {
            finish(false);
            current = {Out(points[i])};
        } else if (kind == 2) {
            current.push_back(Out(points[i]));
        } else if (kind == 4 && i + 2 < points.size()) {
            AppendBezier(current, current.back(), Out(points[i]), Out(points[i + 1]), Out(points[i + 2]));
            i += 2;
        }
        state_.Current = points[std::min(i, points.size() - 1)];
        if (types[std::min(i, types.size() - 1)] & 1)
            finish(true);
    }
    finish(false);
    for (std::size_t f = 0; f < figures.size(); ++f) {
        if (inPath_)
            AddToPath(figures[f], closed[f], false);
        else
            StrokeOutput(figures[f], closed[f]);
    }
}

void PlaybackDevice::PolyPolyline(const std::vector<std::vector<PointF>>& lines)
{
    for (const std::vector<PointF>& line : lines)
        Polyline(line);
}

// ---- closed shapes -------------------------------------------------------

void PlaybackDevice::Polygon(const std::vector<PointF>& points)
{
    if (points.size() < 2)
        return;
    const std::vector<PointF> out = Out(points);
    const TRect box = BoundsOf(out);
    if (inPath_ || !NearView(box)) {
        DrawClosedOutput({out});
        return;
    }
    ApplyClip();
    ApplyPen();
    ApplyBrush(state_.Brush);
    canvas_.PolyFillMode = state_.PolyFillMode;
    const std::vector<TPoint> pixels = ToPixels(out);
    DrawNativeShape(canvas_, state_.Brush.Style == BS_HATCHED && state_.BkMode == OPAQUE, state_.BkColor,
                    [&] { canvas_.Polygon(pixels); });
}

void PlaybackDevice::PolyPolygon(const std::vector<std::vector<PointF>>& polygons)
{
    std::vector<std::vector<PointF>> out;
    for (const std::vector<PointF>& polygon : polygons)
        if (polygon.size() >= 2)
            out.push_back(Out(polygon));
    DrawClosedOutput(out);
}

void PlaybackDevice::Rectangle(double left, double top, double right, double bottom)
{
    const TRect box = OutRect(left, top, right, bottom);
    if (inPath_ || !NearView(box)) {
        DrawClosedOutput({Out({{left, top}, {right, top}, {right, bottom}, {left, bottom}})});
        return;
    }
    ApplyClip();
    ApplyPen();
    ApplyBrush(state_.Brush);
    DrawNativeShape(canvas_, state_.Brush.Style == BS_HATCHED && state_.BkMode == OPAQUE, state_.BkColor,
                    [&] { canvas_.Rectangle(box); });
}

std::vector<PointF> PlaybackDevice::EllipsePoints(double left, double top, double right, double bottom) const
{
    return ArcPoints(left, top, right, bottom, {right, (top + bottom) / 2}, {right, (top + bottom) / 2});
}

void PlaybackDevice::Ellipse(double left, double top, double right, double bottom)
{
    const TRect box = OutRect(left, top, right, bottom);
    if (inPath_ || !NearView(box)) {
        DrawClosedOutput({Out(EllipsePoints(left, top, right, bottom))});
        return;
    }
    ApplyClip();
    ApplyPen();
    ApplyBrush(state_.Brush);
    DrawNativeShape(canvas_, state_.Brush.Style == BS_HATCHED && state_.BkMode == OPAQUE, state_.BkColor,
                    [&] { canvas_.Ellipse(box); });
}

void PlaybackDevice::RoundRect(double left, double top, double right, double bottom, double width, double height)
{
    const TRect box = OutRect(left, top, right, bottom);
    if (inPath_ || !NearView(box)) {
        // The corners as quarter ellipses of the corner size.
        const double l = std::min(left, right), r = std::max(left, right);
        const double t = std::min(top, bottom), b = std::max(top, bottom);
        const double rx = std::min(std::abs(width), r - l) / 2, ry = std::min(std::abs(height), b - t) / 2;
        std::vector<PointF> points;
        const double centres[4][2] = {{r - rx, t + ry}, {l + rx, t + ry}, {l + rx, b - ry}, {r - rx, b - ry}};
        for (int corner = 0; corner < 4; ++corner)
            for (int step = 0; step <= 8; ++step) {
                const double a = (corner * 90 + step * 90.0 / 8) * std::numbers::pi / 180;
                points.push_back({centres[corner][0] + rx * std::cos(a), centres[corner][1] - ry * std::sin(a)});
            }
        DrawClosedOutput({Out(points)});
        return;
    }
    ApplyClip();
    ApplyPen();
    ApplyBrush(state_.Brush);
    const int cw = ToPixel(std::abs(width * toOutput_.M11)), ch = ToPixel(std::abs(height * toOutput_.M22));
    DrawNativeShape(canvas_, state_.Brush.Style == BS_HATCHED && state_.BkMode == OPAQUE, state_.BkColor,
                    [&] { canvas_.RoundRect(box.Left, box.Top, box.Right, box.Bottom, cw, ch); });
}

// Points of the ellipse in the box from the ray through `start` to the ray
// through `end`, counter-clockwise on the output unless the arc direction
// says otherwise; equal rays give the whole ellipse.
std::vector<PointF> PlaybackDevice::ArcPoints(double left, double top, double right, double bottom, PointF start,
                                              PointF end) const
{
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = std::abs(right - left) / 2, ry = std::abs(bottom - top) / 2;
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry))
        return {Out(left, top), Out(right, bottom)};
    auto angleOf = [&](PointF p) { return std::atan2(-(p.Y - cy) / ry, (p.X - cx) / rx); };
    double a0 = angleOf(start), a1 = angleOf(end);
    // Logical counter-clockwise (y down) shows counter-clockwise unless the
    // transform mirrors.
    const bool counterClockwise = state_.ClockwiseArcs == (toOutput_.Determinant() < 0);
    double sweep = counterClockwise ? a1 - a0 : a0 - a1;
    while (sweep <= 1e-9)
        sweep += 2 * std::numbers::pi;
    const double pixels = std::max(rx, ry) * std::sqrt(std::abs(toOutput_.Determinant()));
    const int steps = std::clamp(std::isfinite(pixels) ? static_cast<int>(sweep * pixels / 3) : 8, 8, 1024);
    std::vector<PointF> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + (counterClockwise ? 1 : -1) * sweep * i / steps;
        points.push_back(Out(cx + rx * std::cos(a), cy - ry * std::sin(a)));
    }
    return points;
}

void PlaybackDevice::ArcShape(ArcKind kind, double left, double top, double right, double bottom, PointF start,
                              PointF end)
{
    const TRect box = OutRect(left, top, right, bottom);
    std::vector<PointF> arc = ArcPoints(left, top, right, bottom, start, end);
    if (kind == ArcKind::ArcTo) {
        std::vector<PointF> line{Out(state_.Current)};
        line.insert(line.end(), arc.begin(), arc.end());
        arc = std::move(line);
        // The current position ends on the arc's end.
        const double cx = (left + right) / 2, cy = (top + bottom) / 2;
        const double rx = std::abs(right - left) / 2, ry = std::abs(bottom - top) / 2;
        const double a = std::atan2(-(end.Y - cy) / (ry != 0 ? ry : 1), (end.X - cx) / (rx != 0 ? rx : 1));
        state_.Current = {cx + rx * std::cos(a), cy - ry * std::sin(a)};
    }
    if (inPath_ || !NearView(box) || kind == ArcKind::ArcTo) {
        if (kind == ArcKind::Pie)
            arc.push_back(Out((left + right) / 2, (top + bottom) / 2));
        if (kind == ArcKind::Arc || kind == ArcKind::ArcTo) {
            if (inPath_)
                AddToPath(arc, false, kind == ArcKind::ArcTo);
            else
                StrokeOutput(arc, false);
        } else {
            DrawClosedOutput({arc});
        }
        return;
    }
    ApplyClip();
    ApplyPen();
    ApplyBrush(state_.Brush);
    TPoint from = ToPixel(Out(start)), to = ToPixel(Out(end));
    if (state_.ClockwiseArcs)
        std::swap(from, to);
    auto draw = [&] {
        switch (kind) {
        case ArcKind::Pie: canvas_.Pie(box.Left, box.Top, box.Right, box.Bottom, from.X, from.Y, to.X, to.Y); break;
        case ArcKind::Chord: canvas_.Chord(box.Left, box.Top, box.Right, box.Bottom, from.X, from.Y, to.X, to.Y); break;
        default: canvas_.Arc(box.Left, box.Top, box.Right, box.Bottom, from.X, from.Y, to.X, to.Y);
        }
    };
    DrawNativeShape(canvas_, kind != ArcKind::Arc && state_.Brush.Style == BS_HATCHED && state_.BkMode == OPAQUE,
                    state_.BkColor, draw);
}

void PlaybackDevice::AngleArc(PointF centre, double radius, double startDegrees, double sweepDegrees)
{
    if (!std::isfinite(radius) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees))
        return;
    sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);
    const int steps = std::clamp(static_cast<int>(std::abs(sweepDegrees) / 4), 2, 900);
    std::vector<PointF> points{state_.Current};
    for (int i = 0; i <= steps; ++i) {
        const double a = (startDegrees + sweepDegrees * i / steps) * std::numbers::pi / 180;
        points.push_back({centre.X + radius * std::cos(a), centre.Y - radius * std::sin(a)});
    }
    state_.Current = points.back();
    if (inPath_)
        AddToPath(Out(points), false, true);
    else
        StrokeOutput(Out(points), false);
}

void PlaybackDevice::SetPixel(double x, double y, TColor color)
{
    ApplyClip();
    const TPoint p = ToPixel(Out(x, y));
    canvas_.SetPixels(p.X, p.Y, color & 0xFFFFFF);
}

void PlaybackDevice::FloodFill(double x, double y, TColor color, int type)
{
    if (!HasBrush())
        return;
    ApplyClip();
    ApplyBrush(state_.Brush);
    const TPoint p = ToPixel(Out(x, y));
    canvas_.FloodFill(p.X, p.Y, color & 0xFFFFFF, type == 1 ? fsSurface : fsBorder);
}

// ---- text ----------------------------------------------------------------

void PlaybackDevice::TextOut(double x, double y, unsigned options, const double* rect, const std::string& text,
                             const std::vector<double>& advances)
{
    if (inPath_)
        return;
    ApplyClip();
    std::optional<TRect> box;
    if (rect) {
        const std::vector<PointF> corners = Out({{rect[0], rect[1]}, {rect[2], rect[3]}});
        box = gfx::NormalizeRect(
            {ToPixel(corners[0].X), ToPixel(corners[0].Y), ToPixel(corners[1].X), ToPixel(corners[1].Y)});
        box = gfx::IntersectRect(*box, gfx::InflateRect(view_, 2, 2));
        if (options & ETO_OPAQUE) {
            ApplyBrush({BS_SOLID, state_.BkColor, 0, nullptr});
            canvas_.FillRect(*box);
        }
    }
    if (text.empty() || (options & ETO_GLYPH_INDEX))
        return;
    const bool fromCurrent = (state_.TextAlign & TA_UPDATECP) != 0;
    const PointF reference = fromCurrent ? state_.Current : PointF{x, y};
    DrawText(reference, text, advances, state_.BkMode == OPAQUE, box && (options & ETO_CLIPPED) ? &*box : nullptr);
}

// Sets the canvas font as the selected logical font shows on the output and
// draws the run so that the reference point sits where the alignment says.
void PlaybackDevice::DrawText(PointF reference, const std::string& text, const std::vector<double>& advances,
                              bool opaqueCell, const TRect* clip)
{
    const LogFont& lf = state_.Font;
    const double alongX = std::hypot(toOutput_.M11, toOutput_.M12), alongY = std::hypot(toOutput_.M21, toOutput_.M22);
    TFont& font = canvas_.Font;
    font.SetName(lf.Face.empty() ? TFont().Name() : lf.Face);
    const double height = lf.Height * alongY;
    font.SetHeight(std::isfinite(height) ? static_cast<int>(std::clamp(std::round(height), -2000.0, 2000.0)) : 0);
    TFontStyles style;
    if (lf.Weight >= 600)
        style.Include(fsBold);
    if (lf.Italic)
        style.Include(fsItalic);
    if (lf.Underline)
        style.Include(fsUnderline);
    if (lf.StrikeOut)
        style.Include(fsStrikeOut);
    font.SetStyle(style);
    font.SetPitch(lf.FixedPitch ? fpFixed : fpDefault);
    font.SetColor(state_.TextColor);
    // The transform's own turn adds to the font's.
    const double turn = std::atan2(-toOutput_.M12, toOutput_.M11) * 1800 / std::numbers::pi;
    const int escapement = static_cast<int>(std::lround(lf.Escapement % 3600 + (std::isfinite(turn) ? turn : 0)));
    font.SetOrientation(((escapement % 3600) + 3600) % 3600);

    // Character advances as whole pixels, rounded along the run so that they
    // do not drift.
    std::vector<int> pixels;
    if (!advances.empty()) {
        double sum = 0;
        int placed = 0;
        for (double advance : advances) {
            sum += advance * alongX;
            const int next = ToPixel(sum);
            pixels.push_back(next - placed);
            placed = next;
        }
    }
    const TTextMetric metrics = gfx::GetTextMetrics(canvas_);
    const int width = gfx::ExtTextWidth(canvas_, text, pixels.empty() ? nullptr : &pixels);
    double u = 0, v = 0;
    const unsigned align = state_.TextAlign;
    if ((align & TA_CENTER) == TA_CENTER)
        u = -width / 2.0;
    else if (align & TA_RIGHT)
        u = -width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        v = -metrics.tmAscent;
    else if (align & TA_BOTTOM)
        v = -metrics.tmHeight;
    const double angle = font.Orientation() * std::numbers::pi / 1800;
    const double c = std::cos(angle), s = std::sin(angle);
    const PointF out = Out(reference);
    const TPoint topLeft = ToPixel(PointF{out.X + u * c + v * s, out.Y - u * s + v * c});

    canvas_.Brush.Bitmap = nullptr;
    canvas_.Brush.Style = opaqueCell ? bsSolid : bsClear;
    canvas_.Brush.Color = state_.BkColor;
    gfx::ExtTextOut(canvas_, topLeft.X, topLeft.Y, clip, text, pixels.empty() ? nullptr : &pixels);
    if (state_.TextAlign & TA_UPDATECP) {
        const double logicalWidth = alongX > 0 ? width / alongX : 0;
        state_.Current.X += (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -logicalWidth : logicalWidth;
    }
}

// ---- bitmaps -------------------------------------------------------------

void PlaybackDevice::StretchBits(double x, double y, double width, double height, TBitmap* bitmap, int sx, int sy,
                                 int sw, int sh, std::uint32_t rop)
{
    if (inPath_)
        return;
    ApplyClip();
    ApplyBrush(state_.Brush);
    PointF a = Out(x, y), b = Out(x + width, y + height);
    if (!toOutput_.AxisAligned()) {
        // A turned picture is drawn upright into the box it covers.
        const TRect box = BoundsOf(Out({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}));
        a = {static_cast<double>(box.Left), static_cast<double>(box.Top)};
        b = {static_cast<double>(box.Right), static_cast<double>(box.Bottom)};
    }
    const TPoint p = ToPixel(a), q = ToPixel(b);
    if (!bitmap) {
        const TRect box = gfx::NormalizeRect({p.X, p.Y, q.X, q.Y});
        gfx::PatBlt(canvas_, box.Left, box.Top, box.Width(), box.Height(), rop);
        return;
    }
    if (sw == 0 || sh == 0 || bitmap->Empty())
        return;
    // Only the part of the source inside the bitmap is copied, onto its share
    // of the destination.
    const TRect source = gfx::NormalizeRect({sx, sy, sx + sw, sy + sh});
    const TRect inside = gfx::IntersectRect(source, {0, 0, bitmap->Width(), bitmap->Height()});
    if (inside.IsEmpty())
        return;
    auto along = [](double from, double to, int s0, int s1, int part) {
        return from + (to - from) * (part - s0) / static_cast<double>(s1 - s0);
    };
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
    if (dw == 0 || dh == 0)
        return;
    canvas_.StretchMode = state_.StretchMode == HALFTONE ? HALFTONE : COLORONCOLOR;
    gfx::StretchBlt(canvas_, dx, dy, mirrorX ? -dw : dw, mirrorY ? -dh : dh, &bitmap->Canvas(), inside.Left, inside.Top,
                    inside.Width(), inside.Height(), rop);
}

void PlaybackDevice::TransparentBits(double x, double y, double width, double height, TBitmap& bitmap, int sx, int sy,
                                     int sw, int sh, TColor transparent)
{
    if (inPath_ || bitmap.Empty())
        return;
    ApplyClip();
    const TRect box = OutRect(x, y, x + width, y + height);
    const TRect source = gfx::IntersectRect(gfx::NormalizeRect({sx, sy, sx + sw, sy + sh}),
                                            {0, 0, bitmap.Width(), bitmap.Height()});
    if (box.IsEmpty() || source.IsEmpty() || !NearView(box))
        return;
    gfx::TransparentStretchBlt(canvas_, box, bitmap, source, transparent & 0xFFFFFF);
}

void PlaybackDevice::GradientRect(PointF from, PointF to, TColor fromColor, TColor toColor, bool vertical)
{
    if (inPath_)
        return;
    const PointF a = Out(from), b = Out(to);
    const TRect box = gfx::IntersectRect(OutRect(from.X, from.Y, to.X, to.Y), view_);
    const double start = vertical ? a.Y : a.X, span = vertical ? b.Y - a.Y : b.X - a.X;
    if (box.IsEmpty() || span == 0 || !std::isfinite(span))
        return;
    ApplyClip();
    ApplyBrush({BS_SOLID, 0, 0, nullptr});
    auto channel = [&](int shift, double t) {
        const double v = ((fromColor >> shift) & 0xFF) * (1 - t) + ((toColor >> shift) & 0xFF) * t;
        return static_cast<TColor>(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
    };
    const int first = vertical ? box.Top : box.Left, last = vertical ? box.Bottom : box.Right;
    for (int i = first; i < last; ++i) {
        const double t = std::clamp((i + 0.5 - start) / span, 0.0, 1.0);
        canvas_.Brush.Color = channel(0, t) | channel(8, t) | channel(16, t);
        canvas_.FillRect(vertical ? TRect{box.Left, i, box.Right, i + 1} : TRect{i, box.Top, i + 1, box.Bottom});
    }
}

// ---- regions -------------------------------------------------------------

void PlaybackDevice::FillRegion(const LogRegion& region, const LogBrush& brush)
{
    const TRegion shape = OutRegion(region);
    if (inPath_ || shape.IsEmpty() || brush.Style == BS_NULL)
        return;
    ApplyClip();
    ApplyBrush(brush);
    canvas_.FillRegion(shape);
}

void PlaybackDevice::FrameRegion(const LogRegion& region, const LogBrush& brush, int width, int height)
{
    const TRegion shape = OutRegion(region);
    if (inPath_ || shape.IsEmpty() || brush.Style == BS_NULL)
        return;
    const int w = std::clamp(ToPixel(std::abs(width * toOutput_.M11)), 1, 1024);
    const int h = std::clamp(ToPixel(std::abs(height * toOutput_.M22)), 1, 1024);
    TRegion inner = shape;
    for (const TPoint shift : {TPoint{w, 0}, TPoint{-w, 0}, TPoint{0, h}, TPoint{0, -h}}) {
        TRegion moved = shape;
        moved.Offset(shift.X, shift.Y);
        inner = TRegion::Combined(inner, moved, RGN_AND);
    }
    ApplyClip();
    ApplyBrush(brush);
    canvas_.FillRegion(TRegion::Combined(shape, inner, RGN_DIFF));
}

void PlaybackDevice::InvertRegion(const LogRegion& region)
{
    if (inPath_)
        return;
    ApplyClip();
    for (const TRect& r : OutRegion(region).Rects())
        gfx::PatBlt(canvas_, r.Left, r.Top, r.Width(), r.Height(), DSTINVERT);
}

void PlaybackDevice::PaintRegion(const LogRegion& region) { FillRegion(region, state_.Brush); }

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
    if (!state_.Clip)
        return;
    const PointF a = Out(0, 0), b = Out(dx, dy);
    state_.Clip->Offset(ToPixel(b.X - a.X), ToPixel(b.Y - a.Y));
}

void PlaybackDevice::SelectClipRegion(const LogRegion* region, int mode)
{
    if (!region) {
        if (mode == RGN_COPY)
            state_.Clip.reset();
        return;
    }
    CombineClip(OutRegion(*region), mode);
}

// ---- paths ---------------------------------------------------------------

void PlaybackDevice::BeginPath()
{
    inPath_ = true;
    path_.clear();
}

void PlaybackDevice::EndPath() { inPath_ = false; }

void PlaybackDevice::CloseFigure()
{
    if (inPath_ && !path_.empty())
        path_.back().Closed = true;
}

void PlaybackDevice::AbortPath()
{
    inPath_ = false;
    path_.clear();
}

void PlaybackDevice::FillPath()
{
    if (inPath_)
        return;
    std::vector<std::vector<PointF>> polygons;
    for (const Figure& figure : path_)
        polygons.push_back(figure.Points);
    FillOutput(polygons);
    path_.clear();
}

void PlaybackDevice::StrokePath()
{
    if (inPath_)
        return;
    for (const Figure& figure : path_)
        StrokeOutput(figure.Points, figure.Closed);
    path_.clear();
}

void PlaybackDevice::StrokeAndFillPath()
{
    if (inPath_)
        return;
    std::vector<std::vector<PointF>> polygons;
    for (const Figure& figure : path_)
        polygons.push_back(figure.Points);
    FillOutput(polygons);
    for (const Figure& figure : path_)
        StrokeOutput(figure.Points, true);
    path_.clear();
}

void PlaybackDevice::SelectClipPath(int mode)
{
    if (inPath_ || mode < RGN_AND || mode > RGN_COPY)
        return;
    TRegion shape;
    const TRect guard = gfx::InflateRect(view_, 2, 2);
    for (const Figure& figure : path_) {
        const std::vector<TPoint> pixels = ToPixels(ClipPolygon(figure.Points, guard));
        if (pixels.size() >= 3)
            shape = TRegion::Combined(
                shape, TRegion::FromPolygon(pixels.data(), static_cast<int>(pixels.size()), state_.PolyFillMode),
                state_.PolyFillMode == WINDING ? RGN_OR : RGN_XOR);
    }
    CombineClip(shape, mode);
    path_.clear();
}

} // namespace gfx::metafile
