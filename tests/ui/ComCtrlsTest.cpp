/*
 * Drives common controls (track bar, progress bar, up-down, status bar, page control, animation)
 * from code and through simulated user input, then compares each control's own state with what the
 * toolkit widget shows through ui::test::ShownWidget. The fixture's Place helper puts a new
 * control on a form and forces its handle, so a native widget exists before any check runs. User
 * actions go through the event loop, and Turn lets the queued messages reach the control before
 * the test looks. Lambdas collect the events into vectors, which lets a test check their order and
 * whether changes made from code fire them.
 */
#include "platform/ui/ComCtrls.h"
#include "platform/ui/AnimateClips.h"

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/StdCtrls.h"
#include "tests/ui/UiFixture.h"

namespace {

class ComCtrlsTest : public UiTest {
protected:
    // Owner and parent are both the form; HandleNeeded creates the native widget right away, so
    // ShownWidget can be read even before the form is shown.
    template <class C> C* Place(TForm* form)
    {
        auto* control = new C(form);
        control->SetParent(form);
        control->HandleNeeded();
        return control;
    }

    static void PressKey(TNativeControl* control, TKey key)
    {
        ui::test::SendWidgetKey(control, TKeyAction::Press, key);
        Turn(); // keys pass the control's window messages first
    }
};

// OnChange is expected only for user moves. SetPosition(3) adds nothing to seen; Right moves to 4;
// the second Right at maximum 4 changes nothing and fires nothing; Left gives 3. That makes seen
// equal to {4, 3}.
TEST_F(ComCtrlsTest, TrackBarReportsTheUsersMovesButNotThoseFromCode)
{
    TForm* form = NewForm();
    auto* bar = Place<TTrackBar>(form);
    bar->SetMax(4);
    std::vector<int> seen;
    bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
    bar->SetPosition(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ui::test::ShownWidget(bar).Value, 3);

    PressKey(bar, TKey::Right);
    PressKey(bar, TKey::Right); // at the end already
    PressKey(bar, TKey::Left);
    EXPECT_EQ(seen, (std::vector<int>{4, 3}));

    // Position 3 is clamped to the new maximum 2. SetMin(5) then lies above that maximum, so the
    // maximum is pulled up to 5, both in the control and in the widget.
    bar->SetMax(2); // the position follows the shrunk range
    EXPECT_EQ(bar->Position(), 2);
    bar->SetMin(5); // a minimum above the maximum raises it
    EXPECT_EQ(bar->Max(), 5);
    EXPECT_EQ(ui::test::ShownWidget(bar).Maximum, 5);
    EXPECT_FALSE(ui::test::ShownWidget(bar).Vertical);
    bar->SetOrientation(trVertical);
    EXPECT_TRUE(ui::test::ShownWidget(bar).Vertical);
}

// With Max 25, two StepIt calls from 0 reach 20, so each step adds 10. The third step would give
// 30 and is clamped to 25, and StepBy(-100) is clamped at 0.
TEST_F(ComCtrlsTest, ProgressBarStepsWithinItsRange)
{
    TForm* form = NewForm();
    auto* bar = Place<TProgressBar>(form);
    bar->SetMax(25);
    bar->StepIt();
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 20);
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 25);
    bar->StepBy(-100);
    EXPECT_EQ(bar->Position(), 0);
    bar->SetPosition(7);
    EXPECT_EQ(ui::test::ShownWidget(bar).Value, 7);
}

