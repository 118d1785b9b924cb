// Which libraries the CD folder's player brings, found from its files.

#include "editor/tools/CDPlayerLibraries.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "editor/tools/CDAssistentLogic.h"
#include "platform/media/SoundLibraryFiles.h"
#include "platform/rtl/SharedLibraries.h"
#include "platform/ui/ToolkitFiles.h"

namespace CDPlayerLibraries {

namespace {

namespace fs = std::filesystem;

// Libraries by their name up to ".so"; a trailing "*" matches any rest.
// What every Debian 12 desktop has: every desktop task brings GTK 3, the X
// server and the graphics drivers, and these are their libraries and what
// those need. Each group says why a copy must not come along.
const char* const SystemLibraries[] = {
    // The loader and the C library go together and belong to the machine.
    "ld-linux-x86-64", "ld-linux", "libc", "libm", "libmvec", "libpthread", "libdl", "librt", "libresolv", "libutil",
    "libanl", "libcrypt",
    // The C++ run-time: the package tools need it, and an older copy would
    // break the system's libraries that share the process.
    "libstdc++", "libgcc_s",
    // Libraries of every Debian system, and of the system's libraries below.
    "libz", "libbz2", "liblzma", "libzstd", "liblz4", "libsystemd", "libudev", "libcap", "libgcrypt", "libgpg-error",
    "libselinux", "libpcre2-8", "libuuid", "libblkid", "libmount", "libffi", "libmd", "libbsd", "libexpat",
    // The X session's clients and what GTK 3 needs of them.
    "libX11", "libX11-xcb", "libxcb", "libXau", "libXdmcp", "libXext", "libXrender", "libXfixes", "libXi", "libXrandr",
    "libXcursor", "libXinerama", "libXcomposite", "libXdamage", "libxcb-render", "libxcb-shm", "libxcb-randr",
    "libxcb-xfixes", "libxcb-sync", "libxcb-present", "libxcb-dri2", "libxcb-dri3", "libxcb-glx", "libxkbcommon",
    "libwayland-client", "libwayland-cursor", "libwayland-egl", "libwayland-server",
    // Fonts: the library reads the machine's font configuration.
    "libfontconfig", "libfreetype", "libpng16", "libbrotlicommon", "libbrotlidec",
    // The session bus and the main loop the desktop's libraries share.
    "libdbus-1", "libglib-2.0", "libgobject-2.0", "libgio-2.0", "libgmodule-2.0", "libgthread-2.0",
    // Graphics: these must match the machine's drivers.
    "libGL", "libGLX", "libGLdispatch", "libOpenGL", "libEGL", "libGLESv2", "libgbm", "libdrm",
    // The sound server's clients: they must match the server that runs.
    "libasound", "libpulse", "libpulse-simple", "libpulsecommon-*", "libpipewire-0.3", "libjack"};

std::string Stem(const std::string& name)
{
    const auto so = name.find(".so");
    return so == std::string::npos ? name : name.substr(0, so);
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, error);
}

bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string RefusedLine(const std::string& file, rtl::TElfRefusal refusal)
{
    return Quoted(file) + " " + rtl::ElfRefusalText(refusal) + ".";
}

// The player's own files that are programs or libraries; the others
// (pictures) need nothing. A damaged one is a problem.
std::vector<std::string> ProgramFiles(const std::string& folder, const std::vector<std::string>& files,
                                      std::vector<std::string>& problems)
{
    std::vector<std::string> programs;
    for (const std::string& file : files) {
        const std::string path = folder + file;
        const rtl::TElfRefusal refusal = rtl::ReadElfDynamicInfo(path).Refusal;
        if (refusal == rtl::erNone)
            programs.push_back(path);
        else if (refusal != rtl::erNotElf)
            problems.push_back(RefusedLine(path, refusal));
    }
    return programs;
}

} // namespace

bool StaysWithTheSystem(const std::string& Name)
{
    const std::string stem = Stem(Name);
    return std::any_of(std::begin(SystemLibraries), std::end(SystemLibraries), [&](const std::string& entry) {
        return entry.back() == '*' ? stem.rfind(entry.substr(0, entry.size() - 1), 0) == 0 : stem == entry;
    });
}

