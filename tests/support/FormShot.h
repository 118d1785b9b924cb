#pragma once

// A window on a real screen: a test runs itself again as a child on a
// private Xvfb server with openbox managing the windows and the desktop
// toolkit drawing them. The child shows its window, waits until the window
// manager has framed it and the toolkit has painted it, checks its layout
// there (texts fit their controls, as the real screen draws them; every
// control lies inside the window's client area on the screen, and that
// inside the screen), and takes a screenshot of the window for the reader.
// The parent only starts the server and the child and reads the result.
// It speaks to the server only through the programs it starts: the forms'
// headers and Xlib's do not mix.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FormLayoutCheck.h"
#include "tests/support/PrivateScreen.h"

namespace formshot {

namespace fs = std::filesystem;

inline constexpr const char* ShotVariable = "VISTELO_FORMSHOT_FILE";
// The folder the screenshots go to; without it, screenshots/ in the build
// folder the test program was built in, so that every build keeps its own.
inline constexpr const char* FolderVariable = "VISTELO_SCREENSHOTS";

// A window shown by a slow machine may take this long to be framed and painted.
inline constexpr std::chrono::seconds PaintLimit{90};

inline fs::path ShotFolder()
{
    if (const char* folder = std::getenv(FolderVariable); folder && *folder)
        return folder;
    std::error_code failed;
    const fs::path program = fs::canonical("/proc/self/exe", failed);
    return failed ? fs::temp_directory_path() / "vistelo-screenshots"
                  : program.parent_path().parent_path() / "screenshots";
}

// The file the child writes its screenshot to; empty in the parent.
inline std::string ChildShotFile()
{
    const char* file = std::getenv(ShotVariable);
    return file ? file : "";
}

// Controls that do not lie inside the window's client area on the screen,
// and a client area that does not lie on the screen.
inline void CheckOnScreen(TCustomForm* form, std::vector<std::string>& faults)
{
    // The client area with the menu bar above it, as the window has it.
    const TPoint origin = form->ClientToScreen({0, 0});
    const TRect client = form->ClientRect();
    const TRect window{origin.X, origin.Y, origin.X + client.Right, origin.Y + client.Bottom};
    const TRect screen{0, 0, Screen->Width(), Screen->Height()};
    if (!formlayout::Inside(window, screen))
        faults.push_back("the window " + formlayout::RectText(window) + " is not whole on the screen " +
                         formlayout::RectText(screen));
    std::function<void(TWinControl*)> walk = [&](TWinControl* parent) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* control = parent->Controls(i);
            if (!control->Visible() || control->Width() <= 0 || control->Height() <= 0)
                continue;
            const TPoint at = control->ClientToScreen({0, 0});
            const TRect shown{at.X, at.Y, at.X + control->Width(), at.Y + control->Height()};
            if (!formlayout::Inside(shown, window) && !dynamic_cast<TScrollBox*>(parent))
                faults.push_back("outside the window on the screen: " + formlayout::RectText(shown) + " (" +
                                 formlayout::Describe(control) + ")");
            if (auto* inner = dynamic_cast<TWinControl*>(control))
                walk(inner);
        }
    };
    walk(form);
}

// Whether the window on the screen shows more than one colour: the toolkit
// has painted it (an unpainted window is all of its background).
inline bool Painted(TCustomForm* form)
{
    const ui::test::TShownImage shown = ui::test::GrabScreen(form);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < shown.Pixels.size() && colours.size() < 2; i += 7)
        colours.insert(shown.Pixels[i]);
    return colours.size() > 1;
}

