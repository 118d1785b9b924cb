// The loader's search for shared libraries, followed through every library
// found.

#include "platform/rtl/SharedLibraries.h"

#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace rtl {

namespace {

// A loader configuration is a few lines per file and a handful of files;
// these bound what a file including itself or a huge file can cost.
constexpr int MaxIncludeDepth = 4;
// MaxIncludeDepth lets four levels of nested includes be read below the top file; this cap counts
// included files over the whole read.
constexpr int MaxIncludedFiles = 256;
constexpr std::streamsize MaxConfigFileSize = 64 * 1024;
const char* const LoaderConfig = "/etc/ld.so.conf";
const char* const DefaultFolders[] = {"/lib", "/usr/lib"};

std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Splits on any of the separators and drops empty parts: Split("a::b", ":") gives {"a", "b"}. A
// separator is appended so the last part is pushed too, which needs separators to be non-empty.
std::vector<std::string> Split(const std::string& text, const std::string& separators)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text + separators.front()) {
        if (separators.find(c) == std::string::npos) {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    return parts;
}

// Trailing slashes go, except for a lone "/", so "/usr/lib/" and "/usr/lib" count as one folder; a
// repeat keeps its first place, which keeps the search order.
void AddFolder(std::vector<std::string>& folders, std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
}

class ConfigReader {
public:
    explicit ConfigReader(const std::function<std::vector<std::string>(const std::string&)>& include)
        : include_(include)
    { }

    void Read(const std::string& text, int depth)
    {
        for (const std::string& rawLine : Split(text, "\n")) {
            const std::string line = Trimmed(rawLine.substr(0, rawLine.find('#')));
            if (line.empty())
                continue;
            // Text after '#' is a comment. An include line takes each further word as a file
            // pattern, hwcap lines are skipped, and any other line may list several folders
            // between blanks, commas or colons; "/usr/lib=libc5" yields "/usr/lib".
            const std::vector<std::string> words = Split(line, " \t");
            if (words.front() == "include") {
                for (size_t i = 1; i < words.size(); ++i)
                    Include(words[i], depth);
            } else if (words.front() != "hwcap") {
                for (const std::string& word : Split(line, " \t,:"))
                    if (word.front() == '/')
                        AddFolder(folders_, word.substr(0, word.find('=')));
            }
        }
    }

    // Moves the list out, so it gives the folders once.
    std::vector<std::string> Folders() { return std::move(folders_); }

private:
    void Include(const std::string& pattern, int depth)
    {
        // The top file reads at depth 0, so included files are read down to depth 4; included_
        // counts over the whole reader, so a file including itself stops at the cap.
        if (depth >= MaxIncludeDepth || included_ >= MaxIncludedFiles)
            return;
        for (const std::string& text : include_(pattern)) {
            if (++included_ > MaxIncludedFiles)
                return;
            Read(text, depth + 1);
        }
    }

    // Held by reference: the function passed in must outlive the reader.
    const std::function<std::vector<std::string>(const std::string&)>& include_;
    std::vector<std::string> folders_;
    int included_ = 0;
};

std::string ReadSmallFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // Reads at most MaxConfigFileSize bytes; a missing or unreadable file gives "" and a longer
    // one is cut.
    std::string text(static_cast<size_t>(MaxConfigFileSize), '\0');
    file.read(text.data(), MaxConfigFileSize);
    text.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return text;
}

