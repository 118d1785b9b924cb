#pragma once

// A picture read from bytes made in the test, as its reader meets a file: the
// bytes in a memory stream, read from their start. Shared by the tests of
// every reader (bitmaps, icons, metafiles, JPEG and the format library).

#include <cstdint>
#include <iterator>
#include <memory>

#include "platform/rtl/Streams.h"

namespace testenv {

// Any contiguous bytes: a byte vector, an array or a string.
template <typename Bytes> void PutBytes(TMemoryStream& stream, const Bytes& bytes)
{
    if (std::size(bytes) != 0)
        stream.WriteBuffer(std::data(bytes), static_cast<std::int64_t>(std::size(bytes)));
    stream.SetPosition(0);
}

template <typename Graphic, typename Bytes> void LoadBytesInto(Graphic& graphic, const Bytes& bytes)
{
    TMemoryStream stream;
    PutBytes(stream, bytes);
    graphic.LoadFromStream(stream);
}

template <typename Graphic, typename Bytes> std::unique_ptr<Graphic> LoadBytes(const Bytes& bytes)
{
    auto graphic = std::make_unique<Graphic>();
    LoadBytesInto(*graphic, bytes);
    return graphic;
}

} // namespace testenv
