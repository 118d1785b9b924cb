// The joining of scanned frames into a picture: frame formats and bytes as a
// scanner device reports them. Each frame is a header (kind, depth, pixels
// and bytes per line, lines, byte count; little-endian 16-bit) and its bytes.
#include <cstddef>
#include <cstdint>

#include "platform/scanner/FramePicture.h"
#include "platform/scanner/Scanner.h"

namespace {

int Word(const uint8_t* p) { return p[0] | p[1] << 8; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scanner::TFramePicture picture;
    constexpr size_t HeaderSize = 10;
    while (size >= HeaderSize) {
        scanner::TFrameFormat format;
        format.Kind = static_cast<scanner::TFrameKind>(data[0] % 5);
        format.Depth = data[1];
        format.PixelsPerLine = Word(data + 2);
        format.BytesPerLine = Word(data + 4);
        format.Lines = static_cast<int16_t>(Word(data + 6));
        size_t count = static_cast<size_t>(Word(data + 8));
        data += HeaderSize;
        size -= HeaderSize;
        if (count > size)
            count = size;
        if (picture.BeginFrame(format) != scanner::StatusGood || picture.Append(data, count) != scanner::StatusGood)
            break;
        data += count;
        size -= count;
    }
    picture.BytesExpected();
    ui::GlobalFree(picture.MakeDib());
    return 0;
}
