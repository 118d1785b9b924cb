// The main form: its menu, the options dialog's road into the settings and
// the ini file, the quit password, the "C" switch, the autostart entry, and
// the position kept from one run to the next.

#include "wallpaper/WallPaperUnit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/controls/FilenameEdit.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/rtl/SysPaths.h"
#include "platform/ui/DesktopWallpaper.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "support/WriteRights.h"
#include "ui/UiFixture.h"
#include "wallpaper/KsTrayIcon.h"
#include "wallpaper/PasswordDlgUnit.h"
#include "wallpaper/TrayNotice.h"
#include "wallpaper/WallPaperAboutForm.h"
#include "wallpaper/WallPaperDialogs.h"
#include "wallpaper/WallPaperShow.h"
#include "wallpaper/WallpaperOptionsUnit.h"
#include "wallpaper/WallpaperScratch.h"
#include "widgets/Spin.h"

#include <cerrno>
#include <unistd.h>

namespace {

// Each test gets a fresh scratch area, and every dialog goes through the SetShowDialog hook. The
// hook records the dialog's class name in shown_ and lets the test's answer_ fill the dialog in
// and pick its result; with no answer_ set, every dialog returns mrCancel.
class WallPaperFormTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scratch_ = std::make_unique<TWallpaperScratch>();
        // The earlier hook is kept so TearDown can put it back before the scratch area is
        // destroyed.
        previous_ = WallPaperDialogs::SetShowDialog([this](TForm& dialog) {
            shown_.push_back(dialog.ClassName());
            return answer_ ? answer_(dialog) : mrCancel;
        });
    }
    void TearDown() override
    {
        WallPaperDialogs::SetShowDialog(previous_);
        scratch_.reset();
        UiTest::TearDown();
    }
    // A form whose pictures are only recorded.
    std::unique_ptr<TWallPaperForm> NewWallPaperForm(bool configMode = false)
    {
        auto form = std::make_unique<TWallPaperForm>(nullptr, configMode);
        // Replacing SetAsWinBackground keeps the desktop untouched: each picture that would be set
        // is recorded by file name in sets_, and returning true reports success to the changer.
        form->Changer().SetAsWinBackground = [this](TPicInfoObject* pic) {
            sets_.push_back(pic->FileName);
            return true;
        };
        return form;
    }

    std::unique_ptr<TWallpaperScratch> scratch_;
    WallPaperDialogs::TShowDialog previous_;
    std::function<TModalResult(TForm&)> answer_;
    std::vector<std::string> shown_;
    std::vector<std::string> sets_;
};

