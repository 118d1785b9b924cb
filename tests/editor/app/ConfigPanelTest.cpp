// The main window's picture panel, preview, commands and sort mode on the
// offscreen platform with scripted dialogs.

#include "editor/app/Config.h"

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/ColorPickerButton.h"
#include "editor/controls/SymbolChkList.h"
#include "editor/tools/VexaPaint.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "platform/ui/TestDriver.h"
#include "tests/editor/MainWindowFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "widgets/DropSource.h"
#include "widgets/KSCtrls.h"
#include "widgets/KSSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Every test starts with five scratch pictures, 1.jpg to 5.jpg, and no recorded dialogs.
class ConfigPanelTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        std::vector<std::string> files;
        for (int i = 1; i <= 5; ++i)
            files.push_back(Scratch.Path(std::to_string(i) + ".jpg"));
        Form->AddPictureFiles(files, false);
        ui::ClearRecordedDialogs();
    }
    // The indices are selected both before and after the current item is set. The selection thus
    // ends up containing them, whatever setting the item index did to it; the current item itself
    // is not deselected.
    void Select(std::initializer_list<int> indices, int current)
    {
        for (int i = 0; i < Form->PicCount(); ++i)
            Form->PicListBox->SetSelected(i, false);
        for (int i : indices)
            Form->PicListBox->SetSelected(i, true);
        Form->PicListBox->SetItemIndex(current);
        for (int i : indices)
            Form->PicListBox->SetSelected(i, true);
        Form->PicListBoxClick(nullptr);
    }
    TPicInfoObject& Picture(int index) { return *Form->GetPicInfoObject(index); }
    // Returns the text of the most recent recorded dialog, or an empty string when none was
    // recorded.
    std::string LastMessage() const
    {
        return ui::RecordedDialogs().empty() ? std::string() : ui::RecordedDialogs().back().Request.Text;
    }
    // The list's item strings in order, such as "1. 1.jpg". The number follows the position, so
    // after a move the files show the new order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < Form->PicCount(); ++i)
            texts.push_back(Form->PicListBox->Items().Strings(i));
        return texts;
    }
};

// With pictures 0, 2 and 3 selected and 2 current, each panel control applied through its handler
// must change exactly those three pictures. Every other picture keeps the values of a default
// TPicInfoObject.
TEST_F(ConfigPanelTest, OneSettingReachesEverySelectedPictureAndNoOther)
{
    Select({0, 2, 3}, 2);
    const struct {
        const char* what;
        std::function<void()> apply;
        std::function<bool(const TPicInfoObject&)> changed;
    } table[] = {
        {"stretch",
         [&] {
             // Setting the check to the opposite of the current picture's value makes the change
             // visible against a default object, since unselected pictures must still equal the
             // default.
             Form->ZoomImageCheck->SetChecked(!Picture(2).Stretch);
             Form->ZoomImageCheckClick(nullptr);
         },
         [](const TPicInfoObject& p) { return p.Stretch != TPicInfoObject().Stretch; }},
        {"comment shown",
         [&] {
             Form->ShowCommentCheck->SetChecked(!Picture(2).ShowComments);
             Form->ShowCommentCheckClick(nullptr);
         },
         [](const TPicInfoObject& p) { return p.ShowComments != TPicInfoObject().ShowComments; }},
        {"alignment",
         [&] {
             Form->CommentAlignmentComboBox->SetItemIndex(caRight);
             Form->CommentAlignmentComboBoxChange(nullptr);
         },
         [](const TPicInfoObject& p) { return p.CommentAlignment == caRight; }},
        {"placement",
         [&] {
             Form->CommentPlacementComboBox->SetItemIndex(cpNavBar);
             Form->CommentPlacementComboBoxChange(nullptr);
         },
         [](const TPicInfoObject& p) { return p.CommentPlacement == cpNavBar; }},
        {"transition",
         [&] {
             Form->BlendingComboBox->SetItemIndex(4);
             Form->BlendingComboBoxChange(nullptr);
         },
         [](const TPicInfoObject& p) { return p.Blending == 4; }},
    };
    for (const auto& t : table) {
        t.apply();
        for (int i = 0; i < Form->PicCount(); ++i)
            EXPECT_EQ(t.changed(Picture(i)), i == 0 || i == 2 || i == 3) << t.what << ", picture " << i + 1;
    }
    // After the transition change, the window's Hint holds the text of the chosen combo entry,
    // index 4.
    EXPECT_EQ(Form->Hint, Form->BlendingComboBox->Items().Strings(4)) << "the transition's name shows as the hint";

    // Skipping them: the pictures and their marks in the list follow.
    Form->ShowImageCheck->SetChecked(false);
    // The handler clears ShowImage on the selected pictures and their list check marks. Because
    // the current picture is now skipped, its settings controls go off.
    Form->ShowImageCheckClick(nullptr);
    for (int i = 0; i < Form->PicCount(); ++i) {
        const bool selected = i == 0 || i == 2 || i == 3;
        EXPECT_EQ(Picture(i).ShowImage, !selected) << i;
        EXPECT_EQ(Form->PicListBox->GetChecked(i), !selected) << i;
    }
    EXPECT_FALSE(Form->ZoomImageCheck->Enabled()) << "a skipped picture's settings are off";
}

