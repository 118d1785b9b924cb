#pragma once

// The toolkit's own files a program needs when it is copied, with the
// libraries it links, to a machine that may not have the toolkit: the
// plug-ins the toolkit opens by name to show windows on the X display, its
// German catalogue, and a configuration file beside the program that makes
// the toolkit take both from a folder beside the program instead of where
// this machine keeps them (a copy must never mix with another version's
// plug-ins).

#include <string>
#include <vector>

namespace ui {

// A plug-in, or a catalogue, to copy.
struct ToolkitPlugin {
    std::string Source; // the file on this machine
    std::string Folder; // its folder below the copied program's plug-in folder
};

struct ToolkitFiles {
    // The toolkit library that opens the plug-ins, as this process loaded it:
    // a copy needs the plug-ins only when it needs that library.
    std::string LoadingLibrary;
    std::vector<ToolkitPlugin> Plugins;
    // Files that go below the plug-in folder too but are no libraries.
    std::vector<ToolkitPlugin> Catalogues;
    std::string ConfigFileName; // beside the program
    std::string ConfigText;
};

// The files for a copy whose plug-ins go into PluginFolder, a folder name
// relative to the copied program's folder.
ToolkitFiles ToolkitFilesForCopy(const std::string& PluginFolder);

} // namespace ui
