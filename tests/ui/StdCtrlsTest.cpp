/*
 * These tests drive the standard controls (buttons, check and radio boxes, edits, memos, group
 * boxes, radio groups, list and combo boxes, bitmap buttons) through their widgets, and compare
 * each control's state and events with what ui::test::ShownWidget reads back. Place creates a
 * control, parents and positions it, and makes its window; the form is shown by each test when it
 * needs input. Clicks, keys and focus go through the ui::test helpers, followed by a loop turn, so
 * events arrive as the window system would deliver them. MakeRadioDialog and PressAtFocus build
 * the dialog rows used for the Tab and arrow-key tests. EditAreaTest checks the edit's text
 * rectangle, and paste and cut keys routed through WindowProc.
 */
#include "platform/ui/StdCtrls.h"

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/ui/UiFixture.h"

namespace {

class StdCtrlsTest : public UiTest {
protected:
    // A control on a shown form, its window made.
    template <class C> C* Place(TForm* form, int left = 10, int top = 10)
    {
        auto* control = new C(form);
        control->SetParent(form);
        control->SetLeft(left);
        control->SetTop(top);
        // Making the window here lets Shown read the widget even before the form is shown.
        control->HandleNeeded();
        return control;
    }

    static ui::test::TShownWidget Shown(TNativeControl* control)
    {
        ui::test::TShownWidget shown = ui::test::ShownWidget(control);
        EXPECT_TRUE(shown.Exists);
        return shown;
    }

    // A left click on the control's widget, near its left end where check
    // and radio boxes have their indicator.
    static void ClickWidget(TNativeControl* control) { ui::test::ClickWidget(control, {6, Shown(control).Height / 2}); }

    // Keys pass the control's window messages first: the loop turns.
    static void Type(TNativeControl* control, const std::string& text)
    {
        ui::test::TypeText(control, text);
        // The turn is needed because typed keys pass the control's window messages before they
        // change the text.
        Turn();
    }
};

TEST_F(StdCtrlsTest, ButtonClickFiresOnClickAndSetsTheFormsModalResult)
{
    TForm* form = NewForm();
    auto* button = Place<TButton>(form);
    button->SetCaption("&Weiter");
    button->ModalResult = mrOk;
    int clicks = 0;
    button->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, button);
        ++clicks;
    };
    form->Show();
    Turn();

    ui::test::TShownWidget push = Shown(button);
    EXPECT_TRUE(push.Button);
    // The widget holds the caption with its "&" as given.
    EXPECT_EQ(push.Text, "&Weiter");
    EXPECT_EQ(push.Width, button->Width());
    EXPECT_EQ(push.Height, button->Height());
    ClickWidget(button);
    // One click fires OnClick once and copies the button's ModalResult to the form.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form->ModalResult, mrOk);

    // A disabled button takes no clicks.
    button->SetEnabled(false);
    ClickWidget(button);
    // The count stays at 1 because a disabled button takes no clicks.
    EXPECT_EQ(clicks, 1);
}

TEST_F(StdCtrlsTest, WidgetFollowsTheControlsSizeAndCaptionAndSurvivesARecreatedWindow)
{
    TForm* form = NewForm();
    auto* button = Place<TButton>(form);
    form->Show();
    button->SetBounds(5, 5, 120, 40);
    button->SetCaption("Abbrechen");
    Turn();
    // The same checks run on the first widget, and again after RecreateWnd, so a new widget must
    // pick up the caption and the 120 x 40 size.
    for (bool recreated : {false, true}) {
        SCOPED_TRACE(recreated);
        if (recreated) {
            button->RecreateWnd();
            Turn();
        }
        ui::test::TShownWidget shown = Shown(button);
        EXPECT_EQ(shown.Text, "Abbrechen");
        EXPECT_EQ(shown.Width, 120);
        EXPECT_EQ(shown.Height, 40);
    }
}

TEST_F(StdCtrlsTest, CheckBoxCyclesItsStatesOnClicksAndReportsEachChange)
{
    struct Case {
        bool allowGrayed;
        std::vector<TCheckBoxState> afterClicks;
    };
    // Without AllowGrayed, clicks toggle between checked and unchecked. With it, clicks cycle
    // unchecked, checked, grayed, unchecked. Every click fires OnClick, so the count equals the
    // number of clicks.
    const Case cases[] = {
        {false, {cbChecked, cbUnchecked, cbChecked}},
        {true, {cbChecked, cbGrayed, cbUnchecked}},
    };
    for (const Case& c : cases) {
        TForm* form = NewForm();
        auto* box = Place<TCheckBox>(form);
        box->AllowGrayed = c.allowGrayed;
        int clicks = 0;
        box->OnClick = [&](TObject*) { ++clicks; };
        form->Show();
        Turn();
        for (size_t i = 0; i < c.afterClicks.size(); ++i) {
            ClickWidget(box);
            EXPECT_EQ(box->State(), c.afterClicks[i]) << "click " << i << " grayed " << c.allowGrayed;
            EXPECT_EQ(Shown(box).Check, box->State());
        }
        EXPECT_EQ(clicks, static_cast<int>(c.afterClicks.size()));
    }
}

