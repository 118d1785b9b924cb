/*
 * Tests the atomic file replacement in rtl. WriteFileAtomically writes given bytes,
 * ReplaceFileAtomically lets a writer fill a staged file beside the target, and TFolderBatch does
 * the same for several files of one folder. A staged name is the target's name, "tmp", the process
 * id, a dash and a number, and a later save removes such files left by processes that have ended.
 * The save-error helpers turn a failure's error code into a German message naming the file.
 */
#include "platform/rtl/AtomicFile.h"

#include "StorageTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SaveErrors.h"
#include "tests/support/FullDisk.h"
#include "tests/support/WriteRights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <sys/stat.h>

namespace {

// Returns the permission and special bits of a path; if stat fails, the zeroed struct gives 0.
mode_t ModeOf(const std::string& path)
{
    struct stat info { };
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(AtomicFileTest, ReplacesTheFileAndKeepsItsPermissions)
{
    TempFolder folder;
    const std::string path = folder.File("show.vsf");
    WriteBytes(path, "old content");
    chmod(path.c_str(), 0640);
    // The content holds a NUL and is passed with its length of 11, so the bytes must be written as
    // given rather than cut at the NUL.
    rtl::WriteFileAtomically(path, std::string("new\0content", 11));
    EXPECT_EQ(ReadBytes(path), std::string("new\0content", 11));
    // The replaced file keeps the old file's mode 0640 instead of getting a new default.
    EXPECT_EQ(ModeOf(path), 0640u);

    const std::string fresh = folder.File("fresh.txt");
    // With the umask set to 022, a new file is expected at 0666 & ~022 = 0644; the old mask is
    // restored right after the write.
    const mode_t mask = umask(022);
    rtl::WriteFileAtomically(fresh, "");
    umask(mask);
    EXPECT_EQ(ReadBytes(fresh), "");
    EXPECT_EQ(ModeOf(fresh), 0644u) << "a new file gets the usual bits for the umask";
}

TEST(AtomicFileTest, SavingThroughALinkReplacesTheFileItPointsAt)
{
    TempFolder folder;
    const std::string target = folder.File("real.ini");
    const std::string link = folder.File("link.ini");
    WriteBytes(target, "old");
    // The link target is relative, so it resolves against the link's own folder.
    std::filesystem::create_symlink("real.ini", link);
    rtl::WriteFileAtomically(link, "new");
    // The link itself stays a link; the new content lands in real.ini.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "new");
}

TEST(AtomicFileTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    TempFolder folder;
    // A missing parent folder makes the save fail at creation with EFCreateError.
    EXPECT_THROW(rtl::WriteFileAtomically(folder.File("missing/x.ini"), "data"), EFCreateError);

    const std::string path = folder.File("settings.ini");
    WriteBytes(path, "old");
    // Under a 16-byte file size limit, writing 1000 bytes must fail; the lambda returns 0 only for
    // an EWriteError carrying EFBIG, 2 for any other code and 1 if nothing was thrown.
    const int result = RunWithFileSizeLimit(16, [&] {
        try {
            rtl::WriteFileAtomically(path, std::string(1000, 'x'));
        } catch (const EWriteError& error) {
            return error.ErrorCode == EFBIG ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(path), "old");
    // Exactly one entry is left, the old file, so the staged file of the failed save was removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

std::set<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The id of a process that has ended.
pid_t GoneProcess()
{
    // The child exits at once and the parent reaps it, so the returned id names a process that has
    // ended.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(AtomicFileTest, AWriterFillsAStagedFileBesideTheTargetAndAFailureRemovesIt)
{
    TempFolder folder;
    const std::string path = folder.File("show.vsf");
    WriteBytes(path, "old");
    std::string staged;
    rtl::ReplaceFileAtomically(path, [&](const std::string& stagedPath) {
        staged = stagedPath;
        WriteBytes(stagedPath, "new");
    });
    // The staged path lies in the target's own folder, and its name begins with the target name,
    // "tmp", this process id and a dash.
    EXPECT_EQ(std::filesystem::path(staged).parent_path(), folder.Path());
    EXPECT_TRUE(
        std::filesystem::path(staged).filename().string().starts_with("show.vsf.tmp" + std::to_string(getpid()) + "-"));
    EXPECT_EQ(ReadBytes(path), "new");

    // A writer that throws after writing part of the data: the exception passes through, the
    // target keeps "new" and the staged file is gone.
    EXPECT_THROW(rtl::ReplaceFileAtomically(path,
                                            [&](const std::string& stagedPath) {
                                                WriteBytes(stagedPath, "half");
                                                throw EWriteError("the writer failed", ENOSPC);
                                            }),
                 EWriteError);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(NamesIn(folder.Path()), std::set<std::string>{"show.vsf"});
}

TEST(AtomicFileTest, TheNextSaveRemovesStagedFilesOfProcessesThatAreGone)
{
    TempFolder folder;
    const std::string path = folder.File("show.vsf");
    WriteBytes(path, "old");
    const std::string gone = std::to_string(GoneProcess());
    // The parent process is still running, so its staged file must stay.
    const std::string living = std::to_string(getppid());
    // Only files named like this target's staged copies, with the id of an ended process and a
    // numeric suffix, are removed; each name here differs in one of those points and survives the
    // save.
    const std::set<std::string> kept = {
        "show.vsf",
        "show.vsf.tmp" + living + "-0", // a save of another program still running
        "other.vsf.tmp" + gone + "-0",  // another file's
        "show.vsf.tmp" + gone + "-x",   // not a name a save gives
        "show.vsf.tmp" + gone,          // nor this
        "show.vsf.tmp-" + gone,         // nor this
    };
    for (const std::string& name : kept)
        WriteBytes(folder.File(name), "x");
    // Two files that match the pattern for the ended process, with suffixes 0 and 17; the save
    // below removes both.
    WriteBytes(folder.File("show.vsf.tmp" + gone + "-0"), "left by a killed save");
    WriteBytes(folder.File("show.vsf.tmp" + gone + "-17"), "left by a killed save");

    rtl::WriteFileAtomically(path, "new");
    EXPECT_EQ(NamesIn(folder.Path()), kept);
    EXPECT_EQ(ReadBytes(path), "new");
}

// A batch of saves into one folder keeps what each save promises: a file
// is replaced only once complete, a failure leaves the old one and no staged
// file, and the leftovers of killed saves go.
TEST(AtomicFileTest, ABatchReplacesEachFileOnlyWhenCompleteAndClearsLeftovers)
{
    TempFolder folder;
    WriteBytes(folder.File("b.jpg"), "old b");
    const std::string gone = std::to_string(GoneProcess());
    // Leftovers of the ended process for a.jpg and b.jpg, with different suffixes; neither appears
    // in the final listing.
    WriteBytes(folder.File("a.jpg.tmp" + gone + "-3"), "left by a killed save");
    WriteBytes(folder.File("b.jpg.tmp" + gone + "-0"), "left by a killed save");
    {
        rtl::TFolderBatch batch;
        for (const char* name : {"a.jpg", "b.jpg"})
            batch.Replace(folder.File(name),
                          [&](const std::string& staged) { WriteBytes(staged, std::string("new ") + name); });
        // The failed second replace of b.jpg leaves the content of its earlier successful one, and
        // the batch still goes on to c.jpg.
        EXPECT_THROW(batch.Replace(folder.File("b.jpg"),
                                   [&](const std::string& staged) {
                                       WriteBytes(staged, "half");
                                       throw EWriteError("the writer failed", ENOSPC);
                                   }),
                     EWriteError);
        batch.Replace(folder.File("c.jpg"), [&](const std::string& staged) { WriteBytes(staged, "new c"); });
    }
    // Checked after the batch has gone out of scope: each file holds its last completed content
    // and no staged file remains.
    EXPECT_EQ(ReadBytes(folder.File("a.jpg")), "new a.jpg");
    EXPECT_EQ(ReadBytes(folder.File("b.jpg")), "new b.jpg") << "the failed save kept the file before it";
    EXPECT_EQ(ReadBytes(folder.File("c.jpg")), "new c");
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST(SaveErrorsTest, AFailedSaveTellsWhyInGerman)
{
    TempFolder folder;
    // Runs a save and returns the message SaveErrorMessage builds from the thrown exception, or
    // "saved" if nothing was thrown.
    const auto reasonOf = [](auto save) {
        try {
            save();
        } catch (const std::exception& failure) {
            return rtl::SaveErrorMessage("x.vsf", failure);
        }
        return std::string("saved");
    };

    EXPECT_EQ(reasonOf([&] { rtl::WriteFileAtomically(folder.File("missing/x.vsf"), "data"); }),
              "Fehler beim Speichern der Datei \"x.vsf\": Der Ordner ist nicht vorhanden.");
    {
        // Within this scope a write into the folder must give the write-rights message; the test
        // stops unless Bound is true.
        testenv::TNoWriteRights readOnly(folder.Path());
        ASSERT_TRUE(readOnly.Bound());
        EXPECT_EQ(reasonOf([&] { rtl::WriteFileAtomically(folder.File("x.vsf"), "data"); }),
                  "Fehler beim Speichern der Datei \"x.vsf\": Sie haben keine Schreibrechte für diesen Ordner oder "
                  "diese Datei.");
    }
    // The full-disk check runs inside RunOnAFullDisk and reports back as an int: 0 when the
    // message names the full disk and the folder is left empty, 1 otherwise; NoFullDisk skips the
    // test.
    const int full = testenv::RunOnAFullDisk(folder.Path(), [&] {
        const std::string reason = reasonOf(
            [&] { rtl::WriteFileAtomically(folder.File("x.vsf"), std::string(200000, 'x')); });
        const bool leftovers = std::distance(std::filesystem::directory_iterator(folder.Path()), {}) != 0;
        return reason == "Fehler beim Speichern der Datei \"x.vsf\": Der Datenträger ist voll." && !leftovers ? 0 : 1;
    });
    if (full == testenv::NoFullDisk)
        GTEST_SKIP() << "no file system of its own can be mounted here for a full disk";
    EXPECT_EQ(full, 0) << "a full disk is named, and nothing is left on it";
}

TEST(SaveErrorsTest, AFolderThatCannotBeMadeTellsWhy)
{
    TempFolder folder;
    // "datei" is a plain file, so using it, or a path under it, as a folder gives the
    // existing-file reason.
    WriteBytes(folder.File("datei"), "x");
    std::filesystem::create_directories(folder.File("gesperrt"));
    const std::string file = "Unter diesem Namen gibt es schon eine Datei.";
    // Each row pairs a folder with the reason ForceFolderTellingWhy must return; an empty reason
    // means the folder was made, which the is_directory check confirms, and an empty path gives
    // the missing-folder reason.
    const struct {
        std::string Folder;
        std::string Why;
    } rows[] = {
        {folder.File("neu/unter/"), ""},
        {folder.File("datei"), file},
        {folder.File("datei/unter"), file},
        {"", "Der Ordner ist nicht vorhanden."},
        {folder.File("gesperrt/a/b"), "Sie haben keine Schreibrechte für diesen Ordner oder diese Datei."},
    };
    // Locked after "gesperrt" was created, so it exists but nothing can be made beneath it.
    testenv::TNoWriteRights locked(folder.File("gesperrt"));
    ASSERT_TRUE(locked.Bound());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Folder);
        EXPECT_EQ(rtl::ForceFolderTellingWhy(row.Folder), row.Why);
        EXPECT_EQ(std::filesystem::is_directory(row.Folder), row.Why.empty());
    }
}

TEST(SaveErrorsTest, ReasonsWithoutASystemErrorStillSaySomething)
{
    // Code 0 gives the unknown-error text; a code without a text of its own, EPROTO here, gives a
    // sentence carrying its number.
    EXPECT_EQ(rtl::SaveErrorReason(0), "Unbekannter Fehler.");
    EXPECT_EQ(rtl::SaveErrorReason(EPROTO), "Das System meldet den Fehler Nummer " + std::to_string(EPROTO) + ".");
    // SaveErrorCode maps an out-of-memory exception to ENOMEM and gives 0 for an exception that
    // carries no system error.
    EXPECT_EQ(rtl::SaveErrorCode(EOutOfMemory("Out of memory")), ENOMEM);
    EXPECT_EQ(rtl::SaveErrorCode(EConvertError("no number")), 0);
}

} // namespace
