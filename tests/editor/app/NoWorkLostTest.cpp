// No work is lost in the editor: a changed show, or a changed show list in
// the manager, asks before it is replaced or its window closes, and only a
// save that worked lets the user go on after "Ja".

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "core/VisteloList.h"
#include "editor/app/Config.h"
#include "editor/app/VisteloManager.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/MainWindowFixture.h"
#include "tests/support/WriteRights.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How the user answers the question "Änderungen an ... speichern?".
enum class TAnswer { Yes, No, Cancel, Enter, Escape };

// Names the answer for SCOPED_TRACE output.
const char* AnswerName(TAnswer Answer)
{
    switch (Answer) {
    case TAnswer::Yes: return "Ja";
    case TAnswer::No: return "Nein";
    case TAnswer::Cancel: return "Abbrechen";
    case TAnswer::Enter: return "Enter";
    case TAnswer::Escape: return "Esc";
    }
    // Fallback for a value outside the five enumerators.
    return "";
}

// Scripts the answer; Enter is the dialog's default, which the layer takes
// when nothing is scripted, and Escape its cancel result (both checked
// below). When a dialog follows the question (Open's file dialog), Enter's
// default is scripted as the answer it stands for, or the file dialog's
// answer would be taken for it.
void ScriptQuestionAnswer(TAnswer Answer, bool DialogFollows)
{
    // Example: Enter on a changed show that is being opened scripts mrYes, so the IDOK and path
    // scripted next reach the file dialog.
    if (Answer == TAnswer::Enter && DialogFollows)
        Answer = TAnswer::Yes;
    switch (Answer) {
    case TAnswer::Yes: ui::ScriptAnswer(mrYes); break;
    case TAnswer::No: ui::ScriptAnswer(mrNo); break;
    case TAnswer::Cancel:
    case TAnswer::Escape: ui::ScriptAnswer(mrCancel); break;
    // Enter scripts nothing, so the question returns its DefaultResult, which the first test
    // checks is mrYes.
    case TAnswer::Enter: break;
    }
}

// Drops what a row left scripted or recorded.
void RestartDialogScript()
{
    // Ends and begins the script again, so the next row starts with no scripted answers and no
    // records.
    ui::EndDialogScript();
    ui::BeginDialogScript();
}

// The question, when one was asked.
const ui::TDialogRecord* Question()
{
    // Returns the first recorded dialog whose text contains "speichern?". The pointer points into
    // RecordedDialogs and is meant for use before the records are cleared.
    for (const ui::TDialogRecord& record : ui::RecordedDialogs())
        if (record.Request.Text.find("speichern?") != std::string::npos)
            return &record;
    return nullptr;
}

// Returns the texts of all recorded dialogs, in the order they were shown.
std::vector<std::string> Messages()
{
    std::vector<std::string> texts;
    for (const ui::TDialogRecord& record : ui::RecordedDialogs())
        texts.push_back(record.Request.Text);
    return texts;
}

// The ways the open show is dropped.
enum class TWay { Close, New, Open };

// Names the way for SCOPED_TRACE output.
const char* WayName(TWay Way)
{
    switch (Way) {
    case TWay::Close: return "close";
    case TWay::New: return "New";
    case TWay::Open: return "Open";
    }
    return "";
}

