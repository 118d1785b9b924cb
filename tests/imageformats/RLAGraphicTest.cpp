// The Wavefront reader on hand-made files: channel layouts, row order, the
// gamma text, refused channel kinds and damaged rows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imageformats/RLAGraphic.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"
#include "tests/support/LoadBytes.h"

namespace {

// Builds an RLA file in memory from the fields, which must be set before Bytes is called: a
// 740-byte header, then a table of one big-endian offset per stored row, then each row as one
// literal packet per channel (red, green, blue, then matte).
struct RlaFile {
    int Width = 3, Height = 2;
    bool BottomUp = true; // active bottom < active top: rows stored bottom first
    bool Matte = false;
    std::string Gamma, Kind = "rgb";
    int Bits = 8;

    // Pixel (x, y) of the picture, top row 0: channel c.
    static std::uint8_t Sample(int x, int y, int c) { return static_cast<std::uint8_t>(40 * x + 100 * y + 7 * c + 1); }

    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> b(740, 0);
        auto put16 = [&](int at, int v) { rtl::PutBE16(&b[at], static_cast<std::uint16_t>(v)); };
        put16(10, Width - 1);
        // Only one of active bottom (offset 14) and active top (offset 12) gets Height - 1 and the
        // other stays 0, so which of the two is larger sets the stored row order.
        put16(BottomUp ? 14 : 12, Height - 1); // active window
        put16(20, 3);
        put16(22, Matte ? 1 : 0);
        put16(26, 0xFFFE);
        // The strings are copied without a terminator; the zeroed header bytes after them end each
        // one.
        std::memcpy(&b[28], Gamma.data(), Gamma.size());
        std::memcpy(&b[580], Kind.data(), Kind.size());
        put16(658, Bits);
        const std::size_t table = b.size();
        b.resize(table + 4 * static_cast<std::size_t>(Height));
        for (int n = 0; n < Height; ++n) {
            // Each row's table entry is the file size just before its data. For 3 x 2 without
            // matte the table sits at 740, row 0 at 748, and three packets of 6 bytes put row 1 at
            // 766.
            const auto offset = static_cast<std::uint32_t>(b.size());
            for (int i = 0; i < 4; ++i)
                b[table + 4 * n + i] = static_cast<std::uint8_t>(offset >> (24 - 8 * i));
            const int y = BottomUp ? Height - 1 - n : n;
            for (int c = 0; c < (Matte ? 4 : 3); ++c) {
                // One literal packet of the whole row.
                b.push_back(0);
                b.push_back(static_cast<std::uint8_t>(Width + 1));
                b.push_back(static_cast<std::uint8_t>(-Width));
                for (int x = 0; x < Width; ++x)
                    b.push_back(Sample(x, y, c));
            }
        }
        return b;
    }
};

auto Load(const std::vector<std::uint8_t>& bytes) { return testenv::LoadBytes<TRLAGraphic>(bytes); }

TEST(RLAReader, RowOrderAndMatteFollowTheHeader)
{
    for (bool bottomUp : {true, false}) {
        for (bool matte : {false, true}) {
            RlaFile file;
            file.BottomUp = bottomUp;
            file.Matte = matte;
            auto rla = Load(file.Bytes());
            ASSERT_EQ(rla->PixelFormat(), matte ? pf32bit : pf24bit);
            const int pixelBytes = matte ? 4 : 3;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) {
                    const std::uint8_t* p = rla->ScanLine(y) + pixelBytes * x;
                    // ScanLine(0) is the top row whatever the stored order, and pixels lie blue,
                    // green, red, so channel 2 lands in byte 0 and channel 0 in byte 2.
                    EXPECT_EQ(p[0], RlaFile::Sample(x, y, 2)) << bottomUp << matte << x << y;
                    EXPECT_EQ(p[2], RlaFile::Sample(x, y, 0));
                    if (matte) {
                        EXPECT_EQ(p[3], RlaFile::Sample(x, y, 3));
                    }
                }
        }
    }
}

TEST(RLAReader, GammaTextIsANumberInAnyLocale)
{
    RlaFile file;
    file.Gamma = "2.2";
    auto corrected = Load(file.Bytes());
    EXPECT_FLOAT_EQ(corrected->ImageProperties().Gamma, 2.2f);
    const std::uint8_t red = RlaFile::Sample(1, 0, 0);
    EXPECT_NE(corrected->ScanLine(0)[3 + 2], red);
    // Byte 5 is the red of pixel 1, which the gamma read from "2.2" must change through the
    // converter's table.
    EXPECT_EQ(corrected->ScanLine(0)[3 + 2], corrected->Converter().GammaTable()[red]);

    file.Gamma = "abc";
    EXPECT_EQ(Load(file.Bytes())->ScanLine(0)[3 + 2], red);
}

TEST(RLAReader, RefusedKindsAndDamagedRowsRaiseThePictureError)
{
    RlaFile xyz;
    xyz.Kind = "xyz";
    EXPECT_THROW(Load(xyz.Bytes()), EInvalidGraphic);
    RlaFile deep;
    deep.Bits = 16;
    EXPECT_THROW(Load(deep.Bytes()), EInvalidGraphic);
    RlaFile other;
    other.Kind = "cmyk";
    EXPECT_THROW(Load(other.Bytes()), EInvalidGraphic);

    std::vector<std::uint8_t> truncated = RlaFile{}.Bytes();
    truncated.resize(truncated.size() - 2);
    EXPECT_THROW(Load(truncated), EInvalidGraphic);
    std::vector<std::uint8_t> shortRow = RlaFile{}.Bytes();
    // Row 0's data starts after the two-entry table, at 748. Byte 2 of its first packet is the
    // count byte, and 0xFE is a literal run of 2.
    shortRow[740 + 8 + 2] = 0xFE; // a packet of 2 where the row needs 3
    EXPECT_THROW(Load(shortRow), EInvalidGraphic);
    RlaFile huge;
    huge.Width = 30000;
    huge.Height = 1;
    std::vector<std::uint8_t> hugeBytes = huge.Bytes();
    // Only the header, the one-entry table and 16 bytes of row data remain, far less than a row of
    // 30000 pixels needs.
    hugeBytes.resize(760);
    EXPECT_THROW(Load(hugeBytes), EInvalidGraphic);
}

} // namespace
