/*
 * Tests the FileUtil helpers on a real temporary folder and, for the desktop operations, against
 * scripted dialogs. The name tests are tables run through the functions. FileUtilFiles creates
 * files with Make and checks them with Exists and ReadBytes. FileUtilShell also starts the
 * platform and a dialog script in SetUp and ends it in TearDown, so every answer a test queues
 * with ScriptAnswer is for a dialog within that test. The progress tests use TProgressLog, which
 * the progress registry knows only by property names, to record the order of the values a copy
 * writes.
 */
#include "widgets/FileUtil.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/ShellApi.h"
#include "platform/ui/StdCtrls.h"
#include "rtl/StorageTestSupport.h"
#include "widgets/Dateutil.h"
#include "widgets/Gauges.h"
#include "widgets/Ksprgrss.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

// Each input is checked against both functions: a bare drive letter gains ":\\", "C:" stays as it
// is, and empty input stays empty for both.
TEST(FileUtilNames, WindowsStyleFolderNames)
{
    const struct {
        const char* in;
        const char* normal;
        const char* noBackslash;
    } cases[] = {
        {"", "", ""},
        {"C", "C:\\", "C"},
        {"C:", "C:", "C:"},
        {"C:\\", "C:\\", "C:\\"},
        {"C:\\Bilder", "C:\\Bilder\\", "C:\\Bilder"},
        {"C:\\Bilder\\", "C:\\Bilder\\", "C:\\Bilder"},
        {"\\", "\\", "\\"},
        {"1", "1\\", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileUtil::NormalDir(c.in), c.normal) << c.in;
        EXPECT_EQ(FileUtil::RemoveBackSlash(c.in), c.noBackslash) << c.in;
    }
    // Only one trailing backslash is taken off, so a doubled one leaves a single backslash behind.
    EXPECT_EQ(FileUtil::RemoveBackSlash("C:\\Bilder\\\\"), "C:\\Bilder\\");
}

TEST(FileUtilNames, ValidFileName)
{
    // The wildcards ? and *, a forward slash and spaces are accepted; an empty name or any of <,
    // >, ", [, ] and | makes the name invalid.
    for (const char* good : {"bild.jpg", "bild?.jpg", "*.jpg", "Meine Bilder/a b.vsf"})
        EXPECT_TRUE(FileUtil::ValidFileName(good)) << good;
    for (const char* bad : {"", "a<b", "a>b", "a\"b", "a[1]", "a]", "a|b"})
        EXPECT_FALSE(FileUtil::ValidFileName(bad)) << bad;
}

// A progress control of a class of the test's own, known to the progress
// registry only by the names of its properties: it records what a copy
// sets.
class TProgressLog : public TControl {
    DECLARE_CLASS(TProgressLog, TControl)
public:
    explicit TProgressLog(TComponent* AOwner) : TControl(AOwner)
    {
        // The static initialiser runs the lambda once per process, so making TProgressLog in
        // several tests never registers the properties twice.
        static const bool registered = [] {
            for (const char* name : {"Upper", "Lower", "Done"})
                rtl::RegisterPublishedProperty<TProgressLog>(
                    name, tkInteger, [](const TProgressLog&) { return TPropValue(int64_t{0}); },
                    [name](TProgressLog& log, const TPropValue& v) {
                        // Each setter appends the property name and the integer it got, e.g.
                        // "Upper 8192"; the getter always reports 0.
                        log.calls.push_back(std::string(name) + " " + std::to_string(std::get<int64_t>(v)));
                    });
            // Ties the three progress roles to the property names registered above; the copy code
            // then reaches the control only through those names.
            Ksprgrss::RegisterProgressControl(StaticClass(), "Upper", "Lower", "Done");
            return true;
        }();
        (void)registered;
    }
    // Values written through the registered setters, in the order they arrived.
    std::vector<std::string> calls;
};
IMPLEMENT_CLASS(TProgressLog)

class FileUtilFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return temp.File(name); }
    // Parent folders are created first, so nested names such as "a/src.bin" can be made in one
    // call.
    void Make(const std::string& name, const std::string& bytes = "x")
    {
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        WriteBytes(Path(name), bytes);
    }
    bool Exists(const std::string& name) const
    {
        // symlink_status does not follow links, so a link counts as existing even when its target
        // is gone.
        return std::filesystem::exists(std::filesystem::symlink_status(Path(name)));
    }
    // Mode 0444 drops all write bits; a process running as root can still write, which is why one
    // test checks geteuid.
    void SetReadOnly(const std::string& name) { ::chmod(Path(name).c_str(), 0444); }

    // Each test gets its own folder; Path resolves names inside it.
    TempFolder temp;
};

TEST_F(FileUtilFiles, CopyReportsProgressAndKeepsTheDate)
{
    const std::string content(8192, 'a');
    Make("src.bin", content);
    // Access and modification time are both set to one fixed second, so the copy's date can be
    // compared exactly with the source's.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("src.bin").c_str(), times, 0), 0);
    TProgressLog progress(nullptr);
    // The copy sets Upper from the source size, Lower and Done to 0, then Done after each read,
    // and Done back to 0 at the end; the expectation below holds that order.
    FileUtil::CopyFile(Path("src.bin"), Path("neu/dest.bin"), &progress);
    EXPECT_EQ(ReadBytes(Path("neu/dest.bin")), content);
    // Two reads: the second one finds the end.
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"Upper 8192", "Lower 0", "Done 0", "Done 8192", "Done 8192", "Done 0"}));
    // The destination carries the source's modification time, not the time of the copy.
    EXPECT_EQ(FileUtil::FileDateTime(Path("neu/dest.bin")), FileUtil::FileDateTime(Path("src.bin")));
}

TEST_F(FileUtilFiles, CopyMovesTheRegisteredProgressControlsAndLeavesOthersAlone)
{
    Make("src.bin", std::string(20000, 'b'));
    TProgressBar bar(nullptr);
    // The position starts at 7 so that the reset to 0 at the end of the copy can be seen.
    bar.SetPosition(7);
    FileUtil::CopyFile(Path("src.bin"), Path("bar.bin"), &bar);
    EXPECT_EQ(bar.Max(), 20000);
    EXPECT_EQ(bar.Position(), 0) << "back at the start once done";
    TGauge gauge(nullptr);
    // CopyFileEx with both flags false drives a gauge the same way CopyFile drives a progress bar.
    FileUtil::CopyFileEx(Path("src.bin"), Path("gauge.bin"), false, false, &gauge);
    EXPECT_EQ(gauge.MaxValue(), 20000);
    EXPECT_EQ(gauge.Progress(), 0);
    TButton button(nullptr); // no progress control: copied all the same
    FileUtil::CopyFile(Path("src.bin"), Path("button.bin"), &button);
    EXPECT_EQ(ReadBytes(Path("button.bin")), std::string(20000, 'b'));
}

TEST_F(FileUtilFiles, CopyIntoAFolderAndOfLargerFiles)
{
    // The bytes are i*7 truncated to char, so every byte value appears and a dropped or shifted
    // block would change the content.
    std::string content(20000, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    Make("src.bin", content);
    std::filesystem::create_directory(Path("ziel"));
    // The destination is an existing folder, so the source's file name is appended to it.
    FileUtil::CopyFile(Path("src.bin"), Path("ziel"));
    EXPECT_EQ(ReadBytes(Path("ziel/src.bin")), content);
}

TEST_F(FileUtilFiles, CopyFailuresNameTheFile)
{
    // A missing source throws EFOpenError, and its message must contain the file name.
    try {
        FileUtil::CopyFile(Path("fehlt.bin"), Path("dest.bin"));
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message.find("fehlt.bin"), std::string::npos) << e.Message;
    }
    Make("src.bin", "neu");
    Make("dest.bin", "alt");
    // Skipped for root, since permission bits do not stop root from writing.
    if (::geteuid() != 0) {
        SetReadOnly("dest.bin");
        // CopyFile onto a read-only destination throws EFCreateError and leaves the old content in
        // place.
        EXPECT_THROW(FileUtil::CopyFile(Path("src.bin"), Path("dest.bin")), EFCreateError);
        EXPECT_EQ(ReadBytes(Path("dest.bin")), "alt");
    }
    // With the third argument true, the existing destination is replaced, whether it was made
    // read-only or not.
    FileUtil::CopyFileEx(Path("src.bin"), Path("dest.bin"), true, false);
    EXPECT_EQ(ReadBytes(Path("dest.bin")), "neu");
}

