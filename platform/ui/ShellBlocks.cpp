/*
 * Builds and parses the byte blocks of shell data transfer: narrow and UTF-16 name lists, a
 * drop-files block, a CIDA block of item ID lists, a file group descriptor, and DIB/BMP
 * conversions. Every multi-byte field is written and read little-endian through rtl. The parsers
 * check each offset and length against the block size. On failure they return false with an empty
 * result, so a caller never sees part of a list. BuildDropFiles and ParseDropFiles wrap the
 * name-list functions, ParseCida relies on ItemIdListSize, and BmpFileOfDib relies on
 * DibBitsOffset to rebuild the file header that DibOfBitmap strips.
 */
#include "platform/ui/ShellBlocks.h"

#include <cstring>
#include <limits>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"

namespace ui {
namespace {

// Grows the vector by four bytes first, so the write lands at the new tail.
void AppendU32(TBytes& bytes, std::uint32_t v)
{
    bytes.resize(bytes.size() + 4);
    rtl::PutLE32(bytes.data() + bytes.size() - 4, v);
}

// 0xFEFF is a mark in the units' own order; 0xFFFE is one whose two bytes are swapped.
bool IsByteOrderMark(char16_t unit) { return unit == 0xFEFF || unit == 0xFFFE; }

// UTF-8 as UTF-16 units; a byte that starts no valid sequence (overlong,
// surrogate, beyond U+10FFFF, cut short) becomes U+FFFD and decoding goes on
// after it.
std::u16string Utf16Of(const std::string& utf8)
{
    // Read as unsigned bytes so that comparisons such as lead < 0x80 hold for high bytes.
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::u16string units;
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            units.push_back(lead);
            ++i;
            continue;
        }
        std::size_t follow = 0;
        char32_t c = 0;
        char32_t least = 0;
        // Lead bytes 0xC0 and 0xC1 could only start overlong forms and 0xF5 and above only code
        // points past U+10FFFF, so they, like stray continuation bytes, leave follow at 0 and fail
        // below.
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1, c = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2, c = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3, c = lead & 0x07, least = 0x10000;
        }
        bool valid = follow > 0;
        for (std::size_t k = 1; valid && k <= follow; ++k) {
            valid = i + k < n && (s[i + k] & 0xC0) == 0x80;
            c = c << 6 | (s[i + k] & 0x3F);
        }
        // Example: E0 80 80 decodes to c = 0, below least 0x800, so it is overlong; only the lead
        // is skipped, and each 80 then fails as a lead of its own, giving three U+FFFD.
        if (!valid || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            units.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Example: U+1F600 gives 0xF600 after subtracting 0x10000, so the high unit is 0xD800 +
        // 0x3D = 0xD83D and the low one 0xDC00 + 0x200 = 0xDE00.
        if (c >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
        i += follow + 1;
    }
    return units;
}

void AppendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
        return;
    }
    // Example: é (0xE9) needs one follow byte, so the lead is 0xC0 | 0x03 = 0xC3 and the follow
    // 0x80 | 0x29 = 0xA9. The shift leaves only the bits the lead byte holds, given c is at most
    // 0x10FFFF and no surrogate.
    const int follow = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    static constexpr unsigned char leads[] = {0, 0xC0, 0xE0, 0xF0};
    text += static_cast<char>(leads[follow] | c >> (6 * follow));
    for (int k = follow - 1; k >= 0; --k)
        text += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

// UTF-16 units as UTF-8. A leading byte-order mark before further units is
// dropped, and a swapped one says the units that follow are in the other
// byte order; a mark alone is the name's one character, not an empty name
// (which would end a list of names). A surrogate without its partner becomes
// "?".
std::string TextOfUnits(std::u16string units)
{
    // Swapping turns each unit around, so 0x4100 read after a swapped mark becomes 0x0041, "A".
    if (units.size() > 1 && IsByteOrderMark(units[0])) {
        const bool swapped = units[0] == 0xFFFE;
        units.erase(0, 1);
        if (swapped)
            for (char16_t& unit : units)
                unit = static_cast<char16_t>(unit << 8 | unit >> 8);
    }
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(text, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            text += '?';
        } else {
            AppendUtf8(text, unit);
        }
    }
    return text;
}

