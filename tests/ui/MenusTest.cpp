/*
 * Tests popup menus raised by right click or by Popup, radio groups, short cuts, the ownership of
 * the item tree, owner-drawn entries and entries with images, and the main menu bar with the room
 * it takes on its form. Items come from AddItem, which adds an unowned item to a parent and can
 * record the item's caption on each click, so tests compare the recorded clicks with the captions
 * expected. The shown menus are read and clicked through ui::test helpers for popup, bar and
 * drop-down entries, and Turn lets pending events run between steps.
 */
#include "platform/ui/Menus.h"

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/StdCtrls.h"
#include "tests/ui/UiFixture.h"

namespace {

class MenusTest : public UiTest {
protected:
    // The item is created without an owner and the parent holds it; the click handler captures the
    // vector pointer and a copy of the caption, so the vector must outlive every click.
    TMenuItem* AddItem(TMenuItem& parent, const std::string& caption, std::vector<std::string>* clicks = nullptr)
    {
        auto* item = new TMenuItem(nullptr);
        item->Caption = caption;
        if (clicks)
            item->OnClick = [clicks, caption](TObject*) { clicks->push_back(caption); };
        parent.Add(item);
        return item;
    }

    // The index of the entry with the text, -1 when there is none.
    static int EntryNamed(const std::vector<ui::test::TShownEntry>& entries, const std::string& text)
    {
        // Returns the first match only; an entry's text keeps its & as given in the caption.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].Text == text)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(MenusTest, RightClickPopsUpTheControlsMenuAndAPickedEntryFiresOnClick)
{
    TForm* form = NewForm();
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 100, 100);
    auto* menu = new TPopupMenu(form);
    std::vector<std::string> clicks;
    AddItem(menu->Items(), "&Öffnen", &clicks);
    AddItem(menu->Items(), "-");
    TMenuItem* hidden = AddItem(menu->Items(), "Versteckt", &clicks);
    hidden->Visible = false;
    TMenuItem* off = AddItem(menu->Items(), "Gesperrt", &clicks);
    off->Enabled = false;
    int popups = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };
    panel->SetPopupMenu(menu);
    form->Show();
    Turn();

    // Press with the right button held, then release; the tests expect the menu once the release
    // has been handled.
    SendMouse(panel, TMouseAction::Press, {20, 20}, mbRight, {ssRight});
    SendMouse(panel, TMouseAction::Release, {20, 20}, mbRight, {});
    Turn();
    ASSERT_NE(menu->PopupWindow(), nullptr);
    EXPECT_EQ(popups, 1);
    // The control the menu popped up for is recorded as PopupComponent.
    EXPECT_EQ(menu->PopupComponent, panel);
    EXPECT_TRUE(ui::test::PopupShown(*menu));
    // The separator and the two other entries; the hidden item is left out.
    std::vector<ui::test::TShownEntry> shown = ui::test::PopupEntries(*menu);
    // Three entries in order: "&Öffnen", the separator, "Gesperrt".
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[1].Separator);
    EXPECT_EQ(EntryNamed(shown, "Versteckt"), -1);
    EXPECT_FALSE(shown[EntryNamed(shown, "Gesperrt")].Enabled);

    // Clicking the disabled entry runs nothing, so only "&Öffnen" is recorded.
    ui::test::ClickPopupEntry(*menu, EntryNamed(shown, "Gesperrt"));
    ui::test::ClickPopupEntry(*menu, EntryNamed(shown, "&Öffnen"));
    Turn();
    EXPECT_EQ(clicks, std::vector<std::string>{"&Öffnen"});
}

