// TIFF directories: the entries, their values and the picture's properties.

#include "imageformats/TIFFGraphic.Load.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"

using namespace GraphicStrings;
using namespace TIFF;

namespace {

// The byte size of one value of a TIFF field type: 1 for the byte, ASCII and undefined types, 2
// for shorts, 4 for longs and floats, 8 for rationals and doubles, and 0 for a type it does not
// know, which GetValueList treats as an entry without values.
int TypeSize(std::uint16_t type)
{
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7: return 1;
    case 3:
    case 8: return 2;
    case 4:
    case 9:
    case 11: return 4;
    case 5:
    case 10:
    case 12: return 8;
    default: return 0;
    }
}

// Values without a case map to ctUnknown, and CreateDecoder refuses those with rrCompression; two
// codes, 8 and 32946, both select the LZ77 decoder.
TCompressionType CompressionOf(std::uint32_t value)
{
    switch (value) {
    case 1: return ctNone;
    case 2: return ctFaxRLE;
    case 3: return ctFax3;
    case 4: return ctFax4;
    case 5: return ctLZW;
    case 6: return ctOJPEG;
    case 7: return ctJPEG;
    case 8:
    case 32946: return ctLZ77;
    case 32766: return ctNext;
    case 32771: return ctFaxRLEW;
    case 32773: return ctPackedBits;
    case 32809: return ctThunderscan;
    default: return ctUnknown;
    }
}

// The most directory entries read; real files have a few dozen.
constexpr std::uint32_t kMaxEntries = 4096;

} // namespace

// ---- directory access ---------------------------------------------------------

std::uint32_t TTIFFGraphic::Load::Read32(const std::uint8_t* b) const
{
    // bigEndian_ comes from the header's byte order mark, so ReadProperties must set it before any
    // directory is read.
    return bigEndian_ ? rtl::GetBE32(b) : rtl::GetLE32(b);
}

std::uint16_t TTIFFGraphic::Load::Read16(const std::uint8_t* b) const
{
    return bigEndian_ ? rtl::GetBE16(b) : rtl::GetLE16(b);
}

// A binary search, so ifd_ must be sorted by tag, as ReadIFD leaves it; for a tag that appears
// twice it finds the first, which the stable sort keeps as the first in the file.
bool TTIFFGraphic::Load::FindTag(std::uint16_t tag, std::size_t& index) const
{
    const auto at = std::lower_bound(ifd_.begin(), ifd_.end(), tag,
                                     [](const TIFDEntry& e, std::uint16_t t) { return e.Tag < t; });
    index = static_cast<std::size_t>(at - ifd_.begin());
    return at != ifd_.end() && at->Tag == tag;
}

// Value `index` of an entry whose values fit in its field.
std::uint32_t TTIFFGraphic::Load::FieldValue(const TIFDEntry& e, int index) const
{
    // Byte values take one byte each and shorts two, so index may reach 3 or 1; any other size
    // reads the whole field and ignores index.
    switch (TypeSize(e.DataType)) {
    case 1: return e.Field[index];
    case 2: return Read16(e.Field + 2 * index);
    default: return Read32(e.Field);
    }
}

std::uint32_t TTIFFGraphic::Load::GetValue(std::uint16_t tag, std::uint32_t defaultValue) const
{
    std::size_t i;
    if (!FindTag(tag, i))
        return defaultValue;
    const TIFDEntry& e = ifd_[i];
    if (e.DataLength != 1)
        return Read32(e.Field);
    // A single value of any other type, such as a rational or an ASCII entry, gives the default.
    switch (e.DataType) {
    case 1:
    case 3:
    case 4:
    case 8:
    case 9: return FieldValue(e, 0);
    default: return defaultValue;
    }
}

// Only types of at most 4 bytes give values; 8-byte and unknown types give an empty list.
std::vector<std::uint32_t> TTIFFGraphic::Load::GetValueList(TStream& stream, std::uint16_t tag) const
{
    std::vector<std::uint32_t> list;
    std::size_t i;
    if (!FindTag(tag, i))
        return list;
    const TIFDEntry& e = ifd_[i];
    const int size = TypeSize(e.DataType);
    if (size == 0 || size > 4 || e.DataLength == 0)
        return list;
    // Example: 3 shorts make 6 bytes, which do not fit the 4-byte field and are read from the
    // offset it holds.
    const std::uint64_t bytes = std::uint64_t{e.DataLength} * static_cast<std::uint64_t>(size);
    if (bytes <= 4) {
        for (std::uint32_t k = 0; k < e.DataLength; ++k)
            list.push_back(FieldValue(e, static_cast<int>(k)));
        return list;
    }
    // Values at an offset: the file must hold them all.
    const std::int64_t at = start_ + Read32(e.Field);
    // A list the file cannot hold raises instead of returning part of it.
    if (at + static_cast<std::int64_t>(bytes) > stream.Size())
        RaiseError(rrTruncated, gesStreamReadError, formatName_);
    std::vector<std::uint8_t> raw(bytes);
    stream.SetPosition(at);
    ReadOrFail(stream, raw.data(), static_cast<std::int64_t>(bytes), formatName_);
    list.reserve(e.DataLength);
    for (std::uint32_t k = 0; k < e.DataLength; ++k) {
        const std::uint8_t* v = raw.data() + std::size_t{k} * static_cast<std::size_t>(size);
        list.push_back(size == 1 ? *v : size == 2 ? Read16(v) : Read32(v));
    }
    return list;
}

