// The open show as a show object: saving it, playing it and sorting it. The
// list is copied into Document for each of these and Document is emptied
// right afterwards.

#include "editor/app/Config.h"

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "editor/app/ChangesQuestion.h"
#include "editor/app/VisteloManager.h"
#include "editor/app/VisteloSetup.h"
#include "platform/rtl/Files.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

namespace {

constexpr const char* NoPicturesToStart =
    "Sie müssen mindestens 1 Bild in der Liste haben, um eine Vistelo starten zu können.";

} // namespace

// Returns false on an empty list and then leaves Document as it is. Otherwise Document holds one
// entry per list item, in list order. Every caller empties Document afterwards, so the list stays
// the only lasting holder of the pictures.
bool TAAForm::BuildShowFromList()
{
    if (PicCount() == 0)
        return false;
    // Emptied first: an entry left over from an earlier build would otherwise be doubled.
    Document->Clear();
    for (int i = 0; i < PicCount(); ++i)
        Document->AddDia(*GetPicInfoObject(i));
    Document->CurrentIndex = -1;
    return true;
}

bool TAAForm::SaveDocumentAs(const std::string& FileName)
{
    std::string reason;
    const bool saved = Document->SaveToFile(FileName, &reason);
    // Emptied whether or not the write worked. The list still holds every picture.
    Document->Clear();
    if (!saved) {
        ui::MessageDlg(reason, mtError, {mbOK}, 0);
        return false;
    }
    // Only a successful write clears Document's Modified flag and drops the recovery copy. A
    // failed one shows the reason and changes neither.
    Document->Modified = false;
    Recovery.Discard();
    return true;
}

bool TAAForm::SaveShow()
{
    // An untitled show has no file to write to, so it goes through the dialog.
    if (UntitledShow)
        return SaveShowAs();
    BuildShowFromList();
    return SaveDocumentAs(Setup::VisteloFilename);
}

bool TAAForm::SaveShowAs()
{
    SaveVisteloDialog->InitialDir = VisteloSetup::VisteloDir;
    if (!SaveVisteloDialog->Execute())
        return false;
    BuildShowFromList();
    // The name is set before the write, so the caption and Setup::VisteloFilename already name the
    // chosen file when the write fails.
    SetShowFileName(SaveVisteloDialog->FileName);
    VisteloSetup::VisteloDir = rtl::ExtractFilePath(SaveVisteloDialog->FileName);
    return SaveDocumentAs(Setup::VisteloFilename);
}

void TAAForm::SaveVisteloClick(TObject*) { SaveShow(); }

void TAAForm::SaveVisteloAsClick(TObject*) { SaveShowAs(); }

bool TAAForm::QuerySaveChanges()
{
    // True when nothing changed. Otherwise ChangesQuestion decides, with SaveShow as its save
    // action.
    return !Modified() || ChangesQuestion::AskToSave(ShowFileName, [this] { return SaveShow(); });
}

void TAAForm::StartAt(std::int32_t StartIndex)
{
    if (!BuildShowFromList()) {
        ui::ShowMessage(NoPicturesToStart);
        return;
    }
    VisteloSetup::WritePlayerIni(Setup::HomeDir + VisteloSetup::PlayerIniName);
    // Document is emptied even when the player throws.
    try {
        PlayShow(*Document, StartIndex);
    } catch (...) {
        Document->Clear();
        throw;
    }
    Document->Clear();
}

void TAAForm::StartVisteloClick(TObject*) { StartAt(-1); }

void TAAForm::StartVisteloAtClick(TObject*)
{
    if (PicItemIndex() == -1 || PicSelCount() != 1) {
        ui::ShowMessage("Wählen Sie EIN Bild aus, ab dem die Vistelo gestartet werden soll.");
        return;
    }
    StartAt(PicItemIndex());
}

// Sorts the copy in Document, then FillListFromShow moves the sorted entries into the list. The
// show is marked only when some position changed its file: sorting the already ordered pair a, b
// leaves it unmarked.
void TAAForm::Sort(std::int32_t (*Comparer)(const TPicInfoObject&, const TPicInfoObject&))
{
    if (BuildShowFromList()) {
        // Names taken before the list is refilled, since the refill replaces every item.
        std::vector<std::string> before;
        for (int i = 0; i < PicCount(); ++i)
            before.push_back(GetPicInfoObject(i)->FileName);
        Document->Sort(Comparer);
        FillListFromShow();
        UpdateAllListItems();
        for (int i = 0; i < PicCount(); ++i)
            if (GetPicInfoObject(i)->FileName != before[static_cast<size_t>(i)])
                MarkModified();
    }
    Document->Clear();
}

void TAAForm::SortNameUpClick(TObject*) { Sort(&TVistelo::CompareNameUp); }
void TAAForm::SortNameDownClick(TObject*) { Sort(&TVistelo::CompareNameDown); }
void TAAForm::SortExtUpClick(TObject*) { Sort(&TVistelo::CompareExtUp); }
void TAAForm::SortExtDownClick(TObject*) { Sort(&TVistelo::CompareExtDown); }

void TAAForm::VisteloManager1Click(TObject*)
{
    // The manager window is destroyed when ShowModal returns.
    std::unique_ptr<TVisteloManagerForm> manager = std::make_unique<TVisteloManagerForm>(Application);
    manager->ShowModal();
}
