#pragma once

// The programs' help: HTML pages shown in the desktop's web browser.
//
// A program names its help file as a file beside the programs, such as
// "<programs>/Vistelo.hlp". The pages of that help live in the folder "help"
// beside it, and the file of the same name inside that folder is the book's
// table: an ini file whose section "Seiten" names the contents page ("Inhalt")
// and whose section "Kontexte" names a page for each help context number
// ("1500=suchen.html"). Several numbers may share a page.

#include <string>

#include "platform/ui/Messages.h"

class TControl;

// The help commands the programs give.
constexpr UINT HELP_CONTEXT = 0x0001; // the page of the context number in Data
constexpr UINT HELP_QUIT = 0x0002;    // the program ends its help
constexpr UINT HELP_FINDER = 0x000B;  // the contents page, which leads to the index

namespace ui {

// Where a help file's pages and its table are.
std::string HelpFolder(const std::string& HelpFile);
std::string HelpTable(const std::string& HelpFile);

// A page looked up in a help book: its full path, or why there is none
// (a German sentence for the user).
struct THelpPage {
    std::string Path;
    std::string Problem;
};
THelpPage FindHelpContents(const std::string& HelpFile);
THelpPage FindHelpContext(const std::string& HelpFile, int Context);

// Hands the page to the desktop's web browser (xdg-open, started through
// ui::Launch, so tests see the start instead); a page that was not found,
// or a browser that cannot be started, is told to the user in a message box.
bool ShowHelpPage(const THelpPage& Page);

// The program's page of a context number, or its contents for 0.
bool ShowHelpContext(int Context);

// The context F1 asks for on a control: its own help context, else the
// nearest of its parents' (a tab sheet, the form); 0 when none has one.
int HelpContextOf(const TControl* Control);

// F1 on a control of a program that has help: the page of the control's
// context, or the contents when nothing on the way to its form has one.
// False when the program has no help file, so the key goes on as any key.
bool ShowHelpForControl(const TControl* Control);

} // namespace ui
