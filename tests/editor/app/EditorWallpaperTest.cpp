// The editor's wallpaper: "/B" trying a show's shown pictures in a shuffled
// order, its messages, and the settings dialog with "Jetzt wechseln" and
// the autostart entry that starts "/B" again.

#include "editor/app/WinBackground.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "editor/app/Config.h"
#include "editor/app/WinBackgroundDlgUnit.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Autostart.h"
#include "platform/ui/DesktopWallpaper.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/EditorScratch.h"
#include "tests/editor/ShippedHelp.h"
#include "tests/support/ScopedGlobal.h"
#include "ui/UiFixture.h"
#include "widgets/Parameters.h"

namespace {

// Each test runs with a setter that records the file name of every picture tried and reports
// success only for names in accepted_, so no real wallpaper is changed; the three Setup values the
// code under test writes are saved here and put back in TearDown.
class EditorWallpaperTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scratch_ = std::make_unique<EditorScratch>();
        savedShow_ = Setup::VisteloFilename;
        savedPrefs_ = Setup::BackgroundVisteloPrefs;
        savedChange_ = Setup::BackgroundSaveChange;
        // SetSetter hands back the setter it replaces; that one is kept in previous_ and
        // reinstated first in TearDown, since this lambda captures the fixture and must not
        // outlive it.
        previous_ = EditorWallpaper::SetSetter([this](TPicInfoObject* pic) {
            tries_.push_back(pic->FileName);
            return std::find(accepted_.begin(), accepted_.end(), pic->FileName) != accepted_.end();
        });
    }
    void TearDown() override
    {
        EditorWallpaper::SetSetter(previous_);
        Setup::VisteloFilename = savedShow_;
        Setup::BackgroundVisteloPrefs = savedPrefs_;
        Setup::BackgroundSaveChange = savedChange_;
        scratch_.reset();
        UiTest::TearDown();
    }
    // A show of count pictures "Bild<i>.bmp"; those in hidden are not shown.
    std::string WriteShow(int count, const std::set<int>& hidden = {})
    {
        TConfigVistelo show;
        // Every picture is a real 8x6 bitmap in the scratch folder, but the entry holds only the
        // bare name "Bild<i>.bmp", so tries_ and the expected lists compare bare names.
        for (int i = 0; i < count; ++i) {
            const std::string picture = "Bild" + std::to_string(i) + ".bmp";
            TBitmap bitmap(8, 6, pf24bit);
            bitmap.SaveToFile(scratch_->Path(picture));
            TPicInfoObject entry;
            entry.FileName = picture;
            // An index in hidden gets ShowImage false, which is what keeps it out of the tries.
            entry.ShowImage = !hidden.count(i);
            show.AddDia(entry);
        }
        const std::string file = scratch_->Path("Urlaub.vsf");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(show.SaveToFile(file));
        return file;
    }

    std::unique_ptr<EditorScratch> scratch_;
    EditorWallpaper::TSetter previous_;
    std::vector<std::string> tries_;
    std::vector<std::string> accepted_;
    std::string savedShow_;
    bool savedPrefs_ = true;
    bool savedChange_ = false;
};

TEST_F(EditorWallpaperTest, ShownPicturesAreTriedInAShuffledOrderUntilOneIsSet)
{
    // Six pictures with 1 and 4 hidden leave four shown ones: 0, 2, 3 and 5.
    const std::string show = WriteShow(6, {1, 4});
    // A fixed seed makes this first order the same on every run.
    rtl::SetRandomSeed(7);
    EditorWallpaper::SetRandomWallpaperFromShow(show);
    // accepted_ is still empty, so every try fails and each shown picture is tried once; sorting
    // removes the shuffled order before comparing.
    std::vector<std::string> sorted = tries_;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Bild0.bmp", "Bild2.bmp", "Bild3.bmp", "Bild5.bmp"}))
        << "every shown picture once when none can be set, no hidden one";
    // The show's path is kept in Setup::VisteloFilename even though no picture could be set.
    EXPECT_EQ(Setup::VisteloFilename, show);
    EXPECT_TRUE(ui::RecordedDialogs().empty());

    // Seeds give other orders; the first picture that is set ends the tries.
    std::set<std::string> firsts;
    // tries_ is put back to the seed-7 order at the end of every round, so everything and the two
    // accepted names (the third and fourth tried under seed 7) are the same each time; only the
    // seed changes.
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        const std::vector<std::string> everything = tries_;
        tries_.clear();
        accepted_ = {everything[2], everything[3]};
        rtl::SetRandomSeed(seed);
        EditorWallpaper::SetRandomWallpaperFromShow(show);
        ASSERT_FALSE(tries_.empty());
        // The tries stop at the first accepted picture: it is the last one tried, and the other
        // accepted one never comes up.
        EXPECT_TRUE(std::find(accepted_.begin(), accepted_.end(), tries_.back()) != accepted_.end());
        EXPECT_EQ(std::count_if(tries_.begin(), tries_.end(),
                                [&](const std::string& t) {
                                    return std::find(accepted_.begin(), accepted_.end(), t) != accepted_.end();
                                }),
                  1);
        // If the first picture tried were the same for all twelve seeds, the order would not be
        // shuffled.
        firsts.insert(tries_.front());
        tries_ = everything;
    }
    EXPECT_GT(firsts.size(), 1u) << "the order is shuffled";
}

