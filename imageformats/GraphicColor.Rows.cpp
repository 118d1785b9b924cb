/*
 * Converts one row of samples from the manager's source layout to its target layout, with one
 * routine per colour scheme: indexed, grey, RGB/BGR, CMYK, CIELab and YCbCr. Each routine reads
 * the current source and target bit depths and the SourceOptions/TargetOptions flags (byte swap,
 * alpha, gamma, Lab ranges) set before the call. The mask byte marks which target pixels in each
 * group of eight the row fills. In the routines here the source holds only those pixels, packed,
 * so source pointers advance only for selected pixels while target pointers advance for every
 * pixel. CMYK, Lab and YCbCr rows share ConvertPixels and differ only in the lambda that turns one
 * source pixel into three target-depth values.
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

// ---- indexed and grey rows -------------------------------------------------

namespace {

// Packed fields, most significant first; `bits` is 1, 2, 4 or 8.
class FieldReader {
public:
    // The first field sits in the top bits, so shift_ starts at 8 - bits: 7 for 1-bit fields, 4
    // for 4-bit fields, 0 for bytes.
    FieldReader(const std::uint8_t* p, int bits) : p_(p), bits_(bits), shift_(8 - bits) { }
    // Returns the field under shift_ and moves on. When shift_ drops below zero the byte is used
    // up, so the pointer advances and shift_ restarts at the top. With 2-bit fields the shifts run
    // 6, 4, 2, 0, then continue in the next byte.
    unsigned Next()
    {
        const unsigned v = (*p_ >> shift_) & ((1u << bits_) - 1);
        shift_ -= bits_;
        if (shift_ < 0) {
            ++p_;
            shift_ = 8 - bits_;
        }
        return v;
    }

private:
    const std::uint8_t* p_;
    int bits_;
    int shift_;
};

// Writes packed fields in the same most-significant-first order as FieldReader. Positioning (Skip)
// is separate from writing (Put), so a caller can step over pixels the mask does not select and
// leave their bits as they were.
class FieldWriter {
public:
    FieldWriter(std::uint8_t* p, int bits) : p_(p), bits_(bits), shift_(8 - bits) { }
    void Put(unsigned v)
    {
        // Clears only the current field and ORs in v, masked to the field width, so neighbouring
        // fields of the byte are kept. Put does not move, so each pixel needs a Skip after it.
        const unsigned fieldMask = ((1u << bits_) - 1) << shift_;
        *p_ = static_cast<std::uint8_t>((*p_ & ~fieldMask) | ((v << shift_) & fieldMask));
    }
    void Skip()
    {
        shift_ -= bits_;
        if (shift_ < 0) {
            ++p_;
            shift_ = 8 - bits_;
        }
    }

private:
    std::uint8_t* p_;
    int bits_;
    int shift_;
};

} // namespace

// Copies or rescales packed indices. Each selected target field gets the next source field, passed
// through MulDiv16 with the two depth maxima.
void TColorManager::RowConvertIndexed8(const void* const* source, int, std::uint8_t* target, std::uint32_t count,
                                       std::uint8_t mask)
{
    const int sb = sourceBitsPerSample_, tb = targetBitsPerSample_;
    const auto* src = static_cast<const std::uint8_t*>(source[0]);
    if (sb == tb && mask == 0xFF) {
        // Equal depths with every pixel selected are a byte copy of the rounded-up bit length: 10
        // pixels at 4 bits are (40 + 7) / 8 = 5 bytes.
        std::memcpy(target, src, (std::size_t{count} * sb + 7) / 8);
        return;
    }
    // These are the largest values of each depth: smax 15 and tmax 255 when 4-bit indices become
    // 8-bit ones.
    const auto smax = static_cast<std::uint16_t>((1u << sb) - 1), tmax = static_cast<std::uint16_t>((1u << tb) - 1);
    FieldReader in(src, sb);
    FieldWriter out(target, tb);
    PixelMask pixels(mask);
    // out.Skip runs for every pixel but in.Next only for selected ones, because the source holds
    // only the pixels the mask selects.
    for (std::uint32_t i = 0; i < count; ++i, pixels.Next(), out.Skip())
        if (pixels.Selected())
            out.Put(MulDiv16(static_cast<std::uint16_t>(in.Next()), tmax, smax));
}

// Copies 16-bit indices to 16-bit indices. Apart from copying, the only work is the optional byte
// swap, which is done while loading.
void TColorManager::RowConvertIndexedBoth16(const void* const* source, int, std::uint8_t* target, std::uint32_t count,
                                            std::uint8_t mask)
{
    const auto* src = static_cast<const std::uint8_t*>(source[0]);
    const bool swap = SourceOptions.Contains(coNeedByteSwap);
    if (mask == 0xFF && !swap) {
        std::memcpy(target, src, std::size_t{count} * 2);
        return;
    }
    PixelMask pixels(mask);
    for (std::uint32_t i = 0; i < count; ++i, pixels.Next(), target += 2) {
        if (!pixels.Selected())
            continue;
        // Load16 applies the swap. src moves only after a selected pixel; target moves after every
        // pixel.
        Store16(target, Load16(src, swap));
        src += 2;
    }
}

// Writes 16-bit indices into a packed target, scaled with tmax and 65535, so that 65535 becomes
// tmax.
void TColorManager::RowConvertIndexedSource16(const void* const* source, int, std::uint8_t* target, std::uint32_t count,
                                              std::uint8_t mask)
{
    const auto* src = static_cast<const std::uint8_t*>(source[0]);
    const bool swap = SourceOptions.Contains(coNeedByteSwap);
    const int tb = targetBitsPerSample_;
    const auto tmax = static_cast<std::uint16_t>((1u << tb) - 1);
    FieldWriter out(target, tb);
    PixelMask pixels(mask);
    for (std::uint32_t i = 0; i < count; ++i, pixels.Next(), out.Skip()) {
        if (!pixels.Selected())
            continue;
        const std::uint16_t v = Load16(src, swap);
        src += 2;
        out.Put(MulDiv16(v, tmax, 65535));
    }
}

// Widens packed indices to 16 bits by scaling with 65535 and smax. In this routine the byte swap
// is applied when storing, not when loading.
void TColorManager::RowConvertIndexedTarget16(const void* const* source, int, std::uint8_t* target, std::uint32_t count,
                                              std::uint8_t mask)
{
    const int sb = sourceBitsPerSample_;
    const bool swap = SourceOptions.Contains(coNeedByteSwap);
    const auto smax = static_cast<std::uint16_t>((1u << sb) - 1);
    FieldReader in(static_cast<const std::uint8_t*>(source[0]), sb);
    PixelMask pixels(mask);
    for (std::uint32_t i = 0; i < count; ++i, pixels.Next(), target += 2) {
        if (!pixels.Selected())
            continue;
        const std::uint16_t v = MulDiv16(static_cast<std::uint16_t>(in.Next()), 65535, smax);
        Store16(target, v, swap);
    }
}

// Converts grey, with or without alpha, at 8 or 16 bits to one grey sample of 8 or 16 bits. Alpha
// is never written, because target advances by one sample per pixel.
void TColorManager::RowConvertGray(const void* const* source, int, std::uint8_t* target, std::uint32_t count,
                                   std::uint8_t mask)
{
    const int sb = sourceBitsPerSample_, tb = targetBitsPerSample_;
    const bool swap = SourceOptions.Contains(coNeedByteSwap);
    // A source with alpha carries two samples per pixel, hence the stride of 2.
    const int stride = SourceOptions.Contains(coAlpha) ? 2 : 1;
    SampleReader in(source, 1, 1, stride, sb / 8, swap);
    PixelMask pixels(mask);
    for (std::uint32_t i = 0; i < count; ++i, pixels.Next(), target += tb / 8) {
        if (!pixels.Selected())
            continue;
        const std::uint32_t v = in.Component(0);
        in.Advance(1);
        // For 8 to 16 bits the value is multiplied by 257, so 0xAB becomes 0xABAB and 255 becomes
        // 65535. For 16 to 8 bits it is scaled with 255 and 65535. Equal depths copy the value.
        if (sb == 8 && tb == 8)
            *target = static_cast<std::uint8_t>(v);
        else if (sb == 8)
            Store16(target, static_cast<std::uint16_t>(v * 257));
        else if (tb == 8)
            *target = static_cast<std::uint8_t>(MulDiv16(static_cast<std::uint16_t>(v), 255, 65535));
        else
            Store16(target, static_cast<std::uint16_t>(v));
    }
}

// ---- RGB and BGR rows ------------------------------------------------------

void TColorManager::RowConvertRGB2RGB(const void* const* s, int n, std::uint8_t* t, std::uint32_t c, std::uint8_t m)
{
    // Both wrappers share ConvertColorRow; exchange decides whether the first and third components
    // trade places.
    ConvertColorRow(s, n, t, c, m, false);
}

void TColorManager::RowConvertRGB2BGR(const void* const* s, int n, std::uint8_t* t, std::uint32_t c, std::uint8_t m)
{
    ConvertColorRow(s, n, t, c, m, true);
}

// Handles every RGB/BGR pairing, with or without alpha on either side. Depths that IsColorDepth
// rejects return without writing anything.
void TColorManager::ConvertColorRow(const void* const* source, int sourceCount, std::uint8_t* target,
                                    std::uint32_t count, std::uint8_t mask, bool exchange)
{
    const int sb = sourceBitsPerSample_, tb = targetBitsPerSample_;
    if (!IsColorDepth(sb) || !IsColorDepth(tb))
        return;
    const bool sourceAlpha = SourceOptions.Contains(coAlpha), targetAlpha = TargetOptions.Contains(coAlpha);
    const bool copyAlpha = sourceAlpha && targetAlpha;
    const bool gamma = TargetOptions.Contains(coApplyGamma);
    const bool swap = SourceOptions.Contains(coNeedByteSwap);
    const int targetComponents = targetAlpha ? 4 : 3;
    const int sourceComponents = sourceAlpha ? 4 : 3;
    // The gamma table is indexed by bytes, so gamma applies only where 8-bit values exist: 8-bit
    // targets, and 8-bit sources before widening. Rows going from 16 bits to 16 bits skip it.
    const auto* table = gamma ? GammaTable() : nullptr;

    // Interlaced rows, bytes to bytes: the pass's packed pixels go to the
    // places the mask selects in every group of eight.
    if (sb == 8 && tb == 8 && mask != 0xFF && sourceCount == 1 && !gamma) {
        ConvertMaskedBytes(static_cast<const std::uint8_t*>(source[0]), target, count, mask, exchange);
        return;
    }
    // The common case of every 24/32-bit reader: bytes to bytes, every pixel.
    if (sb == 8 && tb == 8 && mask == 0xFF && sourceCount == 1 && !gamma) {
        const auto* src = static_cast<const std::uint8_t*>(source[0]);
        // Equal component counts need no per-pixel work unless red and blue trade places.
        if (sourceComponents == targetComponents) {
            const std::size_t bytes = std::size_t{count} * static_cast<std::size_t>(targetComponents);
            if (!exchange)
                std::memmove(target, src, bytes);
            else if (targetComponents == 3)
                PixelOrder::ExchangeRedBlue24(src, target, count);
            else
                PixelOrder::ExchangeRedBlue32(src, target, count);
            return;
        }
        // Here the component counts differ. A 4-byte source loses its alpha; with a 3-byte source
        // the target's fourth byte is left unwritten.
        const int first = exchange ? 2 : 0, last = exchange ? 0 : 2;
        for (std::uint32_t i = 0; i < count; ++i, src += sourceComponents, target += targetComponents) {
            target[0] = src[first];
            target[1] = src[1];
            target[2] = src[last];
            if (copyAlpha)
                target[3] = src[3];
        }
        return;
    }

    // The general path covers any depth pair, masked rows, gamma, or several source pointers. It
    // reads through SampleReader one component at a time.
    SampleReader in(source, sourceCount, sourceComponents, sourceComponents, sb / 8, swap);
    PixelMask pixels(mask);
    const int targetPixelBytes = targetComponents * tb / 8;
    // target advances by a whole target pixel each iteration. in advances only after a selected
    // pixel, at the end of the body.
    for (std::uint32_t i = 0; i < count; ++i, pixels.Next(), target += targetPixelBytes) {
        if (!pixels.Selected())
            continue;
        for (int k = 0; k < 3; ++k) {
            const int from = exchange ? 2 - k : k;
            std::uint32_t v = in.Component(from);
            // For 16 to 8 bits the value is scaled first, so gamma sees a byte. For 8 to 16 bits
            // gamma is looked up first and the result is widened by 257, so 200 becomes 51400. 16
            // to 16 bits is a plain copy.
            if (sb == 16 && tb == 8) {
                v = MulDiv16(static_cast<std::uint16_t>(v), 255, 65535);
                target[k] = gamma ? table[v] : static_cast<std::uint8_t>(v);
            } else if (sb == 8 && tb == 8) {
                target[k] = gamma ? table[v] : static_cast<std::uint8_t>(v);
            } else if (sb == 8) {
                const auto w = static_cast<std::uint16_t>((gamma ? table[v] : v) * 257);
                // 8-bit sources have nothing to swap on load, so the swap flag is applied when
                // storing the widened word.
                Store16(target + 2 * k, w, swap);
            } else {
                Store16(target + 2 * k, static_cast<std::uint16_t>(v));
            }
        }
        // Alpha is copied only when both sides carry it. It is scaled like a colour component but
        // never gamma-corrected. In a 16-bit target it follows the three words, at byte offset 6.
        if (copyAlpha) {
            const std::uint32_t a = in.Component(3);
            if (tb == 8)
                target[3] = static_cast<std::uint8_t>(sb == 8 ? a
                                                              : MulDiv16(static_cast<std::uint16_t>(a), 255, 65535));
            else {
                const auto w = static_cast<std::uint16_t>(sb == 8 ? a * 257 : a);
                Store16(target + 6, w, sb == 8 && swap);
            }
        }
        in.Advance(sourceComponents);
    }
}

// Fast path for masked 8-bit rows with one interleaved source: each group of eight target pixels
// receives one packed source pixel per bit set in the mask.
void TColorManager::ConvertMaskedBytes(const std::uint8_t* source, std::uint8_t* target, std::uint32_t count,
                                       std::uint8_t mask, bool exchange)
{
    const bool targetAlpha = TargetOptions.Contains(coAlpha);
    const bool copyAlpha = SourceOptions.Contains(coAlpha) && targetAlpha;
    const std::size_t sourceComponents = SourceOptions.Contains(coAlpha) ? 4 : 3;
    const std::size_t targetComponents = targetAlpha ? 4 : 3;
    const int first = exchange ? 2 : 0, last = exchange ? 0 : 2;
    std::uint32_t places[8];
    std::uint32_t selected = 0;
    // places lists the selected positions with the most significant bit first: mask 0x88 gives {0,
    // 4}, and selected becomes 2.
    for (std::uint32_t bit = 0; bit < 8; ++bit)
        if ((mask & (0x80 >> bit)) != 0)
            places[selected++] = bit;
    for (std::uint32_t group = 0; group < count; group += 8) {
        // A group stops early at the end of the row. With count 10 and mask 0x88, group 0 writes
        // pixels 0 and 4, and group 8 writes pixel 8 and stops before 12. The source advances only
        // per written pixel.
        for (std::uint32_t k = 0; k < selected && group + places[k] < count; ++k, source += sourceComponents) {
            std::uint8_t* pixel = target + (group + places[k]) * targetComponents;
            pixel[0] = source[first];
            pixel[1] = source[1];
            pixel[2] = source[last];
            if (copyAlpha)
                pixel[3] = source[3];
        }
    }
}

// ---- CMYK rows -------------------------------------------------------------

void TColorManager::RowConvertCMYK2RGB(const void* const* s, int n, std::uint8_t* t, std::uint32_t c, std::uint8_t m)
{
    ConvertCMYKRow(s, n, t, c, m, false);
}

void TColorManager::RowConvertCMYK2BGR(const void* const* s, int n, std::uint8_t* t, std::uint32_t c, std::uint8_t m)
{
    ConvertCMYKRow(s, n, t, c, m, true);
}

// Converts CMYK at 8 or 16 bits to RGB or BGR. The lambda turns the current pixel's C, M, Y and K
// into three values at the target depth.
void TColorManager::ConvertCMYKRow(const void* const* source, int sourceCount, std::uint8_t* target,
                                   std::uint32_t count, std::uint8_t mask, bool bgr)
{
    const int sb = sourceBitsPerSample_, tb = targetBitsPerSample_;
    if (!IsColorDepth(sb) || !IsColorDepth(tb))
        return;
    const bool swap = SourceOptions.Contains(coNeedByteSwap);
    // Only exactly four pointers are planes; otherwise the first is interleaved.
    SampleReader in(source, sourceCount == 4 ? 4 : 1, 4, 4, sb / 8, swap);
    // The 4 matches the four components given to the reader. The flag tells ConvertPixels whether
    // the target has alpha. The lambda reads K and each ink from in and leaves its results in rgb.
    ConvertPixels(in, 4, target, count, mask, TargetOptions.Contains(coAlpha), tb, bgr, [&](std::uint32_t(&rgb)[3]) {
        const std::uint32_t k = in.Component(3);
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t x = in.Component(c);
            if (sb == 8) {
                // The 8-bit case computes 255 - (x + k - x*k/255). With x 0 and k 0 the channel is
                // 255; with x 255 or k 255 it is 0. A 16-bit target then widens the result by 257.
                rgb[c] = ClampByte(static_cast<std::int32_t>(
                    255 - (x - MulDiv16(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(k), 255) + k)));
                if (tb == 16)
                    rgb[c] *= 257;
            } else {
                // The 16-bit case uses the same combined coverage, x + k - x*k/65535, kept in 16
                // bits. It then inverts it at 65535, or after scaling it to a byte.
                const std::uint16_t t16 = MulDiv16(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(k), 65535);
                const auto sum = static_cast<std::uint16_t>(x + k - t16);
                rgb[c] = tb == 8 ? ClampByte(255 - MulDiv16(sum, 255, 65535)) : static_cast<std::uint16_t>(65535 - sum);
            }
        }
    });
}

// ---- CIELab rows -----------------------------------------------------------

void TColorManager::RowConvertCIELAB2RGB(const void* const* s, int n, std::uint8_t* t, std::uint32_t c, std::uint8_t m)
{
    ConvertLabRow(s, n, t, c, m, false);
}

void TColorManager::RowConvertCIELAB2BGR(const void* const* s, int n, std::uint8_t* t, std::uint32_t c, std::uint8_t m)
{
    ConvertLabRow(s, n, t, c, m, true);
}

// 16-bit Lab samples are read at their full range (L 0..65535 is 0..100, a
// and b either offset by 32768 or signed), then the 8-bit formulas apply.
void TColorManager::ConvertLabRow(const void* const* source, int sourceCount, std::uint8_t* target, std::uint32_t count,
                                  std::uint8_t mask, bool bgr)
{
    // Converts Lab at 8 or 16 bits to RGB/BGR by way of XYZ. The lambda works in doubles and
    // always produces bytes, which are widened by 257 for 16-bit targets.
    const int sb = sourceBitsPerSample_, tb = targetBitsPerSample_;
    if (!IsColorDepth(sb) || !IsColorDepth(tb))
        return;
    // coLabByteRange means an 8-bit L spans 0..255 and is divided by 2.55 to reach 0..100.
    // coLabChromaOffset means a and b are stored with an offset instead of as signed numbers.
    const bool byteRange = SourceOptions.Contains(coLabByteRange);
    const bool chromaOffset = SourceOptions.Contains(coLabChromaOffset);
    SampleReader in(source, sourceCount, 3, 3, sb / 8, SourceOptions.Contains(coNeedByteSwap));
    ConvertPixels(in, 3, target, count, mask, TargetOptions.Contains(coAlpha), tb, bgr, [&](std::uint32_t(&rgb)[3]) {
        double l, a, b;
        if (sb == 8) {
            l = in.Component(0);
            if (byteRange)
                l /= 2.55;
            // For 8-bit chroma with the offset, 200 reads as 72. Without it the byte is signed, so
            // 200 reads as -56.
            a = chromaOffset ? static_cast<int>(in.Component(1)) - 128 : static_cast<std::int8_t>(in.Component(1));
            b = chromaOffset ? static_cast<int>(in.Component(2)) - 128 : static_cast<std::int8_t>(in.Component(2));
        } else {
            // 16-bit chroma is divided by 256 to reach the 8-bit scale: 33024 with the offset
            // gives 256 / 256 = 1.0.
            l = in.Component(0) * 100.0 / 65535.0;
            a = (chromaOffset ? static_cast<int>(in.Component(1)) - 32768
                              : static_cast<std::int16_t>(in.Component(1))) /
                256.0;
            b = (chromaOffset ? static_cast<int>(in.Component(2)) - 32768
                              : static_cast<std::int16_t>(in.Component(2))) /
                256.0;
        }
        double x, y, z;
        // Below L 7.9996 a linear branch avoids the cube. Above it, f = (L + 16) / 116, and X, Y
        // and Z are cubes of f shifted by a/500 and -b/200.
        if (l < 7.9996) {
            y = l / 903.3;
            x = a / 3893.5 + y;
            z = y - b / 1557.4;
        } else {
            const double f = (l + 16) / 116;
            x = std::pow(f + a / 500, 3);
            y = f * f * f;
            z = std::pow(f - b / 200, 3);
        }
        // Worked case L 100, a 0, b 0: f is 1, so X, Y and Z are all 1. The three rows then give
        // 0.999, 1.000 and 1.000, which each round to 255 (254.745 for red).
        const double linear[3] = {2.998 * x - 1.458 * y - 0.541 * z, -0.952 * x + 1.893 * y + 0.059 * z,
                                  0.099 * x - 0.198 * y + 1.099 * z};
        for (int c = 0; c < 3; ++c) {
            rgb[c] = ClampByte(static_cast<std::int32_t>(std::nearbyint(linear[c] * 255)));
            if (tb == 16)
                rgb[c] *= 257;
        }
    });
}

// ---- YCbCr and PhotoYCC rows -----------------------------------------------

void TColorManager::RowConvertYCbCr2RGB(const void* const* s, int n, std::uint8_t* t, std::uint32_t c, std::uint8_t m)
{
    ConvertYCbCrRow(s, n, t, c, m, false);
}

void TColorManager::RowConvertYCbCr2BGR(const void* const* s, int n, std::uint8_t* t, std::uint32_t c, std::uint8_t m)
{
    ConvertYCbCrRow(s, n, t, c, m, true);
}

// 16-bit PhotoYCC to 16-bit uses the fixed PhotoYCC formula, clamped to the
// word range; every other pair goes through the 8-bit tables.
void TColorManager::ConvertYCbCrRow(const void* const* source, int sourceCount, std::uint8_t* target,
                                    std::uint32_t count, std::uint8_t mask, bool bgr)
{
    // Converts YCbCr or PhotoYCC to RGB/BGR at 8 or 16 bits. It uses the tables that
    // CreateYCbCrLookup builds when the conversion is prepared.
    const int sb = sourceBitsPerSample_, tb = targetBitsPerSample_;
    if (!IsColorDepth(sb) || !IsColorDepth(tb))
        return;
    const bool photoWide = sourceScheme_ == csPhotoYCC && sb == 16 && tb == 16;
    SampleReader in(source, sourceCount, 3, 3, sb / 8, SourceOptions.Contains(coNeedByteSwap));
    ConvertPixels(in, 3, target, count, mask, TargetOptions.Contains(coAlpha), tb, bgr, [&](std::uint32_t(&rgb)[3]) {
        std::uint32_t yy = in.Component(0), cb = in.Component(1), cr = in.Component(2);
        if (photoWide) {
            const float y = 1.3584f * static_cast<float>(yy);
            const float c1 = static_cast<float>(cb) - 40092.0f, c2 = static_cast<float>(cr) - 35209.0f;
            auto word = [](float v) {
                return static_cast<std::uint32_t>(std::clamp(static_cast<std::int32_t>(std::nearbyint(v)), 0, 65535));
            };
            rgb[0] = word(y + 1.8215f * c2);
            rgb[1] = word(y - 0.9271435f * c2 - 0.4302726f * c1);
            rgb[2] = word(y + 2.2179f * c1);
            return;
        }
        // 16-bit samples are reduced to bytes first, because the lookup tables have 256 entries.
        if (sb == 16) {
            yy = MulDiv16(static_cast<std::uint16_t>(yy), 255, 65535);
            cb = MulDiv16(static_cast<std::uint16_t>(cb), 255, 65535);
            cr = MulDiv16(static_cast<std::uint16_t>(cr), 255, 65535);
        }
        const auto y = static_cast<std::int32_t>(yy);
        // Each channel is Y plus table terms, clamped to a byte: red uses Cr, blue uses Cb, and
        // green uses both.
        rgb[0] = ClampByte(y + crToRed_[cr]);
        rgb[1] = ClampByte(y + cbToGreen_[cb] + crToGreen_[cr]);
        rgb[2] = ClampByte(y + cbToBlue_[cb]);
        if (tb == 16)
            for (auto& v : rgb)
                v *= 257;
    });
}
