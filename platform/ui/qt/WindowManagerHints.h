#pragma once

// What the layer tells an X11 window manager beyond what the toolkit does:
// whose window a top-level window is, also when it showed before its owner,
// and where a window shown maximised comes back to. Nothing happens on other
// window systems. For the backend only.

#include "platform/ui/qt/WindowWidget.h"

namespace ui {

// The window was asked onto the screen: the window manager hears which
// window it belongs to (WM_TRANSIENT_FOR), or hears it once that one shows.
void StandOverOwner(QWidget* widget, TWindowSurface::Native& native);
// The owner was asked onto the screen: its windows that showed first stand
// over it now.
void RenewOwnedWindows(QWidget* owner);
// Shows a window not on the screen yet, maximised over its normal
// rectangle; false where no window manager runs (which could maximise it).
bool MapNormalThenMaximise(QWidget* widget);

} // namespace ui
