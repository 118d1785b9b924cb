/*
 * Tests list and combo boxes: owner drawing, row geometry with fixed and measured heights, the top
 * index and scrolling, selection set by the program and by clicks, and how item data, selection
 * and sort order follow edits of the items. Each test builds a form with NewForm, fills a list
 * with NewList or by hand, shows it and calls Turn before checking. Painted pixels are read back
 * through ui::test helpers such as GrabListRows and compared with the colours the draw handlers
 * fill. TStateListBox keeps a record of its own behind each item's data slot and counts the
 * records it has allocated.
 */
#include "platform/rtl/StringList.h"
#include "platform/ui/StdCtrls.h"
#include "tests/ui/UiFixture.h"

namespace {

// Owner drawing, item geometry and selection of list and combo boxes.
class ListBoxTest : public UiTest {
protected:
    // One OnDrawItem call as the handler saw it, kept so the checks run after painting instead of
    // inside the handler.
    struct Drawn {
        int index;
        TRect rect;
        TOwnerDrawState state;
    };

    // Items are named "Eintrag 0" onward; at the default height of 100, rows of 20 pixels give
    // five visible rows, which the scrolling tests rely on.
    TListBox* NewList(TForm* form, TListBoxStyle style, int count, int height = 100)
    {
        auto* list = new TListBox(form);
        list->SetParent(form);
        list->SetBounds(10, 10, 120, height);
        list->SetStyle(style);
        for (int i = 0; i < count; ++i)
            list->Items().Add("Eintrag " + std::to_string(i));
        return list;
    }

    // The list's rows as they are painted now.
    static ui::test::TShownImage Painted(TListBox* list) { return ui::test::GrabListRows(list); }

    // image.Color takes the same x and y the item rectangles use, so a point inside ItemRect reads
    // that row's pixels.
    static TColor PixelAt(const ui::test::TShownImage& image, int x, int y) { return image.Color(x, y); }
};

// Indexed by row number, so it covers at most six rows; the list tests draw at most four and the
// combo three.
const TColor kRowColours[] = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia};

TEST_F(ListBoxTest, FixedOwnerDrawPaintsEachRowThroughTheCanvasInItsRectangle)
{
    TForm* form = NewForm();
    // Four rows of 20 pixels fit into the 100-pixel list, so every row is drawn by the grab below.
    TListBox* list = NewList(form, lbOwnerDrawFixed, 4);
    list->SetItemHeight(20);
    std::vector<Drawn> drawn;
    list->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
        EXPECT_EQ(control, list);
        drawn.push_back({index, rect, state});
        TCanvas* canvas = list->Canvas();
        canvas->Brush.Color = kRowColours[index];
        canvas->FillRect(rect);
    };
    list->SetItemIndex(2);
    form->Show();
    Turn();

    // Showing already ran the handler; clearing keeps only the calls made by the grab, which must
    // be exactly one per row.
    drawn.clear();
    ui::test::TShownImage image = Painted(list);
    ASSERT_EQ(drawn.size(), 4u);
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.index);
        TRect expected = list->ItemRect(d.index);
        EXPECT_EQ(d.rect, expected);
        // Fixed rows stack from the top: row 3 starts at 3 * 20 = 60.
        EXPECT_EQ(expected.Top, d.index * 20);
        EXPECT_EQ(expected.Height(), 20);
        // Only row 2, made current before showing, is drawn with odSelected.
        EXPECT_EQ(d.state.Contains(odSelected), d.index == 2);
        // Read 5 pixels in and 10 down, inside the 20-pixel row, so it shows this row's fill and
        // not a neighbour's.
        EXPECT_EQ(PixelAt(image, expected.Left + 5, expected.Top + 10), kRowColours[d.index]);
    }
}

