// The player package's entry: what the four start operations leave behind
// in the caller's objects and in the shared settings.

#include "ShowFixture.h"

#include "catalog/PicInfoUnit.h"
#include "core/ShowStartAhead.h"
#include "core/VisteloList.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "player/AskRepeat.h"
#include "player/ChooseVistelo.h"
#include "player/PlayerInterface.h"

using namespace showtest;

namespace {

// Each test starts the player from TMainPlayer and reacts inside Application->OnIdle handlers,
// which run while the player's window is up. The fields below keep what those handlers saw, so the
// assertions can run after the start call has returned.
class MainPlayer : public ShowFixture {
protected:
    void TearDown() override
    {
        // The check runs before ShowFixture::TearDown, so it sees the state the test left behind.
        EXPECT_EQ(ShowForm, nullptr); // every start frees its window
        ShowFixture::TearDown();
    }

    // Remembers the picture area's size while the window plays.
    void WatchClientSize()
    {
        // Only the first idle turn on which the show sits on a picture (CurrentIndex >= 0) is
        // recorded. A width below zero means "not yet recorded", so a test must set both fields
        // back to -1 before each start.
        Application->OnIdle = [this](TObject*, bool&) {
            if (ShowForm && ShowForm->Stepper.Show && ShowForm->Stepper.Show->CurrentIndex >= 0 && clientWidth_ < 0) {
                clientWidth_ = ShowForm->DiaScrollBox->ClientWidth();
                clientHeight_ = ShowForm->DiaScrollBox->ClientHeight();
            }
        };
    }

    // A show file of one picture.
    std::string ShowFile(const std::string& name, TWhatToDoWhenVisteloEnds action, bool manualExitToo = false)
    {
        // The show has one red picture, saved next to the test's other files. EndAction and
        // ManualExitToo decide what the player does when that picture's time is over.
        TConfigVistelo show;
        show.Pause = 300;
        show.Logo = lNoLogo;
        show.UseBlendings = false;
        show.EndAction = action;
        show.ManualExitToo = manualExitToo;
        show.AddDia(*Entry(Picture(name + ".bmp", clRed)));
        const std::string path = (folder_ / (name + ".vsf")).string();
        // EXPECT rather than ASSERT, because the helper has to return the path.
        EXPECT_TRUE(show.SaveToFile(path));
        return path;
    }

    // The items keep their constructed Active value and are added in the order given. The list's
    // FileName is set to a file in the test folder.
    void AddShows(TVisteloList& list, const std::vector<std::string>& files)
    {
        list.FileName = (folder_ / "list.vsl").string();
        for (const std::string& file : files) {
            auto item = std::make_unique<TVisteloListItem>();
            item->ShowFile = file;
            list.Items->AddItem(std::move(item));
        }
    }

    // Answers the show chooser with the next of choices (-1: "Beenden")
    // and keeps what the window played and in which list state.
    std::function<void(TObject*, bool&)> Chooser(std::vector<int> choices)
    {
        // choosers_ counts every chooser seen during the whole test and indexes choices. Once
        // choices is used up, each further chooser gets -1 and is quit. For example, Chooser({1,
        // 0}) starts entry 1, then entry 0, and quits the third chooser.
        return [this, choices](TObject*, bool&) {
            if (auto* chooser = ModalForm<TChooseVisteloForm>()) {
                const int choice = choosers_ < static_cast<int>(choices.size()) ? choices[choosers_] : -1;
                ++choosers_;
                // ShowForm is dereferenced without a null check here, at the moment each chooser
                // is answered, so the recorded mode is the list state the window had when the
                // choice was offered.
                modes_.push_back(ShowForm->End->ListMode);
                if (choice < 0) {
                    chooser->QuitButton->Click();
                } else {
                    chooser->VisteloListBox->SetItemIndex(choice);
                    chooser->StartButton->Click();
                }
            }
            // A file name is added only when it differs from the last one recorded. Idle turns on
            // the same show therefore add nothing, and the same show played twice in a row counts
            // once.
            if (ShowForm && ShowForm->Stepper.Show && ShowForm->Stepper.Show->CurrentIndex >= 0 &&
                (played_.empty() || played_.back() != Setup::VisteloFilename))
                played_.push_back(Setup::VisteloFilename);
        };
    }

