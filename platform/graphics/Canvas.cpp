/*
 * TCanvas draws lines, shapes, fills, glyphs and single pixels onto the pixel buffer of a
 * TPixelSurface. Callers work in logical coordinates, which LogicalToDevice maps through the
 * window and viewport origins. Clip regions and paths are kept in device coordinates. Most drawing
 * calls build their shape as a TRegion and paint it through a Painter. The Painter takes the
 * buffer and the cached intersection of buffer and clip, and reports the changed area to the
 * surface when it goes out of scope. Region building and line drawing are charged to Meter, and
 * SaveState and RestoreState keep a stack of pen, brush, modes, clip and origins.
 */
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Raster.h"

using gfx::raster::BrushPattern;

// A snapshot taken by SaveState. An empty Clip means no clip was set.
struct TCanvas::SavedState {
    TPen Pen;
    TBrush Brush;
    TCopyMode CopyMode;
    int StretchMode;
    int PolyFillMode;
    std::optional<TRegion> Clip;
    TPoint WindowOrg;
    TPoint ViewportOrg;
    TPoint PenPos;
};

namespace {

// A region covering everything a surface could hold.
const TRect kEverything{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};

// Dash patterns of styled one-pixel pens: lengths of on and off runs.
std::vector<int> DashPattern(TPenStyle style)
{
    // Lengths count pixels and alternate on and off, starting with on: psDot draws 3 pixels,
    // leaves 3, and so on. Every other style gives no pattern and draws solid.
    switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

// The pen's width in pixels (0: no outline).
int PenPixels(const TPen& pen)
{
    // Widths of 0 or less still draw one pixel.
    if (pen.Style == psClear)
        return 0;
    return std::max(1, pen.Width);
}

// The outline band of a shape drawn with a pen of `width`: the pen centred on
// the pixels of the shape's edge, so a one-pixel pen covers the edge pixels.
TRect PenOuterBox(const TRect& box, int width, bool insideFrame)
{
    // An inside-frame pen stays within the box.
    if (insideFrame)
        return box;
    // Example: the box {10,10,20,20} with a 3-pixel pen gives {9,9,21,21}. With a 4-pixel pen it
    // gives {9,9,22,22}, the extra pixel going to the right and bottom. A 1-pixel pen leaves the
    // box as it is.
    const int a = (width - 1) / 2;
    return {box.Left - a, box.Top - a, box.Right - 1 - a + width, box.Bottom - 1 - a + width};
}

// `r` moved in by `by` on every side; nothing where the bands of both sides
// meet: a box that narrow is all outline, with no inside for the brush.
TRect Inset(const TRect& r, int by)
{
    // Example: {0,0,4,4} moved in by 2 is {2,2,2,2}, which is empty.
    const TRect inner{r.Left + by, r.Top + by, r.Right - by, r.Bottom - by};
    return inner.Right > inner.Left && inner.Bottom > inner.Top ? inner : TRect{};
}

// Point on the ellipse inscribed in `box` in the direction of (x, y).
TPoint EllipsePoint(const TRect& box, double x, double y)
{
    const double cx = (box.Left + box.Right) / 2.0, cy = (box.Top + box.Bottom) / 2.0;
    const double rx = box.Width() / 2.0, ry = box.Height() / 2.0;
    double dx = x - cx, dy = y - cy;
    // The centre itself has no direction, so it takes the point at the right.
    if (dx == 0 && dy == 0)
        dx = 1;
    // t scales (dx, dy) until it lands on the ellipse, where (dx*t/rx)² + (dy*t/ry)² = 1. Taking
    // off 0.5 turns a position between pixels back into a pixel index.
    const double t = 1.0 / std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry));
    return {static_cast<int>(std::lround(cx + dx * t - 0.5)), static_cast<int>(std::lround(cy + dy * t - 0.5))};
}

// Angles on screen grow counter-clockwise (y points down).
double ScreenAngle(double cx, double cy, double x, double y) { return std::atan2(cy - y, x - cx); }

