/*
 * Converts between the program's UTF-8 text and Windows-1252 bytes, reads and writes file text
 * that is Windows-1252 unless it begins with the UTF-8 mark, and provides case mapping and a
 * German dictionary order. All UTF-8 input goes through ForEachChar, which yields each strictly
 * valid character, or each invalid byte alone with no code point. Each caller decides what an
 * invalid byte becomes: '?' in Utf8ToAnsi, the raw byte in case mapping, and its Windows-1252
 * character in DecodeFileText and in collation. Collation builds three keys per text (base letter,
 * case-folded and exact) and compares them in that order, with a shortcut for pure ASCII.
 */
#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace rtl {
namespace {

// Windows-1252 bytes 0x80..0x9F. The undefined bytes 0x81, 0x8D, 0x8F, 0x90
// and 0x9D keep their own value as C1 controls, as Windows itself maps them.
constexpr std::array<char32_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes outside 0x80..0x9F keep their own value as the code point, which holds for ASCII and for
// 0xA0..0xFF, where Windows-1252 agrees with Latin-1. For example, 0xE4 gives U+00E4.
char32_t AnsiByteToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControlRange[byte - 0x80];
    return byte;
}

// The inverse of AnsiByteToCodePoint. A code point below 0x80 or in 0xA0..0xFF is its own byte.
// Any other code point is searched for in the table, and a match at index i gives byte 0x80 + i; a
// code point found in neither place, such as U+0100, has no byte.
std::optional<unsigned char> CodePointToAnsiByte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    for (std::size_t i = 0; i < kHighControlRange.size(); ++i)
        if (kHighControlRange[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Uses as many bytes as the value needs. For example, U+00E4 is below 0x800, so it gives
// 0xC0|(0xE4>>6) = 0xC3 and 0x80|(0xE4&0x3F) = 0xA4.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one strict UTF-8 sequence at `pos` (no overlong forms, no
// surrogates, nothing above U+10FFFF) and advances `pos`; nullopt leaves `pos`
// unchanged.
std::optional<char32_t> DecodeUtf8(std::string_view s, std::size_t& pos)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // The caller must pass pos < s.size(), because the lead byte is read without a check.
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    // Each branch sets the sequence length, the payload bits of the lead byte and the smallest
    // code point that needs this length. A continuation byte (10xxxxxx) or a byte from 0xF8 up as
    // the lead falls through to nullopt.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // The length is checked before the loop, so no continuation byte is read past the end.
    if (s.size() - pos < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms; for example, 0xC0 0x80 decodes to 0, which is below
    // 0x80. Surrogates and values above U+10FFFF are also rejected, and pos moves only on success.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    pos += length;
    return cp;
}

// Calls fn(codePoint, rawBytes) for each character; an invalid byte is passed
// alone with nullopt so callers decide how to treat it.
template <typename Fn> void ForEachChar(std::string_view s, Fn&& fn)
{
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t start = pos;
        const std::optional<char32_t> cp = DecodeUtf8(s, pos);
        // An invalid byte is skipped on its own, so the loop always advances and the next byte
        // gets its own try; raw is then exactly that one byte.
        if (!cp)
            ++pos;
        fn(cp, s.substr(start, pos - start));
    }
}

char32_t UpperOf(char32_t cp)
{
    // Latin-1 lower-case letters in 0xE0..0xFE lie 0x20 above their capitals, with 0xF7 skipped.
    // 0xDF is below that range, so it stays as it is.
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7))
        return cp - 0x20;
    // These capitals lie outside Latin-1, so each needs its own mapping.
    switch (cp) {
    case 0xFF: return 0x178;  // ÿ
    case 0x161: return 0x160; // š
    case 0x153: return 0x152; // œ
    case 0x17E: return 0x17D; // ž
    default: return cp;
    }
}

