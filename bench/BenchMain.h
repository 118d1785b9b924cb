#pragma once

// What a benchmark program can add to the lines the shared main prints.

#include <functional>
#include <string>

namespace benchtools {

// Lines printed under Figure's line once all its rounds have run: Note is
// called then and returns them, each ending in a newline.
void NoteBesideFigure(const std::string& Figure, std::function<std::string()> Note);

} // namespace benchtools
