// The catalog's search: the matcher over a picture's fields, the search
// dialog and the results window with a catalog that records where it is
// sent.

#include "editor/app/SearchUnit.h"

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "editor/app/SearchResultsUnit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "tests/editor/EditorScratch.h"
#include "tests/editor/ShippedHelp.h"
#include "tests/ui/UiFixture.h"

#include <fstream>

using namespace SearchUnit;

namespace {

// Starts from a default TSearchOptions but turns KeyWords and Comments off, so each table row
// names every switch it wants on; every other switch keeps its default value.
TSearchOptions With(std::initializer_list<bool TSearchOptions::*> switches)
{
    TSearchOptions options;
    options.KeyWords = options.Comments = false;
    for (auto on : switches)
        options.*on = true;
    return options;
}

TEST(SearchMatcher, WordsAreSplitAtBlanksOrTakenWhole)
{
    // Without the second argument set, runs of blanks split the text and blanks at either end give
    // no empty word; with it set, the text comes back whole, blanks included.
    EXPECT_EQ(SearchWords("Meer  Sonne", false), (std::vector<std::string>{"Meer", "Sonne"}));
    EXPECT_EQ(SearchWords("  Meer ", false), (std::vector<std::string>{"Meer"}));
    EXPECT_EQ(SearchWords("Meer   ", false), (std::vector<std::string>{"Meer"}));
    // Blanks alone give no word at all, which the table's "nothing to look for" rows rely on.
    EXPECT_TRUE(SearchWords("   ", false).empty());
    EXPECT_EQ(SearchWords(" Meer  Sonne", true), (std::vector<std::string>{" Meer  Sonne"}));
}

TEST(SearchMatcher, TheTable)
{
    // The rows that switch on a single field show the order: keywords, comments, file name,
    // folder. STRAND and Äpfel put upper-case letters in reach of case folding, and Möwe puts a
    // letter outside a-z there.
    const TSearchFields fields{"Urlaub Meer", "Die Möwe am STRAND", "IMG_0042.jpg", "/fotos/Äpfel/"};
    const auto kw = &TSearchOptions::KeyWords;
    const auto cm = &TSearchOptions::Comments;
    const auto fn = &TSearchOptions::FileName;
    const auto fp = &TSearchOptions::FilePath;
    const auto cs = &TSearchOptions::CaseSensitive;
    const auto one = &TSearchOptions::OneExpression;
    const auto all = &TSearchOptions::AllWords;
    // Each row holds the search text, the switches and whether the picture above must match.
    const struct {
        const char* text;
        TSearchOptions options;
        bool matches;
    } table[] = {
        // Any word, all words, one expression.
        {"Berg  Meer", With({kw, cm}), true},
        {"Berg  Meer", With({kw, cm, all}), false},
        {"Strand  Meer", With({kw, cm, all}), true},
        {"Meer   ", With({kw, all}), true}, // blanks at the end are no further word
        {"Urlaub Meer", With({kw, one}), true},
        {"Meer Urlaub", With({kw, one}), false},
        {"Urlaub  Meer", With({kw, one}), false}, // the blanks belong to the expression
        {"Möwe STRAND", With({kw, cm, one}), false},
        {"Möwe am", With({kw, cm, one}), true},
        // Only a-z are folded: Ä and ä stay apart.
        {"strand", With({cm}), true},
        {"strand", With({cm, cs}), false},
        {"MÖWE", With({cm}), false},
        {"möwe", With({cm}), true}, // the M is folded, ö stays ö
        {"Möwe", With({cm}), true},
        {"äpfel", With({fp}), false},
        {"ÄPFEL", With({fp}), true},
        // Nothing to look for, or nowhere to look.
        {"", With({kw, cm, fn, fp}), false},
        {"   ", With({kw, cm, fn, fp, all}), false},
        {"Meer", With({}), false},
        // Each field only when it is included; the file name without its folder.
        {"Meer", With({cm, fn, fp}), false},
        {"img_0042", With({fn}), true},
        {"fotos", With({fn}), false},
        {"fotos", With({fp}), true},
        {"Möwe", With({kw, fn, fp}), false},
        // A word found in a later field counts as in an earlier one.
        {"jpg Urlaub", With({kw, fn, all}), true},
    };
    // The text is streamed into the failure message, so a failing row can be told from the others.
    for (const auto& t : table)
        EXPECT_EQ(PictureMatches(t.text, fields, t.options), t.matches) << '"' << t.text << '"';
}

TEST(SearchMatcher, AnEmptyWordIsContainedNowhere)
{
    // An empty word is not found even in an empty text, so a split that yields "" can never match
    // on its own.
    EXPECT_FALSE(ContainsWord("", "", true));
    EXPECT_FALSE(ContainsWord("abc", "", false));
    // The third argument turns case sensitivity on: with it false, "abc" is found in "xABCx".
    EXPECT_TRUE(ContainsWord("xABCx", "abc", false));
    // A word longer than the text is simply not found.
    EXPECT_FALSE(ContainsWord("ab", "abc", false));
}

TEST(SearchResultsTexts, TheListCountsFromZeroAndTheLabelFromOne)
{
    // Kept as the program always showed it: the entry of the show's first
    // picture reads "Bild 0", the label above the list "Bild 1".
    EXPECT_EQ(SearchResultsUnit::ItemText(0, "Am Strand"), "Bild 0: Am Strand");
    // PicNrText adds one to the index it gets, while ItemText shows the index unchanged: 0 gives
    // "Bild 1" here but "Bild 0" above.
    EXPECT_EQ(SearchResultsUnit::PicNrText(0), "Bild 1");
    // Zero has its own wording rather than "0 Bilder gefunden".
    EXPECT_EQ(SearchResultsUnit::FoundText(0), "keine Bilder gefunden");
    EXPECT_EQ(SearchResultsUnit::FoundText(12), "12 Bilder gefunden");
}

// The main window's list under the catalog.
class FakeList : public TPicListAccess {
public:
    // Only the entries drive this list: nothing is selected, no row is current, and SetItemIndex
    // is ignored.
    TVistelo* Document() override { return &document; }
    int Count() override { return static_cast<int>(entries.size()); }
    // at() throws std::out_of_range for an index past the entries, so a request for a missing
    // picture fails loudly instead of reading beyond the vector.
    TPicInfoObject* Object(int Index) override { return entries.at(static_cast<size_t>(Index)).get(); }
    int SelCount() override { return 0; }
    bool Selected(int) override { return false; }
    // A row counts as checked exactly when its picture's ShowImage is set.
    bool Checked(int Index) override { return Object(Index)->ShowImage; }
    int ItemIndex() override { return -1; }
    void SetItemIndex(int) override { }