TEST_F(FileUtilFiles, CopyOntoItselfKeepsTheFile)
{
    Make("a/src.bin", "Inhalt");
    // Both destinations resolve to the source itself: the first is its own folder, the second goes
    // through ".."; each throws EFCreateError and the content must survive.
    EXPECT_THROW(FileUtil::CopyFile(Path("a/src.bin"), Path("a")), EFCreateError);
    EXPECT_THROW(FileUtil::CopyFile(Path("a/src.bin"), Path("a/../a/src.bin")), EFCreateError);
    EXPECT_EQ(ReadBytes(Path("a/src.bin")), "Inhalt");
}

TEST_F(FileUtilFiles, MoveReportsTheOutcome)
{
    Make("a.txt", "A");
    // MoveFile reports success with true, and the source name is gone afterwards.
    EXPECT_TRUE(FileUtil::MoveFile(Path("a.txt"), Path("b.txt")));
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_EQ(ReadBytes(Path("b.txt")), "A");
    // A missing source gives false rather than an exception.
    EXPECT_FALSE(FileUtil::MoveFile(Path("fehlt.txt"), Path("c.txt")));
    EXPECT_TRUE(FileUtil::MoveFileEx(Path("b.txt"), Path("c.txt"), true));
    EXPECT_EQ(ReadBytes(Path("c.txt")), "A");
}

TEST_F(FileUtilFiles, SizesDatesAndAttributes)
{
    Make("f.txt", "12345");
    std::filesystem::create_directory(Path("dir"));
    EXPECT_EQ(FileUtil::GetFileSize(Path("f.txt")), 5);
    // A folder and a missing path both give -1, never 0.
    EXPECT_EQ(FileUtil::GetFileSize(Path("dir")), -1);
    EXPECT_EQ(FileUtil::GetFileSize(Path("fehlt")), -1);
    // A missing file gives NullDate, which an existing file's date never equals.
    EXPECT_EQ(FileUtil::FileDateTime(Path("fehlt")), Dateutil::NullDate);
    EXPECT_NE(FileUtil::FileDateTime(Path("f.txt")), Dateutil::NullDate);
    EXPECT_TRUE(FileUtil::DirExists(Path("dir")));
    EXPECT_FALSE(FileUtil::DirExists(Path("f.txt")));
    // An empty path is not a folder.
    EXPECT_FALSE(FileUtil::DirExists(""));
    EXPECT_TRUE(FileUtil::HasAttr(Path("dir"), faDirectory));
    EXPECT_FALSE(FileUtil::HasAttr(Path("f.txt"), faDirectory));
    EXPECT_FALSE(FileUtil::HasAttr(Path("f.txt"), faReadOnly));
    SetReadOnly("f.txt");
    // After chmod the read-only bit shows up in the attributes.
    EXPECT_TRUE(FileUtil::HasAttr(Path("f.txt"), faReadOnly | faArchive));
    // A missing file has no attributes, so even a mask of 0 gives false.
    EXPECT_FALSE(FileUtil::HasAttr(Path("fehlt"), 0));
}

