#pragma once

// The colours of a glyph row by row, for comparing pictures.

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <vector>

inline std::vector<TColor> GlyphPixels(TBitmap& Bitmap)
{
    std::vector<TColor> pixels;
    for (int y = 0; y < Bitmap.Height(); ++y)
        for (int x = 0; x < Bitmap.Width(); ++x)
            pixels.push_back(Bitmap.Canvas().Pixels(x, y));
    return pixels;
}
