// The main window on the offscreen platform with scripted dialogs: the
// picture list, opening, saving, starting and sorting a show, and closing.

#include "editor/app/Config.h"
#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "editor/app/EditorHost.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/editor/MainWindowFixture.h"
#include "tests/support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Fixture over the main window. It keeps two global setup flags unchanged across tests and
// replaces the window's show player with a recorder. Its helpers add numbered pictures, read the
// item texts, select rows, collect dialog texts and write a show file into the scratch folder.
class ConfigTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The flags are statics shared by every test. They are copied before the base setup runs
        // and put back in TearDown, so a test that switches them cannot carry its setting into the
        // next test.
        savedDoublePicsCheck_ = VisteloSetup::DoublePicsCheck;
        savedConfirmExit_ = VisteloSetup::ConfirmExit;
        MainWindowFixture::SetUp();
    }
    // Installs the recorder before the window starts, so a started show goes to the lambda below
    // and never to a real player.
    void BeforeStart() override
    {
        // Each start appends the pair (picture count, start index) to Played and refills
        // PlayedFiles with the show's file names. A test can then check both what was handed over
        // and where it began; a plain start is expected to pass -1.
        Form->PlayShow = [this](TVistelo& show, std::int32_t start) {
            Played.push_back({show.Count, start});
            PlayedFiles.clear();
            for (std::int32_t i = 0; i < show.Count; ++i)
                PlayedFiles.push_back(show.GetPicInfo(i)->FileName);
        };
    }
    void TearDown() override
    {
        // Base teardown runs first, then the flags are restored, which is the reverse of the order
        // in SetUp.
        MainWindowFixture::TearDown();
        VisteloSetup::DoublePicsCheck = savedDoublePicsCheck_;
        VisteloSetup::ConfirmExit = savedConfirmExit_;
    }

    // Pictures "/b/1.jpg" ... "/b/N.jpg".
    void AddNumbered(int count)
    {
        // For count 3 this adds "/b/1.jpg", "/b/2.jpg" and "/b/3.jpg". Numbering from 1 makes the
        // items read "1. 1.jpg", "2. 2.jpg" and so on, so a picture's number equals its list
        // place.
        std::vector<std::string> files;
        for (int i = 1; i <= count; ++i)
            files.push_back("/b/" + std::to_string(i) + ".jpg");
        Form->AddPictureFiles(files, false);
    }
    std::vector<std::string> Texts() const
    {
        // Returns the visible item strings in list order, including their "N. " prefixes, so the
        // tests see the renumbering.
        std::vector<std::string> texts;
        for (int i = 0; i < Form->PicListBox->Items().Count(); ++i)
            texts.push_back(Form->PicListBox->Items().Strings(i));
        return texts;
    }
    void Select(std::initializer_list<int> indices)
    {
        // Only adds to the selection and never clears other rows. Callers deselect rows themselves
        // where the earlier selection must go.
        for (int i : indices)
            Form->PicListBox->SetSelected(i, true);
    }
    std::vector<std::string> Messages() const
    {
        // Returns the text of every dialog recorded since the last ClearRecordedDialogs, in the
        // order they were shown.
        std::vector<std::string> texts;
        for (const ui::TDialogRecord& record : ui::RecordedDialogs())
            texts.push_back(record.Request.Text);
        return texts;
    }
    std::string WriteShow(const std::string& name, const std::vector<std::pair<std::string, bool>>& pictures)
    {
        // Builds a show from (file, shown) pairs and saves it to the scratch folder. A failed save
        // marks the test as failed but the path is still returned.
        TConfigVistelo show;
        for (const auto& [file, shown] : pictures) {
            TPicInfoObject entry;
            entry.FileName = file;
            entry.ShowImage = shown;
            show.AddDia(entry);
        }
        const std::string file = Scratch.Path(name);
        EXPECT_TRUE(show.SaveToFile(file));
        return file;
    }

    // Filled only by the PlayShow recorder, one pair for each start.
    std::vector<std::pair<std::int32_t, std::int32_t>> Played;
    std::vector<std::string> PlayedFiles;

private:
    // Placeholder values; SetUp overwrites both before any test uses them.
    bool savedDoublePicsCheck_ = true;
    bool savedConfirmExit_ = false;
};

} // namespace