TEST_F(ListBoxTest, AHandlerAskingForTheCanvasFindsTheSelectedItemsTextColour)
{
    TForm* form = NewForm();
    TListBox* list = NewList(form, lbOwnerDrawFixed, 3);
    // clNone marks a row whose handler never ran.
    std::vector<TColor> textColours(3, clNone);
    list->OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState) {
        TCanvas* canvas = list->Canvas();
        // Records the font colour the canvas already holds when the handler starts, before the
        // handler changes anything.
        textColours[static_cast<std::size_t>(index)] = canvas->Font.Color();
        canvas->FillRect(rect);
        canvas->TextOut(rect.Left + 2, rect.Top, list->Items().Strings(index));
    };
    list->SetItemIndex(1);
    form->Show();
    Turn();
    Painted(list);
    EXPECT_EQ(textColours[0], list->Font().Color());
    EXPECT_EQ(textColours[1], clHighlightText) << "white on the highlight, not the list's black";
    EXPECT_EQ(list->Canvas()->Font.Color(), list->Font().Color()) << "outside drawing the canvas has the list's font";
}

TEST_F(ListBoxTest, DefaultOwnerDrawingShowsTheSelectionColourAndTheText)
{
    TForm* form = NewForm();
    TListBox* list = NewList(form, lbOwnerDrawFixed, 3);
    // A white background lets both the default fill and the text be told apart from it.
    list->SetColor(clWhite);
    list->SetItemIndex(1);
    form->Show();
    Turn();
    ui::test::TShownImage image = Painted(list);
    TRect plain = list->ItemRect(0);
    TRect chosen = list->ItemRect(1);
    // Sampled 3 pixels in from the right edge, away from the text at the left, so it shows the
    // row's background.
    EXPECT_EQ(PixelAt(image, plain.Right - 3, plain.Top + 3), clWhite);
    // clHighlight names a system colour, so it is turned into the concrete colour the grabbed
    // pixels hold.
    EXPECT_EQ(PixelAt(image, chosen.Right - 3, chosen.Top + 3), ColorToRGB(clHighlight));
    bool text = false; // some pixel of the row's text differs from the background
    // Scans columns 2 to 39 of row 0 over its full height and stops at the first pixel that is not
    // white.
    for (int x = plain.Left + 2; x < plain.Left + 40 && !text; ++x)
        for (int y = plain.Top; y < plain.Bottom && !text; ++y)
            text = PixelAt(image, x, y) != clWhite;
    EXPECT_TRUE(text);
}

TEST_F(ListBoxTest, VariableHeightsAreMeasuredOnceAndPlaceRowsAndHits)
{
    TForm* form = NewForm();
    TListBox* list = NewList(form, lbOwnerDrawVariable, 4, 200);
    // Measured heights per row; the rows then start at 0, 10, 10 + 30 = 40 and 40 + 15 = 55, and
    // the last ends at 95.
    const int heights[] = {10, 30, 15, 40};
    int measured = 0;
    list->OnMeasureItem = [&](TWinControl* control, int index, int& height) {
        EXPECT_EQ(control, list);
        // The height passed in is the list's item height, 12 once set below.
        EXPECT_EQ(height, list->ItemHeight()) << "starts at the item height";
        ++measured;
        height = heights[index];
    };
    list->SetItemHeight(12); // the heights asked for so far are forgotten
    form->Show();
    Turn();
    // Two grabs repaint all rows; the count must stay at four, so heights are remembered per item
    // and not measured again while painting.
    Painted(list);
    Painted(list);
    EXPECT_EQ(measured, 4) << "asked once per item, not at every paint";

    const struct {
        int index;
        int top;
        int height;
    } rows[] = {{0, 0, 10}, {1, 10, 30}, {2, 40, 15}, {3, 55, 40}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        TRect rect = list->ItemRect(row.index);
        EXPECT_EQ(rect.Top, row.top);
        EXPECT_EQ(rect.Height(), row.height);
        // The first and the last pixel line of each row both hit that row.
        EXPECT_EQ(list->ItemAtPos({5, row.top}, true), row.index);
        EXPECT_EQ(list->ItemAtPos({5, row.top + row.height - 1}, true), row.index);
    }
    // y 96 is past the last row's end at 95: asking for an existing item gives -1, the other mode
    // gives the item count, 4.
    EXPECT_EQ(list->ItemAtPos({5, 96}, true), -1);
    EXPECT_EQ(list->ItemAtPos({5, 96}, false), 4);
    EXPECT_EQ(list->ItemAtPos({5, -1}, false), -1) << "outside the client area";
    // The slot after the last item starts where that item ends, 55 + 40 = 95.
    EXPECT_EQ(list->ItemRect(4).Top, 95) << "the place after the last item";
    EXPECT_EQ(list->ItemRect(4).Height(), 40);
    // Two past the last item there is no rectangle at all.
    EXPECT_EQ(list->ItemRect(5), TRect{});

    list->OnMeasureItem = nullptr;
    list->Items().Add("neu");
    // The added item is not measured, so it takes the item height of 12.
    EXPECT_EQ(list->ItemRect(4).Height(), 12) << "no measuring handler: the item height";
}

