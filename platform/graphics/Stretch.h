#pragma once
// Resampling of a source rectangle to another size: nearest neighbour
// (colour-on-colour) and area averaging (halftone). The result is a part of
// the scaled picture as 32-bit pixels, ready for a block copy.

#include <cstdint>
#include <vector>

#include "platform/graphics/Surface.h"
#include "platform/graphics/WorkMeter.h"

namespace gfx::stretch {

// The source rectangle (SourceX, SourceY, SourceWidth, SourceHeight) scaled to
// DestWidth x DestHeight, mirrored as asked, of which the part `Window` (in
// scaled coordinates, inside 0..DestWidth x 0..DestHeight) is produced. All
// extents are positive. Source coordinates outside the buffer repeat its edge.
struct Request {
    int SourceX = 0, SourceY = 0, SourceWidth = 0, SourceHeight = 0;
    int DestWidth = 0, DestHeight = 0;
    bool MirrorX = false, MirrorY = false;
    TRect Window;
};

// The scaled picture produced a band of rows at a time, so that its memory
// follows the band; the columns are worked out once. It works in memory its
// thread keeps for the next: one scaler at a time per thread.
class Scaler {
public:
    // `halftone` averages, else the nearest pixel is taken.
    Scaler(const TPixelBuffer& source, const Request& request, bool halftone);
    Scaler(const Scaler&) = delete;
    Scaler& operator=(const Scaler&) = delete;

    // Rows [top, bottom) of the window (scaled coordinates) into `out`, as
    // 32-bit rows as wide as the window, and a buffer viewing them. The work,
    // which follows the band and, averaging, every source pixel under it, is
    // added to the meter first; once the meter is spent nothing is done and
    // the buffer is empty.
    TPixelBuffer Band(int top, int bottom, std::vector<std::uint32_t>& out, gfx::WorkMeter* meter = nullptr);

private:
    TPixelBuffer PickBand(int top, int bottom, std::vector<std::uint32_t>& out, gfx::WorkMeter* meter);
    TPixelBuffer AverageBand(int top, int bottom, std::vector<std::uint32_t>& out, gfx::WorkMeter* meter);

    TPixelBuffer source_;
    Request request_;
    bool halftone_;
    double columnTaps_ = 0; // source pixels a row reads: picked, or weighed into an average
    double columnWork_ = 0; // working the columns out, paid with the first band
};

} // namespace gfx::stretch