TEST_F(EditorWallpaperTest, AShowWithOnlyHiddenPicturesSetsNothingAndSaysNothing)
{
    // All three pictures are hidden, so nothing reaches the setter and no message is shown.
    const std::string show = WriteShow(3, {0, 1, 2});
    EditorWallpaper::SetRandomWallpaperFromShow(show);
    EXPECT_TRUE(tries_.empty());
    EXPECT_TRUE(ui::RecordedDialogs().empty());
}

TEST_F(EditorWallpaperTest, AMissingOrUnreadableShowIsReported)
{
    const std::string missing = scratch_->Path("fehlt.vsf");
    const std::string broken = scratch_->Path("kaputt.vsf");
    // This file exists but holds text that is not a show, unlike missing, which is never written.
    std::ofstream(broken) << "keine Vistelo";
    EditorWallpaper::SetRandomWallpaperFromShow(missing);
    EditorWallpaper::SetRandomWallpaperFromShow(broken);
    ASSERT_EQ(ui::RecordedDialogs().size(), 2u);
    // The missing file gets the longer text with a second paragraph after "\r\r"; the unreadable
    // one only names the file.
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
              "Die Datei \"" + missing +
                  "\" wurde nicht gefunden!\r\rDas Hintergrundbild kann deshalb nicht gewechselt werden.");
    EXPECT_EQ(ui::RecordedDialogs()[1].Request.Text, "Die Datei \"" + broken + "\" konnte nicht geladen werden!");
    EXPECT_TRUE(tries_.empty());
}

TEST_F(EditorWallpaperTest, TheDialogShowsAndStoresTheTwoSettings)
{
    // Both values are set against their defaults, so the check boxes prove the dialog reads them.
    Setup::BackgroundVisteloPrefs = false;
    Setup::BackgroundSaveChange = true;
    {
        // An empty provider for the current picture leaves "Jetzt wechseln" disabled.
        TWinBackgroundSetupDlg dialog(nullptr, {});
        EXPECT_EQ(dialog.Caption(), "Windows-Hintergrundbild - Einstellungen");
        EXPECT_FALSE(dialog.VisteloPrefsCheck->Checked());
        EXPECT_TRUE(dialog.WindowsPrefsCheck->Checked());
        EXPECT_TRUE(dialog.SaveChangeCheck->Checked());
        EXPECT_FALSE(dialog.ChangeWinBackgroundNow->Enabled()) << "no current picture";
        dialog.VisteloPrefsCheck->SetChecked(true);
        dialog.SaveChangeCheck->SetChecked(false);
        // The two prefs boxes work as a pair: ticking the Vistelo one unticks the Windows one.
        EXPECT_FALSE(dialog.WindowsPrefsCheck->Checked());
    }
    // The dialog was destroyed at the end of the block without OK, so Setup still holds false.
    EXPECT_FALSE(Setup::BackgroundVisteloPrefs) << "closed without OK";
    TWinBackgroundSetupDlg dialog(nullptr, {});
    dialog.VisteloPrefsCheck->SetChecked(true);
    dialog.SaveChangeCheck->SetChecked(false);
    {
        // While help exists it collects the help topics asked for; Take returns them.
        ShippedHelp help;
        dialog.HelpBtnClick();
        EXPECT_EQ(help.Take(), std::vector<std::string>{"hintergrundbild.html"});
    }
    // OK copies both boxes into Setup and sets the modal result.
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.ModalResult, mrOk);
    EXPECT_TRUE(Setup::BackgroundVisteloPrefs);
    EXPECT_FALSE(Setup::BackgroundSaveChange);
}

TEST_F(EditorWallpaperTest, ChangingNowUsesTheDialogsSettingsForOneChange)
{
    std::vector<ui::TWallpaperRequest> requests;
    // This replaces the desktop layer's setter; requests records each call and every call
    // succeeds.
    const ui::TWallpaperSetter previous = ui::SetWallpaperSetter([&](const ui::TWallpaperRequest& r) {
        requests.push_back(r);
        return true;
    });
    TBitmap bitmap(8, 6, pf24bit);
    bitmap.SaveToFile(scratch_->Path("Bild.bmp"));
    TPicInfoObject pic;
    pic.FileName = scratch_->Path("Bild.bmp");
    Setup::BackgroundVisteloPrefs = true;
    Setup::BackgroundSaveChange = false;
    // The provider now returns pic, which enables the change button.
    TWinBackgroundSetupDlg dialog(nullptr, [&] { return &pic; });
    EXPECT_TRUE(dialog.ChangeWinBackgroundNow->Enabled());
    // The dialog's boxes now differ from Setup: the desktop's settings and a saved change.
    dialog.WindowsPrefsCheck->SetChecked(true);
    dialog.SaveChangeCheck->SetChecked(true);
    dialog.ChangeWinBackgroundNowClick();
    // Put back before the ASSERTs, so a failure cannot leave a setter behind that captures the
    // local requests.
    ui::SetWallpaperSetter(previous);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].FileName, pic.FileName) << "a bitmap under the desktop's settings goes unchanged";
    // Persist follows the ticked SaveChangeCheck, not Setup::BackgroundSaveChange.
    EXPECT_TRUE(requests[0].Persist);
    // Setup keeps its values: the dialog's settings were used for this one change only.
    EXPECT_TRUE(Setup::BackgroundVisteloPrefs) << "the settings are back";
    EXPECT_FALSE(Setup::BackgroundSaveChange);
}

