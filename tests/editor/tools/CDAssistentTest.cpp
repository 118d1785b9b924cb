/*
 * Tests drive the compilation assistant dialog through its wizard pages and check page names,
 * button states, label texts, painted pixels and the files left on disk. The first fixture points
 * the picture-info access globals at an in-memory show whose pictures are real files in a
 * temporary folder. It starts a dialog script so that messages are recorded in RecordedDialogs
 * rather than shown. It then opens the dialog through FormActivate and steps through the pages by
 * calling the button handlers directly. A second fixture opens the assistant from the main
 * window's menu, a free function runs the create-folder step for another harness, and the last
 * test checks the directory list box on its own.
 */
#include "editor/tools/CDAssistentUnit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "core/VisteloList.h"
#include "editor/app/Config.h"
#include "editor/controls/BlinkUnit.h"
#include "editor/controls/DirectoryListBox.h"
#include "editor/controls/SymbolChkList.h"
#include "editor/controls/VexaPrgrBr.h"
#include "editor/tools/CDAssistentTexts.h"
#include "platform/graphics/Font.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FormLayoutCheck.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/ui/UiFixture.h"
#include "widgets/FileLbl.h"

namespace {

namespace fs = std::filesystem;

// The assistant over a show of the access layer, in a folder of its own.
class CDAssistentTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder named from the process id and a counter shared by all fixture
    // instances, for example vistelo_cdform_4242_3 for the third test in process 4242. The globals
    // changed here are saved or reset in TearDown.
    void SetUp() override
    {
        root_ = fs::temp_directory_path() /
            ("vistelo_cdform_" + std::to_string(::getpid()) + "_" + std::to_string(++run_));
        fs::create_directories(root_ / "bilder");
        // The old show file name is kept so TearDown can put it back. The new name lies in the
        // pictures folder, but no file is written for it.
        savedShowFile_ = Setup::VisteloFilename;
        Setup::VisteloFilename = (root_ / "bilder" / "Urlaub.vsf").string();
        // The assistant reads pictures through these two globals, so they must be set before Open;
        // otherwise it would not see the pictures in show_.
        PicInfoUnit::PicInfoAccessMethod = paVistelo;
        PicInfoUnit::AccessVistelo = &show_;
        // From here on, dialogs are recorded, and ScriptAnswer can answer them.
        ui::BeginDialogScript();
    }

    // Undoes SetUp. The access pointer is cleared because show_ goes away with the fixture, and
    // removing the folder also deletes any CD or copy folders the run made.
    void TearDown() override
    {
        ui::EndDialogScript();
        PicInfoUnit::PicInfoAccessMethod = paPicListBox;
        PicInfoUnit::AccessVistelo = nullptr;
        Setup::VisteloFilename = savedShowFile_;
        fs::remove_all(root_);
    }

    // Writes a small real file so that copy and delete runs have something to act on. ticked
    // becomes ShowImage, and the comment font is named only when one is given.
    void AddPicture(const std::string& name, bool ticked, const std::string& font = "", const std::string& text = "")
    {
        const fs::path file = root_ / "bilder" / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the show refers to it.
        std::ofstream(file) << "picture";
        TPicInfoObject entry;
        entry.FileName = file.string();
        entry.ShowImage = ticked;
        entry.Comments = text;
        if (!font.empty())
            entry.CommentFont->SetName(font);
        show_.AddDia(entry);
    }

    // Reads the page of the form last made by Open, through form_.
    std::string Page() const { return form_->PageControl->ActivePage()->Name(); }

    // The form is made without an owner, and FormActivate is called the way the window would be
    // activated; that call sets up the first page and the choice controls the tests inspect. The
    // caller owns the returned form.
    std::unique_ptr<TCDAssistentDlg> Open()
    {
        auto form = std::make_unique<TCDAssistentDlg>(nullptr);
        form_ = form.get();
        form->FormActivate(form.get());
        return form;
    }

