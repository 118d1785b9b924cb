/*
 * Tests the spin edit and spin button: how values are clamped between limits, how text is read as
 * a number, how arrow keys and buttons step, how typed characters are filtered, the button layout,
 * and auto-repeat while an arrow is held. The fixture counts beeps through a test hook. It places
 * a spin edit on a form, and Key and Char send raw key messages straight to it. The repeat test
 * drives a fake clock that TearDown resets.
 */
#include "widgets/Spin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/Clock.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Forms.h"
#include "widgets/DrawUtils.h"

namespace {

class SpinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::EnsurePlatform();
        DrawUtils::SetBeepHandlerForTests([this] { ++beeps_; });
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(10, 10, 200, 150);
        edit_ = new TSpinEdit(form_.get());
        edit_->SetParent(form_.get());
        edit_->SetBounds(10, 10, 100, 30);
    }

    void TearDown() override
    {
        form_.reset();
        // Pending messages for the freed form are drained before the beep hook and the clock are
        // put back.
        Application->ProcessMessages();
        DrawUtils::SetBeepHandlerForTests(nullptr);
        rtl::ResetClock();
    }

    void Key(WORD VirtualKey) { edit_->Perform(WM_KEYDOWN, VirtualKey, 0); }
    void Char(char32_t Character) { edit_->Perform(WM_CHAR, Character, 0); }

    std::unique_ptr<TForm> form_;
    TSpinEdit* edit_ = nullptr;
    int beeps_ = 0;
};

TEST_F(SpinTest, ValueIsClampedUnlessTheLimitsAreEqual)
{
    struct Case {
        int min, max, set;
        std::string text;
    } cases[] = {
        {0, 0, 123456789, "123456789"},       {0, 0, -5, "-5"},          {1, 99999999, 0, "1"},
        {1, 99999999, 100000000, "99999999"}, {1, 99999999, 500, "500"},
    };
    for (const Case& c : cases) {
        edit_->MinValue = c.min;
        edit_->MaxValue = c.max;
        edit_->SetValue(c.set);
        EXPECT_EQ(edit_->Text(), c.text) << c.min << ".." << c.max << " " << c.set;
    }
}

