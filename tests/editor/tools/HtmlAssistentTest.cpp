// The HTML export assistant and its small dialogs: the rules between its
// checks, colour input, the example link, extension lists, presets, the run
// from the last page with the closing question, and the editor command.

#include "editor/tools/HtmlAssistentUnit.h"

#include "catalog/PicInfoUnit.h"
#include "core/VisteloNPics.h"
#include "editor/app/EditorHost.h"
#include "editor/controls/ComboEdit.h"
#include "editor/controls/DirectoryEdit.h"
#include "editor/controls/FormKit.h"
#include "editor/tools/HTMLLinks.h"
#include "editor/tools/HTMLSmallDialogs.h"
#include "editor/tools/SmallEditor.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "platform/ui/TestDriver.h"
#include "widgets/Spin.h"

#include <filesystem>
#include <utility>

#include "tests/editor/EditorScratch.h"
#include "tests/editor/PagePictureOf.h"
#include "tests/ui/UiFixture.h"

namespace fs = std::filesystem;

namespace {

// Each test starts with two green 40x30 JPEG pictures in the scratch folder's bilder folder, both
// added as shown entries to a show that PicInfoUnit is pointed at, so the assistant reads its
// picture list from that show; the form is then activated once, as if shown.
class HtmlAssistentTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        fs::create_directories(scratch.Path("bilder"));
        for (const char* name : {"a.jpg", "b.jpg"}) {
            TBitmap bitmap(40, 30, pf24bit);
            bitmap.Canvas().Brush.Color = clGreen;
            bitmap.Canvas().FillRect({0, 0, 40, 30});
            TJPEGImage jpeg;
            jpeg.Assign(&bitmap);
            jpeg.SaveToFile(scratch.Path(std::string("bilder/") + name));
            TPicInfoObject entry;
            entry.FileName = scratch.Path(std::string("bilder/") + name);
            entry.ShowImage = true;
            show.AddDia(entry);
        }
        // These globals outlive the test; TearDown puts back paPicListBox and a null show so later
        // tests do not read this fixture's list.
        PicInfoUnit::PicInfoAccessMethod = paVistelo;
        PicInfoUnit::AccessVistelo = &show;
        form = std::make_unique<THTMLAssistent>(nullptr);
        form->FormActivate(form.get());
    }
    void TearDown() override
    {
        // The timer goes first: its callback holds this and looks for a modal form, so it must not
        // tick once the form is gone.
        watch_.reset();
        form.reset();
        PicInfoUnit::PicInfoAccessMethod = paPicListBox;
        PicInfoUnit::AccessVistelo = nullptr;
        UiTest::TearDown();
    }

    // Runs during once the form of type F is up modally. A timer looks for
    // it: the run lets messages through while it works, and an action posted
    // again and again would keep that loop from ever ending.
    template <class F> void WhenModal(std::function<void(F&)> during)
    {
        watch_ = std::make_unique<TTimer>(nullptr);
        watch_->SetInterval(10);
        // The timer is stopped before during runs, so the action runs once even if during opens or
        // answers windows while the loop goes on turning.
        watch_->OnTimer = [this, during](TObject*) {
            if (F* modal = ModalForm<F>()) {
                watch_->SetEnabled(false);
                during(*modal);
            }
        };
        watch_->SetEnabled(true);
    }

    std::unique_ptr<TTimer> watch_;
    EditorScratch scratch;
    TVistelo show;
    std::unique_ptr<THTMLAssistent> form;
};

