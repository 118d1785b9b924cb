// Text records of metafiles: text in the selected font's charset, and what
// drawing text costs against what shows of it.
#include "platform/graphics/Metafile.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasText.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/CodePage.h"
#include "tests/graphics/MetafileWriter.h"
#include "tests/graphics/ToolOutput.h"
#include "tests/support/LoadBytes.h"

namespace {

using mftest::EmfWriter;
using mftest::WmfWriter;

constexpr int kWidth = 400, kHeight = 100;
constexpr int kFontHeight = -40;

auto Load(const std::vector<std::uint8_t>& bytes) { return testenv::LoadBytes<TMetafile>(bytes); }

std::unique_ptr<TBitmap> WhitePage(int width, int height)
{
    auto page = std::make_unique<TBitmap>(width, height, pf24bit);
    page->Canvas().Brush.Color = clWhite;
    page->Canvas().FillRect({0, 0, width, height});
    return page;
}

std::unique_ptr<TBitmap> Render(TMetafile& metafile, int width, int height)
{
    auto page = WhitePage(width, height);
    page->Canvas().StretchDraw({0, 0, width, height}, metafile);
    return page;
}

std::uint32_t Rgb(const TBitmap& page, int x, int y) { return rtl::GetLE24(page.ScanLine(y) + 3 * x); }

int DifferingPixels(const TBitmap& a, const TBitmap& b)
{
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            differing += Rgb(a, x, y) != Rgb(b, x, y);
    return differing;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// How a record stores the text's bytes.
enum class TextRecord { WmfTextOut, WmfExtTextOut, EmfExtTextOutA };

// A picture of kWidth x kHeight pixels that selects an "Arial" of the
// charset and draws the bytes at (10, 10) in black on a clear background,
// moving the pen by `byteAdvance` a byte where the record has advances.
std::vector<std::uint8_t> TextPicture(TextRecord kind, int charset, const std::string& text, int byteAdvance)
{
    const std::vector<std::uint8_t> face = {'A', 'r', 'i', 'a', 'l', 0};
    const int count = static_cast<int>(text.size());
    if (kind == TextRecord::EmfExtTextOutA) {
        EmfWriter emf({0, 0, kWidth * 10, kHeight * 10}, {1000, 1000}, {100, 100});
        emf.Record(17, {8}).Record(9, {kWidth, kHeight}).Record(11, {kWidth, kHeight});
        std::vector<std::uint8_t> logFont;
        for (int v : {kFontHeight, 0, 0, 0, 400})
            mftest::Put32(logFont, v);
        mftest::Put32(logFont, std::int64_t{charset} << 24);
        mftest::Put32(logFont, 0);
        for (int i = 0; i < 32; ++i)
            mftest::Put16(logFont, i < 5 ? face[static_cast<std::size_t>(i)] : 0);
        emf.Record(82, {1}, logFont).Record(37, {1}).Record(18, {1}).Record(24, {0}).Record(22, {0});
        // The text's record: bounds, mode and scales, then the text's place,
        // its length, offsets, options and rectangle, the bytes and advances.
        const int padded = (count + 3) & ~3;
        std::vector<std::uint8_t> body = Bytes(text);
        body.resize(static_cast<std::size_t>(padded), 0);
        for (int i = 0; i < count; ++i)
            mftest::Put32(body, byteAdvance);
        emf.Record(83, {0, 0, -1, -1, 1, 0, 0, 10, 10, count, 76, 0, 0, 0, -1, -1, 76 + padded}, body);
        return emf.Bytes();
    }
    WmfWriter wmf;
    wmf.Record(0x0102, {1}).Record(0x0209, {0, 0}).Record(0x012E, {0});
    wmf.Record(0x02FB, {kFontHeight, 0, 0, 0, 400, 0, charset << 8, 0, 0}, face).Record(0x012D, {0});
    std::vector<std::uint8_t> body = Bytes(text);
    if (body.size() % 2)
        body.push_back(0);
    if (kind == TextRecord::WmfTextOut) {
        mftest::Put16(body, 10);
        mftest::Put16(body, 10);
        wmf.Record(0x0521, {count}, body);
    } else {
        for (int i = 0; i < count; ++i)
            mftest::Put16(body, byteAdvance);
        wmf.Record(0x0A32, {10, 10, count, 0}, body);
    }
    return wmf.Bytes(true, {0, 0, kWidth, kHeight}, 96);
}

// The text drawn straight on a canvas in the font the picture selects.
std::unique_ptr<TBitmap> CanvasText(int charset, const std::string& utf8, const std::vector<int>* advances)
{
    auto page = WhitePage(kWidth, kHeight);
    TCanvas& canvas = page->Canvas();
    canvas.Brush.Style = bsClear;
    canvas.Font.SetName("Arial");
    canvas.Font.SetHeight(kFontHeight);
    canvas.Font.SetCharset(static_cast<TFontCharset>(charset));
    canvas.Font.SetColor(clBlack);
    gfx::ExtTextOut(canvas, 10, 10, nullptr, utf8, advances);
    return page;
}

// Text in an East Asian charset is read from that charset's code page, two
// bytes a character, and drawn in a face that has the characters (the
// project installs one): the picture shows what the characters drawn as
// Unicode text show, not the Latin letters of the bytes read one by one, nor
// missing-glyph boxes. A character of two bytes moves the pen by the
// advances of both.
TEST(MetafileText, TextInAnEastAsianCharsetShowsItsCharacters)
{
    struct Case {
        int charset;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {128, "\x93\xFA\x96\x7B\x8C\xEA", "日本語"}, {129, "\xC7\xD1\xB1\xB9", "한국"},
        {130, "\xD0\x65\x8A\x82", "한국"},           {134, "\xD6\xD0\xCE\xC4", "中文"},
        {136, "\xA4\xA4\xA4\xE5", "中文"},
    };
    constexpr int kByteAdvance = 23;
    for (const Case& c : cases) {
        TFont font;
        font.SetName("Arial");
        font.SetCharset(static_cast<TFontCharset>(c.charset));
        const auto face = gfx::FontOf(font);
        EXPECT_NE(face->GlyphOf(gfx::DecodeUtf8(c.utf8)[0])->Mask, face->GlyphOf(U'\U0010FFFD')->Mask) << c.charset;
        for (TextRecord kind : {TextRecord::WmfTextOut, TextRecord::WmfExtTextOut, TextRecord::EmfExtTextOutA}) {
            const std::string what = "charset " + std::to_string(c.charset) + ", record " +
                std::to_string(static_cast<int>(kind));
            auto metafile = Load(TextPicture(kind, c.charset, c.bytes, kByteAdvance));
            auto ours = Render(*metafile, kWidth, kHeight);

            const bool advanced = kind != TextRecord::WmfTextOut;
            const std::vector<int> characterAdvances(c.bytes.size() / 2, 2 * kByteAdvance);
            const std::vector<int> byteAdvances(c.bytes.size(), kByteAdvance);
            auto expected = CanvasText(c.charset, c.utf8, advanced ? &characterAdvances : nullptr);
            auto latin = CanvasText(c.charset, rtl::AnsiToUtf8(c.bytes), advanced ? &byteAdvances : nullptr);
            EXPECT_EQ(DifferingPixels(*ours, *expected), 0) << what;
            EXPECT_GT(DifferingPixels(*ours, *latin), 100) << what;
            EXPECT_GT(DifferingPixels(*ours, *WhitePage(kWidth, kHeight)), 100) << what;
        }
    }
}

// ---- what text costs ------------------------------------------------------

// A picture of 1920 x 1080 logical units drawn into any rectangle, its text
// given as Unicode records.
class TextScene {
public:
    TextScene() : emf_({0, 0, 19200, 10800}, {1000, 1000}, {100, 100})
    {
        emf_.Record(17, {8}).Record(9, {1920, 1080}).Record(11, {1920, 1080});
        emf_.Record(18, {1}).Record(24, {0}).Record(22, {0});
    }

    TextScene& Font(int height, int escapement = 0, int charset = 0)
    {
        std::vector<std::uint8_t> logFont;
        for (int v : {height, 0, escapement, escapement, 400})
            mftest::Put32(logFont, v);
        mftest::Put32(logFont, std::int64_t{charset} << 24);
        mftest::Put32(logFont, 0);
        const std::string face = "Arial";
        for (std::size_t i = 0; i < 32; ++i)
            mftest::Put16(logFont, i < face.size() ? face[i] : 0);
        emf_.Record(82, {1}, logFont).Record(37, {1});
        return *this;
    }

    TextScene& Text(int x, int y, const std::string& utf8)
    {
        const std::u32string codes = gfx::DecodeUtf8(utf8);
        const int count = static_cast<int>(codes.size());
        std::vector<std::uint8_t> body;
        for (char32_t c : codes)
            mftest::Put16(body, static_cast<int>(c));
        body.resize((body.size() + 3) & ~std::size_t{3}, 0);
        emf_.Record(84, {0, 0, -1, -1, 1, 0, 0, x, y, count, 76, 0, 0, 0, -1, -1, 0}, body);
        return *this;
    }

    // The red square drawn last, which shows when the drawing was not cut.
    std::vector<std::uint8_t> EndingWithTheSquare()
    {
        emf_.Record(39, {2, 0, 0x0000FF, 0}).Record(37, {2}).Record(43, {1800, 950, 1900, 1050});
        return emf_.Bytes();
    }

private:
    EmfWriter emf_;
};

std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Text a person would call normal is drawn whole, at a slide's size and as a
// thumbnail: a page of small text, a title across the picture, a chart's
// labels (level, upright and slanted), a page of Japanese text.
TEST(MetafileText, HonestTextDrawsWholeAtEverySize)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> picture;
    };
    std::vector<Case> cases;
    {
        TextScene scene;
        scene.Font(-14);
        for (int line = 0; line < 70; ++line)
            scene.Text(10, 10 + line * 15, Repeated("Umsatz je Quartal und Region, ", 7));
        cases.push_back({"a page of text", scene.EndingWithTheSquare()});
    }
    {
        TextScene scene;
        scene.Font(-700).Text(0, 100, "Vistelo");
        cases.push_back({"a title", scene.EndingWithTheSquare()});
    }
    {
        TextScene scene;
        scene.Font(-13);
        for (int i = 0; i < 150; ++i)
            scene.Text(20 + i * 12, 1000, std::to_string(i * 250));
        scene.Font(-13, 900);
        for (int i = 0; i < 150; ++i)
            scene.Text(20 + i * 12, 900, "Kategorie " + std::to_string(i));
        scene.Font(-13, 450);
        for (int i = 0; i < 150; ++i)
            scene.Text(20 + i * 12, 600, "Woche " + std::to_string(i));
        cases.push_back({"a chart's labels", scene.EndingWithTheSquare()});
    }
    {
        TextScene scene;
        scene.Font(-24, 0, SHIFTJIS_CHARSET);
        std::string line;
        for (char32_t c = U'あ'; c < U'あ' + 70; ++c)
            line += rtl::Utf8OfCodePoint(c + (c % 7) * 200);
        for (int row = 0; row < 40; ++row)
            scene.Text(10, 10 + row * 26, line);
        cases.push_back({"a page of Japanese text", scene.EndingWithTheSquare()});
    }
    for (const Case& c : cases) {
        auto metafile = Load(c.picture);
        auto slide = Render(*metafile, 1920, 1080);
        EXPECT_EQ(Rgb(*slide, 1850, 1000), 0xFF0000u) << c.what << " as a slide";
        auto thumbnail = Render(*metafile, 160, 120);
        EXPECT_EQ(Rgb(*thumbnail, 154, 111), 0xFF0000u) << c.what << " as a thumbnail";
    }
}

