// The program's side: where controls lie on the screen, and its loop turned
// until something came about.

#include "tests/editor/onscreen/Onscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"

namespace onscreen {

TPoint ScreenPointOf(TControl* control, TPoint client) { return control->ClientToScreen(client); }

TPoint CentreOf(TControl* control) { return ScreenPointOf(control, {control->Width() / 2, control->Height() / 2}); }

bool Holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::function<bool()> EnterUntilTheFileWindowGoes(const std::string& names, const std::string& shot)
{
    using Clock = std::chrono::steady_clock;
    // pressed starts at the clock's zero, so the screenshot is kept only before the first Enter;
    // later Enters follow at least 5 s apart, while the name edit still holds the names.
    return [names, shot, pressed = Clock::time_point{}]() mutable {
        const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
        if (!shown.Shown)
            return true;
        if (Holds(shown.Edits, names) && Clock::now() - pressed > std::chrono::seconds(5)) {
            if (pressed == Clock::time_point{})
                KeepScreenshot(shot);
            PressKey("Return");
            pressed = Clock::now();
        }
        return false;
    };
}

bool RunUntil(const std::function<bool()>& condition, int limitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // Messages are handled and the condition asked every 20 ms; after the limit they are handled
    // once more and asked a last time, so a condition met during the final sleep still counts.
    while (std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Application->ProcessMessages();
    return condition();
}

// Held through a shared_ptr because the watch callback keeps its own copy and can outlive the
// TSteps object; the destructor only marks it Ended.
struct TSteps::TState {
    using Clock = std::chrono::steady_clock;
    static constexpr auto StepLimit = std::chrono::minutes(1);

    std::vector<std::function<bool()>> Steps;
    std::size_t Next = 0;
    // Set at construction, so the first step's minute counts from when the steps were made.
    Clock::time_point StepBegan = Clock::now();
    bool Failed = false;
    bool Ended = false;

    // True ends the watch.
    bool Tick()
    {
        // The checks run in order: ended stops the watch; a failure closes one waiting window per
        // tick and keeps the watch going; once every step is done the watch stops.
        if (Ended)
            return true;
        if (Failed) {
            CloseWhatWaitsForAUser();
            return false;
        }
        if (Next >= Steps.size())
            return true;
        if (Steps[Next]()) {
            ++Next;
            StepBegan = Clock::now();
        } else if (Clock::now() - StepBegan > StepLimit) {
            ADD_FAILURE() << "step " << Next + 1 << " did not come about within a minute";
            Failed = true;
        }
        return false;
    }

    static void CloseWhatWaitsForAUser()
    {
        // A toolkit dialog is cancelled before any modal form of the program, one window per tick.
        if (ui::test::ShownToolkitDialog().Shown)
            ui::test::CancelToolkitDialog();
        else if (TCustomForm* form = Screen->ActiveForm(); form && form->Modal())
            form->ModalResult = mrCancel;
    }
};

// The toolkit's timer turns in every loop, the toolkit's windows' too.
TSteps::TSteps(std::vector<std::function<bool()>> steps) : state_(std::make_shared<TState>(TState{std::move(steps)}))
{
    ui::test::WatchToolkitDialog([state = state_] { return state->Tick(); });
}

TSteps::~TSteps() { state_->Ended = true; }

bool TSteps::Finished() const { return !state_->Failed && state_->Next >= state_->Steps.size(); }

void TSteps::Fail() { state_->Failed = true; }

bool TSteps::RunToTheEnd()
{
    // Waits up to two minutes for a failure or the last step; the result is false after a failure
    // or a timeout.
    RunUntil([this] { return state_->Failed || Finished(); }, 2 * 60000);
    return Finished();
}

} // namespace onscreen