TEST_F(MenusTest, RadioItemsOfAGroupExcludeEachOtherAndShowTheirState)
{
    TPopupMenu menu(nullptr);
    TMenuItem* a = AddItem(menu.Items(), "A");
    TMenuItem* b = AddItem(menu.Items(), "B");
    TMenuItem* other = AddItem(menu.Items(), "C");
    for (TMenuItem* item : {a, b, other})
        item->RadioItem = true;
    // Only items of the same GroupIndex exclude each other: "C" is alone in group 1.
    other->GroupIndex = 1;
    other->SetChecked(true);
    a->SetChecked(true);
    // Checking "B" unchecks "A" of the same group and leaves "C" checked.
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(other->Checked());

    menu.Popup(10, 10);
    std::vector<ui::test::TShownEntry> shown = ui::test::PopupEntries(menu);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[EntryNamed(shown, "B")].Checked);
    EXPECT_FALSE(shown[EntryNamed(shown, "A")].Checked);
}

TEST_F(MenusTest, AMenuPoppedUpAgainLeavesNoEarlierWindowThatReportsToIt)
{
    // Told when its shown menu closes; the closing of a window the menu
    // popped up before must not reach it, least of all once it is gone.
    struct TClosingMenu : TPopupMenu {
        using TPopupMenu::TPopupMenu;
        // A null item is counted as a closing of the shown menu; highlighting an entry adds
        // nothing.
        void Highlighted(TMenuItem* Item) override { closings += Item ? 0 : 1; }
        int closings = 0;
    };
    auto* menu = new TClosingMenu(nullptr);
    AddItem(menu->Items(), "Eins");
    menu->Popup(10, 10);
    Turn();
    menu->Popup(30, 30);
    Turn();
    EXPECT_TRUE(ui::test::PopupShown(*menu));
    // Popping up again must not count as a closing of this menu, although the earlier window goes
    // away.
    EXPECT_EQ(menu->closings, 0);
    delete menu;
    // Another window coming up closes whatever popup is still on screen.
    NewForm(120, 80)->Show();
    Turn();
}

TEST_F(MenusTest, ShortCutsReachEnabledVisibleItemsAlsoInSubMenus)
{
    TMainMenu menu(nullptr);
    std::vector<std::string> clicks;
    TMenuItem* file = AddItem(menu.Items(), "&Datei");
    TMenuItem* save = AddItem(*file, "&Speichern", &clicks);
    save->ShortCut = ShortCut('S', {ssCtrl});
    TMenuItem* print = AddItem(*file, "&Drucken", &clicks);
    print->ShortCut = ShortCut('P', {ssCtrl});
    print->Enabled = false;

    // The modifiers must match exactly: no modifier or an added Shift does not match.
    EXPECT_TRUE(menu.IsShortCut('S', {ssCtrl}));
    EXPECT_FALSE(menu.IsShortCut('S', {}));
    EXPECT_FALSE(menu.IsShortCut('S', {ssCtrl, ssShift}));
    // The disabled item's key is not a short cut.
    EXPECT_FALSE(menu.IsShortCut('P', {ssCtrl}));
    file->Visible = false;
    // An item under a hidden parent is not reached either.
    EXPECT_FALSE(menu.IsShortCut('S', {ssCtrl}));
    // IsShortCut also runs the matching item's click: of the calls above only the first matched,
    // so one click.
    EXPECT_EQ(clicks, std::vector<std::string>{"&Speichern"});

    file->Visible = true;
    TPopupMenu popup(nullptr);
    popup.Items().Add(new TMenuItem(nullptr));
    popup.Items().Items(0)->Caption = "Speichern";
    popup.Items().Items(0)->ShortCut = save->ShortCut;
    // The keys are named in German, whatever the desktop's language.
    popup.Items().Add(new TMenuItem(nullptr));
    popup.Items().Items(1)->Caption = "Entfernen";
    popup.Items().Items(1)->ShortCut = ShortCut(VK_DELETE, {ssShift});
    popup.Popup(0, 0);
    EXPECT_EQ(ui::test::PopupEntries(popup).at(0).ShortCut, "Strg+S");
    EXPECT_EQ(ui::test::PopupEntries(popup).at(1).ShortCut, "Umschalt+Entf");
}

