#pragma once

// The end of the desktop session: the session manager, or a plain kill or
// Ctrl+C, asks a program to end with SIGTERM, SIGHUP or SIGINT. A program
// that watches for them ends as when its user closes it: its windows and
// dialogs close as by "Abbrechen" (questions are not asked: nobody is there
// to answer them), sounds stop, what it asked of the desktop (no screen
// saver while a show plays) is given back and its temporary files go.
// Without the watch the signals end the process at once.

#include <functional>

namespace ui {

// Starts the watch. OnEnd runs once on the main thread, in whatever loop
// runs there then (a message box's or a file dialog's too), after every
// dialog of the toolkit was closed; without it the application ends
// (Application->Terminate), which closes the modal forms. A second signal
// while the program ends ends the process at once. Call early in main; a
// second call only changes OnEnd.
void EndWithSession(std::function<void()> OnEnd = nullptr);

// Where the desktop's session manager lets programs take part in the end of
// the session (XSMP), OnQuery runs on the main thread when it announces the
// end: MayAsk says whether the program may ask its user now (it may show a
// question then, and the manager waits for it). OnQuery returns false to ask
// the manager not to end the session. The manager's order to end runs the
// end as a signal does (EndWithSession). Starts the toolkit; a second call
// only changes OnQuery.
void AskBeforeSessionEnd(std::function<bool(bool MayAsk)> OnQuery);

// True once the end was asked for: from then on message boxes and dialogs
// answer as cancelled at once, without showing.
bool SessionEnding();

// For tests: the signals end the process again, and nothing was asked.
void ResetSessionEndForTests();

} // namespace ui