// Only an entry with exactly one value counts; lists of any other length give the default.
float TTIFFGraphic::Load::GetFloatValue(TStream& stream, std::uint16_t tag, float defaultValue) const
{
    const std::vector<float> list = GetFloatList(stream, tag);
    return list.size() == 1 ? list[0] : defaultValue;
}

std::vector<float> TTIFFGraphic::Load::GetFloatList(TStream& stream, std::uint16_t tag) const
{
    std::vector<float> list;
    std::size_t i;
    if (!FindTag(tag, i))
        return list;
    const TIFDEntry& e = ifd_[i];
    // Integer types come through GetValueList, converted to float.
    if (e.DataType != 5 && e.DataType != 11) {
        for (std::uint32_t v : GetValueList(stream, tag))
            list.push_back(static_cast<float>(v));
        return list;
    }
    if (e.DataType == 11 && e.DataLength == 1) {
        const std::uint32_t bits = Read32(e.Field);
        float f;
        std::memcpy(&f, &bits, 4);
        list.push_back(f);
        return list;
    }
    // Floats with several values, signed rationals and lists of more than 16 rationals give an
    // empty list.
    if (e.DataType != 5 || e.DataLength > 16)
        return list;
    const std::int64_t at = start_ + Read32(e.Field);
    std::vector<std::uint8_t> raw(std::size_t{e.DataLength} * 8);
    // Unlike GetValueList, rationals the file does not hold give an empty list, not an error.
    if (at + static_cast<std::int64_t>(raw.size()) > stream.Size())
        return list;
    stream.SetPosition(at);
    ReadOrFail(stream, raw.data(), static_cast<std::int64_t>(raw.size()), formatName_);
    for (std::uint32_t k = 0; k < e.DataLength; ++k) {
        const std::uint32_t numerator = Read32(&raw[8 * k]), denominator = Read32(&raw[8 * k + 4]);
        // Example: 72/1 gives 72.0; a zero denominator, as in 300/0, gives 0 rather than a
        // division by zero.
        list.push_back(denominator == 0 ? 0.0f : static_cast<float>(numerator) / static_cast<float>(denominator));
    }
    return list;
}

// Reads a 2-byte entry count and then 12 bytes per entry, leaving the stream just after the
// entries, where the next directory's offset lies; ReadProperties reads that offset from there.
// Clearing ifd_ first means a failed read leaves no entries behind.
bool TTIFFGraphic::Load::ReadIFD(TStream& stream, std::uint32_t offset)
{
    ifd_.clear();
    std::uint8_t countBytes[2];
    stream.SetPosition(start_ + offset);
    if (stream.Read(countBytes, 2) != 2)
        return false;
    const std::uint32_t count = Read16(countBytes);
    // Example: 10 entries need 120 bytes behind the count; more than kMaxEntries, or fewer bytes,
    // ends the read.
    if (count > kMaxEntries || stream.Size() - stream.Position() < std::int64_t{count} * 12)
        return false;
    std::vector<std::uint8_t> raw(std::size_t{count} * 12);
    ReadOrFail(stream, raw.data(), static_cast<std::int64_t>(raw.size()), formatName_);
    ifd_.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint8_t* r = &raw[12 * k];
        TIFDEntry& e = ifd_[k];
        e.Tag = Read16(r);
        e.DataType = Read16(r + 2);
        e.DataLength = Read32(r + 4);
        std::memcpy(e.Field, r + 8, 4);
    }
    // FindTag's binary search needs this order.
    std::stable_sort(ifd_.begin(), ifd_.end(), [](const TIFDEntry& a, const TIFDEntry& b) { return a.Tag < b.Tag; });
    return true;
}

// ---- properties -----------------------------------------------------------------

