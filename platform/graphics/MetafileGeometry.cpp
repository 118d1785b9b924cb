/*
 * Affine transforms, the window-and-viewport page mapping, and the conversions, clipping and curve
 * flattening the playback device draws with. Xform composes as a row-vector 2x3 matrix: Then
 * applies this transform first and n second, and BoxOnto builds the scale and shift that puts one
 * box onto a pixel rectangle. PageMapping keeps the map mode, extents and origins and folds them
 * into one Xform in Transform. The clip and Bézier routines work on floating points before
 * anything becomes pixels.
 */
#include "platform/graphics/MetafileGeometry.h"

#include <algorithm>
#include <cmath>

namespace gfx::metafile {

Xform Xform::Then(const Xform& n) const
{
    // A point goes through this transform, then through n. Shifting by Dx 5 and then scaling by 2
    // gives Dx 10, while scaling first keeps Dx 5.
    return {M11 * n.M11 + M12 * n.M21, M11 * n.M12 + M12 * n.M22,      M21 * n.M11 + M22 * n.M21,
            M21 * n.M12 + M22 * n.M22, Dx * n.M11 + Dy * n.M21 + n.Dx, Dx * n.M12 + Dy * n.M22 + n.Dy};
}

bool Xform::Invertible() const
{
    const double det = Determinant();
    // A zero or non-finite determinant, or a non-finite offset, means the mapping cannot be
    // undone.
    return std::isfinite(det) && det != 0 && std::isfinite(Dx) && std::isfinite(Dy);
}

Xform BoxOnto(double fromLeft, double fromTop, double fromRight, double fromBottom, const TRect& onto)
{
    // The scale and offsets put fromLeft on onto.Left and fromRight on onto.Right; 0..200 onto
    // 10..110 gives sx 0.5 and Dx 10. A zero-width box divides to a non-finite scale, fails
    // Invertible, and returns a default Xform instead.
    const double width = fromRight - fromLeft, height = fromBottom - fromTop;
    const double sx = onto.Width() / width, sy = onto.Height() / height;
    const Xform xform{sx, 0, 0, sy, onto.Left - fromLeft * sx, onto.Top - fromTop * sy};
    return xform.Invertible() ? xform : Xform{};
}

// ---- window and viewport -------------------------------------------------

void PageMapping::SetMapMode(int mode)
{
    // Modes outside the range are ignored, and the previous mode stays.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return;
    MapMode = mode;
    // The metric and English modes: units per millimetre of the recording
    // device, y growing upwards.
    double unitsPerMm = 0;
    // MM_LOMETRIC puts 10 units over PixelsPerMmX pixels, so at 3.78 px/mm one unit is 0.378
    // pixels. The negative y extent makes y grow upwards.
    switch (mode) {
    case MM_LOMETRIC: unitsPerMm = 10; break;
    case MM_HIMETRIC: unitsPerMm = 100; break;
    case MM_LOENGLISH: unitsPerMm = 100 / 25.4; break;
    case MM_HIENGLISH: unitsPerMm = 1000 / 25.4; break;
    case MM_TWIPS: unitsPerMm = 1440 / 25.4; break;
    // Text, isotropic and anisotropic modes keep their current extents.
    default: return;
    }
    WindowExt = {unitsPerMm, unitsPerMm};
    ViewportExt = {PixelsPerMmX, -PixelsPerMmY};
}

namespace {

// A zero extent would divide by zero in Transform, and a non-finite one would spoil every mapped
// point.
bool UsableExtent(double cx, double cy) { return cx != 0 && cy != 0 && std::isfinite(cx) && std::isfinite(cy); }

} // namespace

void PageMapping::SetWindowExt(double cx, double cy)
{
    // Extents can be set directly only in the two scalable modes; in every other mode they stay as
    // SetMapMode left them.
    if ((MapMode == MM_ISOTROPIC || MapMode == MM_ANISOTROPIC) && UsableExtent(cx, cy))
        WindowExt = {cx, cy};
}

void PageMapping::SetViewportExt(double cx, double cy)
{
    if ((MapMode == MM_ISOTROPIC || MapMode == MM_ANISOTROPIC) && UsableExtent(cx, cy))
        ViewportExt = {cx, cy};
}

void PageMapping::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    // Scaling goes through the setters, so the mode and usable-extent checks still apply; a zero
    // denominator is ignored.
    if (xDenom != 0 && yDenom != 0)
        SetWindowExt(WindowExt.X * xNum / xDenom, WindowExt.Y * yNum / yDenom);
}

