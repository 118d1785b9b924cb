#pragma once
// The device context a metafile is played into: the drawing state the
// records change (objects, colours, modes, mapping, clipping, paths, saved
// states) and the drawing calls, carried out on a TCanvas. Coordinates go
// from logical units through the world transform (EMF), the window and
// viewport (the mapping mode) to the metafile's device units, and from there
// onto the destination rectangle, so the picture draws at any size.
//
// A single shape whose output stays near the visible area is drawn with the
// canvas's own shapes; one that is turned by the transform, or reaches far
// beyond, is flattened to points and cut to the visible area first, and a
// line wider than a pixel is filled as the shape it covers. So the cost of a
// record follows the visible area, never a coordinate, extent or pen width
// in the file.
//
// The device's topics live in files of their own: MetafileDevice.cpp the
// state, mapping, objects and clipping; .Shapes lines, curves and closed
// shapes; .Paths the path bracket; .Bitmaps pictures, gradients and regions;
// .Text the text records.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/MetafileGeometry.h"
#include "platform/graphics/MetafileWideLine.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/WorkMeter.h"

class TBitmap;

namespace gfx::metafile {

// Pen styles, brush styles and the rest as the files store them.
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6;
constexpr int BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_DIBPATTERN = 5, BS_DIBPATTERNPT = 6;
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr unsigned TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24;
constexpr unsigned ETO_OPAQUE = 2, ETO_CLIPPED = 4, ETO_GLYPH_INDEX = 0x10;
constexpr int R2_COPYPEN = 13;

struct LogPen {
    int Style = PS_SOLID;
    double Width = 0; // logical units; 0 draws one pixel wide
    bool Cosmetic = false;
    TColor Color = 0;
};

struct LogBrush {
    int Style = BS_SOLID;
    TColor Color = 0xFFFFFF;
    int Hatch = 0;
    std::shared_ptr<TBitmap> Pattern;
};

struct LogFont {
    int Height = 0; // logical units, signed as the device font rule says
    int Escapement = 0;
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Charset = 0;
    bool FixedPitch = false;
    std::string Face;
};

// Rectangles in logical units (WMF) or in device units (EMF region data).
struct LogRegion {
    std::vector<TRect> Rects;
    bool DeviceUnits = false;
};

using GdiObject = std::variant<std::monostate, LogPen, LogBrush, LogFont, LogRegion>;

// The stock brushes (WHITE_BRUSH 0 ... NULL_BRUSH 5, DC_BRUSH 18); none for
// other numbers.
std::optional<LogBrush> StockBrush(int index);

// ---- text, shared with the measuring of a plain file's size

// Sets `font` to a logical font as it shows `scale` output pixels a logical
// unit high, turned by `turn` more tenths of a degree.
void SetCanvasFont(TFont& font, const LogFont& logFont, double scale, double turn);
// Advances in logical units as whole pixels at `scale`.
std::vector<int> AdvancePixels(const std::vector<double>& advances, double scale);

// The cell a run of text fills in the canvas font: its size, where its
// top-left lies from the reference point that the alignment names (along
// the run and across it), and the font's turn.
struct TextCell {
    double U = 0, V = 0;
    int Width = 0, Height = 0;
    double Cos = 1, Sin = 0;
    // The point `along` and `across` the cell from its top-left, for the
    // reference point at `reference`.
    PointF Corner(PointF reference, double along, double across) const
    {
        const double u = U + along, v = V + across;
        return {reference.X + u * Cos + v * Sin, reference.Y - u * Sin + v * Cos};
    }
};
// `advances` in pixels, or none for the characters' own.
TextCell AlignedCell(TCanvas& canvas, const std::string& text, const std::vector<int>& advances, unsigned align,
                     gfx::WorkMeter* meter);

// The reference the records' device units are drawn against.
struct DeviceSpace {
    Xform ToOutput; // device units -> canvas logical coordinates
    // The window and viewport before the first record, and the recording
    // device's size of a millimetre.
    PageMapping Initial;
};

class PlaybackDevice {
public:
    PlaybackDevice(TCanvas& canvas, const TRect& dest, const DeviceSpace& space);
    ~PlaybackDevice();
    PlaybackDevice(const PlaybackDevice&) = delete;
    PlaybackDevice& operator=(const PlaybackDevice&) = delete;

