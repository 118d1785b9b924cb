/*
 * Keeps a bitmap's pixels as one block of rows, each padded to 4 bytes, together with width,
 * height, depth, stride and palette. Every change of size or depth goes through Reallocate. It
 * builds the new block, carries over the overlapping pixels (through 32-bit rows when the depth
 * changes), and only then moves everything into the fields, so an exception before that point
 * leaves the bitmap as it was. Setters report changes through Changed, and the canvas and blit
 * code reach the pixels through PixelBuffer.
 */
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LargeMemory.h"
#include "platform/rtl/Streams.h"

IMPLEMENT_CLASS(TBitmap)

namespace gfx {

int BitmapRowStride(int width, int bitsPerPixel)
{
    // 15-bit pixels are stored in 16 bits. Example: width 3 at 24 bits is 72 bits, rounded up to
    // 96 bits, so 12 bytes. The product is formed in 64 bits so that very wide rows cannot
    // overflow before the division.
    const int bits = bitsPerPixel == 15 ? 16 : bitsPerPixel;
    return static_cast<int>(((static_cast<std::int64_t>(width) * bits + 31) / 32) * 4);
}

} // namespace gfx

namespace {

int BitsOf(TPixelFormat format)
{
    switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit: return 15;
    case pf16bit: return 16;
    case pf32bit: return 32;
    default: return 24;
    }
}

} // namespace

// Only 1, 4 and 8 bits get a palette. For 8 bits, the 16 kVga entries plus 216 cube colours
// (channel steps 0, 51, ..., 255) make 232, and the grey loop adds 24 more (10, 20, ..., 240) to
// reach 256.
std::vector<std::uint32_t> TBitmap::DefaultPalette(int bitsPerPixel)
{
    static const std::uint32_t kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                           0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                           0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    switch (bitsPerPixel) {
    case 1: return {0x000000, 0xFFFFFF};
    case 4: return {std::begin(kVga), std::end(kVga)};
    case 8: {
        // The 16 standard colours, a 6 x 6 x 6 colour cube and a grey ramp.
        std::vector<std::uint32_t> p(std::begin(kVga), std::end(kVga));
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p.push_back((r * 51u << 16) | (g * 51u << 8) | b * 51u);
        for (int i = 1; p.size() < 256; ++i)
            p.push_back(static_cast<std::uint32_t>(i * 10) * 0x010101u);
        return p;
    }
    default: return {};
    }
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format)
{
    SetPixelFormat(format);
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

void TBitmap::Reallocate(int width, int height, int bitsPerPixel, rtl::TClearing clearing)
{
    // A negative size gives an empty bitmap, not an error.
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int stride = gfx::BitmapRowStride(width, bitsPerPixel);
    // The size is checked in 64 bits before anything is allocated. Example: 40000 × 20000 at 24
    // bits is 120000 bytes per row, 2.4e9 bytes in all, above 2^31, so EOutOfMemory is thrown and
    // the bitmap is left unchanged.
    if (static_cast<std::int64_t>(stride) * height > gfx::kMaxBitmapBytes)
        throw EOutOfMemory("Ein Bild von " + std::to_string(width) + " × " + std::to_string(height) +
                           " Bildpunkten ist zu groß für den Arbeitsspeicher.");
    rtl::TLargeBytes pixels(static_cast<std::size_t>(stride) * height, rtl::TLargeByteAllocator(clearing));
    // Example: width 3 at 24 bits fills 9 of a row's 12 bytes, so bytes 9 to 11 are zeroed. The
    // loop does nothing when the pixels fill the row exactly.
    if (clearing == rtl::clUncleared) {
        // From a last byte the row's pixels do not fill to the row's end.
        const auto wholeBytes = static_cast<std::size_t>(static_cast<std::int64_t>(width) * bitsPerPixel / 8);
        for (int y = 0; y < height && wholeBytes < static_cast<std::size_t>(stride); ++y)
            std::memset(pixels.data() + static_cast<std::size_t>(y) * stride + wholeBytes, 0, stride - wholeBytes);
    }
    // The current palette is kept only when the depth stays the same. A new depth starts from its
    // default palette, which the conversion below then writes against.
    std::vector<std::uint32_t> palette = bitsPerPixel == bitsPerPixel_ && !palette_.empty()
        ? palette_
        : DefaultPalette(bitsPerPixel);
    const TPixelBuffer from = PixelBuffer();
    TPixelBuffer to{
        pixels.data(), stride, width, height, bitsPerPixel, palette.data(), static_cast<int>(palette.size())};
    // Keep what the old pixels and the new size have in common.
    const int keepWidth = std::min(width, width_), keepHeight = std::min(height, height_);
    if (keepWidth > 0 && keepHeight > 0) {
        // At the same depth, bytes are copied: the stride of keepWidth covers the kept pixels and
        // is capped at the new row size. At another depth, pixels are converted one row at a time
        // through 32-bit values.
        if (bitsPerPixel == bitsPerPixel_) {
            const std::size_t bytes = static_cast<std::size_t>(gfx::BitmapRowStride(keepWidth, bitsPerPixel));
            for (int y = 0; y < keepHeight; ++y)
                std::memcpy(to.Row(y), from.Row(y), std::min<std::size_t>(bytes, stride));
        } else {
            std::vector<std::uint32_t> row(keepWidth);
            for (int y = 0; y < keepHeight; ++y) {
                gfx::ReadRow(from, 0, y, keepWidth, row.data());
                gfx::WriteRow(to, 0, y, keepWidth, row.data());
            }
        }
    }
    // The fields change only once the new pixels are complete.
    pixels_ = std::move(pixels);
    palette_ = std::move(palette);
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    stride_ = stride;
}

void TBitmap::SetWidth(int value) { SetSize(value, height_); }
void TBitmap::SetHeight(int value) { SetSize(width_, value); }

void TBitmap::SetSize(int width, int height)
{
    // The same size returns early, without Changed.
    if (width == width_ && height == height_)
        return;
    Reallocate(width, height, bitsPerPixel_);
    Changed(this);
}

void TBitmap::SetSizeUncleared(int width, int height)
{
    if (width == width_ && height == height_)
        return;
    Reallocate(width, height, bitsPerPixel_, rtl::clUncleared);
    Changed(this);
}

TPixelFormat TBitmap::PixelFormat() const
{
    // A device bitmap of any depth other than 1 bit reports pfDevice.
    if (handleType_ == bmDDB && bitsPerPixel_ != 1)
        return pfDevice;
    switch (bitsPerPixel_) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 15: return pf15bit;
    case 16: return pf16bit;
    case 32: return pf32bit;
    default: return pf24bit;
    }
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == pfCustom)
        throw EInvalidGraphic("A bitmap cannot take a custom pixel format");
    // pfDevice gets BitsOf's default of 24 bits in a device bitmap; every other format makes a
    // DIB. Only a change of depth reallocates; a change of handle type alone just reports a
    // change.
    const TBitmapHandleType type = format == pfDevice ? bmDDB : bmDIB;
    const int bits = BitsOf(format);
    if (bits == bitsPerPixel_ && type == handleType_)
        return;
    handleType_ = type;
    if (bits != bitsPerPixel_)
        Reallocate(width_, height_, bits);
    Changed(this);
}