TEST_F(StdCtrlsTest, CheckedSetFromCodeIsShownAndFiresOnClickOnlyWhenItChanges)
{
    TForm* form = NewForm();
    auto* box = new TCheckBox(form);
    box->SetParent(form);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    // Checking from code fires OnClick even with no window yet, and the state is carried into the
    // widget when HandleNeeded makes it.
    box->SetChecked(true); // before the window exists
    EXPECT_EQ(clicks, 1);
    box->HandleNeeded();
    EXPECT_EQ(Shown(box).Check, cbChecked);
    // Setting the state the box already has fires nothing.
    box->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    box->SetChecked(false);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Shown(box).Check, cbUnchecked);
}

TEST_F(StdCtrlsTest, RadioButtonsOfOneParentExcludeEachOtherButNotThoseOfAnother)
{
    TForm* form = NewForm(300, 200);
    // a and b share the form as parent; other is moved onto the panel, so it is in a group of its
    // own.
    auto* a = Place<TRadioButton>(form, 10, 10);
    auto* b = Place<TRadioButton>(form, 10, 40);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(150, 10, 140, 100);
    auto* other = Place<TRadioButton>(form);
    other->SetParent(panel);
    other->SetChecked(true);
    int bClicks = 0;
    b->OnClick = [&](TObject*) { ++bClicks; };
    form->Show();
    Turn();

    a->SetChecked(true);
    // Clicking b unchecks a in the widget too, but leaves other, on the panel, checked.
    ClickWidget(b);
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(Shown(a).Check, cbUnchecked);
    EXPECT_TRUE(other->Checked());
    EXPECT_EQ(bClicks, 1);

    // Clicking the checked one again keeps it checked and fires nothing.
    ClickWidget(b);
    EXPECT_TRUE(b->Checked());
    EXPECT_EQ(Shown(b).Check, cbChecked);
    EXPECT_EQ(bClicks, 1);
}

TEST_F(StdCtrlsTest, EditTypingAndCodeBothChangeTextAndFireOnChange)
{
    TForm* form = NewForm();
    auto* edit = Place<TEdit>(form);
    std::vector<std::string> changes;
    edit->OnChange = [&](TObject*) { changes.push_back(edit->Text()); };
    form->Show();
    Turn();

    ui::test::FocusWidget(edit);
    Type(edit, "Bild");
    EXPECT_EQ(edit->Text(), "Bild");
    EXPECT_TRUE(edit->Modified);
    // Each keystroke fires OnChange once, with the text as it stands at that moment.
    EXPECT_EQ(changes, (std::vector<std::string>{"B", "Bi", "Bil", "Bild"}));

    changes.clear();
    edit->SetText("Größe");
    EXPECT_EQ(Shown(edit).Text, "Größe");
    EXPECT_EQ(changes, std::vector<std::string>{"Größe"});
    edit->SetText("Größe");
    // Setting the same text again fires no change.
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(StdCtrlsTest, EditMaxLengthCutsTypedAndAssignedText)
{
    TForm* form = NewForm();
    auto* edit = Place<TEdit>(form);
    edit->SetText("abcdef");
    // Lowering the limit cuts the existing "abcdef" to "abcd".
    edit->SetMaxLength(4);
    EXPECT_EQ(edit->Text(), "abcd");
    edit->SetText("äöüßxyz");
    // The limit counts characters: four letters are kept, however many bytes they take.
    EXPECT_EQ(edit->Text(), "äöüß");
    ui::test::FocusWidget(edit);
    ui::test::MoveCaretToEnd(edit);
    Type(edit, "z");
    EXPECT_EQ(edit->Text(), "äöüß");
    // A limit of 0 means no limit, so the next "z" is taken.
    edit->SetMaxLength(0);
    Type(edit, "z");
    EXPECT_EQ(edit->Text(), "äöüßz");
}

TEST_F(StdCtrlsTest, EditSelectionIsKeptBeforeTheWindowAndShownByIt)
{
    TForm* form = NewForm();
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetText("Diashow");
    edit->SetSelStart(3);
    // From start 3 in the 7-character "Diashow" only 4 characters remain, so SelText is "show".
    // The widget shows the same once HandleNeeded makes it.
    edit->SetSelLength(99); // clipped to the text
    EXPECT_EQ(edit->SelText(), "show");
    edit->HandleNeeded();
    EXPECT_EQ(Shown(edit).SelectedText, "show");
    edit->SelectAll();
    EXPECT_EQ(edit->SelText(), "Diashow");
    edit->SetSelStart(2);
    // Moving the start after SelectAll drops the selection length to 0.
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 2);
}