    // ---- work
    // A drawing counts its work on a meter whose limit follows the visible
    // area and is never less than a full-screen slide's. Every record, and
    // every loop whose length the file chooses (rows and spans of a fill,
    // edges of a polygon, pieces of a line, rectangles of a region, clip
    // combinations, saved states, bitmap rows), adds what it did where it
    // does it, the canvas's shapes and fills too, and ends once the limit is
    // reached; the player then stops and the picture keeps what is drawn.
    // So however many records a file repeats, or however large one record
    // is, its drawing stays short.
    // Counts the next record; false once the limit is reached.
    bool NextRecord();
    // The meter every loop of a drawing adds its work to.
    gfx::WorkMeter& Meter() { return meter_; }

    // ---- objects
    // A brush's pattern as the drawing keeps it: counted among the patterns
    // the drawing holds until no object or state uses it any more, and none
    // once they would take more memory than one drawing may hold.
    std::shared_ptr<TBitmap> KeepPattern(std::shared_ptr<TBitmap> pattern);
    void Select(const GdiObject& object);
    // The stock objects (WHITE_BRUSH ... DC_PEN).
    void SelectStock(int index);

    // ---- state
    void SetMapMode(int mode);
    void SetWindowOrg(double x, double y);
    void SetWindowExt(double cx, double cy);
    void SetViewportOrg(double x, double y);
    void SetViewportExt(double cx, double cy);
    void OffsetWindowOrg(double dx, double dy);
    void OffsetViewportOrg(double dx, double dy);
    void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void SetWorldTransform(const Xform& xform);
    // 1: identity, 2: xform before the current one, 3: after it, 4: set.
    void ModifyWorldTransform(const Xform& xform, int mode);
    void SetTextColor(TColor color) { state_.TextColor = color & 0xFFFFFF; }
    void SetBkColor(TColor color) { state_.BkColor = color & 0xFFFFFF; }
    void SetBkMode(int mode) { state_.BkMode = mode; }
    void SetTextAlign(unsigned align) { state_.TextAlign = align; }
    // The selected font's charset, which text records store their bytes in.
    int TextCharset() const { return state_.Font.Charset; }
    void SetRop2(int rop) { state_.Rop2 = rop; }
    void SetPolyFillMode(int mode) { state_.PolyFillMode = mode == WINDING ? WINDING : ALTERNATE; }
    void SetStretchMode(int mode) { state_.StretchMode = mode; }
    void SetArcDirection(int direction) { state_.ClockwiseArcs = direction == 2; }
    void SaveDC();
    void RestoreDC(int relative);

    // ---- clipping
    void IntersectClipRect(double left, double top, double right, double bottom);
    void ExcludeClipRect(double left, double top, double right, double bottom);
    void OffsetClip(double dx, double dy);
    // A region object (WMF: logical units), or none for the whole picture.
    void SelectClipRegion(const LogRegion* region, int mode);

    // ---- drawing, in logical units
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    // Points are taken by value, so a record's points become output points
    // where they lie.
    void Polyline(std::vector<PointF> points);
    void PolylineTo(const std::vector<PointF>& points);
    void PolyBezier(const std::vector<PointF>& points, bool fromCurrent);
    // Types of the points: 6 move, 2 line, 4 bezier, +1 closes the figure.
    void PolyDraw(const std::vector<PointF>& points, const std::vector<std::uint8_t>& types);
    void Polygon(std::vector<PointF> points);
    void PolyPolygon(std::vector<std::vector<PointF>> polygons);
    void PolyPolyline(std::vector<std::vector<PointF>> lines);
    void Rectangle(double left, double top, double right, double bottom);
    void RoundRect(double left, double top, double right, double bottom, double width, double height);
    void Ellipse(double left, double top, double right, double bottom);
    enum class ArcKind { Arc, ArcTo, Pie, Chord };
    void ArcShape(ArcKind kind, double left, double top, double right, double bottom, PointF start, PointF end);
    void AngleArc(PointF centre, double radius, double startDegrees, double sweepDegrees);
    void SetPixel(double x, double y, TColor color);
    // FLOODFILLBORDER (0) or FLOODFILLSURFACE (1).
    void FloodFill(double x, double y, TColor color, int type);

