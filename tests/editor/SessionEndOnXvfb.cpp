// The real editor at the session's end, on a private X server under openbox:
// a user crosses picture 2 with Space and writes a comment, then the
// session ends. A signal (SIGTERM, SIGHUP, SIGINT), also while a question
// waits for its answer, leaves the show file as it was and the changes in
// a copy; the next start asks whether to restore
// them, Return opens them as the unsaved show under its own name and Ctrl+S
// writes them into the show file, "Nein" deletes the copy. Under a session
// manager that lets programs ask, the editor asks its closing question
// before the session ends, and the answer decides. Skipped where Xvfb,
// openbox or xdotool is not installed.

#include "catalog/PicInfoUnit.h"
#include "tests/support/QuadrantPattern.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib defines macros such as Bool and None.
#include "tests/editor/EditorOnXvfb.h"
#include "tests/support/XvfbSession.h"

#include <X11/keysym.h>

namespace fs = std::filesystem;

using namespace editor_xvfb;

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr auto Limit = std::chrono::seconds(90);
constexpr const char* Comment = "Abendrot";

std::string Bytes(const fs::path& File)
{
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> Copies(const fs::path& Folder)
{
    std::vector<fs::path> copies;
    std::error_code none;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder / "data" / "vistelo" / "recovery", none))
        copies.push_back(entry.path());
    return copies;
}

// The show's picture 2 as showdump writes it: crossed, with the comment.
bool HoldsTheChanges(const std::string& Dump)
{
    const std::size_t second = Dump.find("Zweites.bmp");
    if (second == std::string::npos)
        return false;
    const std::string entry = Dump.substr(second, Dump.find('}', second) - second);
    return entry.find("\"ShowImage\":false") != std::string::npos &&
        entry.find(std::string("\"Comments\":\"") + Comment + "\"") != std::string::npos;
}