TEST_F(FileUtilFiles, DeleteFilesByMask)
{
    Make("a.jpg");
    Make("b.JPG");
    Make(".c.jpg");
    Make("d.txt");
    std::filesystem::create_directory(Path("e.jpg"));
    // The mask matches case-insensitively (b.JPG goes), but it passes over names starting with a
    // dot and over folders whose names match.
    EXPECT_TRUE(FileUtil::DeleteFiles(Path("*.jpg")));
    EXPECT_FALSE(Exists("a.jpg"));
    EXPECT_FALSE(Exists("b.JPG"));
    EXPECT_TRUE(Exists(".c.jpg"));
    EXPECT_TRUE(Exists("d.txt"));
    EXPECT_TRUE(Exists("e.jpg"));
    // A mask that matches nothing gives false.
    EXPECT_FALSE(FileUtil::DeleteFiles(Path("*.png")));

    TStringList masks;
    // An empty mask list counts as success.
    EXPECT_TRUE(FileUtil::DeleteFilesEx(masks));
    masks.Add(Path("*.txt"));
    masks.Add(Path("*.png"));
    // The result is false because "*.png" matched nothing, yet the "*.txt" files are still
    // deleted.
    EXPECT_FALSE(FileUtil::DeleteFilesEx(masks));
    EXPECT_FALSE(Exists("d.txt"));
}

TEST_F(FileUtilFiles, ClearDirEmptiesTheTree)
{
    Make("tree/a.txt");
    Make("tree/sub/b.txt");
    Make("tree/sub/deeper/c.txt");
    Make("tree/.hidden/d.txt");
    // A read-only file inside the tree must be removed as well.
    SetReadOnly("tree/sub/b.txt");
    EXPECT_TRUE(FileUtil::ClearDir(Path("tree"), false));
    EXPECT_TRUE(Exists("tree"));
    EXPECT_FALSE(Exists("tree/a.txt"));
    EXPECT_FALSE(Exists("tree/sub/b.txt"));
    EXPECT_TRUE(Exists("tree/sub/deeper")); // folders stay unless asked
    // The hidden folder's content is left by ClearDir.
    EXPECT_TRUE(Exists("tree/.hidden/d.txt"));
    // The hidden folder is removed by hand so that the next call can empty and remove the whole
    // tree.
    std::filesystem::remove_all(Path("tree/.hidden"));
    EXPECT_TRUE(FileUtil::ClearDir(Path("tree"), true));
    EXPECT_FALSE(Exists("tree"));
    // A folder that no longer exists gives false.
    EXPECT_FALSE(FileUtil::ClearDir(Path("tree"), true));
}

TEST_F(FileUtilFiles, ClearDirRemovesLinksNotWhatTheyPointTo)
{
    Make("outside/keep.txt");
    Make("tree/a.txt");
    // A link to a folder outside the tree; ClearDir must delete the link itself and leave the
    // outside folder's files in place.
    std::filesystem::create_directory_symlink(Path("outside"), Path("tree/link"));
    EXPECT_TRUE(FileUtil::ClearDir(Path("tree"), true));
    EXPECT_FALSE(Exists("tree"));
    EXPECT_TRUE(Exists("outside/keep.txt"));
}

TEST_F(FileUtilFiles, ClearDirNeverTouchesTheRoot)
{
    // The root folder is refused with the folder flag set, and also when spelled "/.".
    EXPECT_FALSE(FileUtil::ClearDir("/", true));
    EXPECT_FALSE(FileUtil::ClearDir("/.", false));
    EXPECT_TRUE(std::filesystem::exists("/tmp"));
}

