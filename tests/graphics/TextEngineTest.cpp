#include "platform/graphics/TextEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using gfx::AcquireFont;

TEST(TextEngine, AnEmHeightAddsTheInternalLeadingToTheCell)
{
    const auto font = AcquireFont({"Liberation Sans", -16});
    const gfx::TTextMetric& m = font->Metrics();
    EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
    EXPECT_EQ(m.tmInternalLeading, m.tmHeight - 16);
    EXPECT_GT(m.tmInternalLeading, 0);
    EXPECT_GT(m.tmAscent, 3 * m.tmDescent);
    EXPECT_GT(m.tmAveCharWidth, 0);
    EXPECT_GE(m.tmMaxCharWidth, m.tmAveCharWidth);
}

TEST(TextEngine, ACellHeightIsTheWholeLine)
{
    for (int cell : {10, 20, 37}) {
        const gfx::TTextMetric& m = AcquireFont({"Liberation Sans", cell})->Metrics();
        EXPECT_EQ(m.tmHeight, cell);
        EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
        EXPECT_GT(m.tmInternalLeading, 0);
    }
    // Doubling the em doubles the cell, give or take rounding.
    const int small = AcquireFont({"Liberation Sans", -20})->Metrics().tmHeight;
    const int large = AcquireFont({"Liberation Sans", -40})->Metrics().tmHeight;
    EXPECT_NEAR(large, 2 * small, 1);
}

TEST(TextEngine, HugeSizesAreCapped)
{
    const auto huge = AcquireFont({"Liberation Sans", -2000000000});
    EXPECT_EQ(huge->Metrics().tmHeight, AcquireFont({"Liberation Sans", -1000})->Metrics().tmHeight);
    EXPECT_LE(huge->GlyphOf(U'W')->Mask.size(), 1500u * 1500u);
}

TEST(TextEngine, GlyphsAreMonochromeMasks)
{
    const auto font = AcquireFont({"Liberation Sans", -24});
    const auto glyphA = font->GlyphOf(U'A');
    const gfx::Glyph& a = *glyphA;
    ASSERT_GT(a.Width, 0);
    ASSERT_GT(a.Rows, 0);
    EXPECT_EQ(a.Mask.size(), static_cast<size_t>(a.Width) * a.Rows);
    EXPECT_TRUE(std::all_of(a.Mask.begin(), a.Mask.end(), [](std::uint8_t v) { return v == 0 || v == 255; }));
    EXPECT_GT(std::count(a.Mask.begin(), a.Mask.end(), 255), a.Width);
    EXPECT_LE(a.Top, font->Metrics().tmAscent);
    EXPECT_GT(a.Advance, 0);

    const auto glyphBlank = font->GlyphOf(U' ');
    const gfx::Glyph& blank = *glyphBlank;
    EXPECT_TRUE(std::all_of(blank.Mask.begin(), blank.Mask.end(), [](std::uint8_t v) { return v == 0; }));
    EXPECT_GT(blank.Advance, 0);
}

TEST(TextEngine, BoldHasMoreInkAndUmlautsHaveGlyphs)
{
    const auto regular = AcquireFont({"Arial", -20});
    const auto bold = AcquireFont({"Arial", -20, true});
    auto ink = [](const gfx::Glyph& g) { return std::count(g.Mask.begin(), g.Mask.end(), 255); };
    EXPECT_GT(ink(*bold->GlyphOf(U'W')), ink(*regular->GlyphOf(U'W')));
    const auto missing = regular->GlyphOf(U'\U0010FFFD');
    const auto umlaut = regular->GlyphOf(U'ä');
    EXPECT_NE(umlaut->Mask, missing->Mask);
}

