#pragma once
// Warnings of picture loads: damage a picture still loads in spite of (JPEG
// data that ends early) is told to the user through the handler the user
// interface installs when it starts, which shows a warning box; without one
// (tools, programs without windows) the warning is dropped.

#include <functional>
#include <string>

namespace gfx {

using TPictureWarningHandler = std::function<void(const std::string& Caption, const std::string& Text)>;

// Tells the warning through the handler; on any thread.
void ShowPictureWarning(const std::string& Caption, const std::string& Text);
void SetPictureWarningHandler(TPictureWarningHandler Handler);

} // namespace gfx
