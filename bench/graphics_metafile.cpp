// metafile_slide_wide_pen: a Windows metafile of 4 KB whose polyline of 1000
// points is drawn with a pen wider than the picture, loaded from memory and
// drawn as a full-screen slide (1920 x 1080, the picture fitted into
// 1440 x 1080 on black), against ImageMagick's library reading the same bytes
// at the density that gives the same 1440 x 1080, on one thread. Under the
// figure stands the time of one such slide for every metafile the fuzzing
// found slow or faulty.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/ReferenceLibrary.h"
#include "bench/ReferenceTools.h"
#include "core/PictureLoading.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"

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

// One slide of every found metafile, the best of three.
std::string FoundFiles()
{
    std::vector<std::filesystem::path> files;
    for (const char* format : {"graphics_wmf", "graphics_emf"})
        for (const auto& entry : std::filesystem::directory_iterator(kFound + "/" + format))
            if (entry.path().extension() != ".outcome")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::string lines;
    TBitmap screen(kScreenWidth, kScreenHeight, pf24bit);
    for (const auto& path : files) {
        const Bytes file = ReadFile(path.string());
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            const auto start = std::chrono::steady_clock::now();
            DrawSlide(file, screen);
            best = std::min(
                best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        char line[256];
        std::snprintf(line, sizeof line, "  %-34s %8.1f ms\n", path.filename().c_str(), best);
        lines += line;
    }
    return lines;
}

[[maybe_unused]] const bool registered = [] {
    RegisterPair(
        "metafile_slide_wide_pen", [] { return ReadFile(kWidePen); }, Ours, Reference);
    NoteBesideFigure("metafile_slide_wide_pen", FoundFiles);
    return true;
}();

} // namespace