TEST_F(ConfigTest, ItemsAreNumberedWithTheFileNamePart)
{
    // Each item text is the place number plus the file-name part of the path, whether the path is
    // absolute or relative. The full path stays in the picture's FileName, and new pictures start
    // shown.
    Form->AddPictureFiles({"/home/u/Urlaub/strand.jpg", "relativ/berg.png"}, false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. strand.jpg", "2. berg.png"}));
    EXPECT_EQ(Form->GetPicInfoObject(0)->FileName, "/home/u/Urlaub/strand.jpg");
    EXPECT_TRUE(Form->GetPicInfoObject(1)->ShowImage);
    // A WMF picture is expected to get a white background.
    Form->AddPictureFiles({"/b/plan.WMF"}, false);
    EXPECT_EQ(Form->GetPicInfoObject(2)->BackgroundColor, TColor(0xFFFFFF));
}

TEST_F(ConfigTest, TheListsMarksFollowThePicturesAndTheUsersToggleReachesThePicture)
{
    Form->AddPictureFiles({"/b/1.jpg", "/b/2.jpg", "/b/3.jpg"}, false);
    // Besides collecting the list's ticks, this checks each tick against the picture's ShowImage,
    // so every call also proves that list and pictures agree.
    const auto marks = [this] {
        std::vector<bool> checked;
        for (int i = 0; i < Form->PicCount(); ++i) {
            EXPECT_EQ(Form->PicListBox->GetChecked(i), Form->GetPicInfoObject(i)->ShowImage) << i;
            checked.push_back(Form->PicListBox->GetChecked(i));
        }
        return checked;
    };
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Form->PicListBox->Images(), Form->PicListBoxSymbols);
    EXPECT_EQ(Form->PicListBoxSymbols->Count(), 2) << "tick and cross";

    // Only picture 2 is switched off. Reversing then flips all three marks, so true,false,true
    // becomes false,true,false, and the list follows.
    Form->GetPicInfoObject(1)->ShowImage = false;
    Form->ReverseCheckMarkClick(nullptr);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));

    // The user crosses item 3 while item 1 alone is selected: the panel keeps
    // showing item 1, and item 3's picture is skipped as its mark says.
    Form->PicListBox->SetItemIndex(0);
    Form->PicListBox->SetSelected(0, true);
    Form->PicListBoxClick(nullptr);
    // Row 0 stays the selection, yet the click on row 2 switches picture 3 from off to on. A click
    // on an unselected row therefore changes that row's own picture.
    ui::test::ClickListRowAt(Form->PicListBox, 2, 2, mbLeft);
    EXPECT_TRUE(Form->GetPicInfoObject(2)->ShowImage);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, true}));

    // With one picture selected its own toggle shows in the panel at once.
    Form->PicListBox->SetItemIndex(1);
    // Leaves row 1 as the only selected row, so the panel shows picture 2 and reflects its switch
    // at once.
    for (int i = 0; i < 3; ++i)
        Form->PicListBox->SetSelected(i, i == 1);
    Form->PicListBoxClick(nullptr);
    EXPECT_TRUE(Form->ShowImageCheck->Checked());
    // Picture 2 is switched off, the panel's check follows, and its zoom setting becomes disabled.
    ui::test::ClickListRowAt(Form->PicListBox, 1, 2, mbLeft);
    EXPECT_FALSE(Form->GetPicInfoObject(1)->ShowImage);
    EXPECT_FALSE(Form->ShowImageCheck->Checked());
    EXPECT_FALSE(Form->ZoomImageCheck->Enabled()) << "a skipped picture's settings are off";
}

TEST_F(ConfigTest, AddingAsksThroughTheMessageDialog)
{
    // With the duplicate check on and 1.jpg already listed, adding it again asks one question.
    // Answering mrNo skips only that file, so 2.jpg is still added and the list has two items.
    VisteloSetup::DoublePicsCheck = true;
    AddNumbered(1);
    ui::ScriptAnswer(mrNo);
    Form->AddPictures({"/b/1.jpg", "/b/2.jpg"});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. 1.jpg", "2. 2.jpg"}));
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    const ui::TDialogRecord& question = ui::RecordedDialogs()[0];
    EXPECT_EQ(question.Request.Kind, "MessageDlg");
    std::vector<int> results;
    // The question offers four answers in this order: Yes, No, Abort and All.
    for (const ui::TDialogButton& button : question.Request.Buttons)
        results.push_back(button.Result);
    EXPECT_EQ(results, (std::vector<int>{mrYes, mrNo, mrAbort, mrAll}));
}

