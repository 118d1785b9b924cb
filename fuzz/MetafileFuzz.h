#pragma once
// The body of the two metafile fuzz targets: the bytes are loaded as a
// metafile and, when they load, played as the player shows them, into a
// full-screen slide, and mirrored into a thumbnail. A drawing's cost follows the size it is drawn at, so both sizes
// are played, and fuzz/run gives every input a time limit: an input that
// makes either slow is found. The outcome names the picture's size and how
// many pixels of each page the drawing changed, or the refusal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzOutcome.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

// The pixels of a page of `width` x `height` the metafile drew on, stretched
// over the page, upside down and back to front when `mirrored`.
inline int FuzzMetafileDrawn(TMetafile& metafile, int width, int height, bool mirrored)
{
    // A ground no drawing is likely to give, so that changed pixels show.
    constexpr TColor Ground = 0x123457;
    TBitmap page(width, height, pf24bit);
    page.Canvas().Brush.Color = Ground;
    page.Canvas().FillRect({0, 0, width, height});
    page.Canvas().StretchDraw(mirrored ? TRect{width, height, 0, 0} : TRect{0, 0, width, height}, metafile);
    int drawn = 0;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            drawn += rtl::GetLE24(page.ScanLine(y) + 3 * x) != 0x573412u;
    return drawn;
}

inline int FuzzMetafile(const uint8_t* data, size_t size)
{
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int64_t>(size));
    stream.SetPosition(0);
    TMetafile metafile;
    try {
        metafile.LoadFromStream(stream);
    } catch (const EInvalidGraphic&) {
        ReportFuzzOutcome("picture error");
        return 0;
    }
    const int slide = FuzzMetafileDrawn(metafile, 1920, 1080, false);
    const int thumbnail = FuzzMetafileDrawn(metafile, 160, 120, true);
    ReportFuzzOutcome("loaded " + std::to_string(metafile.Width()) + " x " + std::to_string(metafile.Height()) + ", " +
                      std::to_string(slide) + " pixels drawn at 1920 x 1080, " + std::to_string(thumbnail) +
                      " at 160 x 120");
    return 0;
}
