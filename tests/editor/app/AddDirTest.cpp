// Adding a folder's pictures: the extension masks, the search over a tree
// made for the test (hidden folders, a link back up the tree, sub-folders
// left out), the dialog with its message for a missing folder, and the main
// window's command.

#include "editor/app/AddDirUnit.h"

#include "core/Setup.h"
#include "editor/app/AddDirProgressUnit.h"
#include "editor/app/Config.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/DirectoryEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "tests/editor/EditorScratch.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/ui/UiFixture.h"
#include "widgets/FileLbl.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A row matches when the name ends in a dot followed by the mask's extension, compared without
// regard to case. ".jpg" matches even with nothing before its dot, while "jpg" and "bildjpg" have
// no dot and fail. An extension one letter longer or shorter ("jpeg" against JPG, "rgba" against
// RGB) fails, and so does a further suffix such as ".txt". "ä.Tif" shows that a non-ASCII stem
// does not disturb the comparison.
TEST(AddDirMasks, ExtensionsMatchInAnyCase)
{
    const struct {
        const char* name;
        const char* ext;
        bool matches;
    } table[] = {
        {"bild.jpg", "JPG", true},   {"BILD.JpG", "JPG", true}, {"bild.jpeg", "JPG", false},
        {"bild.jpeg", "JPEG", true}, {"bildjpg", "JPG", false}, {"bild.jpg.txt", "JPG", false},
        {".jpg", "JPG", true},       {"jpg", "JPG", false},     {"a.rgb", "RGBA", false},
        {"a.rgba", "RGB", false},    {"ä.Tif", "TIF", true},
    };
    // The name and the extension go into the failure message, so a failing row can be identified.
    for (const auto& t : table)
        EXPECT_EQ(AddDirUnit::MatchesExtMask(t.name, t.ext), t.matches) << t.name << " " << t.ext;
}

// A tree of pictures and other files in a temporary folder.
class PictureTree {
public:
    // The tree holds three plain pictures of mixed case; two files that are not pictures; a hidden
    // picture (".versteckt.gif") that is still found; pictures one and two folders deep; a picture
    // inside the dot folder ".thumbs", which the search skips; and a folder named "album.jpg" that
    // holds "g.tif".
    explicit PictureTree(const EditorScratch& scratch) : root(scratch.Path("tree"))
    {
        for (const char* file : {"a.JPG", "b.jpeg", "c.Png", "notes.txt", "noext", ".versteckt.gif", "sub/d.gif",
                                 "sub/deep/e.BMP", ".thumbs/f.jpg", "album.jpg/g.tif"})
            Make(file);
        // "sub/zurueck" leads back to the root. A search that followed it without remembering the
        // folders it had entered would list every picture again.
        fs::create_directory_symlink("..", root / "sub" / "zurueck");
        // A link to a folder elsewhere is searched like a folder.
        fs::create_directories(root.parent_path() / "anderswo");
        // "anderswo" lies beside the root, outside the tree, so "x.jpg" can be reached only
        // through the "verweis" link.
        std::ofstream(root.parent_path() / "anderswo" / "x.jpg") << "x";
        fs::create_directory_symlink(root.parent_path() / "anderswo", root / "sub" / "verweis");
        // "kaputt.jpg" points at a file that is never made. It is missing from every expected
        // list, so a dangling link with a picture extension is not taken as a picture.
        fs::create_symlink(root / "fehlt.jpg", root / "kaputt.jpg");
    }

