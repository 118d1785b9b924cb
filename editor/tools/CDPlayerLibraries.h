#pragma once

// The libraries a CD folder's player brings along so that it starts on a
// Debian 12 desktop that has neither the toolkit nor this system installed:
// everything the player's programs and libraries need, found from the files
// themselves as the dynamic loader finds them, except what every such
// desktop has (StaysWithTheSystem); the toolkit's X plug-in with the file
// that makes the player take it from the folder; the sound libraries the
// player opens by name, except the MIDI synthesizer. Everything lands beside
// the player, whose old-style run path "$ORIGIN" serves every library there.

#include <string>
#include <utility>
#include <vector>

namespace CDPlayerLibraries {

// The toolkit's plug-ins go into this folder beside the player.
inline constexpr const char* PluginFolder = "plugins";
// The player library that opens the sound libraries by name.
inline constexpr const char* SoundOpener = "libplatform_media.so";

// True for a library the target desktop provides itself: the C and C++
// run-times, the X, font, session and graphics-driver libraries, the sound
// server's; see docs/design.md "CD folders".
bool StaysWithTheSystem(const std::string& Name);

struct TPlayerCopy {
    // Each file to copy: its source, and its path below the player folder.
    std::vector<std::pair<std::string, std::string>> Files;
    // The toolkit's configuration file beside the player; empty when the
    // player does not need the toolkit.
    std::string ConfigFileName;
    std::string ConfigText;
    // Why the folder could not play elsewhere, one German line each.
    std::vector<std::string> Problems;
};

// What to copy besides PlayerFiles, the files the player consists of in the
// program folder Home (with a trailing "/"); Program (one of them) is the
// program that is started.
TPlayerCopy PlanCopy(const std::string& Home, const std::vector<std::string>& PlayerFiles, const std::string& Program);

// What the player in PlayerFolder (with a trailing "/") would miss on a
// desktop that has only the libraries that stay with the system, one German
// line each: every library a file there needs must be found in the folder
// as the loader finds it.
std::vector<std::string> UnmetNeeds(const std::string& PlayerFolder, const std::string& Program);

} // namespace CDPlayerLibraries
