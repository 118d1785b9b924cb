// The catalog window over the main window's picture list, on the offscreen
// platform: what it takes over and gives back, the mouse and the keys, the
// sort drag, thumbnails arriving, and the commands on the selection.

#include "catalog/CatalogUnit.h"

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "editor/app/Config.h"
#include "editor/app/EditorHost.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/editor/MainWindowFixture.h"
#include "tests/editor/ShippedHelp.h"
#include "tests/support/ScopedGlobal.h"
#include "widgets/DropSource.h"
#include "widgets/FileLbl.h"
#include "widgets/KSCtrls.h"
#include "widgets/KSSwitch.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace CatalogGrid;

// CatalogSortMode is saved before the base SetUp and restored after the base TearDown, because
// tests change it.
class CatalogFormTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        savedSortMode_ = CatalogUnit::CatalogSortMode;
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        CatalogUnit::CatalogSortMode = savedSortMode_;
    }

    // Pictures "1.jpg" ... "N.jpg" in the scratch folder, real JPEGs when asked.
    void AddPictures(int count, bool real = false)
    {
        std::vector<std::string> files;
        for (int i = 1; i <= count; ++i) {
            const std::string file = Scratch.Path(std::to_string(i) + ".jpg");
            if (real) {
                TBitmap bitmap(160, 120, pf24bit);
                // Each picture gets its own fill colour: picture 1 gets 0x203040 and picture 2
                // gets 0x406080. The grid test looks for these colours again.
                bitmap.Canvas().Brush.Color = static_cast<TColor>(i * 0x203040);
                bitmap.Canvas().FillRect(Rect(0, 0, 160, 120));
                TJPEGImage jpeg;
                jpeg.Assign(&bitmap);
                jpeg.SaveToFile(file);
            }
            files.push_back(file);
        }
        // The pictures are added in one call with no questions. The files need to exist only when
        // real JPEGs are wanted.
        Form->AddPictureFiles(files, false);
    }
    // Opens the catalog and runs Body in it, then closes it.
    void WithCatalog(const std::function<void(TCatalogForm&)>& body)
    {
        // The catalog is sized to 600 × 440 and the grid is measured before body runs. Column
        // counts and cell positions in the tests depend on that size. The catalog is live only
        // during body.
        Form->OnCatalogShown = [&](TCatalogForm& catalog) {
            catalog.Show();
            catalog.SetBounds(0, 0, 600, 440);
            Application->ProcessMessages();
            catalog.CatalogPanelResize();
            body(catalog);
        };
        Form->CatalogClick(nullptr);
    }
    static void WaitForLoader(TCatalogForm& catalog)
    {
        // The loader runs on another thread. CheckSynchronize runs the calls it queued for this
        // thread, waiting up to 10 ms each time, and a last call with 0 delivers whatever was
        // queued as the loader finished.
        while (catalog.Loader && !catalog.Loader->Finished())
            rtl::CheckSynchronize(10);
        rtl::CheckSynchronize(0);
    }
    // A click at the middle of a picture's cell, in the scroll box's window.
    static TPoint CellCentre(TCatalogForm& catalog, int index)
    {
        // Cell rectangles are in paint-box coordinates. Adding the paint box's offset, whose Top
        // is negative once scrolled, gives a point in the scroll box's window.
        const TRect cell = catalog.Grid.CalcRectIndex(index);
        return {catalog.CatalogPaintBox->Left() + (cell.Left + cell.Right) / 2,
                catalog.CatalogPaintBox->Top() + (cell.Top + cell.Bottom) / 2};
    }
    // Input to the scroll box's window, handled before the next step.
    static void Mouse(TWinControl* control, ui::test::TMouseAction action, TPoint at, TMouseButton button,
                      TShiftState state)
    {
        ui::test::SendMouse(control, action, at, button, state);
        Application->ProcessMessages();
    }
    static void Move(TWinControl* control, TPoint at, TShiftState state)
    {
        ui::test::MoveMouse(control, at, state);
        Application->ProcessMessages();
    }
    static void Key(TWinControl* control, ui::test::TKeyAction action, ui::test::TKey key,
                    ui::test::TKeyModifiers modifiers = {})
    {
        ui::test::SendKey(control, action, key, modifiers);
        Application->ProcessMessages();
    }
    static void Click(TCatalogForm& catalog, TPoint at, TShiftState keys = {})
    {
        // The press carries ssLeft in its shift state, and the release carries only the keys, as a
        // real button release would.
        TShiftState down = keys;
        down.Include(ssLeft);
        Mouse(catalog.ScrollBox, ui::test::TMouseAction::Press, at, mbLeft, down);
        Mouse(catalog.ScrollBox, ui::test::TMouseAction::Release, at, mbLeft, keys);
    }
    std::string Selected(TCatalogForm& catalog) const
    {
        std::string selected;
        // The indices of the selected pictures are joined into one string, e.g. "14" for pictures
        // 1 and 4. This reads unambiguously only while there are at most ten pictures.
        for (int i = 0; i < catalog.PicCount(); ++i)
            if (PicInfoUnit::GetPicInfoObject(i)->Flags & pfSelected)
                selected += std::to_string(i);
        return selected;
    }
    std::string ListOrder() const
    {
        std::string order;
        for (int i = 0; i < Form->PicCount(); ++i) {
            const std::string& name = Form->GetPicInfoObject(i)->FileName;
            // Keeps the name between the last "/" and ".jpg". For "/s/3.jpg", rfind gives 2 and
            // size is 8, so substr(3, 1) gives "3".
            order += name.substr(name.rfind('/') + 1, name.size() - name.rfind('/') - 5);
        }
        return order;
    }