TEST_F(ListBoxTest, GeometryWithoutAWindowStacksTheRowsFromTheTopIndex)
{
    TForm* form = NewForm();
    TListBox* list = NewList(form, lbOwnerDrawVariable, 5);
    // Heights are 10 + index: rows 1, 2 and 3 are 11, 12 and 13 high.
    list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + index; };
    ASSERT_FALSE(list->HandleAllocated());
    list->SetTopIndex(2);
    EXPECT_EQ(list->TopIndex(), 2);
    // Without a window the top index row is placed at 0 and the rows follow it: row 3 at 12.
    EXPECT_EQ(list->ItemRect(2), Bounds(0, 0, list->ClientWidth(), 12));
    EXPECT_EQ(list->ItemRect(3), Bounds(0, 12, list->ClientWidth(), 13));
    // The row above the top index lies above the client area, ending at 0: it starts at -11, its
    // own height.
    EXPECT_EQ(list->ItemRect(1), Bounds(0, -11, list->ClientWidth(), 11));
    // y 12 is row 3's first line, not row 2's last, which is 11.
    EXPECT_EQ(list->ItemAtPos({3, 12}, true), 3);
    // Five items, so index 9 gives an empty rectangle.
    EXPECT_EQ(list->ItemRect(9), TRect{});
}

TEST_F(ListBoxTest, TopIndexScrollsTheRowsAndFollowsTheUsersScrolling)
{
    TForm* form = NewForm();
    TListBox* list = NewList(form, lbOwnerDrawFixed, 20, 100);
    list->SetItemHeight(20);
    list->SetTopIndex(6); // kept until the window shows it
    form->Show();
    Turn();
    EXPECT_EQ(list->TopIndex(), 6);
    EXPECT_EQ(list->ItemRect(6).Top, 0);
    // y 25 is in the second visible row: 6 + 25 / 20 = 7.
    EXPECT_EQ(list->ItemAtPos({5, 25}, true), 7);

    // Scrolled by the user to a top index of 2, row 4 moves to (4 - 2) * 20 = 40.
    ui::test::ScrollListByUser(list, 2);
    EXPECT_EQ(list->TopIndex(), 2);
    EXPECT_EQ(list->ItemRect(4).Top, 40);
    list->SetTopIndex(99);
    // Twenty rows with five in view: the top index cannot usefully go past 20 - 5 = 15.
    EXPECT_GE(list->TopIndex(), 15) << "as far down as the list goes";
}

