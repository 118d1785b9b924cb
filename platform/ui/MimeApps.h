#pragma once

// The user's mimeapps.list files, where the desktop keeps the default
// application of each MIME type ("[Default Applications]", one line
// "type=entry.desktop;other.desktop;" per type). Text in, text out: the
// files are read and written by ShellClasses.

#include <cstdint>
#include <string>
#include <vector>

namespace ui::MimeApps {

// No list the desktop writes comes near this; a larger file is not read.
inline constexpr std::uintmax_t SizeLimit = 1 << 20;

// The user's lists in the order the desktop reads them: the ones of the
// current desktops ($XDG_CURRENT_DESKTOP) before the general one, the
// configuration folder before the older place in the data folder.
std::vector<std::string> UserListFiles(const std::string& ConfigHome, const std::string& DataHome);

// The first desktop entry the list names as default of MimeType (types
// compare without letter case); "" when it names none.
std::string DefaultOf(const std::string& Text, const std::string& MimeType);

// The list with FileId as the default of MimeType; every other line stays
// as it was.
std::string WithDefault(const std::string& Text, const std::string& MimeType, const std::string& FileId);

} // namespace ui::MimeApps
