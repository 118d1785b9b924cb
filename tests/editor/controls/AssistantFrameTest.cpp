#include "editor/controls/FormKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/UiFixture.h"

namespace {

using FormKit::TStepButton;

// A form with three pages in a row and the full button row.
class AssistantFrame : public UiTest {
protected:
    // The pages are placed before any page is added, and the buttons are completed after the three
    // pages exist.
    void SetUp() override
    {
        UiTest::SetUp();
        form_ = new TForm(nullptr);
        Frame.PlacePages(form_, 0, 0, 400, 200);
        for (const char* name : {"Eins", "Zwei", "Drei"})
            Pages.push_back(Frame.AddPage(name));
        // Each button is given as its kind, caption and left position; the 210 applies to the
        // whole row.
        Frame.CompletePages({{{TStepButton::Finish, "&Fertigstellen", 8},
                              {TStepButton::Back, "&Zurück", 108},
                              {TStepButton::Next, "&Weiter", 208},
                              {TStepButton::Cancel, "&Abbrechen", 308}},
                             210});
        Frame.OnPageShown = [this] { ++refreshes; };
        Frame.ShowPage(0);
        // Showing page 0 may already count a refresh, so the counter is reset and counts only the
        // test's own steps.
        refreshes = 0;
    }
    void TearDown() override
    {
        delete form_;
        UiTest::TearDown();
    }

    TButton* Button(TStepButton Kind) const { return Frame.Button(Kind); }
    TTabSheet* Active() const { return Frame.Pages()->ActivePage(); }

    FormKit::TAssistantFrame Frame;
    std::vector<TTabSheet*> Pages;
    int refreshes = 0;

private:
    TForm* form_ = nullptr;
};

// On page 0 Back is off, and on the last page Next and Finish are off. From page 0, Finish jumps
// straight to the last page.
TEST_F(AssistantFrame, StepsThroughThePagesAndEnablesByThePlace)
{
    struct TStep {
        TStepButton Click;
        int Page;
        bool Back, Next;
    };
    const TStep steps[] = {
        {TStepButton::Next, 1, true, true},  {TStepButton::Next, 2, true, false},   {TStepButton::Back, 1, true, true},
        {TStepButton::Back, 0, false, true}, {TStepButton::Finish, 2, true, false},
    };
    for (const TStep& step : steps) {
        Button(step.Click)->Click();
        SCOPED_TRACE(Button(step.Click)->Caption());
        EXPECT_EQ(Active(), Pages[step.Page]);
        EXPECT_EQ(Button(TStepButton::Back)->Enabled(), step.Back);
        EXPECT_EQ(Button(TStepButton::Next)->Enabled(), step.Next);
        EXPECT_EQ(Button(TStepButton::Finish)->Enabled(), step.Next) << "Fertigstellen goes with Weiter";
    }
    // Five clicks, five changes of page, each counted once.
    EXPECT_EQ(refreshes, 5) << "every step refreshes its page once";
    // Cancel is the form's cancel button, so the Escape key triggers it.
    EXPECT_TRUE(Button(TStepButton::Cancel)->Cancel);
}

TEST_F(AssistantFrame, ARefusedStepAsksNoRouteAndLeavesThePage)
{
    bool routeAsked = false;
    // Page 0 may not be left, so Next must stop before NextPageOf is asked.
    Frame.CanLeave = [this](TTabSheet* From) { return From != Pages[0]; };
    Frame.NextPageOf = [&](TTabSheet*) {
        routeAsked = true;
        return Pages[2];
    };
    Button(TStepButton::Next)->Click();
    EXPECT_EQ(Active(), Pages[0]);
    EXPECT_FALSE(routeAsked);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(AssistantFrame, ARouteLeadsPastTheNeighbourOrNowhere)
{
    // From page 0 the route skips page 1; from page 2 it returns nullptr, so Next does nothing.
    Frame.NextPageOf = [this](TTabSheet* From) { return From == Pages[0] ? Pages[2] : nullptr; };
    Frame.PreviousPageOf = [this](TTabSheet*) { return Pages[0]; };
    Button(TStepButton::Next)->Click();
    EXPECT_EQ(Active(), Pages[2]);
    Button(TStepButton::Next)->Click(); // the route has no page: no step
    EXPECT_EQ(Active(), Pages[2]);
    // Only the step that changed the page counted a refresh.
    EXPECT_EQ(refreshes, 1);
    Button(TStepButton::Back)->Click();
    EXPECT_EQ(Active(), Pages[0]);
}

} // namespace
