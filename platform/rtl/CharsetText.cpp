#include "platform/rtl/CharsetText.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/rtl/CodePage.h"

namespace rtl {
namespace {

// The system's name of the code page behind an East Asian charset. Each of
// them stores a character in one byte or in a lead byte and a trail byte.
const char* CodePageOf(int charset)
{
    switch (charset) {
    case 128: return "CP932";
    case 129: return "CP949";
    case 130: return "JOHAB";
    case 134: return "CP936";
    case 136: return "CP950";
    default: return nullptr;
    }
}

constexpr char32_t Replacement = U'\uFFFD';

// A double-byte code page as the system's conversion reads it, learnt once
// for each single byte and for each pair as text first needs it, so that
// long text costs a table look-up a character.
class CodePageTable {
public:
    explicit CodePageTable(const char* name) : handle_(iconv_open("UTF-32LE", name))
    {
        if (!Open())
            return;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            singles_[b] = Convert(&byte, 1);
        }
    }
    ~CodePageTable()
    {
        if (Open())
            iconv_close(handle_);
    }
    CodePageTable(const CodePageTable&) = delete;
    CodePageTable& operator=(const CodePageTable&) = delete;

    bool Open() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // The character of a byte that stands alone; LeadByte for one that
    // begins a pair, Replacement for one that is neither.
    char32_t Single(unsigned char byte) const { return singles_[byte]; }

    // The character of a lead byte and a trail byte; Replacement when the
    // code page has none.
    char32_t Pair(unsigned char lead, unsigned char trail)
    {
        std::lock_guard guard(lock_);
        if (pairs_.empty())
            pairs_.assign(std::size_t{1} << 16, Unknown);
        char32_t& code = pairs_[(std::size_t{lead} << 8) | trail];
        if (code == Unknown) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            code = Convert(bytes, 2);
            if (code == LeadByte)
                code = Replacement;
        }
        return code;
    }

    static constexpr char32_t LeadByte = 0xFFFFFFFE;

private:
    static constexpr char32_t Unknown = 0xFFFFFFFF;

    // The first character the bytes make when they make whole characters;
    // LeadByte when they end inside one, Replacement when they make none.
    char32_t Convert(const char* at, std::size_t length)
    {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::array<char, 16> out{};
        char* in = const_cast<char*>(at);
        char* written = out.data();
        std::size_t inLeft = length, outLeft = out.size();
        const bool done = iconv(handle_, &in, &inLeft, &written, &outLeft) != static_cast<std::size_t>(-1);
        if (!done && errno == EINVAL)
            return LeadByte;
        if (!done || inLeft != 0 || written - out.data() < 4)
            return Replacement;
        const auto* b = reinterpret_cast<const unsigned char*>(out.data());
        return static_cast<char32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24));
    }

    iconv_t handle_;
    std::array<char32_t, 256> singles_{};
    std::mutex lock_;
    std::vector<char32_t> pairs_;
};

// The table of a charset's code page, made when first needed; none when the
// system cannot convert it.
CodePageTable* TableOf(int charset)
{
    static std::mutex lock;
    static std::array<std::unique_ptr<CodePageTable>, 256> tables;
    const char* name = CodePageOf(charset);
    if (!name)
        return nullptr;
    std::lock_guard guard(lock);
    auto& table = tables[static_cast<std::size_t>(charset)];
    if (!table)
        table = std::make_unique<CodePageTable>(name);
    return table->Open() ? table.get() : nullptr;
}

} // namespace

std::vector<CharsetCharacter> DecodeCharsetText(std::string_view bytes, int charset)
{
    std::vector<CharsetCharacter> text;
    text.reserve(bytes.size());
    CodePageTable* table = TableOf(charset);
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (!table) {
            text.push_back({AnsiCodePoint(byte), 1});
            ++at;
            continue;
        }
        const char32_t single = table->Single(byte);
        if (single != CodePageTable::LeadByte) {
            text.push_back({single, 1});
            ++at;
            continue;
        }
        const char32_t pair = at + 1 < bytes.size() ? table->Pair(byte, static_cast<unsigned char>(bytes[at + 1]))
                                                    : Replacement;
        // A lead byte without a trail the code page knows stands for itself,
        // and the byte after it begins the next character.
        text.push_back({pair, pair == Replacement ? std::size_t{1} : std::size_t{2}});
        at += pair == Replacement ? 1 : 2;
    }
    return text;
}

} // namespace rtl
