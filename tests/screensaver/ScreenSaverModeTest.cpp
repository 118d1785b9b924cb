// The command lines the screen saver is started with: the module's own
// switches and the forms X11 screen-saver daemons use, which the launcher
// puts in the module's terms, and the command lines the launcher refuses.

#include "platform/rtl/Exceptions.h"
#include "screensaver/SSaverInterface.h"
#include "screensaver/WindowId.h"
#include "screensaver/launcher/CommandLineCheck.h"
#include "screensaver/launcher/DaemonArguments.h"
#include "tests/support/ScopedEnvironment.h"
#include "widgets/Parameters.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>

#include "tests/support/ChildProcess.h"
#include <optional>
#include <string>
#include <vector>

namespace {

void CommandLine(std::vector<std::string> args)
{
    args.insert(args.begin(), "slumbrix-launcher");
    Parameters::SetPlatformArguments(std::move(args));
}

TEST(ScreenSaverMode, TheSwitchesGiveModeAndWindowNumber)
{
    struct Case {
        std::vector<std::string> args;
        TScreenSaverMode mode;
        std::uint32_t window;
    };
    const Case cases[] = {
        {{}, ssmSettings, 0},
        {{"/c"}, ssmSettings, 0},
        {{"-C"}, ssmSettings, 0},
        {{"/c:4711"}, ssmSettings, 0},
        {{"/a", "1234"}, ssmPasswordChange, 1234},
        {{"/p", "1234"}, ssmPreview, 1234},
        {{"/p:1234"}, ssmPreview, 1234},
        {{"/p1234"}, ssmPreview, 1234},
        {{"/P"}, ssmPreview, 0},
        {{"/l", "77"}, ssmPreview, 77},
        {{"/s"}, ssmRun, 0},
        {{"-S"}, ssmRun, 0},
        {{"/x"}, ssmNone, 0},
        {{"show.vsf"}, ssmNone, 0},
        // A window number that is not a number does nothing rather than
        // throwing into the launcher.
        {{"/p", "abc"}, ssmNone, 0},
        {{"/p", "99999999999"}, ssmNone, 0},
        // Digit-free characters before the number are dropped, the rest must be one.
        {{"/p:x12"}, ssmPreview, 12},
        {{"/p:12x"}, ssmNone, 0},
        // Window ids as X11 tools print them.
        {{"/p", "0x2a00007"}, ssmPreview, 0x2a00007},
        {{"/p:0x2a00007"}, ssmPreview, 0x2a00007},
        {{"/P0X1A"}, ssmPreview, 0x1a},
        {{"/l", "0xffffffff"}, ssmPreview, 0xffffffffu},
        {{"/a", "0x10"}, ssmPasswordChange, 16},
        {{"/p", "0x100000000"}, ssmNone, 0},
        {{"/p:0xzz"}, ssmNone, 0},
        {{"/p", "0x"}, ssmNone, 0},
    };
    const testenv::TScopedVariable noDaemon("XSCREENSAVER_WINDOW", std::nullopt);
    for (const Case& c : cases) {
        CommandLine(c.args);
        SSaverInterface::Mode = ssmRun;
        SSaverInterface::WindowNumber = 5;
        SSaverInterface::ParseScreenSaverMode();
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        EXPECT_EQ(SSaverInterface::Mode, c.mode) << line;
        EXPECT_EQ(SSaverInterface::WindowNumber, c.window) << line;
    }
    Parameters::SetPlatformArguments({});
}

TEST(ScreenSaverMode, ANonNumericWindowNumberRaisesAConversionError)
{
    CommandLine({"/p", "12ab"});
    EXPECT_THROW(SSaverInterface::GetWindowNumberParam('P'), EConvertError);
    CommandLine({"/p:"});
    EXPECT_EQ(SSaverInterface::GetWindowNumberParam('P'), 0u);
    Parameters::SetPlatformArguments({});
}

// A daemon asks for the run in its window with "-root", or by naming its
// window in the environment; the run switch then goes there too.
TEST(ScreenSaverMode, ADaemonsRootSwitchOrNamedWindowRunsTheSaverInTheDaemonsWindow)
{
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> env;
        TScreenSaverMode mode;
        bool daemonWindow;
    };
    const Case cases[] = {
        {{"-root"}, std::nullopt, ssmRun, true},
        {{"--root"}, std::nullopt, ssmRun, true},
        {{"--root"}, "0x800008", ssmRun, true},
        {{}, "0x800008", ssmRun, true},
        {{}, "8388616", ssmRun, true},
        {{"/s"}, "0x800008", ssmRun, true},
        {{"/s"}, std::nullopt, ssmRun, false},
        // A variable that names no window is no daemon's.
        {{}, "", ssmSettings, false},
        {{}, "nonsense", ssmSettings, false},
        {{"/s"}, "nonsense", ssmRun, false},
        // The module's other switches keep their meaning.
        {{"/c"}, "0x800008", ssmSettings, false},
        {{"/p", "0x10"}, "0x800008", ssmPreview, false},
        {{"-rot"}, std::nullopt, ssmNone, false},
    };
    for (const Case& c : cases) {
        const testenv::TScopedVariable daemon("XSCREENSAVER_WINDOW", c.env);
        CommandLine(c.args);
        SSaverInterface::RunInDaemonWindow = !c.daemonWindow;
        SSaverInterface::ParseScreenSaverMode();
        std::string line = c.env ? "XSCREENSAVER_WINDOW=" + *c.env + " " : "";
        for (const std::string& a : c.args)
            line += a + " ";
        EXPECT_EQ(SSaverInterface::Mode, c.mode) << line;
        EXPECT_EQ(SSaverInterface::RunInDaemonWindow, c.daemonWindow) << line;
    }
    Parameters::SetPlatformArguments({});
}

