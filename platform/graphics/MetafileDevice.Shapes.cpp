/*
 * Draws lines, curves and closed shapes for the playback device, each in one of three ways. Inside
 * a path bracket, a shape's output-space points become figures through AddToPath. Outside it, a
 * shape uses the canvas's own primitive through DrawNative when NearView allows and the pen is
 * thin. Otherwise the shape is flattened to output points, cut to a guard rectangle around the
 * view, and filled as a region (FilledShape, FillOutput) or stroked (StrokeOutput). The logical
 * current position in state_.Current links MoveTo, the ...To calls, arcs and PolyDraw, and the
 * meter is charged per point and per polygon so that an oversized record stops early.
 */
#include "platform/graphics/MetafileDevice.h"

// Lines, curves and closed shapes: drawn by the canvas's own shapes where
// one stays near the visible area, else flattened to output points, cut to
// the visible area and filled or stroked here.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace gfx::metafile {

// ---- shapes the canvas draws --------------------------------------------

namespace {

// What a point of a line or outline costs on its way to the output (carried
// through the transform, cut to the visible area, made a pixel), and a
// polygon's set-up, in the meter's units.
constexpr double PointWork = 8;
constexpr double PolygonWork = 100;

} // namespace

void PlaybackDevice::DrawNative(bool filled, const std::function<void()>& draw)
{
    // The canvas counts the rows of its shapes and the pixels it paints.
    ApplyClip();
    ApplyPen();
    ApplyBrush(state_.Brush);
    // With a hatched brush on an opaque background, the shape is first painted in the background
    // colour with no outline, so the hatch's gaps show that colour. The canvas pen and brush are
    // then restored for the real pass, which means draw runs twice.
    if (filled && state_.Brush.Style == BS_HATCHED && state_.BkMode == OPAQUE) {
        const TPen pen = canvas_.Pen;
        const TBrush brush = canvas_.Brush;
        canvas_.Pen.Style = psClear;
        canvas_.Brush.Style = bsSolid;
        canvas_.Brush.Bitmap = nullptr;
        canvas_.Brush.Color = state_.BkColor;
        draw();
        canvas_.Pen = pen;
        canvas_.Brush = brush;
    }
    draw();
}

// ---- lines and fills in output space -------------------------------------

void PlaybackDevice::StrokeOutput(const std::vector<PointF>& points, bool closed)
{
    // A null pen or an empty list draws nothing. This check also keeps points.size() - 1 below
    // from wrapping round.
    if (!HasPen() || points.empty())
        return;
    const PenTip tip = Tip();
    // A pen wider than one pixel is turned into a region with the tip's shape and filled in the
    // pen's colour, so the meter is charged for all points up front.
    if (!tip.Thin()) {
        if (!meter_.Add(PointWork * static_cast<double>(points.size())))
            return;
        FillWithPen(WideLineShape(points, closed, tip, gfx::InflateRect(view_, 2, 2), &meter_));
        return;
    }
    ApplyClip();
    ApplyPen();
    // Pieces that follow on from each other are drawn by the canvas as one
    // line, which counts their pixels.
    const TRect guard = gfx::InflateRect(view_, 4, 4);
    // A closed line adds a segment from the last point back to the first. For example, 4 points
    // give 3 segments when open and 4 when closed, and 1 open point gives 0.
    const std::size_t segments = closed ? points.size() : points.size() - 1;
    // A few thousand at a time, whose memory is used again.
    constexpr std::size_t MostRunPoints = 4096;
    std::vector<TPoint> run;
    auto draw = [&] {
        if (run.size() >= 2)
            canvas_.Polyline(run);
        run.clear();
    };
    // Once the meter runs out, the rest of the line is dropped.
    for (std::size_t i = 0; i < segments && meter_.Add(PointWork); ++i) {
        PointF a = points[i], b = points[(i + 1) % points.size()];
        // A segment that is not finite or lies wholly outside the guard ends the current run, so
        // the gap is not bridged.
        if (!Finite(a) || !Finite(b) || !ClipSegment(a, b, guard)) {
            draw();
            continue;
        }
        const TPoint from = ToPixel(a), to = ToPixel(b);
        // A new run starts when this segment does not begin where the last ended, which happens
        // after clipping moved its start. It also starts when the run is full; in that case the
        // new run begins at the old end, so the drawn line stays joined.
        if (run.empty() || run.back() != from || run.size() == MostRunPoints) {
            draw();
            run.push_back(from);
        }
        run.push_back(to);
    }
    draw();
}

