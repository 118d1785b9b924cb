#pragma once

// A window on a real screen: a test runs itself again as a child on a
// private Xvfb server with openbox managing the windows and the desktop
// toolkit drawing them. The child shows its window, checks its layout there
// (texts fit their controls, as the real screen draws them; every control
// lies inside the window's client area on the screen, and that inside the
// screen), and takes a screenshot of the window for the reader. The parent
// only starts the server and the child and reads the result.
// It speaks to the server only through the programs it starts: the forms'
// headers and Xlib's do not mix.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FormLayoutCheck.h"

extern char** environ;

namespace formshot {

namespace fs = std::filesystem;

inline constexpr const char* ShotVariable = "VISTELO_FORMSHOT_FILE";

// A started program with variables added to this one's environment, ended
// when the object goes.
class TProgram {
public:
    TProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
    {
        std::vector<std::string> env = extraEnv;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            pid_ = 0;
    }
    ~TProgram()
    {
        if (!pid_)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    bool Started() const { return pid_ != 0; }
    bool Running()
    {
        if (pid_ && ::waitpid(pid_, nullptr, WNOHANG) == pid_)
            pid_ = 0;
        return pid_ != 0;
    }
    // Waits for the end; true when the program exited with 0.
    bool Wait()
    {
        int status = -1;
        if (!pid_ || ::waitpid(pid_, &status, 0) != pid_)
            return false;
        pid_ = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = 0;
};

inline bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (size_t from = 0; from <= folders.size();) {
        const size_t to = std::min(folders.find(':', from), folders.size());
        if (::access((folders.substr(from, to - from) + "/" + program).c_str(), X_OK) == 0)
            return true;
        from = to + 1;
    }
    return false;
}

// Where the screenshots go: a folder of the build's temporary space that
// the log names.
inline fs::path ShotFolder() { return fs::temp_directory_path() / "vistelo-screenshots"; }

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

// In the child: shows the form, lets the window manager place it, checks it
// as the screen shows it and writes the screenshot of its window.
inline std::vector<std::string> ShowCheckAndShoot(TCustomForm* form, const formlayout::TLayoutCheck& check,
                                                  const std::string& file)
{
    form->Show();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ui::test::ShownWindow(form).Visible && std::chrono::steady_clock::now() < until) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The manager's frame around the window, and the first paint.
    while (form->ClientToScreen({0, 0}).Y == ui::test::ShownWindow(form).FrameOrigin.Y &&
           std::chrono::steady_clock::now() < until) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int i = 0; i < 50; ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<std::string> faults = check.Faults(form);
    CheckOnScreen(form, faults);
    const ui::test::TShownWindow shown = ui::test::ShownWindow(form);
    const TPoint client = form->ClientToScreen({0, 0});
    const int width = client.X - shown.FrameOrigin.X + form->ClientRect().Right;
    const int height = client.Y - shown.FrameOrigin.Y + form->ClientRect().Bottom;
    const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" +
        std::to_string(shown.FrameOrigin.X) + "+" + std::to_string(shown.FrameOrigin.Y);
    TProgram grab({"import", "-window", "root", "-crop", crop, "+repage", file}, {});
    if (!grab.Started() || !grab.Wait())
        faults.push_back("no screenshot of the window was taken");
    return faults;
}

// A private Xvfb server of 1024 x 768 on the first free display from
// `first` on, and openbox managing its windows; both end with the object.
class TScreenWithManager {
public:
    explicit TScreenWithManager(int first)
    {
        // Tests run side by side: a number that looked free may be taken by
        // another test's server a moment later. Ours then ends at once, and
        // the next number is tried, so no test draws on another's screen.
        for (int number = first; number < first + 100 && !ready_; ++number) {
            const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock") || fs::exists(socket))
                continue;
            name_ = ":" + std::to_string(number);
            server_ = std::make_unique<TProgram>(
                std::vector<std::string>{"Xvfb", name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                std::vector<std::string>{});
            for (int i = 0; i < 200 && server_->Running() && !fs::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ready_ = server_->Running() && fs::exists(socket);
        }
        if (ready_)
            manager_ = std::make_unique<TProgram>(std::vector<std::string>{"openbox"}, Env());
    }
    bool Ready() const { return ready_; }
    // What a program needs to draw on this server with the desktop toolkit.
    std::vector<std::string> Env() const
    {
        return {"DISPLAY=" + name_, "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy"};
    }

private:
    std::string name_;
    bool ready_ = false;
    std::unique_ptr<TProgram> server_;
    std::unique_ptr<TProgram> manager_;
};

// How many colours the picture in `file` has (ImageMagick's count); 0 when
// it cannot be read.
inline int ColoursIn(const fs::path& file)
{
    const std::string command = "identify -format %k '" + file.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    int colours = 0;
    if (std::fscanf(pipe, "%d", &colours) != 1)
        colours = 0;
    ::pclose(pipe);
    return colours;
}

// The test `name` of this program runs `onScreen` in a child on a private
// server (display numbers from `display` on) and the parent expects it to
// pass and to leave the screenshot `shot` (a PNG file name). Skipped where
// Xvfb, openbox or ImageMagick's import is missing.
inline void Run(const std::string& name, const std::string& shot, int display,
                const std::function<void(const std::string& file)>& onScreen)
{
    const std::string child = ChildShotFile();
    if (!child.empty()) {
        onScreen(child);
        return;
    }
    for (const char* tool : {"Xvfb", "openbox", "import"})
        if (!OnPath(tool))
            GTEST_SKIP() << tool << " is not installed";
    fs::create_directories(ShotFolder());
    const fs::path file = ShotFolder() / shot;
    fs::remove(file);
    const TScreenWithManager screen(display);
    ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
    std::vector<std::string> env = screen.Env();
    env.push_back(std::string(ShotVariable) + "=" + file.string());
    TProgram run({"/proc/self/exe", "--gtest_filter=" + name}, env);
    ASSERT_TRUE(run.Started());
    EXPECT_TRUE(run.Wait()) << name << " failed on the screen (its output above says why)";
    EXPECT_TRUE(fs::is_regular_file(file)) << "no screenshot " << file;
    EXPECT_GT(ColoursIn(file), 1) << "the screenshot " << file << " shows no window, only the empty screen";
    std::cout << "screenshot: " << file.string() << "\n";
}

} // namespace formshot
