// The running program's id that a second start reads from the lock file.
#include <cstdint>

#include "fuzz/BytesInFile.h"
#include "wallpaper/OnlyStartOnce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WithBytesInFile(data, size, "wallpaper_lockfile",
                    [](const std::string& name) { (void)OnlyStartOnce::TInstanceLock::HolderId(name); });
    return 0;
}
