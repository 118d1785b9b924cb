/*
 * Tests the about form's fixed layout and version text, then the folder-making helper and the
 * dialog that uses it. The fixture points Setup::HomeDir at a fresh per-process temp folder so the
 * picture lookup and every made folder land there, and TearDown puts the old value back and
 * deletes the folder. MakeFolder is checked for where names resolve, for its reported path and
 * reason, and for leaving its out-parameter alone on failure.
 */
#include "editor/app/About.h"
#include "editor/app/CreateDirDlgUnit.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Setup.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "tests/support/WriteRights.h"
#include "tests/ui/UiFixture.h"

namespace fs = std::filesystem;

namespace {

class AboutTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The process id in the name keeps runs going at the same time from sharing one folder.
        folder_ = fs::temp_directory_path() / ("vistelo_about_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        savedHome_ = Setup::HomeDir;
        // The trailing slash matters: the test at the picture check expects the home value
        // followed directly by the file name.
        Setup::HomeDir = folder_.string() + "/";
    }

    void TearDown() override
    {
        // Restore first so later tests see the real home even if removal fails.
        Setup::HomeDir = savedHome_;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        UiTest::TearDown();
    }

    fs::path folder_;
    std::string savedHome_;
};

TEST_F(AboutTest, TheBoxShowsTheVersionAndCopesWithoutItsPicture)
{
    auto* form = new TAboutForm(nullptr);
    EXPECT_EQ(form->Caption(), "Info");
    EXPECT_EQ(form->BorderStyle(), bsNone);
    EXPECT_EQ(form->Width(), 397);
    EXPECT_EQ(form->Height(), 347);
    EXPECT_EQ(form->VersionLabel->Caption(), "Version 3.509");
    EXPECT_EQ(form->ReleaseLabel->Caption(), "Release: 06.02.2001");
    EXPECT_EQ(TAboutForm::PictureFile(), folder_.string() + "/Vistelo.jpg");
    // No picture file exists in the temp home, so the form must come up with an empty or absent
    // graphic.
    EXPECT_TRUE(form->AboutImage->Picture().Graphic() == nullptr || form->AboutImage->Picture().Graphic()->Empty());
    EXPECT_EQ(form->BitBtn1->ModalResult, mrOk);
    delete form;
}

TEST_F(AboutTest, FoldersAreMadeInsideTheBaseFolderWithEveryMissingLevel)
{
    const fs::path base = folder_ / "Ziel";
    fs::create_directories(base);
    const fs::path before = fs::current_path();
    struct Case {
        std::string name;
        bool made;
        fs::path expected;
    } cases[] = {
        {"Urlaub", true, base / "Urlaub"},
        {"Reisen/2001/Sommer", true, base / "Reisen/2001/Sommer"},
        {"Urlaub", true, base / "Urlaub"}, // already there: fine
        {"../Nachbar", true, folder_ / "Nachbar"},
        {(folder_ / "Anderswo/CD").string(), true, folder_ / "Anderswo/CD"}, // a full path stands for itself
        {"", false, {}},
    };
    // Order matters: the second "Urlaub" only passes because the first made it, showing an
    // existing folder counts as success; "../Nachbar" resolves against base, giving
    // folder_/Nachbar.
    for (const Case& c : cases) {
        // A sentinel value shows whether MakeFolder wrote the out-parameter.
        std::string made = "unverändert";
        EXPECT_EQ(CreateDirDlgUnit::MakeFolder(base.string(), c.name, made), c.made) << c.name;
        if (c.made) {
            EXPECT_EQ(made, c.expected.string()) << c.name;
            EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
        } else {
            EXPECT_EQ(made, "unverändert");
        }
    }
    EXPECT_FALSE(fs::exists(base / "Anderswo")) << "a full path is not made inside the base folder";
    // Making folders must not leave the working directory changed.
    EXPECT_EQ(fs::current_path(), before);
}

// A name that cannot be made is made nowhere else, and the reason is told:
// a file in the way, or a full path into a folder without write rights
// (not inside the base folder instead).
TEST_F(AboutTest, AFolderThatCannotBeMadeIsMadeNowhereAndSaysWhy)
{
    const fs::path base = folder_ / "Ziel";
    const fs::path locked = folder_ / "schreibgeschuetzt";
    fs::create_directories(base);
    fs::create_directories(locked);
    {
        // The inner scope closes the stream so the file is complete before MakeFolder meets it.
        std::ofstream(base / "Datei") << "x";
    }
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"Datei/Unter", "Unter diesem Namen gibt es schon eine Datei."},
        {(locked / "cd").string(), "Sie haben keine Schreibrechte für diesen Ordner oder diese Datei."},
        {"", CreateDirDlgUnit::NoNameReason},
    };
    // The locked folder is without write rights while the cases run.
    testenv::TNoWriteRights noRights(locked);
    for (const auto& c : cases) {
        std::string made = "unverändert";
        std::string reason;
        EXPECT_FALSE(CreateDirDlgUnit::MakeFolder(base.string(), c.name, made, &reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_EQ(made, "unverändert");
    }
    EXPECT_FALSE(fs::exists(locked / "cd"));
    // Base must hold only Datei, proving no failed name was made inside it instead.
    std::vector<fs::path> inBase(fs::directory_iterator(base), fs::directory_iterator{});
    EXPECT_EQ(inBase, std::vector<fs::path>{base / "Datei"}) << "nothing made in the base folder";
}

TEST_F(AboutTest, TheDialogReportsFailureAndCancelInsteadOfOK)
{
    const std::string base = (folder_ / "Ziel").string();
    fs::create_directories(base);
    {
        std::ofstream(folder_ / "Ziel" / "Datei") << "x";
    }

    TCreateDirDlg dialog(nullptr);
    dialog.DirNameEdit->SetText(base);
    // Activation takes the edit's text as the base folder, as BaseFolder confirms.
    dialog.OnActivate(&dialog);
    EXPECT_EQ(dialog.BaseFolder(), base);
    dialog.DirNameEdit->SetText("Neu");
    dialog.OKBtnClick(dialog.OKBtn);
    EXPECT_EQ(dialog.ModalResult, mrOk);
    // On success the edit is replaced by the full path made.
    EXPECT_EQ(dialog.DirNameEdit->Text(), base + "/Neu");
    EXPECT_TRUE(ui::RecordedDialogs().empty());

    // Reset so the second click's result is not mistaken for the first's.
    dialog.ModalResult = mrNone;
    dialog.DirNameEdit->SetText("Datei/Unter");
    dialog.OKBtnClick(dialog.OKBtn);
    EXPECT_EQ(dialog.ModalResult, mrCancel);
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    // The message joins the typed name and the reason with two carriage returns, and the edit
    // keeps what was typed.
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
              "Das Verzeichnis Datei/Unter konnte nicht erstellt "
              "werden.\r\rUnter diesem Namen gibt es schon eine Datei.");
    EXPECT_EQ(dialog.DirNameEdit->Text(), "Datei/Unter");
    EXPECT_EQ(dialog.CancelBtn->ModalResult, mrCancel);
}

} // namespace
