/*
 * Implements the file helpers declared alongside: plain string functions for Windows-style folder
 * names, and file-system operations that go through the run-time layer and POSIX calls (stat,
 * lstat, fcntl, futimens, realpath). CopyFileEx copies with a fixed-size buffer and reports bytes
 * to a progress control through TCopyProgress. MoveFile and ClearDir are built on the copy, delete
 * and ListFolder helpers. The desktop dialog path runs through ShellCopyMove, which drives a
 * TKsFileOperator that turns its operation and flag set into one SHFILEOPSTRUCT call.
 * BrowseDirectory and BrowseComputer wrap TBrowseFolderDlg, and the link functions write desktop
 * entries into special folders.
 */
#include "widgets/FileUtil.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysPaths.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ShellApi.h"
#include "widgets/Dateutil.h"
#include "widgets/Ksprgrss.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

IMPLEMENT_CLASS(TBrowseFolderDlg)
IMPLEMENT_CLASS(TKsFileOperator)

// ---------------------------------------------------------------------------
// TBrowseFolderDlg

TBrowseFolderDlg::TBrowseFolderDlg(TComponent* AOwner) : TComponent(AOwner) { }

// On Cancel, FolderName and the selected name keep their old values and OnSelChanged does not
// fire; OnInitialized fires before the dialog opens, whatever the outcome.
bool TBrowseFolderDlg::Execute()
{
    // Returns before any event or dialog, so neither callback fires for computers.
    if (BrowseKind == bfComputers)
        return false;
    if (OnInitialized)
        OnInitialized(this);
    std::string folder = FolderName;
    if (!ui::SelectDirectory(DialogText, "", folder))
        return false;
    // The size check keeps a lone "/" as the root; "/home/a//" becomes "/home/a".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    FolderName = folder;
    selectedName_ = folder;
    if (OnSelChanged)
        OnSelChanged(this);
    return true;
}

// ---------------------------------------------------------------------------
// TKsFileOperator

namespace {

// Any operation other than delete, move and rename, foCopy included, maps to FO_COPY.
UINT ShellFunction(TFileOperation operation)
{
    switch (operation) {
    case foDelete: return FO_DELETE;
    case foMove: return FO_MOVE;
    case foRename: return FO_RENAME;
    default: return FO_COPY;
    }
}

UINT ShellFlags(TFileOperFlags options)
{
    // Indexed by the TFileOperFlag value, so the order must match the enum exactly; the default
    // Options {flAllowUndo, flNoConfirmMkDir} yields FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR.
    static constexpr UINT flags[] = {FOF_ALLOWUNDO,      FOF_CONFIRMMOUSE,   FOF_FILESONLY,         FOF_MULTIDESTFILES,
                                     FOF_NOCONFIRMATION, FOF_NOCONFIRMMKDIR, FOF_RENAMEONCOLLISION, FOF_SILENT,
                                     FOF_SIMPLEPROGRESS, FOF_NOERRORUI};
    UINT result = 0;
    for (int flag = flAllowUndo; flag <= flNoErrorUI; ++flag)
        if (options.Contains(static_cast<TFileOperFlag>(flag)))
            result |= flags[flag];
    return result;
}

// Splits at every ";" or "|" and drops empty pieces: "a;;b|" gives {"a", "b"}, and an empty text
// gives an empty list.
std::vector<std::string> NameList(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    // The "<=" lets a text ending in a separator take one more round, which yields an empty piece
    // and stops at npos.
    while (start <= text.size()) {
        const size_t end = text.find_first_of(";|", start);
        const std::string name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!name.empty())
            names.push_back(name);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}

} // namespace

TKsFileOperator::TKsFileOperator(TComponent* AOwner) : TComponent(AOwner) { }

bool TKsFileOperator::Execute() { return ExecuteOn(NameList(Source), NameList(Destination)); }

bool TKsFileOperator::ExecuteOn(const std::vector<std::string>& Sources, const std::vector<std::string>& Destinations)
{
    // Reset first so that a call that throws leaves no flag from an earlier run.
    aborted_ = false;
    ui::SHFILEOPSTRUCT op;
    op.Func = ShellFunction(Operation);
    op.From = Sources;
    op.To = Destinations;
    op.Flags = ShellFlags(Options);
    op.ProgressTitle = ProgressTitle;
    const int result = ui::SHFileOperation(op);
    aborted_ = op.AnyOperationsAborted;
    // The shell call reports success as 0; an abort by the user is reported separately through
    // Aborted.
    return result == 0;
}