// Outlines are charged one by one, and those the meter cannot pay for are left out of the region.
TRegion PlaybackDevice::FilledShape(const std::vector<std::vector<PointF>>& polygons)
{
    // Cut to the visible area, each outline keeps its direction and so its
    // winding round every visible pixel.
    const TRect guard = gfx::InflateRect(view_, 2, 2);
    std::vector<std::vector<TPoint>> outlines;
    for (const std::vector<PointF>& polygon : polygons) {
        if (!meter_.Add(PolygonWork + PointWork * static_cast<double>(polygon.size())))
            break;
        // Points that are not finite are dropped, so their neighbours are joined directly.
        std::vector<PointF> finite;
        for (const PointF& p : polygon)
            if (Finite(p))
                finite.push_back(p);
        std::vector<TPoint> pixels = ToPixels(ClipPolygon(finite, guard));
        // A clipped outline with fewer than 3 pixels encloses nothing and is skipped.
        if (pixels.size() >= 3)
            outlines.push_back(std::move(pixels));
    }
    return TRegion::FromPolyPolygon(outlines, state_.PolyFillMode, &meter_);
}

void PlaybackDevice::FillOutput(const std::vector<std::vector<PointF>>& polygons)
{
    if (!HasBrush())
        return;
    const TRegion shape = FilledShape(polygons);
    if (shape.IsEmpty())
        return;
    ApplyClip();
    // As in DrawNative, the background colour goes under the hatch first, filling the same region.
    if (state_.Brush.Style == BS_HATCHED && state_.BkMode == OPAQUE) {
        ApplyBrush({BS_SOLID, state_.BkColor, 0, nullptr});
        canvas_.FillRegion(shape);
    }
    ApplyBrush(state_.Brush);
    canvas_.FillRegion(shape);
}

void PlaybackDevice::DrawClosedOutput(const std::vector<std::vector<PointF>>& polygons)
{
    // In a path, each polygon becomes its own closed figure and never extends an open one.
    if (inPath_) {
        for (const std::vector<PointF>& polygon : polygons)
            AddToPath(polygon, true, false);
        return;
    }
    // All polygons are filled as one region, so overlaps and holes follow the fill mode, and then
    // each outline is stroked closed.
    FillOutput(polygons);
    for (const std::vector<PointF>& polygon : polygons)
        StrokeOutput(polygon, true);
}

// ---- lines ---------------------------------------------------------------

void PlaybackDevice::MoveTo(double x, double y)
{
    // The current position stays logical. In a path it starts a one-point figure that the next
    // LineTo extends.
    state_.Current = {x, y};
    if (inPath_)
        AddToPath({Out(x, y)}, false, false);
}

void PlaybackDevice::LineTo(double x, double y)
{
    const PointF from = state_.Current;
    state_.Current = {x, y};
    if (inPath_) {
        // If the last figure is still open, only the new end is appended; otherwise a new figure
        // starts at the old position. For example, MoveTo(0,0) then LineTo(10,0) gives one figure,
        // [(0,0), (10,0)].
        const bool open = !path_.empty() && !path_.back().Closed;
        AddToPath(open ? std::vector<PointF>{Out(x, y)} : std::vector<PointF>{Out(from), Out(x, y)}, false, true);
        return;
    }
    StrokeOutput({Out(from), Out(x, y)}, false);
}