// A user's desk: a private server with openbox, a show of two pictures in
// a folder of the test's own, the editor's program folder beside it.
class SessionEndOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"})
            if (!xvfb::OnPath(tool))
                GTEST_SKIP() << tool << " is not installed";
        folder_ = fs::temp_directory_path() /
            ("vistelo_sessionend_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        Show = folder_ / "Muster.vsf";
        pattern::WriteQuadrantPicture((folder_ / "Muster.bmp").string(), 64, 48);
        pattern::WriteQuadrantPicture((folder_ / "Zweites.bmp").string(), 64, 48);
        TConfigVistelo show;
        for (const char* picture : {"Muster.bmp", "Zweites.bmp"}) {
            TPicInfoObject entry;
            entry.FileName = picture;
            show.AddDia(entry);
        }
        ASSERT_TRUE(show.SaveToFile(Show.string()));
        OnDisk = Bytes(Show);
        server_ = std::make_unique<xvfb::TPrivateServer>(ScreenWidth, ScreenHeight, 181);
        ASSERT_NE(server_->Connection(), nullptr) << "Xvfb did not start";
        manager_ = xvfb::StartWindowManager(*server_);
        ASSERT_NE(manager_, nullptr) << "openbox did not take over the screen";
        program_ = OwnProgramFolder(folder_);
    }
    void TearDown() override
    {
        editor_.reset();
        manager_.reset();
        server_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    Display* X() const { return server_->Connection(); }
    const fs::path& Folder() const { return folder_; }

    // The editor, with the show on its command line or none; it ends with
    // the test.
    xvfb::TChildProcess& StartEditor(bool withShow, const std::vector<std::string>& env = {})
    {
        std::vector<std::string> all = EditorEnv(server_->ClientEnv(), folder_);
        all.insert(all.end(), env.begin(), env.end());
        std::vector<std::string> command{program_.string()};
        if (withShow)
            command.push_back(Show.string());
        editor_ = std::make_unique<xvfb::TChildProcess>(command, all);
        EXPECT_TRUE(editor_->Started());
        return *editor_;
    }

    // Ends the editor as a logout does (SIGTERM), waiting for its end.
    void EndEditor() { editor_.reset(); }

    // The editor's managed window whose title holds the text (0: none).
    Window Managed(const std::string& title) const { return ManagedWindow(X(), title, editor_->Id()); }

    Window WaitForManaged(const std::string& title) const
    {
        Window window = 0;
        WaitFor([&] { return (window = Managed(title)) != 0; }, Limit);
        return window;
    }

    // Keys as the keyboard gives them to the focused window, through xdotool.
    bool PressKeys(const std::string& keys) const
    {
        xvfb::TChildProcess tool({"xdotool", "key", "--clearmodifiers", keys}, server_->ClientEnv());
        return tool.Started() && tool.Wait();
    }

    bool TypeText(const std::string& text) const
    {
        xvfb::TChildProcess tool({"xdotool", "type", "--delay", "10", text}, server_->ClientEnv());
        return tool.Started() && tool.Wait();
    }

    // The keys answer the open question ("Bestätigen"); sent again while it
    // stays, as a user would whose key went astray.
    bool Answer(const std::string& keys) const
    {
        int tries = 0;
        return WaitFor(
            [&] {
                if (Managed("Bestätigen") == 0)
                    return true;
                if (tries++ % 10 == 0)
                    PressKeys(keys);
                return false;
            },
            Limit);
    }

    // A click of the left button at a point of the window's inside.
    void ClickAt(Window window, int x, int y) const
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(X(), window, DefaultRootWindow(X()), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(X(), -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(X(), 1, True, CurrentTime);
        XTestFakeButtonEvent(X(), 1, False, CurrentTime);
        XFlush(X());
    }

    // The window has the keyboard: the manager activated it.
    bool Focus(Window window) const
    {
        return WaitFor(
            [&] {
                if (HasFocus(X(), window))
                    return true;
                XRaiseWindow(X(), window);
                XSetInputFocus(X(), window, RevertToParent, CurrentTime);
                XFlush(X());
                return false;
            },
            Limit);
    }

    // Whether a pixel of the box (inside the window) passes the test.
    template <typename Test> bool ShowsIn(Window window, int left, int top, int width, int height, Test test) const
    {
        int x0 = 0, y0 = 0;
        Window child = 0;
        XTranslateCoordinates(X(), window, DefaultRootWindow(X()), 0, 0, &x0, &y0, &child);
        xvfb::TScreenshot shot;
        if (!server_->Grab(shot))
            return false;
        for (int y = std::max(y0 + top, 0); y < std::min(y0 + top + height, shot.Height); ++y)
            for (int x = std::max(x0 + left, 0); x < std::min(x0 + left + width, shot.Width); ++x)
                if (test(shot.At(x, y)))
                    return true;
        return false;
    }

    // Picture 2's mark in the list is the red cross.
    bool SecondPictureCrossed(Window window) const
    {
        return ShowsIn(window, 0, SecondRowY - 7, ListX, 14,
                       [](const std::array<int, 3>& c) { return c[0] > 180 && c[1] < 80 && c[2] < 80; });
    }

    // The comment field shows text in its first line.
    bool CommentShows(Window window) const
    {
        return ShowsIn(window, CommentX - 240, CommentLineY - 8, 200, 16,
                       [](const std::array<int, 3>& c) { return c[0] < 100 && c[1] < 100 && c[2] < 100; });
    }

    // A step of the user, repeated while its result does not show: a key
    // sent while the window manager still hands the window the keyboard is
    // lost. Each try waits long enough that a slow one is not done twice.
    bool Until(const std::function<bool()>& shows, const std::function<void()>& step) const
    {
        const auto until = std::chrono::steady_clock::now() + Limit;
        while (std::chrono::steady_clock::now() < until) {
            step();
            if (WaitFor(shows, std::chrono::seconds(15)))
                return true;
        }
        return false;
    }

    // What the user does to the opened show: a click on picture 2 in the
    // list and Space crosses it; a click into the comment field and the
    // comment typed.
    void ChangeTheShow(Window window)
    {
        ASSERT_TRUE(Focus(window)) << "the editor's window did not get the keyboard";
        ASSERT_TRUE(Until([&] { return SecondPictureCrossed(window); },
                          [&] {
                              ClickAt(window, ListX, SecondRowY);
                              PressKeys("space");
                          }))
            << "Space did not cross picture 2";
        ASSERT_TRUE(Until([&] { return CommentShows(window); },
                          [&] {
                              ClickAt(window, CommentX, CommentY);
                              TypeText(Comment);
                          }))
            << "the comment did not arrive";
    }

    // The show as the window shows it now, saved by Ctrl+S.
    bool SaveByCtrlS(Window window) const { return SavedByCtrlS(X(), window, Show, Inode(Show)); }

    bool Ends(xvfb::TChildProcess& program) const
    {
        return program.WaitFor(std::chrono::duration_cast<std::chrono::milliseconds>(Limit));
    }

    fs::path Show;
    std::string OnDisk;

    // Where the user clicks, inside the main window: the list's second row
    // and the comment field.
    static constexpr int ListX = 60;
    static constexpr int SecondRowY = 100;
    static constexpr int CommentX = 480;
    static constexpr int CommentY = 420;
    static constexpr int CommentLineY = 343; // the middle of its first line

private:
    fs::path folder_;
    fs::path program_;
    std::unique_ptr<xvfb::TPrivateServer> server_;
    std::unique_ptr<xvfb::TWindowManagerProcess> manager_;
    std::unique_ptr<xvfb::TChildProcess> editor_;
};

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    default: return "?";
    }
}

} // namespace

