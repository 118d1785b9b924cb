/*
 * Holds the conversion settings of TColorManager and turns them into a row converter. Setters
 * validate depths, sample counts and schemes, and set changed_ when a value differs. On the next
 * row, ConvertRow calls PrepareConversion, which sets the alpha options, builds YCbCr tables when
 * needed and picks converter_, the member-function pointer every row then goes through. The gamma
 * table is built lazily on first use after SetGamma. The palette builders turn raw palette data or
 * a grey ramp into packed 0xRRGGBB entries, applying gamma and rescaling for the current depths.
 */
#include "imageformats/GraphicColor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "imageformats/GraphicColor.Samples.h"
#include "imageformats/GraphicStrings.h"
#include "imageformats/PixelOrder.h"
#include "platform/rtl/ByteOrder.h"

using GraphicColor::ClampByte;
using GraphicColor::MulDiv16;
using namespace GraphicStrings;

using namespace GraphicColor::Samples;

// Starts with file gamma 1.0 and display gamma 2.2; the table itself is not built until GammaTable
// is first asked for.
TColorManager::TColorManager() { SetGamma(1.0f, 2.2f); }

void TColorManager::Error(const char* message) { throw EColorConversionError(message); }

// changed_ is set only on a real change, so repeating a setter with the same value does not force
// PrepareConversion again.
void TColorManager::MarkChanged(std::uint8_t& field, std::uint8_t value)
{
    if (field == value)
        return;
    field = value;
    changed_ = true;
}

// An out-of-range depth throws before anything is stored, leaving the previous depth and changed_
// as they were.
void TColorManager::SetSourceBitsPerSample(std::uint8_t bits)
{
    if (bits < 1 || bits > 16)
        Error(gesInvalidSampleDepth);
    MarkChanged(sourceBitsPerSample_, bits);
}

void TColorManager::SetTargetBitsPerSample(std::uint8_t bits)
{
    if (bits < 1 || bits > 16)
        Error(gesInvalidSampleDepth);
    MarkChanged(targetBitsPerSample_, bits);
}

void TColorManager::SetSourceSamplesPerPixel(std::uint8_t samples)
{
    if (samples < 1 || samples > 4)
        Error(gesInvalidPixelDepth);
    MarkChanged(sourceSamplesPerPixel_, samples);
}

void TColorManager::SetTargetSamplesPerPixel(std::uint8_t samples)
{
    if (samples < 1 || samples > 4)
        Error(gesInvalidPixelDepth);
    MarkChanged(targetSamplesPerPixel_, samples);
}

// Scheme changes flag changed_ like the depth setters do; the alpha options follow from the scheme
// in PrepareConversion.
void TColorManager::SetSourceColorScheme(TColorScheme scheme)
{
    if (sourceScheme_ != scheme)
        changed_ = true;
    sourceScheme_ = scheme;
}

void TColorManager::SetTargetColorScheme(TColorScheme scheme)
{
    if (targetScheme_ != scheme)
        changed_ = true;
    targetScheme_ = scheme;
}

// The table maps 8-bit components to 8-bit components whatever the depths:
// gamma is only ever applied to bytes (colour rows and palette entries), so
// building it for the current depths would make it depend on the order in
// which a reader sets gamma and depths.
void TColorManager::SetGamma(float fileGamma, float displayGamma)
{
    // Zero or negative gammas fall back to 1.0 for the file and 2.2 for the display.
    fileGamma_ = fileGamma > 0 ? fileGamma : 1.0f;
    displayGamma_ = displayGamma > 0 ? displayGamma : 2.2f;
    gammaTableMade_ = false;
}

const std::uint8_t* TColorManager::GammaTable() const
{
    if (!gammaTableMade_) {
        // The exponent is 1/(file x display). With 1.0 and 2.2 it is about 0.4545, so entry 128
        // becomes about 186, while entries 0 and 255 stay 0 and 255.
        const double exponent = 1.0 / (double{fileGamma_} * displayGamma_);
        for (int i = 0; i < 256; ++i)
            gammaTable_[i] = ClampByte(
                static_cast<std::int32_t>(std::nearbyint(std::pow(i / 255.0, exponent) * 255.0)));
        gammaTableMade_ = true;
    }
    return gammaTable_;
}