// The panel's controls follow the picture now selected, also when the one
// selected before was shown and this one is skipped, and with nothing
// selected nothing can be set.
TEST_F(ConfigPanelTest, ASkippedOrNoPictureLeavesThePanelsSettingsOff)
{
    Picture(1).ShowImage = false;
    // The list is refreshed after picture 1's flag was changed directly, so its item reflects the
    // skipped state before the selection test.
    Form->UpdateAllListItems();
    const std::vector<std::pair<const char*, TControl*>> settings = {{"strecken", Form->ZoomImageCheck},
                                                                     {"Kommentar", Form->ShowCommentCheck},
                                                                     {"Ausrichtung", Form->CommentAlignmentComboBox},
                                                                     {"Platzierung", Form->CommentPlacementComboBox},
                                                                     {"Überblendung", Form->BlendingComboBox},
                                                                     {"Sound", Form->SoundBtn},
                                                                     {"Schrift", Form->FontBtn},
                                                                     {"Verweildauer", Form->SleepBtn},
                                                                     {"Farbe", Form->BgColorBarBtn}};
    // Every panel setting must share one enabled state; the name of the control that differs
    // appears in the failure message.
    const auto expectAll = [&](bool enabled, const char* when) {
        for (const auto& [name, control] : settings)
            EXPECT_EQ(control->Enabled(), enabled) << name << " " << when;
    };
    Select({0}, 0);
    expectAll(true, "for a shown picture");
    Select({1}, 1);
    EXPECT_FALSE(Form->ShowImageCheck->Checked());
    expectAll(false, "for a skipped picture");
    Select({0}, 0);
    expectAll(true, "for a shown picture again");
    Form->PicListBox->SetSelected(0, false); // the current item stays, unselected
    Form->PicListBoxClick(nullptr);
    // Without this guard, a current item still counted as selected would make the last check test
    // the wrong case.
    ASSERT_EQ(Form->PicSelCount(), 0);
    expectAll(false, "with nothing selected");
}