// SetAssociate writes the current position 0 into the edit. The five clicks against Max 3 stop at
// 3, yet OnClick still fires for every one of them.
TEST_F(ComCtrlsTest, UpDownArrowsStepTheValueIntoItsAssociate)
{
    TForm* form = NewForm();
    auto* updown = Place<TUpDown>(form);
    auto* edit = Place<TEdit>(form);
    updown->SetMax(3);
    updown->SetAssociate(edit);
    EXPECT_EQ(edit->Text(), "0");
    std::vector<TUDBtnType> clicks;
    updown->OnClick = [&](TObject*, TUDBtnType b) { clicks.push_back(b); };
    form->Show();
    Turn();

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ui::test::ClickUpDownArrow(updown, btNext));
    EXPECT_EQ(updown->Position(), 3);
    EXPECT_EQ(edit->Text(), "3");
    EXPECT_EQ(clicks.size(), 5u);

    // With Wrap set, a step past the maximum 3 lands on the minimum 0, and a step back from 0
    // lands on 3.
    updown->Wrap = true;
    updown->Step(btNext);
    EXPECT_EQ(updown->Position(), 0);
    updown->Step(btPrev);
    EXPECT_EQ(updown->Position(), 3);

    // A handler that sets allow to false vetoes the step, so the position stays at 3.
    updown->OnChanging = [](TObject*, bool& allow) { allow = false; };
    updown->Step(btPrev);
    EXPECT_EQ(updown->Position(), 3);

    // Deleting the associate is expected to clear the up-down's reference, so the later step has
    // no edit to write into.
    delete edit; // the associate goes away: stepping goes on without it
    updown->OnChanging = nullptr;
    updown->Step(btPrev);
    EXPECT_EQ(updown->Associate(), nullptr);
}

// A status bar aligns to the bottom by default. Panels(2) with only two panels throws EListError,
// and a simple panel replaces the panel items with the simple text.
TEST_F(ComCtrlsTest, StatusBarShowsPanelsOrTheSimpleText)
{
    TForm* form = NewForm();
    auto* bar = Place<TStatusBar>(form);
    EXPECT_EQ(bar->Align(), alBottom);
    bar->AddPanel().Width = 80;
    bar->AddPanel();
    bar->Panels(0).Text = "12 Bilder";
    bar->Panels(1).Text = "bereit";
    bar->UpdatePanels();
    ui::test::TShownWidget shown = ui::test::ShownWidget(bar);
    ASSERT_EQ(shown.Items.size(), 2u);
    EXPECT_EQ(shown.Items[0], "12 Bilder");
    EXPECT_EQ(shown.ItemWidths[0], 80);
    EXPECT_THROW(bar->Panels(2), EListError);

    bar->SetSimpleText("Lade ...");
    bar->SetSimplePanel(true);
    EXPECT_EQ(ui::test::ShownWidget(bar).Items, std::vector<std::string>{"Lade ..."});
}

TEST_F(ComCtrlsTest, PageControlSwitchesPagesByTabAndCode)
{
    TForm* form = NewForm(300, 200);
    auto* pages = Place<TPageControl>(form);
    pages->SetBounds(0, 0, 300, 200);
    TTabSheet* sheets[3];
    const char* captions[] = {"Allgemein", "Übergänge", "Musik"};
    for (int i = 0; i < 3; ++i) {
        sheets[i] = new TTabSheet(form);
        sheets[i]->SetCaption(captions[i]);
        sheets[i]->SetPageControl(pages);
    }
    std::vector<int> changes;
    pages->OnChange = [&](TObject*) { changes.push_back(pages->ActivePageIndex()); };
    form->Show();
    Turn();

    EXPECT_EQ(pages->ActivePage(), sheets[0]); // the first page starts active
    EXPECT_TRUE(sheets[0]->Visible());
    EXPECT_FALSE(sheets[1]->Visible());
    // 24 is the expected height of the tab row; sheets are placed below it.
    EXPECT_EQ(sheets[1]->Top(), 24); // below the tab row
    ui::test::TShownWidget tabs = ui::test::ShownWidget(pages);
    ASSERT_EQ(tabs.Items.size(), 3u);
    EXPECT_EQ(tabs.Items[1], "Übergänge");

    // A user pick fires OnChange, which records the new index 2.
    ui::test::PickTabByUser(pages, 2);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_FALSE(sheets[0]->Visible());
    EXPECT_EQ(changes, std::vector<int>{2});

    // The veto keeps page 2 active, and the widget's current tab is expected to snap back to 2 as
    // well.
    pages->OnChanging = [](TObject*, bool& allow) { allow = false; };
    ui::test::PickTabByUser(pages, 0);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(ui::test::ShownWidget(pages).Current, 2);

    pages->SetActivePageIndex(1); // code fires nothing
    EXPECT_EQ(changes.size(), 1u);
    // FindNextPage wraps: forward from the last page gives the first, and backward from the first
    // gives the last.
    EXPECT_EQ(pages->FindNextPage(sheets[2], true), sheets[0]);
    EXPECT_EQ(pages->FindNextPage(sheets[0], false), sheets[2]);

    // Sheet 1 was active after SetActivePageIndex(1). Deleting it leaves two pages, makes sheet 0
    // active, and shifts sheet 2's index from 2 to 1.
    delete sheets[1]; // the active page goes: the first one takes over
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_EQ(sheets[2]->PageIndex(), 1);
}