TEST_F(FileUtilFiles, ByteRangeLocks)
{
    Make("lock.bin", std::string(100, 'x'));
    const int fd = ::open(Path("lock.bin").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // Locking and unlocking a range of a file opened read-write returns 0 on success.
    EXPECT_EQ(FileUtil::FileLock(fd, 10, 20), 0);
    EXPECT_EQ(FileUtil::FileUnlock(fd, 10, 20), 0);
    // An invalid descriptor gives a nonzero result.
    EXPECT_NE(FileUtil::FileLock(-1, 0, 1), 0);
    ::close(fd);
}

TEST_F(FileUtilFiles, LongAndShortNamesAreTheNames)
{
    Make("Meine Bilder/Urlaub 2000.jpg");
    const std::string full = Path("Meine Bilder/Urlaub 2000.jpg");
    // There are no separate short names here, so both directions give the bare file name.
    EXPECT_EQ(FileUtil::ShortToLongFileName(full), "Urlaub 2000.jpg");
    EXPECT_EQ(FileUtil::LongToShortFileName(full), "Urlaub 2000.jpg");
    // A file that does not exist gives an empty name.
    EXPECT_EQ(FileUtil::ShortToLongFileName(Path("fehlt.jpg")), "");
    // The path variants return the full path unchanged.
    EXPECT_EQ(FileUtil::ShortToLongPath(full), full);
    EXPECT_EQ(FileUtil::LongToShortPath(Path("Meine Bilder")), Path("Meine Bilder"));
}

// --- the desktop's file operations, the folder browser and links ---

class FileUtilShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The platform must be up before BeginDialogScript; dialogs then take their answers from
        // the script instead of showing.
        ui::EnsurePlatform();
        ui::BeginDialogScript();
    }
    void TearDown() override { ui::EndDialogScript(); }
    std::string Path(const std::string& name) const { return temp.File(name); }
    void Make(const std::string& name, const std::string& bytes = "x")
    {
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        WriteBytes(Path(name), bytes);
    }
    TempFolder temp;
};

TEST_F(FileUtilShell, FileOperatorSplitsItsTextsButListsKeepNamesWhole)
{
    Make("a.txt", "a");
    Make("b.txt", "b");
    // "c" and "d.txt" exist so that splitting "c;d.txt" at the semicolon would delete them and
    // fail the checks below.
    Make("c;d.txt", "cd");
    Make("c", "not me");
    Make("d.txt", "not me either");
    std::filesystem::create_directories(Path("out"));
    TKsFileOperator op(nullptr);
    // The Source text is split at ";" into two files, both copied into the destination folder.
    op.Source = Path("a.txt") + ";" + Path("b.txt");
    op.Destination = Path("out");
    op.Options = {flSilent};
    EXPECT_TRUE(op.Execute());
    EXPECT_EQ(ReadBytes(Path("out/a.txt")), "a");
    EXPECT_EQ(ReadBytes(Path("out/b.txt")), "b");

    op.Operation = foDelete;
    op.Options = {flSilent, flNoConfirmation};
    // ExecuteOn takes each list entry as one whole name, so "c;d.txt" is deleted as a single file.
    EXPECT_TRUE(op.ExecuteOn({Path("c;d.txt")}, {}));
    EXPECT_FALSE(std::filesystem::exists(Path("c;d.txt")));
    EXPECT_EQ(ReadBytes(Path("c")), "not me");
    EXPECT_EQ(ReadBytes(Path("d.txt")), "not me either");
    EXPECT_FALSE(op.Aborted());
}