// Twenty rows of 20 pixels in a view of five: a current item the program
// sets is scrolled into view as little as it must, also when it is set
// inside an update of the items or before the list shows.
TEST_F(ListBoxTest, TheCurrentItemTheProgramSetsScrollsIntoView)
{
    // Each case gives multiple selection, whether the current item is set inside BeginUpdate and
    // EndUpdate, whether the form shows first, then the starting top index, the current item and
    // the top index expected. A row below the view becomes the last of five rows: 12 - 5 + 1 = 8,
    // 19 gives 15 and 17 gives 13; row 6 is already within rows 4 to 8, so 4 stays.
    const struct {
        const char* name;
        bool multi;
        bool inUpdate;
        bool shownBefore;
        int top;
        int index;
        int expectedTop;
    } cases[] = {
        {"below the view: it becomes the last row", false, false, true, 0, 12, 8},
        {"above the view: it becomes the first row", false, false, true, 10, 3, 3},
        {"in view: nothing moves", false, false, true, 4, 6, 4},
        {"multiple selection", true, false, true, 0, 19, 15},
        {"inside an update", true, true, true, 0, 17, 13},
        {"before the list shows", true, false, false, 0, 17, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = NewForm();
        // Four pixels beyond five rows of 20; the checks below require the current row to lie
        // within 0 to 100.
        TListBox* list = NewList(form, lbOwnerDrawFixed, 20, 100 + 4);
        list->SetItemHeight(20);
        list->SetMultiSelect(c.multi);
        if (c.shownBefore) {
            form->Show();
            Turn();
        }
        list->SetTopIndex(c.top);
        if (c.inUpdate)
            list->Items().BeginUpdate();
        list->SetItemIndex(c.index);
        if (c.inUpdate)
            list->Items().EndUpdate();
        // Shown again in every case, so the case that sets everything before showing is checked
        // once the window exists.
        form->Show();
        Turn();
        EXPECT_EQ(list->TopIndex(), c.expectedTop);
        const TRect row = list->ItemRect(c.index);
        EXPECT_GE(row.Top, 0);
        EXPECT_LE(row.Bottom, 100);
        // Hidden so the next case's form is the one shown.
        form->Hide();
    }
}

TEST_F(ListBoxTest, ClicksWithModifiersSelectAsTheSelectionModeSays)
{
    // Rows clicked in order: 1, then 3 with the modifier.
    struct Case {
        const char* name;
        bool multi;
        bool extended;
        TShiftState second;
        std::vector<bool> selected;
        int itemIndex;
    };
    // Traced: single selection ignores Control and keeps only row 3; an extended plain click
    // replaces the selection; Control adds row 3 to row 1; Shift spans rows 1 to 3; without
    // extended selection every click toggles its row. Row 3 is current in every case.
    const Case cases[] = {
        {"single", false, true, {ssCtrl}, {false, false, false, true, false}, 3},
        {"extended plain click", true, true, {}, {false, false, false, true, false}, 3},
        {"extended control click adds", true, true, {ssCtrl}, {false, true, false, true, false}, 3},
        {"extended shift click spans", true, true, {ssShift}, {false, true, true, true, false}, 3},
        {"multi toggles every click", true, false, {}, {false, true, false, true, false}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = NewForm();
        TListBox* list = NewList(form, lbStandard, 5);
        list->SetMultiSelect(c.multi);
        list->SetExtendedSelect(c.extended);
        form->Show();
        Turn();
        ui::test::ClickListRow(list, 1);
        ui::test::ClickListRow(list, 3, c.second);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(list->Selected(i), c.selected[static_cast<size_t>(i)]) << "row " << i;
        EXPECT_EQ(list->ItemIndex(), c.itemIndex);
    }
}

TEST_F(ListBoxTest, OwnerDrawnComboDrawsTheChosenItemInTheClosedFieldAndMeasuresRows)
{
    TForm* form = NewForm();
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetStyle(csOwnerDrawVariable);
    for (const char* s : {"Arial", "Courier New", "Times New Roman"})
        combo->Items().Add(s);
    // Rows 0, 1 and 2 are measured 14, 20 and 26 high.
    combo->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 14 + 6 * index; };
    std::vector<Drawn> drawn;
    combo->OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
        drawn.push_back({index, rect, state});
        // A negative index falls back to black, so kRowColours is never read outside its range.
        combo->Canvas()->Brush.Color = index >= 0 ? kRowColours[index] : clBlack;
        combo->Canvas()->FillRect(rect);
    };
    combo->SetItemIndex(1);
    form->Show();
    Turn();

    ui::test::TShownWidget widget = ui::test::ShownWidget(combo);
    ASSERT_TRUE(widget.Exists);
    EXPECT_FALSE(widget.Editable);
    drawn.clear();
    // Grabbing the closed combo draws only its field: one call, for the current item 1, marked
    // odComboBoxEdit.
    ui::test::TShownImage image = ui::test::GrabWidget(combo);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].index, 1);
    EXPECT_TRUE(drawn[0].state.Contains(odComboBoxEdit));
    TPoint centre{drawn[0].rect.Left + drawn[0].rect.Width() / 2, drawn[0].rect.Top + drawn[0].rect.Height() / 2};
    // kRowColours[1] is clLime, the fill for item 1, read at the centre of the field's rectangle.
    EXPECT_EQ(PixelAt(image, centre.X, centre.Y), clLime);

    EXPECT_EQ(widget.RowHeights, (std::vector<int>{14, 20, 26}));
    combo->SetText("Verdana");
    // A text that is no item's leaves the current item's text, here "Courier New".
    EXPECT_EQ(combo->Text(), "Courier New") << "only its items' texts, as a drop-down list";
}

} // namespace

