/*
 * Shows one folder path as a small tree in a plain list box, with a parallel list paths_ giving
 * each item's full folder so that an item index maps straight to a path. SetDirectory first
 * settles on an existing folder, then Update rebuilds both lists: the chain from the root down to
 * the current folder, followed by that folder's sub-folders. A double click on an item or Enter on
 * the selection opens the item's folder through OpenItem. Filesystem calls use error codes
 * throughout, so unreadable folders shorten the listing rather than throwing.
 */
#include "editor/controls/DirectoryListBox.h"

#include <algorithm>
#include <filesystem>

IMPLEMENT_CLASS(TDirectoryListBox)

namespace {

namespace fs = std::filesystem;

// The folder's sub-folders in name order; hidden ones and those that cannot
// be read are left out.
std::vector<std::string> SubFolders(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The first error, at opening or while stepping, ends the loop, keeping the names found so
    // far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        // A leading dot counts as hidden; an entry whose kind cannot be read counts as not a
        // folder.
        if (!name.empty() && name.front() != '.' && it->is_directory(kindError))
            names.push_back(name);
    }
    // Plain byte order, so "Zeta" sorts before "alpha".
    std::sort(names.begin(), names.end());
    return names;
}

std::string ExistingFolder(std::string folder)
{
    std::error_code error;
    // Dot segments are resolved as text, e.g. "/a/b/../c" becomes "/a/c".
    fs::path path = fs::path(folder).lexically_normal();
    // Climbs until a folder exists, e.g. "/home/x/gone/deeper" gives "/home/x"; a relative path
    // that runs out of parents ends up as "/".
    while (!path.empty() && !fs::is_directory(path, error) && path != path.root_path())
        path = path.parent_path();
    std::string text = path.empty() ? std::string("/") : path.string();
    // Trailing slashes that normalising keeps are dropped, e.g. "/a/b/" becomes "/a/b", while "/"
    // stays.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TListBox(AOwner)
{
    std::error_code error;
    const fs::path start = fs::current_path(error);
    SetDirectory(error ? std::string("/") : start.string());
}

void TDirectoryListBox::SetDirectory(const std::string& Value)
{
    const std::string folder = ExistingFolder(Value.empty() ? "/" : Value);
    // Update runs even without a change, so setting the same folder rereads it; only OnChange
    // depends on the comparison.
    const bool changed = folder != directory_;
    directory_ = folder;
    Update();
    if (changed && OnChange)
        OnChange(this);
}

void TDirectoryListBox::Update()
{
    paths_.clear();
    Items().BeginUpdate();
    Items().Clear();
    // The path down to the current folder, one step deeper per level.
    std::string path = "/";
    int depth = 0;
    auto add = [this](const std::string& text, const std::string& folder, int level) {
        // Two spaces per level mark the depth; items and paths_ grow together to keep indices
        // aligned.
        Items().Add(std::string(static_cast<size_t>(level) * 2, ' ') + text);
        paths_.push_back(folder);
    };
    // For "/home/ann" the items are "/", "  home" and "    ann", then ann's sub-folders indented
    // six spaces.
    add("/", "/", depth);
    for (const fs::path& part : fs::path(directory_).relative_path()) {
        // The separator is skipped right after the root to avoid "//".
        path += (path == "/" ? "" : "/") + part.string();
        add(part.string(), path, ++depth);
    }
    // The current folder is the last chain item, added just before its sub-folders.
    const int current = static_cast<int>(paths_.size()) - 1;
    for (const std::string& name : SubFolders(directory_))
        add(name, (directory_ == "/" ? "/" : directory_ + "/") + name, depth + 1);
    Items().EndUpdate();
    SetItemIndex(current);
}

std::string TDirectoryListBox::GetItemPath(int Index) const
{
    return Index >= 0 && Index < static_cast<int>(paths_.size()) ? paths_[static_cast<size_t>(Index)] : std::string();
}

void TDirectoryListBox::OpenItem(int Index)
{
    const std::string folder = GetItemPath(Index);
    if (!folder.empty())
        SetDirectory(folder);
}

// The double click's own place, not the selected item: a double click
// below the last folder would otherwise open the folder selected before.
void TDirectoryListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TListBox::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && Shift.Contains(ssDouble))
        OpenItem(ItemAtPos({X, Y}, true));
}

void TDirectoryListBox::KeyPress(char32_t& Key)
{
    TListBox::KeyPress(Key);
    // The base handler runs first, then Enter opens the selected item.
    if (Key == U'\r')
        OpenItem(ItemIndex());
}
