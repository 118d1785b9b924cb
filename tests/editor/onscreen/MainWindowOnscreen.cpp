// The main window on a desktop with a window manager, used with the real
// pointer and keyboard: the colour button's drop-down opens and takes the
// keys (in the picture panel and in "Erweiterte Bildeinstellungen"), the
// status bar shows the long hint of the toolbar button under the mouse, the
// picture list stays put while the mouse rests over its first row, and the
// tip of the day closes with Escape and with Enter.

#include "tests/editor/onscreen/Onscreen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/PicInfoUnit.h"
#include "editor/app/Config.h"
#include "editor/app/ExtPicPrefsUnit.h"
#include "editor/controls/ColorPickerButton.h"
#include "editor/controls/DYK.h"
#include "editor/controls/DYKForm.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"
#include "widgets/KSCtrls.h"

namespace {

namespace fs = std::filesystem;
using ColorPickerButton::ColorCells;

class MainWindowOnscreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onscreen::Available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        Application->Initialize();
        folder_ = fs::temp_directory_path() / ("vistelo_onscreen_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        Form = new TAAForm(nullptr);
        Form->DidYouKnow->ShowTip = false;
        Form->SetBounds(40, 40, 900, 640);
        Form->Show();
        Form->StartTimerTimer(nullptr);
        ASSERT_TRUE(onscreen::RunUntil([&] { return Form->Active(); })) << "the window did not become active";
        // The window manager has framed it: its inside lies below the frame's top.
        ASSERT_TRUE(onscreen::RunUntil([&] {
            return Form->ClientToScreen({0, 0}).Y != ui::test::ShownWindow(Form).FrameOrigin.Y;
        })) << "the window manager did not frame the window";
    }
    void TearDown() override
    {
        delete Form;
        Application->ProcessMessages();
        fs::remove_all(folder_);
    }
    void AddPictures(int count)
    {
        std::vector<std::string> files;
        for (int i = 1; i <= count; ++i)
            files.push_back((folder_ / ("Bild" + std::to_string(i) + ".jpg")).string());
        Form->AddPictureFiles(files, false);
    }
    void SelectOnly(int index)
    {
        for (int i = 0; i < Form->PicCount(); ++i)
            Form->PicListBox->SetSelected(i, i == index);
        Form->PicListBox->SetItemIndex(index);
        Form->PicListBox->SetSelected(index, true);
        Form->PicListBoxClick(nullptr);
    }
    // Drops the button's colours down with a click on its arrow part, as
    // the user does; true once the drop-down is on the screen.
    static bool DropDownOpensOnTheArrow(TColorPickerButton* button)
    {
        onscreen::Click(onscreen::ScreenPointOf(button, {button->Width() - 6, button->Height() / 2}));
        TColorPopup* popup = button->Popup();
        const bool open = onscreen::RunUntil([&] { return popup->Showing() && button->DroppedDown(); }, 30000);
        if (!open)
            return false;
        // The blue cell shows blue where the popup says it lies.
        const TRect cell = popup->CellRect(13);
        const TPoint centre = onscreen::ScreenPointOf(popup,
                                                      {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
        return onscreen::RunUntil([&] { return onscreen::ScreenColor(centre) == ColorCells[13].Value; }, 30000);
    }

    TAAForm* Form = nullptr;
    fs::path folder_;
};

TEST_F(MainWindowOnscreen, TheColourDropDownOpensOnTheArrowAndTakesTheKeys)
{
    AddPictures(2);
    SelectOnly(0);
    Form->GetPicInfoObject(0)->BackgroundColor = ColorCells[0].Value;
    Form->PicListBoxClick(nullptr);
    ASSERT_TRUE(DropDownOpensOnTheArrow(Form->BgColorBarBtn)) << "no drop-down on the screen";
    onscreen::KeepScreenshot("farben-hauptfenster");
    // From the chosen black cell two to the right, and Enter.
    onscreen::PressKey("Right");
    onscreen::PressKey("Right");
    onscreen::PressKey("Return");
    EXPECT_TRUE(onscreen::RunUntil([&] { return !Form->BgColorBarBtn->DroppedDown(); }, 30000)) << "still open";
    EXPECT_EQ(Form->BgColorBarBtn->SelectionColor(), ColorCells[2].Value);
    EXPECT_EQ(Form->GetPicInfoObject(0)->BackgroundColor, ColorCells[2].Value) << "the picture takes the colour";
    EXPECT_EQ(Form->GetPicInfoObject(1)->BackgroundColor, TPicInfoObject().BackgroundColor);
    EXPECT_FALSE(Form->BgColorBarBtn->Popup()->Showing());

    // Escape closes it and keeps the colour; so does a click beside it.
    ASSERT_TRUE(DropDownOpensOnTheArrow(Form->BgColorBarBtn));
    onscreen::PressKey("Left");
    onscreen::PressKey("Escape");
    EXPECT_TRUE(onscreen::RunUntil([&] { return !Form->BgColorBarBtn->DroppedDown(); }, 30000));
    ASSERT_TRUE(DropDownOpensOnTheArrow(Form->BgColorBarBtn));
    onscreen::Click(onscreen::CentreOf(Form->PicListBox));
    EXPECT_TRUE(onscreen::RunUntil([&] { return !Form->BgColorBarBtn->DroppedDown(); }, 30000));
    EXPECT_EQ(Form->BgColorBarBtn->SelectionColor(), ColorCells[2].Value);
}

TEST_F(MainWindowOnscreen, TheColourDropDownWorksInTheModalPictureSettings)
{
    AddPictures(1);
    SelectOnly(0);
    TColor chosen = clNone;
    bool dropped = false;
    onscreen::TSteps steps({
        [] { return dynamic_cast<TExtPicPrefsDlg*>(Screen->ActiveForm()) != nullptr; },
        [&] {
            auto* dialog = dynamic_cast<TExtPicPrefsDlg*>(Screen->ActiveForm());
            dialog->PreviewBackgroundColor->SetSelectionColor(ColorCells[0].Value);
            dialog->PageControl->SetActivePage(dialog->CommentSheet);
            return true;
        },
        [&, ticks = 0]() mutable { return Screen->ActiveForm()->Active() && ++ticks > 6; },
        [&] {
            auto* button = dynamic_cast<TExtPicPrefsDlg*>(Screen->ActiveForm())->PreviewBackgroundColor;
            onscreen::Click(onscreen::ScreenPointOf(button, {button->Width() - 6, button->Height() / 2}));
            return true;
        },
        [&] {
            auto* button = dynamic_cast<TExtPicPrefsDlg*>(Screen->ActiveForm())->PreviewBackgroundColor;
            if (!button->DroppedDown() || !button->Popup()->Showing())
                return false;
            dropped = true;
            onscreen::KeepScreenshot("farben-bildeinstellungen");
            onscreen::PressKey("Right");
            onscreen::PressKey("Return");
            return true;
        },
        [&] {
            auto* dialog = dynamic_cast<TExtPicPrefsDlg*>(Screen->ActiveForm());
            if (!dialog || dialog->PreviewBackgroundColor->DroppedDown())
                return false;
            chosen = dialog->PreviewBackgroundColor->SelectionColor();
            dialog->ModalResult = mrCancel;
            return true;
        },
    });
    Form->PicturePrefsClick(eppComment);
    EXPECT_TRUE(dropped) << "no drop-down in the modal window";
    EXPECT_EQ(chosen, ColorCells[1].Value);
}

TEST_F(MainWindowOnscreen, TheStatusBarShowsTheLongHintOfTheButtonUnderTheMouse)
{
    onscreen::MovePointer(onscreen::CentreOf(Form->ToolButtons[0]));
    EXPECT_TRUE(onscreen::RunUntil([&] { return Form->StatusBar->SimpleText() == "Neue Vistelo erstellen"; }))
        << "status bar: \"" << Form->StatusBar->SimpleText() << "\"";
    onscreen::MovePointer(onscreen::CentreOf(Form->ToolButtons[4]));
    EXPECT_TRUE(onscreen::RunUntil([&] {
        return Form->StatusBar->SimpleText() == "Bilder der Bilderliste hinzufügen";
    })) << "status bar: \""
        << Form->StatusBar->SimpleText() << "\"";
    onscreen::KeepScreenshot("hinweis-statuszeile");
    EXPECT_EQ(Application->HintPause, 1000);
    EXPECT_EQ(Application->HintHidePause, 20000);
}

TEST_F(MainWindowOnscreen, TheListStaysPutWhileTheMouseRestsOverItsFirstRow)
{
    AddPictures(80);
    Form->PicListBox->SetTopIndex(30);
    Form->PicListBox->SetFocus();
    ASSERT_TRUE(onscreen::RunUntil([&] { return Form->PicListBox->Focused(); }));
    onscreen::MovePointer(onscreen::ScreenPointOf(Form->PicListBox, {20, Form->PicListBox->ItemHeight() / 2}));
    onscreen::RunUntil([] { return false; }, 2500);
    EXPECT_EQ(Form->PicListBox->TopIndex(), 30) << "the list scrolled by itself";
}

// A tip of the day shown at once; true when the key closed it.
bool TipClosesWith(TAAForm& Form, const std::string& Key)
{
    Form.DidYouKnow->Tips().Clear();
    Form.DidYouKnow->Tips().Add("Ein Tipp.");
    Form.DidYouKnow->ForceShow = true;
    bool pressed = false;
    onscreen::TSteps steps({
        [] {
            auto* tip = dynamic_cast<TDidYouKnowForm*>(Screen->ActiveForm());
            return tip && tip->Active();
        },
        [&] {
            onscreen::PressKey(Key);
            pressed = true;
            return true;
        },
    });
    // Without the key's effect the window is closed after a while, and the
    // test fails.
    auto* guard = new TTimer(nullptr);
    bool closedByGuard = false;
    guard->SetInterval(4000);
    guard->OnTimer = [&](TObject*) {
        if (auto* tip = dynamic_cast<TDidYouKnowForm*>(Screen->ActiveForm())) {
            closedByGuard = true;
            tip->ModalResult = mrAbort;
        }
    };
    Form.DidYouKnow->Execute();
    delete guard;
    Form.DidYouKnow->ForceShow = false;
    return pressed && !closedByGuard;
}

TEST_F(MainWindowOnscreen, TheTipOfTheDayClosesWithEscapeAndEnter)
{
    EXPECT_TRUE(TipClosesWith(*Form, "Escape"));
    EXPECT_TRUE(TipClosesWith(*Form, "Return"));
}

} // namespace
