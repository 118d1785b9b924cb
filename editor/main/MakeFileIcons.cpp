// Draws the icons of the editor's file classes and programs as a hicolor
// tree beside the programs, from which the editor copies them into the
// user's icon theme: the show (also the editor's own), the show list, the
// HTML preset and the player, each in the sizes desktops ask for.
//
// Each icon is drawn four times larger, once over black and once over
// white; the two, reduced, give every pixel its colour and its coverage, so
// the edges are smooth and the ground transparent.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Grid = 64;       // the drawings' own units
constexpr int Supersample = 4; // drawn this much larger, then reduced
constexpr int Sizes[] = {16, 24, 32, 48, 64, 128};

// Drawing in grid units on a canvas of some size.
class TPainter {
public:
    // Pixels per grid unit. The smallest drawing is 16 × 4 = 64 pixels, giving scale 1; the 128
    // size is drawn at 512 pixels, giving scale 8.
    TPainter(TCanvas& canvas, int pixels) : canvas_(canvas), scale_(static_cast<double>(pixels) / Grid) { }

    // Rounds to the nearest pixel; At(6) is 6 pixels at scale 1 and 48 at scale 8.
    int At(double units) const { return static_cast<int>(std::lround(units * scale_)); }
    TPoint Point(double x, double y) const { return TPoint{At(x), At(y)}; }

    void Box(double left, double top, double right, double bottom, TColor fill)
    {
        canvas_.Brush.Color = fill;
        // FillRect uses only the brush, so a box has no outline of another colour.
        canvas_.FillRect(Rect(At(left), At(top), At(right), At(bottom)));
    }

    void Shape(const std::vector<TPoint>& points, TColor fill)
    {
        // The pen takes the fill colour, so the one-pixel outline merges with the shape.
        canvas_.Pen.Color = fill;
        canvas_.Pen.Width = 1;
        canvas_.Brush.Color = fill;
        canvas_.Polygon(points);
    }

    // A sheet of paper with a grey edge.
    void Sheet(double left, double top, double right, double bottom)
    {
        // The grey rounded rectangle with a white one 1.5 units inside it leaves a 1.5-unit grey
        // edge. The inner corner radius of 4 follows the outer radius of 6.
        const TColor edge = RGB(120, 120, 130);
        canvas_.Pen.Color = edge;
        canvas_.Brush.Color = edge;
        canvas_.RoundRect(At(left), At(top), At(right), At(bottom), At(6), At(6));
        canvas_.Pen.Color = clWhite;
        canvas_.Brush.Color = clWhite;
        canvas_.RoundRect(At(left + 1.5), At(top + 1.5), At(right - 1.5), At(bottom - 1.5), At(4), At(4));
    }