char32_t LowerOf(char32_t cp)
{
    // The mirror of UpperOf: 0xC0..0xDE without 0xD7 move up by 0x20, and the four capitals
    // outside Latin-1 map back.
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
        return cp + 0x20;
    switch (cp) {
    case 0x178: return 0xFF;
    case 0x160: return 0x161;
    case 0x152: return 0x153;
    case 0x17D: return 0x17E;
    default: return cp;
    }
}

template <typename Map> std::string MapCase(std::string_view utf8, Map map)
{
    std::string out;
    out.reserve(utf8.size());
    // A valid character is re-encoded after mapping, while an invalid byte is copied as it is, so
    // invalid input keeps its bytes instead of turning into '?'.
    ForEachChar(utf8, [&](std::optional<char32_t> cp, std::string_view raw) {
        if (cp)
            AppendUtf8(out, map(*cp));
        else
            out += raw;
    });
    return out;
}

// The letter an accented upper-case Latin-1 letter sorts with, so that
// "Äpfel" comes between "Apfel" and "Birne" as a German reader expects.
char32_t BaseLetterOf(char32_t upper)
{
    // The table is indexed by upper - 0xC0 and holds one base letter per position; for example,
    // 0xC4 is index 4, which gives 'A'. 0xD7 is excluded.
    static constexpr char kLatin1Base[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTS";
    if (upper >= 0xC0 && upper <= 0xDF && upper != 0xD7)
        return static_cast<unsigned char>(kLatin1Base[upper - 0xC0]);
    switch (upper) {
    case 0x160: return 'S';
    case 0x17D: return 'Z';
    case 0x178: return 'Y';
    default: return upper;
    }
}

// The three strings are compared in turn, and a later one decides only when all earlier ones are
// equal.
struct CollationKey {
    std::u32string base;   // letters without accent or case; ß and Œ expanded
    std::u32string folded; // letters without case
    std::u32string exact;  // the characters themselves
};

CollationKey MakeCollationKey(std::string_view utf8)
{
    CollationKey key;
    ForEachChar(utf8, [&](std::optional<char32_t> cp, std::string_view raw) {
        // An invalid byte sorts as its Windows-1252 character.
        const char32_t c = cp ? *cp : AnsiByteToCodePoint(static_cast<unsigned char>(raw[0]));
        const char32_t upper = UpperOf(c);
        key.exact += c;
        key.folded += upper;
        // ß, Œ and Æ expand to two letters in the base key, so "Straße" and "Strasse" share the
        // base "STRASSE". The folded key then decides: 0xDF is above 'S', so "Strasse" sorts
        // first.
        if (upper == 0xDF)
            key.base += U"SS";
        else if (upper == 0x152)
            key.base += U"OE";
        else if (upper == 0xC6)
            key.base += U"AE";
        else
            key.base += BaseLetterOf(upper);
    });
    return key;
}

// Reduces any difference to -1, 0 or 1, because compare may return any magnitude.
int Sign(int value) { return (value > 0) - (value < 0); }

bool IsAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The same order as the full collation for text without accented letters,
// without building keys: there base letters and folded letters agree.
int CollateAscii(std::string_view a, std::string_view b, bool caseSensitive)
{
    // For ASCII, BaseLetterOf leaves the upper-case letter unchanged, so comparing upper-cased
    // bytes covers the base and folded levels at once. A text that is a prefix of the other sorts
    // first.
    const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; };
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (const int c = upper(a[i]) - upper(b[i]))
            return Sign(c);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Case decides last, by byte value, so "ABC" sorts before "abc", just as the exact key orders
    // them in Collate.
    return caseSensitive ? Sign(a.compare(b)) : 0;
}

int Collate(std::string_view a, std::string_view b, bool caseSensitive)
{
    // The shortcut needs both texts to be ASCII; one accented letter on either side builds full
    // keys for both.
    if (IsAscii(a) && IsAscii(b))
        return CollateAscii(a, b, caseSensitive);
    const CollationKey ka = MakeCollationKey(a);
    const CollationKey kb = MakeCollationKey(b);
    if (const int c = ka.base.compare(kb.base))
        return Sign(c);
    if (const int c = ka.folded.compare(kb.folded))
        return Sign(c);
    return caseSensitive ? Sign(ka.exact.compare(kb.exact)) : 0;
}

} // namespace

