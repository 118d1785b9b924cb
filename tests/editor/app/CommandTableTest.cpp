// The main window's and the catalog's menus, popups and toolbars as built
// from the command table: every entry and button shows its command and runs
// it, a command looks the same wherever it is offered, and any menu that
// drops down enables the entries of all menus by the document's state.

#include "catalog/CatalogUnit.h"
#include "catalog/CommandBars.h"
#include "catalog/CommandGlyphs.h"
#include "editor/app/Config.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TestDriver.h"
#include "tests/editor/GlyphPixels.h"
#include "tests/editor/MainWindowFixture.h"
#include "widgets/DrawUtils.h"
#include "widgets/KSCtrls.h"
#include "widgets/KSSwitch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Paints the glyph that the command table assigns to Id. This is the reference every entry's and
// button's picture is compared with.
std::vector<TColor> CommandPixels(TCommandId Id)
{
    TBitmap glyph;
    CommandGlyphs::Paint(glyph, Command(Id).Glyph);
    return GlyphPixels(glyph);
}

// The picture an entry shows, drawn from its image list on the key colour
// as the glyph itself is; empty without one.
std::vector<TColor> EntryPixels(const TMenuItem& Item, TImageList* Images)
{
    // A missing list or a negative index means the entry has no picture. CheckPicture calls this
    // only after asserting ImageIndex >= 0.
    if (!Images || Item.ImageIndex < 0)
        return {};
    TBitmap image(16, 16, pf24bit);
    // Filling with clOlive first makes the see-through pixels come out in the key colour. Equal
    // pixel vectors then mean the list shows exactly the painted glyph.
    image.Canvas().Brush.Color = clOlive;
    image.Canvas().FillRect(Rect(0, 0, 16, 16));
    Images->Draw(image.Canvas(), 0, 0, Item.ImageIndex);
    return GlyphPixels(image);
}

// Walks a built menu beside its layout and checks every entry against its
// command: caption, shortcut, picture, and that a click runs the command.
class TMenuCheck {
public:
    // Holds the names by pointer so that Check can switch to another list for a submenu with its
    // own images and switch back afterwards.
    TMenuCheck(TCommandBars& Bars, const std::vector<const char*>& ImageNames) : bars_(Bars), names_(&ImageNames) { }

    // The menu must have exactly one item per layout entry. A ccNone entry must be a separator
    // line. Any other entry must be bound to its command and show the entry's own caption or
    // shortcut if it sets one, and the command's otherwise. Leaf entries are clicked; entries with
    // children are checked recursively.
    void Check(TMenuItem& Menu, const std::vector<TMenuEntry>& Layout, TImageList* Images)
    {
        // The picture settings have pictures of their own.
        const std::vector<const char*>* names = names_;
        // From here on, this menu and its children use the submenu's list and PicturePrefsImages.
        // The saved names are put back at the end, so later siblings use the outer list again.
        if (Menu.SubMenuImages) {
            Images = Menu.SubMenuImages;
            names_ = &EditorCommands::PicturePrefsImages;
        }
        ASSERT_EQ(Menu.Count(), static_cast<int>(Layout.size())) << Menu.Caption;
        for (int i = 0; i < Menu.Count(); ++i) {
            TMenuItem& item = *Menu.Items(i);
            const TMenuEntry& entry = Layout[static_cast<std::size_t>(i)];
            EXPECT_EQ(item.Visible, entry.Visible) << item.Caption;
            if (entry.Id == ccNone) {
                EXPECT_TRUE(item.IsLine());
                continue;
            }
            const TCommand& command = Command(entry.Id);
            EXPECT_EQ(bars_.CommandOf(&item), entry.Id) << item.Caption;
            // A null entry.Caption falls back to command.Caption. Likewise a negative
            // entry.ShortCut falls back to command.ShortCut.
            EXPECT_EQ(item.Caption, entry.Caption ? entry.Caption : command.Caption);
            EXPECT_EQ(item.ShortCut, entry.ShortCut >= 0 ? entry.ShortCut : command.ShortCut) << item.Caption;
            CheckPicture(item, entry.Id, Images);
            if (entry.Items.empty())
                CheckRuns(item, entry.Id);
            else
                Check(item, entry.Items, Images);
        }
        names_ = names;
    }

