/*
 * Tests for the check list box that draws its own check symbols. Each item's check state and
 * attached object share one per-item record. The first test covers changes made by the program:
 * they follow a fixed state model and never fire OnClickCheck. The second covers the record
 * staying with its item through moves, exchanges, deletes, inserts and window recreation. The
 * third covers mouse and space-bar toggles, which cycle the state and fire OnClickCheck before
 * OnMouseDown. The fourth covers symbols taken from an image list and drawn left of the rectangle
 * handed to OnDrawItem.
 */
#include "editor/controls/SymbolChkList.h"

#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "tests/ui/UiFixture.h"

namespace {

class SymbolChkListTest : public UiTest {
protected:
    // The list is parented to the form so it can get a window later, and the form owns it; the
    // items are named "Bild 1" up to "Bild <count>".
    TSymbolCheckListBox* NewList(TForm* form, int count)
    {
        auto* list = new TSymbolCheckListBox(form);
        list->SetParent(form);
        list->SetBounds(5, 5, 150, 120);
        for (int i = 0; i < count; ++i)
            list->Items().Add("Bild " + std::to_string(i + 1));
        return list;
    }

    // Reads every state through ItemStateByte, which the first test shows creates no record for an
    // item that has none.
    std::vector<TCheckBoxState> States(TSymbolCheckListBox* list)
    {
        std::vector<TCheckBoxState> states;
        for (int i = 0; i < list->Items().Count(); ++i)
            states.push_back(list->ItemStateByte(i));
        return states;
    }
};

TEST_F(SymbolChkListTest, ProgramWritesFollowTheStateModelAndFireNothing)
{
    TForm* form = NewForm();
    TSymbolCheckListBox* list = NewList(form, 3);
    int events = 0;
    list->OnClickCheck = [&](TObject*) { ++events; };
    EXPECT_EQ(list->CheckBoxWidth(), 2) << "no symbol size before the window";
    EXPECT_FALSE(list->HasItemState(0));
    EXPECT_EQ(list->ItemStateByte(0), cbUnchecked);
    EXPECT_EQ(list->Items().Objects(0), nullptr);
    EXPECT_FALSE(list->HasItemState(0)) << "reading makes no record";

    // Each row forces a starting state and then calls SetChecked. For example, grayed stays grayed
    // when set to false but becomes checked when set to true. So false clears only a checked
    // state, and true always ends checked.
    const struct {
        TCheckBoxState before;
        bool set;
        TCheckBoxState after;
    } writes[] = {{cbUnchecked, true, cbChecked}, {cbChecked, false, cbUnchecked}, {cbGrayed, false, cbGrayed},
                  {cbGrayed, true, cbChecked},    {cbChecked, true, cbChecked},    {cbUnchecked, false, cbUnchecked}};
    for (const auto& w : writes) {
        list->SetItemStateByte(1, w.before);
        list->SetChecked(1, w.set);
        EXPECT_EQ(list->ItemStateByte(1), w.after) << w.before << " set " << w.set;
        EXPECT_EQ(list->GetChecked(1), w.after == cbChecked);
    }
    // None of the six program writes reached OnClickCheck, though the handler was assigned.
    EXPECT_EQ(events, 0);
    // With three items, index 3 is past the end and -1 is before the start; both raise EListError,
    // as does ItemState.
    EXPECT_THROW(list->ItemStateByte(3), EListError);
    EXPECT_THROW(list->SetChecked(-1, true), EListError);
    EXPECT_THROW(list->ItemState(7), EListError);

    list->HandleNeeded();
    EXPECT_EQ(list->CheckBoxWidth(), list->SymbolWidth() + 2);
    EXPECT_GT(list->SymbolWidth(), 0);
}

TEST_F(SymbolChkListTest, ObjectsAndStatesShareTheItemsOneSlotAndStayTogether)
{
    TForm* form = NewForm();
    TSymbolCheckListBox* list = NewList(form, 0);
    TObject pictures[4];
    for (int i = 0; i < 4; ++i)
        list->Items().AddObject("Bild " + std::to_string(i + 1), &pictures[i]);
    // AddObject already created the record, and its Data holds the object's address as an integer.
    EXPECT_TRUE(list->HasItemState(0)) << "storing the object made the record";
    EXPECT_EQ(list->ItemState(2)->Data, reinterpret_cast<std::intptr_t>(&pictures[2]));
    list->SetItemStateByte(0, cbChecked);
    list->SetItemStateByte(3, cbGrayed);

    // Bild 1 was checked and Bild 4 grayed. After these moves and the insert the order is neu,
    // Bild 4, Bild 1, Bild 2, which gives unchecked, grayed, checked, unchecked.
    list->Items().Move(0, 2);     // 2 3 1 4
    list->Items().Exchange(0, 3); // 4 3 1 2
    list->Items().Delete(1);      // 4 1 2
    list->Items().InsertObject(0, "neu", nullptr);
    list->HandleNeeded();
    // Recreating the window must keep both the objects and the states attached to their items.
    list->RecreateWnd();
    ASSERT_EQ(list->Items().Count(), 4);
    EXPECT_EQ(list->Items().Strings(1), "Bild 4");
    EXPECT_EQ(list->Items().Objects(1), &pictures[3]);
    EXPECT_EQ(list->Items().Objects(2), &pictures[0]);
    EXPECT_EQ(list->Items().Objects(3), &pictures[1]);
    EXPECT_EQ(States(list), (std::vector<TCheckBoxState>{cbUnchecked, cbGrayed, cbChecked, cbUnchecked}));

    // Replacing the object writes the same slot as the state, yet the state must survive.
    list->Items().SetObjects(2, &pictures[2]);
    EXPECT_EQ(list->ItemStateByte(2), cbChecked) << "a new object keeps the state";
    list->Items().Clear();
    EXPECT_EQ(list->Items().Count(), 0);
}

TEST_F(SymbolChkListTest, UserTogglesCycleAndFireOnceBeforeTheMouseDown)
{
    TForm* form = NewForm(220, 180);
    TSymbolCheckListBox* list = NewList(form, 3);
    std::vector<std::string> events;
    list->OnClickCheck = [&](TObject* sender) {
        EXPECT_EQ(sender, list);
        events.push_back("check");
    };
    list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("down"); };
    form->Show();
    Turn();