namespace FileUtil {

namespace {

bool IsDriveLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Unlike stat, lstat looks at a link itself rather than its target.
bool LStat(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

bool IsSymlink(const std::string& path)
{
    struct stat st { };
    return LStat(path, st) && S_ISLNK(st.st_mode);
}

// Two names count as one file when they resolve to the same device and inode, so hard links and
// symlinks to the source match as well; when either stat fails, the answer is false.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
        sa.st_ino == sb.st_ino;
}

// A folder whose parent lies on another device is where a file system is
// mounted; "/" is its own parent.
bool IsMountPoint(const std::string& path)
{
    const std::string real = rtl::ExpandFileName(path);
    struct stat self {
    }, parent{};
    if (::stat(real.c_str(), &self) != 0)
        return false;
    const std::string up = rtl::ExcludeTrailingPathDelimiter(real) + "/..";
    // When the parent cannot be examined, the folder counts as a mount point, so ClearDir leaves
    // it in place.
    if (::stat(up.c_str(), &parent) != 0)
        return true;
    // For "/", ".." resolves to itself, so equal inodes mark the root.
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool IsFileSystemRoot(const std::string& path)
{
    char resolved[PATH_MAX];
    // realpath resolves links and "..", so "/tmp/.." or a link to "/" also counts as the root.
    return ::realpath(path.c_str(), resolved) != nullptr && std::string(resolved) == "/";
}

bool IsBareDriveName(const std::string& path) { return path.size() == 2 && path[1] == ':'; }

void MakeWritable(const std::string& fileName)
{
    struct stat st { };
    if (::stat(fileName.c_str(), &st) == 0)
        ::chmod(fileName.c_str(), st.st_mode | S_IWUSR);
}

bool IsReadOnly(const std::string& fileName)
{
    struct stat st { };
    return ::stat(fileName.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

void CopyModificationTime(const std::string& from, int toHandle)
{
    struct stat st { };
    if (::stat(from.c_str(), &st) != 0)
        return;
    // Both the access time and the modification time come from the source.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(toHandle, times);
}

// Names of a folder listing (without "." entries and volume labels).
std::vector<TSearchRec> ListFolder(const std::string& mask)
{
    std::vector<TSearchRec> entries;
    TSearchRec rec;
    int status = rtl::FindFirst(mask, faAnyFile, rec);
    while (status == 0) {
        // Every name starting with '.' is left out, hidden files included, not only "." and "..".
        if (!rec.Name.empty() && rec.Name[0] != '.' && (rec.Attr & faVolumeID) == 0)
            entries.push_back(rec);
        status = rtl::FindNext(rec);
    }
    // Also called when FindFirst found nothing.
    rtl::FindClose(rec);
    return entries;
}

int RangeLock(int handle, int64_t offset, int64_t lockSize, short type)
{
    struct flock range { };
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(lockSize);
    // F_SETLK does not wait: a range held elsewhere fails at once with its errno. A lockSize of 0
    // covers the range up to the end of the file, however it grows.
    return ::fcntl(handle, F_SETLK, &range) == 0 ? 0 : errno;
}

std::string ExistingName(const std::string& name)
{
    const std::string plain = rtl::ExcludeTrailingPathDelimiter(name);
    struct stat st { };
    // Uses lstat, so a link whose target is missing still counts as existing. Only the last
    // component comes back: "/a/b/" gives "b".
    return LStat(plain, st) ? rtl::ExtractFileName(plain) : std::string();
}

std::string ConvertPath(const std::string& path, std::string (*convertName)(const std::string&))
{
    std::string rest = path;
    std::string result;
    // Converts one component per round, from the right; "/a/b/c" gives "/" + convert("/a/b/c") and
    // then "/" + convert("/a/b"). The loop stops at the slash at index 0, and the leading
    // component is handled below.
    for (size_t slash = rest.rfind('/'); slash != std::string::npos && slash > 0; slash = rest.rfind('/')) {
        result = "/" + convertName(rest) + result;
        rest.erase(slash);
    }
    // An absolute path converts its first component as well; for a relative "x/y", "x" is kept as
    // written and the result is "x/" + convert("x/y").
    if (rest.rfind('/', 0) == 0 && rest.size() > 1)
        return "/" + convertName(rest) + result;
    return rest + result;
}

} // namespace

std::string NormalDir(const std::string& dirName)
{
    // An empty name, a drive name "C:" and a name already ending in "\" come back unchanged.
    if (dirName.empty() || dirName.back() == ':' || dirName.back() == '\\')
        return dirName;
    // A single letter is taken as a drive: "C" gives "C:\", while "Bilder" gives "Bilder\".
    if (dirName.size() == 1 && IsDriveLetter(dirName[0]))
        return dirName + ":\\";
    return dirName + '\\';
}

std::string RemoveBackSlash(const std::string& dirName)
{
    // A drive root such as "C:\" keeps its backslash, as does a lone "\"; "C:\Bilder\" becomes
    // "C:\Bilder".
    const bool driveRoot = dirName.size() == 3 && dirName[1] == ':' && dirName[2] == '\\';
    if (dirName.size() > 1 && dirName.back() == '\\' && !driveRoot)
        return dirName.substr(0, dirName.size() - 1);
    return dirName;
}

bool ValidFileName(const std::string& fileName)
{
    // Only these characters are checked; a path delimiter passes.
    return !fileName.empty() && fileName.find_first_of("<>\"[]|") == std::string::npos;
}

bool DirExists(const std::string& name) { return !name.empty() && rtl::DirectoryExists(name); }

void ForceDirectories(const std::string& dir)
{
    if (!dir.empty())
        rtl::ForceDirectories(dir); // a folder that cannot be made shows at the first file created in it
}

void CopyFile(const std::string& fileName, const std::string& destName, TControl* progress)
{
    CopyFileEx(fileName, destName, false, false, progress);
}

namespace {

// A progress control driven through the registry: positions are bytes,
// shifted down as far as a file beyond the controls' 32-bit range needs;
// back to 0 when the copy ends, also by an error.
class TCopyProgress {
public:
    TCopyProgress(TControl* control, int64_t size) : control_(control)
    {
        // Picks the smallest shift that fits: 5,000,000,000 bytes needs a shift of 2, so the bar
        // counts in 4-byte units up to 1,250,000,000.
        while ((size >> shift_) > INT32_MAX)
            ++shift_;
        Ksprgrss::SetProgressMax(control_, Scaled(size));
        Ksprgrss::SetProgressMin(control_, 0);
        Ksprgrss::SetProgressValue(control_, 0);
    }
    // Runs on normal completion and during stack unwinding, so the bar is also reset when a read
    // or write throws.
    ~TCopyProgress() { Ksprgrss::SetProgressValue(control_, 0); }
    TCopyProgress(const TCopyProgress&) = delete;
    TCopyProgress& operator=(const TCopyProgress&) = delete;

    void Copied(int64_t total) { Ksprgrss::SetProgressValue(control_, Scaled(total)); }

private:
    // Clamped so that a total read beyond the size first measured cannot pass INT32_MAX.
    int Scaled(int64_t bytes) const { return static_cast<int>(std::min<int64_t>(bytes >> shift_, INT32_MAX)); }

    TControl* control_;
    int shift_ = 0;
};

} // namespace

void CopyFileEx(const std::string& fileName, const std::string& destName, bool overwriteReadOnly, bool shellDialog,
                TControl* progress)
{
    if (shellDialog) {
        ShellCopyMove(fileName, destName, !overwriteReadOnly, false, false);
        return;
    }
    std::string target = destName;
    // An existing folder as the destination receives the file under its own name.
    if (DirExists(target))
        target = rtl::IncludeTrailingPathDelimiter(target) + rtl::ExtractFileName(fileName);
    // Creating the destination would empty the source first.
    if (SameFile(fileName, target))
        throw EFCreateError("Cannot create file \"" + target + "\". It is the source file itself.");
    // Returns -1 for a missing source; the max below turns that into a range of 0, and the stream
    // open then raises.
    const int64_t size = GetFileSize(fileName);
    // The source is opened before the destination is created, so a source that cannot be read
    // leaves no empty destination behind.
    TFileStream source(fileName, fmOpenRead | fmShareDenyWrite);
    std::optional<TCopyProgress> shown;
    if (progress)
        shown.emplace(progress, std::max<int64_t>(size, 0));
    ForceDirectories(rtl::ExtractFileDir(target));
    if (overwriteReadOnly && IsReadOnly(target))
        MakeWritable(target);
    TFileStream dest(target, fmCreate);
    std::vector<char> buffer(CopyBufferSize);
    int64_t total = 0;
    for (;;) {
        // A read shorter than the buffer ends the loop. A file whose size is an exact multiple of
        // 8192 takes one more read, which returns 0.
        const int64_t count = source.Read(buffer.data(), CopyBufferSize);
        total += count;
        if (count > 0)
            dest.WriteBuffer(buffer.data(), count);
        if (shown)
            shown->Copied(total);
        if (count < CopyBufferSize)
            break;
    }
    // Runs after the last write, because a later write would set the modification time anew.
    CopyModificationTime(fileName, dest.Handle());
}

bool MoveFile(const std::string& fileName, const std::string& destName)
{
    const std::string target = rtl::ExpandFileName(destName);
    // A plain rename is tried first; when it fails, for example across file systems, the file is
    // copied and the source deleted.
    if (rtl::RenameFile(fileName, target))
        return true;
    if (!rtl::FileExists(fileName))
        return false;
    MakeWritable(fileName);
    // Raises on a failed copy, so the source is kept and never deleted after a partial copy.
    CopyFile(fileName, target);
    return rtl::DeleteFile(fileName);
}

bool MoveFileEx(const std::string& fileName, const std::string& destName, bool shellDialog)
{
    if (!shellDialog)
        return MoveFile(fileName, destName);
    // Returns true because ShellCopyMove raises EAbort on every failure.
    ShellCopyMove(fileName, destName, false, true, false);
    return true;
}

int64_t GetFileSize(const std::string& fileName)
{
    // DirectoryExists is checked as well, so a folder gets -1 rather than a size.
    if (!rtl::FileExists(fileName) || rtl::DirectoryExists(fileName))
        return -1;
    return rtl::FileSizeOf(fileName);
}

TDateTime FileDateTime(const std::string& fileName)
{
    const int32_t age = rtl::FileAge(fileName);
    return age == -1 ? Dateutil::NullDate : rtl::FileDateToDateTime(age);
}

bool HasAttr(const std::string& fileName, int attr)
{
    TSearchRec rec;
    const bool found = rtl::FindFirst(fileName, faAnyFile, rec) == 0;
    rtl::FindClose(rec);
    // Every bit of attr must be set; an attr of 0 gives true for any name found.
    return found && (rec.Attr & attr) == attr;
}

bool DeleteFiles(const std::string& fileMask)
{
    const std::string mask = rtl::ExpandFileName(fileMask);
    const std::string folder = rtl::ExtractFilePath(mask);
    bool any = false;
    for (const TSearchRec& rec : ListFolder(mask)) {
        // Only files are deleted; a folder matching the mask is skipped, and its contents are left
        // alone.
        if (rec.Attr & faDirectory)
            continue;
        any = true;
        if (!rtl::DeleteFile(folder + rec.Name))
            return false;
    }
    // False when the mask matched no file, and false at the first file that cannot be deleted,
    // with the remaining files left in place.
    return any;
}

bool DeleteFilesEx(const TStrings& fileMasks)
{
    // Stops at the first mask that deletes nothing or fails, so a mask matching no file also ends
    // the loop.
    for (int i = 0; i < fileMasks.Count(); ++i)
        if (!DeleteFiles(fileMasks.Strings(i)))
            return false;
    return true;
}

bool ClearDir(const std::string& path, bool deleteDir)
{
    if (!DirExists(path) || IsFileSystemRoot(path))
        return false;
    const std::string folder = rtl::IncludeTrailingPathDelimiter(path);
    bool result = true;
    for (const TSearchRec& rec : ListFolder(folder + "*")) {
        const std::string name = folder + rec.Name;
        // A link is removed as a link: what it points to is not below path.
        if ((rec.Attr & faDirectory) && !IsSymlink(name)) {
            // ClearDir comes before "&&", so it runs even after an earlier failure, and every
            // entry is still tried.
            result = ClearDir(name, deleteDir) && result;
            continue;
        }
        if (rec.Attr & faReadOnly)
            MakeWritable(name);
        result = rtl::DeleteFile(name) && result;
    }
    // The folder is removed only when everything listed inside it went; names starting with '.'
    // are never listed, so any such entry makes RemoveDir fail.
    if (deleteDir && result && !IsBareDriveName(path) && !IsMountPoint(path))
        result = rtl::RemoveDir(path);
    return result;
}

std::string GetTempDir() { return rtl::TempDir(); }

std::string GetWindowsDir() { return rtl::WindowsDir(); }

// Where the system's shared libraries live; nothing of ours is kept there.
std::string GetSystemDir() { return "/usr/lib/"; }

// Write locks taken through fcntl are advisory: they stop other locks, not plain reads and writes.
int FileLock(int handle, int64_t offset, int64_t lockSize) { return RangeLock(handle, offset, lockSize, F_WRLCK); }

int FileUnlock(int handle, int64_t offset, int64_t lockSize) { return RangeLock(handle, offset, lockSize, F_UNLCK); }

std::string ShortToLongFileName(const std::string& shortName) { return ExistingName(shortName); }

std::string LongToShortFileName(const std::string& longName) { return ExistingName(longName); }

std::string ShortToLongPath(const std::string& shortName) { return ConvertPath(shortName, ShortToLongFileName); }

std::string LongToShortPath(const std::string& longName) { return ConvertPath(longName, LongToShortFileName); }

void ShellCopyMove(const std::string& fileName, const std::string& destName, bool confirmation, bool move,
                   bool allowUndo)
{
    TKsFileOperator op(nullptr);
    // Without move, Operation stays at foCopy.
    if (move) {
        // Folder names differ by letter case here: compared exactly.
        const bool sameFolder = rtl::ExtractFilePath(rtl::ExpandFileName(fileName)) ==
            rtl::ExtractFilePath(rtl::ExpandFileName(destName));
        op.Operation = sameFolder ? foRename : foMove;
    }
    // Options starts out as {flAllowUndo, flNoConfirmMkDir}, so only undo can be removed, and
    // confirmation is dropped only on request.
    if (!allowUndo)
        op.Options.Exclude(flAllowUndo);
    if (!confirmation)
        op.Options.Include(flNoConfirmation);
    // The names go as they are: a ";" in a file name is no separator here.
    if (!op.ExecuteOn({fileName}, {destName}) || op.Aborted())
        throw EAbort("Operation aborted");
}

bool BrowseDirectory(std::string& folderName, const std::string& dlgText, int helpContext)
{
    TBrowseFolderDlg dialog(nullptr);
    dialog.DialogText = dlgText;
    dialog.FolderName = folderName;
    dialog.HelpContext = helpContext;
    if (!dialog.Execute())
        return false;
    folderName = dialog.FolderName;
    return true;
}

// Execute answers false for bfComputers before any dialog opens, so this always returns false and
// computerName keeps its value.
bool BrowseComputer(std::string& computerName, const std::string& dlgText, int helpContext)
{
    TBrowseFolderDlg dialog(nullptr);
    dialog.BrowseKind = bfComputers;
    dialog.DialogText = dlgText;
    dialog.FolderName = computerName;
    dialog.HelpContext = helpContext;
    if (!dialog.Execute())
        return false;
    computerName = dialog.FolderName;
    return true;
}

namespace {

std::string LinkFileName(const std::string& displayName, int folder)
{
    std::string path;
    if (!ui::SHGetSpecialFolderPath(nullptr, path, folder, true))
        throw Exception("Der Ordner für die Verknüpfung \"" + displayName + "\" ist nicht vorhanden.");
    // The entry name is displayName plus ".desktop", so CreateFileLink and DeleteFileLink with the
    // same name refer to the same file.
    return path + "/" + displayName + ".desktop";
}

} // namespace

void CreateFileLink(const std::string& fileName, const std::string& displayName, int folder)
{
    const std::string link = LinkFileName(displayName, folder);
    ui::TShellLink shellLink;
    // Programs here carry no icons of their own to point the link at.
    shellLink.Target = rtl::ExpandFileName(fileName);
    if (!ui::CreateShellLink(shellLink, link))
        throw Exception("Die Verknüpfung \"" + link + "\" kann nicht angelegt werden.");
}

// The result of the delete is ignored, so a link that does not exist is not an error; a missing
// special folder still raises.
void DeleteFileLink(const std::string& displayName, int folder) { rtl::DeleteFile(LinkFileName(displayName, folder)); }

} // namespace FileUtil
