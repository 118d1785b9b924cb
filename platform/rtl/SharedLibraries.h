#pragma once

// Finding the shared libraries a program needs the way the dynamic loader
// finds them, and everything those need in turn: the old-style run paths of
// the library and of the program, the environment's library path, the
// library's own run path, the folders of the loader's configuration and the
// system's default folders, in that order, with "$ORIGIN" standing for the
// folder of the file whose run path it is. A file of another word size or
// machine is passed over, as the loader passes it over.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/ElfFile.h"

namespace rtl {

// Where to look besides the files' own run paths.
struct LibrarySearch {
    // The environment's library path, searched before a file's own run path.
    std::vector<std::string> EnvironmentFolders;
    // The loader's configuration and default folders, searched last.
    std::vector<std::string> SystemFolders;
};

// What this machine's loader would search: LD_LIBRARY_PATH, the folders of
// /etc/ld.so.conf and the files it includes, the default folders.
LibrarySearch MachineLibrarySearch();

// The folders a loader configuration text names, in order. Include returns
// the texts of the files an "include" line's pattern names; nested includes
// deeper than a few levels (a file including itself) are not followed.
std::vector<std::string>
FoldersOfLoaderConfig(const std::string& Text,
                      const std::function<std::vector<std::string>(const std::string& Pattern)>& Include);

// The folders of a run path ("a:b"), "$ORIGIN" and "${ORIGIN}" replaced by
// Origin. Entries with other variables are dropped: the loader's meaning
// of them depends on the machine that runs the file.
std::vector<std::string> RunPathFolders(const std::string& RunPath, const std::string& Origin);

// A library one file needs, by the name it gives.
struct LibraryNeed {
    std::string Name;
    std::string NeededBy; // the file's path
};

struct LibraryClosure {
    // Every library found, by name, with the file the loader would take,
    // in the order they were first needed.
    std::vector<std::pair<std::string, std::string>> Found;
    std::vector<LibraryNeed> Missing;
    // Files that could not be read as programs or libraries, with the reason.
    std::vector<std::pair<std::string, TElfRefusal>> Refused;
};

// The libraries Files need (each an ELF file), those opened by name
// (Name opened by NeededBy) and all they need in turn. Program is the
// running program: its old-style run path serves every library that has
// no run path of its own ("" for none). A library KeepOut says yes to is
// neither looked for nor followed.
LibraryClosure CollectLibraries(const std::vector<std::string>& Files, const std::vector<LibraryNeed>& OpenedByName,
                                const std::string& Program, const LibrarySearch& Search,
                                const std::function<bool(const std::string& Name)>& KeepOut);

} // namespace rtl
