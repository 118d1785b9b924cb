// The scriptable dialog layer: scripted answers, recorded texts, German
// buttons and the default answers of unscripted dialogs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "UiFixture.h"
#include "platform/graphics/PictureWarnings.h"

namespace {

class DialogsTest : public UiTest { };

std::vector<std::string> Captions(const ui::TDialogRequest& r)
{
    std::vector<std::string> out;
    for (const ui::TDialogButton& b : r.Buttons)
        out.push_back(b.Caption);
    return out;
}

TEST_F(DialogsTest, MessageBoxButtonsAreGermanAndAnswersAreScripted)
{
    struct Case {
        UINT flags;
        std::vector<std::string> buttons;
        int unscripted; // the default button's answer
    };
    const Case cases[] = {
        {MB_OK, {"OK"}, IDOK},
        {MB_OKCANCEL, {"OK", "&Abbrechen"}, IDOK},
        {MB_YESNO | MB_ICONQUESTION, {"&Ja", "&Nein"}, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {"&Ja", "&Nein", "&Abbrechen"}, IDNO},
        {MB_RETRYCANCEL, {"&Wiederholen", "&Abbrechen"}, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {"&Abbrechen", "&Wiederholen", "&Ignorieren"}, IDIGNORE},
    };
    for (const Case& c : cases) {
        ui::ClearRecordedDialogs();
        EXPECT_EQ(ui::MessageBox(nullptr, "Text", "Titel", c.flags), c.unscripted);
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
        EXPECT_EQ(Captions(ui::RecordedDialogs()[0].Request), c.buttons);
    }
    ui::ScriptAnswer(IDNO);
    ui::ClearRecordedDialogs();
    EXPECT_EQ(ui::MessageBox(nullptr, "Datei speichern?", "Vistelo", MB_YESNO), IDNO);
    const ui::TDialogRecord& r = ui::RecordedDialogs().at(0);
    EXPECT_EQ(r.Request.Text, "Datei speichern?");
    EXPECT_EQ(r.Request.Caption, "Vistelo");
    EXPECT_EQ(r.Answer.Result, IDNO);
    EXPECT_EQ(ui::ScriptedAnswersLeft(), 0);
}

TEST_F(DialogsTest, APictureWarningOfAnyThreadIsAWarningBoxOnceTheLoopTurns)
{
    // Told inside a decoder, on a worker or on the main thread: the box waits
    // for the loop, so no window's events run in the middle of a load.
    std::thread worker([] { gfx::ShowPictureWarning("Warnung", "Vom Arbeitsfaden."); });
    worker.join();
    gfx::ShowPictureWarning("Warnung", "Vom Hauptfaden.");
    EXPECT_TRUE(ui::RecordedDialogs().empty());
    Turn();
    ASSERT_EQ(ui::RecordedDialogs().size(), 2u);
    for (const ui::TDialogRecord& r : ui::RecordedDialogs()) {
        EXPECT_EQ(r.Request.Kind, "MessageBox");
        EXPECT_EQ(r.Request.Caption, "Warnung");
        EXPECT_EQ(Captions(r.Request), std::vector<std::string>{"OK"});
    }
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, "Vom Arbeitsfaden.");
    EXPECT_EQ(ui::RecordedDialogs()[1].Request.Text, "Vom Hauptfaden.");
}