    TConfigVistelo document;
    std::vector<std::unique_ptr<TPicInfoObject>> entries;
};

// The catalog: its current picture, and every pick the results window sends.
class FakeCatalog : public TCatalogAccess, public TSearchCatalog {
public:
    // One record per DoSelect call. The defaulted == lets EXPECT_EQ compare whole vectors of
    // picks.
    struct Pick {
        int Index;
        TShiftState Shift;
        bool Redraw;
        bool operator==(const Pick&) const = default;
    };

    // The error picture is thumbnail-sized and solid red, so the thumbnail test can find clRed
    // where a missing file's picture is drawn.
    FakeCatalog()
    {
        Error.SetSize(Setup::CatalogThumbWidth, Setup::CatalogThumbHeight);
        Error.Canvas().Brush.Color = clRed;
        Error.Canvas().FillRect(Rect(0, 0, Error.Width(), Error.Height()));
    }
    int SelCount() override { return 1; }
    int ItemIndex() override { return current; }
    void SelectPicture(int Index) override { current = Index; }
    // Besides recording the pick, this moves the current picture, so ItemIndex follows picks the
    // way the tests expect of a catalog.
    void DoSelect(int Index, TShiftState Shift, bool Redraw) override
    {
        picks.push_back({Index, Shift, Redraw});
        current = Index;
    }
    // Counts the repaints; marking all must cause exactly one.
    void InvalidateGrid() override { ++gridRepaints; }
    TBitmap* ErrorPicture() override { return &Error; }

