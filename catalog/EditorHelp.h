#pragma once

// The editor's help: the name of its help file and the help context numbers
// of the windows whose numbers the editor chooses itself. The book's table
// (help/Vistelo.hlp beside the programs) gives each number its page.

class TPageControl;

namespace EditorHelp {

inline constexpr char HelpFileName[] = "Vistelo.hlp";

// The pages of a tabbed dialog or assistant take their first number and the
// numbers after it, in page order.
inline constexpr int ShowOptionsPages = 101;      // six tabs
inline constexpr int MusicLinks = 110;            // the collection of music addresses
inline constexpr int PictureOptionsPages = 201;   // four tabs
inline constexpr int Placement = 210;             // placing pictures or the comment
inline constexpr int ProgramOptionsPages = 301;   // four tabs
inline constexpr int SoundAssistentPages = 601;   // four pages
inline constexpr int ConvertAssistentPages = 701; // five pages
inline constexpr int Rename = 1200;               // its questions have 1201 to 1203
inline constexpr int Catalog = 1300;

// Gives page i of Pages the help context First + i.
void NumberPages(TPageControl& Pages, int First);
// The help page of the page in front (the "Hilfe" buttons and F1 of the
// tabbed dialogs and the assistants).
void ShowActivePageHelp(const TPageControl& Pages);

} // namespace EditorHelp
