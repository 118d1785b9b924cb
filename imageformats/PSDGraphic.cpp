/*
 * Reads the flattened composite picture of a Photoshop file into the bitmap. CanLoad peeks at the
 * 26-byte header and puts the stream position back. ReadImageProperties fills FProperties from the
 * header, skips three length-prefixed sections and reads the compression word. LoadFromStream
 * calls it, rewinds to FStartPosition and walks the same path again: it configures the colour
 * converter from the header, reads the palette and bounds-checks the data against the stream
 * before any allocation. It then reads or PackBits-decodes every plane into one buffer and
 * converts or copies it row by row into the scan lines.
 */
#include "imageformats/PSDGraphic.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "imageformats/GraphicCompression.h"
#include "imageformats/GraphicStrings.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"

using namespace GraphicStrings;

IMPLEMENT_CLASS(TPSDGraphic)

namespace {

const char* const kFormatName = "PSD";
const char* const kInvalidFormatName = "PSD or PDD";

constexpr int kHeaderSize = 26;
// A PackBits packet of two bytes gives at most 128.
constexpr std::int64_t kMostBytesPerPackedByte = 64;

enum PsdMode {
    pmBitmap = 0,
    pmGrey = 1,
    pmIndexed = 2,
    pmRGB = 3,
    pmCMYK = 4,
    pmMultichannel = 7,
    pmDuotone = 8,
    pmLab = 9
};

struct PsdHeader {
    bool Signature = false;
    std::uint32_t Version = 0, Channels = 0, Height = 0, Width = 0, Depth = 0, Mode = 0;

    static PsdHeader Parse(const std::uint8_t* b)
    {
        PsdHeader h;
        // The comparison goes through toupper, so "8bps" passes as well; toupper leaves '8'
        // unchanged.
        h.Signature = std::toupper(b[0]) == '8' && std::toupper(b[1]) == 'B' && std::toupper(b[2]) == 'P' &&
            std::toupper(b[3]) == 'S';
        // Bytes 6 to 11 of the header are never read.
        h.Version = rtl::GetBE16(b + 4);
        h.Channels = rtl::GetBE16(b + 12);
        h.Height = rtl::GetBE32(b + 14);
        h.Width = rtl::GetBE32(b + 18);
        h.Depth = rtl::GetBE16(b + 22);
        h.Mode = rtl::GetBE16(b + 24);
        return h;
    }
};

bool ReadHeader(TStream& stream, PsdHeader& header)
{
    std::uint8_t bytes[kHeaderSize];
    if (stream.Read(bytes, kHeaderSize) != kHeaderSize)
        return false;
    header = PsdHeader::Parse(bytes);
    return true;
}

int PlaneCount(const PsdHeader& h)
{
    switch (h.Mode) {
    // An RGB picture with four or more channels takes its fourth channel as an alpha plane, and
    // any channels after that are ignored.
    case pmRGB: return h.Channels >= 4 ? 4 : 3;
    // Multichannel pictures use their first three channels, which SchemeOf reports as RGB.
    case pmMultichannel:
    case pmLab: return 3;
    case pmCMYK: return 4;
    default: return 1; // extra channels (alpha) of grey and indexed pictures are ignored
    }
}

TColorScheme SchemeOf(const PsdHeader& h)
{
    switch (h.Mode) {
    case pmBitmap:
    case pmGrey:
    case pmDuotone: return csG;
    case pmIndexed: return csIndexed;
    case pmRGB: return h.Channels >= 4 ? csRGBA : csRGB;
    case pmMultichannel: return csRGB;
    case pmCMYK: return csCMYK;
    case pmLab: return csCIELab;
    default: return csUnknown;
    }
}

} // namespace

bool TPSDGraphic::CanLoad(TStream& stream)
{
    const std::int64_t position = stream.Position();
    // The stream must hold strictly more than the header, so a stream of exactly 26 bytes is
    // refused.
    if (stream.Size() - position <= kHeaderSize)
        return false;
    PsdHeader h;
    const bool complete = ReadHeader(stream, h);
    // The position is restored whether or not the read succeeded, so probing leaves the stream
    // untouched.
    stream.SetPosition(position);
    return complete && h.Signature && h.Version == 1;
}

