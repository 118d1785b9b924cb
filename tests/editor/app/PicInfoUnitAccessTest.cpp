// The current-show access layer: what the readers give in each mode, which
// pictures the setters change, and the setters' own rules.

#include "catalog/PicInfoUnit.h"

#include "platform/graphics/Font.h"

#include <gtest/gtest.h>

#include <set>

using namespace PicInfoUnit;

namespace {

// The main window's list as the access layer sees it.
class FakeList : public TPicListAccess {
public:
    // Creates count entries named bild0.jpg, bild1.jpg and so on; multiSelect chooses which
    // selection model the list imitates.
    explicit FakeList(int count, bool multiSelect = true) : multiSelect_(multiSelect)
    {
        for (int i = 0; i < count; ++i) {
            entries.push_back(std::make_unique<TPicInfoObject>());
            entries.back()->FileName = "bild" + std::to_string(i) + ".jpg";
        }
    }
    TVistelo* Document() override { return &document; }
    int Count() override { return static_cast<int>(entries.size()); }
    TPicInfoObject* Object(int Index) override { return entries[static_cast<size_t>(Index)].get(); }
    // A single-select list reports -1 as its count. The access layer then derives the selection
    // from the current item: PicSelCount gives 1 once current is 1.
    int SelCount() override { return multiSelect_ ? static_cast<int>(selected.size()) : -1; }
    // In single-select mode, only the current item counts as selected.
    bool Selected(int Index) override { return multiSelect_ ? selected.count(Index) > 0 : Index == current; }
    // Checked mirrors each entry's ShowImage flag.
    bool Checked(int Index) override { return Object(Index)->ShowImage; }
    int ItemIndex() override { return current; }
    void SetItemIndex(int Index) override { current = Index; }

    TConfigVistelo document;
    std::vector<std::unique_ptr<TPicInfoObject>> entries;
    std::set<int> selected;
    int current = -1;

private:
    bool multiSelect_;
};

// Catalog fake: it answers with fixed selection count and item index, and it records the index
// that SelectPicture was given.
class FakeCatalog : public TCatalogAccess {
public:
    int SelCount() override { return selCount; }
    int ItemIndex() override { return current; }
    void SelectPicture(int Index) override { selectedPicture = Index; }
    int selCount = 0;
    int current = -1;
    int selectedPicture = -1;
};

class PicInfoAccess : public ::testing::Test {
protected:
    // The show gets four pictures, show0.jpg to show3.jpg, with picture 2 hidden; the list fake
    // has five. Both fakes are installed as the global access targets.
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            TPicInfoObject entry;
            entry.FileName = "show" + std::to_string(i) + ".jpg";
            entry.ShowImage = i != 2;
            show.AddDia(entry);
        }
        PicListAccess = &list;
        CatalogAccess = &catalog;
    }
    // Resets the global mode and targets, because the fakes they point to are destroyed with the
    // fixture.
    void TearDown() override
    {
        PicInfoAccessMethod = paPicListBox;
        AccessVistelo = nullptr;
        PicListAccess = nullptr;
        CatalogAccess = nullptr;
    }

    // The file names of the entries whose pause is Pause.
    static std::set<std::string> WithPause(const std::vector<TPicInfoObject*>& entries, int Pause)
    {
        std::set<std::string> names;
        for (const TPicInfoObject* e : entries)
            if (e->Pause == Pause)
                names.insert(e->FileName);
        return names;
    }
    std::vector<TPicInfoObject*> ListEntries()
    {
        std::vector<TPicInfoObject*> all;
        for (auto& e : list.entries)
            all.push_back(e.get());
        return all;
    }
    std::vector<TPicInfoObject*> ShowEntries()
    {
        std::vector<TPicInfoObject*> all;
        for (auto& e : show.Pictures)
            all.push_back(e.get());
        return all;
    }

    FakeList list{5};
    FakeCatalog catalog;
    TVistelo show;
};

