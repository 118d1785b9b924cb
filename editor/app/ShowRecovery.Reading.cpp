// Reading a copy: its origin chunk, then the show as the show reader reads
// it. A copy is an outside file like any other: nothing in it is trusted.

#include "editor/app/ShowRecovery.h"

#include "core/ZOFileWinTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ShowRecovery {
namespace {

// A path longer than the system takes is no show's name.
constexpr std::int32_t LongestName = 4096;

// The origin chunk of a show file; false when there is none or it is bad.
bool ReadOrigin(const std::string& Path, TOrigin& Origin)
{
    try {
        c_zofilewintypes file(Path, zoRead);
        if (file.header.format != VisteloFileFormat)
            return false;
        for (std::int32_t i = 0; i < file.chunkcount; ++i) {
            const std::int64_t start = file.get_file_position();
            s_chunk_header chunk;
            file.read_chunk_header(chunk);
            if (chunk.id == OriginChunk) {
                const std::int32_t length = file.read_int();
                if (length <= 0 || length > LongestName)
                    return false;
                const std::vector<std::uint8_t> name = file.read_bytes(length);
                Origin.ShowFileName.assign(name.begin(), name.end());
                Origin.Untitled = file.read_bool();
                return Origin.ShowFileName.find('\0') == std::string::npos;
            }
            file.set_file_position(start + chunk.length);
        }
    } catch (const EZOFileError&) {
    }
    return false;
}

} // namespace

bool ReadCopy(const std::string& Path, TVistelo& Show, TOrigin& Origin)
{
    TOrigin origin;
    if (!ReadOrigin(Path, origin) || Show.LoadFromFile(Path, false, false) != dlrOK)
        return false;
    Origin = std::move(origin);
    return true;
}

} // namespace ShowRecovery
