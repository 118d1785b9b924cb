// The stand-alone player for real: under a private Xvfb server without a
// window manager, Rollavin plays a show whose first slide is a known pattern of
// four colour quadrants; a screenshot of the root window must show it, and the
// playback window must cover the whole screen. The bundled demo opens with the
// standard logo for its pause, then its first slide. A start traced through
// VISTELO_START_TRACE writes its phases once that slide is on the screen. F1
// under a window manager opens the help page on playing. Skipped only where
// Xvfb (or, for F1, openbox and xdotool) is not installed.

#include "catalog/PicInfoUnit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/StartTrace.h"
#include "tests/support/QuadrantPattern.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib defines macros such as Bool and None.
#include "tests/support/XvfbSession.h"

namespace fs = std::filesystem;

namespace {

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;

const auto Quadrants = pattern::Quadrants(ScreenWidth, ScreenHeight);

// The first slide: four quadrants; a second slide in grey never comes within the pause.
void WriteShow(const fs::path& folder)
{
    pattern::WriteQuadrantPicture((folder / "Muster.bmp").string(), ScreenWidth, ScreenHeight);

    TConfigVistelo show;
    pattern::MakeOneSlideShow(show, "Muster.bmp");
    ASSERT_TRUE(show.SaveToFile((folder / "Muster.vsf").string()));
}

// Waits (the player runs under the sanitizers) until the first slide's
// quadrants are on the screen, or the player ended, or the time is up.
bool FirstSlideSeen(const xvfb::TPrivateServer& server, xvfb::TChildProcess& player, std::chrono::seconds limit)
{
    xvfb::TScreenshot shot;
    const auto start = std::chrono::steady_clock::now();
    while (player.Running() && std::chrono::steady_clock::now() - start < limit) {
        if (server.Grab(shot) &&
            std::all_of(std::begin(Quadrants), std::end(Quadrants),
                        [&](const pattern::TQuadrant& q) { return xvfb::NearColour(shot.At(q.X, q.Y), q.Rgb); }))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

TEST(RollavinOnXvfb, FirstSlideFillsTheScreen)
{
    if (!xvfb::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";

    const fs::path folder = fs::temp_directory_path() / ("rollavin_xvfb_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    WriteShow(folder);

    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 91);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    std::vector<std::string> env = server.ClientEnv();
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    xvfb::TChildProcess player({ROLLAVIN_PROGRAM, (folder / "Muster.vsf").string()}, env);
    ASSERT_TRUE(player.Started());

    const bool seen = FirstSlideSeen(server, player, std::chrono::seconds(90));
    EXPECT_TRUE(player.Running()) << "Rollavin ended before its slide was seen";
    EXPECT_TRUE(seen) << "the first slide's quadrants are not on the screen";
    // Without a window manager to maximise it, the window covers the screen itself.
    const std::vector<xvfb::TWindowBox> windows = server.ShownWindows();
    std::string placements;
    for (const xvfb::TWindowBox& w : windows)
        placements += " " + std::to_string(w.Width) + "x" + std::to_string(w.Height) + "+" + std::to_string(w.Left) +
            "+" + std::to_string(w.Top);
    EXPECT_TRUE(std::find(windows.begin(), windows.end(), xvfb::TWindowBox{0, 0, ScreenWidth, ScreenHeight}) !=
                windows.end())
        << "no window covers the screen; shown:" << placements;
    player.Stop();
    fs::remove_all(folder);
}

namespace {

// A picture file decoded as the player decodes it.
std::unique_ptr<TBitmap> Decoded(const std::string& file)
{
    TJPEGImage jpeg;
    jpeg.LoadFromFile(file);
    auto bitmap = std::make_unique<TBitmap>(jpeg.Width(), jpeg.Height(), pf24bit);
    bitmap->Canvas().Draw(0, 0, jpeg);
    return bitmap;
}

// Whether the screen shows picture scaled into the box (left, top, width,
// height): of a grid of points inside it, nearly all match the picture (a
// comment or a scaled edge may cover a few).
bool Shows(const xvfb::TScreenshot& shot, TBitmap& picture, int left, int top, int width, int height)
{
    int matching = 0;
    int points = 0;
    for (int gy = 1; gy < 12; ++gy)
        for (int gx = 1; gx < 12; ++gx) {
            const double u = gx / 12.0;
            const double v = gy / 12.0;
            const TColor want = picture.Canvas().Pixels(static_cast<int>(u * picture.Width()),
                                                        static_cast<int>(v * picture.Height()));
            const std::array<int, 3> got = shot.At(left + static_cast<int>(u * width),
                                                   top + static_cast<int>(v * height));
            ++points;
            if (xvfb::NearColour(got, {GetRValue(want), GetGValue(want), GetBValue(want)}))
                ++matching;
        }
    return matching * 10 >= points * 9;
}

} // namespace

TEST(RollavinOnXvfb, TheDemoOpensWithTheStandardLogoThenItsFirstSlide)
{
    if (!xvfb::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const std::unique_ptr<TBitmap> logo = Decoded(STANDARD_LOGO);
    const std::unique_ptr<TBitmap> slide = Decoded(DEMO_FIRST_PICTURE);
    // The logo window stands centred at the logo's own size, in a frame of 2.
    const int logoLeft = (ScreenWidth - logo->Width() - 4) / 2 + 2;
    const int logoTop = (ScreenHeight - logo->Height() - 4) / 2 + 2;
    // The slide fills the width above the navigation bar (28), keeping its
    // proportions, centred in the height.
    const int areaHeight = ScreenHeight - 28;
    const int slideHeight = slide->Height() * ScreenWidth / slide->Width();
    const int slideTop = (areaHeight - slideHeight) / 2;

    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 131);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    std::vector<std::string> env = server.ClientEnv();
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    xvfb::TChildProcess player({ROLLAVIN_PROGRAM, DEMO_SHOW}, env);
    ASSERT_TRUE(player.Started());

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Clock::time_point logoSeen{};
    Clock::time_point slideSeen{};
    bool slideBeforeLogo = false;
    xvfb::TScreenshot shot;
    while (slideSeen == Clock::time_point{} && player.Running() && Clock::now() - start < std::chrono::seconds(120)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (!server.Grab(shot))
            continue;
        if (logoSeen == Clock::time_point{} && Shows(shot, *logo, logoLeft, logoTop, logo->Width(), logo->Height()))
            logoSeen = Clock::now();
        if (Shows(shot, *slide, 0, slideTop, ScreenWidth, slideHeight)) {
            slideSeen = Clock::now();
            slideBeforeLogo = logoSeen == Clock::time_point{};
        }
    }
    EXPECT_TRUE(player.Running()) << "Rollavin ended before its first slide was seen";
    ASSERT_NE(logoSeen, Clock::time_point{}) << "the standard logo was not on the screen";
    ASSERT_NE(slideSeen, Clock::time_point{}) << "the first slide was not on the screen";
    EXPECT_FALSE(slideBeforeLogo);
    // The logo stands for its pause of 5 s, not a moment. The pause runs from
    // before its window comes up, which on a busy machine may take seconds of
    // it: the pause is measured from the launch, which it follows.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(slideSeen - start).count(), 5000);
    player.Stop();
}

namespace {

// The marks of a trace file, in the order written: (nanoseconds, phase).
std::vector<std::pair<long long, std::string>> TraceMarks(const fs::path& file)
{
    std::vector<std::pair<long long, std::string>> marks;
    std::ifstream in(file);
    long long ns = 0;
    long long processorNs = 0;
    std::string phase;
    while (in >> ns >> processorNs && std::getline(in >> std::ws, phase))
        marks.emplace_back(ns, phase);
    return marks;
}

} // namespace

TEST(RollavinOnXvfb, ATracedStartWritesItsPhasesWhenTheFirstSlideIsOnTheScreen)
{
    if (!xvfb::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";

    const fs::path folder = fs::temp_directory_path() / ("rollavin_trace_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    WriteShow(folder);
    const fs::path trace = folder / "start.trace";

    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 221);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    std::vector<std::string> env = server.ClientEnv();
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    env.push_back(std::string(rtl::StartTrace::Variable) + "=" + trace.string());
    const auto launched = std::chrono::steady_clock::now();
    xvfb::TChildProcess player({ROLLAVIN_PROGRAM, (folder / "Muster.vsf").string()}, env);
    ASSERT_TRUE(player.Started());

    std::vector<std::pair<long long, std::string>> marks;
    const auto start = std::chrono::steady_clock::now();
    while (player.Running() && std::chrono::steady_clock::now() - start < std::chrono::seconds(90)) {
        marks = TraceMarks(trace);
        if (!marks.empty() && marks.back().second == "slide on screen")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The slide the marks were written for comes on the screen (the server
    // shows what was sent to it in its own time).
    const bool seen = FirstSlideSeen(server, player, std::chrono::seconds(60));
    EXPECT_TRUE(seen) << "the first slide did not come on the screen after its marks were written";
    player.Stop();

    ASSERT_FALSE(marks.empty()) << "no trace was written";
    EXPECT_EQ(marks.back().second, "slide on screen");
    // Each mark is a time on the clock the launcher read, after the launch
    // and not after the last one.
    const long long launchNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(launched.time_since_epoch()).count();
    for (const auto& [ns, phase] : marks) {
        EXPECT_GE(ns, launchNs) << phase;
        EXPECT_LE(ns, marks.back().first) << phase;
    }
    auto markOf = [&](const std::string& phase) {
        const auto found = std::find_if(marks.begin(), marks.end(), [&](const auto& m) { return m.second == phase; });
        return found == marks.end() ? -1LL : found->first;
    };
    // The way from the exec to the slide, in the order it is gone.
    const std::vector<std::string> way = {"libraries loaded", "main",           "show read, decode started",
                                          "toolkit up",       "window created", "picture taken",
                                          "slide drawn",      "slide on screen"};
    for (std::size_t i = 0; i < way.size(); ++i) {
        ASSERT_NE(markOf(way[i]), -1) << way[i] << " is not marked";
        if (i > 0) {
            EXPECT_LE(markOf(way[i - 1]), markOf(way[i])) << way[i - 1] << " after " << way[i];
        }
    }
    // The decode ran on its worker between the show's read and the hand-over.
    ASSERT_NE(markOf("decode begins"), -1);
    ASSERT_NE(markOf("decode done"), -1);
    EXPECT_LE(markOf("decode begins"), markOf("decode done"));
    EXPECT_LE(markOf("decode done"), markOf("picture taken"));
    fs::remove_all(folder);
}

// F1 in the playback window, under a window manager as a user presses it,
// hands the player's page of the help book beside the programs to the
// desktop's opener (here one on the PATH that writes down what it got).
TEST(RollavinOnXvfb, F1InThePlaybackWindowOpensThePageOnPlaying)
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool"})
        if (!xvfb::OnPath(tool))
            GTEST_SKIP() << tool << " is not installed";
    const fs::path folder = fs::temp_directory_path() / ("rollavin_help_" + std::to_string(::getpid()));
    fs::create_directories(folder / "bin");
    WriteShow(folder);
    const fs::path opened = folder / "geoeffnet.txt";
    const fs::path opener = folder / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\necho \"$@\" >> '" << opened.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);

    const xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 231);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    const std::unique_ptr<xvfb::TChildProcess> manager = xvfb::StartWindowManager(server);
    ASSERT_NE(manager, nullptr) << "openbox did not take over the screen";
    std::vector<std::string> env = server.ClientEnv();
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    env.push_back("PATH=" + (folder / "bin").string() + ":" + std::getenv("PATH"));
    xvfb::TChildProcess player({ROLLAVIN_PROGRAM, (folder / "Muster.vsf").string()}, env);
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(FirstSlideSeen(server, player, std::chrono::seconds(60))) << "the first slide is not on the screen";

    const auto pressed = std::chrono::steady_clock::now();
    std::string got;
    while (got.empty() && player.Running() && std::chrono::steady_clock::now() - pressed < std::chrono::seconds(30)) {
        xvfb::TChildProcess key({"xdotool", "key", "F1"}, server.ClientEnv());
        key.Wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::ifstream in(opened);
        std::getline(in, got);
    }
    const fs::path page = fs::path(ROLLAVIN_PROGRAM).parent_path() / "help" / "abspielen.html";
    EXPECT_EQ(got, page.string());
    EXPECT_TRUE(fs::is_regular_file(page));
    EXPECT_TRUE(player.Running()) << "the show goes on";
    player.Stop();
    fs::remove_all(folder);
}