TEST_F(ConfigTest, DeletingRenumbersAndKeepsTheHighestRemovedPlace)
{
    // Rows 1, 4 and 5 (2.jpg, 5.jpg and 6.jpg) go and the five rest are renumbered 1 to 5. The
    // highest removed row was 5, and the shorter list ends at row 4, which becomes current.
    AddNumbered(8);
    Select({1, 4, 5});
    Form->DeletePictureClick(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. 1.jpg", "2. 3.jpg", "3. 4.jpg", "4. 7.jpg", "5. 8.jpg"}));
    EXPECT_EQ(Form->PicListBox->ItemIndex(), 4);

    // The last item removed: the current place is clamped to the new end.
    Form->PicListBox->SetSelected(3, false);
    Select({4});
    Form->DeletePictureClick(nullptr);
    EXPECT_EQ(Form->PicListBox->Items().Count(), 4);
    EXPECT_EQ(Form->PicListBox->ItemIndex(), 3);

    // Nothing selected: nothing happens.
    for (int i = 0; i < Form->PicCount(); ++i)
        Form->PicListBox->SetSelected(i, false);
    Form->DeletePictureClick(nullptr);
    EXPECT_EQ(Form->PicListBox->Items().Count(), 4);
}

TEST_F(ConfigTest, ASingleSelectedPictureIsTheTargetNotTheFocusedOne)
{
    // With exactly one row selected, PicItemIndex returns that row (0) rather than the focused row
    // 2. Both start-at and delete act on row 0, so play begins at 0 and 1.jpg is removed.
    AddNumbered(3);
    // Item 1 selected; the focus sits on item 2, which is not selected (as
    // after a control click that deselected it).
    Select({0});
    Form->PicListBox->SetItemIndex(2);
    ASSERT_FALSE(Form->PicListBox->Selected(2));
    EXPECT_EQ(Form->PicItemIndex(), 0);
    Form->StartVisteloAtClick(nullptr);
    ASSERT_EQ(Played.size(), 1u);
    EXPECT_EQ(Played[0].second, 0);
    Form->PicListBox->SetItemIndex(2);
    Form->DeletePictureClick(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. 2.jpg", "2. 3.jpg"}));
}

TEST_F(ConfigTest, TheAccessLayerReadsTheMainList)
{
    AddNumbered(3);
    Form->GetPicInfoObject(2)->ShowImage = false;
    Select({1});
    Form->PicListBox->SetItemIndex(0);
    // paPicListBox sends PicInfoUnit's free functions to the main list. SetPause then reaches only
    // the selected picture 2, and picture 1 keeps its pause of -1.
    PicInfoUnit::PicInfoAccessMethod = paPicListBox;
    EXPECT_EQ(PicInfoUnit::PicCount(), 3);
    EXPECT_EQ(PicInfoUnit::PicSelCount(), 1);
    EXPECT_EQ(PicInfoUnit::PicSelectedIndex(), 1);
    EXPECT_FALSE(PicInfoUnit::PicChecked(2));
    EXPECT_EQ(PicInfoUnit::GetPicInfoObject(1), Form->GetPicInfoObject(1));
    PicInfoUnit::SetPause(2500);
    EXPECT_EQ(Form->GetPicInfoObject(1)->Pause, 2500);
    EXPECT_EQ(Form->GetPicInfoObject(0)->Pause, -1);
}

TEST_F(ConfigTest, UncheckedPicturesAreRemovedAndTheRestRenumbered)
{
    AddNumbered(5);
    // Pictures 1 and 4 are off, so the first delete leaves 2.jpg, 3.jpg and 5.jpg renumbered.
    // Reversing turns all three off, mode 2 counts 3, and the second delete empties the list.
    Form->GetPicInfoObject(0)->ShowImage = false;
    Form->GetPicInfoObject(3)->ShowImage = false;
    Form->DeleteUncheckedClick(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. 2.jpg", "2. 3.jpg", "3. 5.jpg"}));
    Form->ReverseCheckMarkClick(nullptr);
    EXPECT_EQ(Form->CountPictures(nullptr, 2), 3);
    Form->DeleteUncheckedClick(nullptr);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ConfigTest, MarksAndCounts)
{
    AddNumbered(4);
    Form->GetPicInfoObject(1)->ShowImage = false;
    // The counts here show the modes: mode 0 counts every picture, 1 the shown ones, 2 the skipped
    // ones and 3 the selected ones. After marking all, mode 3 counts 4.
    Form->MarkAllPicsClick(nullptr);
    EXPECT_EQ(Form->CountPictures(nullptr, 3), 4);
    Form->PicListBox->SetSelected(0, false);
    // Row 0 is cleared and then the selection is reversed, which leaves only row 0 selected.
    Form->ReversMarkClick(nullptr);
    EXPECT_EQ(Form->PicSelCount(), 1);
    EXPECT_TRUE(Form->PicSelected(0));
    EXPECT_EQ(Form->CountPictures(nullptr, 0), 4);
    EXPECT_EQ(Form->CountPictures(nullptr, 1), 3);
    EXPECT_EQ(Form->CountPictures(nullptr, 2), 1);
    // A show that is not in the list is counted by mode 0 (1 entry) but yields 0 for mode 3.
    TVistelo show;
    TPicInfoObject entry;
    show.AddDia(entry);
    EXPECT_EQ(Form->CountPictures(&show, 0), 1);
    EXPECT_EQ(Form->CountPictures(&show, 3), 0);
}

TEST_F(ConfigTest, NewHintsOnlyOnAnEmptyListAndEmptiesTheList)
{
    // On an empty list, New only shows a hint. With pictures the show counts as changed, so New
    // asks to save first; mrNo discards the pictures and leaves an untitled empty show.
    Form->NewVisteloClick(Form);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "Um eine Vistelo zu erstellen, müssen Sie über den Menüpunkt \"Bild, Hinzufügen\" "
              "Bilder auswählen und so in die Bilderliste aufnehmen.");
    ui::ClearRecordedDialogs();
    AddNumbered(2);
    // A filled list is a changed show: it asks first, and Nein drops it.
    ui::ScriptAnswer(mrNo);
    Form->NewVisteloClick(Form);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Änderungen an \"Unbenannt.vsf\" speichern?"});
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(Form->UntitledShow);
    EXPECT_EQ(Form->Caption(), "Vistelo [Unbenannt.vsf]");
}

