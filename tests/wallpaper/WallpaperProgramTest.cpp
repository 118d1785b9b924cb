// The real program at the end of the session: a SIGTERM ends it with its
// settings saved, without asking for the quit password.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/rtl/Files.h"
#include "platform/rtl/SysPaths.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XvfbSession.h"
#include "wallpaper/OnlyStartOnce.h"
#include "wallpaper/WallpaperScratch.h"

namespace {

using testwait::WaitFor;

// Whether the process takes the signal with a handler of its own, as /proc
// tells.
bool Catches(pid_t process, int signal)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST(WallpaperProgramTest, TheEndOfTheSessionSavesTheSettingsWithoutAskingForThePassword)
{
    TWallpaperScratch scratch;
    const std::string show = scratch.WriteShow("Drei.vsf", {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
    rtl::ForceDirectories(rtl::ConfigDir());
    std::ofstream(WallPaperSetup::IniFileName())
        << "[Wallpaper-Vistelo]\r\nUserInterval=600000\r\nUseQuitPassword=1\r\nQuitPassword=Trurvz\r\n"
        << "VisteloFilename=" << show << "\r\nVisteloPos=2\r\n";
    const std::vector<std::string> env{
        "XDG_RUNTIME_DIR=" + scratch.File(""), "XDG_CONFIG_HOME=" + scratch.File("config"),
        "XDG_DATA_HOME=" + scratch.File("data"), "QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0"};
    xvfb::TChildProcess program({WALLPAPER_PROGRAM}, env);
    const std::string lock = OnlyStartOnce::LockFileName();
    // The end of the session is watched for from the moment the program
    // takes SIGTERM itself, before it holds the lock another start sees.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(lock) || !program.Running(); }, std::chrono::seconds(90)));
    ASSERT_TRUE(program.Running());
    EXPECT_TRUE(Catches(program.Id(), SIGTERM)) << "the lock came before the watch for the session's end";

    ::kill(program.Id(), SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return !program.Running(); }, std::chrono::seconds(60))) << "it asks for the password";
    EXPECT_TRUE(program.Wait()) << "exit code 0";
    EXPECT_EQ(scratch.IniText(),
              "[Wallpaper-Vistelo]\r\n"
              "UserInterval=600000\r\n"
              "UseQuitPassword=1\r\n"
              "QuitPassword=Trurvz\r\n"
              "VisteloFilename=" +
                  show +
                  "\r\n"
                  "VisteloPos=2\r\n"
                  "UseUserInterval=1\r\n");
}

} // namespace