TEST_F(SessionEndOnXvfb, ASignalKeepsTheChangesAndTheNextStartOffersThem)
{
    const struct {
        int Signal;
        bool QuestionOpen; // Ctrl+O's question waits for its answer when the end comes
        bool Restore;      // the answer at the next start: Return, else "Nein"
    } rows[] = {{SIGTERM, false, true}, {SIGHUP, false, false}, {SIGINT, true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(SignalName(row.Signal)) + (row.QuestionOpen ? ", a question open" : "") +
                     (row.Restore ? ", restored" : ", declined"));
        xvfb::TChildProcess& first = StartEditor(true);
        const Window window = WaitForManaged("Vistelo [Muster.vsf]");
        ASSERT_NE(window, Window{0}) << "the editor did not open the show";
        ChangeTheShow(window);
        if (row.QuestionOpen) {
            ASSERT_TRUE(Until([&] { return Managed("Bestätigen") != 0; }, [&] { PressKeys("ctrl+o"); }))
                << "Ctrl+O asked nothing";
        }
        ASSERT_EQ(::kill(first.Id(), row.Signal), 0);
        ASSERT_TRUE(Ends(first)) << "the signal did not end the editor";
        EXPECT_TRUE(first.ExitedCleanly()) << "exit code " << first.ExitCode();
        EXPECT_EQ(Bytes(Show), OnDisk) << "the show file is the user's to save";
        const std::vector<fs::path> copies = Copies(Folder());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(HoldsTheChanges(ShowDump(copies.front()))) << ShowDump(copies.front());

        // The next start, with the show on its command line as a double
        // click on it gives it, asks first.
        StartEditor(true);
        ASSERT_NE(WaitForManaged("Bestätigen"), Window{0}) << "the next start offered nothing";
        ASSERT_TRUE(Answer(row.Restore ? "Return" : "alt+n")) << "the question took no answer";
        const Window restored = WaitForManaged("Vistelo [Muster.vsf]");
        ASSERT_NE(restored, Window{0}) << "the show is not in the window";
        // The restored show takes the window while its pictures load, a
        // moment before the copy that held it goes.
        EXPECT_TRUE(WaitFor([&] { return Copies(Folder()).empty(); }, Limit)) << "the copy stays after the answer";
        if (row.Restore) {
            ASSERT_TRUE(SaveByCtrlS(restored)) << "Ctrl+S did not save the restored show";
            EXPECT_TRUE(HoldsTheChanges(ShowDump(Show))) << ShowDump(Show);
        } else {
            EXPECT_EQ(Bytes(Show), OnDisk);
        }
        // The editor ends with nothing left unsaved, so with no copy.
        EndEditor();
        EXPECT_TRUE(Copies(Folder()).empty());
        std::ofstream(Show, std::ios::binary | std::ios::trunc) << OnDisk;
    }
}