    fs::path root_;
    TVistelo show_;
    // Not owning: only records the latest form for Page().
    TCDAssistentDlg* form_ = nullptr;
    std::string savedShowFile_;
    // One counter for the whole process, increased in every SetUp, so folder names never repeat
    // within a run.
    static inline int run_ = 0;
};

// Walks forward with Next to the confirm page and back again with Back, checking which buttons are
// enabled on each page.
TEST_F(CDAssistentTest, TheWayToTheCDFolderAndBack)
{
    AddPicture("a.jpg", true);
    auto form = Open();
    EXPECT_EQ(form->Caption(), "Zusammenstellungs-Assistent");
    EXPECT_EQ(form->PageControl->PageCount(), 14);
    EXPECT_EQ(Page(), "StartPage");
    EXPECT_FALSE(form->BackBtn->Enabled());
    EXPECT_TRUE(form->NextBtn->Enabled());

    // A handler called through a member pointer, plus the page expected afterwards and the
    // expected enabled state of Back and Next.
    struct Step {
        void (TCDAssistentDlg::*Button)(TObject*);
        const char* Page;
        bool Back, Next;
    };
    const Step steps[] = {
        {&TCDAssistentDlg::NextBtnClick, "ChooseActionPage", true, true},
        {&TCDAssistentDlg::NextBtnClick, "BurnCDChooseDirPage", true, true},
        {&TCDAssistentDlg::NextBtnClick, "CopyFontsPage", true, true},
        {&TCDAssistentDlg::NextBtnClick, "ConfirmCreateVisteloPage", true, false},
        {&TCDAssistentDlg::BackBtnClick, "CopyFontsPage", true, true},
        {&TCDAssistentDlg::BackBtnClick, "BurnCDChooseDirPage", true, true},
        {&TCDAssistentDlg::BackBtnClick, "ChooseActionPage", true, true},
        {&TCDAssistentDlg::BackBtnClick, "StartPage", false, true},
    };
    // Choosing the folder first lets the confirm page be checked against root_.
    form->CDDirListBox->SetDirectory(root_.string());
    for (const Step& step : steps) {
        ((*form).*step.Button)(nullptr);
        // Every step's check is tagged with the page name, so a failure shows which step broke.
        EXPECT_EQ(Page(), step.Page);
        EXPECT_EQ(form->BackBtn->Enabled(), step.Back) << step.Page;
        EXPECT_EQ(form->NextBtn->Enabled(), step.Next) << step.Page;
        // Only the confirm page shows the chosen folder.
        if (std::string(step.Page) == "ConfirmCreateVisteloPage") {
            EXPECT_EQ(form->ShowDirLabel->FileName(), root_.string());
        }
    }
    // Coming back from a message or a dialog activates the window again; the
    // page stays.
    form->ShowPage("CopyFontsPage");
    // Calling FormActivate a second time must keep the current page rather than start over.
    form->FormActivate(form.get());
    EXPECT_EQ(Page(), "CopyFontsPage");

    // A running page disables all three buttons.
    form->ShowPage("CreateVisteloWorkingPage");
    EXPECT_FALSE(form->BackBtn->Enabled());
    EXPECT_FALSE(form->NextBtn->Enabled());
    EXPECT_FALSE(form->CancelBtn->Enabled()) << "a run cannot be left halfway";
}