namespace {

// A list box that keeps a record of its own, {data, state}, in each item's
// data slot and hands callers the data, as check lists do.
class TStateListBox : public TCustomListBox {
public:
    // Data is what callers get as an item's data; State is an extra number per item that the draw
    // handler reads.
    struct Record {
        std::intptr_t Data = 0;
        int State = 0;
    };

    using TCustomListBox::TCustomListBox;
    // Frees every record before the base class clears its items; the qualified call names this
    // class's override directly.
    ~TStateListBox() override { TStateListBox::ResetContent(); }

    // Both go through RecordOf, so asking for the state of an item without a record allocates one
    // with State 0.
    int State(int Index) { return RecordOf(Index).State; }
    void SetState(int Index, int Value) { RecordOf(Index).State = Value; }
    // Records allocated and not yet freed; the test compares it with the item count after each
    // edit.
    int LiveRecords = 0;

protected:
    // Reads without allocating: an item without a record reports 0.
    std::intptr_t GetItemData(int Index) const override
    {
        Record* record = Raw(Index);
        return record ? record->Data : 0;
    }
    // Stores the caller's value in the record, never in the slot, which keeps holding the record's
    // address.
    void SetItemData(int Index, std::intptr_t AData) override { RecordOf(Index).Data = AData; }
    void DeleteString(int Index) override
    {
        // Freed before the base class removes the item, while the slot can still be read.
        Forget(Raw(Index));
        TCustomListBox::DeleteString(Index);
    }
    void ResetContent() override
    {
        // Every item's record is freed before the base class empties the list.
        for (int i = 0; i < Items().Count(); ++i)
            Forget(Raw(i));
        TCustomListBox::ResetContent();
    }

private:
    // The slot holds the record's address as an integer; 0 means the item has no record yet.
    Record* Raw(int Index) const { return reinterpret_cast<Record*>(TCustomListBox::GetItemData(Index)); }
    Record& RecordOf(int Index)
    {
        if (!Raw(Index)) {
            // Written through the base class's SetItemData, since this class's override would call
            // RecordOf again.
            TCustomListBox::SetItemData(Index, reinterpret_cast<std::intptr_t>(new Record));
            ++LiveRecords;
        }
        return *Raw(Index);
    }
    void Forget(Record* record)
    {
        // Only a real record lowers the count; deleting a null pointer does nothing.
        if (record)
            --LiveRecords;
        delete record;
    }
};

class ListBoxDataTest : public UiTest { };

TEST_F(ListBoxDataTest, ObjectsAndStatesOfOwnerDrawnItemsFollowInsertDeleteMoveAndExchange)
{
    TForm* form = NewForm(200, 200);
    auto* list = new TStateListBox(form);
    list->SetParent(form);
    list->SetBounds(0, 0, 150, 180);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(16);
    // Five objects: four added now, the fifth inserted later.
    TObject objects[5];
    for (int i = 0; i < 4; ++i)
        list->Items().AddObject("p" + std::to_string(i), &objects[i]);
    // Rows 1 and 3 get states 1 and 2; only state 1 paints red, so state 2 shows that other values
    // stay green.
    list->SetState(1, 1);
    list->SetState(3, 2);
    // A marked row shows red, every other row green.
    list->OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState) {
        list->Canvas()->Brush.Color = list->State(index) == 1 ? clRed : clLime;
        list->Canvas()->FillRect(rect);
    };
    form->Show();
    Turn();

