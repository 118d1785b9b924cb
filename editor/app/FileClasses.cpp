/*
 * Builds the file classes for shows, show lists and presets and writes them in two forms: default
 * values of keys under HKEY_CLASSES_ROOT, and a MIME package, desktop entries and icons in the
 * user's data folder. ClassKeys, MimeTypes and the entry builders are pure functions of the editor
 * path and the program folder, so the writers only pass their results on. Each writer catches
 * std::exception and returns quietly. RegisterFileClasses runs the registry part first and the
 * desktop part after it.
 */
#include "editor/app/FileClasses.h"

#include "editor/app/EditorStart.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Registry.h"

#include <exception>

namespace FileClasses {

namespace {

// The shell puts the file's name in place of %1. Quoting keeps a name with spaces as one argument,
// and Quoted("-b%1") keeps the flag and the name together in one argument.
std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

// The icons of the classes, by their places among the editor's icons: the
// show's, the show list's and the preset's; the player has one of its own.
constexpr const char* ShowIcon = "application-x-vistelo-show";
constexpr const char* ShowListIcon = "application-x-vistelo-list";
constexpr const char* PresetIcon = "application-x-vistelo-htmlpreset";
constexpr const char* EditorIcon = "vistelo";
constexpr const char* PlayerIcon = "vistelo-rollavin";

} // namespace

std::vector<TClassKey> ClassKeys(const std::string& EditorPath, const std::string& HomeDir)
{
    // HomeDir ends in "/", so appending the program name gives its full path.
    const std::string player = HomeDir + EditorStart::PlayerProgramName;
    const std::string openCommand = EditorPath + " " + Quoted("%1");
    const std::string backgroundCommand = EditorPath + " " + Quoted("-b%1");
    const std::string playCommand = player + " " + Quoted("%1");
    // Each extension's default value names a class key further down; for example ".vsf" points to
    // VisteloFile, whose Shell\Open\Command starts the editor. The ",0" to ",2" suffixes pick
    // icons by their position in the editor's program file.
    return {
        {".vsf", "VisteloFile"},
        {".vsl", "VisteloListFile"},
        {".HTMLPreset", "HTMLPreset"},
        {"HTMLPreset", "HTML-Einstellungen"},
        {"VisteloFile", "Vistelo"},
        {"VisteloFile\\Shell\\Open\\Command", openCommand},
        {"VisteloFile\\Shell\\Background", "Zufälliges Hintergrundbild"},
        {"VisteloFile\\Shell\\Background\\Command", backgroundCommand},
        {"VisteloFile\\Shell\\Show", "Vistelo abspielen"},
        {"VisteloFile\\Shell\\Show\\Command", playCommand},
        {"VisteloListFile", "Vistelo-Liste"},
        {"VisteloListFile\\Shell\\Open", "Vistelo-Liste abspielen"},
        {"VisteloListFile\\Shell\\Open\\Command", playCommand},
        {"VisteloFile\\DefaultIcon", EditorPath + ",0"},
        {"VisteloListFile\\DefaultIcon", EditorPath + ",1"},
        {"HTMLPreset\\DefaultIcon", EditorPath + ",2"},
    };
}

void RegisterRegistryClasses(const std::string& EditorPath, const std::string& HomeDir)
{
    TRegistry registry;
    try {
        registry.SetRootKey(HKEY_CLASSES_ROOT);
        for (const TClassKey& entry : ClassKeys(EditorPath, HomeDir)) {
            // The leading backslash makes the path absolute from the root key rather than relative
            // to a key left open. The true argument creates missing keys.
            if (!registry.OpenKey("\\" + entry.Key, true))
                return;
            // The empty value name writes the key's default value.
            registry.WriteString("", entry.Value);
            registry.CloseKey();
        }
    } catch (const std::exception&) {
        // Without rights on the classes the editor simply stays unregistered.
    }
}

std::vector<ui::TMimeType> MimeTypes()
{
    return {
        {ShowMimeType, "Vistelo", "*.vsf", ShowIcon},
        {ShowListMimeType, "Vistelo-Liste", "*.vsl", ShowListIcon},
        {PresetMimeType, "HTML-Einstellungen", "*.HTMLPreset", PresetIcon},
    };
}

ui::TDesktopEntry EditorDesktopEntry(const std::string& EditorPath, const std::string& HomeDir)
{
    // "-b%f" is one argument, as the registry's background command passes it.
    return {EditorEntry,
            "Vistelo",
            EditorIcon,
            {EditorPath, "%f"},
            {ShowMimeType},
            {{"Abspielen", "Vistelo abspielen", {HomeDir + EditorStart::PlayerProgramName, "%f"}},
             {"Hintergrundbild", "Zufälliges Hintergrundbild", {EditorPath, "-b%f"}}}};
}

ui::TDesktopEntry PlayerDesktopEntry(const std::string& HomeDir)
{
    return {PlayerEntry,
            "Vistelo abspielen",
            PlayerIcon,
            {HomeDir + EditorStart::PlayerProgramName, "%f"},
            {ShowListMimeType, ShowMimeType},
            {}};
}

// This relies on HomeDir's trailing "/".
std::string IconTheme(const std::string& HomeDir) { return HomeDir + "icons/hicolor"; }

void RegisterDesktopClasses(const std::string& EditorPath, const std::string& HomeDir, const std::string& DataHome,
                            const std::string& ConfigHome)
{
    try {
        ui::InstallMimePackage(DataHome, MimePackage, MimeTypes());
        ui::InstallDesktopEntry(DataHome, EditorDesktopEntry(EditorPath, HomeDir));
        ui::InstallDesktopEntry(DataHome, PlayerDesktopEntry(HomeDir));
        ui::InstallIcons(IconTheme(HomeDir), DataHome);
        ui::SetDefaultApplicationIfNone(ConfigHome, DataHome, ShowMimeType, EditorEntry);
        ui::SetDefaultApplicationIfNone(ConfigHome, DataHome, ShowListMimeType, PlayerEntry);
    } catch (const std::exception&) {
        // Any failure above also skips the database refresh, so it runs only after every file was
        // written.
        return;
    }
    ui::RefreshDesktopDatabases(DataHome);
}

void RegisterFileClasses(const std::string& EditorPath, const std::string& HomeDir)
{
    RegisterRegistryClasses(EditorPath, HomeDir);
    RegisterDesktopClasses(EditorPath, HomeDir, ui::UserDataHome(), ui::UserConfigHome());
}

} // namespace FileClasses