void TColorManager::SetYCbCrParameters(const std::vector<float>& values, std::uint8_t hSubsampling,
                                       std::uint8_t vSubsampling)
{
    // At most three coefficients are copied, in the order CreateYCbCrLookup reads as kr, kg, kb.
    // They are stored before the subsampling checks, so a call that throws still changes them.
    for (std::size_t i = 0; i < values.size() && i < 3; ++i)
        yCbCrCoefficients_[i] = values[i];
    auto valid = [](std::uint8_t s) { return s == 1 || s == 2 || s == 4; };
    if (!valid(hSubsampling) || !valid(vSubsampling))
        Error(gesInvalidSubSampling);
    // Factors must be 1, 2 or 4, and the horizontal factor must be at least the vertical one: 2x1
    // and 2x2 pass, 1x2 throws.
    if (hSubsampling < vSubsampling)
        Error(gesVerticalSubSamplingError);
    hSubsampling_ = hSubsampling;
    vSubsampling_ = vSubsampling;
}

// Index 0 describes the source and any other index the target. One sample at depths 2 to 4 reports
// pf4bit, and at 5 to 7 pfCustom. Three samples of 5 bits or less report pf15bit. Two samples
// always report pfCustom.
TPixelFormat TColorManager::GetPixelFormat(int index) const
{
    const int samples = index == 0 ? sourceSamplesPerPixel_ : targetSamplesPerPixel_;
    const int bits = index == 0 ? sourceBitsPerSample_ : targetBitsPerSample_;
    switch (samples) {
    case 1:
        if (bits == 1)
            return pf1bit;
        if (bits <= 4)
            return pf4bit;
        if (bits >= 8)
            return pf8bit;
        return pfCustom;
    case 3: return bits <= 5 ? pf15bit : pf24bit;
    case 4: return bits >= 8 ? pf32bit : pfCustom;
    default: return pfCustom;
    }
}

void TColorManager::ConvertRow(std::initializer_list<const void*> source, void* target, std::uint32_t count,
                               std::uint8_t mask)
{
    ConvertRow(source.begin(), static_cast<int>(source.size()), target, count, mask);
}

void TColorManager::ConvertRow(const void* const* source, int sourceCount, void* target, std::uint32_t count,
                               std::uint8_t mask)
{
    // Settings become a converter only here, so the setters can run in any order before the first
    // row.
    if (changed_)
        PrepareConversion();
    if (!converter_)
        Error(gesConversionUnsupported);
    // The converter check comes first, so an unsupported setup throws even for an empty row.
    if (sourceCount < 1 || count == 0)
        return;
    (this->*converter_)(source, sourceCount, static_cast<std::uint8_t*>(target), count, mask);
}

