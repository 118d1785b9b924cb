// The screen as the toolkit reports it.

#include <QGuiApplication>
#include <QScreen>

#include "platform/ui/Backend.h"
#include "platform/ui/EventLoop.h"

namespace ui::backend {

// Returns the primary screen's rectangle; with workArea set, it returns the toolkit's available
// geometry, which leaves out the desktop's reserved panels.
TRect ScreenRect(bool workArea)
{
    EnsurePlatform();
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the result is 800 by 600 at the origin.
    if (!screen)
        return Bounds(0, 0, 800, 600);
    QRect r = workArea ? screen->availableGeometry() : screen->geometry();
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

std::vector<TRect> ScreenRects()
{
    // The primary screen's full rectangle is always at index 0, then each other screen in the
    // toolkit's order.
    std::vector<TRect> rects{ScreenRect(false)};
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) {
            const QRect r = screen->geometry();
            rects.push_back(Bounds(r.x(), r.y(), r.width(), r.height()));
        }
    return rects;
}

} // namespace ui::backend
