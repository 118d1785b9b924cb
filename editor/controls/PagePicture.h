#pragma once

// The picture at the left edge of an assistant's page. Light on purpose:
// tests that drive the assistants on a real X server take the room it
// takes from here without the toolkit's headers.

#include <string>

class TImage;
class TWinControl;

namespace FormKit {

// The width of an assistant's page picture and the room it takes.
inline constexpr int PagePictureWidth = 140;
inline constexpr int PagePictureRoom = PagePictureWidth + 12;
// Moves the page's controls right to make room and puts the JPEG resource
// of that name at its left edge; the image it made. A program built
// without the pictures shows the pages without them.
TImage* AddPagePicture(TWinControl* Page, const std::string& Name);

} // namespace FormKit
