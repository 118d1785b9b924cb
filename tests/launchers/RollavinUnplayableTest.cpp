// Shows and show lists that cannot be played, given to Rollavin's command line
// and played by the real player package: each is reported once, naming the
// show that does not load, and Rollavin ends with status 1.

#include "catalog/PicInfoUnit.h"
#include "core/PlayerPackageInterface.h"
#include "core/VisteloList.h"
#include "launchers/rollavin/PlayFromCommandLine.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace PPI = PlayerPackageInterface;

namespace {

// Runs PlayFromCommandLine with PackageStarts, which go through the player package built for the
// tests. An idle handler accepts the show-list chooser and closes any show that comes up when none
// may. Each case must end with status 1 and exactly one recorded message.
class RollavinUnplayable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::EnsurePlatform();
        folder_ = fs::temp_directory_path() / ("rollavin_unplayable_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ui::BeginDialogScript();
        // The package file is reset to empty in TearDown, after the package is unloaded, so later
        // tests do not inherit either.
        PPI::SetPlayerPackageFileForTests(PLAYER_PACKAGE_FILE);
        // The chooser takes the entry it offers first; a show that plays
        // anyway is a failure of the test, and ends.
        Application->OnIdle = [this](TObject*, bool&) {
            // On each idle tick every form is scanned, and only modal ones are acted on.
            for (int i = 0; i < Screen->FormCount(); ++i) {
                TCustomForm* form = Screen->Forms(i);
                if (!form->Modal())
                    continue;
                // Checking for mrNone counts each chooser once, even if more idle ticks come
                // before it closes.
                if (form->ClassName() == "TChooseVisteloForm" && form->ModalResult == mrNone) {
                    ++choosers_;
                    form->ModalResult = mrOk;
                } else if (form->ClassName() == "TShowForm" && !showMayPlay_) {
                    ADD_FAILURE() << "a show played";
                    form->Close();
                }
            }
        };
    }
    void TearDown() override
    {
        // The handler captures this, so it is removed before the fixture goes away.
        Application->OnIdle = nullptr;
        PPI::UnLoadPlayerPackage();
        PPI::SetPlayerPackageFileForTests({});
        ui::EndDialogScript();
        ui::ClearRecordedDialogs();
        std::error_code ignored;
        // Read permission is given back before the removal so that unreadable.vsf can be deleted.
        // The error_code overloads keep a missing file or folder from throwing in TearDown.
        fs::permissions(folder_ / "unreadable.vsf", fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    // The bytes of a show of two pictures as the editor writes it.
    std::string ShowBytes()
    {
        // The show is saved to whole.vsf and read back as raw bytes that the cases copy or cut;
        // its pictures need not exist.
        TConfigVistelo show;
        show.InfoTitle = "Ferien";
        for (const char* picture : {"a.jpg", "b.jpg"}) {
            TPicInfoObject entry;
            entry.FileName = picture;
            entry.Comments = "Am Strand";
            show.AddDia(entry);
        }
        const std::string file = Path("whole.vsf");
        EXPECT_TRUE(show.SaveToFile(file));
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    // The list is saved with the given start action and show paths as they are; the shows
    // themselves are neither checked nor created.
    std::string List(const std::string& name, TWhatToDoWhenVisteloListStarts start,
                     const std::vector<std::string>& shows)
    {
        TVisteloList list;
        list.StartAction = start;
        for (const std::string& show : shows) {
            auto item = std::make_unique<TVisteloListItem>();
            item->ShowFile = show;
            list.Items->AddItem(std::move(item));
        }
        list.SaveToFile(Path(name));
        return Path(name);
    }

    // A show of the named pictures, without a logo.
    std::string Show(const std::string& name, const std::vector<std::string>& pictures, bool shown)
    {
        TConfigVistelo show;
        show.Logo = lNoLogo;
        for (const std::string& picture : pictures) {
            TPicInfoObject entry;
            entry.FileName = picture;
            // With shown false, every picture of the show is hidden.
            entry.ShowImage = shown;
            show.AddDia(entry);
        }
        EXPECT_TRUE(show.SaveToFile(Path(name)));
        return Path(name);
    }

    fs::path folder_;
    int choosers_ = 0;
    bool showMayPlay_ = false;
};

} // namespace

TEST_F(RollavinUnplayable, EveryShowThatDoesNotLoadIsReportedOnceAndEndsWithStatusOne)
{
    struct Case {
        const char* what;
        // Calling it writes the file only when the case runs, inside the loop.
        std::function<std::string()> argument; // makes the file and gives Rollavin's argument
        std::string reported;                  // the show the message names
        int choosers;
    };
    // The bytes are made once and shared. For example, "cut in half" keeps size/2 bytes, "cut in
    // the header" keeps the first 10, and "one byte short" keeps size-1.
    const std::string whole = ShowBytes();
    const Case cases[] = {
        {"empty", [&] { return Write("empty.vsf", ""); }, Path("empty.vsf"), 0},
        {"one byte short", [&] { return Write("short.vsf", whole.substr(0, whole.size() - 1)); }, Path("short.vsf"), 0},
        {"cut in half", [&] { return Write("half.vsf", whole.substr(0, whole.size() / 2)); }, Path("half.vsf"), 0},
        {"cut in the header", [&] { return Write("head.vsf", whole.substr(0, 10)); }, Path("head.vsf"), 0},
        {"foreign bytes", [&] { return Write("foreign.vsf", "Dies ist keine Vorführung, nur Text.\n"); },
         Path("foreign.vsf"), 0},
        {"a folder",
         [&] {
             fs::create_directories(Path("Ordner.vsf"));
             return Path("Ordner.vsf");
         },
         Path("Ordner.vsf"), 0},
        {"a list whose first show fails",
         [&] {
             // With dlsPlayFirstVistelo no chooser opens, and the single message names the broken
             // first show, not the good one after it.
             return List("first.vsl", dlsPlayFirstVistelo, {Write("broken.vsf", "ZOSF"), Write("good.vsf", whole)});
         },
         Path("broken.vsf"), 0},
        {"a list whose chosen show is missing",
         [&] {
             // With dlsShowList the chooser opens once; the idle handler accepts its first entry,
             // the missing show, so choosers is 1.
             return List("chosen.vsl", dlsShowList, {Path("missing.vsf"), Write("other.vsf", whole)});
         },
         Path("missing.vsf"), 1},
    };
    for (const Case& c : cases) {
        // Recorded dialogs and the chooser count are cleared for each case, so one case's dialogs
        // do not count toward the next.
        ui::ClearRecordedDialogs();
        choosers_ = 0;
        const std::string argument = c.argument();
        const int status = PlayFromCommandLine::PlayFromCommandLine({argument}, folder_.string() + "/",
                                                                    PlayFromCommandLine::PackageStarts());
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_EQ(choosers_, c.choosers) << c.what;
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u) << c.what;
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, "Fehler beim Laden der Datei \"" + c.reported + "\".")
            << c.what;
    }
}

