#pragma once

// Keeping a window on the screen it opens on: a rectangle stored on a larger
// screen, or a dialog centred on a window that stands partly off the screen,
// would put a window where the user cannot reach it.

#include "platform/graphics/Types.h"

class TCustomForm;

namespace ui {

// The bounds moved so that the form's window, its frame included, lies
// wholly in the work area of the screen it lies most on (the primary one's
// when it lies on none); a sizeable form larger than that area shrinks to
// it, another one stands at its top left corner.
TRect BoundsOnScreen(TCustomForm& form, const TRect& bounds);

} // namespace ui
