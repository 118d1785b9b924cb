#pragma once

// What the layer tells an X11 window manager beyond what the toolkit does,
// and asks it: whose window a top-level window is, also when it showed
// before its owner, that a window of a full-screen window is its dialog,
// where a window shown maximised comes back to, and how far the manager's
// frame around a window reaches. Nothing happens on other window systems.
// For the backend only.

#include "platform/ui/qt/WindowWidget.h"

#include <optional>

namespace ui {

// The window was asked onto the screen: the window manager hears which
// window it belongs to (WM_TRANSIENT_FOR), or hears it once that one shows.
void StandOverOwner(QWidget* widget, TWindowSurface::Native& native);
// The owner was asked onto the screen: its windows that showed first stand
// over it now.
void RenewOwnedWindows(QWidget* owner);
// The window is about to map and belongs to the owner (nullptr: to none): a
// plain window that belongs to a full-screen one, directly or through other
// windows, is announced as that window's dialog (see the source).
void AnnounceAsDialogOverFullScreen(QWidget* widget, const QWidget* owner);
// Shows a window not on the screen yet, maximised over its normal
// rectangle; false where no window manager runs (which could maximise it).
bool MapNormalThenMaximise(QWidget* widget);
// How far the window manager's frame reaches out of the window on each side
// (as TWindowSurface::FrameExtents): as drawn around a window on the
// screen, or as the manager says it will draw it around one not shown yet;
// nothing where no window manager says.
std::optional<TRect> FrameOfTheManager(QWidget* widget);

} // namespace ui