    // Counts every entry, nested ones included, whose picture matched its command's glyph. A check
    // that found no pictures at all therefore fails the lower bounds the tests set.
    int Pictures() const { return pictures_; }

private:
    // An entry should have a picture only when its command's glyph is named in the current list.
    // cgNone never counts as listed, even though Named returns cgNone for unknown names. Without a
    // listed glyph, ImageIndex must be -1.
    void CheckPicture(TMenuItem& Item, TCommandId Id, TImageList* Images)
    {
        const CommandGlyphs::TGlyph glyph = Command(Id).Glyph;
        bool listed = false;
        for (const char* name : *names_)
            listed = listed || (glyph != CommandGlyphs::cgNone && CommandGlyphs::Named(name) == glyph);
        if (!listed) {
            EXPECT_EQ(Item.ImageIndex, -1) << Item.Caption;
            return;
        }
        ASSERT_GE(Item.ImageIndex, 0) << Item.Caption << ": its glyph is in the menu's pictures";
        EXPECT_EQ(EntryPixels(Item, Images), CommandPixels(Id)) << Item.Caption << ": the command's own picture";
        ++pictures_;
    }

    // Disabled entries and unbound commands are skipped. Bind returns the previous handler, which
    // is put back after the click so the window's own command stays wired for later checks. The
    // recorded sender must be the item itself.
    void CheckRuns(TMenuItem& Item, TCommandId Id)
    {
        if (!Item.Enabled || !bars_.IsBound(Id))
            return;
        TObject* ran = nullptr;
        TCommandHandler saved = bars_.Bind(Id, [&](TObject* Sender) { ran = Sender; });
        Item.Click();
        bars_.Bind(Id, std::move(saved));
        EXPECT_EQ(ran, &Item) << Item.Caption << " runs its command";
    }

    TCommandBars& bars_;
    const std::vector<const char*>* names_;
    int pictures_ = 0;
};

// The buttons must match the layout one to one and in order. Each needs the right command and a
// non-empty hint, taken from the entry if it sets one and from the command otherwise. Each also
// needs no caption, the command's painted glyph, and the enabled state.
void CheckToolbar(TCommandBars& Bars, const std::vector<TToolEntry>& Layout,
                  const std::vector<TKsSpeedButton*>& Buttons)
{
    ASSERT_EQ(Buttons.size(), Layout.size());
    for (std::size_t i = 0; i < Layout.size(); ++i) {
        TKsSpeedButton& button = *Buttons[i];
        const TCommand& command = Command(Layout[i].Id);
        EXPECT_EQ(Bars.CommandOf(&button), Layout[i].Id);
        EXPECT_EQ(button.Hint, Layout[i].Hint ? Layout[i].Hint : command.Hint);
        EXPECT_FALSE(button.Hint.empty()) << i;
        EXPECT_EQ(button.Caption(), "") << button.Hint << ": a picture, no letter";
        EXPECT_EQ(GlyphPixels(button.Glyph()), CommandPixels(Layout[i].Id)) << button.Hint;
        EXPECT_TRUE(button.Enabled()) << button.Hint << ": buttons check the state themselves";
    }
}

class CommandTableTest : public MainWindowFixture {
protected:
    // The pictures are named 1.jpg up to count.jpg in the scratch directory.
    void AddPictures(int count)
    {
        std::vector<std::string> files;
        for (int i = 1; i <= count; ++i)
            files.push_back(Scratch.Path(std::to_string(i) + ".jpg"));
        Form->AddPictureFiles(files, false);
    }
    // Selects the items and tells the window, as a click in the list does.
    void Select(const std::vector<int>& indices, int current)
    {
        // The second clearing undoes whatever setting the current item selected. Afterwards only
        // the given indices are selected, so the current item can end up unselected, and a current
        // of -1 leaves no current item.
        for (int i = 0; i < Form->PicCount(); ++i)
            Form->PicListBox->SetSelected(i, false);
        Form->PicListBox->SetItemIndex(current);
        for (int i = 0; i < Form->PicCount(); ++i)
            Form->PicListBox->SetSelected(i, false);
        for (int i : indices)
            Form->PicListBox->SetSelected(i, true);
        // The click handler is what makes the window read the new selection; setting the list
        // alone would not be checked by the tests.
        Form->PicListBoxClick(nullptr);
    }
    // The entry at a path of captions (without "&").
    static TMenuItem* Entry(TMenuItem& Menu, const std::vector<const char*>& Path)
    {
        TMenuItem* item = &Menu;
        for (const char* caption : Path)
            item = item ? item->Find(caption) : nullptr;
        return item;
    }
};

