/*
 * Asks whether a document's changes should be saved and turns the answer into go on or stop; any
 * result but Ja or Nein, such as closing the box, counts as cancel.
 */
#include "editor/app/ChangesQuestion.h"

#include "platform/rtl/Files.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace ChangesQuestion {

bool AskToSave(const std::string& FileName, const std::function<bool()>& Save)
{
    const std::string question = "Änderungen an \"" + rtl::ExtractFileName(FileName) + "\" speichern?";
    switch (ui::MessageDlg(question, mtConfirmation, {mbYes, mbNo, mbCancel}, 0)) {
    case mrYes: return Save();
    case mrNo: return true;
    default: return false;
    }
}

} // namespace ChangesQuestion
