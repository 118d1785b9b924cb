#pragma once

// The toolkit's side of the windows (see WindowSurface.h): each window is a
// widget that shows the back buffer. For the backend only.

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include "platform/ui/WindowSurface.h"

namespace ui {

struct TWindowSurface::Native {
    QPointer<QWidget> Widget; // gone with its parent widget
    // Made when first drawn into or shown (see BackBufferNeeded): a window
    // sized more than once before it shows makes only the last one.
    QImage BackBuffer;
    QSize Size;
    // While the widget paints: the part of it that this paint puts on screen.
    QRegion Presenting;
    // The window this top-level window belongs to (see SetOwner), once the
    // layer chose one or none.
    QPointer<QWidget> Owner;
    bool OwnerChosen = false;
    // Shown while its owner was not: the window manager took it for a window
    // of the whole program and must hear again whose it is.
    bool ShownBeforeOwner = false;
};

// The window of a control (made on demand).
QWidget* WidgetOf(TWinControl* control);
// The widget of a window; nullptr for none or once it is gone.
QWidget* WidgetOf(const TWindowSurface* surface);
// The control whose window the widget is (nullptr for other widgets).
TWinControl* ControlOfWidget(const QWidget* widget);
// Runs a dialog window of the toolkit's own (a message box, a file or print
// window) modally over the window the user works in (ui::DialogOwnerWindow),
// for the window manager too; that window gets the keyboard back when it
// closes (ui::ReturnKeyboardTo). The dialog's result.
int RunOverActiveWindow(QDialog& dialog);

} // namespace ui
