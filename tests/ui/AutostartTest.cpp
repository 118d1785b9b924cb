// Autostart entries: the quoting of the Exec line and the file written.

#include "platform/ui/Autostart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/ChildProcess.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A plain path stays bare. A space, a single quote, a percent sign or an empty argument forces
// double quotes. Inside the quotes, $, backtick, backslash and double quote each get a backslash,
// and % is doubled.
TEST(AutostartTest, ExecArgumentsAreQuotedWhereTheyMustBe)
{
    struct Case {
        const char* Arg;
        const char* Expected;
    } cases[] = {
        {"/usr/bin/wallpaper", "/usr/bin/wallpaper"},
        {"/home/anna/Mein Programm", "\"/home/anna/Mein Programm\""},
        {"-b'/home/anna/Urlaub.vsf'", "\"-b'/home/anna/Urlaub.vsf'\""},
        {"/a/$HOME`x`\\\"", "\"/a/\\$HOME\\`x\\`\\\\\\\"\""},
        {"100%", "\"100%%\""},
        {"", "\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::ExecArgument(c.Arg), c.Expected) << c.Arg;
}

TEST(AutostartTest, TheEntryIsWrittenIntoTheAutostartFolder)
{
    // The process id keeps the folder apart from other test runs. XDG_CONFIG_HOME is pointed there
    // and restored at the end.
    const fs::path folder = fs::temp_directory_path() / ("autostart_" + std::to_string(::getpid()));
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // The autostart folder is expected to be XDG_CONFIG_HOME plus autostart/, with a trailing
    // slash.
    EXPECT_EQ(ui::AutostartFolder(), folder.string() + "/autostart/");
    // The second argument holds one backslash. Exec quoting turns it into two, and the file's
    // string escaping turns those into the four expected below.
    const ui::TAutostartEntry entry{"Vistelo", "Vistelo", {"/opt/v i/Vistelo", "-b'/home/a\\b.vsf'"}};
    ASSERT_TRUE(ui::CreateAutostartEntry("Vistelo - Hintergrundbild wechseln.desktop", entry));
    std::ifstream in(folder / "autostart" / "Vistelo - Hintergrundbild wechseln.desktop");
    std::stringstream text;
    text << in.rdbuf();
    // The string value escapes the Exec line's backslashes once more.
    EXPECT_EQ(text.str(),
              "[Desktop Entry]\nType=Application\nName=Vistelo\nComment=Vistelo\n"
              "Exec=\"/opt/v i/Vistelo\" \"-b'/home/a\\\\\\\\b.vsf'\"\n");
    // The validator runs only where it is on PATH, so the test still passes without it.
    if (testproc::OnPath("desktop-file-validate")) {
        const std::string check = "desktop-file-validate '" +
            (folder / "autostart" / "Vistelo - Hintergrundbild wechseln.desktop").string() + "'";
        EXPECT_TRUE(testproc::Shell(check).Succeeded());
    }
    // An entry with no arguments has no program to start and is refused.
    EXPECT_FALSE(ui::CreateAutostartEntry("x.desktop", {"x", "x", {}})) << "no program";
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(folder);
}

} // namespace
