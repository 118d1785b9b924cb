#include "platform/rtl/AtomicFile.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rtl {

namespace {

// The file a link points at, so saving through a link keeps the link.
std::string FollowLinks(const std::string& path)
{
    struct stat info { };
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    // A dangling link: write the file it names.
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return path;
    const std::string link(target, static_cast<size_t>(length));
    if (link.front() == '/')
        return link;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ErrorText(const std::string& what, const std::string& path, int error)
{
    return what + " \"" + path + "\": " + std::strerror(error);
}

constexpr std::string_view StagedMark = ".tmp";

// The staged file gets the permission bits of the file it replaces, once it
// is filled (a read-only file is replaced too). Returns 0 or an errno value.
int TakeOverMode(const std::string& stagedPath, const std::string& target)
{
    struct stat info { };
    if (stat(target.c_str(), &info) != 0)
        return 0;
    return chmod(stagedPath.c_str(), info.st_mode & 07777) == 0 ? 0 : errno;
}

// A new empty file beside the target, named after it; its name is returned
// in stagedPath. It is created with the bits 0666 less the process's umask.
void CreateStagedFile(const std::string& target, std::string& stagedPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
        stagedPath = target + std::string(StagedMark) + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int fd = open(stagedPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return;
        }
        const int error = errno;
        if (error != EEXIST || attempt == 100)
            throw EFCreateError(ErrorText("Cannot create file", target, error), error);
    }
}

// 0 when every byte was written, else the errno of the failure.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

// Writes bytes into the staged file; 0 or the errno of the failure.
int FillWith(const std::string& stagedPath, std::string_view bytes)
{
    const int fd = open(stagedPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, bytes);
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Puts the staged file's bytes on the disk; 0 or the errno of the failure.
int SyncFile(const std::string& stagedPath)
{
    const int fd = open(stagedPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = fsync(fd) == 0 ? 0 : errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // the rename is done; only its durability across a crash is weaker
    fsync(fd);
    close(fd);
}

// The process id in the name of a file staged for target ("<target
// name>.tmp<pid>-<n>"), or 0 when the name is not of that form.
pid_t StagingProcess(std::string_view name, std::string_view targetName)
{
    if (!name.starts_with(targetName))
        return 0;
    name.remove_prefix(targetName.size());
    if (!name.starts_with(StagedMark))
        return 0;
    name.remove_prefix(StagedMark.size());
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size())
        return 0;
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1)) || dash > 9)
        return 0;
    return static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
}

bool ProcessIsGone(pid_t pid) { return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

// The names in the folder (none when it cannot be read).
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return names;
    while (const dirent* entry = readdir(listing))
        names.emplace_back(entry->d_name);
    closedir(listing);
    return names;
}

// Removes those of the names that saves of target left when they were
// killed part-way.
void RemoveStaleStagedFiles(const std::string& target, const std::vector<std::string>& names)
{
    const auto slash = target.rfind('/');
    const std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    for (const std::string& name : names) {
        const pid_t pid = StagingProcess(name, targetName);
        if (pid > 0 && ProcessIsGone(pid))
            unlink((prefix + name).c_str());
    }
}

// A staged file beside target, filled by Fill; removed again when Fill raises.
std::string StagedCopy(const std::string& target, const std::function<void(const std::string&)>& Fill)
{
    std::string stagedPath;
    CreateStagedFile(target, stagedPath);
    try {
        Fill(stagedPath);
    } catch (...) {
        unlink(stagedPath.c_str());
        throw;
    }
    return stagedPath;
}

// Moves the filled staged file over the target; on failure removes it and
// raises. With flushBytes the staged file reaches the disk first, so a crash
// leaves the old file or the new one, never an empty one.
void PutInPlace(const std::string& stagedPath, const std::string& target, bool flushBytes)
{
    int error = TakeOverMode(stagedPath, target);
    if (error == 0 && flushBytes)
        error = SyncFile(stagedPath);
    if (error != 0) {
        unlink(stagedPath.c_str());
        throw EWriteError(ErrorText("Cannot write file", target, error), error);
    }
    if (rename(stagedPath.c_str(), target.c_str()) != 0) {
        error = errno;
        unlink(stagedPath.c_str());
        throw EWriteError(ErrorText("Cannot replace file", target, error), error);
    }
}

bool Exists(const std::string& path)
{
    struct stat info { };
    return lstat(path.c_str(), &info) == 0;
}

} // namespace

void RemoveStaleStagedFiles(const std::string& path)
{
    const std::string target = FollowLinks(path);
    RemoveStaleStagedFiles(target, NamesIn(FolderOf(target)));
}

void ReplaceFileAtomically(const std::string& path, const std::function<void(const std::string& stagedPath)>& Fill)
{
    const std::string target = FollowLinks(path);
    RemoveStaleStagedFiles(target, NamesIn(FolderOf(target)));
    PutInPlace(StagedCopy(target, Fill), target, true);
    SyncFolder(FolderOf(target));
}

TFolderBatch::TFolderBatch() = default;

TFolderBatch::~TFolderBatch() = default;

void TFolderBatch::Replace(const std::string& path, const std::function<void(const std::string& stagedPath)>& Fill)
{
    const std::string target = FollowLinks(path);
    const std::string folder = FolderOf(target);
    auto listed = names_.find(folder);
    if (listed == names_.end())
        listed = names_.emplace(folder, NamesIn(folder)).first;
    RemoveStaleStagedFiles(target, listed->second);
    const bool replacing = Exists(target);
    PutInPlace(StagedCopy(target, Fill), target, replacing);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    ReplaceFileAtomically(path, [&](const std::string& stagedPath) {
        if (const int error = FillWith(stagedPath, bytes); error != 0)
            throw EWriteError(ErrorText("Cannot write file", FollowLinks(path), error), error);
    });
}

} // namespace rtl