// With every tab hidden the widget lists no items, and each sheet fills the full 300 x 200 of the
// control instead of sitting below a tab row. FindNextPage returns null here, and Pages(2) with
// two pages throws.
TEST_F(ComCtrlsTest, WizardPagesWithoutTabsFillTheWholeControl)
{
    TForm* form = NewForm(300, 200);
    auto* pages = Place<TPageControl>(form);
    pages->SetBounds(0, 0, 300, 200);
    std::vector<TTabSheet*> sheets;
    for (int i = 0; i < 2; ++i) {
        sheets.push_back(new TTabSheet(form));
        sheets.back()->SetPageControl(pages);
        sheets.back()->SetTabVisible(false);
    }
    ui::test::TShownWidget tabs = ui::test::ShownWidget(pages);
    EXPECT_TRUE(tabs.Items.empty());
    EXPECT_FALSE(tabs.TabsShown);
    EXPECT_EQ(sheets[1]->BoundsRect(), Rect(0, 0, 300, 200));
    pages->SetActivePage(sheets[1]);
    EXPECT_TRUE(sheets[1]->Visible());
    EXPECT_EQ(pages->FindNextPage(sheets[0], true), nullptr);
    EXPECT_THROW(pages->Pages(2), EListError);
}

// What is typed after a step to another page lands on the page the user
// sees: the keyboard that was on the page left (or on an assistant's page
// control, which shows nothing else) goes to the new page's first control
// (the page control where the page has none); elsewhere it stays.
TEST_F(ComCtrlsTest, TheKeyboardOnAPageThatGoesMovesToTheNewPagesFirstControl)
{
    TForm* form = NewForm(300, 240);
    auto* pages = Place<TPageControl>(form);
    pages->SetBounds(0, 0, 300, 200);
    auto* next = Place<TButton>(form);
    next->SetBounds(200, 205, 90, 25);
    std::vector<TTabSheet*> sheets;
    std::vector<TEdit*> fields;
    for (int i = 0; i < 3; ++i) {
        sheets.push_back(new TTabSheet(form));
        sheets.back()->SetPageControl(pages);
        sheets.back()->SetTabVisible(false);
    }
    // Two fields on each of the first two pages; the last page only reads.
    for (int i = 0; i < 4; ++i) {
        fields.push_back(new TEdit(form));
        // i / 2 puts fields 0 and 1 on page 0 and fields 2 and 3 on page 1; i % 2 sets their tops
        // to 10 or 40.
        fields.back()->SetParent(sheets[static_cast<size_t>(i / 2)]);
        fields.back()->SetBounds(10, 10 + 30 * (i % 2), 120, 22);
    }
    form->Show();
    // The window is activated so that SetFocus can actually place the keyboard focus.
    ui::test::ActivateWindow(form);
    struct Case {
        const char* Name;
        TWinControl* FocusedBefore;
        int To;
        TWinControl* FocusedAfter;
    };
    // Leaving page 0 from one of its fields, or from the page control, focuses fields[2], the
    // first field of page 1. The button outside the pages keeps focus, and page 2 has no field, so
    // focus goes to the page control.
    const Case cases[] = {
        {"from the second field of the first page", fields[1], 1, fields[2]},
        {"from the page control, which shows no tabs", pages, 1, fields[2]},
        {"from the button below the pages", next, 1, next},
        {"to a page without a field", fields[0], 2, pages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case starts again from page 0. Turn lets the focus change be processed before both
        // the widget focus and ActiveControl are checked.
        pages->SetActivePage(sheets[0]);
        c.FocusedBefore->SetFocus();
        pages->SetActivePage(sheets[static_cast<size_t>(c.To)]);
        Turn();
        EXPECT_TRUE(c.FocusedAfter->Focused());
        EXPECT_EQ(form->ActiveControl(), c.FocusedAfter);
    }
}

} // namespace