// Length of the name at `at` in units of `unit` bytes, or npos when its
// terminator is not inside the block.
std::size_t NameLength(const std::uint8_t* data, std::size_t size, std::size_t at, std::size_t unit)
{
    // A unit counts only when all of its bytes lie before size, and units are counted from at
    // rather than from the block's start. Example: at 10, unit 2, size 13 checks bytes 10–11 only;
    // with no terminator there, the result is npos.
    for (std::size_t n = 0; at + (n + 1) * unit <= size; ++n) {
        const std::uint8_t* c = data + at + n * unit;
        if (c[0] == 0 && (unit == 1 || c[1] == 0))
            return n;
    }
    return std::string::npos;
}

} // namespace

std::string TextOfWide(const std::uint8_t* data, std::size_t chars)
{
    // Units are read little-endian whatever the host's byte order.
    std::u16string units(chars, u'\0');
    for (std::size_t i = 0; i < chars; ++i)
        units[i] = static_cast<char16_t>(rtl::GetLE16(data + 2 * i));
    return TextOfUnits(std::move(units));
}

std::string TextOfNarrow(const std::uint8_t* data, std::size_t bytes)
{
    return rtl::DecodeStoredText(std::string_view(reinterpret_cast<const char*>(data), bytes));
}

// Each name is followed by a zero byte, and one more zero ends the list, so no names at all give
// the single byte 0.
TBytes BuildNameList(const std::vector<std::string>& names)
{
    TBytes bytes;
    for (const std::string& name : names) {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }
    bytes.push_back(0);
    return bytes;
}

// Example: {"ab"} gives 61 00 62 00 00 00 00 00: the units, the name's terminator, then the list's
// terminator.
TBytes BuildNameListW(const std::vector<std::string>& names)
{
    TBytes bytes;
    auto put = [&bytes](char16_t c) {
        bytes.resize(bytes.size() + 2);
        rtl::PutLE16(bytes.data() + bytes.size() - 2, c);
    };
    for (const std::string& name : names) {
        const std::u16string units = Utf16Of(name);
        // A reader takes a leading mark for one and drops it: a name that
        // begins with that character gets a mark of its own.
        if (units.size() > 1 && IsByteOrderMark(units[0]))
            put(0xFEFF);
        for (char16_t c : units)
            put(c);
        put(0);
    }
    put(0);
    return bytes;
}

// Walks names from offset until an empty one, which is the list's end. An offset at or past size,
// or a name whose terminator lies outside the block, clears names and returns false.
bool ParseNameList(const std::uint8_t* data, std::size_t size, std::size_t offset, bool wide,
                   std::vector<std::string>& names)
{
    names.clear();
    const std::size_t unit = wide ? 2 : 1;
    std::size_t at = offset;
    while (true) {
        std::size_t length = NameLength(data, size, at, unit);
        if (length == std::string::npos) {
            names.clear();
            return false;
        }
        if (length == 0)
            return true;
        names.push_back(wide ? TextOfWide(data + at, length) : TextOfNarrow(data + at, length));
        // Steps over the name and its terminator, both counted in units.
        at += (length + 1) * unit;
    }
}

// Only the first field, the list's offset, is set; all the others stay zero, including the wide
// flag at byte 16, so the list that follows the header is narrow.
TBytes BuildDropFiles(const std::vector<std::string>& names)
{
    TBytes bytes(DropFilesHeaderSize, 0);
    rtl::PutLE32(bytes.data(), DropFilesHeaderSize);
    TBytes list = BuildNameList(names);
    bytes.insert(bytes.end(), list.begin(), list.end());
    return bytes;
}

