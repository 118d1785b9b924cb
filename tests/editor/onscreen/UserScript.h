#pragma once

// A user's keys and clicks in a window, each followed by what must show
// before the next: the script's steps for onscreen::TSteps. A result that
// does not show within a while fails the test with what showed instead, and
// the steps after it are skipped.

#include <functional>
#include <string>
#include <vector>

class TWinControl;

namespace onscreen {

struct TUserStep {
    std::string Does;
    std::function<void()> Act;
    // True once the step's result shows.
    std::function<bool()> Shows;
    // What shows instead, for the failure.
    std::function<std::string()> Seen;
};

// The script's steps: act, then wait for the result. Failed is set on the
// first result that does not come.
std::vector<std::function<bool()>> ScriptSteps(const std::vector<TUserStep>& script, bool& failed);

// A step that presses Tab until the control has the keyboard, once the
// last press moved the focus; first Shift+Tab out of it when it has it, so
// that the keyboard really leads in. Too many presses fail.
std::function<bool()> TabInto(std::function<TWinControl*()> control, bool& failed);

// Runs the steps while open() shows the program's modal window (nullptr:
// the steps run in the main window). Once the steps have ended or failed,
// every modal window still shown is cancelled, so that nothing waits for a
// user; afterFailure runs first after a failure (a window that asks on
// closing closes without the question). False when a step failed or did not
// come about.
bool RunScript(const std::function<void()>& open, std::vector<std::function<bool()>> steps, const bool& failed,
               std::function<void()> afterFailure = nullptr);

} // namespace onscreen
