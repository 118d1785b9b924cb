// The main window at the session's end: unsaved changes are kept in a copy
// (never in the show file) unless the user declined them when the session
// manager asked, and the next start offers the copy back: "Ja" opens it as
// the unsaved show under its own name, "Nein" deletes it.

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "editor/app/Config.h"
#include "editor/app/ShowRecovery.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string Bytes(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Uses the error_code overload, so a recovery folder that does not exist yet gives an empty list
// instead of throwing.
std::vector<std::string> Copies()
{
    std::vector<std::string> copies;
    std::error_code none;
    for (const fs::directory_entry& entry : fs::directory_iterator(ShowRecovery::Folder(), none))
        copies.push_back(entry.path().string());
    return copies;
}

// Finds the first recorded dialog whose text contains Part, or returns null if none does.
const ui::TDialogRecord* Asked(const std::string& Part)
{
    for (const ui::TDialogRecord& record : ui::RecordedDialogs())
        if (record.Request.Text.find(Part) != std::string::npos)
            return &record;
    return nullptr;
}

class SessionRecoveryTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // Exit confirmation is turned off before the fixture builds the window, and its old value
        // is restored after the fixture is torn down.
        savedConfirmExit_ = VisteloSetup::ConfirmExit;
        VisteloSetup::ConfirmExit = false;
        MainWindowFixture::SetUp();
        TConfigVistelo show;
        for (const char* file : {"/b/1.jpg", "/b/2.jpg"}) {
            TPicInfoObject entry;
            entry.FileName = file;
            show.AddDia(entry);
        }
        ShowFile = Scratch.Path("Urlaub.vsf");
        ASSERT_TRUE(show.SaveToFile(ShowFile));
        ASSERT_TRUE(Form->LoadShowIntoList(ShowFile));
        // A snapshot of the saved show, so later checks can tell whether anything wrote to it.
        OnDisk = Bytes(ShowFile);
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        VisteloSetup::ConfirmExit = savedConfirmExit_;
    }

    // What a user did: picture 2 crossed, a comment and the show's pause.
    void ChangeTheShow()
    {
        // Row 1 becomes the only selected row, and the click handler makes it the picture the memo
        // edits. The check handler then takes the cleared box into ShowImage.
        Form->PicListBox->SetItemIndex(1);
        Form->PicListBox->SetSelected(0, false);
        Form->PicListBox->SetSelected(1, true);
        Form->PicListBoxClick(nullptr);
        Form->PicListBox->SetChecked(1, false);
        Form->PicListBoxClickCheck(nullptr);
        Form->CommentsMemo->SetText("Sonnenuntergang");
        Form->Document->Pause = 9000;
        // Without this mark, the window would have no unsaved work to keep.
        Form->MarkModified();
        ASSERT_FALSE(Form->GetPicInfoObject(1)->ShowImage);
        ASSERT_EQ(Form->GetPicInfoObject(1)->Comments, "Sonnenuntergang");
    }

    std::string ShowFile;
    std::string OnDisk;

private:
    bool savedConfirmExit_ = false;
};

} // namespace

TEST_F(SessionRecoveryTest, UnsavedChangesGoIntoACopyAndTheNextStartGivesThemBackUnderTheShowsName)
{
    ChangeTheShow();
    // Writes the copy of the unsaved work; the show file itself must keep the bytes it had.
    Form->KeepUnsavedWork();
    EXPECT_EQ(Bytes(ShowFile), OnDisk) << "the show file is the user's to save";
    ASSERT_EQ(Copies().size(), 1u);
    // The editor that wrote it ends; another starts.
    delete Form;
    Form = new TAAForm(nullptr);
    // The start routine runs first, as at a real start, and the dialog record is cleared
    // afterwards, so only the recovery question remains to be found.
    Form->StartTimerTimer(nullptr);
    ui::ClearRecordedDialogs();
    // The scripted answer must be set before OfferRecovery asks.
    ui::ScriptAnswer(mrYes);

    ASSERT_TRUE(Form->OfferRecovery());
    const ui::TDialogRecord* question = Asked("Wiederherstellen?");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Request.Text,
              "Vistelo wurde beendet, ohne die Änderungen an „Urlaub.vsf“ zu speichern. Wiederherstellen?");
    EXPECT_EQ(Form->ShowFileName, ShowFile);
    EXPECT_EQ(Setup::VisteloFilename, ShowFile);
    EXPECT_FALSE(Form->UntitledShow) << "Ctrl+S saves it where it belongs";
    EXPECT_TRUE(Form->Modified()) << "the restored changes are not saved yet";
    ASSERT_EQ(Form->PicCount(), 2);
    EXPECT_FALSE(Form->GetPicInfoObject(1)->ShowImage);
    EXPECT_EQ(Form->GetPicInfoObject(1)->Comments, "Sonnenuntergang");
    EXPECT_EQ(Form->Document->Pause, 9000);
    // Accepting consumes the copy, so the next start offers nothing.
    EXPECT_TRUE(Copies().empty()) << "the copy has done its work";

    // Saving goes to the original show's path, and reading it back shows the restored changes
    // reached the file.
    ASSERT_TRUE(Form->SaveShow());
    TVistelo saved;
    ASSERT_EQ(saved.LoadFromFile(ShowFile, false, false), dlrOK);
    EXPECT_FALSE(saved.GetPicInfo(1)->ShowImage);
    EXPECT_EQ(saved.GetPicInfo(1)->Comments, "Sonnenuntergang");
    EXPECT_EQ(saved.Pause, 9000);
}

