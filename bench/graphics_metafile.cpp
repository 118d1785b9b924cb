// metafile_slide_wide_pen: a Windows metafile of 4 KB whose polyline of 1000
// points is drawn with a pen wider than the picture, loaded from memory and
// drawn as a full-screen slide (1920 x 1080, the picture fitted into
// 1440 x 1080 on black), against ImageMagick's library reading the same bytes
// at the density that gives the same 1440 x 1080, on one thread.
//
// metafile_found_budget: every metafile the fuzzing or users found slow or
// faulty drawn as such a slide, the costliest one's processor time against
// the budget of one second a drawing of any metafile keeps within (a ratio
// of 1 or more keeps within it). Under the figure stands each file's
// processor time.
//
// metafile_honest_chart: a line chart of three 70,000-point series with a
// legend (an enhanced metafile of 840 KB, as charting programs write them)
// loaded and drawn whole as such a slide, its processor time against the
// same second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/ReferenceLibrary.h"
#include "bench/ReferenceTools.h"
#include "core/PictureLoading.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "tests/graphics/HonestDrawings.h"

namespace {

using namespace benchtools;

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
const std::string kFound = VISTELO_FUZZ_CRASHES_DIR;
const std::string kWidePen = kFound + "/graphics_wmf/slow-wide-pen-polyline-1000.wmf";

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The metafile loaded and drawn as the player draws a slide of a new show's
// entry (stretched keeping its proportions, centred on black). False when it
// does not load.
bool DrawSlide(const Bytes& file, TBitmap& screen)
{
    TMemoryStream stream;
    stream.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
    stream.SetPosition(0);
    TMetafile metafile;
    try {
        metafile.LoadFromStream(stream);
    } catch (const EInvalidGraphic&) {
        return false;
    }
    static const TPicInfoObject entry;
    screen.Canvas().Brush.Color = entry.BackgroundColor;
    screen.Canvas().FillRect({0, 0, kScreenWidth, kScreenHeight});
    screen.Canvas().StretchDraw(
        PictureLoading::PicPos(metafile.Width(), metafile.Height(), entry, kScreenWidth, kScreenHeight), metafile);
    return true;
}

void Ours(benchmark::State& state, const Bytes& file)
{
    TBitmap screen(kScreenWidth, kScreenHeight, pf24bit);
    for (auto _ : state) {
        if (!DrawSlide(file, screen)) {
            state.SkipWithError("the metafile did not load");
            break;
        }
        benchmark::DoNotOptimize(screen.ScanLine(kScreenHeight / 2));
    }
}

void Reference(benchmark::State& state, const Bytes& file)
{
    benchtools::StartReferenceLibrary();
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = AcquireImageInfo();
    std::strcpy(info->magick, "WMF");
    std::strcpy(info->filename, "wmf:bench");
    // The picture's box is 400 x 300 at 96 per inch: 1440 x 1080 at 345.6.
    (void)CloneString(&info->density, "345.6");
    for (auto _ : state) {
        Image* image = BlobToImage(info, file.data(), file.size(), exception);
        // Its reader rounds the width up to 1441.
        if (!image || image->columns < 1440 || image->columns > 1441 || image->rows != 1080) {
            state.SkipWithError("ImageMagick did not draw the file at 1440 x 1080");
            if (image)
                DestroyImage(image);
            break;
        }
        benchmark::DoNotOptimize(image);
        DestroyImage(image);
    }
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct FoundFile {
    std::string Name;
    Bytes File;
};

const std::vector<FoundFile>& Found()
{
    static const std::vector<FoundFile> found = [] {
        std::vector<std::filesystem::path> paths;
        for (const char* format : {"graphics_wmf", "graphics_emf"})
            for (const auto& entry : std::filesystem::directory_iterator(kFound + "/" + format))
                if (entry.path().extension() != ".outcome")
                    paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        std::vector<FoundFile> files;
        for (const auto& path : paths)
            files.push_back({path.filename().string(), ReadFile(path.string())});
        return files;
    }();
    return found;
}

// The processor seconds of one slide of each found file, the least of
// `tries`.
std::vector<double> FoundSlideSeconds(int tries)
{
    TBitmap screen(kScreenWidth, kScreenHeight, pf24bit);
    std::vector<double> seconds;
    for (const FoundFile& found : Found()) {
        double best = 1e9;
        for (int i = 0; i < tries; ++i) {
            const double start = ThreadCpuSeconds();
            DrawSlide(found.File, screen);
            best = std::min(best, ThreadCpuSeconds() - start);
        }
        seconds.push_back(best);
    }
    return seconds;
}

constexpr double kBudgetSeconds = 1.0;

void CostliestFound(benchmark::State& state)
{
    for (auto _ : state) {
        const std::vector<double> seconds = FoundSlideSeconds(1);
        state.SetIterationTime(*std::max_element(seconds.begin(), seconds.end()));
    }
}

void Budget(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(kBudgetSeconds);
}

void HonestChart(benchmark::State& state)
{
    static const Bytes chart = mftest::LineChart(70000);
    TBitmap screen(kScreenWidth, kScreenHeight, pf24bit);
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        if (!DrawSlide(chart, screen)) {
            state.SkipWithError("the chart did not load");
            break;
        }
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
}

std::string FoundFileLines()
{
    const std::vector<double> seconds = FoundSlideSeconds(3);
    std::string lines;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        char line[256];
        std::snprintf(line, sizeof line, "  %-34s %8.1f ms processor time of %.0f ms%s\n", Found()[i].Name.c_str(),
                      seconds[i] * 1e3, kBudgetSeconds * 1e3, seconds[i] > kBudgetSeconds ? "  OVER BUDGET" : "");
        lines += line;
    }
    return lines;
}

[[maybe_unused]] const bool registered = [] {
    RegisterPair(
        "metafile_slide_wide_pen", [] { return ReadFile(kWidePen); }, Ours, Reference);
    using Run = void (*)(benchmark::State&);
    const std::tuple<const char*, const char*, Run> sides[] = {
        {"metafile_found_budget", "ours", CostliestFound},
        {"metafile_found_budget", "reference", Budget},
        {"metafile_honest_chart", "ours", HonestChart},
        {"metafile_honest_chart", "reference", Budget},
    };
    for (const auto& [figure, side, run] : sides)
        benchmark::RegisterBenchmark((std::string(figure) + "/" + side).c_str(), run)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    NoteBesideFigure("metafile_found_budget", FoundFileLines);
    return true;
}();

} // namespace
