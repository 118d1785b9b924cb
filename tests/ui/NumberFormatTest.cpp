// Numbers in the program's files keep the point as decimal separator once
// the toolkit has started, also on a desktop whose language writes a comma:
// the toolkit takes the C library's locale from the environment.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/ui/EventLoop.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

// The three ways the program's readers take a number apart.
bool ReadsAPoint()
{
    std::istringstream stream("1.5");
    double streamed = 0;
    stream >> streamed;
    return std::strtod("1.5", nullptr) == 1.5 && std::stod("1.5") == 1.5 && streamed == 1.5;
}

// A German locale of the C library, made for the test in a folder of its
// own (the machine need not have one installed); the fresh process of the
// test finds it through LOCPATH. Empty when it cannot be made.
std::filesystem::path GermanLocaleFolder()
{
    namespace fs = std::filesystem;
    if (const char* made = std::getenv("LOCPATH"); made && fs::exists(fs::path(made) / "de_DE.UTF-8"))
        return made;
    if (!testproc::OnPath("localedef") || !fs::exists("/usr/share/i18n/locales/de_DE"))
        return {};
    const fs::path folder = fs::path(testing::TempDir()) / ("vistelo_locales_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string make = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' 2>/dev/null";
    return testproc::Shell(make).Succeeded() ? folder : fs::path();
}

TEST(NumberFormat, AGermanDesktopLeavesThePointToTheReadersOfNumbers)
{
    const std::filesystem::path folder = GermanLocaleFolder();
    if (folder.empty())
        GTEST_SKIP() << "no locale definitions to make a German locale from";
    const testenv::TScopedVariable path("LOCPATH", folder.string());
    const testenv::TScopedVariable language("LC_ALL", "de_DE.UTF-8");
    // The toolkit starts once per process: in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ui::EnsurePlatform();
            std::fputs(ReadsAPoint() ? "reads a point\n" : "reads no point\n", stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "reads a point");
    std::filesystem::remove_all(folder);
}

} // namespace