TPlayerCopy PlanCopy(const std::string& Home, const std::vector<std::string>& PlayerFiles, const std::string& Program)
{
    TPlayerCopy copy;
    std::vector<std::string> roots = ProgramFiles(Home, PlayerFiles, copy.Problems);

    // A CD with background music plays it wherever a sound server runs; MIDI
    // needs the machine's sound font as well, so its synthesizer stays there.
    std::vector<rtl::LibraryNeed> opened;
    std::vector<std::string> soundLibraries;
    if (Contains(roots, Home + SoundOpener)) {
        for (const media::SoundLibraryFile& library : media::SoundLibraryFiles()) {
            soundLibraries.push_back(library.Name);
            if (!library.Midi)
                opened.push_back({library.Name, Home + SoundOpener});
        }
    }

    const rtl::LibrarySearch search = rtl::MachineLibrarySearch();
    rtl::LibraryClosure closure = rtl::CollectLibraries(roots, opened, Home + Program, search, StaysWithTheSystem);
    const ui::ToolkitFiles toolkit = ui::ToolkitFilesForCopy(PluginFolder);
    const bool needsToolkit = std::any_of(closure.Found.begin(), closure.Found.end(), [&](const auto& found) {
        return SameFile(found.second, toolkit.LoadingLibrary);
    });
    if (needsToolkit) {
        for (const ui::ToolkitPlugin& plugin : toolkit.Plugins) {
            if (!IsRegularFile(plugin.Source)) {
                copy.Problems.push_back(Quoted(plugin.Source) + " ist auf diesem Rechner nicht zu finden.");
                continue;
            }
            roots.push_back(plugin.Source);
            copy.Files.emplace_back(plugin.Source,
                                    std::string(PluginFolder) + "/" + plugin.Folder + "/" +
                                        fs::path(plugin.Source).filename().string());
        }
        for (const ui::ToolkitPlugin& catalogue : toolkit.Catalogues) {
            if (!IsRegularFile(catalogue.Source)) {
                copy.Problems.push_back(Quoted(catalogue.Source) + " ist auf diesem Rechner nicht zu finden.");
                continue;
            }
            copy.Files.emplace_back(catalogue.Source,
                                    std::string(PluginFolder) + "/" + catalogue.Folder + "/" +
                                        fs::path(catalogue.Source).filename().string());
        }
        copy.ConfigFileName = toolkit.ConfigFileName;
        copy.ConfigText = toolkit.ConfigText;
        closure = rtl::CollectLibraries(roots, opened, Home + Program, search, StaysWithTheSystem);
    }

    for (const auto& [name, path] : closure.Found) {
        const bool ownFile = Contains(PlayerFiles, name) && SameFile(path, Home + name);
        if (!ownFile)
            copy.Files.emplace_back(path, name);
    }
    // A sound library this machine lacks is the player's to report when a
    // show needs it; everything else it needs must come along.
    for (const rtl::LibraryNeed& missing : closure.Missing)
        if (!Contains(soundLibraries, missing.Name))
            copy.Problems.push_back(Quoted(missing.Name) + " (gebraucht von " + Quoted(missing.NeededBy) +
                                    ") ist auf diesem Rechner nicht zu finden.");
    for (const auto& [file, refusal] : closure.Refused)
        copy.Problems.push_back(RefusedLine(file, refusal));
    return copy;
}

std::vector<std::string> UnmetNeeds(const std::string& PlayerFolder, const std::string& Program)
{
    std::vector<std::string> problems;
    std::vector<std::string> files;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(PlayerFolder, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error))
        if (entry->is_regular_file(error))
            files.push_back(entry->path().lexically_relative(PlayerFolder).string());
    std::sort(files.begin(), files.end());
    const std::vector<std::string> roots = ProgramFiles(PlayerFolder, files, problems);
    // Only the folder itself: on the target, nothing else of this is there.
    const rtl::LibraryClosure closure = rtl::CollectLibraries(roots, {}, PlayerFolder + Program, rtl::LibrarySearch{},
                                                              StaysWithTheSystem);
    for (const rtl::LibraryNeed& missing : closure.Missing)
        problems.push_back(Quoted(missing.Name) + " (gebraucht von " + Quoted(missing.NeededBy) +
                           ") fehlt im Ordner des Players.");
    for (const auto& [file, refusal] : closure.Refused)
        problems.push_back(RefusedLine(file, refusal));
    return problems;
}

} // namespace CDPlayerLibraries