// Huge glyphs that cannot show (beyond the canvas, or outside the clip
// rectangle) are neither rendered nor blended: a run of thousands of them
// costs next to nothing.
TEST(MetafileText, GlyphsThatCannotShowCostNothing)
{
    std::string text;
    for (char32_t c = U'!'; c < U'!' + 3000; ++c)
        text += rtl::Utf8OfCodePoint(c);
    const std::vector<int> advances(3000, 700);
    auto page = WhitePage(640, 480);
    TCanvas& canvas = page->Canvas();
    canvas.Font.SetName("DejaVu Sans");
    canvas.Font.SetHeight(-1000);
    canvas.Brush.Style = bsClear;
    const TRect clip{0, 0, 10, 10};
    const double start = ThreadSeconds();
    gfx::ExtTextOut(canvas, 5000, 100, nullptr, text, &advances);
    gfx::ExtTextOut(canvas, 200, 200, &clip, text, &advances);
    canvas.Font.SetOrientation(450);
    gfx::ExtTextOut(canvas, -3000, 5000, nullptr, text, &advances);
    EXPECT_LT(ThreadSeconds() - start, 1.0);
    EXPECT_EQ(DifferingPixels(*page, *WhitePage(640, 480)), 0);
}

// A run of text stops where its meter is spent: the glyphs drawn so far
// stay, the rest is not drawn. (The glyphs are drawn once before, so that
// every glyph of the measured drawings costs alike.)
TEST(MetafileText, ARunEndsWhereItsMeterIsSpent)
{
    const std::string text = "ABCDEFGHIJ";
    const std::vector<int> advances(text.size(), 150);
    auto draw = [&](gfx::WorkMeter& meter) {
        auto page = WhitePage(1600, 200);
        TCanvas& canvas = page->Canvas();
        canvas.Font.SetName("Arial");
        canvas.Font.SetHeight(-150);
        canvas.Brush.Style = bsClear;
        gfx::ExtTextOut(canvas, 0, 0, nullptr, text, &advances, &meter);
        return page;
    };
    auto inked = [](const TBitmap& page, int cell) {
        int ink = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = cell * 150; x < cell * 150 + 150; ++x)
                ink += Rgb(page, x, y) != 0xFFFFFFu;
        return ink;
    };
    gfx::WorkMeter first;
    draw(first); // the glyphs are rendered and kept
    gfx::WorkMeter unlimited;
    auto whole = draw(unlimited);
    ASSERT_GT(inked(*whole, 9), 0);
    gfx::WorkMeter half(unlimited.Used() / 2);
    auto cut = draw(half);
    EXPECT_TRUE(half.Spent());
    EXPECT_GT(inked(*cut, 0), 0);
    EXPECT_EQ(inked(*cut, 9), 0);
}

// The text files the fuzzing and the users found slow (one record of
// thousands of huge glyphs, a hundred records each turned anew, text blown
// up by a damaged mapping) draw quickly both as a full-screen slide and as
// a thumbnail: the work follows what shows and stops at the budget. The
// bound leaves room for the sanitizers on a busy machine.
TEST(MetafileText, TheFoundTextFilesDrawQuicklyAtEverySize)
{
    const std::string folder = std::string(VISTELO_FUZZ_CRASHES_DIR) + "/graphics_emf/";
    for (const char* name : {"x-text-3000-glyphs-stacked.emf", "slow-bigtext-turns-100.emf",
                             "slow-text-fuzzer-14752.emf", "slow-text-fuzzer-17988.emf"}) {
        auto metafile = Load(tooltest::ReadBytes(folder + name));
        for (const TSize size : {TSize{1920, 1080}, TSize{160, 120}}) {
            TBitmap page(size.cx, size.cy, pf24bit);
            const double start = ThreadSeconds();
            page.Canvas().StretchDraw({0, 0, size.cx, size.cy}, *metafile);
            EXPECT_LT(ThreadSeconds() - start, 2.5) << name << " at " << size.cx << " x " << size.cy;
        }
    }
}

} // namespace