    TBitmap Error;
    // Stays -1 until SetUp puts it on picture 3.
    int current = -1;
    std::vector<Pick> picks;
    int gridRepaints = 0;
};

class SearchFormsTest : public UiTest {
protected:
    // Four pictures, indices 0 to 3, whose files are never created. "Strand" is found in 0 and 2,
    // "Berg" in 1 and 2, and every comment starts "Kommentar zu", so that word finds all four.
    void SetUp() override
    {
        UiTest::SetUp();
        // The show name is saved here and restored in TearDown, because the file-on-disk test
        // changes it again.
        savedShow_ = Setup::VisteloFilename;
        Setup::VisteloFilename = scratch.Path("show.vsf");
        const char* const pictures[][2] = {
            {"a.jpg", "Strand"}, {"b.jpg", "Berg"}, {"c.jpg", "Strand und Berg"}, {"d.jpg", ""}};
        for (const auto& [file, keywords] : pictures) {
            auto entry = std::make_unique<TPicInfoObject>();
            entry->FileName = scratch.Path(file);
            entry->Keywords = keywords;
            entry->Comments = std::string("Kommentar zu ") + file;
            list.entries.push_back(std::move(entry));
        }
        // Points the picture-info globals at the fakes before any search runs. TearDown undoes
        // this so other tests see no fake.
        PicInfoUnit::PicListAccess = &list;
        PicInfoUnit::CatalogAccess = &catalog;
        PicInfoUnit::PicInfoAccessMethod = paCatalogPicListBoxPicTag;
        // Picture 3 has empty keywords and is found by none of these searches, so a return to 3
        // after Cancel cannot be mistaken for a pick.
        catalog.current = 3;
    }
    void TearDown() override
    {
        // The form goes first, while the list and catalog it was built with are still in place.
        form.reset();
        PicInfoUnit::PicInfoAccessMethod = paPicListBox;
        PicInfoUnit::PicListAccess = nullptr;
        PicInfoUnit::CatalogAccess = nullptr;
        Setup::VisteloFilename = savedShow_;
        UiTest::TearDown();
    }

    // Runs a search for Text with the dialog's own defaults and OK.
    bool Search(const std::string& Text)
    {
        // The callback is registered before Execute, because Execute does not return until the
        // modal dialog has closed.
        LaterOnModalForm<TSearchForm>([Text](TSearchForm& f) {
            f.SearchWordEdit->SetText(Text);
            f.OKBtn->Click();
        });
        return form->Execute();
    }
    // Shows the results window modally and runs during inside it.
    TModalResult ShowResults(std::function<void(TSearchResultsForm&)> during)
    {
        LaterOnModalForm<TSearchResultsForm>(std::move(during));
        return form->ResultsForm()->ShowModal();
    }

