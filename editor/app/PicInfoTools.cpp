/*
 * Two actions on one picture entry: opening its file with the program the system associates, and
 * printing it. Printing goes through the editor host's optional print hook and loads the file only
 * when no picture is passed in.
 */
#include "editor/app/PicInfoTools.h"

#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/VisteloNPics.h"
#include "editor/app/EditorHost.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ShellApi.h"

namespace PicInfoTools {

void OpenPicInfoInApplication(const TPicInfoObject& Entry)
{
    // An empty resolution falls back to the name as stored.
    const std::string resolved = PictureLoading::RelFileName(Entry.FileName, Setup::VisteloFilename);
    ui::ShellExecute(nullptr, "", resolved.empty() ? Entry.FileName : resolved, "", "", SW_SHOWNORMAL);
}

void PrintPicture(const TPicInfoObject& Entry, TPicture* Picture)
{
    if (!EditorHost::Tools().PrintLoadedPicture)
        return;
    if (Picture) {
        EditorHost::Tools().PrintLoadedPicture(*Picture);
        return;
    }
    TPicture loaded;
    if (PictureLoading::LoadPicture(Entry.FileName, Setup::VisteloFilename, loaded) != leOK || !loaded.Graphic()) {
        ui::ShowMessage("Fehler beim Laden des Bildes!");
        return;
    }
    EditorHost::Tools().PrintLoadedPicture(loaded);
}

} // namespace PicInfoTools
