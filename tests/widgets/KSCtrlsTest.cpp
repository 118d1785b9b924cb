/*
 * Tests the speed button of KSCtrls and its helpers. TKsButtonGlyph cuts a glyph strip into
 * per-state images, greys and embosses them, and lays out glyph and caption. TGlyphList and the
 * shared glyph cache hold the built images, and TButtonImage paints a whole button face.
 * TKsSpeedButton is tested for painting, mouse, keyboard, groups, repeat timer, drop-down menu and
 * actions. Glyph tests draw strips from MakeStrip, whose pixels are known. Button tests place
 * buttons on a red form, paint it into image_ through WM_PAINT and feed it mouse messages; the rtl
 * test clock drives the timing and is reset in TearDown.
 */
#include "widgets/KSCtrls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/CanvasText.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"

namespace {

// A strip of Cells cells of Size pixels: cell n filled with Colors[n], a key
// coloured (fuchsia) bottom row and a black pixel at (2, 2) of every cell.
std::unique_ptr<TBitmap> MakeStrip(int Cells, int Size, const std::vector<TColor>& Colors)
{
    // The strip is Cells*Size wide and Size high, one square cell per glyph.
    auto strip = std::make_unique<TBitmap>(Cells * Size, Size);
    TCanvas& c = strip->Canvas();
    c.Brush.Style = bsSolid;
    for (int n = 0; n < Cells; ++n) {
        // Colours repeat when there are fewer than cells, so {clGreen} fills all five cells of a
        // five-cell strip.
        c.Brush.Color = Colors[static_cast<std::size_t>(n) % Colors.size()];
        c.FillRect(Bounds(n * Size, 0, Size, Size));
        c.Brush.Color = clFuchsia;
        // The bottom row of each cell is the key colour, which later images leave see-through.
        c.FillRect(Bounds(n * Size, Size - 1, Size, 1));
        // The black pixel is what the emboss test follows to the shadow and highlight of the
        // disabled image.
        c.SetPixels(n * Size + 2, 2, clBlack);
    }
    return strip;
}

// Buttons on a form; the form is painted into a bitmap and fed mouse
// messages in its client coordinates.
class KsSpeedButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::EnsurePlatform();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(10, 10, 200, 150);
        // Red is not a button colour, so a transparent button's background can be recognised.
        form_->SetColor(clRed);
    }

    void TearDown() override
    {
        // The form and its buttons go first; processing messages afterwards lets queued work
        // finish before the next test, and the clock is reset last.
        form_.reset();
        Turn();
        rtl::ResetClock();
    }

    static void Turn() { Application->ProcessMessages(); }

    TKsSpeedButton* NewButton(int Left, int Top, int Group = 0)
    {
        // The form owns each button, so the tests never delete them.
        auto* button = new TKsSpeedButton(form_.get());
        button->SetParent(form_.get());
        button->SetBounds(Left, Top, 25, 25);
        button->SetGroupIndex(Group);
        // Every click records its button, so tests can check both the count and the order.
        button->OnClick = [this, button](TObject*) { clicks_.push_back(button); };
        return button;
    }

    void ShowAndPaint()
    {
        form_->Show();
        Turn();
        image_ = std::make_unique<TBitmap>(form_->ClientWidth(), form_->ClientHeight());
        // The canvas pointer travels in wParam, so the form paints into image_ instead of the
        // screen.
        form_->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&image_->Canvas()), 0);
    }

    TColor Pixel(int X, int Y) const { return image_->Canvas().Pixels(X, Y); }

    // MAKELPARAM puts X in the low word and Y in the high word, in the form's client coordinates.
    void Mouse(UINT Msg, WPARAM Keys, TPoint At) { form_->Perform(Msg, Keys, MAKELPARAM(At.X, At.Y)); }
    void Press(TPoint At) { Mouse(WM_LBUTTONDOWN, MK_LBUTTON, At); }
    void Move(TPoint At) { Mouse(WM_MOUSEMOVE, MK_LBUTTON, At); }
    void Release(TPoint At) { Mouse(WM_LBUTTONUP, 0, At); }
    void Click(TPoint At)
    {
        Press(At);
        Release(At);
    }

    std::unique_ptr<TForm> form_;
    std::unique_ptr<TBitmap> image_;
    std::vector<TKsSpeedButton*> clicks_;
};

TEST(KsButtonGlyphTest, StripWidthDecidesTheNumberOfGlyphs)
{
    // A width that is a multiple of the height gives width/height glyphs, up to five; six cells
    // fall back to 1, and an uneven width keeps the count set before.
    struct Case {
        int width, height, before, expected;
    } cases[] = {
        {64, 16, 1, 4}, // four square cells
        {96, 16, 2, 1}, // six cells are more than a strip holds
        {40, 16, 2, 2}, // not a multiple: the number stays
        {16, 16, 3, 1},
    };
    for (const Case& c : cases) {
        TKsButtonGlyph glyph;
        glyph.SetNumGlyphs(c.before);
        TBitmap strip(c.width, c.height);
        glyph.SetGlyph(strip);
        EXPECT_EQ(glyph.NumGlyphs(), c.expected) << c.width << "x" << c.height;
    }
}