// A glyph's box is known without rendering it, and the part of a glyph
// rendered alone is that part of the whole glyph, level or turned: so a
// glyph far larger than what shows of it can be drawn piece by piece.
TEST(TextEngine, APartOfAGlyphIsThatPartOfTheWholeGlyph)
{
    struct Case {
        int height;
        int escapement;
        char32_t code;
    };
    const Case cases[] = {{-40, 0, U'W'}, {-300, 0, U'g'}, {-300, 900, U'W'}, {-200, 300, U'@'}, {-120, 1234, U'ß'}};
    for (const Case& c : cases) {
        const auto font = AcquireFont({"Liberation Sans", c.height, false, false, false, c.escapement});
        const gfx::GlyphBox box = font->BoxOf(c.code);
        const auto whole = font->GlyphOf(c.code);
        ASSERT_EQ(box.Bounds(),
                  (TRect{whole->Left, -whole->Top, whole->Left + whole->Width, -whole->Top + whole->Rows}))
            << c.height << " " << c.escapement;
        EXPECT_EQ(box.Advance, whole->Advance);
        // The glyph's middle, and a part reaching beyond the glyph.
        const TRect bounds = box.Bounds();
        const TRect middle{bounds.Left + bounds.Width() / 4, bounds.Top + bounds.Height() / 3,
                           bounds.Right - bounds.Width() / 5, bounds.Bottom - bounds.Height() / 4};
        for (const TRect& area :
             {middle, TRect{bounds.Left - 50, bounds.Top + 3, bounds.Left + 7, bounds.Bottom + 9}}) {
            gfx::Glyph part;
            font->GlyphPart(c.code, area, part);
            const TRect cut = gfx::IntersectRect(area, bounds);
            ASSERT_EQ((TRect{part.Left, -part.Top, part.Left + part.Width, -part.Top + part.Rows}), cut);
            int ink = 0, differing = 0;
            for (int y = cut.Top; y < cut.Bottom; ++y)
                for (int x = cut.Left; x < cut.Right; ++x) {
                    const std::uint8_t inWhole = whole->Mask[(y - bounds.Top) * whole->Width + (x - bounds.Left)];
                    ink += inWhole != 0;
                    differing += inWhole != part.Mask[(y - cut.Top) * part.Width + (x - cut.Left)];
                }
            // Where the cut crosses a stroke thinner than a pixel, the
            // rendering may keep or drop a pixel of it.
            EXPECT_GT(ink, 0) << c.height << " " << c.escapement;
            EXPECT_LE(differing, 3) << c.height << " " << c.escapement;
        }
    }
}

// A face that lacks the characters of the language asked for gives way to
// an installed face that has them (the project installs one for the East
// Asian scripts); without a language the named face stays.
TEST(TextEngine, AFaceWithoutTheScriptAskedForGivesWayToOneWithIt)
{
    struct Case {
        const char* name;
        const char* language;
        char32_t code;
    };
    const Case cases[] = {{"Arial", "ja", U'本'},
                          {"Arial", "ko", U'한'},
                          {"Times New Roman", "zh-cn", U'中'},
                          {"Arial", "zh-tw", U'體'},
                          {"MS Mincho", "ja", U'語'}};
    for (const Case& c : cases) {
        const auto font = AcquireFont({c.name, -24, false, false, false, 0, c.language});
        const auto missing = font->GlyphOf(U'\U0010FFFD');
        EXPECT_NE(font->GlyphOf(c.code)->Mask, missing->Mask) << c.name << " " << c.language;
        EXPECT_NE(font->GlyphOf(U'A')->Mask, missing->Mask) << c.name << " " << c.language;
    }
    const auto latin = AcquireFont({"Arial", -24});
    EXPECT_EQ(latin->FamilyName(), "Liberation Sans");
    EXPECT_EQ(latin->GlyphOf(U'本')->Mask, latin->GlyphOf(U'\U0010FFFD')->Mask);
}

TEST(TextEngine, Utf8DecodingReplacesEveryBadByte)
{
    struct Case {
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"aä€😀", U"aä€😀"},
        {"\xC3", U"\uFFFD"},                               // truncated sequence
        {"\xE2\x82", U"\uFFFD\uFFFD"},                     // truncated three-byte sequence
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // overlong form
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // surrogate
        {"a\x80z", U"a\uFFFDz"},                           // stray continuation byte
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(gfx::DecodeUtf8(c.text), c.expected) << c.text;
}

TEST(TextEngine, FontsCanBeUsedFromSeveralThreads)
{
    // Each thread renders the same letters in fresh sizes; all must agree with
    // what one thread measures afterwards.
    auto measure = [](int height) {
        int sum = 0;
        const auto font = AcquireFont({"Liberation Serif", height});
        for (char32_t c = U'A'; c <= U'z'; ++c)
            sum += font->AdvanceOf(c) + static_cast<int>(font->GlyphOf(c)->Mask.size());
        return sum;
    };
    std::vector<int> results(3 * 8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int h = 0; h < 8; ++h)
                results[t * 8 + h] = measure(-(30 + h));
        });
    for (auto& thread : threads)
        thread.join();
    gfx::FlushFontCache();
    for (int t = 0; t < 3; ++t)
        for (int h = 0; h < 8; ++h)
            EXPECT_EQ(results[t * 8 + h], measure(-(30 + h)));
}

} // namespace
