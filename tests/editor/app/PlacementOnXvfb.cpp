// The main window comes back where it was closed: under a window manager
// (openbox) that frames it with a title bar, the editor is started, closed
// with the frame's close button, and started again twice; each time its
// window stands exactly where it stood before. Skipped only where Xvfb or
// openbox is not installed.

#include "platform/graphics/Types.h"
#include "platform/rtl/Registry.h"
#include "tests/editor/NoTipsAtStart.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// Last: Xlib defines macros such as Bool and None.
#include "tests/editor/EditorOnXvfb.h"
#include "tests/support/XvfbSession.h"

#include <X11/Xatom.h>

namespace fs = std::filesystem;

using namespace editor_xvfb;

namespace {

// Where the window's inside lies on the screen ({-1, -1}: the window is gone).
TPoint ClientOrigin(Display* display, Window window)
{
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return {-1, -1};
    return {x, y};
}

// Starts the editor, waits until its window has stood still for a second,
// and closes it; the place its inside had.
TPoint PlaceOfOneRun(const xvfb::TPrivateServer& server, const fs::path& program, const fs::path& folder)
{
    Display* display = server.Connection();
    xvfb::TChildProcess editor({program.string()}, EditorEnv(server.ClientEnv(), folder));
    EXPECT_TRUE(editor.Started());
    Window window = 0;
    WaitFor([&] { return (window = ManagedWindow(display, "Vistelo [Unbenannt.vsf]", editor.Id())) != 0; },
            std::chrono::seconds(90));
    if (!window)
        return {-1, -1};
    TPoint place{-1, -1};
    int still = 0;
    WaitFor(
        [&] {
            const TPoint now = ClientOrigin(display, window);
            still = now == place ? still + 1 : 0;
            place = now;
            return still >= 5;
        },
        std::chrono::seconds(60));
    int tries = 0;
    const bool ended = WaitFor(
        [&] {
            if (tries++ % 10 == 0)
                CloseByFrame(display, window);
            return !editor.Running();
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(ended) << "the editor did not close";
    return place;
}

} // namespace

TEST(PlacementOnXvfb, TheMainWindowComesBackWhereItWasClosed)
{
    if (!xvfb::OnPath("Xvfb") || !xvfb::OnPath("openbox"))
        GTEST_SKIP() << "Xvfb or openbox is not installed";
    const fs::path folder = fs::temp_directory_path() / ("vistelo_placement_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const xvfb::TPrivateServer server(1024, 768, 171);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    const auto manager = xvfb::StartWindowManager(server);
    ASSERT_NE(manager, nullptr) << "openbox did not start";
    // No question when the window closes.
    {
        TRegistry registry;
        ::setenv("VISTELO_REGISTRY", (folder / "registry.reg").c_str(), 1);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrelind\\Vistelo\\3.5 (Shareware)", true));
        registry.WriteBool("ConfirmExit", false);
        ::unsetenv("VISTELO_REGISTRY");
    }
    const fs::path program = OwnProgramFolder(folder);

    const TPoint first = PlaceOfOneRun(server, program, folder);
    ASSERT_NE(first, (TPoint{-1, -1})) << "no editor window";
    const TPoint second = PlaceOfOneRun(server, program, folder);
    const TPoint third = PlaceOfOneRun(server, program, folder);
    EXPECT_EQ(second, first) << "the window moved by " << second.X - first.X << ", " << second.Y - first.Y;
    EXPECT_EQ(third, first) << "the window moved by " << third.X - first.X << ", " << third.Y - first.Y;
    fs::remove_all(folder);
}