TEST(KsButtonGlyphTest, StateImagesComeFromTheirCellsOrAreMade)
{
    const TColor up = clGreen, disabled = clBlue, down = clYellow, exclusive = clAqua, inactive = clMaroon;
    TKsButtonGlyph one;
    one.SetGlyph(*MakeStrip(1, 8, {up}));
    // One glyph: the disabled image is embossed from the black pixels on
    // button face, the inactive one is the grey of the up cell.
    TBitmap* grey = one.StateImage(rbsDisabled);
    ASSERT_NE(grey, nullptr);
    // The emboss turns the black pixel at (2,2) into shadow and draws highlight one pixel down and
    // right at (3,3); everything else becomes button face.
    EXPECT_EQ(grey->Canvas().Pixels(2, 2), ColorToRGB(clBtnShadow));
    EXPECT_EQ(grey->Canvas().Pixels(3, 3), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(grey->Canvas().Pixels(5, 5), ColorToRGB(clBtnFace));
    TBitmap* inactiveImage = one.StateImage(rbsInactive);
    // The inactive image is the up cell passed through MapColor, with the key row still fuchsia.
    EXPECT_EQ(inactiveImage->Canvas().Pixels(5, 5), one.MapColor(up));
    EXPECT_EQ(inactiveImage->Canvas().Pixels(5, 7), ColorToRGB(clFuchsia));
    // With too few cells the down state shares the up image; pointer equality shows no copy is
    // built.
    EXPECT_EQ(one.StateImage(rbsDown), one.StateImage(rbsUp));

    TKsButtonGlyph two;
    two.SetGlyph(*MakeStrip(2, 8, {up, disabled}));
    // With two cells the second one becomes the disabled image instead of an emboss.
    EXPECT_EQ(two.StateImage(rbsDisabled)->Canvas().Pixels(5, 5), ColorToRGB(disabled));
    EXPECT_EQ(two.StateImage(rbsDown), two.StateImage(rbsUp));

    TKsButtonGlyph five;
    five.SetGlyph(*MakeStrip(5, 8, {up, disabled, down, exclusive, inactive}));
    EXPECT_EQ(five.StateImage(rbsDown)->Canvas().Pixels(5, 5), ColorToRGB(down));
    EXPECT_EQ(five.StateImage(rbsExclusive)->Canvas().Pixels(5, 5), ColorToRGB(exclusive));
    EXPECT_EQ(five.StateImage(rbsInactive)->Canvas().Pixels(5, 5), ColorToRGB(inactive));

    TKsButtonGlyph empty;
    // A glyph with no strip has no image for any state.
    EXPECT_EQ(empty.StateImage(rbsUp), nullptr);
}

TEST(KsButtonGlyphTest, MapColorGreysAllButKeyAndFace)
{
    TKsButtonGlyph glyph;
    // The key colour and button face pass through unchanged; every other colour becomes a grey
    // with three equal channels, e.g. 76 for pure red and 28 for pure blue.
    EXPECT_EQ(glyph.MapColor(clFuchsia), clFuchsia);
    EXPECT_EQ(glyph.MapColor(clBtnFace), clBtnFace);
    EXPECT_EQ(glyph.MapColor(RGB(255, 0, 0)), RGB(76, 76, 76));
    EXPECT_EQ(glyph.MapColor(RGB(0, 0, 255)), RGB(28, 28, 28));
    EXPECT_EQ(glyph.MapColor(clWhite), RGB(255, 255, 255));
}

TEST(KsButtonGlyphTest, LayoutPlacesGlyphAndCaption)
{
    TBitmap surface(10, 10);
    TCanvas& canvas = surface.Canvas();
    canvas.Font.SetName("Liberation Sans");
    canvas.Font.SetHeight(-13);
    const TSize text = canvas.TextExtent("Ab");
    // The client rectangle is 100 by 40 at (10,20); the glyph cell is 16 square.
    const TRect client = Rect(10, 20, 110, 60); // 100 x 40

    // Worked numbers: left with margin 4 puts the glyph at 10+4 = 14 and vertically at
    // 20+(40-16)/2 = 32, and text at 14+16+2 = 32. Right puts the glyph at 110-4-16 = 90 and ends
    // the text at 90-2 = 88. Top with margin 0 centres the glyph across at 10+(100-16)/2 = 52 and
    // puts text at 20+16 = 36. Bottom puts the glyph at 60-16 = 44 and ends the text there.
    struct Case {
        TButtonLayout layout;
        int margin, spacing;
        std::string caption;
        bool mark;
        TPoint glyph;
        TPoint textAt;
    } cases[] = {
        // No caption: no spacing, the glyph centred by the margin rule.
        {blGlyphLeft, -1, 1, "", false, {10 + 42, 20 + 12}, {}},
        {blGlyphLeft, 4, 2, "Ab", false, {14, 32}, {10 + 22, 20 + 20 - text.cy / 2}},
        {blGlyphRight, 4, 2, "Ab", false, {10 + 80, 32}, {10 + 78 - text.cx, 20 + 20 - text.cy / 2}},
        {blGlyphTop, 0, 0, "Ab", false, {10 + 42, 20}, {10 + 50 - text.cx / 2, 20 + 16}},
        {blGlyphBottom, 0, 0, "Ab", false, {10 + 42, 20 + 24}, {10 + 50 - text.cx / 2, 20 + 24 - text.cy}},
        // Margin and spacing both computed: three equal gaps.
        {blGlyphLeft,
         -1,
         -1,
         "Ab",
         false,
         {10 + (100 - 16 - text.cx) / 3, 32},
         {10 + 2 * ((100 - 16 - text.cx) / 3) + 16, 20 + 20 - text.cy / 2}},
    };
    // For margin and spacing both -1, the free width 100-16-text.cx is split into three equal
    // gaps: the glyph after one gap, the text after a second.
    for (const Case& c : cases) {
        TKsButtonGlyph glyph;
        glyph.SetGlyph(*MakeStrip(1, 16, {clGreen}));
        // The caption is copied because CalcButtonLayout may shorten it in place, see
        // LongCaptionIsShortenedToTheRoom.
        std::string caption = c.caption;
        TPoint glyphPos;
        TRect textBounds;
        glyph.CalcButtonLayout(canvas, client, caption, c.layout, c.margin, c.spacing, c.mark, glyphPos, textBounds, 0);
        EXPECT_EQ(glyphPos.X, c.glyph.X) << c.layout << " " << c.margin << " " << c.spacing;
        EXPECT_EQ(glyphPos.Y, c.glyph.Y) << c.layout << " " << c.margin << " " << c.spacing;
        if (!c.caption.empty()) {
            EXPECT_EQ(textBounds.Left, c.textAt.X) << c.layout;
            EXPECT_EQ(textBounds.Top, c.textAt.Y) << c.layout;
            EXPECT_EQ(textBounds.Width(), text.cx);
        }
    }
}

TEST(KsButtonGlyphTest, LongCaptionIsShortenedToTheRoom)
{
    TBitmap surface(10, 10);
    TCanvas& canvas = surface.Canvas();
    canvas.Font.SetName("Liberation Sans");
    canvas.Font.SetHeight(-13);
    TKsButtonGlyph glyph;
    std::string caption = "Eine viel zu lange Beschriftung";
    TPoint glyphPos;
    TRect textBounds;
    // The room is only 60 pixels wide with no glyph, so the caption must be cut and end in "...".
    glyph.CalcButtonLayout(canvas, Rect(0, 0, 60, 20), caption, blGlyphLeft, 0, 0, false, glyphPos, textBounds, 0);
    ASSERT_GE(caption.size(), 3u);
    EXPECT_EQ(caption.substr(caption.size() - 3), "...");
    EXPECT_LE(canvas.TextWidth(caption), 60);
    EXPECT_LE(textBounds.Width(), 60);
}

TEST(KsButtonGlyphTest, PopupMarkIsATriangle)
{
    TBitmap surface(20, 10);
    TCanvas& canvas = surface.Canvas();
    canvas.Brush.Color = clWhite;
    canvas.FillRect(Rect(0, 0, 20, 10));
    // The triangle points down: it is seven pixels wide on row 3 starting at x 5, one pixel
    // narrower on each side per row, and a single pixel at (8,6); rows 2 and 7 stay clear.
    TKsButtonGlyph::DrawPopupMark(canvas, 5, 4, rbsUp);
    const TColor mark = ColorToRGB(clBtnText);
    struct Row {
        int y, from, to;
    } rows[] = {{3, 5, 11}, {4, 6, 10}, {5, 7, 9}, {6, 8, 8}};
    for (const Row& r : rows)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(canvas.Pixels(x, r.y) == mark, x >= r.from && x <= r.to) << x << "," << r.y;
    for (int x = 0; x < 20; ++x) {
        EXPECT_NE(canvas.Pixels(x, 2), mark);
        EXPECT_NE(canvas.Pixels(x, 7), mark);
    }
}

TEST_F(KsSpeedButtonTest, PropertySettersKeepTheirLimits)
{
    TKsSpeedButton* button = NewButton(0, 0);
    EXPECT_EQ(button->Width(), 25);
    EXPECT_EQ(button->Layout(), blGlyphTop);
    button->SetGlyph(*MakeStrip(5, 8, {clGreen}));
    // The glyph count cannot exceed the strip's five cells.
    button->SetNumGlyphs(9);
    EXPECT_EQ(button->NumGlyphs(), 5);
    // Margins below -1 are raised to -1, the value that lets the layout compute the margin.
    button->SetMargin(-2);
    EXPECT_EQ(button->Margin(), -1);
    button->SetMargin(3);
    EXPECT_EQ(button->Margin(), 3);
    // Outside a group a button cannot stay down.
    button->SetDown(true);
    EXPECT_FALSE(button->Down());
}

TEST_F(KsSpeedButtonTest, FramesOfTheStates)
{
    // The buttons are 25 pixels square at x 10, 50, 90 and 130, top 10, so their last row and
    // column are 34 and Left()+24.
    NewButton(10, 10); // raised
    TKsSpeedButton* held = NewButton(50, 10, 1);
    held->SetDown(true);
    TKsSpeedButton* flat = NewButton(90, 10);
    flat->SetFlat(true);
    TKsSpeedButton* disabledFlat = NewButton(130, 10);
    disabledFlat->SetFlat(true);
    disabledFlat->SetEnabled(false);
    ShowAndPaint();

    const TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow),
                 frame = ColorToRGB(clWindowFrame);
    // Raised: highlight / window frame outside, face / shadow inside.
    EXPECT_EQ(Pixel(10, 10), light);
    // The outer bottom-right corner is window frame, the top-left highlight.
    EXPECT_EQ(Pixel(34, 34), frame);
    EXPECT_EQ(Pixel(11, 11), face);
    EXPECT_EQ(Pixel(33, 33), shadow);
    // Held down in its group: window frame / highlight, shadow inside, and
    // the dithered face inside the frame.
    EXPECT_EQ(Pixel(50, 10), frame);
    EXPECT_EQ(Pixel(74, 34), light);
    EXPECT_EQ(Pixel(51, 11), shadow);
    // The face of the held button is dithered: pixels side by side differ while diagonal
    // neighbours match.
    EXPECT_NE(Pixel(60, 20), Pixel(61, 20));
    EXPECT_EQ(Pixel(60, 20), Pixel(61, 21));
    // Flat without the mouse over it: no frame at all.
    for (TKsSpeedButton* b : {flat, disabledFlat})
        for (int x = 0; x < 25; ++x) {
            EXPECT_EQ(Pixel(b->Left() + x, 10), face);
            EXPECT_EQ(Pixel(b->Left() + x, 34), face);
        }
    // A disabled button reports rbsDisabled as its state.
    EXPECT_EQ(disabledFlat->State(), rbsDisabled);
}

