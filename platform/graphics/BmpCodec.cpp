/*
 * Decodes Windows and OS/2 bitmaps into a TBitmap, either as whole files or as bare header blocks,
 * and writes a TBitmap back out as a file. Every read goes through Bytes, whose bounds checks turn
 * any read past the end into EInvalidGraphic. Decode runs its steps in a fixed order. ParseHeader
 * checks the header and settles depth, compression and masks. ReadPalette takes the colours. The
 * pixel offset is then worked out and moved clear of any colour profile. Finally DecodeRows or
 * DecodeRle fills the bitmap. The DibLayout it returns tells callers where the pixels ended and
 * where the profile lies.
 */
#include "platform/graphics/BmpCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace gfx {
namespace {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t BI_ALPHABITFIELDS = 6;

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kV5HeaderSize = 124;
// Colour space types of a version 5 header whose profile lies in the block.
constexpr std::uint32_t PROFILE_EMBEDDED = 0x4D424544; // 'MBED'
constexpr std::uint32_t PROFILE_LINKED = 0x4C494E4B;   // 'LINK'
// One upper limit for width and height alike, checked before either is used to size anything.
constexpr int kMaxSide = 1 << 16;
// Compressed pictures may expand a lot; beyond this many pixels per byte of
// input (plus a small allowance) a file is taken for damaged rather than
// allowed to claim memory it does not describe.
constexpr std::int64_t kRlePixelsPerByte = 256;
// Example: 1000 bytes of compressed data may describe at most 1000 * 256 + 4194304 pixels.
constexpr std::int64_t kRleAllowance = 1 << 22;

[[noreturn]] void Fail(const std::string& why) { throw EInvalidGraphic("Invalid bitmap: " + why); }

// A read-only view of a byte block. Offsets count from its start, and every multi-byte value is
// little-endian.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) { }
    std::size_t Size() const { return size_; }
    const std::uint8_t* At(std::size_t offset, std::size_t count) const
    {
        // The offset is compared first so that `size_ - offset` never wraps. A count reaching past
        // the end fails even where offset + count would overflow.
        if (offset > size_ || count > size_ - offset)
            Fail("the file is truncated");
        return data_ + offset;
    }
    std::uint16_t U16(std::size_t offset) const { return rtl::GetLE16(At(offset, 2)); }
    std::uint32_t U32(std::size_t offset) const { return rtl::GetLE32(At(offset, 4)); }
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// What ParseHeader takes from a header. Offsets count from the header's start.
struct Header {
    // Size of the header itself; the colours start here unless separate masks follow.
    std::size_t Size = 0;
    int Width = 0;
    int Height = 0; // positive
    bool TopDown = false;
    int BitsPerPixel = 0;
    std::uint32_t Compression = BI_RGB;
    std::uint32_t ColorsUsed = 0;
    // These stay zero without bitfields, except that 16-bit pictures get the 5-5-5 masks.
    std::uint32_t Masks[3] = {}; // red, green, blue
    bool HasMasks = false;
    std::size_t PaletteOffset = 0;
    // Bytes per colour: 3 for the OS/2 core header, 4 otherwise.
    int PaletteEntrySize = 4;
    std::size_t ProfileOffset = 0;
    std::size_t ProfileSize = 0;
};

// Reads and checks a header. Any size, depth or compression this decoder cannot handle fails here,
// before any pixel memory is claimed.
Header ParseHeader(const Bytes& in, bool iconImage)
{
    Header h;
    h.Size = in.U32(0);
    std::int64_t height;
    // The 12-byte core header holds unsigned 16-bit sizes, so its rows are never top-down.
    if (h.Size == 12) { // OS/2 core header
        h.Width = in.U16(4);
        height = in.U16(6);
        h.BitsPerPixel = in.U16(10);
        h.PaletteEntrySize = 3;
    } else if (h.Size >= 16 && h.Size <= in.Size()) {
        // Longer headers must fit in the block. Fields past the first 16 bytes are read only when
        // the header is long enough to hold them; otherwise compression stays BI_RGB and
        // ColorsUsed stays 0.
        h.Width = in.I32(4);
        height = in.I32(8);
        h.BitsPerPixel = in.U16(14);
        if (h.Size >= kInfoHeaderSize) {
            h.Compression = in.U32(16);
            h.ColorsUsed = in.U32(32);
        }
        if (h.Size >= kV5HeaderSize && (in.U32(56) == PROFILE_EMBEDDED || in.U32(56) == PROFILE_LINKED)) {
            h.ProfileOffset = in.U32(112);
            h.ProfileSize = in.U32(116);
        }
    } else {
        Fail("unknown header size");
    }
    // The stored height counts both picture and mask, so it is halved before its sign is read: 64
    // becomes 32, and -64 becomes -32.
    if (iconImage)
        height /= 2;
    // A negative height marks top-down rows; from here on only its magnitude is kept.
    h.TopDown = height < 0;
    if (height < 0)
        height = -height;
    // Height is held in 64 bits, so negating the most negative 32-bit value cannot overflow before
    // this check.
    if (h.Width < 0 || h.Width > kMaxSide || height > kMaxSide)
        Fail("impossible size");
    h.Height = static_cast<int>(height);

    switch (h.BitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: Fail("unsupported depth");
    }
    const std::uint32_t c = h.Compression;
    // Each run-length scheme is allowed only with its own depth, and bitfields only with 16 or 32
    // bits; BI_RGB goes with any supported depth.
    const bool ok = c == BI_RGB || (c == BI_RLE8 && h.BitsPerPixel == 8) || (c == BI_RLE4 && h.BitsPerPixel == 4) ||
        ((c == BI_BITFIELDS || c == BI_ALPHABITFIELDS) && (h.BitsPerPixel == 16 || h.BitsPerPixel == 32));
    if (!ok)
        Fail("unsupported compression");
    if (h.TopDown && (c == BI_RLE8 || c == BI_RLE4))
        Fail("compressed rows cannot be top-down");

    // The colours start right behind the header unless a plain info header is followed by masks.
    h.PaletteOffset = h.Size;
    if (c == BI_BITFIELDS || c == BI_ALPHABITFIELDS) {
        // Masks follow a plain info header, or are part of the longer ones.
        const std::size_t at = kInfoHeaderSize;
        for (int i = 0; i < 3; ++i)
            h.Masks[i] = in.U32(at + 4 * i);
        h.HasMasks = true;
        // Only the 40-byte header is followed by separate masks: three of them, or four with
        // alpha. They push the colours 12 or 16 bytes further on.
        if (h.Size == kInfoHeaderSize)
            h.PaletteOffset += c == BI_ALPHABITFIELDS ? 16 : 12;
    } else if (h.BitsPerPixel == 16) {
        // 16-bit pixels without bitfields are 5-5-5.
        h.Masks[0] = 0x7C00, h.Masks[1] = 0x03E0, h.Masks[2] = 0x001F;
    }
    return h;
}

// Only depths up to 8 bits have a palette. The table always holds 2^depth entries, but only the
// first `count` are read; for example, ColorsUsed 16 at 8 bits reads 16 entries and leaves 240 as
// 0. A ColorsUsed of zero, or one above 2^depth, means the full table.
std::vector<std::uint32_t> ReadPalette(const Bytes& in, const Header& h)
{
    if (h.BitsPerPixel > 8)
        return {};
    const std::uint32_t full = 1u << h.BitsPerPixel;
    const std::uint32_t count = h.ColorsUsed == 0 || h.ColorsUsed > full ? full : h.ColorsUsed;
    const std::uint8_t* p = in.At(h.PaletteOffset, static_cast<std::size_t>(count) * h.PaletteEntrySize);
    std::vector<std::uint32_t> palette(full, 0);
    for (std::uint32_t i = 0; i < count; ++i, p += h.PaletteEntrySize)
        palette[i] = rtl::GetLE24(p);
    return palette;
}

// The number of colour bytes lying before the pixels. Deeper pictures may still carry a colour
// table, sized by ColorsUsed and capped at 65536 entries; it is only skipped.
std::size_t PaletteBytes(const Header& h)
{
    if (h.BitsPerPixel > 8)
        return static_cast<std::size_t>(std::min<std::uint32_t>(h.ColorsUsed, 1u << 16)) * h.PaletteEntrySize;
    const std::uint32_t full = 1u << h.BitsPerPixel;
    const std::uint32_t count = h.ColorsUsed == 0 || h.ColorsUsed > full ? full : h.ColorsUsed;
    return static_cast<std::size_t>(count) * h.PaletteEntrySize;
}

// A channel given by a bit mask, scaled to 0..255.
struct Channel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;
    // Shift is the mask's lowest set bit and Bits the width from there. For example, 0x7C00 gives
    // Shift 10 and Bits 5, while 0xFF0000 gives 16 and 8.
    explicit Channel(std::uint32_t mask) : Mask(mask)
    {
        if (mask) {
            Shift = std::countr_zero(mask);
            Bits = std::min(32 - Shift, static_cast<int>(std::bit_width(mask >> Shift)));
        }
    }
    std::uint32_t Of(std::uint32_t v) const
    {
        if (!Mask)
            return 0;
        const std::uint32_t raw = (v & Mask) >> Shift;
        // Wider channels keep their top 8 bits, so a 10-bit channel drops its lowest 2.
        if (Bits >= 8)
            return raw >> (Bits - 8);
        // Narrower channels are scaled so that their maximum becomes 255: a 5-bit raw 16 gives 16
        // * 255 / 31 = 131.
        return raw * 255 / ((1u << Bits) - 1);
    }
};

