#pragma once

// The shell file classes of show files (".vsf"), show lists (".vsl") and HTML
// presets (".HTMLPreset"): written on every orderly close of the editor into
// the registry's HKEY_CLASSES_ROOT, and for the desktop as MIME types, two
// desktop entries and icons in the user's own folders. Opening a show edits
// it; the editor's entry also offers to play it ("Vistelo abspielen") and to
// make a random picture of it the wallpaper ("Zufälliges Hintergrundbild").
// Opening a show list plays it. A preset has a type and an icon, but no
// program that opens it, as in the registry's classes.

#include <string>
#include <vector>

#include "platform/ui/ShellClasses.h"

namespace FileClasses {

// One default value of a class key.
struct TClassKey {
    std::string Key;
    std::string Value;
};

// The keys and default values, in the order they are written. EditorPath is
// the editor's program file, HomeDir the program folder with its trailing "/".
std::vector<TClassKey> ClassKeys(const std::string& EditorPath, const std::string& HomeDir);

// Writes ClassKeys under HKEY_CLASSES_ROOT; the first write that fails ends
// the registration silently.
void RegisterRegistryClasses(const std::string& EditorPath, const std::string& HomeDir);

inline constexpr const char* ShowMimeType = "application/x-vistelo-show";
inline constexpr const char* ShowListMimeType = "application/x-vistelo-list";
inline constexpr const char* PresetMimeType = "application/x-vistelo-htmlpreset";
inline constexpr const char* EditorEntry = "vistelo.desktop";
inline constexpr const char* PlayerEntry = "vistelo-rollavin.desktop";
// The MIME package's name below mime/packages.
inline constexpr const char* MimePackage = "vistelo";

std::vector<ui::TMimeType> MimeTypes();
ui::TDesktopEntry EditorDesktopEntry(const std::string& EditorPath, const std::string& HomeDir);
ui::TDesktopEntry PlayerDesktopEntry(const std::string& HomeDir);
// The icons the build draws beside the programs, as a hicolor tree.
std::string IconTheme(const std::string& HomeDir);

// Writes the MIME package, the two desktop entries and the icons into
// DataHome, makes the editor the default of shows and the player the default
// of show lists in ConfigHome's mimeapps.list where the user has no default
// of their own, and brings the desktop's databases up to date. Failures are
// silent, like those of the registry classes.
void RegisterDesktopClasses(const std::string& EditorPath, const std::string& HomeDir, const std::string& DataHome,
                            const std::string& ConfigHome);

// Both: the registry classes and the desktop's, in the user's folders.
void RegisterFileClasses(const std::string& EditorPath, const std::string& HomeDir);

} // namespace FileClasses