// With every picture ticked, deleting is not offered; after one picture is unticked in the show, a
// newly opened form offers it.
TEST_F(CDAssistentTest, TheChoicesFollowWhatTheListHolds)
{
    AddPicture("a.jpg", true);
    AddPicture("b.jpg", true);
    {
        auto form = Open();
        EXPECT_TRUE(form->CDBurnCheck->Enabled());
        EXPECT_TRUE(form->CopyPicturesCheck->Enabled());
        EXPECT_FALSE(form->DeletePicturesCheck->Enabled()) << "nothing crossed";
        // The option to delete both pictures and sounds is the one chosen by default.
        EXPECT_TRUE(form->DelAllCheck->Checked());

        form->CopyPicturesCheck->SetChecked(true);
        // ShowPage jumps straight to the page; Next then follows the ticked choice to the copy
        // branch.
        form->ShowPage("ChooseActionPage");
        form->NextBtnClick(nullptr);
        EXPECT_EQ(Page(), "CopyPicturesChooseDirPage");
        form->DirectoryListBox2->SetDirectory(root_.string());
        form->NextBtnClick(nullptr);
        EXPECT_EQ(Page(), "ConfirmCopyPicturesPage");
        EXPECT_EQ(form->ShowPicDirLabel->FileName(), root_.string());
        form->BackBtnClick(nullptr);
        form->BackBtnClick(nullptr);
        EXPECT_EQ(Page(), "ChooseActionPage");
    }
    // The first form has been destroyed at the closing brace, so form_ is set again by the next
    // Open.
    show_.GetPicInfo(1)->ShowImage = false;
    auto form = Open();
    form->DeletePicturesCheck->SetChecked(true);
    form->ShowPage("ChooseActionPage");
    form->NextBtnClick(nullptr);
    EXPECT_EQ(Page(), "DelSoundPicPage");
    form->NextBtnClick(nullptr);
    EXPECT_EQ(Page(), "ConfirmDeletePicturesPage");
    // The delete confirm page ends the branch, so Next is off.
    EXPECT_FALSE(form->NextBtn->Enabled());
    form->BackBtnClick(nullptr);
    EXPECT_EQ(Page(), "DelSoundPicPage");
}

// One form serves all three cases; ShowPage brings it back to the choice page each round, and the
// radio button ticked there decides the warning text.
TEST_F(CDAssistentTest, TheDeleteWarningNamesWhatTheChoiceDeletes)
{
    AddPicture("a.jpg", true);
    AddPicture("b.jpg", false);
    auto form = Open();
    struct Case {
        // A member pointer to one of the radio buttons on the choice page.
        TRadioButton* TCDAssistentDlg::*Choice;
        const char* Warning;
    };
    for (const Case& c :
         {Case{&TCDAssistentDlg::DelSoundsCheck,
               "Die Sounds der Bilder mit rotem Kreuz werden unwiderruflich vom Datenträger gelöscht!"},
          Case{&TCDAssistentDlg::DelPicsCheck,
               "Die Dateien der Bilder mit rotem Kreuz werden unwiderruflich vom Datenträger gelöscht!"},
          Case{&TCDAssistentDlg::DelAllCheck,
               "Die Dateien der Bilder mit rotem Kreuz und ihre Sounds werden "
               "unwiderruflich vom Datenträger gelöscht!"}}) {
        form->ShowPage("DelSoundPicPage");
        ((*form).*c.Choice)->SetChecked(true);
        form->NextBtnClick(nullptr);
        ASSERT_EQ(Page(), "ConfirmDeletePicturesPage");
        EXPECT_EQ(form->DeleteWhatLabel->Caption(), c.Warning);
    }
}

// An empty show produces one NoPictures message with two buttons, and Next stays off. In Mode 1,
// an empty show list produces NoShows on the list's own start page.
TEST_F(CDAssistentTest, WithoutPicturesOrShowsItSaysSoAndGoesNoFurther)
{
    auto form = Open();
    EXPECT_FALSE(form->NextBtn->Enabled());
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, CDAssistentTexts::NoPictures);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Buttons.size(), 2u) << "OK and Help";

    // Clears the first message so that the count below covers only the second form.
    ui::ClearRecordedDialogs();
    TVisteloList empty;
    TCDAssistentDlg listForm(nullptr);
    // Mode 1 with a show list starts the dialog on VisteloListStartTabSheet, as the checks below
    // show.
    listForm.Mode = 1;
    listForm.VisteloList = &empty;
    listForm.FormActivate(&listForm);
    EXPECT_EQ(listForm.PageControl->ActivePage(), listForm.VisteloListStartTabSheet);
    EXPECT_FALSE(listForm.NextBtn->Enabled());
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, CDAssistentTexts::NoShows);
}