TEST_F(StdCtrlsTest, ReadOnlyEditIgnoresTypingAndPasswordCharHidesText)
{
    TForm* form = NewForm();
    auto* edit = Place<TEdit>(form);
    edit->SetText("fest");
    edit->SetReadOnly(true);
    edit->SetPasswordChar('*');
    form->Show();
    Turn();
    ui::test::FocusWidget(edit);
    Type(edit, "x");
    EXPECT_EQ(edit->Text(), "fest");
    EXPECT_FALSE(edit->Modified);
    ui::test::TShownWidget line = Shown(edit);
    EXPECT_TRUE(line.Password);
    // With a password character the widget displays something other than the real text.
    EXPECT_NE(line.DisplayText, "fest");
}

TEST_F(StdCtrlsTest, ClickingIntoAnEditMovesTheLayersFocusToIt)
{
    TForm* form = NewForm();
    auto* first = Place<TEdit>(form, 10, 10);
    auto* second = Place<TEdit>(form, 10, 40);
    int entered = 0;
    second->OnEnter = [&](TObject*) { ++entered; };
    form->Show();
    Turn();
    first->SetFocus();
    Turn();
    // The second argument focuses as a click does, the same as the ByMouse case below; OnEnter
    // must fire exactly once.
    ui::test::FocusWidget(second, true);
    Turn();
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(entered, 1);
}

TEST_F(StdCtrlsTest, MemoLinesTextAndTypingStayOneText)
{
    TForm* form = NewForm();
    auto* memo = Place<TMemo>(form);
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    memo->Lines().Add("eins");
    memo->Lines().Add("zwei");
    // As in the rich edit, Text joins lines with CR LF while the widget holds LF.
    EXPECT_EQ(memo->Text(), "eins\r\nzwei");
    EXPECT_EQ(Shown(memo).Text, "eins\nzwei");
    EXPECT_EQ(changes, 2);

    memo->SetText("a\r\nb\r\nc");
    EXPECT_EQ(memo->Lines().Count(), 3);
    EXPECT_EQ(memo->Lines().Strings(2), "c");

    form->Show();
    Turn();
    ui::test::FocusWidget(memo);
    ui::test::MoveCaretToEnd(memo);
    ui::test::SendWidgetKey(memo, TKeyAction::Press, TKey::Return, {}, "\r");
    Turn();
    Type(memo, "d");
    // Return splits the line after "c", and "d" lands on the new fourth line.
    EXPECT_EQ(memo->Lines().Count(), 4);
    EXPECT_EQ(memo->Lines().Strings(3), "d");
    EXPECT_TRUE(memo->Modified);

    memo->SetReadOnly(true);
    Type(memo, "x");
    EXPECT_EQ(memo->Lines().Strings(3), "d");
}

TEST_F(StdCtrlsTest, GroupBoxShowsItsCaptionUnderItsChildren)
{
    TForm* form = NewForm();
    auto* group = Place<TGroupBox>(form);
    group->SetCaption("Optionen");
    auto* inside = Place<TCheckBox>(form, 10, 20);
    // The box is moved from the form into the group, so the group is its parent window.
    inside->SetParent(group);
    inside->HandleNeeded();
    EXPECT_EQ(Shown(group).Text, "Optionen");
    // The frame widget must not cover the child window.
    EXPECT_TRUE(Shown(group).BelowChildWindows);
    // A point 5 pixels inside the child must hit the child window, not the group's frame.
    EXPECT_EQ(ui::test::WindowAt(group, {inside->Left() + 5, inside->Top() + 5}), inside);
}