private:
    bool savedSortMode_ = true;
};

// With no pictures, the current index is -1, the grid has no height, and the editing controls are
// off. The loader still runs with a count of 0. The access method is switched to the catalog only
// while the catalog is open.
TEST_F(CatalogFormTest, AnEmptyShowHasNoCellsAndNothingToShow)
{
    WithCatalog([&](TCatalogForm& catalog) {
        EXPECT_EQ(catalog.PicCount(), 0);
        EXPECT_EQ(catalog.ItemIndex(), -1);
        EXPECT_EQ(catalog.Grid.PaintBoxHeight, 0);
        EXPECT_EQ(catalog.FileNameLabel->FileName(), "keine");
        EXPECT_FALSE(catalog.CommentMemo->Enabled());
        EXPECT_FALSE(catalog.ShowInVisteloCheck->Enabled());
        WaitForLoader(catalog);
        EXPECT_EQ(catalog.Loader->PictureCount, 0);
        EXPECT_EQ(PicInfoUnit::PicInfoAccessMethod, paCatalogPicListBoxPicTag);
    });
    EXPECT_EQ(PicInfoUnit::PicInfoAccessMethod, paPicListBox);
}

// The list's current index 4 and its selection 1 and 4 carry over into the catalog. A click on 2
// selects only 2, and Shift+click on 5 extends from 2 to give 2 to 5. Closing hands back index 5
// and that selection.
TEST_F(CatalogFormTest, TheSelectionIsTakenOverAndGivenBack)
{
    AddPictures(6);
    for (int i = 0; i < 6; ++i)
        Form->PicListBox->SetSelected(i, false);
    Form->PicListBox->SetItemIndex(4);
    Form->PicListBox->SetSelected(1, true);
    Form->PicListBox->SetSelected(4, true);
    WithCatalog([&](TCatalogForm& catalog) {
        EXPECT_EQ(catalog.ItemIndex(), 4);
        EXPECT_EQ(Selected(catalog), "14");
        EXPECT_EQ(catalog.SelCount(), 2);
        EXPECT_EQ(catalog.FileNameLabel->FileName(), "2 Bilder markiert");

        Click(catalog, CellCentre(catalog, 2));
        EXPECT_EQ(Selected(catalog), "2");
        EXPECT_EQ(catalog.ItemIndex(), 2);
        Click(catalog, CellCentre(catalog, 5), TShiftState{ssShift});
        EXPECT_EQ(Selected(catalog), "2345");
        EXPECT_EQ(catalog.StatusBar->SimpleText(), Scratch.Path("6.jpg"));
    });
    EXPECT_EQ(Form->PicListBox->ItemIndex(), 5);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Form->PicListBox->Selected(i), i >= 2) << i;
}

// Closing hands the pictures back to the list in one go: told of them one
// by one, the list read all its rows again for every picture, and closing
// over ten thousand pictures froze the editor for seconds.
TEST_F(CatalogFormTest, ClosingReadsThePictureListAgainOnceNotPerPicture)
{
    // Row reads are counted from just before closing until after it. Fewer than 10 reads for 300
    // pictures rules out reading the rows once per picture.
    AddPictures(300);
    std::optional<ui::test::TListRowReads> reads;
    WithCatalog([&](TCatalogForm& catalog) {
        catalog.SelectAllClick();
        reads.emplace(Form->PicListBox);
    });
    ASSERT_TRUE(reads);
    EXPECT_LT(reads->Count(), 10) << "rows read again per picture";
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(Form->PicListBox->Selected(i)) << i;
}