// A list with one show: one page lies between the folder page and the confirm page, going forward
// and going back.
TEST_F(CDAssistentTest, AShowListGoesFromItsOwnStartPageToTheFolder)
{
    TVisteloList list;
    auto item = std::make_unique<TVisteloListItem>();
    item->ShowFile = "Sommer.vsf";
    list.Items->AddItem(std::move(item));
    TCDAssistentDlg form(nullptr);
    form.Mode = 1;
    form.VisteloList = &list;
    form.FormActivate(&form);
    EXPECT_EQ(form.PageControl->ActivePage(), form.VisteloListStartTabSheet);
    EXPECT_FALSE(form.BackBtn->Enabled());
    form.NextBtnClick(nullptr);
    EXPECT_EQ(form.PageControl->ActivePage(), form.BurnCDChooseDirPage);
    form.CDDirListBox->SetDirectory(root_.string());
    form.NextBtnClick(nullptr);
    form.NextBtnClick(nullptr);
    EXPECT_EQ(form.PageControl->ActivePage(), form.ConfirmBurnVisteloListPage);
    EXPECT_EQ(form.BurnVisteloListDirectoryLabel->FileName(), root_.string());
    form.BackBtnClick(nullptr);
    form.BackBtnClick(nullptr);
    EXPECT_EQ(form.PageControl->ActivePage(), form.BurnCDChooseDirPage);
    form.BackBtnClick(nullptr);
    EXPECT_EQ(form.PageControl->ActivePage(), form.VisteloListStartTabSheet);
}

// Each used font appears once in UsedFontsListBox, and the tick is also kept as a leading
// character of the item text: "0" for unticked and "1" for ticked, as the checks below show.
TEST_F(CDAssistentTest, TheFontChoicesOfThePageReachTheRun)
{
    AddPicture("a.jpg", true, "Liberation Serif", "Text");
    AddPicture("b.jpg", true, "Arial", "Text");
    auto form = Open();
    ASSERT_EQ(form->UsedFontsListBox->Items().Count(), 2);
    EXPECT_TRUE(form->UsedFontsListBox->GetChecked(0));
    EXPECT_FALSE(form->UsedFontsListBox->GetChecked(1));

    form->ShowPage("CopyFontsPage");
    // The font list is disabled until CopyFontsCheck is ticked and its handler runs.
    EXPECT_FALSE(form->UsedFontsListBox->Enabled()) << "fonts are copied only when asked";
    form->CopyFontsCheck->SetChecked(true);
    // The handler is called by hand, as a click on the check box would call it.
    form->CopyFontsCheckClick(nullptr);
    EXPECT_TRUE(form->UsedFontsListBox->Enabled());

    form->UsedFontsListBox->SetItemIndex(0);
    form->UsedFontsListBox->SetChecked(0, false);
    // The click handler writes the new tick of the chosen item into its text, so Liberation Serif
    // becomes "0Liberation Serif".
    form->UsedFontsListBoxClick(nullptr);
    EXPECT_EQ(form->UsedFontsListBox->Items().Strings(0), "0Liberation Serif");
    form->NextBtnClick(nullptr);
    // Next copies the list's items into UsedFonts.
    EXPECT_EQ(form->UsedFonts->Strings(0), "0Liberation Serif") << "taken along to the confirm page";

    // Without a chosen font there is nothing to add files to.
    form->UsedFontsListBox->SetItemIndex(-1);
    ui::ClearRecordedDialogs();
    form->MoreFontsBtnClick(nullptr);
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, CDAssistentTexts::NoFontChosen);

    // A file chosen in the font dialog joins the font's files, ticked.
    form->UsedFontsListBox->SetItemIndex(1);
    form->UsedFontsListBoxClick(nullptr);
    const int before = form->FontFileNamesListBox->Items().Count();
    ui::ClearRecordedDialogs();
    // Queues OK and a file name as the answer to the next dialog, which is the font file dialog
    // opened by MoreFontsBtnClick.
    ui::ScriptAnswer(mrOk, "/irgendwo/Extra.ttf");
    form->MoreFontsBtnClick(nullptr);
    ASSERT_EQ(form->FontFileNamesListBox->Items().Count(), before + 1);
    EXPECT_TRUE(form->FontFileNamesListBox->GetChecked(before));
    // UsedFonts keeps, as the object of font 1, a string list of that font's files; the new file
    // lands at index before with the ticked prefix "1".
    const auto* files = dynamic_cast<TStringList*>(form->UsedFonts->Objects(1));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->Strings(before), "1/irgendwo/Extra.ttf");
}