    // A slide of w x h units around (cx, cy), turned by degrees: a white
    // frame round a coloured picture with a hill and a sun.
    void Slide(double cx, double cy, double w, double h, double degrees, TColor fill)
    {
        // In y-down screen coordinates this rotation turns positive degrees clockwise.
        const double angle = degrees * 3.14159265358979323846 / 180.0;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // Turns each corner, given as an offset from (cx, cy), around the centre and converts it
        // to pixels. That keeps every part of the slide turned by the same angle.
        auto turned = [&](std::initializer_list<std::pair<double, double>> corners) {
            std::vector<TPoint> points;
            for (const auto& [dx, dy] : corners)
                points.push_back(Point(cx + dx * c - dy * s, cy + dx * s + dy * c));
            return points;
        };
        const double hw = w / 2;
        const double hh = h / 2;
        // A dark outline 0.6 units larger than the white frame on every side.
        Shape(turned({{-hw - 0.6, -hh - 0.6}, {hw + 0.6, -hh - 0.6}, {hw + 0.6, hh + 0.6}, {-hw - 0.6, hh + 0.6}}),
              RGB(60, 60, 70));
        Shape(turned({{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}), clWhite);
        // The picture is inset 3 units inside the frame; for a 40-unit slide, hw = 20 and fw = 17.
        const double fw = hw - 3;
        const double fh = hh - 3;
        Shape(turned({{-fw, -fh}, {fw, -fh}, {fw, fh}, {-fw, fh}}), fill);
        // The hill runs from the bottom-left corner over two peaks to the bottom-right corner.
        Shape(turned({{-fw, fh}, {-fw * 0.2, -fh * 0.2}, {fw * 0.35, fh * 0.4}, {fw * 0.6, fh * 0.1}, {fw, fh}}),
              RGB(40, 70, 50));
        // The sun is a small square in the upper-right quarter of the picture.
        Shape(turned(
                  {{fw * 0.45, -fh * 0.75}, {fw * 0.75, -fh * 0.75}, {fw * 0.75, -fh * 0.35}, {fw * 0.45, -fh * 0.35}}),
              RGB(255, 240, 170));
    }

    TCanvas& Canvas() { return canvas_; }

private:
    TCanvas& canvas_;
    double scale_;
};

const TColor Teal = RGB(40, 150, 170);
const TColor Amber = RGB(240, 190, 60);
const TColor Red = RGB(230, 92, 40);

void DrawShow(TPainter& p)
{
    // Three slides fanned out at −16, −4 and 9 degrees. Each is drawn over the one before, so the
    // red slide lies on top.
    p.Slide(28, 34, 40, 28, -16, Teal);
    p.Slide(32, 31, 40, 28, -4, Amber);
    p.Slide(36, 30, 40, 28, 9, Red);
}

void DrawShowList(TPainter& p)
{
    p.Sheet(10, 4, 54, 60);
    const TColor rows[] = {Teal, Amber, Red};
    for (int i = 0; i < 3; ++i) {
        // Rows start at 12, 27 and 42. Each has a framed coloured thumbnail and a grey bar
        // standing for text.
        const double top = 12 + i * 15;
        p.Box(15, top, 29, top + 10, RGB(60, 60, 70));
        p.Box(16, top + 1, 28, top + 9, rows[i]);
        p.Box(32, top + 3, 49, top + 6.5, RGB(150, 150, 160));
    }
}

void DrawPreset(TPainter& p)
{
    p.Sheet(8, 4, 56, 60);
    p.Box(10, 6, 54, 15, RGB(40, 80, 160));
    const TColor cells[] = {Teal, Amber, Red, RGB(120, 170, 80)};
    for (int i = 0; i < 4; ++i) {
        // A 2×2 grid of cells: left edges 14 and 33, top edges 20 and 37.
        const double left = 14 + (i % 2) * 19;
        const double top = 20 + (i / 2) * 17;
        p.Box(left, top, left + 16, top + 13, RGB(60, 60, 70));
        p.Box(left + 1, top + 1, left + 15, top + 12, cells[i]);
    }
    p.Box(14, 53, 49, 55.5, RGB(150, 150, 160));
}

void DrawPlayer(TPainter& p)
{
    // An unturned slide with a dark play triangle and a white triangle inset inside it.
    p.Slide(32, 32, 52, 38, 0, Red);
    p.Shape({p.Point(25, 20), p.Point(43, 32), p.Point(25, 44)}, RGB(60, 60, 70));
    p.Shape({p.Point(27, 23.5), p.Point(39.5, 32), p.Point(27, 40.5)}, clWhite);
}

struct TIconDrawing {
    // Context is the theme subfolder, apps or mimetypes, and Name is the PNG file name without its
    // extension.
    const char* Context;
    const char* Name;
    std::function<void(TPainter&)> Draw;
};

// The show drawing is used twice: once as the program's icon and once as the show file type's
// icon.
const TIconDrawing Icons[] = {
    {"apps", "vistelo", DrawShow},
    {"mimetypes", "application-x-vistelo-show", DrawShow},
    {"mimetypes", "application-x-vistelo-list", DrawShowList},
    {"mimetypes", "application-x-vistelo-htmlpreset", DrawPreset},
    {"apps", "vistelo-rollavin", DrawPlayer},
};

// Straight (not premultiplied) red, green, blue and alpha, row by row.
using TRgba = std::vector<std::uint8_t>;

std::unique_ptr<TBitmap> DrawnOver(const TIconDrawing& icon, int pixels, TColor ground)
{
    // A 24-bit bitmap; Render reads its rows as three bytes per pixel.
    auto bitmap = std::make_unique<TBitmap>(pixels, pixels, pf24bit);
    TCanvas& canvas = bitmap->Canvas();
    canvas.Brush.Color = ground;
    canvas.FillRect(Rect(0, 0, pixels, pixels));
    TPainter painter(canvas, pixels);
    icon.Draw(painter);
    return bitmap;
}

TRgba Render(const TIconDrawing& icon, int size)
{
    const int big = size * Supersample;
    // The same drawing over black and over white. Only the ground differs, which is what lets
    // Render recover coverage.
    const std::unique_ptr<TBitmap> overBlack = DrawnOver(icon, big, clBlack);
    const std::unique_ptr<TBitmap> overWhite = DrawnOver(icon, big, clWhite);
    TRgba rgba(static_cast<std::size_t>(size) * size * 4);
    constexpr int Samples = Supersample * Supersample;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sums per channel over the 4×4 samples, in the bitmap's byte order.
            std::array<int, 3> black{};
            int coverage = 0;
            for (int sy = 0; sy < Supersample; ++sy) {
                const std::uint8_t* b = overBlack->ScanLine(y * Supersample + sy) + x * Supersample * 3;
                const std::uint8_t* w = overWhite->ScanLine(y * Supersample + sy) + x * Supersample * 3;
                for (int sx = 0; sx < Supersample * 3; sx += 3) {
                    for (int channel = 0; channel < 3; ++channel)
                        black[channel] += b[sx + channel];
                    // Drawn pixels are the same over both grounds; the ground shows as the difference.
                    coverage += 255 - (w[sx + 1] - b[sx + 1]);
                }
            }
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            // Rounded mean coverage. Worked example: 8 of 16 samples fully red and 8 bare gives 8
            // × 255 = 2040, and (2040 + 8) / 16 = 128.
            const int alpha = (coverage + Samples / 2) / Samples;
            for (int channel = 0; channel < 3; ++channel) {
                // Over black the sum is colour x covered samples; B,G,R become R,G,B.
                const int sum = black[2 - channel];
                // Divides the colour summed over black by the total coverage to undo the
                // premultiplication. In the example, 2040 × 255 / (128 × 16) = 254. Alpha 0 avoids
                // a division by zero. Rounding alpha down can push the result past 255, hence the
                // clamp.
                out[channel] = alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, sum * 255 / (alpha * Samples)));
            }
            out[3] = static_cast<std::uint8_t>(alpha);
        }
    return rgba;
}

