// The hint pauses on a desktop with a window manager and the real pointer:
// the first hint shows after HintPause, the next one (the mouse going on to
// another button while a hint is up) after HintShortPause, and a hint goes
// after HintHidePause; the colour drop-down's slider keeps its hint 5 s
// whatever HintHidePause says.

#include "tests/editor/onscreen/Onscreen.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "editor/controls/ColorPickerButton.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

int Milliseconds(Clock::duration span)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
}

// When a hint came or went, as closely as the test can see it: it changed
// while the program's loop ran between Before and After. A busy machine
// widens that window; the checks below take its far side for "not before"
// and its near side for "not after", so they hold however long a turn of
// the loop takes.
struct TChange {
    bool Seen = false;
    Clock::time_point Before;
    Clock::time_point After;
};

TChange WaitForChange(const std::function<bool()>& condition, int limitMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < end) {
        const Clock::time_point before = Clock::now();
        Application->ProcessMessages();
        if (condition())
            return {true, before, Clock::now()};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

class HintPausesOnscreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onscreen::Available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        Application->Initialize();
        saved_ = {Application->HintPause, Application->HintShortPause, Application->HintHidePause};
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 400, 200);
        auto* bar = new TToolBar(Form);
        bar->SetParent(Form);
        for (std::size_t i = 0; i < Buttons.size(); ++i) {
            const std::string hint = i == 0 ? "Vergrößern" : "Verkleinern";
            auto* button = Buttons[i] = new TToolButton(bar);
            button->SetCaption(i == 0 ? "+" : "-");
            button->Hint = hint;
            button->SetShowHint(true);
            button->SetParent(bar);
        }
        Form->Show();
        ASSERT_TRUE(onscreen::RunUntil([&] { return Form->Active(); })) << "the window did not become active";
        onscreen::RunUntil([] { return false; }, 300); // the window manager places it
    }
    void TearDown() override
    {
        ui::test::HideHint();
        delete Form;
        Application->ProcessMessages();
        Application->HintPause = saved_[0];
        Application->HintShortPause = saved_[1];
        Application->HintHidePause = saved_[2];
    }

    TForm* Form = nullptr;
    std::array<TToolButton*, 2> Buttons{};

private:
    std::array<int, 3> saved_{};
};

TEST_F(HintPausesOnscreen, TheFirstHintWaitsTheNextComesSoonerAndEachGoesAfterTheHidePause)
{
    // Far enough apart that no timing of a busy machine mixes them up.
    Application->HintPause = 1500;
    Application->HintShortPause = 300;
    Application->HintHidePause = 2500;
    onscreen::MovePointer({5, 5});
    onscreen::RunUntil([] { return false; }, 200);

    Clock::time_point start = Clock::now();
    onscreen::MovePointer(onscreen::CentreOf(Buttons[0]));
    const TChange first = WaitForChange([] { return ui::test::ShownHint() == "Vergrößern"; }, 6000);
    ASSERT_TRUE(first.Seen);
    EXPECT_GE(Milliseconds(first.After - start), 1400) << "the first hint came before HintPause";
    EXPECT_LT(Milliseconds(first.Before - start), 4000);
    onscreen::RunUntil([] { return false; }, 100); // painted
    onscreen::KeepScreenshot("hinweis-erster");

    ASSERT_EQ(ui::test::ShownHint(), "Vergrößern") << "the first hint went too early";
    start = Clock::now();
    onscreen::MovePointer(onscreen::CentreOf(Buttons[1]));
    const TChange next = WaitForChange([] { return ui::test::ShownHint() == "Verkleinern"; }, 6000);
    ASSERT_TRUE(next.Seen);
    EXPECT_GE(Milliseconds(next.After - start), 250) << "the next hint did not wait HintShortPause";
    EXPECT_LT(Milliseconds(next.Before - start), 1400) << "the next hint waited the whole HintPause";
    onscreen::RunUntil([] { return false; }, 100);
    onscreen::KeepScreenshot("hinweis-naechster");

    const TChange gone = WaitForChange([] { return ui::test::ShownHint().empty(); }, 8000);
    ASSERT_TRUE(gone.Seen) << "the hint stays";
    EXPECT_GE(Milliseconds(gone.After - next.Before), 2300) << "the hint went before HintHidePause";
    EXPECT_LT(Milliseconds(gone.Before - next.After), 5000);
}

TEST_F(HintPausesOnscreen, TheColourDropDownsSliderHintGoesAfterFiveSeconds)
{
    Application->HintPause = 300;
    Application->HintShortPause = 300;
    Application->HintHidePause = 20000;
    auto* picker = new TColorPickerButton(Form);
    picker->SetParent(Form);
    picker->SetBounds(150, 60, 45, 22);
    picker->SetCustomText("weitere Farben...");
    picker->Hint = "Hintergrundfarbe festlegen";
    picker->SetShowHint(true);
    onscreen::RunUntil([] { return false; }, 100);
    onscreen::Click(onscreen::ScreenPointOf(picker, {picker->Width() - 6, picker->Height() / 2}));
    TColorPopup* popup = picker->Popup();
    ASSERT_TRUE(onscreen::RunUntil([&] { return popup->Showing() && picker->DroppedDown(); }, 3000));
    const TRect custom = popup->CellRect(ColorPickerButton::CustomCell);
    onscreen::Click(
        onscreen::ScreenPointOf(popup, {(custom.Left + custom.Right) / 2, (custom.Top + custom.Bottom) / 2}));
    ASSERT_TRUE(onscreen::RunUntil([&] { return popup->Height() == popup->CustomHeight(); }, 3000))
        << "the custom-colour area did not open";

    const TRect slider = popup->SliderRect();
    onscreen::MovePointer(onscreen::ScreenPointOf(popup, {(slider.Left + slider.Right) / 2, slider.Top + 10}));
    const TChange shown = WaitForChange([] { return ui::test::ShownHint().rfind("Intensity:", 0) == 0; }, 5000);
    ASSERT_TRUE(shown.Seen);
    onscreen::RunUntil([] { return false; }, 100);
    onscreen::KeepScreenshot("hinweis-regler");
    const TChange gone = WaitForChange([] { return ui::test::ShownHint().empty(); }, 12000);
    ASSERT_TRUE(gone.Seen) << "the hint stays";
    EXPECT_GE(Milliseconds(gone.After - shown.Before), 4700) << "the slider's hint went before 5 s";
    EXPECT_LT(Milliseconds(gone.Before - shown.After), 8000) << "the slider's hint took HintHidePause";
    picker->SetDroppedDown(false);
}

} // namespace