TEST_F(SessionRecoveryTest, NeinDeletesTheCopyAndAnUntitledShowComesBackUntitled)
{
    // "Nein" runs first, so the first round still finds the open two-picture show.
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrYes ? "Ja" : "Nein");
        {
            // Another editor's show, never saved, kept at its end.
            TConfigVistelo show;
            TPicInfoObject entry;
            entry.FileName = "/c/neu.jpg";
            show.AddDia(entry);
            // The copy is written by a TRecoveryFile that ends with this block, as if another
            // editor had finished.
            ShowRecovery::TRecoveryFile other;
            other.Write(show, {"Unbenannt.vsf", true});
        }
        ui::ClearRecordedDialogs();
        ui::ScriptAnswer(answer);
        EXPECT_EQ(Form->OfferRecovery(), answer == mrYes);
        ASSERT_NE(Asked("„Unbenannt.vsf“"), nullptr);
        // The copy is gone after either answer.
        EXPECT_TRUE(Copies().empty());
        ASSERT_EQ(Form->PicCount(), answer == mrYes ? 1 : 2);
        if (answer == mrYes) {
            EXPECT_EQ(Form->GetPicInfoObject(0)->FileName, "/c/neu.jpg");
            EXPECT_TRUE(Form->UntitledShow) << "a show never saved asks for its name";
            EXPECT_EQ(Form->Caption(), "Vistelo [Unbenannt.vsf]");
        } else {
            EXPECT_EQ(Form->ShowFileName, ShowFile) << "the open show stays";
        }
    }
}

TEST_F(SessionRecoveryTest, WhatTheUserAnsweredTheSessionManagerDecidesWhatIsKept)
{
    const struct {
        const char* What;
        bool Changed;
        bool MayAsk;
        // Zero means no question is scripted and none may be recorded.
        int Answer; // to "Änderungen an ... speichern?" (0: not asked)
        bool EndGoesOn;
        bool Saved;
        bool Kept; // a copy once the session ends
    } rows[] = {
        {"nothing changed", false, true, 0, true, false, false},
        {"Ja", true, true, mrYes, true, true, false},
        {"Nein", true, true, mrNo, true, false, false},
        {"Abbrechen", true, true, mrCancel, false, false, true},
        {"not allowed to ask", true, false, 0, true, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        // Each row reloads the saved show, dropping changes left from the row before.
        ASSERT_TRUE(Form->LoadShowIntoList(ShowFile));
        if (row.Changed)
            ChangeTheShow();
        ui::ClearRecordedDialogs();
        if (row.Answer != 0)
            ui::ScriptAnswer(row.Answer);
        // SessionEndAnnounced reports whether the end may go on; only "Abbrechen" stops it.
        EXPECT_EQ(Form->SessionEndAnnounced(row.MayAsk), row.EndGoesOn);
        EXPECT_EQ(Asked("speichern?") != nullptr, row.Answer != 0);
        EXPECT_EQ(Bytes(ShowFile) != OnDisk, row.Saved);
        // Without a question the copy is there before the end comes.
        EXPECT_EQ(Copies().size(), !row.MayAsk ? 1u : 0u);
        Form->KeepUnsavedWork();
        EXPECT_EQ(Copies().size(), row.Kept ? 1u : 0u);
        // A change after "Nein" is kept again.
        if (row.Answer == mrNo) {
            Form->MarkModified();
            Form->KeepUnsavedWork();
            EXPECT_EQ(Copies().size(), 1u);
        }
        // A user's close afterwards leaves nothing to recover.
        Form->Recovery.Discard();
        EXPECT_TRUE(Copies().empty());
        ASSERT_TRUE(fs::exists(ShowFile));
        if (row.Saved) {
            // A row that saved gets the original bytes back, so the next row's comparison with
            // OnDisk still holds.
            std::ofstream(ShowFile, std::ios::binary | std::ios::trunc) << OnDisk;
        }
    }
}