void TBitmap::SetMonochrome(bool value)
{
    // false turns a 1-bit bitmap into a 24-bit device bitmap and leaves any other bitmap alone.
    if (!value) {
        if (Monochrome())
            SetPixelFormat(pfDevice);
        return;
    }
    if (MonoDevice())
        return;
    // The pixels keep how they look, in black and white: a colour table of
    // other colours goes through colour first.
    if (Monochrome() && palette_ != DefaultPalette(1))
        SetPixelFormat(pf24bit);
    SetPixelFormat(pf1bit);
    // This is set after SetPixelFormat, which leaves a DIB, so that MonoDevice becomes true.
    handleType_ = bmDDB;
    Changed(this);
}

void TBitmap::SetHandleType(TBitmapHandleType type)
{
    if (type == handleType_)
        return;
    // bmDDB goes through pfDevice, which may change the depth to 24 bits; bmDIB keeps the pixels
    // as they are.
    if (type == bmDDB) {
        SetPixelFormat(pfDevice);
    } else {
        handleType_ = bmDIB;
        Changed(this);
    }
}

std::uint8_t* TBitmap::ScanLine(int y)
{
    if (y < 0 || y >= height_)
        throw EInvalidGraphic("Scan line index out of range");
    return pixels_.data() + static_cast<std::size_t>(y) * stride_;
}

const std::uint8_t* TBitmap::ScanLine(int y) const { return const_cast<TBitmap*>(this)->ScanLine(y); }