TEST_F(KsSpeedButtonTest, FlatButtonShowsTheGreyGlyphUnlessToldOtherwise)
{
    TKsSpeedButton* greyed = NewButton(10, 10);
    TKsSpeedButton* coloured = NewButton(50, 10);
    for (TKsSpeedButton* b : {greyed, coloured}) {
        b->SetFlat(true);
        b->SetGlyph(*MakeStrip(1, 9, {RGB(255, 0, 0)}));
    }
    coloured->SetGrayedInactive(false);
    ShowAndPaint();
    // 25 - 2*2 = 21 inside; the 9-pixel glyph starts at 2 + 6 = 8.
    EXPECT_EQ(Pixel(10 + 8 + 4, 10 + 8 + 4), RGB(76, 76, 76));
    // With SetGrayedInactive(false) the glyph keeps its own red.
    EXPECT_EQ(Pixel(50 + 8 + 4, 10 + 8 + 4), RGB(255, 0, 0));
    // The key colour is left out.
    EXPECT_EQ(Pixel(50 + 8 + 4, 10 + 8 + 8), ColorToRGB(clBtnFace));
}

TEST_F(KsSpeedButtonTest, TransparentButtonShowsItsParent)
{
    TKsSpeedButton* button = NewButton(10, 10);
    button->SetFlat(true);
    button->SetTransparent(true);
    ShowAndPaint();
    // Points inside the transparent button show the form's red where a face would be drawn.
    EXPECT_EQ(Pixel(12, 12), clRed);
    EXPECT_EQ(Pixel(22, 22), clRed);
}