    // Builds full path strings under the root and sorts them, so they compare equal to sorted
    // search results whatever order the file system lists.
    std::vector<std::string> Paths(std::initializer_list<const char*> files) const
    {
        std::vector<std::string> paths;
        for (const char* file : files)
            paths.push_back((root / file).string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    fs::path root;

private:
    // The parent folders are made first so that nested names such as "sub/deep/e.BMP" can be
    // written. Each file holds only "x", so only names matter to the search here.
    void Make(const std::string& file)
    {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "x";
    }
};

class AddDirSearch : public ::testing::Test {
protected:
    // The results are sorted, so these tests do not depend on listing order. An empty progress
    // means no callbacks are made.
    std::vector<std::string> Search(bool recursive, AddDirUnit::TSearchProgress progress = {})
    {
        std::vector<std::string> files;
        AddDirUnit::SearchFolder(tree.root.string(), recursive, files, progress);
        std::sort(files.begin(), files.end());
        return files;
    }

    // scratch must stay declared before tree, because tree's constructor calls scratch.Path and
    // members are built in declaration order.
    EditorScratch scratch;
    PictureTree tree{scratch};
};

TEST_F(AddDirSearch, TheWholeTreeSkipsDotFoldersAndEntersNoFolderTwice)
{
    std::vector<std::string> folders;
    std::vector<int> counts;
    // The first callback receives each folder as it is entered. The second receives a running
    // count of the pictures found.
    const auto files = Search(
        true, {[&](const std::string& f) { folders.push_back(f); }, [&](int n) { counts.push_back(n); }});
    EXPECT_EQ(files,
              tree.Paths({"a.JPG", "b.jpeg", "c.Png", ".versteckt.gif", "sub/d.gif", "sub/deep/e.BMP",
                          "sub/verweis/x.jpg", "album.jpg/g.tif"}));
    // The folders are sorted because the order in which they are entered is not checked. ".thumbs"
    // is absent as a dot folder, and "sub/zurueck" is absent because it leads to the root, which
    // was already entered.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(
        folders,
        (std::vector<std::string>{tree.root.string(), (tree.root / "album.jpg").string(), (tree.root / "sub").string(),
                                  (tree.root / "sub/deep").string(), (tree.root / "sub/verweis").string()}));
    // The count rises by one per picture, 1 to 8, matching the eight files found. It is a running
    // total, not one call per folder.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Only the root's own four pictures are found. "album.jpg" is a folder, so its name matching the
// mask does not make it a picture.
TEST_F(AddDirSearch, WithoutSubFoldersOnlyTheFolderItself)
{
    // A folder is never taken for a picture, whatever its name.
    EXPECT_EQ(Search(false), tree.Paths({"a.JPG", "b.jpeg", "c.Png", ".versteckt.gif"}));
}

// An empty tree and a missing path each add nothing and raise no error. The same vector collects
// both calls and is still empty afterwards.
TEST_F(AddDirSearch, AFolderWithoutPicturesOrThatDoesNotExistGivesNothing)
{
    fs::create_directories(scratch.Path("leer/text"));
    std::ofstream(scratch.Path("leer/text/brief.txt")) << "x";
    std::vector<std::string> files;
    AddDirUnit::SearchFolder(scratch.Path("leer"), true, files);
    AddDirUnit::SearchFolder(scratch.Path("gibtsnicht"), true, files);
    EXPECT_TRUE(files.empty());
}

// Names compare without case, and digit runs compare by value. "IMG_10" follows "img_2" because 10
// > 2. In "a10b2" against "a10b10" the first runs tie, then 2 < 10. "x" precedes "x0" as the
// shorter name. The runs "007", "07" and "7" tie on value, and the row expects longer runs first.
// A 24-digit run, beyond any 64-bit integer, still sorts after 99. "Ähre" is placed before
// "Apfel".
TEST(AddDirOrder, NamesSortWithoutCaseAndNumbersByTheirValue)
{
    const struct {
        std::vector<std::string> Names;
        std::vector<std::string> Sorted;
    } table[] = {
        {{"IMG_10.jpg", "img_2.jpg", "IMG_1.jpg"}, {"IMG_1.jpg", "img_2.jpg", "IMG_10.jpg"}},
        {{"b.jpg", "Apfel.jpg", "apfel2.jpg", "Ähre.jpg"}, {"Ähre.jpg", "Apfel.jpg", "apfel2.jpg", "b.jpg"}},
        {{"a10b2.jpg", "a10b10.jpg", "a9b99.jpg"}, {"a9b99.jpg", "a10b2.jpg", "a10b10.jpg"}},
        {{"x1.jpg", "x.jpg", "x0.jpg"}, {"x.jpg", "x0.jpg", "x1.jpg"}},
        {{"Urlaub 007.jpg", "Urlaub 7.jpg", "urlaub 07.jpg"}, {"Urlaub 007.jpg", "urlaub 07.jpg", "Urlaub 7.jpg"}},
        {{"123456789012345678901234.jpg", "99.jpg"}, {"99.jpg", "123456789012345678901234.jpg"}},
    };
    for (const auto& row : table) {
        std::vector<std::string> names = row.Names;
        AddDirUnit::SortByName(names);
        EXPECT_EQ(names, row.Sorted);
    }
}

// The file system lists a folder by hash, or the newest first; the pictures
// arrive by name, a sub-folder's at the sub-folder's place.
TEST_F(AddDirSearch, AFoldersPicturesArriveByName)
{
    // The expected order is the creation order, which is also name order: IMG_1 to IMG_120, then
    // img_121 despite its case, then Juni's a and B, then zoo. The sub-folder's pictures therefore
    // land where "Juni" sorts among the file names. Unlike the Search helper, this result is left
    // unsorted.
    const fs::path folder = scratch.Path("kamera");
    std::vector<std::string> expected;
    auto make = [&](const std::string& name) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name) << "x";
        expected.push_back((folder / name).string());
    };
    // With 120 names, a listing by hash or by date is very unlikely to come out in name order by
    // chance.
    for (int i = 1; i <= 120; ++i)
        make("IMG_" + std::to_string(i) + ".jpg");
    make("img_121.JPG");
    make("Juni/a.jpg");
    make("Juni/B.jpg");
    make("zoo.png");
    std::vector<std::string> files;
    AddDirUnit::SearchFolder(folder.string(), true, files);
    EXPECT_EQ(files, expected);
}

