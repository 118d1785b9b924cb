// The Truevision reader on hand-made files for the variants no tool writes
// and damaged files, and the writer read back by the reader and ImageMagick
// (the files tools write: ReaderConformanceTest).
#include <gtest/gtest.h>

#include <cstring>

#include "ImageTools.h"
#include "imageformats/TargaGraphic.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"
#include "tests/support/LoadBytes.h"

using namespace imagetest;

namespace {

// Shifts every channel byte right by three so only its top five bits remain, so 0xF8 and 0xFF both
// become 31. Pictures stored at 15 or 16 bits then compare equal however a reader fills the three
// low bits.
Pnm TopFiveBits(Pnm pnm)
{
    for (auto& b : pnm.Pixels)
        b = static_cast<std::uint8_t>(b >> 3);
    return pnm;
}

// ---- hand-made files -------------------------------------------------------

struct TgaBuilder {
    // The 18-byte header, then the id field, then whatever Add appends, in file order.
    std::vector<std::uint8_t> Bytes;
    TgaBuilder(std::uint8_t mapType, std::uint8_t type, std::uint16_t mapLength, std::uint8_t entrySize,
               std::uint16_t width, std::uint16_t height, std::uint8_t depth, std::uint8_t descriptor,
               std::uint8_t idLength = 0)
    {
        // Header layout: id length, map type, image type, first entry (3-4), map length (5-6),
        // entry size, a zeroed origin (8-11), width (12-13), height (14-15), depth and descriptor.
        // The 16-bit fields are filled in little-endian below.
        Bytes = {idLength, mapType, type, 0, 0, 0, 0, entrySize, 0, 0, 0, 0, 0, 0, 0, 0, depth, descriptor};
        rtl::PutLE16(&Bytes[5], mapLength);
        rtl::PutLE16(&Bytes[12], width);
        rtl::PutLE16(&Bytes[14], height);
        // The id field follows the header directly and is filled with idLength bytes of 'i'.
        Bytes.resize(Bytes.size() + idLength, 'i');
    }
    // Writes into the header's fixed bytes 3-4, so it may be called before or after Add.
    TgaBuilder& FirstEntry(std::uint16_t first)
    {
        rtl::PutLE16(&Bytes[3], first);
        return *this;
    }
    // Each value keeps only its low byte, so 0x83 and 255 can be written as plain ints.
    TgaBuilder& Add(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            Bytes.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }
};

auto Load(const std::vector<std::uint8_t>& bytes) { return testenv::LoadBytes<TTargaGraphic>(bytes); }

// Converts a copy, not the picture itself, so a test can still check the picture's own format
// afterwards. The 24-bit scan line holds blue, green, red, which is returned as 0xRRGGBB.
std::uint32_t Pixel24(TBitmap& bitmap, int x, int y)
{
    TBitmap copy;
    copy.Assign(&bitmap);
    copy.SetPixelFormat(pf24bit);
    const std::uint8_t* p = copy.ScanLine(y) + 3 * x;
    return static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
}

// The words are little-endian 5-5-5 values: 0x7C00 red, 0x001F blue, 0x03E0 green, 0x7FFF white.
// Each full channel is expected back as 0xFF.
TEST(TargaReader, Depth15KeepsTwoBytesPerPixelAndTopDownOrder)
{
    // 2 x 2, top-down: red, blue / green, white as 5-5-5 words.
    auto tga = Load(TgaBuilder(0, 2, 0, 0, 2, 2, 15, 0x20).Add({0x00, 0x7C, 0x1F, 0x00, 0xE0, 0x03, 0xFF, 0x7F}).Bytes);
    EXPECT_EQ(tga->PixelFormat(), pf15bit);
    EXPECT_EQ(Pixel24(*tga, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel24(*tga, 1, 0), 0x0000FFu);
    EXPECT_EQ(Pixel24(*tga, 0, 1), 0x00FF00u);
    EXPECT_EQ(Pixel24(*tga, 1, 1), 0xFFFFFFu);
}

TEST(TargaReader, BottomUpFileFillsTheLastRowFirst)
{
    // Type 3 is grey, and descriptor 0 makes the file bottom-up, so the first byte, 10, lands in
    // the last row. The grey palette maps value 30 to 0x1E1E1E.
    auto tga = Load(TgaBuilder(0, 3, 0, 0, 1, 3, 8, 0).Add({10, 20, 30}).Bytes);
    EXPECT_EQ(tga->ScanLine(0)[0], 30);
    EXPECT_EQ(tga->ScanLine(2)[0], 10);
    EXPECT_EQ(tga->Palette().size(), 256u);
    EXPECT_EQ(tga->Palette()[30], 0x1E1E1Eu);
}

TEST(TargaReader, ColourMapsOfEveryEntrySize)
{
    // Two entries each: red and green; the pixels are 1 then 0.
    struct MapCase {
        std::uint8_t EntrySize;
        std::initializer_list<int> Map;
    };
    // The 5-bit entries are the words 0x7C00 and 0x03E0. The 24-bit entries are blue, green, red,
    // and the 32-bit entries add a fourth byte (128, 7) that the expected colours ignore. A full
    // 5-bit channel gives 0xF8 here, 31 shifted left by three.
    const MapCase cases[] = {
        {15, {0x00, 0x7C, 0xE0, 0x03}},
        {16, {0x00, 0x7C, 0xE0, 0x03}},
        {24, {0, 0, 255, 0, 255, 0}},
        {32, {0, 0, 255, 128, 0, 255, 0, 7}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(int{c.EntrySize});
        // Map type 1, image type 1, two entries, a 2 x 1 picture of depth 8 stored top-down; the
        // pixel bytes follow the map.
        auto tga = Load(TgaBuilder(1, 1, 2, c.EntrySize, 2, 1, 8, 0x20).Add(c.Map).Add({1, 0}).Bytes);
        ASSERT_EQ(tga->PixelFormat(), pf8bit);
        const std::uint32_t red = c.EntrySize <= 16 ? 0xF80000u : 0xFF0000u;
        const std::uint32_t green = c.EntrySize <= 16 ? 0x00F800u : 0x00FF00u;
        EXPECT_EQ(tga->Palette()[0], red);
        EXPECT_EQ(tga->Palette()[1], green);
        EXPECT_EQ(tga->ScanLine(0)[0], 1);
        EXPECT_EQ(tga->ScanLine(0)[1], 0);
    }
}

TEST(TargaReader, AMapStartingAtALaterEntryColoursThePixelValuesFromThere)
{
    // Two entries, red and green, for the pixel values from First on.
    struct Case {
        std::uint16_t First;
        std::uint8_t EntrySize;
        std::initializer_list<int> Map;
        std::initializer_list<int> Pixels;
        std::uint32_t Colors[4];
    };
    // With First 39, value 39 takes entry 0 and 40 takes entry 1; 38 and 41 fall outside and are
    // black. With First 255 only value 255 reaches entry 0. With First 300 no 8-bit value reaches
    // any entry.
    const Case cases[] = {
        {39, 24, {0, 0, 255, 0, 255, 0}, {38, 39, 40, 41}, {0, 0xFF0000, 0x00FF00, 0}},
        {39, 16, {0x00, 0x7C, 0xE0, 0x03}, {38, 39, 40, 41}, {0, 0xF80000, 0x00F800, 0}},
        // Only the values up to 255 can name an entry.
        {255, 24, {0, 0, 255, 0, 255, 0}, {254, 255, 0, 1}, {0, 0xFF0000, 0, 0}},
        {300, 24, {0, 0, 255, 0, 255, 0}, {0, 1, 44, 255}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.First << ", " << int{c.EntrySize} << " bits");
        auto tga = Load(
            TgaBuilder(1, 1, 2, c.EntrySize, 4, 1, 8, 0x20).FirstEntry(c.First).Add(c.Map).Add(c.Pixels).Bytes);
        ASSERT_EQ(tga->Palette().size(), 256u);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel24(*tga, x, 0), c.Colors[x]) << "pixel " << x;
    }
}

TEST(TargaReader, MapOnATrueColourPictureIsSkipped)
{
    // The six map bytes are passed over. The pixel bytes are blue 0x10, green 0x20, red 0x30,
    // which gives 0x302010.
    auto tga = Load(TgaBuilder(1, 2, 2, 24, 1, 1, 24, 0).Add({1, 2, 3, 4, 5, 6}).Add({0x10, 0x20, 0x30}).Bytes);
    EXPECT_EQ(tga->PixelFormat(), pf24bit);
    EXPECT_EQ(Pixel24(*tga, 0, 0), 0x302010u);
}

TEST(TargaReader, PixelBeyondTheMapNamesABlackEntry)
{
    // A one-entry map: pixel 0 takes the white entry, and pixel 200 names one of the black entries
    // that fill the palette up to 256.
    auto tga = Load(TgaBuilder(1, 1, 1, 24, 2, 1, 8, 0).Add({255, 255, 255}).Add({0, 200}).Bytes);
    ASSERT_EQ(tga->Palette().size(), 256u);
    EXPECT_EQ(Pixel24(*tga, 1, 0), 0u);
    EXPECT_EQ(Pixel24(*tga, 0, 0), 0xFFFFFFu);
}

TEST(TargaReader, RunLengthPacketsMayCrossRowEnds)
{
    // 3 x 2 grey, top-down: a run of 4 sevens, then a raw packet of 2.
    auto tga = Load(TgaBuilder(0, 11, 0, 0, 3, 2, 8, 0x20).Add({0x83, 7, 0x01, 8, 9}).Bytes);
    const std::uint8_t* top = tga->ScanLine(0);
    const std::uint8_t* bottom = tga->ScanLine(1);
    EXPECT_EQ((std::vector<int>{top[0], top[1], top[2], bottom[0], bottom[1], bottom[2]}),
              (std::vector<int>{7, 7, 7, 7, 8, 9}));
    // 24-bit raw packet crossing: 2 x 2 from one packet of 4 pixels.
    auto rgb = Load(TgaBuilder(0, 10, 0, 0, 2, 2, 24, 0x20).Add({0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).Bytes);
    EXPECT_EQ(Pixel24(*rgb, 1, 1), 0x0C0B0Au);
}

TEST(TargaReader, StreamIsLeftBehindTheEncodedRows)
{
    // A single run of four fives covers the whole 4 x 1 picture. The reader must stop right after
    // it and leave the trailing bytes unread.
    std::vector<std::uint8_t> bytes = TgaBuilder(0, 11, 0, 0, 4, 1, 8, 0).Add({0x83, 5}).Bytes;
    const auto end = static_cast<std::int64_t>(bytes.size());
    bytes.insert(bytes.end(), {'T', 'R', 'A', 'I', 'L'});
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    TTargaGraphic tga;
    tga.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), end);
}

TEST(TargaReader, DamagedFilesRaiseThePictureError)
{
    struct BadCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Message;
    };
    // These strings are compared byte for byte. The first is for headers the reader rejects, the
    // second for data that ends early.
    const std::string invalid = "Bild konnte nicht geladen werden. Ungültiges oder unerwartetes TGA Bildformat.";
    const std::string readError = "Stream Lesefehler in TGA Datei.";
    // Types 0, 4, 8 and 12, a zero width, grey at 24 bits, depth 12 and map type 2 are refused
    // from the header alone. Every case from the 5-byte header on runs out of data. Even 65535 x
    // 65535 backed by one byte must end in the read error. In the run-length cases, 0x7F announces
    // 128 raw values but only two follow, and 0x80 announces a run whose pixel is one byte short.
    const BadCase cases[] = {
        {"no image data (type 0)", TgaBuilder(0, 0, 0, 0, 2, 2, 8, 0).Add({1, 2, 3, 4}).Bytes, invalid.c_str()},
        {"type 4", TgaBuilder(0, 4, 0, 0, 2, 2, 8, 0).Add({1, 2, 3, 4}).Bytes, invalid.c_str()},
        {"type 8", TgaBuilder(0, 8, 0, 0, 2, 2, 24, 0).Add({1, 2, 3, 4}).Bytes, invalid.c_str()},
        {"type 12", TgaBuilder(0, 12, 0, 0, 2, 2, 24, 0).Add({1, 2, 3, 4}).Bytes, invalid.c_str()},
        {"zero width", TgaBuilder(0, 2, 0, 0, 0, 2, 24, 0).Bytes, invalid.c_str()},
        {"grey at 24 bits", TgaBuilder(0, 3, 0, 0, 1, 1, 24, 0).Add({1, 2, 3}).Bytes, invalid.c_str()},
        {"depth 12", TgaBuilder(0, 2, 0, 0, 1, 1, 12, 0).Add({1, 2}).Bytes, invalid.c_str()},
        {"colour map type 2", TgaBuilder(2, 2, 0, 0, 1, 1, 24, 0).Add({1, 2, 3}).Bytes, invalid.c_str()},
        {"short header", {0, 0, 2, 0, 0}, readError.c_str()},
        {"truncated id field", TgaBuilder(0, 2, 0, 0, 1, 1, 24, 0).Bytes, readError.c_str()},
        {"truncated raw row", TgaBuilder(0, 2, 0, 0, 2, 2, 24, 0).Add({1, 2, 3, 4, 5, 6, 7}).Bytes, readError.c_str()},
        {"truncated colour map", TgaBuilder(1, 1, 200, 24, 1, 1, 8, 0).Add({1, 2, 3}).Bytes, readError.c_str()},
        {"huge picture, tiny file", TgaBuilder(0, 3, 0, 0, 65535, 65535, 8, 0).Add({1}).Bytes, readError.c_str()},
        {"truncated run-length data", TgaBuilder(0, 11, 0, 0, 200, 2, 8, 0).Add({0x85, 1, 0x7F, 1, 2}).Bytes,
         readError.c_str()},
        {"run packet without its pixel", TgaBuilder(0, 10, 0, 0, 1, 1, 24, 0).Add({0x80, 1, 2}).Bytes,
         readError.c_str()},
    };
    // Each case must throw EInvalidGraphic with its message. A load that returns counts as a
    // failure, and any other exception type escapes and fails the test.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            Load(c.Bytes);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message, c.Message);
        }
    }
    // An id field of its full length is skipped even when the header's own
    // fields would fit into it.
    auto tga = Load(TgaBuilder(0, 3, 0, 0, 1, 1, 8, 0, 255).Add({42}).Bytes);
    EXPECT_EQ(tga->ScanLine(0)[0], 42);
}

