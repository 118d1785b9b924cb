#pragma once

// The test side's view of how the toolkit lays out the texts of controls:
// for each text a control shows (a caption, a group box's title, a tab, a
// status panel), the room the whole text takes as the toolkit draws it and
// the room the control gives it; and the part of a container that its
// children may cover. Layout tests read forms through these calls only.

#include <string>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace ui::test {

struct TShownText {
    // What shows the text: "caption", "title", "tab 2", "panel 1".
    std::string Part;
    // As the program set it, accelerator marks included.
    std::string Text;
    // In the control's client coordinates: where the whole text, with the
    // box, icon and margins that go with it, would be drawn, and where the
    // control lets it be seen.
    TRect Needed;
    TRect Room;

    bool Fits() const
    {
        return Needed.Left >= Room.Left && Needed.Top >= Room.Top && Needed.Right <= Room.Right &&
            Needed.Bottom <= Room.Bottom;
    }
};

// The texts the control shows itself (not those of its children). A
// control whose window or widget is not made yet shows none.
std::vector<TShownText> ShownTexts(TControl* control);

// The part of the control's client area its children may cover: all of it,
// but a group box's below its caption and inside its frame.
TRect ChildRoom(TWinControl* control);

// The platform's message box for the request, laid out as it would show
// (and taken off the screen again): its message and its buttons in the
// box's client coordinates, and the "window" itself on the screen's
// available area.
std::vector<TShownText> MessageWindowTexts(const TDialogRequest& Request, backend::TMessageIcon Icon);

} // namespace ui::test