// The long hint of the control under the mouse goes to the status bar of
// the active window: a plain bar takes it whole, a bar of panels in its
// first panel; a window without one leaves it to the main window's.
TEST_F(ConfigPanelTest, TheLongHintGoesToTheActiveWindowsStatusBar)
{
    // The part after "|" is the long hint. The main window has a plain bar, which takes "Der lange
    // Hinweis" whole. The editor's bar has panels, so its first panel gets "Hineinzoomen" and the
    // main window's text stays. A plain form with no control under the mouse clears the main
    // window's text.
    TPanel pointedAt(nullptr);
    pointedAt.Hint = "Kurz|Der lange Hinweis";
    Form->Show();
    ui::test::ActivateWindow(Form);
    Application->HintMouseMessage(&pointedAt);
    EXPECT_EQ(Form->StatusBar->SimpleText(), "Der lange Hinweis");

    TVexaPaintForm editor(nullptr);
    editor.Show();
    ui::test::ActivateWindow(&editor);
    ASSERT_EQ(Screen->ActiveForm(), &editor);
    pointedAt.Hint = "Hineinzoomen";
    Application->HintMouseMessage(&pointedAt);
    EXPECT_EQ(editor.StatusBar->Panels(0).Text, "Hineinzoomen");
    EXPECT_EQ(Form->StatusBar->SimpleText(), "Der lange Hinweis");

    TForm plain(nullptr);
    plain.Show();
    ui::test::ActivateWindow(&plain);
    Application->HintMouseMessage(nullptr);
    EXPECT_EQ(Form->StatusBar->SimpleText(), "") << "no control, no hint";
}

// With two pictures selected, the current item, picture 1, supplies the checked stretch box. The
// comment memo and size label stay empty, and showing the selection must not overwrite either
// picture's comment.
TEST_F(ConfigPanelTest, TwoSelectedShowTheCurrentSettingsButNoPreviewAndKeepTheirComments)
{
    Picture(0).Comments = "Erstes";
    Picture(1).Comments = "Zweites";
    Picture(1).Stretch = true;
    Picture(1).Pause = 3000;
    Select({0, 1}, 1);
    EXPECT_TRUE(Form->ZoomImageCheck->Checked()) << "the current item's settings";
    EXPECT_EQ(Form->CommentsMemo->Text(), "");
    EXPECT_EQ(Form->ImageSizeLabel->Caption(), "");
    EXPECT_EQ(Picture(0).Comments, "Erstes");
    EXPECT_EQ(Picture(1).Comments, "Zweites");

    // Typed text reaches both; a single selection shows its own text again.
    Form->CommentsMemo->SetText("Gemeinsam");
    // Typing reaches every selected picture and no other; picture 2, unselected, keeps its empty
    // comment.
    EXPECT_EQ(Picture(0).Comments, "Gemeinsam");
    EXPECT_EQ(Picture(1).Comments, "Gemeinsam");
    EXPECT_EQ(Picture(2).Comments, "");
    Picture(2).Comments = "Drittes";
    Select({2}, 2);
    EXPECT_EQ(Form->CommentsMemo->Text(), "Drittes");
    EXPECT_EQ(Picture(2).Comments, "Drittes");
}

// The dialog must open with the current picture's colour as its value. The scripted OK answer
// colours pictures 1 and 4 only, and the colour button then shows the result. A later Cancel
// through the menu command leaves the colour unchanged.
TEST_F(ConfigPanelTest, TheBackgroundColourDialogStartsWithTheCurrentColourAndColoursTheSelection)
{
    Picture(1).BackgroundColor = 0x00FF00;
    Select({1, 4}, 1);
    ui::ScriptAnswer(IDOK, "0000FF");
    Form->BgColorBarBtn->Click();
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Kind, "ColorDialog");
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Value, "00FF00");
    for (int i = 0; i < Form->PicCount(); ++i)
        EXPECT_EQ(Picture(i).BackgroundColor, i == 1 || i == 4 ? TColor(0xFF0000) : TPicInfoObject().BackgroundColor)
            << i;

    EXPECT_EQ(Form->BgColorBarBtn->SelectionColor(), TColor(0xFF0000)) << "the button shows the chosen colour";

    // This Cancel answer is scripted for the dialog the menu command opens next.
    ui::ScriptAnswer(IDCANCEL);
    Form->BackgroundColorClick(nullptr);
    EXPECT_EQ(Picture(1).BackgroundColor, TColor(0xFF0000)) << "Cancel keeps the colour";
}

