// The copy of unsaved work a session's end left: bytes of any kind are read
// as a copy. A damaged or foreign file is refused (false, the show empty),
// never a crash, a hang or a huge allocation; a copy that reads names a show.
#include <cstdint>
#include <string>

#include "core/VisteloNPics.h"
#include "editor/app/ShowRecovery.h"
#include "fuzz/BytesInFile.h"
#include "fuzz/FuzzOutcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WithBytesInFile(data, size, "vistelo_recovery", [](const std::string& name) {
        TVistelo show;
        ShowRecovery::TOrigin origin;
        const bool read = ShowRecovery::ReadCopy(name, show, origin);
        if (read && origin.ShowFileName.empty())
            __builtin_trap();
        if (!read && (show.Count != 0 || !origin.ShowFileName.empty()))
            __builtin_trap();
        ReportFuzzOutcome(read ? "copy of \"" + origin.ShowFileName + "\" with " + std::to_string(show.Count) +
                                  " pictures" + (origin.Untitled ? ", untitled" : "")
                               : std::string("refused"));
    });
    return 0;
}
