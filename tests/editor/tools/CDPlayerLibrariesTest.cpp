/*
 * Checks which libraries the player's CD copy leaves to the desktop and which it brings along.
 * `PlanCopy` is given this build's program folder and the player files that `CDAssistentLogic`
 * lists. It returns source-to-target pairs, any problems, and the name and text of a toolkit
 * config file. `UnmetNeeds` then reports, in German, each library that a player folder lacks and
 * the file that needs it.
 */
#include "editor/tools/CDPlayerLibraries.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "editor/tools/CDAssistentLogic.h"

namespace {

namespace fs = std::filesystem;
using namespace CDPlayerLibraries;

// Only the desktop's base libraries stay: the C library, loader, C++ runtime, X, xcb, fonts, GL,
// the sound server's common library and glib. Toolkit, xcb extension, picture, ICU, SDL,
// sanitizer, crypto and Xss libraries must come along.
TEST(CDPlayerLibraries, TheDesktopsOwnLibrariesStayAndEverythingElseComesAlong)
{
    struct Case {
        const char* Name;
        bool Stays;
    };
    const Case cases[] = {
        {"libc.so.6", true},          {"ld-linux-x86-64.so.2", true},
        {"libstdc++.so.6", true},     {"libX11.so.6", true},
        {"libxcb.so.1", true},        {"libfontconfig.so.1", true},
        {"libGL.so.1", true},         {"libpulsecommon-16.1.so", true},
        {"libglib-2.0.so.0", true},   {"libQt6Core.so.6", false},
        {"libQt6XcbQpa.so.6", false}, {"libxcb-icccm.so.4", false},
        {"libjpeg.so.62", false},     {"libicuuc.so.72", false},
        {"libSDL2-2.0.so.0", false},  {"libasan.so.8", false},
        {"libcrypto.so.3", false},    {"libXss.so.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaysWithTheSystem(c.Name), c.Stays) << c.Name;
}

// The player of this build, as the CD assistant finds it in the program
// folder, with everything it needs.
class PlayerOfThisBuild : public ::testing::Test {
protected:
    static std::string Home() { return std::string(VISTELO_BIN_DIR_PATH) + "/"; }
    static std::vector<std::string> PlayerFiles()
    {
        return {CDAssistentLogic::PlayerFiles.begin(), CDAssistentLogic::PlayerFiles.end()};
    }
    // Inverts `Files` so targets can be looked up. If two sources share a target, the later one
    // wins.
    static std::map<std::string, std::string> Planned(const TPlayerCopy& copy)
    {
        std::map<std::string, std::string> byTarget;
        for (const auto& [source, target] : copy.Files)
            byTarget[target] = source;
        return byTarget;
    }
};

TEST_F(PlayerOfThisBuild, BringsTheToolkitItsPluginThePictureAndSoundLibraries)
{
    // The third argument names the program whose needs are followed, the first of the player
    // files.
    const TPlayerCopy copy = PlanCopy(Home(), PlayerFiles(), CDAssistentLogic::PlayerFiles[0]);
    EXPECT_TRUE(copy.Problems.empty()) << copy.Problems.front();
    const std::map<std::string, std::string> planned = Planned(copy);
    // Matches by prefix, so versioned targets such as libQt6Core.so.6 count. Plugin targets are
    // paths relative to the player folder.
    auto has = [&](const std::string& prefix) {
        return std::any_of(planned.begin(), planned.end(),
                           [&](const auto& entry) { return entry.first.rfind(prefix, 0) == 0; });
    };
    for (const char* library :
         {"libQt6Core.so", "libQt6Gui.so", "libQt6Widgets.so", "libQt6XcbQpa.so", "libjpeg.so", "libSDL2-2.0.so",
          "libmpg123.so", "plugins/platforms/libqxcb.so", "plugins/translations/qtbase_de.qm"})
        EXPECT_TRUE(has(library)) << library;
    EXPECT_FALSE(has("libfluidsynth.so")) << "MIDI needs the machine's sound font: its synthesizer stays there";
    // Every planned file must come from outside the program folder itself and must be a real file
    // there.
    for (const auto& [target, source] : planned) {
        EXPECT_FALSE(StaysWithTheSystem(target)) << target;
        EXPECT_TRUE(fs::is_regular_file(source)) << source;
        EXPECT_NE(fs::path(source).parent_path(), fs::path(VISTELO_BIN_DIR_PATH))
            << target << ": the player's own files are copied as player files";
    }
    // The config file points the toolkit at the copied plugins folder and its translations below
    // it.
    EXPECT_EQ(copy.ConfigFileName, "qt.conf");
    EXPECT_NE(copy.ConfigText.find("Plugins = plugins"), std::string::npos) << copy.ConfigText;
    EXPECT_NE(copy.ConfigText.find("Translations = plugins/translations"), std::string::npos)
        << "the copy speaks German in the toolkit's own windows: " << copy.ConfigText;
}

TEST_F(PlayerOfThisBuild, AFolderMissingOneLibrarySaysWhichAndWhoNeedsIt)
{
    // The process id keeps parallel runs apart. The folder is cleared first in case an earlier run
    // left files behind.
    const fs::path folder = fs::temp_directory_path() / ("vistelo_player_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Links stand in for the copies: the loader's view is the same.
    for (const std::string& file : PlayerFiles())
        fs::create_symlink(Home() + file, folder / file);
    const TPlayerCopy copy = PlanCopy(Home(), PlayerFiles(), CDAssistentLogic::PlayerFiles[0]);
    for (const auto& [source, target] : copy.Files) {
        fs::create_directories((folder / target).parent_path());
        fs::create_symlink(source, folder / target);
    }
    const std::string player = folder.string() + "/";
    // With every planned file linked in, nothing is unmet.
    EXPECT_EQ(UnmetNeeds(player, "Rollavin"), std::vector<std::string>{});

    const auto core = std::find_if(copy.Files.begin(), copy.Files.end(),
                                   [](const auto& file) { return file.second.rfind("libQt6Core.so", 0) == 0; });
    ASSERT_NE(core, copy.Files.end());
    // Dropping one needed library must yield a message that starts with its quoted name and the
    // needing file inside the folder. The `rfind` check at 0 tests that prefix.
    fs::remove(folder / core->second);
    const std::vector<std::string> unmet = UnmetNeeds(player, "Rollavin");
    ASSERT_FALSE(unmet.empty());
    EXPECT_EQ(unmet.front().rfind("\"" + core->second + "\" (gebraucht von \"" + player, 0), 0u) << unmet.front();
    EXPECT_NE(unmet.front().find("fehlt im Ordner des Players."), std::string::npos) << unmet.front();
    fs::remove_all(folder);
}

} // namespace