// The fixture turns ConfirmExit off, so closing an unchanged show asks nothing, and turns
// DoublePicsCheck off; it restores both afterwards. The "nurlesen" folder is the one
// TNoWriteRights locks in the rows where saving must fail.
class NoWorkLostTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The settings are saved and changed before MainWindowFixture::SetUp builds the window and
        // restored after its TearDown, so the window sees the test values for its whole life.
        savedConfirmExit_ = VisteloSetup::ConfirmExit;
        savedDoublePicsCheck_ = VisteloSetup::DoublePicsCheck;
        VisteloSetup::ConfirmExit = false;
        VisteloSetup::DoublePicsCheck = false;
        MainWindowFixture::SetUp();
        fs::create_directories(Scratch.Path("nurlesen"));
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        VisteloSetup::ConfirmExit = savedConfirmExit_;
        VisteloSetup::DoublePicsCheck = savedDoublePicsCheck_;
    }

    // Writes a show with one entry per given path and returns the full file name. EXPECT_TRUE
    // reports a failed save without stopping the test.
    std::string WriteShow(const std::string& name, const std::vector<std::string>& pictures)
    {
        TConfigVistelo show;
        for (const std::string& file : pictures) {
            TPicInfoObject entry;
            entry.FileName = file;
            show.AddDia(entry);
        }
        const std::string file = Scratch.Path(name);
        EXPECT_TRUE(show.SaveToFile(file));
        return file;
    }
    // Loads the file anew and counts its pictures. Any load result other than dlrOK gives -1, so a
    // damaged file never matches an expected count.
    static int PicturesOnDisk(const std::string& file)
    {
        TVistelo saved;
        return saved.LoadFromFile(file, false, false) == dlrOK ? saved.Count : -1;
    }
    // Runs the way; true when the show was dropped (the window may close,
    // the list is new or holds the other show).
    bool Drop(TWay Way, const std::string& Other)
    {
        switch (Way) {
        case TWay::Close: return Form->CloseQuery();
        // New counts as going on only when the show is untitled and empty. Open counts only when
        // the other, three-picture show is loaded, so a refused Open fails on both its name and
        // its count.
        case TWay::New: Form->NewVisteloClick(Form); return Form->UntitledShow && Form->PicCount() == 0;
        case TWay::Open: Form->OpenVisteloClick(nullptr); return Form->ShowFileName == Other && Form->PicCount() == 3;
        }
        return false;
    }

private:
    // These are only defaults; SetUp overwrites both before they are used.
    bool savedConfirmExit_ = false;
    bool savedDoublePicsCheck_ = true;
};

} // namespace

