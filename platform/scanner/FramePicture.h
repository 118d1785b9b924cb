#pragma once

// The frames of one scanned picture joined into a bitmap block: a grey or a
// colour frame, or the red, green and blue frames of a three-pass scanner in
// whatever order the device sends them. The block is a bottom-up
// device-independent bitmap (a 40-byte info header, the colour table, the
// rows): 1-bit line art and 8-bit grey keep their depth, 16-bit samples keep
// their high byte, colour becomes 24-bit blue, green, red. The formats and
// bytes come from the device, so nothing here trusts a size it was given.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/GlobalMemory.h"

namespace scanner {

// What a frame holds.
enum class TFrameKind : std::uint8_t { Gray, Rgb, Red, Green, Blue };

// A frame as the device describes it before sending it.
struct TFrameFormat {
    TFrameKind Kind = TFrameKind::Gray;
    int Depth = 8; // bits per sample
    int PixelsPerLine = 0;
    int BytesPerLine = 0;
    int Lines = -1; // -1: the device knows only at the end (a hand scanner)
    bool LastFrame = true;
};

class TFramePicture {
public:
    // Starts the next frame. A status of the scanner layer: StatusInvalid
    // for a format this cannot show or a frame that does not belong to the
    // frames before (another size or depth, a colour twice, a colour after
    // a whole picture).
    int BeginFrame(const TFrameFormat& Format);
    // The frame's next bytes; StatusNoMem when the picture would outgrow
    // any block that may be handed out.
    int Append(const std::uint8_t* Data, std::size_t Size);
    // All frames are there: a grey or colour frame, or all three colours.
    bool Complete() const;
    // Bytes read so far and the bytes the whole picture has (0 while the
    // device has not told: unknown lines, or colours still to come whose
    // number is not known yet).
    std::uint64_t BytesRead() const { return bytesRead_; }
    std::uint64_t BytesExpected() const;
    // The complete picture as a new block; nullptr when it is incomplete,
    // has no whole line or no block can be had.
    HGLOBAL MakeDib() const;

private:
    struct TFrame {
        TFrameFormat Format;
        std::vector<std::uint8_t> Bytes;
        int Rows() const;
    };
    bool Fits(const TFrameFormat& Format) const;
    int Height() const;
    void CopyRow(int Row, std::uint8_t* To) const;

    std::vector<TFrame> frames_;
    std::uint64_t bytesRead_ = 0;
};

} // namespace scanner
