/*
 * Reads an icon file's directory, picks the non-PNG image nearest the requested size, decodes it
 * through the bitmap codec and turns it into two 24-bit bitmaps, a picture and a mask, which Draw
 * combines with AND and then XOR. Transparency comes from the picture's alpha channel or, without
 * one, from the image's 1-bit AND mask. IconReader bounds every read, either against the whole
 * file or against the chosen image's end. Inside Select, ReadDirectory, ChooseEntry and
 * DecodeImage run in that order. Select replaces image_ and mask_ only after all of them have
 * succeeded. The kept file bytes are what Assign, SetSize and SaveToStream work from.
 */
#include "platform/graphics/Icon.h"

#include <cstdlib>
#include <cstring>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Surface.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"

IMPLEMENT_CLASS(TIcon)

namespace {

// Largest width and half-height DecodeImage accepts, so each bitmap Select allocates is at most
// 1024 × 1024 pixels.
constexpr int MaxIconSide = 1024;

// Every rejection goes through here, so a damaged file always surfaces as EInvalidGraphic with the
// reason appended.
[[noreturn]] void Invalid(const std::string& why) { throw EInvalidGraphic("Invalid icon: " + why); }

// Little-endian reads that never leave [0, end).
class IconReader {
public:
    explicit IconReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) { }

    // True when [offset, offset + count) lies within [0, end) and end lies within the bytes.
    // Checking offset <= end first and then comparing count with end - offset avoids the sum
    // offset + count, which could wrap for offsets read from the file.
    bool Has(size_t offset, size_t count, size_t end) const
    {
        return end <= bytes_.size() && offset <= end && count <= end - offset;
    }
    bool Has(size_t offset, size_t count) const { return Has(offset, count, bytes_.size()); }
    void Require(size_t offset, size_t count, size_t end) const
    {
        if (!Has(offset, count, end))
            Invalid("the data is truncated");
    }
    // These reads check against the whole file, not an image's end; callers that need the tighter
    // bound call Require with End first.
    std::uint8_t U8(size_t offset) const
    {
        Require(offset, 1, bytes_.size());
        return bytes_[offset];
    }
    std::uint16_t U16(size_t offset) const
    {
        Require(offset, 2, bytes_.size());
        return rtl::GetLE16(&bytes_[offset]);
    }
    std::uint32_t U32(size_t offset) const
    {
        Require(offset, 4, bytes_.size());
        return rtl::GetLE32(&bytes_[offset]);
    }
    std::int32_t I32(size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    // Unchecked: callers confirm the range with Has or Require before reading through the pointer.
    const std::uint8_t* At(size_t offset) const { return bytes_.data() + offset; }

private:
    // Held by reference, so the vector passed in must outlive the reader; each reader here lives
    // only within one Select call.
    const std::vector<std::uint8_t>& bytes_;
};

// One directory record: the image's byte range [Offset, End), whether it is PNG, and its size and
// bit depth (Bits stays 0 for PNG).
struct IconEntry {
    size_t Offset = 0;
    size_t End = 0;
    bool Png = false;
    int Width = 0;
    int Height = 0;
    int Bits = 0;
};

// Compares the eight-byte PNG signature within the image's own range; an image shorter than eight
// bytes is simply not PNG.
bool IsPng(const IconReader& in, size_t offset, size_t end)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return in.Has(offset, 8, end) && std::memcmp(in.At(offset), signature, 8) == 0;
}

// The header's first word must be 0 and the second 1, so anything else fails, an empty stream
// included. Each 16-byte record from offset 6 gives the image's byte size at +8 and its offset at
// +12. For a DIB the size comes from its own header, whose height covers picture and mask, so 32 ×
// 64 there means a 32 × 32 image. For PNG the record's bytes 0 and 1 are used, with 0 standing for
// 256.
std::vector<IconEntry> ReadDirectory(const IconReader& in)
{
    if (in.U16(0) != 0 || in.U16(2) != 1)
        Invalid("not an icon file");
    const int count = in.U16(4);
    if (count == 0)
        Invalid("the file holds no image");
    std::vector<IconEntry> entries;
    for (int i = 0; i < count; ++i) {
        const size_t record = 6 + 16 * static_cast<size_t>(i);
        IconEntry entry;
        const size_t size = in.U32(record + 8);
        entry.Offset = in.U32(record + 12);
        // Checked before End is computed, so End never exceeds the file's size.
        if (!in.Has(entry.Offset, size))
            Invalid("an image lies outside the file");
        entry.End = entry.Offset + size;
        entry.Png = IsPng(in, entry.Offset, entry.End);
        if (entry.Png) {
            entry.Width = in.U8(record) ? in.U8(record) : 256;
            entry.Height = in.U8(record + 1) ? in.U8(record + 1) : 256;
        } else {
            // A DIB needs its 40-byte header inside its own range before width, height and bit
            // count are read.
            in.Require(entry.Offset, 40, entry.End);
            entry.Width = in.I32(entry.Offset + 4);
            entry.Height = in.I32(entry.Offset + 8) / 2;
            entry.Bits = in.U16(entry.Offset + 14);
        }
        entries.push_back(entry);
    }
    return entries;
}

