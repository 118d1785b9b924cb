#pragma once

// Whether the module will know what to do with a command line, judged by
// the launcher before it loads the module: the module reads its switches by
// their first letter and does nothing at all with anything else, so a
// mistyped command would end silently. The launcher says instead what is
// wrong, with the usage, in German.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CommandLineCheck {

// What is wrong with the arguments (as the module gets them); "" when the
// module knows them: none at all, one of its switches C, A, P, L, S ("/" or
// "-" and the letter, any case, as in "/p:0x2a00007"), or a daemon's
// "-root", with a window number that reads where the switch takes one.
std::string Fault(const std::vector<std::string>& Args);

// The window a command line the module knows shows its preview in (P or L
// as the module's order picks the mode; 0 when the switch names none);
// nothing when it asks for no preview.
std::optional<std::uint32_t> PreviewWindow(const std::vector<std::string>& Args);

// The usage, one line per switch.
std::string Usage();

} // namespace CommandLineCheck
