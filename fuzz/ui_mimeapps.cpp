// Feeds arbitrary bytes to the reader of the user's mimeapps.list as the
// list, asks it for a default, and checks that a default written into the
// list is the one read back, with every other default unchanged.
#include "platform/ui/MimeApps.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > ui::MimeApps::SizeLimit)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string other = ui::MimeApps::DefaultOf(text, "image/png");
    const std::string written = ui::MimeApps::WithDefault(text, "application/x-vistelo-show", "vistelo.desktop");
    if (ui::MimeApps::DefaultOf(written, "application/x-vistelo-show") != "vistelo.desktop")
        std::abort();
    if (ui::MimeApps::DefaultOf(written, "image/png") != other)
        std::abort();
    return 0;
}