TEST_F(ConfigTest, OpeningAShowFillsTheList)
{
    const std::string file = WriteShow("Urlaub.vsf", {{"/b/a.jpg", true}, {"b.png", false}});
    // Read before opening, because VisteloDir is expected to become the folder of this earlier
    // file name, not the opened one.
    const std::string before = Setup::VisteloFilename;
    ui::ScriptAnswer(IDOK, file);
    // The scripted OK with the file path answers the open dialog. Both entries load with their own
    // marks, row 0 is selected, and Document stays empty because the list holds the pictures.
    Form->OpenVisteloClick(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. a.jpg", "2. b.png"}));
    EXPECT_FALSE(Form->GetPicInfoObject(1)->ShowImage);
    EXPECT_EQ(Form->Caption(), "Vistelo [Urlaub.vsf]");
    EXPECT_FALSE(Form->UntitledShow);
    EXPECT_EQ(Setup::VisteloFilename, file);
    EXPECT_TRUE(Form->PicListBox->Selected(0));
    EXPECT_EQ(Form->Document->Count, 0);
    // The remembered folder is that of the show open before (kept as it always was).
    EXPECT_EQ(VisteloSetup::VisteloDir, rtl::ExtractFilePath(before));
}

TEST_F(ConfigTest, AShowThatCannotBeReadIsReportedAndLeavesTheList)
{
    AddNumbered(2);
    const std::string missing = Scratch.Path("fehlt.vsf");
    // A file that does not exist makes the load return false and report one message naming the
    // path. The two pictures already listed stay.
    EXPECT_FALSE(Form->LoadShowIntoList(missing));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "Die Datei \"" + missing +
                  "\" kann nicht geladen werden. Die Datei ist entweder nicht vorhanden, beschädigt oder in einem "
                  "falschen Format.");
    EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(ConfigTest, SavingAnUntitledShowAsksForAName)
{
    AddNumbered(2);
    // Cancelling the save dialog keeps the show untitled and writes nothing.
    ui::ScriptAnswer(IDCANCEL);
    Form->SaveVisteloClick(nullptr);
    EXPECT_TRUE(Form->UntitledShow);
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Kind, "SaveDialog");

    const std::string file = Scratch.Path("Neu");
    // A name given without an extension is saved as name + ".vsf", and the caption takes that file
    // name.
    ui::ScriptAnswer(IDOK, file);
    Form->SaveVisteloClick(nullptr);
    EXPECT_FALSE(Form->UntitledShow);
    EXPECT_EQ(Form->Caption(), "Vistelo [Neu.vsf]");
    EXPECT_EQ(Form->Document->Count, 0);
    TVistelo saved;
    ASSERT_EQ(saved.LoadFromFile(file + ".vsf", false, false), dlrOK);
    ASSERT_EQ(saved.Count, 2);
    EXPECT_EQ(saved.GetPicInfo(1)->FileName, "/b/2.jpg");

    // Saved again under its name, even with an empty list.
    Form->ClearPictureList();
    ui::ClearRecordedDialogs();
    Form->SaveVisteloClick(nullptr);
    EXPECT_TRUE(ui::RecordedDialogs().empty());
    ASSERT_EQ(saved.LoadFromFile(file + ".vsf", false, false), dlrOK);
    EXPECT_EQ(saved.Count, 0);
}