TEST(TargaReader, CanLoadChecksTheHeaderAndKeepsThePosition)
{
    struct Case {
        std::vector<std::uint8_t> Bytes;
        bool Expected;
    };
    // Entry size 24 with map type 0 is accepted. Types 4, map type 2 and depth 12 are refused, as
    // is a bare header with no pixel byte after it.
    const Case cases[] = {
        {TgaBuilder(0, 2, 0, 24, 1, 1, 24, 0).Add({1, 2, 3}).Bytes, true},
        {TgaBuilder(0, 2, 0, 0, 1, 1, 24, 0).Add({1, 2, 3}).Bytes, false}, // entry size 0, as tools write
        {TgaBuilder(0, 9, 0, 16, 1, 1, 8, 0).Add({1}).Bytes, true},
        {TgaBuilder(0, 4, 0, 24, 1, 1, 8, 0).Add({1}).Bytes, false},
        {TgaBuilder(2, 2, 0, 24, 1, 1, 24, 0).Add({1, 2, 3}).Bytes, false},
        {TgaBuilder(0, 2, 0, 24, 1, 1, 12, 0).Add({1, 2, 3}).Bytes, false},
        {TgaBuilder(0, 2, 0, 24, 1, 1, 24, 0).Bytes, false}, // 18 bytes only
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        // Two leading bytes put the header at position 2, so CanLoad must read from the current
        // position and rewind to it, not to the start.
        stream.WriteBuffer("xx", 2);
        stream.WriteBuffer(c.Bytes.data(), static_cast<std::int64_t>(c.Bytes.size()));
        stream.SetPosition(2);
        EXPECT_EQ(TTargaGraphic::CanLoad(stream), c.Expected);
        // The static function and the call through the class reference must agree case by case.
        EXPECT_EQ(TTargaGraphic::StaticClass()->CanLoad(stream), c.Expected);
        EXPECT_EQ(stream.Position(), 2);
    }
}

