// The Paintbrush reader on hand-made files for the headers no tool writes,
// and damaged files (the files tools write: ReaderConformanceTest).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ImageTools.h"
#include "imageformats/PCXGraphic.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"
#include "tests/support/LoadBytes.h"

using namespace imagetest;

namespace {

// ---- hand-made files -------------------------------------------------------

struct PcxBuilder {
    // The 128-byte header starts as all zeros, so every field the constructor leaves alone (the
    // 16-colour header palette, palette info at offset 68, the reserved bytes) reads as 0 unless a
    // test writes it; body bytes go after it through Add.
    std::vector<std::uint8_t> Bytes = std::vector<std::uint8_t>(128, 0);
    // The stored size is the last pixel index, so a width of 4 writes 3 at offset 8 and the reader
    // gets 4 back from it; planes sit at 65 and bytes per line at 66.
    PcxBuilder(int version, int encoding, int bits, int planes, int width, int height, int bytesPerLine,
               int manufacturer = 10)
    {
        Bytes[0] = static_cast<std::uint8_t>(manufacturer);
        Bytes[1] = static_cast<std::uint8_t>(version);
        Bytes[2] = static_cast<std::uint8_t>(encoding);
        Bytes[3] = static_cast<std::uint8_t>(bits);
        Word(8, width - 1);
        Word(10, height - 1);
        Bytes[65] = static_cast<std::uint8_t>(planes);
        Word(66, bytesPerLine);
    }
    // Writes a 16-bit little-endian value at a header offset; tests also call it directly, e.g.
    // offset 68 for the palette info.
    void Word(int at, int value) { rtl::PutLE16(&Bytes[at], static_cast<std::uint16_t>(value)); }
    // Returns the builder itself so a temporary can be built, filled and its Bytes taken in one
    // expression.
    PcxBuilder& Add(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            Bytes.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }
};

auto Load(const std::vector<std::uint8_t>& bytes) { return testenv::LoadBytes<TPCXGraphic>(bytes); }

// The header palette bytes are all zero here, so nonzero entries 1, 9 and 14 can only come from
// the reader's own table for version 3; manufacturer 205 is accepted alongside 10.
TEST(PCXReader, Version3TakesTheSystemColoursAndManufacturer205Loads)
{
    // 4 pixels of 4 bits, stored (encoding 0): indices 1, 9, 14, 15.
    PcxBuilder file(3, 0, 4, 1, 4, 1, 2, 205);
    // Four 4-bit pixels fill the 2 bytes per line exactly, high nibble first: 0x19 holds indices 1
    // and 9, 0xEF holds 14 and 15.
    auto pcx = Load(file.Add({0x19, 0xEF}).Bytes);
    ASSERT_EQ(pcx->PixelFormat(), pf4bit);
    EXPECT_EQ(pcx->ScanLine(0)[0], 0x19);
    EXPECT_EQ(pcx->ScanLine(0)[1], 0xEF);
    EXPECT_EQ(pcx->Palette()[1], 0x800000u);
    EXPECT_EQ(pcx->Palette()[9], 0xFF0000u);
    EXPECT_EQ(pcx->Palette()[14], 0x00FFFFu);
}

// With palette info 2, entry n of the 8-bit palette is n in all three channels, e.g. 0x10 gives
// 0x101010.
TEST(PCXReader, PaletteInfo2GivesGreyAndAMissingTrailerLeavesTheDefault)
{
    PcxBuilder grey(5, 0, 8, 1, 2, 1, 2);
    grey.Word(68, 2);
    auto pcx = Load(grey.Add({0x10, 0xFE}).Bytes);
    ASSERT_EQ(pcx->PixelFormat(), pf8bit);
    EXPECT_EQ(pcx->ScanLine(0)[0], 0x10);
    EXPECT_EQ(pcx->Palette()[0x10], 0x101010u);
    EXPECT_EQ(pcx->Palette()[0xFE], 0xFEFEFEu);

    // Neither palette info nor a trailing 256-colour palette: the pixels still load and the
    // palette still has 256 entries.
    auto plain = Load(PcxBuilder(5, 0, 8, 1, 2, 1, 2).Add({0x10, 0xFE}).Bytes);
    EXPECT_EQ(plain->ScanLine(0)[1], 0xFE);
    EXPECT_EQ(plain->Palette().size(), 256u);
}

// 0xC8 has its top two bits set, so it is a run of 0xC8 & 0x3F = 8 copies of 7: bytes 0-3 fill row
// 0, and bytes 4-7 carry over into row 1, so pixel 2 of row 1 is 7.
TEST(PCXReader, RunsMayCrossRowEnds)
{
    // 3 x 2 pixels of 8 bits, rows of 4 bytes: one run of 8 bytes covers both.
    auto pcx = Load(PcxBuilder(5, 1, 8, 1, 3, 2, 4).Add({0xC8, 0x07}).Bytes);
    EXPECT_EQ(pcx->ScanLine(1)[2], 0x07);
}

// 0xCF is a run of 15, so two runs give 30 bytes against the 256 a 16 x 16 picture needs; the
// stored case has 3 of 32 bytes; a width of 16 needs 16 bytes per line, not 4.
TEST(PCXReader, DamagedFilesRaiseThePictureError)
{
    const std::vector<std::vector<std::uint8_t>> damaged = {
        PcxBuilder(5, 1, 8, 1, 16, 16, 16).Add({0xCF, 1, 0xCF, 2}).Bytes, // run-length data ends early
        PcxBuilder(5, 0, 8, 1, 16, 2, 16).Add({1, 2, 3}).Bytes,           // stored rows missing
        PcxBuilder(5, 1, 8, 1, 16, 1, 16, 11).Add({0xD0, 0}).Bytes,       // unknown manufacturer
        PcxBuilder(5, 1, 16, 1, 4, 1, 8).Add({0xC8, 0}).Bytes,            // 16-bit pixels
        PcxBuilder(5, 1, 8, 1, 16, 1, 4).Add({0xD0, 0}).Bytes,            // lines shorter than the width
        PcxBuilder(5, 1, 1, 1, 65535, 65535, 8192).Add({0xFF, 0}).Bytes,  // huge picture, tiny data
        std::vector<std::uint8_t>(100, 10),                               // no full header
    };
    // The index is streamed so a failure names the case that did not throw.
    for (std::size_t i = 0; i < damaged.size(); ++i)
        EXPECT_THROW(Load(damaged[i]), EInvalidGraphic) << i;
}

// Version 4 is refused and 5 accepted from the header alone, and after either answer the stream is
// back at position 0.
TEST(PCXReader, CanLoadChecksTheHeaderAndKeepsThePosition)
{
    PcxBuilder good(5, 1, 8, 1, 2, 1, 2);
    good.Add({0, 0});
    PcxBuilder badVersion(4, 1, 8, 1, 2, 1, 2);
    badVersion.Add({0, 0});
    for (auto [bytes, expected] : {std::pair{good.Bytes, true}, std::pair{badVersion.Bytes, false}}) {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        EXPECT_EQ(TPCXGraphic::CanLoad(stream), expected);
        EXPECT_EQ(stream.Position(), 0);
    }
}

} // namespace