// With both pictures selected, most entries are enabled, so CheckRuns really clicks them. The
// popup uses the same image list and names as the main menu, while the picture settings submenu
// must carry PicPrefsImageList.
TEST_F(CommandTableTest, EveryEntryAndButtonOfTheMainWindowShowsAndRunsItsCommand)
{
    AddPictures(2);
    Select({0, 1}, 0);
    TMenuCheck menu(*Form->Commands, EditorCommands::MainMenuImages);
    menu.Check(Form->MainMenu->Items(), EditorCommands::MainMenu(), Form->MenuImageList);
    TMenuCheck popup(*Form->Commands, EditorCommands::MainMenuImages);
    popup.Check(Form->PicListBoxPopUpMenu->Items(), EditorCommands::PictureListPopup(), Form->MenuImageList);
    CheckToolbar(*Form->Commands, EditorCommands::MainToolbar(), Form->ToolButtons);
    EXPECT_EQ(Form->PicPrefsMenu->SubMenuImages, Form->PicPrefsImageList);
    EXPECT_GE(menu.Pictures(), 20) << "most menu entries have pictures";
    EXPECT_GE(popup.Pictures(), 6);
}

// The whole check runs inside OnCatalogShown, while the catalog is open; checked proves that the
// callback ran at all.
TEST_F(CommandTableTest, EveryEntryAndButtonOfTheCatalogShowsAndRunsItsCommand)
{
    AddPictures(2);
    Select({1}, 1);
    bool checked = false;
    Form->OnCatalogShown = [&](TCatalogForm& catalog) {
        TMenuCheck menu(*catalog.Commands, EditorCommands::CatalogMenuImages);
        menu.Check(catalog.CatalogMenu->Items(), EditorCommands::CatalogMenu(), catalog.MenuImageList);
        CheckToolbar(*catalog.Commands, EditorCommands::CatalogToolbar(), catalog.ToolButtons);
        EXPECT_GE(menu.Pictures(), 17);
        // 19 is the number of names in CatalogMenuImages, the same count CommandGlyphsTest expects
        // for that list.
        EXPECT_EQ(catalog.MenuImageList->Count(), 19);
        checked = true;
    };
    Form->CatalogClick(nullptr);
    EXPECT_TRUE(checked);
}

