/*
 * Pure helpers for the picture editor's view: they step the zoom along a ladder that has no steps
 * 0 and -1, turn a step into a scale factor, build the caption and status-bar texts, and convert
 * selection rectangles between screen and picture pixels. ToPicture and ToScreen take a scale
 * factor of the kind ZoomFactor gives, and neither function keeps any state.
 */
#include "editor/tools/VexaPaintView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/rtl/DateTime.h"

namespace VexaPaintView {

int ZoomIn(int step)
{
    if (step >= MaxZoomStep)
        return step;
    // Step -2 is 1:2, and the next larger scale is 1:1, which is step 1. Zooming in from -3
    // therefore goes -2, 1, 2.
    if (step == -2)
        return 1;
    return step + 1;
}

int ZoomOut(int step)
{
    if (step <= MinZoomStep)
        return step;
    // This mirrors ZoomIn: from 1:1 the next smaller scale is 1:2, so step 1 goes to -2.
    if (step == 1)
        return -2;
    return step - 1;
}

// Step 4 gives 4.0 and step -4 gives 0.25.
double ZoomFactor(int step) { return step > 0 ? step : 1.0 / -step; }

std::string Caption(int step, const std::string& fileName)
{
    const std::string suffix = fileName.empty() ? "" : " [" + fileName + "]";
    if (step > 0)
        return "Bild bearbeiten (Vergrößerung " + std::to_string(step) + ":1)" + suffix;
    return "Bild bearbeiten (Vergrößerung 1:" + std::to_string(-step) + ")" + suffix;
}

std::string SizeText(int width, int height)
{
    // The size is three bytes per pixel. The cast makes the product a double before width times
    // height can overflow an int. For 100 x 100 this is 30000 / 1024, shown as "29.3 KB".
    const double kb = static_cast<double>(width) * height * 3 / 1024;
    return std::to_string(width) + " x " + std::to_string(height) + " (" + rtl::FloatToStrF(kb, ffFixed, 15, 1) +
        " KB)";
}

namespace {

constexpr const char* SelectionFormat = "(X: %d, Y: %d) -> (X: %d, Y: %d) (%dx%d)";

} // namespace

std::string SelectionText(const TRect& s)
{
    char text[128];
    std::snprintf(text, sizeof text, SelectionFormat, s.Left, s.Top, s.Right, s.Bottom, s.Width(), s.Height());
    return text;
}

std::string WidestSelectionText(int width, int height)
{
    // Eights: no digit is wider.
    const std::size_t digits = std::to_string(std::max({width, height, 1})).size();
    // For a 1500 x 900 picture the larger side has four digits, so every number becomes 8888. The
    // 1 in the max ensures at least one digit.
    const int n = std::stoi(std::string(digits, '8'));
    char text[128];
    std::snprintf(text, sizeof text, SelectionFormat, n, n, n, n, n, n);
    return text;
}

std::string PointText(int x, int y) { return "(X: " + std::to_string(x) + ", Y: " + std::to_string(y) + ")"; }

namespace {

// With the default rounding mode, halves go to the even neighbour: 7 at zoom 2 is 3.5, which gives
// 4.
int RoundDiv(int value, double zoom) { return static_cast<int>(std::nearbyint(value / zoom)); }

} // namespace

TRect ToPicture(const TRect& screen, double zoom)
{
    // A drag to the left or upwards has Left > Right or Top > Bottom, so the rectangle is ordered
    // first. Screen {30, 40, 10, 20} at zoom 2 becomes {10, 20, 30, 40} and then {5, 10, 15, 20}.
    const TRect n{std::min(screen.Left, screen.Right), std::min(screen.Top, screen.Bottom),
                  std::max(screen.Left, screen.Right), std::max(screen.Top, screen.Bottom)};
    return TRect{RoundDiv(n.Left, zoom), RoundDiv(n.Top, zoom), RoundDiv(n.Right, zoom), RoundDiv(n.Bottom, zoom)};
}

TRect ToScreen(const TRect& picture, double zoom)
{
    // The cast truncates, so at zoom 0.5 picture pixel 7 lands on screen pixel 3. A round trip
    // through ToPicture can move an edge by one pixel.
    const auto t = [zoom](int v) { return static_cast<int>(v * zoom); };
    return TRect{t(picture.Left), t(picture.Top), t(picture.Right), t(picture.Bottom)};
}

TRect ClampToBox(const TRect& rect, int width, int height)
{
    TRect r = rect;
    // Whichever end is smaller may not go below 0, the larger not past the box.
    int& lowX = r.Left <= r.Right ? r.Left : r.Right;
    int& highX = r.Left <= r.Right ? r.Right : r.Left;
    lowX = std::max(lowX, 0);
    highX = std::min(highX, width);
    // The drag direction is kept, unlike in ToPicture. In a 100 x 80 box, {120, -5, 30, 50}
    // becomes {100, 0, 30, 50}.
    int& lowY = r.Top <= r.Bottom ? r.Top : r.Bottom;
    int& highY = r.Top <= r.Bottom ? r.Bottom : r.Top;
    lowY = std::max(lowY, 0);
    highY = std::min(highY, height);
    return r;
}

} // namespace VexaPaintView
