#include "editor/app/ShowRecovery.h"

#include "core/ContainerSave.h"
#include "core/ZOFileWinTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/rtl/SysPaths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <utility>

namespace ShowRecovery {
namespace {

namespace fs = std::filesystem;

constexpr const char* CopyExtension = ".vsf";

// A lock no other editor holds yet on the open file; false when one does.
bool LockedForUs(int fd) { return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

void Close(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A name no other editor's copy has: the time to the nanosecond and the
// process.
std::string FreshName()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return Folder() + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
        std::to_string(::getpid()) + CopyExtension;
}

// The name goes as its bytes: a path need not be text of any code page.
void WriteOrigin(c_zofilewintypes& File, const TOrigin& Origin)
{
    ContainerSave::WriteChunk(File, OriginChunk, [&] {
        File.write_int(static_cast<std::int32_t>(Origin.ShowFileName.size()));
        File.write_data(Origin.ShowFileName.data(), static_cast<std::int32_t>(Origin.ShowFileName.size()));
        File.write_bool(Origin.Untitled);
    });
}

// Only the user's own regular files: whatever else lies in the folder is
// not offered, whoever put it there.
bool OwnRegularFile(int fd)
{
    struct stat info { };
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink > 0;
}

} // namespace

std::string Folder() { return rtl::DataDir() + "recovery/"; }

TRecoveryFile::~TRecoveryFile() { Close(lock_); }

void TRecoveryFile::Write(const TConfigVistelo& Show, const TOrigin& Origin)
{
    const std::string folder = Folder();
    if (const std::string why = rtl::ForceFolderTellingWhy(folder); !why.empty())
        throw EWriteError(why);
    if (path_.empty())
        path_ = FreshName();
    int newLock = -1;
    try {
        ContainerSave::SaveContainer(path_, {VisteloFileVersion, VisteloFileFormat, VisteloFileVersion},
                                     [&](c_zofilewintypes& file) {
                                         Show.WriteChunks(file);
                                         WriteOrigin(file, Origin);
                                         // Locked before it takes the name, so no start sees it free.
                                         newLock = ::open(file.filename.c_str(), O_RDONLY | O_CLOEXEC);
                                         LockedForUs(newLock);
                                     });
    } catch (...) {
        Close(newLock);
        throw;
    }
    Close(lock_);
    lock_ = newLock;
}

void TRecoveryFile::Discard()
{
    if (path_.empty())
        return;
    ::unlink(path_.c_str());
    Close(lock_);
    path_.clear();
}

TWaitingCopy::TWaitingCopy(std::string Path, int Lock) : path_(std::move(Path)), lock_(Lock) { }

TWaitingCopy::~TWaitingCopy() { Close(lock_); }

TWaitingCopy::TWaitingCopy(TWaitingCopy&& Other) noexcept
    : path_(std::move(Other.path_)), lock_(std::exchange(Other.lock_, -1))
{ }

bool TWaitingCopy::Read(TVistelo& Show, TOrigin& Origin) const { return ReadCopy(path_, Show, Origin); }

void TWaitingCopy::Remove()
{
    ::unlink(path_.c_str());
    Close(lock_);
}

std::vector<TWaitingCopy> ClaimWaitingCopies()
{
    struct TFound {
        std::string Path;
        int Lock;
        fs::file_time_type Written;
    };
    std::vector<TFound> found;
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder(), failed)) {
        if (entry.path().extension() != CopyExtension)
            continue; // a save's staged file, or nothing of ours
        const std::string path = entry.path().string();
        int lock = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        // A copy another editor holds is its own, or is being offered there.
        if (!LockedForUs(lock) || !OwnRegularFile(lock)) {
            Close(lock);
            continue;
        }
        std::error_code unknown;
        found.push_back({path, lock, fs::last_write_time(entry.path(), unknown)});
    }
    std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) { return a.Written > b.Written; });
    std::vector<TWaitingCopy> copies;
    copies.reserve(found.size());
    for (TFound& copy : found)
        copies.emplace_back(std::move(copy.Path), copy.Lock);
    return copies;
}

} // namespace ShowRecovery