TEST_F(ConfigTest, AFailedSaveSaysSoAndKeepsTheNewName)
{
    AddNumbered(1);
    // The folder does not exist, so saving fails with a message. The caption still takes the new
    // name and the picture stays in the list.
    const std::string file = Scratch.Path("kein/Ordner.vsf");
    ui::ScriptAnswer(IDOK, file);
    Form->SaveVisteloAsClick(nullptr);
    EXPECT_EQ(Messages().back(), "Fehler beim Speichern der Datei \"" + file + "\": Der Ordner ist nicht vorhanden.");
    EXPECT_EQ(Form->Caption(), "Vistelo [Ordner.vsf]");
    EXPECT_EQ(Form->PicCount(), 1);
    EXPECT_EQ(Form->Document->Count, 0);
}

TEST_F(ConfigTest, StartingPlaysACopyOfTheList)
{
    // With no pictures, starting shows a hint and plays nothing.
    Form->StartVisteloClick(nullptr);
    EXPECT_TRUE(Played.empty());
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "Sie müssen mindestens 1 Bild in der Liste haben, um eine Vistelo starten zu können."});

    AddNumbered(3);
    Form->GetPicInfoObject(1)->ShowImage = false;
    // Every picture is handed over, skipped picture 2 included, with start -1. The list and
    // Document stay unchanged.
    Form->StartVisteloClick(nullptr);
    ASSERT_EQ(Played.size(), 1u);
    EXPECT_EQ(Played[0], (std::pair<std::int32_t, std::int32_t>{3, -1}));
    EXPECT_EQ(PlayedFiles, (std::vector<std::string>{"/b/1.jpg", "/b/2.jpg", "/b/3.jpg"}));
    EXPECT_EQ(Form->Document->Count, 0);
    EXPECT_EQ(Texts().size(), 3u);

    ui::ClearRecordedDialogs();
    // With two rows selected, start-at refuses with a message and Played stays at one. Once row 0
    // is cleared, row 2 is the single selection and play starts at 2.
    Select({0, 2});
    Form->StartVisteloAtClick(nullptr);
    EXPECT_EQ(Played.size(), 1u);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Wählen Sie EIN Bild aus, ab dem die Vistelo gestartet werden soll."});
    Form->PicListBox->SetSelected(0, false);
    Form->StartVisteloAtClick(nullptr);
    ASSERT_EQ(Played.size(), 2u);
    EXPECT_EQ(Played[1].second, 2);
}