// While the popup is closed, the button shows the current picture's colour, and that display alone
// colours nothing. A press and release in the middle of a popup cell closes the popup and colours
// the selected pictures without any dialog.
TEST_F(ConfigPanelTest, TheColourButtonShowsTheCurrentColourAndItsPopupColoursTheSelection)
{
    EXPECT_EQ(Form->BgColorBarBtn->CustomText(), "weitere Farben...");
    EXPECT_EQ(Form->BgColorBarBtn->Hint, "Hintergrundfarbe festlegen");
    Picture(1).BackgroundColor = 0x00FF00;
    Select({1, 4}, 1);
    EXPECT_EQ(Form->BgColorBarBtn->SelectionColor(), TColor(0x00FF00)) << "the current picture's colour";
    EXPECT_EQ(Picture(4).BackgroundColor, TPicInfoObject().BackgroundColor)
        << "showing the current colour colours no other picture";

    Form->BgColorBarBtn->SetDroppedDown(true);
    TColorPopup* popup = Form->BgColorBarBtn->Popup();
    const TRect cell = popup->CellRect(16); // the pure red of the named colours
    // MAKELPARAM packs the cell's centre, x in the low word and y in the high word, as mouse
    // messages expect.
    const LPARAM at = MAKELPARAM((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    popup->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    popup->Perform(WM_LBUTTONUP, 0, at);
    EXPECT_FALSE(Form->BgColorBarBtn->DroppedDown());
    for (int i = 0; i < Form->PicCount(); ++i)
        EXPECT_EQ(Picture(i).BackgroundColor, i == 1 || i == 4 ? TColor(0x0000FF) : TPicInfoObject().BackgroundColor)
            << i;
    EXPECT_TRUE(ui::RecordedDialogs().empty()) << "the popup's choice needs no dialog";
}

TEST_F(ConfigPanelTest, ThePreviewSaysWhyItShowsNothing)
{
    // Counts the non-white pixels on the middle row of the preview bitmap; any such pixel shows
    // that a text was drawn across it.
    const auto centre = [&] {
        TBitmap& bitmap = Form->PreviewImage->Picture().Bitmap();
        int dark = 0;
        for (int x = 0; x < bitmap.Width(); ++x)
            dark += bitmap.Canvas().Pixels(x, bitmap.Height() / 2) != clWhite ? 1 : 0;
        return dark;
    };
    // Two selected pictures give no preview but a text. With ShowPreview off, even a single
    // selection gives one. The TScopedGlobal restores the setting at the end of its block, so the
    // check after it looks at what was drawn while the setting was off.
    Select({0, 1}, 0);
    EXPECT_GT(centre(), 0) << "a text across the middle";
    {
        testenv::TScopedGlobal noPreview(VisteloSetup::ShowPreview, false);
        Select({0}, 0);
    }
    EXPECT_GT(centre(), 0);
    EXPECT_EQ(Form->ImageSizeLabel->Caption(), "");
}

// Taking the press at 50,50 as an example: 59,59 is nine pixels off on each axis and does not
// start a drag. 60,50 is ten off along x and starts one, and so does 50,40 with the right button.
// No button or both buttons never start a drag, even twenty pixels away.
TEST_F(ConfigPanelTest, ADragOutStartsAfterTenPixelsWithOneButton)
{
    Form->PreviewMouseDown = TPoint{50, 50};
    const struct {
        int x, y;
        TShiftState shift;
        bool starts;
    } table[] = {
        {59, 59, {ssLeft}, false}, {60, 50, {ssLeft}, true}, {50, 40, {ssRight}, true},
        {41, 41, {ssLeft}, false}, {70, 70, {}, false},      {70, 70, {ssLeft, ssRight}, false},
    };
    for (const auto& t : table)
        EXPECT_EQ(Form->PreviewDragStarts(t.shift, t.x, t.y), t.starts) << t.x << ", " << t.y;
}

// In each case pictures 1 and 3 are selected and dragged out of the preview. The driver records
// the files carried, checks that the drag is running, and reports a drop with the case's effect
// unless the drag is cancelled. Only a move takes the carried pictures off the list, which is then
// renumbered.
TEST_F(ConfigPanelTest, ADragOutThatTheOtherProgramMovesTakesThePicturesOffTheList)
{
    const bool dragFilenames = Setup::DragFilenames;
    Setup::DragFilenames = true;
    const std::vector<std::string> all = Texts();
    struct Case {
        const char* name;
        bool dropped;
        DWORD effect;
        std::vector<std::string> texts;
    } cases[] = {
        {"copied", true, DROPEFFECT_COPY, all},
        {"refused", true, DROPEFFECT_NONE, all},
        {"cancelled", false, DROPEFFECT_NONE, all},
        {"moved", true, DROPEFFECT_MOVE, {"1. 1.jpg", "2. 3.jpg", "3. 5.jpg"}},
    };
    for (const Case& c : cases) {
        Select({1, 3}, 3);
        std::vector<std::string> carried;
        ui::SetDragDriver([&](ui::TDragLoop& loop) {
            for (int i = 0; i < Form->DropFileSource->Files().Count(); ++i)
                carried.push_back(Form->DropFileSource->Files().Strings(i));
            EXPECT_TRUE(Form->PreviewDragRunning) << c.name;
            if (c.dropped)
                loop.DroppedOutside(c.effect);
        });
        Form->PreviewImageMouseDown(nullptr, mbLeft, {}, 20, 20);
        // Eleven pixels below the press at 20,20, so the drag starts and the driver runs inside
        // this call.
        Form->PreviewImageMouseMove(nullptr, {ssLeft}, 20, 31);
        // The driver is reset so that no later drag runs this lambda, which captures locals of the
        // loop.
        ui::SetDragDriver(nullptr);
        EXPECT_EQ(carried, (std::vector<std::string>{Scratch.Path("2.jpg"), Scratch.Path("4.jpg")})) << c.name;
        EXPECT_EQ(Texts(), c.texts) << c.name;
        EXPECT_FALSE(Form->PreviewDragRunning) << c.name;
    }
    Setup::DragFilenames = dragFilenames;
}

// All 21 buttons are 16×16 and have more than 20 pixels off clOlive. They also differ pairwise,
// which the set checks by its size. The fixed positions of the sort mode and manager buttons, 7
// and 20, break if the toolbar order changes.
TEST_F(ConfigPanelTest, TheToolbarShowsADifferentPictureOnEveryButtonWithItsHint)
{
    ASSERT_EQ(Form->ToolButtons.size(), 21u);
    std::set<std::vector<TColor>> glyphs;
    for (TKsSpeedButton* button : Form->ToolButtons) {
        EXPECT_EQ(button->Caption(), "") << button->Hint;
        TBitmap& glyph = button->Glyph();
        ASSERT_EQ(glyph.Width(), 16) << button->Hint;
        ASSERT_EQ(glyph.Height(), 16) << button->Hint;
        std::vector<TColor> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.push_back(glyph.Canvas().Pixels(x, y));
        EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](TColor c) { return c != clOlive; }), 20)
            << button->Hint << ": a picture on the key colour";
        glyphs.insert(pixels);
    }
    EXPECT_EQ(glyphs.size(), Form->ToolButtons.size()) << "no two buttons look alike";
    EXPECT_EQ(Form->ToolButtons[0]->Hint, "Neue Vistelo erstellen");
    EXPECT_EQ(Form->SortModeBtn, Form->ToolButtons[7]);
    EXPECT_EQ(Form->SortModeBtn->Hint, "Sortiermodus ein/ausschalten");
    EXPECT_EQ(Form->ToolButtons[13]->Hint, "Vistelo ab dem markieten Bild starten");
    EXPECT_EQ(Form->VisteloManagerBtn, Form->ToolButtons[20]);
    EXPECT_EQ(Form->VisteloManagerBtn->Hint, "Vistelo-Manager zum Erstellen von Vistelo-Listen aufrufen");
}