// An offset inside the header or past the block is refused, and a list with no names counts as a
// failure too.
bool ParseDropFiles(const std::uint8_t* data, std::size_t size, std::vector<std::string>& names)
{
    names.clear();
    if (!data || size < DropFilesHeaderSize)
        return false;
    const std::size_t offset = rtl::GetLE32(data);
    // Any nonzero value at byte 16 means UTF-16 names.
    const bool wide = rtl::GetLE32(data + 16) != 0;
    if (offset < DropFilesHeaderSize || offset > size)
        return false;
    return ParseNameList(data, size, offset, wide, names) && !names.empty();
}

// Each item starts with its 16-bit size, which counts those two bytes too, and a zero size ends
// the list; the result counts that terminator. Example: items of 6 and 4 bytes and then 00 00 give
// 12. It returns 0 for a size of 1, or when the terminator is not inside the block.
std::size_t ItemIdListSize(const std::uint8_t* data, std::size_t size)
{
    if (!data)
        return 0;
    std::size_t at = 0;
    while (at + 2 <= size) {
        std::uint16_t cb = rtl::GetLE16(data + at);
        if (cb == 0)
            return at + 2;
        if (cb < 2)
            return 0;
        at += cb;
    }
    return 0;
}

// The first field holds the number of lists minus one, then one offset per list from the block's
// start. Example: lists of 12 and 20 bytes give 1, 12 and 24, then the lists, 44 bytes in all. No
// lists give an empty block.
TBytes BuildCida(const std::vector<std::string>& lists)
{
    TBytes bytes;
    if (lists.empty())
        return bytes;
    AppendU32(bytes, static_cast<std::uint32_t>(lists.size() - 1));
    std::size_t offset = 4 * (lists.size() + 1);
    for (const std::string& list : lists) {
        AppendU32(bytes, static_cast<std::uint32_t>(offset));
        offset += list.size();
    }
    for (const std::string& list : lists)
        bytes.insert(bytes.end(), list.begin(), list.end());
    return bytes;
}

bool ParseCida(const std::uint8_t* data, std::size_t size, std::vector<std::string>& lists)
{
    lists.clear();
    if (!data || size < 4)
        return false;
    const std::uint64_t count = rtl::GetLE32(data);
    // count is 64-bit, so count + 2 cannot wrap; the block must hold the count field and count + 1
    // offsets, at least 12 bytes when count is 1.
    if ((count + 2) * 4 > size)
        return false;
    for (std::uint64_t i = 0; i <= count; ++i) {
        const std::size_t offset = rtl::GetLE32(data + 4 + 4 * i);
        // An offset at or past the end, or a list that ItemIdListSize rejects, gives length 0 and
        // fails the whole parse.
        const std::size_t length = offset < size ? ItemIdListSize(data + offset, size - offset) : 0;
        if (length == 0) {
            lists.clear();
            return false;
        }
        lists.emplace_back(reinterpret_cast<const char*>(data + offset), length);
    }
    return true;
}

TBytes BuildFileGroupDescriptor(const std::string& fileName, std::uint32_t flags)
{
    TBytes bytes(FileGroupDescriptorSize, 0);
    rtl::PutLE32(bytes.data(), 1);
    rtl::PutLE32(bytes.data() + 4, flags);
    // The name field is the last 260 bytes of the one descriptor. At most 259 bytes are copied, so
    // the zero-filled block always leaves it a terminator.
    const std::size_t nameAt = 4 + FileDescriptorSize - 260;
    std::memcpy(bytes.data() + nameAt, fileName.data(), std::min<std::size_t>(fileName.size(), 259));
    return bytes;
}

