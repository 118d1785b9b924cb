// The editor for real, under a private Xvfb server without a window manager:
// it opens the show named on its command line, Ctrl+S saves it and the saved
// file reads back field for field as before; Ctrl+W plays it and a
// screenshot shows the first slide, a known pattern of four colour quadrants.
// Under openbox, as a user would: a picture removed and the window closed
// with Alt+F4 and Enter to every question leaves the removal on disk. F1
// hands the contents page of the help beside the program to the desktop's
// opener. Skipped only where Xvfb (or openbox and xdotool) is not installed.

#include "catalog/PicInfoUnit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/editor/NoTipsAtStart.h"
#include "tests/support/QuadrantPattern.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// Last: Xlib defines macros such as Bool and None.
#include "tests/editor/EditorOnXvfb.h"
#include "tests/support/XvfbSession.h"

#include <X11/keysym.h>

namespace fs = std::filesystem;

using namespace editor_xvfb;

namespace {

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;

const auto Quadrants = pattern::Quadrants(ScreenWidth, ScreenHeight);

// A show of two slides, the first the quadrant pattern, with settings away
// from their defaults so that the read-back compares something.
void WriteShow(const fs::path& folder)
{
    pattern::WriteQuadrantPicture((folder / "Muster.bmp").string(), ScreenWidth, ScreenHeight);

    TConfigVistelo show;
    pattern::MakeOneSlideShow(show, "Muster.bmp");
    show.InfoTitle = "Prüfung";
    show.AboutText = "Über diese Vistelo";
    show.GetPicInfo(0)->Keywords = "Muster";
    TPicInfoObject second;
    second.FileName = "Zweites.bmp";
    second.ShowImage = false;
    second.Comments = "Ein Kommentar";
    second.Pause = 1234;
    show.AddDia(second);
    ASSERT_TRUE(show.SaveToFile((folder / "Muster.vsf").string()));
}

} // namespace

