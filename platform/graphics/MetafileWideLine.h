#pragma once
// A line drawn with a pen wider than a pixel, as the shape it covers: a band
// along every piece and the pen's tip at every corner and end (round joins
// and caps), their union filled once, so a pen mode touches each pixel once.
// Only the rows and columns of the area are built: the cost follows the
// area and the number of pieces, never the width of the pen, so a pen wider
// than the picture costs no more than a thin one.

#include <vector>

#include "platform/graphics/MetafileGeometry.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/WorkMeter.h"

namespace gfx::metafile {

// The tip of a pen on the output: the pen's round tip in logical units
// carried through the transform, an ellipse wherever x and y are scaled
// differently. Its two axes are whole pixels and never thinner than one, so
// a pen scales with the drawing yet never vanishes.
class PenTip {
public:
    // A round tip `diameter` pixels across.
    static PenTip Round(double diameter);
    // The tip of a pen `logicalWidth` units wide drawn through `toOutput`; no
    // axis wider than `widest` pixels.
    static PenTip Of(double logicalWidth, const Xform& toOutput, double widest);

    // The longer and the shorter axis, in pixels.
    double Widest() const { return major_; }
    double Narrowest() const { return minor_; }
    bool IsRound() const { return major_ == minor_; }
    // One pixel across every way: a plain line.
    bool Thin() const { return major_ <= 1; }

    // Where the tip's edge lies furthest along `normal` (a unit vector),
    // seen from its centre: a band along a piece at right angles to `normal`
    // reaches from -Edge to +Edge.
    PointF Edge(PointF normal) const;
    // How far the tip reaches up and down from its centre.
    double HalfHeight() const;
    // The tip's span on a row `dy` below its centre, as offsets from the
    // centre; false when the row misses it.
    bool RowSpan(double dy, double& left, double& right) const;

private:
    PenTip(double major, double minor, PointF direction);

    double major_;
    double minor_;
    PointF direction_; // of the longer axis, a unit vector
};

// The pixels inside `area` whose centres the line covers. `points` are in
// output coordinates, where a whole number names a pixel (its centre lies
// half a pixel further on). Each piece and tip adds its rows to the meter;
// once it is spent the shape holds the pieces covered so far.
TRegion WideLineShape(const std::vector<PointF>& points, bool closed, const PenTip& tip, const TRect& area,
                      gfx::WorkMeter* meter = nullptr);

} // namespace gfx::metafile