// Adding many pictures (a folder of them) tells the list once as well:
// item by item, a folder of ten thousand pictures froze the editor.
TEST_F(CatalogFormTest, AddingManyPicturesReadsThePictureListAgainOnce)
{
    // The files are never created, because adding only records their names.
    std::vector<std::string> files;
    for (int i = 1; i <= 300; ++i)
        files.push_back(Scratch.Path(std::to_string(i) + ".jpg"));
    int count = 0;
    {
        ui::test::TListRowReads reads(Form->PicListBox);
        Form->AddPictureFiles(files, false);
        count = reads.Count();
    }
    EXPECT_LT(count, 10) << "rows read again per picture";
    ASSERT_EQ(Form->PicListBox->Items().Count(), 300);
    EXPECT_EQ(Form->GetPicInfoObject(299)->FileName, files[299]);
}

// Three pictures in four columns leave cell 3 empty. A click there, and a click below the row,
// each clear the whole selection.
TEST_F(CatalogFormTest, AClickOnEmptySpaceDeselectsEveryPicture)
{
    AddPictures(3);
    WithCatalog([&](TCatalogForm& catalog) {
        ASSERT_EQ(catalog.Grid.Columns, 4) << "one row with room after it";
        Click(catalog, CellCentre(catalog, 1));
        Click(catalog, CellCentre(catalog, 3));
        EXPECT_EQ(Selected(catalog), "");
        Click(catalog, CellCentre(catalog, 1));
        Click(catalog, {catalog.CatalogPaintBox->Left() + 5, catalog.Grid.CellHeight + 20});
        EXPECT_EQ(Selected(catalog), "");
        EXPECT_EQ(catalog.FileNameLabel->FileName(), "keine") << "nothing to edit";
    });
}

TEST_F(CatalogFormTest, KeysMoveThroughTheGrid)
{
    AddPictures(10);
    WithCatalog([&](TCatalogForm& catalog) {
        // End goes to 9 and Home to 0. Down moves one row, which is `columns` pictures.
        // Shift+Right then extends the selection to the next picture.
        const int columns = catalog.Grid.Columns;
        ASSERT_GT(columns, 1);
        catalog.KeyMemo->SetFocus();
        Application->ProcessMessages();
        Key(catalog.KeyMemo, ui::test::TKeyAction::Press, ui::test::TKey::End);
        EXPECT_EQ(catalog.ItemIndex(), 9);
        Key(catalog.KeyMemo, ui::test::TKeyAction::Press, ui::test::TKey::Home);
        EXPECT_EQ(catalog.ItemIndex(), 0);
        Key(catalog.KeyMemo, ui::test::TKeyAction::Press, ui::test::TKey::Down);
        EXPECT_EQ(catalog.ItemIndex(), columns);
        Key(catalog.KeyMemo, ui::test::TKeyAction::Press, ui::test::TKey::Right,
            ui::test::TKeyModifiers{ui::test::kmShift});
        EXPECT_EQ(Selected(catalog), std::to_string(columns) + std::to_string(columns + 1));
    });
}

TEST_F(CatalogFormTest, TheGridScrollsToTheCurrentPicture)
{
    AddPictures(60);
    WithCatalog([&](TCatalogForm& catalog) {
        catalog.KeyMemo->SetFocus();
        Application->ProcessMessages();
        Key(catalog.KeyMemo, ui::test::TKeyAction::Press, ui::test::TKey::End);
        // After End, the last cell's bottom lies within position + view height. The paint box has
        // moved up by exactly the scroll position. Home scrolls back to 0.
        const int position = catalog.ScrollBox->VertScrollBar().Position();
        const TRect last = catalog.Grid.CalcRectIndex(59);
        const int view = catalog.ScrollBox->ClientRect().Height();
        EXPECT_GT(position, 0);
        EXPECT_GE(position + view, last.Bottom) << "the last row is in view";
        EXPECT_EQ(catalog.CatalogPaintBox->Top(), -position);
        Key(catalog.KeyMemo, ui::test::TKeyAction::Press, ui::test::TKey::Home);
        EXPECT_EQ(catalog.ScrollBox->VertScrollBar().Position(), 0);
    });
}