TEST(TargaReader, ReportsProgressPerRow)
{
    std::vector<std::string> log;
    TMemoryStream stream;
    const auto bytes = TgaBuilder(0, 3, 0, 0, 2, 4, 8, 0).Add({1, 2, 3, 4, 5, 6, 7, 8}).Bytes;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    TTargaGraphic tga;
    // Each call is logged as stage:percent:rect top:message.
    tga.OnProgress = [&](TObject*, TProgressStage stage, std::uint8_t percent, bool, const TRect& r,
                         const std::string& msg) {
        log.push_back(std::to_string(stage) + ":" + std::to_string(percent) + ":" + std::to_string(r.Top) + ":" + msg);
    };
    tga.LoadFromStream(stream);
    // First a 0 and a 2 for "Vorbereitung...", then a 0 for "Übertragung...". Then comes one 1 per
    // row of the 4-row picture, with percent row*100/4 (0, 25, 50, 75) and top equal to the row
    // index. A closing 2 has top 4, even though this file is stored bottom-up.
    EXPECT_EQ(log,
              (std::vector<std::string>{"0:0:0:Vorbereitung...", "2:0:0:", "0:0:0:Übertragung...",
                                        "1:0:0:", "1:25:1:", "1:50:2:", "1:75:3:", "2:0:4:"}));
}

