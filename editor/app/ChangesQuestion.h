#pragma once

// Before a changed document goes (its window closes, New, Open): the one
// question the editor asks for a show and the show-list manager for a list,
// and what each answer means.

#include <functional>
#include <string>

namespace ChangesQuestion {

// Asks "Änderungen an "<name>" speichern?" (the file's name without its
// folder) with Ja (Enter), Nein and Abbrechen (Esc). Ja runs Save. True when
// the caller may go on: Nein, or Ja with a save that worked; false after
// Abbrechen or a failed or cancelled save, so nothing is lost.
bool AskToSave(const std::string& FileName, const std::function<bool()>& Save);

} // namespace ChangesQuestion
