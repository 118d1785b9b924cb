// The TIFF reader on hand-made directories for the damaged cases and the
// runs and strips no tool writes, checked against libtiff's own decode where
// it reads them; the EPS preview reader on ImageMagick's binary EPS (the
// files tools write: ReaderConformanceTest).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

#include "ImageTools.h"
#include "ReaderTestTools.h"
#include "imageformats/TIFFGraphic.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/PictureWarnings.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"

using namespace imagetest;

namespace {

// Reports whether every outside tool the EPS preview test needs is present: ImageMagick, libtiff's
// tiffcp, pamtotiff, and a Python 3 that can import PIL. If any one is missing, that test skips.
bool HaveTools()
{
    return HaveTool(kMagick) && HaveTool("tiffcp") && HaveTool("pamtotiff") &&
        RunShell("/usr/bin/python3 -c 'import PIL'");
}

// ---- hand-made files -------------------------------------------------------

auto Load(const Bytes& bytes) { return LoadBytes<TTIFFGraphic>(bytes); }
// Gives the picture error's message, or "no error" when the bytes load; the damaged-directory
// cases compare it with the exact German text.
std::string LoadError(const Bytes& bytes) { return LoadErrorOf<TTIFFGraphic>(bytes); }

// A little-endian TIFF: header, pixel data at 8, then one directory.
struct TiffBuilder {
    // The bytes behind the 8-byte header, so the first of them sits at file offset 8, which is
    // where the strip offset tags of these tests point.
    Bytes Data;
    // Written out in insertion order and never sorted, so a damage step can append a tag after 279
    // and the directory keeps that order.
    std::vector<std::array<std::uint32_t, 4>> Entries; // tag, type, count, value

