/*
 * Implements the shell services declared in ShellApi.h on top of POSIX calls, std::filesystem and
 * the backend layer. Program starts go through Launch: a test launcher, a watched posix_spawnp
 * child, or the backend's detached start. ShellExecute and CreateShellLink reuse SplitParameters
 * and IsProgram to choose between starting a program and handing the path to xdg-open. A file
 * operation is one FileOperation object per SHFileOperation call: it expands wildcards, pairs
 * sources with targets, sums their sizes, then copies, moves, renames or deletes them. Cancelling
 * anywhere throws Cancelled up to Run; every other error is returned as a code together with a
 * stored message text.
 */
#include "platform/ui/ShellApi.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "platform/rtl/Threads.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"

extern char** environ;

namespace fs = std::filesystem;

namespace ui {

// --- program starts ---

namespace {

// A function-local static, so it exists before any test sets it; while it holds an empty function,
// Launch starts real programs.
TLauncher& TestLauncher()
{
    static TLauncher launcher;
    return launcher;
}

} // namespace

// Starts the program as a child of this one and waits for its end on a
// thread of its own, which hands a failure to the main thread.
bool StartWatched(const TLaunch& Launch)
{
    // The pointers point into Launch.Arguments, which outlives the spawn call; posix_spawnp does
    // not write through them, so the const_cast is only for its signature.
    std::vector<char*> argv;
    for (const std::string& argument : Launch.Arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // posix_spawn_file_actions_addchdir_np is a glibc extension; the child changes folder before
    // it runs the program, and the parent's own folder stays as it is.
    if (!Launch.WorkingDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, Launch.WorkingDir.c_str());
    pid_t child = 0;
    // posix_spawnp looks argv[0] up in PATH when it has no slash, and the child gets this
    // process's environment.
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    try {
        // The callback is copied into the thread by value, so the thread does not depend on
        // Launch, which may be gone by the time the child ends.
        std::thread([child, onFailed = Launch.OnFailed] {
            int status = 0;
            // The wait is repeated when a signal interrupts it; any other waitpid error ends the
            // watch without a report.
            while (::waitpid(child, &status, 0) < 0)
                if (errno != EINTR)
                    return;
            // A clean exit reports nothing; exit code 3 reports 3, and a child ended by a signal
            // reports -1.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return;
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            TThread::Queue(nullptr, [onFailed, code] { onFailed(code); });
        }).detach();
    } catch (const std::system_error&) {
        // Started, only not watched: the program still runs.
    }
    return true;
}

bool Launch(const TLaunch& Launch)
{
    // Without a program name there is nothing to start, so it fails before the test launcher sees
    // the request.
    if (Launch.Arguments.empty())
        return false;
    // The test launcher takes precedence over both real paths, including a watched start with
    // OnFailed.
    if (TestLauncher())
        return TestLauncher()(Launch);
    // Only a watched start needs this process as the child's parent; otherwise the backend starts
    // the program.
    if (Launch.OnFailed)
        return StartWatched(Launch);
    return backend::StartProgram(Launch.Arguments, Launch.WorkingDir);
}

void SetLauncherForTests(TLauncher Launcher) { TestLauncher() = std::move(Launcher); }

std::vector<std::string> SplitParameters(const std::string& Parameters)
{
    std::vector<std::string> result;
    std::string current;
    bool inWord = false;
    bool quoted = false;
    // Quotes toggle grouping and are dropped, but they still mark a word as started, so an empty
    // "" survives as an argument. For a "b c" "" the result is a, b c and an empty string; ab"c
    // d"e gives the single argument abc de.
    for (char c : Parameters) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                result.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    // The last word has no blank after it, so it is added here.
    if (inWord)
        result.push_back(current);
    return result;
}

namespace {

// "http://...", "mailto:..." (a scheme of two or more letters; "C:" is a drive).
bool IsWebAddress(const std::string& file)
{
    const size_t colon = file.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(file[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Both a regular file and execute permission for this process are needed; a folder with its x bit
// set does not count.
bool IsProgram(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Every failure to start maps to SE_ERR_NOASSOC, because Launch reports only success or failure.
intptr_t Started(bool ok) { return ok ? SE_STARTED : SE_ERR_NOASSOC; }

} // namespace

// The window handle and the show command are accepted for the signature only and are not used.
intptr_t ShellExecute(HWND, const std::string& Operation, const std::string& File, const std::string& Parameters,
                      const std::string& Directory, int)
{
    // Any verb other than open and explore, such as print or edit, is refused without starting
    // anything.
    if (!Operation.empty() && Operation != "open" && Operation != "explore")
        return SE_ERR_NOASSOC;
    if (File.empty())
        return SE_ERR_FNF;
    if (IsWebAddress(File))
        return Started(Launch({{"xdg-open", File}, {}}));
    std::string path = File;
    // A path that is already absolute, or that has no Directory to join to, stays as given, so a
    // relative File with an empty Directory is resolved against the current folder.
    if (path[0] != '/' && !Directory.empty())
        path = (fs::path(Directory) / path).string();
    std::error_code ec;
    // A file that cannot be found tells a missing folder apart: for "/no/such/x", SE_ERR_PNF is
    // returned when /no/such is also missing, and SE_ERR_FNF otherwise.
    if (!fs::exists(path, ec)) {
        const bool folderMissing = !fs::exists(fs::path(path).parent_path(), ec);
        return folderMissing ? SE_ERR_PNF : SE_ERR_FNF;
    }
    // explore on a program opens the file with the handler instead of running it; a program
    // started here runs in Directory with the split Parameters after its own path.
    if (IsProgram(path) && Operation != "explore") {
        TLaunch launch{{path}, Directory};
        for (std::string& arg : SplitParameters(Parameters))
            launch.Arguments.push_back(std::move(arg));
        return Started(Launch(launch));
    }
    return Started(Launch({{"xdg-open", path}, {}}));
}

// --- special folders ---

bool SHGetSpecialFolderPath(HWND, std::string& Path, int Folder, bool Create)
{
    using backend::TUserFolder;
    auto location = backend::UserFolder;
    std::string folder;
    switch (Folder) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: folder = location(TUserFolder::Desktop); break;
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU: folder = location(TUserFolder::Applications); break;
    // The autostart folder sits below the config folder, and CSIDL_FONTS below the data folder;
    // numbers not listed, such as CSIDL_DRIVES, return false.
    case CSIDL_STARTUP: folder = location(TUserFolder::Config) + "/autostart"; break;
    case CSIDL_PERSONAL: folder = location(TUserFolder::Documents); break;
    case CSIDL_MYMUSIC: folder = location(TUserFolder::Music); break;
    case CSIDL_MYVIDEO: folder = location(TUserFolder::Movies); break;
    case CSIDL_MYPICTURES: folder = location(TUserFolder::Pictures); break;
    case CSIDL_FONTS: folder = location(TUserFolder::Data) + "/fonts"; break;
    case CSIDL_APPDATA: folder = location(TUserFolder::Config); break;
    case CSIDL_LOCAL_APPDATA: folder = location(TUserFolder::Data); break;
    case CSIDL_PROFILE: folder = location(TUserFolder::Home); break;
    default: return false;
    }
    // A backend folder that is empty or relative is treated as unknown, so Path only ever receives
    // an absolute folder.
    if (folder.empty() || folder[0] != '/')
        return false;
    std::error_code ec;
    if (Create)
        fs::create_directories(folder, ec);
    Path = folder;
    return true;
}

// --- shell links ---

std::string DesktopEntryFileName(const std::string& LinkFile)
{
    // "Start.LNK" becomes "Start.desktop", "a.desktop" is kept as it is, and both "Tool" and
    // "x.txt" get ".desktop" appended; the extension is compared case-insensitively.
    const fs::path path(LinkFile);
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".lnk")
        return fs::path(path).replace_extension(".desktop").string();
    if (ext == ".desktop")
        return LinkFile;
    return LinkFile + ".desktop";
}

namespace {

// A value of a desktop entry key: backslashes and line breaks escaped.
std::string EntryString(const std::string& text)
{
    // Escapes for a key value in a desktop entry, so "a\b" followed by a line break is written as
    // a\\b\n on one line.
    std::string result;
    for (char c : text) {
        if (c == '\\')
            result += "\\\\";
        else if (c == '\n')
            result += "\\n";
        else if (c == '\r')
            result += "\\r";
        else if (c == '\t')
            result += "\\t";
        else
            result += c;
    }
    return result;
}

// One argument of an Exec line: quoted when it holds a reserved character,
// and "%" doubled so it is never taken for a field code.
std::string ExecArgument(const std::string& arg)
{
    const bool reserved = arg.empty() || arg.find_first_of(" \t\"'\\><~|&;$*?#()`") != std::string::npos;
    std::string result = reserved ? "\"" : "";
    for (char c : arg) {
        if (reserved && (c == '"' || c == '`' || c == '$' || c == '\\'))
            result += '\\';
        result += c;
        // "50%" becomes "50%%" whether or not the argument is quoted.
        if (c == '%')
            result += '%';
    }
    return reserved ? result + "\"" : result;
}

bool WriteFileAtomically(const std::string& file, const std::string& content, mode_t mode)
{
    // Written next to the target so that rename stays on one file system and readers see either
    // the old entry or the new one.
    const std::string temp = file + ".tmp";
    {
        // The block closes the stream before chmod and rename, so the data is flushed and the file
        // is complete before it is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(content.data(), static_cast<std::streamsize>(content.size())) || !out.flush())
            return false;
    }
    ::chmod(temp.c_str(), mode);
    // On failure the temporary file is removed so that no .tmp is left beside the link.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

bool CreateShellLink(const TShellLink& Link, const std::string& LinkFile)
{
    if (Link.Target.empty() || LinkFile.empty())
        return false;
    std::vector<std::string> command;
    // Only an executable target gets its Arguments; a document or folder is opened through
    // xdg-open, and Link.Arguments is then dropped.
    if (IsProgram(Link.Target)) {
        command = SplitParameters(Link.Arguments);
        command.insert(command.begin(), Link.Target);
    } else {
        command = {"xdg-open", Link.Target};
    }
    std::string exec;
    for (const std::string& arg : command) {
        // A line break cannot be part of an Exec line.
        if (arg.find_first_of("\r\n") != std::string::npos)
            return false;
        exec += (exec.empty() ? "" : " ") + ExecArgument(arg);
    }
    const std::string file = DesktopEntryFileName(LinkFile);
    std::string entry = "[Desktop Entry]\nType=Application\n";
    // Name comes from the entry's own file name, so "Editor.lnk" gives Editor.
    entry += "Name=" + EntryString(fs::path(file).stem().string()) + "\n";
    if (!Link.Description.empty())
        entry += "Comment=" + EntryString(Link.Description) + "\n";
    entry += "Exec=" + EntryString(exec) + "\n";
    if (!Link.WorkingDir.empty())
        entry += "Path=" + EntryString(Link.WorkingDir) + "\n";
    if (!Link.IconFile.empty())
        entry += "Icon=" + EntryString(Link.IconFile) + "\n";
    entry += "Terminal=false\n";
    // Desktops start only launchers marked executable.
    return WriteFileAtomically(file, entry, 0755);
}

// --- trash ---

bool MoveToTrash(const std::string& Path, std::string* TrashedAs)
{
    std::error_code ec;
    // symlink_status makes a dangling link count as present, so it can be trashed too.
    if (Path.empty() || !fs::exists(fs::symlink_status(Path, ec)))
        return false;
    // The trash lives in the user's data folder, which a fresh account may
    // not have yet.
    fs::create_directories(backend::UserFolder(backend::TUserFolder::Data), ec);
    std::string inTrash;
    if (!backend::MoveToTrash(Path, inTrash))
        return false;
    if (TrashedAs)
        *TrashedAs = inTrash;
    return true;
}

// --- file operations ---

namespace {

// The size of one read and write in CopyData, 65536 bytes.
constexpr size_t CopyChunk = 64 * 1024;

// Thrown by Report, ResolveCollision, PairTargets and Delete when the user stops; Run turns it
// into ERROR_CANCELLED without a message box.
struct Cancelled { };

// Holds one operation's state. Helpers return 0 or an error code and record the text through
// Error; Run or Delete shows that text once through Fail.
class FileOperation {
public:
    explicit FileOperation(SHFILEOPSTRUCT& op) : op_(op) { }

    int Run()
    {
        // Reset first, because only declined items and cancellation set it during the run.
        op_.AnyOperationsAborted = false;
        try {
            std::vector<std::string> sources;
            if (int error = ExpandSources(sources))
                return Fail(error, errorText_);
            // Empty From entries and wildcards without matches leave nothing to do, which counts
            // as success.
            if (sources.empty())
                return 0;
            // Deletion needs no targets and measures progress in items, so it leaves before
            // pairing and before the size sum.
            if (op_.Func == FO_DELETE)
                return Delete(sources);
            std::vector<std::pair<std::string, std::string>> pairs;
            if (int error = PairTargets(sources, pairs))
                return Fail(error, errorText_);
            // All sizes are summed before the first byte moves, so the percentage has a fixed
            // denominator.
            total_ = 0;
            for (const auto& pair : pairs)
                total_ += TreeSize(pair.first);
            for (const auto& [from, to] : pairs)
                if (int error = Transfer(from, to))
                    return Fail(error, errorText_);
            return 0;
        } catch (const Cancelled&) {
            op_.AnyOperationsAborted = true;
            return ERROR_CANCELLED;
        }
    }

private:
    bool Flag(UINT flag) const { return (op_.Flags & flag) != 0; }

    // The box needs a caption chosen by Func; with FOF_NOERRORUI only the code is returned.
    int Fail(int error, const std::string& text)
    {
        if (!Flag(FOF_NOERRORUI))
            ui::MessageBox(op_.Wnd, text, Caption(), MB_OK | MB_ICONERROR);
        return error;
    }

    std::string Caption() const
    {
        switch (op_.Func) {
        case FO_MOVE: return "Fehler beim Verschieben der Datei";
        case FO_DELETE: return "Fehler beim Löschen der Datei";
        case FO_RENAME: return "Fehler beim Umbenennen der Datei";
        default: return "Fehler beim Kopieren der Datei";
        }
    }

    // Only the latest text is kept; the caller decides whether it is shown.
    int Error(int code, const std::string& text)
    {
        errorText_ = text;
        return code;
    }

    static std::string Name(const std::string& path) { return fs::path(path).filename().string(); }

    int ExpandSources(std::vector<std::string>& sources)
    {
        for (const std::string& from : op_.From) {
            if (from.empty())
                continue;
            const fs::path path(from);
            const std::string pattern = path.filename().string();
            // A name without wildcards must exist and is taken as one source; a wildcard applies
            // only to the last path part.
            if (pattern.find_first_of("*?") == std::string::npos) {
                std::error_code ec;
                if (!fs::exists(fs::symlink_status(from, ec)))
                    return Error(ERROR_FILE_NOT_FOUND, "\"" + from + "\" wurde nicht gefunden.");
                sources.push_back(fs::path(from).lexically_normal().string());
                continue;
            }
            // A bare pattern such as "*.txt" is searched in the current folder; a folder that
            // cannot be read gives no matches rather than an error.
            const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
            std::vector<std::string> matches;
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(folder, ec)) {
                const std::string name = entry.path().filename().string();
                // FNM_PERIOD keeps "*" from matching names that start with a dot, so hidden files
                // are taken only by a pattern that starts with ".".
                if (::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) != 0)
                    continue;
                if (Flag(FOF_FILESONLY) && entry.is_directory(ec))
                    continue;
                matches.push_back(entry.path().string());
            }
            // Matches are sorted so that files are processed and progress is shown in a fixed
            // order.
            std::sort(matches.begin(), matches.end());
            sources.insert(sources.end(), matches.begin(), matches.end());
        }
        return 0;
    }

    // Adds one pair of source and destination for each source, or returns an error code; it may
    // throw Cancelled when the user declines a new folder.
    int PairTargets(const std::vector<std::string>& sources, std::vector<std::pair<std::string, std::string>>& pairs)
    {
        std::error_code ec;
        if (op_.To.empty() || op_.To[0].empty())
            return Error(ERROR_INVALID_PARAMETER, "Es wurde kein Ziel angegeben.");
        if (op_.Func == FO_RENAME) {
            if (sources.size() != 1)
                return Error(ERROR_INVALID_PARAMETER, "Es kann nur ein Element umbenannt werden.");
            fs::path to(op_.To[0]);
            // A rename target without a folder stays in the source's folder: renaming /d/a.txt to
            // "b.txt" gives /d/b.txt.
            if (!to.has_parent_path())
                to = fs::path(sources[0]).parent_path() / to;
            pairs.emplace_back(sources[0], to.string());
            return 0;
        }
        if (Flag(FOF_MULTIDESTFILES)) {
            if (op_.To.size() != sources.size())
                return Error(ERROR_INVALID_PARAMETER, "Die Anzahl der Ziele passt nicht zu den Quellen.");
            for (size_t i = 0; i < sources.size(); ++i)
                pairs.emplace_back(sources[i], op_.To[i]);
            return 0;
        }
        const std::string& to = op_.To[0];
        // One source and a To that is not an existing folder means To is the new name: copying
        // a.txt to "/x/b.txt" gives b.txt.
        if (sources.size() == 1 && !fs::is_directory(to, ec)) {
            pairs.emplace_back(sources[0], to);
            return 0;
        }
        // With several sources, To must be a folder; a missing folder is created after the user
        // confirms, unless either flag that skips the question is set.
        if (!fs::is_directory(to, ec)) {
            if (!Flag(FOF_NOCONFIRMMKDIR) && !Flag(FOF_NOCONFIRMATION) &&
                MessageDlg("Der Ordner \"" + to + "\" ist nicht vorhanden.\n\nSoll er erstellt werden?", mtConfirmation,
                           {mbYes, mbNo}, 0) != mrYes)
                throw Cancelled{};
            fs::create_directories(to, ec);
            if (ec)
                return Error(ERROR_ACCESS_DENIED, "Der Ordner \"" + to + "\" kann nicht erstellt werden.");
        }
        // From {"a.txt", "b.txt"} and To {"/x"} give /x/a.txt and /x/b.txt.
        for (const std::string& source : sources)
            pairs.emplace_back(source, (fs::path(to) / Name(source)).string());
        return 0;
    }

    // Symbolic links count as 0 bytes and are not followed, which matches CopyItem copying them as
    // links; anything other than a file or folder counts as 0 bytes too.
    static int64_t TreeSize(const std::string& path)
    {
        std::error_code ec;
        const auto status = fs::symlink_status(path, ec);
        if (fs::is_regular_file(status))
            return static_cast<int64_t>(fs::file_size(path, ec));
        int64_t size = 0;
        if (fs::is_directory(status))
            for (const auto& entry : fs::recursive_directory_iterator(path, ec))
                if (entry.is_regular_file(ec) && !entry.is_symlink(ec))
                    size += static_cast<int64_t>(entry.file_size(ec));
        return size;
    }

    // --- progress ---

    void Report(const std::string& current)
    {
        // A caller's callback takes precedence over the window: false from it cancels, and then no
        // window is ever made.
        TFileOpProgress progress{op_.ProgressTitle, current, done_, total_};
        if (op_.OnProgress) {
            if (!op_.OnProgress(progress))
                throw Cancelled{};
            return;
        }
        // Silent or scripted runs show nothing and cannot be cancelled from here.
        if (Flag(FOF_SILENT) || DialogScriptActive())
            return;
        // The window is made on the first report and lives as long as the operation.
        if (!window_)
            window_ = std::make_unique<backend::TProgressWindow>(op_.ProgressTitle);
        // Position is in thousandths: 300 KB done of 1200 KB gives 250, and an empty total shows
        // 0.
        if (!window_->Show(current, total_ > 0 ? static_cast<int>(done_ * 1000 / total_) : 0))
            throw Cancelled{};
    }

    // --- collisions ---

    enum class Collision { Replace, Skip, Renamed };

    // Decides what happens to an existing file at to, and may change to to a free name.
    Collision ResolveCollision(std::string& to)
    {
        // Checked first, so FOF_RENAMEONCOLLISION never replaces anything, even together with
        // FOF_NOCONFIRMATION.
        if (Flag(FOF_RENAMEONCOLLISION)) {
            to = FreeCopyName(to);
            return Collision::Renamed;
        }
        // Yes to all from an earlier answer answers every later collision in this operation.
        if (Flag(FOF_NOCONFIRMATION) || replaceAll_)
            return Collision::Replace;
        const int answer = MessageDlg("Die Datei \"" + to + "\" ist bereits vorhanden.\n\nMöchten Sie sie ersetzen?",
                                      mtConfirmation, {mbYes, mbYesToAll, mbNo, mbCancel}, 0);
        if (answer == mrYesToAll)
            replaceAll_ = true;
        if (answer == mrYes || answer == mrYesToAll)
            return Collision::Replace;
        // No skips just this file and marks the operation as partly done; Cancel, or any other
        // answer, stops all of it.
        if (answer == mrNo) {
            op_.AnyOperationsAborted = true;
            return Collision::Skip;
        }
        throw Cancelled{};
    }

    // Returns the first free name in the target's folder: /d/a.txt leads to "/d/Kopie von a.txt",
    // then "/d/Kopie (2) von a.txt", and so on.
    static std::string FreeCopyName(const std::string& to)
    {
        const fs::path path(to);
        std::error_code ec;
        for (int n = 1;; ++n) {
            const std::string prefix = n == 1 ? "Kopie von " : "Kopie (" + std::to_string(n) + ") von ";
            const fs::path candidate = path.parent_path() / (prefix + path.filename().string());
            if (!fs::exists(fs::symlink_status(candidate, ec)))
                return candidate.string();
        }
    }

    // --- copy and move ---

    static bool Inside(const std::string& inner, const std::string& outer)
    {
        // Paths are compared component by component after resolving links and "..", so /a/b counts
        // as inside /a, while /a/bc does not count as inside /a/b; equal paths count as inside.
        std::error_code ec;
        const fs::path a = fs::weakly_canonical(inner, ec);
        const fs::path b = fs::weakly_canonical(outer, ec);
        auto mismatch = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
        return mismatch.first == b.end();
    }

    int Transfer(const std::string& from, std::string to)
    {
        std::error_code ec;
        // This covers a target equal to the source and a target below it. Only copying an item
        // onto itself with FOF_RENAMEONCOLLISION goes on, under a "Kopie von" name.
        if (Inside(to, from)) {
            if (fs::equivalent(from, to, ec) && Flag(FOF_RENAMEONCOLLISION) && op_.Func == FO_COPY)
                to = FreeCopyName(to);
            else
                return Error(ERROR_INVALID_PARAMETER,
                             "\"" + from + "\" kann nicht in sich selbst kopiert oder verschoben werden.");
        }
        const bool fromFolder = fs::is_directory(fs::symlink_status(from, ec));
        const auto toStatus = fs::symlink_status(to, ec);
        // A rename never overwrites; folder onto folder merges; a file and a folder with the same
        // name conflict; file onto file asks through ResolveCollision.
        if (fs::exists(toStatus)) {
            const bool toFolder = fs::is_directory(toStatus);
            if (op_.Func == FO_RENAME)
                return Error(ERROR_ALREADY_EXISTS, "\"" + to + "\" ist bereits vorhanden.");
            if (fromFolder && toFolder)
                return Merge(from, to);
            if (fromFolder != toFolder)
                return Error(ERROR_ALREADY_EXISTS, "\"" + to + "\" ist bereits vorhanden.");
            // After Renamed, to holds the free name; after Replace, the copy or move below writes
            // over the old file.
            switch (ResolveCollision(to)) {
            case Collision::Skip: return 0;
            case Collision::Renamed: break;
            case Collision::Replace: break;
            }
        }
        // FO_RENAME shares MoveItem with FO_MOVE.
        if (op_.Func == FO_COPY)
            return CopyItem(from, to);
        return MoveItem(from, to);
    }

    // A folder onto an existing folder: item by item.
    int Merge(const std::string& from, const std::string& to)
    {
        // Used when a folder lands on an existing folder. Each child goes through Transfer, so
        // collisions inside are resolved one by one.
        std::error_code ec;
        std::vector<fs::path> children;
        for (const auto& entry : fs::directory_iterator(from, ec))
            children.push_back(entry.path());
        std::sort(children.begin(), children.end());
        for (const fs::path& child : children)
            if (int error = Transfer(child.string(), (fs::path(to) / child.filename()).string()))
                return error;
        // AnyOperationsAborted is set for the whole operation, so any skipped item, even an
        // earlier one, keeps the source folder; fs::remove does not remove a folder that still has
        // items in it.
        if (op_.Func != FO_COPY && !op_.AnyOperationsAborted)
            fs::remove(from, ec); // only when empty: skipped items stay
        return 0;
    }

    // Moves one item, first by rename and otherwise by copy and removal.
    int MoveItem(const std::string& from, const std::string& to)
    {
        Report(from);
        if (::rename(from.c_str(), to.c_str()) == 0) {
            // Measured at to, because after the rename the source path no longer exists.
            done_ += TreeSize(to);
            return 0;
        }
        // Only a move across file systems (EXDEV) falls back to copying; any other rename error
        // fails the item.
        if (errno != EXDEV)
            return Error(ERROR_ACCESS_DENIED, "\"" + from + "\" kann nicht verschoben werden: " + std::strerror(errno));
        // Another file system: copy, and remove the source only once the copy is whole.
        if (int error = CopyItem(from, to))
            return error;
        std::error_code ec;
        fs::remove_all(from, ec);
        if (ec)
            return Error(ERROR_ACCESS_DENIED, "\"" + from + "\" wurde kopiert, kann aber nicht entfernt werden.");
        return 0;
    }

    // Copies one item, keeping symbolic links as links; a folder is copied with all its items in
    // sorted order.
    int CopyItem(const std::string& from, const std::string& to)
    {
        std::error_code ec;
        const auto status = fs::symlink_status(from, ec);
        // An existing target is removed first, because copy_symlink does not overwrite.
        if (fs::is_symlink(status)) {
            fs::remove(to, ec);
            fs::copy_symlink(from, to, ec);
            return ec ? Error(ERROR_ACCESS_DENIED, "\"" + from + "\" kann nicht kopiert werden.") : 0;
        }
        if (!fs::is_directory(status))
            return CopyFileData(from, to);
        // made is false when the folder already existed; then a failed child leaves that folder
        // alone, while a folder made here is removed again on failure.
        const bool made = fs::create_directory(to, ec);
        if (ec)
            return Error(ERROR_ACCESS_DENIED, "Der Ordner \"" + to + "\" kann nicht erstellt werden.");
        std::vector<fs::path> children;
        for (const auto& entry : fs::directory_iterator(from, ec))
            children.push_back(entry.path());
        std::sort(children.begin(), children.end());
        for (const fs::path& child : children) {
            // Children go through CopyItem, not Transfer, so items inside a newly made folder are
            // not checked for collisions.
            if (int error = CopyItem(child.string(), (fs::path(to) / child.filename()).string())) {
                if (made)
                    fs::remove_all(to, ec);
                return error;
            }
        }
        return 0;
    }

    // Copies one file's bytes into a .part file, sets the source's access and change times on it,
    // and renames it over the target only when every step worked.
    int CopyFileData(const std::string& from, const std::string& to)
    {
        Report(from);
        const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return Error(ERROR_ACCESS_DENIED, "\"" + from + "\" kann nicht gelesen werden: " + std::strerror(errno));
        struct stat st { };
        ::fstat(in, &st);
        const std::string partial = to + ".part";
        // The copy takes the source's permission bits, which the process umask may narrow.
        const int out = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
        if (out < 0) {
            const int err = errno;
            ::close(in);
            return Error(ERROR_ACCESS_DENIED, "\"" + to + "\" kann nicht erstellt werden: " + std::strerror(err));
        }
        std::vector<char> buffer(CopyChunk);
        int error = 0;
        // Cancelled is thrown from Report inside CopyData, so the descriptors and the .part file
        // are cleaned up here before it reaches Run.
        try {
            error = CopyData(in, out, from, buffer);
        } catch (...) {
            ::close(in);
            ::close(out);
            ::unlink(partial.c_str());
            throw;
        }
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        ::close(in);
        // Write errors can appear only when the file is closed, so the result of close is checked,
        // and an earlier error's text is kept.
        if (::close(out) != 0 && error == 0)
            error = Error(ERROR_ACCESS_DENIED, "\"" + to + "\" kann nicht geschrieben werden.");
        // The old file is replaced only by a complete copy.
        if (error == 0 && ::rename(partial.c_str(), to.c_str()) != 0)
            error = Error(ERROR_ACCESS_DENIED, "\"" + to + "\" kann nicht ersetzt werden: " + std::strerror(errno));
        if (error != 0)
            ::unlink(partial.c_str());
        return error;
    }

    // Returns 0 at end of file. Each chunk is written in full and then reported, so a cancel takes
    // effect between chunks of a large file.
    int CopyData(int in, int out, const std::string& from, std::vector<char>& buffer)
    {
        for (;;) {
            const ssize_t count = ::read(in, buffer.data(), buffer.size());
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return Error(ERROR_ACCESS_DENIED,
                             "\"" + from + "\" kann nicht gelesen werden: " + std::strerror(errno));
            }
            if (count == 0)
                return 0;
            // write may take fewer bytes than asked, so the loop goes on from where it stopped;
            // EINTR repeats the same write.
            for (ssize_t written = 0; written < count;) {
                const ssize_t n = ::write(out, buffer.data() + written, static_cast<size_t>(count - written));
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    return Error(ERROR_ACCESS_DENIED,
                                 "Schreibfehler beim Kopieren von \"" + from + "\": " + std::strerror(errno));
                }
                written += n;
            }
            done_ += count;
            Report(from);
        }
    }

    // --- delete ---

    int Delete(const std::vector<std::string>& sources)
    {
        // FOF_ALLOWUNDO moves items to the trash; without it they are removed for good, folders
        // with all their items.
        const bool toTrash = Flag(FOF_ALLOWUNDO);
        if (!Flag(FOF_NOCONFIRMATION)) {
            const std::string what = sources.size() == 1 ? "\"" + Name(sources[0]) + "\""
                                                         : "diese " + std::to_string(sources.size()) + " Elemente";
            const std::string action = toTrash ? "in den Papierkorb verschieben" : "endgültig löschen";
            if (MessageDlg("Möchten Sie " + what + " wirklich " + action + "?", mtConfirmation, {mbYes, mbNo}, 0) !=
                mrYes)
                throw Cancelled{};
        }
        // For deleting, Done and Total count items, not bytes.
        total_ = static_cast<int64_t>(sources.size());
        for (const std::string& source : sources) {
            Report(source);
            std::error_code ec;
            if (toTrash) {
                // This is the ui::MoveToTrash above, so the data folder is made first if needed.
                if (!MoveToTrash(source))
                    return Fail(ERROR_ACCESS_DENIED,
                                "\"" + source + "\" kann nicht in den Papierkorb verschoben werden.");
            } else {
                fs::remove_all(source, ec);
                if (ec)
                    return Fail(ERROR_ACCESS_DENIED, "\"" + source + "\" kann nicht gelöscht werden: " + ec.message());
            }
            ++done_;
        }
        return 0;
    }

    // A reference to the caller's struct, which must outlive the operation; AnyOperationsAborted
    // is written back through it.
    SHFILEOPSTRUCT& op_;
    std::string errorText_;
    // Bytes copied or moved so far, or items deleted; Report shows it against total_.
    int64_t done_ = 0;
    int64_t total_ = 0;
    // Set by Yes to all; each SHFileOperation call starts without it.
    bool replaceAll_ = false;
    std::unique_ptr<backend::TProgressWindow> window_;
};

} // namespace

int SHFileOperation(SHFILEOPSTRUCT& Op)
{
    // A Func outside FO_MOVE to FO_RENAME is refused without a message box, before any file is
    // touched.
    if (Op.Func < FO_MOVE || Op.Func > FO_RENAME)
        return ERROR_INVALID_PARAMETER;
    return FileOperation(Op).Run();
}

} // namespace ui
