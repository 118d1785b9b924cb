/*
 * Joins the frames a scanner sends into one bottom-up bitmap block. BeginFrame checks each format
 * on its own and against the frames before; Append adds bytes to the latest frame, clamped to its
 * announced lines and to the largest block that may be handed out. Complete and Height decide
 * whether a block can be made, and MakeDib writes the header and colour table, then has CopyRow
 * turn each row of every frame into bitmap layout. Append needs a BeginFrame first, and MakeDib
 * gives a block only once Complete holds.
 */
#include "platform/scanner/FramePicture.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/scanner/Scanner.h"

namespace scanner {

namespace {

bool IsColourPass(TFrameKind kind)
{
    return kind == TFrameKind::Red || kind == TFrameKind::Green || kind == TFrameKind::Blue;
}

int SamplesPerPixel(TFrameKind kind) { return kind == TFrameKind::Rgb ? 3 : 1; }

// The bytes a line needs at least: a device that says it sends fewer would
// make the copy read past the line.
std::uint64_t LineBytesNeeded(const TFrameFormat& f)
{
    // Bits rounded up to whole bytes: RGB at 16 bits and 100 pixels needs 4800 bits, so 600 bytes;
    // 1-bit grey at 10 pixels needs (10 + 7) / 8 = 2.
    return (static_cast<std::uint64_t>(f.PixelsPerLine) * SamplesPerPixel(f.Kind) * f.Depth + 7) / 8;
}

bool Valid(const TFrameFormat& f)
{
    // Line art (1 bit) is accepted only for grey; RGB and the single colour passes need 8 or 16
    // bits.
    const bool depthShown = f.Kind == TFrameKind::Gray ? (f.Depth == 1 || f.Depth == 8 || f.Depth == 16)
                                                       : (f.Depth == 8 || f.Depth == 16);
    // BytesPerLine may exceed what the pixels need (padding at a line's end) but never fall short
    // of it.
    return depthShown && f.PixelsPerLine > 0 && f.BytesPerLine > 0 &&
        static_cast<std::uint64_t>(f.BytesPerLine) >= LineBytesNeeded(f);
}

// One sample of a line, as 8 bits: 16-bit samples come in the machine's
// byte order and keep their high byte.
std::uint8_t Sample(const std::uint8_t* line, std::size_t index, int depth)
{
    if (depth == 8)
        return line[index];
    std::uint16_t wide;
    // memcpy reads the two bytes without needing them aligned; index * 2 is the sample's byte
    // offset.
    std::memcpy(&wide, line + index * 2, 2);
    return static_cast<std::uint8_t>(wide >> 8);
}

// Blue first in the block.
std::size_t BlockChannel(TFrameKind kind)
{
    // Bitmap pixels are stored blue, green, red, so red goes to byte 2 and blue (the default) to
    // byte 0.
    switch (kind) {
    case TFrameKind::Red: return 2;
    case TFrameKind::Green: return 1;
    default: return 0;
    }
}

// Bitmap rows are padded to whole 4-byte words: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32
// = 8 words, so 32 bytes.
std::size_t DibStride(int width, int bits) { return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4; }

} // namespace

int TFramePicture::TFrame::Rows() const
{
    // Only whole lines count; a partial last line is left out, and a known line count caps the
    // result.
    const std::size_t whole = Bytes.size() / static_cast<std::size_t>(Format.BytesPerLine);
    const int rows = static_cast<int>(std::min<std::size_t>(whole, std::numeric_limits<int>::max()));
    return Format.Lines >= 0 ? std::min(rows, Format.Lines) : rows;
}

bool TFramePicture::Fits(const TFrameFormat& Format) const
{
    if (frames_.empty())
        return true;
    // Only a colour pass may follow a first frame, only when that first frame is a colour pass
    // too, and never a fourth.
    if (!IsColourPass(Format.Kind) || !IsColourPass(frames_.front().Format.Kind) || frames_.size() >= 3)
        return false;
    const TFrameFormat& first = frames_.front().Format;
    // Depth and width must match; BytesPerLine may differ, since each frame's lines are found with
    // its own line length.
    return Format.Depth == first.Depth && Format.PixelsPerLine == first.PixelsPerLine &&
        std::none_of(frames_.begin(), frames_.end(), [&](const TFrame& f) { return f.Format.Kind == Format.Kind; });
}

int TFramePicture::BeginFrame(const TFrameFormat& Format)
{
    if (!Valid(Format) || !Fits(Format))
        return StatusInvalid;
    frames_.push_back(TFrame{Format, {}});
    return StatusGood;
}

int TFramePicture::Append(const std::uint8_t* Data, std::size_t Size)
{
    if (frames_.empty())
        return StatusInvalid;
    TFrame& frame = frames_.back();
    // What a device sends beyond the lines it announced belongs to no line.
    if (frame.Format.Lines >= 0) {
        const std::uint64_t announced = static_cast<std::uint64_t>(frame.Format.BytesPerLine) *
            static_cast<std::uint64_t>(frame.Format.Lines);
        // For example, 100 bytes a line and 10 lines announced with 950 bytes held leave room for
        // 50, so 80 bytes offered store 50; a full frame takes nothing and still reports
        // StatusGood.
        const std::uint64_t room = announced > frame.Bytes.size() ? announced - frame.Bytes.size() : 0;
        Size = static_cast<std::size_t>(std::min<std::uint64_t>(Size, room));
    }
    // bytesRead_ sums every frame, so the limit holds for the whole picture, not for each frame.
    if (bytesRead_ + Size > ui::MaxGlobalBlock)
        return StatusNoMem;
    frame.Bytes.insert(frame.Bytes.end(), Data, Data + Size);
    bytesRead_ += Size;
    return StatusGood;
}

bool TFramePicture::Complete() const
{
    // One frame is whole unless it is a single colour; Fits lets only colour passes reach three
    // frames; no frames is never complete.
    if (frames_.size() == 1)
        return !IsColourPass(frames_.front().Format.Kind);
    return frames_.size() == 3;
}

std::uint64_t TFramePicture::BytesExpected() const
{
    if (frames_.empty())
        return 0;
    std::uint64_t total = 0;
    for (const TFrame& f : frames_) {
        // One frame of unknown length makes the whole size unknown.
        if (f.Format.Lines < 0)
            return 0;
        total += static_cast<std::uint64_t>(f.Format.BytesPerLine) * static_cast<std::uint64_t>(f.Format.Lines);
    }
    // The colours still to come are as large as the first one.
    if (IsColourPass(frames_.front().Format.Kind))
        total += (3 - frames_.size()) * static_cast<std::uint64_t>(frames_.front().Format.BytesPerLine) *
            static_cast<std::uint64_t>(frames_.front().Format.Lines);
    return total;
}

int TFramePicture::Height() const
{
    // The picture is as high as its shortest frame, so every row CopyRow reads exists in each
    // frame; no frames gives 0.
    int height = std::numeric_limits<int>::max();
    for (const TFrame& f : frames_)
        height = std::min(height, f.Rows());
    return frames_.empty() ? 0 : height;
}

void TFramePicture::CopyRow(int Row, std::uint8_t* To) const
{
    const TFrameFormat& first = frames_.front().Format;
    const int width = first.PixelsPerLine;
    // Each frame's line is found with that frame's own BytesPerLine.
    const auto lineOf = [Row](const TFrame& f) {
        return f.Bytes.data() + static_cast<std::size_t>(Row) * static_cast<std::size_t>(f.Format.BytesPerLine);
    };
    if (first.Kind == TFrameKind::Gray) {
        const std::uint8_t* line = lineOf(frames_.front());
        if (first.Depth == 1)
            std::memcpy(To, line, static_cast<std::size_t>(LineBytesNeeded(first)));
        else
            for (int x = 0; x < width; ++x)
                To[x] = Sample(line, static_cast<std::size_t>(x), first.Depth);
        return;
    }
    if (first.Kind == TFrameKind::Rgb) {
        const std::uint8_t* line = lineOf(frames_.front());
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x)
            for (std::size_t c = 0; c < 3; ++c)
                To[x * 3 + 2 - c] = Sample(line, x * 3 + c, first.Depth);
        return;
    }
    // Separate colour passes each fill their one byte of every pixel; with three frames all three
    // bytes are set.
    for (const TFrame& f : frames_) {
        const std::uint8_t* line = lineOf(f);
        const std::size_t channel = BlockChannel(f.Format.Kind);
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x)
            To[x * 3 + channel] = Sample(line, x, f.Format.Depth);
    }
}