// The list takes the catalog's current picture over and shows it: it used
// to select the last of many pictures but stay at its first rows.
TEST_F(CatalogFormTest, ClosingScrollsThePictureListToTheCurrentPicture)
{
    AddPictures(300);
    // The main window is shown, so the list has a real client height for the visible-row check.
    Form->Show();
    Application->ProcessMessages();
    WithCatalog([&](TCatalogForm& catalog) {
        catalog.KeyMemo->SetFocus();
        Application->ProcessMessages();
        Key(catalog.KeyMemo, ui::test::TKeyAction::Press, ui::test::TKey::End);
        ASSERT_EQ(catalog.ItemIndex(), 299);
    });
    Application->ProcessMessages();
    TSymbolCheckListBox& list = *Form->PicListBox;
    ASSERT_EQ(list.ItemIndex(), 299);
    const TRect row = list.ItemRect(299);
    EXPECT_GT(list.TopIndex(), 0);
    EXPECT_GE(row.Top, 0);
    EXPECT_LE(row.Bottom, list.ClientHeight()) << "the current picture's row is in view";
    Form->Hide();
}

// Pictures 0 and 2 are selected and dragged. A move of 2 pixels starts nothing, and 10 pixels
// starts the drag. Dropping on the empty cell 5 puts the selection after the last picture. Files
// 2, 4 and 5 stay in front, then 1 and 3 follow, giving "24513", and the selection moves along to
// indices 3 and 4.
TEST_F(CatalogFormTest, ADragInSortModeMovesTheSelectionAfterTheLastPicture)
{
    AddPictures(5);
    CatalogUnit::CatalogSortMode = true;
    WithCatalog([&](TCatalogForm& catalog) {
        Click(catalog, CellCentre(catalog, 0));
        Click(catalog, CellCentre(catalog, 2), TShiftState{ssCtrl});
        ASSERT_EQ(Selected(catalog), "02");
        const TPoint from = CellCentre(catalog, 2);
        // The empty cell after the last picture.
        ASSERT_EQ(catalog.Grid.Columns, 4);
        const TPoint to = CellCentre(catalog, 5);
        Mouse(catalog.ScrollBox, ui::test::TMouseAction::Press, from, mbLeft, TShiftState{ssLeft});
        Move(catalog.ScrollBox, {from.X + 2, from.Y}, TShiftState{ssLeft});
        EXPECT_FALSE(catalog.Dragging) << "within 5 pixels no drag begins";
        Move(catalog.ScrollBox, {from.X + 10, from.Y}, TShiftState{ssLeft});
        EXPECT_TRUE(catalog.Dragging);
        Move(catalog.ScrollBox, to, TShiftState{ssLeft});
        EXPECT_EQ(catalog.DropTarget, 5);
        Mouse(catalog.ScrollBox, ui::test::TMouseAction::Release, to, mbLeft, {});
        EXPECT_FALSE(catalog.Dragging);
        EXPECT_EQ(catalog.DropTarget, -1);
        EXPECT_EQ(ListOrder(), "24513");
        EXPECT_EQ(Selected(catalog), "34");
    });
    // Row 4's text is rebuilt from its new index and the moved file.
    EXPECT_EQ(Form->PicListBox->Items().Strings(4), TAAForm::ListItemText(4, Scratch.Path("3.jpg")));
}

TEST_F(CatalogFormTest, ThumbnailsArriveFromTheLoader)
{
    // Three readable JPEGs and one missing file. The readable ones get 80 × 60 thumbnails. The
    // missing one has none but is flagged as tried.
    AddPictures(3, true);
    Form->AddPictureFiles({Scratch.Path("missing.jpg")}, false);
    WithCatalog([&](TCatalogForm& catalog) {
        WaitForLoader(catalog);
        for (int i = 0; i < 3; ++i) {
            const TPicInfoObject* picture = PicInfoUnit::GetPicInfoObject(i);
            ASSERT_NE(picture->Thumbnail.GetThumbnail(), nullptr) << i;
            EXPECT_EQ(picture->Thumbnail.GetThumbnail()->Width(), 80);
            EXPECT_EQ(picture->Thumbnail.GetThumbnail()->Height(), 60);
        }
        const TPicInfoObject* missing = PicInfoUnit::GetPicInfoObject(3);
        EXPECT_EQ(missing->Thumbnail.GetThumbnail(), nullptr);
        EXPECT_TRUE(missing->Flags & pfThumbTried);
        // A redraw of every cell releases the decoded thumbnails again.
        catalog.ForceDrawThumbnails();
        catalog.PartialRedraw();
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(PicInfoUnit::GetPicInfoObject(i)->Flags & pfDirty) << i;
    });
}