TEST_F(WallPaperFormTest, TheMenuHoldsItsItemsInOrderWithoutADefault)
{
    const auto form = NewWallPaperForm();
    EXPECT_EQ(form->Caption(), "Wallpaper-Vistelo");
    const std::vector<std::string> captions{"&Pause",
                                            "&Einstellungen",
                                            "zum &n\xC3\xA4"
                                            "chsten Bild wechseln",
                                            "-",
                                            "WallPaper-Vistelo im &Autostart-Ordner installieren",
                                            "-",
                                            "&Info",
                                            "-",
                                            "&Beenden"};
    // The menu must hold exactly these nine entries, with separators given as "-", and none marked
    // as default. The loop compares each caption by its index.
    TMenuItem& items = form->PopupMenu1->Items();
    ASSERT_EQ(items.Count(), static_cast<int>(captions.size()));
    for (int i = 0; i < items.Count(); ++i) {
        EXPECT_EQ(items.Items(i)->Caption, captions[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(items.Items(i)->Default);
    }
    // The tray icon opens this same menu, and it counts as added even though the test desktop has
    // no area.
    EXPECT_EQ(form->KsTrayIcon1->PopupMenu, form->PopupMenu1);
    EXPECT_TRUE(form->KsTrayIcon1->Added()) << "the icon is in the notification area";
}

TEST_F(WallPaperFormTest, TheNextPictureItemWorksOnlyWithPicturesAndAlsoWhilePaused)
{
    auto form = NewWallPaperForm();
    // Before any show is loaded the next-picture item is disabled; PopupMenu1Popup decides this
    // anew each time the menu opens.
    form->PopupMenu1Popup();
    EXPECT_FALSE(form->NextPic->Enabled);
    WallPaperSetup::ShowFilename = scratch_->WriteShow("Zwei.vsf", {RGB(255, 0, 0), RGB(0, 255, 0)});
    // One run of the start turns its own timer off and loads the show named in ShowFilename; after
    // that the menu enables the next item.
    form->StartTimerTimer();
    EXPECT_FALSE(form->StartTimer->Enabled());
    form->PopupMenu1Popup();
    EXPECT_TRUE(form->NextPic->Enabled);
    // Pausing stops the changer's timer, yet a manual next picture still sets one, here Bild0.bmp.
    // A second click resumes, and the timer runs again.
    form->PauseMenuItemClick();
    EXPECT_TRUE(form->PauseMenuItem->Checked());
    EXPECT_FALSE(form->Changer().WallPaperTimer->Enabled());
    form->NextPic->Click();
    EXPECT_EQ(sets_, std::vector<std::string>{"Bild0.bmp"});
    form->PauseMenuItemClick();
    EXPECT_FALSE(form->PauseMenuItem->Checked());
    EXPECT_TRUE(form->Changer().WallPaperTimer->Enabled());
}

TEST_F(WallPaperFormTest, TheOptionsShowTheIntervalInSecondsAndStoreMilliseconds)
{
    const std::string first = scratch_->WriteShow("Eins.vsf", {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
    const std::string second = scratch_->WriteShow("Zwei Bilder.vsf", {RGB(1, 1, 1), RGB(2, 2, 2)});
    WallPaperSetup::ShowFilename = first;
    // ShowPos 2 points at the third of three pictures; the first OK below must leave it unchanged.
    WallPaperSetup::ShowPos = 2;
    auto form = NewWallPaperForm();
    form->StartTimerTimer();

    // OK without a new show file: the position stays, the interval changes.
    answer_ = [&](TForm& dialog) {
        // The dialog shows the stored interval in seconds: 60 here. Typing 90 is stored as 90000
        // ms and is also put on the changer's timer.
        auto& options = dynamic_cast<TOptionsForm&>(dialog);
        EXPECT_EQ(options.Caption(), "Optionen - Wallpaper-Vistelo");
        EXPECT_EQ(options.UserIntervalEdit->GetIntValue(), 60);
        EXPECT_EQ(options.FilenameEdit->Text(), first);
        // The file dialog starts in the scratch folder that holds the show file, and filters for
        // .VSF.
        EXPECT_EQ(options.FilenameEdit->InitialDir(), scratch_->File(""));
        EXPECT_EQ(options.FilenameEdit->Filter(), "Vistelos (*.VSF)|*.VSF");
        // Neither the quit-password check box nor its panel is visible when the dialog opens here.
        EXPECT_FALSE(options.UseQuitPasswordCheck->Visible());
        EXPECT_FALSE(options.PasswordPanel->Visible());
        options.UserIntervalEdit->SetIntValue(90);
        // Button1Click is OK. It sets the dialog's ModalResult, which the answer hands back as the
        // dialog's result.
        options.Button1Click();
        return options.ModalResult;
    };
    form->Einstellungen1Click();
    EXPECT_EQ(WallPaperSetup::UserInterval, 90000);
    EXPECT_EQ(form->Changer().WallPaperTimer->Interval(), 90000u);
    EXPECT_EQ(WallPaperSetup::ShowPos, 2);
    // The settings reach the ini file straight after OK, with CRLF line ends.
    EXPECT_NE(scratch_->IniText().find("UserInterval=90000\r\n"), std::string::npos) << "saved after the options";

    // A new show starts at its first picture.
    answer_ = [&](TForm& dialog) {
        auto& options = dynamic_cast<TOptionsForm&>(dialog);
        // Choosing another file reloads the show from its first picture: ShowPos becomes 0, the
        // count is 2 and the current index is 0. The edit quotes the name because it has a blank,
        // but ShowFilename holds it unquoted.
        options.FilenameEdit->SetFileName(second);
        EXPECT_EQ(options.FilenameEdit->Text(), "\"" + second + "\"") << "a name with a blank is shown quoted";
        options.Button1Click();
        return options.ModalResult;
    };
    form->Einstellungen1Click();
    EXPECT_EQ(WallPaperSetup::ShowFilename, second);
    EXPECT_EQ(WallPaperSetup::ShowPos, 0);
    EXPECT_EQ(form->Changer().Show().Count, 2);
    EXPECT_EQ(form->Changer().Show().CurrentIndex, 0);

    // Abbrechen changes nothing.
    answer_ = [&](TForm& dialog) {
        auto& options = dynamic_cast<TOptionsForm&>(dialog);
        // Unchecking the interval box disables its edit. Button2Click cancels, so neither the
        // interval nor UseUserInterval changes.
        options.UserIntervalEdit->SetIntValue(5);
        options.UserIntervalCheck->SetChecked(false);
        EXPECT_FALSE(options.UserIntervalEdit->Enabled()) << "the interval goes with its check box";
        options.Button2Click();
        return options.ModalResult;
    };
    form->Einstellungen1Click();
    EXPECT_EQ(WallPaperSetup::UserInterval, 90000);
    EXPECT_TRUE(WallPaperSetup::UseUserInterval);
}

TEST_F(WallPaperFormTest, QuittingAsksForThePasswordWhenOneIsSet)
{
    auto form = NewWallPaperForm();
    // Without a password, quitting is allowed and no dialog is shown.
    EXPECT_TRUE(form->FormCloseQuery());
    EXPECT_TRUE(shown_.empty());
    WallPaperSetup::UseQuitPassword = true;
    WallPaperSetup::QuitPassword = "Geheim";
    struct Case {
        const char* Typed;
        TModalResult Result;
        bool Quits;
    } cases[] = {
        {"Geheim", mrOk, true}, {"geheim", mrOk, false}, {"Geheim ", mrOk, false}, {"Geheim", mrCancel, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        // The answer captures c by reference, which holds because FormCloseQuery is called within
        // the same iteration.
        answer_ = [&](TForm& dialog) {
            auto& password = dynamic_cast<TPasswordDlg&>(dialog);
            EXPECT_EQ(password.Caption(), "Password Dialog");
            EXPECT_EQ(password.Password->PasswordChar(), '*');
            password.Password->SetText(c.Typed);
            return c.Result;
        };
        EXPECT_EQ(form->FormCloseQuery(), c.Quits);
    }
}

TEST_F(WallPaperFormTest, APasswordTypedIntoTheIniAsWindows1252OrUtf8Quits)
{
    // "Schön-ß€" with its ASCII letters rotated, as the user types it into
    // the file with an editor of either kind.
    const struct {
        const char* Name;
        std::string Start; // before the section
        // Stored is the QuitPassword value as written into the file; Start goes before the section
        // header.
        std::string Stored;
    } files[] = {
        {"Windows-1252", "",
         "Fpu\xF6"
         "a-\xDF\x80"},
        {"UTF-8", "",
         "Fpu\xC3\xB6"
         "a-\xC3\x9F\xE2\x82\xAC"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF",
         "Fpu\xC3\xB6"
         "a-\xC3\x9F\xE2\x82\xAC"},
    };
    // The password as typed, in UTF-8. Every one of the three files must yield this same password.
    const std::string password = "Sch\xC3\xB6n-\xC3\x9F\xE2\x82\xAC";
    for (const auto& file : files) {
        SCOPED_TRACE(file.Name);
        rtl::ForceDirectories(rtl::ConfigDir());
        // Written in binary mode so the CRLF line ends and raw bytes reach the disk unchanged,
        // before the next form is created and reads them.
        std::ofstream(WallPaperSetup::IniFileName(), std::ios::binary)
            << file.Start << "[Wallpaper-Vistelo]\r\nUseQuitPassword=1\r\nQuitPassword=" << file.Stored << "\r\n";
        auto form = NewWallPaperForm();
        // Three attempts per file: the right password quits, and a text differing in one letter
        // fails. Typing the stored bytes themselves also fails, so the stored value is not
        // compared as it stands.
        for (const auto& [typed, quits] :
             {std::pair{password, true}, std::pair{std::string("Schon-\xC3\x9F\xE2\x82\xAC"), false},
              std::pair{std::string("Fpu\xC3\xB6"
                                    "a-\xC3\x9F\xE2\x82\xAC"),
                        false}}) {
            answer_ = [&](TForm& dialog) {
                dynamic_cast<TPasswordDlg&>(dialog).Password->SetText(typed);
                return mrOk;
            };
            EXPECT_EQ(form->FormCloseQuery(), quits) << typed;
        }
    }
}

TEST_F(WallPaperFormTest, TheCSwitchOpensTheOptionsSavesAndStillAsksForThePassword)
{
    WallPaperSetup::UseQuitPassword = true;
    WallPaperSetup::QuitPassword = "Geheim";
    // The password is saved to the ini first, so the form created next finds it there.
    WallPaperSetup::SaveSettings();
    // In config mode the start opens the options, saves them, and then asks for the quit password.
    // Cancelling that dialog leaves the wallpaper timer off, and shown_ records the order: options
    // first.
    auto form = NewWallPaperForm(true);
    answer_ = [&](TForm& dialog) {
        if (auto* options = dynamic_cast<TOptionsForm*>(&dialog)) {
            options->UserIntervalEdit->SetIntValue(120);
            options->Button1Click();
            return options->ModalResult;
        }
        return mrCancel; // the password dialog
    };
    form->StartTimerTimer();
    EXPECT_EQ(shown_, (std::vector<std::string>{"TOptionsForm", "TPasswordDlg"}));
    EXPECT_NE(scratch_->IniText().find("UserInterval=120000\r\n"), std::string::npos);
    EXPECT_FALSE(form->Changer().WallPaperTimer->Enabled()) << "no change in this mode";
}

TEST_F(WallPaperFormTest, TheNextRunStartsWithThePictureAfterTheLastOneSet)
{
    WallPaperSetup::ShowFilename = scratch_->WriteShow("Drei.vsf", {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
    {
        auto form = NewWallPaperForm();
        form->StartTimerTimer();
        // The start itself sets no picture, so these two clicks set Bild0 and Bild1. The position
        // saved when the form is destroyed is therefore 2.
        form->NextPicClick();
        form->NextPicClick();
    }
    EXPECT_NE(scratch_->IniText().find("VisteloPos=2\r\n"), std::string::npos) << scratch_->IniText();
    // DefaultSettings resets the in-memory values, so the ShowPos of 2 checked next comes from the
    // ini that the new form reads.
    WallPaperSetup::DefaultSettings();
    rtl::SetClockForTests(0);
    ui::SetVirtualTimeForTests(true);
    auto form = NewWallPaperForm();
    EXPECT_EQ(WallPaperSetup::ShowPos, 2);
    sets_.clear();
    // Turns the loop at most 1000 times until a picture is set. The tick check shows that the
    // first change waited at least 60000 ms of the test clock, and that it set Bild2.bmp.
    for (int turn = 0; turn < 1000 && sets_.empty(); ++turn)
        Application->HandleMessage();
    EXPECT_EQ(sets_, std::vector<std::string>{"Bild2.bmp"});
    EXPECT_GE(rtl::GetTickCount(), 60000u);
    form.reset();
    // Destroying the form saves again. Bild2 was the last of three, so the next position wraps to
    // 0.
    EXPECT_NE(scratch_->IniText().find("VisteloPos=0\r\n"), std::string::npos) << "after the last picture";
}

TEST_F(WallPaperFormTest, ADesktopThatRefusesThePicturesIsReportedOnce)
{
    bool accept = false;
    // The desktop setter refuses every picture until accept becomes true; the earlier setter is
    // put back before the checks.
    const ui::TWallpaperSetter previous = ui::SetWallpaperSetter([&](const ui::TWallpaperRequest&) { return accept; });
    WallPaperSetup::ShowFilename = scratch_->WriteShow("Drei.vsf", {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
    // Without Bild0.bmp the first picture cannot be read and is skipped without a dialog.
    std::filesystem::remove(scratch_->File("Bild0.bmp"));
    // This form keeps the player's own setter, so its requests reach the replaced desktop setter
    // rather than sets_.
    auto form = std::make_unique<TWallPaperForm>(nullptr, false); // the player's setter
    form->StartTimerTimer();
    form->NextPicClick();
    EXPECT_TRUE(ui::RecordedDialogs().empty()) << "a picture that cannot be read is skipped silently";
    form->NextPicClick();
    // Two refusals followed by an accepted picture leave exactly one dialog, with DesktopRefused's
    // text.
    form->NextPicClick();
    accept = true;
    form->NextPicClick();
    ui::SetWallpaperSetter(previous);
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, WallPaperShow::DesktopRefused);
}

TEST_F(WallPaperFormTest, TheAboutBoxShowsVersionAndRelease)
{
    auto form = NewWallPaperForm();
    answer_ = [](TForm& dialog) {
        auto& about = dynamic_cast<TWallPaperAbout&>(dialog);
        EXPECT_EQ(about.Caption(),
                  "Info \xC3\x9C"
                  "ber...");
        EXPECT_EQ(about.VersionLabel->Caption(), "Version 1.0");
        EXPECT_EQ(about.ReleaseLabel->Caption(), "Release: 11.01.2001");
        return mrOk;
    };
    form->Info1Click();
    EXPECT_EQ(shown_, std::vector<std::string>{"TWallPaperAbout"});
}

TEST_F(WallPaperFormTest, TheAutostartEntryStartsThisProgram)
{
    auto form = NewWallPaperForm();
    form->WallPaperVisteloimAutostartOrdnerinstallieren1Click();
    // The entry lands under the scratch config folder in autostart/. Its Exec line is the running
    // executable, and one dialog with AutostartDone follows.
    const std::string entry = scratch_->File("config/autostart/WallPaper-Vistelo.desktop");
    std::ifstream in(entry);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "[Desktop Entry]\nType=Application\nName=WallPaper-Vistelo\n"
              "Comment=Ostrelind WallPaper-Vistelo\nExec=" +
                  Application->ExeName() + "\n");
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, WallPaperUnit::AutostartDone);

    // A config folder that is a file cannot take the entry.
    ui::ClearRecordedDialogs();
    // A plain file given as XDG_CONFIG_HOME leaves no folder to write the entry into, so the click
    // must report AutostartFailed in a single dialog.
    std::ofstream(scratch_->File("kein Ordner")) << "x";
    const testenv::TScopedVariable config("XDG_CONFIG_HOME", scratch_->File("kein Ordner"));
    form->WallPaperVisteloimAutostartOrdnerinstallieren1Click();
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, WallPaperUnit::AutostartFailed);
}

// The notices on the screen now.
std::vector<TTrayNotice*> Notices()
{
    // Collects the visible TTrayNotice forms among all the screen's forms; hidden notices are left
    // out, so a closed notice no longer counts.
    std::vector<TTrayNotice*> notices;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* notice = dynamic_cast<TTrayNotice*>(Screen->Forms(i)); notice && notice->Visible())
            notices.push_back(notice);
    return notices;
}

TEST_F(WallPaperFormTest, WithoutANotificationAreaTheUserIsToldOnceHowToEndTheProgram)
{
    // The test relies on the offscreen platform having no area.
    ASSERT_FALSE(ui::TTrayIcon::Available()) << "the offscreen desktop has no notification area";
    rtl::SetClockForTests(0);
    ui::SetVirtualTimeForTests(true);
    auto form = NewWallPaperForm();
    form->StartTimerTimer();
    // One turn after the start is too soon: the notice waits at least AreaGraceMs of the test
    // clock for an area to appear.
    Turn();
    EXPECT_TRUE(Notices().empty()) << "the area gets time to come up";
    for (int turn = 0; turn < 1000 && Notices().empty(); ++turn)
        Application->HandleMessage();
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_GE(rtl::GetTickCount(), TrayNotice::AreaGraceMs);
    TTrayNotice& notice = *Notices()[0];
    EXPECT_EQ(notice.Caption(), "Wallpaper-Vistelo");
    const std::string text = notice.TextLabel->Caption();
    EXPECT_NE(text.find("kein Infobereich"), std::string::npos) << text;
    // The text names this process's id in a kill command, and with no show it matches the NoShow
    // text exactly.
    EXPECT_NE(text.find("kill " + std::to_string(::getpid())), std::string::npos) << text;
    // The first start has no show: nothing changes, and the notice says so.
    EXPECT_EQ(text, TrayNotice::NoAreaText(TrayNotice::TChange::NoShow, ::getpid()));
    EXPECT_TRUE(form->KsTrayIcon1->Added()) << "the icon waits for an area";

    // The change goes on beside the notice, and it is said once only.
    WallPaperSetup::ShowFilename = scratch_->WriteShow("Eins.vsf", {RGB(255, 0, 0)});
    // A show started after the notice still changes the picture while the notice is open.
    form->Changer().StartShow();
    for (int turn = 0; turn < 2000 && sets_.empty(); ++turn)
        Application->HandleMessage();
    EXPECT_EQ(sets_, std::vector<std::string>{"Bild0.bmp"});
    // After OK closes the notice, another 200 turns must not bring a second one.
    notice.OKButton->Click();
    Turn();
    EXPECT_TRUE(Notices().empty());
    for (int turn = 0; turn < 200; ++turn)
        Application->HandleMessage();
    EXPECT_TRUE(Notices().empty());
}

// The notice without a notification area tells what the wallpaper does:
// it changes on only when a show gives pictures.
TEST_F(WallPaperFormTest, TheNoAreaNoticeSaysWhetherTheWallpaperChanges)
{
    using TrayNotice::TChange;
    // Each case lists phrases the text must hold and phrases it must not. The id passed, 4711,
    // must appear after "kill".
    const struct {
        TChange Change;
        std::vector<std::string> Said;
        std::vector<std::string> NotSaid;
    } cases[] = {
        {TChange::Running,
         {"wird trotzdem weiter gewechselt", "kill 4711"},
         {"wechselt das Hintergrundbild nicht", "wallpaper /C"}},
        {TChange::NoShow,
         {"noch keine Vistelo gewählt", "wechselt das Hintergrundbild nicht", "Einstellungen", "kill 4711",
          "wallpaper /C"},
         {"trotzdem"}},
        {TChange::NoPictures,
         {"liefert keine Bilder", "wechselt das Hintergrundbild nicht", "kill 4711", "wallpaper /C"},
         {"trotzdem"}},
    };
    for (const auto& c : cases) {
        const std::string text = TrayNotice::NoAreaText(c.Change, 4711);
        SCOPED_TRACE(text);
        for (const std::string& said : c.Said)
            EXPECT_NE(text.find(said), std::string::npos) << said;
        for (const std::string& notSaid : c.NotSaid)
            EXPECT_EQ(text.find(notSaid), std::string::npos) << notSaid;
    }

    // A start with a show that gives pictures: the change goes on.
    rtl::SetClockForTests(0);
    // With a show that gives a picture, the notice at start must be the Running text for this
    // process.
    ui::SetVirtualTimeForTests(true);
    WallPaperSetup::ShowFilename = scratch_->WriteShow("Eins.vsf", {RGB(255, 0, 0)});
    auto form = NewWallPaperForm();
    form->StartTimerTimer();
    for (int turn = 0; turn < 1000 && Notices().empty(); ++turn)
        Application->HandleMessage();
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0]->TextLabel->Caption(), TrayNotice::NoAreaText(TChange::Running, ::getpid()));
}

TEST_F(WallPaperFormTest, TheSecondStartSaysTheProgramRunsAndWhereItsMenuIs)
{
    // Config and Area choose the wording. With an area the text points to the right mouse button
    // or to Einstellungen, without "kill"; without an area it gives "kill" with the id. An Id of 0
    // gives no kill command and mentions Abmelden instead.
    const struct {
        bool Config;
        bool Area;
        long Id;
        std::vector<std::string> Said;
        std::vector<std::string> NotSaid;
    } cases[] = {
        {false, true, 4711, {"läuft bereits", "rechten Maustaste", "Infobereich"}, {"kill"}},
        {true, true, 4711, {"läuft bereits", "„Einstellungen“"}, {"kill"}},
        {false, false, 4711, {"läuft bereits", "kein Infobereich", "kill 4711"}, {"wallpaper /C"}},
        {true, false, 4711, {"kill 4711", "wallpaper /C"}, {}},
        {false, false, 0, {"Abmelden"}, {"kill"}},
    };
    for (const auto& c : cases) {
        const std::string text = TrayNotice::AlreadyRunningText(c.Config, c.Area, c.Id);
        SCOPED_TRACE(text);
        for (const std::string& said : c.Said)
            EXPECT_NE(text.find(said), std::string::npos) << said;
        for (const std::string& notSaid : c.NotSaid)
            EXPECT_EQ(text.find(notSaid), std::string::npos) << notSaid;
    }
}

TEST_F(WallPaperFormTest, ASettingsSaveThatFailsIsToldWithItsReason)
{
    auto form = NewWallPaperForm();
    rtl::ForceDirectories(rtl::ConfigDir());
    WallPaperSetup::SaveSettings();
    const std::string before = scratch_->IniText();
    {
        // While readOnly is in scope the config folder is expected to refuse writes; when Bound is
        // false the test is skipped.
        const testenv::TNoWriteRights readOnly(rtl::ConfigDir());
        if (!readOnly.Bound())
            GTEST_SKIP() << "the folder stays writable for this user";
        // A changed interval leads to one save attempt after OK and another when the form is
        // destroyed inside this scope.
        WallPaperSetup::UserInterval = 30000;
        answer_ = [](TForm& dialog) {
            dynamic_cast<TOptionsForm&>(dialog).Button1Click();
            return mrOk;
        };
        form->Einstellungen1Click();
        form.reset(); // quitting saves again
    }
    // Both dialogs carry the same message, built from the ini's name and EACCES, and the earlier
    // file stays unchanged byte for byte.
    const std::string expected = rtl::SaveErrorMessage(WallPaperSetup::IniFileName(), EACCES);
    ASSERT_EQ(ui::RecordedDialogs().size(), 2u) << "after the options and when quitting";
    for (const ui::TDialogRecord& said : ui::RecordedDialogs())
        EXPECT_EQ(said.Request.Text, expected);
    EXPECT_NE(expected.find("Wallpaper.ini"), std::string::npos);
    EXPECT_NE(expected.find(rtl::SaveErrorReason(EACCES)), std::string::npos);
    EXPECT_EQ(scratch_->IniText(), before) << "the old file stays whole";
}

} // namespace
