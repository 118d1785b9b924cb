#pragma once

// A picture as the tools write it out (the HTML export's pictures and
// thumbnails, the conversion assistant's files): a 24-bit bitmap of the size
// asked, on a background colour that shows where a transparent picture
// leaves the bitmap open.

#include "platform/graphics/Color.h"
#include "platform/graphics/Types.h"

#include <cstdint>
#include <memory>

class TBitmap;
class TGraphic;

namespace PictureRender {

// The longest side a metafile is drawn at when its own size is asked for
// (the HTML export's largest thumbnail).
inline constexpr int MaxMetafileSide = 2000;

// Width x Height inside a square of side Side, keeping the proportions, in
// whole numbers so that the side that fills the square is exactly Side;
// 1 x 1 for an empty size.
TPoint FitIntoSquare(std::int64_t Width, std::int64_t Height, std::int64_t Side);

// The size a picture is drawn at when its own size is asked for: Declared,
// the size it was loaded with. A metafile's own size is only what its file
// declares (46 bytes may claim 16384 x 16384), so it is held to
// MaxMetafileSide a side, keeping its shape.
TPoint OwnSize(const TGraphic& Picture, TSize Declared);

// Picture drawn into Size. A metafile is drawn straight at that size,
// never first at the size its file declares. Any other picture is drawn at
// its own size and, where that differs, resampled with the Lanczos-3 filter.
std::unique_ptr<TBitmap> AtSize(TGraphic& Picture, TColor Background, TPoint Size);

} // namespace PictureRender
