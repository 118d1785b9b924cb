// The main window and the end of the session: what the session manager
// asks before it ends the session, the copy of unsaved changes when the
// session ends without an answer, and the offer of that copy at the next
// start.

#include "editor/app/Config.h"

#include "catalog/PicInfoUnit.h"
#include "editor/app/ShowRecovery.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SessionEnd.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

std::string RestoreQuestion(const std::string& ShowFileName)
{
    return "Vistelo wurde beendet, ohne die Änderungen an „" + rtl::ExtractFileName(ShowFileName) +
        "“ zu speichern. Wiederherstellen?";
}

} // namespace

std::unique_ptr<TConfigVistelo> TAAForm::ShowCopy() const
{
    auto show = std::make_unique<TConfigVistelo>();
    show->AssignConfig(*Document);
    for (int i = 0; i < PicCount(); ++i)
        show->AddDia(*GetPicInfoObject(i));
    return show;
}

bool TAAForm::KeepForRecovery()
{
    try {
        Recovery.Write(*ShowCopy(), {ShowFileName, UntitledShow});
        return true;
    } catch (const std::exception& failure) {
        // Nobody is there to read a message box; the log is all there is.
        std::fprintf(stderr, "Vistelo: the unsaved show could not be kept: %s\n", failure.what());
        return false;
    }
}

bool TAAForm::OfferRecovery()
{
    for (ShowRecovery::TWaitingCopy& copy : ShowRecovery::ClaimWaitingCopies()) {
        auto show = std::make_unique<TConfigVistelo>();
        ShowRecovery::TOrigin origin;
        if (!copy.Read(*show, origin))
            continue; // not a copy of ours: left alone, and not offered
        const int answer = ui::MessageDlg(RestoreQuestion(origin.ShowFileName), mtConfirmation, {mbYes, mbNo}, 0);
        // A session that ends during the question answers nothing: the
        // copy waits for the next start.
        if (ui::SessionEnding())
            return false;
        if (answer != mrYes) {
            copy.Remove();
            continue;
        }
        TakeShow(std::move(show), origin.ShowFileName);
        UntitledShow = origin.Untitled;
        MarkModified();
        // The copy has done its work: from now on the open show is kept as
        // any other, and a new copy is written should the session end again.
        copy.Remove();
        return true;
    }
    return false;
}

bool TAAForm::SessionEndAnnounced(bool MayAsk)
{
    if (!Modified())
        return true;
    if (!MayAsk) {
        // Asked to be ready without asking the user: the copy is written
        // now, in case the end comes without another word.
        KeepForRecovery();
        return true;
    }
    if (!QuerySaveChanges())
        return false;
    // Still changed after the question: the user said not to save.
    declinedAtSessionEnd_ = Modified();
    return true;
}

void TAAForm::KeepUnsavedWork()
{
    if (Modified() && !declinedAtSessionEnd_)
        KeepForRecovery();
    else
        Recovery.Discard();
}

void TAAForm::SessionEnds()
{
    KeepUnsavedWork();
    // Closing as the user's close does, without its questions.
    SaveSplitterPositions();
    SaveAllSettings();
    Application->Terminate();
}
