#pragma once

// The desktop's file classes, by its shared standards: MIME types in the
// user's shared MIME database, desktop entries (with their actions) that
// open them, icons in the user's hicolor theme, and the user's default
// application of a type in mimeapps.list. Everything goes into the user's
// own folders; nothing of the system's is touched.

#include <string>
#include <vector>

namespace ui {

// A file type of the shared MIME database, recognised by one glob.
struct TMimeType {
    std::string Type;    // "application/x-..."
    std::string Comment; // what the desktop calls it
    std::string Glob;    // "*.ext"
    std::string Icon;    // an icon name of the theme
};

// A command of a desktop entry: a program file and its arguments in the
// entry's own syntax ("%f", "-b%f"), written unquoted.
struct TDesktopCommand {
    std::string Program;
    std::string Arguments;
};

// An action a desktop entry offers beside opening ("Desktop Action").
struct TDesktopAction {
    std::string Id; // letters and digits only
    std::string Name;
    TDesktopCommand Command;
};

struct TDesktopEntry {
    std::string FileId; // "name.desktop"
    std::string Name;
    std::string Icon;
    TDesktopCommand Command;
    std::vector<std::string> MimeTypes;
    std::vector<TDesktopAction> Actions;
};

// The user's data folder ($XDG_DATA_HOME, else ~/.local/share) and
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), each with a
// trailing "/".
std::string UserDataHome();
std::string UserConfigHome();

// The texts of a MIME package and of a desktop entry.
std::string MimePackageText(const std::vector<TMimeType>& Types);
std::string DesktopEntryText(const TDesktopEntry& Entry);
// A program file as an Exec argument: "%" doubled, and quoted (with the
// characters that quoting reserves escaped) when it holds a character the
// format reserves.
std::string QuoteExecArgument(const std::string& Argument);

// Where the files go below DataHome.
std::string MimePackageFile(const std::string& DataHome, const std::string& Package);
std::string DesktopEntryFile(const std::string& DataHome, const std::string& FileId);

// Write the package and the entry (atomically, folders made as needed);
// an ERtlError (or another Exception) when a file cannot be written.
void InstallMimePackage(const std::string& DataHome, const std::string& Package, const std::vector<TMimeType>& Types);
void InstallDesktopEntry(const std::string& DataHome, const TDesktopEntry& Entry);
// Copies a hicolor icon tree ("<size>/<context>/<name>.png" below
// SourceTheme) into the user's hicolor theme, leaving files that are the
// same already. A missing SourceTheme copies nothing.
void InstallIcons(const std::string& SourceTheme, const std::string& DataHome);

// The user's default application of a MIME type: the first desktop entry
// that the user's mimeapps.list files name for it, in the order the
// desktop reads them; "" when the user has named none.
std::string UserDefaultApplication(const std::string& ConfigHome, const std::string& DataHome,
                                   const std::string& MimeType);
// Names FileId the default of MimeType in ConfigHome's mimeapps.list, only
// when the user has no default for it yet; true when it was written. The
// rest of the file stays as it was.
bool SetDefaultApplicationIfNone(const std::string& ConfigHome, const std::string& DataHome,
                                 const std::string& MimeType, const std::string& FileId);

// Starts update-mime-database and update-desktop-database on the user's
// folders where they are installed, so the desktop sees the new classes.
void RefreshDesktopDatabases(const std::string& DataHome);

} // namespace ui