    // Checks each row's text, object and state, the colour painted 8 lines into its 16-pixel row
    // at x 20, and that LiveRecords equals the item count.
    auto expect = [&](const std::vector<std::string>& texts, const std::vector<TObject*>& objs,
                      const std::vector<int>& states) {
        ASSERT_EQ(list->Items().Count(), static_cast<int>(texts.size()));
        ui::test::TShownImage rows = ui::test::GrabListRows(list);
        for (int i = 0; i < list->Items().Count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list->Items().Strings(i), texts[static_cast<size_t>(i)]);
            EXPECT_EQ(list->Items().Objects(i), objs[static_cast<size_t>(i)]);
            EXPECT_EQ(list->State(i), states[static_cast<size_t>(i)]);
            EXPECT_EQ(rows.Color(20, list->ItemRect(i).Top + 8), states[static_cast<size_t>(i)] == 1 ? clRed : clLime);
        }
        EXPECT_EQ(list->LiveRecords, list->Items().Count());
    };
    expect({"p0", "p1", "p2", "p3"}, {&objects[0], &objects[1], &objects[2], &objects[3]}, {0, 1, 0, 2});

    // Inserting at 1 shifts the old rows 1 to 3 down by one together with their objects and
    // states.
    list->Items().InsertObject(1, "neu", &objects[4]);
    expect({"p0", "neu", "p1", "p2", "p3"}, {&objects[0], &objects[4], &objects[1], &objects[2], &objects[3]},
           {0, 0, 1, 0, 2});
    list->Items().Delete(0);
    expect({"neu", "p1", "p2", "p3"}, {&objects[4], &objects[1], &objects[2], &objects[3]}, {0, 1, 0, 2});
    // Move(1, 3) takes p1 out of "neu, p1, p2, p3" and puts it back at 3: "neu, p2, p3, p1", its
    // state 1 going with it.
    list->Items().Move(1, 3);
    expect({"neu", "p2", "p3", "p1"}, {&objects[4], &objects[2], &objects[3], &objects[1]}, {0, 0, 2, 1});
    // Exchange swaps rows 0 and 3 with their objects and states: p1 returns to the top still
    // marked.
    list->Items().Exchange(0, 3);
    expect({"p1", "p2", "p3", "neu"}, {&objects[1], &objects[2], &objects[3], &objects[4]}, {1, 0, 2, 0});
    // Replacing a text keeps the row's object and state.
    list->Items().SetStrings(0, "p1*");
    expect({"p1*", "p2", "p3", "neu"}, {&objects[1], &objects[2], &objects[3], &objects[4]}, {1, 0, 2, 0});

    // A new window for the list keeps texts, objects and states.
    list->RecreateWnd();
    Turn();
    expect({"p1*", "p2", "p3", "neu"}, {&objects[1], &objects[2], &objects[3], &objects[4]}, {1, 0, 2, 0});

    list->Items().Clear();
    // Clearing frees every record, and index 0 no longer exists.
    EXPECT_EQ(list->LiveRecords, 0);
    EXPECT_THROW(list->Items().Objects(0), EListError);
}

