// Window-system events become the messages the system's code handles: keys
// with virtual-key codes and repeat flags, characters, mouse positions and
// buttons, activation; and hooks on WindowProc see them first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdLabel.h"

namespace {

// The fixture shows one form and logs its key events as text in log_. A WindowProc hook copies
// every raw key message into keyMessages_ before passing it on.
class InputTest : public UiTest {
protected:
    void TearDown() override
    {
        // Restoring the saved WindowProc before the base tears down leaves the form without the
        // hook that captures this fixture.
        form_->WindowProc = previous_;
        UiTest::TearDown();
    }

    void SetUp() override
    {
        UiTest::SetUp();
        form_ = NewForm();
        form_->Show();
        Turn();
        // log_ entries read "down <vk>", plus " shift" when Shift is held, or "up <vk>" or "char
        // <code>". For example, Shift+B logs "down 66 shift".
        form_->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
            log_.push_back("down " + std::to_string(key) + (shift.Contains(ssShift) ? " shift" : ""));
        };
        form_->OnKeyUp = [this](TObject*, WORD& key, TShiftState) { log_.push_back("up " + std::to_string(key)); };
        form_->OnKeyPress = [this](TObject*, char32_t& key) { log_.push_back("char " + std::to_string(key)); };
        // The raw messages as the window procedure gets them.
        previous_ = form_->WindowProc;
        // WM_KEYFIRST to WM_KEYLAST covers key downs, ups, characters and their system forms.
        // previous_ is called for every message, so this hook only watches.
        form_->WindowProc = [this](TMessage& m) {
            if (m.Msg >= WM_KEYFIRST && m.Msg <= WM_KEYLAST)
                keyMessages_.push_back(m);
            previous_(m);
        };
    }

    TForm* form_ = nullptr;
    TWndMethod previous_;
    std::vector<std::string> log_;
    std::vector<TMessage> keyMessages_;
};