// The image nearest the requested size; more colours win among equals.
const IconEntry& ChooseEntry(const std::vector<IconEntry>& entries, int width, int height)
{
    // Distance is |dw| + |dh|. Take a request for 32 × 32 and entries of 16 × 16, 48 × 48, 32 × 32
    // at 8 bits and 32 × 32 at 32 bits: the distances are 32, 32, 0 and 0, and the 32-bit image
    // wins on Bits. Only a strictly smaller distance or more bits replaces the current best, so on
    // a full tie the earlier entry stays.
    const IconEntry* best = nullptr;
    long bestDistance = 0;
    for (const IconEntry& entry : entries) {
        // PNG entries never compete; a file holding only PNG images is rejected below.
        if (entry.Png)
            continue;
        const long distance = std::labs(static_cast<long>(entry.Width) - width) +
            std::labs(static_cast<long>(entry.Height) - height);
        if (!best || distance < bestDistance || (distance == bestDistance && entry.Bits > best->Bits)) {
            best = &entry;
            bestDistance = distance;
        }
    }
    if (!best)
        Invalid("images stored as PNG are not supported");
    return *best;
}

// The chosen image's picture, decoded as a bitmap file's would be, and where
// its AND mask lies.
struct IconImage {
    TBitmap Picture;
    // Mask is a file offset and may be read only when HasMask is set. MaskStride is one mask row's
    // byte count, padded to a multiple of four.
    size_t Mask = 0;
    size_t MaskStride = 0;
    bool HasMask = false;
};

// Validates the chosen image's header within its own range, lets the bitmap codec decode the
// picture, then locates the 1-bit AND mask expected behind the pixels.
void DecodeImage(const IconReader& in, const IconEntry& entry, IconImage& image)
{
    const size_t header = entry.Offset;
    in.Require(header, 40, entry.End);
    const std::uint32_t headerSize = in.U32(header);
    const std::int32_t width = in.I32(header + 4);
    const std::int32_t totalHeight = in.I32(header + 8);
    const std::uint32_t compression = in.U32(header + 16);
    // headerSize must be at least the 40-byte version and must fit inside the image; larger header
    // versions are accepted.
    if (headerSize < 40 || !in.Has(header, headerSize, entry.End))
        Invalid("bad image header");
    // The height counts picture and mask, both stored bottom-up.
    if (width < 1 || width > MaxIconSide || totalHeight < 2 || totalHeight / 2 > MaxIconSide)
        Invalid("bad image size");
    // Run-length rows have no length to find the mask behind.
    if (compression == 1 || compression == 2)
        Invalid("compressed images are not supported");
    const gfx::DibLayout dib = gfx::DecodeDib(in.At(header), entry.End - header, image.Picture, true);
    // Mask rows hold one bit per pixel, padded to 32 bits: width 20 gives (20 + 31) / 32 * 4 = 4
    // bytes, and width 48 gives 8.
    image.MaskStride = (static_cast<size_t>(dib.Width) + 31) / 32 * 4;
    const size_t maskBytes = image.MaskStride * dib.Height;
    // ClearOfProfile yields, relative to the header, where the mask's bytes are looked for. A
    // value other than PixelsEnd marks the profile as lying where the mask would have started.
    const size_t behindProfile = dib.ClearOfProfile(dib.PixelsEnd, maskBytes);
    image.Mask = header + behindProfile;
    // A mask that runs past the image's end counts as absent here rather than failing.
    image.HasMask = in.Has(image.Mask, maskBytes, entry.End);
    // Some writers put the colour profile where the mask belongs and leave
    // the mask out: such an image is opaque.
    const bool profileInPlaceOfMask = behindProfile != dib.PixelsEnd;
    // An image without a mask is still accepted when it is 32-bit or when its profile took the
    // mask's place; it then comes out with no transparent pixels unless its alpha says otherwise.
    if (!image.HasMask && image.Picture.BitsPerPixel() != 32 && !profileInPlaceOfMask)
        Invalid("the AND mask is missing");
}

// A 32-bit picture whose alpha bytes are all zero counts as having no alpha, so its AND mask
// decides transparency instead.
bool HasAlpha(const TBitmap& picture)
{
    if (picture.BitsPerPixel() != 32)
        return false;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x)
            if (row[4 * x + 3] != 0)
                return true;
    }
    return false;
}

// Writes the low 24 bits as three bytes at x * 3 in the row; the bitmaps here are 24-bit, so
// 0xFFFFFF is white.
void PutPixel(TBitmap& bitmap, int x, int y, std::uint32_t rgb) { rtl::PutLE24(bitmap.ScanLine(y) + 3 * x, rgb); }

} // namespace

// Marked transparent from the start, since pixels under the mask let the background through.
TIcon::TIcon() { SetTransparent(true); }
TIcon::~TIcon() = default;

