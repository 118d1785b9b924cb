#pragma once

// A folder the test process may not write into, for the duration of a
// scope: its permission bits lose every write bit, and when the tests run as
// root the calling thread also gives up the capabilities that would let it
// write anyway. Capabilities belong to a thread, so only the thread that
// made the object is bound, and everything is put back afterwards.

#include <filesystem>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testenv {

class TNoWriteRights {
public:
    explicit TNoWriteRights(std::filesystem::path folder) : folder_(std::move(folder))
    {
        savedPerms_ = std::filesystem::status(folder_).permissions();
        std::filesystem::permissions(folder_,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                         std::filesystem::perms::group_read | std::filesystem::perms::group_exec);
        if (geteuid() != 0)
            return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~TNoWriteRights()
    {
        if (dropped_)
            syscall(SYS_capset, &header_, saved_);
        std::filesystem::permissions(folder_, savedPerms_);
    }
    TNoWriteRights(const TNoWriteRights&) = delete;
    TNoWriteRights& operator=(const TNoWriteRights&) = delete;

    // False when the process could not give up its rights (a root without
    // the call): the folder is then still writable.
    bool Bound() const { return geteuid() != 0 || dropped_; }

private:
    std::filesystem::path folder_;
    std::filesystem::perms savedPerms_{};
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

} // namespace testenv
