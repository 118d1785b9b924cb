/*
 * Takes an exclusive, non-blocking flock on a per-user lock file and, once it is held, writes the
 * process id into it. HolderId reads that id back for a second start. The open descriptor keeps
 * the lock for the object's whole lifetime.
 */
#include "wallpaper/OnlyStartOnce.h"

#include "platform/rtl/SysPaths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace OnlyStartOnce {

std::string LockFileName()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or relative value falls back to the temporary folder.
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/" + InstanceName + ".lock";
    return rtl::TempDir() + InstanceName + "-" + std::to_string(::getuid()) + ".lock";
}

TInstanceLock::TInstanceLock(const std::string& FileName)
{
    const int fd = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK counts as another holder; any other failure leaves the program running
        // without the guard.
        otherRuns_ = errno == EWOULDBLOCK;
        ::close(fd);
        return;
    }
    fd_ = fd;
    // Without the id the guard holds all the same; a second start then
    // names no command.
    const std::string id = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const bool written = ::ftruncate(fd_, 0) == 0 &&
        ::write(fd_, id.data(), id.size()) == static_cast<ssize_t>(id.size());
}

long TInstanceLock::HolderId(const std::string& FileName)
{
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    char text[24] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return 0;
    char* end = nullptr;
    const long id = std::strtol(text, &end, 10);
    // Accepts only a positive number ended by the newline the holder writes, so an empty file or
    // digits without the newline give 0.
    return id > 0 && end != text && *end == '\n' ? id : 0;
}

TInstanceLock::~TInstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace OnlyStartOnce
