// The catalog's rules without a window: cells and the hit test, the
// navigation keys, the three ways of selecting and dropping the selection.

#include "catalog/CatalogGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CatalogGrid;

// 80 x 60 thumbnails with a 16-pixel file-name line: cells of 90 x 86.
TCatalogGeometry Grid(int clientWidth, int clientHeight, int count)
{
    TCatalogGeometry grid;
    // With a 16-pixel file-name line the cell is 90 x 86, and with none it is 90 x 70, so each
    // cell adds 10 pixels to each side of the thumbnail and the text line to the height.
    grid.InitCells(80, 60, 16);
    grid.Measure(clientWidth, clientHeight, count);
    return grid;
}

TEST(CatalogGridTest, AWidthOfExactlyFourCellsHasFourColumnsThatTheHitTestAgreesWith)
{
    // 360 is exactly four cells of 90, so nothing is left for a margin. Ten pictures in four
    // columns take three rows, which makes the paint box 258 high. A 200-pixel view holds 200/86 =
    // 2 whole rows per page.
    const TCatalogGeometry grid = Grid(360, 200, 10);
    EXPECT_EQ(grid.CellWidth, 90);
    EXPECT_EQ(grid.CellHeight, 86);
    EXPECT_EQ(grid.Columns, 4);
    EXPECT_EQ(grid.PageRows, 2);
    EXPECT_EQ(grid.Margin(), 0);
    EXPECT_EQ(grid.PaintBoxHeight, 3 * 86);
    // CalcRect takes the column first, then the row. Index 9 lies in row 9/4 = 2 and column 9%4 =
    // 1, which gives the rectangle from (90, 172) to (180, 258).
    EXPECT_EQ(grid.CalcRect(3, 1), Rect(270, 86, 360, 172));
    EXPECT_EQ(grid.CalcRectIndex(9), Rect(90, 172, 180, 258));

    // Every painted cell's corners hit that cell, and nothing right of the
    // fourth column hits a picture.
    for (int index = 0; index < 10; ++index) {
        const TRect cell = grid.CalcRectIndex(index);
        // Right and Bottom lie just outside the cell, so the last pixel inside is one less on each
        // axis.
        EXPECT_EQ(grid.GetItemIndex(cell.Left, cell.Top, 10), index);
        EXPECT_EQ(grid.GetItemIndex(cell.Right - 1, cell.Bottom - 1, 10), index);
    }
    EXPECT_EQ(grid.GetItemIndex(360, 10, 10), -1);
    // The point (200, 200) falls in column 200/90 = 2 and row 200/86 = 2. That is index 2*4+2 =
    // 10, which is not below the count of 10, so the checked lookup gives -1.
    EXPECT_EQ(grid.GetItemIndex(200, 200, 10), -1) << "the short last row has no third cell";
    EXPECT_EQ(grid.GetItemIndexWithOutCheck(200, 200), 10) << "a drop may aim past the last picture";
    // Negative coordinates are clamped to the first cell instead of giving -1.
    EXPECT_EQ(grid.GetItemIndexWithOutCheck(-5, -5), 0);
}

TEST(CatalogGridTest, SpareWidthIsSplitOnBothSides)
{
    // Four 90-pixel columns leave 40 of the 400 pixels spare, and half of them goes on each side.
    const TCatalogGeometry grid = Grid(400, 200, 10);
    EXPECT_EQ(grid.Columns, 4);
    EXPECT_EQ(grid.Margin(), 20);
    EXPECT_EQ(grid.CalcRect(0, 0).Left, 20);
    EXPECT_EQ(grid.GetItemIndex(19, 10, 10), -1);
    EXPECT_EQ(grid.GetItemIndex(20, 10, 10), 0);
    // At x = 379 the column is (379-20)/90 = 3. At x = 380 it would be column 4, outside the four
    // columns.
    EXPECT_EQ(grid.GetItemIndex(379, 10, 10), 3);
    EXPECT_EQ(grid.GetItemIndex(380, 10, 10), -1);
}

TEST(CatalogGridTest, AnAreaSmallerThanOneCellStillHasOneColumnAndRowAndScrollsSideways)
{
    TCatalogGeometry grid;
    // With no file-name line the cell is 90 x 70.
    grid.InitCells(80, 60, 0);
    // The client area of 50 x 30 is smaller than one cell but still gets one column and one row.
    // The paint box keeps the full cell width of 90, wider than the client, and holds three rows
    // of 70.
    EXPECT_TRUE(grid.Measure(50, 30, 3));
    EXPECT_EQ(grid.Columns, 1);
    EXPECT_EQ(grid.PageRows, 1);
    EXPECT_EQ(grid.PaintBoxWidth, 90);
    EXPECT_EQ(grid.PaintBoxHeight, 3 * 70);
    EXPECT_FALSE(grid.Measure(90, 70, 0));
    EXPECT_EQ(grid.PaintBoxHeight, 0) << "an empty show has no cells";
}

