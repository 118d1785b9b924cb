// player_start_24mp: from starting Rollavin under Xvfb (1920 x 1080) on a show
// whose first picture is a 6000 x 4000 JPEG until that slide is on the screen,
// against djpeg decoding the same picture at half size (what a viewer would
// minimally do to show it).
// player_start_24mp_viewer: the same start against an ordinary image viewer
// (feh -F) showing the same picture full-screen, timed the same way.
// player_peak_memory: Rollavin's peak resident size while it plays ten such
// pictures, printed against one decoded picture plus three screen bitmaps.
// Under player_start_24mp stand the phases of our start: the marks Rollavin
// writes when VISTELO_START_TRACE names a file, in ms after the exec.
#include "bench/BenchMain.h"
#include "catalog/PicInfoUnit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/StartTrace.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PrivateSessionBus.h"

// Last: Xlib defines macros such as Bool and None.
#include "tests/support/SharedScreen.h"
#include "tests/support/XvfbSession.h"

namespace fs = std::filesystem;

namespace {

constexpr int PictureWidth = 6000;
constexpr int PictureHeight = 4000;
constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;

using Clock = std::chrono::steady_clock;

// Quadrant colours (R, G, B) of the picture, with a little grain.
constexpr std::array<std::array<int, 3>, 4> QuadrantColours{
    {{220, 40, 40}, {40, 200, 40}, {40, 40, 220}, {230, 200, 40}}};

// The pictures and shows of the run, removed at its end.
fs::path Folder()
{
    struct TempFolder {
        fs::path Path = fs::temp_directory_path() / ("bench_player_" + std::to_string(::getpid()));
        TempFolder() { fs::create_directories(Path); }
        ~TempFolder()
        {
            std::error_code ignored;
            fs::remove_all(Path, ignored);
        }
    };
    static const TempFolder folder;
    return folder.Path;
}

std::vector<std::uint8_t> MakePicture()
{
    TBitmap bitmap(PictureWidth, PictureHeight, pf24bit);
    std::uint32_t noise = 12345;
    for (int y = 0; y < PictureHeight; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < PictureWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>(noise >> 28) - 8;
            const auto& c = QuadrantColours[(y >= PictureHeight / 2 ? 2 : 0) + (x >= PictureWidth / 2 ? 1 : 0)];
            row[3 * x] = static_cast<std::uint8_t>(std::clamp(c[2] + grain, 0, 255));
            row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(c[1] + grain, 0, 255));
            row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(c[0] + grain, 0, 255));
        }
    }
    TJPEGImage jpeg;
    jpeg.CompressionQuality = 90;
    jpeg.Assign(&bitmap);
    return jpeg.Data();
}

// The picture ten times under different names, a one-picture show and a
// ten-picture show that ends after its last slide.
struct Shows {
    std::string Picture;
    std::string First;
    std::string Ten;
};

const Shows& MakeShows()
{
    static const Shows shows = [] {
        const std::vector<std::uint8_t> bytes = MakePicture();
        Shows s;
        for (int i = 0; i < 10; ++i) {
            const fs::path file = Folder() / ("Bild" + std::to_string(i) + ".jpg");
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        s.Picture = (Folder() / "Bild0.jpg").string();
        auto write = [](const std::string& name, int pictures, TWhatToDoWhenVisteloEnds end, int pause) {
            TConfigVistelo show;
            show.Pause = pause;
            show.Logo = lNoLogo;
            show.LogoPause = 0;
            show.EndAction = end;
            for (int i = 0; i < pictures; ++i) {
                TPicInfoObject entry;
                entry.FileName = "Bild" + std::to_string(i) + ".jpg";
                entry.ShowImage = true;
                entry.ShowComments = false;
                entry.Stretch = true;
                entry.Proportions = true;
                entry.Center = true;
                entry.Blending = 0;
                show.AddDia(entry);
            }
            const std::string path = (Folder() / name).string();
            show.SaveToFile(path);
            return path;
        };
        s.First = write("Erstes.vsf", 1, deAutoRepeat, 600000);
        s.Ten = write("Zehn.vsf", 10, deExitImmediately, 300);
        return s;
    }();
    return shows;
}

// A private X server for the whole run.
xvfb::TPrivateServer& Server()
{
    static xvfb::TPrivateServer server(ScreenWidth, ScreenHeight, 151);
    return server;
}

// What a desktop session gives its programs: a private runtime folder and a
// session bus. The toolkit's accessibility bridge connects to the bus when
// the first window shows; where there is none, the bus library tries to
// launch one first, which no user's desktop makes a program wait for.
const std::vector<std::string>& DesktopEnv()
{
    static const std::vector<std::string> env = [] {
        std::vector<std::string> vars = Server().ClientEnv();
        const fs::path runtime = Folder() / "runtime";
        std::error_code error;
        fs::create_directories(runtime, error);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace, error);
        vars.push_back("XDG_RUNTIME_DIR=" + runtime.string());
        static sessionbus::TPrivateSessionBus bus(Folder() / "bus", "");
        if (bus.Ready())
            vars.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.Address());
        return vars;
    }();
    return env;
}

