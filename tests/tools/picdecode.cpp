// picdecode FILE OUT [W H]: loads FILE through the picture loader, chosen by
// its extension, and writes the pixels as a 24-bit binary PPM to OUT. When the
// picture carries alpha, the alpha goes to OUT with the extension ".pgm".
// With a size, the picture is loaded and drawn into W x H as the player draws
// a slide of a new show's picture entry (stretched keeping its proportions,
// centred on the entry's background), so that the cost of showing a picture
// can be measured from outside; OUT then holds the W x H slide.
// Exit code 0 on success, 1 when the picture cannot be loaded (the message on
// stderr), 2 on wrong usage. A test utility, not installed.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/PictureLoading.h"
#include "core/VisteloNPics.h"
#include "imageformats/FormatGraphic.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Files.h"

namespace {

bool HasAlpha(const TGraphic* graphic)
{
    const auto* reader = dynamic_cast<const TFormatGraphic*>(graphic);
    return reader && reader->ImageProperties().HasAlpha && reader->PixelFormat() == pf32bit;
}

void WritePnm(const std::string& path, const char* magic, int width, int height, const std::vector<char>& data)
{
    std::ofstream out(path, std::ios::binary);
    out << magic << "\n" << width << " " << height << "\n255\n";
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void WriteRgb(const std::string& path, TBitmap& bitmap)
{
    bitmap.SetPixelFormat(pf24bit);
    const int width = bitmap.Width(), height = bitmap.Height();
    std::vector<char> rgb(static_cast<std::size_t>(width) * height * 3);
    char* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = static_cast<char>(row[3 * x + 2]);
            out[1] = static_cast<char>(row[3 * x + 1]);
            out[2] = static_cast<char>(row[3 * x]);
        }
    }
    WritePnm(path, "P6", width, height, rgb);
}

// The picture at its own size, and its alpha when it has one.
void DecodeWhole(const std::string& file, const std::string& out)
{
    TPicture picture;
    picture.LoadFromFile(file);
    TBitmap bitmap;
    bitmap.Assign(picture.Graphic());
    if (HasAlpha(picture.Graphic())) {
        std::vector<char> alphaBytes;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                alphaBytes.push_back(static_cast<char>(bitmap.ScanLine(y)[4 * x + 3]));
        WritePnm(ChangeFileExt(out, ".pgm"), "P5", bitmap.Width(), bitmap.Height(), alphaBytes);
    }
    WriteRgb(out, bitmap);
}

// The picture as a slide of width x height shows it: loaded for the slide's
// area, placed by the entry, drawn onto the entry's background.
void DrawSlide(const std::string& file, const std::string& out, int width, int height)
{
    const TPicInfoObject entry;
    TPicture picture;
    const std::string whole = ExpandFileName(file);
    if (PictureLoading::LoadPicture(whole, "", picture, PictureLoading::SlideLoadOptions(entry, width, height)) !=
            leOK ||
        !picture.Graphic())
        throw std::runtime_error("cannot load " + file);
    TBitmap slide(width, height, pf24bit);
    slide.Canvas().Brush.Color = entry.BackgroundColor;
    slide.Canvas().FillRect({0, 0, width, height});
    slide.Canvas().StretchDraw(PictureLoading::PicPos(picture.Width(), picture.Height(), entry, width, height),
                               *picture.Graphic());
    WriteRgb(out, slide);
}

int SideOf(const char* text)
{
    const int side = std::atoi(text);
    return side > 0 && side <= 65536 ? side : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int width = argc == 5 ? SideOf(argv[3]) : 0, height = argc == 5 ? SideOf(argv[4]) : 0;
    if ((argc != 3 && argc != 5) || (argc == 5 && (width == 0 || height == 0))) {
        std::fprintf(stderr, "usage: picdecode FILE OUT [W H]\n");
        return 2;
    }
    try {
        if (argc == 5)
            DrawSlide(argv[1], argv[2], width, height);
        else
            DecodeWhole(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