TEST_F(KsSpeedButtonTest, ClickInsideClicksOnceAndOutsideNot)
{
    TKsSpeedButton* button = NewButton(10, 10);
    ShowAndPaint();
    Press({20, 20});
    Turn();
    // The button shows down while the left button is held over it.
    EXPECT_EQ(button->State(), rbsDown);
    Release({20, 20});
    Turn();
    // Releasing over the button clicks once and raises it again.
    EXPECT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(button->State(), rbsUp);

    Press({20, 20});
    Move({100, 100});
    // Dragging off the button shows it up, dragging back shows it down, and releasing outside
    // gives no click.
    EXPECT_EQ(button->State(), rbsUp);
    Move({20, 20});
    EXPECT_EQ(button->State(), rbsDown);
    Move({100, 100});
    Release({100, 100});
    Turn();
    EXPECT_EQ(clicks_.size(), 1u);
}

// Alt and the caption's letter click the button, an umlaut as any letter.
TEST_F(KsSpeedButtonTest, AltAndTheCaptionsLetterClicksIt)
{
    TKsSpeedButton* button = NewButton(10, 10);
    button->SetCaption("&Übernehmen");
    ShowAndPaint();
    // CM_DIALOGCHAR returns 1 only for the accelerator letter; the lower-case ü matches the Ü
    // after the ampersand.
    EXPECT_EQ(button->Perform(CM_DIALOGCHAR, U'x', 0), 0);
    EXPECT_EQ(button->Perform(CM_DIALOGCHAR, U'ü', 0), 1);
    EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(KsSpeedButtonTest, GroupKeepsOneButtonDown)
{
    TKsSpeedButton* a = NewButton(10, 10, 7);
    TKsSpeedButton* b = NewButton(40, 10, 7);
    TKsSpeedButton* c = NewButton(70, 10, 7);
    // Group 8 is separate, so its button must stay down through all the clicks in group 7.
    TKsSpeedButton* other = NewButton(100, 10, 8);
    other->SetDown(true);
    ShowAndPaint();

    // (20,20) lies in a and (50,20) in b; each button spans 25 pixels from its Left.
    Click({20, 20});
    Turn();
    EXPECT_TRUE(a->Down());
    // Pressing the down button again leaves it down and still clicks.
    Click({20, 20});
    Turn();
    EXPECT_TRUE(a->Down());
    // A group button clicked again while down reports rbsExclusive.
    EXPECT_EQ(a->State(), rbsExclusive);
    // Pressing another moves the down state with one click.
    Click({50, 20});
    Turn();
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(c->Down());
    EXPECT_TRUE(other->Down());
    // Every press clicks, including the second one on a button that was already down.
    EXPECT_EQ(clicks_, (std::vector<TKsSpeedButton*>{a, a, b}));

    // A group button cannot be raised by setting Down unless all-up is allowed.
    b->SetDown(false);
    EXPECT_TRUE(b->Down());
    // AllowAllUp set on c also holds for b, since the setting is shared across the group.
    c->SetAllowAllUp(true);
    EXPECT_TRUE(b->AllowAllUp());
    // With all-up allowed, clicking the down button raises it.
    Click({50, 20});
    Turn();
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(b->State(), rbsUp);
}

TEST_F(KsSpeedButtonTest, HeldButtonRepeatsOnTheClock)
{
    // The clock starts at 1000 ms and only the test moves it.
    rtl::SetClockForTests(1000);
    TKsSpeedButton* button = NewButton(10, 10);
    button->SetAllowTimer(true);
    ShowAndPaint();
    Press({20, 20});
    // The first repeat comes 500 ms after the press: 499 gives none, the next millisecond gives
    // one, then one every 100 ms.
    rtl::AdvanceClockForTests(499);
    Turn();
    EXPECT_EQ(clicks_.size(), 0u);
    rtl::AdvanceClockForTests(1);
    Turn();
    EXPECT_EQ(clicks_.size(), 1u);
    rtl::AdvanceClockForTests(100);
    Turn();
    EXPECT_EQ(clicks_.size(), 2u);
    // Off the button the repeats stop until the pointer comes back.
    Move({150, 100});
    rtl::AdvanceClockForTests(100);
    Turn();
    rtl::AdvanceClockForTests(100);
    Turn();
    EXPECT_EQ(clicks_.size(), 2u);
    Move({20, 20});
    rtl::AdvanceClockForTests(100);
    Turn();
    EXPECT_EQ(clicks_.size(), 3u);
    // Releasing inside adds the ordinary click, and the repeats end.
    Release({20, 20});
    Turn();
    EXPECT_EQ(clicks_.size(), 4u);
    rtl::AdvanceClockForTests(500);
    Turn();
    EXPECT_EQ(clicks_.size(), 4u);
}

TEST_F(KsSpeedButtonTest, ProgrammaticPressClicksAndSetsModalResult)
{
    rtl::SetClockForTests(0);
    TKsSpeedButton* plain = NewButton(10, 10);
    plain->ModalResult = mrOk;
    TKsSpeedButton* grouped = NewButton(40, 10, 3);
    // ButtonClick fires OnClick, hands ModalResult to the form and leaves the plain button up.
    plain->ButtonClick();
    EXPECT_EQ(form_->ModalResult, mrOk);
    EXPECT_EQ(plain->State(), rbsUp);
    // On a group button ButtonClick also puts it down.
    grouped->ButtonClick();
    EXPECT_TRUE(grouped->Down());
    EXPECT_EQ(clicks_, (std::vector<TKsSpeedButton*>{plain, grouped}));
    plain->SetEnabled(false);
    // A disabled button's ButtonClick does not click.
    plain->ButtonClick();
    EXPECT_EQ(clicks_.size(), 2u);
}

} // namespace