    // `text` in UTF-8; `advances` (logical units) move the pen per character.
    // Text given as the font's glyph numbers is not drawn (only its opaque
    // rectangle): the numbers belong to the font the file was made with.
    void TextOut(double x, double y, unsigned options, const double* rect, const std::string& text,
                 const std::vector<double>& advances);

    // Copies the bitmap's (sx, sy, sw, sh) scaled into the logical rectangle;
    // without a bitmap the brush and destination alone are combined.
    // The source position and size are taken as the record gives them.
    void StretchBits(double x, double y, double width, double height, TBitmap* bitmap, std::int64_t sx, std::int64_t sy,
                     std::int64_t sw, std::int64_t sh, std::uint32_t rop);
    void TransparentBits(double x, double y, double width, double height, TBitmap& bitmap, std::int64_t sx,
                         std::int64_t sy, std::int64_t sw, std::int64_t sh, TColor transparent);

    // The rectangle from `from` to `to` shading from one colour to the other
    // left to right, or top to bottom when vertical.
    void GradientRect(PointF from, PointF to, TColor fromColor, TColor toColor, bool vertical);

    void FillRegion(const LogRegion& region, const LogBrush& brush);
    void FrameRegion(const LogRegion& region, const LogBrush& brush, int width, int height);
    void InvertRegion(const LogRegion& region);
    void PaintRegion(const LogRegion& region);

    // ---- paths (EMF)
    void BeginPath();
    void EndPath();
    void CloseFigure();
    void AbortPath();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    void SelectClipPath(int mode);

private:
    struct State {
        LogPen Pen;
        LogBrush Brush;
        LogFont Font;
        PageMapping Page;
        Xform World;
        TColor TextColor = 0;
        TColor BkColor = 0xFFFFFF;
        int BkMode = OPAQUE;
        unsigned TextAlign = 0;
        int Rop2 = R2_COPYPEN;
        int PolyFillMode = ALTERNATE;
        int StretchMode = COLORONCOLOR;
        bool ClockwiseArcs = false;
        PointF Current{0, 0};
        // Canvas logical coordinates; none lets everything through. Saved
        // states share it: once a state holds it, it is never changed.
        std::shared_ptr<TRegion> Clip;
    };
    struct Figure {
        std::vector<PointF> Points; // output coordinates
        bool Closed = false;
    };

    // What a block operation costs, in the meter's units: its set-up, and a
    // visible pixel filled in one colour, mixed with what lies below, copied
    // from a picture, or copied and mixed; reading a pattern brush's bitmap
    // adds to each. Stretching the picture counts where it is done.
    static constexpr double BlockWork = 400;
    static constexpr double PlainPixelWork = 0.2, MixedPixelWork = 2;
    static constexpr double CopiedPixelWork = 1, CopiedMixedPixelWork = 5, PatternPixelWork = 4;
    // Adds the work of a block operation over an output box, as far as it
    // is visible: its set-up and `pixelWork` for each of its pixels. False
    // once the limit is reached, before the operation is done.
    bool AddBlockWork(const TRect& box, double pixelWork);
    // What a visible pixel of the block operation `rop` costs, with a
    // picture or with the brush alone.
    double BlockPixelWork(std::uint32_t rop, bool withPicture) const;
    double VisiblePixels(const TRect& box) const;

    void UpdateTransform();
    PointF Out(PointF logical) const { return toOutput_.Apply(logical); }
    PointF Out(double x, double y) const { return Out({x, y}); }
    std::vector<PointF> Out(std::vector<PointF> logical) const;
    TRect OutRect(double left, double top, double right, double bottom) const;
    TRegion OutRegion(const LogRegion& region);
    // The current pen's tip on the output, and its longer axis (0 without a pen).
    PenTip Tip() const;
    double PenPixels() const;