TEST_F(InputTest, KeysBecomeVirtualKeysAndCharacters)
{
    using ui::test::kmKeypad;
    // Each case gives a key, its modifiers, the text the window system attaches and the expected
    // virtual-key code. Empty text means no WM_CHAR is expected.
    struct Case {
        const char* name;
        TKey key;
        TKeyModifiers mods;
        std::string text;
        WORD vk;
    };
    // Letter A with text "a" still yields the capital code 'A'. A top-row 5 gives '5' but a keypad
    // 5 gives VK_NUMPAD0 + 5. F5 is VK_F1 + 4 because the function keys run on from VK_F1.
    const Case cases[] = {
        {"Escape", TKey::Escape, {}, "\x1b", VK_ESCAPE},
        {"Right", TKey::Right, {}, {}, VK_RIGHT},
        {"Space", TKey::Space, {}, " ", VK_SPACE},
        {"A", ui::test::Letter('A'), {}, "a", 'A'},
        {"5", ui::test::Digit(5), {}, "5", '5'},
        {"keypad 5", ui::test::Digit(5), {kmKeypad}, "5", VK_NUMPAD0 + 5},
        {"keypad +", TKey::Plus, {kmKeypad}, "+", VK_ADD},
        {"-", TKey::Minus, {}, "-", VK_OEM_MINUS},
        {"F5", ui::test::Function(5), {}, {}, VK_F1 + 4},
        {"PageDown", TKey::PageDown, {}, {}, VK_NEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyMessages_.clear();
        SendKey(form_, TKeyAction::Press, c.key, c.mods, c.text);
        SendKey(form_, TKeyAction::Release, c.key, c.mods, c.text);
        Turn();
        // The expected order is key down, then WM_CHAR when text is present, then key up.
        ASSERT_GE(keyMessages_.size(), 2u);
        EXPECT_EQ(keyMessages_.front().Msg, WM_KEYDOWN);
        EXPECT_EQ(keyMessages_.front().WParam, c.vk);
        EXPECT_EQ(keyMessages_.back().Msg, WM_KEYUP);
        EXPECT_EQ(keyMessages_.back().WParam, c.vk);
        // Bit 31 of LParam, the transition state, must be set on every key-up.
        EXPECT_TRUE(keyMessages_.back().LParam & (LPARAM{1} << 31)) << "transition bit of a key-up";
        bool hasChar = !c.text.empty();
        EXPECT_EQ(keyMessages_.size(), hasChar ? 3u : 2u);
        if (hasChar) {
            EXPECT_EQ(keyMessages_[1].Msg, WM_CHAR);
            // The WM_CHAR WParam is the text's first byte read unsigned; for Space that is 32.
            EXPECT_EQ(keyMessages_[1].WParam, static_cast<WPARAM>(static_cast<unsigned char>(c.text.at(0))));
        }
    }
}

TEST_F(InputTest, HeldKeysRepeatAsKeyDownsOnly)
{
    // One real press, three auto-repeated release and press pairs, then a real release. The
    // repeated releases vanish and the repeated presses become key downs, giving four downs and
    // one up.
    SendKey(form_, TKeyAction::Press, TKey::Right);
    for (int i = 0; i < 3; ++i) {
        // What X11 sends for a held key: release and press, both auto-repeated.
        SendKey(form_, TKeyAction::Release, TKey::Right, {}, {}, true);
        SendKey(form_, TKeyAction::Press, TKey::Right, {}, {}, true);
    }
    SendKey(form_, TKeyAction::Release, TKey::Right);
    Turn();
    std::vector<std::string> expected(4, "down " + std::to_string(VK_RIGHT));
    expected.push_back("up " + std::to_string(VK_RIGHT));
    EXPECT_EQ(log_, expected);
    // Repeats carry the previous-state bit, the first press does not.
    ASSERT_EQ(keyMessages_.size(), 5u);
    // Bit 30 of LParam, the previous key state, is clear on the first press and set on a repeat.
    EXPECT_FALSE(keyMessages_[0].LParam & (1 << 30));
    EXPECT_TRUE(keyMessages_[1].LParam & (1 << 30));
}

TEST_F(InputTest, AltKeysAreSystemKeysAndShiftIsReported)
{
    // Alt+X must arrive as WM_SYSKEYDOWN with bit 29 set and then WM_SYSCHAR, not WM_CHAR.
    SendKey(form_, TKeyAction::Press, ui::test::Letter('X'), {ui::test::kmAlt}, "x");
    SendKey(form_, TKeyAction::Press, ui::test::Letter('B'), {ui::test::kmShift}, "B");
    Turn();
    ASSERT_GE(keyMessages_.size(), 2u);
    EXPECT_EQ(keyMessages_[0].Msg, WM_SYSKEYDOWN);
    EXPECT_TRUE(keyMessages_[0].LParam & (1 << 29));
    EXPECT_EQ(keyMessages_[1].Msg, WM_SYSCHAR);
    // log_ entry 1 being Shift+B's down (66 is 'B') shows Alt+X logged exactly one entry, its key
    // down.
    EXPECT_EQ(log_.at(1), "down 66 shift");
}

TEST_F(InputTest, HookReplacingWindowProcSwallowsAndPassesOn)
{
    TWndMethod inner = form_->WindowProc;
    int swallowed = 0;
    // This hook sits in front of the fixture's hook. Returning without calling inner swallows the
    // message, so Escape never reaches OnKeyDown while Left does.
    form_->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_KEYDOWN && m.WParam == VK_ESCAPE) {
            ++swallowed;
            return;
        }
        inner(m);
    };
    SendKey(form_, TKeyAction::Press, TKey::Escape);
    SendKey(form_, TKeyAction::Press, TKey::Left);
    Turn();
    EXPECT_EQ(swallowed, 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"down " + std::to_string(VK_LEFT)}));
    // Perform goes through the hook as well.
    form_->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(swallowed, 2);
    form_->WindowProc = inner;
}

