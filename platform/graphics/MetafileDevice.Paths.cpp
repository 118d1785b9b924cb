#include "platform/graphics/MetafileDevice.h"

// The path bracket: between its begin and end, lines and shapes add
// figures (in output coordinates) instead of drawing; the path is then
// filled, stroked or made the clip.

namespace gfx::metafile {

namespace {

// Points one path may gather: a path is kept whole until it is used, and a
// file's records could otherwise heap up points without end (16 MB).
constexpr std::size_t kMaxPathPoints = std::size_t{1} << 20;
// What gathering a point costs, in the meter's units.
constexpr double PathPointWork = 5;

} // namespace

void PlaybackDevice::AddToPath(const std::vector<PointF>& points, bool closed, bool continues)
{
    if (points.empty() || points.size() > kMaxPathPoints - pathPoints_ ||
        !meter_.Add(PathPointWork * static_cast<double>(points.size())))
        return;
    pathPoints_ += points.size();
    if (continues && !path_.empty() && !path_.back().Closed) {
        path_.back().Points.insert(path_.back().Points.end(), points.begin(), points.end());
    } else {
        path_.push_back({points, false});
    }
    path_.back().Closed = closed;
}

void PlaybackDevice::ClearPath()
{
    path_.clear();
    pathPoints_ = 0;
}

void PlaybackDevice::BeginPath()
{
    inPath_ = true;
    ClearPath();
}

void PlaybackDevice::EndPath() { inPath_ = false; }

void PlaybackDevice::CloseFigure()
{
    if (inPath_ && !path_.empty())
        path_.back().Closed = true;
}

void PlaybackDevice::AbortPath()
{
    inPath_ = false;
    ClearPath();
}

std::vector<std::vector<PointF>> PlaybackDevice::PathPolygons() const
{
    std::vector<std::vector<PointF>> polygons;
    for (const Figure& figure : path_)
        polygons.push_back(figure.Points);
    return polygons;
}

void PlaybackDevice::FillPath()
{
    if (inPath_)
        return;
    FillOutput(PathPolygons());
    ClearPath();
}

void PlaybackDevice::StrokePath()
{
    if (inPath_)
        return;
    for (const Figure& figure : path_)
        StrokeOutput(figure.Points, figure.Closed);
    ClearPath();
}

void PlaybackDevice::StrokeAndFillPath()
{
    if (inPath_)
        return;
    FillOutput(PathPolygons());
    for (const Figure& figure : path_)
        StrokeOutput(figure.Points, true);
    ClearPath();
}

void PlaybackDevice::SelectClipPath(int mode)
{
    if (inPath_ || mode < RGN_AND || mode > RGN_COPY)
        return;
    CombineClip(FilledShape(PathPolygons()), mode);
    ClearPath();
}

} // namespace gfx::metafile
