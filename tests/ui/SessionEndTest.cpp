// The end of the session in a program that watches for it: each of SIGTERM,
// SIGHUP and SIGINT runs the program's end once, on the main thread, also
// while a message box of the toolkit waits (which closes as cancelled), and
// from then on nothing more is asked.

#include "platform/ui/SessionEnd.h"

#include "platform/ui/Backend.h"
#include "tests/ui/UiFixture.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

class SessionEndTest : public UiTest {
protected:
    void TearDown() override
    {
        ui::ResetSessionEndForTests();
        UiTest::TearDown();
    }

    // Turns the loop until the end ran (or 20 s passed).
    bool EndRuns()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ends_ == 0 && std::chrono::steady_clock::now() < until) {
            Turn();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ends_ > 0;
    }

    void Watch()
    {
        ui::EndWithSession([this] {
            ++ends_;
            onMainThread_ = std::this_thread::get_id() == mainThread_;
        });
    }

    int ends_ = 0;
    bool onMainThread_ = false;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

TEST_F(SessionEndTest, EachEndingSignalRunsTheEndOnceOnTheMainThreadAndDialogsAskNoMore)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        ends_ = 0;
        Watch();
        ASSERT_FALSE(ui::SessionEnding());
        ::raise(signal);
        ASSERT_TRUE(EndRuns()) << "the signal was not taken";
        EXPECT_TRUE(onMainThread_);
        EXPECT_TRUE(ui::SessionEnding());

        ui::ClearRecordedDialogs();
        ui::ScriptAnswer(mrYes);
        EXPECT_EQ(ui::MessageDlg("Änderungen speichern?", mtConfirmation, mbYesNoCancel, 0), mrCancel);
        EXPECT_TRUE(ui::RecordedDialogs().empty()) << "nobody is there to answer";
        ui::EndDialogScript();
        ui::BeginDialogScript();

        for (int turn = 0; turn < 20; ++turn)
            Turn();
        EXPECT_EQ(ends_, 1);
        ui::ResetSessionEndForTests();
    }
}

TEST_F(SessionEndTest, AMessageBoxThatWaitsClosesAsCancelled)
{
    Watch();
    ui::EndDialogScript();
    // Raised from inside the box's own loop, once it waits.
    ui::backend::PostToEveryLoop([] { ::raise(SIGTERM); });
    const int answer = ui::MessageBox(nullptr, "Weiter?", "Test", MB_YESNO | MB_ICONQUESTION);
    ui::BeginDialogScript();
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(EndRuns());
    EXPECT_EQ(ends_, 1);
}

// A program whose end hangs is not kept alive by its watch: the second
// signal ends it as if nothing watched. In a process of its own, which dies.
TEST(SessionEndSecondSignal, ASecondSignalEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                ui::EndWithSession([] {});
                ::raise(signal);
                std::fputs("survived the first\n", stderr);
                ::raise(signal);
                std::_Exit(0);
            },
            testing::KilledBySignal(signal), "survived the first");
    }
}

} // namespace
