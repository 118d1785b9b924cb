// The portable map reader on header forms and sample ranges written by hand
// (the variants tools write: ReaderConformanceTest).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ImageTools.h"
#include "imageformats/PPMGraphic.h"
#include "platform/rtl/Streams.h"
#include "tests/support/LoadBytes.h"

using namespace imagetest;

namespace {

// Loads the string's bytes as a file, embedded zero bytes included.
auto Load(const std::string& text) { return testenv::LoadBytes<TPPMGraphic>(text); }

// Three header layouts over one body: everything on the magic line, comments between and after
// numbers, and CRLF line ends.
TEST(PPMReader, HeaderNumbersMayShareTheMagicLineAndCarryComments)
{
    const std::string body("\x01\x02\x03\x04\x05\x06", 6);
    for (const std::string header :
         {"P6 2 1 255\n", "P6\n# made by hand\n2 # width\n1\n#x\n255\n", "P6\r\n2 1\r\n255\n"}) {
        auto ppm = Load(header + body);
        ASSERT_EQ(ppm->Width(), 2) << header;
        ASSERT_EQ(ppm->PixelFormat(), pf24bit);
        const std::uint8_t* row = ppm->ScanLine(0);
        // Each pixel is stored blue first, so row[0] is the third file sample, 3, and row[5] is
        // the fourth, 4.
        EXPECT_EQ(row[0], 3) << header; // blue first
        EXPECT_EQ(row[2], 1);
        EXPECT_EQ(row[5], 4);
    }
}

TEST(PPMReader, PlainBitmapTakesOneCharacterPerPixelAndIsInverted)
{
    // P1 takes one character per pixel, with or without spaces or line breaks between them: 0110 1
    // 00001 is 0110100001, packed MSB first into 0x68 and 0x40.
    auto pbm = Load("P1\n10 1\n0110 1\n00001\n");
    ASSERT_EQ(pbm->PixelFormat(), pf1bit);
    EXPECT_EQ(pbm->ScanLine(0)[0], 0x68);
    EXPECT_EQ(pbm->ScanLine(0)[1], 0x40);
    // File bit 0 maps to palette entry 0, white, and bit 1 to black.
    EXPECT_EQ(pbm->Palette()[0], 0xFFFFFFu);
    EXPECT_EQ(pbm->Palette()[1], 0x000000u);
}

TEST(PPMReader, SamplesAreScaledFromTheirMaximum)
{
    // Samples scale as value * 255 / maximum: 15 gives 255, 7 gives 1785 / 15 = 119.
    auto pgm = Load("P2 3 1 15\n0 15 7\n");
    EXPECT_EQ(pgm->ScanLine(0)[1], 255);
    EXPECT_EQ(pgm->ScanLine(0)[2], 119);
    // "P5 2 1 65535\n" is 13 characters plus 4 sample bytes, 17 in all; the length is given
    // because of the \x00 in the body.
    auto wide = Load(std::string("P5 2 1 65535\n\xFF\xFF\x80\x00", 17));
    EXPECT_EQ(wide->ScanLine(0)[0], 255);
    // 0x8000 of 65535 comes out as 128.
    EXPECT_EQ(wide->ScanLine(0)[1], 128);
}

TEST(PPMReader, DamagedFilesRaiseThePictureError)
{
    const std::string damaged[] = {
        std::string("P6\n4 4\n255\n\x01\x02", 13), // body ends early
        "P3\n2 1\n255\n1 2 3 4\n",                 // plain samples missing
        "P5\n2 1\n0\nab",                          // maximum 0
        "P5\n2 1\n70000\nabcd",                    // maximum beyond 16 bits
        "P6\n60000 60000\n255\nxyz",               // huge picture, tiny body
        "P7\n2 1\n255\nab",                        // unknown kind
        "Q6 1 1 255\nabc",                         // no magic
        "P2\n99999999999 1\n255\n1",               // number overflow
    };
    // The text is streamed so a failure shows which file did not throw.
    for (const std::string& text : damaged)
        EXPECT_THROW(Load(text), EInvalidGraphic) << text;
}

} // namespace
