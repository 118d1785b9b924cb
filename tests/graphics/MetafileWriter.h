#pragma once
// Metafiles written byte by byte for the tests: a Windows metafile (with or
// without the placeable header) or an enhanced metafile, record by record.
// No installed tool writes either format, so the tests make their own and
// let ImageMagick (which reads Windows metafiles) draw the reference.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/graphics/Types.h"

namespace mftest {

inline void Put16(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

inline void Put32(std::vector<std::uint8_t>& out, std::int64_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// A 24-bit device-independent bitmap (header and bottom-up rows) of
// colours given row by row from the top, as 0x00RRGGBB.
inline std::vector<std::uint8_t> Dib24(int width, int height, const std::vector<std::uint32_t>& topDownRgb)
{
    std::vector<std::uint8_t> dib;
    const int stride = (width * 3 + 3) & ~3;
    Put32(dib, 40);
    Put32(dib, width);
    Put32(dib, height);
    Put16(dib, 1);
    Put16(dib, 24);
    Put32(dib, 0);
    Put32(dib, stride * height);
    for (int i = 0; i < 4; ++i)
        Put32(dib, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = topDownRgb[static_cast<std::size_t>(y) * width + x];
            dib.push_back(static_cast<std::uint8_t>(rgb));
            dib.push_back(static_cast<std::uint8_t>(rgb >> 8));
            dib.push_back(static_cast<std::uint8_t>(rgb >> 16));
        }
        dib.resize(dib.size() + static_cast<std::size_t>(stride - width * 3), 0);
    }
    return dib;
}

// An 8 x 8 device-independent bitmap of one bit per pixel whose colour table
// is `zero` and `one` (0x00RRGGBB): a checkerboard whose top-left pixel is a
// 1 bit, so that the pixels with x + y odd are 0 bits.
inline std::vector<std::uint8_t> CheckerDib1(std::uint32_t zero, std::uint32_t one)
{
    std::vector<std::uint8_t> dib;
    for (std::int64_t v : {40, 8, 8})
        Put32(dib, v);
    Put16(dib, 1);
    Put16(dib, 1);
    for (std::int64_t v : {0, 32, 0, 0, 2, 0})
        Put32(dib, v);
    Put32(dib, zero);
    Put32(dib, one);
    for (int row = 0; row < 8; ++row) // bottom-up: the bottom row starts with a 0 bit
        Put32(dib, row % 2 ? 0xAA : 0x55);
    return dib;
}

// A run-length bitmap of width x height pixels of 8 bits in a few bytes: a
// run of eight pixels, then its end; the rest stays colour 0 (black, the
// other colour white).
inline std::vector<std::uint8_t> TinyRle8Dib(int width, int height)
{
    std::vector<std::uint8_t> dib;
    Put32(dib, 40);
    Put32(dib, width);
    Put32(dib, height);
    Put16(dib, 1);
    Put16(dib, 8);
    for (std::int64_t v : {1, 4, 0, 0, 2, 0, 0x000000, 0xFFFFFF})
        Put32(dib, v);
    for (const std::uint8_t b : {8, 1, 0, 1})
        dib.push_back(b);
    return dib;
}

class WmfWriter {
public:
    // A record of 16-bit parameter words (in the file's order) and raw bytes
    // after them, padded to a whole word.
    WmfWriter& Record(int function, std::initializer_list<int> words, const std::vector<std::uint8_t>& raw = {})
    {
        std::vector<std::uint8_t> body;
        for (int w : words)
            Put16(body, w);
        body.insert(body.end(), raw.begin(), raw.end());
        if (body.size() % 2)
            body.push_back(0);
        Put32(records_, 3 + static_cast<std::int64_t>(body.size() / 2));
        Put16(records_, function);
        records_.insert(records_.end(), body.begin(), body.end());
        return *this;
    }

    // COLORREF as the two words the records store.
    static int Low(std::uint32_t bgr) { return static_cast<int>(bgr & 0xFFFF); }
    static int High(std::uint32_t bgr) { return static_cast<int>(bgr >> 16); }

    // The whole file; the placeable header gives the box and its units per inch.
    std::vector<std::uint8_t> Bytes(bool placeable, const TRect& box = {}, int unitsPerInch = 96) const
    {
        std::vector<std::uint8_t> recs = records_;
        Put32(recs, 3);
        Put16(recs, 0); // end of file
        std::uint32_t largest = 0;
        for (std::size_t at = 0; at + 4 <= recs.size();) {
            const std::uint32_t words = recs[at] | (recs[at + 1] << 8) | (recs[at + 2] << 16) | (recs[at + 3] << 24);
            largest = std::max(largest, words);
            at += 2 * words;
        }
        std::vector<std::uint8_t> out;
        if (placeable) {
            Put32(out, 0x9AC6CDD7);
            Put16(out, 0);
            Put16(out, box.Left);
            Put16(out, box.Top);
            Put16(out, box.Right);
            Put16(out, box.Bottom);
            Put16(out, unitsPerInch);
            Put32(out, 0);
            int checksum = 0;
            for (std::size_t i = 0; i < 20; i += 2)
                checksum ^= out[i] | (out[i + 1] << 8);
            Put16(out, checksum);
        }
        Put16(out, 1);
        Put16(out, 9);
        Put16(out, 0x0300);
        Put32(out, static_cast<std::int64_t>((18 + recs.size()) / 2));
        Put16(out, Objects);
        Put32(out, largest);
        Put16(out, 0);
        out.insert(out.end(), recs.begin(), recs.end());
        return out;
    }

    int Objects = 16;

private:
    std::vector<std::uint8_t> records_;
};

// A placeable metafile whose box is width x height at 96 units per inch, so
// that it declares that size in pixels, with its lower half red: a file of a
// few bytes that may claim any size.
inline std::vector<std::uint8_t> LowerHalfRedWmf(int width, int height)
{
    WmfWriter wmf;
    wmf.Record(0x02FC, {0, 0x00FF, 0, 0}).Record(0x012D, {0}); // a red brush
    wmf.Record(0x02FA, {5, 0, 0, 0, 0}).Record(0x012D, {1});   // no pen
    wmf.Record(0x041B, {height, width, height / 2, 0});
    return wmf.Bytes(true, {0, 0, width, height}, 96);
}

class EmfWriter {
public:
    // frame: hundredths of a millimetre; the reference device in pixels and
    // millimetres.
    EmfWriter(const TRect& frame, TSize devicePixels, TSize deviceMm)
        : frame_(frame), devicePixels_(devicePixels), deviceMm_(deviceMm)
    { }

    // A record of 32-bit values and raw bytes after them, padded to 4 bytes.
    EmfWriter& Record(std::uint32_t type, std::initializer_list<std::int64_t> values,
                      const std::vector<std::uint8_t>& raw = {})
    {
        std::vector<std::uint8_t> body;
        for (std::int64_t v : values)
            Put32(body, v);
        body.insert(body.end(), raw.begin(), raw.end());
        while (body.size() % 4)
            body.push_back(0);
        Put32(records_, type);
        Put32(records_, 8 + static_cast<std::int64_t>(body.size()));
        records_.insert(records_.end(), body.begin(), body.end());
        ++count_;
        return *this;
    }

    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> recs = records_;
        Put32(recs, 14); // end of file: no palette entries
        Put32(recs, 20);
        Put32(recs, 0);
        Put32(recs, 16);
        Put32(recs, 20);
        std::vector<std::uint8_t> out;
        Put32(out, 1);
        Put32(out, 88);
        for (int v : {0, 0, devicePixels_.cx - 1, devicePixels_.cy - 1})
            Put32(out, v);
        for (int v : {frame_.Left, frame_.Top, frame_.Right, frame_.Bottom})
            Put32(out, v);
        Put32(out, 0x464D4520);
        Put32(out, 0x10000);
        Put32(out, static_cast<std::int64_t>(88 + recs.size()));
        Put32(out, count_ + 2);
        Put16(out, Handles);
        Put16(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, devicePixels_.cx);
        Put32(out, devicePixels_.cy);
        Put32(out, deviceMm_.cx);
        Put32(out, deviceMm_.cy);
        out.insert(out.end(), recs.begin(), recs.end());
        return out;
    }

    int Handles = 16;

private:
    TRect frame_;
    TSize devicePixels_;
    TSize deviceMm_;
    std::vector<std::uint8_t> records_;
    int count_ = 0;
};

} // namespace mftest