TEST_F(NoWorkLostTest, AChangedShowAsksBeforeItGoesAndOnlyASavedOrDiscardedOneGoes)
{
    // Each row gives whether the show was changed, the answer, and whether the folder is
    // read-only. It also gives whether the show goes, and the picture count left on disk: 1 once
    // the deletion was saved, 2 otherwise.
    const struct {
        bool Modified;
        TAnswer Answer;
        bool SaveFails;
        bool GoesOn;
        int PicturesOnDisk;
    } rows[] = {
        {false, TAnswer::Enter, false, true, 2}, {true, TAnswer::Yes, false, true, 1},
        {true, TAnswer::No, false, true, 2},     {true, TAnswer::Cancel, false, false, 2},
        {true, TAnswer::Enter, false, true, 1},  {true, TAnswer::Escape, false, false, 2},
        {true, TAnswer::Yes, true, false, 2},
    };
    // The other show holds three pictures, which the Open check in Drop relies on.
    const std::string other = WriteShow("Andere.vsf", {"/c/1.jpg", "/c/2.jpg", "/c/3.jpg"});
    for (TWay way : {TWay::Close, TWay::New, TWay::Open}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(WayName(way)) + ", " + (row.Modified ? "changed" : "unchanged") + ", " +
                         AnswerName(row.Answer) + (row.SaveFails ? ", save fails" : ""));
            // The show is rewritten in every row, so the file again holds two pictures whatever
            // the previous row saved.
            const std::string show = WriteShow("nurlesen/Urlaub.vsf", {"/b/1.jpg", "/b/2.jpg"});
            ASSERT_TRUE(Form->LoadShowIntoList(show));
            ASSERT_FALSE(Form->Modified());
            if (row.Modified) {
                Form->PicListBox->SetSelected(0, true);
                // Deleting the first of two pictures leaves one, which is the count a successful
                // save writes.
                Form->DeletePictureClick(nullptr);
                ASSERT_TRUE(Form->Modified());
            }
            // Clears the records so that Question and Messages see only this row's dialogs.
            ui::ClearRecordedDialogs();
            bool goesOn = false;
            {
                // The inner block ends readOnly's life, giving write rights back before
                // PicturesOnDisk reads the file and before the next row rewrites it.
                std::optional<testenv::TNoWriteRights> readOnly;
                if (row.SaveFails) {
                    readOnly.emplace(Scratch.Path("nurlesen"));
                    ASSERT_TRUE(readOnly->Bound());
                }
                // A dialog follows the question only when a question is asked at all, which needs
                // a changed show, and the way is Open, whose file dialog comes after it.
                ScriptQuestionAnswer(row.Answer, row.Modified && way == TWay::Open);
                if (way == TWay::Open)
                    ui::ScriptAnswer(IDOK, other);
                goesOn = Drop(way, other);
            }
            EXPECT_EQ(goesOn, row.GoesOn);
            EXPECT_EQ(PicturesOnDisk(show), row.PicturesOnDisk);
            const ui::TDialogRecord* question = Question();
            // The question is asked exactly when the show was changed. ASSERT ends the row on a
            // mismatch, before question is dereferenced.
            ASSERT_EQ(question != nullptr, row.Modified);
            if (question) {
                EXPECT_EQ(question->Request.Text, "Änderungen an \"Urlaub.vsf\" speichern?");
                std::vector<std::string> buttons;
                for (const ui::TDialogButton& button : question->Request.Buttons)
                    buttons.push_back(button.Caption);
                EXPECT_EQ(buttons, (std::vector<std::string>{"&Ja", "&Nein", "&Abbrechen"}));
                EXPECT_EQ(question->Request.DefaultResult, mrYes) << "Enter saves";
                EXPECT_EQ(question->Request.CancelResult, mrCancel) << "Esc stays";
            }
            if (row.SaveFails) {
                const std::vector<std::string> texts = Messages();
                // texts[0] is the question and texts[1] is the save error, which names the full
                // path.
                ASSERT_GE(texts.size(), 2u);
                EXPECT_EQ(texts[1],
                          "Fehler beim Speichern der Datei \"" + show +
                              "\": Sie haben keine Schreibrechte für diesen Ordner oder diese Datei.");
            }
            // Every row that does not go on is a changed row, so the show keeps its name, its
            // single remaining picture and its changed mark.
            if (!row.GoesOn) {
                EXPECT_EQ(Form->ShowFileName, show) << "the show stays";
                EXPECT_EQ(Form->PicCount(), row.Modified ? 1 : 2);
                EXPECT_TRUE(Form->Modified());
            }
            // Restarting here keeps any answer this row left unused out of the next row.
            RestartDialogScript();
        }
    }
}

TEST_F(NoWorkLostTest, AnUnchangedShowClosesAsBeforeWithTheExitQuestion)
{
    // With ConfirmExit on and nothing changed, closing asks only the exit question, and No keeps
    // the window open.
    VisteloSetup::ConfirmExit = true;
    ui::ScriptAnswer(mrNo);
    EXPECT_FALSE(Form->CloseQuery());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Wollen Sie wirklich beenden?"});

    // A changed show asks its own question instead, once.
    Form->AddPictureFiles({"/b/1.jpg"}, false);
    // After a picture is added, the save question replaces the exit question, and No closes
    // without saving.
    ui::ClearRecordedDialogs();
    ui::ScriptAnswer(mrNo);
    EXPECT_TRUE(Form->CloseQuery());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Änderungen an \"Unbenannt.vsf\" speichern?"});
}

