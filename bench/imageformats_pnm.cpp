// pnm_decode_{ppm,pgm,plain_pgm} and pcx_decode_{rle24,rle8}: TPPMGraphic and
// TPCXGraphic reading a 2400 x 1800 picture from memory against ImageMagick's
// library reading the same bytes, both on one thread. The portable maps are
// written here; the Paintbrush files by ImageMagick from the same pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/ReferenceLibrary.h"
#include "bench/ReferenceTools.h"
#include "imageformats/PCXGraphic.h"
#include "imageformats/PPMGraphic.h"

namespace {

using namespace benchtools;

// Smooth gradients with flat patches and fine noise: runs of every length.
std::uint8_t Sample(int x, int y, int channel, std::uint32_t& noise)
{
    // A linear congruential step advances the shared state on every call, flat or not, so each
    // sample's grain depends on how many samples came before it in the x, y, channel order of the
    // caller.
    noise = noise * 1664525u + 1013904223u;
    // Pixels fall into 64 x 64 blocks, and a block is flat when its column and row indices sum to
    // a multiple of 3: x = 10, y = 10 is block (0, 0) and flat, while x = 70, y = 10 is block (1,
    // 0) and not.
    const bool flat = ((x / 64) + (y / 64)) % 3 == 0;
    // The top two bits of the state give a grain of 0 to 3, so neighbouring pixels differ a little
    // and runs break.
    const int grain = flat ? 0 : static_cast<int>(noise >> 30);
    switch (channel) {
    case 0: return static_cast<std::uint8_t>(flat ? 200 : (x + y) / 16 + grain);
    case 1: return static_cast<std::uint8_t>(flat ? 120 : y * 255 / kHeight);
    default: return static_cast<std::uint8_t>(flat ? 40 : x * 255 / kWidth + grain);
    }
}

// The whole file, header and samples, is built in memory in row order, with `channels` samples per
// pixel.
Bytes PortableMap(int channels, bool plain)
{
    // "P2" is chosen whenever `plain` is set, whatever the channel count; otherwise three channels
    // give binary "P6" and one gives binary "P5", each with a maximum value of 255.
    const std::string header = std::string(plain               ? "P2"
                                               : channels == 3 ? "P6"
                                                               : "P5") +
        "\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    Bytes file(header.begin(), header.end());
    // The same seed on every call makes each figure's bytes identical from run to run.
    std::uint32_t noise = 99;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                const std::uint8_t v = Sample(x, y, c, noise);
                if (!plain) {
                    file.push_back(v);
                    continue;
                }
                // Plain maps hold each sample as decimal text, so 200 becomes the three bytes
                // "200" and then a space, or a newline after the last sample of a row.
                const std::string text = std::to_string(v) + (x + 1 == kWidth ? "\n" : " ");
                file.insert(file.end(), text.begin(), text.end());
            }
    return file;
}

// The colour map read by ImageMagick and written back as PCX; `colours` > 0
// reduces it to a palette picture first.
Bytes Paintbrush(unsigned colours)
{
    benchtools::StartReferenceLibrary();
    // The Paintbrush files start from the same binary colour map, so they hold the same picture as
    // pnm_decode_ppm.
    const Bytes ppm = PortableMap(3, false);
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = AcquireImageInfo();
    std::strcpy(info->magick, "PPM");
    Image* image = BlobToImage(info, ppm.data(), ppm.size(), exception);
    Bytes file;
    if (image) {
        // With `colours` at 0 the picture stays 24-bit; otherwise quantizing cuts it to at most
        // that many colours and the palette type makes the writer store indexes.
        if (colours > 0) {
            QuantizeInfo* quantize = AcquireQuantizeInfo(info);
            quantize->number_colors = colours;
            QuantizeImage(quantize, image);
            DestroyQuantizeInfo(quantize);
            SetImageType(image, PaletteType);
        }
        // Both the image and the info name PCX so that ImageToBlob encodes in that format rather
        // than the PPM the image was read from.
        std::strcpy(image->magick, "PCX");
        std::strcpy(info->magick, "PCX");
        std::size_t length = 0;
        void* blob = ImageToBlob(info, image, &length, exception);
        // On a failed read or write the result is an empty Bytes.
        if (blob) {
            const auto* p = static_cast<const std::uint8_t*>(blob);
            file.assign(p, p + length);
            RelinquishMagickMemory(blob);
        }
        DestroyImage(image);
    }
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
    return file;
}

// Each round decodes the whole file from memory and frees it again, and `magick` names the format
// the bytes are read as.
void Reference(benchmark::State& state, const Bytes& file, const char* magick)
{
    benchtools::StartReferenceLibrary();
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = AcquireImageInfo();
    std::strcpy(info->magick, magick);
    for (auto _ : state) {
        Image* image = BlobToImage(info, file.data(), file.size(), exception);
        if (!image) {
            state.SkipWithError("ImageMagick could not read the file");
            break;
        }
        benchmark::DoNotOptimize(image);
        DestroyImage(image);
    }
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
}

template <class Reader> void Register(const char* name, const char* magick, Bytes (*make)())
{
    // The lambda captures only the `magick` pointer, and every caller passes a string literal, so
    // it stays valid for as long as the benchmark is registered.
    RegisterPair(name, make, LoadLoop<Reader>,
                 [magick](benchmark::State& s, const Bytes& file) { Reference(s, file, magick); });
}

[[maybe_unused]] const bool registered = [] {
    Register<TPPMGraphic>("pnm_decode_ppm", "PPM", [] { return PortableMap(3, false); });
    Register<TPPMGraphic>("pnm_decode_pgm", "PGM", [] { return PortableMap(1, false); });
    Register<TPPMGraphic>("pnm_decode_plain_pgm", "PGM", [] { return PortableMap(1, true); });
    // Paintbrush(0) yields the 24-bit run-length file and Paintbrush(256) the 8-bit palette one.
    Register<TPCXGraphic>("pcx_decode_rle24", "PCX", [] { return Paintbrush(0); });
    Register<TPCXGraphic>("pcx_decode_rle8", "PCX", [] { return Paintbrush(256); });
    return true;
}();

} // namespace