namespace {

// An up-down that answers the thumb-position notification itself, as a
// spin control with the range -1..1 does: the sign tells the arrow, and the
// position goes back to 0 for the next press.
class TSignUpDown : public TCustomUpDown {
public:
    explicit TSignUpDown(TComponent* AOwner) : TCustomUpDown(AOwner)
    {
        SetMin(-1);
        SetMax(1);
    }
    std::vector<TUDBtnType> Seen;

protected:
    // HIWORD gives an unsigned 16-bit value, so the int16 cast turns a press toward -1 (0xFFFF)
    // back into -1. Position 0 records nothing. UDM_SETPOS 0 recentres the control so the next
    // press again moves to ±1. The message is swallowed without reaching the base Dispatch; all
    // other messages pass on.
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_VSCROLL && LOWORD(Message.WParam) == SB_THUMBPOSITION) {
            auto position = static_cast<std::int16_t>(HIWORD(Message.WParam));
            if (position != 0)
                Seen.push_back(position > 0 ? btNext : btPrev);
            Perform(UDM_SETPOS, 0, 0);
            return;
        }
        TCustomUpDown::Dispatch(Message);
    }
};

class UpDownTest : public ComCtrlsTest { };

// Each of the six presses must arrive as its own notification, in order, and the recentring leaves
// the position at 0.
TEST_F(UpDownTest, EveryArrowPressArrivesAsAThumbPositionNotification)
{
    TForm* form = NewForm();
    auto* updown = Place<TSignUpDown>(form);
    form->Show();
    Turn();
    for (TUDBtnType arrow : {btNext, btNext, btPrev, btNext, btPrev, btPrev})
        ASSERT_TRUE(ui::test::ClickUpDownArrow(updown, arrow));
    EXPECT_EQ(updown->Seen, (std::vector<TUDBtnType>{btNext, btNext, btPrev, btNext, btPrev, btPrev}));
    EXPECT_EQ(updown->Position(), 0);
}

TEST_F(UpDownTest, AHorizontalUpDownNotifiesSideways)
{
    TForm* form = NewForm();
    auto* updown = Place<TUpDown>(form);
    updown->SetOrientation(udHorizontal);
    UINT seen = 0;
    // The hook records which scroll message reaches the control and forwards every message to the
    // old handler, so the default processing that fires OnClick still runs. The old handler is put
    // back at the end.
    TWndMethod old = updown->WindowProc;
    updown->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL)
            seen = m.Msg;
        old(m);
    };
    std::vector<TUDBtnType> clicks;
    updown->OnClick = [&](TObject*, TUDBtnType b) { clicks.push_back(b); };
    ASSERT_TRUE(ui::test::ClickUpDownArrow(updown, btPrev));
    EXPECT_EQ(seen, WM_HSCROLL);
    EXPECT_EQ(clicks, std::vector<TUDBtnType>{btPrev});
    updown->WindowProc = old;
}