    EditorScratch scratch;
    FakeList list;
    FakeCatalog catalog;
    // Declared after the list and catalog, so it is built after them and destroyed before them.
    std::unique_ptr<TSearchForm> form = std::make_unique<TSearchForm>(nullptr, catalog);

private:
    std::string savedShow_;
};

TEST_F(SearchFormsTest, TheDialogOffersItsFieldsAndKeepsTheTwoWordOptionsApart)
{
    // Keywords and comments are searched by default, file name and folder are not.
    EXPECT_EQ(form->Caption(), "Bilder suchen");
    EXPECT_TRUE(form->KeyWordsCheck->Checked());
    EXPECT_TRUE(form->CommentsCheck->Checked());
    EXPECT_FALSE(form->FilenameCheck->Checked());
    EXPECT_FALSE(form->FilePathCheck->Checked());
    // All-words and one-expression exclude each other: checking either one clears the other,
    // whichever comes last.
    form->AllwordsCheck->SetChecked(true);
    form->OneExpressionCheck->SetChecked(true);
    EXPECT_FALSE(form->AllwordsCheck->Checked());
    form->AllwordsCheck->SetChecked(true);
    EXPECT_FALSE(form->OneExpressionCheck->Checked());
    EXPECT_TRUE(form->AllwordsCheck->Checked());
}

TEST_F(SearchFormsTest, HelpAndF1ShowTheSearchPageForEveryOption)
{
    ShippedHelp help;
    // Each option, the edit field and the dialog itself carry their own context number, from 1500
    // to 1508.
    const std::pair<TControl*, int> contexts[] = {
        {form.get(), 1500},
        {form->KeyWordsCheck, 1501},
        {form->CommentsCheck, 1502},
        {form->FilenameCheck, 1503},
        {form->FilePathCheck, 1504},
        {form->CasesensitivCheck, 1505},
        {form->OneExpressionCheck, 1506},
        {form->AllwordsCheck, 1507},
        {form->SearchWordEdit, 1508},
    };
    for (const auto& [control, context] : contexts)
        EXPECT_EQ(control->HelpContext, context) << control->Caption();
    // The Help button and F1 on a checkbox must both open the same page, giving two entries.
    form->HelpBtn->Click();
    // The form is shown and Turn is called before the key is sent, so F1 reaches a shown window.
    form->Show();
    Turn();
    SendKey(form->FilePathCheck, TKeyAction::Press, TKey::F1);
    Turn();
    EXPECT_EQ(help.Take(), (std::vector<std::string>{"suchen.html", "suchen.html"}));
}

TEST_F(SearchFormsTest, CancelSearchesNothing)
{
    // Cancel makes Execute return false, and no results window is created.
    LaterOnModalForm<TSearchForm>([](TSearchForm& f) { f.CancelBtn->Click(); });
    EXPECT_FALSE(form->Execute());
    EXPECT_EQ(form->ResultsForm(), nullptr);
}

TEST_F(SearchFormsTest, TheResultsKeepShowOrderAndTheCatalogFollowsThePickedOne)
{
    // The results hold show indices in show order: "Strand" gives 0 (a.jpg) and 2 (c.jpg).
    ASSERT_TRUE(Search("Strand"));
    TSearchResultsForm* results = form->ResultsForm();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->FoundCount(), 2);
    EXPECT_EQ(results->FoundPicture(0), 0);
    EXPECT_EQ(results->FoundPicture(1), 2);

    const TModalResult result = ShowResults([this](TSearchResultsForm& r) {
        EXPECT_EQ(r.ItemsFoundLabel->Caption(), "2 Bilder gefunden");
        // ReturnIndex is the catalog's picture before the window opened, set to 3 in SetUp.
        EXPECT_EQ(r.ReturnIndex, 3);
        EXPECT_EQ(r.ItemsFoundListBox->ItemIndex(), 0);
        EXPECT_EQ(r.PicNrLabel->Caption(), "Bild 1");
        EXPECT_TRUE(r.OKBtn->Enabled());
        // Each row is four pixels taller than a catalog thumbnail.
        EXPECT_EQ(r.ItemsFoundListBox->ItemHeight(), Setup::CatalogThumbHeight + 4);
        // Row 1 holds picture 2, so the label reads PicNrText(2), "Bild 3".
        ui::test::ClickListRow(r.ItemsFoundListBox, 1);
        Turn();
        EXPECT_EQ(r.PicNrLabel->Caption(), "Bild 3");
        r.OKBtn->Click();
    });
    EXPECT_EQ(result, mrOk);
    // The first pick comes from opening the window, which selects row 0; the second comes from the
    // click. Both redraw.
    const std::vector<FakeCatalog::Pick> expected{{0, {}, true}, {2, {}, true}};
    EXPECT_EQ(catalog.picks, expected);
    EXPECT_EQ(catalog.current, 2) << "OK leaves the catalog on the picked picture";
}

TEST_F(SearchFormsTest, CancelAndEscapeTakeTheCatalogBackWhereItWas)
{
    // "Berg" finds pictures 1 and 2, so row 1 again means picture 2.
    ASSERT_TRUE(Search("Berg"));
    const std::function<void(TSearchResultsForm&)> closers[] = {
        // Escape first: on the offscreen platform a window shown modally a
        // second time gets no keyboard focus.
        [](TSearchResultsForm& r) {
            EXPECT_TRUE(ui::test::SendKeyToFocus(TKeyAction::Press, TKey::Escape, {}, "\x1b"));
            Turn();
            // If Escape failed, the window is closed by hand so that ShowModal returns and the
            // loop goes on.
            if (r.ModalResult == mrNone) {
                ADD_FAILURE() << "Escape did not close the window";
                r.ModalResult = mrCancel;
            }
        },
        [](TSearchResultsForm& r) { r.CancelBtn->Click(); },
    };
    for (const auto& close : closers) {
        // Each round starts from picture 3, so the return pick has to go back there and not to the
        // previous round's pick.
        catalog.current = 3;
        const TModalResult result = ShowResults([&](TSearchResultsForm& r) {
            ui::test::ClickListRow(r.ItemsFoundListBox, 1);
            Turn();
            EXPECT_EQ(catalog.current, 2);
            close(r);
        });
        EXPECT_EQ(result, mrCancel);
        ASSERT_FALSE(catalog.picks.empty());
        // Closing without OK sends one more pick, back to ReturnIndex 3, with a redraw.
        EXPECT_EQ(catalog.picks.back(), (FakeCatalog::Pick{3, {}, true}));
        EXPECT_EQ(catalog.current, 3);
    }
}