// ---- the writer ------------------------------------------------------------

std::unique_ptr<TBitmap> BitmapOf(const Pnm& pnm, TPixelFormat format)
{
    // The pixels start in 24-bit blue, green, red order and are then converted to the requested
    // format, which may reduce them to a palette.
    auto bitmap = std::make_unique<TBitmap>(pnm.Width, pnm.Height, pf24bit);
    for (int y = 0; y < pnm.Height; ++y)
        for (int x = 0; x < pnm.Width; ++x) {
            std::uint8_t* p = bitmap->ScanLine(y) + 3 * x;
            p[0] = pnm.At(x, y)[2];
            p[1] = pnm.At(x, y)[1];
            p[2] = pnm.At(x, y)[0];
        }
    bitmap->SetPixelFormat(format);
    return bitmap;
}

// Copies the stream's whole contents out, header included.
std::vector<std::uint8_t> Save(TTargaGraphic& tga, bool compressed)
{
    TMemoryStream stream;
    tga.SaveToStream(stream, compressed);
    const auto* p = static_cast<const std::uint8_t*>(stream.Memory());
    return {p, p + stream.Size()};
}

Pnm PnmOf(TBitmap& bitmap)
{
    TBitmap copy;
    copy.Assign(&bitmap);
    copy.SetPixelFormat(pf24bit);
    // Converts a copy to 24 bits and turns each blue, green, red triple back into red, green,
    // blue.
    Pnm pnm{copy.Width(), copy.Height(), 3, {}};
    for (int y = 0; y < copy.Height(); ++y)
        for (int x = 0; x < copy.Width(); ++x) {
            const std::uint8_t* p = copy.ScanLine(y) + 3 * x;
            pnm.Pixels.insert(pnm.Pixels.end(), {p[2], p[1], p[0]});
        }
    return pnm;
}