TEST_F(ConfigTest, SortingRebuildsTheList)
{
    // Sorting an empty list is allowed and leaves it empty.
    Form->SortNameUpClick(nullptr);
    EXPECT_TRUE(Texts().empty());
    Form->AddPictureFiles({"/b/b.jpg", "/c/A.png", "/a/c.bmp"}, false);
    Select({1});
    // Name order ignores case, so "A.png" sorts before "b.jpg". The sort also clears the
    // selection.
    Form->SortNameUpClick(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. A.png", "2. b.jpg", "3. c.bmp"}));
    EXPECT_EQ(Form->PicSelCount(), 0);
    Form->SortNameDownClick(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. c.bmp", "2. b.jpg", "3. A.png"}));
    // Extension order is bmp, jpg, png; descending reverses it.
    Form->SortExtUpClick(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. c.bmp", "2. b.jpg", "3. A.png"}));
    Form->SortExtDownClick(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1. A.png", "2. b.jpg", "3. c.bmp"}));
    EXPECT_EQ(Form->Document->Count, 0);
}

TEST_F(ConfigTest, ClosingAsksWhenConfirmExitIsOnAndWritesTheClasses)
{
    // With ConfirmExit on, mrNo refuses the close after one question. Nothing is written yet,
    // neither the .vsf class key nor the desktop entry.
    VisteloSetup::ConfirmExit = true;
    ui::ScriptAnswer(mrNo);
    EXPECT_FALSE(Form->CloseQuery());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Wollen Sie wirklich beenden?"});
    TRegistry classes(KEY_READ);
    classes.SetRootKey(HKEY_CLASSES_ROOT);
    EXPECT_FALSE(classes.KeyExists("\\.vsf"));
    EXPECT_FALSE(std::filesystem::exists(Scratch.DataHome() + "applications/vistelo.desktop"));

    // Once mrYes allows the close, FormClose registers .vsf as VisteloFile, writes the desktop
    // entry under the scratch data home, and stores both splitter positions under PlacementKey.
    ui::ScriptAnswer(mrYes);
    EXPECT_TRUE(Form->CloseQuery());
    TCloseAction action = caHide;
    Form->FormClose(Form, action);
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\.vsf"));
    EXPECT_EQ(registry.ReadString(""), "VisteloFile");
    EXPECT_TRUE(std::filesystem::exists(Scratch.DataHome() + "applications/vistelo.desktop"));
    TRegistry user(KEY_READ);
    ASSERT_TRUE(user.OpenKeyReadOnly(Config::PlacementKey));
    EXPECT_TRUE(user.ValueExists("ConfigWindowHSplitter"));
    EXPECT_TRUE(user.ValueExists("ConfigWindowVSplitter"));
}

TEST_F(ConfigTest, HelpWithoutItsFolderBesideTheProgramSaysSo)
{
    // The help file lies in the scratch folder. Because no help/ folder sits beside it, HilfeClick
    // reports the missing folder instead of opening help.
    EXPECT_EQ(Application->HelpFile, Scratch.Path("Vistelo.hlp"));
    Form->HilfeClick(nullptr);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Die Hilfe ist nicht installiert: Der Ordner \"" + Scratch.Path("help/") +
                                       "\" fehlt."});
}

TEST_F(ConfigTest, PictureFilterHasItsThirtySixEntries)
{
    const std::string filter = EditorHost::PictureFilter();
    // Thirty-six entries of description|pattern make 72 fields joined by 71 separators. The "Alle
    // Dateien" entry must come last.
    EXPECT_EQ(std::count(filter.begin(), filter.end(), '|'), 71);
    EXPECT_EQ(filter.rfind("|Alle Dateien|*.*"), filter.size() - std::string("|Alle Dateien|*.*").size());
}

TEST_F(ConfigTest, ToolCommandsNeedAPictureAndHandTheSelectedOneOver)
{
    // Without a selected picture, both tool commands refuse, each with its own message.
    Form->EditPictureClick(nullptr);
    Form->PrintPictureClick(nullptr);
    ASSERT_EQ(ui::RecordedDialogs().size(), 2u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, "Sie müssen EIN Bild markieren, um es bearbeiten zu können.");
    EXPECT_EQ(ui::RecordedDialogs()[1].Request.Text,
              "Sie müssen EIN Bild markieren, um diese Operation ausführen zu können.");

    AddNumbered(3);
    Select({1});
    std::string edited;
    testenv::TScopedGlobal editing(EditorHost::Tools().EditPicture, [&](TPicInfoObject& entry) {
        edited = entry.FileName;
        entry.FileName = "/b/2.bmp";
        return true;
    });
    Form->EditPictureClick(nullptr);
    EXPECT_EQ(edited, "/b/2.jpg");
    EXPECT_EQ(Texts()[1], TAAForm::ListItemText(1, "/b/2.bmp")) << "the changed item is shown again";
}
