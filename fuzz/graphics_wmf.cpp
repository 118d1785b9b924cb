// Windows metafile reading (placeable and plain) and playing its records, drawn
// into the page and mirrored into one of its corners.
#include <cstdint>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int64_t>(size));
    stream.SetPosition(0);
    TMetafile metafile;
    try {
        metafile.LoadFromStream(stream);
        TBitmap page(96, 64, pf24bit);
        page.Canvas().StretchDraw({0, 0, 96, 64}, metafile);
        page.Canvas().StretchDraw({90, 60, 10, 8}, metafile);
    } catch (const Exception&) {
    }
    return 0;
}