    // Each cycle starts from unchecked. Without AllowGrayed it runs unchecked → checked →
    // unchecked → checked; with it, unchecked → grayed → checked → unchecked.
    const struct {
        bool allowGrayed;
        std::vector<TCheckBoxState> cycle;
    } cycles[] = {{false, {cbChecked, cbUnchecked, cbChecked}}, {true, {cbGrayed, cbChecked, cbUnchecked}}};
    for (const auto& c : cycles) {
        list->AllowGrayed = c.allowGrayed;
        list->SetItemStateByte(1, cbUnchecked);
        for (size_t i = 0; i < c.cycle.size(); ++i) {
            events.clear();
            // x = 2 lies inside the check area. The middle step uses the right button, so it also
            // has to toggle.
            ui::test::ClickListRowAt(list, 1, 2, i == 1 ? mbRight : mbLeft);
            Turn();
            EXPECT_EQ(list->ItemStateByte(1), c.cycle[i]) << "step " << i << " grayed " << c.allowGrayed;
            EXPECT_EQ(events, (std::vector<std::string>{"check", "down"}));
        }
    }

    events.clear();
    list->SetItemStateByte(0, cbUnchecked);
    // A point 20 pixels past the check area lands on the text.
    ui::test::ClickListRowAt(list, 0, list->CheckBoxWidth() + 20, mbLeft);
    Turn();
    EXPECT_EQ(list->ItemIndex(), 0) << "a click on the text selects";
    EXPECT_EQ(list->ItemStateByte(0), cbUnchecked) << "but does not toggle";
    EXPECT_EQ(events, std::vector<std::string>{"down"});