    // Sets the canvas's clip to the state's, unless it is set so already.
    void ApplyClip();
    void CombineClip(TRegion shape, int mode);
    // A region for a new clip: the one no state holds any more, whose memory
    // is used again, or a new one.
    std::shared_ptr<TRegion> SpareClip();
    // Makes `clip` the state's clip; the one before is kept as the spare
    // when nothing else holds it.
    void ReplaceClip(std::shared_ptr<TRegion> clip);
    void ApplyPen();
    void ApplyBrush(const LogBrush& brush);
    bool HasPen() const { return state_.Pen.Style != PS_NULL; }
    bool HasBrush() const { return state_.Brush.Style != BS_NULL; }
    // True when a single shape of this output box may be drawn by the
    // canvas's own shapes with the current pen (a round one).
    bool NearView(const TRect& box) const;
    // A box the canvas's own shapes draw: with a pen at least a pixel each
    // way, so a shape drawn narrower than a pixel shows its outline as a line
    // would.
    TRect OutlinedBox(const TRect& box) const;
    // Fills an output-space shape with the pen's colour and mode.
    void FillWithPen(const TRegion& shape);
    // Draws a shape with the canvas's own shapes, in the current pen and
    // brush; a hatched brush on an opaque background first lays the
    // background colour under a `filled` shape.
    void DrawNative(bool filled, const std::function<void()>& draw);

    // Lines and fills of output-space points, cut to the visible area.
    void StrokeOutput(const std::vector<PointF>& points, bool closed);
    // The pixels output-space polygons enclose under the fill mode.
    TRegion FilledShape(const std::vector<std::vector<PointF>>& polygons);
    void FillOutput(const std::vector<std::vector<PointF>>& polygons);
    void DrawClosedOutput(const std::vector<std::vector<PointF>>& polygons);
    void AddToPath(const std::vector<PointF>& outputPoints, bool closed, bool continues);
    void ClearPath();
    // The path's figures as polygons to fill.
    std::vector<std::vector<PointF>> PathPolygons() const;

    std::vector<PointF> EllipsePoints(double left, double top, double right, double bottom) const;
    std::vector<PointF> ArcPoints(double left, double top, double right, double bottom, PointF start, PointF end) const;
    std::vector<PointF> BezierPoints(PointF from, const std::vector<PointF>& controls) const;
    void DrawText(PointF reference, const std::string& text, const std::vector<double>& advances, bool opaqueCell,
                  const TRect* clip);

    TCanvas& canvas_;
    TRect dest_;
    DeviceSpace space_;
    TFont savedFont_;
    int canvasState_ = 0;
    std::shared_ptr<TBitmap> activePattern_; // the brush pattern the canvas points at
    std::optional<TRegion> baseClip_;        // the canvas's own clip, canvas logical coordinates
    TRect view_;                             // what can be seen of the destination
    int nativeReach_ = 0;                    // how far beyond it the canvas's own shapes may reach
    gfx::WorkMeter* canvasMeter_ = nullptr;  // the canvas's own meter, given back at the end
    // Every clip the state takes counts one on, so the canvas is given a clip
    // only when it changed; the canvas holds the one counted `appliedClip_`.
    std::uint64_t clipCount_ = 0;
    std::uint64_t appliedClip_ = ~std::uint64_t{0};
    std::shared_ptr<TRegion> spareClip_;
    // The clip in device coordinates and cut to the canvas's own, in memory
    // used again each time the canvas is given one.
    TRegion deviceClip_, visibleClip_;
    State state_;
    std::vector<State> saved_;
    Xform toOutput_;
    bool inPath_ = false;
    std::vector<Figure> path_;
    std::size_t pathPoints_ = 0;
    gfx::WorkMeter meter_;
    // The bytes of the patterns kept, shared with each pattern, which gives
    // its bytes back when it goes.
    std::shared_ptr<std::size_t> patternBytes_ = std::make_shared<std::size_t>(0);
};

} // namespace gfx::metafile