void PageMapping::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom != 0 && yDenom != 0)
        SetViewportExt(ViewportExt.X * xNum / xDenom, ViewportExt.Y * yNum / yDenom);
}

Xform PageMapping::Transform() const
{
    double sx = 1, sy = 1;
    // In MM_TEXT the scale is 1 and only the origins shift points.
    if (MapMode != MM_TEXT) {
        sx = ViewportExt.X / WindowExt.X;
        sy = ViewportExt.Y / WindowExt.Y;
        // Each axis keeps its sign, but both take the smaller magnitude, so 2 and -3 become 2 and
        // -2 and shapes keep their proportions.
        if (MapMode == MM_ISOTROPIC) {
            const double uniform = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(uniform, sx);
            sy = std::copysign(uniform, sy);
        }
    }
    // The window origin lands on the viewport origin: x' = ViewportOrg.X + (x - WindowOrg.X) * sx.
    return {sx, 0, 0, sy, ViewportOrg.X - WindowOrg.X * sx, ViewportOrg.Y - WindowOrg.Y * sy};
}

// ---- conversions ---------------------------------------------------------

int ClampedRound(double v, int low, int high)
{
    // NaN would give std::clamp no order, so it maps to low; infinities clamp to the bounds.
    if (std::isnan(v))
        return low;
    return static_cast<int>(std::lround(std::clamp(v, static_cast<double>(low), static_cast<double>(high))));
}

std::vector<TPoint> ToPixels(const std::vector<PointF>& points)
{
    std::vector<TPoint> pixels;
    pixels.reserve(points.size());
    for (const PointF& p : points)
        pixels.push_back(ToPixel(p));
    return pixels;
}

bool Finite(PointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

int StepCount(double length, double pixelsPerStep, int fewest, int most)
{
    // Straight steps per curve, truncated and kept within fewest and most; a length of 100 at 4
    // pixels per step gives 25.
    const double steps = length / pixelsPerStep;
    if (!std::isfinite(steps) || steps < fewest) // points that are not numbers need no more
        return fewest;
    return steps >= most ? most : static_cast<int>(steps);
}

TRect BoundsOf(const std::vector<PointF>& points)
{
    if (points.empty())
        return {};
    double left = points[0].X, right = left, top = points[0].Y, bottom = top;
    for (const PointF& p : points) {
        left = std::min(left, p.X), right = std::max(right, p.X);
        top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
    }
    // Right and bottom are one past the last covered pixel.
    return {ToPixel(left), ToPixel(top), ToPixel(right) + 1, ToPixel(bottom) + 1};
}

bool Inside(const TRect& inner, const TRect& outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
        inner.Bottom <= outer.Bottom;
}

// ---- cutting -------------------------------------------------------------

// Liang-Barsky.
bool ClipSegment(PointF& a, PointF& b, const TRect& box)
{
    // Narrows the parameter range t0..t1 edge by edge. A segment parallel to an edge and wholly
    // outside it is dropped.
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
    // Both ends are computed from the original a, since a is overwritten first.
    const PointF from = a;
    a = {from.X + t0 * dx, from.Y + t0 * dy};
    b = {from.X + t1 * dx, from.Y + t1 * dy};
    return true;
}

// Sutherland-Hodgman against the four edges of the box.
std::vector<PointF> ClipPolygon(std::vector<PointF> points, const TRect& box)
{
    // Each pass clips the running polygon against one half-plane, keeping inside vertices and
    // adding a crossing wherever an edge enters or leaves it; four passes give the intersection
    // with the box. Crossings are computed only for endpoints on opposite sides, so the divisors
    // in atX and atY are never zero. An empty polygon stays empty.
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

// ---- curves --------------------------------------------------------------

void AppendBezier(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3)
{
    // The length of the control polygon bounds the curve's length from above and sets about one
    // step per 4 pixels, from 1 to 256 steps.
    const double length = std::hypot(p1.X - p0.X, p1.Y - p0.Y) + std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
        std::hypot(p3.X - p2.X, p3.Y - p2.Y);
    // Past the most points a line may hold, a curve is its chord: a file
    // of a few curves' bytes each could otherwise ask for gigabytes.
    const int steps = out.size() < MostCurvePoints ? StepCount(length, 4, 1, 256) : 1;
    for (int i = 1; i <= steps; ++i) {
        // Cubic Bernstein weights. p0 itself is not appended, so chained curves share end points
        // without duplicates.
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
    }
}

} // namespace gfx::metafile