// Lets the toolkit work until the condition holds; false when it did not
// within the limit.
inline bool TurnUntil(const std::function<bool()>& condition, std::chrono::steady_clock::time_point until)
{
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// In the child: shows the form, waits until the window manager has framed
// it and the toolkit has painted it, checks it as the screen shows it and
// writes the screenshot of its window.
inline std::vector<std::string> ShowCheckAndShoot(TCustomForm* form, const formlayout::TLayoutCheck& check,
                                                  const std::string& file)
{
    form->Show();
    const auto until = std::chrono::steady_clock::now() + PaintLimit;
    std::vector<std::string> faults;
    if (!TurnUntil([&] { return ui::test::ShownWindow(form).Visible; }, until))
        faults.push_back("the window was not shown");
    // The manager's frame around the window: its client area moves below the title bar.
    else if (!TurnUntil(
                 [&] {
                     return form->ClientToScreen({0, 0}).Y != ui::test::ShownWindow(form).FrameOrigin.Y;
                 },
                 until))
        faults.push_back("the window manager did not frame the window");
    else if (!TurnUntil([&] { return Painted(form); }, until))
        faults.push_back("the window was not painted");
    // What the first paint asked for besides (later layout passes) is done too.
    Application->ProcessMessages();
    if (!faults.empty())
        return faults;
    faults = check.Faults(form);
    CheckOnScreen(form, faults);
    const ui::test::TShownWindow shown = ui::test::ShownWindow(form);
    const TPoint client = form->ClientToScreen({0, 0});
    const int width = client.X - shown.FrameOrigin.X + form->ClientRect().Right;
    const int height = client.Y - shown.FrameOrigin.Y + form->ClientRect().Bottom;
    const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" +
        std::to_string(shown.FrameOrigin.X) + "+" + std::to_string(shown.FrameOrigin.Y);
    // Written beside and renamed, so that a reader never sees half a picture.
    const std::string part = file + "." + std::to_string(::getpid()) + ".png";
    const testproc::TRun grab = testproc::Run({"import", "-window", "root", "-crop", crop, "+repage", part});
    std::error_code failed;
    if (grab.Succeeded())
        fs::rename(part, file, failed);
    if (!grab.Succeeded() || failed)
        faults.push_back("no screenshot of the window was taken: " + grab.Errors);
    return faults;
}

// How many colours the picture in `file` has (ImageMagick's count); 0 when
// it cannot be read.
inline int ColoursIn(const fs::path& file)
{
    const testproc::TRun identify = testproc::Run({"identify", "-format", "%k", file.string()});
    return identify.Succeeded() ? std::atoi(identify.Output.c_str()) : 0;
}

// The test `name` of this program runs `onScreen` in a child on a private
// server (display numbers from `display` on) and the parent expects it to
// pass and to leave the screenshot `shot` (a PNG file name). Skipped where
// Xvfb, openbox, wmctrl or ImageMagick's import is missing.
inline void Run(const std::string& name, const std::string& shot, int display,
                const std::function<void(const std::string& file)>& onScreen)
{
    const std::string child = ChildShotFile();
    if (!child.empty()) {
        onScreen(child);
        return;
    }
    for (const char* tool : {"Xvfb", "openbox", "wmctrl", "import"})
        if (!testproc::OnPath(tool))
            GTEST_SKIP() << tool << " is not installed";
    fs::create_directories(ShotFolder());
    const fs::path file = ShotFolder() / shot;
    fs::remove(file);
    const xvfb::TServerProcess server(1024, 768, display);
    ASSERT_TRUE(server.Runs()) << "Xvfb did not start";
    const auto manager = xvfb::StartWindowManager(server.Name());
    ASSERT_NE(manager, nullptr) << "openbox did not take over the screen";
    std::vector<std::string> env = server.ClientEnv();
    env.push_back(std::string(ShotVariable) + "=" + file.string());
    testproc::TChildProcess run({"/proc/self/exe", "--gtest_filter=" + name}, env);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitFor(std::chrono::minutes(4))) << name << " did not end on the screen:\n"
                                                      << run.Output() << run.Errors();
    EXPECT_TRUE(run.Wait()) << name << " failed on the screen:\n" << run.Output() << run.Errors();
    EXPECT_TRUE(fs::is_regular_file(file)) << "no screenshot " << file;
    EXPECT_GT(ColoursIn(file), 1) << "the screenshot " << file << " shows no window, only the empty screen";
    std::cout << "screenshot: " << file.string() << "\n";
}

} // namespace formshot