TEST_F(StdCtrlsTest, RadioGroupItemIndexFollowsClicksAndCode)
{
    TForm* form = NewForm(300, 200);
    auto* group = Place<TRadioGroup>(form);
    group->SetBounds(10, 10, 200, 120);
    group->Items().Add("Zufall");
    group->Items().Add("Reihenfolge");
    group->Items().Add("Rückwärts");
    // Three items in two columns: items 0 and 1 fill the first column, so item 2 starts the
    // second, to the right of item 0.
    group->SetColumns(2);
    std::vector<int> clicked;
    group->OnClick = [&](TObject*) { clicked.push_back(group->ItemIndex()); };
    form->Show();
    Turn();

    // No item is chosen until a click or code sets one.
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(group->Buttons(2)->Caption(), "Rückwärts");
    EXPECT_GT(group->Buttons(2)->Left(), group->Buttons(0)->Left()); // second column
    ClickWidget(group->Buttons(1));
    EXPECT_EQ(group->ItemIndex(), 1);
    group->SetItemIndex(2);
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_FALSE(group->Buttons(1)->Checked());
    // Unlike the list box below, setting the index from code also fires OnClick, so both changes
    // are recorded.
    EXPECT_EQ(clicked, (std::vector<int>{1, 2}));

    group->SetItemIndex(-1);
    EXPECT_FALSE(group->Buttons(2)->Checked());
    // An index past the items is taken as the last item, 2.
    group->SetItemIndex(7); // beyond the items: the last one
    EXPECT_EQ(group->ItemIndex(), 2);

    group->Items().Delete(2); // the checked item goes away
    // Deleting the checked item leaves no choice.
    EXPECT_EQ(group->ItemIndex(), -1);
}

// An edit, then three radio buttons (in a radio group, or on the form among
// the other controls), then a button: a dialog's usual row of controls.
struct TRadioDialog {
    // Radios points into the group's own Buttons when Group is set; otherwise Group stays null and
    // the buttons are children of the form.
    TEdit* Edit = nullptr;
    std::vector<TRadioButton*> Radios;
    TRadioGroup* Group = nullptr;
    TButton* Button = nullptr;
};

// Controls are made in order: edit, radios, button. The Tab tests expect focus to pass in that
// order. Each radio takes 30 pixels of height, and the group is 20 pixels taller than its buttons.
TRadioDialog MakeRadioDialog(TForm* form, bool inRadioGroup, int radios = 3)
{
    TRadioDialog dialog;
    dialog.Edit = new TEdit(form);
    dialog.Edit->SetParent(form);
    dialog.Edit->SetBounds(10, 10, 120, 22);
    if (inRadioGroup) {
        dialog.Group = new TRadioGroup(form);
        dialog.Group->SetParent(form);
        dialog.Group->SetBounds(10, 40, 200, 30 * radios + 20);
        for (int i = 0; i < radios; ++i)
            dialog.Group->Items().Add("Format " + std::to_string(i + 1));
        for (int i = 0; i < radios; ++i)
            dialog.Radios.push_back(dialog.Group->Buttons(i));
    } else {
        for (int i = 0; i < radios; ++i) {
            auto* radio = new TRadioButton(form);
            radio->SetParent(form);
            radio->SetBounds(10, 40 + 30 * i, 150, 20);
            radio->SetCaption("Auswahl " + std::to_string(i + 1));
            dialog.Radios.push_back(radio);
        }
    }
    dialog.Button = new TButton(form);
    dialog.Button->SetParent(form);
    dialog.Button->SetBounds(10, 50 + 30 * radios, 90, 25);
    return dialog;
}

// Presses a key where the keyboard focus is, as the window system delivers it.
void PressAtFocus(ui::test::TKey key, ui::test::TKeyModifiers modifiers = {}, const std::string& text = {})
{
    // Only the press must find a focused widget; the release follows so no key is left down, and
    // the loop then handles both.
    EXPECT_TRUE(ui::test::SendKeyToFocus(ui::test::TKeyAction::Press, key, modifiers, text)) << "no focus";
    ui::test::SendKeyToFocus(ui::test::TKeyAction::Release, key, modifiers, text);
    Application->ProcessMessages();
}