    list->AllowGrayed = false;
    events.clear();
    // Row 0 is current from the previous click, and AllowGrayed is off, so one space turns
    // unchecked into checked.
    list->Perform(WM_CHAR, ' ', 0);
    EXPECT_EQ(list->ItemStateByte(0), cbChecked) << "space toggles the current item";
    EXPECT_EQ(events, std::vector<std::string>{"check"});
    // With no current row, space must leave every state as it was: row 1 ended unchecked after the
    // grayed cycle.
    list->SetItemIndex(-1);
    list->Perform(WM_CHAR, ' ', 0);
    EXPECT_EQ(States(list), (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbUnchecked}));
}

TEST_F(SymbolChkListTest, SymbolsComeFromTheImageListLeftOfTheItemsDrawing)
{
    TForm* form = NewForm(220, 180);
    TImageList images(nullptr);
    images.SetWidth(16);
    images.SetHeight(16);
    const TColor colours[] = {clRed, clLime, clBlue}; // checked, unchecked, grayed
    for (TColor colour : colours) {
        TBitmap picture(16, 16);
        picture.Canvas().Brush.Color = colour;
        picture.Canvas().FillRect(Rect(0, 0, 16, 16));
        images.Add(&picture, nullptr);
    }
    TSymbolCheckListBox* list = NewList(form, 3);
    list->SetImages(&images);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    // 16-pixel symbols plus the 2-pixel padding.
    EXPECT_EQ(list->CheckBoxWidth(), 18);
    std::vector<int> drawnLefts;
    // The handler paints its whole rectangle yellow, so any pixel left of rect.Left comes from the
    // control's own symbol drawing.
    list->OnDrawItem = [&](TWinControl*, int, TRect rect, TOwnerDrawState) {
        drawnLefts.push_back(rect.Left);
        list->Canvas()->Brush.Color = clYellow;
        list->Canvas()->FillRect(rect);
    };
    list->SetItemStateByte(0, cbChecked);
    list->SetItemStateByte(2, cbGrayed);
    form->Show();
    Turn();
    ui::test::TShownImage rows = ui::test::GrabListRows(list);
    for (int i = 0; i < 3; ++i) {
        const int middle = list->ItemRect(i).Top + 10;
        // x = 9 is near the middle of the 16-pixel symbol. Row 0 is checked, row 1 unchecked and
        // row 2 grayed, which matches the image order.
        EXPECT_EQ(rows.Color(9, middle), colours[i == 0 ? 0 : i == 1 ? 1 : 2]) << i;
        EXPECT_EQ(rows.Color(30, middle), clYellow) << "OnDrawItem draws right of the check area";
    }
    ASSERT_FALSE(drawnLefts.empty());
    // The rectangle given to OnDrawItem starts just after the 18-pixel check area.
    EXPECT_EQ(drawnLefts.front(), list->ItemRect(0).Left + 18);

    // The standard style draws plain text at the font's row height and
    // leaves OnDrawItem out.
    list->SetStyle(lbStandard);
    list->RecreateWnd();
    Turn();
    drawnLefts.clear();
    rows = ui::test::GrabListRows(list);
    EXPECT_TRUE(drawnLefts.empty());
    // In the standard style the row height comes from the font: the height of "Wg" on the list's
    // canvas.
    EXPECT_EQ(list->ItemRect(1).Height(), list->ItemTextHeight());
    EXPECT_EQ(list->ItemTextHeight(), list->Canvas()->TextHeight("Wg"));
    EXPECT_NE(rows.Color(30, list->ItemRect(1).Top + 2), clYellow);
    EXPECT_TRUE(list->OnDrawItem != nullptr) << "the handler is back after drawing";
}

} // namespace
