// Feeds arbitrary text to the reader of the loader's configuration, every
// "include" line naming the same text again, so nesting and repetition are
// bounded by the reader, not by the input.
#include "platform/rtl/SharedLibraries.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzOutcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    const std::vector<std::string> folders = rtl::FoldersOfLoaderConfig(text, [&](const std::string&) {
        return std::vector<std::string>{text, text};
    });
    for (const std::string& folder : folders)
        rtl::RunPathFolders(folder + ":$ORIGIN/" + folder, "/origin");
    ReportFuzzOutcome(std::to_string(folders.size()) + " folders");
    return 0;
}