// No picture is selected after the fixture's setup, so the four setting buttons are disabled. The
// screen grab must show at least 10 shadow-grey pixels inside each, within 5 per colour channel of
// clBtnShadow.
TEST_F(ConfigPanelTest, ThePictureSettingButtonsShowTheirPicturesGreyedWhileNothingIsSelected)
{
    Form->Show();
    Application->ProcessMessages();
    ASSERT_EQ(Form->PicSelCount(), 0);
    const ui::test::TShownImage shown = ui::test::GrabScreen(Form);
    ASSERT_FALSE(shown.Empty());
    // The grab may round the shadow's grey by a step.
    const auto shadowGrey = [shadow = ColorToRGB(clBtnShadow)](TColor c) {
        return std::abs(GetRValue(c) - GetRValue(shadow)) < 6 && std::abs(GetGValue(c) - GetGValue(shadow)) < 6 &&
            std::abs(GetBValue(c) - GetBValue(shadow)) < 6;
    };
    for (TKsSpeedButton* button : {Form->SoundBtn, Form->FontBtn, Form->SleepBtn, Form->SpecPlacementBtn}) {
        EXPECT_FALSE(button->Enabled()) << button->Hint;
        // Inside the button's frame only: the frame has shadow edges of its own.
        const TPoint origin = Form->ScreenToClient(button->ClientToScreen({0, 0}));
        int greyed = 0;
        // Skipping three pixels on each side keeps the frame's own shadow edges out of the count.
        for (int y = 3; y < button->Height() - 3; ++y)
            for (int x = 3; x < button->Width() - 3; ++x)
                greyed += shadowGrey(shown.Color(origin.X + x, origin.Y + y));
        EXPECT_GE(greyed, 10) << button->Hint << ": an empty button tells nothing";
    }
}

