/*
 * Reads and edits mimeapps.list text in memory, line by line. Each line is trimmed, and a
 * bracketed line switches whether the lines after it belong to the defaults group. DefaultOf
 * returns the first non-empty entry of a matching key line. WithDefault deletes the type's lines
 * in defaults groups and inserts one fresh line, creating the group when there is none.
 * UserListFiles only builds candidate paths and reads nothing.
 */
#include "platform/ui/MimeApps.h"

#include <cstdlib>
#include <sstream>

namespace ui::MimeApps {

namespace {

constexpr const char* DefaultGroup = "[Default Applications]";

std::string Trimmed(const std::string& text)
{
    // Carriage returns are trimmed too, so lists with CRLF endings parse; a blank line becomes "".
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string text)
{
    // Only ASCII letters are lowered.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Any line starting with '[' counts as a group header.
bool IsGroup(const std::string& line) { return !line.empty() && line.front() == '['; }

// The key of a "key=value" line, trimmed and in lower case; "" for any
// other line.
std::string KeyOf(const std::string& line)
{
    const std::size_t equals = line.find('=');
    // Comment lines and lines without '=' yield "", which never equals a real type.
    if (line.empty() || line.front() == '#' || equals == std::string::npos)
        return {};
    return Lower(Trimmed(line.substr(0, equals)));
}

// "a.desktop; ;b.desktop" gives "a.desktop"; ";;" gives "".
std::string FirstEntry(const std::string& value)
{
    std::istringstream entries(value);
    std::string entry;
    while (std::getline(entries, entry, ';'))
        if (!Trimmed(entry).empty())
            return Trimmed(entry);
    return {};
}

} // namespace

std::vector<std::string> UserListFiles(const std::string& ConfigHome, const std::string& DataHome)
{
    std::vector<std::string> desktops;
    // "GNOME:Unity" gives gnome and unity; names containing '/' are dropped. Unset, only the
    // general lists remain.
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    std::istringstream names(current ? current : "");
    std::string name;
    while (std::getline(names, name, ':'))
        if (!name.empty() && name.find('/') == std::string::npos)
            desktops.push_back(Lower(name));
    std::vector<std::string> files;
    // Paths are joined by plain concatenation, so both folders must end in '/'. With one desktop
    // there are four files: the config folder's desktop and general lists, then the data folder's
    // two.
    for (const std::string& folder : {ConfigHome, DataHome + "applications/"}) {
        for (const std::string& desktop : desktops)
            files.push_back(folder + desktop + "-mimeapps.list");
        files.push_back(folder + "mimeapps.list");
    }
    return files;
}

std::string DefaultOf(const std::string& Text, const std::string& MimeType)
{
    const std::string wanted = Lower(MimeType);
    bool inDefaults = false;
    for (const std::string& raw : Lines(Text)) {
        const std::string line = Trimmed(raw);
        if (IsGroup(line)) {
            // The header must match exactly after trimming, letter case included; a later repeat
            // of the group resumes it.
            inDefaults = line == DefaultGroup;
            continue;
        }
        if (inDefaults && KeyOf(line) == wanted) {
            const std::string entry = FirstEntry(line.substr(line.find('=') + 1));
            if (!entry.empty())
                return entry;
        }
    }
    return {};
}

std::string WithDefault(const std::string& Text, const std::string& MimeType, const std::string& FileId)
{
    const std::string wanted = Lower(MimeType);
    // The type is written in the case the caller gave; matching against existing lines ignores
    // case.
    const std::string newLine = MimeType + "=" + FileId + ";";
    std::vector<std::string> lines = Lines(Text);
    // The line goes after the last key of the defaults group; a line of the
    // same type without an entry gives way to it.
    std::size_t insertAt = lines.size();
    bool found = false;
    bool inDefaults = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = Trimmed(lines[i]);
        if (IsGroup(line)) {
            inDefaults = line == DefaultGroup;
            // An empty defaults group puts the new line right after its header.
            if (inDefaults && !found) {
                found = true;
                insertAt = i + 1;
            }
            continue;
        }
        if (!inDefaults || line.empty())
            continue;
        if (KeyOf(line) == wanted) {
            // Every matching line in a defaults group goes, with or without entries. --i makes the
            // following line, which moved into slot i, get checked next.
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            continue;
        }
        // Moves past each non-blank line of a defaults group, comments included, so the insert
        // lands after the last one.
        if (insertAt <= i + 1)
            insertAt = i + 1;
    }
    if (!found) {
        // A blank separator line comes before a newly appended group header, and the new line goes
        // at the very end.
        if (!lines.empty() && !Trimmed(lines.back()).empty())
            lines.emplace_back();
        lines.emplace_back(DefaultGroup);
        insertAt = lines.size();
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
    std::string out;
    // Every line, the last included, ends in "\n".
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

} // namespace ui::MimeApps
