// A CD folder for real: the compilation assistant makes the folder of a
// two-picture show from the program folder of this build; the CD start
// program started in that folder starts the player copied there, which
// plays the show on a private Xvfb server. A screenshot must show the first
// picture, and the player must run from the folder with the libraries it
// brought. Then the same on a desktop without the toolkit or this system:
// in a mount namespace that hides every library not staying with the
// system, the toolkit's plug-ins and the build folder, the player plays,
// started itself and through the start program. Skipped only where Xvfb is
// not installed, or where this user may make no namespaces.

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog/PicInfoUnit.h"
#include "editor/tools/CDPlayerLibraries.h"
#include "platform/rtl/SharedLibraries.h"
#include "tests/support/QuadrantPattern.h"

// Last: Xlib defines macros such as Bool and None.
#include "tests/support/XvfbSession.h"

// CDAssistentTest.cpp: the assistant's window makes the folder.
std::vector<std::string> MakeCDFolderWithTheAssistant(TVistelo& Show, const std::string& ShowFile,
                                                      const std::string& Home, const std::string& Target);

namespace {

namespace fs = std::filesystem;

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// The processes whose program is that file.
std::vector<pid_t> ProcessesOf(const std::string& program)
{
    std::vector<pid_t> found;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    while (dirent* entry = proc ? ::readdir(proc.get()) : nullptr) {
        const std::string name = entry->d_name;
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(("/proc/" + name + "/exe").c_str(), target, sizeof target - 1);
        if (length > 0 && std::string(target, static_cast<size_t>(length)) == program)
            found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

// The files a process has mapped (its program and libraries).
std::set<std::string> MappedFiles(pid_t process)
{
    std::set<std::string> files;
    std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (const auto slash = line.find('/'); slash != std::string::npos)
            files.insert(line.substr(slash));
    return files;
}

bool Inside(const std::string& file, const std::string& folder) { return file.rfind(folder + "/", 0) == 0; }

// Makes the CD folder of a two-picture show with background music in
// Work/cd from this build's program folder: the quadrant pattern first, a
// grey picture second.
void MakeTwoPictureFolder(const fs::path& work)
{
    fs::remove_all(work);
    fs::create_directories(work / "show");
    fs::create_directories(work / "cd");

    // The show: the quadrant pattern first, a grey picture second.
    pattern::WriteQuadrantPicture((work / "show" / "Muster.bmp").string(), ScreenWidth, ScreenHeight);
    TBitmap grey(64, 48, pf24bit);
    grey.Canvas().Brush.Color = RGB(128, 128, 128);
    grey.Canvas().FillRect(Rect(0, 0, 64, 48));
    grey.SaveToFile((work / "show" / "Grau.bmp").string());
    TConfigVistelo show;
    pattern::MakeOneSlideShow(show, (work / "show" / "Muster.bmp").string());
    TPicInfoObject second;
    second.Assign(show.GetPicInfo(0));
    second.FileName = (work / "show" / "Grau.bmp").string();
    show.AddDia(second);
    show.PlayMusic = true;
    show.MusicFileNames = std::string(VISTELO_TEST_DATA_DIR) + "/media/music.mp3\r\n";

    const std::vector<std::string> told = MakeCDFolderWithTheAssistant(
        show, (work / "show" / "Zwei Bilder.vsf").string(), std::string(VISTELO_BIN_DIR_PATH) + "/",
        (work / "cd").string());
    ASSERT_FALSE(told.empty());
    ASSERT_NE(told.back().find("wurde erfolgreich abgeschlossen"), std::string::npos) << told.back();
}

// Waits up to a minute for the player program to run and the show's first
// picture to fill the screen; the players found.
std::vector<pid_t> WaitForFirstSlide(const xvfb::TPrivateServer& server, const std::string& player, bool& seen)
{
    const auto quadrants = pattern::Quadrants(ScreenWidth, ScreenHeight);
    seen = false;
    xvfb::TScreenshot shot;
    std::vector<pid_t> players;
    const auto begin = std::chrono::steady_clock::now();
    while (!seen && std::chrono::steady_clock::now() - begin < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        players = ProcessesOf(player);
        if (players.empty() || !server.Grab(shot))
            continue;
        seen = std::all_of(quadrants.begin(), quadrants.end(),
                           [&](const pattern::TQuadrant& q) { return xvfb::NearColour(shot.At(q.X, q.Y), q.Rgb); });
    }
    return players;
}

void EndPlayers(const std::string& player)
{
    for (pid_t process : ProcessesOf(player))
        ::kill(process, SIGTERM);
    for (int i = 0; i < 50 && !ProcessesOf(player).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (pid_t process : ProcessesOf(player))
        ::kill(process, SIGKILL);
}

// The start program hands over and ends. The player it started runs in its
// process group, which is ended with the object returned.
std::unique_ptr<xvfb::TChildProcess> StartThroughAutovane(const std::vector<std::string>& command,
                                                          const std::vector<std::string>& env)
{
    auto start = std::make_unique<xvfb::TChildProcess>(command, env);
    EXPECT_TRUE(start->Started());
    EXPECT_TRUE(start->WaitFor(std::chrono::seconds(60))) << "the start program hands over and ends";
    return start;
}

} // namespace

TEST(CDFolderOnXvfb, TheStartProgramInTheFolderPlaysTheShow)
{
    if (!xvfb::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const fs::path work = fs::temp_directory_path() / ("vistelo_cd_xvfb_" + std::to_string(::getpid()));
    MakeTwoPictureFolder(work);
    if (HasFatalFailure())
        return;

    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 211);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    std::vector<std::string> env = server.ClientEnv();
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    const std::string player = (work / "cd" / "Player" / "Rollavin").string();
    const auto start = StartThroughAutovane({(work / "cd" / "Autovane").string()}, env);

    bool seen = false;
    const std::vector<pid_t> players = WaitForFirstSlide(server, player, seen);
    ASSERT_EQ(players.size(), 1u) << "the player of the CD folder runs";
    EXPECT_TRUE(seen) << "the show's first picture is not on the screen";
    // Everything of this system that the player runs comes from the folder:
    // nothing is fetched from the program folder it was made from.
    const std::set<std::string> mapped = MappedFiles(players[0]);
    const std::string cdPlayer = (work / "cd" / "Player").string();
    for (const char* file : {"Rollavin", "libKestrun.so", "libplatform_ui.so", "Player.so"})
        EXPECT_EQ(mapped.count(cdPlayer + "/" + file), 1u) << file << " comes from the CD folder";
    for (const std::string& file : mapped)
        EXPECT_FALSE(Inside(file, VISTELO_BIN_DIR_PATH)) << file << " is not in the CD folder's set";
    EndPlayers(player);
    fs::remove_all(work);
}

namespace {

// Run in a new user and mount namespace: hides the build folder ($2) under
// an empty file system, keeps the real library folder ($3) reachable in
// $1/real and lays the folder of links $1/lib over it, then runs the rest of
// the command line. The libraries go last, so every command here still loads.
const char* const HideScript = R"(set -e
mount --make-rprivate /
mount -t tmpfs tmpfs "$2"
mount --bind "$3" "$1/real"
mount --bind "$1/lib" "$3"
shift 3
exec "$@"
)";

// Why namespaces cannot be made here; empty when they can.
std::string WhyNoNamespaces(const fs::path& scratch)
{
    if (!xvfb::OnPath("unshare"))
        return "the program unshare is not installed";
    fs::create_directories(scratch);
    xvfb::TChildProcess probe(
        {"unshare", "--mount", "--map-root-user", "mount", "-t", "tmpfs", "tmpfs", scratch.string()}, {});
    if (!probe.Started() || !probe.Wait())
        return "this user may not make a user and mount namespace here (unshare --mount --map-root-user failed)";
    return {};
}

// The folder this process took the C library from: the machine's library
// folder.
fs::path LibraryFolder()
{
    for (const std::string& file : MappedFiles(::getpid()))
        if (fs::path(file).filename() == "libc.so.6")
            return fs::canonical(fs::path(file).parent_path());
    return {};
}

bool IsLibraryName(const std::string& name)
{
    return (name.rfind("lib", 0) == 0 || name.rfind("ld-", 0) == 0) && name.find(".so") != std::string::npos;
}

// The names of the libraries a desktop without the toolkit or this system
// has in the library folder: those that stay with the system, and what they
// need in turn (the sound server's client brings its decoders).
std::set<std::string> SystemLibraries(const fs::path& libraries)
{
    std::set<std::string> names;
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(libraries)) {
        const std::string name = entry.path().filename().string();
        if (IsLibraryName(name) && CDPlayerLibraries::StaysWithTheSystem(name) && entry.is_regular_file()) {
            names.insert(name);
            kept.push_back(entry.path().string());
        }
    }
    const rtl::LibraryClosure closure = rtl::CollectLibraries(kept, {}, "", rtl::MachineLibrarySearch(),
                                                              [](const std::string&) { return false; });
    for (const auto& [name, file] : closure.Found)
        names.insert(name);
    return names;
}

// Links to what such a desktop has in the library folder: everything but
// the other libraries and the toolkit's folders (its plug-ins).
void LinkSystemPart(const fs::path& libraries, const fs::path& stage)
{
    const std::set<std::string> system = SystemLibraries(libraries);
    fs::create_directories(stage / "real");
    fs::create_directories(stage / "lib");
    for (const auto& entry : fs::directory_iterator(libraries)) {
        const std::string name = entry.path().filename().string();
        if ((IsLibraryName(name) && !system.count(name)) || name.rfind("qt", 0) == 0)
            continue;
        fs::create_symlink(stage / "real" / name, stage / "lib" / name);
    }
}

std::string Output(const std::string& command) { return testproc::Shell(command).Output; }

} // namespace

TEST(CDFolderOnXvfb, ThePlayerPlaysOnADesktopWithoutTheToolkit)
{
    if (!xvfb::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const fs::path work = fs::temp_directory_path() / ("vistelo_cd_bare_" + std::to_string(::getpid()));
    if (const std::string why = WhyNoNamespaces(work / "probe"); !why.empty())
        GTEST_SKIP() << why;
    MakeTwoPictureFolder(work);
    if (HasFatalFailure())
        return;
    const fs::path cd = work / "cd";
    const std::string build = fs::canonical(fs::path(VISTELO_BIN_DIR_PATH).parent_path()).string();

    // No run path of the folder's programs and libraries names the build; the
    // player's own is the old-style "$ORIGIN" its libraries share.
    const std::string playerDynamic = Output("readelf -d '" + (cd / "Player" / "Rollavin").string() + "'");
    EXPECT_NE(playerDynamic.find("Library rpath: [$ORIGIN]"), std::string::npos) << playerDynamic;
    EXPECT_EQ(playerDynamic.find("(RUNPATH)"), std::string::npos) << playerDynamic;
    for (const auto& entry : fs::recursive_directory_iterator(cd)) {
        if (!entry.is_regular_file())
            continue;
        const std::string dynamic = Output("readelf -d '" + entry.path().string() + "' 2>/dev/null");
        EXPECT_EQ(dynamic.find(build), std::string::npos) << entry.path() << ":\n" << dynamic;
    }

    const fs::path stage = work / "stage";
    LinkSystemPart(LibraryFolder(), stage);
    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 221);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    std::vector<std::string> env = server.ClientEnv();
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    const std::vector<std::string> hidden = {"unshare",  "--mount", "--map-root-user", "sh",  "-c",
                                             HideScript, "sh",      stage.string(),    build, LibraryFolder().string()};
    const std::string player = (cd / "Player" / "Rollavin").string();
    const std::vector<std::string> startPlayer = {player, (cd / "Pictures" / "Zwei Bilder.vsf").string()};
    const std::vector<std::string> startAutovane = {(cd / "Autovane").string()};

    for (const auto& [how, command] :
         {std::pair{"the player itself", startPlayer}, std::pair{"the start program", startAutovane}}) {
        SCOPED_TRACE(how);
        std::vector<std::string> args = hidden;
        args.insert(args.end(), command.begin(), command.end());
        std::unique_ptr<xvfb::TChildProcess> started;
        if (command == startAutovane) {
            started = StartThroughAutovane(args, env);
        } else {
            started = std::make_unique<xvfb::TChildProcess>(args, env);
            ASSERT_TRUE(started->Started());
        }
        bool seen = false;
        const std::vector<pid_t> players = WaitForFirstSlide(server, player, seen);
        ASSERT_EQ(players.size(), 1u) << "the player of the CD folder runs";
        EXPECT_TRUE(seen) << "the show's first picture is not on the screen";
        // The music plays through the sound libraries the folder brought.
        std::set<std::string> sound;
        for (int i = 0; i < 100 && sound.size() < 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            for (const std::string& file : MappedFiles(players[0]))
                if (Inside(file, (cd / "Player").string()) &&
                    (file.find("/libSDL2") != std::string::npos || file.find("/libmpg123") != std::string::npos))
                    sound.insert(file);
        }
        EXPECT_EQ(sound.size(), 2u) << "the background music's libraries are not the folder's";
        // The toolkit and the picture library it runs with are the folder's.
        for (const std::string& file : MappedFiles(players[0])) {
            const std::string name = fs::path(file).filename().string();
            if (name.rfind("libQt", 0) == 0 || name.rfind("libjpeg", 0) == 0 || name.rfind("libqxcb", 0) == 0) {
                EXPECT_TRUE(Inside(file, (cd / "Player").string())) << file;
            }
        }
        EndPlayers(player);
    }
    fs::remove_all(work);
}
