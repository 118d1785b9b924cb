// The main window on a desktop with a window manager, used with the real
// pointer and keyboard: the colour button's drop-down opens and takes the
// keys (in the picture panel and in "Erweiterte Bildeinstellungen"), the
// font window of "Erweiterte Bildeinstellungen" offers the comment's font as
// it is and OK keeps it, file names with a '"' typed or clicked in the file
// windows reach the picture list and the show file, the status bar shows
// the long hint of the toolbar button under the mouse, the picture list
// stays put while the mouse rests over its first row, the tip of the day
// closes with Escape and with Enter, and Alt with a label's letter leads
// into its field.

#include "tests/editor/onscreen/MainWindowOnscreen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "editor/app/Config.h"
#include "editor/app/ExtPicPrefsUnit.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/ColorPickerButton.h"
#include "editor/controls/DYK.h"
#include "editor/controls/DYKForm.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Font.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/ScopedGlobal.h"
#include "widgets/KSCtrls.h"
#include "widgets/Spin.h"

namespace {

using ColorPickerButton::ColorCells;
using onscreen::Holds;

// Drops the button's colours down with a click on its arrow part, as
// the user does; true once the drop-down is on the screen.
bool DropDownOpensOnTheArrow(TColorPickerButton* button)
{
    onscreen::Click(onscreen::ScreenPointOf(button, {button->Width() - 6, button->Height() / 2}));
    TColorPopup* popup = button->Popup();
    const bool open = onscreen::RunUntil([&] { return popup->Showing() && button->DroppedDown(); }, 30000);
    if (!open)
        return false;
    // The blue cell shows blue where the popup says it lies.
    const TRect cell = popup->CellRect(13);
    const TPoint centre = onscreen::ScreenPointOf(popup, {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
    return onscreen::RunUntil([&] { return onscreen::ScreenColor(centre) == ColorCells[13].Value; }, 30000);
}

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

TExtPicPrefsDlg* PicturePrefs() { return dynamic_cast<TExtPicPrefsDlg*>(Screen->ActiveForm()); }

// "Wählen" and OK in the font window, then OK in "Erweiterte Bildeinstellungen",
// as a user who looks and changes nothing: the comment's font stays as it
// was stored, and the font window offers its face (Face: the name the
// family gives it). The families name their faces differently.
TEST_F(MainWindowOnscreen, TheFontWindowOffersTheStoredFaceAndOkKeepsTheFont)
{
    AddPictures(1);
    SelectOnly(0);
    const struct {
        const char* Name;
        int Size;
        TFontStyles Styles;
        const char* Face;
    } rows[] = {
        {"Liberation Serif", 12, {fsBold}, "Bold"},
        {"DejaVu Sans Condensed", 14, {fsBold}, "Bold"},
        {"DejaVu Sans", 10, {}, "Book"},
        // A family of one face: bold is drawn emboldened.
        {"DejaVu Math TeX Gyre", 11, {fsBold}, "Regular"},
        {"Liberation Sans", 16, {fsBold, fsItalic, fsUnderline}, "Bold Italic"},
        {"DejaVu Sans", 13, {fsItalic, fsStrikeOut}, "Oblique"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.Name) + " " + row.Face);
        TFont& stored = *Form->GetPicInfoObject(0)->CommentFont;
        stored.SetName(row.Name);
        stored.SetSize(row.Size);
        stored.SetStyle(row.Styles);
        std::vector<std::string> offered;
        onscreen::TSteps steps({
            [] { return PicturePrefs() && PicturePrefs()->Active(); },
            [] {
                onscreen::Click(onscreen::CentreOf(PicturePrefs()->ChooseFontBtn));
                return true;
            },
            [&] {
                const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
                offered = shown.Edits;
                return shown.Shown && shown.HasKeys && Holds(shown.Edits, row.Name);
            },
            [&] {
                onscreen::KeepScreenshot(std::string("schrift-") + row.Name + "-" + row.Face);
                onscreen::PressKey("Return");
                return true;
            },
            [] { return !ui::test::ShownToolkitDialog().Shown && PicturePrefs() && PicturePrefs()->Active(); },
            [] {
                onscreen::Click(onscreen::CentreOf(PicturePrefs()->OKBtn));
                return true;
            },
        });
        Form->PicturePrefsClick(eppComment);
        EXPECT_TRUE(steps.Finished());
        EXPECT_TRUE(Holds(offered, row.Face)) << "the font window offered another face";
        EXPECT_EQ(stored.Name(), row.Name);
        EXPECT_EQ(stored.Size(), row.Size);
        EXPECT_EQ(stored.Style(), row.Styles);
    }
}

// Steps that type the name into "Dateiname" of the file window with the
// title once it has the keyboard, and Enter.
std::vector<std::function<bool()>> TypeIntoFileWindow(const std::string& title, const std::string& name)
{
    return {
        [title] {
            const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
            return shown.Shown && shown.HasKeys && shown.Title == title;
        },
        [name] {
            onscreen::TypeText(name);
            return true;
        },
        onscreen::EnterUntilTheFileWindowGoes(name, "getippt-" + title),
    };
}

// A '"' is part of a file's name on Linux. Typed into "Dateiname" of the
// picture, save and open windows such a name is that one file, and the
// picture list and the show file keep it; so are such names clicked beside
// others in the list of "Bilder zur Bilderliste hinzufügen".
TEST_F(MainWindowOnscreen, FileNamesWithQuotesTypedOrClickedAreThoseFiles)
{
    const std::string quoted = "Zitat \"Hallo\"";
    for (const std::string& name : {quoted + ".jpg", std::string("Rede \"Ende\".jpg"), std::string("Bild.jpg")})
        std::ofstream(folder_ / name) << "x";
    testenv::TScopedGlobal pictureFolder(VisteloSetup::PicDir, folder_.string() + "/");
    testenv::TScopedGlobal showFolder(VisteloSetup::VisteloDir, folder_.string() + "/");
    auto listed = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < Form->PicCount(); ++i)
            names.push_back(rtl::ExtractFileName(Form->GetPicInfoObject(i)->FileName));
        return names;
    };

