/*
 * Tests a spin edit and its spin button: clamping, reading text as a number, value types and their
 * allowed characters, stepping at the limits, the button's diagonal split, held-button repeat,
 * layout, refused clipboard edits, and teardown. The fixture builds one form holding one edit and
 * counts beeps, change events and top clicks through handlers. Tests drive the widgets with
 * Perform messages and the test driver, and control the clock for repeat timing. TearDown then
 * restores the beep handler and the clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"
#include "widgets/DrawUtils.h"
#include "widgets/Spin.h"

namespace {

class KsSpinEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::EnsurePlatform();
        // Beeps go to a counter so tests can count refused input. TearDown removes this handler,
        // since it captures the fixture.
        DrawUtils::SetBeepHandlerForTests([this] { ++beeps_; });
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(10, 10, 240, 150);
        // The form is the edit's owner and frees it when form_ is reset, so the fixture keeps only
        // a raw pointer.
        edit_ = new TKsSpinEdit(form_.get());
        edit_->SetParent(form_.get());
        edit_->SetBounds(10, 10, 100, 24);
        edit_->OnChange = [this](TObject*) { ++changes_; };
        edit_->OnTopClick = [this](TObject*) { ++tops_; };
    }

    void TearDown() override
    {
        // The form is destroyed and its remaining messages are handled while the beep counter and
        // test clock are still installed. Only then are those restored.
        form_.reset();
        Application->ProcessMessages();
        DrawUtils::SetBeepHandlerForTests(nullptr);
        rtl::ResetClock();
    }

    // WM_CHAR goes straight to the edit, so its own character filter decides whether to accept or
    // beep.
    void Char(char32_t Character) { edit_->Perform(WM_CHAR, Character, 0); }

    std::unique_ptr<TForm> form_;
    TKsSpinEdit* edit_ = nullptr;
    int beeps_ = 0;
    int changes_ = 0;
    int tops_ = 0;
};

// Equal limits, 0..0, turn clamping off, so -123456 and 9e6 stay as set. With 1..100, the results
// show ties going to the even integer: 42.5 gives "42" and 43.5 gives "44".
TEST_F(KsSpinEditTest, ValuesAreClampedOnlyBetweenDifferentLimits)
{
    const struct {
        double min, max, set;
        const char* text;
    } cases[] = {{0, 0, -123456, "-123456"}, {0, 0, 9e6, "9000000"}, {1, 100, 0, "1"},
                 {1, 100, 101, "100"},       {1, 100, 42.5, "42"},   {1, 100, 43.5, "44"}};
    for (const auto& c : cases) {
        edit_->MinValue = c.min;
        edit_->MaxValue = c.max;
        edit_->SetValue(c.set);
        EXPECT_EQ(edit_->Text(), c.text) << c.min << ".." << c.max << " " << c.set;
    }
    // Changing the limits leaves the present text alone; only losing focus clamps it, here from 50
    // down to 10.
    edit_->MinValue = 5;
    edit_->MaxValue = 10;
    edit_->SetText("50");
    EXPECT_EQ(edit_->Text(), "50") << "new limits do not rewrite the text";
    edit_->Perform(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(edit_->Text(), "10") << "leaving clamps";
}

// Text that is not a number reads as MinValue, and integer types truncate it: 3.7 becomes 3, while
// vtFloat keeps 3.7. "2e1" reads as 20 although MaxValue is 9, so a parsed number is not clamped.
// Only integers too long to parse fall to the limit on their own side: 9 for "9999999999", 3 for
// "-9999999999".
TEST_F(KsSpinEditTest, TextThatIsNoNumberReadsAsTheMinimumAndStaysAndTooLongANumberAsItsLimit)
{
    edit_->MinValue = 3.7;
    edit_->MaxValue = 9;
    const struct {
        TValueType type;
        const char* text;
        double value;
    } cases[] = {{vtInteger, "abc", 3},         {vtInteger, "", 3}, {vtInteger, "+7", 7}, {vtInteger, "9999999999", 9},
                 {vtInteger, "-9999999999", 3}, {vtHex, "ff", 255}, {vtHex, "FG", 3},     {vtFloat, "x", 3.7},
                 {vtFloat, "2e1", 20}};
    for (const auto& c : cases) {
        edit_->SetValueType(c.type);
        edit_->SetText(c.text);
        EXPECT_DOUBLE_EQ(edit_->Value(), c.value) << c.text;
    }
    edit_->SetValueType(vtInteger);
    edit_->MinValue = 3;
    edit_->SetText("abc");
    edit_->Perform(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(edit_->Text(), "abc") << "leaving does not correct text that is no number";
}

TEST_F(KsSpinEditTest, ValueTypesWriteTheirFormAndTakeTheirCharacters)
{
    // Hex is written in upper case. 'g' is refused both by IsValidChar and, as typed input, with
    // one beep.
    edit_->SetValueType(vtHex);
    edit_->SetValue(255);
    EXPECT_EQ(edit_->Text(), "FF");
    EXPECT_FALSE(edit_->IsValidChar('g'));
    EXPECT_TRUE(edit_->IsValidChar('c'));
    Char('g');
    EXPECT_EQ(beeps_, 1);

    // The separator comes from the current format settings, so the expected text holds in any
    // locale.
    const std::string sep = rtl::FormatSettings.DecimalSeparator;
    edit_->SetValueType(vtFloat);
    edit_->SetDecimal(2);
    edit_->Increment = 0.25;
    edit_->SetValue(1.5);
    EXPECT_EQ(edit_->Text(), "1" + sep + "50");
    // The text "1<sep>50" already holds a separator, so another is refused. Likewise "1e5" already
    // holds an exponent letter, in either case.
    EXPECT_FALSE(edit_->IsValidChar(static_cast<unsigned char>(sep[0]))) << "a second separator";
    edit_->SetText("1e5");
    EXPECT_FALSE(edit_->IsValidChar('E')) << "a second exponent letter";
    edit_->SetText("15");
    EXPECT_TRUE(edit_->IsValidChar(static_cast<unsigned char>(sep[0])));
    EXPECT_TRUE(edit_->IsValidChar('e'));

    // Switching to integer rewrites Increment and keeps the text "15".
    edit_->SetValueType(vtInteger);
    EXPECT_EQ(edit_->Increment, 1) << "0.25 rounds to 0, which becomes 1";
    EXPECT_EQ(edit_->Text(), "15");

    // With typing off, digits and backspace (8) are refused. Other control codes, such as 3, still
    // pass the filter.
    edit_->EditorEnabled = false;
    EXPECT_FALSE(edit_->IsValidChar('5'));
    EXPECT_FALSE(edit_->IsValidChar(8)) << "backspace";
    EXPECT_TRUE(edit_->IsValidChar(3)) << "other control characters pass";
}

// From 95 with Increment 10, one up click clamps to 100. It fires one change event, sets Modified
// and reports the top click. A second click at 100 changes nothing and fires no change event, yet
// OnTopClick still counts it.
TEST_F(KsSpinEditTest, AStepAtTheLimitChangesNothingButStillReportsTheClick)
{
    edit_->MinValue = 1;
    edit_->MaxValue = 100;
    edit_->Increment = 10;
    edit_->SetValue(95);
    changes_ = 0;
    edit_->Modified = false;
    edit_->UpClick(edit_);
    EXPECT_EQ(edit_->Text(), "100");
    EXPECT_EQ(changes_, 1);
    EXPECT_TRUE(edit_->Modified);
    EXPECT_EQ(tops_, 1);
    edit_->UpClick(edit_);
    EXPECT_EQ(edit_->Text(), "100");
    EXPECT_EQ(changes_, 1) << "no change event";
    EXPECT_EQ(tops_, 2);

    // The down arrow key steps by Increment, 100 to 90, but only while arrow keys are enabled.
    edit_->Perform(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(edit_->Text(), "90");
    edit_->SetArrowKeys(false);
    edit_->Perform(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(edit_->Text(), "90");

    // A read-only edit refuses the click with a beep. This is the first beep in this test.
    edit_->SetReadOnly(true);
    edit_->UpClick(edit_);
    EXPECT_EQ(edit_->Text(), "90");
    EXPECT_EQ(beeps_, 1);
}

TEST_F(KsSpinEditTest, TheDiagonalPartsTheButtonAndTheLineCountsAsUp)
{
    // The default button kind supplies a spin button. The button tested below is a separate one,
    // owned by the form.
    ASSERT_NE(edit_->SpinButton(), nullptr);
    auto* button = new TKsSpinButton(form_.get());
    button->SetBounds(0, 0, 20, 10);
    // On a 20x10 button the diagonal runs from (0,10) to (20,0), that is y = 10 - x/2. At x=2 the
    // line is at y=9, so (2,9) lies on it and counts as top. At x=3 it is at 8.5, so (3,9) lies
    // below and is bottom.
    const struct {
        int x, y;
        TSpinPressState half;
    } points[] = {{0, 10, psTop},    {10, 5, psTop},    {20, 0, psTop},   {0, 0, psTop},
                  {19, 9, psBottom}, {10, 6, psBottom}, {3, 9, psBottom}, {2, 9, psTop}};
    for (const auto& p : points)
        EXPECT_EQ(button->HalfAt(p.x, p.y), p.half) << p.x << "," << p.y;
}

// The clock is frozen at 0 and moved by hand. A press steps at once, repeats after 400 ms, then
// every 100 ms. Leaving the button drops the press state without ending the capture, so coming
// back resumes stepping. Releasing the mouse stops it.
TEST_F(KsSpinEditTest, HoldingAHalfRepeatsAndLeavingReleasesIt)
{
    rtl::SetClockForTests(0);
    form_->Show();
    Application->ProcessMessages();
    TKsSpinButton* button = edit_->SpinButton();
    int ups = 0;
    button->OnTopClick = [&](TObject*) { ++ups; };
    // (2,2) is well above the diagonal, in the top half.
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(ups, 1) << "a step at once";
    EXPECT_EQ(button->PressState(), psTop);
    auto wait = [&](unsigned ms) {
        rtl::AdvanceClockForTests(ms);
        Application->ProcessMessages();
    };
    wait(399);
    EXPECT_EQ(ups, 1);
    wait(1);
    EXPECT_EQ(ups, 2);
    wait(100);
    EXPECT_EQ(ups, 3);
    button->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, 2));
    EXPECT_EQ(button->PressState(), psNone);
    wait(300);
    EXPECT_EQ(ups, 3) << "off the button: no steps";
    button->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(button->PressState(), psTop);
    wait(100);
    EXPECT_EQ(ups, 4) << "back on it: the steps go on";
    button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(button->PressState(), psNone);
    wait(500);
    EXPECT_EQ(ups, 4);
}

TEST_F(KsSpinEditTest, TheTextStaysLeftOfTheButtonAndTheHeightAboveTheMinimum)
{
    form_->Show();
    Application->ProcessMessages();
    ui::test::TShownWidget shown = ui::test::ShownWidget(edit_);
    // The text area ends 2 pixels left of the button. The check on the shown widget applies the
    // same right margin to the width actually shown.
    EXPECT_EQ(edit_->TextArea().Right, edit_->ClientWidth() - edit_->SpinButton()->Width() - 2);
    EXPECT_EQ(shown.TextArea.Right, shown.Width - (edit_->ClientWidth() - edit_->TextArea().Right));
    // bkStandard swaps the spin button for an up-down control of the default button width.
    edit_->SetButtonKind(bkStandard);
    ASSERT_NE(edit_->UpDown(), nullptr);
    EXPECT_EQ(edit_->SpinButton(), nullptr);
    EXPECT_EQ(edit_->UpDown()->Width(), SpinButtonDefaultWidth());
    EXPECT_EQ(edit_->TextArea().Right, edit_->ClientWidth() - SpinButtonDefaultWidth() - 2);
    edit_->SetValue(4);
    ASSERT_TRUE(ui::test::ClickUpDownArrow(edit_->UpDown(), btNext));
    ASSERT_TRUE(ui::test::ClickUpDownArrow(edit_->UpDown(), btNext));
    EXPECT_EQ(edit_->Text(), "6") << "every press steps";
    // The up-down position stays 0, so each press steps from the edit's own value, not from a
    // stored position.
    EXPECT_EQ(edit_->UpDown()->Position(), 0);
    ASSERT_TRUE(ui::test::ClickUpDownArrow(edit_->UpDown(), btPrev));
    EXPECT_EQ(edit_->Text(), "5");

    // A height of 3 is raised to MinHeight.
    edit_->SetHeight(3);
    EXPECT_EQ(edit_->Height(), edit_->MinHeight());
    EXPECT_GT(edit_->MinHeight(), 3);
}

TEST_F(KsSpinEditTest, PasteAndCutAreRefusedWhileTypingIsOff)
{
    form_->Show();
    Application->ProcessMessages();
    ui::test::FocusWidget(edit_);
    Clipboard().SetAsText("77");
    edit_->SetValue(5);
    // Selecting all first means an accepted paste would replace the whole text with the
    // clipboard's "77".
    auto press = [&](char letter) {
        edit_->SelectAll();
        ui::test::SendWidgetKey(edit_, ui::test::TKeyAction::Press, ui::test::Letter(letter), {ui::test::kmCtrl});
        Application->ProcessMessages();
    };
    edit_->EditorEnabled = false;
    press('V');
    EXPECT_EQ(edit_->Text(), "5");
    press('X');
    EXPECT_EQ(edit_->Text(), "5");
    edit_->EditorEnabled = true;
    edit_->SetReadOnly(true);
    press('V');
    EXPECT_EQ(edit_->Text(), "5");
    edit_->SetReadOnly(false);
    press('V');
    EXPECT_EQ(edit_->Text(), "77");
}

// A form going away takes the focus from its edit only after the form's
// own parts, which the change handlers belong to, are gone: the correction
// that leaving writes then must reach no handler, in either kind of spin
// edit.
TEST(SpinEditTeardown, TheCorrectionWrittenAsTheFormGoesAwayTellsNoHandler)
{
    ui::EnsurePlatform();
    const struct {
        const char* kind;
        std::function<TKsSpinEdit*(TForm*)> make;
    } kinds[] = {{"TKsSpinEdit", [](TForm* form) { return new TKsSpinEdit(form); }},
                 {"TSpinEdit", [](TForm* form) { return new TSpinEdit(form); }}};
    for (const auto& k : kinds) {
        int changes = 0;
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(10, 10, 240, 150);
        TKsSpinEdit* edit = k.make(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 100, 24);
        edit->MinValue = 1;
        edit->MaxValue = 10;
        form->Show();
        Application->ProcessMessages();
        ui::test::FocusWidget(edit);
        // Without focus no leave would happen on teardown, and the check below would pass without
        // testing anything.
        ASSERT_EQ(ui::GetFocus(), edit->Handle()) << k.kind;
        edit->SetText("50"); // out of range: leaving would write "10"
        // The handler is installed after the out-of-range text is set, so only events raised
        // during teardown are counted.
        edit->OnChange = [&](TObject*) { ++changes; };
        form.reset();
        Application->ProcessMessages();
        EXPECT_EQ(changes, 0) << k.kind;
    }
}

} // namespace