TEST_F(SearchFormsTest, MarkAllSelectsTheFirstAloneAndAddsTheOthersWithCtrl)
{
    // With the dialog's defaults any one word is enough, so "Strand Berg" finds pictures 0, 1 and
    // 2.
    ASSERT_TRUE(Search("Strand Berg"));
    ASSERT_EQ(form->ResultsForm()->FoundCount(), 3);
    const TModalResult result = ShowResults([this](TSearchResultsForm& r) {
        // The pick made when the window opens is dropped, so only the picks from marking all are
        // compared.
        catalog.picks.clear();
        r.BitBtn1->Click();
    });
    EXPECT_EQ(result, mrOk);
    // The first result replaces the selection and the others are added with Ctrl. None redraws on
    // its own; the single grid repaint below does that.
    const std::vector<FakeCatalog::Pick> expected{{0, {}, false}, {1, {ssCtrl}, false}, {2, {ssCtrl}, false}};
    EXPECT_EQ(catalog.picks, expected);
    EXPECT_EQ(catalog.gridRepaints, 1);
}

TEST_F(SearchFormsTest, NothingFoundLeavesOnlyCancel)
{
    ASSERT_TRUE(Search("Gletscher"));
    ShowResults([](TSearchResultsForm& r) {
        EXPECT_EQ(r.ItemsFoundLabel->Caption(), "keine Bilder gefunden");
        // With no results, the label shows the NothingPicked text instead of a picture number.
        EXPECT_EQ(r.PicNrLabel->Caption(), SearchResultsUnit::NothingPicked);
        EXPECT_FALSE(r.OKBtn->Enabled());
        EXPECT_TRUE(r.CancelBtn->Default);
        r.CancelBtn->Click();
    });
}

TEST_F(SearchFormsTest, ALaterSearchRefillsTheSameWindow)
{
    ASSERT_TRUE(Search("Strand"));
    TSearchResultsForm* first = form->ResultsForm();
    // The second search fills the same window object again, and replaces its results: four, not
    // two plus four.
    ASSERT_TRUE(Search("Kommentar"));
    EXPECT_EQ(form->ResultsForm(), first);
    EXPECT_EQ(first->FoundCount(), 4);
}

TEST_F(SearchFormsTest, TheListFollowsTheWindowAndKeepsOneEntryInSight)
{
    ASSERT_TRUE(Search("Strand"));
    ShowResults([](TSearchResultsForm& r) {
        // After the resize, the list keeps its left margin on the right and at the bottom of its
        // panel, and the number label ends where the list does.
        ui::test::ResizeWindowByUser(&r, 600, 500);
        Turn();
        TListBox* list = r.ItemsFoundListBox;
        EXPECT_EQ(list->Left() + list->Width(), r.ListBoxPanel->Width() - list->Left());
        EXPECT_EQ(list->Top() + list->Height(), r.ListBoxPanel->Height() - list->Left());
        EXPECT_EQ(r.PicNrLabel->Left() + r.PicNrLabel->Width(), list->Left() + list->Width());
        // A window 40 pixels high still leaves the list at least one row tall.
        ui::test::ResizeWindowByUser(&r, 600, 40);
        Turn();
        EXPECT_GE(list->Height(), list->ItemHeight());
        r.CancelBtn->Click();
    });
}