TEST_F(SpinTest, TextThatIsNoNumberReadsAsMinimumAndIsFixedOnExit)
{
    edit_->MinValue = 1;
    edit_->MaxValue = 10;
    // Each of these fails to parse and reads as the minimum 1. Losing focus rewrites the text to
    // the value read.
    for (const char* text : {"abc", "", "12x", "-"}) {
        edit_->SetText(text);
        EXPECT_EQ(edit_->Value(), 1) << text;
        edit_->Perform(WM_KILLFOCUS, 0, 0);
        EXPECT_EQ(edit_->Text(), "1") << text;
    }
    edit_->SetText("+7");
    EXPECT_EQ(edit_->Value(), 7);
    edit_->SetText("42");
    // A number above the maximum is clamped when focus is lost: 42 becomes "10".
    edit_->Perform(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(edit_->Text(), "10");
}

// A number too long for the edit is not "no number": it reads as the limit
// it lies beyond.
TEST_F(SpinTest, NumberTooLongToHoldReadsAsTheNearestLimit)
{
    edit_->MinValue = 1;
    edit_->MaxValue = 99999999;
    const struct {
        const char* text;
        int value;
    } cases[] = {{"99999999999999", 99999999}, {"+2147483648", 99999999}, {"-99999999999999", 1}};
    for (const auto& c : cases) {
        edit_->SetText(c.text);
        EXPECT_EQ(edit_->Value(), c.value) << c.text;
        edit_->Perform(WM_KILLFOCUS, 0, 0);
        EXPECT_EQ(edit_->Text(), std::to_string(c.value)) << c.text;
    }
    edit_->MinValue = edit_->MaxValue = 0; // no limits: the ends of the range
    edit_->SetText("99999999999999");
    // Without limits the out-of-range text saturates at INT32_MAX.
    EXPECT_EQ(edit_->Value(), INT32_MAX);
}

TEST_F(SpinTest, ArrowKeysStepByTheIncrement)
{
    edit_->Increment = 500;
    edit_->SetValue(5);
    Key(VK_UP);
    Key(VK_UP);
    // 5 + 500 + 500 = 1005 with no limits, and down gives 505.
    EXPECT_EQ(edit_->Value(), 1005); // no limits: counts past any bound
    Key(VK_DOWN);
    EXPECT_EQ(edit_->Value(), 505);

    edit_->MinValue = 1;
    edit_->MaxValue = 600;
    Key(VK_UP);
    // 505 + 500 = 1005 is cut to the new maximum of 600.
    EXPECT_EQ(edit_->Value(), 600);
    edit_->MinValue = edit_->MaxValue = 0;
    edit_->SetValue(INT32_MAX - 1);
    Key(VK_UP);
    // INT32_MAX - 1 + 500 saturates at INT32_MAX rather than overflowing.
    EXPECT_EQ(edit_->Value(), INT32_MAX);

    edit_->SetReadOnly(true);
    edit_->SetValue(3);
    Key(VK_UP);
    edit_->Button()->UpButton()->Click();
    EXPECT_EQ(edit_->Value(), 3);
    // When read-only, both the key and the button click beep once and change nothing.
    EXPECT_EQ(beeps_, 2);
}

TEST_F(SpinTest, TypedCharactersAreFiltered)
{
    struct Case {
        char32_t key;
        bool editorEnabled;
        bool valid;
    } cases[] = {
        {'7', true, true},   {'-', true, true}, {'+', true, true}, {',', true, true},
        {'a', true, false},  {13, true, false}, {8, true, true},   {27, true, true},
        {'7', false, false}, {8, false, false}, {27, false, true},
    };
    for (const Case& c : cases) {
        edit_->EditorEnabled = c.editorEnabled;
        EXPECT_EQ(edit_->IsValidChar(c.key), c.valid) << static_cast<int>(c.key) << " " << c.editorEnabled;
        const int before = beeps_;
        Char(c.key);
        EXPECT_EQ(beeps_ - before, c.valid ? 0 : 1) << static_cast<int>(c.key);
    }
    // With the editor off the arrows still count.
    edit_->EditorEnabled = false;
    edit_->SetValue(1);
    Key(VK_UP);
    EXPECT_EQ(edit_->Value(), 2);
}

TEST_F(SpinTest, SpinButtonLayout)
{
    TSpinButton spin(nullptr);
    EXPECT_EQ(spin.Width(), 20);
    EXPECT_EQ(spin.Height(), 25);
    spin.SetBounds(0, 0, 10, 25);
    // A requested width of 10 is raised to 15. The two arrow buttons split the height and overlap
    // by one row, 0..12 and 11..25.
    EXPECT_EQ(spin.Width(), 15);
    EXPECT_EQ(spin.UpButton()->BoundsRect(), Rect(0, 0, 15, 12));
    EXPECT_EQ(spin.DownButton()->BoundsRect(), Rect(0, 11, 15, 25));
    EXPECT_EQ(spin.UpButton()->Glyph().Width(), 9);
    EXPECT_EQ(spin.UpButton()->Glyph().Height(), 6);
    // The spin edit keeps its height at least the font's.
    edit_->SetBounds(0, 0, 100, 3);
    // A height of 3 is refused, and the edit keeps the height MinHeight reports.
    EXPECT_EQ(edit_->Height(), edit_->MinHeight());
    EXPECT_GT(edit_->Height(), 3);
}

TEST_F(SpinTest, HeldArrowRepeatsAfter400ThenEvery100)
{
    // The fake clock starts at 0, so every advance below sets exact elapsed milliseconds.
    rtl::SetClockForTests(0);
    int ups = 0, downs = 0;
    auto* spin = new TSpinButton(form_.get());
    spin->SetParent(form_.get());
    spin->SetBounds(150, 10, 20, 26);
    spin->OnUpClick = [&](TObject*) { ++ups; };
    spin->OnDownClick = [&](TObject*) { ++downs; };
    form_->Show();
    Application->ProcessMessages();

    spin->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    rtl::AdvanceClockForTests(399);
    Application->ProcessMessages();
    // At 399 ms held the first repeat has not fired. It fires at 400, then again 100 ms later.
    EXPECT_EQ(ups, 0);
    rtl::AdvanceClockForTests(1);
    Application->ProcessMessages();
    EXPECT_EQ(ups, 1);
    rtl::AdvanceClockForTests(100);
    Application->ProcessMessages();
    EXPECT_EQ(ups, 2);
    spin->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // Releasing the button adds one more up click, making 3. No repeat follows after release, even
    // 400 ms on.
    EXPECT_EQ(ups, 3);
    rtl::AdvanceClockForTests(400);
    Application->ProcessMessages();
    EXPECT_EQ(ups, 3);

    // y=20 lies in the lower button, so this press and release is a down click.
    spin->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 20));
    spin->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 20));
    EXPECT_EQ(downs, 1);
    // Keys on the spin button click the arrows.
    WORD key = VK_DOWN;
    spin->Perform(WM_KEYDOWN, key, 0);
    key = VK_UP;
    spin->Perform(WM_KEYDOWN, key, 0);
    spin->Perform(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(downs, 2);
    // VK_DOWN adds one down click, and VK_UP and VK_SPACE together raise ups from 3 to 5.
    EXPECT_EQ(ups, 5);
}

} // namespace