// Shrinking the window from 1100×800 to 800×600 must keep Panel2 at least HSplitter's
// BottomRightLimit wide. The splitter's second control must likewise stay at least its limit high.
// The space comes out of the list panel and Panel3 instead.
TEST_F(ConfigPanelTest, ShrinkingTheWindowKeepsThePanesBeyondTheSplittersAtTheirLimits)
{
    Form->Show();
    Form->SetBounds(0, 0, 1100, 800);
    // The user pulled both splitters far towards the second panes.
    Form->PicListBoxPanel->SetWidth(500);
    Form->Panel3->SetHeight(420);
    const int listWidth = Form->PicListBoxPanel->Width();
    const int upperHeight = Form->Panel3->Height();
    Form->SetBounds(0, 0, 800, 600);
    EXPECT_GE(Form->Panel2->Width(), Form->HSplitter->BottomRightLimit);
    EXPECT_LT(Form->PicListBoxPanel->Width(), listWidth) << "the list gave up the width";
    EXPECT_GE(Form->VSplitter->ControlSecond()->Height(), Form->VSplitter->BottomRightLimit);
    EXPECT_LT(Form->Panel3->Height(), upperHeight) << "the upper panel gave up the height";
}

// Rename and preview with two pictures selected each show their own message. After a new show has
// emptied the list, the wallpaper button warns, while the wallpaper menu entry shows no dialog at
// all.
TEST_F(ConfigPanelTest, CommandsOnOnePictureRefuseOtherSelections)
{
    Select({0, 1}, 0);
    const struct {
        std::function<void()> command;
        const char* message;
    } table[] = {
        {[&] { Form->RenamePictureClick(nullptr); }, "Sie müssen EIN Bild markieren, das Sie umbenennen möchten."},
        {[&] { Form->PreviewPictureClick(nullptr); },
         "Sie müssen EIN Bild markieren, um diese Operation ausführen zu können."},
    };
    for (const auto& t : table) {
        ui::ClearRecordedDialogs();
        t.command();
        EXPECT_EQ(LastMessage(), t.message);
    }
    Form->NewVisteloClick(nullptr);
    ui::ClearRecordedDialogs();
    Form->WallpaperBtnClick(nullptr);
    EXPECT_EQ(LastMessage(), "Sie müssen ein Bild markieren!");
    ui::ClearRecordedDialogs();
    Form->CurrentWallpaperClick(nullptr);
    EXPECT_TRUE(ui::RecordedDialogs().empty()) << "the menu entry does nothing without a picture";
}