    {
        onscreen::TSteps steps(TypeIntoFileWindow("Bilder zur Bilderliste hinzufügen", quoted + ".jpg"));
        Form->AddPictureClick(nullptr);
        EXPECT_TRUE(steps.RunToTheEnd());
    }
    EXPECT_EQ(listed(), std::vector<std::string>{quoted + ".jpg"});

    {
        TPoint plain;
        TPoint withQuotes;
        onscreen::TSteps steps({
            [&] {
                const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
                return shown.Shown && shown.HasKeys && ui::test::FindToolkitDialogCell("Bild.jpg", plain) &&
                    ui::test::FindToolkitDialogCell("Rede \"Ende\".jpg", withQuotes);
            },
            [&] {
                onscreen::Click(plain);
                onscreen::Click(withQuotes, true);
                return true;
            },
            onscreen::EnterUntilTheFileWindowGoes("\"Bild.jpg\" \"Rede \"Ende\".jpg\"",
                                                  "geklickt-Bilder zur Bilderliste hinzufügen"),
        });
        Form->AddPictureClick(nullptr);
        EXPECT_TRUE(steps.RunToTheEnd());
    }
    EXPECT_EQ(listed(), (std::vector<std::string>{quoted + ".jpg", "Bild.jpg", "Rede \"Ende\".jpg"}));

    {
        onscreen::TSteps steps(TypeIntoFileWindow("Vistelo speichern", quoted));
        Form->SaveVisteloAsClick(nullptr);
        EXPECT_TRUE(steps.RunToTheEnd());
    }
    const std::string show = (folder_ / (quoted + ".vsf")).string();
    EXPECT_TRUE(std::filesystem::exists(show)) << "saved as " << Form->ShowFileName;

    Form->NewVisteloClick(nullptr);
    ASSERT_EQ(Form->PicCount(), 0);
    {
        onscreen::TSteps steps(TypeIntoFileWindow("Vistelo laden", quoted + ".vsf"));
        Form->OpenVisteloClick(nullptr);
        EXPECT_TRUE(steps.RunToTheEnd());
    }
    EXPECT_EQ(Setup::VisteloFilename, show);
    EXPECT_EQ(listed(), (std::vector<std::string>{quoted + ".jpg", "Bild.jpg", "Rede \"Ende\".jpg"}));
}

// Alt and the letter a label underlines move the focus into its field, so
// the digits typed next land there: "Brei&te (%):" and "H&öhe (%):" of the
// picture's size, the second with the key a German keyboard has for "ö".
TEST_F(MainWindowOnscreen, AltAndALabelsLetterLeadIntoItsField)
{
    AddPictures(1);
    SelectOnly(0);
    std::string width;
    std::string height;
    onscreen::TSteps steps({
        [&] { return PicturePrefs() && PicturePrefs()->Active(); },
        [&] {
            // The size fields take input once "Größe festlegen" is ticked.
            onscreen::Click(onscreen::CentreOf(PicturePrefs()->UserSizeCheck));
            return true;
        },
        [&] { return PicturePrefs()->UserSizePanel->Enabled(); },
        [] {
            onscreen::PressWithAlt("t");
            return true;
        },
        [&] { return PicturePrefs()->WidthEdit->Focused(); },
        [] {
            onscreen::TypeText("40");
            return true;
        },
        [&] { return PicturePrefs()->WidthEdit->Text() == "40"; },
        [] {
            onscreen::PressWithAlt("odiaeresis");
            return true;
        },
        [&] { return PicturePrefs()->HeightEdit->Focused(); },
        [] {
            onscreen::TypeText("25");
            return true;
        },
        [&] {
            if (PicturePrefs()->HeightEdit->Text() != "25")
                return false;
            onscreen::KeepScreenshot("zugriffstasten-groesse");
            width = PicturePrefs()->WidthEdit->Text();
            height = PicturePrefs()->HeightEdit->Text();
            return true;
        },
    });
    // Once the steps are over, done or failed, the dialog closes.
    TTimer closer(nullptr);
    closer.SetInterval(100);
    closer.OnTimer = [&](TObject*) {
        if (steps.Finished() && PicturePrefs())
            PicturePrefs()->ModalResult = mrCancel;
    };
    closer.SetEnabled(true);
    Form->PicturePrefsClick(eppPlacement);
    EXPECT_TRUE(steps.Finished());
    EXPECT_EQ(width, "40");
    EXPECT_EQ(height, "25");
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