namespace {

TEST(GlyphCacheTest, AGlyphListIsAnImageListOfSlotsWithSeeThroughMaskPixels)
{
    // The constructor's arguments give the size of each cell.
    TGlyphList list(4, 4);
    TBitmap glyph(4, 4);
    glyph.Canvas().Brush.Color = clRed;
    glyph.Canvas().FillRect(Rect(0, 0, 4, 4));
    glyph.Canvas().SetPixels(0, 0, clFuchsia);
    // With clFuchsia as mask colour, the fuchsia pixel at (0,0) becomes see-through; clNone makes
    // the whole glyph opaque.
    EXPECT_EQ(list.AddMaskedGlyph(glyph, clFuchsia), 0);
    EXPECT_EQ(list.AddMaskedGlyph(glyph, clNone), 1);
    EXPECT_EQ(list.GlyphCount(), 2);
    // Opaque takes the glyph index, then x and y within the cell.
    EXPECT_FALSE(list.Opaque(0, 0, 0));
    EXPECT_TRUE(list.Opaque(0, 1, 1));
    EXPECT_TRUE(list.Opaque(1, 0, 0));
    TBitmap onto(4, 4);
    onto.Canvas().Brush.Color = clBlue;
    onto.Canvas().FillRect(Rect(0, 0, 4, 4));
    // Drawing leaves the target's blue where the mask is see-through.
    list.Draw(onto.Canvas(), 0, 0, 0);
    EXPECT_EQ(onto.Canvas().Pixels(0, 0), clBlue);
    EXPECT_EQ(onto.Canvas().Pixels(2, 2), clRed);

    // A freed slot is handed out first; with none free the list grows by one.
    list.FreeGlyphIndex(0);
    EXPECT_EQ(list.GlyphCount(), 1);
    EXPECT_EQ(list.AllocGlyphIndex(), 0);
    EXPECT_EQ(list.AddMaskedGlyph(glyph, clFuchsia), 0);
    EXPECT_EQ(list.AllocGlyphIndex(), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GlyphCount(), 2);
}

TEST(GlyphCacheTest, GlyphsOfOneCellSizeShareAListAndReuseItsSlots)
{
    auto first = std::make_unique<TKsButtonGlyph>();
    auto second = std::make_unique<TKsButtonGlyph>();
    auto small = std::make_unique<TKsButtonGlyph>();
    first->SetGlyph(*MakeStrip(2, 16, {clGreen}));
    second->SetGlyph(*MakeStrip(1, 16, {clBlue}));
    small->SetGlyph(*MakeStrip(1, 8, {clRed}));
    // Asking for the state images builds them: first uses two slots (up and its second cell),
    // second one, all in the 16-pixel list; small's 8-pixel cells need another list.
    ASSERT_NE(first->StateImage(rbsUp), nullptr);
    ASSERT_NE(first->StateImage(rbsDisabled), nullptr);
    ASSERT_NE(second->StateImage(rbsUp), nullptr);
    ASSERT_NE(small->StateImage(rbsUp), nullptr);

    TGlyphList* shared = first->GlyphList();
    EXPECT_EQ(second->GlyphList(), shared);
    EXPECT_NE(small->GlyphList(), shared);
    EXPECT_EQ(shared->GlyphCount(), 3);
    // The number of lists is kept to show that freeing small removes exactly one.
    const int lists = KSCtrls::GlyphCache()->ListCount();

    // Given-back slots are taken again before the list grows.
    const int capacity = shared->Count();
    // Invalidate gives first's slots back and drops its list pointer, leaving only second's glyph.
    first->Invalidate();
    EXPECT_EQ(first->GlyphList(), nullptr);
    EXPECT_EQ(shared->GlyphCount(), 1);
    // Rebuilding takes the freed slots again, so the list's size stays at capacity.
    EXPECT_NE(first->StateImage(rbsUp), nullptr);
    EXPECT_EQ(shared->Count(), capacity);
    EXPECT_EQ(first->StateImage(rbsUp)->Canvas().Pixels(5, 5), clGreen);

    // The last glyph of a size frees its list; the last glyph the cache.
    small.reset();
    EXPECT_EQ(KSCtrls::GlyphCache()->ListCount(), lists - 1);
    first.reset();
    second.reset();
    // With the last glyph gone, the cache itself is freed and GlyphCache returns null.
    EXPECT_EQ(KSCtrls::GlyphCache(), nullptr);
}

} // namespace