TEST_F(FileUtilShell, ShellCopyMoveRenamesInOneFolderAndAbortsWhenDeclined)
{
    Make("x/a.txt", "a");
    // Source and destination are in one folder, so the file is renamed and the old name is gone.
    FileUtil::ShellCopyMove(Path("x/a.txt"), Path("x/b.txt"), false, true, false);
    EXPECT_EQ(ReadBytes(Path("x/b.txt")), "a");
    EXPECT_FALSE(std::filesystem::exists(Path("x/a.txt")));
    Make("y/b.txt", "old");
    // The scripted No declines the overwrite question the next call asks.
    ui::ScriptAnswer(mrNo);
    // Declining throws EAbort and leaves both files as they were.
    EXPECT_THROW(FileUtil::ShellCopyMove(Path("x/b.txt"), Path("y/b.txt"), true, true, false), EAbort);
    EXPECT_EQ(ReadBytes(Path("y/b.txt")), "old");
    EXPECT_EQ(ReadBytes(Path("x/b.txt")), "a");
    // A missing source also ends in EAbort, with no answer queued for it.
    EXPECT_THROW(FileUtil::ShellCopyMove(Path("none"), Path("y"), false, false, false), EAbort);
    ui::ScriptAnswer(mrNo);
    // With the fourth argument true, CopyFileEx asks before overwriting, and the scripted No
    // aborts the copy.
    EXPECT_THROW(FileUtil::CopyFileEx(Path("x/b.txt"), Path("y/b.txt"), false, true), EAbort) << "asked, declined";
    EXPECT_EQ(ReadBytes(Path("y/b.txt")), "old");
    // Both scripted answers were used by the calls above.
    EXPECT_EQ(ui::ScriptedAnswersLeft(), 0);
    // With the third argument true as well, the destination is replaced without a scripted answer.
    FileUtil::CopyFileEx(Path("x/b.txt"), Path("y/b.txt"), true, true);
    EXPECT_EQ(ReadBytes(Path("y/b.txt")), "a");
    EXPECT_TRUE(FileUtil::MoveFileEx(Path("x/b.txt"), Path("y/b.txt"), true));
    EXPECT_FALSE(std::filesystem::exists(Path("x/b.txt")));
}

TEST_F(FileUtilShell, BrowseDirectoryTakesTheChoiceWithoutATrailingSlash)
{
    const struct {
        int result;
        std::string answer;
        bool chosen;
        std::string folder;
    } cases[] = {
        {IDOK, "/home/u/Bilder/", true, "/home/u/Bilder"},
        {IDOK, "/", true, "/"},
        {IDCANCEL, "", false, "/start"},
    };
    for (const auto& c : cases) {
        // Cleared per case so that exactly one dialog is recorded for each call.
        ui::ClearRecordedDialogs();
        ui::ScriptAnswer(c.result, c.answer);
        std::string folder = "/start";
        EXPECT_EQ(FileUtil::BrowseDirectory(folder, "Ordner wählen", 0), c.chosen);
        EXPECT_EQ(folder, c.folder);
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Caption, "Ordner wählen");
        // The dialog is opened on the folder's value before the call.
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Value, "/start");
    }
    std::string computer = "server";
    // BrowseComputer gives false and leaves the name unchanged.
    EXPECT_FALSE(FileUtil::BrowseComputer(computer, "Computer", 0));
    EXPECT_EQ(computer, "server");
}

TEST_F(FileUtilShell, FileLinksAreDesktopEntriesInTheSpecialFolder)
{
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // The old value is kept so it can be restored, since setenv changes the whole process.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    Make("bin/Wallpaper", "#!/bin/sh\n");
    ::chmod(Path("bin/Wallpaper").c_str(), 0755);
    // CSIDL_STARTUP puts the link under XDG_CONFIG_HOME/autostart as a .desktop file named after
    // the link.
    FileUtil::CreateFileLink(Path("bin/Wallpaper"), "WallPaper-Vistelo", CSIDL_STARTUP);
    const std::string entry = ReadBytes(Path("config/autostart/WallPaper-Vistelo.desktop"));
    // The entry's Exec line holds the target's full path.
    EXPECT_NE(entry.find("Exec=" + Path("bin/Wallpaper") + "\n"), std::string::npos) << entry;
    FileUtil::DeleteFileLink("WallPaper-Vistelo", CSIDL_STARTUP);
    EXPECT_FALSE(std::filesystem::exists(Path("config/autostart/WallPaper-Vistelo.desktop")));
    // CSIDL_NETWORK is not a folder these links support and throws.
    EXPECT_THROW(FileUtil::CreateFileLink(Path("bin/Wallpaper"), "x", CSIDL_NETWORK), Exception);
    if (saved)
        ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
