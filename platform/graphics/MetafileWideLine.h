#pragma once
// A line drawn with a pen wider than a pixel, as the shape it covers: a band
// along every piece and a disc at every corner and end (round joins and
// caps), their union filled once, so a pen mode touches each pixel once.
// Only the rows and columns of the area are built: the cost follows the
// area and the number of pieces, never the width of the pen, so a pen wider
// than the picture costs no more than a thin one.

#include <vector>

#include "platform/graphics/MetafileGeometry.h"
#include "platform/graphics/Region.h"

namespace gfx::metafile {

// The pixels inside `area` whose centres the line covers. `points` are in
// output coordinates, where a whole number names a pixel (its centre lies
// half a pixel further on); `width` is in pixels.
TRegion WideLineShape(const std::vector<PointF>& points, bool closed, double width, const TRect& area);

} // namespace gfx::metafile