TEST(VisteloOnXvfb, SavesTheOpenShowAndPlaysIt)
{
    if (!xvfb::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";

    const fs::path folder = fs::temp_directory_path() / ("vistelo_xvfb_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    WriteShow(folder);
    const fs::path show = folder / "Muster.vsf";
    const std::string before = ShowDump(show);
    ASSERT_NE(before.find("\"result\""), std::string::npos) << before;
    const ino_t written = Inode(show);

    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 121);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    Display* display = server.Connection();
    const fs::path program = OwnProgramFolder(folder);
    xvfb::TChildProcess editor({program.string(), show.string()}, EditorEnv(server.ClientEnv(), folder));
    ASSERT_TRUE(editor.Started());

    // The caption names the show once the start step has opened it.
    const Window window = WaitForWindow(display, "Vistelo [Muster.vsf]");
    ASSERT_NE(window, Window{0}) << "the editor did not show the opened show";

    EXPECT_TRUE(SavedByCtrlS(display, window, show, written)) << "Ctrl+S did not save the show";
    // The save is a rename of a complete file, so it reads back whole.
    EXPECT_EQ(ShowDump(show), before);

    xvfb::TScreenshot shot;
    int tries = 0;
    const bool seen = WaitFor(
        [&] {
            if (server.Grab(shot) &&
                std::all_of(std::begin(Quadrants), std::end(Quadrants),
                            [&](const pattern::TQuadrant& q) { return xvfb::NearColour(shot.At(q.X, q.Y), q.Rgb); }))
                return true;
            // While the show plays the editor's window takes no keys.
            if (tries++ % 10 == 0)
                SendCtrlKey(display, window, XK_w);
            return false;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(seen) << "the first slide's quadrants are not on the screen";
    EXPECT_TRUE(editor.Running()) << "the editor ended while playing";
    editor.Stop();
    EXPECT_TRUE(fs::is_regular_file(program.parent_path() / "Rollavin.ini"))
        << "playing writes the player's ini into the editor's own folder";
    fs::remove_all(folder);
}

namespace {

// Keys as the keyboard gives them to the focused window, through xdotool.
bool PressKeys(const xvfb::TPrivateServer& server, const std::string& keys)
{
    xvfb::TChildProcess tool({"xdotool", "key", "--clearmodifiers", keys}, server.ClientEnv());
    return tool.Started() && tool.Wait();
}

// The window whose title matches the pattern (0: none). A window manager
// puts every top-level window into a frame of its own, so the window is
// looked for in the whole tree, as xdotool does.
Window ManagedWindow(const xvfb::TPrivateServer& server, const std::string& pattern)
{
    const testproc::TRun search = testproc::Run({"xdotool", "search", "--name", pattern}, {"DISPLAY=" + server.Name()});
    return static_cast<Window>(std::strtoul(search.Output.c_str(), nullptr, 10));
}

// Whether the editor's preview shows the first picture: its red and blue
// quadrants, scaled down, cover a good many pixels; nothing else the editor
// draws is that red or that blue.
bool PreviewShowsThePattern(const xvfb::TPrivateServer& server)
{
    xvfb::TScreenshot shot;
    if (!server.Grab(shot))
        return false;
    int red = 0;
    int blue = 0;
    for (int y = 0; y < shot.Height; ++y)
        for (int x = 0; x < shot.Width; ++x) {
            red += xvfb::NearColour(shot.At(x, y), Quadrants[0].Rgb) ? 1 : 0;
            blue += xvfb::NearColour(shot.At(x, y), Quadrants[2].Rgb) ? 1 : 0;
        }
    constexpr int Enough = 500;
    return red >= Enough && blue >= Enough;
}

} // namespace

// A user deletes a picture and closes the editor with Alt+F4, pressing Enter
// to every question: the deletion is on disk and the editor has ended.
TEST(VisteloOnXvfb, ClosingAChangedShowWithEnterSavesIt)
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool"})
        if (!xvfb::OnPath(tool))
            GTEST_SKIP() << tool << " is not installed";

    const fs::path folder = fs::temp_directory_path() / ("vistelo_xvfb_close_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    WriteShow(folder);
    const fs::path show = folder / "Muster.vsf";
    ASSERT_NE(ShowDump(show).find("Muster.bmp"), std::string::npos);

    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 141);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    Display* display = server.Connection();
    const auto manager = xvfb::StartWindowManager(server);
    ASSERT_NE(manager, nullptr) << "openbox did not take over the screen";
    const fs::path program = OwnProgramFolder(folder);
    xvfb::TChildProcess editor({program.string(), show.string()}, EditorEnv(server.ClientEnv(), folder));
    ASSERT_TRUE(editor.Started());
    Window window = 0;
    WaitFor([&] { return (window = ManagedWindow(server, "^Vistelo \\[Muster.vsf\\]$")) != 0; },
            std::chrono::seconds(60));
    ASSERT_NE(window, Window{0}) << "the editor did not show the opened show";

    // The first picture is selected and previewed after opening; Ctrl+D
    // removes it. The close waits until the preview shows that: a key lost
    // while the window manager still hands the window the keyboard would
    // leave the show unchanged, and the close would then ask only whether
    // to quit.
    ASSERT_TRUE(WaitFor([&] { return PreviewShowsThePattern(server); }, std::chrono::seconds(60)))
        << "the first picture is not previewed";
    int tries = 0;
    const bool removed = WaitFor(
        [&] {
            if (!PreviewShowsThePattern(server))
                return true;
            if (tries++ % 25 == 0)
                SendCtrlKey(display, window, XK_d);
            return false;
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(removed) << "Ctrl+D did not remove the first picture";
    tries = 0;
    const bool asked = WaitFor(
        [&] {
            if (ManagedWindow(server, "^Bestätigen$") != 0)
                return true;
            if (tries++ % 10 == 0) {
                XRaiseWindow(display, window);
                XSetInputFocus(display, window, RevertToParent, CurrentTime);
                XFlush(display);
                PressKeys(server, "alt+F4");
            }
            return false;
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(asked) << "closing the changed show asked nothing";
    EXPECT_TRUE(editor.Running()) << "the editor closed before the answer";
    const bool ended = WaitFor(
        [&] {
            if (!editor.Running())
                return true;
            PressKeys(server, "Return");
            return false;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(ended) << "Enter did not end the editor";
    const std::string saved = ShowDump(show);
    EXPECT_EQ(saved.find("Muster.bmp"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Zweites.bmp"), std::string::npos) << saved;
    editor.Stop();
    fs::remove_all(folder);
}

TEST(VisteloOnXvfb, F1HandsTheHelpContentsBesideTheProgramToTheBrowser)
{
    if (!xvfb::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";

    const fs::path folder = fs::temp_directory_path() / ("vistelo_xvfb_help_" + std::to_string(::getpid()));
    fs::create_directories(folder / "opener");
    // The desktop's opener, as the editor finds it on its PATH: it only notes
    // what it was asked to open.
    const fs::path opened = folder / "opened.txt";
    const fs::path opener = folder / "opener" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << opened.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);

    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 122);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    Display* display = server.Connection();
    const fs::path program = OwnProgramFolder(folder);
    std::vector<std::string> env = EditorEnv(server.ClientEnv(), folder);
    env.push_back("PATH=" + (folder / "opener").string() + ":/usr/bin:/bin");
    xvfb::TChildProcess editor({program.string()}, env);
    ASSERT_TRUE(editor.Started());
    const Window window = WaitForWindow(display, "Vistelo [Unbenannt.vsf]");
    ASSERT_NE(window, Window{0}) << "the editor did not start";

    // The start step's logo window may take the first keys.
    int tries = 0;
    const bool handedOver = WaitFor(
        [&] {
            if (fs::exists(opened) && fs::file_size(opened) > 0)
                return true;
            if (tries++ % 5 == 0)
                SendKey(display, window, XK_F1, 0);
            return false;
        },
        std::chrono::seconds(90));
    ASSERT_TRUE(handedOver) << "F1 reached no opener";
    std::ifstream in(opened);
    std::string page;
    std::getline(in, page);
    EXPECT_EQ(page, (program.parent_path() / "help" / "index.html").string());
    EXPECT_TRUE(fs::is_regular_file(page)) << "the help folder goes with the program";
    EXPECT_TRUE(editor.Running());
    editor.Stop();
    fs::remove_all(folder);
}
