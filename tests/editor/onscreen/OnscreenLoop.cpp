// The program's side: where controls lie on the screen, and its loop turned
// until something came about.

#include "tests/editor/onscreen/Onscreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

namespace onscreen {

TPoint ScreenPointOf(TControl* control, TPoint client) { return control->ClientToScreen(client); }

TPoint CentreOf(TControl* control) { return ScreenPointOf(control, {control->Width() / 2, control->Height() / 2}); }

bool RunUntil(const std::function<bool()>& condition, int limitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Application->ProcessMessages();
    return condition();
}

TSteps::TSteps(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)), timer_(new TTimer(nullptr))
{
    timer_->SetInterval(50);
    timer_->OnTimer = [this](TObject*) { Tick(); };
    timer_->SetEnabled(true);
}

TSteps::~TSteps() { delete timer_; }

void TSteps::Tick()
{
    if (Finished())
        return timer_->SetEnabled(false);
    if (steps_[next_]()) {
        ++next_;
        stepBegan_ = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - stepBegan_ > std::chrono::minutes(1)) {
        ADD_FAILURE() << "step " << next_ + 1 << " did not come about within a minute";
        next_ = steps_.size();
    }
}

} // namespace onscreen