TEST_F(CatalogFormTest, TheGridShowsEachThumbnailInItsCellAndTheSelectionAroundIt)
{
    AddPictures(2, true);
    Form->AddPictureFiles({Scratch.Path("missing.jpg")}, false);
    WithCatalog([&](TCatalogForm& catalog) {
        Click(catalog, CellCentre(catalog, 1));
        WaitForLoader(catalog);
        catalog.InvalidateGrid();
        Application->ProcessMessages();
        const ui::test::TShownImage shown = ui::test::GrabScreen(&catalog);
        ASSERT_FALSE(shown.Empty());
        // The scroll box's origin is taken in the form's client coordinates, which match the
        // grabbed image of the form.
        const TPoint box = catalog.ScreenToClient(catalog.ScrollBox->ClientToScreen({0, 0}));
        // A tolerance of 12 per channel allows for JPEG error in the thumbnail colours.
        const auto near = [](TColor a, TColor b) {
            return std::abs(GetRValue(a) - GetRValue(b)) < 12 && std::abs(GetGValue(a) - GetGValue(b)) < 12 &&
                std::abs(GetBValue(a) - GetBValue(b)) < 12;
        };
        for (int i = 0; i < 2; ++i) {
            const TRect cell = catalog.Grid.CalcRectIndex(i);
            const int x = box.X + catalog.CatalogPaintBox->Left() + cell.Left;
            const int y = box.Y + catalog.CatalogPaintBox->Top() + cell.Top;
            // The middle of the thumbnail, above the file name.
            const TColor middle = shown.Color(x + catalog.Grid.CellWidth / 2, y + 35);
            EXPECT_TRUE(near(middle, static_cast<TColor>((i + 1) * 0x203040))) << i << ": " << std::hex << middle;
            // Between the frame and the focus frame: the selection's colour.
            const TColor edge = shown.Color(x + 3, y + 35);
            EXPECT_EQ(edge, ColorToRGB(i == 1 ? clHighlight : clBtnFace)) << i;
        }
        // The picture that cannot be read: the crossed box, black on its diagonal.
        const TRect cell = catalog.Grid.CalcRectIndex(2);
        const int x = box.X + catalog.CatalogPaintBox->Left() + cell.Left + 5;
        const int y = box.Y + catalog.CatalogPaintBox->Top() + cell.Top + 5;
        // The crossed box starts 5 pixels into the cell, and its diagonal runs at a slope of
        // 59/79. At x + 30 that gives y + 22 (1770 / 79 in integer division), a pixel on the black
        // line.
        EXPECT_EQ(shown.Color(x + 30, y + 30 * 59 / 79), ColorToRGB(clBlack));
    });
}

TEST_F(CatalogFormTest, EditsNeverLandOnAPictureCtrlDeselected)
{
    AddPictures(4);
    WithCatalog([&](TCatalogForm& catalog) {
        Click(catalog, CellCentre(catalog, 1));
        Click(catalog, CellCentre(catalog, 3), TShiftState{ssCtrl});
        // The second Ctrl+click deselects 3 again but leaves it current. Commands then fall back
        // to picture 1, the only selected one, so the comment lands on 1 and 3 keeps none.
        Click(catalog, CellCentre(catalog, 3), TShiftState{ssCtrl});
        ASSERT_EQ(catalog.ItemIndex(), 3);
        ASSERT_EQ(Selected(catalog), "1");
        EXPECT_EQ(catalog.CommandIndex(), 1);
        EXPECT_EQ(PicInfoUnit::PicItemIndex(), 1) << "the access layer asks the same";
        catalog.CommentMemo->SetText("am Strand");
        EXPECT_EQ(PicInfoUnit::GetPicInfoObject(1)->Comments, "am Strand");
        EXPECT_EQ(PicInfoUnit::GetPicInfoObject(3)->Comments, "");
    });
}

