/*
 * Tests media::WavSource and media::ParseWav. Each encoding the reader knows is decoded and
 * compared with sox's float decoding of the same file. Damaged headers must throw EMediaError, and
 * the frame count and data offset must come out right for cut files and for files with extra
 * chunks. Every damage case starts from the same 8000 Hz mono 16-bit file of 160 frames.
 */
#include "platform/media/WavReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "media/TestSounds.h"
#include "platform/rtl/ByteOrder.h"
#include "tests/support/ChildProcess.h"

namespace {

using namespace testsounds;

class WavReaderTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = TempFolder(); }
    void TearDown() override { RemoveFolder(folder_); }

    // Decodes every frame of a WAV file's bytes.
    static std::vector<float> DecodeAll(std::vector<uint8_t> bytes, int& channels)
    {
        media::WavSource source(std::move(bytes));
        channels = source.Format().Channels;
        std::vector<float> all;
        // 333 frames per Read, so reads cross the encodings' block boundaries.
        std::vector<float> chunk(333 * static_cast<size_t>(channels)); // not a block multiple on purpose
        // Read returns the number of frames it decoded; the loop ends when it returns 0.
        while (size_t frames = source.Read(chunk.data(), 333))
            all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<long>(frames * channels));
        // The frames decoded must add up to the length the source reports.
        EXPECT_EQ(static_cast<int64_t>(all.size() / channels), source.LengthFrames());
        return all;
    }

    std::string folder_;
};

struct Encoding {
    const char* name;
    const char* soxOptions;
    // The largest allowed difference per sample from sox's decoding; the two ADPCM kinds get 1e-4.
    float tolerance;
};

// Each kind the reader knows, written by sox and compared with sox's own
// decoding of the same file.
TEST_F(WavReaderTest, DecodesWhatSoxWritesAsSoxDecodesIt)
{
    const Encoding encodings[] = {
        {"u8", "-e unsigned-integer -b 8", 1e-6f},
        {"s16", "-e signed-integer -b 16", 1e-6f},
        {"s24", "-e signed-integer -b 24", 1e-6f},
        {"s32", "-e signed-integer -b 32", 1e-6f},
        {"f32", "-e floating-point -b 32", 1e-6f},
        {"f64", "-e floating-point -b 64", 1e-6f},
        {"alaw", "-e a-law", 1e-6f},
        {"ulaw", "-e u-law", 1e-6f},
        {"ima", "-e ima-adpcm", 1e-4f},
        {"msadpcm", "-e ms-adpcm", 1e-4f},
    };
    std::vector<int16_t> stereo;
    // 230 ms at 8000 Hz is 1840 frames. The right channel is minus half the left, so swapped
    // channels are caught.
    for (int16_t s : Sine(8000, 230, 300))
        stereo.insert(stereo.end(), {s, static_cast<int16_t>(-s / 2)});
    WriteFile(folder_ + "source.wav", Pcm16Wav(8000, 2, stereo));
    for (const Encoding& e : encodings) {
        SCOPED_TRACE(e.name);
        const std::string file = folder_ + e.name + ".wav";
        const std::string reference = folder_ + e.name + ".raw";
        ASSERT_TRUE(
            testproc::Shell("sox -q '" + folder_ + "source.wav' " + e.soxOptions + " '" + file + "'").Succeeded());
        ASSERT_TRUE(
            testproc::Shell("sox -q '" + file + "' -t raw -e floating-point -b 32 '" + reference + "'").Succeeded());
        int channels = 0;
        const std::vector<float> ours = DecodeAll(ReadFile(file), channels);
        const std::vector<uint8_t> raw = ReadFile(reference);
        std::vector<float> theirs(raw.size() / sizeof(float));
        std::memcpy(theirs.data(), raw.data(), theirs.size() * sizeof(float));
        EXPECT_EQ(channels, 2);
        // Equal counts mean the reader finds as many frames as sox does, including an ADPCM file's
        // last block.
        ASSERT_EQ(ours.size(), theirs.size());
        float worst = 0;
        for (size_t i = 0; i < ours.size(); ++i)
            worst = std::max(worst, std::fabs(ours[i] - theirs[i]));
        EXPECT_LE(worst, e.tolerance);
    }
}

