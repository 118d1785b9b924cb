/*
 * Turns one picture file into a scaled JPEG, with an optional drop shadow. MakeThumbnail loads the
 * source, asking the loader to decode a JPEG smaller when both target sides are set, and measures
 * it. InnerSize then picks the size before the shadow, and PictureRender draws the picture onto
 * BackColor at that size. AddShadow widens the bitmap, which is then encoded and written to the
 * target in one atomic step. Progress from the loader and from the encoder is mapped into one
 * rising percentage.
 */
#include "editor/tools/HTMLThumbnail.h"

#include "core/PictureLoading.h"
#include "editor/tools/PictureRender.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace HTMLThumbnail {

namespace {

// One channel of a shadow pixel. A ramp of 0 gives black and 1 gives the background value c, while
// a blends towards c whatever the ramp is. With c 200, ramp 0.5 and a 0 the byte is 100; with a 1
// it is 200.
std::uint8_t ShadowByte(int c, double ramp, double a)
{
    return static_cast<std::uint8_t>(std::nearbyint(c * ramp * (1 - a) + c * a));
}

} // namespace

TPoint InnerSize(int PictureWidth, int PictureHeight, int Width, int Height, int Shadow)
{
    TPoint size;
    // Any negative side selects the square mode, but the square's side comes from Width alone, so
    // Width must carry the size in this case.
    if (Width < 0 || Height < 0) {
        const std::int64_t m = std::max<std::int64_t>(std::abs(static_cast<std::int64_t>(Width)) - Shadow, 1);
        size = PictureRender::FitIntoSquare(PictureWidth, PictureHeight, m);
    } else {
        // A zero side keeps the picture's own length without taking the shadow off, so that side
        // grows by Shadow. A 300 x 400 picture with Width 100, Height 0 and shadow 5 gives 95 x
        // 400.
        size.X = Width == 0 ? PictureWidth : Width - Shadow;
        size.Y = Height == 0 ? PictureHeight : Height - Shadow;
    }
    return {std::max(size.X, 1), std::max(size.Y, 1)};
}

void AddShadow(TBitmap& Bitmap, int Shadow, TColor Background)
{
    if (Shadow <= 0)
        return;
    const int w = Bitmap.Width();
    const int h = Bitmap.Height();
    const int W = w + Shadow;
    const int H = h + Shadow;
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(W, H);
    const std::uint32_t rgb = gfx::ColorToPixelRGB(Background);
    // B, G, R as the pixels store them.
    const int c[3] = {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                      static_cast<int>(rgb & 0xFF)};
    const double s = Shadow;
    for (int y = 0; y < H; ++y) {
        std::uint8_t* row = Bitmap.ScanLine(y);
        double a = 0;
        // The top rows fade in from the background, with a at 1 on row 0 and 1/Shadow on row
        // Shadow-1. The bottom rows fade out again, with a running from 0 on row H-Shadow to
        // 1-1/Shadow on the last row.
        if (y < Shadow)
            a = 1 - y / s;
        else if (y > H - 1 - Shadow)
            a = 1 - (H - y) / s;
        // In the right band the shadow lightens with distance from the picture's edge. With Shadow
        // 4 the columns get 0, 1/4, 1/2 and 3/4 of the background.
        for (int x = w; x < W; ++x)
            for (int k = 0; k < 3; ++k)
                row[3 * x + k] = ShadowByte(c[k], (x - w) / s, a);
        if (y < h)
            continue;
        // The bottom band runs below the picture up to its right edge, and its first Shadow
        // columns fade in from the left as the top rows do.
        for (int x = 0; x < W - Shadow; ++x) {
            const double along = x < Shadow ? 1 - x / s : 0;
            for (int k = 0; k < 3; ++k)
                row[3 * x + k] = ShadowByte(c[k], (y - h) / s, along);
        }
    }
    Bitmap.PixelsChanged({0, 0, W, H});
}

bool MakeThumbnail(const std::string& Source, const std::string& Target, const TThumbnailJob& Job,
                   const std::function<void(int Percent)>& Progress)
{
    // The decoding drives the first quarter, the encoding the rest; each
    // figure is told once.
    int told = -1;
    // told starts at -1 so that 0 is reported; after that a figure is never repeated and never
    // goes back.
    const auto report = [&](int percent) {
        if (Progress && percent > told) {
            told = percent;
            Progress(percent);
        }
    };
    const auto within = [&](int from, int span) {
        return [&report, from, span](TObject*, TProgressStage, std::uint8_t done, bool, const TRect&,
                                     const std::string&) { report(from + done * span / 100); };
    };
    // A thumbnail needs no more pixels than its square: a JPEG is decoded at
    // the coarsest scale that still covers it.
    TPictureLoadOptions options;
    if (Job.Width != 0 && Job.Height != 0) {
        options.ReduceSize = true;
        options.WidthMaxRed = std::max(std::abs(Job.Width), 1);
        // With a negative side both limits are |Width|, the square that InnerSize fits into. A
        // zero side skips the reduction, since the full own size is needed.
        options.HeightMaxRed = std::max(std::abs(Job.Width < 0 || Job.Height < 0 ? Job.Width : Job.Height), 1);
    }
    TPicture picture;
    picture.OnProgress = within(0, 25);
    std::optional<TSize> original;
    if (PictureLoading::LoadPictureAside(Source, Job.ShowFile, picture, options, original) != leOK ||
        !picture.Graphic() || picture.Graphic()->Empty() || !original)
        return false;
    report(25);
    try {
        TGraphic& graphic = *picture.Graphic();
        const TPoint own = PictureRender::OwnSize(graphic, *original);
        const TPoint size = InnerSize(own.X, own.Y, Job.Width, Job.Height, Job.Shadow);
        std::unique_ptr<TBitmap> bitmap = PictureRender::AtSize(graphic, Job.BackColor, size);
        AddShadow(*bitmap, Job.Shadow, Job.PageBackground);
        TJPEGImage jpeg;
        jpeg.Assign(bitmap.get());
        JPEGCompressionWord::SetJPEGCompressionWord(jpeg, Job.JPEGWord);
        jpeg.OnProgress = within(25, 74);
        jpeg.Compress();
        TMemoryStream stream;
        jpeg.SaveToStream(stream);
        rtl::WriteFileAtomically(
            Target,
            std::string_view(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size())));
    } catch (const std::exception&) {
        return false;
    }
    // Reached only after the file is written, so 100 is never reported on failure.
    report(100);
    return true;
}

} // namespace HTMLThumbnail
