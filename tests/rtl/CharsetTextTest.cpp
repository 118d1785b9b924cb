#include "platform/rtl/CharsetText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rtl::CharsetCharacter;

// Each East Asian charset reads its two-byte characters as one character
// of both bytes and its one-byte characters alone; every other charset reads
// Windows-1252, a byte a character.
TEST(CharsetText, EachCharsetReadsItsCodePage)
{
    struct Case {
        int charset;
        std::string bytes;
        std::vector<CharsetCharacter> expected;
    };
    const Case cases[] = {
        {128, "\x93\xFA\x96\x7B\x8C\xEA", {{U'日', 2}, {U'本', 2}, {U'語', 2}}},
        {128, "A\xB1z", {{U'A', 1}, {U'ｱ', 1}, {U'z', 1}}}, // a half-width kana is one byte
        {129, "\xC7\xD1\xB1\xB9", {{U'한', 2}, {U'국', 2}}},
        {130, "\xD0\x65\x8A\x82", {{U'한', 2}, {U'국', 2}}}, // a trail byte may be a Latin letter's
        {134, "\xD6\xD0\xCE\xC4!", {{U'中', 2}, {U'文', 2}, {U'!', 1}}},
        {136, "\xA4\xA4\xA4\xE5", {{U'中', 2}, {U'文', 2}}},
        {0, "\x93\xFA", {{U'“', 1}, {U'ú', 1}}},
        {238, "\xE4\x80", {{U'ä', 1}, {U'€', 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtl::DecodeCharsetText(c.bytes, c.charset), c.expected) << "charset " << c.charset;
}

// A lead byte without a trail that completes it stands for a replacement
// character, and the text goes on with the byte after it.
TEST(CharsetText, ALeadByteWithoutItsTrailIsReplaced)
{
    struct Case {
        int charset;
        std::string bytes;
        std::vector<CharsetCharacter> expected;
    };
    const Case cases[] = {
        {128, "A\x93", {{U'A', 1}, {U'\uFFFD', 1}}},
        {128, "\x81 B", {{U'\uFFFD', 1}, {U' ', 1}, {U'B', 1}}},
        {134, "\xD6", {{U'\uFFFD', 1}}},
        {136, "\xA4\x7F\xA4\xA4", {{U'\uFFFD', 1}, {U'\x7F', 1}, {U'中', 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtl::DecodeCharsetText(c.bytes, c.charset), c.expected) << "charset " << c.charset;
}

} // namespace