// Each source gets distinct state so every reader's answer shows where it came from. The list
// selection is {1,3}, the catalog reports 2 and 1, and pfSelected is set on show picture 1 and on
// list entry 0.
TEST_F(PicInfoAccess, TheReadersAnswerFromTheSourceOfTheMode)
{
    list.selected = {1, 3};
    list.current = 3;
    list.entries[4]->ShowImage = false;
    catalog.selCount = 2;
    catalog.current = 1;
    show.GetPicInfo(1)->Flags = pfSelected;
    list.entries[0]->Flags = pfSelected;
    show.CurrentIndex = 2;
    show.SetOrder(2, 3);
    AccessVistelo = &show;

    struct Case {
        TPicInfoAccessMethod mode;
        TVistelo* vistelo;
        int count;
        TPicInfoObject* object1;
        int selCount;
        bool selected0, selected1;
        bool checked2, checked4;
        int itemIndex;
    };
    // paNone answers -1, nullptr or false throughout. The catalog modes take the count and item
    // index from the catalog (2 and 1). paCatalogPicListBoxPicTag selects by pfSelected, so list
    // entry 0 counts as selected and entry 1 does not, although entry 1 is in the list's own
    // selection.
    const Case cases[] = {
        {paNone, nullptr, -1, nullptr, -1, false, false, false, false, -1},
        {paPicListBox, &list.document, 5, list.entries[1].get(), 2, false, true, true, false, 3},
        {paCatalogPicListBoxPicTag, &list.document, 5, list.entries[1].get(), 2, true, false, true, false, 1},
        {paVistelo, &show, 4, show.GetPicInfo(1), -1, false, true, false, false, 3},
        {paCatalogVistelo, &show, 4, show.GetPicInfo(1), 2, false, true, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PicInfoAccessMethod = c.mode;
        EXPECT_EQ(CurrentVistelo(), c.vistelo);
        EXPECT_EQ(PicCount(), c.count);
        EXPECT_EQ(GetPicInfoObject(1), c.object1);
        EXPECT_EQ(PicSelCount(), c.selCount);
        EXPECT_EQ(PicSelected(0), c.selected0);
        EXPECT_EQ(PicSelected(1), c.selected1);
        EXPECT_EQ(PicChecked(2), c.checked2);
        EXPECT_EQ(PicChecked(4), c.checked4);
        EXPECT_EQ(PicItemIndex(), c.itemIndex);
    }
}

// Only the list and catalog modes accept a new item index; in paVistelo both fakes keep the values
// set before.
TEST_F(PicInfoAccess, SettingTheItemIndexGoesToTheListOrTheCatalog)
{
    PicInfoAccessMethod = paPicListBox;
    SetPicItemIndex(2);
    EXPECT_EQ(list.current, 2);
    PicInfoAccessMethod = paCatalogVistelo;
    SetPicItemIndex(3);
    EXPECT_EQ(catalog.selectedPicture, 3);
    PicInfoAccessMethod = paVistelo;
    AccessVistelo = &show;
    SetPicItemIndex(1);
    EXPECT_EQ(list.current, 2);
    EXPECT_EQ(catalog.selectedPicture, 3);
}

// Without AccessVistelo, the show modes throw EPicInfoAccess. paCatalogVistelo still takes its
// item index from the catalog, so that reader works without a show.
TEST_F(PicInfoAccess, TheShowModesWithoutAShowRaise)
{
    for (TPicInfoAccessMethod mode : {paVistelo, paCatalogVistelo}) {
        PicInfoAccessMethod = mode;
        EXPECT_THROW(CurrentVistelo(), EPicInfoAccess);
        EXPECT_THROW(PicCount(), EPicInfoAccess);
        try {
            GetPicInfoObject(0);
            ADD_FAILURE() << "no exception";
        } catch (const EPicInfoAccess& e) {
            EXPECT_EQ(e.Message, "AccessVistelo = nil!");
        }
    }
    PicInfoAccessMethod = paVistelo;
    EXPECT_THROW(PicItemIndex(), EPicInfoAccess);
    catalog.current = 2;
    PicInfoAccessMethod = paCatalogVistelo;
    EXPECT_EQ(PicItemIndex(), 2);
}

// In a multi-select list, the current item becomes the item index only once some item is selected,
// even when the current item itself is not selected.
TEST_F(PicInfoAccess, TheItemIndexOfTheListFollowsTheSelection)
{
    PicInfoAccessMethod = paPicListBox;
    list.current = 2;
    EXPECT_EQ(PicItemIndex(), -1) << "several allowed, none selected";
    list.selected = {4};
    EXPECT_EQ(PicItemIndex(), 2) << "the current item, selected or not";

    // A single-select list with no current item reports -1 for both. Once current is 1, the
    // selection, the item index and the setters all follow that item.
    FakeList single(3, false);
    PicListAccess = &single;
    EXPECT_EQ(PicSelCount(), -1) << "no current item";
    EXPECT_EQ(PicItemIndex(), -1);
    single.current = 1;
    EXPECT_EQ(PicSelCount(), 1);
    EXPECT_EQ(PicItemIndex(), 1);
    EXPECT_TRUE(PicSelected(1));
    SetPause(700);
    EXPECT_EQ(single.entries[1]->Pause, 700);
}

// Setters act on the selected set, never on the focused item alone, and an empty selection changes
// nothing.
TEST_F(PicInfoAccess, SettersChangeTheSelectedPicturesOnly)
{
    PicInfoAccessMethod = paPicListBox;
    struct Case {
        std::set<int> selected;
        int current;
        std::set<std::string> changed;
    };
    const Case cases[] = {
        {{3}, 3, {"bild3.jpg"}},
        // A Ctrl-click took the selection from the current item: the one
        // selected picture is changed, never the focused one.
        {{1}, 4, {"bild1.jpg"}},
        {{0, 2, 4}, 2, {"bild0.jpg", "bild2.jpg", "bild4.jpg"}},
        {{}, 1, {}},
    };
    // Each case sets a new pause (1001, 1002, ...), so entries changed by earlier cases do not
    // match WithPause.
    int pause = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(pause);
        list.selected = c.selected;
        list.current = c.current;
        SetPause(++pause);
        EXPECT_EQ(WithPause(ListEntries(), pause), c.changed);
    }
}