TEST(CatalogGridTest, ScrollingBringsACellIntoViewOnlyWhenItIsOutside)
{
    const TCatalogGeometry grid = Grid(360, 200, 40);
    // ScrollPositionFor takes a picture index, the current scroll position and the view height,
    // and returns the new position. Index 1 lies in row 0, which spans 0 to 86 and is inside the
    // view from 0 to 200, so the position stays at 0.
    EXPECT_EQ(grid.ScrollPositionFor(1, 0, 200), 0);
    // Index 8 is in row 2, which ends at 258. Scrolling just far enough for that bottom edge to
    // meet the bottom of the view gives 258 - 200 = 58.
    EXPECT_EQ(grid.ScrollPositionFor(8, 0, 200), 3 * 86 - 200) << "the third row ends below the view";
    // At position 300, row 0 lies above the view, so the position moves up to that row's top.
    EXPECT_EQ(grid.ScrollPositionFor(0, 300, 200), 0);
    // An index of -1 names no picture and leaves the position unchanged.
    EXPECT_EQ(grid.ScrollPositionFor(-1, 300, 200), 300);
    // The view from 100 to 300 starts in row 100/86 = 1 and reaches into row 3, so the row limit
    // is one past that row.
    EXPECT_EQ(grid.FirstRow(100), 1);
    EXPECT_EQ(grid.RowLimit(100, 200), 4);
}

TEST(CatalogGridTest, NavigationKeys)
{
    // Ten pictures in four columns: the last row holds 8 and 9 only.
    const struct {
        // Each row gives the key, the starting index, the rows per page and the index that should
        // result.
        TCatalogKey key;
        int from, pageRows, expected;
        const char* why;
    } table[] = {
        {ckLeft, 0, 1, 0, "nothing left of the first"},
        {ckLeft, 5, 1, 4, ""},
        {ckRight, 9, 1, 9, "nothing right of the last"},
        {ckRight, -1, 1, 1, "no current picture counts as the first"},
        {ckUp, 2, 1, 0, "above the first row is the first picture"},
        {ckUp, 6, 1, 2, ""},
        {ckDown, 6, 1, 9, "below the short row is the last picture"},
        {ckDown, 1, 1, 5, ""},
        {ckHome, 7, 1, 0, ""},
        {ckEnd, 2, 1, 9, ""},
        {ckPageUp, 9, 1, 5, ""},
        {ckPageUp, 5, 2, 1, "a page above the top stays in the column"},
        {ckPageDown, 1, 2, 9, "a whole page fits"},
        {ckPageDown, 0, 3, 8, "the short last row reaches column 0"},
        {ckPageDown, 5, 3, 9, "and column 1"},
        {ckPageDown, 6, 3, 9, "but not column 2: the last picture"},
        {ckPageDown, 9, 3, 9, "the last picture stays"},
    };
    // Every row uses ten pictures in four columns; only the page size varies between rows.
    for (const auto& row : table)
        EXPECT_EQ(NavigateKey(row.key, row.from, 10, 4, row.pageRows), row.expected)
            << "key " << int(row.key) << " from " << row.from << ": " << row.why;
    // A count of zero gives -1 whatever the key.
    EXPECT_EQ(NavigateKey(ckDown, 0, 0, 4, 1), -1) << "an empty show has nowhere to go";
}

TEST(CatalogGridTest, ADragNeedsFivePixelsOnOneAxis)
{
    // A move of 4 pixels on both axes, in either direction, stays below the threshold, while 5
    // pixels on a single axis is enough.
    EXPECT_FALSE(DragThresholdPassed({10, 10}, {14, 14}));
    EXPECT_FALSE(DragThresholdPassed({10, 10}, {6, 6}));
    EXPECT_TRUE(DragThresholdPassed({10, 10}, {15, 10}));
    EXPECT_TRUE(DragThresholdPassed({10, 10}, {10, 5}));
}