TEST_F(MenusTest, ItemTreeKeepsOwnershipStraight)
{
    auto* form = NewForm();
    TPopupMenu menu(nullptr);
    auto* owned = new TMenuItem(form); // the form owns it, the menu holds it
    menu.Items().Add(owned);
    TMenuItem* sub = AddItem(*owned, "Unter");
    // The sub-item's parent is the item it was added to, not the menu.
    EXPECT_EQ(sub->Parent(), owned);
    // Find ignores case but looks only at an item's direct children: "Unter" is a grandchild of
    // the menu's root.
    EXPECT_EQ(menu.Items().Find("unter"), nullptr);
    EXPECT_EQ(owned->Find("UNTER"), sub);
    // Adding an item below its own child would make a cycle, and an item that already has a parent
    // cannot be added again.
    EXPECT_THROW(sub->Add(owned), EInvalidOperation);
    EXPECT_THROW(menu.Items().Add(sub), EInvalidOperation);
    // Index 5 of a root with one item is out of range.
    EXPECT_THROW(menu.Items().Items(5), EListError);

    // The form is still the owner, yet deleting the item takes it out of the menu and frees its
    // sub-item.
    delete owned; // leaves the menu, frees its sub-item
    EXPECT_EQ(menu.Items().Count(), 0);
    // Items still held when the menu goes are freed with it (checked by the leak sanitizer).
    AddItem(menu.Items(), "Rest");
}

TEST_F(MenusTest, AnItemMayPopUpItsMenuAgainFromItsOwnClick)
{
    TPopupMenu menu(nullptr);
    int clicks = 0;
    TMenuItem* again = AddItem(menu.Items(), "Nochmal");
    // Popping the same menu up again from inside its own click must leave a working popup.
    again->OnClick = [&](TObject*) {
        ++clicks;
        menu.Popup(5, 5);
    };
    menu.Popup(5, 5);
    ui::test::ClickPopupEntry(menu, 0);
    Turn();
    EXPECT_EQ(clicks, 1);
    ASSERT_NE(menu.PopupWindow(), nullptr);
    // The menu shown again has its one entry.
    EXPECT_EQ(ui::test::PopupEntries(menu).size(), 1u);
}

} // namespace

