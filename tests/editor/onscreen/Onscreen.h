#pragma once

// The editor's windows in this very process on a private X server with a
// window manager, driven as a user drives them: the pointer and the keys go
// through the X server, and what the windows show is read from the screen
// and the toolkit's widgets. The server and the window manager start before
// the first test, in the environment of a user without a language setting
// (LANG=C). Include it before XvfbSession.h (Xlib defines macros).

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"

class TControl;

namespace onscreen {

// False where Xvfb or the window manager is missing (the tests skip then).
bool Available();

// The X server's keys by their names ("Escape", "Return", "Right", "s").
void PressKey(const std::string& key, bool ctrl = false);
// Shift held around the key ("Tab": back through the tab order).
void PressWithShift(const std::string& key);
// Alt held around the key of a symbol ("t", "odiaeresis"). A symbol the
// server's keyboard lacks is put on a spare key for the press, as a German
// keyboard has "ö" on a key of its own.
void PressWithAlt(const std::string& symbol);
// Types ASCII text key by key, with Shift where the keyboard needs it.
void TypeText(const std::string& text);
void MovePointer(TPoint screen);
// A click of the left button, with Ctrl held when ctrl is set.
void Click(TPoint screen, bool ctrl = false);
// The left button pressed at the first point, the pointer moved through the
// others with the button held, and released at the last.
void Drag(const std::vector<TPoint>& path);
// Two clicks of the left button 60 ms apart, as a user double-clicks.
void DoubleClick(TPoint screen);
// The screen point of a client point of the control.
TPoint ScreenPointOf(TControl* control, TPoint client);
// The centre of the control on the screen.
TPoint CentreOf(TControl* control);
// The colour of a pixel of the screen.
TColor ScreenColor(TPoint screen);
// The colours of the screen's pixels in a rectangle, row by row.
std::vector<TColor> ScreenPixels(const TRect& screen);
// The keys that type the ASCII text, by their names for PressKeysQuickly.
std::vector<std::string> KeysOf(const std::string& text);
// The keys by their names, struck 10 ms apart as a fast typist strikes
// them: the X server keeps the pace, however slow the test program is. A
// modifier named before a "+" is held around its key ("Alt+w").
void PressKeysQuickly(const std::vector<std::string>& keys);
// While it lives the window manager stands still (stopped by SIGSTOP), as
// a busy one does: it maps, focuses and frames no window until it goes on.
class TStoppedWindowManager {
public:
    TStoppedWindowManager();
    ~TStoppedWindowManager();
    TStoppedWindowManager(const TStoppedWindowManager&) = delete;
    TStoppedWindowManager& operator=(const TStoppedWindowManager&) = delete;
};

// Writes the screen into the folder VISTELO_ONSCREEN_SHOTS names, if any,
// for a person to look at.
void KeepScreenshot(const std::string& name);

// Whether the texts hold the text.
bool Holds(const std::vector<std::string>& texts, const std::string& text);

// A step that presses Enter in the toolkit's file or folder window whose
// name edit holds the names (after a screenshot of it under the name shot),
// and is done when no toolkit window shows any more. Enter is pressed again
// after a while, as a user would whose Enter went to the completion list;
// any other window (a message that a file is missing) stays, and the test
// fails.
std::function<bool()> EnterUntilTheFileWindowGoes(const std::string& names, const std::string& shot);

// Lets the program handle its messages until the condition holds; false
// when it does not within the limit (a minute: a busy machine is slow).
bool RunUntil(const std::function<bool()>& condition, int limitMs = 60000);

// Steps run one after the other, also inside a modal window of the program
// or of the toolkit (a file or font window runs its own loop): each is
// asked every 100 ms until it says it is done. A step that is not done
// within a minute (a busy machine is slow, never that slow) fails the test,
// and the steps end; from then on every window that shows above the test's
// own (the toolkit's windows and messages, the program's modal windows) is
// closed as cancelled, so that nothing waits for a user.
class TSteps {
public:
    explicit TSteps(std::vector<std::function<bool()>> steps);
    ~TSteps();
    TSteps(const TSteps&) = delete;
    TSteps& operator=(const TSteps&) = delete;
    // Every step came about.
    bool Finished() const;
    // Ends the steps as failed now (the failure is told already): every
    // window that waits for a user is closed from then on.
    void Fail();
    // Lets the program handle its messages until the steps have ended (a
    // last step may wait for a window to go after the call that showed it
    // returned); true when every step came about.
    bool RunToTheEnd();

private:
    struct TState;
    std::shared_ptr<TState> state_;
};

} // namespace onscreen
