// The scanner layer's images: reading the header of a bitmap block,
// drawing it and writing it as a BMP file.

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "editor/tools/MultiTWAIN.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/CommonDialogs.h"

namespace {

// memcpy lets p sit at any alignment; the value comes back in the machine's byte order.
std::uint32_t Get32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint16_t Get16(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The header's field by name.
int HeaderSize(const std::uint8_t* h) { return static_cast<int>(Get32(h)); }
// A 12-byte header keeps the bit count at offset 10, while a 40-byte header keeps it at offset 14.
int BitCount(const std::uint8_t* h) { return HeaderSize(h) == 12 ? Get16(h + 10) : Get16(h + 14); }

// Locks the block for one access.
class TLockedDib {
public:
    // If locking fails, bytes_ stays null; then Size reports 0 and the destructor skips the
    // unlock, so each successful lock is undone exactly once, when the object leaves scope.
    explicit TLockedDib(HGLOBAL dib) : dib_(dib), bytes_(static_cast<const std::uint8_t*>(ui::GlobalLock(dib))) { }
    ~TLockedDib()
    {
        if (bytes_)
            ui::GlobalUnlock(dib_);
    }
    const std::uint8_t* Bytes() const { return bytes_; }
    // Because a failed lock reports 0, a caller that checks Size() >= 40 also rejects a null
    // block.
    std::size_t Size() const { return bytes_ ? ui::GlobalSize(dib_) : 0; }

private:
    HGLOBAL dib_;
    const std::uint8_t* bytes_;
};

// A 40-byte header fits the block with its colours and rows.
bool Plausible(const TLockedDib& dib)
{
    const std::uint8_t* h = dib.Bytes();
    // Only 40-byte headers pass, so 12-byte headers are never painted or turned into bitmaps.
    if (!h || dib.Size() < 40 || HeaderSize(h) != 40)
        return false;
    const auto width = static_cast<std::int32_t>(Get32(h + 4));
    const auto height = static_cast<std::int32_t>(Get32(h + 8));
    const int bits = BitCount(h);
    if (width <= 0 || height == 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    // Rows are padded to whole 4-byte words. For example, width 3 at 24 bits gives 72 bits, (72 +
    // 31) / 32 = 3 words, so 12 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // A negative height marks top-down rows and only its magnitude counts here; negating in 64
    // bits keeps INT32_MIN from overflowing.
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    // The header, a 4-byte entry per palette colour and all rows must fit inside the locked block.
    return 40 + static_cast<std::size_t>(TWAIN_PaletteSizeOf(h)) * 4 + stride * rows <= dib.Size();
}

} // namespace

void TWAIN_ReleaseImageHandle(HGLOBAL dib)
{
    if (dib)
        ui::GlobalFree(dib);
}

int TWAIN_ImageWidthOf(HGLOBAL dib)
{
    const TLockedDib locked(dib);
    // No plausibility check is made here; a block smaller than 40 bytes, or one that cannot be
    // locked, gives 0.
    return locked.Size() >= 40 ? static_cast<std::int32_t>(Get32(locked.Bytes() + 4)) : 0;
}

int TWAIN_ImageHeightOf(HGLOBAL dib)
{
    const TLockedDib locked(dib);
    // The sign is kept, so a top-down image reports a negative height.
    return locked.Size() >= 40 ? static_cast<std::int32_t>(Get32(locked.Bytes() + 8)) : 0;
}

int TWAIN_PaletteSizeOf(const std::uint8_t* header)
{
    const int bits = BitCount(header);
    int colours;
    // The count is 2^bits, or a nonzero colours-used field capped at 257. Shifts are guarded at 31
    // bits, and anything above 256 means no table: 8 bits with the field at 0 gives 256, while 24
    // bits gives 1 << 24, hence 0.
    if (HeaderSize(header) == 12)
        colours = bits < 31 ? 1 << bits : 257;
    else if (const std::uint32_t used = Get32(header + 32); used != 0)
        colours = used > 256 ? 257 : static_cast<int>(used);
    else
        colours = bits < 31 ? 1 << bits : 257;
    return colours > 256 ? 0 : colours;
}

const std::uint8_t* TWAIN_PixelBitsOf(const std::uint8_t* header)
{
    return header + HeaderSize(header) + TWAIN_PaletteSizeOf(header) * 4;
}

void TWAIN_PaintImage(TCanvas& canvas, int x, int y, int width, int height, HGLOBAL dib, int sourceX, int sourceY)
{
    const TLockedDib locked(dib);
    // Every offset read below relies on the size checks done in Plausible.
    if (!Plausible(locked))
        return;
    const std::uint8_t* h = locked.Bytes();
    const int w = static_cast<std::int32_t>(Get32(h + 4));
    const auto rawHeight = static_cast<std::int32_t>(Get32(h + 8));
    const int rows = rawHeight < 0 ? -rawHeight : rawHeight;
    const int bits = BitCount(h);
    // The bitmap format matches the bit depth, so rows can be copied byte for byte.
    TBitmap picture(w, rows,
                    bits == 24       ? pf24bit
                        : bits == 32 ? pf32bit
                        : bits == 8  ? pf8bit
                        : bits == 4  ? pf4bit
                                     : pf1bit);
    const int colours = TWAIN_PaletteSizeOf(h);
    // Table entries are stored blue, green, red, spare; each is packed as 0xRRGGBB.
    if (colours > 0 && bits <= 8) {
        std::vector<std::uint32_t> palette(static_cast<std::size_t>(colours));
        for (int i = 0; i < colours; ++i) {
            const std::uint8_t* entry = h + 40 + i * 4;
            palette[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(entry[2] << 16 | entry[1] << 8 |
                                                                              entry[0]);
        }
        picture.SetPalette(palette);
    }
    const std::uint8_t* pixels = TWAIN_PixelBitsOf(h);
    const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
    // Copying the smaller of the two strides keeps either row from being overrun.
    const std::size_t copy = std::min<std::size_t>(stride, static_cast<std::size_t>(picture.RowStride()));
    for (int row = 0; row < rows; ++row) {
        // Bottom-up unless the height is negative.
        const int from = rawHeight > 0 ? rows - 1 - row : row;
        // For example, with three rows and a positive height, row 0 of the bitmap is taken from
        // stored row 2.
        std::memcpy(picture.ScanLine(row), pixels + static_cast<std::size_t>(from) * stride, copy);
    }
    // The bitmap is told its whole area changed, because its scan lines were written directly.
    picture.PixelsChanged(TRect{0, 0, w, rows});
    // Source and destination rectangles have the same size, so the copy is 1:1.
    canvas.CopyRect(TRect{x, y, x + width, y + height}, picture.Canvas(),
                    TRect{sourceX, sourceY, sourceX + width, sourceY + height});
}

int TWAIN_StoreImageAsBmp(HGLOBAL dib, const std::string& fileName)
{
    std::string name = fileName;
    // An empty name opens a save dialog; cancelling it returns -1.
    if (name.empty()) {
        TSaveDialog dialog(nullptr);
        dialog.Filter = "Windows Bitmap (*.bmp)|*.bmp";
        dialog.DefaultExt = "bmp";
        dialog.Options = {ofOverwritePrompt, ofHideReadOnly, ofNoReadOnlyReturn};
        if (!dialog.Execute())
            return -1;
        name = dialog.FileName;
    }
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    if (!file)
        return -2;
    const TLockedDib locked(dib);
    if (!locked.Bytes() || locked.Size() < 40)
        return -3;
    const std::uint8_t* h = locked.Bytes();
    const int bits = BitCount(h);
    int colours = TWAIN_PaletteSizeOf(h);
    // When the colours-used field is 0 at up to 8 bits, the full 2^bits table is written.
    if (Get32(h + 32) == 0 && bits <= 8)
        colours = 1 << bits;
    // The image size at offset 20 may be 0 only when the compression field at offset 16 is 0.
    std::uint32_t imageSize = Get32(h + 20);
    if (imageSize == 0) {
        if (Get32(h + 16) != 0)
            return -4; // compressed, without its size
        const auto width = static_cast<std::uint64_t>(Get32(h + 4));
        const auto height = static_cast<std::uint64_t>(
            static_cast<std::int32_t>(Get32(h + 8)) < 0
                ? -static_cast<std::int64_t>(static_cast<std::int32_t>(Get32(h + 8)))
                : Get32(h + 8));
        // For example, width 3, 24 bits and height -2 give a 12-byte stride times 2 rows, so 24
        // bytes.
        imageSize = static_cast<std::uint32_t>(((width * bits + 31) / 32) * 4 * height);
    }
    // 54 is the 14-byte file header plus the 40-byte info header.
    const std::uint32_t offset = 54 + 4 * static_cast<std::uint32_t>(colours);
    const std::uint32_t fileSize = offset + imageSize;
    // The block must hold what the header promises.
    if (fileSize - 14 > locked.Size())
        return -4;
    // The file header holds the "BM" signature, the total size at offset 2 and the pixel offset at
    // offset 10; the remaining bytes stay zero.
    std::uint8_t fileHeader[14] = {'B', 'M'};
    std::memcpy(fileHeader + 2, &fileSize, 4);
    std::memcpy(fileHeader + 10, &offset, 4);
    file.write(reinterpret_cast<const char*>(fileHeader), 14);
    file.write(reinterpret_cast<const char*>(h), static_cast<std::streamsize>(fileSize - 14));
    file.close();
    // After close, the stream state shows whether both writes and the close succeeded.
    return file ? 0 : -4;
}

std::unique_ptr<TBitmap> MultiTWAIN::BitmapOfImage(HGLOBAL dib)
{
    // The temporary lock is released at the end of this statement, before the width and height
    // calls lock the block again.
    if (!Plausible(TLockedDib(dib)))
        return nullptr;
    const int width = TWAIN_ImageWidthOf(dib);
    const int height = std::abs(TWAIN_ImageHeightOf(dib));
    // Creating or drawing the bitmap may throw; any exception yields nullptr instead.
    try {
        auto bitmap = std::make_unique<TBitmap>(width, height, pf24bit);
        // Painting converts any accepted bit depth into the 24-bit bitmap.
        TWAIN_PaintImage(bitmap->Canvas(), 0, 0, width, height, dib, 0, 0);
        return bitmap;
    } catch (...) {
        return nullptr;
    }
}