TEST_F(KsSpeedButtonTest, DropDownMenuOpensBesideTheButtonAndIsNoClick)
{
    // The button is 25 pixels square at (40,30), so (45,35) and (50,40) are over it and (150,100)
    // is not.
    TKsSpeedButton* button = NewButton(40, 30);
    auto* menu = new TPopupMenu(form_.get());
    menu->Items().Add(new TMenuItem(menu));
    button->SetDropDownMenu(menu);
    ShowAndPaint();

    struct Case {
        TPopupAlignment alignment;
        TKsDropDownMenuPos position;
        TPoint at;
    } cases[] = {
        {paLeft, dmpBottom, {-1, 25}}, {paRight, dmpBottom, {26, 25}}, {paCenter, dmpBottom, {12, 25}},
        {paLeft, dmpRight, {25, -1}},  {paRight, dmpRight, {-1, -1}},  {paCenter, dmpRight, {12, 25}},
    };
    for (const Case& c : cases) {
        menu->Alignment = c.alignment;
        button->MenuPosition = c.position;
        // The expected points are those GetDropDownMenuPos gives for each alignment and position
        // pair on this 25-pixel button.
        EXPECT_EQ(button->GetDropDownMenuPos(), c.at) << int(c.alignment) << " " << int(c.position);
    }

    // The click that closes the menu over the button does not press it again;
    // one elsewhere stays.
    const HWND window = form_->Handle();
    // A press over the button is queued before the click that opens the menu; it stands for the
    // click that closes the menu and must be taken from the queue, not delivered.
    ui::PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 35));
    Click({50, 40});
    EXPECT_NE(menu->PopupWindow(), nullptr);
    EXPECT_EQ(menu->PopupComponent, button);
    // Opening the menu is not a click.
    EXPECT_TRUE(clicks_.empty());
    TMsg left;
    EXPECT_FALSE(ui::PeekMessage(left, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    // This time the queued press is outside the button, so it must still be waiting afterwards.
    ui::PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 100));
    Click({50, 40});
    EXPECT_TRUE(ui::PeekMessage(left, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));

    // A programmatic press does nothing while the menu opens by itself.
    button->ButtonClick();
    EXPECT_TRUE(clicks_.empty());

    // A menu that does not open by itself leaves an ordinary button, which
    // can still drop it on request.
    menu->AutoPopup = false;
    Click({50, 40});
    EXPECT_EQ(clicks_.size(), 1u);
    // The menu is still set, so the button can drop it on request.
    EXPECT_TRUE(button->CheckBtnMenuDropDown());
    delete menu;
    // Deleting the menu clears the button's reference to it.
    EXPECT_EQ(button->DropDownMenu(), nullptr);
    EXPECT_FALSE(button->CheckBtnMenuDropDown());
}

TEST_F(KsSpeedButtonTest, DropDownMarkStandsThreePixelsRightOfTheCaption)
{
    TKsSpeedButton* button = NewButton(10, 10);
    // 80 pixels wide so the caption and the mark both fit beside each other.
    button->SetBounds(10, 10, 80, 25);
    button->SetCaption("Ab");
    button->SetLayout(blGlyphLeft);
    auto* menu = new TPopupMenu(form_.get());
    button->SetDropDownMenu(menu);
    ShowAndPaint();
    // Find the mark's widest row: seven button-text pixels in a row.
    const TColor text = ColorToRGB(clBtnText);
    int markRow = -1, markLeft = -1;
    // A row counts as the mark's widest row when it holds a run of exactly seven text pixels, and
    // the next row's run starts one pixel further right, as in the triangle of
    // PopupMarkIsATriangle.
    for (int y = 10; y < 35 && markRow < 0; ++y)
        for (int x = 10; x + 7 <= 90; ++x) {
            bool run = true;
            for (int i = 0; i < 7 && run; ++i)
                run = Pixel(x + i, y) == text;
            if (run && Pixel(x - 1, y) != text && Pixel(x + 7, y) != text && Pixel(x + 1, y + 1) == text &&
                Pixel(x, y + 1) != text) {
                markRow = y;
                markLeft = x;
                break;
            }
        }
    ASSERT_GE(markRow, 0);
    // The caption's last ink column (inside the frame), then the gap.
    int captionRight = -1;
    // Scans inside the frame for the rightmost text pixel left of the mark.
    for (int x = 12; x < markLeft; ++x)
        for (int y = 12; y < 33; ++y)
            if (Pixel(x, y) == text)
                captionRight = x;
    ASSERT_GE(captionRight, 0);
    // The mark starts 3 pixels after the caption's box, whose last column
    // may be blank of ink.
    EXPECT_GE(markLeft - captionRight, 4);
    // At most 7 pixels apart, allowing for blank columns at the end of the caption's box.
    EXPECT_LE(markLeft - captionRight, 7);

    button->SetMarkDropDown(false);
    ShowAndPaint();
    int left = 0;
    for (int i = 0; i < 7; ++i)
        left += Pixel(markLeft + i, markRow) == text;
    // Without the mark, that row no longer holds a full run of seven.
    EXPECT_LT(left, 7);
}