bool TPSDGraphic::ReadImageProperties(TStream& stream, int imageIndex)
{
    TFormatGraphic::ReadImageProperties(stream, imageIndex);
    PsdHeader h;
    if (!ReadHeader(stream, h) || !h.Signature)
        return false;
    // Later versions (the large document format) lay out the sections and
    // the row table with wider numbers: read as this version, they give a
    // wrong picture.
    FProperties.Version = h.Version;
    // Version is stored before this check so that LoadFromStream can report an unsupported version
    // instead of an invalid file.
    if (h.Version != 1)
        return false;
    FProperties.Options = TImageOptions{ioBigEndian};
    if (h.Mode == pmBitmap)
        FProperties.Options.Include(ioMinIsWhite);
    // Depth and channel counts are clamped to fit the 8-bit property fields; with 16 bits and 4
    // samples, BitsPerPixel is 64.
    FProperties.BitsPerSample = static_cast<std::uint8_t>(std::min<std::uint32_t>(h.Depth, 255));
    FProperties.ChannelCount = static_cast<std::uint8_t>(std::min<std::uint32_t>(h.Channels, 255));
    FProperties.SamplesPerPixel = static_cast<std::uint8_t>(std::min<std::uint32_t>(h.Channels, 4));
    FProperties.BitsPerPixel = static_cast<std::uint8_t>(FProperties.BitsPerSample * FProperties.SamplesPerPixel);
    FProperties.ColorScheme = SchemeOf(h);
    FProperties.Width = h.Width;
    FProperties.Height = h.Height;
    // The three sections are colour data, resources and layers; each starts with a 32-bit
    // big-endian length, and the seeks are not checked here.
    for (int section = 0; section < 3; ++section) {
        std::uint8_t length[4];
        if (stream.Read(length, 4) != 4)
            return false;
        stream.Seek(rtl::GetBE32(length), soFromCurrent);
    }
    std::uint8_t compression[2] = {};
    if (stream.Read(compression, 2) != 2)
        return false;
    // Any word other than 1 is reported as ctNone, although LoadFromStream refuses words above 1.
    FProperties.Compression = rtl::GetBE16(compression) == 1 ? ctPackedBits : ctNone;
    return true;
}

std::vector<std::uint16_t> TPSDGraphic::ReadRowLengths(TStream& stream, std::int64_t entries, std::int64_t rows,
                                                       std::int64_t rowBytes)
{
    // The table holds one 16-bit entry for every row of every channel, but only the first `rows`
    // entries are kept.
    const std::int64_t tableBytes = entries * 2;
    if (tableBytes > stream.Size() - stream.Position())
        RaiseError(rrTruncated, gesStreamReadError, kFormatName);
    std::vector<std::uint8_t> table(static_cast<std::size_t>(tableBytes));
    ReadOrFail(stream, table.data(), tableBytes, kFormatName);
    std::vector<std::uint16_t> lengths(static_cast<std::size_t>(rows));
    std::int64_t packedBytes = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        lengths[i] = rtl::GetBE16(&table[2 * i]);
        // For example, with rowBytes 1000 a length of 15 is refused (960 < 1000), while 16 is
        // accepted (1024).
        if (lengths[i] * kMostBytesPerPackedByte < rowBytes)
            RaiseError(rrCompressedData, gesStreamReadError, kFormatName);
        packedBytes += lengths[i];
    }
    // The packed rows that are used must fit in the bytes left after the table.
    if (packedBytes > stream.Size() - stream.Position())
        RaiseError(rrTruncated, gesStreamReadError, kFormatName);
    return lengths;
}

void TPSDGraphic::DecodeRows(TStream& stream, const std::vector<std::uint16_t>& rowLengths, std::uint8_t* pixels,
                             std::int64_t rowBytes)
{
    std::int64_t packedBytes = 0;
    for (const std::uint16_t length : rowLengths)
        packedBytes += length;
    // All packed rows are read in one call and then decoded from memory.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(packedBytes));
    ReadOrFail(stream, data.data(), packedBytes, kFormatName);
    TPackbitsRLEDecoder decoder;
    const std::uint8_t* source = data.data();
    for (std::size_t row = 0; row < rowLengths.size(); ++row) {
        const std::uint8_t* rowSource = source;
        // Plane c's rows follow all of plane c-1's, so table row c*height+y lands at
        // c*planeBytes+y*rowBytes, where the transfer loop looks for it.
        std::uint8_t* dest = pixels + static_cast<std::int64_t>(row) * rowBytes;
        // A row that decodes to fewer than rowBytes bytes counts as damaged data.
        if (decoder.Decode(rowSource, dest, rowLengths[row], static_cast<int>(rowBytes)) < rowBytes)
            RaiseError(rrCompressedData, gesStreamReadError, kFormatName);
        // The source advances by the table's length, not by what the decoder consumed, so each row
        // starts where the table puts it.
        source += rowLengths[row];
    }
}