// Each entry's enabled flags are indexed by state. For example, "Entfernen..." is off with no
// picture and with one unselected picture, and on as soon as a picture is selected. "Alle Bilder
// Markieren" is off again in sort mode.
TEST_F(CommandTableTest, OneMenuDroppingDownEnablesTheEntriesOfAllMenus)
{
    struct TState {
        const char* name;
        int pictures;
        std::vector<int> selected;
        bool sortMode;
    };
    const TState states[] = {
        {"no picture", 0, {}, false},
        {"one picture, not selected", 1, {}, false},
        {"one picture, selected", 1, {0}, false},
        {"a selection of two", 3, {0, 2}, false},
        {"sort mode", 3, {1}, true},
    };
    // Expected per state, in the order above.
    const struct {
        std::vector<const char*> path;
        bool popup;
        std::vector<bool> enabled;
    } entries[] = {
        {{"Bild", "Hinzufügen..."}, false, {true, true, true, true, true}},
        {{"Bild", "Entfernen..."}, false, {false, false, true, true, true}},
        {{"Bild", "Bild umbenennen..."}, false, {false, false, true, true, true}},
        {{"Bild", "Vistelo starten..."}, false, {false, true, true, true, true}},
        {{"Bild", "Markieren", "Alle Bilder Markieren"}, false, {false, false, true, true, false}},
        {{"Bild", "Sortieren", "Alphabetisch sortieren"}, false, {false, true, true, true, true}},
        {{"Optionen", "Bild-Einstellungen..."}, false, {false, false, true, true, true}},
        {{"Assistenten", "HTML-Assistent..."}, false, {false, true, true, true, true}},
        {{"Assistenten", "Import-Assistent für Scanner und Digitalkameras..."}, false, {true, true, true, true, true}},
        {{"Bild(er) entfernen..."}, true, {false, false, true, true, true}},
        {{"Bild umbenennen"}, true, {false, false, true, true, true}},
        {{"Sortiermodus"}, true, {true, true, true, true, true}},
    };
    for (std::size_t s = 0; s < std::size(states); ++s) {
        const TState& state = states[s];
        // A new show before each state keeps the pictures of the previous state from carrying over
        // into the counts.
        Form->NewVisteloClick(nullptr);
        // SortModeClick toggles the mode, so it is only called when sort mode is still on from the
        // previous state.
        if (Form->SortMode())
            Form->SortModeClick(nullptr);
        AddPictures(state.pictures);
        if (state.sortMode)
            Form->SortModeClick(nullptr);
        // In sort mode the list keeps one current picture.
        Select(state.selected, state.selected.empty() ? -1 : state.selected.front());
        // Only the picture menu drops down; the others follow.
        Form->PictureMenu->Click();
        for (const auto& e : entries) {
            TMenuItem* item = Entry(e.popup ? Form->PicListBoxPopUpMenu->Items() : Form->MainMenu->Items(), e.path);
            ASSERT_NE(item, nullptr) << e.path.back();
            EXPECT_EQ(item->Enabled, e.enabled[s]) << state.name << ": " << item->Caption;
        }
        // Toolbar buttons stay enabled in every state, since the tests expect them to check the
        // state when clicked.
        for (TKsSpeedButton* button : Form->ToolButtons)
            EXPECT_TRUE(button->Enabled()) << state.name << ": " << button->Hint;
    }
}

// The catalog is opened with nothing selected in the main window. Dropping down "Suchen" must also
// enable the entries of the other menus. After the catalog's own selection is cleared, rename
// stays enabled but remove does not. Sort mode's menu check and button both follow the global
// CatalogSortMode.
TEST_F(CommandTableTest, TheCatalogsEntriesFollowItsSelection)
{
    AddPictures(3);
    Select({}, -1);
    Form->OnCatalogShown = [&](TCatalogForm& catalog) {
        TMenuItem& menu = catalog.CatalogMenu->Items();
        TMenuItem* rename = Entry(menu, {"Bild", "Bild umbenennen"});
        TMenuItem* remove = Entry(menu, {"Bild", "Bild(er) entfernen"});
        TMenuItem* refresh = Entry(menu, {"Katalog", "Thumbnails aktualisieren"});
        ASSERT_TRUE(rename && remove && refresh);
        // It opens on the first picture, selected.
        menu.Find("Suchen")->Click();
        EXPECT_TRUE(rename->Enabled);
        EXPECT_TRUE(remove->Enabled);
        catalog.Selection.Select(-1);
        // CatalogOnClick tells the catalog about the selection just cleared, so the menu dropped
        // down next sees it.
        catalog.CatalogOnClick();
        menu.Find("Katalog")->Click();
        EXPECT_TRUE(rename->Enabled) << "renaming needs pictures only";
        EXPECT_FALSE(remove->Enabled) << "removing needs a selection";
        EXPECT_TRUE(refresh->Enabled);
        EXPECT_EQ(catalog.SortModeItem->Checked(), CatalogUnit::CatalogSortMode);
        catalog.SortModeBtnClick();
        EXPECT_EQ(catalog.SortModeItem->Checked(), CatalogUnit::CatalogSortMode);
        EXPECT_EQ(catalog.SortModeBtn->Down(), CatalogUnit::CatalogSortMode);
        // A second toggle puts the global CatalogSortMode back to its earlier value for later
        // tests.
        catalog.SortModeBtnClick();
    };
    Form->CatalogClick(nullptr);
}

