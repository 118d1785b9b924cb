#pragma once
// The inside of TMetafile: a metafile's bytes checked and cut into records
// once at loading (so playing never meets a record that leaves the file), and
// the two players that send the records of a format to a PlaybackDevice.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Types.h"
#include "platform/graphics/WorkMeter.h"

class TBitmap;
class TCanvas;

namespace gfx::metafile {

enum class Format { Wmf, Emf };

// One record: its type and where its parameters lie in the file's bytes
// (after the record's size and type fields).
struct Record {
    std::uint32_t Type = 0;
    std::size_t Offset = 0;
    std::size_t Size = 0;
};

// A checked metafile. Frame is the picture's box: the placeable box (or the
// window the records set) in logical units for WMF, the frame in
// reference-device pixels for EMF.
struct Document {
    Format Kind = Format::Wmf;
    std::vector<std::uint8_t> Bytes;
    std::vector<Record> Records;
    int Width = 0; // the natural size in screen pixels (96 per inch)
    int Height = 0;
    double FrameLeft = 0;
    double FrameTop = 0;
    double FrameWidth = 1;
    double FrameHeight = 1;
    int ObjectSlots = 0; // size of the object table the records use
    // Device units per millimetre: the reference device's pixels (EMF), the
    // placeable box's units (WMF).
    double PixelsPerMmX = 96 / 25.4;
    double PixelsPerMmY = 96 / 25.4;
};

// The German message a damaged file is refused with ("WMF" or "EMF").
std::string InvalidMetafileMessage(const char* formatName);

// Raise EInvalidGraphic for anything that is not a well-formed file of the
// format. Record counts and sizes are bounded by the file's own length.
std::shared_ptr<const Document> ParseWmf(std::vector<std::uint8_t> bytes);
std::shared_ptr<const Document> ParseEmf(std::vector<std::uint8_t> bytes);

// Play every record into `dest` (logical coordinates of the canvas); records
// the players do not know are passed over.
void PlayWmf(const Document& document, TCanvas& canvas, const TRect& dest);
void PlayEmf(const Document& document, TCanvas& canvas, const TRect& dest);

// A device-independent bitmap inside a record: header and colours, then the
// pixel rows at `bitsOffset` of the block. Rows stored bottom-up count a
// source rectangle from the bottom. No bitmap when the block is damaged, or
// once decoding it, which adds its work to the meter, has spent the meter:
// a few bytes may claim millions of pixels.
struct DibPicture {
    std::shared_ptr<TBitmap> Bitmap;
    bool BottomUp = true;
};
DibPicture ReadDib(const std::uint8_t* data, std::size_t size, std::size_t bitsOffset, gfx::WorkMeter* meter);

// A source rectangle's top row in the decoded (top-down) bitmap, in 64 bits:
// the rectangle's row and height come from the file and may lie anywhere.
std::int64_t DibSourceTop(const DibPicture& dib, std::int64_t y, std::int64_t height);

// Text a record stores as bytes in the selected font's charset (see
// rtl/CharsetText.h), as UTF-8, with the advances the record gives its bytes
// added up per character: a character of two bytes moves the pen by both.
// Without an advance for every byte there are none.
struct RecordText {
    std::string Text;
    std::vector<double> Advances;
};
RecordText DecodeRecordText(const std::uint8_t* bytes, std::size_t count, int charset,
                            const std::vector<double>& byteAdvances = {});

// Little-endian reads inside one record; a read past its end yields 0 and
// marks the reader failed, so a short record is passed over as a whole.
class RecordReader {
public:
    RecordReader(const Document& document, const Record& record)
        : data_(document.Bytes.data() + record.Offset), size_(record.Size)
    { }
    RecordReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) { }

    std::size_t Size() const { return size_; }
    bool Failed() const { return failed_; }
    bool Has(std::size_t offset, std::size_t count) const { return offset <= size_ && count <= size_ - offset; }
    const std::uint8_t* At(std::size_t offset, std::size_t count)
    {
        if (!Has(offset, count)) {
            failed_ = true;
            return nullptr;
        }
        return data_ + offset;
    }

    std::uint8_t U8(std::size_t offset)
    {
        const std::uint8_t* p = At(offset, 1);
        return p ? p[0] : 0;
    }
    std::uint16_t U16(std::size_t offset)
    {
        const std::uint8_t* p = At(offset, 2);
        return p ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : 0;
    }
    std::int16_t I16(std::size_t offset) { return static_cast<std::int16_t>(U16(offset)); }
    std::uint32_t U32(std::size_t offset)
    {
        const std::uint8_t* p = At(offset, 4);
        return p ? static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24)) : 0;
    }
    std::int32_t I32(std::size_t offset) { return static_cast<std::int32_t>(U32(offset)); }
    float F32(std::size_t offset);

private:
    const std::uint8_t* data_;
    std::size_t size_;
    bool failed_ = false;
};

} // namespace gfx::metafile
