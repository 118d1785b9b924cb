/*
 * Tests CDAssistentLogic, which fills a folder to be burned onto a CD. It copies the player's
 * files from the program folder to Player and the show with its pictures, sounds, songs, logo and
 * fonts to Pictures, then writes the player ini, Autorun.inf and a file that starts the CD. The
 * outcome of each run is reported as one dialog text. CDFolderTest gives each test a private
 * temporary tree, points Setup::HomeDir at its program folder and scripts every dialog, so the
 * exact texts shown can be compared through Told(). Further tests cover show lists, copying the
 * ticked pictures, and CDDeleteTest's deletion of crossed pictures and sounds.
 */
#include "editor/tools/CDAssistentLogic.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "catalog/PicInfoUnit.h"
#include "core/FontTools.h"
#include "core/Setup.h"
#include "core/Tools.h"
#include "core/VisteloList.h"
#include "editor/app/DiaOptionsDlg.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/VexaPrgrBr.h"
#include "editor/tools/CDAssistentTexts.h"
#include "platform/graphics/Font.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventLoop.h"
#include "tests/core/ShowFileBytes.h"
#include "tests/support/ElfBuilder.h"
#include "tests/support/WriteRights.h"

namespace {

namespace fs = std::filesystem;
using namespace CDAssistentLogic;

// Returns the whole file as bytes. A file that cannot be opened gives an empty string, because the
// stream yields no characters.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates the parent folders first, so tests can place files anywhere under root_ without
// preparing folders.
void WriteFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A world of its own for every test: a program folder holding the player's
// files and the start program, a show folder with its pictures, and the
// folder the CD is made in. Dialogs are scripted and recorded.
class CDFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and a per-run counter make the folder unique across parallel test
        // processes and across the tests of one process. remove_all clears leftovers of an earlier
        // run that used the same name.
        root_ = fs::temp_directory_path() / ("vistelo_cd_" + std::to_string(::getpid()) + "_" + std::to_string(++run_));
        fs::remove_all(root_);
        // Each player file's content names the file, so a copy on the CD can be traced to its
        // source, as the Player.so check does.
        for (const char* file : PlayerFiles)
            WriteFile(Home() + file, std::string("player file ") + file);
        WriteFile(Home() + StartProgram, "start program");
        // The first player file, the player program, gets execute rights. The show test checks
        // that the copy keeps them.
        fs::permissions(Home() + PlayerFiles[0], fs::perms::owner_all);
        // HomeDir is global state read by the code under test, so it is saved here and restored in
        // TearDown.
        savedHome_ = Setup::HomeDir;
        Setup::HomeDir = Home();
        ui::BeginDialogScript();
    }

    void TearDown() override
    {
        ui::EndDialogScript();
        Setup::HomeDir = savedHome_;
        // The font and delete tests point these globals at a show local to the test. They are
        // reset here so no later test reaches a destroyed show.
        PicInfoUnit::PicInfoAccessMethod = paPicListBox;
        PicInfoUnit::AccessVistelo = nullptr;
        fs::remove_all(root_);
    }

    std::string Path(const std::string& name) const { return (root_ / name).string(); }
    // The trailing slash lets callers append a file name directly, as in Home() + file.
    std::string Home() const { return Path("programm/"); }
    std::string Target() const { return Path("cd"); }
    std::string ShowFile() const { return Path("bilder/Urlaub.vsf"); }

    // A picture in the show's folder, stored with its full path.
    std::unique_ptr<TPicInfoObject> Picture(const std::string& name, bool ticked = true)
    {
        // The file exists with content naming it, so copies can be checked. ticked becomes
        // ShowImage, which decides whether the picture counts as ticked.
        WriteFile(Path("bilder/" + name), "picture " + name);
        auto entry = std::make_unique<TPicInfoObject>();
        entry->FileName = Path("bilder/" + name);
        entry->ShowImage = ticked;
        return entry;
    }

    // The files below a folder, relative to it, in order.
    std::set<std::string> Tree(const std::string& folder) const
    {
        std::set<std::string> files;
        // Folders are skipped, so only files count. An empty folder left behind does not change
        // the set.
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (!entry.is_directory())
                files.insert(fs::relative(entry.path(), folder).string());
        return files;
    }

    // The texts of the dialogs shown so far.
    static std::vector<std::string> Told()
    {
        std::vector<std::string> texts;
        // Only the texts are collected. Button sets are checked through RecordedDialogs directly
        // where they matter.
        for (const ui::TDialogRecord& record : ui::RecordedDialogs())
            texts.push_back(record.Request.Text);
        return texts;
    }

    // The burn hint is taken from the code under test, so the expected messages follow its text.
    static std::string Hint() { return TCDFolderMaker::BurnHint(); }

    fs::path root_;
    std::string savedHome_;
    static inline int run_ = 0;
};

// --- the autorun file and the player's files ---

TEST(CDAutorun, NamesThePlayerAndTheShowOrListInThreeLines)
{
    // Each line ends with CR LF and paths use backslashes. The show's name is quoted because it
    // may hold spaces, as "Alle Reisen.vsl" does.
    EXPECT_EQ(AutorunText("Urlaub.vsf"),
              "[autorun]\r\nOPEN=Player\\Rollavin \"Pictures\\Urlaub.vsf\"\r\nICON=Player\\Rollavin,0\r\n");
    EXPECT_EQ(AutorunText("Alle Reisen.vsl"),
              "[autorun]\r\nOPEN=Player\\Rollavin \"Pictures\\Alle Reisen.vsl\"\r\nICON=Player\\Rollavin,0\r\n");
}

TEST(CDAutorun, TheMessageNamesEveryPlayerFile)
{
    // The names appear in the order of PlayerFiles, joined by a comma and a space. The failure
    // messages quote this list.
    EXPECT_EQ(PlayerFileList(),
              "Rollavin, elamp.esp, libplatform_rtl.so, libplatform_graphics.so, libplatform_ui.so, "
              "libplatform_media.so, libKestrun.so, Player.so, Vistelo.jpg");
}

TEST(CDTexts, PlaceholdersAreFilledInOrderAndValuesStayAsTheyAre)
{
    // Placeholders are filled left to right and a filled-in value is not scanned again, so "%s"
    // inside a value survives. A % not followed by s or d stays, and placeholders left without a
    // value stay as written.
    EXPECT_EQ(FillIn("\"%s\" - %d Fehler:%s", {"a%s.vsf", "3", "%d"}), "\"a%s.vsf\" - 3 Fehler:%d");
    EXPECT_EQ(FillIn("100% von %s", {"x"}), "100% von x");
    EXPECT_EQ(FillIn("%s und %s", {"eins"}), "eins und %s");
}

TEST_F(CDFolderTest, TheAutorunFileIsWrittenByteForByte)
{
    fs::create_directories(Target());
    TCDFolderMaker maker(Target(), {});
    std::string errors;
    // The target folder must exist beforehand. The file is written in binary, so its bytes equal
    // AutorunText exactly.
    ASSERT_TRUE(maker.WriteAutorunInf("Urlaub.vsf", errors));
    EXPECT_EQ(ReadFile(Target() + "/Autorun.inf"), AutorunText("Urlaub.vsf"));
    EXPECT_EQ(errors, "");
}

