// The real wallpaper program on a desktop as a user has it, with and
// without a notification area: what it says, its icon and its menu, and a
// second start.

#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "wallpaper/TrayHost.h"
#include "wallpaper/WallpaperScratch.h"

// Last: Xlib's macros clash with the names above.
#include "tests/support/XvfbSession.h"

namespace {

// Each test gets a fresh desktop from trayhost::TDesktop and its own TWallpaperScratch, so
// settings and windows never carry over between tests.
class WallpaperProgramOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP inside SetUp ends the test as skipped, and the test body does not run.
        if (!trayhost::ToolsInstalled())
            GTEST_SKIP() << "Xvfb, trayer or xdotool is not installed";
        desktop_ = std::make_unique<trayhost::TDesktop>(400, 300, 251);
        ASSERT_TRUE(desktop_->Runs());
    }

    // The child's environment is the desktop's client environment plus the scratch folders, so the
    // real program reads and writes the same files that scratch_.IniText looks at; leak detection
    // is turned off for the child only.
    std::unique_ptr<xvfb::TChildProcess> Start(const std::vector<std::string>& args = {})
    {
        std::vector<std::string> command{WALLPAPER_PROGRAM};
        command.insert(command.end(), args.begin(), args.end());
        std::vector<std::string> env = desktop_->ClientEnv();
        for (const std::string& e :
             {"XDG_RUNTIME_DIR=" + scratch_.File(""), "XDG_CONFIG_HOME=" + scratch_.File("config"),
              "XDG_DATA_HOME=" + scratch_.File("data"), std::string("ASAN_OPTIONS=detect_leaks=0")})
            env.push_back(e);
        return std::make_unique<xvfb::TChildProcess>(command, env);
    }

    // Polls until a window with that title exists; the lambda stores each lookup, so the result is
    // 0 when the limit passes without one.
    unsigned long WaitForWindow(const std::string& title, std::chrono::seconds limit)
    {
        unsigned long window = 0;
        trayhost::WaitFor([&] { return (window = desktop_->WindowTitled(title)) != 0; }, limit);
        return window;
    }

    trayhost::TPlace WaitForIcon()
    {
        trayhost::TPlace icon;
        // A docked icon counts only once its Id is nonzero.
        trayhost::WaitFor([&] { return (icon = desktop_->DockedIcon()).Id != 0; }, std::chrono::seconds(90));
        return icon;
    }

    // True only if the program stops within 60 seconds and also exited cleanly; a crash or a hang
    // both give false.
    static bool Ends(xvfb::TChildProcess& program)
    {
        return trayhost::WaitFor([&] { return !program.Running(); }, std::chrono::seconds(60)) &&
            program.ExitedCleanly();
    }

    TWallpaperScratch scratch_;
    std::unique_ptr<trayhost::TDesktop> desktop_;
};

TEST_F(WallpaperProgramOnXvfb, WithoutAnAreaItSaysSoOnceAndTheIconComesWithTheArea)
{
    // The program starts before any notification area exists, which is what makes it show the
    // notice.
    const auto program = Start();
    const unsigned long notice = WaitForWindow("Wallpaper-Vistelo", std::chrono::seconds(90));
    ASSERT_NE(notice, 0u) << "the user is told";
    ASSERT_TRUE(program->Running());

    // The notice is left open while the area starts, so the icon has to dock while the notice is
    // still shown.
    desktop_->StartArea();
    EXPECT_NE(WaitForIcon().Id, 0u) << "the icon appears in the area started later";

    ASSERT_TRUE(desktop_->PressKey(notice, "Return"));
    EXPECT_TRUE(
        trayhost::WaitFor([&] { return desktop_->WindowTitled("Wallpaper-Vistelo") == 0; }, std::chrono::seconds(60)))
        << "OK closes the notice";
    EXPECT_TRUE(program->Running());
    ::kill(program->Id(), SIGTERM);
    EXPECT_TRUE(Ends(*program));
}

TEST_F(WallpaperProgramOnXvfb, ItsMenuOpensOnTheIconAndQuitsTheProgram)
{
    desktop_->StartArea();
    const auto program = Start();
    ASSERT_NE(WaitForIcon().Id, 0u);
    // The window count is taken before the right click, so that the menu's window shows up as an
    // increase.
    const std::size_t windows = desktop_->ShownWindowCount();
    ASSERT_TRUE(desktop_->PointAtIcon(std::chrono::seconds(60))) << "the pointer does not stay on the icon";
    ASSERT_TRUE(desktop_->Xdotool({"click", "3"}));
    ASSERT_TRUE(trayhost::WaitFor([&] { return desktop_->ShownWindowCount() > windows; }, std::chrono::seconds(60)))
        << "the menu shows";
    EXPECT_EQ(WaitForWindow("Wallpaper-Vistelo", std::chrono::seconds(1)), 0u) << "no notice with an area";
    ASSERT_TRUE(desktop_->Xdotool({"key", "b"})); // "&Beenden"
    EXPECT_TRUE(Ends(*program));
    // The section can be found only if the program saved its settings into the scratch config
    // folder on the way out.
    EXPECT_NE(scratch_.IniText().find("[Wallpaper-Vistelo]"), std::string::npos) << "the settings were saved";
}

TEST_F(WallpaperProgramOnXvfb, ASecondStartSaysTheProgramRunsAndEnds)
{
    desktop_->StartArea();
    const auto first = Start();
    ASSERT_NE(WaitForIcon().Id, 0u);
    // Two rounds, with no arguments and then with "/C"; each second instance must show its
    // message, wait for Return, end cleanly, and leave the first one running.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"/C"}}) {
        const auto second = Start(args);
        const unsigned long message = WaitForWindow("Wallpaper-Vistelo", std::chrono::seconds(90));
        ASSERT_NE(message, 0u) << "the second start says something";
        EXPECT_TRUE(second->Running()) << "until the user has read it";
        ASSERT_TRUE(desktop_->PressKey(message, "Return"));
        EXPECT_TRUE(Ends(*second));
        EXPECT_TRUE(first->Running());
    }
}

} // namespace