TEST_F(RollavinUnplayable, AShowThatMayNotBeReadIsReportedAndEndsWithStatusOne)
{
    // For root the permissions below would not stop the read, so the test could not fail as meant.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, every file can be read";
    const std::string file = Write("unreadable.vsf", ShowBytes());
    fs::permissions(file, fs::perms::none);
    EXPECT_EQ(
        PlayFromCommandLine::PlayFromCommandLine({file}, folder_.string() + "/", PlayFromCommandLine::PackageStarts()),
        1);
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, "Fehler beim Laden der Datei \"" + file + "\".");
}

TEST_F(RollavinUnplayable, AShowWithNothingToPlaySaysSoAndEndsWithStatusOne)
{
    struct Case {
        const char* what;
        std::string show;
        std::string said; // the start of the one message
    } cases[] = {
        {"no pictures", Show("leer.vsf", {}, true), "Die Vistelo enthält keine Bilder."},
        {"every picture hidden", Show("versteckt.vsf", {Path("a.jpg")}, false), "Die Vistelo enthält keine Bilder."},
        {"every picture missing", Show("fehlt.vsf", {Path("a.jpg"), Path("b.jpg")}, true),
         "Keines der Bilder dieser Vistelo wurde gefunden."},
    };
    // In these cases the show form may come up before the missing or hidden pictures are found, so
    // the idle handler must not fail them.
    showMayPlay_ = true; // until its pictures are found missing
    for (const Case& c : cases) {
        ui::ClearRecordedDialogs();
        const int status = PlayFromCommandLine::PlayFromCommandLine({c.show}, folder_.string() + "/",
                                                                    PlayFromCommandLine::PackageStarts());
        EXPECT_EQ(status, 1) << c.what;
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u) << c.what;
        // rfind at position 0 checks only that the message begins with the expected sentence; more
        // text may follow.
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text.rfind(c.said, 0), 0u)
            << c.what << ": " << ui::RecordedDialogs()[0].Request.Text;
    }
}