// The index page and the picture pages are the two page kinds, thumbnails and names the two index
// entries: turning one of a pair off while the other is already off checks the other again, the
// Preset follows every check, and the tab of a kind that is off is hidden.
TEST_F(HtmlAssistentTest, NeitherBothPageKindsNorBothIndexEntriesCanBeOff)
{
    form->TabIndexCheck->SetChecked(false);
    EXPECT_FALSE(form->Preset->TabIndex);
    EXPECT_FALSE(form->TabIndexPage->TabVisible());
    form->PicturePageCheck->SetChecked(false);
    EXPECT_TRUE(form->TabIndexCheck->Checked()) << "the other kind is checked again";
    EXPECT_TRUE(form->Preset->TabIndex);
    EXPECT_FALSE(form->Preset->PicturePage);
    EXPECT_FALSE(form->PicturePage->TabVisible());

    form->ShowThumbNailsCheck->SetChecked(false);
    EXPECT_TRUE(form->ShowPicNamesCheck->Checked());
    // The thumbnail options only apply while thumbnails are shown, so their button is disabled
    // together with the check.
    EXPECT_FALSE(form->ThumbNailOptionsBtn->Enabled());
    form->ShowPicNamesCheck->SetChecked(false);
    EXPECT_TRUE(form->ShowThumbNailsCheck->Checked());
    EXPECT_TRUE(form->Preset->ShowThumbNails);
    EXPECT_FALSE(form->Preset->ShowPicNames);
}

TEST_F(HtmlAssistentTest, WithoutPicturePagesTheShadowIsOffAndConversionForced)
{
    form->ShowPage(2); // the conversion page
    form->GenerateShadowCheck->SetChecked(true);
    EXPECT_TRUE(form->Preset->GenerateShadow);
    // Turning picture pages off disables and clears the shadow choice and checks conversion, and
    // the Preset loses GenerateShadow as well.
    form->PicturePageCheck->SetChecked(false);
    EXPECT_FALSE(form->GenerateShadowCheck->Enabled());
    EXPECT_TRUE(form->ConvertCheck->Checked());
    EXPECT_FALSE(form->GenerateShadowCheck->Checked());
    EXPECT_FALSE(form->Preset->GenerateShadow);
}

TEST_F(HtmlAssistentTest, ABadColourCodeIsReportedAndThePreviousOneComesBack)
{
    // Five hex digits are refused: one message is recorded and the edit falls back to #C0C0C0, the
    // value the Preset still holds.
    form->BGColorEdit->SetText("#12345");
    form->CheckHTMLColorInput(form->BGColorEdit);
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, HtmlAssistent::BadColorInputText);
    EXPECT_EQ(form->BGColorEdit->Text(), "#C0C0C0");
    EXPECT_EQ(form->Preset->BGColor, 0x00C0C0C0);

    // An accepted code is stored with the red byte lowest, written back in capitals, and given to
    // the edit's ground and the example link's font; the message count stays at one.
    form->LinkColorEdit->SetText("#00ff00");
    form->CheckHTMLColorInput(form->LinkColorEdit);
    EXPECT_EQ(form->Preset->LinkColor, 0x0000FF00);
    EXPECT_EQ(form->LinkColorEdit->Text(), "#00FF00");
    EXPECT_EQ(form->LinkColorEdit->Color(), 0x0000FF00);
    EXPECT_EQ(form->ExLinkLabel->Font().Color(), 0x0000FF00);
    EXPECT_EQ(ui::RecordedDialogs().size(), 1u);
}

TEST_F(HtmlAssistentTest, AMessageOnALaterPageKeepsThePageAndTheChoices)
{
    form->Show();
    Turn();
    // The next button moves to the second page; the sub-page and the unchecked picture pages must
    // survive the activation that follows the message, so FormActivate does not reset the pages or
    // the choices there.
    form->NextBtnClick(nullptr);
    ASSERT_EQ(form->PageControl->ActivePageIndex(), 1);
    form->HTMLPageControl->SetActivePageIndex(1);
    form->PicturePageCheck->SetChecked(false);
    form->BGColorEdit->SetText("#12345");
    form->CheckHTMLColorInput(form->BGColorEdit);
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    // The message box closing activates the assistant again.
    ui::test::DeactivateWindow(form.get());
    ui::test::ActivateWindow(form.get());
    EXPECT_EQ(form->PageControl->ActivePageIndex(), 1);
    EXPECT_EQ(form->HTMLPageControl->ActivePageIndex(), 1);
    EXPECT_FALSE(form->PicturePageCheck->Checked());
    EXPECT_FALSE(form->Preset->PicturePage);
}