namespace {

class MenuOwnerDrawTest : public MenusTest {
protected:
    // Subtracting 1 keeps the point inside the area: a 120-wide area from 0 gives 59, a 30-high
    // one 14.
    static TPoint Centre(const TRect& area)
    {
        return {area.Left + (area.Width() - 1) / 2, area.Top + (area.Height() - 1) / 2};
    }
};

TEST_F(MenuOwnerDrawTest, EntriesAreMeasuredAndDrawnByTheirItemsThroughTheCanvas)
{
    TPopupMenu menu(nullptr);
    // With OwnerDraw set each item measures and draws its own entry, the separator included.
    menu.OwnerDraw = true;
    std::vector<std::string> clicks;
    TMenuItem* open = AddItem(menu.Items(), "&Öffnen", &clicks);
    TMenuItem* line = AddItem(menu.Items(), "-");
    TMenuItem* off = AddItem(menu.Items(), "Gesperrt", &clicks);
    off->Enabled = false;
    off->SetChecked(true);
    struct Drawn {
        TMenuItem* item;
        TRect rect;
        TOwnerDrawState state;
    };
    std::vector<Drawn> drawn;
    for (TMenuItem* item : {open, line, off}) {
        // Every entry is 120 wide; the separator 6 high, the others 30.
        item->OnMeasureItem = [item, line](TObject* sender, TCanvas*, int& width, int& height) {
            EXPECT_EQ(sender, item);
            width = 120;
            height = item == line ? 6 : 30;
        };
        item->OnAdvancedDrawItem = [&drawn, item](TObject*, TCanvas* canvas, TRect rect, TOwnerDrawState state) {
            drawn.push_back({item, rect, state});
            canvas->Brush.Color = state.Contains(odSelected) ? clBlue : clYellow;
            canvas->FillRect(rect);
        };
    }
    menu.Popup(10, 10);
    std::vector<ui::test::TShownEntry> shown = ui::test::PopupEntries(menu);
    ASSERT_EQ(shown.size(), 3u) << "the separator is an owner-drawn entry too";
    // Owner drawn, the "-" item is a plain entry, not a toolkit separator.
    EXPECT_FALSE(shown[1].Separator);
    EXPECT_GE(shown[0].Area.Height(), 30);
    EXPECT_GE(shown[1].Area.Height(), 6);
    EXPECT_LT(shown[1].Area.Height(), 30);

    // Highlighting entry 0 makes it the one drawn with odSelected.
    ui::test::HighlightPopupEntry(menu, 0);
    drawn.clear();
    ui::test::TShownImage image = ui::test::GrabPopup(menu);
    ASSERT_EQ(drawn.size(), 3u);
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.item->Caption);
        // Each item draws in its own coordinates: the rectangle starts at 0, 0, whatever the
        // entry's place in the popup.
        EXPECT_EQ(d.rect.Left, 0);
        EXPECT_EQ(d.rect.Top, 0);
        EXPECT_EQ(d.state.Contains(odSelected), d.item == open);
        EXPECT_EQ(d.state.Contains(odDisabled), d.item == off);
        EXPECT_EQ(d.state.Contains(odChecked), d.item == off);
    }
    const TPoint opening = Centre(shown[0].Area);
    const TPoint disabled = Centre(shown[2].Area);
    EXPECT_EQ(image.Color(opening.X, opening.Y), clBlue);
    EXPECT_EQ(image.Color(disabled.X, disabled.Y), clYellow);

    // A click on the disabled entry runs nothing and leaves the popup open.
    ui::test::ClickPopupEntry(menu, 2); // disabled: nothing
    EXPECT_TRUE(ui::test::PopupShown(menu));
    ui::test::ClickPopupEntry(menu, 0);
    Turn();
    EXPECT_EQ(clicks, std::vector<std::string>{"&Öffnen"});
    EXPECT_FALSE(ui::test::PopupShown(menu));
}

TEST_F(MenuOwnerDrawTest, WithoutOwnerDrawTheToolkitDrawsAndShowsTheImagesOfTheList)
{
    TPopupMenu menu(nullptr);
    TMenuItem* item = AddItem(menu.Items(), "Bild");
    int measured = 0;
    // Without OwnerDraw this handler must never run.
    item->OnMeasureItem = [&](TObject*, TCanvas*, int&, int&) { ++measured; };
    item->ImageIndex = 0;
    auto images = std::make_unique<TImageList>(4, 4);
    TBitmap picture(4, 4, pf24bit);
    picture.Canvas().Brush.Color = clRed;
    picture.Canvas().FillRect(Bounds(0, 0, 4, 4));
    // clNone as the mask colour keeps every pixel, so the red square is fully opaque, as the alpha
    // of 255 checks.
    images->AddMasked(picture, clNone);
    menu.SetImages(images.get());

    menu.Popup(10, 10);
    int entry = EntryNamed(ui::test::PopupEntries(menu), "Bild");
    ASSERT_GE(entry, 0);
    EXPECT_TRUE(ui::test::PopupEntries(menu)[entry].HasIcon);
    ui::test::TShownImage icon = ui::test::PopupEntryIcon(menu, entry, 4);
    EXPECT_EQ(icon.Color(1, 1), clRed);
    EXPECT_EQ(icon.Alpha(1, 1), 255);
    EXPECT_EQ(measured, 0);

    // Freeing the image list while the menu uses it must clear the menu's reference.
    images.reset();
    EXPECT_EQ(menu.Images(), nullptr) << "a freed list is forgotten";
    menu.Popup(10, 10);
    std::vector<ui::test::TShownEntry> shown = ui::test::PopupEntries(menu);
    ASSERT_EQ(EntryNamed(shown, "Bild"), 0);
    EXPECT_FALSE(shown[0].HasIcon);
}

} // namespace

