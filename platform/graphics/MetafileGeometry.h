#pragma once
// The geometry the metafile players share: points and transforms in double
// precision, the window and viewport of a device context, conversions of
// file values to pixels and step counts that stay defined whatever a file
// says, lines and polygons cut to a box, and curves flattened to points.

#include <cstddef>
#include <vector>

#include "platform/graphics/Types.h"

namespace gfx::metafile {

struct PointF {
    double X = 0;
    double Y = 0;
};

// x' = M11 x + M21 y + Dx, y' = M12 x + M22 y + Dy.
struct Xform {
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
    PointF Apply(PointF p) const { return {M11 * p.X + M21 * p.Y + Dx, M12 * p.X + M22 * p.Y + Dy}; }
    // This transform followed by `next`.
    Xform Then(const Xform& next) const;
    double Determinant() const { return M11 * M22 - M12 * M21; }
    bool AxisAligned() const { return M12 == 0 && M21 == 0; }
    bool Invertible() const;
};

// The transform that lays the box `from` (left, top, right, bottom) onto the
// rectangle `onto`, both edges of each box mapping onto the other's; the
// identity when `from` has no width or height or is not finite.
Xform BoxOnto(double fromLeft, double fromTop, double fromRight, double fromBottom, const TRect& onto);

// Mapping modes as the files store them.
constexpr int MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
              MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;

// The window and viewport of a device context and the mapping mode that
// joins them: logical units to the device units of the recording.
struct PageMapping {
    int MapMode = MM_TEXT;
    PointF WindowOrg{0, 0};
    PointF WindowExt{1, 1};
    PointF ViewportOrg{0, 0};
    PointF ViewportExt{1, 1};
    // The recording device, for the metric and English modes.
    double PixelsPerMmX = 96 / 25.4;
    double PixelsPerMmY = 96 / 25.4;

    // Unknown modes are passed over.
    void SetMapMode(int mode);
    void SetWindowOrg(double x, double y) { WindowOrg = {x, y}; }
    void SetViewportOrg(double x, double y) { ViewportOrg = {x, y}; }
    void OffsetWindowOrg(double dx, double dy) { SetWindowOrg(WindowOrg.X + dx, WindowOrg.Y + dy); }
    void OffsetViewportOrg(double dx, double dy) { SetViewportOrg(ViewportOrg.X + dx, ViewportOrg.Y + dy); }
    // Extents count only in the two scaled modes, and never as zero.
    void SetWindowExt(double cx, double cy);
    void SetViewportExt(double cx, double cy);
    void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);

    Xform Transform() const;
};

// Output coordinates beyond this never reach a pixel; holding them here
// keeps every conversion to int defined.
constexpr int CoordinateLimit = 1 << 28;

// v rounded to the nearest integer inside [low, high]; `low` when v is not a
// number.
int ClampedRound(double v, int low, int high);
inline int ToPixel(double v) { return ClampedRound(v, -CoordinateLimit, CoordinateLimit); }
inline TPoint ToPixel(PointF p) { return {ToPixel(p.X), ToPixel(p.Y)}; }
std::vector<TPoint> ToPixels(const std::vector<PointF>& points);
bool Finite(PointF p);

// How many straight pieces a curve `length` output pixels long is drawn
// with: one per `pixelsPerStep`, held inside [fewest, most] for any length
// (the fewest for one that is not finite).
int StepCount(double length, double pixelsPerStep, int fewest, int most);

// The pixel box around the points.
TRect BoundsOf(const std::vector<PointF>& points);
bool Inside(const TRect& inner, const TRect& outer);

// The part of the segment inside the box; false when none.
bool ClipSegment(PointF& a, PointF& b, const TRect& box);
// The polygon cut to the box (its edges along the box where it was cut).
std::vector<PointF> ClipPolygon(std::vector<PointF> points, const TRect& box);

// The points a line of curves is flattened to at most (16 MB), before the
// points of its record itself.
constexpr std::size_t MostCurvePoints = std::size_t{1} << 20;

// Appends points along the cubic curve after p0 (which is not repeated),
// enough for its length in output pixels; only its end once `out` holds
// MostCurvePoints.
void AppendBezier(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3);

} // namespace gfx::metafile