    explicit TiffBuilder(Bytes pixels) : Data(std::move(pixels)) { }
    // Returns the builder itself so that tags can be chained; the value goes into the entry's
    // 4-byte field as it stands, never to a separate place.
    TiffBuilder& Tag(std::uint32_t tag, std::uint32_t type, std::uint32_t count, std::uint32_t value)
    {
        Entries.push_back({tag, type, count, value});
        return *this;
    }
    // Lays the file out as header, data, an optional pad byte, then the single directory, and
    // patches the header to point at that directory.
    Bytes Build() const
    {
        Bytes b = {'I', 'I', 42, 0, 0, 0, 0, 0};
        b.insert(b.end(), Data.begin(), Data.end());
        // Keeps the directory on an even offset, as TIFF requires of directories; only data of odd
        // length gets the extra byte.
        if (b.size() % 2)
            b.push_back(0);
        const std::uint32_t ifd = static_cast<std::uint32_t>(b.size());
        rtl::PutLE32(&b[4], ifd);
        auto put = [&](std::uint32_t v, int bytes) {
            if (bytes == 2)
                AppendLE16(b, static_cast<std::uint16_t>(v));
            else
                AppendLE32(b, v);
        };
        // Each entry takes 12 bytes: tag and type as 16-bit words, count and value as 32-bit
        // words. A SHORT value written as a little-endian 32-bit word lands in the field's first
        // two bytes, which is where a reader looks for it.
        put(static_cast<std::uint32_t>(Entries.size()), 2);
        for (const auto& e : Entries) {
            put(e[0], 2);
            put(e[1], 2);
            put(e[2], 4);
            put(e[3], 4);
        }
        // A next-directory offset of 0 ends the chain after this one directory.
        put(0, 4);
        return b;
    }
};

// 3 x 2 grey, 8 bits, one strip at offset 8.
TiffBuilder Grey3x2()
{
    // Tag returns a reference into the temporary, so the move hands its contents to the returned
    // builder instead of copying them. The entry indices 0 to 7 (width, height, bits, compression,
    // photometric, offsets, rows per strip, byte counts) are what the tests below patch or erase.
    return std::move(TiffBuilder({10, 20, 30, 40, 50, 60})
                         .Tag(256, 3, 1, 3)
                         .Tag(257, 3, 1, 2)
                         .Tag(258, 3, 1, 8)
                         .Tag(259, 3, 1, 1)
                         .Tag(262, 3, 1, 1)
                         .Tag(273, 4, 1, 8)
                         .Tag(278, 3, 1, 2)
                         .Tag(279, 4, 1, 6));
}

// Strips laid out behind the 8-byte header, then the tables of their
// offsets and byte counts (the values of tags 273 and 279).
struct StripLayout {
    Bytes Data;
    std::uint32_t OffsetsAt = 0, CountsAt = 0;
};

// Example: strips of 5 and 3 bytes get offsets 8 and 13, the offset table goes at 16 and the count
// table at 24. No padding is put between the parts.
StripLayout LayOutStrips(const std::vector<Bytes>& strips)
{
    StripLayout layout;
    std::vector<std::uint32_t> offsets;
    for (const Bytes& strip : strips) {
        // The 8 is the header; the layout's Data is meant to be the TiffBuilder's pixels, which
        // start right behind it.
        offsets.push_back(static_cast<std::uint32_t>(8 + layout.Data.size()));
        layout.Data.insert(layout.Data.end(), strip.begin(), strip.end());
    }
    layout.OffsetsAt = static_cast<std::uint32_t>(8 + layout.Data.size());
    for (const std::uint32_t offset : offsets)
        AppendLE32(layout.Data, offset);
    layout.CountsAt = static_cast<std::uint32_t>(8 + layout.Data.size());
    for (const Bytes& strip : strips)
        AppendLE32(layout.Data, static_cast<std::uint32_t>(strip.size()));
    return layout;
}

TEST(TIFFReader, RowsPerStripBeyondTheHeightAndAStripEndingAtTheFileEnd)
{
    // RowsPerStrip 1000 and a byte count beyond the data: the strip holds what
    // the image needs and what the file has.
    TiffBuilder t = Grey3x2();
    // Entry 6 is RowsPerStrip and entry 7 the strip's byte count: 1000 rows and 600 bytes, against
    // 6 bytes of data in the file.
    t.Entries[6][3] = 1000;
    t.Entries[7][3] = 600;
    auto tiff = Load(t.Build());
    EXPECT_EQ(tiff->ScanLine(1)[2], 60);
    // The last pixel's grey 60 (0x3C) shows up as the same value in all three palette channels.
    EXPECT_EQ(tiff->Palette()[60], 0x3C3C3Cu);
}

TEST(TIFFReader, ADirectoryWithoutACompressionTagHoldsItsStripsAsTheyAre)
{
    TiffBuilder t = Grey3x2();
    // Entry 3 is the compression tag. Without it the reader still has to take the strip as
    // uncompressed bytes.
    t.Entries.erase(t.Entries.begin() + 3);
    auto tiff = Load(t.Build());
    ASSERT_EQ(tiff->Width(), 3);
    EXPECT_EQ(Bytes(tiff->ScanLine(0), tiff->ScanLine(0) + 3), (Bytes{10, 20, 30}));
    EXPECT_EQ(Bytes(tiff->ScanLine(1), tiff->ScanLine(1) + 3), (Bytes{40, 50, 60}));
}

TEST(TIFFReader, PackedRgbStripCutShortLeavesItsUnfinishedRowsBlack)
{
    // 4 x 3 RGB, one PackBits strip: a literal for the first row, then one
    // for the second row that the strip's byte count cuts after 5 bytes.
    Bytes packed = {11};
    // PackBits header 11 announces a literal of 12 bytes, which fills the first row of 4 RGB
    // pixels.
    for (std::uint8_t i = 1; i <= 12; ++i)
        packed.push_back(i);
    // The second literal also announces 12 bytes, but only 5 follow before the byte count ends the
    // strip.
    packed.push_back(11);
    for (std::uint8_t i = 0; i < 5; ++i)
        packed.push_back(0xEE);
    const auto byteCount = static_cast<std::uint32_t>(packed.size());
    const Bytes file = TiffBuilder(packed)
                           .Tag(256, 3, 1, 4)
                           .Tag(257, 3, 1, 3)
                           .Tag(258, 3, 1, 8)
                           .Tag(259, 3, 1, 32773)
                           .Tag(262, 3, 1, 2)
                           .Tag(273, 4, 1, 8)
                           .Tag(277, 3, 1, 3)
                           .Tag(278, 3, 1, 3)
                           .Tag(279, 4, 1, byteCount)
                           .Build();
    auto tiff = Load(file);
    const Bytes firstRow(tiff->ScanLine(0), tiff->ScanLine(0) + 12);
    // The reader's rows hold each pixel in reverse channel order, so RGB 1, 2, 3 comes out as 3,
    // 2, 1.
    EXPECT_EQ(firstRow, (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
    for (int y = 1; y < 3; ++y) {
        SCOPED_TRACE(y);
        // The partly delivered second row comes out black as well, not only the third row, which
        // the data never reaches.
        EXPECT_EQ(Bytes(tiff->ScanLine(y), tiff->ScanLine(y) + 12), Bytes(12, 0));
    }
}

// A picture's pixels are not cleared before the reader writes them: a
// block of memory an earlier picture of the same size gave back still holds
// that picture. Rows the data does not reach, and the bytes that pad the
// rows, must still come out black, for rows decoded into a strip buffer and
// straight into the picture alike.
TEST(TIFFReader, RowsTheDataDoesNotReachAreBlackAfterAPictureOfTheirSize)
{
    constexpr std::uint32_t height = 1024, rowsWithData = 8;
    for (const std::uint32_t width : {1023u, 1024u}) {
        SCOPED_TRACE(width);
        const std::uint32_t bytesPerLine = 3 * width;
        auto rgb = [&](std::uint32_t compression, const Bytes& data, std::uint32_t rowsPerStrip, std::uint32_t strips,
                       std::uint32_t offsets, std::uint32_t counts) {
            return TiffBuilder(data)
                .Tag(256, 3, 1, width)
                .Tag(257, 3, 1, height)
                .Tag(258, 3, 1, 8)
                .Tag(259, 3, 1, compression)
                .Tag(262, 3, 1, 2)
                .Tag(273, 4, strips, offsets)
                .Tag(277, 3, 1, 3)
                .Tag(278, 3, 1, rowsPerStrip)
                .Tag(279, 4, strips, counts)
                .Build();
        };
        // An all-white picture of the same size. It is loaded and freed before each load under
        // test, so its memory may be handed out again still full of 0xFF.
        const Bytes white = rgb(1, Bytes(std::size_t{bytesPerLine} * height, 0xFF), height, 1, 8,
                                bytesPerLine * height);
        // Grey noise in deflate streams stored without compression: a file
        // that small could not hold the picture otherwise.
        Bytes rows(std::size_t{bytesPerLine} * rowsWithData);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<std::uint8_t>(i / 3 * 37 % 251);
        uLongf size = compressBound(static_cast<uLong>(rows.size()));
        Bytes packed(size);
        // Level 0 writes stored blocks, which keep the file small in count of rows while the tags
        // claim 1024 rows.
        ASSERT_EQ(compress2(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 0), Z_OK);
        packed.resize(size);
        // The same 8-row stream is used for both strips.
        const StripLayout layout = LayOutStrips({packed, packed});
        // Strips of 512 rows each holding 8, and two strips of 8 rows for 1024.
        for (const std::uint32_t rowsPerStrip : {512u, 8u}) {
            SCOPED_TRACE(rowsPerStrip);
            ASSERT_EQ(Load(white)->ScanLine(height - 1)[0], 0xFF);
            auto tiff = Load(rgb(8, layout.Data, rowsPerStrip, 2, layout.OffsetsAt, layout.CountsAt));
            ASSERT_EQ(tiff->Height(), static_cast<int>(height));
            for (std::uint32_t y = 0; y < height; ++y) {
                const std::uint8_t* row = tiff->ScanLine(static_cast<int>(y));
                const std::uint32_t inStrip = y % rowsPerStrip;
                // Example: with 512 rows a strip, row 513 is row 1 of strip 1 and has data, while
                // row 520 does not. With 8 rows a strip, row 12 is row 4 of strip 1, and row 16 is
                // past both strips.
                const bool data = inStrip < rowsWithData && y < 2 * rowsPerStrip;
                const Bytes expected = data ? Bytes(rows.begin() + std::ptrdiff_t{inStrip} * bytesPerLine,
                                                    rows.begin() + std::ptrdiff_t{inStrip + 1} * bytesPerLine)
                                            : Bytes(bytesPerLine, 0);
                // Stops at the first wrong row of a picture so that one fault does not report a
                // thousand rows.
                if (Bytes(row, row + bytesPerLine) != expected) {
                    ADD_FAILURE() << "row " << y;
                    break;
                }
                EXPECT_EQ(Bytes(row + bytesPerLine, row + tiff->RowStride()),
                          Bytes(tiff->RowStride() - bytesPerLine, 0))
                    << "padding of row " << y;
            }
        }
    }
}

TEST(TIFFReader, DeflateStripCutShortKeepsTheRowsItHolds)
{
    // 4 x 3 RGB in one deflate strip, stored without compression so that the
    // byte count can cut the stream inside the last row.
    Bytes rows(36);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>(i + 1);
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(size);
    ASSERT_EQ(compress2(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 0), Z_OK);
    packed.resize(size);
    // Zlib header, block header, two rows and three bytes of the third.
    const std::uint32_t cut = 2 + 5 + 24 + 3;
    for (const std::uint32_t byteCount : {static_cast<std::uint32_t>(packed.size()), cut}) {
        SCOPED_TRACE(byteCount);
        const Bytes file = TiffBuilder(packed)
                               .Tag(256, 3, 1, 4)
                               .Tag(257, 3, 1, 3)
                               .Tag(258, 3, 1, 8)
                               .Tag(259, 3, 1, 8)
                               .Tag(262, 3, 1, 2)
                               .Tag(273, 4, 1, 8)
                               .Tag(277, 3, 1, 3)
                               .Tag(278, 3, 1, 3)
                               .Tag(279, 4, 1, byteCount)
                               .Build();
        auto tiff = Load(file);
        // The full stream keeps all 3 rows. The cut one keeps 2, so the 3 bytes of the third row
        // are not shown and that row is black.
        const int rowsKept = byteCount == cut ? 2 : 3;
        for (int y = 0; y < 3; ++y) {
            Bytes expected(12, 0);
            for (int x = 0; x < 4 && y < rowsKept; ++x)
                for (int c = 0; c < 3; ++c)
                    expected[3 * x + c] = rows[12 * y + 3 * x + 2 - c];
            EXPECT_EQ(Bytes(tiff->ScanLine(y), tiff->ScanLine(y) + 12), expected) << "row " << y;
        }
    }
}

// A picture large enough to be inflated on several cores: each strip comes
// out as it would alone, a damaged one too, however the strips are shared
// out, from memory and from a file alike.
TEST(TIFFReader, ManyDeflateStripsOfOnePictureKeepTheirRowsAndTheirDamage)
{
    constexpr std::uint32_t width = 640, height = 600, rowsPerStrip = 16, bytesPerLine = 3 * width;
    // 600 rows of 16 a strip need 38 strips, and the last one holds only 8 rows.
    constexpr std::uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    constexpr std::uint32_t cutStrip = 10, badChecksumStrip = 20, keptRowsOfCut = 5;
    Bytes rows(std::size_t{bytesPerLine} * height);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>((i * 7) ^ (i / bytesPerLine) ^ (i % 3 == 0 ? 0x55 : 0));
    for (const int predictor : {1, 2}) {
        SCOPED_TRACE(predictor);
        // With the predictor each sample is stored as its difference to the
        // same sample of the pixel before.
        Bytes stored = rows;
        // Walks each row from its end down to the second pixel, so that every difference is taken
        // from the earlier pixel before that pixel is itself replaced.
        if (predictor == 2)
            for (std::uint32_t y = 0; y < height; ++y)
                for (std::uint32_t i = bytesPerLine - 1; i >= 3; --i)
                    stored[y * bytesPerLine + i] = static_cast<std::uint8_t>(stored[y * bytesPerLine + i] -
                                                                             stored[y * bytesPerLine + i - 3]);
        std::vector<Bytes> packedStrips;
        for (std::uint32_t s = 0; s < strips; ++s) {
            const std::uint32_t first = s * rowsPerStrip, count = std::min(rowsPerStrip, height - first);
            const Bytes plain(stored.begin() + std::ptrdiff_t{first} * bytesPerLine,
                              stored.begin() + std::ptrdiff_t{first + count} * bytesPerLine);
            uLongf size = compressBound(static_cast<uLong>(plain.size()));
            Bytes packed(size);
            // The cut strip is stored without compression, so that its cut
            // falls after a known number of rows.
            ASSERT_EQ(
                compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), s == cutStrip ? 0 : 6),
                Z_OK);
            packed.resize(size);
            if (s == cutStrip)
                packed.resize(2 + 5 + keptRowsOfCut * bytesPerLine + 100);
            if (s == badChecksumStrip)
                packed.back() ^= 0xFF;
            packedStrips.push_back(packed);
        }
        const StripLayout layout = LayOutStrips(packedStrips);
        const Bytes file = TiffBuilder(layout.Data)
                               .Tag(256, 3, 1, width)
                               .Tag(257, 3, 1, height)
                               .Tag(258, 3, 1, 8)
                               .Tag(259, 3, 1, 8)
                               .Tag(262, 3, 1, 2)
                               .Tag(273, 4, strips, layout.OffsetsAt)
                               .Tag(277, 3, 1, 3)
                               .Tag(278, 3, 1, rowsPerStrip)
                               .Tag(279, 4, strips, layout.CountsAt)
                               .Tag(317, 3, 1, static_cast<std::uint32_t>(predictor))
                               .Build();
        // The same file is also loaded by path, so both ways of reading face the same strips.
        ScratchDir dir;
        WriteFileBytes(dir / "many.tif", file);
        auto fromMemory = Load(file);
        auto fromFile = std::make_unique<TTIFFGraphic>();
        fromFile->LoadFromFile(dir / "many.tif");
        for (TTIFFGraphic* tiff : {fromMemory.get(), fromFile.get()}) {
            ASSERT_EQ(tiff->Height(), static_cast<int>(height));
            int wrongRows = 0;
            for (std::uint32_t y = 0; y < height; ++y) {
                const bool lost = y / rowsPerStrip == cutStrip && y % rowsPerStrip >= keptRowsOfCut;
                Bytes expected(bytesPerLine, 0);
                for (std::uint32_t x = 0; x < width && !lost; ++x)
                    for (int c = 0; c < 3; ++c)
                        expected[3 * x + c] = rows[std::size_t{y} * bytesPerLine + 3 * x + 2 - c];
                const std::uint8_t* line = tiff->ScanLine(static_cast<int>(y));
                // Counts every wrong row but reports only the first three.
                if (Bytes(line, line + bytesPerLine) != expected && ++wrongRows <= 3)
                    ADD_FAILURE() << "row " << y;
            }
            EXPECT_EQ(wrongRows, 0);
        }
    }
}

TEST(TIFFReader, DamagedDirectoriesRaiseThePictureError)
{
    const std::string invalid = "Bild konnte nicht geladen werden. Ungültiges oder unerwartetes TIF/TIFF Bildformat.";
    struct Case {
        const char* Name;
        std::function<void(TiffBuilder&)> Damage;
        std::string Message;
        std::string Reason;
    };
    // Each case changes one thing in the good 3 x 2 grey file and names both the message and the
    // refusal reason it must give.
    const Case cases[] = {
        {"no strip byte counts", [](TiffBuilder& t) { t.Entries.erase(t.Entries.begin() + 7); }, invalid,
         "rrStripTable"},
        {"zero width", [](TiffBuilder& t) { t.Entries[0][3] = 0; }, invalid, "rrHeader"},
        {"3 bits per sample", [](TiffBuilder& t) { t.Entries[2][3] = 3; }, "Ungültiges Farbformat in TIF/TIFF Bild.",
         "rrColorFormat"},
        {"colour map larger than 256 colours",
         [](TiffBuilder& t) {
             // Photometric 3 makes the picture a palette picture; the map then claims 900 values,
             // 300 for each of the three channels.
             t.Entries[4][3] = 3;
             t.Tag(320, 3, 3 * 300, 8);
         },
         "Bild konnte nicht geladen werden. Palette in TIF/TIFF Datei ist ungültig.", "rrPalette"},
        {"signed samples", [](TiffBuilder& t) { t.Tag(339, 3, 1, 2); }, "Ungültiges Farbformat in TIF/TIFF Bild.",
         "rrColorFormat"},
        {"palette index with a second sample that is no alpha",
         [](TiffBuilder& t) {
             t.Entries[4][3] = 3;
             // A palette picture with two samples a pixel, without a tag that makes the second
             // sample an alpha.
             t.Tag(277, 3, 1, 2);
         },
         "Ungültiges Farbformat in TIF/TIFF Bild.", "rrColorFormat"},
        {"4-bit palette index with an alpha sample",
         [](TiffBuilder& t) {
             t.Entries[2][3] = 4;
             t.Entries[4][3] = 3;
             // Tag 338 with value 2 marks the second sample as an alpha; the refusal comes from
             // the 4-bit index that goes with it.
             t.Tag(277, 3, 1, 2).Tag(338, 3, 1, 2);
         },
         "Ungültiges Farbformat in TIF/TIFF Bild.", "rrColorFormat"},
        {"strip offsets beyond the file",
         [](TiffBuilder& t) {
             // Two strips whose offset table points far past the end of the file; the expected
             // reason is truncation, not the strip table.
             t.Entries[5] = {273, 4, 2, 0x7FFFFFF0};
         },
         "Stream Lesefehler in TIF/TIFF Datei.", "rrTruncated"},
        {"huge picture",
         [](TiffBuilder& t) {
             // Width 0x7FFFFFFF as a LONG, against 6 bytes of data.
             t.Entries[0] = {256, 4, 1, 0x7FFFFFFF};
         },
         invalid, "rrDataTooShort"},
    };
    for (const Case& c : cases) {
        TiffBuilder t = Grey3x2();
        c.Damage(t);
        // Each case builds its file twice, once for the message and once for the refusal reason.
        EXPECT_EQ(LoadError(t.Build()), c.Message) << c.Name;
        EXPECT_EQ(RefusalOf<TTIFFGraphic>(t.Build()), c.Reason) << c.Name;
    }
}

// A grey JPEG stream of a diagonal gradient, cut in the middle of its
// coded data.
Bytes CutGreyJpeg(int width, int height)
{
    TBitmap picture(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x)
            picture.ScanLine(y)[x] = static_cast<std::uint8_t>((x / 3 + y) * 3);
    TJPEGImage jpeg;
    jpeg.SetGrayscale(true);
    jpeg.Assign(&picture);
    Bytes bytes = jpeg.Data();
    // Starts behind the 2-byte start-of-image marker and steps from segment to segment by their
    // length fields until the 0xFF 0xDA start-of-scan marker.
    std::size_t scan = 2;
    while (scan + 3 < bytes.size() && !(bytes[scan] == 0xFF && bytes[scan + 1] == 0xDA))
        scan += 2 + rtl::GetBE16(&bytes[scan + 2]);
    // Skips the start-of-scan header itself, so that scan is the first byte of coded data.
    scan += 2 + rtl::GetBE16(&bytes[scan + 2]);
    // Keeps the first half of the coded data and drops the end-of-image marker with the rest.
    bytes.resize(scan + (bytes.size() - scan) / 2);
    return bytes;
}

TEST(TIFFReader, JpegStripsThatEndEarlyShowTheirRestGreyAndWarnOnce)
{
    constexpr int width = 64, rowsPerStrip = 32, strips = 2;
    // Each strip is a whole JPEG stream of its own, cut in the same place.
    const StripLayout layout = LayOutStrips(std::vector<Bytes>(strips, CutGreyJpeg(width, rowsPerStrip)));
    const Bytes file = TiffBuilder(layout.Data)
                           .Tag(256, 3, 1, width)
                           .Tag(257, 3, 1, rowsPerStrip * strips)
                           .Tag(258, 3, 1, 8)
                           .Tag(259, 3, 1, 7)
                           .Tag(262, 3, 1, 1)
                           .Tag(273, 4, strips, layout.OffsetsAt)
                           .Tag(278, 3, 1, rowsPerStrip)
                           .Tag(279, 4, strips, layout.CountsAt)
                           .Build();
    std::vector<std::string> told;
    gfx::SetPictureWarningHandler(
        [&told](const std::string& caption, const std::string& text) { told.push_back(caption + ": " + text); });
    std::unique_ptr<TTIFFGraphic> tiff;
    EXPECT_NO_THROW(tiff = Load(file));
    // Resets the handler before told goes out of scope, so that later pictures do not write into a
    // vector that no longer exists.
    gfx::SetPictureWarningHandler(nullptr);
    // Both strips end early, but exactly one warning is expected.
    EXPECT_EQ(told,
              std::vector<std::string>{"Warnung: JPEG Dekompressionsfehler. Unerwartetes Ende der Eingabedaten."});
    ASSERT_TRUE(tiff);
    TBitmap grey;
    grey.Assign(tiff.get());
    grey.SetPixelFormat(pf24bit);
    // The last row of each strip lies past its cut data and is expected at mid-grey 128.
    for (const int y : {rowsPerStrip - 1, 2 * rowsPerStrip - 1}) {
        const std::uint8_t* row = grey.ScanLine(y);
        EXPECT_EQ(Bytes(row, row + 3 * width), Bytes(3 * width, 128)) << "row " << y;
    }

    // The comparison with libtiff's decode runs only where tiffcp and ImageMagick are installed.
    if (!HaveTool("tiffcp") || !HaveTool(kMagick))
        return;
    ScratchDir dir;
    WriteFileBytes(dir / "cut.tif", file);
    ASSERT_TRUE(RunIn(dir, "tiffcp -c none cut.tif plain.tif && magick plain.tif -depth 8 pgm:ref.pgm"));
    const Pnm reference = ReadPnm(dir / "ref.pgm");
    ASSERT_EQ(reference.Height, grey.Height());
    for (int y = 0; y < grey.Height(); ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_LE(std::abs(grey.ScanLine(y)[3 * x] - reference.At(x, y)[0]), 1) << x << ", " << y;
}

TEST(TIFFReader, CieLabTakesLightnessAsBytesAndChromaAsSignedBytes)
{
    // Expected colours from the conversion's formulas: a blue-grey, a light
    // red beyond the red range, and a dark colour on the linear branch.
    const Bytes lab = {107, 255, 222, 200, 40, 10, 15, 30, 226};
    const Bytes file = TiffBuilder(lab)
                           .Tag(256, 3, 1, 3)
                           .Tag(257, 3, 1, 1)
                           .Tag(258, 3, 1, 8)
                           .Tag(259, 3, 1, 1)
                           .Tag(262, 3, 1, 8)
                           .Tag(273, 4, 1, 8)
                           .Tag(277, 3, 1, 3)
                           .Tag(278, 3, 1, 1)
                           .Tag(279, 4, 1, 9)
                           .Build();
    auto tiff = Load(file);
    // Expected in the reader's reverse channel order, which is why the light red shows as 255 in
    // the third byte of its pixel.
    EXPECT_EQ(Bytes(tiff->ScanLine(0), tiff->ScanLine(0) + 9), (Bytes{81, 35, 6, 116, 94, 255, 7, 0, 5}));
}

TEST(TIFFReader, ResolutionInCentimetresIsReportedPerInch)
{
    TiffBuilder t = Grey3x2();
    // Adds XResolution as a RATIONAL whose offset is patched below, and ResolutionUnit 3,
    // centimetres.
    Bytes file = t.Tag(282, 5, 1, 0).Tag(296, 3, 1, 3).Build();
    // The rational sits behind the directory: 100 / 1.
    const std::uint32_t at = static_cast<std::uint32_t>(file.size());
    for (std::uint32_t v : {100u, 1u})
        AppendLE32(file, v);
    // The file ends with the rational (8 bytes) and the next-directory offset (4); before those
    // come the entries of 282 and 296 (2 x 12), and 8 bytes into the 282 entry sits its value
    // field.
    const std::size_t entry = file.size() - 8 - 4 - 2 * 12 + 8; // value field of tag 282
    rtl::PutLE32(&file[entry], at);
    TMemoryStream stream;
    stream.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
    stream.SetPosition(0);
    TTIFFGraphic tiff;
    ASSERT_TRUE(tiff.ReadImageProperties(stream, 0));
    // 100 pixels a centimetre times 2.54 gives 254 a inch.
    EXPECT_FLOAT_EQ(tiff.ImageProperties().XResolution, 254.0f);
}

TEST(TIFFReader, CanLoadChecksByteOrderVersionAndFirstDirectory)
{
    const Bytes good = Grey3x2().Build();
    Bytes badVersion = good, farDirectory = good;
    // A version other than 42 must be turned down.
    badVersion[2] = 43;
    // Makes the high byte of the first directory's offset 0x7F, far past the end of so short a
    // file.
    farDirectory[7] = 0x7F;
    for (const auto& [bytes, expected] :
         {std::pair{good, true}, std::pair{badVersion, false}, std::pair{farDirectory, false}}) {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        EXPECT_EQ(TTIFFGraphic::CanLoad(stream), expected);
        // CanLoad has to leave the stream where it found it, whether it accepts or not.
        EXPECT_EQ(stream.Position(), 0);
    }
}

TEST(TIFFReader, APaletteInEitherByteOrderGivesTheSamePicture)
{
    if (!HaveTool("tiffcp"))
        GTEST_SKIP() << "tiffcp missing";
    // 4 x 2, 4 bits a pixel; a colour map whose two bytes differ in every
    // value, as a byte swap would show.
    Bytes data = {0x01, 0x23, 0x45, 0x67};
    // The colour map goes right behind the 4 pixel bytes, at file offset 12.
    const auto mapAt = static_cast<std::uint32_t>(8 + data.size());
    for (std::uint32_t plane = 0; plane < 3; ++plane)
        for (std::uint32_t i = 0; i < 16; ++i)
            AppendLE16(data, static_cast<std::uint16_t>((i * 16 + plane * 5) << 8 | (0x80 + i)));
    const Bytes little = TiffBuilder(data)
                             .Tag(256, 3, 1, 4)
                             .Tag(257, 3, 1, 2)
                             .Tag(258, 3, 1, 4)
                             .Tag(259, 3, 1, 1)
                             .Tag(262, 3, 1, 3)
                             .Tag(273, 4, 1, 8)
                             .Tag(278, 3, 1, 2)
                             .Tag(279, 4, 1, 4)
                             .Tag(320, 3, 48, mapAt)
                             .Build();
    ScratchDir dir;
    WriteFileBytes(dir / "little.tif", little);
    ASSERT_TRUE(RunIn(dir, "tiffcp -B little.tif big.tif"));
    const Bytes big = ReadFileBytes(dir / "big.tif");
    ASSERT_EQ(big[0], 'M');
    auto fromLittle = Load(little), fromBig = Load(big);
    EXPECT_EQ(fromBig->Palette(), fromLittle->Palette());
    EXPECT_EQ(fromLittle->Palette()[5], 0x50555Au); // red 0x5085, green 0x5585, blue 0x5A85
    // 4 pixels of 4 bits fill 2 bytes, so two bytes a row are compared.
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(Bytes(fromBig->ScanLine(y), fromBig->ScanLine(y) + 2),
                  Bytes(fromLittle->ScanLine(y), fromLittle->ScanLine(y) + 2));
}

// Fax and ThunderScan data no tool at hand writes, checked against libtiff's
// decode where its tools are installed.
struct HandMadeCase {
    const char* Name;
    std::uint32_t Width, Height, BitsPerSample, Compression, Photometric;
    Bytes Data;
    std::vector<std::uint8_t> Expected; // grey values, row by row
    // False where libtiff's decode is known to differ; only the reader's own result is then
    // checked.
    bool LibtiffAgrees = true;
};

// Grey bytes of every value in no order, so that the LZW table grows
// through every code width.
Bytes Noise(std::size_t count)
{
    Bytes bytes;
    std::uint32_t state = 7;
    for (std::size_t i = 0; i < count; ++i) {
        // A fixed seed and a linear congruential step give the same bytes on every call, so a
        // case's Data and Expected can both come from it.
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<std::uint8_t>(state >> 16));
    }
    return bytes;
}

const HandMadeCase kHandMadeCases[] = {
    // Rows of white 3, black 5 and of white 8; each row starts on an even byte.
    {"mh_word_aligned",
     8,
     2,
     1,
     32771,
     0,
     {0x83, 0x00, 0x98, 0x00},
     {255, 255, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255}},
    {"mh_byte_aligned",
     8,
     2,
     1,
     2,
     0,
     {0x83, 0x98},
     {255, 255, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255}},
    // Raw 5, deltas 0, 0, +1; raw 2, a run of 2, raw 2; raw 7, 3-bit deltas +3 and -3, runs of 0 and 1.
    // (No run ends a row here: libtiff's decoder drops such a run's last bytes.)
    {"thunderscan",
     4,
     3,
     4,
     32809,
     1,
     {0xC5, 0x41, 0xC2, 0x02, 0xC2, 0xC7, 0x9D, 0x00, 0x01},
     {0x55, 0x55, 0x55, 0x66, 0x22, 0x22, 0x22, 0x22, 0x77, 0xAA, 0x77, 0x77}},
    // Modified Huffman rows each after an end-of-line code, which the format
    // does not have: the codes are passed over (libtiff ends a row at each,
    // and the rows come out white).
    {"mh_end_of_line_before_each_row",
     8,
     2,
     1,
     2,
     0,
     {0x00, 0x18, 0x30, 0x00, 0x19, 0x80},
     {255, 255, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255},
     false},
    // LZW as the first writers packed it: codes least significant bit first,
    // widened one code later.
    {"lzw_early_writers_order", 64, 60, 8, 5, 1, EncodeLzw(Noise(64 * 60), 8, BitOrder::LsbFirst, false),
     Noise(64 * 60)},
};

class TIFFHandMadeTest : public ::testing::TestWithParam<HandMadeCase> { };

TEST_P(TIFFHandMadeTest, DecodesToItsRuns)
{
    const HandMadeCase& c = GetParam();
    const Bytes file = TiffBuilder(c.Data)
                           .Tag(256, 3, 1, c.Width)
                           .Tag(257, 3, 1, c.Height)
                           .Tag(258, 3, 1, c.BitsPerSample)
                           .Tag(259, 3, 1, c.Compression)
                           .Tag(262, 3, 1, c.Photometric)
                           .Tag(273, 4, 1, 8)
                           .Tag(278, 3, 1, c.Height)
                           .Tag(279, 4, 1, static_cast<std::uint32_t>(c.Data.size()))
                           .Build();
    auto tiff = Load(file);
    TBitmap grey;
    grey.Assign(tiff.get());
    // Turned to 24 bits so that every case, 1-bit, 4-bit or 8-bit, can be read as one grey byte a
    // pixel from the first channel.
    grey.SetPixelFormat(pf24bit);
    std::vector<std::uint8_t> ours;
    for (int y = 0; y < grey.Height(); ++y)
        for (int x = 0; x < grey.Width(); ++x)
            ours.push_back(grey.ScanLine(y)[3 * x]);
    EXPECT_EQ(ours, c.Expected);

    // The libtiff comparison is skipped when the case says libtiff disagrees or a tool is missing.
    if (!c.LibtiffAgrees || !HaveTool("tiffcp") || !HaveTool(kMagick))
        return;
    ScratchDir dir;
    WriteFileBytes(dir / "in.tif", file);
    ASSERT_TRUE(RunIn(dir, "tiffcp -c none in.tif plain.tif && magick plain.tif -depth 8 pgm:ref.pgm"));
    EXPECT_EQ(ReadPnm(dir / "ref.pgm").Pixels, c.Expected) << "libtiff decodes it otherwise";
}

// Names each instance by its case's Name, which therefore holds only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, TIFFHandMadeTest, ::testing::ValuesIn(kHandMadeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- EPS -------------------------------------------------------------------

Bytes EpsAround(const Bytes& tiff, std::uint32_t previewOffset)
{
    // The magic bytes of an EPS file with a binary header.
    Bytes b = {0xC5, 0xD0, 0xD3, 0xC6};
    b.resize(30, 0);
    rtl::PutLE32(&b[20], previewOffset);
    rtl::PutLE32(&b[24], static_cast<std::uint32_t>(tiff.size()));
    // Fills the gap up to the preview with '%' bytes.
    b.resize(previewOffset, '%');
    b.insert(b.end(), tiff.begin(), tiff.end());
    return b;
}

TEST(EPSReader, PreviewOfImageMagicksBinaryEps)
{
    if (!HaveTools())
        GTEST_SKIP();
    ScratchDir dir;
    WritePnm(dir / "src.ppm", TestPicture());
    // Skips rather than fails when this ImageMagick cannot write EPT2.
    if (!RunIn(dir, "magick src.ppm EPT2:out.eps"))
        GTEST_SKIP() << "no EPT writer";
    const Bytes eps = ReadFileBytes(dir / "out.eps");
    ASSERT_GT(eps.size(), 30u);
    // Takes the embedded TIFF out of the EPS by the header's offset and length, so that libtiff
    // can decode it on its own as the reference.
    const std::uint32_t offset = rtl::GetLE32(&eps[20]);
    const std::uint32_t length = rtl::GetLE32(&eps[24]);
    WriteFileBytes(dir / "preview.tif", Bytes(eps.begin() + offset, eps.begin() + offset + length));
    ASSERT_TRUE(RunIn(dir, "tiffcp -c none preview.tif plain.tif && magick plain.tif -alpha off -depth 8 ppm:ref.ppm"));
    ASSERT_TRUE(Picdecode(dir, "out.eps", "ours.ppm"));
    const Pnm ours = ReadPnm(dir / "ours.ppm");
    ASSERT_GT(ours.Width, 0);
    EXPECT_TRUE(ours == ReadPnm(dir / "ref.ppm"));
}

TEST(EPSReader, HeaderChecks)
{
    const Bytes tiff = Grey3x2().Build();
    const Bytes good = EpsAround(tiff, 40);
    Bytes badMagic = good, previewInHeader = good, noLength = good;
    badMagic[0] = 0;
    // Offset 20 puts the preview inside the 30-byte header.
    previewInHeader[20] = 20;
    // The TIFF is shorter than 65536 bytes, so clearing the two low bytes makes the length 0.
    noLength[24] = noLength[25] = 0;
    struct Case {
        const char* Name;
        Bytes File;
        bool CanLoad;
        std::string Error;
    };
    const std::string eps = "Bild konnte nicht geladen werden. Ungültiges oder unerwartetes EPS Bildformat.";
    const Case cases[] = {
        {"good", good, true, "no error"},
        {"wrong magic", badMagic, false, eps},
        {"preview inside the header", previewInHeader, false, eps},
        {"preview length 0", noLength, false, eps},
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        stream.WriteBuffer(c.File.data(), static_cast<std::int64_t>(c.File.size()));
        stream.SetPosition(0);
        EXPECT_EQ(TEPSGraphic::CanLoad(stream), c.CanLoad) << c.Name;
        TEPSGraphic graphic;
        std::string error = "no error";
        try {
            graphic.LoadFromStream(stream);
        } catch (const EInvalidGraphic& e) {
            error = e.Message;
        }
        EXPECT_EQ(error, c.Error) << c.Name;
        if (c.CanLoad) {
            // Row 1 of the 3 x 2 grey TIFF starts with 40.
            EXPECT_EQ(graphic.ScanLine(1)[0], 40);
        }
    }
}

} // namespace