// Points along the ellipse of `box` from angle a0 counter-clockwise to a1.
std::vector<TPoint> ArcPoints(const TRect& box, double a0, double a1, double radiusScale)
{
    const double cx = (box.Left + box.Right) / 2.0, cy = (box.Top + box.Bottom) / 2.0;
    const double rx = box.Width() / 2.0 * radiusScale, ry = box.Height() / 2.0 * radiusScale;
    // Equal angles give a full turn.
    while (a1 <= a0)
        a1 += 2 * std::numbers::pi;
    // One step per 2 degrees, with at least 8: a half turn takes 90 steps and 91 points.
    const int steps = std::max(8, static_cast<int>((a1 - a0) / (std::numbers::pi / 90)));
    std::vector<TPoint> points;
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + (a1 - a0) * i / steps;
        // y grows downward, so the sine is subtracted to keep the angles counter-clockwise.
        points.push_back({static_cast<int>(std::lround(cx + rx * std::cos(a))),
                          static_cast<int>(std::lround(cy - ry * std::sin(a)))});
    }
    return points;
}

} // namespace

// ---- state ---------------------------------------------------------------

TCanvas::TCanvas() = default;
TCanvas::TCanvas(TPixelSurface* surface) : surface_(surface) { }
TCanvas::~TCanvas() = default;

// Without a surface or pixels the result is empty. Otherwise it is the buffer's bounds, cut by the
// clip when one is set.
TRegion TCanvas::DeviceClip()
{
    if (!surface_)
        return {};
    const TPixelBuffer buffer = surface_->PixelBuffer();
    if (buffer.Empty())
        return {};
    TRegion bounds(buffer.Bounds());
    if (!clip_)
        return bounds;
    return TRegion::Combined(bounds, *clip_, RGN_AND, Meter);
}

TRect TCanvas::ClipRect()
{
    const TRect box = DeviceClip().Box();
    // The device box is moved by windowOrg_ minus viewportOrg_ to give logical coordinates.
    const int dx = windowOrg_.X - viewportOrg_.X, dy = windowOrg_.Y - viewportOrg_.Y;
    return gfx::OffsetRect(box, dx, dy);
}

// A null region removes the clip.
void TCanvas::SetClipRegion(const TRegion* deviceRegion)
{
    // A clip set again and again keeps its memory.
    if (deviceRegion && clip_)
        *clip_ = *deviceRegion;
    else
        clip_ = deviceRegion ? std::make_unique<TRegion>(*deviceRegion) : nullptr;
    // Every clip change clears paintClipValid_, so the next Painter rebuilds the paint clip.
    paintClipValid_ = false;
}

// The cached intersection of the buffer's bounds with the clip. It is rebuilt after a clip change,
// or when the buffer's bounds differ from the last ones.
const TRegion& TCanvas::PaintClip(const TPixelBuffer& buffer)
{
    if (!paintClipValid_ || paintClipBounds_ != buffer.Bounds()) {
        paintClipBounds_ = buffer.Bounds();
        paintClip_ = TRegion(paintClipBounds_);
        if (clip_)
            paintClip_ = TRegion::Combined(paintClip_, *clip_, RGN_AND, Meter);
        // One cut short by a spent meter is not kept.
        paintClipValid_ = !gfx::WorkSpent(Meter);
    }
    return paintClip_;
}

void TCanvas::IntersectClipRect(const TRect& logical)
{
    const TPoint o = LogicalToDevice(0, 0);
    const TRegion r(gfx::OffsetRect(gfx::NormalizeRect(logical), o.X, o.Y));
    // With no clip yet, the new clip is the rectangle alone.
    clip_ = std::make_unique<TRegion>(clip_ ? TRegion::Combined(*clip_, r, RGN_AND) : r);
    paintClipValid_ = false;
}

void TCanvas::ExcludeClipRect(const TRect& logical)
{
    const TPoint o = LogicalToDevice(0, 0);
    const TRegion r(gfx::OffsetRect(gfx::NormalizeRect(logical), o.X, o.Y));
    // With no clip yet, the rectangle is cut out of kEverything.
    const TRegion base = clip_ ? *clip_ : TRegion(kEverything);
    clip_ = std::make_unique<TRegion>(TRegion::Combined(base, r, RGN_DIFF));
    paintClipValid_ = false;
}

// Returns the stack depth, which RestoreState takes as a 1-based id.
int TCanvas::SaveState()
{
    saved_.push_back({Pen, Brush, CopyMode, StretchMode, PolyFillMode,
                      clip_ ? std::optional<TRegion>(*clip_) : std::nullopt, windowOrg_, viewportOrg_, penPos_});
    return static_cast<int>(saved_.size());
}

