#pragma once
// The body of the two metafile fuzz targets: the bytes are loaded as a
// metafile and, when they load, played as the player shows them, into a
// full-screen slide, and mirrored into a thumbnail. A drawing's cost follows the size it is drawn at, so both sizes
// are played, and fuzz/run gives every input a time limit: an input that
// makes either slow is found. The outcome names the picture's size and how
// many pixels of each page the drawing changed, or the refusal.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzOutcome.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

// What a fuzz run keeps of an input: under the fuzzer only whether drawing
// it went wrong; in the replay also the outcome, compared with the stored one.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr bool FuzzKeepsOutcome = false;
#else
constexpr bool FuzzKeepsOutcome = true;
#endif

// The pixels of `page` that differ from `ground`; rows left as they were
// are compared whole.
inline int FuzzChangedPixels(const TBitmap& page, TColor ground)
{
    const std::uint32_t groundPixel = gfx::ColorToPixel(ground);
    std::vector<std::uint8_t> groundRow(static_cast<std::size_t>(page.Width()) * 3);
    for (int x = 0; x < page.Width(); ++x)
        rtl::PutLE24(groundRow.data() + 3 * x, groundPixel);
    int changed = 0;
    for (int y = 0; y < page.Height(); ++y) {
        const std::uint8_t* row = page.ScanLine(y);
        if (std::memcmp(row, groundRow.data(), groundRow.size()) != 0)
            for (int x = 0; x < page.Width(); ++x)
                changed += rtl::GetLE24(row + 3 * x) != groundPixel;
    }
    return changed;
}

// The page of `width` x `height` the drawings of that size go on, kept for
// the whole run: mapping a fresh page in for every input cost more than most
// drawings.
inline TBitmap& FuzzPage(int width, int height)
{
    static std::vector<std::unique_ptr<TBitmap>> pages;
    for (const std::unique_ptr<TBitmap>& page : pages)
        if (page->Width() == width && page->Height() == height)
            return *page;
    return *pages.emplace_back(std::make_unique<TBitmap>(width, height, pf24bit));
}

// Draws the metafile over a page of `width` x `height`, upside down and back
// to front when `mirrored`, and counts the pixels it drew on when the
// outcome is kept (under the fuzzer the count cost more than the drawing).
inline int FuzzMetafileDrawn(TMetafile& metafile, int width, int height, bool mirrored)
{
    // The page is laid anew for every input, so that an input draws the same
    // each time: where the pixels are counted, in a ground no drawing is
    // likely to give, so that changed pixels show; else cleared, which costs
    // the fuzzer a fraction of filling.
    constexpr TColor Ground = 0x123457;
    TBitmap& page = FuzzPage(width, height);
    if (FuzzKeepsOutcome) {
        page.Canvas().Brush.Style = bsSolid;
        page.Canvas().Brush.Color = Ground;
        page.Canvas().FillRect({0, 0, width, height});
    } else {
        for (int y = 0; y < height; ++y)
            std::memset(page.ScanLine(y), 0, static_cast<std::size_t>(width) * 3);
    }
    page.Canvas().StretchDraw(mirrored ? TRect{width, height, 0, 0} : TRect{0, 0, width, height}, metafile);
    return FuzzKeepsOutcome ? FuzzChangedPixels(page, Ground) : 0;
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
    if (!FuzzKeepsOutcome)
        return 0;
    ReportFuzzOutcome("loaded " + std::to_string(metafile.Width()) + " x " + std::to_string(metafile.Height()) + ", " +
                      std::to_string(slide) + " pixels drawn at 1920 x 1080, " + std::to_string(thumbnail) +
                      " at 160 x 120");
    return 0;
}
