/*
 * Checks the drawing, text, screen, resource, memory and system helpers in DrawUtils, along with
 * MaxMin and the KSConst cursors, mostly by drawing on small bitmaps and reading single pixels
 * back. Most pictures start as a solid colour the helper does not use, so any pixel the helper did
 * not touch is easy to spot. Tests that need windows, cursors, a message queue or dialogs call
 * ui::EnsurePlatform first. Dialog calls run through a scripted layer that hands out queued
 * answers and records every request.
 */
#include "widgets/DrawUtils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/CanvasText.h"
#include "platform/rtl/CodePage.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HiddenWindows.h"
#include "platform/ui/ImgList.h"
#include "widgets/KSConst.h"
#include "widgets/MaxMin.h"

namespace {

// Gives a bitmap of the given size painted all over in Color; the tests read any pixel still in
// that colour as one the helper left alone.
std::unique_ptr<TBitmap> Filled(int Width, int Height, TColor Color)
{
    auto image = std::make_unique<TBitmap>(Width, Height);
    image->Canvas().Brush.Color = Color;
    image->Canvas().FillRect(Rect(0, 0, Width, Height));
    return image;
}

// With 3 colours on 10 rows, each band is 10 / 3 = 3 rows, so rows 0 to 2, 3 to 5 and 6 to 8 get
// the three colours, and row 9, the rest, keeps the last colour. With 2 colours on 5 columns the
// bands are 2 wide and column 4 keeps white. In the reversed directions the first row or column
// gets the end colour.
TEST(GradientFillRectTest, BandsRunBetweenTheColoursAndTheRestTakesAnEnd)
{
    struct Case {
        TFillDirection direction;
        int colours, width, height;
        // Colour of each pixel row (vertical) or column (horizontal).
        std::vector<TColor> expected;
    } cases[] = {
        {fdTopToBottom,
         3,
         4,
         10,
         {0x000000, 0x000000, 0x000000, 0x808080, 0x808080, 0x808080, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
        // Downwards from white: the half step rounds away from zero to 7F.
        {fdBottomToTop,
         3,
         4,
         10,
         {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x7F7F7F, 0x7F7F7F, 0x7F7F7F, 0x000000, 0x000000, 0x000000, 0x000000}},
        {fdLeftToRight, 2, 5, 3, {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
        {fdRightToLeft, 255, 3, 2, {0xFFFFFF, 0x7F7F7F, 0x000000}},
        {fdTopToBottom, 1, 2, 3, {0x000000, 0x000000, 0x000000}}, // one colour: the start colour
    };
    for (const Case& c : cases) {
        auto image = Filled(c.width, c.height, clRed);
        DrawUtils::GradientFillRect(image->Canvas(), Rect(0, 0, c.width, c.height), clBlack, clWhite, c.direction,
                                    c.colours);
        const bool vertical = c.direction == fdTopToBottom || c.direction == fdBottomToTop;
        for (int i = 0; i < static_cast<int>(c.expected.size()); ++i) {
            // Vertical gradients are sampled down the last column and horizontal ones along row 0,
            // which checks that each band fills its whole width or height.
            const TColor got = vertical ? image->Canvas().Pixels(c.width - 1, i) : image->Canvas().Pixels(i, 0);
            EXPECT_EQ(got, c.expected[static_cast<std::size_t>(i)]) << int(c.direction) << " band pixel " << i;
        }
    }
    // 255 colours on 100 pixels: one band per pixel, steps of the difference.
    auto tall = Filled(1, 100, clRed);
    // There are 100 bands here, one per row, from red 0 to red 99, so row y gets red y and the
    // last row hits the end colour exactly.
    DrawUtils::GradientFillRect(tall->Canvas(), Rect(0, 0, 1, 100), RGB(0, 0, 0), RGB(99, 0, 0), fdTopToBottom, 255);
    for (int y = 0; y < 100; ++y)
        EXPECT_EQ(GetRValue(tall->Canvas().Pixels(0, y)), y);
    // An empty rectangle paints nothing.
    auto untouched = Filled(2, 2, clRed);
    // Rect(1, 1, 1, 2) has zero width, so pixel (1, 1) must stay red.
    DrawUtils::GradientFillRect(untouched->Canvas(), Rect(1, 1, 1, 2), clBlack, clWhite, fdTopToBottom, 4);
    EXPECT_EQ(untouched->Canvas().Pixels(1, 1), clRed);
}

TEST(AssignBitmapCellTest, CellsAreCutRowByRow)
{
    // 4 x 2 cells of 3 x 2 pixels; cell n has the red value n.
    TBitmap strip(12, 4);
    // Cell n starts at column (n % 4) * 3 and row (n / 4) * 2; for example cell 5 starts at (3,
    // 2), and its red value tells which cell was cut out.
    for (int n = 0; n < 8; ++n) {
        strip.Canvas().Brush.Color = RGB(n, 0, 0);
        strip.Canvas().FillRect(Bounds((n % 4) * 3, (n / 4) * 2, 3, 2));
    }
    strip.SetTransparentColor(clLime);
    struct Case {
        int columns, rows, index, cell;
        int width, height;
    } cases[] = {
        {4, 2, 5, 5, 3, 2},  // row 1, column 1
        {4, 2, -3, 0, 3, 2}, // negative index: the first cell
        {0, 0, 0, 0, 12, 4}, // counts below 1 count as 1
        {4, 2, 7, 7, 3, 2},
    };
    for (const Case& c : cases) {
        TBitmap cell;
        // The cell takes the strip's transparent colour as well as its pixels, and that is checked
        // for every case.
        DrawUtils::AssignBitmapCell(strip, cell, c.columns, c.rows, c.index);
        EXPECT_EQ(cell.Width(), c.width) << c.index;
        EXPECT_EQ(cell.Height(), c.height) << c.index;
        EXPECT_EQ(GetRValue(cell.Canvas().Pixels(0, 0)), c.cell) << c.index;
        EXPECT_EQ(cell.TransparentColor(), clLime);
    }
}

// In the expected lists, pixel i is at (i % 2, i / 2): the two blue pixels first, then the green
// one, then the white one.
TEST(TransparentDrawTest, KeyColourRulesAndScaling)
{
    // A 2 x 2 picture: blue top row, green bottom-left, white bottom-right.
    TBitmap picture(2, 2);
    picture.Canvas().SetPixels(0, 0, clBlue);
    picture.Canvas().SetPixels(1, 0, clBlue);
    picture.Canvas().SetPixels(0, 1, clGreen);
    picture.Canvas().SetPixels(1, 1, clWhite);
    struct Case {
        TColor key;
        std::vector<TColor> expected; // the four pixels after drawing on red
    } cases[] = {
        {clBlue, {clRed, clRed, clGreen, clWhite}},
        {clNone, {clBlue, clBlue, clGreen, clWhite}},
        {clDefault, {clBlue, clBlue, clRed, clWhite}},                                 // bottom-left pixel
        {static_cast<TColor>(clWhite | 0x02000000), {clBlue, clBlue, clGreen, clRed}}, // palette flag ignored
    };
    for (const Case& c : cases) {
        auto target = Filled(2, 2, clRed);
        DrawUtils::DrawBitmapTransparent(target->Canvas(), 0, 0, picture, c.key);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(target->Canvas().Pixels(i % 2, i / 2), c.expected[static_cast<std::size_t>(i)])
                << std::hex << c.key << " pixel " << i;
    }
    // Scaled twice: every source pixel becomes 2 x 2.
    auto big = Filled(4, 4, clRed);
    // With an empty source rectangle the whole picture is scaled: target (1, 1) comes from blue
    // source (0, 0), which is the key and so stays red; (1, 3) comes from green (0, 1); (3, 3)
    // comes from white (1, 1).
    DrawUtils::StretchBitmapRectTransparent(big->Canvas(), 0, 0, 4, 4, {}, picture, clBlue);
    EXPECT_EQ(big->Canvas().Pixels(1, 1), clRed);
    EXPECT_EQ(big->Canvas().Pixels(1, 3), clGreen);
    EXPECT_EQ(big->Canvas().Pixels(3, 3), clWhite);
}

TEST(TransparentDrawTest, DeviceContextFormDrawsTheWholeBitmapUnscaledAtItsPlace)
{
    auto picture = std::make_shared<TBitmap>(2, 2);
    picture->Canvas().SetPixels(0, 0, clBlue);
    picture->Canvas().SetPixels(1, 0, clGreen);
    picture->Canvas().SetPixels(0, 1, clWhite);
    picture->Canvas().SetPixels(1, 1, clBlue);
    auto target = Filled(4, 4, clRed);
    // Source pixel (x, y) lands at (1 + x, 2 + y), so green (1, 0) goes to (2, 2) and white (0, 1)
    // goes to (1, 3), while both blue pixels are see-through.
    DrawUtils::DrawTransparentBitmap(&target->Canvas(), picture, 1, 2, clBlue);
    const std::vector<TColor> expected = {
        clRed, clRed,   clRed,   clRed, //
        clRed, clRed,   clRed,   clRed, //
        clRed, clRed,   clGreen, clRed, //
        clRed, clWhite, clRed,   clRed, //
    };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(target->Canvas().Pixels(i % 4, i / 4), expected[static_cast<std::size_t>(i)]) << "pixel " << i;
    DrawUtils::DrawTransparentBitmap(&target->Canvas(), nullptr, 0, 0, clBlue); // no bitmap: nothing
    EXPECT_EQ(target->Canvas().Pixels(0, 0), clRed);

    // PaletteEntries gives the number of entries in the shared table, and 0 when there is no
    // table.
    EXPECT_EQ(DrawUtils::PaletteEntries(std::make_shared<std::vector<std::uint32_t>>(16, 0x808080u)), 16);
    EXPECT_EQ(DrawUtils::PaletteEntries(nullptr), 0);
}

TEST(DrawUtilsPatternTest, DisabledImageOfAListPaintsOnlyItsOpaquePixels)
{
    ui::EnsurePlatform();
    // A 4 x 4 image whose left half is opaque (fuchsia marks the rest).
    TBitmap picture(4, 4);
    picture.Canvas().Brush.Color = clFuchsia;
    picture.Canvas().FillRect(Rect(0, 0, 4, 4));
    picture.Canvas().Brush.Color = clBlue;
    picture.Canvas().FillRect(Rect(0, 0, 2, 4));
    TImageList images(4, 4);
    // AddMasked makes the fuchsia right half see-through, so only columns 0 and 1 of the image are
    // opaque.
    const int index = images.AddMasked(picture, clFuchsia);
    struct Case {
        bool highlight;
        // Row 1 of the 6 x 6 canvas after drawing at (1, 1) on red.
        std::vector<TColor> row2;
    } cases[] = {
        {true, {clRed, clGray, clGray, clWhite, clRed, clRed}},
        {false, {clRed, clGray, clGray, clRed, clRed, clRed}},
    };
    for (const Case& c : cases) {
        auto target = Filled(6, 6, clRed);
        // Drawn at (1, 1), so the loop reads canvas row 2, which is image row 1. The opaque
        // columns come out gray at x 1 and 2. With highlight, a white copy shows one pixel to the
        // right, at x 3. Corner (0, 0) lies outside the image and must stay red.
        DrawUtils::ImageListDrawDisabled(images, target->Canvas(), 1, 1, index, clWhite, clGray, c.highlight);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(target->Canvas().Pixels(x, 2), c.row2[static_cast<std::size_t>(x)]) << x;
        EXPECT_EQ(target->Canvas().Pixels(0, 0), clRed);
    }
}

TEST(DrawUtilsPatternTest, CheckerboardHatchAndColourChange)
{
    auto pattern = DrawUtils::CreateTwoColorsBrushPattern(clRed, clBlue);
    ASSERT_EQ(pattern->Width(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pattern->Canvas().Pixels(x, y), (x % 2 == y % 2) ? clBlue : clRed);

    // Rows 11, 22, 44, 88 hex: one black pixel in four, moving right each row.
    auto shaded = Filled(8, 8, clWhite);
    DrawUtils::ShadeRect(shaded->Canvas(), Rect(0, 0, 8, 8));
    const unsigned rows[] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Column x reads bit 7 - x of its row, so 0x11 blackens columns 3 and 7, 0x22 columns
            // 2 and 6, 0x44 columns 1 and 5, 0x88 columns 0 and 4, and the pattern repeats every
            // four rows.
            const bool set = (rows[y] >> (7 - x)) & 1;
            EXPECT_EQ(shaded->Canvas().Pixels(x, y), set ? clBlack : clWhite) << x << "," << y;
        }

    auto source = Filled(3, 1, clGreen);
    source->Canvas().SetPixels(1, 0, clBlue);
    // Only pixels exactly green are replaced; the blue middle pixel of the returned bitmap stays
    // as it was.
    auto changed = DrawUtils::ChangeBitmapColor(*source, clGreen, clYellow);
    EXPECT_EQ(changed->Canvas().Pixels(0, 0), clYellow);
    EXPECT_EQ(changed->Canvas().Pixels(1, 0), clBlue);
}

TEST(DrawUtilsTextTest, CommandLineAndNames)
{
    struct Split {
        std::string line, program, params;
    } splits[] = {
        {R"("C:\Program Files\Vistelo\Vistelo.exe" /S "Meine Bilder\a.vsf")", R"(C:\Program Files\Vistelo\Vistelo.exe)",
         R"(/S "Meine Bilder\a.vsf")"},
        {R"(  prog a"b c"d  "" e)", "prog", R"("ab cd" e)"}, // empty quotes in front of an argument vanish
        {R"(prog a "")", "prog", "a"},
        {R"(""prog x)", "prog", "x"}, // an empty pair in front counts for nothing
        {"", "", ""},
        {"prog " + std::string(300, 'x'), "prog", std::string(300, 'x')}, // no length limit
    };
    for (const Split& s : splits) {
        // Both outputs start as "old", so every case also checks that both are overwritten, the
        // empty line included.
        std::string program = "old", params = "old";
        DrawUtils::SplitCommandLine(s.line, program, params);
        EXPECT_EQ(program, s.program) << s.line;
        EXPECT_EQ(params, s.params) << s.line;
    }

    struct Name {
        std::string in, upperFirst, dropped;
    } names[] = {
        {"TFORM", "Tform", "FORM"},
        {"tImage", "Timage", "Image"},
        {"T", "T", "T"},
        {"\xC3\xA4RGER", "\xC3\x84rger", "\xC3\xA4RGER"}, // "äRGER" -> "Ärger"
        {"", "", ""},
    };
    for (const Name& n : names) {
        EXPECT_EQ(DrawUtils::AnsiUpperFirstChar(n.in), n.upperFirst) << n.in;
        EXPECT_EQ(DrawUtils::DropT(n.in), n.dropped) << n.in;
    }

    const TRect r = Rect(10, 10, 20, 20);
    // Both Right and Bottom count as inside, so (20, 20) is in and (21, 15) is out.
    EXPECT_TRUE(DrawUtils::PointInRect({20, 20}, r)); // edges count
    EXPECT_TRUE(DrawUtils::PointInRect({10, 15}, r));
    EXPECT_FALSE(DrawUtils::PointInRect({21, 15}, r));
    // PaletteColor sets the 0x02000000 flag on the colour, so red 0x0000FF becomes 0x020000FF.
    EXPECT_EQ(DrawUtils::PaletteColor(clRed), static_cast<TColor>(0x020000FF));
}

TEST(DrawUtilsScreenTest, WaitCursorNestsAndCursorsGetFreeNumbers)
{
    ui::EnsurePlatform();
    Screen->SetCursor(crDefault);
    // A StopWait with no StartWait before it leaves the cursor alone.
    DrawUtils::StopWait(); // without StartWait: nothing
    EXPECT_EQ(Screen->Cursor(), crDefault);
    Screen->SetCursor(crCross);
    // Only the first StartWait remembers crCross; the second only raises a count, so the cursor
    // comes back only after the second StopWait, and a third one changes nothing.
    DrawUtils::StartWait();
    DrawUtils::StartWait();
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    DrawUtils::StopWait();
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    DrawUtils::StopWait();
    EXPECT_EQ(Screen->Cursor(), crCross);
    DrawUtils::StopWait();
    EXPECT_EQ(Screen->Cursor(), crCross);
    Screen->SetCursor(crDefault);

    TBitmap shape(16, 16);
    // Each DefineCursor takes the next free number, starting at 100 or higher, so two calls in a
    // row give numbers that differ by one.
    const std::int16_t first = DrawUtils::DefineCursor(ui::CreateCursorFromBitmap(shape, 0, 0));
    const std::int16_t second = DrawUtils::DefineCursor(ui::CreateCursorFromBitmap(shape, 1, 1));
    EXPECT_GE(first, 100);
    EXPECT_EQ(second, first + 1);
    EXPECT_NE(Screen->Cursors(first), Screen->Cursors(crDefault));
}

TEST(DrawUtilsScreenTest, KillMessageRemovesOneAndKeepsAQuit)
{
    ui::EnsurePlatform();
    HWND window = ui::AllocateHWnd([](TMessage&) {});
    ui::PostMessage(window, WM_USER + 1, 1, 0);
    ui::PostMessage(window, WM_USER + 1, 2, 0);
    // Of the two queued messages, only the one with wParam 1 is removed, so exactly the one with
    // wParam 2 is left.
    DrawUtils::KillMessage(window, WM_USER + 1);
    TMsg left;
    ASSERT_TRUE(ui::PeekMessage(left, window, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(left.wParam, 2u);
    EXPECT_FALSE(ui::PeekMessage(left, window, WM_USER + 1, WM_USER + 1, PM_REMOVE));

    ui::PostQuitMessage(7);
    // Asking to remove WM_QUIT still leaves it in the queue, with its exit code 7 in wParam.
    DrawUtils::KillMessage(nullptr, WM_QUIT);
    TMsg quit;
    ASSERT_TRUE(ui::PeekMessage(quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
    ui::DeallocateHWnd(window);
}

TEST(MaxMinTest, ExtremesOfPairsAndArrays)
{
    const int ints[] = {3, -7, 12, 0};
    const std::int64_t bigs[] = {1LL << 40, -(1LL << 41)};
    const double floats[] = {0.5, -2.25, 8.0};
    EXPECT_EQ(MaxMin::MaxInteger(ints), 12);
    EXPECT_EQ(MaxMin::MinInteger(ints), -7);
    EXPECT_EQ(MaxMin::MaxInt64(bigs), 1LL << 40);
    EXPECT_EQ(MaxMin::MinInt64(bigs), -(1LL << 41));
    EXPECT_EQ(MaxMin::MaxFloat(floats), 8.0);
    // MinDateTime works on the same doubles as MaxFloat and MinFloat.
    EXPECT_EQ(MaxMin::MinDateTime(floats), -2.25);
    EXPECT_EQ(MaxMin::Max(-1, -2), -1);
    EXPECT_EQ(MaxMin::Min(-1, -2), -2);
    int a = 1, b = 2;
    MaxMin::SwapInt(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    // An empty list has no extreme, so it throws EListError instead of giving back a value.
    EXPECT_THROW(MaxMin::MaxInteger({}), EListError);
}

TEST(MaxMinTest, VariantsCompareByValueTextsInDictionaryOrderAndNullLowest)
{
    const TVariant numbers[] = {3, 2.5, "10", -1};
    // The text "10" is compared as the number 10 and so beats 3, but the result is the original
    // text variant.
    EXPECT_EQ(MaxMin::MaxOf(numbers), TVariant("10")) << "a text beside numbers is read as a number";
    EXPECT_EQ(MaxMin::MinOf(numbers), TVariant(-1));
    // Texts are compared in dictionary order and not by byte value: "apfel" comes before "Äpfel",
    // which comes before "Zebra".
    const TVariant texts[] = {"apfel", "\xC3\x84pfel", "Zebra"}; // "Äpfel"
    EXPECT_EQ(MaxMin::MaxOf(texts), TVariant("Zebra"));
    EXPECT_EQ(MaxMin::MinOf(texts), TVariant("apfel"));
    const TVariant withNull[] = {4, TVariant(), 7};
    // A null value ranks below every number, so it is the minimum and 7 is still the maximum.
    EXPECT_TRUE(MaxMin::MinOf(withNull).IsNull());
    EXPECT_EQ(MaxMin::MaxOf(withNull), TVariant(7));
    const TVariant equal[] = {2, 2.0};
    EXPECT_EQ(MaxMin::MaxOf(equal), TVariant(2)) << "of equal values the first";

    const TVariant word[] = {1, "eins"};
    // A text that does not read as a number, or an array element, cannot be compared, so both
    // throw EVariantError.
    EXPECT_THROW(MaxMin::MaxOf(word), EVariantError);
    const TVariant array[] = {1, TVariant(std::vector<TVariant>{1, 2})};
    EXPECT_THROW(MaxMin::MinOf(array), EVariantError);
    EXPECT_THROW(MaxMin::MaxOf({}), EListError);
}

} // namespace

namespace {

// The columns holding ink of Ink inside the bitmap.
std::pair<int, int> InkColumns(TBitmap& Image, TColor Ink)
{
    // Scans column by column and gives the first and last column holding Ink; both stay -1 when no
    // pixel matches.
    int first = -1, last = -1;
    for (int x = 0; x < Image.Width(); ++x)
        for (int y = 0; y < Image.Height(); ++y)
            if (Image.Canvas().Pixels(x, y) == Ink) {
                if (first < 0)
                    first = x;
                last = x;
            }
    return {first, last};
}

TEST(MinimizeTextTest, ShortensByWholeCharactersToTheWidth)
{
    TBitmap scratch(10, 10);
    TCanvas& canvas = scratch.Canvas();
    const std::string text = "Gr\xC3\xB6\xC3\x9F"
                             "e \xE5\x8C\x97\xE4\xBA\xAC \xF0\x9F\x98\x80 \xC3\x96lbild"; // "Größe 北京 😀 Ölbild"
    const int full = canvas.TextWidth(text);
    EXPECT_EQ(DrawUtils::MinimizeText(text, canvas, full), text);
    for (int width = 0; width < full; ++width) {
        const std::string shown = DrawUtils::MinimizeText(text, canvas, width);
        ASSERT_TRUE(rtl::IsValidUtf8(shown)) << "width " << width << ": a character was cut";
        ASSERT_GE(shown.size(), 3u);
        ASSERT_EQ(shown.substr(shown.size() - 3), "...") << width;
        // What comes before "..." must be a byte-for-byte prefix of the text.
        EXPECT_EQ(text.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << width << ": " << shown;
        // When only "..." is left, it may be wider than the width asked for, so it is the one
        // result not held to the width.
        if (shown != "...") {
            EXPECT_LE(canvas.TextWidth(shown), width) << shown;
        }
    }
}

TEST(MinimizePathTest, KeepsTheFilesNameWholeWhileItCan)
{
    TBitmap scratch(10, 10);
    TCanvas& canvas = scratch.Canvas();
    const std::string path = "/home/benutzer/Musik/Urlaub in Norwegen/Sommer 2026/Begleitmusik.wav";
    const int full = canvas.TextWidth(path);
    const int nameOnly = canvas.TextWidth(".../Begleitmusik.wav");
    const struct Case {
        int width;
        std::string shown;
    } cases[] = {
        {full, path},
        {full - 1, ".../benutzer/Musik/Urlaub in Norwegen/Sommer 2026/Begleitmusik.wav"},
        {canvas.TextWidth(".../Sommer 2026/Begleitmusik.wav"), ".../Sommer 2026/Begleitmusik.wav"},
        {nameOnly, ".../Begleitmusik.wav"},
        {nameOnly - 1, DrawUtils::MinimizeText("Begleitmusik.wav", canvas, nameOnly - 1)},
    };
    for (const Case& c : cases) {
        const std::string shown = DrawUtils::MinimizePath(path, canvas, c.width);
        EXPECT_EQ(shown, c.shown) << "width " << c.width;
        EXPECT_LE(canvas.TextWidth(shown), c.width) << shown;
    }
    // A path without a folder is shortened like plain text.
    EXPECT_EQ(DrawUtils::MinimizePath("Begleitmusik.wav", canvas, nameOnly / 2),
              DrawUtils::MinimizeText("Begleitmusik.wav", canvas, nameOnly / 2))
        << "a name without a folder";
}

TEST(WriteTextTest, OneLineIsPlacedByAlignmentAndWrappedTextStaysInTheCell)
{
    auto reference = Filled(200, 20, clWhite);
    reference->Canvas().Font.SetName("Courier New");
    reference->Canvas().Font.SetHeight(-12);
    reference->Canvas().Brush.Style = bsClear;
    reference->Canvas().TextOut(0, 0, "Zelle");
    // The ink offsets of "Zelle" drawn at x 0 let the test turn an expected text position into
    // expected ink columns.
    const auto [inkFrom, inkTo] = InkColumns(*reference, clBlack);
    const int width = reference->Canvas().TextWidth("Zelle");
    struct Case {
        TAlignment alignment;
        int textLeft;
        bool rightToLeft = false;
    } cases[] = {
        {taLeftJustify, 20 + 2},
        {taRightJustify, 120 - width - 3},
        {taCenter, 20 + 50 - width / 2},
        // Right-to-left reading mirrors the alignment.
        {taLeftJustify, 120 - width - 3, true},
        {taRightJustify, 20 + 2, true},
        {taCenter, 20 + 50 - width / 2, true},
    };
    for (const Case& c : cases) {
        auto image = Filled(200, 20, clWhite);
        TCanvas& canvas = image->Canvas();
        canvas.Font.SetName("Courier New");
        canvas.Font.SetHeight(-12);
        canvas.Brush.Color = clWhite;
        DrawUtils::WriteText(canvas, Rect(20, 0, 120, 20), 2, 0, "Zelle", c.alignment, false, c.rightToLeft);
        const auto [from, to] = InkColumns(*image, clBlack);
        EXPECT_EQ(from, c.textLeft + inkFrom) << int(c.alignment) << c.rightToLeft;
        EXPECT_EQ(to, c.textLeft + inkTo) << int(c.alignment) << c.rightToLeft;
    }

    // Wrapped: several lines, nothing outside the cell, the cell on the brush.
    auto image = Filled(200, 60, clRed);
    TCanvas& canvas = image->Canvas();
    canvas.Font.SetName("Courier New");
    canvas.Font.SetHeight(-12);
    canvas.Brush.Color = clYellow;
    // The cell runs from 10 to 60 across and 10 to 50 down on a red canvas; no pixel outside it
    // may change, and the cell's background takes the yellow brush.
    DrawUtils::WriteText(canvas, Rect(10, 10, 60, 50), 2, 2, "eins zwei drei vier", taLeftJustify, true);
    int inkRows = 0, outside = 0;
    for (int y = 0; y < 60; ++y) {
        bool ink = false;
        for (int x = 0; x < 200; ++x) {
            const TColor p = image->Canvas().Pixels(x, y);
            const bool inCell = x >= 10 && x < 60 && y >= 10 && y < 50;
            outside += !inCell && p != clRed;
            ink = ink || p == clBlack;
        }
        inkRows += ink;
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inkRows, reference->Canvas().TextHeight("W")); // more than one line
    // (11, 11) lies inside the 2-pixel margin, where no text goes, so it shows the cell's yellow
    // background.
    EXPECT_EQ(image->Canvas().Pixels(11, 11), clYellow);
}

TEST(WriteTextTest, RotatedFontAndDialogUnits)
{
    TFont font;
    font.SetName("Courier New");
    font.SetStyle({fsBold, fsUnderline});
    auto rotated = DrawUtils::CreateRotatedFont(font, 90);
    // Orientation is given in tenths of a degree, so 90 becomes 900 and -45 becomes -450.
    EXPECT_EQ(rotated->Orientation(), 900);
    EXPECT_EQ(rotated->Style(), font.Style());
    EXPECT_EQ(rotated->Name(), "Courier New");
    font.SetName("Default");
    // The name "Default" is swapped for the name a new TFont has, and other names are kept.
    EXPECT_EQ(DrawUtils::CreateRotatedFont(font, -45)->Name(), TFont().Name());
    EXPECT_EQ(DrawUtils::CreateRotatedFont(font, -45)->Orientation(), -450);

    // Drawn with the turned font, a word stands upright on the page.
    TBitmap page(200, 200, pf24bit);
    page.Canvas().Brush.Color = clWhite;
    page.Canvas().FillRect({0, 0, 200, 200});
    page.Canvas().Brush.Style = bsClear;
    page.Canvas().Font.Assign(*rotated);
    page.Canvas().Font.SetColor(clBlack);
    page.Canvas().TextOut(80, 180, "Senkrecht");
    TRect ink{200, 200, 0, 0};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (page.Canvas().Pixels(x, y) == clBlack)
                ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                       std::max(ink.Bottom, y + 1)};
    // Upright text is more than three times as tall as it is wide, lies above its starting point
    // at y 180, and starts at or right of x 80.
    EXPECT_GT(ink.Height(), 3 * ink.Width());
    EXPECT_LE(ink.Bottom, 180); // it runs upwards from where it starts
    EXPECT_GE(ink.Left, 80);

    TBitmap scratch(1, 1);
    const TPoint base = DrawUtils::GetAveCharSize(scratch.Canvas());
    ASSERT_GT(base.X, 0);
    // One average character is 4 dialog units wide and 8 dialog units high, so 8 units across are
    // two character widths and 16 units down are two character heights.
    EXPECT_EQ(DrawUtils::DialogUnitsToPixelsX(8), 2 * base.X);
    EXPECT_EQ(DrawUtils::DialogUnitsToPixelsY(16), 2 * base.Y);
    EXPECT_EQ(DrawUtils::PixelsToDialogUnitsX(base.X), 4);
    EXPECT_EQ(DrawUtils::PixelsToDialogUnitsY(base.Y), 8);
}

} // namespace

TEST(DrawUtilsBiDiTest, ReadingOrderMirrorsOnlyWhereTheModeAsks)
{
    struct Case {
        TBiDiMode mode;
        unsigned in, out;
    } cases[] = {
        {bdLeftToRight, DT_LEFT | DT_VCENTER, DT_LEFT | DT_VCENTER},
        {bdRightToLeft, DT_LEFT | DT_VCENTER, DT_RIGHT | DT_VCENTER | DT_RTLREADING},
        {bdRightToLeft, DT_RIGHT, DT_LEFT | DT_RTLREADING},
        {bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
        {bdRightToLeftNoAlign, DT_LEFT, DT_LEFT | DT_RTLREADING},
        {bdRightToLeftReadingOnly, DT_RIGHT, DT_RIGHT | DT_RTLREADING},
    };
    // bdRightToLeft swaps DT_LEFT and DT_RIGHT and adds DT_RTLREADING, leaving DT_CENTER alone;
    // the NoAlign and ReadingOnly modes only add DT_RTLREADING.
    for (const Case& c : cases)
        EXPECT_EQ(DrawUtils::DrawTextBiDiModeFlags(c.mode, c.in), c.out) << int(c.mode) << " " << c.in;
}

TEST(DrawUtilsIconTest, BitmapToIconAndBackKeepsPixelsAndSeeThroughParts)
{
    auto bitmap = Filled(8, 6, clFuchsia);
    bitmap->Canvas().Brush.Color = clBlue;
    bitmap->Canvas().FillRect(Rect(1, 2, 5, 6)); // reaches the bottom row
    bitmap->Canvas().SetPixels(7, 0, clLime);    // top right corner
    // Fuchsia pixels become the icon's see-through part.
    auto icon = DrawUtils::CreateIconFromBitmap(*bitmap, clFuchsia);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Width(), 8);
    EXPECT_EQ(icon->Height(), 6);
    // On the way back, the see-through pixels are filled with the given colour, which also becomes
    // the bitmap's transparent colour once its top byte is ignored.
    auto back = DrawUtils::CreateBitmapFromIcon(*icon, clYellow);
    EXPECT_EQ(back->TransparentColor() & 0xFFFFFF, ColorToRGB(clYellow));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            TColor expected = bitmap->Canvas().Pixels(x, y);
            if (expected == ColorToRGB(clFuchsia))
                expected = ColorToRGB(clYellow);
            ASSERT_EQ(back->Canvas().Pixels(x, y), expected) << x << "," << y;
        }
    // clDefault takes the bitmap's own key colour (its bottom-left pixel).
    auto keyed = Filled(4, 4, clGreen);
    keyed->Canvas().SetPixels(0, 0, clRed);
    // Only (0, 0) is red, and the bottom-left pixel is green, so green is the key: (2, 2) comes
    // back white and the red corner comes back as it was.
    auto own = DrawUtils::CreateIconFromBitmap(*keyed, clDefault);
    auto ownBack = DrawUtils::CreateBitmapFromIcon(*own, clWhite);
    EXPECT_EQ(ownBack->Canvas().Pixels(0, 0), ColorToRGB(clRed));
    EXPECT_EQ(ownBack->Canvas().Pixels(2, 2), ColorToRGB(clWhite));
}

TEST(DrawUtilsIconTest, ResourcesGiveBitmapsAndCursorsOrNothing)
{
    ui::EnsurePlatform();
    HMODULE self = rtl::HInstance();
    // The resources are looked up in the test program itself; "#7" finds a resource by number
    // instead of by name.
    auto cells = DrawUtils::MakeModuleBitmap(self, "CELLS");
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->Width(), 4);
    EXPECT_EQ(cells->Canvas().Pixels(0, 0), ColorToRGB(clRed));
    EXPECT_EQ(cells->Canvas().Pixels(0, 1), ColorToRGB(clBlack));
    auto numbered = DrawUtils::MakeModuleBitmap(self, "#7");
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered->Canvas().Pixels(1, 0), ColorToRGB(clLime));
    EXPECT_EQ(DrawUtils::MakeModuleBitmap(self, "NONE"), nullptr);
    EXPECT_EQ(DrawUtils::MakeModuleIcon(self, "NONE"), nullptr);
    // A name that belongs to a bitmap resource gives no icon.
    EXPECT_EQ(DrawUtils::MakeModuleIcon(self, "CELLS"), nullptr); // not an icon resource

    const std::int16_t number = DrawUtils::DefineCursor(self, "SQUARE");
    EXPECT_GE(number, 100);
    EXPECT_NE(Screen->Cursors(number), Screen->Cursors(crDefault));
    // A cursor name that cannot be found throws EResNotFound, while a missing bitmap or icon only
    // gives nullptr.
    EXPECT_THROW(DrawUtils::DefineCursor(self, "NONE"), EResNotFound);
    EXPECT_THROW(DrawUtils::ResourceNotFound(14000), EResNotFound);
}

TEST(DrawUtilsGeometryTest, PolygonInsideByWinding)
{
    // A five-pointed star drawn in one stroke: its centre is wound twice,
    // so it counts as inside (an even-odd rule would leave it out).
    const std::vector<TPoint> star = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    struct Case {
        TPoint point;
        bool inside;
    } cases[] = {
        {{50, 50}, true},  // the centre
        {{50, 10}, true},  // the top point
        {{10, 80}, false}, // between two points
        {{0, 0}, false},   {{150, 50}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawUtils::PointInPolyRgn(c.point, star), c.inside) << c.point.X << "," << c.point.Y;
    // An empty polygon contains no point.
    EXPECT_FALSE(DrawUtils::PointInPolyRgn({0, 0}, {}));
}

TEST(DrawUtilsWindowTest, CentringKeepsTheWindowOnTheScreen)
{
    ui::EnsurePlatform();
    const int screenW = Screen->Width(), screenH = Screen->Height();
    struct Case {
        int width, height, left, top;
    } cases[] = {
        {200, 100, (screenW - 200) / 2, (screenH - 100) / 2},
        {screenW + 40, 100, 0, (screenH - 100) / 2}, // wider than the screen: at the left edge
        {100, screenH + 10, (screenW - 100) / 2, 0},
    };
    for (const Case& c : cases) {
        TForm form(nullptr);
        form.SetBounds(5, 5, c.width, c.height);
        DrawUtils::CenterWindow(&form);
        EXPECT_EQ(form.Left(), c.left) << c.width << "x" << c.height;
        EXPECT_EQ(form.Top(), c.top) << c.width << "x" << c.height;
        // Centring moves the window but never resizes it.
        EXPECT_EQ(form.Width(), c.width);
    }
    const TRect area = DrawUtils::ScreenWorkArea();
    EXPECT_FALSE(area.IsEmpty());
    EXPECT_LE(area.Right, screenW);
}

TEST(DrawUtilsWindowTest, MergedFormBecomesABorderlessChild)
{
    ui::EnsurePlatform();
    TForm container(nullptr);
    container.SetBounds(0, 0, 300, 200);
    auto* child = new TForm(&container);
    child->SetBounds(10, 20, 100, 50);
    // With alClient the child fills the container, so its width ends up the container's client
    // width.
    DrawUtils::MergeForm(&container, child, alClient, true);
    EXPECT_EQ(child->Parent(), &container);
    EXPECT_EQ(child->BorderStyle(), bsNone);
    EXPECT_TRUE(child->Visible());
    EXPECT_EQ(child->Width(), container.ClientWidth());
    EXPECT_EQ(DrawUtils::WindowClassName(container.Handle()), "TForm");
    // A null handle gives an empty class name.
    EXPECT_EQ(DrawUtils::WindowClassName(nullptr), "");
}

TEST(DrawUtilsDialogTest, BoxesGoThroughTheScriptedLayer)
{
    ui::EnsurePlatform();
    ui::BeginDialogScript();
    ui::ClearRecordedDialogs();
    // Each answer is queued before the call that uses it, and every box is recorded in order.
    ui::ScriptAnswer(IDNO);
    EXPECT_EQ(DrawUtils::MsgBox("Titel", "Wirklich?", MB_YESNO), IDNO);
    ui::ScriptAnswer(mrCancel);
    EXPECT_EQ(DrawUtils::MsgDlg("Abbrechen?", mtConfirmation, mbOKCancel, 0), mrCancel);
    // NotImplemented shows a box before it throws, which is why three requests are recorded.
    EXPECT_THROW(DrawUtils::NotImplemented(), EAbort);
    const auto& records = ui::RecordedDialogs();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Request.Caption, "Titel");
    EXPECT_EQ(records[0].Request.Text, "Wirklich?");
    EXPECT_EQ(records[1].Request.Text, "Abbrechen?");
    EXPECT_EQ(records[2].Request.Text, "Function not yet implemented");
    ui::EndDialogScript();
}

TEST(DrawUtilsSystemTest, EnvironmentLibrariesAndErrors)
{
    ::setenv("DRAWUTILS_LONG", std::string(3000, 'a').c_str(), 1);
    // A 3000-byte value comes back cut to 2048 bytes, and an unset variable gives an empty string.
    EXPECT_EQ(DrawUtils::GetEnvVar("DRAWUTILS_LONG").size(), 2048u);
    ::unsetenv("DRAWUTILS_UNSET");
    EXPECT_EQ(DrawUtils::GetEnvVar("DRAWUTILS_UNSET"), "");

    // Error code 0 raises nothing; any other code throws EWin32Error holding the code and the
    // system's text for it.
    EXPECT_NO_THROW(DrawUtils::RaiseWin32Error(0));
    try {
        DrawUtils::RaiseWin32Error(ENOENT);
        FAIL() << "no error raised";
    } catch (const EWin32Error& e) {
        EXPECT_EQ(e.ErrorCode, ENOENT);
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos);
    }
    EXPECT_THROW(DrawUtils::LoadDLL("/nonexistent/libnothing.so"), EWin32Error);
    EXPECT_FALSE(DrawUtils::RegisterServer("libz.so.1")); // loads, but has no registration entry
}

TEST(KSConstTest, LibraryCursorsAreRegisteredOnceTheLoopRuns)
{
    ui::EnsurePlatform();
    // The library's cursors are registered only after this first turn of the event loop.
    Application->ProcessMessages(); // the library's start asked for the first turn
    // The arrow's handle is the comparison value: once registered, both library cursors must have
    // handles different from it.
    const std::uintptr_t free = Screen->Cursors(crArrow);
    EXPECT_NE(Screen->Cursors(crHandCur), free);
    EXPECT_NE(Screen->Cursors(crDragCur), free);

    // The hot spots lie on the shapes, not on see-through pixels.
    struct Shape {
        std::unique_ptr<TBitmap> image;
        TPoint hot;
    } shapes[] = {{KSConst::HandCursorImage(), KSConst::HandHotSpot},
                  {KSConst::DragCursorImage(), KSConst::DragHotSpot}};
    for (const Shape& s : shapes) {
        EXPECT_EQ(s.image->Width(), 32);
        // Fuchsia marks the see-through pixels, so a hot spot must not land on one.
        EXPECT_NE(s.image->Canvas().Pixels(s.hot.X, s.hot.Y), ColorToRGB(clFuchsia));
    }

    KSConst::UnregisterCursors();
    // Unregistering makes the hand cursor's slot give the arrow's handle again, and registering
    // fills it once more.
    EXPECT_EQ(Screen->Cursors(crHandCur), free);
    KSConst::RegisterCursors();
    EXPECT_NE(Screen->Cursors(crHandCur), free);
}

TEST(ScreenCanvasTest, DrawingOnTheScreenReachesTheFormsUnderIt)
{
    ui::EnsurePlatform();
    TForm form(nullptr);
    form.SetBounds(30, 40, 120, 80);
    form.SetColor(clYellow);
    form.Show();
    Application->ProcessMessages();
    form.Repaint();
    const TPoint origin = form.ClientOrigin();
    TCanvas& window = *form.Canvas();
    ASSERT_EQ(window.Pixels(5, 5), ColorToRGB(clYellow));
    {
        TScreenCanvas screen;
        EXPECT_EQ(screen.Pixels(origin.X + 5, origin.Y + 5), ColorToRGB(clYellow)); // the form's picture
        screen.Brush.Color = clBlue;
        // The fill covers screen area from origin - 10 to origin + 10, so client pixels 0 to 9
        // turn blue; pixel 10 stays yellow because the right and bottom edges are not filled.
        screen.FillRect(Rect(origin.X - 10, origin.Y - 10, origin.X + 10, origin.Y + 10)); // sticks out
        // After SetOrigin, coordinates count from the form's client origin, so Rect(50, 50, 52,
        // 52) lands on client pixels 50 and 51.
        screen.SetOrigin(origin.X, origin.Y);
        screen.Brush.Color = clRed;
        screen.FillRect(Rect(50, 50, 52, 52)); // in client coordinates now
    }
    EXPECT_EQ(window.Pixels(0, 0), ColorToRGB(clBlue));
    EXPECT_EQ(window.Pixels(9, 9), ColorToRGB(clBlue));
    EXPECT_EQ(window.Pixels(10, 10), ColorToRGB(clYellow));
    EXPECT_EQ(window.Pixels(51, 51), ColorToRGB(clRed));

    // Inverting twice gives the picture back; a frame leaves its inside alone.
    DrawUtils::PaintInverseRect({origin.X + 60, origin.Y + 20}, {origin.X + 70, origin.Y + 30});
    EXPECT_EQ(window.Pixels(65, 25), ColorToRGB(clYellow) ^ 0xFFFFFF);
    EXPECT_EQ(window.Pixels(71, 25), ColorToRGB(clYellow));
    // The same rectangle given with its corners swapped inverts it again, which brings yellow
    // back.
    DrawUtils::PaintInverseRect({origin.X + 70, origin.Y + 30}, {origin.X + 60, origin.Y + 20});
    EXPECT_EQ(window.Pixels(65, 25), ColorToRGB(clYellow));
    // Only a 2-pixel border is inverted, so corner (20, 20) changes and centre (30, 30) stays
    // yellow.
    DrawUtils::DrawInvertFrame(Bounds(origin.X + 20, origin.Y + 20, 20, 20), 2);
    EXPECT_NE(window.Pixels(20, 20), ColorToRGB(clYellow));
    EXPECT_EQ(window.Pixels(30, 30), ColorToRGB(clYellow));
}

TEST(DrawUtilsSystemTest, SystemNameAndMemoryComparison)
{
    EXPECT_EQ(DrawUtils::GetWindowsVersion().rfind("Linux ", 0), 0u);
    const char a[] = "abcd", b[] = "abXd";
    // Only the first n bytes count: "ab" matches, but at 3 bytes the 'c' and the 'X' differ.
    EXPECT_TRUE(DrawUtils::CompareMem(a, b, 2));
    EXPECT_FALSE(DrawUtils::CompareMem(a, b, 3));
}

TEST(DrawUtilsIconTest, AnimatedCursorShowsItsFirstFrame)
{
    ui::EnsurePlatform();
    HMODULE self = rtl::HInstance();
    EXPECT_NE(DrawUtils::LoadAniCursor(self, "TURNING"), 0u);
    EXPECT_EQ(DrawUtils::LoadAniCursor(self, "NONE"), 0u);
    // A plain cursor resource with that name gives 0 here.
    EXPECT_EQ(DrawUtils::LoadAniCursor(self, "SQUARE"), 0u); // a plain cursor is no animated one
    // With no plain cursor of that name the animated one is defined.
    EXPECT_GE(DrawUtils::DefineCursor(self, "TURNING"), 100);

    const auto file = rtl::FindResource(self, "ANICURSOR", "TURNING");
    const auto plain = rtl::FindResource(self, RT_CURSOR, "SQUARE");
    ASSERT_TRUE(file && plain);
    const std::vector<std::uint8_t> whole(file->begin(), file->end());
    // The first frame taken from the animated cursor matches the SQUARE cursor resource byte for
    // byte.
    EXPECT_EQ(DrawUtils::FirstAniFrame(whole), std::vector<std::uint8_t>(plain->begin(), plain->end()));
    // Damaged files give no frame: cut anywhere, a chunk longer than the
    // file, another kind of file.
    for (std::size_t length = 0; length < whole.size(); length += 7) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_TRUE(DrawUtils::FirstAniFrame(cut).empty()) << length;
    }
    std::vector<std::uint8_t> oversized = whole;
    // Setting the first chunk's size field to this makes it claim far more bytes than the file
    // holds.
    oversized[16] = 0xFF; // the size of the first chunk
    oversized[19] = 0x7F;
    EXPECT_TRUE(DrawUtils::FirstAniFrame(oversized).empty());
    std::vector<std::uint8_t> wave = whole;
    // Offset 8 holds the RIFF form type, so writing "WAVE" there turns the data into another kind
    // of file.
    std::memcpy(wave.data() + 8, "WAVE", 4);
    EXPECT_TRUE(DrawUtils::FirstAniFrame(wave).empty());
}

TEST(DrawUtilsSystemTest, MemoBlocksKnowTheirSizeAndGrowZeroFilled)
{
    // A size of zero or below gives no block.
    EXPECT_EQ(DrawUtils::AllocMemo(0), nullptr);
    EXPECT_EQ(DrawUtils::AllocMemo(-4), nullptr);
    void* block = DrawUtils::AllocMemo(6);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(DrawUtils::GetMemoSize(block), 6);
    const std::vector<char> zeros(64, 0);
    EXPECT_TRUE(DrawUtils::CompareMem(block, zeros.data(), 6));
    std::memcpy(block, "abcdef", 6);
    // Growing keeps the first 6 bytes and zero-fills the other 58; shrinking to 3 keeps "abc".
    block = DrawUtils::ReallocMemo(block, 64);
    EXPECT_EQ(DrawUtils::GetMemoSize(block), 64);
    EXPECT_TRUE(DrawUtils::CompareMem(block, "abcdef", 6));
    EXPECT_TRUE(DrawUtils::CompareMem(static_cast<char*>(block) + 6, zeros.data(), 58)); // the new part is zero
    block = DrawUtils::ReallocMemo(block, 3);
    EXPECT_TRUE(DrawUtils::CompareMem(block, "abc", 3));
    // FreeMemo sets the caller's pointer to nullptr, so the second call gets nullptr and does
    // nothing.
    DrawUtils::FreeMemo(block);
    EXPECT_EQ(block, nullptr);
    DrawUtils::FreeMemo(block); // again: nothing

    std::uint32_t items[] = {1, 2, 3, 4, 5};
    // Three items from index 0 land at indexes 1 to 3, as an overlapping move would put them, so
    // items 0 and 4 keep their values: 1, 1, 2, 3, 5.
    DrawUtils::HugeMove(items, 1, 0, 3); // overlapping: moved whole
    EXPECT_EQ(std::vector<std::uint32_t>(items, items + 5), (std::vector<std::uint32_t>{1, 1, 2, 3, 5}));
    // StrPAlloc returns an owned copy ending in a null byte.
    EXPECT_STREQ(DrawUtils::StrPAlloc("Bild").get(), "Bild");
    const std::string text = "Bild";
    EXPECT_EQ(DrawUtils::StringToPChar(text), text.data()) << "the text itself, no copy";
    // An empty string still gives a pointer to a null byte.
    EXPECT_EQ(DrawUtils::StringToPChar(std::string())[0], '\0');
}

TEST(DrawUtilsSystemTest, PointerHelpersAreByteOffsetsAndCopiesMayOverlap)
{
    char bytes[] = "abcdefgh";
    void* p = bytes;
    // Offsets are counted in bytes: up 5 and down 3 leaves the pointer 2 bytes past the start.
    DrawUtils::HugeInc(p, 5);
    EXPECT_EQ(p, bytes + 5);
    DrawUtils::HugeDec(p, 3);
    EXPECT_EQ(p, bytes + 2);
    EXPECT_EQ(DrawUtils::HugeOffset(bytes, 7), bytes + 7);
    // Copying "abcd" from offset 0 to offset 2 gives "ababcd", as an overlapping move would, so
    // the source bytes are not overwritten before they are read.
    DrawUtils::HMemCpy(bytes + 2, bytes, 4); // overlapping forwards
    EXPECT_STREQ(bytes, "ababcdgh");
    DrawUtils::HMemCpy(bytes, bytes + 4, 0);
    EXPECT_STREQ(bytes, "ababcdgh");
}

TEST(DrawUtilsSystemTest, MakeVariantGivesNullTheValueOrAnArray)
{
    // No values give null, one value gives that value itself, and several give an array holding
    // them in order.
    EXPECT_TRUE(DrawUtils::MakeVariant({}).IsNull());
    const TVariant one[] = {"Bild"};
    EXPECT_EQ(DrawUtils::MakeVariant(one), TVariant("Bild"));
    const TVariant several[] = {1, 2.5, "drei"};
    const TVariant made = DrawUtils::MakeVariant(several);
    ASSERT_EQ(made.Kind(), vkArray);
    EXPECT_EQ(made.Elements(), (std::vector<TVariant>{1, 2.5, "drei"}));
}
