#pragma once
// Large drawings a user calls normal, as charting and drawing programs write
// them: a line chart of three long series with a legend, a colour wheel of
// many pie slices, one long polyline, a sound's waveform. Each ends with a
// red square drawn last, so a drawing that was stopped before its end shows
// without it. The pictures are 1920 x 1080 at their own size, their logical
// window 28000 x 15750 units.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "tests/graphics/MetafileWriter.h"

namespace mftest {

namespace honest {

constexpr int WindowWidth = 28000, WindowHeight = 15750;
// The red square's logical box: near the top right corner.
constexpr TRect RedSquare{26000, 500, 27500, 2000};

// Record types of the enhanced format used below.
enum : std::uint32_t {
    SetWindowExt = 9,
    SetViewportExt = 11,
    SetMapMode = 17,
    SetBkMode = 18,
    SetTextColor = 24,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrush = 39,
    DeleteObject = 40,
    Rectangle = 43,
    Pie = 47,
    CreateFont = 82,
    TextOutW = 84,
    Polyline16 = 87,
};
constexpr std::int64_t NullBrush = 0x80000005, BlackPen = 0x80000007, NullPen = 0x80000008;

// A pen made in slot 1 or a brush in slot 2 and selected, the one before
// deselected and deleted.
inline void Pen(EmfWriter& emf, std::uint32_t bgr, int width = 0)
{
    emf.Record(SelectObject, {BlackPen}).Record(DeleteObject, {1});
    emf.Record(CreatePen, {1, 0, width, 0, bgr}).Record(SelectObject, {1});
}

inline void Brush(EmfWriter& emf, std::uint32_t bgr)
{
    emf.Record(SelectObject, {NullBrush}).Record(DeleteObject, {2});
    emf.Record(CreateBrush, {2, 0, bgr, 0}).Record(SelectObject, {2});
}

// An enhanced metafile of 1920 x 1080 pixels on a 96-per-inch device whose
// logical window spans the picture, white all over.
inline EmfWriter Page()
{
    EmfWriter emf({0, 0, 50800, 28575}, {1920, 1080}, {508, 286});
    emf.Record(SetMapMode, {8}).Record(SetWindowExt, {WindowWidth, WindowHeight}).Record(SetViewportExt, {1920, 1080});
    emf.Record(SelectObject, {NullPen});
    Brush(emf, 0xFFFFFF);
    emf.Record(Rectangle, {-100, -100, WindowWidth + 100, WindowHeight + 100});
    return emf;
}

inline void Polyline(EmfWriter& emf, const std::vector<TPoint>& points)
{
    std::vector<std::uint8_t> raw;
    for (const TPoint& p : points)
        Put16(raw, p.X), Put16(raw, p.Y);
    emf.Record(Polyline16, {0, 0, WindowWidth, WindowHeight, static_cast<std::int64_t>(points.size())}, raw);
}

inline void Text(EmfWriter& emf, int x, int y, const std::string& ascii)
{
    std::vector<std::uint8_t> raw;
    for (const char c : ascii)
        Put16(raw, static_cast<unsigned char>(c));
    while (raw.size() % 4)
        raw.push_back(0);
    const std::int64_t count = static_cast<std::int64_t>(ascii.size());
    // The string lies behind the 76 bytes of the record's fixed part.
    emf.Record(TextOutW, {0, 0, -1, -1, 1, 0, 0, x, y, count, 76, 0, 0, 0, -1, -1, 0}, raw);
}

inline void Font(EmfWriter& emf, int height)
{
    std::vector<std::uint8_t> face;
    for (const char c : std::string("DejaVu Sans"))
        Put16(face, c);
    face.resize(64, 0);
    emf.Record(CreateFont, {3, -height, 0, 0, 0, 400, 0, 0}, face).Record(SelectObject, {3});
}

inline void EndWithRedSquare(EmfWriter& emf)
{
    emf.Record(SelectObject, {NullPen});
    Brush(emf, 0x0000FF);
    emf.Record(Rectangle, {RedSquare.Left, RedSquare.Top, RedSquare.Right, RedSquare.Bottom});
}

// Repeatable noise in [-1, 1).
class Noise {
public:
    double Next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 52) - 1.0;
    }

private:
    std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

} // namespace honest