TEST(ButtonImageTest, FramedFaceAtThePointAndTheCanvasKeptAsItWas)
{
    TBitmap target(40, 40);
    TCanvas& canvas = target.Canvas();
    canvas.Brush.Color = clRed;
    canvas.FillRect(Rect(0, 0, 40, 40));
    canvas.Font.SetName("Courier New");
    canvas.Font.SetColor(clLime);
    TFont other;
    other.SetName("Times New Roman");
    other.SetColor(clBlue);

    TButtonImage image;
    image.SetGlyph(*MakeStrip(1, 8, {clGreen}));
    image.ButtonSize = {20, 18};
    // The face is drawn at (5,6) with ButtonSize 20 by 18, so it covers x 5..24 and y 6..23.
    image.DrawEx(canvas, 5, 6, -1, 4, blGlyphLeft, &other, nullptr, -1, 0);
    struct Spot {
        TPoint at;
        TColor color;
    } spots[] = {
        {{4, 6}, clRed},
        {{5, 6}, ColorToRGB(clBtnShadow)},
        {{24, 23}, ColorToRGB(clWindowFrame)},
        {{6, 7}, ColorToRGB(clBtnHighlight)},
        {{23, 22}, ColorToRGB(clBtnShadow)},
        {{25, 10}, clRed},
        {{8, 8}, ColorToRGB(clBtnFace)},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(canvas.Pixels(s.at.X, s.at.Y), s.color) << s.at.X << "," << s.at.Y;
    // The glyph's cell sits centred on the face.
    int green = 0;
    for (int y = 6; y < 24; ++y)
        for (int x = 5; x < 25; ++x)
            green += canvas.Pixels(x, y) == clGreen;
    // The 8 by 8 cell less its key row leaves 56 green pixels, less the black dot 55.
    EXPECT_EQ(green, 8 * 7 - 1); // the cell less its key row and black dot
    // The canvas's brush and font are as before DrawEx, although another font was passed in.
    EXPECT_EQ(canvas.Brush.Color, clRed);
    EXPECT_EQ(canvas.Font.Color(), clLime);
    EXPECT_EQ(canvas.Font.Name(), "Courier New");
}

TEST_F(KsSpeedButtonTest, ButtonFollowsItsActionAndRunsIt)
{
    TActionList list(nullptr);
    TAction action(nullptr);
    action.SetActionList(&list);
    action.SetCaption("&Weiter");
    action.SetEnabled(false);
    action.SetHint("Nächstes Bild");
    int executed = 0;
    action.OnExecute = [&executed](TObject*) { ++executed; };

    TKsSpeedButton* button = NewButton(10, 10);
    button->OnClick = nullptr;
    // Caption, enabled state and hint are taken from the action when it is set.
    button->SetAction(&action);
    EXPECT_EQ(button->Caption(), "&Weiter");
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(button->Hint, "Nächstes Bild");

    // Later changes to the action reach the button as well.
    action.SetEnabled(true); // later changes follow
    action.SetCaption("Zurück");
    EXPECT_TRUE(button->Enabled());
    EXPECT_EQ(button->Caption(), "Zurück");

    // With OnClick cleared, a click runs the action's OnExecute.
    button->Click();
    EXPECT_EQ(executed, 1);
    int ownClicks = 0;
    button->OnClick = [&ownClicks](TObject*) { ++ownClicks; };
    button->Click(); // an own handler takes the click
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(ownClicks, 1);
}

TEST_F(KsSpeedButtonTest, CheckedActionHoldsAGroupButtonDown)
{
    TAction action(nullptr);
    TKsSpeedButton* plain = NewButton(10, 10);
    TKsSpeedButton* grouped = NewButton(40, 10, 1);
    grouped->SetAllowAllUp(true);
    plain->SetAction(&action);
    grouped->SetAction(&action);
    // Checking the action holds the group button down; AllowAllUp lets unchecking raise it again.
    action.SetChecked(true);
    EXPECT_TRUE(grouped->Down());
    EXPECT_FALSE(plain->Down()); // outside a group nothing stays down
    action.SetChecked(false);
    EXPECT_FALSE(grouped->Down());
}

TEST_F(KsSpeedButtonTest, ActionImageBecomesTheGlyphOfAButtonWithout)
{
    TImageList images(8, 8);
    images.AddMasked(*MakeStrip(1, 8, {clBlue}), clFuchsia);
    TActionList list(nullptr);
    list.SetImages(&images);
    TAction action(nullptr);
    action.SetActionList(&list);
    action.SetImageIndex(0);

    TKsSpeedButton* fromAction = NewButton(10, 10);
    TKsSpeedButton* ownGlyph = NewButton(50, 10);
    ownGlyph->SetGlyph(*MakeStrip(1, 8, {clLime}));
    fromAction->SetAction(&action);
    ownGlyph->SetAction(&action);

    // The button without a glyph takes image 0 of the action list's images; the one with its own
    // glyph keeps it.
    ASSERT_EQ(fromAction->Glyph().Width(), 8);
    EXPECT_EQ(fromAction->Glyph().Canvas().Pixels(4, 4), ColorToRGB(clBlue));
    // The see-through row of the image became the key colour.
    EXPECT_EQ(fromAction->Glyph().Canvas().Pixels(4, 7), ColorToRGB(clFuchsia));
    EXPECT_EQ(ownGlyph->Glyph().Canvas().Pixels(4, 4), ColorToRGB(clLime));

    // An index outside the list leaves the glyph that was taken before.
    action.SetImageIndex(5); // outside the list: the glyph stays
    TActionList empty(nullptr);
    TAction other(nullptr);
    other.SetActionList(&empty);
    other.SetImageIndex(0);
    TKsSpeedButton* noImages = NewButton(90, 10);
    noImages->SetAction(&other);
    // An action list with no images gives the button no glyph.
    EXPECT_TRUE(noImages->Glyph().Empty());
}

TEST_F(KsSpeedButtonTest, FreedActionLeavesTheButtonAlone)
{
    TKsSpeedButton* button = NewButton(10, 10);
    {
        TAction action(nullptr);
        button->SetAction(&action);
        EXPECT_EQ(button->Action(), &action);
    }
    // Destroying the action clears the button's reference to it.
    EXPECT_EQ(button->Action(), nullptr);
    button->Click(); // no action to run: the button's own click
    ASSERT_EQ(clicks_.size(), 1u);
}

TEST_F(KsSpeedButtonTest, FlatButtonTracksTheMouseWhileTheProgramIsInFront)
{
    TKsSpeedButton* button = NewButton(10, 10);
    button->SetFlat(true);
    int entered = 0, left = 0;
    button->OnMouseEnter = [&entered](TObject*) { ++entered; };
    button->OnMouseLeave = [&left](TObject*) { ++left; };
    ShowAndPaint();
    const TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight);

    // While the program is not in front, mouse entry is ignored and no event fires.
    Application->ActivationChanged(false);
    button->Perform(CM_MOUSEENTER, 0, 0); // another program is in front
    EXPECT_FALSE(button->MouseInControl());
    EXPECT_EQ(entered, 0);

    Application->ActivationChanged(true);
    button->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(button->MouseInControl());
    EXPECT_EQ(entered, 1);
    ShowAndPaint();
    // The hot flat button draws its highlight frame; once left, the corner goes back to face.
    EXPECT_EQ(Pixel(10, 10), light); // the hot flat button shows its frame
    button->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(left, 1);
    ShowAndPaint();
    EXPECT_EQ(Pixel(10, 10), face);

    // A right click is followed by a look where the mouse really is.
    button->Perform(CM_MOUSEENTER, 0, 0);
    // The cursor is moved far from the button in screen coordinates, so the look after the right
    // click finds the mouse outside.
    ASSERT_TRUE(ui::SetCursorPos(form_->ClientOrigin().X + 150, form_->ClientOrigin().Y + 100));
    Mouse(WM_RBUTTONUP, 0, {20, 20});
    EXPECT_FALSE(button->MouseInControl());
    EXPECT_EQ(left, 2);
    // Activation is turned off again so later tests start from the same state.
    Application->ActivationChanged(false);
}

