// adjust_<operation>: the picture editor's adjustments, turns and filters
// against ImageMagick's nearest operation, both on one thread, on the same
// 24-megapixel picture (6000 x 4000). The in-place adjustments run again
// and again on one picture on both sides; turns and filters make a new
// picture every time on both sides.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/ReferenceLibrary.h"
#include "core/BitmapTools.h"
#include "editor/tools/BitmapBC.h"
#include "editor/tools/BitmapRotate.h"
#include "platform/graphics/Bitmap.h"

namespace {

// Builds one test picture for the whole program, hands each "ours" benchmark a bitmap copy of it
// and each "reference" benchmark an ImageMagick image packed from the same rows, and registers
// every operation as an adjust_<operation>/ours and adjust_<operation>/reference pair during
// static initialisation. Filters are compared with ConvolveImage over a normalised square kernel.
constexpr int Width = 6000;
constexpr int Height = 4000;

std::unique_ptr<TBitmap> MakePicture()
{
    auto bitmap = std::make_unique<TBitmap>(Width, Height, pf24bit);
    for (int y = 0; y < Height; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < Width; ++x) {
            // The first byte ramps with x (x = 3000 gives 3000 * 255 / 6000 = 127) and the third
            // with y, while the middle one, (x ^ y) & 0xFF, changes from pixel to pixel so the
            // picture is not flat.
            row[3 * x] = static_cast<std::uint8_t>(x * 255 / Width);
            row[3 * x + 1] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            row[3 * x + 2] = static_cast<std::uint8_t>(y * 255 / Height);
        }
    }
    return bitmap;
}

const TBitmap& Picture()
{
    // Built on the first call and then shared by every benchmark.
    static const std::unique_ptr<TBitmap> picture = MakePicture();
    return *picture;
}

Image* MagickPicture(ExceptionInfo* exception)
{
    // The library is started before ConstituteImage needs it. Rows are copied one at a time
    // because ScanLine hands them out separately, and ConstituteImage wants them back to back,
    // 18,000 bytes each; the caller owns the returned image.
    benchtools::StartReferenceLibrary();
    const TBitmap& source = Picture();
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(Width) * Height * 3);
    for (int y = 0; y < Height; ++y)
        std::memcpy(packed.data() + static_cast<std::size_t>(y) * Width * 3, source.ScanLine(y),
                    static_cast<std::size_t>(Width) * 3);
    return ConstituteImage(Width, Height, "BGR", CharPixel, packed.data(), exception);
}

// Our operation on a copy of the picture, every iteration.
void Ours(benchmark::State& state, const std::function<void(TBitmap&)>& run)
{
    // The copy is made once, outside the timed loop, so in-place adjustments pile up on one bitmap
    // over the iterations while the shared picture stays untouched.
    TBitmap bitmap;
    bitmap.Assign(&Picture());
    for (auto _ : state) {
        run(bitmap);
        benchmark::DoNotOptimize(bitmap.ScanLine(0));
    }
}

// ImageMagick's operation on its image of the picture; a new image it
// returns is destroyed in the iteration.
void Reference(benchmark::State& state, const std::function<Image*(Image*, ExceptionInfo*)>& run)
{
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* image = MagickPicture(exception);
    for (auto _ : state) {
        Image* result = run(image, exception);
        benchmark::DoNotOptimize(result);
        // In-place operations return the image they were given, and destroying it would free the
        // picture the next iteration works on, so only a newly made image is destroyed here.
        if (result && result != image)
            DestroyImage(result);
    }
    DestroyImage(image);
    DestroyExceptionInfo(exception);
}

// The filter's kernel as ImageMagick takes it: weights divided by their sum.
std::vector<double> Kernel(std::initializer_list<double> weights)
{
    // For {1, 2, 1, 2, 4, 2, 1, 2, 1} the sum is 16, so the centre weight becomes 0.25.
    std::vector<double> kernel(weights);
    double sum = 0;
    for (double w : kernel)
        sum += w;
    for (double& w : kernel)
        w /= sum;
    return kernel;
}