TEST_F(CatalogFormTest, DeleteRemovesTheSelectedPicturesFromTheList)
{
    AddPictures(5);
    WithCatalog([&](TCatalogForm& catalog) {
        Click(catalog, CellCentre(catalog, 1));
        Click(catalog, CellCentre(catalog, 3), TShiftState{ssCtrl});
        catalog.KeyMemo->SetFocus();
        Application->ProcessMessages();
        // The delete is handled on key release. Pictures 1 and 3 go, leaving files 1, 3 and 5.
        Key(catalog.KeyMemo, ui::test::TKeyAction::Release, ui::test::TKey::Delete);
        EXPECT_EQ(catalog.PicCount(), 3);
        EXPECT_EQ(catalog.SelCount(), 1);
        EXPECT_EQ(catalog.ItemIndex(), 2);
    });
    EXPECT_EQ(ListOrder(), "135");
}

TEST_F(CatalogFormTest, WallpaperWithoutAPictureSaysWhatToDo)
{
    AddPictures(2);
    WithCatalog([&](TCatalogForm& catalog) {
        // Select(-1) leaves no current picture, so the wallpaper command can only show its
        // message.
        catalog.Selection.Select(-1);
        catalog.WallpaperClick();
        ASSERT_FALSE(ui::RecordedDialogs().empty());
        EXPECT_EQ(ui::RecordedDialogs().back().Request.Text,
                  "Sie müssen ein Bild auswählen, dass Sie als Windows Hintergrundbild verwenden möchten.");
    });
}

TEST_F(CatalogFormTest, SearchingNeedsPicturesAndItsResultsASearch)
{
    // With no pictures, search is off. With pictures it is on and bound to Ctrl+F, while results
    // stay off until a search has run.
    WithCatalog([&](TCatalogForm& catalog) {
        catalog.EnableMenus();
        EXPECT_FALSE(catalog.SearchItem->Enabled);
    });
    AddPictures(2);
    WithCatalog([&](TCatalogForm& catalog) {
        catalog.EnableMenus();
        EXPECT_TRUE(catalog.SearchItem->Enabled);
        EXPECT_EQ(catalog.SearchItem->ShortCut, ShortCut('F', {ssCtrl})) << "Ctrl+F searches";
        EXPECT_FALSE(catalog.SearchResultsItem->Enabled) << "no search has run";
    });
}

TEST_F(CatalogFormTest, OutsideSortModePicturesDragOutAsFilesAndAMoveTakesThemOffTheList)
{
    const bool dragFilenames = Setup::DragFilenames;
    // DragFilenames is set by hand and put back at the end of the test.
    Setup::DragFilenames = true;
    CatalogUnit::CatalogSortMode = false;
    AddPictures(5);
    const struct {
        const char* name;
        DWORD effect;
        const char* order;
    } cases[] = {
        {"copied", DROPEFFECT_COPY, "12345"},
        {"moved", DROPEFFECT_MOVE, "135"},
    };
    // The copy case runs first and leaves the list whole. The move case then starts from all five
    // pictures and removes 2 and 4, giving "135".
    for (const auto& c : cases) {
        std::vector<std::string> carried;
        WithCatalog([&](TCatalogForm& catalog) {
            Click(catalog, CellCentre(catalog, 1));
            Click(catalog, CellCentre(catalog, 3), TShiftState{ssCtrl});
            // The drag driver stands in for the drag loop. It records the files offered, checks
            // that a drag is under way, and ends the drag outside with the case's effect.
            ui::SetDragDriver([&](ui::TDragLoop& loop) {
                for (int i = 0; i < catalog.DropFileSource->Files().Count(); ++i)
                    carried.push_back(catalog.DropFileSource->Files().Strings(i));
                EXPECT_TRUE(catalog.Dragging) << c.name;
                loop.DroppedOutside(c.effect);
            });
            const TPoint from = CellCentre(catalog, 3);
            Mouse(catalog.ScrollBox, ui::test::TMouseAction::Press, from, mbLeft, TShiftState{ssLeft});
            // A move of 8 pixels passes the 5-pixel threshold. With sort mode off, the drag leaves
            // as files.
            Move(catalog.ScrollBox, {from.X + 8, from.Y}, TShiftState{ssLeft});
            // The driver is removed, so later drags are not caught by it.
            ui::SetDragDriver(nullptr);
            Mouse(catalog.ScrollBox, ui::test::TMouseAction::Release, {from.X + 8, from.Y}, mbLeft, {});
            EXPECT_FALSE(catalog.Dragging) << c.name;
        });
        EXPECT_EQ(carried, (std::vector<std::string>{Scratch.Path("2.jpg"), Scratch.Path("4.jpg")})) << c.name;
        EXPECT_EQ(ListOrder(), c.order) << c.name;
    }
    Setup::DragFilenames = dragFilenames;
}