TEST_F(HtmlAssistentTest, TheExampleLinkShowsItsThreeColours)
{
    // The handlers are called directly: pressing shows the active colour, releasing shows the
    // visited colour and starts a 5000 ms timer, and its tick brings back the plain link colour
    // and stops the timer.
    form->ExLinkLabelMouseDown();
    EXPECT_EQ(form->ExLinkLabel->Font().Color(), form->Preset->ALinkColor);
    form->ExLinkLabelMouseUp();
    EXPECT_EQ(form->ExLinkLabel->Font().Color(), form->Preset->VLinkColor);
    EXPECT_TRUE(form->ExLinkTimer->Enabled());
    EXPECT_EQ(form->ExLinkTimer->Interval(), 5000u);
    form->ExLinkTimerTimer(form->ExLinkTimer);
    EXPECT_EQ(form->ExLinkLabel->Font().Color(), form->Preset->LinkColor);
    EXPECT_FALSE(form->ExLinkTimer->Enabled());
}

TEST_F(HtmlAssistentTest, MovedExtensionsRebuildTheLists)
{
    form->ShowPage(2);
    // The copy list starts with two entries, sorted JPEG then JPG; moving the selected JPG to the
    // conversion list leaves "JPEG;", each entry in a list string being closed by ";".
    ASSERT_EQ(form->CopyExtListBox->Items().Count(), 2);
    form->CopyExtListBox->SetSelected(1, true); // sorted: JPEG, JPG
    form->AddConvertExitClick(nullptr);
    EXPECT_EQ(form->Preset->CopyExts, "JPEG;");
    EXPECT_NE(form->Preset->ConvertExts.find("JPG;"), std::string::npos);
    // Removing every conversion extension puts all of them in the copy list, 35 in all, and adding
    // all back empties it.
    form->DelAllConvertExtBtnClick(nullptr);
    EXPECT_EQ(form->Preset->ConvertExts, "");
    EXPECT_EQ(form->CopyExtListBox->Items().Count(), 35);
    form->AddAllConvertExtBtnClick(nullptr);
    EXPECT_EQ(form->Preset->CopyExts, "");
}

// A colour edit is a sample of its colour: its ground is the colour, its
// text the colour's code.
TEST_F(HtmlAssistentTest, TheColourEditsShowTheirColour)
{
    // The preset is saved and then loaded through the scripted open dialog, as a user would pick
    // it.
    TMyHTMLPreset other;
    other.BGColor = 0x00C00000;   // blue
    other.TextColor = 0x000000C0; // red
    other.LinkColor = 0x0000A000; // green
    const std::string file = scratch.Path("farben.HTMLPreset");
    other.SaveToFile(file);
    // The next file dialog is answered with OK and this path.
    ui::ScriptAnswer(IDOK, file);
    form->LoadPresetBtnClick(nullptr);
    struct Case {
        TComboEdit* Edit;
        TColor Colour;
    };
    for (const Case& c : {Case{form->BGColorEdit, other.BGColor}, Case{form->TextColorEdit, other.TextColor},
                          Case{form->LinkColorEdit, other.LinkColor}}) {
        // Each edit is grabbed as shown on screen; more than a third of its pixels must be exactly
        // its colour, so text and frame alone cannot pass.
        const ui::test::TShownImage shown = ui::test::GrabWidget(c.Edit);
        ASSERT_FALSE(shown.Empty());
        int inColour = 0;
        for (int y = 0; y < shown.Height; ++y)
            for (int x = 0; x < shown.Width; ++x)
                inColour += shown.Color(x, y) == c.Colour ? 1 : 0;
        EXPECT_GT(inColour, shown.Width * shown.Height / 3) << c.Edit->Text() << " is not shown in its colour";
    }
}

// The folder field names the folder the pages really go to on this system.
TEST_F(HtmlAssistentTest, TheMainFolderShownIsTheOneWrittenTo)
{
    TMyHTMLPreset other;
    // A path with a Windows drive is shown under the home folder, "c:\html-vistelo" becoming
    // <home>/html-vistelo; the second check ties the shown text to ResolveMainDir applied to the
    // Preset's folder.
    other.MainDir = "c:\\html-vistelo";
    const std::string file = scratch.Path("ordner.HTMLPreset");
    other.SaveToFile(file);
    ui::ScriptAnswer(IDOK, file);
    form->LoadPresetBtnClick(nullptr);
    EXPECT_EQ(form->MainDirEdit->Text(), HTMLLinks::HomeDir() + "/html-vistelo");
    EXPECT_EQ(form->MainDirEdit->Text(), HTMLLinks::ResolveMainDir(form->Preset->MainDir, HTMLLinks::HomeDir()));
}

