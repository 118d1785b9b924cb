// Feeds arbitrary bytes to the reader of programs' and libraries' dynamic
// sections, as the CD assistant reads the player's files and every library
// they need.
#include "platform/rtl/ElfFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzOutcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const rtl::ElfReadResult result = rtl::ReadElfDynamicInfo(Data, Size);
    if (result.Refusal != rtl::erNone) {
        ReportFuzzOutcome("refused " + std::to_string(result.Refusal));
        return 0;
    }
    size_t names = result.Info.SoName.size() + result.Info.RPath.value_or("").size() +
        result.Info.RunPath.value_or("").size();
    for (const std::string& needed : result.Info.Needed)
        names += needed.size();
    ReportFuzzOutcome("read " + std::to_string(result.Info.Needed.size()) + " needed, " + std::to_string(names) +
                      " bytes of names");
    return 0;
}