TEST_F(EditorWallpaperTest, TheAutostartEntryStartsTheRandomChangeOfTheSavedShow)
{
    // XDG_CONFIG_HOME points into the scratch folder, so the autostart entry lands under
    // config/autostart.
    const std::string config = scratch_->Path("config");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    TWinBackgroundSetupDlg dialog(nullptr, {});
    // A show with this name counts as never saved; the entry is refused with the first message.
    Setup::VisteloFilename = "Unbenannt.vsf";
    dialog.AutoBackgroundBtnClick();
    EXPECT_FALSE(std::filesystem::exists(config + "/autostart")) << "refused for a show never saved";

    Setup::VisteloFilename = scratch_->Path("Mein Urlaub.vsf");
    dialog.AutoBackgroundBtnClick();
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(ui::RecordedDialogs().size(), 2u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, "Sie m\xC3\xBCssen die aktuelle Vistelo erst abspeichern!");
    EXPECT_EQ(ui::RecordedDialogs()[1].Request.Text, WinBackgroundDlg::AutostartDone);
    std::ifstream in(config + "/autostart/Vistelo - Hintergrundbild wechseln.desktop");
    std::stringstream text;
    text << in.rdbuf();
    // The executable is quoted by ExecArgument, and "-b" with the path goes in one pair of quotes,
    // which keeps the path with its space as a single argument.
    const std::string expected = "Exec=" + ui::ExecArgument(Application->ExeName()) + " \"-b" + Setup::VisteloFilename +
        "\"\n";
    EXPECT_NE(text.str().find(expected), std::string::npos) << text.str();
}

TEST_F(EditorWallpaperTest, TheEditorReadsTheShowBackFromTheAutostartArgument)
{
    // Paths with spaces and apostrophes must come back from the switch unchanged.
    for (const std::string show : {"/home/anna/Urlaub.vsf", "/home/anna/Mein Urlaub.vsf", "/home/anna/it's.vsf",
                                   "/home/anna/Bilder von Anna's Reise.vsf"}) {
        Parameters::SetPlatformArguments({"/opt/v/Vistelo", WinBackgroundDlg::RandomWallpaperSwitch(show)});
        Parameters::UseOwnParameterParser(true);
        EXPECT_TRUE(Parameters::Param('B'));
        EXPECT_EQ(Parameters::GetParamFileName('B'), show);
        // Turned off again each round so the next round and later tests start from the same parser
        // state.
        Parameters::UseOwnParameterParser(false);
    }
}

TEST_F(EditorWallpaperTest, TheMainWindowsMenuSetsTheCurrentPictureAsWallpaper)
{
    std::vector<ui::TWallpaperRequest> requests;
    const ui::TWallpaperSetter previous = ui::SetWallpaperSetter([&](const ui::TWallpaperRequest& r) {
        requests.push_back(r);
        return true;
    });
    // HomeDir points at the scratch folder only while home lives.
    testenv::TScopedGlobal home(Setup::HomeDir, scratch_->Path(""));
    auto* form = new TAAForm(nullptr);
    form->StartTimerTimer(nullptr);
    TMenuItem* item = form->MainMenu->Items().Find("Bild")->Find("Windows Hintergrundbild")->Find("Aktuelles Bild");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ShortCut, ShortCut('H', {ssCtrl}));
    EXPECT_NE(form->MainMenu->Items().Find("Bild")->Find("Windows Hintergrundbild")->Find("Einstellungen..."), nullptr);
    item->Click();
    // The list is still empty, so the menu item asks for no wallpaper.
    EXPECT_TRUE(requests.empty()) << "no current picture, nothing happens";

    TBitmap bitmap(8, 6, pf24bit);
    bitmap.SaveToFile(scratch_->Path("Bild.bmp"));
    form->AddPictureFiles({scratch_->Path("Bild.bmp")}, false);
    form->PicListBox->SetItemIndex(0);
    // With BackgroundVisteloPrefs false the bitmap's own path reaches the setter.
    Setup::BackgroundVisteloPrefs = false;
    item->Click();
    // The form is deleted and the setter put back before the ASSERT can end the test.
    delete form;
    ui::SetWallpaperSetter(previous);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].FileName, scratch_->Path("Bild.bmp"));
}

} // namespace