namespace {

TEST_F(MenusTest, KeysOnAnyControlOfTheFormReachItsMenusShortCutsFirst)
{
    TForm* form = NewForm();
    auto* menu = new TMainMenu(form);
    form->SetMenu(menu);
    std::vector<std::string> clicks;
    TMenuItem* file = AddItem(menu->Items(), "&Datei");
    TMenuItem* open = AddItem(*file, "Ö&ffnen...", &clicks);
    open->ShortCut = ShortCut('O', {ssCtrl});
    TMenuItem* off = AddItem(*file, "&Drucken", &clicks);
    off->ShortCut = ShortCut('P', {ssCtrl});
    off->Enabled = false;
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* popup = new TPopupMenu(form);
    // The popup menu belongs to the panel, the parent of the edit that will have the focus.
    AddItem(popup->Items(), "Kopieren", &clicks)->ShortCut = ShortCut('C', {ssCtrl});
    panel->SetPopupMenu(popup);
    auto* edit = new TEdit(form);
    edit->SetParent(panel);
    std::vector<WORD> editKeys;
    // Records the keys that get past the menus to the edit.
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { editKeys.push_back(key); };
    form->Show();
    Turn();
    edit->SetFocus();
    Turn();

    for (char key : {'O', 'P', 'C'}) {
        ui::test::SendWidgetKey(edit, TKeyAction::Press, ui::test::Letter(key), {ui::test::kmCtrl});
        Turn();
    }
    // Ctrl+O reaches the main menu and Ctrl+C the parent's popup menu, so neither reaches the
    // edit.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ö&ffnen...", "Kopieren"})) << "the parent's popup menu too";
    // Ctrl+P matches only a disabled item, so the key goes on to the edit.
    EXPECT_EQ(editKeys, (std::vector<WORD>{'P'})) << "a disabled item leaves its key to the control";

    // Deleting the form's menu clears the form's reference; Ctrl+O then reaches the edit.
    delete menu;
    EXPECT_EQ(form->Menu(), nullptr);
    ui::test::SendWidgetKey(edit, TKeyAction::Press, ui::test::Letter('O'), {ui::test::kmCtrl});
    Turn();
    EXPECT_EQ(editKeys, (std::vector<WORD>{'P', 'O'}));
}

} // namespace

namespace {

TEST_F(MenusTest, MainMenuBarTopsTheFormAndBuildsItsDropDownsWhenTheyOpen)
{
    TForm* form = NewForm(300, 200);
    auto* top = new TPanel(form);
    top->SetParent(form);
    top->SetHeight(30);
    top->SetAlign(alTop);
    auto* rest = new TPanel(form);
    rest->SetParent(form);
    rest->SetAlign(alClient);
    auto* menu = new TMainMenu(form);
    std::vector<std::string> clicks;
    TMenuItem* file = AddItem(menu->Items(), "&Datei", &clicks);
    AddItem(*file, "&Neu", &clicks);
    AddItem(menu->Items(), "&Hilfe", &clicks);
    form->SetMenu(menu);
    form->Show();
    Turn();

    TWinControl* bar = menu->MenuBar();
    ASSERT_NE(bar, nullptr);
    int barHeight = bar->Height();
    EXPECT_GT(barHeight, 0);
    // The form grows by the bar's height, so the client area keeps its 200 pixels.
    EXPECT_EQ(form->Height(), 200 + barHeight) << "the other controls keep their room";
    EXPECT_EQ(bar->BoundsRect(), Bounds(0, 0, form->ClientWidth(), barHeight));
    EXPECT_EQ(top->Top(), barHeight);
    // The client panel fills what is left below the top panel: 200 - 30 = 170 high.
    EXPECT_EQ(rest->BoundsRect(), Bounds(0, barHeight + 30, form->ClientWidth(), 170));

    std::vector<ui::test::TShownEntry> entries = ui::test::MenuBarEntries(*menu);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Text, "&Datei");
    // The drop-down is built only when it opens, so this later item is in it: two entries.
    AddItem(*file, "&Öffnen", &clicks); // added after the bar was built
    ASSERT_TRUE(entries[0].SubMenu);
    ui::test::OpenMenuBarEntry(*menu, 0); // as the user's click on the bar opens it
    EXPECT_EQ(clicks, std::vector<std::string>{"&Datei"}) << "the item's OnClick runs before it opens";
    std::vector<ui::test::TShownEntry> drop = ui::test::MenuBarDropDown(*menu, 0);
    ASSERT_EQ(drop.size(), 2u);
    ui::test::ClickMenuBarDropDownEntry(*menu, 0, EntryNamed(drop, "&Öffnen"));
    Turn();
    EXPECT_EQ(clicks, (std::vector<std::string>{"&Datei", "&Öffnen"}));
    // "&Hilfe" has no sub-items: picking it on the bar runs its click directly.
    ui::test::PickMenuBarEntry(*menu, 1);
    EXPECT_EQ(clicks.back(), "&Hilfe");

