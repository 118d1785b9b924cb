#pragma once
// The body of the two metafile fuzz targets: the bytes are loaded as a
// metafile and, when they load, played into a page and mirrored into one of
// its corners. The outcome names the picture's size and how many pixels of
// the page the drawing changed, or the refusal.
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
    // A ground no drawing is likely to give, so that changed pixels show.
    constexpr TColor kGround = 0x123457;
    TBitmap page(96, 64, pf24bit);
    page.Canvas().Brush.Color = kGround;
    page.Canvas().FillRect({0, 0, 96, 64});
    page.Canvas().StretchDraw({0, 0, 96, 64}, metafile);
    page.Canvas().StretchDraw({90, 60, 10, 8}, metafile);
    int drawn = 0;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            drawn += rtl::GetLE24(page.ScanLine(y) + 3 * x) != 0x573412u;
    ReportFuzzOutcome("loaded " + std::to_string(metafile.Width()) + " x " + std::to_string(metafile.Height()) + ", " +
                      std::to_string(drawn) + " pixels drawn");
    return 0;
}
