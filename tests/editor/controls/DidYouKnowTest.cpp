/*
 * Tests the tip-of-the-day component in two parts. The first part checks its pure rules: how a tip
 * splits into lines at carriage returns, how the numbered title is built and how the next index
 * wraps. The second part drives the modal window through a fixture that adds twenty tips, "Tipp 1"
 * to "Tipp 20", in order. Run queues a callback on the modal form before Execute blocks, so each
 * callback must close the window or Execute would never return. After each run the tests read
 * StartTipNr and ShowTip back from the component.
 */
#include "editor/controls/DYK.h"

#include <functional>
#include <string>
#include <vector>

#include "editor/controls/DYKForm.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "tests/ui/UiFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A trailing or lone carriage return gives an empty line, so a tip with N carriage returns always
// yields N+1 lines, and even the empty tip yields one empty line.
TEST(DidYouKnowRules, TipsSplitIntoLinesAtCarriageReturns)
{
    const struct {
        std::string Tip;
        Lines Expected;
    } table[] = {
        {"", {""}},
        {"Ein Tipp", {"Ein Tipp"}},
        {"eins\rzwei\rdrei", {"eins", "zwei", "drei"}},
        {"Ende\r", {"Ende", ""}},
        {"\r\r", {"", "", ""}},
        // Only the carriage return separates; a line feed stays in the text.
        {"a\r\nb", {"a", "\nb"}},
    };
    for (const auto& row : table)
        EXPECT_EQ(DYK::SplitTipLines(row.Tip), row.Expected) << row.Tip;
}

TEST(DidYouKnowRules, TitleNumbersAndTheNextTipWrap)
{
    // The index is zero-based and the count follows it, so index 2 of 20 reads "3 von 20"; with
    // the flag off only the bare caption comes back.
    EXPECT_EQ(DYK::TipTitle("Tipp des Tages", 2, 20, true), "Tipp des Tages (3 von 20)");
    EXPECT_EQ(DYK::TipTitle("Tipp des Tages", 2, 20, false), "Tipp des Tages");
    // The index goes up by one and returns to 0 past the end; an index out of range, such as -1 or
    // 7 with 3 tips, also restarts at 0, and a single tip always stays at 0.
    const struct {
        int Current, Count, Next;
    } table[] = {{0, 3, 1}, {1, 3, 2}, {2, 3, 0}, {-1, 3, 0}, {0, 1, 0}, {7, 3, 0}};
    for (const auto& row : table)
        EXPECT_EQ(DYK::NextTipIndex(row.Current, row.Count), row.Next) << row.Current << " of " << row.Count;
}

class DidYouKnowTest : public UiTest {
protected:
    DidYouKnowTest()
    {
        // With random tips off the first tip shown is the one at StartTipNr, so each run is
        // repeatable.
        dyk_.RandomTips = false;
        for (int i = 1; i <= 20; ++i)
            dyk_.Tips().Add("Tipp " + std::to_string(i));
    }

    // Runs the component with `during` on its window; `during` closes it.
    void Run(const std::function<void(TDidYouKnowForm&)>& during)
    {
        // The callback must be queued before Execute, because Execute only returns once the modal
        // window is closed.
        LaterOnModalForm<TDidYouKnowForm>(during);
        EXPECT_TRUE(dyk_.Execute());
    }

    static std::string ShownText(TDidYouKnowForm& form) { return ui::test::ShownWidget(form.DidYouKnowEdit).Text; }

    TDidYouKnow dyk_{nullptr};
};

TEST_F(DidYouKnowTest, WithTipsOffNothingShowsUnlessForced)
{
    dyk_.ShowTip = false;
    bool shown = false;
    // With ShowTip off, Execute returns true without opening a window, so this queued check finds
    // no form; the extra Turn makes sure the callback has run before shown is checked.
    Later([&] {
        if (auto* form = ModalForm<TDidYouKnowForm>()) {
            shown = true;
            form->CloseBtn->Click();
        }
    });
    EXPECT_TRUE(dyk_.Execute());
    Turn();
    EXPECT_FALSE(shown);
    EXPECT_EQ(dyk_.StartTipNr, 0) << "a run that showed nothing leaves the next tip";

    // ForceShow opens the window although ShowTip is off; the check box mirrors ShowTip, and
    // closing without ticking it keeps tips off. ShowTipNr is still false, so the caption has no
    // number.
    dyk_.ForceShow = true;
    std::string caption;
    Run([&](TDidYouKnowForm& form) {
        caption = form.Caption();
        EXPECT_FALSE(form.ShowTipsCheck->Checked());
        form.CloseBtn->Click();
    });
    EXPECT_EQ(caption, "Tipp des Tages");
    EXPECT_FALSE(dyk_.ShowTip);
}