bool TTIFFGraphic::Load::ReadProperties(TStream& stream, int imageIndex)
{
    std::uint8_t h[8];
    // The 8-byte header: the byte order mark "II" or "MM", the version, and the offset of the
    // first directory.
    if (stream.Read(h, 8) != 8 || !((h[0] == 'I' && h[1] == 'I') || (h[0] == 'M' && h[1] == 'M')))
        return false;
    bigEndian_ = h[0] == 'M';
    TImageProperties& p = properties_;
    if (bigEndian_)
        p.Options.Include(ioBigEndian);
    p.Version = Read16(h + 2);
    p.FirstIFD = Read32(h + 4);
    // Only version 42 is accepted.
    if (p.Version != 42)
        return false;
    // Walk the chain to the wanted directory; a chain that loops ends the walk.
    std::uint32_t offset = p.FirstIFD;
    // Each skipped directory is read only to reach the offset behind it. Example: imageIndex 2
    // reads directories 0 and 1 here and directory 2 below. The index bound ends a chain that
    // loops, and a next offset of 0 means the wanted image does not exist.
    for (int index = 0; index < imageIndex; ++index) {
        if (!ReadIFD(stream, offset) || index > 1000)
            return false;
        std::uint8_t next[4];
        if (stream.Read(next, 4) != 4)
            return false;
        offset = Read32(next);
        if (offset == 0)
            return false;
    }
    if (!ReadIFD(stream, offset))
        return false;

    p.Width = GetValue(tgImageWidth, 0);
    p.Height = GetValue(tgImageLength, 0);
    if (p.Width == 0 || p.Height == 0)
        return false;
    p.RowsPerStrip = GetValueList(stream, tgRowsPerStrip);
    // A missing tag, or the all-ones value, gives one strip holding every row.
    if (p.RowsPerStrip.empty() || p.RowsPerStrip[0] == 0xFFFFFFFF)
        p.RowsPerStrip = {p.Height};
    // The clamps keep the counts within std::uint8_t; only the first BitsPerSample value is used,
    // so 3 samples of 8 bits give 24 bits per pixel.
    p.SamplesPerPixel = static_cast<std::uint8_t>(std::min<std::uint32_t>(GetValue(tgSamplesPerPixel, 1), 255));
    const std::vector<std::uint32_t> bits = GetValueList(stream, tgBitsPerSample);
    p.BitsPerSample = static_cast<std::uint8_t>(bits.empty() ? 1 : std::min<std::uint32_t>(bits[0], 255));
    p.BitsPerPixel = static_cast<std::uint8_t>(std::min(p.SamplesPerPixel * p.BitsPerSample, 255));
    p.TileWidth = GetValue(tgTileWidth, 0);
    p.TileLength = GetValue(tgTileLength, 0);
    // Both tile sizes must be nonzero; otherwise the picture is read as strips.
    if (p.TileWidth != 0 && p.TileLength != 0)
        p.Options.Include(ioTiled);
    const std::vector<std::uint32_t> extra = GetValueList(stream, tgExtraSamples);
    // Every extra sample must be of kind 0, 1 or 2 for the picture to count as having alpha.
    p.HasAlpha = !extra.empty() && std::all_of(extra.begin(), extra.end(), [](std::uint32_t v) { return v <= 2; });
    // A directory without the tag stores its strips as they are.
    p.Compression = CompressionOf(GetValue(tgCompression, 1));
    const std::uint32_t photometric = GetValue(tgPhotometric, 0);
    switch (photometric) {
    case 0:
    case 1: p.ColorScheme = csG; break;
    // Four or more RGB samples are read as RGBA.
    case 2: p.ColorScheme = p.SamplesPerPixel < 4 ? csRGB : csRGBA; break;
    case 3: p.ColorScheme = csIndexed; break;
    case 5: p.ColorScheme = csCMYK; break;
    case 6: p.ColorScheme = csYCbCr; break;
    case 8: p.ColorScheme = csCIELab; break;
    default: p.ColorScheme = csUnknown; break;
    }
    // Both 0 and 1 are grey; 0 also sets ioMinIsWhite, so 0 is read as white.
    if (photometric == 0)
        p.Options.Include(ioMinIsWhite);
    if (p.ColorScheme == csYCbCr) {
        const std::vector<std::uint32_t> sub = GetValueList(stream, tgYCbCrSubSampling);
        // Missing subsampling factors default to 2 each.
        p.SubSampling = {static_cast<std::uint8_t>(sub.size() > 0 ? sub[0] : 2),
                         static_cast<std::uint8_t>(sub.size() > 1 ? sub[1] : 2)};
    }
    // Separate planes are the exception; a missing tag means interleaved.
    p.PlanarConfig = GetValue(tgPlanarConfig, 1);
    // Unit 3 is centimetres, turned into inches: 118.11 per centimetre times 2.54 is about 300 per
    // inch. Any other unit is kept as it stands.
    const float toInch = GetValue(tgResolutionUnit, 2) == 3 ? 2.54f : 1.0f;
    p.XResolution = GetFloatValue(stream, tgXResolution, 0) * toInch;
    p.YResolution = GetFloatValue(stream, tgYResolution, 0) * toInch;
    p.Predictor = GetValue(tgPredictor, 1);
    // CreateDecoder turns ioReversed into reverseBits_ for every compression except fax and JPEG.
    if (GetValue(tgFillOrder, 1) == 2)
        p.Options.Include(ioReversed);
    return true;
}
