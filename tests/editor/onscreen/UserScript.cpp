// A user's script of keys and clicks, each waited for.

#include "tests/editor/onscreen/UserScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <utility>

#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "tests/editor/onscreen/Onscreen.h"

namespace onscreen {

namespace {

using Clock = std::chrono::steady_clock;

// A machine busy with other builds is slow; a result that has not come by
// then will not come.
constexpr auto ResultLimit = std::chrono::seconds(15);

} // namespace

std::vector<std::function<bool()>> ScriptSteps(const std::vector<TUserStep>& script, bool& failed)
{
    std::vector<std::function<bool()>> steps;
    for (const TUserStep& step : script) {
        steps.push_back([&step, &failed] {
            if (!failed)
                step.Act();
            return true;
        });
        steps.push_back([&step, &failed, since = std::optional<Clock::time_point>()]() mutable {
            if (failed || step.Shows())
                return true;
            if (!since)
                since = Clock::now();
            if (Clock::now() - *since < ResultLimit)
                return false;
            ADD_FAILURE() << "after \"" << step.Does << "\": " << step.Seen();
            failed = true;
            return true;
        });
    }
    return steps;
}

std::function<bool()> TabInto(std::function<TWinControl*()> control, bool& failed)
{
    struct TState {
        bool left = false;
        int presses = 0;
        HWND pressedFrom = nullptr;
        Clock::time_point pressedAt;
    };
    return [control = std::move(control), &failed, state = TState{}]() mutable {
        if (failed)
            return true;
        TWinControl* target = control();
        if (!state.left) {
            if (target->Focused()) {
                if (state.presses++ == 0)
                    PressWithShift("Tab");
                return false;
            }
            state.left = true;
            state.presses = 0;
        }
        if (target->Focused())
            return true;
        // The next Tab once the last one moved the focus (or went astray).
        if (state.presses > 0 && ui::GetFocus() == state.pressedFrom && Clock::now() - state.pressedAt < ResultLimit)
            return false;
        if (++state.presses > 40) {
            ADD_FAILURE() << "Tab does not lead into the " << target->ClassName();
            failed = true;
            return true;
        }
        state.pressedFrom = ui::GetFocus();
        state.pressedAt = Clock::now();
        PressKey("Tab");
        return false;
    };
}

bool RunScript(const std::function<void()>& open, std::vector<std::function<bool()>> steps, const bool& failed,
               std::function<void()> afterFailure)
{
    // After a failure the steps end at once, and the windows that wait for
    // a user (messages and file windows too) are closed.
    TSteps* running = nullptr;
    for (auto& step : steps)
        step = [&running, &failed, &afterFailure, step = std::move(step)] {
            if (!failed)
                return step();
            if (afterFailure)
                std::exchange(afterFailure, nullptr)();
            running->Fail();
            return false;
        };
    TSteps run(std::move(steps));
    running = &run;
    TTimer guard(nullptr);
    guard.SetInterval(200);
    guard.OnTimer = [&](TObject*) {
        if (!run.Finished())
            return;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (TCustomForm* form = Screen->Forms(i); form->Showing() && form->Modal())
                form->ModalResult = mrCancel;
    };
    guard.SetEnabled(true);
    if (open)
        open();
    return RunUntil([&] { return run.Finished() || failed; }, 5 * 60000) && !failed;
}

} // namespace onscreen