TEST_F(AddDirSearch, AFolderThatCannotBeReadIsPassedOver)
{
    // Permission bits do not stop root from reading, so an unreadable folder cannot be made for
    // root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    fs::create_directories(scratch.Path("teils/zu"));
    std::ofstream(scratch.Path("teils/zu/h.jpg")) << "x";
    std::ofstream(scratch.Path("teils/i.jpg")) << "x";
    // With no permissions left, "zu" cannot be listed. The search must skip it and still return
    // the sibling "i.jpg".
    fs::permissions(scratch.Path("teils/zu"), fs::perms::none);
    std::vector<std::string> files;
    AddDirUnit::SearchFolder(scratch.Path("teils"), true, files);
    // Rights are given back right after the search, so the folder does not stay unreadable beyond
    // this step.
    fs::permissions(scratch.Path("teils/zu"), fs::perms::owner_all);
    EXPECT_EQ(files, std::vector<std::string>{scratch.Path("teils/i.jpg")});
}

// PicDir points at the scratch folder, so the folder the dialog proposes, and the one OK stores,
// belong to this test. TearDown puts the saved value back.
class AddDirFormTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        savedPicDir_ = VisteloSetup::PicDir;
        VisteloSetup::PicDir = scratch.Path("");
    }
    void TearDown() override
    {
        VisteloSetup::PicDir = savedPicDir_;
        UiTest::TearDown();
    }

    // Walks every form on the screen and returns the first TAddDirProgress that is showing, or
    // nullptr. This tells whether the progress window is up at a given moment.
    static TAddDirProgress* ShownProgress()
    {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* progress = dynamic_cast<TAddDirProgress*>(Screen->Forms(i)); progress && progress->Showing())
                return progress;
        return nullptr;
    }

    EditorScratch scratch;
    PictureTree tree{scratch};
    // Each call of the dialog's callback appends the list it was given. An empty vector means the
    // callback never ran.
    std::vector<std::vector<std::string>> handedOver;

private:
    std::string savedPicDir_;
};