// The menu handlers are called directly, as happens when a menu drops down. The expected flags
// follow the selection, sort mode and whether the show has pictures: for example, start is on with
// pictures but nothing selected, and off after a new show.
TEST_F(ConfigPanelTest, MenusEnableTheirEntriesAsTheyOpen)
{
    Select({}, -1);
    Form->PictureMenuClick(nullptr);
    EXPECT_FALSE(Form->DeletePictureItem->Enabled);
    EXPECT_FALSE(Form->MarkAllPicsItem->Enabled);
    EXPECT_TRUE(Form->StartVisteloItem->Enabled);
    Form->AssistantsMenuClick(nullptr);
    EXPECT_TRUE(Form->CDAssistantItem->Enabled);
    Form->OptionsMenuClick(nullptr);
    EXPECT_FALSE(Form->PicPrefsMenu->Enabled);

    Select({3}, 3);
    Form->PictureMenuClick(nullptr);
    Form->OptionsMenuClick(nullptr);
    EXPECT_TRUE(Form->DeletePictureItem->Enabled);
    EXPECT_TRUE(Form->MarkAllPicsItem->Enabled);
    EXPECT_TRUE(Form->PicPrefsMenu->Enabled);
    Form->SortModeClick(nullptr);
    Form->PictureMenuClick(nullptr);
    EXPECT_FALSE(Form->MarkAllPicsItem->Enabled) << "no marking in sort mode";
    Form->PicListBoxPopUpMenuPopup(nullptr);
    EXPECT_TRUE(Form->PopupDeleteItem->Enabled);
    EXPECT_TRUE(Form->PopupPictureItems.front()->Enabled);

    Form->NewVisteloClick(nullptr);
    Form->PictureMenuClick(nullptr);
    Form->AssistantsMenuClick(nullptr);
    EXPECT_FALSE(Form->StartVisteloItem->Enabled);
    EXPECT_FALSE(Form->CDAssistantItem->Enabled);
}