TEST_F(HtmlAssistentTest, ALoadedPresetRefreshesEveryPage)
{
    TMyHTMLPreset other;
    other.TabHeadLine = "Urlaub";
    other.PicturePage = false;
    other.TextColor = 0x000000FF;
    other.MainDir = "/tmp/anders";
    other.ConvertExts = "BMP;";
    const std::string file = scratch.Path("x.HTMLPreset");
    other.SaveToFile(file);
    // The tab control is left on its second page so the checks show that pages not in view are
    // refreshed as well; 0x000000FF shows as #FF0000.
    form->HTMLPageControl->SetActivePageIndex(1);
    ui::ScriptAnswer(IDOK, file);
    form->LoadPresetBtnClick(nullptr);
    EXPECT_EQ(form->TabHeadLineEdit->Text(), "Urlaub");
    EXPECT_FALSE(form->PicturePageCheck->Checked());
    EXPECT_EQ(form->TextColorEdit->Text(), "#FF0000");
    EXPECT_EQ(form->MainDirEdit->Text(), "/tmp/anders");
    EXPECT_EQ(form->ConvertExtListBox->Items().Count(), 1);
    EXPECT_EQ(form->OpenPresetDialog->Title, "HTML-Einstellungungen laden");

    // Saving goes through the scripted save dialog and is read back into a fresh preset to show
    // the loaded headline was written.
    ui::ScriptAnswer(IDOK, scratch.Path("y.HTMLPreset"));
    form->SavePresetBtnClick(nullptr);
    TMyHTMLPreset saved;
    saved.LoadFromFile(scratch.Path("y.HTMLPreset"));
    EXPECT_EQ(saved.TabHeadLine, "Urlaub");
}

// A preset written elsewhere may end its extension lists without the last
// ";": that extension is listed all the same and kept when the lists move.
TEST_F(HtmlAssistentTest, AnExtensionListWithoutItsLastSeparatorKeepsItsLastEntry)
{
    TMyHTMLPreset other;
    // Without the closing ";" the last entry still counts: two conversion entries and one copy
    // entry; after moving, the copy list string holds all three, each closed by ";", and the size
    // check plus the finds leave their order open.
    other.ConvertExts = "BMP;PNG";
    other.CopyExts = "JPG";
    const std::string file = scratch.Path("anders.HTMLPreset");
    other.SaveToFile(file);
    ui::ScriptAnswer(IDOK, file);
    form->LoadPresetBtnClick(nullptr);
    EXPECT_EQ(form->ConvertExtListBox->Items().Count(), 2);
    EXPECT_EQ(form->CopyExtListBox->Items().Count(), 1);
    form->DelAllConvertExtBtnClick(nullptr);
    EXPECT_EQ(form->Preset->ConvertExts, "");
    EXPECT_EQ(form->Preset->CopyExts.size(), std::string("BMP;JPG;PNG;").size());
    for (const char* ext : {"BMP;", "JPG;", "PNG;"})
        EXPECT_NE(form->Preset->CopyExts.find(ext), std::string::npos) << ext;
}

// The start, conversion, file and ready pages show their pictures beside
// their controls, as the other assistants' pages do: they showed none.
TEST_F(HtmlAssistentTest, ThePagesShowTheirPicturesBesideTheirControls)
{
    // Each of the four pages has a picture of the kit's width, and the controls start no further
    // left than the room kept for it.
    for (TTabSheet* page : {form->StartPage, form->ConvertTabSheet, form->FilePage, form->ReadyTabSheet}) {
        const TGraphic* picture = PagePictureOf(page);
        ASSERT_NE(picture, nullptr) << "page " << page->PageIndex();
        EXPECT_EQ(picture->Width(), FormKit::PagePictureWidth);
    }
    EXPECT_GE(form->LoadPresetBtn->Left(), FormKit::PagePictureRoom) << "the controls make room";
    EXPECT_GE(form->GotoCreateWebPageBtn->Left(), FormKit::PagePictureRoom) << "the buttons stand beside the pictures";
}

