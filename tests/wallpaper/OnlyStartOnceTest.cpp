// One wallpaper program per user: the lock with its holder's id, and the
// real program started twice, the second saying so and ending, and after
// the first was killed.

#include "wallpaper/OnlyStartOnce.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "tests/support/XvfbSession.h"
#include "wallpaper/TrayHost.h"
#include "wallpaper/WallpaperScratch.h"

namespace {

using OnlyStartOnce::TInstanceLock;

// Two locks on one file in one process: the second is not held but sees another instance. Leaving
// the scope frees the first, so the third gets the lock and writes this process's id. A path in a
// folder that does not exist gives no lock, blocks nothing and has holder id 0.
TEST(OnlyStartOnceTest, TheLockIsHeldOnceAndFreedWithItsHolder)
{
    const TWallpaperScratch scratch;
    // The lock file lives in the scratch directory, so the test never touches a lock outside it.
    EXPECT_EQ(OnlyStartOnce::LockFileName(), scratch.File("Quendrix 3.5.lock"));
    {
        const TInstanceLock first(OnlyStartOnce::LockFileName());
        EXPECT_TRUE(first.Held());
        const TInstanceLock second(OnlyStartOnce::LockFileName());
        EXPECT_FALSE(second.Held());
        EXPECT_TRUE(second.OtherInstanceRuns());
    }
    const TInstanceLock third(OnlyStartOnce::LockFileName());
    EXPECT_TRUE(third.Held());
    EXPECT_EQ(TInstanceLock::HolderId(OnlyStartOnce::LockFileName()), ::getpid()) << "the holder's id is in the file";
    const TInstanceLock unwritable(scratch.File("kein Ordner/x.lock"));
    EXPECT_FALSE(unwritable.Held());
    EXPECT_FALSE(unwritable.OtherInstanceRuns()) << "no lock file blocks nothing";
    EXPECT_EQ(TInstanceLock::HolderId(scratch.File("kein Ordner/x.lock")), 0);
}

using trayhost::WaitFor;

TEST(OnlyStartOnceTest, ASecondProgramSaysSoAndEndsAndAKilledFirstBlocksNothing)
{
    // Both program runs need the private X server, a notification area, and xdotool to answer the
    // message.
    if (!trayhost::ToolsInstalled())
        GTEST_SKIP() << "Xvfb, trayer or xdotool is not installed";
    const TWallpaperScratch scratch;
    // A 320 by 200 screen, with 261 passed as the first display number.
    trayhost::TDesktop desktop(320, 200, 261);
    ASSERT_TRUE(desktop.Runs());
    desktop.StartArea();
    // Runtime, config and data folders point into scratch, and the display points to the private
    // server. Leak reports are off so the killed program's leaks fail nothing.
    const std::vector<std::string> env{"XDG_RUNTIME_DIR=" + scratch.File(""),
                                       "XDG_CONFIG_HOME=" + scratch.File("config"),
                                       "XDG_DATA_HOME=" + scratch.File("data"),
                                       "DISPLAY=" + desktop.Name(),
                                       "QT_QPA_PLATFORM=xcb",
                                       "ASAN_OPTIONS=detect_leaks=0"};
    const std::string lock = OnlyStartOnce::LockFileName();
    // The program makes the lock file and locks it at once. (Probing the
    // lock from here while a program starts would take it from that one.)
    const auto locked = [&](xvfb::TChildProcess& program) {
        // Waits up to 60 s for the lock file to appear or the program to end. The next 200 ms give
        // it time to lock the file it made. The result is true only if the program still runs.
        const bool made = WaitFor([&] { return std::filesystem::exists(lock) || !program.Running(); },
                                  std::chrono::seconds(60));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return made && program.Running();
    };
    // A second program tells the user and ends, with exit code 0, once
    // the message is read.
    const auto saysSoAndEnds = [&] {
        xvfb::TChildProcess second({WALLPAPER_PROGRAM}, env);
        unsigned long message = 0;
        // Looks up to 30 s for the message window by title, then presses Return in it. The program
        // must then end within 30 s, and Wait must report success.
        WaitFor([&] { return (message = desktop.WindowTitled("Wallpaper-Vistelo")) != 0; }, std::chrono::seconds(30));
        if (!message || !desktop.PressKey(message, "Return"))
            return false;
        const bool ended = WaitFor([&] { return !second.Running(); }, std::chrono::seconds(30));
        return ended && second.Wait();
    };

    xvfb::TChildProcess first({WALLPAPER_PROGRAM}, env);
    ASSERT_TRUE(locked(first)) << "the first program does not run";
    EXPECT_TRUE(TInstanceLock(lock).OtherInstanceRuns());
    EXPECT_EQ(TInstanceLock::HolderId(lock), first.Id());
    EXPECT_TRUE(saysSoAndEnds());
    EXPECT_TRUE(first.Running()) << "the first keeps running";

    ::kill(first.Id(), SIGKILL);
    // Reaps the killed program. Its lock ends with the process, while its file stays behind.
    first.Wait();
    EXPECT_FALSE(TInstanceLock(lock).OtherInstanceRuns()) << "the lock went with the killed program";
    // Without this removal the file would exist at once, and `locked` would not wait for the third
    // program to make it.
    std::filesystem::remove(lock);
    xvfb::TChildProcess third({WALLPAPER_PROGRAM}, env);
    ASSERT_TRUE(locked(third)) << "a killed first blocks the next";
    EXPECT_TRUE(saysSoAndEnds());
    EXPECT_TRUE(third.Running());
}

} // namespace
