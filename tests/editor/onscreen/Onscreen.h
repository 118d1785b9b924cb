#pragma once

// The editor's windows in this very process on a private X server with a
// window manager, driven as a user drives them: the pointer and the keys go
// through the X server, and what the windows show is read from the screen
// and the toolkit's widgets. The server and the window manager start before
// the first test, in the environment of a user without a language setting
// (LANG=C). Include it before XvfbSession.h (Xlib defines macros).

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"

class TControl;
class TTimer;

namespace onscreen {

// False where Xvfb or the window manager is missing (the tests skip then).
bool Available();

// The X server's keys by their names ("Escape", "Return", "Right", "s").
void PressKey(const std::string& key, bool ctrl = false);
// Types ASCII text key by key, with Shift where the keyboard needs it.
void TypeText(const std::string& text);
void MovePointer(TPoint screen);
void Click(TPoint screen);
// The screen point of a client point of the control.
TPoint ScreenPointOf(TControl* control, TPoint client);
// The centre of the control on the screen.
TPoint CentreOf(TControl* control);
// The colour of a pixel of the screen.
TColor ScreenColor(TPoint screen);
// Writes the screen into the folder VISTELO_ONSCREEN_SHOTS names, if any,
// for a person to look at.
void KeepScreenshot(const std::string& name);

// Lets the program handle its messages until the condition holds; false
// when it does not within the limit (a minute: a busy machine is slow).
bool RunUntil(const std::function<bool()>& condition, int limitMs = 60000);

// Steps the program's own loop runs one after the other, also inside a
// modal window: each is asked every 50 ms until it says it is done. A step
// that is not done within a minute fails the test, and the steps end.
class TSteps {
public:
    explicit TSteps(std::vector<std::function<bool()>> steps);
    ~TSteps();
    TSteps(const TSteps&) = delete;
    TSteps& operator=(const TSteps&) = delete;
    bool Finished() const { return next_ >= steps_.size(); }

private:
    void Tick();

    std::vector<std::function<bool()>> steps_;
    std::size_t next_ = 0;
    std::chrono::steady_clock::time_point stepBegan_ = std::chrono::steady_clock::now();
    TTimer* timer_;
};

} // namespace onscreen