// MoveItemBelow(4, 1) puts 5.jpg directly below 2.jpg, at index 2. In MoveItemBelow(0, 3),
// removing 1.jpg first shifts 3.jpg from index 3 to 2, so 1.jpg lands at index 3, giving 2, 5, 3,
// 1, 4.
TEST_F(ConfigPanelTest, SortModeMovesOnePictureBelowTheMarkedOne)
{
    Form->SortModeClick(nullptr);
    EXPECT_TRUE(Form->SortModeItem->Checked());
    EXPECT_TRUE(Form->SortModeBtn->Down());
    EXPECT_FALSE(Form->PicListBox->MultiSelect());
    TPicInfoObject* fifth = &Picture(4);
    Form->MoveItemBelow(4, 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. 1.jpg", "2. 2.jpg", "3. 5.jpg", "4. 3.jpg", "5. 4.jpg"}));
    EXPECT_EQ(&Picture(2), fifth) << "the picture goes with its item";
    EXPECT_EQ(Form->PicListBox->ItemIndex(), 2);
    Form->MoveItemBelow(0, 3);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. 2.jpg", "2. 5.jpg", "3. 3.jpg", "4. 1.jpg", "5. 4.jpg"}));

    // Dropping on the list: the target is the item under the mouse.
    Form->PicListBox->SetItemIndex(0);
    // The drag starts from index 0, which holds 2.jpg. Over the fourth item, DragOver reports 3 as
    // the target, and over the dragged item itself it reports -1.
    Form->PicListBoxStartDrag();
    const TRect fourth = Form->PicListBox->ItemRect(3);
    EXPECT_EQ(Form->PicListBoxDragOver(fourth.Left + 5, fourth.Top + 2), 3);
    const TRect first = Form->PicListBox->ItemRect(0);
    EXPECT_EQ(Form->PicListBoxDragOver(first.Left + 5, first.Top + 2), -1) << "not onto itself";
    // The drop moves 2.jpg below 1.jpg: once 2.jpg is removed, 1.jpg sits at index 2, so 2.jpg
    // lands at 3, giving 5, 3, 1, 2, 4.
    Form->PicListBoxDragDrop(fourth.Left + 5, fourth.Top + 2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. 5.jpg", "2. 3.jpg", "3. 1.jpg", "4. 2.jpg", "5. 4.jpg"}));

    // Leaving sort mode turns multiple selection back on without losing the current item's
    // selection.
    Form->SortModeClick(nullptr);
    EXPECT_FALSE(Form->SortModeItem->Checked());
    EXPECT_TRUE(Form->PicListBox->MultiSelect());
    EXPECT_EQ(Form->PicSelCount(), 1) << "the current item stays selected";
}

TEST_F(ConfigPanelTest, InSortModeTheMouseDragsAnItemBelowTheItemItIsDroppedOn)
{
    Form->Show();
    Application->ProcessMessages();
    // Returns a point 20 pixels into the row and halfway down it, so presses land on the item's
    // text and not on an edge.
    const auto centre = [&](int index) {
        const TRect item = Form->PicListBox->ItemRect(index);
        return TPoint{item.Left + 20, (item.Top + item.Bottom) / 2};
    };
    // The item is clicked, pressed at its centre, and moved in four steps that drift two pixels
    // right each time while closing in on the target row. It is then released on the target, with
    // the loop turned after each step.
    const auto drag = [&](int from, int onto) {
        // A click marks the item, a press on it drags it.
        ui::test::ClickListRowAt(Form->PicListBox, from, 20, mbLeft);
        Application->ProcessMessages();
        ui::test::SendMouse(Form->PicListBox, ui::test::TMouseAction::Press, centre(from), mbLeft, {ssLeft});
        Application->ProcessMessages();
        for (int step = 1; step <= 4; ++step) {
            const TPoint a = centre(from), b = centre(onto);
            ui::test::MoveMouse(Form->PicListBox, {a.X + 2 * step, a.Y + (b.Y - a.Y) * step / 4}, {ssLeft});
            Application->ProcessMessages();
        }
        ui::test::SendMouse(Form->PicListBox, ui::test::TMouseAction::Release, centre(onto), mbLeft, {});
        Application->ProcessMessages();
    };
    // Outside sort mode pressing and moving only selects.
    drag(4, 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. 1.jpg", "2. 2.jpg", "3. 3.jpg", "4. 4.jpg", "5. 5.jpg"}));

    Form->SortModeClick(nullptr);
    // Items counted from 1: item 5 onto item 2 lands at index 2, directly below it ...
    drag(4, 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. 1.jpg", "2. 2.jpg", "3. 5.jpg", "4. 3.jpg", "5. 4.jpg"}));
    EXPECT_EQ(Form->PicListBox->ItemIndex(), 2) << "the moved item is current";
    // ... and item 2 onto item 5 at index 4, so no item reaches index 0 this way.
    drag(1, 4);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. 1.jpg", "2. 5.jpg", "3. 3.jpg", "4. 4.jpg", "5. 2.jpg"}));
    EXPECT_EQ(Form->PicListBox->ItemIndex(), 4);
    // Onto itself nothing moves, and the drag is over.
    drag(2, 2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. 1.jpg", "2. 5.jpg", "3. 3.jpg", "4. 4.jpg", "5. 2.jpg"}));
    // The cleared drag source and DragOverIndex of -1 show that the drag state is reset even when
    // nothing moved.
    EXPECT_EQ(ui::DragSourceControl(), nullptr);
    EXPECT_EQ(Form->DragOverIndex, -1);
}

TEST_F(ConfigPanelTest, StatisticsNameTheShowAndCountItsPictures)
{
    Form->StatisticsClick(nullptr);
    // rfind from position 0 matching at 0 makes this a prefix test, so anything the message adds
    // after the counts does not matter.
    EXPECT_EQ(LastMessage().rfind("Informationen über die aktuelle Vistelo \"Unbenannt.vsf\"\r\n\r\nAnzahl der\r\n"
                                  "   Bilder: 5, 5 Bild(er) deaktiviert, 5 Bild(er) nicht gefunden\r\n",
                                  0),
              0u)
        << LastMessage();
}

} // namespace