// A valid 16-bit file to damage: header fields at their usual offsets.
std::vector<uint8_t> ValidFile() { return Pcm16Wav(8000, 1, Sine(8000, 20)); }

// Writes little-endian at a header offset; the caller keeps the offset within the bytes.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { rtl::PutLE16(&b[at], v); }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { rtl::PutLE32(&b[at], v); }

TEST_F(WavReaderTest, RejectsDamagedHeaders)
{
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
    };
    // The offsets are those of a 44-byte header: 16 format chunk length, 20 format tag, 22
    // channels, 24 rate, 32 block align, 34 bits.
    const Case cases[] = {
        {"RIFX", [](std::vector<uint8_t>& b) { b[3] = 'X'; }},
        {"not WAVE", [](std::vector<uint8_t>& b) { b[8] = 'A'; }},
        {"too short", [](std::vector<uint8_t>& b) { b.resize(10); }},
        {"fmt past the end", [](std::vector<uint8_t>& b) { Put32(b, 16, 0x7FFFFFF0); }},
        {"fmt too short", [](std::vector<uint8_t>& b) { Put32(b, 16, 8); }},
        {"no channels", [](std::vector<uint8_t>& b) { Put16(b, 22, 0); }},
        {"too many channels", [](std::vector<uint8_t>& b) { Put16(b, 22, 200); }},
        {"rate 0", [](std::vector<uint8_t>& b) { Put32(b, 24, 0); }},
        {"block align off", [](std::vector<uint8_t>& b) { Put16(b, 32, 3); }},
        {"12 bits", [](std::vector<uint8_t>& b) { Put16(b, 34, 12); }},
        {"unknown tag", [](std::vector<uint8_t>& b) { Put16(b, 20, 0x55); }},
        {"IMA block without room",
         [](std::vector<uint8_t>& b) { Put16(b, 20, 0x11), Put16(b, 34, 4), Put16(b, 32, 4); }},
        {"MS ADPCM without coefficients",
         [](std::vector<uint8_t>& b) { Put16(b, 20, 2), Put16(b, 34, 4), Put16(b, 32, 256); }},
        {"no data chunk",
         [](std::vector<uint8_t>& b) {
             // The data chunk becomes an unknown 'xata' chunk of the same length, so a reader that
             // skips it finds no data.
             b[36] = 'x';
             Put32(b, 40, static_cast<uint32_t>(b.size() - 44));
         }},
        {"data before fmt", [](std::vector<uint8_t>& b) { std::memcpy(&b[12], "data", 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = ValidFile();
        c.damage(bytes);
        EXPECT_THROW(media::ParseWav(bytes.data(), bytes.size()), EMediaError);
    }
}

TEST_F(WavReaderTest, CutRecordingPlaysTheWholeFramesItHolds)
{
    std::vector<uint8_t> bytes = ValidFile();
    // 20 ms at 8000 Hz is 160 samples of 2 bytes; cutting 3 bytes leaves 317 data bytes, which is
    // 158 whole frames.
    bytes.resize(bytes.size() - 3); // one and a half samples missing
    const media::WavInfo info = media::ParseWav(bytes.data(), bytes.size());
    EXPECT_EQ(info.FrameCount, 160 - 2);
}

TEST_F(WavReaderTest, SkipsOtherChunksWithTheirPadByte)
{
    const std::vector<uint8_t> valid = ValidFile();
    std::vector<uint8_t> bytes(valid.begin(), valid.begin() + 12);
    // A LIST chunk of length 3 plus its pad byte: 12 bytes in all.
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    bytes.insert(bytes.end(), std::begin(list), std::end(list));
    bytes.insert(bytes.end(), valid.begin() + 12, valid.end());
    const media::WavInfo info = media::ParseWav(bytes.data(), bytes.size());
    EXPECT_EQ(info.FrameCount, 160);
    // The data now starts after the 44-byte header plus the 12 inserted bytes, at 56.
    EXPECT_EQ(info.DataOffset, 44u + sizeof list);
}

} // namespace