// True when the pixels `at` reads show the picture's four quadrant colours
// somewhere (wherever the playback window lies).
template <typename PixelAt> bool ShowsPicture(const PixelAt& at)
{
    std::array<int, 4> hits{};
    for (int y = 8; y < ScreenHeight; y += 16) {
        for (int x = 8; x < ScreenWidth; x += 16) {
            const std::array<int, 3> rgb = at(x, y);
            for (int q = 0; q < 4; ++q) {
                bool near = true;
                for (int c = 0; c < 3; ++c)
                    near = near && std::abs(rgb[c] - QuadrantColours[q][c]) <= 30;
                hits[q] += near ? 1 : 0;
            }
        }
    }
    // A quarter of the slide even at a quarter of the screen covers far
    // more than this many grid points.
    return std::all_of(hits.begin(), hits.end(), [](int h) { return h >= 64; });
}

// One look at the screen: through shared memory where the server offers it,
// so that watching hardly delays the program watched; else through the socket.
bool ShowsPicture()
{
    static xvfb::TSharedScreen shared(Server().Connection(), ScreenWidth, ScreenHeight);
    if (shared.Available())
        return shared.Read() && ShowsPicture([](int x, int y) { return shared.At(x, y); });
    static xvfb::TScreenshot shot;
    return Server().Grab(shot) && ShowsPicture([](int x, int y) { return shot.At(x, y); });
}

// The phases of the traced starts: for every mark, in the order marks first
// came, its times in ms after the exec and the processor time the thread
// that marked it had used by then; the last row is when the benchmark saw
// the picture.
struct StartPhases {
    std::vector<std::string> Order;
    std::map<std::string, std::vector<double>> Ms;
    std::map<std::string, std::vector<double>> ProcessorMs;

    void Add(const std::string& phase, double ms, double processorMs)
    {
        if (!Ms.count(phase))
            Order.push_back(phase);
        Ms[phase].push_back(ms);
        ProcessorMs[phase].push_back(processorMs);
    }
};

StartPhases& Phases()
{
    static StartPhases phases;
    return phases;
}

constexpr const char* SeenPhase = "seen by the benchmark";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Reads the marks Rollavin wrote for a start launched at `launch`; false
// while the file is not complete. A phase marked more than once (a paint)
// counts at its first mark.
bool ReadTrace(const fs::path& file, Clock::time_point launch, Clock::time_point seen)
{
    std::ifstream in(file);
    struct Mark {
        std::string Phase;
        double Ms;
        double ProcessorMs;
    };
    std::vector<Mark> marks;
    std::string line;
    bool finished = false;
    const double launchNs = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(launch.time_since_epoch()).count());
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double ns = 0;
        double processorNs = 0;
        std::string phase;
        if (!(fields >> ns >> processorNs) || !std::getline(fields >> std::ws, phase))
            return false;
        if (std::none_of(marks.begin(), marks.end(), [&](const Mark& m) { return m.Phase == phase; }))
            marks.push_back({phase, (ns - launchNs) / 1e6, processorNs / 1e6});
        finished = finished || phase == "slide on screen";
    }
    if (!finished)
        return false;
    for (const Mark& mark : marks)
        Phases().Add(mark.Phase, mark.Ms, mark.ProcessorMs);
    Phases().Add(SeenPhase, Ms(seen - launch), marks.back().ProcessorMs);
    return true;
}