// A screen colour within a few steps of each of the three bytes.
bool Near(TColor Shown, int Red, int Green, int Blue)
{
    // Allows 8 steps per channel, so (5,250,247) counts as near (0,255,255), while (0,240,255)
    // does not.
    return std::abs(GetRValue(Shown) - Red) <= 8 && std::abs(GetGValue(Shown) - Green) <= 8 &&
        std::abs(GetBValue(Shown) - Blue) <= 8;
}

// Formats a colour as "R,G,B" for failure messages.
std::string ColourText(TColor Shown)
{
    return std::to_string(GetRValue(Shown)) + "," + std::to_string(GetGValue(Shown)) + "," +
        std::to_string(GetBValue(Shown));
}

// The bars of the three working pages are meters on the screen: a black
// frame, blue at the start, cyan in the middle and white at the end of the
// part done, the same darkened where the run has still to go.
TEST_F(CDAssistentTest, TheWorkingPagesShowTheirProgressOnMeters)
{
    // The form must be shown and its messages processed before GrabScreen can read painted pixels.
    AddPicture("a.jpg", true);
    auto form = Open();
    form->Show();
    Application->ProcessMessages();
    // Five bars spread over three pages; each entry names the page to show and the member holding
    // its bar.
    const struct {
        const char* Page;
        TVexaProgressBar* TCDAssistentDlg::*Bar;
    } bars[] = {
        {"CreateVisteloWorkingPage", &TCDAssistentDlg::VisteloCreateVexaProgressBar},
        {"CreateVisteloWorkingPage", &TCDAssistentDlg::VisteloCreateCopyFileProgressBar},
        {"CopyingFilesWorkingPage", &TCDAssistentDlg::CopyPicturesProgressBar},
        {"CopyingFilesWorkingPage", &TCDAssistentDlg::CopyPicturesFileProgressBar},
        {"DeleteFilesWorkingPage", &TCDAssistentDlg::DeleteFilesProgressBar},
    };
    for (const auto& b : bars) {
        form->ShowPage(b.Page);
        TVexaProgressBar* bar = (*form).*b.Bar;
        SCOPED_TRACE(std::string(b.Page) + ", bar at " + std::to_string(bar->Top()));
        // The meter's lines stand inside a frame of one pixel; of every three
        // the third is darker, so a line read for its colour is a bright one.
        const int lines = bar->Width() - 2;
        auto plainLine = [](int i) { return i % 3 == 2 ? i - 1 : i; };
        // The grabbed image is addressed in the form's client coordinates, so the bar's top-left
        // corner is converted into them.
        const TPoint origin = form->ScreenToClient(bar->ClientToScreen({0, 0}));
        auto shownAt = [&](const ui::test::TShownImage& shown, int line) {
            // The +1 steps over the one-pixel frame, and every sample is taken halfway down the
            // bar.
            return shown.Color(origin.X + 1 + line, origin.Y + bar->Height() / 2);
        };

        // A position equal to the maximum makes the whole bar the part done.
        bar->SetMax(4);
        bar->SetPosition(4);
        Application->ProcessMessages();
        ui::test::TShownImage shown = ui::test::GrabScreen(form.get());
        ASSERT_FALSE(shown.Empty());
        // The frame is sampled at the bar's own left edge, just before the first line.
        const TColor frame = shown.Color(origin.X, origin.Y + bar->Height() / 2);
        EXPECT_TRUE(Near(frame, 0, 0, 0)) << "frame " << ColourText(frame);
        const TColor start = shownAt(shown, 0);
        EXPECT_TRUE(Near(start, 0, 0, 255)) << "start " << ColourText(start);
        const TColor middle = shownAt(shown, plainLine((lines - 1) / 2));
        EXPECT_TRUE(Near(middle, 0, 255, 255)) << "middle " << ColourText(middle);
        const TColor end = shownAt(shown, plainLine(lines - 1));
        EXPECT_TRUE(Near(end, 255, 255, 255)) << "end " << ColourText(end);

        // At position 0 the whole bar is still to go, so the start must be the darkened blue
        // (0,0,105).
        bar->SetPosition(0);
        Application->ProcessMessages();
        shown = ui::test::GrabScreen(form.get());
        const TColor toGo = shownAt(shown, 0);
        EXPECT_TRUE(Near(toGo, 0, 0, 105)) << "start still to go " << ColourText(toGo);
    }
    form->Hide();
}