bool TCanvas::RestoreState(int id)
{
    const int count = static_cast<int>(saved_.size());
    // Positive ids count from the bottom, 1 first; negative ones count from the top. With 3 saved
    // states, id 2 and id -2 both restore index 1. Zero and out-of-range ids return false.
    const int index = id < 0 ? count + id : id - 1;
    if (index < 0 || index >= count)
        return false;
    SavedState& s = saved_[index];
    Pen = s.Pen;
    Brush = s.Brush;
    CopyMode = s.CopyMode;
    StretchMode = s.StretchMode;
    PolyFillMode = s.PolyFillMode;
    clip_ = s.Clip ? std::make_unique<TRegion>(*s.Clip) : nullptr;
    paintClipValid_ = false;
    windowOrg_ = s.WindowOrg;
    viewportOrg_ = s.ViewportOrg;
    penPos_ = s.PenPos;
    // The restored state is dropped, along with every state saved after it.
    saved_.resize(index);
    return true;
}

bool TCanvas::TryLock()
{
    // lockCount_ counts successful locks only.
    if (!lock_.try_lock())
        return false;
    ++lockCount_;
    return true;
}

void TCanvas::Changed(const TRect& deviceArea)
{
    // Empty areas are not reported.
    if (surface_ && !deviceArea.IsEmpty())
        surface_->PixelsChanged(deviceArea);
}

// ---- paths ---------------------------------------------------------------

void TCanvas::BeginPath()
{
    // Path points are kept in device coordinates, one vector per figure; each MoveTo starts a new
    // figure.
    path_.clear();
    inPath_ = true;
}

void TCanvas::EndPath() { inPath_ = false; }

bool TCanvas::SelectClipPath(int mode)
{
    // Fails while a path is still open, or for a mode outside RGN_AND..RGN_COPY. Otherwise the
    // path is used up.
    if (inPath_ || mode < RGN_AND || mode > RGN_COPY)
        return false;
    const TRegion shape = TRegion::FromPolyPolygon(path_, PolyFillMode);
    path_.clear();
    paintClipValid_ = false;
    // RGN_COPY always replaces the clip. With no clip, RGN_DIFF cuts the shape out of kEverything,
    // and every other mode takes the shape itself.
    if (mode == RGN_COPY || !clip_) {
        clip_ = std::make_unique<TRegion>(
            mode == RGN_DIFF && !clip_ ? TRegion::Combined(TRegion(kEverything), shape, RGN_DIFF) : shape);
        return true;
    }
    clip_ = std::make_unique<TRegion>(TRegion::Combined(*clip_, shape, mode));
    return true;
}

// ---- painting helpers ----------------------------------------------------

// Paints device-coordinate shapes clipped to the canvas and reports the
// changed area when done.
class TCanvas::Painter {
public:
    // clip_ refers to the canvas's cached paint clip, or to a shared empty region when there is no
    // buffer, so no region is copied per call.
    explicit Painter(TCanvas& canvas)
        : canvas_(canvas), buffer_(canvas.Surface() ? canvas.Surface()->PixelBuffer() : TPixelBuffer{}),
          clip_(buffer_.Empty() ? None() : canvas.PaintClip(buffer_))
    { }
    // Not ready means there is nothing to paint or nothing visible; Fill and Plot then do nothing.
    bool Ready() const { return !buffer_.Empty() && !clip_.IsEmpty(); }
    const TPixelBuffer& Buffer() const { return buffer_; }
    const TRegion& Clip() const { return clip_; }

    void Fill(const TRegion& shape, const BrushPattern& pattern, TPenMode mode)
    {
        if (!Ready() || pattern.IsNull())
            return;
        // Shapes are cut to the clip before filling, and dirty_ grows by the box of what was
        // filled.
        const TRegion visible = TRegion::Combined(shape, clip_, RGN_AND, canvas_.Meter);
        gfx::raster::FillRegion(buffer_, visible, pattern, mode, canvas_.Meter);
        dirty_ = gfx::UnionRect(dirty_, visible.Box());
    }

    void Plot(int x, int y, std::uint32_t rgb, TPenMode mode)
    {
        if (!Ready() || !clip_.Contains(x, y))
            return;
        // The pen mode mixes the colour with the pixel already there.
        gfx::WritePixel(buffer_, x, y, gfx::raster::ApplyPenMode(mode, rgb, gfx::ReadPixel(buffer_, x, y)));
        dirty_ = gfx::UnionRect(dirty_, {x, y, x + 1, y + 1});
    }

    // One report per Painter, covering everything it painted; Changed passes on nothing when
    // dirty_ is empty.
    ~Painter() { canvas_.NotifyChanged(dirty_); }

private:
    static const TRegion& None()
    {
        static const TRegion none;
        return none;
    }

    TCanvas& canvas_;
    TPixelBuffer buffer_;
    const TRegion& clip_;
    TRect dirty_;
};

