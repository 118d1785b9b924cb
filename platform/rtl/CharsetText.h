#pragma once

// Text stored as bytes in the character set a font names by its charset
// number. The East Asian charsets store most characters in two bytes of
// their code page (128 Shift-JIS, 129 Hangul, 130 Johab, 134 GB2312,
// 136 Big5), read through the system's character conversion; every other
// charset is read as Windows-1252, one byte a character.

#include <cstddef>
#include <string_view>
#include <vector>

namespace rtl {

// One character of such text, and how many of the stored bytes it takes.
struct CharsetCharacter {
    char32_t Code = 0;
    std::size_t Bytes = 0;
    friend bool operator==(const CharsetCharacter&, const CharsetCharacter&) = default;
};

// The characters of `bytes` in the charset. A byte that begins no character
// of the code page (a lead byte without its trail, at the end or before a
// byte that cannot follow it) is U+FFFD, and the text goes on after it.
std::vector<CharsetCharacter> DecodeCharsetText(std::string_view bytes, int charset);

} // namespace rtl