// Decodes into locals and assigns image_ and mask_ only at the end, so any exception leaves the
// previous image and mask in place.
void TIcon::Select(const std::vector<std::uint8_t>& bytes)
{
    const IconReader in(bytes);
    const std::vector<IconEntry> entries = ReadDirectory(in);
    IconImage decoded;
    DecodeImage(in, ChooseEntry(entries, requestedWidth_, requestedHeight_), decoded);
    TBitmap& picture = decoded.Picture;
    const int width = picture.Width(), height = picture.Height();
    // Icons with an alpha channel take their transparency from it; the others
    // from the AND mask (a set bit lets the background through).
    const bool alpha = HasAlpha(picture);
    auto image = std::make_unique<TBitmap>(width, height, pf24bit);
    auto mask = std::make_unique<TBitmap>(width, height, pf24bit);
    const TPixelBuffer pixels = picture.PixelBuffer();
    std::vector<std::uint32_t> colors(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        gfx::ReadRow(pixels, 0, y, width, colors.data());
        const std::uint8_t* row = picture.ScanLine(y);
        // Picture row y (top-down) pairs with stored mask row height - 1 - y; in a 32-high image,
        // y = 0 reads stored row 31.
        const size_t stored = static_cast<size_t>(height - 1 - y); // mask rows are stored bottom-up
        const std::uint8_t* maskRow = decoded.HasMask ? in.At(decoded.Mask + decoded.MaskStride * stored) : nullptr;
        for (int x = 0; x < width; ++x) {
            // Alpha below 128 counts as transparent. In the mask, bit 7 of each byte is the
            // leftmost pixel, so x = 10 reads byte 1 and bit 0x20.
            const bool transparent = alpha ? row[4 * x + 3] < 128
                                           : maskRow && (maskRow[x / 8] & (0x80 >> (x % 8))) != 0;
            // Transparent alpha pixels are zeroed so that the XOR in Draw leaves the background as
            // it is. Mask-based pixels keep their stored colour, which Draw XORs over whatever the
            // mask pass left.
            PutPixel(*image, x, y, alpha && transparent ? 0 : colors[static_cast<size_t>(x)]);
            PutPixel(*mask, x, y, transparent ? 0xFFFFFF : 0);
        }
    }
    image_ = std::move(image);
    mask_ = std::move(mask);
}

// Self-assignment returns at once. Select runs before bytes_ is copied, so a source whose bytes
// fail to decode throws before bytes_ changes. An empty source clears both bitmaps.
void TIcon::Assign(const TPersistent* source)
{
    if (const auto* icon = dynamic_cast<const TIcon*>(source)) {
        if (icon == this)
            return;
        requestedWidth_ = icon->requestedWidth_;
        requestedHeight_ = icon->requestedHeight_;
        if (icon->bytes_.empty()) {
            image_.reset();
            mask_.reset();
        } else {
            Select(icon->bytes_);
        }
        bytes_ = icon->bytes_;
        Changed(this);
        return;
    }
    TGraphic::Assign(source);
}

// Draws in two passes. SRCAND with the mask keeps the destination where the mask is white and
// clears it to black where the mask is black. SRCINVERT then XORs the image in: an opaque pixel
// becomes 0 XOR colour = colour, and a transparent pixel whose image is 0 leaves the destination
// unchanged.
void TIcon::Draw(TCanvas& canvas, const TRect& rect)
{
    if (!image_)
        return;
    const int width = image_->Width();
    const int height = image_->Height();
    // The mask must stay black and white, so no averaging when scaled.
    const int stretchMode = gfx::SetStretchBltMode(canvas, COLORONCOLOR);
    gfx::StretchBlt(canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), &mask_->Canvas(), 0, 0, width, height,
                    SRCAND);
    gfx::StretchBlt(canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), &image_->Canvas(), 0, 0, width, height,
                    SRCINVERT);
    gfx::SetStretchBltMode(canvas, stretchMode);
}

// Zero until an icon has been loaded or assigned.
int TIcon::Width() const { return image_ ? image_->Width() : 0; }
int TIcon::Height() const { return image_ ? image_->Height() : 0; }

// An unchanged request does nothing. Before loading, only the request is stored; once bytes are
// present, the image is chosen again and OnChange fires.
void TIcon::SetSize(int width, int height)
{
    if (width == requestedWidth_ && height == requestedHeight_)
        return;
    requestedWidth_ = width;
    requestedHeight_ = height;
    if (bytes_.empty())
        return;
    Select(bytes_);
    Changed(this);
}

void TIcon::SetWidth(int value) { SetSize(value, requestedHeight_); }
void TIcon::SetHeight(int value) { SetSize(requestedWidth_, value); }

// Reads from the current position to the end. A position past the end gives 0 bytes, which Select
// rejects as truncated. Select runs before bytes_ is replaced, so a damaged file leaves the icon
// as it was.
void TIcon::LoadFromStream(TStream& stream)
{
    const std::int64_t size = std::max<std::int64_t>(stream.Size() - stream.Position(), 0);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), size);
    Select(bytes);
    bytes_ = std::move(bytes);
    Changed(this);
}

// Writes the loaded bytes unchanged; an empty icon writes nothing.
void TIcon::SaveToStream(TStream& stream)
{
    if (!bytes_.empty())
        stream.WriteBuffer(bytes_.data(), static_cast<std::int64_t>(bytes_.size()));
}
