#include "platform/ui/OnScreen.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/WindowSurface.h"

namespace ui {
namespace {

// The work area of the screen the rectangle lies most on (the primary
// screen's when it lies on none): the work area where it is on that screen,
// the screen itself elsewhere.
TRect WorkAreaUnder(const TRect& r)
{
    TRect best;
    long long bestCommon = 0;
    for (const TRect& monitor : Screen->MonitorRects()) {
        const TRect common = gfx::IntersectRect(r, monitor);
        const long long size = common.IsEmpty() ? 0 : static_cast<long long>(common.Width()) * common.Height();
        if (size > bestCommon) {
            bestCommon = size;
            best = monitor;
        }
    }
    const TRect workArea = Screen->WorkAreaRect();
    if (best.IsEmpty())
        return workArea;
    const TRect onIt = gfx::IntersectRect(best, workArea);
    return onIt.IsEmpty() ? best : onIt;
}

// Where a window of the extent starts along one side of the area: where it
// would, moved in where it sticks out, at the area's start where it is
// longer.
int Within(int start, int extent, int areaStart, int areaEnd)
{
    return std::max(areaStart, std::min(start, areaEnd - extent));
}

} // namespace

TRect BoundsOnScreen(TCustomForm& form, const TRect& bounds)
{
    if (!Screen)
        return bounds;
    // The window manager keeps a window's inside where its bounds put it
    // (static gravity) and draws the frame around that.
    const TRect frame = form.WindowSurface() ? form.WindowSurface()->FrameExtents() : TRect{};
    const int aroundX = frame.Left + frame.Right;
    const int aroundY = frame.Top + frame.Bottom;
    int width = bounds.Width();
    int height = bounds.Height();
    const TRect outside = Bounds(bounds.Left - frame.Left, bounds.Top - frame.Top, width + aroundX, height + aroundY);
    const TRect area = WorkAreaUnder(outside);
    if (form.BorderStyle() == bsSizeable || form.BorderStyle() == bsSizeToolWin) {
        width = std::max(std::min(width, area.Width() - aroundX), 0);
        height = std::max(std::min(height, area.Height() - aroundY), 0);
    }
    return Bounds(Within(outside.Left, width + aroundX, area.Left, area.Right) + frame.Left,
                  Within(outside.Top, height + aroundY, area.Top, area.Bottom) + frame.Top, width, height);
}

} // namespace ui