// Pictures as a row of flag words that can be reordered; each knows its
// original position.
class Pictures : public TCatalogDropList {
public:
    // Each item's name is its starting index, so Order and Selected spell the pictures as letters
    // from A in their original order.
    explicit Pictures(int count)
    {
        for (int i = 0; i < count; ++i)
            items_.push_back({i, 0});
    }
    int Count() const override { return static_cast<int>(items_.size()); }
    std::uint32_t& Flags(int index) override { return items_.at(index).flags; }
    // The target index counts positions in the list after the moved item has been taken out.
    void Move(int from, int to) override
    {
        const Item item = items_.at(from);
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, item);
    }
    std::string Order() const
    {
        std::string order;
        for (const Item& item : items_)
            order += static_cast<char>('A' + item.name);
        return order;
    }
    std::string Selected() const
    {
        std::string selected;
        for (const Item& item : items_)
            if (item.flags & pfSelected)
                selected += static_cast<char>('A' + item.name);
        return selected;
    }
    void Mark(std::initializer_list<int> selected)
    {
        for (int i : selected)
            items_.at(i).flags |= pfSelected;
    }
    bool AnyMoved() const
    {
        for (const Item& item : items_)
            if (item.flags & pfMoved)
                return true;
        return false;
    }

private:
    struct Item {
        int name;
        std::uint32_t flags;
    };
    // Flags returns a reference into this vector, so a reference held across a Move no longer
    // points to the same picture.
    std::vector<Item> items_;
};

TEST(CatalogGridTest, ClickShiftAndCtrlSelect)
{
    Pictures pictures(8);
    // The selection reads and writes only the pictures' flag words through the list interface.
    TCatalogSelection selection(pictures);
    bool currentChanged = false;

    // The arguments are the index, whether Shift is held, whether Ctrl is held, and an output flag
    // that tells whether the current picture changed.
    EXPECT_TRUE(selection.DoSelect(2, false, false, currentChanged));
    EXPECT_TRUE(currentChanged);
    EXPECT_EQ(pictures.Selected(), "C");

    selection.DoSelect(5, true, false, currentChanged);
    // Shift selects from the anchor at 2 through 5, so C to F are selected and the count is 4.
    EXPECT_EQ(pictures.Selected(), "CDEF") << "Shift selects from the anchor";
    EXPECT_EQ(selection.SelCount, 4);
    selection.DoSelect(0, true, false, currentChanged);
    EXPECT_EQ(pictures.Selected(), "ABC") << "the anchor stays while Shift is held";
    EXPECT_EQ(selection.ItemIndex, 0);

    // The first picture of a Ctrl gesture decides whether it selects.
    selection.CtrlSelectMode = -1;
    // Setting the mode to -1 starts a new Ctrl gesture. B is already selected, so this gesture
    // deselects: C loses its mark, and G, which was not selected, stays unselected.
    selection.DoSelect(1, false, true, currentChanged);
    selection.DoSelect(2, false, true, currentChanged);
    selection.DoSelect(6, false, true, currentChanged);
    EXPECT_EQ(pictures.Selected(), "A") << "B was selected, so the gesture deselects";
    // This gesture starts on an unselected G, so it selects, and both G and H are added.
    selection.CtrlSelectMode = -1;
    selection.DoSelect(6, false, true, currentChanged);
    selection.DoSelect(7, false, true, currentChanged);
    EXPECT_EQ(pictures.Selected(), "AGH");
    EXPECT_EQ(selection.SelCount, 3);

    selection.DoSelect(0, false, false, currentChanged);
    EXPECT_EQ(pictures.Selected(), "AGH") << "a press on a selected picture keeps the block for dragging";
    EXPECT_TRUE(selection.Select(0));
    EXPECT_EQ(pictures.Selected(), "A") << "the release narrows it";
    EXPECT_TRUE(selection.Select(-1));
    EXPECT_EQ(pictures.Selected(), "") << "a click on empty space deselects every picture";
    EXPECT_EQ(selection.SelCount, 0);
    EXPECT_FALSE(selection.DoSelect(-1, false, false, currentChanged));
}

TEST(CatalogGridTest, ChangedCellsAreMarkedForRedrawing)
{
    Pictures pictures(4);
    TCatalogSelection selection(pictures);
    bool currentChanged = false;
    selection.DoSelect(1, false, false, currentChanged);
    // Clearing the dirty bit on every picture isolates the marks made by the next selection.
    for (int i = 0; i < 4; ++i)
        pictures.Flags(i) &= ~pfDirty;
    selection.DoSelect(3, false, false, currentChanged);
    EXPECT_TRUE(pictures.Flags(1) & pfDirty) << "the old current picture";
    EXPECT_TRUE(pictures.Flags(3) & pfDirty) << "the new one";
    EXPECT_FALSE(pictures.Flags(0) & pfDirty);
    // Picture 3 is already the current and selected picture, so nothing changes and SelectItem
    // reports false.
    EXPECT_FALSE(selection.SelectItem(3, true, true)) << "no change, nothing to redraw";
}