void TColorManager::PrepareConversion()
{
    // converter_ stays null for any pairing not matched below, which makes ConvertRow throw.
    converter_ = nullptr;
    // Grey with alpha counts as indexed only on the source side. Index-like and colour schemes
    // cannot be mixed in one conversion.
    const bool indexedSource = sourceScheme_ == csIndexed || sourceScheme_ == csG || sourceScheme_ == csGA;
    const bool indexedTarget = targetScheme_ == csIndexed || targetScheme_ == csG;
    if (indexedSource != indexedTarget)
        Error(gesIndexedNotSupported);
    SourceOptions.Set(coAlpha, sourceScheme_ == csGA || sourceScheme_ == csRGBA || sourceScheme_ == csBGRA);
    TargetOptions.Set(coAlpha, targetScheme_ == csGA || targetScheme_ == csRGBA || targetScheme_ == csBGRA);

    const int sb = sourceBitsPerSample_, tb = targetBitsPerSample_;
    const bool rgbTarget = targetScheme_ == csRGB || targetScheme_ == csRGBA;
    const bool bgrTarget = targetScheme_ == csBGR || targetScheme_ == csBGRA;
    // For colour sources, only RGB(A) and BGR(A) targets get a converter.
    auto colorPair = [&](RowConverter toRGB, RowConverter toBGR) {
        converter_ = rgbTarget ? toRGB : bgrTarget ? toBGR : nullptr;
    };
    switch (sourceScheme_) {
    case csIndexed:
        // Packed depths go through bit fields; a 16-bit depth on either side takes its own
        // routine.
        if (sb == 16 && tb == 16)
            converter_ = &TColorManager::RowConvertIndexedBoth16;
        else if (sb == 16 && IsPackedDepth(tb))
            converter_ = &TColorManager::RowConvertIndexedSource16;
        else if (tb == 16 && IsPackedDepth(sb))
            converter_ = &TColorManager::RowConvertIndexedTarget16;
        else if (IsPackedDepth(sb) && IsPackedDepth(tb))
            converter_ = &TColorManager::RowConvertIndexed8;
        break;
    case csG:
        if (IsPackedDepth(sb) && IsPackedDepth(tb))
            converter_ = &TColorManager::RowConvertIndexed8;
        else if ((sb == 16 || tb == 16) && IsColorDepth(sb) && IsColorDepth(tb))
            converter_ = &TColorManager::RowConvertGray;
        break;
    case csGA:
        if (IsColorDepth(sb) && IsColorDepth(tb))
            converter_ = &TColorManager::RowConvertGray;
        break;
    case csRGB:
    case csRGBA: colorPair(&TColorManager::RowConvertRGB2RGB, &TColorManager::RowConvertRGB2BGR); break;
    case csBGR:
    case csBGRA:
        // Same-order pairs copy, cross-order pairs exchange: the RGB pair works
        // for BGR sources with the roles of the two targets swapped.
        colorPair(&TColorManager::RowConvertRGB2BGR, &TColorManager::RowConvertRGB2RGB);
        break;
    case csCMYK: colorPair(&TColorManager::RowConvertCMYK2RGB, &TColorManager::RowConvertCMYK2BGR); break;
    case csCIELab: colorPair(&TColorManager::RowConvertCIELAB2RGB, &TColorManager::RowConvertCIELAB2BGR); break;
    case csYCbCr:
    case csPhotoYCC:
        CreateYCbCrLookup();
        colorPair(&TColorManager::RowConvertYCbCr2RGB, &TColorManager::RowConvertYCbCr2BGR);
        break;
    default: break;
    }
    // This is cleared last, so a throw above leaves the preparation pending and the next row
    // retries it.
    changed_ = false;
}

void TColorManager::CreateYCbCrLookup()
{
    const float kr = yCbCrCoefficients_[0], kg = yCbCrCoefficients_[1], kb = yCbCrCoefficients_[2];
    // With coefficients 0.299, 0.587 and 0.114, the factors are f1 1.402, f2 about 0.714, f3 1.772
    // and f4 about 0.344.
    const float f1 = 2 - 2 * kr;
    const float f2 = kr * f1 / kg;
    const float f3 = 2 - 2 * kb;
    const float f4 = kb * f3 / kg;
    // Chroma is centred on 128, or on 137 for Cr and 156 for Cb with PhotoYCC, so entry 128 of
    // each table is 0 for plain YCbCr.
    const int crOffset = sourceScheme_ == csPhotoYCC ? 137 : 128;
    const int cbOffset = sourceScheme_ == csPhotoYCC ? 156 : 128;
    crToRed_.assign(256, 0);
    cbToBlue_.assign(256, 0);
    crToGreen_.assign(256, 0);
    cbToGreen_.assign(256, 0);
    auto round = [](float v) { return static_cast<std::int32_t>(std::nearbyint(v)); };
    for (int i = 0; i < 256; ++i) {
        const float cr = static_cast<float>(i - crOffset), cb = static_cast<float>(i - cbOffset);
        // The green terms are stored negated so that ConvertYCbCrRow only adds. With the
        // coefficients above, Cr 255 gives a red term of round(127 x 1.402) = 178.
        crToRed_[i] = round(cr * f1);
        cbToBlue_[i] = round(cb * f3);
        crToGreen_[i] = -round(cr * f2);
        cbToGreen_[i] = -round(cb * f4);
    }
}

// ---- palettes --------------------------------------------------------------