// A line chart: axes, a grid, three series of `points` points each across
// the plot (measured values with noise), and a legend box over them naming
// the series.
inline std::vector<std::uint8_t> LineChart(int points)
{
    using namespace honest;
    EmfWriter emf = Page();
    emf.Record(SetBkMode, {1});
    Pen(emf, 0xC0C0C0);
    for (int y = 2000; y <= 14000; y += 2000)
        Polyline(emf, {{1500, y}, {26500, y}});
    Pen(emf, 0x000000, 20);
    Polyline(emf, {{1500, 1000}, {1500, 14000}, {26500, 14000}});
    const std::uint32_t colours[3] = {0xB04020, 0x2080E0, 0x30A030};
    Noise noise;
    for (int series = 0; series < 3; ++series) {
        Pen(emf, colours[series]);
        std::vector<TPoint> line;
        line.reserve(static_cast<std::size_t>(points));
        for (int i = 0; i < points; ++i) {
            const double t = static_cast<double>(i) / (points - 1);
            const double value = 7500 + 3000 * std::sin(t * 12 + series * 2.1) + 500 * noise.Next();
            line.push_back({1500 + static_cast<int>(t * 25000), static_cast<int>(value) - series * 1500});
        }
        Polyline(emf, line);
    }
    // The legend: a framed white box, a sample line and a name per series.
    Pen(emf, 0x000000, 10);
    Brush(emf, 0xFFFFFF);
    emf.Record(Rectangle, {20000, 1500, 25500, 5000});
    Font(emf, 600);
    emf.Record(SetTextColor, {0x000000});
    for (int series = 0; series < 3; ++series) {
        const int y = 2300 + series * 1000;
        Pen(emf, colours[series], 60);
        Polyline(emf, {{20500, y}, {21800, y}});
        Text(emf, 22200, y - 350, "Reihe " + std::to_string(series + 1));
    }
    EndWithRedSquare(emf);
    return emf.Bytes();
}

// A colour wheel: `slices` pie slices round the whole circle, each in its
// own hue, outlined by a thin pen.
inline std::vector<std::uint8_t> ColourWheel(int slices)
{
    using namespace honest;
    EmfWriter emf = Page();
    Pen(emf, 0x404040);
    const int cx = WindowWidth / 2, cy = WindowHeight / 2, r = 7000;
    auto rim = [&](int i) {
        const double a = 2 * std::numbers::pi * i / slices;
        return TPoint{cx + static_cast<int>(std::lround(r * std::cos(a))),
                      cy - static_cast<int>(std::lround(r * std::sin(a)))};
    };
    for (int i = 0; i < slices; ++i) {
        // Hue round the wheel at full saturation.
        const double h = 6.0 * i / slices;
        auto channel = [&](double offset) {
            const double d = std::fabs(std::fmod(h + offset, 6.0) - 3.0) - 1.0;
            return static_cast<std::uint32_t>(std::lround(255 * std::clamp(d, 0.0, 1.0)));
        };
        Brush(emf, channel(0) | channel(4) << 8 | channel(2) << 16);
        const TPoint from = rim(i), to = rim(i + 1);
        emf.Record(Pie, {cx - r, cy - r, cx + r, cy + r, from.X, from.Y, to.X, to.Y});
    }
    EndWithRedSquare(emf);
    return emf.Bytes();
}

// One polyline of `points` points wandering over the picture.
inline std::vector<std::uint8_t> LongPolyline(int points)
{
    using namespace honest;
    EmfWriter emf = Page();
    Pen(emf, 0x803000);
    honest::Noise noise;
    std::vector<TPoint> line;
    double x = WindowWidth / 2.0, y = WindowHeight / 2.0;
    for (int i = 0; i < points; ++i) {
        x = std::clamp(x + 150 * noise.Next(), 500.0, WindowWidth - 500.0);
        y = std::clamp(y + 150 * noise.Next(), 500.0, WindowHeight - 500.0);
        line.push_back({static_cast<int>(x), static_cast<int>(y)});
    }
    Polyline(emf, line);
    EndWithRedSquare(emf);
    return emf.Bytes();
}

// A sound's waveform: `samples` points across the picture, each as far
// above or below the middle as the sound is loud, so that the line runs up
// and down a few dozen pixels at every step.
inline std::vector<std::uint8_t> Waveform(int samples)
{
    using namespace honest;
    EmfWriter emf = Page();
    Pen(emf, 0x804020);
    Noise noise;
    std::vector<TPoint> line;
    line.reserve(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / (samples - 1);
        const double loudness = 0.5 + 0.5 * std::sin(t * 40);
        line.push_back(
            {500 + static_cast<int>(t * 27000), WindowHeight / 2 + static_cast<int>(loudness * 1800 * noise.Next())});
    }
    Polyline(emf, line);
    EndWithRedSquare(emf);
    return emf.Bytes();
}

} // namespace mftest