// An unknown folder brings up the message and leaves ModalResult at mrNone, so the dialog stays
// open with the typed text. Cancel then ends it with mrCancel, no files are handed over, and
// PicDir is unchanged.
TEST_F(AddDirFormTest, AMissingFolderIsReportedAndTheDialogStays)
{
    TAddDirForm form(nullptr, [this](const std::vector<std::string>& files) { handedOver.push_back(files); });
    const std::string missing = scratch.Path("gibtsnicht");
    // The body acts on the dialog that form.ShowModal opens below, so it is set up before that
    // call. It must end with a button that closes the dialog.
    LaterOnModalForm<TAddDirForm>([&](TAddDirForm& f) {
        EXPECT_EQ(f.Caption(), "Alle Bilder aus einem Verzeichnis hinzufügen");
        EXPECT_EQ(f.DirectoryEdit->Text(), VisteloSetup::PicDir);
        // Sub-folders are off by default.
        EXPECT_FALSE(f.RecursiveCheck->Checked());
        f.DirectoryEdit->SetText(missing);
        f.BitBtn1->Click();
        ASSERT_FALSE(ui::RecordedDialogs().empty());
        EXPECT_EQ(ui::RecordedDialogs().back().Request.Text, "Verzeichnis \"" + missing + "\" nicht gefunden!");
        EXPECT_EQ(f.ModalResult, mrNone);
        EXPECT_EQ(f.DirectoryEdit->Text(), missing);
        f.BitBtn2->Click();
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_TRUE(handedOver.empty());
    EXPECT_EQ(VisteloSetup::PicDir, scratch.Path(""));
}

TEST_F(AddDirFormTest, OKHandsTheFoundPicturesOverAndRemembersTheFolder)
{
    std::string progressCount;
    // The caption is read only while a progress window is showing. If none is up during the
    // handover, progressCount stays empty and the "3" check fails.
    TAddDirForm form(nullptr, [&](const std::vector<std::string>& files) {
        handedOver.push_back(files);
        // The progress window is up while the pictures are handed over.
        if (const TAddDirProgress* progress = ShownProgress())
            progressCount = progress->PicNumLabel->Caption();
    });
    const std::string sub = (tree.root / "sub").string();
    LaterOnModalForm<TAddDirForm>([&](TAddDirForm& f) {
        f.DirectoryEdit->SetText(sub);
        f.RecursiveCheck->SetChecked(true);
        f.BitBtn1->Click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    ASSERT_EQ(handedOver.size(), 1u);
    std::sort(handedOver[0].begin(), handedOver[0].end());
    // "sub/verweis/x.jpg" arrives through the link, and the loop through "zurueck" adds no
    // duplicates. All three pictures come in a single call.
    EXPECT_EQ(handedOver[0], tree.Paths({"sub/d.gif", "sub/deep/e.BMP", "sub/verweis/x.jpg"}));
    // The stored folder gains a trailing "/", and the next dialog proposes exactly that text.
    EXPECT_EQ(VisteloSetup::PicDir, sub + "/");
    EXPECT_EQ(progressCount, "3");
    EXPECT_EQ(ShownProgress(), nullptr);

    // The next opening proposes that folder.
    TAddDirForm again(nullptr, nullptr);
    LaterOnModalForm<TAddDirForm>([&](TAddDirForm& f) {
        EXPECT_EQ(f.DirectoryEdit->Text(), sub + "/");
        f.BitBtn2->Click();
    });
    again.ShowModal();
}

TEST_F(AddDirFormTest, TheProgressWindowShowsTheFolderAndTheCount)
{
    // Before anything is shown, the count reads "0". ShowFolder fills the file label and ShowCount
    // sets the count text.
    TAddDirProgress progress(nullptr);
    EXPECT_EQ(progress.Caption(), "Verzeichnis hinzufügen");
    EXPECT_EQ(progress.PicNumLabel->Caption(), "0");
    progress.Show();
    progress.ShowFolder(tree.root.string());
    progress.ShowCount(3);
    EXPECT_EQ(progress.FileLabel->FileName(), tree.root.string());
    EXPECT_EQ(progress.PicNumLabel->Caption(), "3");
}

TEST_F(AddDirFormTest, TheMainWindowAddsTheFolderWithItsQuestions)
{
    // HomeDir is redirected to the scratch folder and restored when `home` leaves scope.
    testenv::TScopedGlobal home(Setup::HomeDir, scratch.Path(""));
    auto* main = new TAAForm(nullptr);
    main->StartTimerTimer(nullptr);
    // "a.JPG" is in the list before the folder is added. This makes it a duplicate, and it is
    // added without questions.
    main->AddPictureFiles({(tree.root / "a.JPG").string()}, false);
    std::vector<std::string> questions;
    // Every question is recorded and answered No.
    main->QuestionAsker = [&](const std::string& question) {
        questions.push_back(question);
        return mrNo;
    };
    testenv::TScopedGlobal doubleCheck(VisteloSetup::DoublePicsCheck, true);
    EXPECT_EQ(main->AddDirItem->ShortCut, ShortCut('F', {ssCtrl}));
    LaterOnModalForm<TAddDirForm>([&](TAddDirForm& f) {
        f.DirectoryEdit->SetText(tree.root.string());
        f.BitBtn1->Click();
    });
    // With sub-folders off, the root yields a.JPG, b.jpeg, c.Png and .versteckt.gif. Only a.JPG is
    // asked about and declined, so 1 + 3 = 4 pictures end up in the list.
    main->AddDirItem->Click();
    // a.JPG was there already and is declined; the other three are added.
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(main->PicCount(), 4);
    // The window was made with new and no owner, so the test deletes it itself.
    delete main;
}

} // namespace
