/*
 * Reads the parts of metafile records that take more than one field: a float from its raw bits, a
 * device-independent bitmap decoded and charged to the work meter, a source rectangle's top row in
 * that bitmap, and record text turned into UTF-8 with per-character advances. ReadDib returns a
 * picture without a bitmap whenever the block is short, fails to decode or spends the meter.
 * DibSourceTop depends on the BottomUp flag ReadDib sets.
 */
#include "platform/graphics/MetafileRecords.h"

#include <cstring>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/rtl/CharsetText.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"

namespace gfx::metafile {

std::string InvalidMetafileMessage(const char* formatName)
{
    return std::string("Bild konnte nicht geladen werden. Ungültiges oder unerwartetes ") + formatName + " Bildformat.";
}

float RecordReader::F32(std::size_t offset)
{
    const std::uint32_t bits = U32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

namespace {

// What decoding a record's bitmap costs, in the work meter's units: a byte
// of its pixels (copied), and a pixel laid by runs or converted from bit
// fields (a few bytes of runs may claim millions of pixels).
constexpr double DibByteWork = 0.1, DibPixelWork = 1.5;
constexpr std::uint32_t BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

} // namespace

DibPicture ReadDib(const std::uint8_t* data, std::size_t size, std::size_t bitsOffset, gfx::WorkMeter* meter)
{
    DibPicture dib;
    if (!data || size < 16 || bitsOffset > size)
        return dib;
    RecordReader header(data, size);
    const std::uint32_t headerSize = header.U32(0);
    // A 12-byte core header always stores rows bottom-up; otherwise a positive height at offset 8
    // means bottom-up and a negative one top-down.
    dib.BottomUp = headerSize == 12 || header.I32(8) > 0;
    auto bitmap = std::make_shared<TBitmap>();
    try {
        DecodeDibAt(data, size, bitsOffset, *bitmap);
    } catch (const EInvalidGraphic&) {
        return dib;
    } catch (const EOutOfMemory&) {
        return dib;
    }
    // Headers shorter than 40 bytes have no compression field and count as uncompressed.
    const std::uint32_t compression = headerSize >= 40 ? header.U32(16) : 0;
    const bool laid = compression == BI_RLE8 || compression == BI_RLE4 || compression == BI_BITFIELDS;
    const double pixels = static_cast<double>(bitmap->Width()) * bitmap->Height();
    const double bytes = static_cast<double>(bitmap->RowStride()) * bitmap->Height();
    // For example, a 1000 by 1000 RLE8 bitmap with a row stride of 4000 costs 1.5 × 1,000,000 +
    // 0.1 × 4,000,000 = 1,900,000 units.
    if (!bitmap->Empty() && gfx::AddWork(meter, (laid ? DibPixelWork * pixels : 0) + DibByteWork * bytes))
        dib.Bitmap = std::move(bitmap);
    return dib;
}

std::int64_t DibSourceTop(const DibPicture& dib, std::int64_t y, std::int64_t height)
{
    if (!dib.Bitmap || !dib.BottomUp)
        return y;
    // For example, a height of 100 with y = 10 and height 20 gives row 70.
    return dib.Bitmap->Height() - y - height;
}

RecordText DecodeRecordText(const std::uint8_t* bytes, std::size_t count, int charset,
                            const std::vector<double>& byteAdvances)
{
    RecordText decoded;
    if (!bytes)
        return decoded;
    const bool advanced = byteAdvances.size() >= count;
    std::size_t at = 0;
    for (const rtl::CharsetCharacter& c :
         rtl::DecodeCharsetText({reinterpret_cast<const char*>(bytes), count}, charset)) {
        decoded.Text += rtl::Utf8OfCodePoint(c.Code);
        if (advanced) {
            double advance = 0;
            // `at` is the first byte of this character, so a two-byte character adds both bytes'
            // advances.
            for (std::size_t i = 0; i < c.Bytes; ++i)
                advance += byteAdvances[at + i];
            decoded.Advances.push_back(advance);
        }
        at += c.Bytes;
    }
    return decoded;
}

} // namespace gfx::metafile