std::vector<std::string> ConfigFilesMatching(const std::string& pattern)
{
    // Relative patterns are taken from the configuration's folder.
    const std::string absolute = pattern.front() == '/' ? pattern : std::string("/etc/") + pattern;
    glob_t found{};
    std::vector<std::string> texts;
    // No match or a glob error gives no texts; matches are read in glob's sorted order.
    if (::glob(absolute.c_str(), 0, nullptr, &found) == 0)
        for (size_t i = 0; i < found.gl_pathc; ++i)
            texts.push_back(ReadSmallFile(found.gl_pathv[i]));
    ::globfree(&found);
    return texts;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    // For "/usr/lib/libz.so" this gives "/usr/lib", for "/libz.so" "/", and for a bare name ".",
    // the folder $ORIGIN stands for.
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsRegularFile(const std::string& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

class Collector {
public:
    Collector(const std::string& program, const LibrarySearch& search,
              const std::function<bool(const std::string&)>& keepOut)
        : program_(program), search_(search), keepOut_(keepOut)
    { }

    void AddFile(const std::string& path)
    {
        if (const ElfDynamicInfo* info = Read(path))
            for (const std::string& name : info->Needed)
                needs_.push_back({name, path});
    }

    void AddNeed(const LibraryNeed& need) { needs_.push_back(need); }

    LibraryClosure Run()
    {
        while (!needs_.empty()) {
            const LibraryNeed need = needs_.front();
            needs_.pop_front();
            // Needs are handled breadth first. Each name is settled once, by the first need naming
            // it, so a later need of the same name from another library is not searched again;
            // KeepOut names are never searched.
            if (keepOut_(need.Name) || !settled_.insert(need.Name).second)
                continue;
            const ElfDynamicInfo* needer = Read(need.NeededBy);
            // A needer that cannot be read leaves its need missing, since its search paths are
            // unknown.
            const std::string found = needer ? Find(need.Name, need.NeededBy, *needer) : std::string();
            if (found.empty()) {
                closure_.Missing.push_back(need);
                continue;
            }
            closure_.Found.emplace_back(need.Name, found);
            AddFile(found);
        }
        return std::move(closure_);
    }

private:
    // The file's information, read once; nullptr when refused, and noted
    // when the file was to be followed.
    const ElfDynamicInfo* Read(const std::string& path, bool followed = true)
    {
        // Each path is read at most once. followed is false only for the program's own file, read
        // just for its RPATH, so its refusal is not listed; noted_ lists each refused path once.
        auto known = read_.find(path);
        if (known == read_.end())
            known = read_.emplace(path, ReadElfDynamicInfo(path)).first;
        const bool refused = known->second.Refusal != erNone;
        if (refused && followed && noted_.insert(path).second)
            closure_.Refused.emplace_back(path, known->second.Refusal);
        return refused ? nullptr : &known->second.Info;
    }

    std::vector<std::string> FoldersFor(const std::string& neederPath, const ElfDynamicInfo& needer)
    {
        std::vector<std::string> folders;
        auto add = [&](const std::string& runPath, const std::string& file) {
            for (const std::string& folder : RunPathFolders(runPath, FolderOf(file)))
                AddFolder(folders, folder);
        };
        // The order: the needer's RPATH, then the program's RPATH, both only while the needer has
        // no RUNPATH (the program's only when it has none either); then the environment folders,
        // the needer's RUNPATH and the system folders. A folder already listed keeps its earlier
        // place.
        if (!needer.RunPath) {
            if (needer.RPath)
                add(*needer.RPath, neederPath);
            const ElfDynamicInfo* program = program_.empty() ? nullptr : Read(program_, false);
            if (program && program->RPath && !program->RunPath)
                add(*program->RPath, program_);
        }
        for (const std::string& folder : search_.EnvironmentFolders)
            AddFolder(folders, folder);
        if (needer.RunPath)
            add(*needer.RunPath, neederPath);
        for (const std::string& folder : search_.SystemFolders)
            AddFolder(folders, folder);
        return folders;
    }

    std::string Find(const std::string& name, const std::string& neederPath, const ElfDynamicInfo& needer)
    {
        // A name with a '/' is a path and is checked as it stands, without any search.
        if (name.find('/') != std::string::npos)
            return Fits(name, needer) ? name : std::string();
        for (const std::string& folder : FoldersFor(neederPath, needer)) {
            const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
            if (Fits(candidate, needer))
                return candidate;
        }
        return {};
    }

    // A file of another kind, or one that cannot be read, is passed over.
    bool Fits(const std::string& candidate, const ElfDynamicInfo& needer)
    {
        // A candidate is read afresh here, not through read_, and is taken only when readable and
        // of the same kind as the needer by SameKindAs; otherwise the search goes on to the next
        // folder.
        if (!IsRegularFile(candidate))
            return false;
        const ElfReadResult result = ReadElfDynamicInfo(candidate);
        return result.Refusal == erNone && result.Info.SameKindAs(needer);
    }

    std::string program_;
    const LibrarySearch& search_;
    const std::function<bool(const std::string&)>& keepOut_;
    std::deque<LibraryNeed> needs_;
    std::set<std::string> settled_;
    std::map<std::string, ElfReadResult> read_;
    std::set<std::string> noted_;
    LibraryClosure closure_;
};

} // namespace

LibrarySearch MachineLibrarySearch()
{
    LibrarySearch search;
    // Both ':' and ';' separate entries; empty ones are dropped by Split.
    if (const char* environment = std::getenv("LD_LIBRARY_PATH"))
        for (const std::string& folder : Split(environment, ":;"))
            AddFolder(search.EnvironmentFolders, folder);
    search.SystemFolders = FoldersOfLoaderConfig(ReadSmallFile(LoaderConfig), ConfigFilesMatching);
    for (const char* folder : DefaultFolders)
        AddFolder(search.SystemFolders, folder);
    return search;
}

std::vector<std::string>
FoldersOfLoaderConfig(const std::string& Text,
                      const std::function<std::vector<std::string>(const std::string& Pattern)>& Include)
{
    ConfigReader reader(Include);
    reader.Read(Text, 0);
    return reader.Folders();
}

std::vector<std::string> RunPathFolders(const std::string& RunPath, const std::string& Origin)
{
    std::vector<std::string> folders;
    // Each entry becomes one folder with $ORIGIN or ${ORIGIN} replaced by Origin: "$ORIGIN/../lib"
    // with Origin "/opt/app/bin" gives "/opt/app/bin/../lib". Any other $-token makes the entry
    // unusable and it is dropped.
    for (const std::string& entry : Split(RunPath, ":")) {
        std::string folder;
        bool usable = true;
        for (size_t i = 0; i < entry.size() && usable; ++i) {
            if (entry[i] != '$') {
                folder += entry[i];
                continue;
            }
            const std::string rest = entry.substr(i + 1);
            const bool braced = rest.rfind("{ORIGIN}", 0) == 0;
            // A plain $ORIGIN must end there: "$ORIGINAL" is another token, not $ORIGIN followed
            // by AL.
            const bool plain = rest.rfind("ORIGIN", 0) == 0 &&
                (rest.size() == 6 || !(std::isalnum(static_cast<unsigned char>(rest[6])) || rest[6] == '_'));
            usable = braced || plain;
            folder += Origin;
            // i points at '$'; adding the token's length lands on its last character, and the
            // loop's ++i steps past it.
            i += braced ? 8 : 6;
        }
        if (usable)
            AddFolder(folders, folder);
    }
    return folders;
}

LibraryClosure CollectLibraries(const std::vector<std::string>& Files, const std::vector<LibraryNeed>& OpenedByName,
                                const std::string& Program, const LibrarySearch& Search,
                                const std::function<bool(const std::string& Name)>& KeepOut)
{
    Collector collector(Program, Search, KeepOut);
    // The files' own needs are queued before the names opened at run time, so a name both need is
    // settled by the first.
    for (const std::string& file : Files)
        collector.AddFile(file);
    for (const LibraryNeed& need : OpenedByName)
        collector.AddNeed(need);
    return collector.Run();
}

} // namespace rtl
