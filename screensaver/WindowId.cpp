/*
 * Turns window ids given as text into 32-bit numbers, either decimal or hexadecimal after "0x" or
 * "0X". ParseWindowNumber also accepts a leading sign, and a negative value wraps modulo 2^32, so
 * "-1" gives 0xFFFFFFFF. Empty text, any character that is not a digit, or a value above 32 bits
 * gives nothing.
 */
#include "screensaver/WindowId.h"

namespace WindowId {

namespace {

constexpr std::uint64_t Largest = 0xFFFFFFFFu;

// The value of one digit in the base; nothing for a character that is none.
std::optional<unsigned> DigitValue(char c, unsigned base)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (base == 16 && c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (base == 16 && c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> ParseWindowId(std::string_view Text)
{
    unsigned base = 10;
    // The size check keeps a lone "0" decimal zero, while "0x" on its own leaves empty text and is
    // rejected.
    if (Text.size() > 1 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
        base = 16;
        Text.remove_prefix(2);
    }
    if (Text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : Text) {
        const std::optional<unsigned> digit = DigitValue(c, base);
        if (!digit)
            return std::nullopt;
        value = value * base + *digit;
        // Checking after every digit keeps the 64-bit value from overflowing, since at most
        // 0xFFFFFFFF * 16 + 15 is ever reached.
        if (value > Largest)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> ParseWindowNumber(std::string_view Text)
{
    const bool negative = !Text.empty() && Text[0] == '-';
    if (!Text.empty() && (Text[0] == '-' || Text[0] == '+'))
        Text.remove_prefix(1);
    const std::optional<std::uint32_t> value = ParseWindowId(Text);
    if (!value)
        return std::nullopt;
    // For example, "-5" gives 0u - 5 = 4294967291.
    return negative ? static_cast<std::uint32_t>(0u - *value) : *value;
}

} // namespace WindowId