TEST_F(SessionEndOnXvfb, UnderASessionManagerTheEditorAsksBeforeTheSessionEnds)
{
    const struct {
        const char* What;
        const char* Keys; // the answer to "Änderungen an ... speichern?"; none: the manager lets nobody ask
        bool Ends;
        bool Saved;
        bool Kept;
    } rows[] = {
        {"Ja", "Return", true, true, false},
        {"Nein", "alt+n", true, false, false},
        {"Abbrechen", "Escape", false, false, false},
        {"not allowed to ask", nullptr, true, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        const fs::path address = Folder() / "manager-address";
        const fs::path go = Folder() / "logout";
        fs::remove(address);
        fs::remove(go);
        xvfb::TChildProcess manager({SESSION_MANAGER_PEER, address.string(), go.string(), row.Keys ? "ask" : "silent"},
                                    {});
        ASSERT_TRUE(WaitFor([&] { return fs::exists(address); }, Limit)) << "the session manager did not start";
        xvfb::TChildProcess& editor = StartEditor(true, {"SESSION_MANAGER=" + Bytes(address)});
        const Window window = WaitForManaged("Vistelo [Muster.vsf]");
        ASSERT_NE(window, Window{0}) << "the editor did not open the show";
        ASSERT_TRUE(WaitFor([&] { return manager.Output().find("registered") != std::string::npos; }, Limit))
            << "the editor did not take part in the session";
        ChangeTheShow(window);

        std::ofstream(go) << "logout\n";
        if (row.Keys) {
            ASSERT_NE(WaitForManaged("Bestätigen"), Window{0}) << manager.Output();
            ASSERT_TRUE(Answer(row.Keys)) << "the question took no answer";
        }
        const std::string told = row.Ends ? "die" : "cancelled";
        ASSERT_TRUE(WaitFor([&] { return manager.Output().find(told) != std::string::npos; }, Limit))
            << manager.Output();
        if (row.Ends) {
            EXPECT_TRUE(Ends(editor)) << manager.Output();
        } else {
            // The manager has said the end is off: the editor goes on.
            ASSERT_TRUE(WaitFor([&] { return manager.Output().find("done") != std::string::npos; }, Limit));
            EXPECT_TRUE(editor.Running());
        }
        EXPECT_EQ(HoldsTheChanges(ShowDump(Show)), row.Saved) << ShowDump(Show);
        if (!row.Saved) {
            EXPECT_EQ(Bytes(Show), OnDisk);
        }
        const std::vector<fs::path> copies = Copies(Folder());
        ASSERT_EQ(copies.size(), row.Kept ? 1u : 0u);
        if (row.Kept) {
            EXPECT_TRUE(HoldsTheChanges(ShowDump(copies.front()))) << ShowDump(copies.front());
        }
        // The next row starts afresh (a cancelled end keeps the editor with
        // its changes, which its end now keeps).
        EndEditor();
        for (const fs::path& copy : Copies(Folder()))
            fs::remove(copy);
        std::ofstream(Show, std::ios::binary | std::ios::trunc) << OnDisk;
    }
}
