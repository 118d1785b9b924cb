#pragma once

// A picture as the tools write it out (the HTML export's pictures and
// thumbnails, the conversion assistant's files): a 24-bit bitmap of the size
// asked, on a background colour that shows where a transparent picture
// leaves the bitmap open.

#include "platform/graphics/Color.h"
#include "platform/graphics/Types.h"

#include <memory>

class TBitmap;
class TGraphic;

namespace PictureRender {

// Picture drawn into Size. A metafile is drawn straight at that size: its
// own size is only what its file declares (a few bytes may claim 16384 x
// 16384), so drawing it there first would cost what the file claims. Any
// other picture is drawn at its own size and, where that differs, resampled
// with the Lanczos-3 filter.
std::unique_ptr<TBitmap> AtSize(TGraphic& Picture, TColor Background, TPoint Size);

} // namespace PictureRender