bool ParseFileGroupDescriptor(const std::uint8_t* data, std::size_t size, std::vector<std::string>& names)
{
    names.clear();
    if (!data || size < 4)
        return false;
    const std::uint64_t count = rtl::GetLE32(data);
    // size is at least 4 here, so size - 4 cannot wrap.
    if (count * FileDescriptorSize > size - 4)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t nameAt = 4 + i * FileDescriptorSize + FileDescriptorSize - 260;
        // The search is limited to the descriptor's 260-byte name field, which the check above
        // keeps inside the block. A field without a terminator fails every name.
        std::size_t length = NameLength(data, nameAt + 260, nameAt, 1);
        if (length == std::string::npos) {
            names.clear();
            return false;
        }
        names.push_back(TextOfNarrow(data + nameAt, length));
    }
    return true;
}

// Writes the bitmap as a BMP file and drops its 14-byte file header, which leaves the DIB: info
// header, colour table and bits.
TBytes DibOfBitmap(const TBitmap& bitmap)
{
    TMemoryStream stream;
    gfx::WriteBmp(stream, bitmap);
    const std::uint8_t* file = stream.Memory();
    const auto size = static_cast<std::size_t>(stream.Size());
    if (size <= 14)
        return {};
    return {file + 14, file + size};
}

// Returns where the pixel bits start in a BMP file, counting the 14-byte file header that
// BmpFileOfDib adds, or 0 when the header is not understood. Header sizes from 13 to 39 are
// refused.
std::size_t DibBitsOffset(const std::uint8_t* dib, std::size_t size)
{
    if (!dib || size < 12)
        return 0;
    const std::uint32_t headerSize = rtl::GetLE32(dib);
    if (headerSize < 12 || headerSize > size || (headerSize > 12 && headerSize < 40))
        return 0;
    std::uint32_t bits;
    std::uint32_t compression = 0;
    std::uint32_t used = 0;
    std::size_t entrySize = 4;
    if (headerSize == 12) { // the old core header keeps 3-byte colours
        bits = rtl::GetLE16(dib + 10);
        entrySize = 3;
    } else {
        // An info header: bit count at byte 14, compression at 16 and colours used at 32.
        bits = rtl::GetLE16(dib + 14);
        compression = rtl::GetLE32(dib + 16);
        used = rtl::GetLE32(dib + 32);
    }
    std::uint64_t colours = used;
    // A count of 0, or one larger than the bits allow, means a full table. Example: 8 bits with 0
    // used and a 40-byte header give 14 + 40 + 256 × 4 = 1078. Above 8 bits, the stored count
    // stands.
    if (bits <= 8 && (used == 0 || used > (1u << bits)))
        colours = std::uint64_t{1} << bits;
    std::uint64_t masks = 0;
    constexpr std::uint32_t BI_BITFIELDS = 3;
    constexpr std::uint32_t BI_ALPHABITFIELDS = 6;
    // Only a 40-byte header is followed by separate masks, three or four 32-bit ones; the larger
    // BMP headers carry their masks within themselves.
    if (headerSize == 40 && compression == BI_BITFIELDS)
        masks = 12;
    else if (headerSize == 40 && compression == BI_ALPHABITFIELDS)
        masks = 16;
    const std::uint64_t offset = 14 + std::uint64_t{headerSize} + colours * entrySize + masks;
    // Computed in 64 bits so that a huge colour count cannot wrap, and the offset must not lie
    // past the end of the file that would be built.
    return offset <= 14 + std::uint64_t{size} ? static_cast<std::size_t>(offset) : 0;
}

TBytes BmpFileOfDib(const std::uint8_t* dib, std::size_t size)
{
    const std::size_t offset = DibBitsOffset(dib, size);
    // The size check keeps size + 14 within the file header's 32-bit size field.
    if (offset == 0 || size > std::numeric_limits<std::uint32_t>::max() - 14)
        return {};
    TBytes file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    // File size at byte 2 and bits offset at byte 10; the reserved fields stay zero.
    rtl::PutLE32(file.data() + 2, static_cast<std::uint32_t>(size + 14));
    rtl::PutLE32(file.data() + 10, static_cast<std::uint32_t>(offset));
    file.insert(file.end(), dib, dib + size);
    return file;
}

} // namespace ui