    // Removing the menu takes the bar away and gives its room back: the form is 200 high again and
    // the top panel at 0.
    form->SetMenu(nullptr);
    EXPECT_EQ(menu->MenuBar(), nullptr);
    EXPECT_EQ(form->Height(), 200);
    EXPECT_EQ(top->Top(), 0);
    form->SetMenu(menu);
    // Deleting the menu while the form shows it must clear the form's menu and shrink the form
    // back.
    delete menu; // the form forgets it and gives back the bar's room
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_EQ(form->Height(), 200);
}

TEST_F(MenusTest, MenuBarTakesItsRoomFromTheClientArea)
{
    TForm* form = NewForm(300, 200);
    auto* bottom = new TPanel(form);
    bottom->SetParent(form);
    bottom->SetHeight(20);
    bottom->SetAlign(alBottom);
    auto* menu = new TMainMenu(form);
    AddItem(*AddItem(menu->Items(), "&Datei"), "&Neu");
    form->SetMenu(menu);
    form->Show();
    Turn();

    const int bar = menu->MenuBar()->Height();
    // The client area starts below the bar and is still 200 high.
    EXPECT_EQ(form->ClientRect(), Rect(0, bar, 300, 200 + bar));
    EXPECT_EQ(form->ClientHeight(), 200);
    // The 20-pixel bottom panel sits at 200 - 20 = 180 below the bar.
    EXPECT_EQ(bottom->Top(), 180 + bar);

    // Setting the client height keeps the bar on top: 120 + bar in all, bottom panel at 100 + bar.
    form->SetClientHeight(120);
    EXPECT_EQ(form->Height(), 120 + bar) << "the bar's room comes on top of the client height";
    EXPECT_EQ(form->ClientHeight(), 120);
    EXPECT_EQ(bottom->Top(), 100 + bar);

    form->SetMenu(nullptr);
    EXPECT_EQ(form->ClientRect(), Rect(0, 0, 300, 120));
    EXPECT_EQ(bottom->Top(), 100);
}

TEST_F(MenusTest, FormFreesItsShownMenuAndBarInEitherOrder)
{
    // Owned by the form, the menu goes with it; unowned, it outlives the form and must lose its
    // bar.
    for (bool menuOwnedByForm : {true, false}) {
        SCOPED_TRACE(menuOwnedByForm);
        auto* form = new TForm(nullptr);
        auto* menu = new TMainMenu(menuOwnedByForm ? form : nullptr);
        AddItem(*AddItem(menu->Items(), "&Datei"), "&Neu");
        form->SetMenu(menu);
        form->Show();
        Turn();
        ASSERT_NE(menu->MenuBar(), nullptr);
        delete form;
        Turn();
        if (!menuOwnedByForm) {
            // With its form gone the menu has no bar left, and the test frees it itself.
            EXPECT_EQ(menu->MenuBar(), nullptr);
            delete menu;
        }
    }
}

} // namespace