TEST(GlyphCacheTest, ChangedSystemColoursDropTheBuiltImages)
{
    ui::EnsurePlatform();
    TForm form(nullptr);
    auto* button = new TKsSpeedButton(&form);
    button->SetParent(&form);
    button->SetGlyph(*MakeStrip(1, 8, {clBlue}));
    // Disabling builds the disabled image at once, so the cache holds one list.
    button->SetEnabled(false); // builds the disabled image at once
    ASSERT_NE(KSCtrls::GlyphCache(), nullptr);
    ASSERT_EQ(KSCtrls::GlyphCache()->ListCount(), 1);
    // A system colour change drops the built images, and with them the list.
    button->Perform(CM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(KSCtrls::GlyphCache()->ListCount(), 0);
}

TEST(KsButtonGlyphTest, ImageListPictureTakesThePlaceOfTheStrip)
{
    ui::EnsurePlatform();
    TImageList images(8, 8);
    images.AddMasked(*MakeStrip(1, 8, {clBlue}), clFuchsia); // bottom row see-through
    const TColor lime = ColorToRGB(clLime);
    struct Case {
        TKsButtonState state;
        TColor opaque; // pixel (4, 4) of the picture
        TColor clear;  // pixel (4, 7), see-through
    } cases[] = {
        {rbsUp, ColorToRGB(clBlue), lime},
        {rbsDown, ColorToRGB(clBlue), lime},
        {rbsInactive, RGB(28, 28, 28), lime}, // the grey of blue
        // Shadow in place, highlight one pixel down and right.
        {rbsDisabled, ColorToRGB(clBtnShadow), ColorToRGB(clBtnHighlight)},
    };
    for (const Case& c : cases) {
        TKsButtonGlyph glyph;
        TBitmap image(40, 20);
        TCanvas& canvas = image.Canvas();
        canvas.Brush.Color = clLime;
        canvas.FillRect(Rect(0, 0, 40, 20));
        // With margin 2 and no caption on a 20-pixel height, the 8-pixel picture starts at (2,6),
        // so (6,10) is opaque and (6,13) in its see-through row.
        glyph.DrawEx(canvas, Rect(0, 0, 40, 20), "", blGlyphLeft, 2, 0, false, &images, 0, c.state, 0);
        // No caption: the glyph sits at the margin, centred vertically.
        EXPECT_EQ(canvas.Pixels(2 + 4, 6 + 4), c.opaque) << int(c.state);
        EXPECT_EQ(canvas.Pixels(2 + 4, 6 + 7), c.clear) << int(c.state);
    }

    // An index outside the list falls back to the strip (none here).
    TKsButtonGlyph glyph;
    TBitmap image(40, 20);
    image.Canvas().Brush.Color = clLime;
    image.Canvas().FillRect(Rect(0, 0, 40, 20));
    // Index 3 is outside the list and the glyph has no strip, so nothing is drawn and the lime
    // stays.
    glyph.DrawEx(image.Canvas(), Rect(0, 0, 40, 20), "", blGlyphLeft, 2, 0, false, &images, 3, rbsUp, 0);
    EXPECT_EQ(image.Canvas().Pixels(6, 10), ColorToRGB(clLime));

    // The stand-alone painter passes the list on.
    TButtonImage painter;
    TBitmap face(30, 30);
    // The expected pixel places the 8-pixel picture at margin 3, centred in a 23-pixel height.
    painter.DrawEx(face.Canvas(), 0, 0, 3, 0, blGlyphLeft, nullptr, &images, 0, 0);
    EXPECT_EQ(face.Canvas().Pixels(3 + 4, (23 - 8) / 2 + 4), ColorToRGB(clBlue));
}
