/*
 * Registers file classes for the user by the freedesktop standards: a shared-MIME XML package,
 * desktop entries with their actions, hicolor PNG icons and a default application in
 * mimeapps.list, all under the XDG data and configuration folders. The text builders escape every
 * value for its format, and the Install functions hand the text to WriteFile, which makes the
 * folders and writes atomically. SetDefaultApplicationIfNone first asks UserDefaultApplication, so
 * a default the user already has is kept. RefreshDesktopDatabases runs the update tools, where
 * PATH has them, over the folders the installs have written.
 */
#include "platform/ui/ShellClasses.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Files.h"
#include "platform/ui/MimeApps.h"
#include "platform/ui/ShellApi.h"

namespace fs = std::filesystem;

namespace ui {

namespace {

// The variable counts only when it holds an absolute path; otherwise the fallback goes below HOME,
// or below /tmp when HOME is unset or empty. Example: with XDG_DATA_HOME unset and HOME=/home/u,
// the result is "/home/u/.local/share/".
std::string Folder(const char* variable, const char* fallbackBelowHome)
{
    const char* value = std::getenv(variable);
    if (value && *value == '/')
        return rtl::IncludeTrailingPathDelimiter(value);
    const char* home = std::getenv("HOME");
    return rtl::IncludeTrailingPathDelimiter(home && *home ? home : "/tmp") + fallbackBelowHome;
}

// Text for XML character data and attribute values.
std::string Xml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A string value of a desktop entry: the characters the format escapes.
std::string EntryValue(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// The program is quoted and the arguments are kept as given, field codes included, and then the
// whole line is escaped as a string value. Example: /a$b becomes "/a\$b" and is stored as
// "/a\\$b".
std::string ExecValue(const TDesktopCommand& command)
{
    std::string exec = QuoteExecArgument(command.Program);
    if (!command.Arguments.empty())
        exec += " " + command.Arguments;
    return EntryValue(exec);
}

void WriteFile(const std::string& fileName, const std::string& bytes)
{
    rtl::ForceDirectories(rtl::ExtractFileDir(fileName));
    rtl::WriteFileAtomically(fileName, bytes);
}

// The whole file, or nothing when it is missing, unreadable or larger than
// any file of its kind would be.
std::optional<std::string> ReadSmallFile(const std::string& fileName, std::uintmax_t limit)
{
    // The size is checked before anything is read, so an oversized file is never loaded, and a
    // missing file ends here through the error code.
    std::error_code error;
    const std::uintmax_t size = fs::file_size(fileName, error);
    if (error || size > limit)
        return std::nullopt;
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// 4 << 20 is 4,194,304 bytes.
constexpr std::uintmax_t IconSizeLimit = 4 << 20;

// A program of PATH, as its full file name; "" when it is not installed.
std::string FindOnPath(const std::string& program)
{
    // Takes the first PATH folder that holds an executable file of that name. Empty entries are
    // skipped, and an unset PATH finds nothing.
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string file = rtl::IncludeTrailingPathDelimiter(folder) + program;
        if (!folder.empty() && ::access(file.c_str(), X_OK) == 0)
            return file;
    }
    return {};
}

// A missing tool is silently passed over; Launch gets the tool's file and the folder.
void RunWhereInstalled(const std::string& program, const std::string& folder)
{
    const std::string file = FindOnPath(program);
    if (!file.empty())
        Launch({{file, folder}, {}});
}

} // namespace

std::string UserDataHome() { return Folder("XDG_DATA_HOME", ".local/share/"); }

std::string UserConfigHome() { return Folder("XDG_CONFIG_HOME", ".config/"); }

// Example: a type with no Icon gets only its comment and glob elements, and an empty Types gives
// an empty mime-info element.
std::string MimePackageText(const std::vector<TMimeType>& Types)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const TMimeType& type : Types) {
        text += "  <mime-type type=\"" + Xml(type.Type) + "\">\n";
        text += "    <comment>" + Xml(type.Comment) + "</comment>\n";
        if (!type.Icon.empty())
            text += "    <icon name=\"" + Xml(type.Icon) + "\"/>\n";
        text += "    <glob pattern=\"" + Xml(type.Glob) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    return text + "</mime-info>\n";
}

std::string DesktopEntryText(const TDesktopEntry& Entry)
{
    // Name, Icon and each Exec are escaped, but the MimeType and Actions lists are written as
    // given, each item ended by ";".
    std::string text = "[Desktop Entry]\nType=Application\nName=" + EntryValue(Entry.Name) + "\n";
    if (!Entry.Icon.empty())
        text += "Icon=" + EntryValue(Entry.Icon) + "\n";
    text += "Exec=" + ExecValue(Entry.Command) + "\n";
    if (!Entry.MimeTypes.empty()) {
        text += "MimeType=";
        for (const std::string& type : Entry.MimeTypes)
            text += type + ";";
        text += "\n";
    }
    if (!Entry.Actions.empty()) {
        text += "Actions=";
        for (const TDesktopAction& action : Entry.Actions)
            text += action.Id + ";";
        text += "\n";
    }
    // The classes open files; the programs are not offered in menus of their own.
    text += "Terminal=false\nNoDisplay=true\n";
    // Each action gets its own group after the main one, with the Id it has in the Actions list.
    for (const TDesktopAction& action : Entry.Actions)
        text += "\n[Desktop Action " + action.Id + "]\nName=" + EntryValue(action.Name) +
            "\nExec=" + ExecValue(action.Command) + "\n";
    return text;
}

std::string QuoteExecArgument(const std::string& Argument)
{
    // A percent sign would start a field code.
    std::string out;
    for (char c : Argument)
        out += c == '%' ? std::string("%%") : std::string(1, c);
    // Quoted only where the format asks for it: some readers of the entries
    // take the first word as it stands to find the program.
    if (out.find_first_of(" \t\n\"'\\><~|&;$*?#`") == std::string::npos && !out.empty())
        return out;
    // Example: "my app" holds a space and becomes "\"my app\"", while "50%" becomes 50%% unquoted.
    // An empty argument becomes "" so that it still counts as an argument.
    std::string quoted = "\"";
    for (char c : out) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// DataHome must end in "/", as UserDataHome returns it.
std::string MimePackageFile(const std::string& DataHome, const std::string& Package)
{
    return DataHome + "mime/packages/" + Package + ".xml";
}

std::string DesktopEntryFile(const std::string& DataHome, const std::string& FileId)
{
    return DataHome + "applications/" + FileId;
}

void InstallMimePackage(const std::string& DataHome, const std::string& Package, const std::vector<TMimeType>& Types)
{
    WriteFile(MimePackageFile(DataHome, Package), MimePackageText(Types));
}

void InstallDesktopEntry(const std::string& DataHome, const TDesktopEntry& Entry)
{
    WriteFile(DesktopEntryFile(DataHome, Entry.FileId), DesktopEntryText(Entry));
}

// Files other than PNG, and files that can't be read or exceed the limit, are skipped, and so is a
// file whose relative path can't be made. Each path below SourceTheme is kept below icons/hicolor.
// A failure of the walk itself ends it.
void InstallIcons(const std::string& SourceTheme, const std::string& DataHome)
{
    std::error_code error;
    if (!fs::is_directory(SourceTheme, error))
        return;
    const fs::path target = fs::path(DataHome) / "icons" / "hicolor";
    for (auto it = fs::recursive_directory_iterator(SourceTheme, error); !error && it != fs::end(it);
         it.increment(error)) {
        if (!it->is_regular_file(error) || it->path().extension() != ".png")
            continue;
        const std::optional<std::string> bytes = ReadSmallFile(it->path().string(), IconSizeLimit);
        if (!bytes)
            continue;
        const std::string destination = (target / fs::relative(it->path(), SourceTheme, error)).string();
        // A missing destination reads as nullopt, which differs from the source bytes, so it is
        // written; an identical copy is left alone.
        if (error || ReadSmallFile(destination, IconSizeLimit) == bytes)
            continue;
        WriteFile(destination, *bytes);
    }
}

std::string UserDefaultApplication(const std::string& ConfigHome, const std::string& DataHome,
                                   const std::string& MimeType)
{
    // The files are tried in MimeApps::UserListFiles order, unreadable ones are skipped, and the
    // first file naming a default wins.
    for (const std::string& file : MimeApps::UserListFiles(ConfigHome, DataHome)) {
        const std::optional<std::string> text = ReadSmallFile(file, MimeApps::SizeLimit);
        if (!text)
            continue;
        const std::string entry = MimeApps::DefaultOf(*text, MimeType);
        if (!entry.empty())
            return entry;
    }
    return {};
}

bool SetDefaultApplicationIfNone(const std::string& ConfigHome, const std::string& DataHome,
                                 const std::string& MimeType, const std::string& FileId)
{
    if (!UserDefaultApplication(ConfigHome, DataHome, MimeType).empty())
        return false;
    // A mimeapps.list that doesn't exist yet starts from empty text.
    const std::string file = ConfigHome + "mimeapps.list";
    std::string text;
    if (rtl::FileExists(file)) {
        // A list that cannot be read whole is left alone rather than replaced.
        const std::optional<std::string> existing = ReadSmallFile(file, MimeApps::SizeLimit);
        if (!existing)
            return false;
        text = *existing;
    }
    WriteFile(file, MimeApps::WithDefault(text, MimeType, FileId));
    return true;
}

void RefreshDesktopDatabases(const std::string& DataHome)
{
    // The MIME database is refreshed first, then the desktop entries.
    RunWhereInstalled("update-mime-database", DataHome + "mime");
    RunWhereInstalled("update-desktop-database", DataHome + "applications");
}

} // namespace ui