// Picture 1 is marked not shown. The switch's on and off pictures must differ, both as drawn and
// as disabled bitmaps embossed on black. Its state must follow the selected picture: on for
// picture 0, off after DoSelect(1, …).
TEST_F(CommandTableTest, TheCatalogsSwitchShowsWhetherThePictureIsShown)
{
    AddPictures(2);
    Form->GetPicInfoObject(1)->ShowImage = false;
    Select({0}, 0);
    Form->OnCatalogShown = [&](TCatalogForm& catalog) {
        TKsSwitch& shown = *catalog.ShowInVisteloCheck;
        EXPECT_NE(GlyphPixels(shown.GlyphOn()), GlyphPixels(shown.GlyphOff())) << "on and off look different";
        EXPECT_LE(shown.GlyphOn().Height(), shown.Height()) << "the whole picture fits the switch";
        // Where the switch cannot be used (the player's catalog) only the
        // black of the pictures shows, embossed.
        EXPECT_NE(GlyphPixels(*DrawUtils::CreateDisabledBitmap(shown.GlyphOn(), clBlack)),
                  GlyphPixels(*DrawUtils::CreateDisabledBitmap(shown.GlyphOff(), clBlack)))
            << "on and off look different when disabled";
        EXPECT_TRUE(shown.StateOn());
        catalog.DoSelect(1, {}, true);
        EXPECT_FALSE(shown.StateOn());
    };
    Form->CatalogClick(nullptr);
}

// This test checks what the platform actually draws, not the menu objects. Entries whose command
// has a glyph show an icon, and an entry without one shows none. The list popup's first icon must
// reproduce the add pictures glyph.
TEST_F(CommandTableTest, TheMenuBarAndThePopupShowTheirPictures)
{
    AddPictures(2);
    Select({0}, 0);
    Form->Show();
    Application->ProcessMessages();
    const std::vector<ui::test::TShownEntry> bar = ui::test::MenuBarEntries(*Form->MainMenu);
    int picture = -1;
    for (std::size_t i = 0; i < bar.size(); ++i)
        if (bar[i].Text == "&Bild")
            picture = static_cast<int>(i);
    ASSERT_GE(picture, 0);
    ui::test::OpenMenuBarEntry(*Form->MainMenu, picture);
    Application->ProcessMessages();
    const std::vector<ui::test::TShownEntry> shown = ui::test::MenuBarDropDown(*Form->MainMenu, picture);
    // Matches the shown text exactly, "&" included. A missing entry records a failure and counts
    // as having no icon.
    const auto icon = [&](const std::string& text) {
        for (const ui::test::TShownEntry& entry : shown)
            if (entry.Text == text)
                return entry.HasIcon;
        ADD_FAILURE() << text << " is not shown";
        return false;
    };
    EXPECT_TRUE(icon("&Hinzufügen..."));
    EXPECT_TRUE(icon("Bild &drucken..."));
    EXPECT_TRUE(icon("V&istelo starten..."));
    EXPECT_FALSE(icon("Bilder mit &Kreuz aus der Liste entfernen")) << "a command without a glyph";

    Form->PicListBoxPopUpMenu->Popup(10, 10);
    Application->ProcessMessages();
    const std::vector<ui::test::TShownEntry> popup = ui::test::PopupEntries(*Form->PicListBoxPopUpMenu);
    ASSERT_FALSE(popup.empty());
    // The comparison below assumes the popup's first entry is the add pictures command, whose
    // glyph is painted for reference.
    EXPECT_TRUE(popup.front().HasIcon) << popup.front().Text;
    const ui::test::TShownImage shownIcon = ui::test::PopupEntryIcon(*Form->PicListBoxPopUpMenu, 0, 16);
    ASSERT_FALSE(shownIcon.Empty());
    TBitmap glyph;
    CommandGlyphs::Paint(glyph, Command(ccAddPictures).Glyph);
    int same = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            same += shownIcon.Alpha(x, y) > 0 && shownIcon.Color(x, y) == glyph.Canvas().Pixels(x, y) ? 1 : 0;
    EXPECT_GT(same, 40) << "the popup shows the command's glyph";
}

} // namespace