TEST_F(InputTest, OnMessageSeesQueuedInputFirst)
{
    std::vector<UINT> seen;
    // OnMessage sees queued messages before dispatch. Marking Space's key down as handled drops it
    // untranslated, so no WM_CHAR follows. Up has no text, so seen holds only the two key downs.
    Application->OnMessage = [&](TMsg& msg, bool& handled) {
        seen.push_back(msg.message);
        handled = msg.message == WM_KEYDOWN && msg.wParam == VK_SPACE;
    };
    SendKey(form_, TKeyAction::Press, TKey::Space, {}, " ");
    SendKey(form_, TKeyAction::Press, TKey::Up);
    Turn();
    // The handled key is neither dispatched nor translated.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN}));
    EXPECT_EQ(log_, (std::vector<std::string>{"down " + std::to_string(VK_UP)}));
}

TEST_F(InputTest, MouseMessagesCarryClientPositionsButtonsAndOrder)
{
    std::vector<std::string> events;
    // The button is logged as a number; the expectation shows mbLeft as 0 and mbRight as 1.
    form_->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        events.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                         (s.Contains(ssCtrl) ? " ctrl" : "") + (s.Contains(ssDouble) ? " double" : ""));
    };
    form_->OnMouseMove = [&](TObject*, TShiftState s, int x, int y) {
        events.push_back("move " + std::to_string(x) + "," + std::to_string(y) + (s.Contains(ssLeft) ? " left" : ""));
    };
    form_->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        events.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    form_->OnClick = [&](TObject*) { events.push_back("click"); };
    form_->OnDblClick = [&](TObject*) { events.push_back("dblclick"); };

    SendMouse(form_, TMouseAction::Press, {10, 20}, mbLeft, {ssLeft, ssCtrl});
    ui::test::MoveMouse(form_, {15, 25}, {ssLeft});
    SendMouse(form_, TMouseAction::Release, {15, 25}, mbLeft, {});
    // A double click reports dblclick and then a down carrying ssDouble. Earlier, click is
    // expected before OnMouseUp's "up".
    SendMouse(form_, TMouseAction::DoubleClick, {15, 25}, mbLeft, {ssLeft});
    SendMouse(form_, TMouseAction::Release, {15, 25}, mbLeft, {});
    SendMouse(form_, TMouseAction::Press, {3, 4}, mbRight, {ssRight});
    Turn();
    EXPECT_EQ(events,
              (std::vector<std::string>{"down 0 10,20 ctrl", "move 15,25 left", "click", "up 0 15,25", "dblclick",
                                        "down 0 15,25 double", "up 0 15,25", "down 1 3,4"}));
}

TEST_F(InputTest, ActivationReachesTheFormAndTheScreen)
{
    // A second shown form gives the focus somewhere to go on deactivation.
    TForm* second = NewForm();
    second->Show();
    Turn();
    std::vector<std::string> events;
    form_->OnActivate = [&](TObject*) { events.push_back("activate"); };
    form_->OnDeactivate = [&](TObject*) { events.push_back("deactivate"); };
    std::vector<UINT> raw;
    TWndMethod inner = form_->WindowProc;
    form_->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_ACTIVATE || m.Msg == WM_NCACTIVATE || m.Msg == WM_ACTIVATEAPP)
            raw.push_back(m.Msg);
        inner(m);
    };

    ui::test::ActivateWindow(form_);
    EXPECT_TRUE(form_->Active());
    EXPECT_EQ(Screen->ActiveForm(), form_);
    // The activated form is expected first in the screen's form list.
    EXPECT_EQ(Screen->Forms(0), form_);
    EXPECT_TRUE(form_->Focused());
    ui::test::DeactivateWindow(form_);
    EXPECT_FALSE(form_->Active());
    EXPECT_EQ(events, (std::vector<std::string>{"activate", "deactivate"}));
    // Activation gives WM_ACTIVATE then WM_NCACTIVATE, and deactivation gives them in reverse
    // order.
    EXPECT_EQ(raw, (std::vector<UINT>{WM_ACTIVATE, WM_NCACTIVATE, WM_NCACTIVATE, WM_ACTIVATE}));

    // The application's activation goes to every form as WM_ACTIVATEAPP.
    raw.clear();
    bool wasActive = Application->Active();
    // Toggling the application's activation twice restores its state and sends one WM_ACTIVATEAPP
    // per change.
    Application->ActivationChanged(!wasActive);
    Application->ActivationChanged(wasActive);
    EXPECT_EQ(raw, (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATEAPP}));
    form_->WindowProc = inner;
}

