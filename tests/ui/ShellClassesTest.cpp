// The desktop's file classes: MIME packages, desktop entries with actions,
// icons in the user's theme and the user's default applications.

#include "platform/ui/ShellClasses.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/MimeApps.h"
#include "rtl/StorageTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Output and exit status of a command.
std::pair<std::string, int> RunCommand(const std::string& command)
{
    // Stderr is merged into the output. A run that did not end reports -1, which no exit code from
    // the shell can be.
    const testproc::TRun run = testproc::Shell(command + " 2>&1");
    return {run.Output, run.Ended ? run.ExitCode : -1};
}

// The trailing slash lets callers append file names directly, as in config + "mimeapps.list".
std::string Folder(const TempFolder& temp, const std::string& name) { return temp.File(name) + "/"; }

} // namespace

TEST(MimeAppsTest, TheDefaultIsTheFirstEntryOfTheDefaultsGroup)
{
    // In these cases the default is the first non-empty entry under [Default Applications]. Keys
    // match regardless of case, with spaces around "=" and CR LF endings allowed. Empty entries
    // such as "; ;" are skipped. A comment, a key that only begins with the type, another group, a
    // line before any group, and a repeat of the group after the first all give nothing.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[Default Applications]\nimage/png=viewer.desktop;other.desktop;\n", "viewer.desktop"},
        {"[Default Applications]\r\nIMAGE/PNG = viewer.desktop\r\n", "viewer.desktop"},
        {"[Default Applications]\nimage/png=; ;viewer.desktop;\n", "viewer.desktop"},
        {"[Default Applications]\nimage/png=\n", ""},
        {"[Added Associations]\nimage/png=viewer.desktop;\n", ""},
        {"[Default Applications]\n#image/png=viewer.desktop;\nimage/pngx=x.desktop\n", ""},
        {"[Default Applications]\nimage/png=first.desktop\n[Other]\n[Default Applications]\nimage/png=second.desktop\n",
         "first.desktop"},
        {"image/png=viewer.desktop\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::MimeApps::DefaultOf(c.text, "image/png"), c.expected) << c.text;
}

TEST(MimeAppsTest, AWrittenDefaultKeepsEveryOtherLine)
{
    // Writing adds the group when it is missing, after a blank line. Inside an existing group it
    // goes at the end of the group, before the blank line that leads into the next one. An empty
    // entry whose key differs only in case ("Image/PNG=") is dropped and written again in lower
    // case. Comments stay where they were.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "[Default Applications]\nimage/png=ours.desktop;\n"},
        {"[Added Associations]\nimage/png=a.desktop;\n",
         "[Added Associations]\nimage/png=a.desktop;\n\n[Default Applications]\nimage/png=ours.desktop;\n"},
        {"[Default Applications]\ntext/plain=t.desktop;\n\n[Added Associations]\nx/y=z.desktop;\n",
         "[Default Applications]\ntext/plain=t.desktop;\nimage/png=ours.desktop;\n\n[Added "
         "Associations]\nx/y=z.desktop;\n"},
        {"[Default Applications]\nImage/PNG=\ntext/plain=t.desktop;\n",
         "[Default Applications]\ntext/plain=t.desktop;\nimage/png=ours.desktop;\n"},
        {"# mine\n[Default Applications]\n", "# mine\n[Default Applications]\nimage/png=ours.desktop;\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::MimeApps::WithDefault(c.text, "image/png", "ours.desktop"), c.expected) << c.text;
}

TEST(ShellClassesTest, AUsersOwnDefaultIsKeptWhereverTheDesktopReadsIt)
{
    // The desktop name puts the desktop-specific list (lxqt-mimeapps.list) among the files read,
    // which the third case relies on.
    const testenv::TScopedVariable desktop("XDG_CURRENT_DESKTOP", "X-Test:LXQt");
    const struct {
        const char* file; // below the test folder; "" for none
        const char* text;
        // A default set by the user in any of the three lists the desktop reads must win. An entry
        // under [Added Associations] or an empty default does not count as one, so ours is set.
        bool ours;
    } cases[] = {
        {"", "", true},
        {"config/mimeapps.list", "[Default Applications]\napplication/x-t=theirs.desktop;\n", false},
        {"config/lxqt-mimeapps.list", "[Default Applications]\napplication/x-t=theirs.desktop;\n", false},
        {"data/applications/mimeapps.list", "[Default Applications]\napplication/x-t=theirs.desktop\n", false},
        {"config/mimeapps.list", "[Added Associations]\napplication/x-t=theirs.desktop;\n", true},
        {"config/mimeapps.list", "[Default Applications]\napplication/x-t=\n", true},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        const std::string config = Folder(temp, "config");
        const std::string data = Folder(temp, "data");
        const std::string file = temp.File(c.file);
        // Only cases with a path write a file; the first case starts from an empty folder.
        if (*c.file) {
            fs::create_directories(fs::path(file).parent_path());
            WriteBytes(file, c.text);
        }
        EXPECT_EQ(ui::SetDefaultApplicationIfNone(config, data, "application/x-t", "ours.desktop"), c.ours) << c.file;
        EXPECT_EQ(ui::UserDefaultApplication(config, data, "application/x-t"),
                  c.ours ? "ours.desktop" : "theirs.desktop")
            << c.file;
        if (!c.ours) {
            // The test reads the file byte for byte, so a rewrite that kept the same meaning would
            // still fail.
            EXPECT_EQ(ReadBytes(file), c.text) << "the user's list is not touched";
        }
        // A second registration changes nothing.
        const std::string list = ReadBytes(config + "mimeapps.list");
        // Registering again returns false and leaves the written list unchanged, so repeated
        // registration does not add duplicate lines.
        EXPECT_FALSE(ui::SetDefaultApplicationIfNone(config, data, "application/x-t", "ours.desktop"));
        EXPECT_EQ(ReadBytes(config + "mimeapps.list"), list);
    }
}

TEST(ShellClassesTest, AListTooLargeToReadIsNotReplaced)
{
    TempFolder temp;
    const std::string config = Folder(temp, "config");
    fs::create_directories(config);
    const std::string list = config + "mimeapps.list";
    // One byte over SizeLimit: the list cannot be read, so writing one that held only our default
    // would discard the user's lines. The call must refuse and leave the size unchanged.
    WriteBytes(list, std::string(ui::MimeApps::SizeLimit + 1, '#'));
    EXPECT_FALSE(ui::SetDefaultApplicationIfNone(config, Folder(temp, "data"), "application/x-t", "ours.desktop"));
    EXPECT_EQ(fs::file_size(list), ui::MimeApps::SizeLimit + 1);
}

TEST(ShellClassesTest, EntriesAndTypesPassTheDesktopsOwnTools)
{
    // "command -v" exits non-zero when the tool is not found.
    if (RunCommand("command -v desktop-file-validate").second != 0 ||
        RunCommand("command -v update-mime-database").second != 0)
        GTEST_SKIP() << "desktop-file-utils or shared-mime-info is not installed (scripts/install-deps.sh)";
    TempFolder temp;
    const std::string data = Folder(temp, "data");
    const ui::TDesktopEntry entry{
        "x-test.desktop",
        "Prüfung & Test",
        "x-test",
        {"/opt/mein \"Programm\"/$bin\\x", "%f"},
        {"application/x-test-a", "application/x-test-b"},
        {{"Eins", "Erste Aktion", {"/opt/p/eins", "-b%f"}}, {"Zwei", "Zweite Aktion", {"/opt/p/zwei", "%f"}}}};
    ui::InstallDesktopEntry(data, entry);
    const std::string file = ui::DesktopEntryFile(data, "x-test.desktop");
    const auto [report, status] = RunCommand("desktop-file-validate '" + file + "'");
    EXPECT_EQ(status, 0) << report;
    // An empty report means the validator printed not even a hint, which is stricter than exit
    // status 0 alone.
    EXPECT_EQ(report, "") << ReadBytes(file);
    const std::string text = ReadBytes(file);
    // The argument is first quoted as in the last test (quote, $ and backslash get a backslash
    // each). Then every backslash is doubled again for the file's string escaping, so the single
    // backslash before x is written as four.
    EXPECT_NE(text.find("Exec=\"/opt/mein \\\\\"Programm\\\\\"/\\\\$bin\\\\\\\\x\" %f\n"), std::string::npos) << text;
    // "-b%f" holds no character that needs quoting, so the action's Exec line writes it bare.
    EXPECT_NE(text.find("[Desktop Action Eins]\nName=Erste Aktion\nExec=/opt/p/eins -b%f\n"), std::string::npos)
        << text;

    ui::InstallMimePackage(data, "x-test", {{"application/x-test-a", "Test & <A>", "*.tsa", "x-test-a"}});
    const auto [mimeReport, mimeStatus] = RunCommand("update-mime-database '" + data + "mime'");
    ASSERT_EQ(mimeStatus, 0) << mimeReport;
    EXPECT_NE(ReadBytes(data + "mime/globs2").find("application/x-test-a:*.tsa"), std::string::npos);
    // The comment's &, < and > must appear as XML entities in the generated type file.
    EXPECT_NE(ReadBytes(data + "mime/application/x-test-a.xml").find("<comment>Test &amp; &lt;A&gt;</comment>"),
              std::string::npos);
    // The icons file produced by update-mime-database maps the type to the icon name given in the
    // package.
    EXPECT_NE(ReadBytes(data + "mime/icons").find("application/x-test-a:x-test-a"), std::string::npos);
}

TEST(ShellClassesTest, IconsAreCopiedIntoTheUsersThemeOnlyWhenTheyDiffer)
{
    TempFolder temp;
    const std::string data = Folder(temp, "data");
    const fs::path source = temp.Path() / "theme";
    fs::create_directories(source / "16x16" / "apps");
    fs::create_directories(source / "48x48" / "mimetypes");
    WriteBytes((source / "16x16/apps/a.png").string(), "small");
    WriteBytes((source / "48x48/mimetypes/b.png").string(), "large");
    // A file that is not a .png must not be copied into the theme.
    WriteBytes((source / "48x48/mimetypes/notes.txt").string(), "not an icon");

    ui::InstallIcons(source.string(), data);
    const fs::path theme = fs::path(data) / "icons/hicolor";
    EXPECT_EQ(ReadBytes((theme / "16x16/apps/a.png").string()), "small");
    EXPECT_EQ(ReadBytes((theme / "48x48/mimetypes/b.png").string()), "large");
    EXPECT_FALSE(fs::exists(theme / "48x48/mimetypes/notes.txt"));

    const auto unchanged = fs::last_write_time(theme / "16x16/apps/a.png");
    WriteBytes((theme / "48x48/mimetypes/b.png").string(), "stale");
    // Setting a.png's time an hour back makes it older than its source. A copy decided by time
    // would rewrite it, so the unchanged time shows that identical content is left alone.
    fs::last_write_time(theme / "16x16/apps/a.png", unchanged - std::chrono::hours(1));
    ui::InstallIcons(source.string(), data);
    EXPECT_EQ(ReadBytes((theme / "48x48/mimetypes/b.png").string()), "large") << "a changed icon is replaced";
    EXPECT_EQ(fs::last_write_time(theme / "16x16/apps/a.png"), unchanged - std::chrono::hours(1))
        << "an icon that is the same is left alone";

    // A source folder that does not exist creates nothing at the target, not even the folder.
    ui::InstallIcons((temp.Path() / "missing").string(), Folder(temp, "other"));
    EXPECT_FALSE(fs::exists(temp.Path() / "other"));
}

TEST(ShellClassesTest, ExecArgumentsAreQuotedWhereTheFormatAsks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/v/Vistelo", "/opt/v/Vistelo"},
        {"/opt/100%/Vistelo", "/opt/100%%/Vistelo"},
        {"/opt/mein v/Vistelo", "\"/opt/mein v/Vistelo\""},
        {"/a \"b\"/$c`d\\e", "\"/a \\\"b\\\"/\\$c\\`d\\\\e\""},
        {"/opt/a'b", "\"/opt/a'b\""},
        {"", "\"\""},
    };
    for (const auto& [argument, expected] : cases)
        EXPECT_EQ(ui::QuoteExecArgument(argument), expected) << argument;
}
