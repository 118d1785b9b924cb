// The end of a show: the end actions, the questions and their answers, the
// manual end, and the next show of the folder.

#include "ShowFixture.h"

#include "catalog/PicInfoUnit.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "player/AskRepeat.h"
#include "player/LogoForm.h"

#include <fstream>

using namespace showtest;

namespace {

class ShowEnd : public ShowFixture {
protected:
    // A show file of one picture in a colour of its own.
    std::string ShowFile(const std::string& name, TColor colour, TWhatToDoWhenVisteloEnds action)
    {
        TConfigVistelo show;
        show.Pause = 500;
        show.Logo = lNoLogo;
        show.UseBlendings = false;
        show.EndAction = action;
        show.DontBreakMusic = true;
        show.AddDia(*Entry(Picture(name + ".bmp", colour)));
        const std::string path = (folder_ / (name + ".vsf")).string();
        EXPECT_TRUE(show.SaveToFile(path));
        return path;
    }

    // Loads a show file into show_ and takes it over as the package does.
    TShowForm& StartFile(const std::string& path)
    {
        show_ = std::make_unique<TVistelo>();
        EXPECT_EQ(show_->LoadFromFile(path, false, false), dlrOK);
        Setup::VisteloFilename = path;
        TShowForm& form = Start();
        form.End->ScanDirectory(rtl::ExtractFilePath(path));
        return form;
    }

    // Presses the button of a modal end question on every idle turn; counts
    // the questions and keeps the last one's wording.
    template <class Question> std::function<void()> Answer(const std::function<TButton*(Question&)>& button)
    {
        return [this, button] {
            if (Question* question = ModalForm<Question>()) {
                ++asked_;
                wording_ = question->QuestionLabel->Caption();
                goOnCaption_ = question->RepeatButton->Caption();
                button(*question)->Click();
            }
        };
    }

    // Records every slide the window draws (play position and when), also
    // those a question opened over hides from the idle loop.
    void RecordDrawnSlides(TShowForm& form)
    {
        auto draw = form.Stepper.OnShowSlide;
        form.Stepper.OnShowSlide = [this, &form, draw] {
            drawn_.push_back({Elapsed(), form.Stepper.Show->CurrentIndex});
            draw();
        };
    }

    std::vector<std::int32_t> DrawnPositions() const
    {
        std::vector<std::int32_t> positions;
        for (const TStep& step : drawn_)
            positions.push_back(step.Position);
        return positions;
    }