TEST_F(CatalogFormTest, FilesDroppedFromAnotherProgramJoinTheList)
{
    AddPictures(2);
    const std::string dropped = Scratch.Path("9.jpg");
    WithCatalog([&](TCatalogForm& catalog) {
        // Another program's drag of "9.jpg" is accepted as a copy. The dropped file joins the end
        // of the list ("129"), not the cell it was dropped on. Three pictures still fit one row,
        // so the grid is measured again to one cell's height.
        ui::test::TForeignDrag drag(catalog.ScrollBox, {{dropped}, {}});
        EXPECT_TRUE(drag.Enter(CellCentre(catalog, 0), DROPEFFECT_COPY).Accepted);
        drag.Drop(CellCentre(catalog, 0), DROPEFFECT_COPY);
        Application->ProcessMessages();
        EXPECT_EQ(catalog.PicCount(), 3);
        EXPECT_EQ(catalog.Grid.PaintBoxHeight, catalog.Grid.CellHeight) << "measured again";
    });
    EXPECT_EQ(ListOrder(), "129");
}

// A catalog over a show with a host that plays the options dialog.
class CatalogSettingsTest : public ::testing::Test, public TCatalogHost {
protected:
    // Three real 120 × 90 JPEGs go into a show. Catalog access is pointed at that show, and
    // TearDown restores the access method and the three catalog settings.
    void SetUp() override
    {
        ui::EnsurePlatform();
        saved_ = {Setup::CatalogThumbWidth, Setup::CatalogThumbHeight, Setup::CatalogShowFilename};
        for (int i = 0; i < 3; ++i) {
            TPicInfoObject entry;
            entry.FileName = Scratch.Path(std::to_string(i) + ".jpg");
            TBitmap bitmap(120, 90, pf24bit);
            TJPEGImage jpeg;
            jpeg.Assign(&bitmap);
            jpeg.SaveToFile(entry.FileName);
            show_.AddDia(entry);
        }
        method_ = PicInfoUnit::PicInfoAccessMethod;
        PicInfoUnit::PicInfoAccessMethod = paCatalogVistelo;
        PicInfoUnit::AccessVistelo = &show_;
    }
    void TearDown() override
    {
        PicInfoUnit::PicInfoAccessMethod = method_;
        PicInfoUnit::AccessVistelo = nullptr;
        Setup::CatalogThumbWidth = saved_.width;
        Setup::CatalogThumbHeight = saved_.height;
        Setup::CatalogShowFilename = saved_.names;
    }

    int StartIndex() override { return 0; }
    bool StartSelected(int) override { return false; }
    // Only the options command is answered. It runs Options, which changes the Setup values the
    // way the dialog would.
    void Run(TCatalogCommand command, TCatalogForm&) override
    {
        if (command == ccCatalogOptions && Options)
            Options();
    }
    void MovePicture(int, int) override { }
    void PicturesMoved(int, int) override { }
    void AddFiles(const std::vector<std::string>&) override { }
    void Leave(TCatalogForm&) override { }
    bool AnimateLogo() override { return false; }

    static void WaitForLoader(TCatalogForm& catalog)
    {
        while (catalog.Loader && !catalog.Loader->Finished())
            rtl::CheckSynchronize(10);
        rtl::CheckSynchronize(0);
    }
    // The thumbnail pointers are collected so the test can tell whether thumbnails were kept or
    // made again.
    std::vector<const void*> Thumbnails()
    {
        std::vector<const void*> thumbnails;
        for (int i = 0; i < show_.Count; ++i)
            thumbnails.push_back(show_.GetPicInfo(i)->Thumbnail.GetThumbnail());
        return thumbnails;
    }

    EditorScratch Scratch;
    std::function<void()> Options;

private:
    struct {
        int width, height;
        bool names;
    } saved_{};
    TVistelo show_;
    TPicInfoAccessMethod method_ = paPicListBox;
};