TEST_F(HtmlAssistentTest, NavigationWalksThePagesAndFinishJumpsToTheLast)
{
    // Back is disabled on the first page; the finish button jumps straight to the last page, where
    // Next and the finish button itself are disabled.
    EXPECT_FALSE(form->BackBtn->Enabled());
    form->NextBtnClick(nullptr);
    EXPECT_EQ(form->PageControl->ActivePage(), form->TabSheet1);
    EXPECT_TRUE(form->BackBtn->Enabled());
    form->GotoCreateWebPageBtnClick(nullptr);
    EXPECT_EQ(form->PageControl->ActivePage(), form->ReadyTabSheet);
    EXPECT_FALSE(form->NextBtn->Enabled());
    EXPECT_FALSE(form->GotoCreateWebPageBtn->Enabled());
}

TEST_F(HtmlAssistentTest, AnEmptyListSaysSoAndLeavesOnlyCancel)
{
    TVistelo empty;
    PicInfoUnit::AccessVistelo = &empty;
    // The records from the activation in SetUp are dropped so only the message of this activation
    // is counted.
    ui::ClearRecordedDialogs();
    // Activated with an empty show, the assistant says so once and leaves only cancel: next,
    // loading a preset and the finish button are disabled.
    form->FormActivate(form.get());
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, HtmlAssistent::NoPicturesText);
    EXPECT_FALSE(form->NextBtn->Enabled());
    EXPECT_FALSE(form->LoadPresetBtn->Enabled());
    EXPECT_FALSE(form->GotoCreateWebPageBtn->Enabled());
}

TEST_F(HtmlAssistentTest, CreatingThePagesAsksAndCanOpenTheBrowser)
{
    form->Preset->MainDir = scratch.Path("web");
    // The run lets messages through while it works, so the answer waits
    // until the question is up.
    WhenModal<THTMLExitDlg>([](THTMLExitDlg& exit) {
        EXPECT_EQ(exit.TextLabel->Caption(), HTMLSmallDialogs::ExitText);
        exit.StartBrowserBtn->Click();
        EXPECT_TRUE(exit.Visible()) << "the dialog stays open";
        exit.NoBtn->Click();
    });
    form->CreateWebPageBtnClick(nullptr);
    // After the run the assistant is no longer busy and the main folder in the Preset is
    // unchanged.
    EXPECT_FALSE(form->Busy);
    EXPECT_TRUE(fs::exists(scratch.Path("web/index.htm")));
    EXPECT_TRUE(fs::exists(scratch.Path("web/html/p2.htm")));
    EXPECT_EQ(form->FirstPageName, "p1.htm");
    ASSERT_EQ(scratch.Launches.size(), 1u);
    EXPECT_EQ(scratch.Launches[0].Arguments,
              (std::vector<std::string>{"xdg-open", "file://" + scratch.Path("web/index.htm")}));
    EXPECT_EQ(form->Preset->MainDir, scratch.Path("web"));
}

TEST_F(HtmlAssistentTest, ARunThatLeftPicturesOutNamesThemAndIsNoSuccess)
{
    // A third entry names a file that does not exist: the pages of the two real pictures are made,
    // none for it, and the closing question uses the one-picture text and lists its path.
    TPicInfoObject missing;
    missing.FileName = scratch.Path("bilder/fehlt.jpg");
    missing.ShowImage = true;
    show.AddDia(missing);
    form->Preset->MainDir = scratch.Path("web");
    std::string text;
    std::vector<std::string> named;
    WhenModal<THTMLExitDlg>([&](THTMLExitDlg& exit) {
        text = exit.TextLabel->Caption();
        // FailedMemo is checked for null, so a dialog without it leaves named empty and fails the
        // check below.
        if (exit.FailedMemo)
            for (int i = 0; i < exit.FailedMemo->Lines().Count(); ++i)
                named.push_back(exit.FailedMemo->Lines().Strings(i));
        exit.NoBtn->Click();
    });
    form->CreateWebPageBtnClick(nullptr);
    EXPECT_EQ(text, HTMLSmallDialogs::ExitFailedOneText);
    EXPECT_EQ(named, std::vector<std::string>{missing.FileName});
    EXPECT_TRUE(fs::exists(scratch.Path("web/html/p2.htm")));
    EXPECT_FALSE(fs::exists(scratch.Path("web/html/p3.htm")));
}