TEST_F(ListBoxDataTest, SelectionAndTheCurrentItemGoWithTheirItems)
{
    TForm* form = NewForm();
    auto* list = new TListBox(form);
    list->SetParent(form);
    list->SetMultiSelect(true);
    for (const char* s : {"a", "b", "c", "d"})
        list->Items().Add(s);
    list->SetSelected(1, true);
    // Row 1 ("b") is selected and row 2 ("c") current.
    list->SetItemIndex(2);
    // "x" at 0 pushes "b" to 2 and "c" to 3.
    list->Items().Insert(0, "x");
    EXPECT_TRUE(list->Selected(2));
    EXPECT_EQ(list->ItemIndex(), 3);
    // Move(2, 4) on "x, a, b, c, d": "b" comes out and goes to the end, "c" moves up to 2.
    list->Items().Move(2, 4);
    EXPECT_TRUE(list->Selected(4));
    EXPECT_EQ(list->ItemIndex(), 2);
    // Deleting the current row "c" leaves no current item; "b" stays the one selected row.
    list->Items().Delete(2);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->SelCount(), 1);
}

TEST_F(ListBoxDataTest, ASortedListPlacesNewItemsAndSortsTheOnesThereWithTheirData)
{
    TForm* form = NewForm();
    auto* list = new TListBox(form);
    list->SetParent(form);
    TObject b, a, c, d;
    list->Items().AddObject("Birke", &b);
    list->Items().AddObject("ahorn", &a);
    list->Items().AddObject("Czeder", &c);
    list->SetItemIndex(0);
    // Sorting ignores case: "ahorn" comes before "Birke" and "Czeder", and each object moves with
    // its text.
    list->SetSorted(true);
    EXPECT_EQ(list->Items().CommaText(), "ahorn,Birke,Czeder");
    EXPECT_EQ(list->Items().Objects(0), &a);
    EXPECT_EQ(list->Items().Objects(1), &b);
    // "Birke" was current at 0 and is current at its new place, 1.
    EXPECT_EQ(list->ItemIndex(), 1) << "the current item stays current";
    // In a sorted list AddObject inserts in order: "buche" comes after "Birke" and before
    // "Czeder", at 2, and returns that index.
    EXPECT_EQ(list->Items().AddObject("buche", &d), 2);
    EXPECT_EQ(list->Items().Objects(2), &d);
    form->Show();
    Turn();
    EXPECT_EQ(ui::test::ShownWidget(list).Items, (std::vector<std::string>{"ahorn", "Birke", "buche", "Czeder"}));
}

