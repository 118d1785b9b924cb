#pragma once

// Window numbers as people and programs write them: decimal, or hexadecimal
// after "0x" the way X11 tools print window ids. Shared by the module, which
// reads its command line and a daemon's variable, and by the launcher, which
// checks a command line before it loads the module.

#include <cstdint>
#include <optional>
#include <string_view>

namespace WindowId {

// A window id as daemons write it ("0x2a00007" or "44040199"); nothing for
// text that is not one or does not fit the 32 bits of a window id.
std::optional<std::uint32_t> ParseWindowId(std::string_view Text);

// A window number on the module's command line: a window id after an
// optional sign, which the platform's integer conversion takes and wraps to
// 32 bits.
std::optional<std::uint32_t> ParseWindowNumber(std::string_view Text);

} // namespace WindowId