void PlaybackDevice::Polyline(std::vector<PointF> points)
{
    if (points.size() < 2)
        return;
    if (inPath_) {
        AddToPath(Out(std::move(points)), false, false);
        return;
    }
    StrokeOutput(Out(std::move(points)), false);
}

void PlaybackDevice::PolylineTo(const std::vector<PointF>& points)
{
    if (points.empty())
        return;
    // The line starts at the current position, which then moves to the last given point.
    std::vector<PointF> line{state_.Current};
    line.insert(line.end(), points.begin(), points.end());
    state_.Current = points.back();
    if (inPath_) {
        const bool open = !path_.empty() && !path_.back().Closed;
        // An open figure takes only the new points, since its end already is the current position.
        AddToPath(Out(open ? points : line), false, true);
        return;
    }
    StrokeOutput(Out(line), false);
}

std::vector<PointF> PlaybackDevice::BezierPoints(PointF from, const std::vector<PointF>& controls) const
{
    std::vector<PointF> out{Out(from)};
    // Each full triple of controls adds one cubic from the previous end, and 1 or 2 leftover
    // controls are ignored. The controls are carried to output space before flattening.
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
    // The position ends on the last control of the last full triple. For example, with 7 controls,
    // 7 / 3 * 3 - 1 = 5 selects the sixth, and the seventh is unused.
    if (fromCurrent)
        state_.Current = controls[controls.size() / 3 * 3 - 1];
    if (inPath_) {
        // Only the "to" form extends an open figure, and it leaves out the curve's first point,
        // which is the current position again.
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
    // A figure is kept only with at least two points, and its last point always starts the next
    // one, so the following kind 2 continues from there.
    auto finish = [&](bool close) {
        if (current.size() > 1) {
            figures.push_back(current);
            closed.push_back(close);
        }
        current = {current.back()};
    };
    for (std::size_t i = 0; i < points.size() && i < types.size(); ++i) {
        // The low bit of a type closes the figure; the remaining bits choose the step. Kind 6
        // starts a figure, kind 2 adds a point, and kind 4 takes three points as a cubic.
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
        // After a cubic, i sits on its third point, so that point becomes the current position and
        // its type's low bit decides the close. The min calls keep both reads inside the arrays.
        state_.Current = points[std::min(i, points.size() - 1)];
        if (types[std::min(i, types.size() - 1)] & 1)
            finish(true);
    }
    // A figure still open at the end is kept open.
    finish(false);
    for (std::size_t f = 0; f < figures.size(); ++f) {
        if (inPath_)
            AddToPath(figures[f], closed[f], false);
        else
            StrokeOutput(figures[f], closed[f]);
    }
}

void PlaybackDevice::PolyPolyline(std::vector<std::vector<PointF>> lines)
{
    for (std::vector<PointF>& line : lines)
        Polyline(std::move(line));
}

// ---- closed shapes -------------------------------------------------------

void PlaybackDevice::Polygon(std::vector<PointF> points)
{
    if (points.size() < 2)
        return;
    const std::vector<PointF> out = Out(std::move(points));
    // A pen wider than a pixel would cost the canvas a disc at every corner.
    if (inPath_ || PenPixels() > 1 || !NearView(BoundsOf(out))) {
        DrawClosedOutput({out});
        return;
    }
    canvas_.PolyFillMode = state_.PolyFillMode;
    const std::vector<TPoint> pixels = ToPixels(out);
    DrawNative(true, [&] { canvas_.Polygon(pixels); });
}

void PlaybackDevice::PolyPolygon(std::vector<std::vector<PointF>> polygons)
{
    // Polygons with fewer than 2 points are dropped. The rest are always filled as one region,
    // never by the canvas primitive.
    std::erase_if(polygons, [](const std::vector<PointF>& polygon) { return polygon.size() < 2; });
    for (std::vector<PointF>& polygon : polygons)
        polygon = Out(std::move(polygon));
    DrawClosedOutput(polygons);
}

TRect PlaybackDevice::OutlinedBox(const TRect& box) const
{
    if (!HasPen())
        return box;
    // With a pen, the box is made at least one pixel wide and high so that an empty rectangle
    // still shows its outline; (5,5,5,5) becomes (5,5,6,6).
    return {box.Left, box.Top, std::max(box.Right, box.Left + 1), std::max(box.Bottom, box.Top + 1)};
}

void PlaybackDevice::Rectangle(double left, double top, double right, double bottom)
{
    const TRect box = OutRect(left, top, right, bottom);
    if (inPath_ || !NearView(box)) {
        DrawClosedOutput({Out({{left, top}, {right, top}, {right, bottom}, {left, bottom}})});
        return;
    }
    DrawNative(true, [&] { canvas_.Rectangle(OutlinedBox(box)); });
}

std::vector<PointF> PlaybackDevice::EllipsePoints(double left, double top, double right, double bottom) const
{
    // Equal start and end rays at the right middle point give the whole ellipse.
    return ArcPoints(left, top, right, bottom, {right, (top + bottom) / 2}, {right, (top + bottom) / 2});
}

void PlaybackDevice::Ellipse(double left, double top, double right, double bottom)
{
    const TRect box = OutRect(left, top, right, bottom);
    if (inPath_ || !NearView(box)) {
        DrawClosedOutput({Out(EllipsePoints(left, top, right, bottom))});
        return;
    }
    DrawNative(true, [&] { canvas_.Ellipse(OutlinedBox(box)); });
}

void PlaybackDevice::RoundRect(double left, double top, double right, double bottom, double width, double height)
{
    const TRect box = OutRect(left, top, right, bottom);
    if (inPath_ || !NearView(box)) {
        // The corners as quarter ellipses of the corner size.
        const double l = std::min(left, right), r = std::max(left, right);
        const double t = std::min(top, bottom), b = std::max(top, bottom);
        // Each corner radius is half the corner size, capped at half the box. For example, a width
        // of 100 on a 40-wide box gives rx = 20.
        const double rx = std::min(std::abs(width), r - l) / 2, ry = std::min(std::abs(height), b - t) / 2;
        std::vector<PointF> points;
        // The centres run top-right, top-left, bottom-left, bottom-right. Corner k covers angles
        // 90k to 90k + 90, in 9 points each, making 36 points that go once round the outline.
        const double centres[4][2] = {{r - rx, t + ry}, {l + rx, t + ry}, {l + rx, b - ry}, {r - rx, b - ry}};
        for (int corner = 0; corner < 4; ++corner)
            for (int step = 0; step <= 8; ++step) {
                const double a = (corner * 90 + step * 90.0 / 8) * std::numbers::pi / 180;
                points.push_back({centres[corner][0] + rx * std::cos(a), centres[corner][1] - ry * std::sin(a)});
            }
        DrawClosedOutput({Out(points)});
        return;
    }
    // The corner size is scaled by the transform's diagonal terms only, because this branch is
    // reached only when NearView found the transform axis-aligned.
    const int cw = ToPixel(std::abs(width * toOutput_.M11)), ch = ToPixel(std::abs(height * toOutput_.M22));
    const TRect outlined = OutlinedBox(box);
    DrawNative(true, [&] { canvas_.RoundRect(outlined.Left, outlined.Top, outlined.Right, outlined.Bottom, cw, ch); });
}

// Points of the ellipse in the box from the ray through `start` to the ray
// through `end`, counter-clockwise on the output unless the arc direction
// says otherwise; equal rays give the whole ellipse.
std::vector<PointF> PlaybackDevice::ArcPoints(double left, double top, double right, double bottom, PointF start,
                                              PointF end) const
{
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = std::abs(right - left) / 2, ry = std::abs(bottom - top) / 2;
    // A box with no width or height, or with infinite size, gives just its two corners.
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry))
        return {Out(left, top), Out(right, bottom)};
    // Angles are taken on the ellipse scaled to a unit circle, with y flipped so that positive
    // angles go upward.
    auto angleOf = [&](PointF p) { return std::atan2(-(p.Y - cy) / ry, (p.X - cx) / rx); };
    double a0 = angleOf(start), a1 = angleOf(end);
    // Logical counter-clockwise (y down) shows counter-clockwise unless the
    // transform mirrors.
    const bool counterClockwise = state_.ClockwiseArcs == (toOutput_.Determinant() < 0);
    double sweep = counterClockwise ? a1 - a0 : a0 - a1;
    // The sweep is brought into (0, 2π], so equal rays yield a full turn instead of nothing.
    while (sweep <= 1e-9)
        sweep += 2 * std::numbers::pi;
    // The largest radius is scaled by the square root of the transform's area factor, which
    // estimates the arc's size in output pixels. The step count then follows the arc's length.
    const double pixels = std::max(rx, ry) * std::sqrt(std::abs(toOutput_.Determinant()));
    const int steps = StepCount(sweep * pixels, 3, 8, 1024);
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
    // ArcTo prepends a line from the current position to the arc's start.
    if (kind == ArcKind::ArcTo) {
        std::vector<PointF> line{Out(state_.Current)};
        line.insert(line.end(), arc.begin(), arc.end());
        arc = std::move(line);
        // The current position ends on the arc's end.
        const double cx = (left + right) / 2, cy = (top + bottom) / 2;
        const double rx = std::abs(right - left) / 2, ry = std::abs(bottom - top) / 2;
        // The position moves to where the end ray meets the ellipse. A zero radius divides by 1,
        // which still gives the centre along that axis.
        const double a = std::atan2(-(end.Y - cy) / (ry != 0 ? ry : 1), (end.X - cx) / (rx != 0 ? rx : 1));
        state_.Current = {cx + rx * std::cos(a), cy - ry * std::sin(a)};
    }
    // ArcTo always takes the flattened route, because the canvas primitive cannot draw its leading
    // line.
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
    TPoint from = ToPixel(Out(start)), to = ToPixel(Out(end));
    // Swapping the two rays makes the canvas primitive, which takes them in a fixed order, draw
    // the arc the other way round.
    if (state_.ClockwiseArcs)
        std::swap(from, to);
    auto draw = [&] {
        switch (kind) {
        case ArcKind::Pie: canvas_.Pie(box.Left, box.Top, box.Right, box.Bottom, from.X, from.Y, to.X, to.Y); break;
        case ArcKind::Chord: canvas_.Chord(box.Left, box.Top, box.Right, box.Bottom, from.X, from.Y, to.X, to.Y); break;
        default: canvas_.Arc(box.Left, box.Top, box.Right, box.Bottom, from.X, from.Y, to.X, to.Y);
        }
    };
    // Only Pie and Chord get the filled, hatch-aware treatment.
    DrawNative(kind != ArcKind::Arc, draw);
}

void PlaybackDevice::AngleArc(PointF centre, double radius, double startDegrees, double sweepDegrees)
{
    if (!std::isfinite(radius) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees))
        return;
    // The sweep is capped at ten turns each way, which bounds the step count.
    sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);
    const int steps = StepCount(std::abs(sweepDegrees), 4, 2, 900);
    // As with ArcTo, a line joins the current position to the arc's start. The angles are in
    // degrees with y flipped, computed in logical space and carried out afterwards.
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
    // Only the low 24 bits of the colour are passed on.
    canvas_.SetPixels(p.X, p.Y, color & 0xFFFFFF);
}

void PlaybackDevice::FloodFill(double x, double y, TColor color, int type)
{
    if (!HasBrush())
        return;
    // The canvas counts the pixels it searches and fills.
    ApplyClip();
    ApplyBrush(state_.Brush);
    const TPoint p = ToPixel(Out(x, y));
    // A type of 1 fills the area of the given colour; any other type fills up to a border of it.
    canvas_.FloodFill(p.X, p.Y, color & 0xFFFFFF, type == 1 ? fsSurface : fsBorder);
}

} // namespace gfx::metafile