int RowIndex(const Header& h, int fileRow) { return h.TopDown ? fileRow : h.Height - 1 - fileRow; }

// Picks the bitmap format and sets copyRaw when the stored rows match that format byte for byte.
// 16-bit pixels with 5-5-5 or 5-6-5 masks are kept as they are; any other masks are expanded to 24
// bits through Channel. 32-bit pixels are copied unless they name masks other than 8-8-8 in the
// low three bytes.
TPixelFormat FormatFor(const Header& h, bool& copyRaw)
{
    copyRaw = true;
    switch (h.BitsPerPixel) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 24: return pf24bit;
    case 16:
        if (h.Masks[0] == 0x7C00 && h.Masks[1] == 0x03E0 && h.Masks[2] == 0x001F)
            return pf15bit;
        if (h.Masks[0] == 0xF800 && h.Masks[1] == 0x07E0 && h.Masks[2] == 0x001F)
            return pf16bit;
        copyRaw = false;
        return pf24bit;
    default:
        copyRaw = !h.HasMasks || (h.Masks[0] == 0xFF0000 && h.Masks[1] == 0xFF00 && h.Masks[2] == 0xFF);
        return pf32bit;
    }
}

std::size_t RowBytes(const Header& h) { return static_cast<std::size_t>(BitmapRowStride(h.Width, h.BitsPerPixel)); }