HGLOBAL TFramePicture::MakeDib() const
{
    const int height = Complete() ? Height() : 0;
    if (height <= 0)
        return nullptr;
    const TFrameFormat& first = frames_.front().Format;
    const int width = first.PixelsPerLine;
    // Colour of any kind becomes 24 bits; grey stays 1 bit for line art, and 16-bit grey becomes 8
    // bits.
    const int bits = first.Kind != TFrameKind::Gray ? 24 : (first.Depth == 1 ? 1 : 8);
    const std::size_t stride = DibStride(width, bits);
    // A table of 2 entries for line art and 256 for grey makes the header 40 + 8 or 40 + 1024
    // bytes; 24-bit has none.
    const int colours = bits == 24 ? 0 : 1 << bits;
    const std::size_t header = 40 + static_cast<std::size_t>(colours) * 4;
    const std::size_t image = stride * static_cast<std::size_t>(height);
    // The division catches a product that wrapped round; the second test keeps header plus rows
    // inside the largest block.
    if (image / stride != static_cast<std::size_t>(height) || image > ui::MaxGlobalBlock - header)
        return nullptr;
    HGLOBAL block = ui::GlobalAlloc(GHND, header + image);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(ui::GlobalLock(block));
    const auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(bytes + at, &v, 4); };
    // The standard info header: size 40 at 0, width at 4, a positive height at 8 (rows bottom-up),
    // 1 plane at 12, bits per pixel at 14, image size at 20, colours used at 32.
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    bytes[12] = 1;
    bytes[14] = static_cast<std::uint8_t>(bits);
    put32(20, static_cast<std::uint32_t>(image));
    put32(32, static_cast<std::uint32_t>(colours));
    for (int i = 0; i < colours; ++i) {
        // Line art: a set bit is black.
        const int level = bits == 1 ? 255 * (1 - i) : i;
        // Blue, green and red all take the level; the fourth byte of each entry is not written
        // here.
        std::memset(bytes + 40 + static_cast<std::size_t>(i) * 4, level, 3);
    }
    for (int y = 0; y < height; ++y)
        CopyRow(y, bytes + header + static_cast<std::size_t>(height - 1 - y) * stride);
    ui::GlobalUnlock(block);
    return block;
}

} // namespace scanner
