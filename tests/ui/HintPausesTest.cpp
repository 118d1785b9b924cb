// The application's hint pauses as the toolkit's tool tips take them: the
// pause before the first hint, the short one before the next while a hint
// is up, and the toolkit's own fixed shortcut switched off.

#include <array>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/ToolkitHints.h"
#include "tests/ui/UiFixture.h"

namespace {

class HintPausesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        saved_ = {Application->HintPause, Application->HintShortPause, Application->HintHidePause};
    }
    void TearDown() override
    {
        ui::test::HideHint();
        Application->HintPause = saved_[0];
        Application->HintShortPause = saved_[1];
        Application->HintHidePause = saved_[2];
        UiTest::TearDown();
    }

    // A form with one tool button that has a hint, shown.
    TToolButton* ShownButtonWithHint()
    {
        TForm* form = NewForm(300, 200);
        auto* bar = new TToolBar(form);
        bar->SetParent(form);
        auto* button = new TToolButton(bar);
        button->SetCaption("+");
        button->SetParent(bar);
        button->Hint = "Vergrößern";
        button->SetShowHint(true);
        form->Show();
        Turn();
        return button;
    }

    static void PauseOver(TToolButton* button)
    {
        const ui::test::TShownWidget widget = ui::test::ShownWidget(button);
        ui::test::PauseOverWidget(button, {(widget.Width - 1) / 2, (widget.Height - 1) / 2});
    }

private:
    std::array<int, 3> saved_{};
};

TEST_F(HintPausesTest, TheFirstHintWaitsTheHintPauseTheNextOneTheShortPause)
{
    struct TCase {
        int Pause;
        int ShortPause;
    };
    for (const TCase& c : {TCase{1000, 1000}, TCase{500, 50}, TCase{800, 0}, TCase{200, 1200}}) {
        Application->HintPause = c.Pause;
        Application->HintShortPause = c.ShortPause;
        TToolButton* button = ShownButtonWithHint();
        ui::test::HideHint();
        Turn();
        EXPECT_EQ(ui::test::ToolkitHintDelays().WakeUp, c.Pause) << "no hint up";
        PauseOver(button);
        ASSERT_EQ(ui::test::ShownHint(), "Vergrößern");
        EXPECT_EQ(ui::test::ToolkitHintDelays().WakeUp, c.ShortPause) << "a hint is up, pause " << c.Pause;
        ui::test::HideHint();
    }
}

TEST_F(HintPausesTest, TheToolkitsOwnShortWakeUpNeverStandsInForTheShortPause)
{
    // The toolkit shows the next tip after a fixed 20 ms for as long as this
    // delay runs after a tip; it must not run at all.
    EXPECT_EQ(ui::test::ToolkitHintDelays().FallAsleep, 0);
}

} // namespace
