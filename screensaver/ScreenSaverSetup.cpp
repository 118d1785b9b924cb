#include "screensaver/ScreenSaverSetup.h"

#include "core/Setup.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SaveErrors.h"

#include <exception>
#include <functional>

namespace ScreenSaverSetup {

const char* const SettingsKey = "\\Software\\Ostrelind\\VisteloScreenSaver\\1.0";

bool Mute = false;
std::string Filename;
bool IgnoreOtherApplications = false;

namespace {

// One value's read or write; a failure skips that value only.
void Guarded(const std::function<void()>& Access)
{
    try {
        Access();
    } catch (const std::exception&) {
    }
}

} // namespace

void ReadScreenSaverSettings()
{
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(SettingsKey))
        return;
    Guarded([&] { Mute = reg.ReadBool("Mute"); });
    Guarded([&] {
        // A string is read only where one is stored: a missing value keeps the file.
        if (reg.ValueExists("Filename"))
            Filename = reg.ReadString("Filename");
    });
    Guarded([&] { IgnoreOtherApplications = reg.ReadBool("IgnoreOtherApplications"); });
}

std::string WriteScreenSaverSettings()
{
    // Each value is tried even after one failed; the first failure says why.
    std::string why;
    const auto write = [&why](const std::function<void()>& Access) {
        try {
            Access();
        } catch (const std::exception& failure) {
            if (why.empty())
                why = rtl::SaveErrorReason(rtl::SaveErrorCode(failure));
        }
    };
    TRegistry reg;
    write([&] {
        if (!reg.KeyExists(SettingsKey))
            reg.CreateKey(SettingsKey);
    });
    if (!reg.OpenKey(SettingsKey, false))
        return why.empty() ? rtl::SaveErrorReason(0) : why;
    write([&] { reg.WriteBool("Mute", Mute); });
    write([&] { reg.WriteString("Filename", Filename); });
    write([&] { reg.WriteBool("IgnoreOtherApplications", IgnoreOtherApplications); });
    write([&] { reg.WriteString("Path", Setup::HomeDir); });
    return why;
}

} // namespace ScreenSaverSetup