TEST(ScreenSaverMode, WindowIdsAreReadAsDaemonsWriteThem)
{
    struct Case {
        std::string text;
        std::optional<std::uint32_t> id;
    };
    const Case cases[] = {
        {"0x1a00007", 0x1a00007},      {"0X1A00007", 0x1a00007},
        {"27262983", 27262983},        {"0xffffffff", 0xffffffffu},
        {"0x100000000", std::nullopt}, {"4294967296", std::nullopt},
        {"0x", std::nullopt},          {"", std::nullopt},
        {"12g", std::nullopt},         {"-5", std::nullopt},
        {"0xzz", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowId::ParseWindowId(c.text), c.id) << c.text;
}

TEST(ScreenSaverMode, DaemonCommandLinesBecomeTheModulesSwitches)
{
    using Args = std::vector<std::string>;
    struct Case {
        Args args;
        Args result;
        bool error;
    };
    const Case cases[] = {
        {{"-window-id", "0x1a00007"}, {"/p", "27262983"}, false},
        {{"--window-id", "4711"}, {"/p", "4711"}, false},
        {{"-root", "-window-id", "0x10"}, {"/p", "16"}, false},
        // The module knows "-root" itself, and its own switches.
        {{"-root"}, {"-root"}, false},
        {{"/s"}, {"/s"}, false},
        {{"/p", "1234"}, {"/p", "1234"}, false},
        {{}, {}, false},
        {{"-window-id"}, {}, true},
        {{"-window-id", "window"}, {}, true},
    };
    for (const Case& c : cases) {
        std::string error = "old";
        const Args result = DaemonArguments::Translate(c.args, error);
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        EXPECT_EQ(result, c.result) << line;
        EXPECT_EQ(!error.empty(), c.error) << line << error;
    }
}

// The launcher refuses what the module would silently do nothing with, and
// lets through everything the module acts on.
TEST(ScreenSaverMode, TheLauncherRefusesCommandLinesTheModuleWouldIgnore)
{
    using Args = std::vector<std::string>;
    struct Case {
        Args args;
        const char* fault; // part of the message; nullptr: accepted
    };
    const Case cases[] = {
        {{}, nullptr},
        {{"/c"}, nullptr},
        {{"-C"}, nullptr},
        {{"/s"}, nullptr},
        {{"/screensaver"}, nullptr},
        {{"-root"}, nullptr},
        {{"--root"}, nullptr},
        {{"/p", "0x2a00007"}, nullptr},
        {{"/p:0x2a00007"}, nullptr},
        {{"/p1234"}, nullptr},
        {{"/p"}, nullptr},
        {{"/l", "77"}, nullptr},
        {{"/a", "1234"}, nullptr},
        {{"/nonsense"}, "unbekannter Schalter \"/nonsense\""},
        {{"/s", "-x"}, "unbekannter Schalter \"-x\""},
        {{"-"}, "unbekannter Schalter \"-\""},
        {{"-rot"}, "unbekannter Schalter \"-rot\""},
        {{"show.vsf"}, "kein Schalter"},
        {{"/p", "abc"}, "\"abc\" ist keine Fensternummer"},
        {{"/p:12x"}, "\"12x\" ist keine Fensternummer"},
        {{"/a", "0x100000000"}, "ist keine Fensternummer"},
        // The settings switch needs no window: what follows it is not read.
        {{"/c", "abc"}, nullptr},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        const std::string fault = CommandLineCheck::Fault(c.args);
        if (!c.fault)
            EXPECT_EQ(fault, "") << line;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << line << "-> " << fault;
    }
}

// The window whose presence the launcher checks: the preview's, as the
// module picks its mode.
TEST(ScreenSaverMode, TheLauncherChecksThePreviewsWindowOnly)
{
    using Args = std::vector<std::string>;
    const std::pair<Args, std::optional<std::uint32_t>> cases[] = {
        {{"/p", "0x2a00007"}, 0x2a00007},
        {{"/p:0x2a00007"}, 0x2a00007},
        {{"/l", "77"}, 77},
        {{"/p"}, 0},
        {{}, std::nullopt},
        {{"/s"}, std::nullopt},
        {{"-root"}, std::nullopt},
        {{"/c", "/p", "12"}, std::nullopt},
        {{"/a", "1234"}, std::nullopt},
        {{"/a", "/p", "1234"}, std::nullopt},
    };
    for (const auto& [args, window] : cases) {
        std::string line;
        for (const std::string& a : args)
            line += a + " ";
        EXPECT_EQ(CommandLineCheck::PreviewWindow(args), window) << line;
    }
}

// The launcher itself, given what it refuses: the reason and the usage in
// German on standard error, status 2, and the module never loaded.
TEST(ScreenSaverMode, TheLauncherEndsARefusedCommandLineWithTheUsageAndStatusTwo)
{
    struct Case {
        const char* args;
        const char* reason;
    };
    const Case cases[] = {
        {"/nonsense", "unbekannter Schalter \"/nonsense\""},
        {"/p 0xzz", "\"0xzz\" ist keine Fensternummer"},
        {"-window-id", "-window-id braucht eine Fensternummer"},
    };
    for (const Case& c : cases) {
        const testproc::TRun run = testproc::Shell(std::string("'") + SLUMBRIX_LAUNCHER + "' " + c.args);
        const std::string& said = run.Errors;
        ASSERT_TRUE(run.Ended) << c.args;
        EXPECT_EQ(run.ExitCode, 2) << c.args;
        EXPECT_NE(said.find(c.reason), std::string::npos) << c.args << ": " << said;
        EXPECT_NE(said.find("Aufruf: slumbrix-launcher [Schalter]"), std::string::npos) << said;
        EXPECT_NE(said.find("/p <Fenster>"), std::string::npos) << said;
    }
}

// Translated command lines give the modes the daemon meant.
TEST(ScreenSaverMode, TranslatedDaemonCommandLinesGiveRunAndPreview)
{
    const testenv::TScopedVariable noDaemon("XSCREENSAVER_WINDOW", std::nullopt);
    std::string error;
    CommandLine(DaemonArguments::Translate({"-root"}, error));
    SSaverInterface::ParseScreenSaverMode();
    EXPECT_EQ(SSaverInterface::Mode, ssmRun);
    EXPECT_TRUE(SSaverInterface::RunInDaemonWindow);
    CommandLine(DaemonArguments::Translate({"-window-id", "0xabc"}, error));
    SSaverInterface::ParseScreenSaverMode();
    EXPECT_EQ(SSaverInterface::Mode, ssmPreview);
    EXPECT_EQ(SSaverInterface::WindowNumber, 0xabcu);
    Parameters::SetPlatformArguments({});
}

} // namespace
