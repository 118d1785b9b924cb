// The main window's commands that open the editor's tools.

#include "editor/app/Config.h"
#include "editor/app/EditorHost.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/ui/Dialogs.h"

namespace {

// The message for a tool whose hook is not set, e.g. "Das Drucken ist noch nicht verfügbar."
void NotAvailable(const std::string& what) { ui::ShowMessage(what + " ist noch nicht verfügbar."); }

} // namespace

// --- what the tools see of the window ---

void TAAForm::ClearShowCopy() { Document->Clear(); }

// Lets a tool batch its list changes into one update. Each call needs a matching EndListUpdate.
void TAAForm::BeginListUpdate() { PicListBox->Items().BeginUpdate(); }

void TAAForm::EndListUpdate() { PicListBox->Items().EndUpdate(); }

// --- the commands ---

std::vector<std::string> TAAForm::ToolFingerprint() const
{
    // Three strings per picture, in list order: file name, sound, comments. Two pictures give six
    // fields, so an added or removed picture also changes the result through its length.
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
    // Only those three fields are compared. A tool that changes nothing else leaves the show
    // unmarked.
    const std::vector<std::string> before = ToolFingerprint();
    Tool();
    if (ToolFingerprint() != before)
        MarkModified();
}

void TAAForm::EditPictureClick(TObject*)
{
    // With several pictures selected this is the focused item, not a selected one.
    const int index = PicItemIndex();
    if (index < 0) {
        ui::ShowMessage("Sie müssen EIN Bild markieren, um es bearbeiten zu können.");
        return;
    }
    if (!EditorHost::Tools().EditPicture) {
        NotAvailable("Die Bildbearbeitung");
        return;
    }
    bool edited = false;
    RunPictureTool([&] { edited = EditorHost::Tools().EditPicture(*GetPicInfoObject(index)); });
    // The row and the panel are refreshed only when the editor reports an edit.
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
    if (!EditorHost::Tools().PrintPicture) {
        NotAvailable("Das Drucken");
        return;
    }
    EditorHost::Tools().PrintPicture(*GetPicInfoObject(index));
}

void TAAForm::ScannerImportClick(TObject*)
{
    if (!EditorHost::Tools().ScannerImport) {
        NotAvailable("Der Import-Assistent");
        return;
    }
    EditorHost::Tools().ScannerImport(*this);
}

void TAAForm::HTMLAssistentClick(TObject*)
{
    if (!EditorHost::Tools().HTMLAssistent) {
        NotAvailable("Der HTML-Assistent");
        return;
    }
    EditorHost::Tools().HTMLAssistent(*this);
}

void TAAForm::ConvertAssistentClick(TObject*)
{
    if (!EditorHost::Tools().ConvertAssistent) {
        NotAvailable("Der Konvertierungs-Assistent");
        return;
    }
    RunPictureTool([this] { EditorHost::Tools().ConvertAssistent(*this); });
    // Every row is rewritten, since a converted picture may carry a new file name that the row
    // text shows.
    UpdateAllListItems();
}

void TAAForm::CDAssistentClick(TObject* Sender)
{
    if (!EditorHost::Tools().CDAssistent) {
        NotAvailable("Der Zusammenstellungs-Assistent");
        return;
    }
    EditorHost::Tools().CDAssistent(*this);
    // Rows and panel are redrawn after the tool, whatever it changed.
    UpdateAllListItems();
    PicListBoxClick(Sender);
}

void TAAForm::SoundAssistentClick(TObject* Sender)
{
    if (!EditorHost::Tools().SoundAssistent) {
        NotAvailable("Der Sound-Assistent");
        return;
    }
    RunPictureTool([this] { EditorHost::Tools().SoundAssistent(*this); });
    // The panel is refreshed so that a new sound of the selected picture shows.
    PicListBoxClick(Sender);
}