// "Achtung:" on the page that deletes stands in large red letters (Arial,
// 21 pixels) in the middle of the page's text column.
TEST_F(CDAssistentTest, TheDeleteWarningIsLargeRedAndCentred)
{
    AddPicture("a.jpg", true);
    AddPicture("b.jpg", false);
    auto form = Open();
    form->Show();
    Application->ProcessMessages();
    form->ShowPage("ConfirmDeletePicturesPage");
    TBlinkLabel* label = form->DeleteWarningLabel;
    // Without blinking, the label is sure to be drawn when the screen is read.
    label->SetBlink(false); // shown while the screen is read
    label->SetVisible(true);
    Application->ProcessMessages();
    const ui::test::TShownImage shown = ui::test::GrabScreen(form.get());
    ASSERT_FALSE(shown.Empty());
    const TPoint origin = form->ScreenToClient(label->ClientToScreen({0, 0}));
    // The rectangle starts inverted (Left at the width, Right at -1), so the first red pixel sets
    // all four sides; if none is found, Right stays below Left and the assertion fails.
    TRect ink{label->Width(), label->Height(), -1, -1};
    for (int y = 0; y < label->Height(); ++y)
        for (int x = 0; x < label->Width(); ++x) {
            const TColor c = shown.Color(origin.X + x, origin.Y + y);
            // Strong red with weak green and blue counts as the warning's ink; the edges of
            // anti-aliased letters are not counted.
            if (GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90)
                ink = {std::min<int>(ink.Left, x), std::min<int>(ink.Top, y), std::max<int>(ink.Right, x + 1),
                       std::max<int>(ink.Bottom, y + 1)};
        }
    ASSERT_GT(ink.Right, ink.Left) << "no red text on the screen";
    // From the top of the "A" to the foot of the "g": about 19 pixels at 21.
    EXPECT_GE(ink.Height(), 17) << formlayout::RectText(ink);
    EXPECT_LE(ink.Height(), 23) << formlayout::RectText(ink);
    // The page's text column, as wide as the text below the warning.
    TLabel* below = form->DeleteWhatLabel;
    // The column centre is the left edge of DeleteWhatLabel plus half its width. For a label at x
    // 40 with a width of 120, the centre is 100, and the centre of the red text must be within 2
    // pixels of it.
    const int columnCentre = form->ScreenToClient(below->ClientToScreen({0, 0})).X + below->Width() / 2;
    EXPECT_LE(std::abs(origin.X + (ink.Left + ink.Right) / 2 - columnCentre), 2)
        << "the text " << formlayout::RectText(ink) << " in the label at " << origin.X;
    form->Hide();
}