TEST_F(DidYouKnowTest, TheWindowShowsTheStartTipAndTheNextButtonWrapsToTheFirst)
{
    dyk_.ShowTipNr = true;
    dyk_.StartTipNr = 18;
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    Run([&](TDidYouKnowForm& form) {
        EXPECT_EQ(form.DidYouKnowLabel->Caption(), "Wussten Sie schon...");
        EXPECT_EQ(form.ShowTipsCheck->Caption(), "Tipps zeigen");
        EXPECT_EQ(form.NextBtn->Caption(), "&Nächster Tipp");
        EXPECT_EQ(form.CloseBtn->Caption(), "&Schließen");
        // Each caption and text is read before its Next click, so indexes 18, 19 and 0 are
        // recorded and the window closes on index 1. The component stores that index plus one,
        // which gives 2.
        for (int i = 0; i < 3; ++i) {
            captions.push_back(form.Caption());
            texts.push_back(ShownText(form));
            form.NextBtn->Click();
        }
        form.CloseBtn->Click();
    });
    EXPECT_EQ(captions,
              Lines({"Tipp des Tages (19 von 20)", "Tipp des Tages (20 von 20)", "Tipp des Tages (1 von 20)"}));
    EXPECT_EQ(texts, Lines({"Tipp 19", "Tipp 20", "Tipp 1"}));
    EXPECT_EQ(dyk_.StartTipNr, 2) << "the tip after the last shown comes next";
    EXPECT_TRUE(dyk_.ShowTip);
}

TEST_F(DidYouKnowTest, ClosingOnTheLastTipStartsTheNextRunAtTheFirst)
{
    // StartTipNr 19 shows the last tip; closing stores 20, one past the end, so the next run
    // treats it as out of range, starts at index 0 and stores 1.
    dyk_.StartTipNr = 19;
    Run([](TDidYouKnowForm& form) { form.CloseBtn->Click(); });
    EXPECT_EQ(dyk_.StartTipNr, 20);
    std::string text;
    Run([&](TDidYouKnowForm& form) {
        text = ShownText(form);
        form.CloseBtn->Click();
    });
    EXPECT_EQ(text, "Tipp 1");
    EXPECT_EQ(dyk_.StartTipNr, 1);
}

TEST_F(DidYouKnowTest, ATipShowsItsLinesReadOnlyWithoutCaretInTheTipFont)
{
    // This replaces the fourth tip, which StartTipNr 3 shows; its two carriage returns give three
    // edit lines, which are read back joined by line feeds.
    dyk_.Tips().SetStrings(3, "erste Zeile\rzweite Zeile\rdritte Zeile");
    dyk_.StartTipNr = 3;
    dyk_.Font().SetName("Arial");
    // A negative height is expected to show as a pixel size of 13.
    dyk_.Font().SetHeight(-13);
    ui::test::TShownWidget shown;
    int lines = 0;
    Run([&](TDidYouKnowForm& form) {
        lines = form.DidYouKnowEdit->Lines().Count();
        // Focusing the edit and then taking a turn lets the focus handling run before the
        // snapshot, and the snapshot must show no caret.
        ui::test::FocusWidget(form.DidYouKnowEdit, true);
        Turn();
        shown = ui::test::ShownWidget(form.DidYouKnowEdit);
        form.ShowTipsCheck->SetChecked(false);
        form.CloseBtn->Click();
    });
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(shown.Text, "erste Zeile\nzweite Zeile\ndritte Zeile");
    EXPECT_TRUE(shown.ReadOnly);
    EXPECT_FALSE(shown.CaretShown) << "entering the text hides its caret";
    EXPECT_EQ(shown.ScrollBarsAllowed, std::make_pair(false, true));
    EXPECT_EQ(shown.FontPixelSize, 13);
    EXPECT_FALSE(dyk_.ShowTip) << "the check box turns the tips off";
}

TEST_F(DidYouKnowTest, RandomTipsStartWithinTheListAndAnEmptyListShowsAnEmptyWindow)
{
    dyk_.RandomTips = true;
    // Each of five random runs must start at an index from 0 to 19 and store that index plus one.
    for (int run = 0; run < 5; ++run) {
        int current = -2;
        Run([&](TDidYouKnowForm& form) {
            current = form.CurrentTip;
            form.CloseBtn->Click();
        });
        EXPECT_GE(current, 0);
        EXPECT_LT(current, 20);
        EXPECT_EQ(dyk_.StartTipNr, current + 1);
    }

    // With no tips CurrentTip is -1 and Next leaves it there, the title counts "0 von 0", and
    // closing stores -1 + 1 = 0.
    dyk_.Tips().Clear();
    dyk_.ShowTipNr = true;
    Run([](TDidYouKnowForm& form) {
        form.NextBtn->Click();
        EXPECT_EQ(form.CurrentTip, -1);
        EXPECT_EQ(form.Caption(), "Tipp des Tages (0 von 0)");
        form.CloseBtn->Click();
    });
    EXPECT_EQ(dyk_.StartTipNr, 0);
}

} // namespace
