/*
 * Turns a daemon's "-window-id <id>" into the module's "/p <decimal number>". Translate looks for
 * the first such switch, and Preview parses its id; a list without it is returned unchanged.
 */
#include "screensaver/launcher/DaemonArguments.h"

#include "screensaver/WindowId.h"

#include <cstdint>
#include <optional>

namespace DaemonArguments {

namespace {

std::vector<std::string> Preview(const std::string& Id, std::string& Error)
{
    const std::optional<std::uint32_t> window = WindowId::ParseWindowId(Id);
    if (!window) {
        Error = "\"" + Id + "\" ist keine Fensternummer";
        return {};
    }
    // "0x2a00007" becomes {"/p", "44040199"}.
    return {"/p", std::to_string(*window)};
}

} // namespace

std::vector<std::string> Translate(const std::vector<std::string>& Args, std::string& Error)
{
    Error.clear();
    for (std::size_t i = 0; i < Args.size(); ++i) {
        if (Args[i] == "-window-id" || Args[i] == "--window-id") {
            if (i + 1 == Args.size()) {
                Error = "-window-id braucht eine Fensternummer";
                return {};
            }
            // Every other argument is dropped once "-window-id" is found.
            return Preview(Args[i + 1], Error);
        }
    }
    return Args;
}

} // namespace DaemonArguments