TEST_F(CDFolderTest, AnAutorunFileThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    // A folder where the file belongs: no one can write it, not even root.
    const std::string blocked = Path("gesperrt");
    // A non-empty folder named Autorun.inf cannot be replaced by a file, whatever the rights, so
    // the failure happens even for root.
    fs::create_directories(blocked + "/Autorun.inf/inhalt");
    TCDFolderMaker maker(blocked, {});
    // The error is appended after two CRs to text already present, so a run can collect several
    // errors in one string.
    std::string errors = "vorher";
    EXPECT_FALSE(maker.WriteAutorunInf("Urlaub.vsf", errors));
    EXPECT_EQ(errors,
              "vorher\r\rDie Datei \"" + blocked +
                  "/Autorun.inf\" konnte nicht erstellt werden.\rUnter diesem Namen gibt es schon einen Ordner.");
    EXPECT_FALSE(fs::is_regular_file(blocked + "/Autorun.inf"));
}

// --- one show ---

TEST_F(CDFolderTest, ATwoPictureShowBecomesAFolderThatStartsItself)
{
    TVistelo show;
    show.AddDia(*Picture("Strand.jpg"));
    show.AddDia(*Picture("Berg.jpg"));
    TVexaProgressBar overall(nullptr);
    // The overall progress bar is given and the second one is null. The run steps the given bar
    // once per copied file.
    TCDFolderMaker maker(Target(), {&overall, nullptr});
    const TCDResult result = maker.CreateShowCD(show, true, ShowFile(), true, false);

    // The tree below lists every file the run makes: the autorun file, the start file, the
    // pictures and the show in Pictures, and the ini with all player files in Player.
    EXPECT_EQ(result.Status, cdsDone);
    std::set<std::string> expected = {"Autorun.inf",         "Autovane",
                                      "Pictures/Strand.jpg", "Pictures/Berg.jpg",
                                      "Pictures/Urlaub.vsf", "Player/Rollavin.ini"};
    for (const char* file : PlayerFiles)
        expected.insert(std::string("Player/") + file);
    EXPECT_EQ(Tree(Target()), expected);
    EXPECT_EQ(ReadFile(Target() + "/Autorun.inf"), AutorunText("Urlaub.vsf"));
    EXPECT_EQ(ReadFile(Target() + "/Player/Player.so"), "player file Player.so");
    EXPECT_TRUE((fs::status(Target() + "/Player/Rollavin").permissions() & fs::perms::owner_exec) != fs::perms::none)
        << "the player stays a program";
    // Nine player files plus the start program plus two pictures give 12 steps. The position
    // reaches 12 when every copy succeeds.
    EXPECT_EQ(overall.Max(), 12) << "nine player files, the start program and two pictures";
    EXPECT_EQ(overall.Position(), 12);

    TVistelo copied;
    // The copied show is loaded back to see how it names its pictures.
    ASSERT_EQ(copied.LoadFromFile(Target() + "/Pictures/Urlaub.vsf", false, false), dlrOK);
    ASSERT_EQ(copied.Count, 2);
    // Pictures sit beside the show in Pictures, so the copy names them without a folder.
    EXPECT_EQ(copied.GetPicInfo(0)->FileName, "Strand.jpg") << "beside the show on the CD";
    EXPECT_EQ(copied.GetPicInfo(1)->FileName, "Berg.jpg");

    // One dialog reports success and ends with the burn hint.
    EXPECT_EQ(Told(),
              std::vector<std::string>{"Das Erstellen der Vistelo in \"" + Target() +
                                       "/\" wurde erfolgreich abgeschlossen.\r\r" + Hint()});
}