TEST_F(NoWorkLostTest, YesOnAnUntitledShowAsksForANameAndACancelledNameStays)
{
    Form->AddPictureFiles({"/b/1.jpg", "/b/2.jpg"}, false);
    // Yes on an untitled show is followed by a save dialog; cancelling that dialog keeps the
    // window open and the changed mark set.
    ui::ScriptAnswer(mrYes);
    ui::ScriptAnswer(IDCANCEL);
    EXPECT_FALSE(Form->CloseQuery());
    ASSERT_EQ(ui::RecordedDialogs().size(), 2u);
    EXPECT_EQ(ui::RecordedDialogs()[1].Request.Kind, "SaveDialog");
    EXPECT_TRUE(Form->Modified());

    // The second time a name is given: the two pictures are written there and the mark is cleared.
    const std::string file = Scratch.Path("Neu.vsf");
    ui::ScriptAnswer(mrYes);
    ui::ScriptAnswer(IDOK, file);
    EXPECT_TRUE(Form->CloseQuery());
    EXPECT_EQ(PicturesOnDisk(file), 2);
    EXPECT_FALSE(Form->Modified());
}

// Every edit that a save writes marks the show; loading, New and a save
// clear the mark, and looking at the show does not set it.
TEST_F(NoWorkLostTest, EveryEditThatASaveWritesMarksTheShow)
{
    // The three pictures are already in ascending order, so sorting up changes nothing and sorting
    // down reverses them.
    const std::string show = WriteShow("Urlaub.vsf", {"/b/1.jpg", "/b/2.jpg", "/b/3.jpg"});
    // Each row applies one edit to a freshly loaded show and gives whether that edit must set the
    // changed mark.
    const struct {
        const char* Name;
        std::function<void(TAAForm&)> Edit;
        bool Marks;
    } rows[] = {
        {"selecting", [](TAAForm& f) { f.PicListBox->SetSelected(1, true), f.PicListBoxClick(nullptr); }, false},
        {"adding", [](TAAForm& f) { f.AddPictureFiles({"/b/4.jpg"}, false); }, true},
        {"removing", [](TAAForm& f) { f.PicListBox->SetSelected(0, true), f.DeletePictureClick(nullptr); }, true},
        {"removing crossed", [](TAAForm& f) { f.DeleteUncheckedClick(nullptr); }, false},
        {"crossing one", [](TAAForm& f) { f.PicListBox->SetChecked(2, false), f.PicListBoxClickCheck(nullptr); }, true},
        {"reversing the marks", [](TAAForm& f) { f.ReverseCheckMarkClick(nullptr); }, true},
        {"sorting a sorted list", [](TAAForm& f) { f.SortNameUpClick(nullptr); }, false},
        {"sorting", [](TAAForm& f) { f.SortNameDownClick(nullptr); }, true},
        {"dragging one down", [](TAAForm& f) { f.MoveItemBelow(0, 2); }, true},
        {"zoom of the selected picture",
         [](TAAForm& f) {
             f.PicListBox->SetSelected(0, true);
             f.PicListBoxClick(nullptr);
             f.ZoomImageCheck->SetChecked(!f.ZoomImageCheck->Checked());
             f.ZoomImageCheckClick(nullptr);
         },
         true},
        {"a comment",
         [](TAAForm& f) {
             f.PicListBox->SetSelected(0, true);
             f.PicListBoxClick(nullptr);
             f.CommentsMemo->SetText("Am Strand");
             f.CommentsMemoChange(nullptr);
         },
         true},
        {"a keyword through the access layer",
         [](TAAForm& f) {
             f.PicListBox->SetSelected(1, true);
             // Sets the keyword on the selected picture through PicInfoUnit, without any form
             // handler, so the mark has to come from that layer.
             PicInfoUnit::SetKeywords("Meer");
         },
         true},
        {"the same keyword again",
         [](TAAForm& f) {
             f.PicListBox->SetSelected(1, true);
             // Setting an empty keyword on the freshly loaded picture must leave the show
             // unmarked.
             PicInfoUnit::SetKeywords("");
         },
         false},
        {"the background colour", [](TAAForm& f) { f.PicListBox->SetSelected(2, true), f.ApplyBackgroundColor(clRed); },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // The show is reloaded for every row, so each edit is judged on an unchanged show. Item 0
        // is deselected so that rows which select it start from a clear state.
        ASSERT_TRUE(Form->LoadShowIntoList(show));
        Form->PicListBox->SetSelected(0, false);
        ASSERT_FALSE(Form->Modified());
        row.Edit(*Form);
        EXPECT_EQ(Form->Modified(), row.Marks);
    }
    // The last row leaves a change behind, so the save below has a mark to clear.
    ASSERT_TRUE(Form->Modified());
    // SaveShowAs asks for a name, given here as the show's own path, and then asks whether to
    // replace the file that already exists there.
    ui::ScriptAnswer(IDOK, show);
    ui::ScriptAnswer(IDYES); // the show is there: replace it
    EXPECT_TRUE(Form->SaveShowAs());
    EXPECT_FALSE(Form->Modified()) << "a save clears the mark";
    Form->AddPictureFiles({"/b/9.jpg"}, false);
    // No to the save question for the added picture, so New discards it.
    ui::ScriptAnswer(mrNo);
    Form->NewVisteloClick(Form);
    EXPECT_FALSE(Form->Modified()) << "a new show is unchanged";
}

TEST_F(NoWorkLostTest, AFailedOpenKeepsTheShowItsNameAndItsSettings)
{
    const std::string show = WriteShow("Urlaub.vsf", {"/b/1.jpg", "/b/2.jpg"});
    ASSERT_TRUE(Form->LoadShowIntoList(show));
    // The pause is changed only in memory and marked as a change, so it would be lost if the
    // failed Open reset the document.
    Form->Document->Pause = 1234;
    Form->MarkModified();
    const std::string damaged = Scratch.Path("kaputt.vsf");
    {
        // Writes content that is not a complete show file.
        std::ofstream out(damaged, std::ios::binary);
        out << "ZOSF und dann nichts mehr";
    }
    // No to the save question, then the damaged file's path in the open dialog.
    ui::ScriptAnswer(mrNo);
    ui::ScriptAnswer(IDOK, damaged);
    Form->OpenVisteloClick(nullptr);
    // The last message names the damaged file in quotes.
    EXPECT_NE(Messages().back().find("\"" + damaged + "\""), std::string::npos) << Messages().back();
    EXPECT_EQ(Form->Caption(), "Vistelo [Urlaub.vsf]");
    EXPECT_EQ(Setup::VisteloFilename, show) << "caption and file agree";
    EXPECT_EQ(Form->Document->Pause, 1234);
    EXPECT_TRUE(Form->Modified());

    // Save writes the show that is open, where it came from.
    ui::ClearRecordedDialogs();
    // SaveShow shows no dialog and writes to the open show's path. The two exists checks find no
    // file saved under the untitled name, either in the scratch folder or in the working
    // directory.
    EXPECT_TRUE(Form->SaveShow());
    EXPECT_TRUE(ui::RecordedDialogs().empty());
    TVistelo saved;
    ASSERT_EQ(saved.LoadFromFile(show, false, false), dlrOK);
    EXPECT_EQ(saved.Pause, 1234);
    EXPECT_FALSE(fs::exists(Scratch.Path("Unbenannt.vsf")));
    EXPECT_FALSE(fs::exists("Unbenannt.vsf"));
}

// --- the show-list manager ---

namespace {

// Adds WriteList, which writes a show list titled "Sommer" whose FileName equals its path.
class ManagerNoWorkLostTest : public NoWorkLostTest {
protected:
    std::string WriteList(const std::string& name)
    {
        TVisteloList list;
        list.Title = "Sommer";
        const std::string file = Scratch.Path(name);
        list.FileName = file;
        EXPECT_TRUE(list.SaveToFile(file));
        return file;
    }
};

} // namespace

TEST_F(ManagerNoWorkLostTest, AChangedListAsksBeforeItGoesAndOnlyASavedOrDiscardedOneGoes)
{
    // TitleOnDisk is "Winter" only in rows where the edited title was saved.
    const struct {
        TWay Way;
        bool Modified;
        TAnswer Answer;
        bool SaveFails;
        bool GoesOn;
        const char* TitleOnDisk;
    } rows[] = {
        {TWay::Close, false, TAnswer::Enter, false, true, "Sommer"},
        {TWay::Close, true, TAnswer::Yes, false, true, "Winter"},
        {TWay::Close, true, TAnswer::No, false, true, "Sommer"},
        {TWay::Close, true, TAnswer::Cancel, false, false, "Sommer"},
        {TWay::Close, true, TAnswer::Escape, false, false, "Sommer"},
        {TWay::Close, true, TAnswer::Yes, true, false, "Sommer"},
        {TWay::New, true, TAnswer::Enter, false, true, "Winter"},
        {TWay::New, true, TAnswer::Cancel, false, false, "Sommer"},
        {TWay::Open, true, TAnswer::No, false, true, "Sommer"},
        {TWay::Open, true, TAnswer::Yes, true, false, "Sommer"},
    };
    const std::string other = WriteList("Andere.vsl");
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(WayName(row.Way)) + ", " + (row.Modified ? "changed" : "unchanged") + ", " +
                     AnswerName(row.Answer) + (row.SaveFails ? ", save fails" : ""));
        const std::string file = WriteList("nurlesen/Liste.vsl");
        // A new manager for each row, freed by the unique_ptr when the row ends.
        auto manager = std::make_unique<TVisteloManagerForm>(nullptr);
        // Opening through the file dialog sets the manager's file, so the question names
        // "Liste.vsl".
        ui::ScriptAnswer(IDOK, file);
        manager->OpenListClick(nullptr);
        ASSERT_EQ(manager->List().Title, "Sommer");
        ASSERT_FALSE(manager->Modified());
        if (row.Modified)
            manager->VisteloListTitleEdit->SetText("Winter");
        ASSERT_EQ(manager->Modified(), row.Modified);
        ui::ClearRecordedDialogs();
        bool goesOn = false;
        {
            std::optional<testenv::TNoWriteRights> readOnly;
            if (row.SaveFails)
                readOnly.emplace(Scratch.Path("nurlesen"));
            ScriptQuestionAnswer(row.Answer, row.Modified && row.Way == TWay::Open);
            switch (row.Way) {
            case TWay::Close: goesOn = manager->CloseQuery(); break;
            case TWay::New:
                manager->NewListClick(nullptr);
                // New counts as going on when the list's title is empty.
                goesOn = manager->List().Title.empty();
                break;
            case TWay::Open:
                ui::ScriptAnswer(IDOK, other);
                manager->OpenListClick(nullptr);
                // Open counts as going on when the manager holds the other file.
                goesOn = manager->List().FileName == other;
                break;
            }
        }
        EXPECT_EQ(goesOn, row.GoesOn);
        TVisteloList onDisk;
        // The result of LoadFromFile is not checked; only the title is compared.
        onDisk.LoadFromFile(file);
        EXPECT_EQ(onDisk.Title, row.TitleOnDisk);
        const ui::TDialogRecord* question = Question();
        ASSERT_EQ(question != nullptr, row.Modified);
        if (question) {
            EXPECT_EQ(question->Request.Text, "Änderungen an \"Liste.vsl\" speichern?");
        }
        if (row.SaveFails) {
            EXPECT_NE(Messages().back().find("Sie haben keine Schreibrechte"), std::string::npos);
        }
        if (!row.GoesOn) {
            // A list that stays keeps its changed mark.
            EXPECT_TRUE(manager->Modified());
        }
        RestartDialogScript();
    }
}