TEST(TargaWriter, HeaderFieldsOfEachKind)
{
    TTargaGraphic tga;
    // A compressed 8-bit picture becomes type 9 with a 256-entry map of 24-bit entries right after
    // the header. Entry 1 starts at byte 18 + 3, its blue byte being the palette value's low byte
    // and its red byte bits 16 to 23.
    tga.Assign(BitmapOf(TestPicture(5, 3), pf8bit).get());
    std::vector<std::uint8_t> bytes = Save(tga, true);
    ASSERT_GE(bytes.size(), 18u + 768u);
    EXPECT_EQ(bytes[1], 1); // colour map present
    EXPECT_EQ(bytes[2], 9); // colour-mapped, run-length encoded
    EXPECT_EQ(bytes[5] | bytes[6] << 8, 256);
    EXPECT_EQ(bytes[7], 24);
    EXPECT_EQ(bytes[16], 8);
    EXPECT_EQ(bytes[17], 0x20); // rows are written top first
    const std::uint32_t entry1 = tga.Palette()[1];
    EXPECT_EQ(bytes[18 + 3], static_cast<std::uint8_t>(entry1));
    EXPECT_EQ(bytes[18 + 5], static_cast<std::uint8_t>(entry1 >> 16));

    // Raw 24-bit: map type 0, yet the map length 256 and entry size 24 are still written. The size
    // then has no map and no id field, only the header and 5 x 3 pixels of 3 bytes.
    tga.Assign(BitmapOf(TestPicture(5, 3), pf24bit).get());
    bytes = Save(tga, false);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[5] | bytes[6] << 8, 256);
    EXPECT_EQ(bytes[7], 24);
    EXPECT_EQ(bytes[12] | bytes[13] << 8, 5);
    EXPECT_EQ(bytes[14] | bytes[15] << 8, 3);
    EXPECT_EQ(bytes[16], 24);
    EXPECT_EQ(bytes.size(), 18u + 5 * 3 * 3);
}