TEST_F(CDFolderTest, TheClosingMessageCountsEveryKindOfFailure)
{
    // Each case makes a different extra file fail: the own logo, a background song or both. Both
    // pictures copy in every case.
    struct Case {
        const char* What;
        bool LogoFails;
        bool SongFails;
        std::string Expected;
    };
    const std::string missingLogo = Path("bilder/eigenes Logo.jpg");
    const std::string missingSong = Path("musik/fehlt.mid");
    const std::string missing = "Die Datei ist nicht vorhanden.";
    const std::string songMissing = "\r\"" + missingSong + "\": " + missing;
    // The failure count rises by one for a failed logo and by one for failed songs, while "of 2"
    // is the number of pictures. So the song-only case reads 1 of 2 even though both pictures
    // arrived. Each failure is then named, with its path and reason, after the hint.
    const Case cases[] = {
        {"only a song", false, true,
         "ist abgeschlossen.\r\rEs konnte 1 von 2 Bildern nicht kopiert werden.\r\r" + Hint() +
             "\r\rEs konnten einige Hintergrundlieder nicht kopiert werden. \r\r(\"" + missingSong + "\")" +
             songMissing},
        {"only the own logo", true, false,
         "ist abgeschlossen.\r\rEs konnte 1 von 2 Bildern nicht kopiert werden.\r\r" + Hint() +
             "\r\rDas Bild für das eigene Logo konnte nicht kopiert werden. (\"" + missingLogo + "\")\r" + missing},
        {"logo and song", true, true,
         "ist abgeschlossen.\r\rEs konnten 2 von 2 Bildern nicht kopiert werden.\r\r" + Hint() +
             "\r\rDas Bild für das eigene Logo konnte nicht kopiert werden. (\"" + missingLogo + "\")\r" + missing +
             "\r\rEs konnten einige Hintergrundlieder nicht kopiert werden. \r\r(\"" + missingSong + "\")" +
             songMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts with an empty target and no recorded dialogs, so Told() holds only this
        // case's message.
        fs::remove_all(Target());
        ui::ClearRecordedDialogs();
        TVistelo show;
        show.AddDia(*Picture("a.jpg"));
        show.AddDia(*Picture("b.jpg"));
        show.Logo = lUserLogo;
        // Picture() creates the logo file, so only the missing path makes the logo fail.
        show.LogoFilename = c.LogoFails ? missingLogo : Picture("logo.jpg")->FileName;
        show.PlayMusic = true;
        WriteFile(Path("musik/lied.mid"), "song");
        // The song list is separated by CR LF. The missing song is listed second, so the first
        // song is still copied.
        show.MusicFileNames = Path("musik/lied.mid") + "\r\n" + (c.SongFails ? missingSong + "\r\n" : "");
        TCDFolderMaker maker(Target(), {});
        const TCDResult result = maker.CreateShowCD(show, true, ShowFile(), true, true);
        EXPECT_EQ(result.Status, cdsDoneWithFailures);
        ASSERT_EQ(Told().size(), 1u);
        EXPECT_EQ(Told()[0], "Das Erstellen der Vistelo in \"" + Target() + "\" " + c.Expected);

        TVistelo copied;
        ASSERT_EQ(copied.LoadFromFile(Target() + "/Pictures/Urlaub.vsf", false, false), dlrOK);
        // The copied show lists only the songs that arrived, by bare name, and keeps CR LF after
        // each.
        EXPECT_EQ(copied.MusicFileNames, "lied.mid\r\n") << "only the songs that arrived";
        // A logo that was copied is named bare. A logo that failed keeps its full source path.
        EXPECT_EQ(copied.LogoFilename, c.LogoFails ? missingLogo : "logo.jpg");
    }
}

// Background songs on their way from the show options to the CD: chosen in
// the dialog and saved, or read from a show made elsewhere whose last line
// lacks its CR LF. The saved list ends every line with CR LF, as the
// format's readers count lines, and every song arrives on the CD.
TEST_F(CDFolderTest, EveryBackgroundSongGoesThroughTheDialogTheSavedShowAndTheCd)
{
    // Opening TDiaOptionsDlg needs the UI platform, so the platform is set up even for cases that
    // never show the dialog.
    ui::EnsurePlatform();
    const std::string eins = Path("musik/eins.wav");
    const std::string zwei = Path("musik/zwei.mid");
    WriteFile(eins, "song one");
    WriteFile(zwei, "song two");
    struct Case {
        const char* What;
        // Several chosen songs are separated by "\n", as the scripted file dialog returns them.
        std::string Chosen;        // the dialog's answer; empty: the dialog is not opened
        std::string FromElsewhere; // the list of a show file written elsewhere
        std::vector<std::string> Songs;
    };
    const Case cases[] = {
        {"one song chosen", eins, "", {"eins.wav"}},
        {"two songs chosen", eins + "\n" + zwei, "", {"eins.wav", "zwei.mid"}},
        {"one song from elsewhere", "", eins, {"eins.wav"}},
        {"two songs from elsewhere", "", eins + "\r\n" + zwei, {"eins.wav", "zwei.mid"}},
        {"from elsewhere through the dialog", "", eins + "\r\n" + zwei, {"eins.wav", "zwei.mid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(Target());
        ui::ClearRecordedDialogs();
        TConfigVistelo show;
        if (c.FromElsewhere.empty()) {
            show.AddDia(*Picture("a.jpg"));
            show.PlayMusic = true;
        } else {
            // Only the picture file is made here. The show file is written byte by byte below, so
            // its song list can lack the final CR LF.
            Picture("a.jpg");
            ShowFileBytes::Settings settings;
            settings.MusicFileNames = c.FromElsewhere;
            settings.Logo = lNoLogo;
            ShowFileBytes::Entry entry;
            entry.FileName = Path("bilder/a.jpg");
            entry.Sound.clear();
            const ShowFileBytes::Bytes file = ShowFileBytes::ShowFile(
                513,
                {{256, ShowFileBytes::ConfigPayload(settings, 513)},
                 {257, ShowFileBytes::PictureListPayload({entry})},
                 {258, ShowFileBytes::DetailsPayload({entry})}});
            WriteFile(ShowFile(), std::string(file.data.begin(), file.data.end()));
            ASSERT_EQ(show.LoadFromFile(ShowFile(), false, false), dlrOK);
        }
        // The dialog runs when a song is chosen or when the case name ends in "dialog".
        if (!c.Chosen.empty() || std::string(c.What).ends_with("dialog")) {
            TDiaOptionsDlg dialog(nullptr, show, ShowFile());
            dialog.FormActivate();
            if (!c.Chosen.empty()) {
                ui::ScriptAnswer(IDOK, c.Chosen);
                // The scripted answer feeds the file dialog that AddMusicClick opens.
                dialog.AddMusicClick();
            }
            // OK writes the dialog's choices back into show, which is then saved and loaded again.
            dialog.OKBtnClick();
            ASSERT_TRUE(show.SaveToFile(ShowFile()));
            TVistelo saved;
            ASSERT_EQ(saved.LoadFromFile(ShowFile(), false, false), dlrOK);
            // CountStrNr counts lines. The count matches the songs only if the saved list ends
            // every line with CR LF.
            EXPECT_EQ(Tools::CountStrNr(saved.MusicFileNames), static_cast<int>(c.Songs.size()))
                << "the saved list ends every line with CR LF";
        }

        TVistelo saved;
        ASSERT_EQ(saved.LoadFromFile(ShowFile(), false, false), dlrOK);
        TCDFolderMaker maker(Target(), {});
        // In every case the show is read back from disk, so the CD is made from what the file
        // holds.
        EXPECT_EQ(maker.CreateShowCD(saved, true, ShowFile(), true, true).Status, cdsDone);
        TVistelo copied;
        ASSERT_EQ(copied.LoadFromFile(Target() + "/Pictures/Urlaub.vsf", false, false), dlrOK);
        std::string expected;
        for (const std::string& song : c.Songs) {
            expected += song + "\r\n";
            // Each song must also exist as a file beside the show, not only be named in its list.
            EXPECT_TRUE(fs::is_regular_file(Target() + "/Pictures/" + song)) << song;
        }
        EXPECT_EQ(copied.MusicFileNames, expected);
    }
}

TEST_F(CDFolderTest, AMissingPlayerFileFailsTheRunButTheIniIsWritten)
{
    // Player.so comes before Vistelo.jpg in PlayerFiles, so removing it also shows where the
    // player copy stops.
    fs::remove(Home() + "Player.so");
    TVistelo show;
    show.AddDia(*Picture("a.jpg"));
    // With the standard logo, LogoFilename is not used, so its missing file is neither copied nor
    // reported.
    show.Logo = lStdLogo;
    show.LogoFilename = Path("bilder/gibtsnicht.jpg");
    TCDFolderMaker maker(Target(), {});
    EXPECT_EQ(maker.CreateShowCD(show, true, ShowFile(), true, false).Status, cdsFailed);

    // The ini exists while Autorun.inf and the start file do not, so the ini is written before the
    // player copy, and the steps after a failed copy are skipped.
    EXPECT_TRUE(fs::exists(Target() + "/Player/Rollavin.ini"));
    EXPECT_FALSE(fs::exists(Target() + "/Autorun.inf"));
    EXPECT_FALSE(fs::exists(Target() + "/Autovane"));
    EXPECT_FALSE(fs::exists(Target() + "/Player/Vistelo.jpg")) << "the copy stops at the first missing file";
    EXPECT_FALSE(fs::exists(Target() + "/Pictures/gibtsnicht.jpg")) << "no own logo: nothing copied or said";
    // The failure message names the target Player folder, the full player file list, the program
    // folder and the first missing file with its reason.
    EXPECT_EQ(Told(),
              std::vector<std::string>{
                  "Das Erstellen der Vistelo in \"" + Target() +
                  "/\" ist fehlgeschlagen.\r\rDie notwendigen Dateien für den Vistelo-Player konnten nicht "
                  "nach \"" +
                  Target() + "/Player\" kopiert werden. Stellen Sie sicher, dass sich die Dateien \"" +
                  PlayerFileList() + "\" im Verzeichnis \"" + Home() + "\" befinden.\r\"" + Home() +
                  "Player.so\": Die Datei ist nicht vorhanden."});
}

TEST_F(CDFolderTest, EveryFileThatCannotBeWrittenIsNamedWithTheReason)
{
    // The German reason text that the code gives for a missing write right.
    const std::string noRights = "Sie haben keine Schreibrechte für diesen Ordner oder diese Datei.";
    const struct {
        const char* Locked; // made before the run, then without write rights
        std::vector<std::string> Told;
    } rows[] = {
        {"Pictures",
         {Path("bilder/a.jpg") + ": " + noRights,
          "Die Vistelo \"" + Target() + "/Pictures/Urlaub.vsf\" konnte nicht in \"" + Target() +
              "/Pictures\" erstellt werden.\rFehler beim Speichern der Datei \"" + Target() +
              "/Pictures/Urlaub.vsf\": " + noRights}},
        {"Player",
         {"\" im Verzeichnis \"" + Home() + "\" befinden.\r\"" + Target() + "/Player/" + PlayerFiles[0] +
              "\": " + noRights,
          "Die Datei \"" + Target() + "/Player/Rollavin.ini\" konnte nicht erstellt werden.\r" + noRights}},
        {"", {"Die Datei \"" + Target() + "/Autorun.inf\" konnte nicht erstellt werden.\r" + noRights}},
    };
    // Locked names the subfolder made unwritable: Pictures, Player, or the target itself when it
    // is empty. Each row lists fragments that must all appear in the single message.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Locked);
        fs::remove_all(Target());
        fs::create_directories(Target() + "/Pictures");
        fs::create_directories(Target() + "/Player");
        ui::ClearRecordedDialogs();
        TVistelo show;
        show.AddDia(*Picture("a.jpg"));
        {
            // The lock holds only inside this block and is lifted before the checks and the next
            // row.
            testenv::TNoWriteRights locked(Target() + "/" + row.Locked);
            // Without a working lock the row would prove nothing, so the test stops here if the
            // lock could not be set.
            ASSERT_TRUE(locked.Bound());
            TCDFolderMaker maker(Target(), {});
            // A locked folder may fail the whole run or only parts of it, so the check only
            // requires that the run is not fully done.
            EXPECT_NE(maker.CreateShowCD(show, true, ShowFile(), true, false).Status, cdsDone);
        }
        ASSERT_EQ(Told().size(), 1u);
        for (const std::string& part : row.Told)
            EXPECT_NE(Told()[0].find(part), std::string::npos) << part << "\n--- in ---\n" << Told()[0];
    }
}

TEST_F(CDFolderTest, APicturesFolderThatCannotBeMadeStopsBeforeAnyCopy)
{
    // A file named Pictures stands where the folder belongs, so the folder cannot be made and the
    // run stops before copying anything.
    WriteFile(Target() + "/Pictures", "a file in the way");
    TVistelo show;
    show.AddDia(*Picture("a.jpg"));
    TCDFolderMaker maker(Target(), {});
    EXPECT_EQ(maker.CreateShowCD(show, true, ShowFile(), true, false).Status, cdsFailed);
    EXPECT_EQ(Told(),
              std::vector<std::string>{"Das Verzeichnis \"" + Target() +
                                       "/Pictures\" konnte nicht erstellt werden.\r\rUnter diesem Namen gibt es "
                                       "schon eine Datei."});
    // No Player folder appears, so nothing was copied before the stop.
    EXPECT_FALSE(fs::exists(Target() + "/Player"));

    // A show of a list reports it in its result instead.
    ui::ClearRecordedDialogs();
    // With false, the run is part of a list. It shows no dialog and returns the text in ErrorText,
    // which starts with two CRs so it can be appended to a list's report.
    const TCDResult listed = maker.CreateShowCD(show, false, ShowFile(), true, false);
    EXPECT_EQ(listed.Status, cdsFailed);
    EXPECT_EQ(listed.ErrorText,
              "\r\rDas Verzeichnis \"" + Target() +
                  "/Pictures\" konnte nicht erstellt werden.\rUnter diesem Namen gibt es schon "
                  "eine Datei.");
    EXPECT_TRUE(Told().empty());
}

// Three cases are covered. Names that differ only in case get a numbered suffix, and a picture
// listed twice is copied once. A sound is copied once beside its picture, while a picture whose
// sound is missing counts as a failure.
TEST_F(CDFolderTest, PicturesOfTheSameNameAndSoundsArriveOnce)
{
    TVistelo show;
    auto first = Picture("bild.jpg");
    WriteFile(Path("bilder/Ton.wav"), "sound");
    first->Sound = Path("bilder/Ton.wav");
    show.AddDia(*first);
    WriteFile(Path("anderswo/BILD.jpg"), "another picture");
    TPicInfoObject second;
    second.FileName = Path("anderswo/BILD.jpg");
    show.AddDia(second);
    show.AddDia(*first); // the same picture twice
    // The copier is made for the target before the folder exists. The folder is created before any
    // copy runs.
    TFileCopier copier(Path("ziel"), nullptr);
    fs::create_directories(Path("ziel"));
    TVistelo target;
    // The return value is the number of failures, here 0. The target show receives one entry per
    // source entry.
    EXPECT_EQ(CopyShowPictures(show, ShowFile(), false, true, copier, &target, nullptr), 0);
    // The second picture's name equals the first but for case, so it becomes "BILD (2).jpg". The
    // third entry repeats the first, so no further file appears.
    EXPECT_EQ(Tree(Path("ziel")), (std::set<std::string>{"bild.jpg", "BILD (2).jpg", "Ton.wav"}));
    EXPECT_EQ(ReadFile(Path("ziel/BILD (2).jpg")), "another picture");
    ASSERT_EQ(target.Count, 3);
    EXPECT_EQ(target.GetPicInfo(0)->Sound, "Ton.wav");
    EXPECT_EQ(target.GetPicInfo(1)->FileName, "BILD (2).jpg");
    // The repeated entry names the file already copied, not a third copy.
    EXPECT_EQ(target.GetPicInfo(2)->FileName, "bild.jpg");

    // A picture whose sound is missing counts as not copied and keeps no sound.
    TVistelo broken;
    auto noisy = Picture("laut.jpg");
    noisy->Sound = Path("bilder/weg.wav");
    broken.AddDia(*noisy);
    TVistelo brokenTarget;
    // The picture file is there but its sound is missing. This counts as one failure, and the
    // entry keeps no sound.
    EXPECT_EQ(CopyShowPictures(broken, ShowFile(), false, true, copier, &brokenTarget, nullptr), 1);
    ASSERT_EQ(brokenTarget.Count, 1);
    EXPECT_EQ(brokenTarget.GetPicInfo(0)->Sound, "");
}

// --- fonts ---

TEST_F(CDFolderTest, UsedFontsAreListedWithFlagsAndCopiedFromWhereTheSystemHasThem)
{
    // The test needs a font whose files the system can name. It is skipped when none are found,
    // since nothing could be copied.
    TFont probe;
    probe.SetName("Liberation Serif");
    const std::vector<std::string> serifFiles = FontTools::GetFontFilename(probe);
    if (serifFiles.empty())
        GTEST_SKIP() << "Liberation Serif is not installed";

    TVistelo show;
    auto commented = [&](const char* file, const char* font, const char* text) {
        auto entry = Picture(file);
        entry->CommentFont->SetName(font);
        entry->Comments = text;
        show.AddDia(*entry);
    };
    commented("a.jpg", "Liberation Serif", "Am Strand");
    commented("b.jpg", "Arial", "Am Berg");
    commented("c.jpg", "Liberation Serif", "noch einmal");
    // A comment without text draws nothing, so its font is not listed.
    commented("d.jpg", "Liberation Mono", ""); // no comment text: not listed
    // CollectUsedFonts reads the pictures through PicInfoUnit, so the access is routed to this
    // show. TearDown routes it back.
    PicInfoUnit::PicInfoAccessMethod = paVistelo;
    PicInfoUnit::AccessVistelo = &show;

    std::unique_ptr<TStringList> fonts;
    CollectUsedFonts(fonts, false, true);
    ASSERT_EQ(fonts->Count(), 2);
    // Each entry starts with its tick, 1 or 0, followed by the font name. A font used twice is
    // listed once, in order of first use.
    EXPECT_EQ(fonts->Strings(0), "1Liberation Serif");
    EXPECT_EQ(fonts->Strings(1), "0Arial") << "a standard face is listed unticked";
    // Each font's Objects entry is a list of its files, ticked and with full paths.
    const auto* files = dynamic_cast<TStringList*>(fonts->Objects(0));
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->Count(), static_cast<int>(serifFiles.size()));
    EXPECT_EQ(files->Strings(0), "1" + serifFiles[0]) << "every file ticked, with its full path";

    // The choices made so far stay unless the list is rebuilt.
    fonts->SetStrings(0, "0Liberation Serif");
    // Calling again with the existing list keeps the tick set by hand, so the user's choices
    // survive a refresh.
    CollectUsedFonts(fonts, false, true);
    EXPECT_EQ(fonts->Strings(0), "0Liberation Serif");
    fonts->SetStrings(0, "1Liberation Serif");

    TCDFolderMaker maker(Target(), {});
    // maker.Fonts points to the list still owned by fonts, so the list must outlive the run.
    maker.Fonts = fonts.get();
    ASSERT_EQ(maker.CreateShowCD(show, true, ShowFile(), true, false).Status, cdsDone);
    const std::string bare = fs::path(serifFiles[0]).filename().string();
    // The font file is copied beside the show under its bare name, and its bytes match the source.
    EXPECT_EQ(ReadFile(Target() + "/Pictures/" + bare), ReadFile(serifFiles[0]));

    TVistelo copied;
    ASSERT_EQ(copied.LoadFromFile(Target() + "/Pictures/Urlaub.vsf", false, false), dlrOK);
    ASSERT_TRUE(copied.StringLists);
    ASSERT_EQ(copied.StringLists->Count(), 2);
    EXPECT_EQ(copied.StringLists->Strings(0), "1Liberation Serif");
    // The copied show stores the font list in StringLists. File names are kept without a folder,
    // because the file lies beside the show.
    const TStringList* copiedFiles = VisteloNPics::NamedStringList(*copied.StringLists, 0);
    ASSERT_NE(copiedFiles, nullptr);
    EXPECT_EQ(copiedFiles->Strings(0), "1" + bare) << "the show on the CD names the files without a folder";
}

// A font's files are those of the faces its comments are drawn in, the
// style included: a bold comment offers the bold face's file.
TEST_F(CDFolderTest, AFontOffersTheFilesOfTheStylesItsCommentsUse)
{
    // The test looks for the bold and italic files of one family in the system font folder and is
    // skipped without them.
    const std::string folder = "/usr/share/fonts/truetype/dejavu/";
    if (!fs::exists(folder + "DejaVuSerif-Bold.ttf") || !fs::exists(folder + "DejaVuSerif-Italic.ttf"))
        GTEST_SKIP() << "DejaVu Serif is not installed";
    TVistelo show;
    auto commented = [&](const char* file, const char* font, TFontStyles style) {
        auto entry = Picture(file);
        entry->CommentFont->SetName(font);
        entry->CommentFont->SetStyle(style);
        entry->Comments = "Am Strand";
        show.AddDia(*entry);
    };
    commented("a.jpg", "DejaVu Serif", {fsBold});
    commented("b.jpg", "DejaVu Serif", {fsBold});
    // Underline adds no file of its own, so this entry adds only the italic file.
    commented("c.jpg", "DejaVu Serif", {fsItalic, fsUnderline});
    // A face named with its style is found as the font registry names it.
    commented("d.jpg", "DejaVu Serif Bold", {});
    commented("e.jpg", "Keine Solche Schrift", {fsBold});
    PicInfoUnit::PicInfoAccessMethod = paVistelo;
    PicInfoUnit::AccessVistelo = &show;

    std::unique_ptr<TStringList> fonts;
    CollectUsedFonts(fonts, false, true);
    const auto filesOf = [&](int font) {
        std::vector<std::string> names;
        if (const auto* files = dynamic_cast<const TStringList*>(fonts->Objects(font)))
            for (int i = 0; i < files->Count(); ++i)
                names.push_back(files->Strings(i));
        return names;
    };
    ASSERT_EQ(fonts->Count(), 3);
    EXPECT_EQ(fonts->Strings(0), "1DejaVu Serif");
    // The family lists the bold file once, though two pictures use it, followed by the italic
    // file.
    EXPECT_EQ(
        filesOf(0),
        (std::vector<std::string>{"1" + folder + "DejaVuSerif-Bold.ttf", "1" + folder + "DejaVuSerif-Italic.ttf"}));
    EXPECT_EQ(fonts->Strings(1), "1DejaVu Serif Bold");
    EXPECT_EQ(filesOf(1), std::vector<std::string>{"1" + folder + "DejaVuSerif-Bold.ttf"});
    EXPECT_EQ(fonts->Strings(2), "1Keine Solche Schrift");
    // A font that is not installed is still listed and ticked, but with no files.
    EXPECT_TRUE(filesOf(2).empty()) << "no stand-in face is offered for a font that is not installed";
}

TEST_F(CDFolderTest, AFontFileThatCannotBeCopiedIsReportedOnce)
{
    auto fonts = std::make_unique<TStringList>();
    // The outer list owns and deletes the file lists added as objects, so files is released to it.
    fonts->OwnsObjects = true;
    auto files = std::make_unique<TStringList>();
    // The missing file comes first, so the test shows that copying stops at the first failure and
    // the second file is not copied.
    files->Add("1" + Path("fonts/fehlt.ttf"));
    WriteFile(Path("fonts/da.ttf"), "font");
    files->Add("1" + Path("fonts/da.ttf"));
    fonts->AddObject("1Eigene Schrift", files.release());
    TVistelo show;
    show.AddDia(*Picture("a.jpg"));
    TCDFolderMaker maker(Target(), {});
    maker.Fonts = fonts.get();
    const TCDResult result = maker.CreateShowCD(show, true, ShowFile(), true, false);
    EXPECT_EQ(result.Status, cdsDoneWithFailures);
    EXPECT_FALSE(fs::exists(Target() + "/Pictures/da.ttf")) << "no font file after the first failure";
    ASSERT_EQ(Told().size(), 1u);
    // The font failure adds one to the failure count against the one picture and is reported once,
    // naming the first file that failed.
    EXPECT_NE(Told()[0].find("Es konnte 1 von 1 Bild nicht kopiert werden.\r\r" + Hint() +
                             "\r\rEs konnten ein oder mehrere Zeichensätze nicht kopiert werden. (\"" +
                             Path("fonts/fehlt.ttf") + "\")\rDie Datei ist nicht vorhanden."),
              std::string::npos)
        << Told()[0];
}

// --- a show list ---

TEST_F(CDFolderTest, AShowListGetsOneFolderOnePlayerAndOneAutorunFile)
{
    // Shows are saved with TConfigVistelo and their pictures are made in the shared folder, so the
    // list can name them by bare file name.
    auto saveShow = [&](const std::string& file, std::initializer_list<const char*> pictures) {
        TConfigVistelo show;
        for (const char* picture : pictures)
            show.AddDia(*Picture(picture));
        ASSERT_TRUE(show.SaveToFile(Path("bilder/" + file)));
    };
    saveShow("Sommer.vsf", {"s1.jpg", "s2.jpg"});
    saveShow("Winter.vsf", {"w1.jpg"});
    // Kaputt.vsf is not a valid show, so it cannot be loaded.
    WriteFile(Path("bilder/Kaputt.vsf"), "no show at all");
    TVisteloList list;
    list.FileName = Path("bilder/Jahr.vsl");
    list.Title = "Das Jahr";
    for (const char* file : {"Sommer.vsf", "Kaputt.vsf", "Winter.vsf"}) {
        auto item = std::make_unique<TVisteloListItem>();
        item->ShowFile = file;
        list.Items->AddItem(std::move(item));
    }

    TCDFolderMaker maker(Target(), {});
    ASSERT_TRUE(maker.CreateListCD(list));
    // A list gets one autorun file, which opens the list rather than a single show.
    EXPECT_EQ(ReadFile(Target() + "/Autorun.inf"), AutorunText("Jahr.vsl"));
    EXPECT_TRUE(fs::exists(Target() + "/Autovane"));
    EXPECT_TRUE(fs::exists(Target() + "/Player/Rollavin.ini"));
    for (const char* file : {"s1.jpg", "s2.jpg", "w1.jpg", "Sommer.vsf", "Winter.vsf"})
        EXPECT_TRUE(fs::exists(Target() + "/Pictures/" + file)) << file;

    TVisteloList copied;
    ASSERT_TRUE(copied.LoadFromFile(Target() + "/Pictures/Jahr.vsl"));
    EXPECT_EQ(copied.Title, "Das Jahr");
    // The entry whose show does not load is dropped from the copied list, while the other entries
    // keep their order.
    ASSERT_EQ(copied.Items->Count, 2) << "the show that does not load is left out";
    EXPECT_EQ(dynamic_cast<TVisteloListItem*>(copied.Items->GetPos(0))->ShowFile, "Sommer.vsf");
    EXPECT_EQ(dynamic_cast<TVisteloListItem*>(copied.Items->GetPos(1))->ShowFile, "Winter.vsf");
    // The success message for a list ends with two extra CRs after the hint. The unloadable show
    // does not turn it into a failure.
    EXPECT_EQ(Told(),
              std::vector<std::string>{"Das Erstellen der Vistelo in \"" + Target() +
                                       "/\" wurde erfolgreich abgeschlossen.\r\r" + Hint() + "\r\r"});
}

TEST_F(CDFolderTest, AListWhosePlayerCannotBeCopiedIsNotCalledReady)
{
    // Removing one player library makes the player copy fail.
    fs::remove(Home() + "libKestrun.so");
    TConfigVistelo show;
    show.AddDia(*Picture("s1.jpg"));
    WriteFile(Path("bilder/s1.jpg"), "picture");
    ASSERT_TRUE(show.SaveToFile(Path("bilder/Sommer.vsf")));
    TVisteloList list;
    list.FileName = Path("bilder/Jahr.vsl");
    auto item = std::make_unique<TVisteloListItem>();
    item->ShowFile = "Sommer.vsf";
    list.Items->AddItem(std::move(item));
    TCDFolderMaker maker(Target(), {});
    // CreateListCD still returns true. The failure shows only in its message and in the missing
    // autorun file.
    ASSERT_TRUE(maker.CreateListCD(list));
    EXPECT_FALSE(fs::exists(Target() + "/Autorun.inf"));
    ASSERT_EQ(Told().size(), 1u);
    // rfind with position 0 checks that the message starts with this text.
    EXPECT_EQ(Told()[0].rfind("Das Erstellen der Vistelo in \"" + Target() +
                                  "/\" ist fehlgeschlagen.\r\rDie "
                                  "notwendigen Dateien für den Vistelo-Player",
                              0),
              0u)
        << Told()[0];
}

// Shows that share a name, compared regardless of case, come from three folders. Each gets its own
// file on the CD.
TEST_F(CDFolderTest, ShowsOfOneNameFromDifferentFoldersKeepTheirOwnFileOnTheCD)
{
    auto saveShow = [&](const std::string& file, const std::string& picture) {
        WriteFile(Path(picture), "picture " + picture);
        TPicInfoObject entry;
        entry.FileName = Path(picture);
        TConfigVistelo show;
        show.AddDia(entry);
        ASSERT_TRUE(show.SaveToFile(Path(file)));
    };
    saveShow("sommer/Urlaub.vsf", "sommer/strand.jpg");
    saveShow("winter/Urlaub.vsf", "winter/berg.jpg");
    saveShow("herbst/urlaub.vsf", "herbst/laub.jpg");
    TVisteloList list;
    list.FileName = Path("listen/Reisen.vsl");
    // The summer show twice: one file on the CD, named by both entries.
    for (const char* file : {"sommer/Urlaub.vsf", "winter/Urlaub.vsf", "sommer/Urlaub.vsf", "herbst/urlaub.vsf"}) {
        auto item = std::make_unique<TVisteloListItem>();
        item->ShowFile = Path(file);
        list.Items->AddItem(std::move(item));
    }

    TCDFolderMaker maker(Target(), {});
    ASSERT_TRUE(maker.CreateListCD(list));
    TVisteloList copied;
    ASSERT_TRUE(copied.LoadFromFile(Target() + "/Pictures/Reisen.vsl"));
    std::vector<std::string> entries;
    for (int i = 0; i < copied.Items->Count; ++i)
        entries.push_back(dynamic_cast<TVisteloListItem*>(copied.Items->GetPos(i))->ShowFile);
    // The winter show becomes "(2)" and the autumn show "(3)". The second summer entry reuses
    // "Urlaub.vsf" because it is the same source file.
    EXPECT_EQ(entries, (std::vector<std::string>{"Urlaub.vsf", "Urlaub (2).vsf", "Urlaub.vsf", "urlaub (3).vsf"}))
        << "a case twin is the same name where case does not count";
    const std::pair<const char*, const char*> shows[] = {
        {"Urlaub.vsf", "strand.jpg"}, {"Urlaub (2).vsf", "berg.jpg"}, {"urlaub (3).vsf", "laub.jpg"}};
    for (const auto& [show, picture] : shows) {
        SCOPED_TRACE(show);
        TVistelo onCD;
        ASSERT_EQ(onCD.LoadFromFile(Target() + "/Pictures/" + show, false, false), dlrOK);
        ASSERT_EQ(onCD.Count, 1);
        EXPECT_EQ(onCD.GetPicInfo(0)->FileName, picture) << "each show keeps its own pictures";
        EXPECT_TRUE(fs::exists(Target() + "/Pictures/" + picture));
    }
    // Three shows, three pictures and the list make seven files in Pictures.
    EXPECT_EQ(Tree(Target() + "/Pictures").size(), 7u) << "three shows, three pictures and the list";
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_NE(Told()[0].find("wurde erfolgreich abgeschlossen"), std::string::npos) << Told()[0];
}

TEST_F(CDFolderTest, AListWithErrorsNamesEachOfThemAndIsNotCalledReady)
{
    // The summer show has one picture that exists, two pictures that are missing, and a song that
    // is missing.
    TConfigVistelo summer;
    summer.AddDia(*Picture("s1.jpg"));
    for (const char* missing : {"weg1.jpg", "weg2.jpg"}) {
        TPicInfoObject entry;
        entry.FileName = Path(std::string("bilder/") + missing);
        summer.AddDia(entry);
    }
    summer.PlayMusic = true;
    summer.MusicFileNames = Path("musik/fehlt.mid") + "\r\n";
    ASSERT_TRUE(summer.SaveToFile(Path("bilder/Sommer.vsf")));
    for (const char* name : {"Winter", "Herbst"}) {
        TConfigVistelo show;
        show.AddDia(*Picture(std::string(name) + ".jpg"));
        ASSERT_TRUE(show.SaveToFile(Path("bilder/" + std::string(name) + ".vsf")));
    }
    // The autumn show cannot be written on the CD: a folder has its name.
    fs::create_directories(Target() + "/Pictures/Herbst.vsf");
    TVisteloList list;
    list.FileName = Path("bilder/Jahr.vsl");
    for (const char* file : {"Sommer.vsf", "Winter.vsf", "Herbst.vsf"}) {
        auto item = std::make_unique<TVisteloListItem>();
        item->ShowFile = file;
        list.Items->AddItem(std::move(item));
    }

    TCDFolderMaker maker(Target(), {});
    ASSERT_TRUE(maker.CreateListCD(list));
    TVisteloList copied;
    ASSERT_TRUE(copied.LoadFromFile(Target() + "/Pictures/Jahr.vsl"));
    // The summer show stays in the list despite its errors. The autumn show, which could not be
    // written, is dropped.
    EXPECT_EQ(copied.Items->Count, 2) << "the show that could not be written is left out";

    ASSERT_EQ(Told().size(), 1u);
    const std::string told = Told()[0];
    // A list with errors gets a different opening that counts the shows with problems: 2 here,
    // summer and autumn.
    EXPECT_EQ(told.rfind("Das Erstellen der Vistelo-CD in \"" + Target() +
                             "\" ist abgeschlossen.\r\rBei 2 Vistelos gab es Probleme",
                         0),
              0u)
        << told;
    EXPECT_EQ(told.find("lauffähig"), std::string::npos) << "a CD with errors is not called ready";
    // After each count, the errors it counts, by name.
    const auto summerErrors = told.find("\"" + Path("bilder/Sommer.vsf") + "\" - 3 Fehler:");
    const auto autumnErrors = told.find("\"" + Path("bilder/Herbst.vsf") + "\" - 1 Fehler:");
    ASSERT_NE(summerErrors, std::string::npos) << told;
    ASSERT_NE(autumnErrors, std::string::npos) << told;
    // The summer block runs up to the autumn block, so each name must appear inside the count that
    // covers it.
    const std::string summerPart = told.substr(summerErrors, autumnErrors - summerErrors);
    for (const std::string& name : {Path("bilder/weg1.jpg"), Path("bilder/weg2.jpg"), Path("musik/fehlt.mid")})
        EXPECT_NE(summerPart.find(name), std::string::npos) << name << " is not named: " << summerPart;
    EXPECT_NE(told.find("Die Vistelo \"" + Target() + "/Pictures/Herbst.vsf\" konnte nicht", autumnErrors),
              std::string::npos)
        << told;
    // And why, in German.
    EXPECT_NE(told.find("Fehler beim Speichern der Datei \"" + Target() +
                            "/Pictures/Herbst.vsf\": Unter diesem Namen gibt es schon einen Ordner.",
                        autumnErrors),
              std::string::npos)
        << told;
}

// --- the libraries the player brings ---

TEST_F(CDFolderTest, APlayerLibraryThatCannotBeTakenAlongFailsTheRunAndIsNamed)
{
    struct Case {
        const char* What;
        std::function<void()> Prepare;
        std::string Named;
    };
    const Case cases[] = {
        {"a library this machine does not have",
         [&] {
             // A library that needs a library not found on this machine, searched through its own
             // folder.
             elftest::ElfSpec spec;
             spec.Needed = {"libnirgends.so.1"};
             spec.RunPath = "$ORIGIN";
             elftest::WriteElf(Home() + "libKestrun.so", spec);
         },
         "\"libnirgends.so.1\" (gebraucht von \"" + Home() +
             "libKestrun.so\") ist auf diesem Rechner nicht zu "
             "finden."},
        {"a damaged player library",
         [&] {
             // A file too short to be a whole library.
             WriteFile(Home() + "libKestrun.so",
                       "\x7f"
                       "ELF\x02\x01\x01 kaputt");
         },
         "\"" + Home() + "libKestrun.so\" ist unvollständig."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(Target());
        ui::ClearRecordedDialogs();
        c.Prepare();
        TVistelo show;
        show.AddDia(*Picture("a.jpg"));
        TCDFolderMaker maker(Target(), {});
        EXPECT_EQ(maker.CreateShowCD(show, true, ShowFile(), true, false).Status, cdsFailed);
        // The run fails before Autorun.inf is written, so the folder does not start a broken
        // player.
        EXPECT_FALSE(fs::exists(Target() + "/Autorun.inf")) << "a folder that would not start is not made to start";
        ASSERT_EQ(Told().size(), 1u);
        // The message names the target Player folder and then the missing or damaged library.
        EXPECT_EQ(Told()[0],
                  "Das Erstellen der Vistelo in \"" + Target() +
                      "/\" ist fehlgeschlagen.\r\rDie Bibliotheken, die der Vistelo-Player auf einem "
                      "anderen Rechner braucht, konnten nicht vollständig nach \"" +
                      Target() + "/Player\" kopiert werden:\r" + c.Named);
    }
}

// --- copying the ticked pictures ---

TEST_F(CDFolderTest, TheTickedPicturesAreCopiedWithANewShow)
{
    TVistelo show;
    show.AddDia(*Picture("a.jpg"));
    // b.jpg is unticked, so it is not copied.
    show.AddDia(*Picture("b.jpg", false));
    show.AddDia(*Picture("c.jpg"));
    // The missing picture is counted and named in the closing message.
    TPicInfoObject missing;
    missing.FileName = Path("bilder/weg.jpg");
    show.AddDia(missing);
    show.PlayMusic = true;
    show.MusicFileNames = "lied.mid\r\n";
    show.Logo = lUserLogo;
    const std::string folder = Path("kopie");
    fs::create_directories(folder);
    // Only the ticked pictures that exist are copied, together with a new show made of them. The
    // new show drops the song list and replaces the user logo with the standard logo.
    CopyTickedPictures(show, ShowFile(), folder, true, true, {});
    EXPECT_EQ(Tree(folder), (std::set<std::string>{"a.jpg", "c.jpg", "Urlaub.vsf"}));
    TVistelo copied;
    ASSERT_EQ(copied.LoadFromFile(folder + "/Urlaub.vsf", false, false), dlrOK);
    EXPECT_EQ(copied.Count, 2);
    EXPECT_EQ(copied.MusicFileNames, "");
    EXPECT_EQ(copied.Logo, lStdLogo);
    EXPECT_EQ(Told(),
              std::vector<std::string>{"Das Kopieren nach \"" + folder +
                                       "\" ist abgeschlossen.\r\rEs konnte 1 Datei nicht kopiert werden:\r" +
                                       Path("bilder/weg.jpg") + ": Die Datei ist nicht vorhanden."});
}

// --- deleting ---

class CDDeleteTest : public CDFolderTest {
protected:
    // Four pictures in the show's folder, the second and fourth crossed, each
    // with a sound.
    void SetUp() override
    {
        // a and c are ticked, while b and d, the crossed ones, are the files to delete. Each
        // picture has its own sound file.
        CDFolderTest::SetUp();
        for (const char* name : {"a", "b", "c", "d"}) {
            auto entry = Picture(std::string(name) + ".jpg", name[0] == 'a' || name[0] == 'c');
            WriteFile(Path("bilder/" + std::string(name) + ".wav"), "sound");
            entry->Sound = Path("bilder/" + std::string(name) + ".wav");
            show_.AddDia(*entry);
        }
        PicInfoUnit::PicInfoAccessMethod = paVistelo;
        PicInfoUnit::AccessVistelo = &show_;
    }

    int Delete(bool pictures, bool sounds)
    {
        // The callback removes an entry from show_ after its picture has been deleted, so Names()
        // shows which entries remain.
        return DeleteMarkedFiles(nullptr, 2, pictures, sounds, ShowFile(),
                                 [this](int index) { RemovePictureFromShow(show_, index); });
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < show_.Count; ++i)
            names.push_back(fs::path(show_.GetPicInfo(i)->FileName).filename().string());
        return names;
    }

    // The show that every delete runs on. It is reached through the PicInfoUnit globals set in
    // SetUp.
    TVistelo show_;
};

TEST_F(CDDeleteTest, WhatIsDeletedFollowsTheChoice)
{
    struct Case {
        const char* What;
        bool Pictures, Sounds;
        std::vector<std::string> Left;
        std::set<std::string> Files;
    };
    const Case cases[] = {
        {"pictures and sounds", true, true, {"a.jpg", "c.jpg"}, {"a.jpg", "a.wav", "c.jpg", "c.wav", "Urlaub.vsf"}},
        {"only the sounds",
         false,
         true,
         {"a.jpg", "b.jpg", "c.jpg", "d.jpg"},
         {"a.jpg", "a.wav", "b.jpg", "c.jpg", "c.wav", "d.jpg", "Urlaub.vsf"}},
        {"only the pictures",
         true,
         false,
         {"a.jpg", "c.jpg"},
         {"a.jpg", "a.wav", "b.wav", "c.jpg", "c.wav", "d.wav", "Urlaub.vsf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The fixture's SetUp ran before the test body, so each case tears down and rebuilds the
        // whole tree. Clear empties show_ first, so its entries do not pile up.
        TearDown();
        show_.Clear();
        SetUp();
        // The show file is written, so it appears in the tree of each case.
        WriteFile(ShowFile(), "show");
        EXPECT_EQ(Delete(c.Pictures, c.Sounds), 0);
        EXPECT_EQ(Names(), c.Left);
        EXPECT_EQ(Tree(Path("bilder")), c.Files);
        if (!c.Pictures) {
            // Deleting only sounds keeps every picture but clears the crossed entries' sound
            // names. The ticked entries keep theirs.
            EXPECT_EQ(show_.GetPicInfo(1)->Sound, "") << "a deleted sound is no longer named";
            EXPECT_EQ(show_.GetPicInfo(0)->Sound, Path("bilder/a.wav"));
        }
    }
    EXPECT_EQ(DeleteMessage(0), "Das Löschen wurde erfolgreich abgeschlossen.");
    // A count of 1 takes the singular and 2 the plural. Success gets its own text.
    EXPECT_EQ(DeleteMessage(1), "Das Löschen ist abgeschlossen.\r\rEs konnte 1 Datei nicht gelöscht werden");
    EXPECT_EQ(DeleteMessage(2), "Das Löschen ist abgeschlossen.\r\rEs konnten 2 Dateien nicht gelöscht werden");
}

TEST_F(CDDeleteTest, AFileThatWillNotGoIsAskedAboutAndNoStopsTheRun)
{
    // A folder full of things cannot be deleted as a file, whoever asks.
    fs::remove(Path("bilder/b.jpg"));
    // A non-empty folder where b.jpg was cannot be deleted as a file, so the delete fails for any
    // user.
    fs::create_directories(Path("bilder/b.jpg/inhalt"));
    ui::ScriptAnswer(mrNo);
    // Answering No stops the run. b's failure is counted as 1, and d is never reached.
    EXPECT_EQ(Delete(true, false), 1);
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_EQ(Told()[0],
              "Die Datei \"" + Path("bilder/b.jpg") +
                  "\" konnte nicht gelöscht werden\rDas ist ein Ordner, keine Datei.\r\rSoll der Vorgang mit den "
                  "anderen Dateien fortgesetzt "
                  "werden?");
    // The question offers exactly two buttons, yes and no.
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Buttons.size(), 2u);
    EXPECT_TRUE(fs::exists(Path("bilder/d.jpg"))) << "No ends the run";
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));

    ui::ClearRecordedDialogs();
    ui::ScriptAnswer(mrYes);
    // Answering Yes goes on, so d is deleted and its entry removed. b stays listed because its
    // delete failed.
    EXPECT_EQ(Delete(true, false), 1);
    EXPECT_FALSE(fs::exists(Path("bilder/d.jpg"))) << "Yes goes on";
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(CDDeleteTest, AMissingPictureLeavesTheListAndNothingElseIsTouched)
{
    // The program folder holds a file of the missing picture's name; a
    // lookup that fell back on it would delete the player's logo.
    fs::remove(Path("bilder/b.jpg"));
    // A bare name with no picture in the show's folder must not be resolved against the program
    // folder, where a file of that name exists.
    show_.GetPicInfo(1)->FileName = "Vistelo.jpg";
    show_.GetPicInfo(1)->Sound.clear();
    // The missing picture counts as no failure and its entry leaves the list without any dialog.
    EXPECT_EQ(Delete(true, false), 0);
    EXPECT_TRUE(fs::exists(Home() + "Vistelo.jpg"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    EXPECT_TRUE(Told().empty());
}

} // namespace