TPaletteEntries TColorManager::CreateColorPalette(std::initializer_list<const void*> data, TRawPaletteFormat format,
                                                  std::uint32_t colorCount, bool blueFirst)
{
    // The format sets depth and layout. Formats from pfInterlaced16Triple on hold 16-bit samples,
    // plane formats give one pointer per colour, and interleaved quad formats carry a fourth
    // sample per entry that is skipped.
    const bool wide = format >= pfInterlaced16Triple;
    const bool planes = format == pfPlane8Triple || format == pfPlane8Quad || format == pfPlane16Triple ||
        format == pfPlane16Quad;
    const bool quad = format == pfInterlaced8Quad || format == pfInterlaced16Quad;
    if (data.size() < (planes ? 3u : 1u))
        Error(gesConversionUnsupported);
    const std::uint8_t* gamma = TargetOptions.Contains(coApplyGamma) ? GammaTable() : nullptr;
    const bool swap = SourceOptions.Contains(coNeedByteSwap);
    const int sampleBytes = wide ? 2 : 1;
    auto component = [&](const void* base, std::size_t index) -> std::uint32_t {
        const auto* p = static_cast<const std::uint8_t*>(base) + index * sampleBytes;
        std::uint32_t v = *p;
        if (wide) {
            // 16-bit samples are reduced to bytes before gamma, because the table exists only for
            // bytes.
            v = MulDiv16(Load16(p, swap), 255, 65535);
        }
        return gamma ? gamma[v] : v;
    };

    // At most 256 colours are read. Entries start zeroed at full size, so the rescaling below can
    // read any index up to 255.
    std::uint32_t count = std::min<std::uint32_t>(colorCount, 256);
    TPaletteEntries entries(256, 0);
    const void* const* pointers = data.begin();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t r, g, b;
        if (planes) {
            r = component(pointers[0], i);
            g = component(pointers[1], i);
            b = component(pointers[2], i);
        } else {
            const std::size_t at = std::size_t{i} * (quad ? 4 : 3);
            r = component(pointers[0], at + (blueFirst ? 2 : 0));
            g = component(pointers[0], at + 1);
            b = component(pointers[0], at + (blueFirst ? 0 : 2));
        }
        // Each entry packs the colour as 0xRRGGBB, whatever the source order.
        entries[i] = (r << 16) | (g << 8) | b;
    }

    // Indices are rescaled by ConvertRow when the depths differ; stretch or
    // shrink the palette to match. Entries past 256 do not exist, so an index
    // scaled from a wider source stops at the last one.
    const int sb = sourceBitsPerSample_, tb = targetBitsPerSample_;
    if (tb <= 8 && sb != tb) {
        const auto s = static_cast<std::uint16_t>((1u << sb) - 1), t = static_cast<std::uint16_t>((1u << tb) - 1);
        auto from = [&](std::uint16_t n) { return std::min<std::uint32_t>(MulDiv16(n, s, t), 255); };
        // from(n) is at most n when widening and at least n when narrowing, so walking down or up
        // reads each entry before it is overwritten. With sb 8 and tb 4, entry n takes entry 17n.
        if (s < t)
            for (int n = t; n >= 0; --n)
                entries[n] = entries[from(static_cast<std::uint16_t>(n))];
        else
            for (int n = 0; n <= t; ++n)
                entries[n] = entries[from(static_cast<std::uint16_t>(n))];
        count = t + 1u;
    }
    entries.resize(count);
    return entries;
}

TPaletteEntries TColorManager::CreateGrayscalePalette(bool minimumIsWhite) const
{
    // The ramp is capped at 8 bits. A 4-bit target gets 16 entries with step 17 (0, 17, ... 255);
    // 3 bits give step 36, ending at 252.
    const int bits = std::min(targetBitsPerSample_ * targetSamplesPerPixel_, 8);
    const int count = 1 << bits;
    const int step = 255 / (count - 1);
    const std::uint8_t* gamma = TargetOptions.Contains(coApplyGamma) ? GammaTable() : nullptr;
    TPaletteEntries entries(count);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t v = gamma ? gamma[i * step] : static_cast<std::uint32_t>(i * step);
        // minimumIsWhite fills the ramp back to front, so index 0 holds the brightest grey.
        entries[minimumIsWhite ? count - 1 - i : i] = (v << 16) | (v << 8) | v;
    }
    return entries;
}
