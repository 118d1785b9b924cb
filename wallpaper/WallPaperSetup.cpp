/*
 * Keeps the settings in namespace globals that are read from and written to an ini file in the
 * config folder. The quit password passes through Rot13 in both directions, so the globals hold it
 * in clear text.
 */
#include "wallpaper/WallPaperSetup.h"

#include "core/Tools.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysPaths.h"

namespace WallPaperSetup {

bool UseUserInterval = true;
std::int32_t UserInterval = 60000;
bool UseQuitPassword = false;
std::string QuitPassword;
std::string ShowFilename;
std::int32_t ShowPos = 0;

std::string IniFileName() { return rtl::ConfigDir() + IniName; }

void LoadSettings()
{
    TIniFile ini(IniFileName());
    UseUserInterval = ini.ReadBool(Section, "UseUserInterval", UseUserInterval);
    UserInterval = ini.ReadInteger(Section, "UserInterval", UserInterval);
    UseQuitPassword = ini.ReadBool(Section, "UseQuitPassword", UseQuitPassword);
    // The default is rotated before it is passed, so a missing key, rotated back, leaves the clear
    // password as it was.
    QuitPassword = Tools::Rot13(ini.ReadString(Section, "QuitPassword", Tools::Rot13(QuitPassword)));
    ShowFilename = ini.ReadString(Section, "VisteloFilename", ShowFilename);
    ShowPos = ini.ReadInteger(Section, "VisteloPos", ShowPos);
}

void SaveSettings()
{
    // The folder is made first, since a first save may find no config folder.
    rtl::ForceDirectories(rtl::ConfigDir());
    TIniFile ini(IniFileName());
    ini.WriteBool(Section, "UseUserInterval", UseUserInterval);
    ini.WriteInteger(Section, "UserInterval", UserInterval);
    ini.WriteBool(Section, "UseQuitPassword", UseQuitPassword);
    ini.WriteString(Section, "QuitPassword", Tools::Rot13(QuitPassword));
    ini.WriteString(Section, "VisteloFilename", ShowFilename);
    ini.WriteInteger(Section, "VisteloPos", ShowPos);
}

bool QuitPasswordMatches(const std::string& Typed)
{
    if (Typed == QuitPassword)
        return true;
    // Beyond exact equality, the stored text is turned back into its single-byte form. When those
    // bytes are valid UTF-8, they are the password as the editor saved it, and Typed is compared
    // with them.
    if (!rtl::FitsAnsi(QuitPassword))
        return false;
    const std::string asStored = rtl::Utf8ToAnsi(QuitPassword);
    return rtl::IsValidUtf8(asStored) && Typed == asStored;
}

void DefaultSettings()
{
    UseUserInterval = true;
    UserInterval = 60000;
    UseQuitPassword = false;
    QuitPassword.clear();
    ShowFilename.clear();
    ShowPos = 0;
}

} // namespace WallPaperSetup
