#pragma once
// Helpers of the reader tests: loading a picture from bytes in memory (shared
// with the other picture tests), the reason and message of a refusal,
// integers, LZW codes and zlib data for hand-made files.
#include <zlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "imageformats/Refusal.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/support/LoadBytes.h"

namespace imagetest {

using Bytes = std::vector<std::uint8_t>;

using testenv::LoadBytes;

// The reason a reader refuses the bytes for (its name, "rrTruncated"), or
// "no refusal".
template <class Reader> std::string RefusalOf(const Bytes& bytes)
{
    try {
        LoadBytes<Reader>(bytes);
    } catch (const EImageRefused& e) {
        return RefusalReasonName(e.Reason);
    }
    return "no refusal";
}

// The picture error's message, or "no error".
template <class Reader> std::string LoadErrorOf(const Bytes& bytes)
{
    try {
        LoadBytes<Reader>(bytes);
    } catch (const EInvalidGraphic& e) {
        return e.Message;
    }
    return "no error";
}

// Integers appended to a hand-made file in the format's byte order.
inline void AppendLE16(Bytes& b, std::uint16_t v)
{
    b.resize(b.size() + 2);
    rtl::PutLE16(&b[b.size() - 2], v);
}
inline void AppendLE32(Bytes& b, std::uint32_t v)
{
    b.resize(b.size() + 4);
    rtl::PutLE32(&b[b.size() - 4], v);
}
inline void AppendBE32(Bytes& b, std::uint32_t v)
{
    b.resize(b.size() + 4);
    rtl::PutBE32(&b[b.size() - 4], v);
}

// LZW codes, each with its width in bits, packed into bytes.
enum class BitOrder { LsbFirst, MsbFirst };
inline Bytes PackCodes(const std::vector<std::pair<unsigned, int>>& codes, BitOrder order)
{
    Bytes out;
    std::uint64_t bits = 0;
    int count = 0;
    for (auto [code, width] : codes) {
        if (order == BitOrder::MsbFirst)
            bits = bits << width | code;
        else
            bits |= std::uint64_t{code} << count;
        count += width;
        for (; count >= 8; count -= 8)
            if (order == BitOrder::MsbFirst) {
                out.push_back(static_cast<std::uint8_t>(bits >> (count - 8)));
            } else {
                out.push_back(static_cast<std::uint8_t>(bits));
                bits >>= 8;
            }
    }
    if (count > 0)
        out.push_back(static_cast<std::uint8_t>(order == BitOrder::MsbFirst ? bits << (8 - count) : bits));
    return out;
}

// A writer's LZW of `data` (bytes below 2^rootBits): a clear code first and
// again before the table is full, the codes widened as the table grows, the
// end code last. With `earlyChange` the width grows one code early for the
// reader, as TIFF writers do; without, as in GIF and the first TIFF writers.
inline Bytes EncodeLzw(const Bytes& data, unsigned rootBits, BitOrder order, bool earlyChange)
{
    const unsigned clear = 1u << rootBits, firstFree = clear + 2;
    const int firstWidth = static_cast<int>(rootBits) + 1;
    std::vector<std::pair<unsigned, int>> codes;
    std::map<std::pair<unsigned, std::uint8_t>, unsigned> table;
    int width = firstWidth;
    unsigned freeCode = firstFree;
    auto emit = [&](unsigned code) { codes.emplace_back(code, width); };
    auto grow = [&] {
        ++freeCode;
        if (freeCode == 4093) {
            emit(clear);
            table.clear();
            freeCode = firstFree;
            width = firstWidth;
        } else if (freeCode == (1u << width) + (earlyChange ? 0 : 1) && width < 12) {
            ++width;
        }
    };
    emit(clear);
    unsigned current = data[0];
    for (std::size_t i = 1; i < data.size(); ++i) {
        const auto found = table.find({current, data[i]});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        emit(current);
        table[{current, data[i]}] = freeCode;
        grow();
        current = data[i];
    }
    emit(current);
    grow();
    emit(clear + 1);
    return PackCodes(codes, order);
}

inline Bytes Deflate(const Bytes& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

} // namespace imagetest