TEST_F(StdCtrlsTest, ARadioGroupIsOneTabStopEnteredAtItsCheckedButton)
{
    using ui::test::kmShift;
    struct Case {
        const char* Name;
        bool InRadioGroup;
        int Checked;  // -1: none
        int Disabled; // -1: none
        int Entered;  // the button Tab and Shift+Tab lead to
    };
    // Tab enters the group at its checked button. With none checked, or the checked one disabled,
    // it enters at the first button that can take focus, which is the second one when the first is
    // disabled.
    const Case cases[] = {
        {"group box, second checked", true, 1, -1, 1},
        {"group box, none checked", true, -1, -1, 0},
        {"buttons on the form, third checked", false, 2, -1, 2},
        {"buttons on the form, none checked", false, -1, -1, 0},
        {"the checked one disabled: the first", false, 2, 2, 0},
        {"none checked, the first disabled: the second", true, -1, 0, 1},
    };
    // Tab from the edit enters the group and the next Tab leaves it for the button, so the whole
    // group is one stop; Shift+Tab walks back the same way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm* form = NewForm(260, 220);
        TRadioDialog dialog = MakeRadioDialog(form, c.InRadioGroup);
        if (c.Checked >= 0)
            dialog.Radios[static_cast<size_t>(c.Checked)]->SetChecked(true);
        if (c.Disabled >= 0)
            dialog.Radios[static_cast<size_t>(c.Disabled)]->SetEnabled(false);
        TRadioButton* entered = dialog.Radios[static_cast<size_t>(c.Entered)];
        form->Show();
        Turn();
        ui::test::ActivateWindow(form);
        dialog.Edit->SetFocus();
        Turn();

        PressAtFocus(TKey::Tab, {}, "\t");
        EXPECT_EQ(ui::test::FocusedControl(), entered);
        PressAtFocus(TKey::Tab, {}, "\t");
        EXPECT_EQ(ui::test::FocusedControl(), dialog.Button);
        PressAtFocus(TKey::Tab, {kmShift}, "\t");
        EXPECT_EQ(ui::test::FocusedControl(), entered);
        PressAtFocus(TKey::Tab, {kmShift}, "\t");
        EXPECT_EQ(ui::test::FocusedControl(), dialog.Edit);
        // Tab enters, it does not choose.
        for (size_t i = 0; i < dialog.Radios.size(); ++i)
            EXPECT_EQ(dialog.Radios[i]->Checked(), static_cast<int>(i) == c.Checked) << "button " << i;
    }
}