TEST(CatalogGridTest, CommandsNeverActOnACurrentPictureThatCtrlDeselected)
{
    Pictures pictures(6);
    TCatalogSelection selection(pictures);
    bool currentChanged = false;
    selection.DoSelect(1, false, false, currentChanged);
    selection.CtrlSelectMode = -1;
    // Ctrl adds E to B. With two pictures selected, CommandIndex gives the current one, 4.
    selection.DoSelect(4, false, true, currentChanged);
    EXPECT_EQ(selection.CommandIndex(), 4);
    selection.CtrlSelectMode = -1;
    selection.DoSelect(4, false, true, currentChanged);
    EXPECT_EQ(selection.ItemIndex, 4) << "the current picture stays where the click was";
    EXPECT_EQ(pictures.Selected(), "B");
    EXPECT_EQ(selection.CommandIndex(), 1) << "the one selected picture, not the deselected current one";
    selection.CtrlSelectMode = -1;
    selection.DoSelect(1, false, true, currentChanged);
    EXPECT_EQ(selection.CommandIndex(), -1) << "with nothing selected nothing is acted on";
}

TEST(CatalogGridTest, SelectAllInvertAndValidate)
{
    Pictures pictures(5);
    TCatalogSelection selection(pictures);
    // A second SelectAll changes no flag and reports false.
    EXPECT_TRUE(selection.SelectAll(true));
    EXPECT_EQ(selection.SelCount, 5);
    EXPECT_FALSE(selection.SelectAll(true));
    // Select(3) narrows the selection to D alone, so inverting it selects the other four.
    selection.Select(3);
    selection.InvertSelection();
    EXPECT_EQ(pictures.Selected(), "ABCE");
    EXPECT_EQ(selection.SelCount, 4);

    // An ItemIndex of 9 lies past the five pictures, and a SelCount of 0 disagrees with the four
    // selected flags. Validation pulls the current picture back to the last index, 4, and leaves
    // only that picture selected.
    selection.ItemIndex = 9;
    selection.SelCount = 0;
    selection.ValidateSelection();
    EXPECT_EQ(selection.ItemIndex, 4);
    EXPECT_EQ(pictures.Selected(), "E");
    EXPECT_EQ(selection.SelCount, 1);
}

TEST(CatalogGridTest, DroppingMovesTheSelectionInItsOrder)
{
    const struct {
        // The target is a position in the original order; low and high bound the cells that must
        // be redrawn; current is the new current index.
        std::initializer_list<int> selected;
        int target;
        const char* order;
        int low, high, current;
        const char* why;
    } table[] = {
        {{1, 3}, 5, "ACEBD", 1, 4, 4, "after the last picture"},
        {{1, 3}, 9, "ACEBD", 1, 4, 4, "far past the last picture"},
        {{1, 2}, 2, "ABCDE", 1, 2, 2, "onto the selected block: it stays together"},
        {{1, 2}, 1, "ABCDE", 1, 2, 1, "onto the block's first picture: not reversed"},
        {{2, 3}, 0, "CDABE", 0, 3, 3, "backwards"},
        {{1, 3}, 0, "BDACE", 0, 3, 3, "before the first picture"},
        {{0, 4}, 2, "BAECD", 0, 4, 4, "from both sides into the middle"},
        {{}, 3, "ABCDE", 3, -1, 3, "nothing selected moves nothing"},
    };
    // Each row starts from five fresh pictures in the order ABCDE.
    for (const auto& row : table) {
        Pictures pictures(5);
        pictures.Mark(row.selected);
        const TDropResult result = ProcessDrop(pictures, row.target);
        EXPECT_EQ(pictures.Order(), row.order) << row.why;
        EXPECT_EQ(result.Low, row.low) << row.why;
        EXPECT_EQ(result.High, row.high) << row.why;
        EXPECT_EQ(result.NewItemIndex, row.current) << row.why;
        // The moved mark is working state used during the drop, and no picture keeps it
        // afterwards.
        EXPECT_FALSE(pictures.AnyMoved()) << row.why;
        // In the row with nothing selected, Low is 3 and High is -1, so no cell is checked. The i
        // >= 0 test keeps a negative Low from reaching Flags.
        for (int i = result.Low; i >= 0 && i <= result.High; ++i)
            EXPECT_TRUE(pictures.Flags(i) & pfDirty) << row.why << " cell " << i;
    }
    Pictures pictures(3);
    pictures.Mark({0});
    // A target of -1 means there is no drop position, so even a selected picture stays where it
    // is.
    EXPECT_FALSE(ProcessDrop(pictures, -1).Moved) << "no drop position";
    EXPECT_EQ(pictures.Order(), "ABC");
}

} // namespace