void TBitmap::SetPalette(const std::vector<std::uint32_t>& entries)
{
    // Deeper bitmaps have no palette and ignore the call. The entries are padded with zeros or cut
    // to 2^depth, so 3 entries on a 4-bit bitmap become 16, and each entry loses its top byte.
    if (bitsPerPixel_ > 8)
        return;
    palette_ = entries;
    palette_.resize(std::size_t{1} << bitsPerPixel_, 0);
    for (auto& entry : palette_)
        entry &= 0xFFFFFF;
    Changed(this);
}

TCanvas& TBitmap::Canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>(this);
    return *canvas_;
}

TColor TBitmap::TransparentColor()
{
    // Auto mode reads the bottom-left pixel at y = height_ - 1, since rows run top-down.
    if (transparentMode_ == tmFixed)
        return transparentColor_;
    if (Empty())
        return clDefault;
    return gfx::PixelToColor(gfx::ReadPixel(PixelBuffer(), 0, height_ - 1)) | kPaletteRelative;
}

void TBitmap::SetTransparentColor(TColor color)
{
    transparentColor_ = color;
    // Setting clDefault switches back to automatic mode.
    transparentMode_ = color == clDefault ? tmAuto : tmFixed;
    Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode mode)
{
    if (mode == transparentMode_)
        return;
    transparentMode_ = mode;
    if (mode == tmAuto)
        transparentColor_ = clDefault;
    Changed(this);
}

TPixelBuffer TBitmap::PixelBuffer()
{
    // A bitmap deeper than 8 bits passes a null palette with a count of 0.
    return {pixels_.empty() ? nullptr : pixels_.data(),
            stride_,
            width_,
            height_,
            bitsPerPixel_,
            palette_.empty() ? nullptr : palette_.data(),
            static_cast<int>(palette_.size()),
            MonoDevice()};
}

void TBitmap::PixelsChanged(const TRect&) { Changed(this); }

// Copies the pixels and every format field, but not the canvas, and sends no notification; Assign
// sends one Changed afterwards.
void TBitmap::CopyFrom(const TBitmap& source)
{
    width_ = source.width_;
    height_ = source.height_;
    bitsPerPixel_ = source.bitsPerPixel_;
    stride_ = source.stride_;
    pixels_ = source.pixels_;
    palette_ = source.palette_;
    handleType_ = source.handleType_;
    transparentMode_ = source.transparentMode_;
    transparentColor_ = source.transparentColor_;
}

void TBitmap::Assign(const TPersistent* source)
{
    // A null source empties the bitmap; graphics that are not bitmaps go to TGraphic::Assign.
    if (!source) {
        SetSize(0, 0);
        return;
    }
    if (source == this)
        return;
    if (source->InheritsFrom(TBitmap::StaticClass())) {
        const auto& bitmap = static_cast<const TBitmap&>(*source);
        CopyFrom(bitmap);
        // Set quietly, so that the single Changed below is the only notification.
        SetTransparentQuietly(bitmap.Transparent());
        Changed(this);
        return;
    }
    TGraphic::Assign(source);
}

void TBitmap::AssignTo(TPersistent* dest) const { TGraphic::AssignTo(dest); }

void TBitmap::Draw(TCanvas& canvas, const TRect& rect)
{
    if (Empty())
        return;
    // Transparent drawing skips the key colour (the set one, or the bottom-left pixel). Otherwise
    // the bitmap's own canvas is stretched using the target canvas's copy mode.
    if (Transparent()) {
        gfx::TransparentStretchBlt(canvas, rect, *this, {0, 0, width_, height_}, TransparentColor());
        return;
    }
    gfx::StretchBlt(canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), &Canvas(), 0, 0, width_, height_,
                    canvas.CopyMode);
}

void TBitmap::LoadFromStream(TStream& stream)
{
    gfx::ReadBmp(stream, *this);
    Changed(this);
}

void TBitmap::SaveToStream(TStream& stream) { gfx::WriteBmp(stream, *this); }

void TBitmap::LoadFromResourceName(HMODULE module, const std::string& name)
{
    const auto data = rtl::FindResource(module, RT_BITMAP, name);
    if (!data)
        throw EResNotFound("Resource " + name + " not found");
    // Data starting with "BM" is a whole bitmap file and goes through the stream reader; anything
    // else is decoded as a bare DIB.
    if (data->size() >= 2 && (*data)[0] == 'B' && (*data)[1] == 'M') {
        TMemoryStream stream;
        stream.WriteBuffer(data->data(), static_cast<std::int64_t>(data->size()));
        stream.SetPosition(0);
        gfx::ReadBmp(stream, *this);
    } else {
        gfx::DecodeDib(data->data(), data->size(), *this);
    }
    Changed(this);
}