std::string PhaseTable()
{
    const StartPhases& phases = Phases();
    if (phases.Order.empty())
        return {};
    std::string table = "  phases of our start in " + std::to_string(phases.Ms.at(SeenPhase).size()) +
        " starts: ms after exec, median (lowest..highest); processor ms of the marking thread, median\n";
    for (const std::string& phase : phases.Order) {
        std::vector<double> ms = phases.Ms.at(phase);
        std::vector<double> processor = phases.ProcessorMs.at(phase);
        std::sort(ms.begin(), ms.end());
        std::sort(processor.begin(), processor.end());
        char row[160];
        std::snprintf(row, sizeof row, "    %-28s %7.1f (%.1f..%.1f)  cpu %6.1f\n", phase.c_str(), ms[ms.size() / 2],
                      ms.front(), ms.back(), processor[processor.size() / 2]);
        table += row;
    }
    return table;
}

// From starting `args` under the private server until the picture is on
// the screen, every round; the screen is clear again before the next one.
// With `traced`, the program writes its start's marks, which join Phases().
void TimeUntilShown(benchmark::State& state, const std::vector<std::string>& args, bool traced)
{
    if (!Server().Connection()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const fs::path trace = Folder() / "start.trace";
    std::vector<std::string> env = DesktopEnv();
    if (traced)
        env.push_back(std::string(rtl::StartTrace::Variable) + "=" + trace.string());
    for (auto _ : state) {
        std::error_code ignored;
        fs::remove(trace, ignored);
        const auto start = Clock::now();
        xvfb::TChildProcess program(args, env);
        bool shown = false;
        while (program.Started() && !shown && Clock::now() - start < std::chrono::seconds(60)) {
            shown = ShowsPicture();
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto stop = Clock::now();
        // The marks are written just after the picture goes to the server.
        while (traced && shown && !ReadTrace(trace, start, stop) && Clock::now() - stop < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        program.Stop();
        if (!shown) {
            state.SkipWithError("the picture never appeared");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        while (ShowsPicture())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void PlayerStartOurs(benchmark::State& state) { TimeUntilShown(state, {ROLLAVIN_PROGRAM, MakeShows().First}, true); }

void PlayerStartOursUntraced(benchmark::State& state)
{
    TimeUntilShown(state, {ROLLAVIN_PROGRAM, MakeShows().First}, false);
}

void ViewerStart(benchmark::State& state) { TimeUntilShown(state, {"feh", "-F", MakeShows().Picture}, false); }

void PlayerStartReference(benchmark::State& state)
{
    const Shows& shows = MakeShows();
    for (auto _ : state) {
        const auto start = Clock::now();
        xvfb::TChildProcess djpeg({"djpeg", "-scale", "1/2", "-outfile", "/dev/null", shows.Picture}, {});
        if (!djpeg.Wait()) {
            state.SkipWithError("djpeg failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// The high-water mark of a running program's resident size in kB (0 when
// it cannot be read). The resource usage reported at the end would not do: it
// also counts the memory of this process, which the child shares until exec.
long PeakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

void PlayerPeakMemory(benchmark::State& state)
{
    const Shows& shows = MakeShows();
    if (!Server().Connection()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    long peakKb = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        xvfb::TChildProcess player({ROLLAVIN_PROGRAM, shows.Ten}, DesktopEnv());
        // The mark only grows, so its last reading before the end is the peak.
        while (player.Running()) {
            peakKb = std::max(peakKb, PeakResidentKb(player.Id()));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!player.ExitedCleanly()) {
            state.SkipWithError("the ten-slide show did not end by itself");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double mb = 1024.0 * 1024.0;
    const double budget = (3.0 * PictureWidth * PictureHeight + 3.0 * 3.0 * ScreenWidth * ScreenHeight) / mb;
    const double peak = static_cast<double>(peakKb) * 1024.0 / mb;
    std::printf("player_peak_memory ours=%.1fMB reference=%.1fMB ratio=%.2f\n", peak, budget, budget / peak);
}

[[maybe_unused]] const bool phasesNoted = (benchtools::NoteBesideFigure("player_start_24mp", PhaseTable), true);

} // namespace

BENCHMARK(PlayerStartOurs)
    ->Name("player_start_24mp/ours")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlayerStartReference)
    ->Name("player_start_24mp/reference")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlayerStartOursUntraced)
    ->Name("player_start_24mp_viewer/ours")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ViewerStart)
    ->Name("player_start_24mp_viewer/reference")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlayerPeakMemory)->Name("player_peak_memory")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