void TPSDGraphic::LoadFromStream(TStream& stream)
{
    BeginLoad(stream);
    if (!ReadImageProperties(stream, 0)) {
        // A well-formed header with a version above 1 is reported as unsupported, and every other
        // failure as an invalid PSD or PDD.
        if (FProperties.Version > 1)
            RaiseError(rrHeader, gesUnsupportedImage, kFormatName);
        RaiseError(rrHeader, gesInvalidImage, kInvalidFormatName);
    }
    // ReadImageProperties has already consumed the header and sections, so the whole layout is
    // parsed again from the start.
    stream.SetPosition(FStartPosition);
    FProgressArea = Rect(0, 0, static_cast<int>(FProperties.Width), 1);
    ProgressStart(gesPreparing);

    PsdHeader h;
    ReadHeader(stream, h);
    const bool bitmap = h.Mode == pmBitmap;
    const int planes = PlaneCount(h);
    // For example, a Lab picture with 2 channels, or a bitmap with depth 8, is refused here.
    if (FProperties.ColorScheme == csUnknown || h.Channels < static_cast<std::uint32_t>(planes) ||
        (bitmap ? h.Depth != 1 : h.Depth != 8 && h.Depth != 16))
        RaiseError(rrColorFormat, gesInvalidColorFormat, kFormatName);
    const std::uint32_t width = h.Width, height = h.Height;
    // Keeps the plane size below 2^63 (the bitmap's budget is far smaller).
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        RaiseError(rrPictureSize, gesInvalidImage, kInvalidFormatName);
    // A 10-pixel-wide bitmap gives 2 bytes a row, and 10 pixels at 16 bits give 20.
    const std::int64_t rowBytes = bitmap ? (std::int64_t{width} + 7) / 8 : std::int64_t{width} * (h.Depth / 8);

    TColorManager& converter = *FConverter;
    if (!bitmap) {
        // 16-bit samples are stored big-endian, hence the byte swap; bitmaps skip the converter
        // and are copied as they are.
        converter.SourceOptions = TConvertOptions{coNeedByteSwap};
        if (h.Mode == pmLab) {
            converter.SourceOptions.Include(coLabByteRange);
            converter.SourceOptions.Include(coLabChromaOffset);
        }
        converter.TargetOptions = {};
        converter.SetSourceBitsPerSample(static_cast<std::uint8_t>(h.Depth));
        converter.SetTargetBitsPerSample(8);
        converter.SetSourceSamplesPerPixel(static_cast<std::uint8_t>(planes));
        // CMYK is converted down to three target samples, so it becomes BGR.
        converter.SetTargetSamplesPerPixel(static_cast<std::uint8_t>(h.Mode == pmCMYK ? 3 : planes));
        converter.SetSourceColorScheme(FProperties.ColorScheme);
        const TColorScheme scheme = FProperties.ColorScheme;
        converter.SetTargetColorScheme(scheme == csG || scheme == csIndexed ? scheme
                                           : scheme == csRGBA               ? csBGRA
                                                                            : csBGR);
    }

    // Colour mode data: the palette of indexed pictures.
    std::uint8_t word[4];
    ReadOrFail(stream, word, 4, kFormatName);
    const std::uint32_t colorDataLength = rtl::GetBE32(word);
    std::vector<std::uint8_t> colorData;
    if (h.Mode == pmIndexed) {
        // The palette holds 1 to 256 entries of three bytes each; bytes beyond a multiple of 3 are
        // ignored.
        if (colorDataLength < 3 || colorDataLength > 768)
            RaiseError(rrPalette, gesInvalidPalette, kFormatName);
        colorData.resize(colorDataLength);
        ReadOrFail(stream, colorData.data(), colorDataLength, kFormatName);
    } else {
        stream.Seek(colorDataLength, soFromCurrent);
    }
    // The two remaining sections, resources and layers, are skipped by their lengths.
    for (int section = 0; section < 2; ++section) {
        ReadOrFail(stream, word, 4, kFormatName);
        stream.Seek(rtl::GetBE32(word), soFromCurrent);
    }
    ReadOrFail(stream, word, 2, kFormatName);
    // Other words name compressions this reader does not know (zip): their
    // data read as raw samples would pass noise off as the picture.
    if (rtl::GetBE16(word) > 1)
        throw EImageRefused(rrCompression, Format(gesUnsupportedFeature, gesCompressionScheme, kFormatName));

    // Before anything is allocated: the planes must fit in what the stream
    // holds, and so must the rows of a PackBits table.
    const std::int64_t planeBytes = rowBytes * height;
    // Only what is left after the compression word counts toward the data size.
    const std::int64_t dataSize = stream.Size() - stream.Position();
    const bool packed = FProperties.Compression == ctPackedBits;
    // Each plane must fit in its share of the remaining data, or in 64 times that share when
    // packed: with 1000 bytes left, 3 packed planes may hold up to 21333 bytes each. A width or
    // height of 0 is refused here as well.
    if (width == 0 || height == 0 || planeBytes > (packed ? dataSize * kMostBytesPerPackedByte : dataSize) / planes)
        RaiseError(rrDataTooShort, gesStreamReadError, kFormatName);
    // Rows are counted over all channels so that the table is read to its end and the packed data
    // follows it.
    const std::vector<std::uint16_t> rowLengths = packed
        ? ReadRowLengths(stream, std::int64_t{height} * h.Channels, std::int64_t{height} * planes, rowBytes)
        : std::vector<std::uint16_t>();
    SetupBitmap(width, height, bitmap ? pf1bit : converter.GetPixelFormat(1), kFormatName);
    if (bitmap) {
        // Bit 0 maps to white and bit 1 to black, which matches ioMinIsWhite.
        SetPalette({0xFFFFFF, 0x000000});
    } else if (h.Mode == pmIndexed) {
        // The palette is stored planar, with all reds first, then all greens, then all blues: with
        // 256 colours, entry i takes bytes i, 256+i and 512+i.
        const std::uint32_t count = colorDataLength / 3;
        TPaletteEntries palette;
        for (std::uint32_t i = 0; i < count; ++i)
            palette.push_back(
                static_cast<std::uint32_t>(colorData[i] << 16 | colorData[count + i] << 8 | colorData[2 * count + i]));
        // Short palettes are padded to 256 entries with black.
        palette.resize(256, 0);
        SetPalette(palette);
    } else if (FProperties.ColorScheme == csG) {
        SetPalette(converter.CreateGrayscalePalette(false));
    }
    ProgressEnd();

    ProgressStart(gesLoadingData);
    // The buffer holds all planes back to back, each one planeBytes long.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(planeBytes * planes));
    if (packed)
        DecodeRows(stream, rowLengths, pixels.data(), rowBytes);
    else
        ReadOrFail(stream, pixels.data(), static_cast<std::int64_t>(pixels.size()), kFormatName);
    ProgressEnd();

    ProgressStart(gesTransfering);
    // Every byte is inverted, so 255 becomes 0; for 16-bit samples, inverting both bytes gives
    // 65535 minus the sample.
    if (h.Mode == pmCMYK)
        for (std::uint8_t& b : pixels)
            b = static_cast<std::uint8_t>(255 - b);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Slots past `planes` stay null, and ConvertRow is told how many are used.
        const void* sources[4] = {};
        for (int c = 0; c < planes; ++c)
            sources[c] = pixels.data() + c * planeBytes + y * rowBytes;
        // Bitmap rows are copied unchanged, since they are already packed 1-bit data.
        if (bitmap)
            std::copy_n(static_cast<const std::uint8_t*>(sources[0]), rowBytes, ScanLine(static_cast<int>(y)));
        else
            converter.ConvertRow(sources, planes, ScanLine(static_cast<int>(y)), width);
        ProgressRow(y, height);
    }
    ProgressEnd();
}