TEST_F(InputTest, FocusMovesWithEnterAndExit)
{
    auto* a = new TPanel(form_);
    a->SetParent(form_);
    // Only a is a tab stop; b is not, yet SetFocus on b still succeeds.
    a->SetTabStop(true);
    auto* b = new TPanel(form_);
    b->SetParent(form_);
    std::vector<std::string> events;
    a->OnEnter = [&](TObject*) { events.push_back("enter a"); };
    a->OnExit = [&](TObject*) { events.push_back("exit a"); };
    b->OnEnter = [&](TObject*) { events.push_back("enter b"); };
    ui::test::ActivateWindow(form_);
    a->SetFocus();
    EXPECT_TRUE(a->Focused());
    EXPECT_EQ(form_->ActiveControl(), a);
    b->SetFocus();
    EXPECT_TRUE(b->Focused());
    EXPECT_EQ(events, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
    b->SetVisible(false);
    // Once b is hidden, SetFocus throws EInvalidOperation.
    EXPECT_THROW(b->SetFocus(), EInvalidOperation);
}

// A form going away takes the focus from its control after its other
// parts, which an exit handler reads, may be gone: leaving then is told to
// no one.
TEST_F(InputTest, AFormGoingAwayTellsItsFocusedControlNoExit)
{
    // The form has no owner and lives in a unique_ptr, so reset destroys it here, while a control
    // still has the focus.
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(10, 10, 240, 150);
    auto* first = new TPanel(form.get());
    first->SetParent(form.get());
    first->SetTabStop(true);
    auto* focused = new TPanel(form.get());
    focused->SetParent(form.get());
    focused->SetTabStop(true);
    int exits = 0;
    // The exit handler touches first, another part of the form. Destroying the form must not call
    // it, so exits stays 0.
    focused->OnExit = [&](TObject*) {
        ++exits;
        first->SetCaption("read on leaving");
    };
    form->Show();
    ui::test::ActivateWindow(form.get());
    focused->SetFocus();
    ASSERT_TRUE(focused->Focused());
    form.reset();
    Turn();
    EXPECT_EQ(exits, 0);
}

TEST_F(InputTest, WheelReportsDeltaAndScreenPosition)
{
    int delta = 0;
    TPoint where;
    form_->OnMouseWheel = [&](TObject*, TShiftState, int wheelDelta, TPoint pos, bool& handled) {
        delta = wheelDelta;
        where = pos;
        handled = true;
    };
    // The wheel turns at client point 30,40 with delta -120. The handler gets the delta unchanged
    // and the point converted to screen coordinates.
    ui::test::TurnWheel(form_, {30, 40}, -120);
    Turn();
    EXPECT_EQ(delta, -120);
    EXPECT_EQ(where, form_->ClientToScreen({30, 40}));
}

TEST_F(InputTest, AltWithAnUnderlinedLetterFocusesTheLabelsControl)
{
    auto* edit = new TPanel(form_);
    edit->SetParent(form_);
    edit->SetBounds(100, 10, 50, 20);
    auto* label = new TLabel(form_);
    label->SetParent(form_);
    // The ampersand makes N the accelerator, so Alt+X leaves the edit alone and Alt+N focuses it.
    label->SetCaption("&Name:");
    label->SetFocusControl(edit);
    ui::test::ActivateWindow(form_);
    SendKey(form_, TKeyAction::Press, ui::test::Letter('X'), {ui::test::kmAlt}, "x");
    Turn();
    EXPECT_FALSE(edit->Focused());
    SendKey(form_, TKeyAction::Press, ui::test::Letter('N'), {ui::test::kmAlt}, "n");
    Turn();
    EXPECT_TRUE(edit->Focused());
    // A freed focus control is forgotten.
    delete edit;
    EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(InputTest, CursorFollowsTheControlUnderTheMouse)
{
    auto* shape = new TShape(form_);
    shape->SetParent(form_);
    shape->SetBounds(0, 0, 50, 50);
    shape->SetCursor(crHandPoint);
    form_->SetCursor(crCross);
    // Before the mouse moves, the window shows the form's cursor.
    EXPECT_EQ(ui::test::ShownWindow(form_).Cursor, crCross);
    // At 10,10 the pointer lies inside the 50 by 50 shape, which shows crHandPoint. At 100,100 it
    // is over the form, which shows crCross.
    ui::test::MoveMouse(form_, {10, 10});
    Turn();
    EXPECT_EQ(ui::test::ShownWindow(form_).Cursor, crHandPoint);
    ui::test::MoveMouse(form_, {100, 100});
    Turn();
    EXPECT_EQ(ui::test::ShownWindow(form_).Cursor, crCross);
}

TEST_F(InputTest, RecreatedWindowKeepsItsHookAndChildren)
{
    auto* panel = new TPanel(form_);
    panel->SetParent(form_);
    // Turn lets the form and panel windows be created before the old handle is taken.
    Turn();
    HWND oldHandle = form_->Handle();
    ASSERT_TRUE(panel->HandleAllocated());
    std::vector<UINT> seen;
    TWndMethod inner = form_->WindowProc;
    form_->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_DESTROY || m.Msg == WM_CREATE)
            seen.push_back(m.Msg);
        inner(m);
    };
    // RecreateWnd replaces the handle, and the hook sees WM_DESTROY then WM_CREATE. The form stays
    // showing, and the panel's new window is parented to it.
    form_->RecreateWnd();
    form_->WindowProc = inner;
    EXPECT_NE(form_->Handle(), oldHandle);
    EXPECT_FALSE(ui::IsWindow(oldHandle));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_DESTROY, WM_CREATE}));
    EXPECT_TRUE(form_->Showing());
    ASSERT_TRUE(panel->HandleAllocated());
    EXPECT_EQ(ui::test::ShownWindow(panel).Parent, form_);
}