TEST_F(StdCtrlsTest, ArrowsMoveTheChoiceThroughTheGroupPastButtonsOutOfReach)
{
    struct Case {
        const char* Name;
        bool InRadioGroup;
        TKey Key;
        int From;
        int To;
    };
    // Four buttons; the third is disabled and the fourth hidden.
    const Case cases[] = {
        {"Down", true, TKey::Down, 0, 1},
        {"Right", false, TKey::Right, 0, 1},
        {"Down past the ones out of reach, round the end", true, TKey::Down, 1, 0},
        {"Up round the start, past the ones out of reach", false, TKey::Up, 0, 1},
        {"Left", true, TKey::Left, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm* form = NewForm(260, 240);
        TRadioDialog dialog = MakeRadioDialog(form, c.InRadioGroup, 4);
        dialog.Radios[2]->SetEnabled(false);
        dialog.Radios[3]->SetVisible(false);
        std::vector<int> clicked;
        // The group reports its ItemIndex, while loose buttons each report their own index, so
        // clicked means the same in both layouts.
        if (dialog.Group)
            dialog.Group->OnClick = [&](TObject*) { clicked.push_back(dialog.Group->ItemIndex()); };
        else
            for (size_t i = 0; i < dialog.Radios.size(); ++i)
                dialog.Radios[i]->OnClick = [&clicked, i](TObject*) { clicked.push_back(static_cast<int>(i)); };
        TRadioButton* from = dialog.Radios[static_cast<size_t>(c.From)];
        TRadioButton* to = dialog.Radios[static_cast<size_t>(c.To)];
        from->SetChecked(true);
        form->Show();
        Turn();
        ui::test::ActivateWindow(form);
        from->SetFocus();
        Turn();
        // Cleared because checking and focusing during setup may already have recorded clicks.
        clicked.clear();

        PressAtFocus(c.Key);
        EXPECT_EQ(ui::test::FocusedControl(), to);
        EXPECT_TRUE(to->Checked());
        EXPECT_FALSE(from->Checked());
        EXPECT_EQ(Shown(to).Check, cbChecked);
        EXPECT_EQ(Shown(from).Check, cbUnchecked);
        // Reported as a click on it is.
        EXPECT_EQ(clicked, std::vector<int>{c.To});
        if (dialog.Group) {
            EXPECT_EQ(dialog.Group->ItemIndex(), c.To);
        }
    }
}

TEST_F(StdCtrlsTest, AFocusedCheckOrRadioBoxShowsAFocusMark)
{
    struct Case {
        const char* Name;
        bool Radio;
        bool ByMouse;
    };
    const Case cases[] = {
        {"check box, by the keyboard", false, false},
        {"check box, by a click", false, true},
        {"radio button, by the keyboard", true, false},
        {"radio button, by a click", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm* form = NewForm(260, 120);
        auto* edit = Place<TEdit>(form, 10, 10);
        TButtonControl* box = c.Radio ? static_cast<TButtonControl*>(Place<TRadioButton>(form, 10, 50))
                                      : static_cast<TButtonControl*>(Place<TCheckBox>(form, 10, 50));
        box->SetBounds(10, 50, 200, 24);
        box->SetCaption("Proportionen beibehalten");
        form->Show();
        Turn();
        ui::test::ActivateWindow(form);
        edit->SetFocus();
        Turn();
        const ui::test::TShownImage unfocused = ui::test::GrabWidget(box);

        if (c.ByMouse)
            ui::test::FocusWidget(box, true);
        else
            box->SetFocus();
        Turn();
        ASSERT_TRUE(box->Focused());
        const ui::test::TShownImage focused = ui::test::GrabWidget(box);
        // Equal sizes are needed because the images are then compared pixel by pixel.
        ASSERT_EQ(focused.Pixels.size(), unfocused.Pixels.size());
        // The mark frames the caption, right of the box or circle.
        int marked = 0;
        // Columns from 20 on skip the indicator; more than 20 changed pixels there count as a
        // focus mark around the caption.
        for (int y = 0; y < focused.Height; ++y)
            for (int x = 20; x < focused.Width; ++x)
                marked += focused.Color(x, y) != unfocused.Color(x, y);
        EXPECT_GT(marked, 20);

        edit->SetFocus();
        Turn();
        EXPECT_EQ(ui::test::GrabWidget(box).Pixels, unfocused.Pixels) << "the mark stays after the focus left";
    }
}

TEST_F(StdCtrlsTest, ListBoxSingleSelectionByClickAndByCode)
{
    TForm* form = NewForm();
    auto* list = Place<TListBox>(form);
    for (const char* s : {"a.jpg", "b.bmp", "c.png"})
        list->Items().Add(s);
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    Turn();
    // Shown lists the three items added before the form was shown.
    EXPECT_EQ(Shown(list).Items.size(), 3u);

    ui::test::ClickListRow(list, 1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(list->Selected(1));
    // At least one click is expected, since a row click may fire OnClick more than once.
    EXPECT_GE(clicks, 1);

    clicks = 0;
    list->SetItemIndex(2);
    EXPECT_EQ(clicks, 0); // code does not click
    EXPECT_EQ(Shown(list).Selected, (std::vector<bool>{false, false, true}));
    // In single-selection mode SelCount gives -1, not a count.
    EXPECT_EQ(list->SelCount(), -1);
    list->SetItemIndex(5);
    // Unlike the radio group, an index past the 3 items is not clamped; it clears the selection.
    EXPECT_EQ(list->ItemIndex(), -1);
    // Asking about row 3 of three rows throws EListError.
    EXPECT_THROW(list->Selected(3), EListError);

    list->SetItemIndex(2);
    list->Items().Delete(2);
    // Deleting the selected item clears ItemIndex.
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(StdCtrlsTest, ListBoxMultiSelectKeepsEachItemsSelection)
{
    TForm* form = NewForm();
    auto* list = new TListBox(form);
    list->SetParent(form);
    list->SetMultiSelect(true);
    for (const char* s : {"1", "2", "3", "4"})
        list->Items().Add(s);
    // Selections made before the window are kept per item and passed to the widget by
    // HandleNeeded.
    list->SetSelected(0, true);
    list->SetSelected(3, true);
    EXPECT_EQ(list->SelCount(), 2);
    list->HandleNeeded();
    ui::test::TShownWidget shown = Shown(list);
    // With MultiSelect set, the widget uses extended selection until SetExtendedSelect(false)
    // switches it to multi.
    EXPECT_EQ(shown.Selection, ui::test::TSelectionMode::Extended);
    EXPECT_EQ(shown.Selected, (std::vector<bool>{true, false, false, true}));

    ui::test::SelectListRowByUser(list, 1); // as the user's control click does
    EXPECT_TRUE(list->Selected(1));
    EXPECT_EQ(list->SelCount(), 3);
    list->SetExtendedSelect(false);
    EXPECT_EQ(Shown(list).Selection, ui::test::TSelectionMode::Multi);
}

TEST_F(StdCtrlsTest, DropDownListPicksByKeyAndKeepsTextToItsItems)
{
    TForm* form = NewForm();
    auto* combo = Place<TComboBox>(form);
    combo->SetStyle(csDropDownList);
    for (const char* s : {"Klein", "Mittel", "Groß"})
        combo->Items().Add(s);
    std::vector<std::string> events;
    combo->OnClick = [&](TObject*) { events.push_back("click " + combo->Text()); };
    combo->OnChange = [&](TObject*) { events.push_back("change " + combo->Text()); };
    combo->SetItemIndex(0);
    EXPECT_EQ(combo->Text(), "Klein");
    // Setting the index from code fires neither event, though Text already follows the item.
    EXPECT_TRUE(events.empty()); // code fires nothing
    form->Show();
    Turn();

    EXPECT_FALSE(Shown(combo).Editable);
    ui::test::FocusWidget(combo);
    ui::test::SendWidgetKey(combo, TKeyAction::Press, TKey::Down);
    Turn();
    EXPECT_EQ(combo->ItemIndex(), 1);
    // Down moves to item 1 and fires OnClick before OnChange, with Text already holding the new
    // item in both.
    EXPECT_EQ(events, (std::vector<std::string>{"click Mittel", "change Mittel"}));

    combo->SetText("Groß");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(Shown(combo).Current, 2);
    // In a drop-down list, text that names no item is ignored and the previous choice stays.
    combo->SetText("Riesig"); // not an item: the list keeps its choice
    EXPECT_EQ(combo->Text(), "Groß");
    combo->Items().Delete(2);
    // Deleting the current item clears ItemIndex.
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(StdCtrlsTest, DropDownComboTakesTypedTextAndFindsTheMatchingItem)
{
    TForm* form = NewForm();
    auto* combo = Place<TComboBox>(form);
    combo->Items().Add("100");
    combo->Items().Add("200");
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    form->Show();
    Turn();
    ASSERT_TRUE(Shown(combo).Editable);
    ui::test::FocusWidget(combo);
    // After "20" the text matches no item, so the index is -1. Adding "0" makes "200", which
    // matches item 1. Each of the three keystrokes fires OnChange.
    Type(combo, "20");
    EXPECT_EQ(combo->Text(), "20");
    EXPECT_EQ(combo->ItemIndex(), -1);
    Type(combo, "0");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Shown(combo).Items.size(), 2u); // typing adds no item
}

TEST_F(StdCtrlsTest, BitBtnKindsSetCaptionAndResultAndCloseButtonClosesTheForm)
{
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
    };
    // Each kind sets both the caption and the modal result, and the widget shows the caption.
    const Case cases[] = {{bkOK, "OK", mrOk},
                          {bkCancel, "Abbrechen", mrCancel},
                          {bkYes, "&Ja", mrYes},
                          {bkNo, "&Nein", mrNo},
                          {bkAll, "&Alle", mrAll}};
    TForm* form = NewForm();
    auto* button = Place<TBitBtn>(form);
    for (const Case& c : cases) {
        button->SetKind(c.kind);
        EXPECT_EQ(button->Caption(), c.caption);
        EXPECT_EQ(button->ModalResult, c.result);
        EXPECT_EQ(Shown(button).Text, c.caption);
    }
    form->Show();
    Turn();
    button->SetKind(bkClose);
    ClickWidget(button);
    Turn();
    // bkClose closes the form on a click, so it is no longer visible.
    EXPECT_FALSE(form->Visible());
}

TEST_F(StdCtrlsTest, BitBtnShowsTheFirstGlyphOfTheStripWithItsKeyColourSeeThrough)
{
    TForm* form = NewForm();
    auto* button = Place<TBitBtn>(form);
    button->Glyph().SetPixelFormat(pf24bit);
    // An 8 x 4 strip with SetNumGlyphs(2) holds two 4 x 4 glyphs, and the button shows the first.
    button->Glyph().SetSize(8, 4); // two glyphs of 4 x 4
    button->Glyph().Canvas().Brush.Color = clRed;
    button->Glyph().Canvas().FillRect(Rect(0, 0, 8, 4));
    button->Glyph().Canvas().SetPixels(1, 1, clBlue);
    button->Glyph().Canvas().SetPixels(0, 3, clLime); // the key colour of the glyph
    button->SetNumGlyphs(2);
    ASSERT_TRUE(Shown(button).HasIcon);
    ui::test::TShownImage shown = ui::test::WidgetIcon(button, 4);
    ASSERT_EQ(shown.Width, 4);
    ASSERT_EQ(shown.Height, 4);
    EXPECT_EQ(shown.Color(1, 1), clBlue);
    EXPECT_EQ(shown.Alpha(1, 1), 255);
    EXPECT_EQ(shown.Color(2, 2), clRed);
    // The lime pixel at (0, 3) is the key colour, so that pixel shows with alpha 0. The blue pixel
    // stays opaque, and the rest of the glyph shows red.
    EXPECT_EQ(shown.Alpha(0, 3), 0);
}

} // namespace

namespace {

// Derives from StdCtrlsTest only to reuse its Place and Shown helpers.
class EditAreaTest : public StdCtrlsTest { };

TEST_F(EditAreaTest, TheTextAreaAndAlignmentReachTheWidget)
{
    TForm* form = NewForm();
    auto* edit = Place<TEdit>(form);
    edit->SetBounds(10, 10, 100, 24);
    edit->SetAlignment(taRightJustify);
    // The area is 17 pixels narrower than the client and 1 pixel taller. Reading it back equal
    // shows that EM_SETRECTNP stores the rectangle as given.
    TRect area = Rect(0, 0, edit->ClientWidth() - 17, edit->ClientHeight() + 1);
    edit->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&area));
    TRect read;
    edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read, area);
    ui::test::TShownWidget shown = Shown(edit);
    EXPECT_EQ(shown.TextAlignment, taRightJustify);
    EXPECT_EQ(shown.TextArea.Right, shown.Width - 17) << "no text under the right 17 pixels";
    EXPECT_EQ(shown.TextArea.Left, 0);

    // The text area and alignment are kept on the control, so a recreated widget receives them
    // again.
    edit->RecreateWnd(); // a new widget gets the same
    EXPECT_EQ(Shown(edit).TextArea.Right, Shown(edit).Width - 17);
    EXPECT_EQ(Shown(edit).TextAlignment, taRightJustify);
    // An empty rectangle resets the text area to the whole client rectangle.
    edit->SetTextArea(TRect{});
    EXPECT_EQ(edit->TextArea(), edit->ClientRect());
    EXPECT_EQ(Shown(edit).TextArea.Right, Shown(edit).Width);
}