char32_t AnsiCodePoint(unsigned char byte) { return AnsiByteToCodePoint(byte); }

// Each byte maps to one character, so no input is rejected and the output is always valid UTF-8.
std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size());
    for (const char ch : ansi)
        AppendUtf8(out, AnsiByteToCodePoint(static_cast<unsigned char>(ch)));
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    // Plain ASCII reads the same in both encodings; most names and texts are.
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    ForEachChar(utf8, [&](std::optional<char32_t> cp, std::string_view) {
        // An invalid UTF-8 byte and a character with no Windows-1252 byte each become a single
        // '?'.
        const std::optional<unsigned char> byte = cp ? CodePointToAnsiByte(*cp) : std::nullopt;
        out += byte ? static_cast<char>(*byte) : '?';
    });
    return out;
}

std::string Utf8OfCodePoint(char32_t codePoint)
{
    std::string text;
    AppendUtf8(text, codePoint);
    return text;
}

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size())
        if (!DecodeUtf8(bytes, pos))
            return false;
    return true;
}

std::vector<std::size_t> Utf8CharacterStarts(std::string_view utf8)
{
    std::vector<std::size_t> starts;
    // Counts each byte that is not a continuation byte (10xxxxxx) as a start, without checking
    // validity. For example, "aä" (0x61 0xC3 0xA4) gives 0 and 1.
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    return starts;
}

bool FitsAnsi(std::string_view utf8)
{
    if (IsAscii(utf8))
        return true;
    bool fits = true;
    ForEachChar(utf8,
                [&](std::optional<char32_t> cp, std::string_view) { fits = fits && cp && CodePointToAnsiByte(*cp); });
    return fits;
}

std::string DecodeFileText(std::string_view bytes)
{
    // Without the mark the whole text is read as Windows-1252, even when its bytes would also be
    // valid UTF-8.
    if (!bytes.starts_with(Utf8Mark))
        return AnsiToUtf8(bytes);
    bytes.remove_prefix(Utf8Mark.size());
    std::string out;
    out.reserve(bytes.size());
    // Valid sequences are copied unchanged. For example, a lone 0xE4 after the mark is too short
    // for its three-byte form, so it becomes U+00E4, written as 0xC3 0xA4.
    ForEachChar(bytes, [&](std::optional<char32_t> cp, std::string_view raw) {
        if (cp)
            out += raw;
        else
            AppendUtf8(out, AnsiByteToCodePoint(static_cast<unsigned char>(raw[0])));
    });
    return out;
}

std::string EncodeFileText(std::string_view utf8)
{
    // An empty text fits and gives an empty result.
    if (FitsAnsi(utf8)) {
        std::string ansi = Utf8ToAnsi(utf8);
        // "ï»¿" in Windows-1252 are the bytes of the mark.
        if (!ansi.starts_with(Utf8Mark))
            return ansi;
    }
    // Text that does not fit, or whose Windows-1252 form would begin like the mark, is stored as
    // the mark followed by the unchanged UTF-8, which DecodeFileText reads back as it is.
    std::string marked(Utf8Mark);
    marked += utf8;
    return marked;
}

std::string DecodeStoredText(std::string_view bytes)
{
    // Validity alone decides, so a Windows-1252 text whose bytes happen to form valid UTF-8 is
    // taken as UTF-8.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return AnsiToUtf8(bytes);
}

std::string AnsiUpperCase(std::string_view utf8) { return MapCase(utf8, UpperOf); }

std::string AnsiLowerCase(std::string_view utf8) { return MapCase(utf8, LowerOf); }

// Both comparisons use Collate; they differ only in the final tie-break on the exact key.
int AnsiCompareStr(std::string_view a, std::string_view b) { return Collate(a, b, true); }

int AnsiCompareText(std::string_view a, std::string_view b) { return Collate(a, b, false); }

bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }

} // namespace rtl