// Decodes rows with no compression. The whole pixel block is checked once up front, so a short
// file fails before the bitmap is resized.
void DecodeRows(const Bytes& in, std::size_t offset, const Header& h, TBitmap& bitmap)
{
    const std::size_t stride = RowBytes(h);
    in.At(offset, stride * h.Height); // the rows must all be there
    bool copyRaw;
    const TPixelFormat format = FormatFor(h, copyRaw);
    bitmap.SetSize(0, 0);
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(h.Width, h.Height);
    const Channel red(h.Masks[0]), green(h.Masks[1]), blue(h.Masks[2]);
    for (int i = 0; i < h.Height; ++i) {
        const std::uint8_t* src = in.At(offset + stride * i, stride);
        std::uint8_t* dst = bitmap.ScanLine(RowIndex(h, i));
        if (copyRaw) {
            // Copies no more than the smaller of the two strides.
            std::memcpy(dst, src, std::min<std::size_t>(stride, bitmap.RowStride()));
            continue;
        }
        const int bytes = h.BitsPerPixel / 8;
        // Converted pixels take 3 bytes in 24-bit rows and 4 in 32-bit ones; only blue, green and
        // red are written, in that order.
        const int outBytes = format == pf32bit ? 4 : 3;
        for (int x = 0; x < h.Width; ++x) {
            const std::uint8_t* stored = src + x * bytes;
            const std::uint32_t v = bytes == 2 ? rtl::GetLE16(stored) : rtl::GetLE32(stored);
            std::uint8_t* p = dst + x * outBytes;
            p[0] = static_cast<std::uint8_t>(blue.Of(v));
            p[1] = static_cast<std::uint8_t>(green.Of(v));
            p[2] = static_cast<std::uint8_t>(red.Of(v));
        }
    }
}