TEST_F(EditAreaTest, PasteAndCutKeysPassTheControlWhichMayRefuseThem)
{
    TForm* form = NewForm();
    auto* edit = Place<TEdit>(form);
    form->Show();
    Turn();
    ui::test::FocusWidget(edit);
    Clipboard().SetAsText("42");
    std::vector<UINT> refused;
    bool refuse = true;
    TWndMethod old = edit->WindowProc;
    // While refuse is set, WM_PASTE and WM_CUT are recorded and swallowed instead of reaching the
    // edit; other messages go through as before.
    edit->WindowProc = [&](TMessage& m) {
        if (refuse && (m.Msg == WM_PASTE || m.Msg == WM_CUT))
            return refused.push_back(m.Msg);
        old(m);
    };
    edit->SetText("7");
    edit->SelectAll();
    const struct {
        TKey key;
        TKeyModifiers modifiers;
        UINT msg;
    } keys[] = {{ui::test::Letter('V'), {ui::test::kmCtrl}, WM_PASTE},
                {ui::test::Letter('X'), {ui::test::kmCtrl}, WM_CUT},
                {TKey::Delete, {ui::test::kmShift}, WM_CUT}};
    // Ctrl+V, Ctrl+X and Shift+Delete must each arrive as exactly one message, and the refused
    // message must leave "7" in place.
    for (const auto& k : keys) {
        refused.clear();
        ui::test::SendWidgetKey(edit, TKeyAction::Press, k.key, k.modifiers);
        Turn();
        EXPECT_EQ(refused, std::vector<UINT>{k.msg});
        EXPECT_EQ(edit->Text(), "7");
    }
    refuse = false;
    edit->SelectAll();
    ui::test::SendWidgetKey(edit, TKeyAction::Press, ui::test::Letter('V'), {ui::test::kmCtrl});
    Turn();
    // When passed through, the paste replaces the selected "7" with the clipboard's "42". The cut
    // then empties the edit and puts "42" back on the clipboard.
    EXPECT_EQ(edit->Text(), "42");
    edit->SelectAll();
    ui::test::SendWidgetKey(edit, TKeyAction::Press, ui::test::Letter('X'), {ui::test::kmCtrl});
    Turn();
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(Clipboard().AsText(), "42");
    // The lambda captures this test's locals by reference, so the old WindowProc is restored
    // before they go out of scope.
    edit->WindowProc = old;
}

} // namespace
