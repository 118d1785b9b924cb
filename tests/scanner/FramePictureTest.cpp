/*
 * Tests TFramePicture, which gathers the frames a scanner delivers into one device-independent
 * bitmap block. BeginFrame announces each frame's format and refuses frames that cannot join the
 * picture begun so far. Append takes the bytes, while Complete, BytesExpected and BytesRead report
 * progress. MakeDib returns a global memory block, which TakeBlock copies out and frees. Most
 * tests use a 3 by 2 picture with two padding bytes after each line, sent as one RGB frame or as
 * three single-colour passes, at 8 or 16 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scanner/FramePicture.h"
#include "platform/scanner/Scanner.h"

using scanner::TFrameFormat;
using scanner::TFrameKind;
using scanner::TFramePicture;

namespace {

constexpr int Width = 3;
constexpr int Height = 2;
constexpr int Padding = 2; // bytes after each line, as some devices send

// A sample that differs in every pixel and channel.
std::uint8_t SampleAt(int x, int y, int channel) { return static_cast<std::uint8_t>(40 * y + 10 * x + channel + 1); }

// Maps a single-colour frame to its channel index within an RGB pixel; grey is treated as channel
// 0.
int ChannelOf(TFrameKind kind) { return kind == TFrameKind::Green ? 1 : kind == TFrameKind::Blue ? 2 : 0; }

// A frame of the Width x Height picture: all three channels, or one.
// 16-bit samples carry the 8-bit sample in their high byte and noise in
// their low byte.
std::vector<std::uint8_t> FrameBytes(TFrameKind kind, int depth)
{
    const int channels = kind == TFrameKind::Rgb ? 3 : 1;
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x)
            for (int c = 0; c < channels; ++c) {
                // A one-colour frame carries that colour's samples, so three passes together hold
                // exactly the samples of one RGB frame.
                const std::uint8_t sample = SampleAt(x, y, channels == 3 ? c : ChannelOf(kind));
                if (depth == 16) {
                    // For example, SampleAt(0, 0, 0) is 1, giving 0x015A. memcpy keeps the host's
                    // byte order, so on a little-endian host 0x5A comes first.
                    const std::uint16_t wide = static_cast<std::uint16_t>(sample << 8 | 0x5A);
                    std::uint8_t two[2];
                    std::memcpy(two, &wide, 2);
                    bytes.insert(bytes.end(), two, two + 2);
                } else {
                    bytes.push_back(sample);
                }
            }
        // Two 0xEE bytes end every line and must never reach the picture.
        bytes.insert(bytes.end(), Padding, 0xEE);
    }
    return bytes;
}

TFrameFormat FormatOf(TFrameKind kind, int depth, bool last = true)
{
    const int channels = kind == TFrameKind::Rgb ? 3 : 1;
    // The fields are kind, depth, pixels per line, bytes per line, lines and last frame. For
    // example, 8-bit RGB gives 3 × 3 × 8 / 8 + 2 = 11 bytes a line, and a 16-bit single colour 3 ×
    // 16 / 8 + 2 = 8.
    return TFrameFormat{kind, depth, Width, Width * channels * depth / 8 + Padding, Height, last};
}

std::vector<std::uint8_t> TakeBlock(HGLOBAL dib)
{
    // Copies the block's bytes before freeing it, so the vector outlives the handle.
    std::vector<std::uint8_t> bytes = ui::GlobalBytes(dib);
    ui::GlobalFree(dib);
    return bytes;
}

TFrameKind KindOfLetter(char letter)
{
    return letter == 'R' ? TFrameKind::Red : letter == 'G' ? TFrameKind::Green : TFrameKind::Blue;
}

} // namespace

TEST(FramePicture, ThreePassFramesInAnyOrderGiveTheOnePassPicture)
{
    for (int depth : {8, 16})
        for (const std::string order : {"RGB", "BGR", "GRB"}) {
            SCOPED_TRACE(order + " " + std::to_string(depth));
            TFramePicture onePass;
            // The one-pass picture of the same samples is the reference for every order of passes.
            ASSERT_EQ(onePass.BeginFrame(FormatOf(TFrameKind::Rgb, depth)), scanner::StatusGood);
            const std::vector<std::uint8_t> rgb = FrameBytes(TFrameKind::Rgb, depth);
            ASSERT_EQ(onePass.Append(rgb.data(), rgb.size()), scanner::StatusGood);
            const std::vector<std::uint8_t> expected = TakeBlock(onePass.MakeDib());

            TFramePicture threePass;
            // At 8 bits this is 3 × 5 × 2 = 30 bytes, at 16 bits 3 × 8 × 2 = 48, and it is
            // expected in full from the first pass on.
            const std::uint64_t wholePicture = 3 *
                static_cast<std::uint64_t>(FormatOf(TFrameKind::Red, depth).BytesPerLine) * Height;
            for (std::size_t pass = 0; pass < 3; ++pass) {
                EXPECT_FALSE(threePass.Complete());
                const TFrameKind kind = KindOfLetter(order[pass]);
                // Only the third pass is marked as the last frame.
                ASSERT_EQ(threePass.BeginFrame(FormatOf(kind, depth, pass == 2)), scanner::StatusGood);
                EXPECT_EQ(threePass.BytesExpected(), wholePicture) << "the colours to come are counted";
                const std::vector<std::uint8_t> bytes = FrameBytes(kind, depth);
                ASSERT_EQ(threePass.Append(bytes.data(), bytes.size()), scanner::StatusGood);
            }
            EXPECT_TRUE(threePass.Complete());
            EXPECT_EQ(threePass.BytesRead(), wholePicture);
            EXPECT_EQ(TakeBlock(threePass.MakeDib()), expected);
        }

    // The block itself: 24 bits, bottom-up, blue first.
    TFramePicture picture;
    picture.BeginFrame(FormatOf(TFrameKind::Rgb, 8));
    const std::vector<std::uint8_t> rgb = FrameBytes(TFrameKind::Rgb, 8);
    picture.Append(rgb.data(), rgb.size());
    const std::vector<std::uint8_t> block = TakeBlock(picture.MakeDib());
    // A 40-byte header followed by two rows of 3 × 3 = 9 bytes, each padded to 12 for 4-byte
    // alignment.
    ASSERT_EQ(block.size(), 40u + 12 * Height);
    // Byte 14 of the header is the low byte of the bit count.
    EXPECT_EQ(block[14], 24);
    const std::size_t firstRowInBlock = 40 + 12; // the top row comes last
    EXPECT_EQ(block[firstRowInBlock + 0], SampleAt(0, 0, 2));
    EXPECT_EQ(block[firstRowInBlock + 2], SampleAt(0, 0, 0));
    // The first stored row is the bottom one, y = 1: pixel 2 starts at byte 6, and its byte 7
    // holds green.
    EXPECT_EQ(block[40 + 3 * 2 + 1], SampleAt(2, 1, 1));
}

TEST(FramePicture, FramesThatDoNotFormOnePictureAreRefused)
{
    struct Case {
        const char* what;
        std::vector<TFrameFormat> frames;
        std::size_t refused; // the index of the frame refused
    };
    const TFrameFormat red = FormatOf(TFrameKind::Red, 8, false);
    const TFrameFormat green = FormatOf(TFrameKind::Green, 8, false);
    const TFrameFormat blue = FormatOf(TFrameKind::Blue, 8);
    TFrameFormat widerGreen = green;
    widerGreen.PixelsPerLine += 1;
    widerGreen.BytesPerLine += 1;
    TFrameFormat deeperGreen = FormatOf(TFrameKind::Green, 16, false);
    TFrameFormat shortLines = FormatOf(TFrameKind::Rgb, 8);
    shortLines.BytesPerLine = Width * 3 - 1;
    TFrameFormat noPixels = FormatOf(TFrameKind::Gray, 8);
    noPixels.PixelsPerLine = 0;
    const Case cases[] = {
        {"a colour after a grey picture", {FormatOf(TFrameKind::Gray, 8), green}, 1},
        {"a colour twice", {red, red}, 1},
        {"a colour of another width", {red, widerGreen}, 1},
        {"a colour of another depth", {red, deeperGreen}, 1},
        {"a fourth colour", {red, green, blue, FormatOf(TFrameKind::Red, 8)}, 3},
        {"a colour picture after a colour", {red, FormatOf(TFrameKind::Rgb, 8)}, 1},
        {"one-bit colour", {FormatOf(TFrameKind::Rgb, 1)}, 0},
        {"a one-bit colour pass", {FormatOf(TFrameKind::Red, 1)}, 0},
        {"four-bit grey", {FormatOf(TFrameKind::Gray, 4)}, 0},
        {"lines shorter than their pixels", {shortLines}, 0},
        {"no pixels", {noPixels}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFramePicture picture;
        // Every frame before the refused one must be accepted, so each case shows exactly which
        // frame breaks the picture.
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(picture.BeginFrame(c.frames[i]), i == c.refused ? scanner::StatusInvalid : scanner::StatusGood);
    }
}

TEST(FramePicture, APictureWithoutAllItsFramesOrLinesGivesNoBlock)
{
    TFramePicture twoColours;
    for (TFrameKind kind : {TFrameKind::Red, TFrameKind::Green}) {
        twoColours.BeginFrame(FormatOf(kind, 8, false));
        const std::vector<std::uint8_t> bytes = FrameBytes(kind, 8);
        twoColours.Append(bytes.data(), bytes.size());
    }
    EXPECT_FALSE(twoColours.Complete());
    // Two of three colour passes give an incomplete picture and no block.
    EXPECT_EQ(twoColours.MakeDib(), nullptr);

    TFramePicture empty;
    empty.BeginFrame(FormatOf(TFrameKind::Gray, 8));
    // A last frame begun counts as complete even with no bytes, yet yields no block.
    EXPECT_TRUE(empty.Complete());
    EXPECT_EQ(empty.MakeDib(), nullptr) << "not one whole line";
    // Bytes before any frame are refused, even a count of zero.
    EXPECT_EQ(TFramePicture().Append(nullptr, 0), scanner::StatusInvalid) << "bytes before any frame";
}

TEST(FramePicture, LinesCountAsTheDeviceDeliversThem)
{
    // Three lines of Width + Padding = 5 bytes each, 15 in all.
    const std::vector<std::uint8_t> threeLines(3 * (Width + Padding), 0x80);
    // A hand scanner knows its lines only at the end: the whole ones count.
    TFrameFormat hand = FormatOf(TFrameKind::Gray, 8);
    hand.Lines = -1;
    TFramePicture handPicture;
    handPicture.BeginFrame(hand);
    // 14 bytes make two whole lines of 5 and 4 bytes over; with Lines at -1 nothing is expected in
    // advance.
    handPicture.Append(threeLines.data(), threeLines.size() - 1);
    EXPECT_EQ(handPicture.BytesExpected(), 0u);
    std::vector<std::uint8_t> block = TakeBlock(handPicture.MakeDib());
    ASSERT_GE(block.size(), 12u);
    // Byte 8 is the low byte of the header's height.
    EXPECT_EQ(block[8], 2) << "two whole lines";

    // More than the device announced belongs to no line.
    TFramePicture announced;
    announced.BeginFrame(FormatOf(TFrameKind::Gray, 8));
    // 15 bytes offered, but only Height × 5 = 10 count; the third line is dropped.
    announced.Append(threeLines.data(), threeLines.size());
    EXPECT_EQ(announced.BytesRead(), static_cast<std::uint64_t>(Height * (Width + Padding)));
    block = TakeBlock(announced.MakeDib());
    ASSERT_GE(block.size(), 12u);
    EXPECT_EQ(block[8], Height);
}

TEST(FramePicture, GreyAndLineArtKeepTheirDepth)
{
    TFramePicture grey;
    grey.BeginFrame(FormatOf(TFrameKind::Gray, 16));
    const std::vector<std::uint8_t> wide = FrameBytes(TFrameKind::Gray, 16);
    grey.Append(wide.data(), wide.size());
    const std::vector<std::uint8_t> greyBlock = TakeBlock(grey.MakeDib());
    // An 8-bit block with 256 palette entries of 4 bytes, and rows of 3 bytes padded to 4.
    ASSERT_EQ(greyBlock.size(), 40u + 256 * 4 + 4 * Height);
    EXPECT_EQ(greyBlock[14], 8);
    // Entry 200's first byte is 200, as on a grey ramp.
    EXPECT_EQ(greyBlock[40 + 200 * 4], 200) << "a grey ramp for colours";
    // The top row is stored last, after the bottom row's 4 bytes; its byte 2 holds pixel 2's high
    // byte.
    EXPECT_EQ(greyBlock[40 + 1024 + 4 + 2], SampleAt(2, 0, 0)) << "the high byte of the top row's last pixel";

    // Line art: 10 pixels in two bytes, a set bit is black.
    TFrameFormat lineArt{TFrameKind::Gray, 1, 10, 2, 1, true};
    TFramePicture art;
    art.BeginFrame(lineArt);
    const std::uint8_t row[2] = {0xA5, 0xC0};
    art.Append(row, 2);
    const std::vector<std::uint8_t> artBlock = TakeBlock(art.MakeDib());
    // Two palette entries and one row padded to 4 bytes.
    ASSERT_EQ(artBlock.size(), 40u + 2 * 4 + 4);
    EXPECT_EQ(artBlock[14], 1);
    EXPECT_EQ(artBlock[40], 255) << "0 is white";
    EXPECT_EQ(artBlock[44], 0) << "1 is black";
    // The packed bits are copied unchanged, so with palette entry 1 black, a set bit shows black.
    EXPECT_EQ(artBlock[48], 0xA5);
    EXPECT_EQ(artBlock[49], 0xC0);
}