TEST(HtmlAssistentCommand, TheEditorsCommandHasItsWindow)
{
    // The editor's tool set must hold an assistant window.
    EXPECT_TRUE(static_cast<bool>(EditorHost::Tools().HTMLAssistent));
}

class HtmlSmallDialogsTest : public UiTest { };

// The closing question is answered like a message box: Esc says No and
// Enter Yes.
TEST_F(HtmlSmallDialogsTest, TheClosingQuestionAnswersNoToEscAndYesToEnter)
{
    // LaterOnModalForm sends press and release once the dialog runs modally; ShowModal's result is
    // the answer, so Esc must give mrNo and Return mrYes.
    for (const auto& [key, answer] : {std::pair{TKey::Escape, mrNo}, std::pair{TKey::Return, mrYes}}) {
        THTMLExitDlg dialog(nullptr, "file:///tmp/index.html");
        LaterOnModalForm<THTMLExitDlg>([key](THTMLExitDlg& shown) {
            SendKey(&shown, TKeyAction::Press, key);
            SendKey(&shown, TKeyAction::Release, key);
        });
        EXPECT_EQ(dialog.ShowModal(), answer);
    }
}

// One picture left out is counted in the singular: "1 Bilder konnten" was
// said.
TEST_F(HtmlSmallDialogsTest, TheClosingQuestionCountsThePicturesLeftOut)
{
    const struct {
        std::vector<std::string> failed;
        const char* text;
    } cases[] = {
        {{"/b/a.jpg"},
         "Die Webseiten wurden erstellt, aber 1 Bild konnte nicht geladen, konvertiert oder kopiert werden. Es fehlt "
         "in den Seiten:"},
        {{"/b/a.jpg", "/b/b.jpg"},
         "Die Webseiten wurden erstellt, aber 2 Bilder konnten nicht geladen, konvertiert oder kopiert werden. Sie "
         "fehlen in den Seiten:"},
    };
    for (const auto& c : cases) {
        // The failed list decides the number and the verb: one path gives "1 Bild konnte ... Es
        // fehlt", two give "2 Bilder konnten ... Sie fehlen".
        THTMLExitDlg dialog(nullptr, "file:///tmp/index.html", c.failed);
        EXPECT_EQ(dialog.TextLabel->Caption(), c.text);
    }
}