// Builds a player home with the listed files, makes a CD folder from a show with one ticked and
// one crossed picture, and then deletes the crossed picture with a new form.
TEST_F(CDAssistentTest, TheStartButtonsRunAndClose)
{
    AddPicture("a.jpg", true);
    AddPicture("b.jpg", false);
    const fs::path home = root_ / "programm";
    fs::create_directories(home);
    for (const char* file : CDAssistentLogic::PlayerFiles)
        std::ofstream(home / file) << file;
    std::ofstream(home / CDAssistentLogic::StartProgram) << "start";
    // HomeDir points at the new folder, ending in a slash as in the main-window fixture.
    testenv::TScopedGlobal playerHome(Setup::HomeDir, home.string() + "/");

    auto form = Open();
    fs::create_directories(root_ / "cd");
    form->CDDirListBox->SetDirectory((root_ / "cd").string());
    form->StartCreateVisteloClick(nullptr);
    EXPECT_TRUE(fs::exists(root_ / "cd" / "Autorun.inf"));
    EXPECT_TRUE(fs::exists(root_ / "cd" / "Pictures" / "a.jpg"));
    // Without a choice made, only ticked pictures go into the Pictures folder.
    EXPECT_FALSE(fs::exists(root_ / "cd" / "Pictures" / "b.jpg")) << "only the ticked pictures by default";
    EXPECT_NE(ui::RecordedDialogs().back().Request.Text.find("wurde erfolgreich abgeschlossen"), std::string::npos);

    // Deleting the crossed picture takes it off the list.
    form = Open();
    ui::ClearRecordedDialogs();
    // Runs with the default choice of deleting pictures and sounds.
    form->DeletePicturesBtnClick(nullptr);
    EXPECT_EQ(show_.Count, 1);
    EXPECT_FALSE(fs::exists(root_ / "bilder" / "b.jpg"));
    ASSERT_FALSE(ui::RecordedDialogs().empty());
    EXPECT_EQ(ui::RecordedDialogs().back().Request.Text, "Das Löschen wurde erfolgreich abgeschlossen.");
}

// The main window's command opens the assistant over the window's own list:
// deleting a crossed picture takes its item out of the list.
class CDAssistentMainWindowTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Only the process id is used here, since this fixture holds a single test.
        root_ = fs::temp_directory_path() / ("vistelo_cdmain_" + std::to_string(::getpid()));
        fs::create_directories(root_);
        savedHome_ = Setup::HomeDir;
        Setup::HomeDir = root_.string() + "/";
        Form = new TAAForm(nullptr);
        // Runs the window's start-timer handler at once instead of waiting for the timer.
        Form->StartTimerTimer(nullptr);
        std::vector<std::string> files;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            std::ofstream(root_ / name) << "picture";
            files.push_back((root_ / name).string());
        }
        Form->AddPictureFiles(files, false);
        // Dialogs raised while the window is set up are cleared, so the test sees only its own.
        ui::ClearRecordedDialogs();
    }
    // Undoes SetUp in the reverse order and calls the base TearDown last.
    void TearDown() override
    {
        delete Form;
        Setup::HomeDir = savedHome_;
        fs::remove_all(root_);
        UiTest::TearDown();
    }

    fs::path root_;
    std::string savedHome_;
    TAAForm* Form = nullptr;
};

