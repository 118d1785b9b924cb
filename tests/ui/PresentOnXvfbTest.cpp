// Windows on a real X server: a window that has just been mapped goes to the
// screen once. Each further time of a large window waits for the server to
// have read the one before, so a repeat delays what the program draws next.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// Last: Xlib defines macros such as Bool and None.
#include "tests/support/XvfbSession.h"

namespace fs = std::filesystem;

TEST(PresentOnXvfbTest, AMappedWindowAndItsChildGoToTheScreenOnce)
{
    if (!xvfb::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const xvfb::TPrivateServer server(800, 600, 191);
    ASSERT_NE(server.Connection(), nullptr);
    const fs::path result = fs::temp_directory_path() / ("presentcount_" + std::to_string(::getpid()));
    xvfb::TChildProcess probe({PRESENT_COUNT_PROBE_PROGRAM, result.string()}, server.ClientEnv());
    ASSERT_TRUE(probe.Started());
    ASSERT_TRUE(probe.Wait());
    int form = 0;
    int child = 0;
    std::ifstream(result) >> form >> child;
    fs::remove(result);
    EXPECT_EQ(form, 1);
    EXPECT_EQ(child, 1);
}
