// The search as the catalog's command, end to end: the main window's
// catalog opens the search dialog from its menu key, the results window
// moves the catalog and takes it back, and marks what it found there.

#include "catalog/CatalogUnit.h"

#include "core/Setup.h"
#include "editor/app/Config.h"
#include "editor/app/SearchResultsUnit.h"
#include "editor/app/SearchUnit.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/EditorScratch.h"
#include "tests/ui/UiFixture.h"

namespace {

// Each test gets a main window holding five scratch pictures. Only the pictures at index 1 and 3
// contain "Strand", one in its keywords and one in its comments, so a search for it finds exactly
// two.
class CatalogSearchTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The global is saved before it is pointed at the scratch directory, so TearDown can put
        // it back and later tests do not inherit the scratch path.
        savedHomeDir_ = Setup::HomeDir;
        Setup::HomeDir = scratch.Path("");
        Form = new TAAForm(nullptr);
        Form->StartTimerTimer(nullptr);
        std::vector<std::string> files;
        for (int i = 1; i <= 5; ++i)
            files.push_back(scratch.Path(std::to_string(i) + ".jpg"));
        Form->AddPictureFiles(files, false);
        // The second and the fourth picture are at the beach.
        Form->GetPicInfoObject(1)->Keywords = "Strand Sonne";
        Form->GetPicInfoObject(3)->Comments = "Am Strand";
        // Dialogs recorded while the pictures were added are dropped, so a test sees only the
        // dialogs it caused itself.
        ui::ClearRecordedDialogs();
    }
    void TearDown() override
    {
        // The window is deleted while HomeDir still points at the scratch directory; the global is
        // restored only afterwards.
        delete Form;
        Setup::HomeDir = savedHomeDir_;
        UiTest::TearDown();
    }

    // Opens the catalog on its first picture and runs Body in it.
    void WithCatalog(const std::function<void(TCatalogForm&)>& body)
    {
        // Making item 0 current is what opens the catalog on the first picture, which the first
        // test checks with ItemIndex() == 0.
        Form->PicListBox->SetItemIndex(0);
        // The callback captures body by reference. That holds because it runs while CatalogClick,
        // called below, is still executing; the other fixtures set a flag in such a callback and
        // check it right after the call.
        Form->OnCatalogShown = [&](TCatalogForm& catalog) {
            catalog.Show();
            // One turn of the loop lets the catalog finish showing before the body inspects it.
            Turn();
            body(catalog);
        };
        Form->CatalogClick(nullptr);
    }
    // Searches for Text, then runs During in the results window.
    void SearchThen(TCatalogForm& catalog, const std::string& Text, std::function<void(TSearchResultsForm&)> During)
    {
        // The handler is registered before PicSearchClick, because that call stays in the modal
        // loop until the dialog closes. The results handler is registered only after OK, so it
        // matches the results window the search opens and not the search dialog itself.
        LaterOnModalForm<TSearchForm>([this, Text, During](TSearchForm& search) {
            search.SearchWordEdit->SetText(Text);
            search.OKBtn->Click();
            LaterOnModalForm<TSearchResultsForm>(During);
        });
        catalog.PicSearchClick();
    }

    EditorScratch scratch;
    TAAForm* Form = nullptr;

private:
    std::string savedHomeDir_;
};

// Searching in lower case still finds both "Strand" pictures, and the first hit is picked at once.
// A click on row 1 moves the catalog to index 3 with a single selection. Closing with BitBtn1
// leaves every found picture selected and the start picture, index 0, unselected.
TEST_F(CatalogSearchTest, TheCatalogFollowsThePicksAndMarksWhatWasFound)
{
    WithCatalog([&](TCatalogForm& catalog) {
        EXPECT_EQ(catalog.ItemIndex(), 0);
        SearchThen(catalog, "strand", [&](TSearchResultsForm& results) {
            EXPECT_EQ(results.FoundCount(), 2);
            EXPECT_EQ(catalog.ItemIndex(), 1) << "the first found picture is picked at once";
            ui::test::ClickListRow(results.ItemsFoundListBox, 1);
            Turn();
            EXPECT_EQ(catalog.ItemIndex(), 3);
            EXPECT_EQ(catalog.SelCount(), 1);
            // BitBtn1 closes the results window; the selection checks after it describe the state
            // it leaves the catalog in.
            results.BitBtn1->Click();
        });
        EXPECT_EQ(catalog.SelCount(), 2);
        EXPECT_TRUE(catalog.Selection.IsSelected(1));
        EXPECT_TRUE(catalog.Selection.IsSelected(3));
        EXPECT_FALSE(catalog.Selection.IsSelected(0));
    });
}

// Cancel undoes the move to index 3: the catalog returns to index 0, and only that picture is
// selected. The stored results stay available, and showing them again picks their first hit, index
// 1.
TEST_F(CatalogSearchTest, CancelTakesTheCatalogBackAndTheResultsCanBeShownAgain)
{
    WithCatalog([&](TCatalogForm& catalog) {
        SearchThen(catalog, "Strand", [&](TSearchResultsForm& results) {
            ui::test::ClickListRow(results.ItemsFoundListBox, 1);
            Turn();
            EXPECT_EQ(catalog.ItemIndex(), 3);
            results.CancelBtn->Click();
        });
        EXPECT_EQ(catalog.ItemIndex(), 0);
        EXPECT_TRUE(catalog.Selection.IsSelected(0));
        EXPECT_EQ(catalog.SelCount(), 1);

        // Menus are enabled by an explicit call here; after a search the results entry is expected
        // to be enabled.
        catalog.EnableMenus();
        EXPECT_TRUE(catalog.SearchResultsItem->Enabled);
        bool shownAgain = false;
        LaterOnModalForm<TSearchResultsForm>([&](TSearchResultsForm& results) {
            shownAgain = results.FoundCount() == 2;
            results.OKBtn->Click();
        });
        catalog.PicSearchResultsClick();
        EXPECT_TRUE(shownAgain);
        EXPECT_EQ(catalog.ItemIndex(), 1) << "shown again, it picks its first entry";
    });
}

// Ctrl+F must reach the search command while the focus is in the catalog's KeyMemo.
TEST_F(CatalogSearchTest, CtrlFInTheGridSearches)
{
    WithCatalog([&](TCatalogForm& catalog) {
        bool searched = false;
        catalog.KeyMemo->SetFocus();
        // Turning the loop after SetFocus makes sure the focus has moved before the key is sent,
        // so the key goes to KeyMemo.
        Turn();
        ui::test::SendKeyToFocus(TKeyAction::Press, ui::test::Letter('F'), {ui::test::kmCtrl});
        // The key's command runs when the loop turns, before this.
        LaterOnModalForm<TSearchForm>([&](TSearchForm& search) {
            searched = true;
            search.CancelBtn->Click();
        });
        Turn();
        EXPECT_TRUE(searched) << "Ctrl+F belongs to the search, not to adding a folder";
    });
}

} // namespace