TEST_F(CDAssistentMainWindowTest, TheMenuOpensItOverTheListAndDeletingTakesItemsOut)
{
    ASSERT_EQ(Form->PicCount(), 3);
    // The crossed state is set both in the picture info and in the list box so the two agree.
    Form->GetPicInfoObject(1)->ShowImage = false;
    Form->PicListBox->SetChecked(1, false);
    // Registered before the click, because the menu opens the assistant modally and the callback
    // acts on it while it is open.
    LaterOnModalForm<TCDAssistentDlg>([](TCDAssistentDlg& assistant) {
        EXPECT_TRUE(assistant.DeletePicturesCheck->Enabled());
        assistant.DelPicsCheck->SetChecked(true);
        assistant.DeletePicturesBtnClick(nullptr);
    });
    Form->CDAssistantItem->Click();
    EXPECT_EQ(Form->PicCount(), 2);
    EXPECT_FALSE(fs::exists(root_ / "b.jpg"));
    EXPECT_TRUE(fs::exists(root_ / "a.jpg"));
    // Once item 1 is removed, c.jpg moves to index 1 and its text must carry the number 1.
    EXPECT_EQ(Form->PicListBox->Items().Strings(1), TAAForm::ListItemText(1, (root_ / "c.jpg").string()))
        << "the list is numbered again";
}

} // namespace

// For the run under Xvfb, which cannot include the window's headers beside
// Xlib's: the assistant makes the CD folder of Show (its pictures ticked)
// into Target with the player's files of Home; the texts it told.
std::vector<std::string> MakeCDFolderWithTheAssistant(TVistelo& Show, const std::string& ShowFile,
                                                      const std::string& Home, const std::string& Target)
{
    // The four globals the assistant reads are set for this call only, before the dialog script
    // starts.
    testenv::TScopedGlobal home(Setup::HomeDir, Home);
    testenv::TScopedGlobal showFile(Setup::VisteloFilename, ShowFile);
    testenv::TScopedGlobal access(PicInfoUnit::PicInfoAccessMethod, paVistelo);
    testenv::TScopedGlobal accessed(PicInfoUnit::AccessVistelo, &Show);
    ui::BeginDialogScript();
    {
        // The inner scope destroys the assistant before the recorded texts are read.
        TCDAssistentDlg assistant(nullptr);
        assistant.FormActivate(&assistant);
        assistant.CDDirListBox->SetDirectory(Target);
        assistant.StartCreateVisteloClick(nullptr);
    }
    std::vector<std::string> told;
    for (const ui::TDialogRecord& record : ui::RecordedDialogs())
        told.push_back(record.Request.Text);
    // The texts are copied out before the script ends.
    ui::EndDialogScript();
    return told;
}

namespace {

// The list holds the chain of folders from "/" down to the chosen one, followed by its visible
// subfolders in name order. A path that does not exist falls back to the nearest folder that does.
TEST(DirectoryListBox, ShowsThePathDownAndTheFoldersBelow)
{
    const fs::path root = fs::temp_directory_path() / ("vistelo_dirlist_" + std::to_string(::getpid()));
    // Making "b" before "a" shows that the order is by name, not by creation.
    fs::create_directories(root / "b");
    fs::create_directories(root / "a");
    // A hidden folder and a file are created so that their absence from the list can be checked.
    fs::create_directories(root / ".versteckt");
    std::ofstream(root / "datei.txt") << "x";
    TDirectoryListBox list(nullptr);
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.SetDirectory(root.string());
    // Setting the directory fires OnChange exactly once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.Directory(), root.string());
    const int count = list.Items().Count();
    ASSERT_GE(count, 3);
    EXPECT_EQ(list.GetItemPath(0), "/");
    EXPECT_EQ(list.GetItemPath(list.ItemIndex()), root.string()) << "the current folder is the chosen item";
    EXPECT_EQ(list.GetItemPath(count - 2), (root / "a").string());
    EXPECT_EQ(list.GetItemPath(count - 1), (root / "b").string()) << "no files, no hidden folders";

    // A path two levels below a missing folder must end on root.
    list.SetDirectory((root / "gibtsnicht" / "tiefer").string());
    EXPECT_EQ(list.Directory(), root.string()) << "the nearest folder that is there";
    fs::remove_all(root);
}

} // namespace
