/*
 * Turns any graphic into a 24-bit bitmap of a requested size on a solid background. OwnSize picks
 * the size for a picture's natural size and caps metafiles through FitIntoSquare. AtSize then
 * draws a metafile straight at the target size. It draws any other picture 1:1 and resamples it
 * when its size differs.
 */
#include "editor/tools/PictureRender.h"

#include "imageformats/Resample.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"

#include <algorithm>
#include <cstdint>

namespace PictureRender {

TPoint FitIntoSquare(std::int64_t Width, std::int64_t Height, std::int64_t Side)
{
    // A zero or negative side gives 1 x 1 instead of dividing by zero.
    if (Width <= 0 || Height <= 0)
        return {1, 1};
    if (Width >= Height)
        return {static_cast<int>(Side), static_cast<int>(Height * Side / Width)};
    return {static_cast<int>(Width * Side / Height), static_cast<int>(Side)};
}

TPoint OwnSize(const TGraphic& Picture, TSize Declared)
{
    if (!dynamic_cast<const TMetafile*>(&Picture) || std::max(Declared.cx, Declared.cy) <= MaxMetafileSide)
        return {Declared.cx, Declared.cy};
    return FitIntoSquare(Declared.cx, Declared.cy, MaxMetafileSide);
}

std::unique_ptr<TBitmap> AtSize(TGraphic& Picture, TColor Background, TPoint Size)
{
    const bool drawnAtSize = dynamic_cast<TMetafile*>(&Picture) != nullptr;
    // A metafile's bitmap is made at Size directly, while other pictures keep their own size, so
    // the check below sees the difference that needs resampling.
    const int width = drawnAtSize ? Size.X : Picture.Width(), height = drawnAtSize ? Size.Y : Picture.Height();
    auto bitmap = std::make_unique<TBitmap>(width, height, pf24bit);
    TCanvas& canvas = bitmap->Canvas();
    canvas.Brush.Color = Background;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect({0, 0, width, height});
    if (drawnAtSize)
        canvas.StretchDraw({0, 0, width, height}, Picture);
    else
        canvas.Draw(0, 0, Picture);
    if (width != Size.X || height != Size.Y)
        Resample::Stretch(static_cast<std::uint32_t>(Size.X), static_cast<std::uint32_t>(Size.Y), sfLanczos3, 0,
                          *bitmap);
    return bitmap;
}

} // namespace PictureRender