TEST_F(InputTest, TabMovesTheFocusThroughTheTabStopsInOrder)
{
    auto make = [&](TWinControl* parent, bool tabStop) {
        auto* p = new TPanel(form_);
        p->SetParent(parent);
        p->SetTabStop(tabStop);
        return p;
    };
    TPanel* first = make(form_, true);
    TPanel* group = make(form_, false);
    TPanel* inner = make(group, true);
    TPanel* last = make(form_, true);
    // After this call the order is last, first, group. group is not a tab stop but its child inner
    // is, so Tab from first visits inner, wraps to last, then first, then inner.
    last->SetTabOrder(0); // now the first stop
    ui::test::ActivateWindow(form_);
    form_->SetActiveControl(first);

    std::vector<TWinControl*> visited;
    for (int i = 0; i < 4; ++i) {
        // Tab is sent to whichever control holds the focus at that moment.
        SendKey(TWinControl::FindControl(ui::GetFocus()), TKeyAction::Press, TKey::Tab);
        Turn();
        visited.push_back(TWinControl::FindControl(ui::GetFocus()));
    }
    EXPECT_EQ(visited, (std::vector<TWinControl*>{inner, last, first, inner}));
    // Shift+Backtab from inner moves the focus back to first.
    SendKey(inner, TKeyAction::Press, TKey::Backtab, {ui::test::kmShift});
    Turn();
    EXPECT_TRUE(first->Focused());

    // A control that wants Tab keeps it.
    first->WindowProc = [first](TMessage& m) {
        // Answering WM_GETDLGCODE with DLGC_WANTTAB makes first keep Tab. All other messages go
        // straight to its WndProc.
        if (m.Msg == WM_GETDLGCODE)
            m.Result = DLGC_WANTTAB;
        else
            first->WndProc(m);
    };
    SendKey(first, TKeyAction::Press, TKey::Tab);
    Turn();
    EXPECT_TRUE(first->Focused());
}

} // namespace