void TCanvas::NotifyChanged(const TRect& deviceArea) { Changed(deviceArea); }

// The brush as a fill pattern, with the font's colour passed along to it.
gfx::raster::BrushPattern TCanvas::BrushFill() { return BrushPattern::FromBrush(Brush, Font.Color()); }

TRegion TCanvas::WideLineShape(TPoint a, TPoint b, int width) const
{
    // A thick segment with round caps: a quadrilateral and two discs.
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double length = std::hypot(dx, dy);
    const double half = width / 2.0;
    TRegion shape;
    // A zero-length segment is only its caps, which form a single disc.
    if (length > 0) {
        // (nx, ny) is the normal scaled to half the width. The corners are taken from pixel
        // centres, hence the added 0.5.
        const double nx = -dy / length * half, ny = dx / length * half;
        const double ax = a.X + 0.5, ay = a.Y + 0.5, bx = b.X + 0.5, by = b.Y + 0.5;
        const TPoint quad[4] = {{static_cast<int>(std::lround(ax + nx)), static_cast<int>(std::lround(ay + ny))},
                                {static_cast<int>(std::lround(bx + nx)), static_cast<int>(std::lround(by + ny))},
                                {static_cast<int>(std::lround(bx - nx)), static_cast<int>(std::lround(by - ny))},
                                {static_cast<int>(std::lround(ax - nx)), static_cast<int>(std::lround(ay - ny))}};
        shape = TRegion::FromPolygon(quad, 4, WINDING, Meter);
    }
    // Example: width 5 gives lo 2, so the cap around x = 10 spans 8 to 12, which is 5 pixels.
    const int lo = (width - 1) / 2;
    for (const TPoint& p : {a, b}) {
        const TRegion cap = TRegion::FromEllipse({p.X - lo, p.Y - lo, p.X - lo + width, p.Y - lo + width}, Meter);
        shape = TRegion::Combined(shape, cap, RGN_OR, Meter);
    }
    return shape;
}

void TCanvas::DrawLineDevice(TPoint a, TPoint b, bool includeEnd)
{
    if (PenPixels(Pen) == 0)
        return;
    Painter painter(*this);
    DrawLineDevice(painter, a, b, includeEnd);
}