// In show mode, the pfSelected flags decide which pictures change: pictures 0 and 3 get the
// keywords, and the extra pfChanged bit on picture 3 does not stop this.
TEST_F(PicInfoAccess, InTheShowModeTheSelectionFlagsPickThePictures)
{
    PicInfoAccessMethod = paVistelo;
    AccessVistelo = &show;
    show.GetPicInfo(0)->Flags = pfSelected;
    show.GetPicInfo(3)->Flags = pfSelected | pfChanged;
    SetKeywords("Strand");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(show.GetPicInfo(i)->Keywords, i == 0 || i == 3 ? "Strand" : "") << i;

    // In the catalog a single selected picture is found by its flag too.
    PicInfoAccessMethod = paCatalogVistelo;
    catalog.selCount = 1;
    catalog.current = 1;
    // With picture 0's flag cleared, picture 3 is the only flagged picture and gets the pause,
    // although the catalog's current index is 1.
    show.GetPicInfo(0)->Flags = 0;
    SetPause(4321);
    EXPECT_EQ(WithPause(ShowEntries(), 4321), std::set<std::string>{"show3.jpg"});
}

// SetStretch(false) skips entries that have a size percentage. pWindow set at 435 and cleared at
// 438 leaves entry 0 with none, so the last SetStretch(false) turns its Stretch off as well.
TEST_F(PicInfoAccess, StretchStaysOnWhileAPictureHasASizePercentage)
{
    PicInfoAccessMethod = paPicListBox;
    list.selected = {0, 1};
    list.entries[0]->SizePercent = pPicture;
    list.entries[0]->Stretch = true;
    list.entries[1]->Stretch = true;
    SetStretch(false);
    EXPECT_TRUE(list.entries[0]->Stretch);
    EXPECT_FALSE(list.entries[1]->Stretch);

    SetPlacement(spUser);
    EXPECT_EQ(list.entries[1]->Placement, spUser);
    EXPECT_TRUE(list.entries[1]->Stretch) << "a user placement stretches";
    SetStretch(false);
    SetPlacement(spTopLeft);
    EXPECT_FALSE(list.entries[1]->Stretch);

    SetSizePercent(pWindow);
    EXPECT_TRUE(list.entries[1]->Stretch);
    EXPECT_EQ(list.entries[1]->SizePercent, pWindow);
    SetSizePercent(pNone);
    EXPECT_TRUE(list.entries[1]->Stretch) << "going back to no percentage leaves Stretch";
    SetStretch(false);
    EXPECT_FALSE(list.entries[0]->Stretch);
}

// Entry 1 goes from false to true and is marked pfChanged; entry 0 already showed its image and
// stays unmarked. With the second argument false, even entry 2's real change is not marked.
TEST_F(PicInfoAccess, ShowImageMarksOnlyPicturesItChanges)
{
    PicInfoAccessMethod = paPicListBox;
    list.selected = {0, 1, 2};
    list.entries[1]->ShowImage = false;
    SetShowImage(true, true);
    EXPECT_EQ(list.entries[0]->Flags & pfChanged, 0u);
    EXPECT_EQ(list.entries[1]->Flags & pfChanged, pfChanged);
    EXPECT_TRUE(list.entries[1]->ShowImage);
    SetShowImage(false, false);
    EXPECT_EQ(list.entries[2]->Flags & pfChanged, 0u);
    EXPECT_FALSE(list.entries[2]->ShowImage);
}

// SetCommentFont copies name, size and style but not colour, so entry 0 keeps its white and entry
// 1 its yellow. SetCommentFontColor then colours only the selected entries, which leaves the
// unselected entry 2 white.
TEST_F(PicInfoAccess, ACommentFontKeepsEachPicturesColour)
{
    PicInfoAccessMethod = paPicListBox;
    list.selected = {0, 1};
    list.entries[1]->CommentFont->SetColor(clYellow);
    TFont red;
    red.SetName("Courier New");
    red.SetSize(20);
    red.SetStyle({fsBold});
    red.SetColor(clRed);
    SetCommentFont(red);
    EXPECT_EQ(list.entries[0]->CommentFont->Color(), clWhite);
    EXPECT_EQ(list.entries[1]->CommentFont->Color(), clYellow);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list.entries[static_cast<size_t>(i)]->CommentFont->Name(), "Courier New");
        EXPECT_EQ(list.entries[static_cast<size_t>(i)]->CommentFont->Size(), 20);
        EXPECT_EQ(list.entries[static_cast<size_t>(i)]->CommentFont->Style(), TFontStyles{fsBold});
    }
    SetCommentFontColor(clBlue);
    EXPECT_EQ(list.entries[1]->CommentFont->Color(), clBlue);
    EXPECT_EQ(list.entries[2]->CommentFont->Color(), clWhite);
}

} // namespace