// The cell is 10 pixels larger than the thumbnail in each shown case: 60 gives 70 high once names
// are off, and 40 gives 50 wide. Turning names off keeps the same thumbnails, but a new size
// rebuilds each one at width 40.
TEST_F(CatalogSettingsTest, FileNamesOnlyMeasureAgainButANewSizeMakesEveryThumbnailAgain)
{
    Setup::CatalogThumbWidth = 80;
    Setup::CatalogThumbHeight = 60;
    Setup::CatalogShowFilename = true;
    auto catalog = std::make_unique<TCatalogForm>(Application, *this);
    WaitForLoader(*catalog);
    const std::vector<const void*> first = Thumbnails();
    ASSERT_NE(first[0], nullptr);
    const int cellHeight = catalog->Grid.CellHeight;
    EXPECT_GT(cellHeight, 70) << "the file name's line";

    Options = [] { Setup::CatalogShowFilename = false; };
    catalog->CatalogSettingsClick();
    WaitForLoader(*catalog);
    EXPECT_EQ(catalog->Grid.CellHeight, 70);
    EXPECT_EQ(Thumbnails(), first) << "the thumbnails are kept";

    Options = [] {
        Setup::CatalogThumbWidth = 40;
        Setup::CatalogThumbHeight = 30;
    };
    catalog->CatalogSettingsClick();
    WaitForLoader(*catalog);
    EXPECT_EQ(catalog->Grid.CellWidth, 50);
    for (int i = 0; i < 3; ++i) {
        const TThumbnailJPEGImage* thumbnail = PicInfoUnit::GetPicInfoObject(i)->Thumbnail.GetThumbnail();
        ASSERT_NE(thumbnail, nullptr) << i;
        EXPECT_EQ(thumbnail->Width(), 40) << "made again at the new size";
    }
    // The catalog is destroyed inside the test, before TearDown restores the access method and
    // clears AccessVistelo.
    catalog.reset();
}

TEST_F(CatalogSettingsTest, TheCatalogsHelpCommandOpensItsPage)
{
    // The Hilfe item under the Hilfe menu opens the page "katalog.html".
    ShippedHelp help;
    auto catalog = std::make_unique<TCatalogForm>(Application, *this);
    WaitForLoader(*catalog);
    TMenuItem* menu = catalog->CatalogMenu->Items().Find("Hilfe");
    ASSERT_NE(menu, nullptr);
    menu->Find("Hilfe")->Click();
    EXPECT_EQ(help.Take(), std::vector<std::string>{"katalog.html"});
    catalog.reset();
}

TEST_F(CatalogFormTest, ThePlacementIsKeptUnderItsOwnKey)
{
    {
        // No placement key exists before the catalog is opened. Moving and closing the catalog
        // writes one.
        TRegistry before(KEY_READ);
        EXPECT_FALSE(before.KeyExists(CatalogUnit::PlacementKey));
    }
    WithCatalog([&](TCatalogForm& catalog) {
        catalog.SetBounds(20, 30, 640, 480);
        catalog.Close();
    });
    TRegistry registry(KEY_READ);
    EXPECT_TRUE(registry.KeyExists(CatalogUnit::PlacementKey));
}

TEST_F(CatalogFormTest, TheMainWindowOpensTheCatalogFromItsMenuAndToolbar)
{
    int opened = 0;
    Form->OnCatalogShown = [&](TCatalogForm& catalog) {
        ++opened;
        EXPECT_EQ(catalog.Caption(), "Katalog");
    };
    // Both the menu item and tool button 11 open the catalog, and neither shows a dialog.
    Form->CatalogItem->Click();
    Form->ToolButtons[11]->Click();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(ui::RecordedDialogs().empty());
}

TEST_F(CatalogFormTest, ThePictureEditorAndPrintingOpenOnTheCatalogsPicture)
{
    AddPictures(3);
    std::string edited, printed;
    // The editor and print tools are replaced for this test only. Both receive picture 2, that is
    // "3.jpg", the one clicked.
    testenv::TScopedGlobal editing(EditorHost::Tools().EditPicture, [&](TPicInfoObject& entry) {
        edited = entry.FileName;
        return false;
    });
    testenv::TScopedGlobal printing(EditorHost::Tools().PrintPicture,
                                    [&](TPicInfoObject& entry) { printed = entry.FileName; });
    WithCatalog([&](TCatalogForm& catalog) {
        Click(catalog, CellCentre(catalog, 2));
        TMenuItem* picture = catalog.CatalogMenu->Items().Find("Bild");
        ASSERT_NE(picture, nullptr);
        picture->Find("Bild bearbeiten")->Click();
        picture->Find("Bild drucken")->Click();
    });
    EXPECT_EQ(edited, Scratch.Path("3.jpg"));
    EXPECT_EQ(printed, Scratch.Path("3.jpg"));
}

} // namespace