TEST(TargaWriter, FourBitPictureBecomesEightBit)
{
    TTargaGraphic tga;
    // Saving converts the picture itself to 8 bits, and the colours read back must be the same as
    // before.
    tga.Assign(BitmapOf(TestPicture(5, 3), pf4bit).get());
    const Pnm before = PnmOf(tga);
    const std::vector<std::uint8_t> bytes = Save(tga, true);
    EXPECT_EQ(tga.PixelFormat(), pf8bit);
    EXPECT_EQ(bytes[16], 8);
    EXPECT_TRUE(PnmOf(tga) == before);
}

TEST(TargaWriter, EmptyPictureWritesNothing)
{
    TTargaGraphic tga;
    // A picture with no contents writes no bytes at all, not even a header.
    EXPECT_TRUE(Save(tga, true).empty());
}

TEST(TargaWriter, RoundTripThroughOurReaderAndImageMagick)
{
    // Every format and packing is read back by our reader; ImageMagick is also asked only where it
    // is installed.
    const bool magick = HaveTool(kMagick);
    const Pnm picture = TestPicture();
    for (TPixelFormat format : {pf8bit, pf15bit, pf16bit, pf24bit, pf32bit})
        for (bool compressed : {false, true}) {
            SCOPED_TRACE(std::to_string(format) + (compressed ? " compressed" : " raw"));
            TTargaGraphic tga;
            tga.Assign(BitmapOf(picture, format).get());
            Pnm expected = PnmOf(tga);
            const std::vector<std::uint8_t> bytes = Save(tga, compressed);
            auto back = Load(bytes);
            // The 15- and 16-bit files are compared on the top five bits of each channel, since
            // the low three may be filled differently by each reader.
            const bool fiveBit = format == pf15bit || format == pf16bit;
            Pnm ours = PnmOf(*back);
            if (fiveBit) {
                expected = TopFiveBits(expected);
                ours = TopFiveBits(ours);
            }
            EXPECT_TRUE(ours == expected);
            if (!magick)
                continue;
            ScratchDir dir;
            WriteFileBytes(dir / "w.tga", bytes);
            // -auto-orient applies the descriptor's row order, so the reference has its top row
            // first as ours does; -depth 8 gives one byte per channel.
            ASSERT_TRUE(RunIn(dir, "magick w.tga -auto-orient -depth 8 ppm:ref.ppm"));
            Pnm reference = ReadPnm(dir / "ref.ppm");
            if (fiveBit)
                reference = TopFiveBits(reference);
            EXPECT_TRUE(reference == ours);
        }
}

} // namespace
