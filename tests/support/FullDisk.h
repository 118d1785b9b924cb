#pragma once

// A full disk for a test: the body runs in a child process that mounts a
// small file system of its own (64 KiB) on a folder, in a mount namespace of
// its own, so nothing outside the child sees it. The child may not mount
// where the tests run without the right to make namespaces; callers skip
// then.

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testenv {

// What RunOnAFullDisk returns when the child could not mount the file system.
inline constexpr int NoFullDisk = 77;

// Runs body (returning an exit code) in a child with the small file system
// mounted on folder; the child's exit code, NoFullDisk when it could not
// mount, -1 when it did not end normally. The child shares nothing written
// in memory with the caller: results come back only through the exit code.
template <class Body> int RunOnAFullDisk(const std::string& folder, Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(NoFullDisk);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testenv