void TCanvas::DrawLineDevice(Painter& painter, TPoint a, TPoint b, bool includeEnd)
{
    // What a line costs, in the meter's units: its set-up and each pixel,
    // looked up in the clip and mixed in by the pen's mode; a pixel of a
    // steep line, each in another row of memory, costs twice one of a flat
    // line.
    constexpr double LineWork = 90, FlatPlotWork = 10, SteepPlotWork = 20;
    const int width = PenPixels(Pen);
    if (width == 0 || !painter.Ready())
        return;
    const int across = std::abs(b.X - a.X), down = std::abs(b.Y - a.Y);
    const double plotWork = down > across ? SteepPlotWork : FlatPlotWork;
    if (!gfx::AddWork(Meter, LineWork + plotWork * (std::max(across, down) + 1.0)))
        return;
    const std::uint32_t color = gfx::ColorToPixel(Pen.Color);
    // Wide lines are filled as regions, without dashes.
    if (width > 1) {
        painter.Fill(WideLineShape(a, b, width), BrushPattern::Solid(color), Pen.Mode);
        return;
    }
    const std::vector<int> dashes = DashPattern(Pen.Style);
    // The pattern restarts with each call, so every segment of a polyline begins on a dash.
    int dashIndex = 0, dashLeft = dashes.empty() ? 0 : dashes[0];
    // Bresenham's line, the end point left out unless asked for.
    int x = a.X, y = a.Y;
    const int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
    const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    int err = dx + dy;
    while (true) {
        // This is tested before plotting, so the end pixel is left out unless includeEnd is set; a
        // zero-length line then plots one pixel, or none without includeEnd.
        const bool atEnd = x == b.X && y == b.Y;
        if (atEnd && !includeEnd)
            break;
        // Even dash indices are on runs. Off runs still count down pixel by pixel.
        if (dashes.empty() || dashIndex % 2 == 0)
            painter.Plot(x, y, color, Pen.Mode);
        if (!dashes.empty() && --dashLeft == 0) {
            dashIndex = (dashIndex + 1) % static_cast<int>(dashes.size());
            dashLeft = dashes[dashIndex];
        }
        if (atEnd)
            break;
        // e2 is compared against both steps; a diagonal move takes both.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void TCanvas::DrawOutlineRegion(const TRegion& frame)
{
    Painter painter(*this);
    painter.Fill(frame, BrushPattern::Solid(gfx::ColorToPixel(Pen.Color)), Pen.Mode);
}

void TCanvas::FillShape(const TRegion& interior)
{
    Painter painter(*this);
    // The brush pattern is mixed in by the pen's mode.
    painter.Fill(interior, BrushFill(), Pen.Mode);
}

TRect TCanvas::ToDevice(const TRect& logical) const
{
    const TPoint o = LogicalToDevice(0, 0);
    return gfx::OffsetRect(logical, o.X, o.Y);
}

// ---- lines and shapes ----------------------------------------------------

void TCanvas::MoveTo(int x, int y)
{
    penPos_ = {x, y};
    // Inside a path, MoveTo starts a new figure at the device point.
    if (inPath_)
        path_.push_back({LogicalToDevice(x, y)});
}

void TCanvas::LineTo(int x, int y)
{
    const TPoint from = LogicalToDevice(penPos_.X, penPos_.Y), to = LogicalToDevice(x, y);
    penPos_ = {x, y};
    if (inPath_) {
        // A LineTo with no figure open starts one at the current position.
        if (path_.empty())
            path_.push_back({from});
        path_.back().push_back(to);
        return;
    }
    // The end pixel is left out, so lines joined end to start draw their shared pixel once.
    DrawLineDevice(from, to, false);
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    if (points.empty())
        return;
    // Restored afterwards, so Polyline leaves the pen where it was, even inside a path where
    // MoveTo and LineTo moved it.
    const TPoint saved = penPos_;
    if (inPath_) {
        MoveTo(points[0].X, points[0].Y);
        for (size_t i = 1; i < points.size(); ++i)
            LineTo(points[i].X, points[i].Y);
    } else if (PenPixels(Pen) > 0) {
        // One painter for all pieces: the clip is looked at once.
        Painter painter(*this);
        // A single point draws nothing.
        for (size_t i = 1; i < points.size(); ++i)
            DrawLineDevice(painter, LogicalToDevice(points[i - 1].X, points[i - 1].Y),
                           LogicalToDevice(points[i].X, points[i].Y), false);
    }
    penPos_ = saved;
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    if (points.size() < 2)
        return;
    std::vector<TPoint> device;
    for (const TPoint& p : points)
        device.push_back(LogicalToDevice(p.X, p.Y));
    // The interior is filled first and the outline drawn over it, the last edge closing back to
    // the first point.
    FillShape(TRegion::FromOutlinedPolygon(device.data(), static_cast<int>(device.size()), PolyFillMode, Meter));
    if (PenPixels(Pen) == 0)
        return;
    Painter painter(*this);
    for (size_t i = 0; i < device.size(); ++i)
        DrawLineDevice(painter, device[i], device[(i + 1) % device.size()], false);
}

// make(rect, inset) builds the shape for a box; inset is the pen width for the interior and 0
// otherwise.
void TCanvas::DrawClosedShape(const TRect& logicalBox, const ShapeMaker& make)
{
    const TRect box = ToDevice(gfx::NormalizeRect(logicalBox));
    const int width = PenPixels(Pen);
    if (width == 0) {
        // Without a pen the interior reaches one pixel less to the right and bottom.
        FillShape(make({box.Left, box.Top, box.Right - 1, box.Bottom - 1}, 0));
        return;
    }
    const TRect outer = PenOuterBox(box, width, Pen.Style == psInsideFrame);
    // The brush fills only inside the outline band, so brush and pen never cover the same pixel.
    const TRect inner = Inset(outer, width);
    const TRegion innerShape = make(inner, width);
    FillShape(innerShape);
    // Solid, inside-frame and wide pens draw the band between the outer and inner shape. Styled
    // one-pixel pens go to DrawStyledOutline instead.
    if (Pen.Style == psSolid || Pen.Style == psInsideFrame || width > 1) {
        DrawOutlineRegion(TRegion::Combined(make(outer, 0), innerShape, RGN_DIFF, Meter));
    } else {
        DrawStyledOutline(box);
    }
}

// Draws the box's four edges as one-pixel lines dashed by the pen's style. Each line leaves out
// its end, so each corner is drawn once.
void TCanvas::DrawStyledOutline(const TRect& box)
{
    const TPoint corners[4] = {
        {box.Left, box.Top}, {box.Right - 1, box.Top}, {box.Right - 1, box.Bottom - 1}, {box.Left, box.Bottom - 1}};
    for (int i = 0; i < 4; ++i)
        DrawLineDevice(corners[i], corners[(i + 1) % 4], false);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    DrawClosedShape({x1, y1, x2, y2}, [](const TRect& r, int) { return TRegion::FromRect(r); });
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight)
{
    DrawClosedShape({x1, y1, x2, y2}, [=, this](const TRect& r, int inset) {
        // The corners shrink with the box: with corners of 20 and a 3-pixel pen, the interior's
        // corners are 14.
        return TRegion::FromRoundRect(r, cornerWidth - 2 * inset, cornerHeight - 2 * inset, Meter);
    });
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    DrawClosedShape({x1, y1, x2, y2}, [this](const TRect& r, int) { return TRegion::FromEllipse(r, Meter); });
}

void TCanvas::DrawArcShape(ArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const TRect box = ToDevice(gfx::NormalizeRect({x1, y1, x2, y2}));
    if (box.IsEmpty())
        return;
    const TPoint start = LogicalToDevice(x3, y3), end = LogicalToDevice(x4, y4);
    const double cx = (box.Left + box.Right) / 2.0, cy = (box.Top + box.Bottom) / 2.0;
    // Angles run from the box's centre to the pixel centres of the two given points. p0 and p1 are
    // where those directions meet the ellipse.
    const double a0 = ScreenAngle(cx, cy, start.X + 0.5, start.Y + 0.5);
    const double a1 = ScreenAngle(cx, cy, end.X + 0.5, end.Y + 0.5);
    const TPoint p0 = EllipsePoint(box, start.X + 0.5, start.Y + 0.5);
    const TPoint p1 = EllipsePoint(box, end.X + 0.5, end.Y + 0.5);

    // At least 1 even without a pen, so the interior stops where a one-pixel outline would begin.
    const int width = std::max(PenPixels(Pen), 1);
    const TRect outer = PenOuterBox(box, width, Pen.Style == psInsideFrame);
    const TRect inner = Inset(outer, width);
    const TRegion innerEllipse = TRegion::FromEllipse(inner, Meter);

    // The angular wedge, reaching well beyond the ellipse.
    std::vector<TPoint> wedge = ArcPoints(outer, a0, a1, 3.0);
    // The centre comes first, then points on an ellipse three times as large, so the polygon
    // covers the whole outline band between the two angles.
    wedge.insert(wedge.begin(), {static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy))});
    const TRegion sector = TRegion::FromPolygon(wedge.data(), static_cast<int>(wedge.size()), WINDING, Meter);

    if (kind != ArcKind::Arc) {
        // The arc's points close straight back to their start, which forms the chord; a pie adds
        // the centre.
        std::vector<TPoint> area = ArcPoints(box, a0, a1, 1.0);
        if (kind == ArcKind::Pie)
            area.push_back({static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy))});
        const TRegion piece = TRegion::FromPolygon(area.data(), static_cast<int>(area.size()), WINDING, Meter);
        // The fill stays inside the inner ellipse.
        FillShape(TRegion::Combined(innerEllipse, piece, RGN_AND, Meter));
    }
    if (PenPixels(Pen) == 0)
        return;
    const TRegion ring = TRegion::Combined(TRegion::FromEllipse(outer, Meter), innerEllipse, RGN_DIFF, Meter);
    // The outline is the band between the outer and inner ellipse, kept only within the wedge.
    DrawOutlineRegion(TRegion::Combined(ring, sector, RGN_AND, Meter));
    if (kind == ArcKind::Pie) {
        // Radii run from the centre's pixel to the ellipse points, end pixel included.
        const TPoint centre{static_cast<int>(std::floor(cx)), static_cast<int>(std::floor(cy))};
        DrawLineDevice(centre, p0, true);
        DrawLineDevice(centre, p1, true);
    } else if (kind == ArcKind::Chord) {
        DrawLineDevice(p0, p1, true);
    }
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    DrawArcShape(ArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    DrawArcShape(ArcKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    DrawArcShape(ArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

// ---- brush fills ---------------------------------------------------------

void TCanvas::FillRect(const TRect& r)
{
    Painter painter(*this);
    // FillRect neither normalizes the rectangle nor uses the pen's mode.
    painter.Fill(TRegion(ToDevice(r)), BrushFill(), pmCopy);
}

void TCanvas::FrameRect(const TRect& r)
{
    const TRect box = ToDevice(gfx::NormalizeRect(r));
    Painter painter(*this);
    // A one-pixel frame in the brush; a box 2 pixels or less across is all frame.
    painter.Fill(TRegion::Combined(TRegion(box), TRegion(Inset(box, 1)), RGN_DIFF), BrushFill(), pmCopy);
}

void TCanvas::FillRegion(const TRegion& region)
{
    Painter painter(*this);
    const TPoint o = LogicalToDevice(0, 0);
    if (o.X == 0 && o.Y == 0) { // no copy of a region that may be large
        painter.Fill(region, BrushFill(), pmCopy);
        return;
    }
    TRegion device = region;
    device.Offset(o.X, o.Y);
    painter.Fill(device, BrushFill(), pmCopy);
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style)
{
    Painter painter(*this);
    if (!painter.Ready())
        return;
    // The connected area is found first, then painted, so the brush's own
    // colour never stops or extends the fill.
    const TRegion area = gfx::raster::FloodArea(painter.Buffer(), painter.Clip(), LogicalToDevice(x, y),
                                                gfx::ColorToPixel(color), style == fsSurface, Meter);
    painter.Fill(area, BrushFill(), pmCopy);
}

void TCanvas::DrawFocusRect(const TRect& r)
{
    const TRect box = ToDevice(gfx::NormalizeRect(r));
    if (box.IsEmpty())
        return;
    Painter painter(*this);
    if (!painter.Ready())
        return;
    // Every other pixel of the frame inverted; drawing it twice restores it.
    auto dot = [&](int px, int py) {
        // A pixel inverted twice comes back as it was, so the checks below visit each frame pixel
        // only once, even in a box one pixel high or wide.
        if (((px + py) & 1) == 0)
            painter.Plot(px, py, 0xFFFFFF, pmXor);
    };
    for (int px = box.Left; px < box.Right; ++px) {
        dot(px, box.Top);
        if (box.Bottom - 1 > box.Top)
            dot(px, box.Bottom - 1);
    }
    // The sides skip the top and bottom rows, which the first loop drew.
    for (int py = box.Top + 1; py < box.Bottom - 1; ++py) {
        dot(box.Left, py);
        if (box.Right - 1 > box.Left)
            dot(box.Right - 1, py);
    }
}

// Pixels are read and written one by one in long loops, so they avoid
// building the clip region.
bool TCanvas::PixelVisible(const TPixelBuffer& b, const TPoint& p) const
{
    // Tests the buffer bounds and clip_ itself rather than the Painter's combined region.
    return !b.Empty() && b.Bounds().Contains(p.X, p.Y) && (!clip_ || clip_->Contains(p.X, p.Y));
}

TColor TCanvas::Pixels(int x, int y)
{
    // -1 when there is no surface, or when the pixel lies outside the buffer or the clip.
    if (!surface_)
        return -1;
    const TPoint p = LogicalToDevice(x, y);
    const TPixelBuffer b = surface_->PixelBuffer();
    if (!PixelVisible(b, p))
        return -1;
    return gfx::PixelToColor(gfx::ReadPixel(b, p.X, p.Y));
}

void TCanvas::SetPixels(int x, int y, TColor color)
{
    if (!surface_)
        return;
    const TPoint p = LogicalToDevice(x, y);
    const TPixelBuffer b = surface_->PixelBuffer();
    if (!PixelVisible(b, p))
        return;
    gfx::WritePixel(b, p.X, p.Y, gfx::ColorToPixel(color));
    NotifyChanged({p.X, p.Y, p.X + 1, p.Y + 1});
}

namespace {

// Where the run of bytes of `value` that begins at `from` ends (at most at
// `count`); eight bytes are compared at a time.
int RunEnd(const std::uint8_t* bytes, int from, int count, std::uint8_t value)
{
    // The value repeated in all eight bytes: 255 gives 0xFFFFFFFFFFFFFFFF. memcpy reads the word
    // whatever its alignment.
    const std::uint64_t eight = 0x0101010101010101ull * value;
    int at = from;
    for (std::uint64_t word; at + 8 <= count; at += 8) {
        std::memcpy(&word, bytes + at, 8);
        if (word != eight)
            break;
    }
    // Finishes the last partial word and the word where the run stopped. The result is `from` when
    // the first byte already differs.
    while (at < count && bytes[at] == value)
        ++at;
    return at;
}

} // namespace

// mask holds one coverage byte per pixel, from 0 to 255, with rows stride bytes apart.
void TCanvas::DrawGlyphMask(int x, int y, const std::uint8_t* mask, int width, int height, std::ptrdiff_t stride,
                            TColor color)
{
    if (!mask || width <= 0 || height <= 0)
        return;
    const TPoint o = LogicalToDevice(x, y);
    Painter painter(*this);
    if (!painter.Ready())
        return;
    // Painting only inside the glyph's box keeps every mask index within width and height.
    const TRegion visible = TRegion::Combined(painter.Clip(), TRegion(Bounds(o.X, o.Y, width, height)), RGN_AND);
    const std::uint32_t c = gfx::ColorToPixel(color);
    const BrushPattern solid = BrushPattern::Solid(c);
    const TPixelBuffer& b = painter.Buffer();
    for (const TRegion::Band& band : visible.Bands())
        for (int py = band.Top; py < band.Bottom; ++py)
            for (size_t i = 0; i + 1 < band.X.size(); i += 2) {
                const int x0 = band.X[i], n = band.X[i + 1] - x0;
                const std::uint8_t* coverage = mask + (py - o.Y) * stride + (x0 - o.X);
                // Runs of full coverage are filled at once; a pixel partly
                // covered is mixed with what lies below.
                for (int k = 0; k < n;) {
                    if (coverage[k] == 0) {
                        k = RunEnd(coverage, k + 1, n, 0);
                        continue;
                    }
                    const int end = RunEnd(coverage, k, n, 255);
                    if (end > k) {
                        gfx::raster::FillSpan(b, py, x0 + k, x0 + end, solid, pmCopy);
                        k = end;
                        continue;
                    }
                    const unsigned a = coverage[k];
                    const std::uint32_t below = gfx::ReadPixel(b, x0 + k, py);
                    std::uint32_t blended = 0;
                    for (int shift = 0; shift < 24; shift += 8) {
                        const unsigned fg = (c >> shift) & 0xFF, bg = (below >> shift) & 0xFF;
                        // Example: coverage 128 mixing 255 over 0 gives (32640 + 127) / 255 = 128,
                        // rounded to nearest.
                        blended |= ((fg * a + bg * (255 - a) + 127) / 255) << shift;
                    }
                    gfx::WritePixel(b, x0 + k, py, blended);
                    ++k;
                }
            }
    // The whole visible box is reported, skipped pixels included.
    NotifyChanged(visible.Box());
}

// ---- block copies --------------------------------------------------------

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect)
{
    // Copies with the canvas's own CopyMode.
    gfx::StretchBlt(*this, dest.Left, dest.Top, dest.Width(), dest.Height(), &source, sourceRect.Left, sourceRect.Top,
                    sourceRect.Width(), sourceRect.Height(), CopyMode);
}

void TCanvas::Draw(int x, int y, TGraphic& graphic)
{
    if (graphic.Empty())
        return;
    // Draws at the graphic's own size, with its top-left at (x, y).
    graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic)
{
    if (graphic.Empty())
        return;
    graphic.Draw(*this, rect);
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap& bitmap, const TRect& sourceRect, TColor color)
{
    // Reversed rectangles are handled by these absolute sizes and the smaller corners used below.
    const int w = std::abs(dest.Width()), h = std::abs(dest.Height());
    if (w == 0 || h == 0)
        return;
    // Stretch the picture into a work bitmap, put the brush where the key
    // colour was, then copy the result.
    TBitmap work(w, h, pf24bit);
    work.Canvas().StretchMode = COLORONCOLOR;
    gfx::StretchBlt(work.Canvas(), 0, 0, w, h, &bitmap.Canvas(), sourceRect.Left, sourceRect.Top, sourceRect.Width(),
                    sourceRect.Height(), SRCCOPY);
    const std::uint32_t key = gfx::ColorToPixel(color);
    const BrushPattern brush = BrushFill();
    const TPixelBuffer b = work.PixelBuffer();
    // Brush rows are taken at the destination's device position, so the pattern lines up with the
    // rest of the canvas.
    const TPoint origin = LogicalToDevice(std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom));
    std::vector<std::uint32_t> row(w), fill(w);
    std::vector<std::uint8_t> opaque(w, 1);
    for (int y = 0; y < h; ++y) {
        gfx::ReadRow(b, 0, y, w, row.data());
        // Row may clear opaque entries, so they are set again for each row.
        std::fill(opaque.begin(), opaque.end(), 1);
        brush.Row(origin.X, origin.Y + y, w, fill.data(), opaque.data());
        for (int x = 0; x < w; ++x)
            if (row[x] == key && opaque[x] && !brush.IsNull())
                row[x] = fill[x];
        gfx::WriteRow(b, 0, y, w, row.data());
    }
    gfx::BitBlt(*this, std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom), w, h, &work.Canvas(), 0, 0,
                SRCCOPY);
}
