#pragma once

// The first page of a PDF file as the tests see it: rendered by pdftoppm
// (poppler-utils) at 72 dpi, one pixel per point, and the box its red
// pixels fill. Header-only, for the printing tests of every layer.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ChildProcess.h"

namespace pdf_pages {

// A page of a PDF rendered at 72 dpi: one pixel per point.
struct TRendered {
    int Width = 0;
    int Height = 0;
    std::string Rgb;
    bool Red(int x, int y) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(Rgb.data()) +
            (static_cast<std::size_t>(y) * Width + x) * 3;
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    }
};

inline TRendered RenderFirstPage(const std::string& pdf)
{
    const std::string base = pdf + ".page";
    if (!testproc::Run({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, base}).Succeeded())
        return {};
    std::ifstream in(base + ".ppm", std::ios::binary);
    TRendered page;
    std::string magic;
    int maxValue = 0;
    in >> magic >> page.Width >> page.Height >> maxValue;
    in.get();
    if (magic != "P6" || page.Width <= 0 || page.Height <= 0 || page.Width > 20000 || page.Height > 20000)
        return {};
    page.Rgb.resize(static_cast<std::size_t>(page.Width) * page.Height * 3);
    in.read(page.Rgb.data(), static_cast<std::streamsize>(page.Rgb.size()));
    std::filesystem::remove(base + ".ppm");
    return page;
}

// The box of the red pixels on the first page of a PDF, in points.
struct TRedBox {
    int Left, Top, Right, Bottom; // Right and Bottom: the first column and row past it
    int PageWidth;
};

inline TRedBox RedBoxOnFirstPage(const std::string& pdf)
{
    const TRendered rendered = RenderFirstPage(pdf);
    TRedBox box{rendered.Width, rendered.Height, 0, 0, rendered.Width};
    for (int y = 0; y < rendered.Height; ++y)
        for (int x = 0; x < rendered.Width; ++x)
            if (rendered.Red(x, y)) {
                box.Left = std::min(box.Left, x);
                box.Right = std::max(box.Right, x + 1);
                box.Top = std::min(box.Top, y);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

} // namespace pdf_pages