    // -1 means no size has been recorded yet (see WatchClientSize).
    int clientWidth_ = -1;
    int clientHeight_ = -1;
    int choosers_ = 0;
    std::vector<TListMode> modes_;
    std::vector<std::string> played_;
    // One player serves every start made in a test.
    TMainPlayer player_;
};

// Three cases cover both sizes unset, both set, and only the width unset. In the last case, {-1,
// 480}, the width comes back as the recorded client width and the height stays 480. So only a -1
// is overwritten.
TEST_F(MainPlayer, VisteloStartWritesBackOnlyTheUnsetReferenceSize)
{
    struct Case {
        std::int32_t width, height;
    };
    for (const Case c : {Case{-1, -1}, Case{640, 480}, Case{-1, 480}}) {
        // The reset is needed because WatchClientSize records only while the fields are -1.
        clientWidth_ = clientHeight_ = -1;
        TVistelo& show = NewShow(2, 300);
        show.EndAction = deExitImmediately;
        show.ReferenceWidth = c.width;
        show.ReferenceHeight = c.height;
        WatchClientSize();
        // -1 as the start position.
        player_.VisteloStart(show, -1);
        // Without a recorded size, the comparisons below would test against -1 and prove nothing.
        ASSERT_GT(clientWidth_, 0);
        EXPECT_EQ(show.ReferenceWidth, c.width == -1 ? clientWidth_ : c.width);
        EXPECT_EQ(show.ReferenceHeight, c.height == -1 ? clientHeight_ : c.height);
        // Nothing else of the caller's show changes: it played a copy.
        EXPECT_EQ(show.CurrentIndex, -1);
        EXPECT_EQ(show.Count, 2);
        EXPECT_EQ(show.EndAction, deExitImmediately);
    }
}

TEST_F(MainPlayer, AShowFileThatDoesNotLoadIsReportedShowsNothingAndRestoresTheSettings)
{
    // A known value, so the test can see that it comes back unchanged.
    Setup::VisteloFilename = "before.vsf";
    bool windowSeen = false;
    // Any idle turn would mean a window was run, since the handler sets the flag unconditionally.
    Application->OnIdle = [&](TObject*, bool&) { windowSeen = true; };
    const std::string missing = (folder_ / "missing.vsf").string();
    EXPECT_FALSE(player_.VisteloStartFilename(missing, -1));
    EXPECT_FALSE(windowSeen);
    EXPECT_EQ(Setup::VisteloFilename, "before.vsf");
    // Exactly one recorded dialog: the load error, which quotes the full path in German.
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, "Fehler beim Laden der Datei \"" + missing + "\".");
}