// --- a PNG file of uncompressed deflate blocks ---

std::uint32_t Crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc = 0)
{
    // Inverting on entry and exit lets a previous result be passed as crc to continue over more
    // data.
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // PNG stores integers most-significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data)
{
    // The length counts only the data, while the CRC covers the four type bytes and the data,
    // hence the separate body.
    PutBE32(png, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBE32(png, Crc32(body.data(), body.size()));
}

// A zlib stream of stored blocks: no compression is needed for icons this small.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw)
{
    // The zlib header for deflate with a 32K window: 0x7801 is 30721 = 31 × 991, which passes the
    // header check.
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t done = 0;
    // A do-while, so even empty input gets one final, empty block.
    do {
        // A stored block holds at most 65535 bytes. A 128-pixel icon's 128 × (1 + 512) = 65664
        // bytes become blocks of 65535 and 129 bytes.
        const std::size_t length = std::min<std::size_t>(raw.size() - done, 0xFFFF);
        const bool last = done + length == raw.size();
        // The low bit marks the final block; the type bits 00 mean stored, and the rest of the
        // byte pads to the boundary.
        out.push_back(last ? 1 : 0);
        // LEN in little-endian order, followed by its ones' complement NLEN.
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
                   raw.begin() + static_cast<std::ptrdiff_t>(done + length));
        done += length;
    } while (done < raw.size());
    // The Adler-32 sum of the uncompressed bytes closes the zlib stream, written big-endian.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(out, (b << 16) | a);
    return out;
}

std::vector<std::uint8_t> Png(const TRgba& rgba, int size)
{
    // The fixed eight-byte PNG signature, then the IHDR, IDAT and IEND chunks in the order PNG
    // requires.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBE32(header, static_cast<std::uint32_t>(size));
    PutBE32(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace
    Chunk(png, "IHDR", header);
    std::vector<std::uint8_t> raw;
    const std::size_t row = static_cast<std::size_t>(size) * 4;
    for (int y = 0; y < size; ++y) {
        // Each row starts with filter type 0, meaning none.
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                   rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
    }
    Chunk(png, "IDAT", StoredZlib(raw));
    Chunk(png, "IEND", {});
    return png;
}

void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    // Creates the size and context folders on the first write into them.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A write failure surfaces here as an exception, which main reports before exiting with 1.
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace

int main(int argc, char** argv)
{
    // Anything other than exactly one folder argument prints the usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s THEME-FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path theme = argv[1];
        for (const TIconDrawing& icon : Icons)
            for (int size : Sizes) {
                const std::string folder = std::to_string(size) + "x" + std::to_string(size);
                // Writes paths such as THEME/16x16/apps/vistelo.png: every icon in every size, 5 ×
                // 6 = 30 files.
                Write(theme / folder / icon.Context / (std::string(icon.Name) + ".png"), Png(Render(icon, size), size));
            }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
