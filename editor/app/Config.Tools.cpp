// The main window's commands that open the editor's tools.

#include "editor/app/Config.h"
#include "editor/app/ToolHooks.h"
#include "platform/ui/Dialogs.h"

namespace {

void NotAvailable(const std::string& what) { ui::ShowMessage(what + " ist noch nicht verfügbar."); }

} // namespace

std::vector<std::string> TAAForm::ToolFingerprint() const
{
    std::vector<std::string> fields;
    for (int i = 0; i < PicCount(); ++i) {
        const TPicInfoObject* picture = GetPicInfoObject(i);
        fields.insert(fields.end(), {picture->FileName, picture->Sound, picture->Comments});
    }
    return fields;
}

// The tools change pictures in place (a new file, a recorded sound, a
// comment): whatever they changed marks the show.
void TAAForm::RunPictureTool(const std::function<void()>& Tool)
{
    const std::vector<std::string> before = ToolFingerprint();
    Tool();
    if (ToolFingerprint() != before)
        MarkModified();
}

void TAAForm::EditPictureClick(TObject*)
{
    const int index = PicItemIndex();
    if (index < 0) {
        ui::ShowMessage("Sie müssen EIN Bild markieren, um es bearbeiten zu können.");
        return;
    }
    if (!ToolHooks::EditPicture()) {
        NotAvailable("Die Bildbearbeitung");
        return;
    }
    bool edited = false;
    RunPictureTool([&] { edited = ToolHooks::EditPicture()(*GetPicInfoObject(index)); });
    if (edited) {
        UpdateListItem(index);
        PicListBoxClick(nullptr);
    }
}

void TAAForm::PrintPictureClick(TObject*)
{
    const int index = PicItemIndex();
    if (index < 0) {
        ui::ShowMessage("Sie müssen EIN Bild markieren, um diese Operation ausführen zu können.");
        return;
    }
    if (!ToolHooks::PrintPicture()) {
        NotAvailable("Das Drucken");
        return;
    }
    ToolHooks::PrintPicture()(*GetPicInfoObject(index));
}

void TAAForm::ScannerImportClick(TObject*)
{
    if (!ToolHooks::ScannerImport()) {
        NotAvailable("Der Import-Assistent");
        return;
    }
    ToolHooks::ScannerImport()(*this);
}

void TAAForm::HTMLAssistentClick(TObject*)
{
    if (!ToolHooks::HTMLAssistent()) {
        NotAvailable("Der HTML-Assistent");
        return;
    }
    ToolHooks::HTMLAssistent()(*this);
}

void TAAForm::ConvertAssistentClick(TObject*)
{
    if (!ToolHooks::ConvertAssistent()) {
        NotAvailable("Der Konvertierungs-Assistent");
        return;
    }
    RunPictureTool([this] { ToolHooks::ConvertAssistent()(*this); });
    UpdateAllListItems();
}

void TAAForm::CDAssistentClick(TObject* Sender)
{
    if (!ToolHooks::CDAssistent()) {
        NotAvailable("Der Zusammenstellungs-Assistent");
        return;
    }
    ToolHooks::CDAssistent()(*this);
    UpdateAllListItems();
    PicListBoxClick(Sender);
}

void TAAForm::SoundAssistentClick(TObject* Sender)
{
    if (!ToolHooks::SoundAssistent()) {
        NotAvailable("Der Sound-Assistent");
        return;
    }
    RunPictureTool([this] { ToolHooks::SoundAssistent()(*this); });
    PicListBoxClick(Sender);
}