    int asked_ = 0;
    std::string wording_;
    std::string goOnCaption_;
    std::vector<TStep> drawn_;
};

// Two slides of 500 ms end at 1000 ms. The exit action then requests closing without any question,
// so the positions stay {0, 1} even though the run is allowed 10000 ms.
TEST_F(ShowEnd, ExitImmediatelyClosesAfterTheLastSlide)
{
    TVistelo& show = NewShow(2, 500);
    show.EndAction = deExitImmediately;
    TShowForm& form = Start();
    Run({}, 10000);
    EXPECT_EQ(Positions(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_NEAR(static_cast<double>(Elapsed()), 1000, 20);
    EXPECT_TRUE(form.Stepper.ExitRequested);
}

// Each answer to the repeat question is checked for three things: whether the window closes, how
// many questions come within 2600 ms, and which EndAction the answer leaves in the show.
TEST_F(ShowEnd, TheRepeatQuestionsAnswers)
{
    struct Case {
        int answer;
        bool closes;
        int questions; // asked within 2600 ms
        TWhatToDoWhenVisteloEnds endActionAfter;
    };
    // With two slides of 500 ms, the first question opens at 1000 ms. Repeat plays 0 and 1 again,
    // and the second end, before 2600 ms, asks once more. DontAskMore turns the action into
    // deAutoRepeat, so the second end passes without a question. End turns it into
    // deExitImmediately and the window closes.
    const Case cases[] = {
        {arEnd, true, 1, deExitImmediately},
        {arRepeat, false, 2, deRepeatVistelo},
        {arDontAskMore, false, 1, deAutoRepeat},
    };
    for (const Case& c : cases) {
        // The counters and steps from the previous case are cleared here; NewShow and Start then
        // build a new show and a new window.
        asked_ = 0;
        steps_.clear();
        TVistelo& show = NewShow(2, 500);
        show.EndAction = deRepeatVistelo;
        TShowForm& form = Start();
        // The lambda picks the button from the case's answer; every answer that is neither arEnd
        // nor arRepeat falls to DontAskButton.
        Run({}, 2600, Answer<TAskRepeatForm>([&](TAskRepeatForm& q) -> TButton* {
                return c.answer == arEnd ? q.EndButton : c.answer == arRepeat ? q.RepeatButton : q.DontAskButton;
            }));
        EXPECT_EQ(asked_, c.questions) << c.answer;
        EXPECT_EQ(form.Stepper.ExitRequested, c.closes) << c.answer;
        // The answer writes into the show's own EndAction, so the value is read back from show
        // after the run.
        EXPECT_EQ(show.EndAction, c.endActionAfter) << c.answer;
        EXPECT_NE(wording_.find("Das Ende der Vistelo wurde erreicht."), std::string::npos);
        // For the answers that go on, the third position is 0: the show starts again from its
        // first slide rather than going past the end.
        if (!c.closes) { // went on from the first slide
            const std::vector<std::int32_t> positions = Positions();
            ASSERT_GE(positions.size(), 3u);
            EXPECT_EQ(std::vector<std::int32_t>(positions.begin(), positions.begin() + 3),
                      (std::vector<std::int32_t>{0, 1, 0}));
        }
        // The window is deleted and the global pointer cleared, so the next case starts with no
        // window left over from this one.
        delete ShowForm;
        ShowForm = nullptr;
    }
}

// A question left open for longer than the slide pause must not eat into the next slide: after the
// answer, the first slide comes at once and the one after it gets its full 500 ms.
TEST_F(ShowEnd, AnAnswerSlowerThanThePauseGivesTheNextSlideItsWholePause)
{
    struct Case {
        int answer;
        TWhatToDoWhenVisteloEnds action;
    };
    const Case cases[] = {
        {arRepeat, deRepeatVistelo}, {arDontAskMore, deRepeatVistelo}, {arRepeat, deRepeatOrLoadVistelo}};
    for (const Case& c : cases) {
        drawn_.clear();
        TVistelo& show = NewShow(2, 500);
        show.EndAction = c.action;
        TShowForm& form = Start();
        RecordDrawnSlides(form);
        // Zero means "not yet". The question opens at about 1000 ms, so a real opening time is
        // never zero here.
        std::uint32_t openedAt = 0;
        std::uint32_t answeredAt = 0;
        // The run stops once four slides are drawn: 0 and 1 before the question, then 0 and 1
        // again after the answer.
        Run([&] { return drawn_.size() >= 4; }, 20000,
            [&] {
                // TAskRepeatBaseForm matches whichever question the end action opens, the plain
                // repeat one or the repeat-or-load one.
                auto* question = ModalForm<TAskRepeatBaseForm>();
                // Once an answer is given, the callback does nothing more, so any later question
                // would stay unanswered.
                if (!question || answeredAt != 0)
                    return;
                if (openedAt == 0)
                    openedAt = Elapsed();
                // The answer comes 3000 ms after the opening, six times the 500 ms pause.
                if (Elapsed() - openedAt >= 3000) { // the user takes three seconds
                    answeredAt = Elapsed();
                    (c.answer == arRepeat ? question->RepeatButton : question->DontAskButton)->Click();
                }
            });
        ASSERT_EQ(drawn_.size(), 4u) << c.answer;
        // The question opens at the end of the second slide, 2 × 500 ms after the start.
        EXPECT_NEAR(static_cast<double>(openedAt), 1000, 15);
        EXPECT_EQ(DrawnPositions(), (std::vector<std::int32_t>{0, 1, 0, 1}));
        // The first slide comes with the answer, and the next after its whole pause.
        EXPECT_GE(drawn_[2].At, answeredAt) << c.answer;
        // If the answer comes at about 4000 ms, slide 0 is drawn then and slide 1 at about 4500
        // ms.
        EXPECT_NEAR(static_cast<double>(drawn_[3].At - drawn_[2].At), 500, 15) << c.answer;
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowEnd, AfterTheEndHiddenSlidesAreSkippedInTheStepsDirection)
{
    // Each case gives a shown flag per stored picture, an optional play order, the end action,
    // whether Left is pressed on the first drawn slide, and the play positions expected to be
    // drawn.
    struct Case {
        const char* name;
        std::vector<bool> shown;
        std::vector<std::int32_t> order; // empty: as stored
        TWhatToDoWhenVisteloEnds action;
        bool left; // Left on the first slide instead of running on
        std::vector<std::int32_t> drawn;
    };
    // In the first case picture 0 is hidden, so 1 and 2 are drawn; after the repeat answer the
    // show starts over at 0, skips it forwards and draws 1 and 2 again. In the Left cases, Left on
    // slide 1 moves back over the start, and with 0 and 3 hidden the next slide drawn is 2.
    const Case cases[] = {
        {"repeat with the first slide hidden", {false, true, true}, {}, deRepeatVistelo, false, {1, 2, 1, 2}},
        {"Left with first and last hidden", {false, true, true, false}, {}, deAutoRepeat, true, {1, 2}},
        {"Left, then a repeat answer", {false, true, true, false}, {}, deRepeatVistelo, true, {1, 2}},
        {"shuffled", {true, false, true}, {1, 0, 2}, deRepeatVistelo, false, {1, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        drawn_.clear();
        TVistelo& show = NewShow(static_cast<int>(c.shown.size()), 500);
        show.EndAction = c.action;
        show.StartImmediately = !c.left;
        // The shown flags index Pictures by storage index, so a case's vector must be no longer
        // than the show it builds.
        for (size_t i = 0; i < c.shown.size(); ++i)
            show.Pictures[i]->ShowImage = c.shown[i];
        if (!c.order.empty()) {
            // With RandomOrder and Order set, the play position differs from the stored index. In
            // the shuffled case, position 0 holds the hidden picture 1, so positions 1 and 2 are
            // drawn.
            show.RandomOrder = true;
            show.Order = c.order;
        }
        TShowForm& form = Start();
        RecordDrawnSlides(form);
        bool pressed = false;
        Run([&] { return drawn_.size() >= c.drawn.size(); }, 5000,
            [&] {
                // Every case answers any repeat question with Repeat at once.
                if (auto* question = ModalForm<TAskRepeatForm>())
                    question->RepeatButton->Click();
                // Left is sent only once, on the idle turn right after the first slide is drawn.
                if (c.left && !pressed && drawn_.size() == 1) {
                    pressed = true;
                    WORD left = VK_LEFT;
                    // FormKeyUp takes the key by reference, so it needs the named WORD.
                    form.Input->FormKeyUp(left, {});
                }
            });
        EXPECT_EQ(DrawnPositions(), c.drawn) << c.name;
        // None of the cases may close the window, whichever way the steps went.
        EXPECT_FALSE(form.Stepper.ExitRequested) << c.name;
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowEnd, RepeatOrNextWithSeveralShowsInTheFolderAsksAndPlaysTheNext)
{
    struct Case {
        bool nextLoads;
        std::string playing; // file name after the answer
        int loadQuestions;   // the repeat-or-load question after a next show that did not load
    };
    // With a real b.vsf, the Next answer loads b and its lime slide shows. With a b.vsf holding
    // only text, that load fails and one repeat-or-load question follows; its Repeat answer keeps
    // a.vsf and the red slide.
    const Case cases[] = {{true, "b.vsf", 0}, {false, "a.vsf", 1}};
    for (const Case& c : cases) {
        asked_ = 0;
        const std::string a = ShowFile("a", clRed, deRepeatOrNextVistelo);
        // Both branches leave two .vsf files in the folder, and the scan counts both whether or
        // not b loads.
        if (c.nextLoads)
            ShowFile("b", clLime, deExitImmediately);
        else
            std::ofstream((folder_ / "b.vsf").string()) << "no show";
        TShowForm& form = StartFile(a);
        ASSERT_EQ(Tools::CountStrNr(form.End->ShowFiles), 2);
        int nextQuestions = 0;
        int loadQuestions = 0;
        std::string nextWording;
        // The run ends once the next question has been answered and no end question of any kind is
        // open.
        Run([&] { return nextQuestions == 1 && ModalForm<TAskRepeatBaseForm>() == nullptr; }, 5000,
            [&] {
                // The next question is checked before the repeat-or-load one, and its Next button
                // is pressed every time it opens.
                if (auto* question = ModalForm<TAskRepeatNextForm>()) {
                    ++nextQuestions;
                    nextWording = question->QuestionLabel->Caption();
                    question->NextButton->Click();
                } else if (auto* load = ModalForm<TAskRepeatLoadForm>()) {
                    ++loadQuestions;
                    // Repeat is chosen here so that the failed load leaves a.vsf playing.
                    load->RepeatButton->Click();
                }
            });
        EXPECT_EQ(nextQuestions, 1) << c.nextLoads;
        EXPECT_NE(nextWording.find("die nächste Vistelo aus diesem Verzeichnise abspielen"), std::string::npos);
        EXPECT_EQ(loadQuestions, c.loadQuestions) << c.nextLoads;
        EXPECT_EQ(rtl::ExtractFileName(Setup::VisteloFilename), c.playing) << c.nextLoads;
        EXPECT_EQ(SlideColour(), c.nextLoads ? clLime : clRed) << c.nextLoads;
        delete ShowForm;
        ShowForm = nullptr;
        // b.vsf is removed so the next case can write its own kind of b; a.vsf is simply written
        // again by ShowFile.
        fs::remove(folder_ / "b.vsf");
    }
}

TEST_F(ShowEnd, EscapeAsksOnlyWhenManualExitsAskToo)
{
    struct Case {
        bool manualExitToo;
        TWhatToDoWhenVisteloEnds action;
        bool asks;
    };
    // A question follows Escape only when ManualExitToo is set and the end action itself is one
    // that asks, deRepeatVistelo here. Every other combination exits without a question.
    const Case cases[] = {
        {false, deRepeatVistelo, false},
        {true, deRepeatVistelo, true},
        {true, deAutoRepeat, false},
        {true, deExitImmediately, false},
    };
    for (const Case& c : cases) {
        asked_ = 0;
        wording_.clear();
        // Three slides of 1000 ms end at 3000 ms, after the 2500 ms run, so any question seen here
        // comes from the Escape and not from the show's end.
        TVistelo& show = NewShow(3, 1000);
        show.EndAction = c.action;
        show.ManualExitToo = c.manualExitToo;
        TShowForm& form = Start();
        bool pressed = false;
        bool openAfterKey = false;
        Run({}, 2500, [&] { // before the show's own end
            // The key is sent once, 300 ms in, while the first slide is on screen.
            if (!pressed && Elapsed() >= 300) {
                WORD escape = VK_ESCAPE;
                form.Input->FormKeyUp(escape, {});
                // The exit runs from its timer, outside the key handler.
                openAfterKey = !form.Stepper.ExitRequested && form.ModalResult == mrNone;
                pressed = true;
            }
            if (auto* question = ModalForm<TAskRepeatForm>()) {
                ++asked_;
                wording_ = question->QuestionLabel->Caption();
                goOnCaption_ = question->RepeatButton->Caption();
                // The Repeat button here reads as the "go on" choice, and after it the show
                // continues through at least three positions.
                question->RepeatButton->Click();
            }
        });
        EXPECT_TRUE(openAfterKey);
        EXPECT_EQ(asked_, c.asks ? 1 : 0) << int(c.action);
        EXPECT_EQ(form.Stepper.ExitRequested, !c.asks) << int(c.action);
        if (c.asks) {
            EXPECT_NE(wording_.find("Die Vistelo wurde gestoppt."), std::string::npos);
            EXPECT_EQ(goOnCaption_, "&Ja, weitermachen");
            EXPECT_GE(Positions().size(), 3u); // went on
        }
        delete ShowForm;
        ShowForm = nullptr;
    }
}

TEST_F(ShowEnd, NextShowOfTheFolderFollowsInOrderAndWraps)
{
    // All three files use deAutoLoadNextVistelo, so each show's end loads the next file of the
    // folder without a question.
    const std::string a = ShowFile("a", clRed, deAutoLoadNextVistelo);
    const std::string b = ShowFile("b", clLime, deAutoLoadNextVistelo);
    const std::string c = ShowFile("c", clBlue, deAutoLoadNextVistelo);
    TShowForm& form = StartFile(a);
    ASSERT_EQ(Tools::CountStrNr(form.End->ShowFiles), 3);
    std::vector<std::string> files;
    std::vector<TColor> colours;
    std::vector<std::uint32_t> times;
    Run({}, 1700, [&] {
        // An entry is recorded on the first idle turn and again on each turn where the playing
        // file name has changed.
        if (files.empty() || files.back() != Setup::VisteloFilename) {
            files.push_back(Setup::VisteloFilename);
            colours.push_back(SlideColour());
            times.push_back(Elapsed());
        }
    });
    // In this run a plays from 0, b from 500, c from 1000, and a again from 1500 ms after the list
    // wraps, all within 1700 ms.
    EXPECT_EQ(files, (std::vector<std::string>{a, b, c, a}));
    ASSERT_EQ(colours.size(), 4u);
    // The first colour, sampled on the very first idle turn, is left out; only the colours after
    // each load are compared.
    EXPECT_EQ(std::vector<TColor>(colours.begin() + 1, colours.end()), (std::vector<TColor>{clLime, clBlue, clRed}));
    // Each show's slide stays for its whole pause.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(static_cast<double>(times[i] - times[i - 1]), 500, 15) << i;
}

TEST_F(ShowEnd, NextShowWithOneShowInTheFolderRepeats)
{
    const std::string a = ShowFile("a", clRed, deAutoLoadNextVistelo);
    TShowForm& form = StartFile(a);
    // End is scripted in case a next question opened. asked_ stays 0 because with a single file in
    // the folder the show repeats without asking.
    Run({}, 1700, Answer<TAskRepeatNextForm>([](TAskRepeatNextForm& q) { return q.EndButton; }));
    EXPECT_EQ(Setup::VisteloFilename, a);
    EXPECT_EQ(asked_, 0);
    EXPECT_FALSE(form.Stepper.ExitRequested);
}

TEST_F(ShowEnd, ANextShowThatDoesNotLoadAsksToRepeatOrLoadAndKeepsTheShow)
{
    const std::string a = ShowFile("a", clRed, deAutoLoadNextVistelo);
    // A b.vsf of plain text is counted by the folder scan, but loading it fails.
    std::ofstream((folder_ / "b.vsf").string()) << "no show";
    TShowForm& form = StartFile(a);
    // Repeat answers every repeat-or-load question. The question may come more than once in 5000
    // ms, which is why the check below uses at least one.
    Run({}, 5000, Answer<TAskRepeatLoadForm>([](TAskRepeatLoadForm& q) { return q.RepeatButton; }));
    EXPECT_GE(asked_, 1);
    EXPECT_EQ(Setup::VisteloFilename, a);
    // The count stays 1: the failed load did not replace the pictures of the show already playing.
    ASSERT_EQ(form.Stepper.Show->Count, 1); // the show playing is intact
    EXPECT_EQ(SlideColour(), clRed);
    EXPECT_FALSE(form.Stepper.ExitRequested);
}

TEST_F(ShowEnd, LoadingAnotherShowFromTheQuestionPlaysIt)
{
    const std::string a = ShowFile("a", clRed, deRepeatOrLoadVistelo);
    fs::create_directories(folder_ / "other");
    // The other show lies in a subfolder, so choosing it moves the folder scan to that subfolder.
    const std::string other = ShowFile("other/o", clBlue, deExitImmediately);
    TShowForm& form = StartFile(a);
    // The scripted dialog answers are used in order: the first Load press gets mrCancel and the
    // question opens again, and the second gets mrOk with the path of other.
    ui::ScriptAnswer(mrCancel);    // the first file choice is cancelled: the question stays
    ui::ScriptAnswer(mrOk, other); // the second one chooses a show
    int presses = 0;
    Run({}, 5000, [&] {
        if (auto* question = ModalForm<TAskRepeatLoadForm>()) {
            ++presses;
            question->LoadButton->Click();
        }
    });
    // Two presses: one for the cancelled choice and one for the file actually chosen.
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(Setup::VisteloFilename, other);
    // After the new show loads, index 0 of the scanned list is that show.
    EXPECT_EQ(Tools::GetStrNr(form.End->ShowFiles, 0), other); // the folder of the new show
    // other was written with deExitImmediately, so it closes after its one slide.
    EXPECT_TRUE(form.Stepper.ExitRequested);                   // which then ended by itself
}

TEST_F(ShowEnd, TheLogoShowsOnlyWhenTheShowAsksForIt)
{
    struct Case {
        TLogo logo;
        std::int32_t pause;
        bool fromObject;
        int shownWidth; // 0: no logo window
        int shownHeight;
    };
    // A logo window appears only when its pause is over zero. With fromObject set, only lUserLogo
    // shows. The user logo is the 20×10 picture written below; lStdLogo without fromObject draws a
    // 480×270 picture from STANDARD_LOGO_FOLDER.
    const Case cases[] = {
        {lNoLogo, 5000, false, 0, 0},      {lUserLogo, 0, false, 0, 0},
        {lStdLogo, 5000, true, 0, 0}, // a show object asks for its user logo only
        {lUserLogo, 3000, true, 20, 10},   {lUserLogo, 3000, false, 20, 10},
        {lStdLogo, 3000, false, 480, 270}, // the logo the build draws beside the programs
    };
    // The picture is written once before the loop, since every case's LogoFilename points at it.
    Picture("logo.bmp", clYellow, 20, 10);
    // HomeDir is set for the standard logo case and is not restored within this test.
    Setup::HomeDir = STANDARD_LOGO_FOLDER;
    for (const Case& c : cases) {
        TVistelo& show = NewShow(1);
        show.Logo = c.logo;
        show.LogoPause = c.pause;
        show.LogoFilename = "logo.bmp"; // beside the show file
        int shownWidth = 0;
        int shownHeight = 0;
        std::uint32_t shownFor = 0;
        // Real ticks from GetTickCount are used, not the fake clock, because VisteloLogo returns
        // only after its modal window has run its own idle turns.
        const std::uint32_t start = GetTickCount();
        // Each idle turn with the logo open overwrites the size and the time, so shownFor ends up
        // as the time of the last turn that saw the logo.
        Application->OnIdle = [&](TObject*, bool&) {
            if (auto* logo = ModalForm<TLogoForm>()) {
                shownWidth = logo->LogoImage->Picture().Width();
                shownHeight = logo->LogoImage->Picture().Height();
                shownFor = GetTickCount() - start;
            }
        };
        // The show file path only fixes the folder beside which logo.bmp is looked up.
        Form().End->VisteloLogo(&show, (folder_ / "show.vsf").string(), c.fromObject);
        // OnIdle is cleared before the locals it captured go out of scope.
        Application->OnIdle = nullptr;
        EXPECT_EQ(shownWidth, c.shownWidth) << int(c.logo) << " " << c.pause << " " << c.fromObject;
        EXPECT_EQ(shownHeight, c.shownHeight) << int(c.logo) << " " << c.pause << " " << c.fromObject;
        if (c.shownWidth != 0) { // for the show's logo pause
            // With a pause of 3000 ms, the last sighting of the logo must fall between 2750 and
            // 3000 ms.
            EXPECT_GE(shownFor, static_cast<std::uint32_t>(c.pause) - 250) << c.pause;
            EXPECT_LE(shownFor, static_cast<std::uint32_t>(c.pause)) << c.pause;
        }
        delete ShowForm;
        ShowForm = nullptr;
    }
}

} // namespace