// Run-length decoding into palette indices; what the runs skip stays index 0.
void DecodeRle(const Bytes& in, std::size_t offset, const Header& h, TBitmap& bitmap)
{
    // The bytes left after the offset; zero when the offset lies beyond the block.
    const std::int64_t available = static_cast<std::int64_t>(in.Size() - std::min(in.Size(), offset));
    // The product is taken in 64 bits, so 65536 by 65536 cannot overflow.
    if (static_cast<std::int64_t>(h.Width) * h.Height > available * kRlePixelsPerByte + kRleAllowance)
        Fail("the compressed data is too short for its size");
    const bool four = h.Compression == BI_RLE4;
    bitmap.SetSize(0, 0);
    bitmap.SetPixelFormat(four ? pf4bit : pf8bit);
    bitmap.SetSize(h.Width, h.Height);
    // Positions out of range, which deltas and long runs can reach, are dropped. Rows count up
    // from the bottom, since compressed pictures are always bottom-up. In 4-bit rows an even x
    // takes the high nibble.
    auto put = [&](int x, int row, int index) {
        if (x < 0 || x >= h.Width || row < 0 || row >= h.Height)
            return;
        std::uint8_t* line = bitmap.ScanLine(h.Height - 1 - row);
        if (four) {
            const int shift = (x & 1) ? 0 : 4;
            line[x >> 1] = static_cast<std::uint8_t>((line[x >> 1] & ~(0xF << shift)) | ((index & 0xF) << shift));
        } else {
            line[x] = static_cast<std::uint8_t>(index);
        }
    };
    std::size_t pos = offset;
    int x = 0, row = 0;
    // Decoding stops at the end-of-picture code, once all rows are done, or when fewer than two
    // bytes are left, so a file with no end marker still yields a picture.
    while (pos + 1 < in.Size() && row < h.Height) {
        const int count = *in.At(pos, 1), value = *in.At(pos + 1, 1);
        pos += 2;
        // An encoded run repeats one byte. At 4 bits its two nibbles alternate, high nibble first.
        if (count > 0) {
            for (int i = 0; i < count && x < h.Width; ++i, ++x)
                put(x, row, four ? ((i & 1) ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // move right and up
            const std::uint8_t* d = in.At(pos, 2);
            pos += 2;
            x += d[0];
            row += d[1];
        } else { // literal pixels, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const std::uint8_t* p = in.At(pos, bytes);
            for (int i = 0; i < value; ++i, ++x)
                put(x, row, four ? ((i & 1) ? p[i / 2] & 0xF : p[i / 2] >> 4) : p[i]);
            // Literal bytes are padded to an even count: 5 pixels at 4 bits take 3 bytes, and pos
            // moves on by 4.
            pos += (bytes + 1) & ~std::size_t{1};
        }
    }
}

// pixelOffset, when given, counts from the block's start. One that points into the header is
// ignored, and the offset is computed instead.
DibLayout Decode(const Bytes& in, std::optional<std::size_t> pixelOffset, TBitmap& bitmap, bool iconImage)
{
    const Header h = ParseHeader(in, iconImage);
    std::vector<std::uint32_t> palette = ReadPalette(in, h);
    DibLayout layout{h.Width, h.Height, 0, h.ProfileOffset, h.ProfileSize};
    const bool compressed = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
    // Without a usable given offset, the pixels are taken to follow the colours.
    std::size_t offset = h.PaletteOffset + PaletteBytes(h);
    if (pixelOffset && *pixelOffset >= h.Size)
        offset = *pixelOffset;
    else // compressed rows are at least a byte long
        offset = layout.ClearOfProfile(offset, compressed ? 1 : RowBytes(h) * h.Height);
    if (offset > in.Size())
        Fail("the pixel data lies outside the file");
    layout.PixelsEnd = offset;

    // 16-bit files may become 24-bit bitmaps.
    const int storedBits = h.BitsPerPixel == 16 ? 24 : h.BitsPerPixel;
    // Checked before the bitmap is sized, using the depth the bitmap will really get.
    if (static_cast<std::int64_t>(BitmapRowStride(h.Width, storedBits)) * h.Height > kMaxBitmapBytes)
        Fail("the picture is too large");
    // An empty picture gives an empty bitmap but still a full layout.
    if (h.Width == 0 || h.Height == 0) {
        bitmap.SetSize(0, 0);
        return layout;
    }
    if (compressed) {
        DecodeRle(in, offset, h, bitmap);
        // Run-length data marks no end that is tracked here, so the rest of the block is counted
        // as pixels.
        layout.PixelsEnd = in.Size();
    } else {
        DecodeRows(in, offset, h, bitmap);
        layout.PixelsEnd = offset + RowBytes(h) * h.Height;
    }
    if (!palette.empty())
        bitmap.SetPalette(palette);
    return layout;
}

} // namespace

// Example: 100 bytes meant for offset 200, with a profile at 250 of size 50, overlap it and so
// move to 300. A profile of size 0 never moves them.
std::size_t DibLayout::ClearOfProfile(std::size_t offset, std::size_t bytes) const
{
    const std::size_t profileEnd = ProfileOffset + ProfileSize;
    const bool overlaps = ProfileSize > 0 && ProfileOffset < offset + bytes && offset < profileEnd;
    return overlaps ? profileEnd : offset;
}

void ReadBmp(TStream& stream, TBitmap& bitmap)
{
    // The file is read from the stream's position. The remaining bytes must hold at least the file
    // header and a core header.
    const std::int64_t remaining = stream.Size() - stream.Position();
    if (remaining < kFileHeaderSize + 12)
        Fail("the file is truncated");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(remaining));
    stream.ReadBuffer(bytes.data(), remaining);
    const Bytes file(bytes.data(), bytes.size());
    if (bytes[0] != 'B' || bytes[1] != 'M')
        Fail("no bitmap signature");
    // The file header's pixel offset counts from the file's start, but the block handed to Decode
    // starts behind the 14-byte file header. The offset is therefore moved back by 14, and one too
    // small for that is dropped.
    const std::uint32_t pixelOffset = file.U32(10);
    const Bytes dib(bytes.data() + kFileHeaderSize, bytes.size() - kFileHeaderSize);
    std::optional<std::size_t> offset;
    if (pixelOffset >= kFileHeaderSize)
        offset = pixelOffset - kFileHeaderSize;
    Decode(dib, offset, bitmap, false);
}