TEST_F(ListBoxDataTest, ColumnsIntegralHeightAndTabStopsShapeTheRows)
{
    TForm* form = NewForm(400, 300);
    auto* list = new TListBox(form);
    list->SetParent(form);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(16);
    list->SetIntegralHeight(true);
    list->SetBounds(0, 0, 303, 110);
    // Integral height cuts 110 down to whole rows: 6 * 16 = 96 plus 4, the largest such height not
    // above 110.
    EXPECT_EQ(list->Height(), 100) << "six whole rows and the border";
    list->SetIntegralHeight(false);
    list->SetHeight(110);
    EXPECT_EQ(list->Height(), 110);

    for (int i = 0; i < 20; ++i)
        list->Items().Add(std::to_string(i));
    list->SetColumns(3);
    form->Show();
    Turn();
    // Works out to 101 pixels per column.
    const int columnWidth = (303 + 3 - 3) / 3;
    EXPECT_EQ(list->ItemRect(0).Width(), columnWidth);
    int firstOfSecond = 1;
    // Finds the first item that is no longer in the first column.
    while (firstOfSecond < 20 && list->ItemRect(firstOfSecond).Left == list->ItemRect(0).Left)
        ++firstOfSecond;
    ASSERT_LT(firstOfSecond, 20) << "the rows flow into a second column";
    EXPECT_EQ(list->ItemRect(firstOfSecond).Left, list->ItemRect(0).Left + columnWidth);
    EXPECT_EQ(list->ItemRect(firstOfSecond).Top, list->ItemRect(0).Top);
    // A point 5 pixels into the second column near its top hits that column's first item.
    EXPECT_EQ(list->ItemAtPos({list->ItemRect(firstOfSecond).Left + 5, 5}, true), firstOfSecond);

    // Tab stops: a leading tab moves the text to the first stop.
    list->SetColumns(0);
    list->Items().Clear();
    list->Items().Add("\tX");
    list->Items().Add("X");
    list->SetTabWidth(40);
    Turn();
    TCanvas* canvas = list->Canvas();
    // Half the width of the 52 letters per 26, rounded: with 364 pixels, 364 / 26 = 14 and (14 +
    // 1) / 2 = 7; the tab width of 40 then counts quarters of that, 40 * 7 / 4 = 70.
    const int average = (canvas->TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    const int stop = 40 * average / 4;
    ui::test::TShownImage rows = ui::test::GrabListRows(list);
    // The leftmost column holding a black pixel in the row's 16 lines, or -1 when the row has no
    // black pixel.
    auto firstInk = [&](int row) {
        int y0 = list->ItemRect(row).Top;
        for (int x = 0; x < rows.Width; ++x)
            for (int y = y0; y < y0 + 16; ++y)
                if (rows.Color(x, y) == clBlack)
                    return x;
        return -1;
    };
    ASSERT_GE(firstInk(1), 0);
    EXPECT_LT(firstInk(1), 2 + stop);
    EXPECT_GE(firstInk(0), 2 + stop);
    // Row 0's text must start at the stop at the earliest and no later than the stop plus the
    // untabbed X's own offset and 2.
    EXPECT_LT(firstInk(0), 2 + stop + (firstInk(1) + 2));
}

} // namespace

namespace {

// "Ö" keeps its dots in a list's rows: in the toolkit's own rows, whose top
// line cut them off, and in the selected row with the focus that the program
// draws, whose focus frame was drawn over them.
TEST_F(ListBoxTest, ACapitalUmlautKeepsItsDots)
{
    struct Case {
        const char* What;
        TListBoxStyle Style;
        // The colour the row's text is drawn in: black in the toolkit's rows, the highlight text
        // colour in a selected row the program draws.
        TColor Text;
    };
    for (const Case& c : {Case{"the toolkit's rows", lbStandard, clBlack},
                          Case{"a row the program draws", lbOwnerDrawFixed, clHighlightText}}) {
        SCOPED_TRACE(c.What);
        TForm* form = NewForm();
        TListBox* list = NewList(form, c.Style, 0);
        // With 13-pixel rows a capital with dots above leaves little room at the top.
        list->SetItemHeight(13); // the picture list's
        list->Items().Add("O");
        list->Items().Add("\u00D6");
        form->Show();
        Turn();
        // Focus is needed so the selected owner-drawn row is drawn with its focus frame.
        list->SetFocus();
        Turn();
        std::vector<int> tops;
        for (int row = 0; row < 2; ++row) {
            // Only owner-drawn rows are selected; the toolkit's rows are compared unselected.
            if (c.Style != lbStandard)
                list->SetItemIndex(row); // selected, with the focus frame
            Turn();
            const TRect rect = list->ItemRect(row);
            // The distance from the row's top to the first line in the text colour, searched in
            // the row's first 20 columns.
            tops.push_back(FirstLineOfColour(ui::test::GrabListRows(list), rect.Top, rect.Bottom, rect.Left,
                                             rect.Left + 20, c.Text) -
                           rect.Top);
        }
        EXPECT_LT(tops[1], tops[0]) << "the dots show above the O";
        if (c.Style != lbStandard) {
            EXPECT_GT(tops[1], 0) << "the focus frame's line is left free";
        }
    }
}

} // namespace