TEST_F(SearchFormsTest, ResultsOfPicturesRemovedSinceAreLeftAlone)
{
    // "Suchergebnisse" shows the last results again, after pictures may
    // have been removed from the show.
    ASSERT_TRUE(Search("Strand"));
    // Index 9 lies past the four entries, as after pictures were removed since the search.
    form->ResultsForm()->SetFound({3, 9});
    ShowResults([this](TSearchResultsForm& r) {
        // Every row is drawn, including the one for 9, which FakeList::Object would refuse with an
        // exception.
        ui::test::GrabListRows(r.ItemsFoundListBox);
        ui::test::ClickListRow(r.ItemsFoundListBox, 1);
        Turn();
        // The label still counts from one, 9 + 1, although the picture is gone.
        EXPECT_EQ(r.PicNrLabel->Caption(), "Bild 10");
        catalog.picks.clear();
        r.BitBtn1->Click();
    });
    // Marking all leaves out the missing picture, so 3 becomes the first and only pick, made
    // without Ctrl.
    EXPECT_EQ(catalog.picks, (std::vector<FakeCatalog::Pick>{{3, {}, false}}));
}

TEST_F(SearchFormsTest, TheFolderIsThatOfTheFileFoundOnDisk)
{
    // A show made on another machine: its picture lies beside the show now.
    std::filesystem::create_directories(scratch.Path("Sommer"));
    std::ofstream(scratch.Path("Sommer/e.jpg")) << "x";
    // The show now lies in Sommer, beside e.jpg, while the entry keeps an absolute Windows path
    // from elsewhere.
    Setup::VisteloFilename = scratch.Path("Sommer/show.vsf");
    auto entry = std::make_unique<TPicInfoObject>();
    entry->FileName = "C:\\Urlaub\\e.jpg";
    list.entries.push_back(std::move(entry));
    const TSearchOptions folder = With({&TSearchOptions::FilePath});
    // The new entry is index 4 after SetUp's four. Its folder is taken from the file found beside
    // the show, so "sommer" matches (folded) and "Urlaub" from the stored path does not.
    EXPECT_EQ(FindPictures("sommer", folder), std::vector<int>{4});
    EXPECT_TRUE(FindPictures("urlaub", folder).empty());
    // The folder is part of the folder field only, not of the file name.
    EXPECT_TRUE(FindPictures("sommer", With({&TSearchOptions::FileName})).empty());
}

TEST_F(SearchFormsTest, AnEntryShowsItsThumbnailOrTheErrorPictureBesideItsText)
{
    ASSERT_TRUE(Search("Strand"));
    ShowResults([this](TSearchResultsForm& r) {
        const ui::test::TShownImage rows = ui::test::GrabListRows(r.ItemsFoundListBox);
        ASSERT_FALSE(rows.Empty());
        // The files do not exist: the attempt is made and the error picture drawn.
        EXPECT_NE(list.entries[0]->Flags & pfThumbnailChecked, 0u);
        const int row1 = r.ItemsFoundListBox->ItemRect(1).Top;
        // The thumbnail sits two pixels in from the row's top-left corner; its centre shows the
        // red error picture.
        EXPECT_EQ(rows.Color(2 + Setup::CatalogThumbWidth / 2, row1 + 2 + Setup::CatalogThumbHeight / 2), clRed);
        // The text stands right of the picture.
        const TColor background = rows.Color(rows.Width - 2, row1 + Setup::CatalogThumbHeight);
        // Just right of the thumbnail, at its top edge, is still background, so the text begins
        // further to the right.
        EXPECT_EQ(rows.Color(Setup::CatalogThumbWidth + 4, row1 + 2), background);
        bool textDrawn = false;
        // Any non-background pixel in a band right of the thumbnail counts as drawn text.
        for (int y = row1 + 1; y < row1 + 16; ++y)
            for (int x = Setup::CatalogThumbWidth + 6; x < Setup::CatalogThumbWidth + 60; ++x)
                textDrawn = textDrawn || rows.Color(x, y) != background;
        EXPECT_TRUE(textDrawn);
        r.CancelBtn->Click();
    });
    // Picture 1 is not among the "Strand" results, so no row for it is drawn and its flag stays
    // clear.
    EXPECT_EQ(list.entries[1]->Flags & pfThumbnailChecked, 0u) << "only the entries drawn make thumbnails";
}

} // namespace