DibLayout DecodeDib(const std::uint8_t* data, std::size_t size, TBitmap& bitmap, bool iconImage)
{
    if (!data || size < 16)
        Fail("the file is truncated");
    return Decode(Bytes(data, size), std::nullopt, bitmap, iconImage);
}

DibLayout DecodeDibAt(const std::uint8_t* data, std::size_t size, std::size_t pixelOffset, TBitmap& bitmap)
{
    if (!data || size < 16)
        Fail("the file is truncated");
    return Decode(Bytes(data, size), pixelOffset, bitmap, false);
}

// Writes a 40-byte info header. 15-bit bitmaps are written as 16 bits with BI_RGB, which means
// 5-5-5; 16-bit ones get BI_BITFIELDS with 5-6-5 masks. Only depths up to 8 bits write a palette,
// at 4 bytes per colour.
void WriteBmp(TStream& stream, const TBitmap& bitmap)
{
    const int bpp = bitmap.BitsPerPixel() == 15 ? 16 : bitmap.BitsPerPixel();
    const bool masks = bitmap.BitsPerPixel() == 16;
    const int width = bitmap.Width(), height = bitmap.Height();
    const std::uint32_t stride = static_cast<std::uint32_t>(BitmapRowStride(width, bpp));
    const std::vector<std::uint32_t>& palette = bitmap.Palette();
    const std::uint32_t colors = bpp <= 8 ? static_cast<std::uint32_t>(palette.size()) : 0;
    // Example: an 8-bit bitmap with 256 colours has 14 + 40 + 1024 = 1078 bytes before its pixels.
    const std::uint32_t headers = kFileHeaderSize + kInfoHeaderSize + (masks ? 12 : 0) + colors * 4;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);

    std::vector<std::uint8_t> out;
    out.reserve(headers);
    out.push_back('B');
    out.push_back('M');
    rtl::AppendLE32(out, headers + imageSize);
    // The two reserved 16-bit fields, written as one zero.
    rtl::AppendLE32(out, 0);
    rtl::AppendLE32(out, headers);
    rtl::AppendLE32(out, kInfoHeaderSize);
    rtl::AppendLE32(out, static_cast<std::uint32_t>(width));
    rtl::AppendLE32(out, static_cast<std::uint32_t>(height));
    // One plane.
    rtl::AppendLE16(out, 1);
    rtl::AppendLE16(out, static_cast<std::uint16_t>(bpp));
    rtl::AppendLE32(out, masks ? BI_BITFIELDS : BI_RGB);
    rtl::AppendLE32(out, imageSize);
    rtl::AppendLE32(out, 3780); // 96 dpi in pixels per metre
    rtl::AppendLE32(out, 3780);
    rtl::AppendLE32(out, colors);
    // No colours are marked important.
    rtl::AppendLE32(out, 0);
    if (masks) {
        rtl::AppendLE32(out, 0xF800);
        rtl::AppendLE32(out, 0x07E0);
        rtl::AppendLE32(out, 0x001F);
    }
    for (std::uint32_t i = 0; i < colors; ++i)
        rtl::AppendLE32(out, palette[i] & 0xFFFFFF);
    stream.WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
    // A positive height means bottom-up, so the last scan line goes first; each row is written at
    // the file's stride.
    for (int y = height - 1; y >= 0; --y)
        stream.WriteBuffer(bitmap.ScanLine(y), stride);
}

} // namespace gfx