TEST_F(ComCtrlsTest, AnimationPlaysItsFramesRoundByRoundAndStops)
{
    // A fixed test clock makes the timer ticks deterministic: each 50 ms advance matches the 50 ms
    // interval set below.
    rtl::SetClockForTests(1000);
    TForm* form = NewForm();
    auto* animate = new TAnimate(form);
    animate->SetParent(form);
    // Four frames of 10 x 8, each filled with its own colour.
    const TColor colours[] = {clRed, clLime, clBlue, clYellow};
    // The 40 x 8 strip holds four 10 x 8 frames side by side. SetFrameCount(4) divides it into
    // FrameWidth 40 / 4 = 10 and fires OnOpen once.
    animate->Frames().SetSize(40, 8);
    for (int i = 0; i < 4; ++i) {
        animate->Frames().Canvas().Brush.Color = colours[i];
        animate->Frames().Canvas().FillRect(Rect(i * 10, 0, i * 10 + 10, 8));
    }
    int opened = 0, started = 0, stopped = 0;
    animate->OnOpen = [&](TObject*) { ++opened; };
    animate->OnStart = [&](TObject*) { ++started; };
    animate->OnStop = [&](TObject*) { ++stopped; };
    animate->SetFrameCount(4);
    animate->Center = false;
    animate->SetBounds(0, 0, 10, 8);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(animate->FrameWidth(), 10);
    animate->SetInterval(50);
    form->Show();
    Turn();

    // Play(1, 3, 2) runs frames 1 to 3 twice. The seven ticks give 2, 3, 1, 2, 3, and then 3 twice
    // more once play has ended, which fires OnStop once.
    animate->Play(1, 3, 2);
    EXPECT_TRUE(animate->Active());
    EXPECT_EQ(started, 1);
    std::vector<int> frames{animate->CurrentFrame()};
    for (int tick = 0; tick < 7; ++tick) {
        rtl::AdvanceClockForTests(50);
        Turn();
        frames.push_back(animate->CurrentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 1, 2, 3, 3, 3})) << "two rounds, then it stays on the last frame";
    EXPECT_FALSE(animate->Active());
    EXPECT_EQ(stopped, 1);

    animate->Seek(2);
    animate->Repaint();
    Turn();
    // With Center off and the control exactly one frame in size, pixel (5, 4) lies inside frame 2,
    // which was filled blue.
    EXPECT_EQ(BackBufferPixel(animate, 5, 4), clBlue);
}

TEST_F(ComCtrlsTest, TheStockClipsShowASheetOnItsWay)
{
    TForm* form = NewForm();
    auto* animate = new TAnimate(form);
    animate->SetParent(form);
    for (TCommonAVI clip : {aviCopyFile, aviDeleteFile}) {
        ui::LoadCommonAVI(*animate, clip);
        ASSERT_GT(animate->FrameCount(), 2);
        const int w = animate->FrameWidth();
        const int h = animate->FrameHeight();
        EXPECT_GE(animate->Width(), w);
        // Frames differ: the sheet is somewhere else in each.
        auto frame = [&](int index) {
            std::vector<TColor> pixels;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels.push_back(animate->Frames().Canvas().Pixels(index * w + x, y));
            return pixels;
        };
        EXPECT_NE(frame(0), frame(1));
        EXPECT_NE(frame(0), frame(animate->FrameCount() - 1));
    }
    // The two clips end differently: a folder, or the waste bin.
    ui::LoadCommonAVI(*animate, aviCopyFile);
    const int last = animate->FrameCount() - 1;
    // Samples a point 20 pixels left of the right edge and 10 above the bottom of the last frame
    // in the strip.
    const TColor copyEnd = animate->Frames().Canvas().Pixels(last * animate->FrameWidth() + animate->FrameWidth() - 20,
                                                             animate->FrameHeight() - 10);
    ui::LoadCommonAVI(*animate, aviDeleteFile);
    const TColor deleteEnd = animate->Frames().Canvas().Pixels(
        last * animate->FrameWidth() + animate->FrameWidth() - 20, animate->FrameHeight() - 10);
    EXPECT_NE(copyEnd, deleteEnd);

    // Loading no clip empties the strip, yet FrameCount still reads 1.
    ui::LoadCommonAVI(*animate, aviNone);
    EXPECT_TRUE(animate->Frames().Empty());
    EXPECT_EQ(animate->FrameCount(), 1);
}

} // namespace