Image* Convolve(Image* image, const std::vector<double>& kernel, ExceptionInfo* exception)
{
    // The order is the smallest side whose square holds the kernel: 9 weights give 3, 25 give 5
    // and 49 give 7.
    std::size_t order = 1;
    while (order * order < kernel.size())
        ++order;
    return ConvolveImage(image, order, kernel.data(), exception);
}

using Filter = std::unique_ptr<TBitmap> (*)(const TBitmap&);

void RegisterPair(const std::string& name, std::function<void(TBitmap&)> ours,
                  std::function<Image*(Image*, ExceptionInfo*)> reference)
{
    // The functions are captured by value because the registered lambdas run after this call has
    // returned; the "/ours" and "/reference" suffixes are what the shared main pairs on.
    benchmark::RegisterBenchmark(("adjust_" + name + "/ours").c_str(), [ours](benchmark::State& s) {
        Ours(s, ours);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("adjust_" + name + "/reference").c_str(), [reference](benchmark::State& s) {
        Reference(s, reference);
    })->Unit(benchmark::kMillisecond);
}

void RegisterFilter(const std::string& name, Filter ours, const std::vector<double>& kernel)
{
    // Each of our filters returns a new bitmap that is discarded within the iteration, as the
    // reference side destroys the image Convolve returns.
    RegisterPair(
        name, [ours](TBitmap& b) { benchmark::DoNotOptimize(ours(b)); },
        [kernel](Image* image, ExceptionInfo* e) { return Convolve(image, kernel, e); });
}

// Runs during static initialisation, so every pair is registered, in the order written here,
// before main lists the benchmarks.
[[maybe_unused]] const bool registered = [] {
    RegisterPair(
        "brightness_contrast", [](TBitmap& b) { BitmapBC::ApplyBrightnessContrast(b, 10, 20); },
        [](Image* image, ExceptionInfo*) {
            BrightnessContrastImage(image, 10, 20);
            return image;
        });
    RegisterPair(
        "gamma", [](TBitmap& b) { BitmapTools::GammaBitmap24Bit(b, 3.2, 3.2, 3.2); },
        [](Image* image, ExceptionInfo*) {
            GammaImageChannel(image, DefaultChannels, 0.8);
            return image;
        });
    RegisterPair(
        "greyscale", [](TBitmap& b) { BitmapTools::GrayScaleBitmap24Bit(b); },
        [](Image* image, ExceptionInfo*) {
            GrayscaleImage(image, Rec601LumaPixelIntensityMethod);
            return image;
        });
    RegisterPair(
        "rotate_90", [](TBitmap& b) { benchmark::DoNotOptimize(BitmapTools::Rotate270DegreesCounterClockwise(b)); },
        [](Image* image, ExceptionInfo* e) { return RotateImage(image, 90, e); });
    RegisterPair(
        "rotate_free",
        [](TBitmap& b) {
            TBitmap target;
            BitmapRotate::RotateBitmapBilinear(b, target, Width / 2, Height / 2, 0.5);
            benchmark::DoNotOptimize(target.ScanLine(0));
        },
        [](Image* image, ExceptionInfo* e) { return RotateImage(image, 28.6, e); });
    RegisterFilter("median", BitmapTools::MedianFilterBitmap24Bit, Kernel({1, 1, 1, 1, 1, 1, 1, 1, 1}));
    RegisterFilter("median_strong", BitmapTools::MedianStrongFilterBitmap24Bit,
                   Kernel({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    RegisterFilter("gauss", BitmapTools::GaussFilterBitmap24Bit, Kernel({1, 2, 1, 2, 4, 2, 1, 2, 1}));
    RegisterFilter("blur", BitmapTools::BlurFilterBitmap24Bit,
                   Kernel({1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    RegisterFilter("blur_medium", BitmapTools::BlurMediumFilterBitmap24Bit,
                   Kernel({0, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, 1, 0}));
    RegisterFilter("blur_strong", BitmapTools::BlurStrongFilterBitmap24Bit,
                   Kernel({0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0,
                           0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0}));
    return true;
}();

} // namespace