// A question shown for real answers to the letters of its buttons, typed
// as the user types them.
TEST_F(DialogsTest, AQuestionIsAnsweredByTheLettersOfItsButtons)
{
    ui::EndDialogScript();
    const struct {
        char letter;
        int answer;
    } cases[] = {{'J', IDYES}, {'N', IDNO}, {'A', IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        // The key is typed once the box has the focus; a box that does not
        // answer it is closed after a few seconds, so the test fails instead
        // of waiting.
        struct TWatch {
            bool Typed = false;
            int Ticks = 0;
            bool Forced = false;
            bool Done = false;
        };
        auto watch = std::make_shared<TWatch>();
        ui::test::WatchToolkitDialog([watch, letter = c.letter] {
            if (!ui::test::ShownToolkitDialog().Shown)
                return watch->Done = watch->Ticks > 0;
            ++watch->Ticks;
            const std::string typed(1, static_cast<char>(letter - 'A' + 'a'));
            if (!watch->Typed &&
                ui::test::SendKeyToFocus(ui::test::TKeyAction::Press, ui::test::Letter(letter), {}, typed)) {
                ui::test::SendKeyToFocus(ui::test::TKeyAction::Release, ui::test::Letter(letter), {}, typed);
                watch->Typed = true;
            } else if (watch->Ticks > 30) {
                watch->Forced = true;
                ui::test::CancelToolkitDialog();
            }
            return false;
        });
        EXPECT_EQ(ui::MessageBox(nullptr, "\xC3\x84nderungen speichern?", "Vistelo", MB_YESNOCANCEL | MB_ICONQUESTION),
                  c.answer);
        EXPECT_FALSE(watch->Forced) << "the key did not answer the question";
        // This box's watch ends before the next box shows.
        while (!watch->Done)
            Application->ProcessMessages();
    }
    ui::BeginDialogScript();
}

TEST_F(DialogsTest, MessageDlgShowsTheChosenButtonsInOrder)
{
    ui::ScriptAnswer(mrNoToAll);
    EXPECT_EQ(ui::MessageDlg("Überschreiben?", mtConfirmation, {mbYes, mbNo, mbYesToAll, mbNoToAll}, 0), mrNoToAll);
    EXPECT_EQ(ui::MessageDlg("Fehler!", mtError, {mbOK}, 0), mrOk);
    ASSERT_EQ(ui::RecordedDialogs().size(), 2u);
    EXPECT_EQ(Captions(ui::RecordedDialogs()[0].Request),
              (std::vector<std::string>{"&Ja", "&Nein", "N&ein für alle", "Ja &für alle"}));
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Caption, "Bestätigen");
    EXPECT_EQ(ui::RecordedDialogs()[1].Request.Caption, "Fehler");
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.CancelResult, mrNo);
}

TEST_F(DialogsTest, InputQueryChangesTheValueOnlyWhenConfirmed)
{
    std::string value = "alt";
    ui::ScriptAnswer(mrOk, "neu");
    EXPECT_TRUE(ui::InputQuery("Name", "Neuer Name:", value));
    EXPECT_EQ(value, "neu");
    ui::ScriptAnswer(mrCancel, "verworfen");
    EXPECT_FALSE(ui::InputQuery("Name", "Neuer Name:", value));
    EXPECT_EQ(value, "neu");
    ui::ScriptAnswer(mrCancel);
    EXPECT_EQ(ui::InputBox("Name", "Neuer Name:", "vorgabe"), "vorgabe");
    // Unscripted, the dialog is confirmed with the offered text.
    EXPECT_EQ(ui::InputBox("Name", "Neuer Name:", "vorgabe"), "vorgabe");
    EXPECT_EQ(ui::RecordedDialogs().at(0).Request.Value, "alt");
    EXPECT_EQ(ui::RecordedDialogs().at(0).Request.Text, "Neuer Name:");
}

TEST_F(DialogsTest, BeepsAreRecordedBesideTheDialogsAndTakeNoAnswer)
{
    ui::ScriptAnswer(IDYES);
    EXPECT_TRUE(ui::MessageBeep(MB_ICONWARNING));
    EXPECT_EQ(ui::MessageBox(nullptr, "Ersetzen?", "Vistelo", MB_YESNO), IDYES);
    EXPECT_TRUE(ui::MessageBeep(0));
    EXPECT_EQ(ui::RecordedBeeps(), (std::vector<UINT>{MB_ICONWARNING, 0}));
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Kind, "MessageBox");
    ui::BeginDialogScript(); // a new script starts without the old beeps
    EXPECT_TRUE(ui::RecordedBeeps().empty());
}

} // namespace