TEST_F(MainPlayer, AShowFilePlaysFromItsPositionAndTheSettingsComeBack)
{
    TConfigVistelo show;
    show.Pause = 300;
    show.Logo = lNoLogo;
    show.UseBlendings = false;
    show.EndAction = deExitImmediately;
    // Three single-picture entries in different colours, so the positions 0, 1 and 2 exist.
    for (int i = 0; i < 3; ++i)
        show.AddDia(*Entry(Picture("p" + std::to_string(i) + ".bmp", Colour(i))));
    const std::string file = (folder_ / "s.vsf").string();
    ASSERT_TRUE(show.SaveToFile(file));
    Setup::VisteloFilename = "before.vsf";
    std::vector<std::int32_t> positions;
    std::string filenameWhilePlaying;
    // The handler records each new picture index, together with the file setting at that moment.
    Application->OnIdle = [&](TObject*, bool&) {
        const TVistelo* playing = ShowForm ? ShowForm->Stepper.Show : nullptr;
        if (playing && (positions.empty() || positions.back() != playing->CurrentIndex)) {
            positions.push_back(playing->CurrentIndex);
            filenameWhilePlaying = Setup::VisteloFilename;
        }
    };
    // Starting at 1 plays index 1, then 2, and then the window ends because of deExitImmediately.
    player_.VisteloStartFilename(file, 1);
    EXPECT_EQ(positions, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(filenameWhilePlaying, file);
    EXPECT_EQ(Setup::VisteloFilename, "before.vsf");
}

TEST_F(MainPlayer, AShowFilePreparedBeforeTheToolkitStartedIsPlayedFromWhatWasRead)
{
    const std::string file = ShowFile("vorab", deExitImmediately);
    // The file is read ahead for the screen's size.
    ShowStartAhead::Prepare(file, TSize{Screen->Width(), Screen->Height()});
    // The start plays what was read ahead: the file is not read again.
    std::filesystem::remove(file);
    bool played = false;
    Application->OnIdle = [&](TObject*, bool&) {
        // The flag is latched, so later idle turns without a picture cannot reset it.
        played = played || (ShowForm && ShowForm->Stepper.Show && ShowForm->Stepper.Show->CurrentIndex == 0);
    };
    EXPECT_TRUE(player_.VisteloStartFilename(file, -1));
    EXPECT_TRUE(played);
    // The start took the prepared show, so nothing is left to claim for this file.
    EXPECT_EQ(ShowStartAhead::Claim(file), nullptr);
    // No load error is shown, although the file no longer exists.
    EXPECT_TRUE(ui::RecordedDialogs().empty());
}

TEST_F(MainPlayer, AListStartingWithItsFirstShowPlaysItWithoutTheChooser)
{
    TConfigVistelo show;
    show.Pause = 300;
    show.Logo = lNoLogo;
    show.UseBlendings = false;
    show.AddDia(*Entry(Picture("p.bmp", clRed)));
    const std::string first = (folder_ / "first.vsf").string();
    const std::string second = (folder_ / "second.vsf").string();
    ASSERT_TRUE(show.SaveToFile(first));
    ASSERT_TRUE(show.SaveToFile(second));
    // This name points at no saved file. Only its Active flag keeps it out of play.
    const std::string disabled = "disabled.vsf";
    // The first enabled entry plays, also behind a disabled one.
    for (const std::vector<std::string>& entries :
         {std::vector<std::string>{first, disabled, second}, std::vector<std::string>{disabled, first, second}}) {
        TVisteloList list;
        list.FileName = (folder_ / "list.vsl").string();
        list.StartAction = dlsPlayFirstVistelo;
        list.EndAction = deListAutoLoadNext;
        for (const std::string& file : entries) {
            auto item = std::make_unique<TVisteloListItem>();
            item->ShowFile = file;
            item->Active = file != disabled;
            list.Items->AddItem(std::move(item));
        }
        std::vector<std::string> played;
        Application->OnIdle = [&](TObject*, bool&) {
            if (auto* chooser = ModalForm<TChooseVisteloForm>()) {
                ADD_FAILURE() << "the chooser opened";
                chooser->QuitButton->Click();
            }
            if (ShowForm && ShowForm->Stepper.Show && (played.empty() || played.back() != Setup::VisteloFilename))
                played.push_back(Setup::VisteloFilename);
            // deListAutoLoadNext would keep the list going, so the test closes the modal window
            // after three plays.
            if (ShowForm && played.size() >= 3 && ShowForm->Modal())
                ShowForm->Close();
        };
        // -5 is a value the player must overwrite, so the test can see that last is written.
        std::int32_t last = -5;
        player_.VisteloListStart(list, -1, last);
        // The list's shows follow one another and wrap.
        EXPECT_EQ(played, (std::vector<std::string>{first, second, first})) << entries[0];
        // last ends as 0 in both orders.
        EXPECT_EQ(last, 0) << entries[0];
        EXPECT_EQ(list.Items->Count, 3); // the caller's list is left as it was
    }
}

TEST_F(MainPlayer, WithListEndActionChooseEveryShowReturnsToTheChooser)
{
    const std::string first = ShowFile("first", deAutoRepeat);
    const std::string second = ShowFile("second", deAutoRepeat);
    TVisteloList list;
    list.EndAction = deListChooseVistelo;
    AddShows(list, {first, second});
    Application->OnIdle = Chooser({1, 0});
    std::int32_t last = -5;
    player_.VisteloListStart(list, -1, last);
    // Three choosers appear: at the start, after the second show, and after the first. The third
    // one is quit.
    EXPECT_EQ(choosers_, 3);
    EXPECT_EQ(played_, (std::vector<std::string>{second, first}));
    EXPECT_EQ(modes_, (std::vector<TListMode>{lmNone, lmFirstShow, lmRunning}));
    EXPECT_EQ(last, 0);
}

TEST_F(MainPlayer, LeavingTheChooserAtOnceEndsTheListWithoutPlaying)
{
    TVisteloList list;
    AddShows(list, {ShowFile("first", deAutoRepeat)});
    // An empty script quits every chooser.
    Application->OnIdle = Chooser({});
    std::int32_t last = -5;
    player_.VisteloListStart(list, 2, last); // a start index the list does not have
    player_.VisteloListStart(list, -1, last);
    // Across both starts, the chooser appears only once and nothing plays.
    EXPECT_EQ(choosers_, 1);
    EXPECT_TRUE(played_.empty());
    EXPECT_EQ(last, 0);
}

TEST_F(MainPlayer, EndingAStoppedListShowOffersTheChooserOnce)
{
    // deRepeatVistelo with ManualExitToo set; the list end action defers to the show's own.
    const std::string first = ShowFile("first", deRepeatVistelo, true);
    TVisteloList list;
    list.EndAction = deListLikeShow;
    AddShows(list, {first});
    int questions = 0;
    bool pressed = false;
    const auto chooser = Chooser({0});
    Application->OnIdle = [&](TObject* sender, bool& done) {
        chooser(sender, done);
        // Escape is released once, as soon as a picture is shown. This stops the repeating show.
        if (ShowForm && ShowForm->Stepper.Show && ShowForm->Stepper.Show->CurrentIndex >= 0 && !pressed) {
            WORD escape = VK_ESCAPE;
            ShowForm->Input->FormKeyUp(escape, {});
            pressed = true;
        }
        // The repeat question is answered "end", which ends the show.
        if (auto* question = ModalForm<TAskRepeatForm>()) {
            ++questions;
            question->EndButton->Click(); // "Nein, beenden"
        }
    };
    std::int32_t last = -5;
    player_.VisteloListStart(list, -1, last);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(choosers_, 2); // the first choice, then once after the end
    EXPECT_EQ(played_, std::vector<std::string>{first});
}

} // namespace