TEST_F(HtmlSmallDialogsTest, ARefusedTemplateSaysWhyAndStaysAsTypedToBeMended)
{
    TMyHTMLPreset preset;
    // The dialog edits the given preset, starting from its default links.
    THTMLFormatNavigationLinks dialog(nullptr, preset, nullptr);
    EXPECT_EQ(dialog.NavPrevEdit->Text(), HTMLPreset::DefaultNavPrevLink);
    // A template is refused without %s, with %s twice, or with a % followed by neither % nor s, as
    // in %n, %d or a trailing %.
    const struct {
        const char* Template;
        const char* Why;
    } refused[] = {
        {"<A HREF=\"x\">ohne</A>", "Kein \"%s\" vorhanden!"},
        {"%s%s", "Das \"%s\" kommt mehr als einmal vor!"},
        {"%n%s", "Ein \"%\"-Zeichen steht allein; schreiben Sie \"%%\" für das Zeichen selbst."},
        {"%d", "Ein \"%\"-Zeichen steht allein; schreiben Sie \"%%\" für das Zeichen selbst."},
        {"50%", "Ein \"%\"-Zeichen steht allein; schreiben Sie \"%%\" für das Zeichen selbst."},
    };
    LaterOnModalForm<THTMLFormatNavigationLinks>([&](THTMLFormatNavigationLinks& shown) {
        for (const auto& row : refused) {
            SCOPED_TRACE(row.Template);
            ui::ClearRecordedDialogs();
            shown.NavNextEdit->SetText(row.Template);
            shown.Button1Click(nullptr);
            // The message box closing activates the window again.
            ui::test::DeactivateWindow(&shown);
            ui::test::ActivateWindow(&shown);
            ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
            // The message joins the fixed error text, two \r and the field's name with the reason;
            // the dialog stays open, keeps the typed text and leaves the preset alone.
            EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
                      std::string(HTMLSmallDialogs::FormatErrorText) + "\r\rNächstes Bild: " + row.Why);
            EXPECT_EQ(shown.ModalResult, mrNone);
            EXPECT_EQ(shown.NavNextEdit->Text(), row.Template) << "what the user typed stays";
            EXPECT_EQ(preset.NavNextLink, HTMLPreset::DefaultNavNextLink);
        }
        // An escaped %% next to one %s is accepted: OK closes with mrOk and the template and the
        // centring choice reach the preset.
        shown.NavNextEdit->SetText("100%% <A HREF=\"%s\">weiter</A>");
        shown.NavCenterCheck->SetChecked(true);
        shown.Button1Click(nullptr);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(preset.NavNextLink, "100%% <A HREF=\"%s\">weiter</A>");
    EXPECT_TRUE(preset.NavCenter);
}

TEST_F(HtmlSmallDialogsTest, ThumbnailSizesFollowTheGroupAndTypingChoosesOther)
{
    TMyHTMLPreset preset;
    TThumbNailSizeDlg dialog(nullptr, preset);
    // The group starts on item 4, the one for a size typed in; picking item 2 sets both sizes to
    // 100, and typing a width moves the group back to item 4.
    EXPECT_EQ(dialog.ThumbNailSizeGroup->Items().Strings(2), "100x100");
    EXPECT_EQ(dialog.ThumbNailSizeGroup->ItemIndex(), 4);
    dialog.ThumbNailSizeGroup->SetItemIndex(2);
    dialog.ThumbNailSizeGroupClick(nullptr);
    EXPECT_EQ(dialog.ThumbNailWidthEdit->Value(), 100);
    EXPECT_EQ(dialog.ThumbNailHeightEdit->Value(), 100);
    EXPECT_EQ(dialog.ThumbNailSizeGroup->ItemIndex(), 2);
    dialog.ThumbNailWidthEdit->SetValue(90);
    EXPECT_EQ(dialog.ThumbNailSizeGroup->ItemIndex(), 4);
    // Without a shadow its width cannot be set; OK writes the typed 90 by 100 and no shadow into
    // the preset.
    dialog.ShadowCheck->SetChecked(false);
    EXPECT_FALSE(dialog.ShadowWidthEdit->Enabled());
    dialog.OKBtnClick(nullptr);
    EXPECT_EQ(preset.ThumbWidth, 90);
    EXPECT_EQ(preset.ThumbHeight, 100);
    EXPECT_FALSE(preset.ThumbShadow);
}

TEST_F(HtmlSmallDialogsTest, TheEditorShowsTheCaretFromOneAndGivesBackTheText)
{
    TSmallEditor editor(nullptr);
    // Execute shows the editor window modally; the status reads "line: column", both counted from
    // one, and OK hands the edited text back.
    editor.Text = "Zeile eins\r\nzwei";
    std::string status;
    LaterOnModalForm<TEditorForm>([&](TEditorForm& window) {
        window.Editor->SetSelStart(0);
        window.UpdateCaretStatus();
        status = window.StatusBar->Panels(0).Text;
        window.Editor->SetSelStart(13);
        window.UpdateCaretStatus();
        status += " / " + window.StatusBar->Panels(0).Text;
        window.Editor->SetText("neu");
        window.Button1->Click();
    });
    EXPECT_TRUE(editor.Execute());
    EXPECT_EQ(status, "1: 1 / 2: 3");
    EXPECT_EQ(editor.Text, "neu");
}

} // namespace
