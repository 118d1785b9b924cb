// The picture editor's entry, saving, OK and cancel.

#include "editor/tools/VexaPaint.h"
#include "core/BitmapTools.h"
#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/VisteloNPics.h"
#include "editor/app/TargaCompressionForm.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/JPEGCompressionDlg.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Files.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Format (0 BMP, 1 JPEG, 2 TGA) of a filter index of the save dialog.
int FormatOfFilterIndex(int index) { return index >= 1 && index <= 3 ? index - 1 : -1; }

} // namespace

// With a Bitmap, edits the caller's bitmap, and OK copies the result back into it. Without one,
// loads the entry's file and saves it on OK. Returns true only when OK finished.
bool TVexaPaintForm::EditPicture(TPicInfoObject* Entry, TBitmap* Bitmap)
{
    if (Bitmap) {
        fileMode_ = false;
        callerBitmap_ = Bitmap;
        picture_.Reset(*Bitmap);
        OKButton->SetCaption("&OK");
        jpegSettings_ = VisteloSetup::ScanAssistJPEGCompression;
        targaCompression_ = false;
    } else {
        fileMode_ = true;
        const std::string name = Entry ? Entry->FileName : std::string();
        // The name is kept in the same relative form as in the entry, so the comparison after
        // ShowModal detects a save under a new name.
        fileName_ = PictureLoading::RelFileName(name, Setup::VisteloFilename);
        TPicture loaded;
        const int result = VisteloSetup::LoadPictureForEditing(name, Setup::VisteloFilename, loaded);
        // Both a failed load and a failed conversion leave bitmap empty; only the out-of-memory
        // result gets its own message.
        std::unique_ptr<TBitmap> bitmap = result == VisteloSetup::elOK ? BitmapTools::PicToBMP(loaded) : nullptr;
        if (!bitmap) {
            ui::MessageDlg(result == VisteloSetup::elOutOfMemory ? VexaPaintTexts::NoMemoryToEdit
                                                                 : VexaPaintTexts::CannotLoad,
                           mtError, {mbOK}, 0);
            // The form was created for this call alone, so it is released when it is never shown.
            Release();
            return false;
        }
        // The settings for the format configured for editing are used as the start; the other
        // format falls back to the scan assistant's settings.
        jpegSettings_ = VisteloSetup::EditPictureFormat == 1 ? VisteloSetup::EditPictureJPEGSettings
                                                             : VisteloSetup::ScanAssistJPEGCompression;
        targaCompression_ = VisteloSetup::EditPictureFormat == 2 ? VisteloSetup::EditPictureTargaCompressed
                                                                 : VisteloSetup::ScanAssistTargaCompression;
        picture_.Reset(*bitmap);
        OKButton->SetCaption("&OK, Bild speichern");
    }
    zoomStep_ = 1;
    ClearSelection();
    picture_.DropUndo();
    PictureChanged();
    // Zero means cancelled, so closing the window any way other than OK returns false.
    result_ = 0;
    ShowModal();
    const bool ok = result_ == 1;
    // The entry changes only after a successful OK with a different file name.
    if (ok && fileMode_ && Entry && fileName_ != PictureLoading::RelFileName(Entry->FileName, Setup::VisteloFilename))
        Entry->FileName = fileName_;
    return ok;
}

bool TVexaPaintForm::SaveAs(bool FromOK)
{
    int format = VisteloSetup::SaveFormatFromExt(fileName_);
    std::string name = fileName_;
    // OK on a name whose extension gives a known format saves without asking; Save As, or an
    // unknown extension, opens the dialog.
    if (!(FromOK && format >= 0)) {
        TSaveDialog dialog(this);
        dialog.Title = "Bild speichern";
        dialog.Filter = VexaPaintTexts::SaveFilter;
        // An unknown format (-1) becomes filter index 0, and its name is given the BMP extension.
        dialog.FilterIndex = format + 1;
        dialog.InitialDir = fileName_.empty() ? VisteloSetup::PicDir : rtl::ExtractFilePath(fileName_);
        dialog.FileName = format < 0 ? VisteloSetup::ChangeExtToSaveFormat(rtl::ExtractFileName(fileName_), 0)
                                     : rtl::ExtractFileName(fileName_);
        if (!dialog.Execute()) {
            result_ = -1;
            return false;
        }
        format = FormatOfFilterIndex(dialog.FilterIndex);
        if (format < 0)
            format = 0;
        name = dialog.FileName;
        // The extension is made to match the chosen filter, so "bild.bmp" saved as JPEG is written
        // with the JPEG extension.
        if (VisteloSetup::SaveFormatFromExt(name) != format)
            name = VisteloSetup::ChangeExtToSaveFormat(name, format);
    }
    // A cancelled compression dialog cancels the whole save, and -1 keeps the editor open.
    if (format == 1) {
        TJPEGCompressionDlg dialog(this);
        dialog.CompressionWord = jpegSettings_;
        if (!dialog.Execute()) {
            result_ = -1;
            return false;
        }
        jpegSettings_ = dialog.CompressionWord;
    } else if (format == 2) {
        TTargaCompressionForm dialog(this);
        dialog.CompressionCheck->SetChecked(targaCompression_);
        if (dialog.ShowModal() != mrOk) {
            result_ = -1;
            return false;
        }
        targaCompression_ = dialog.CompressionCheck->Checked();
    }
    // The picture takes the new name only once it is written there: a failed
    // save (it says why) keeps the editor open with its edits and the entry
    // with the file it had.
    if (!VisteloSetup::SavePictureFile(picture_.Bitmap(), name, format, targaCompression_, jpegSettings_)) {
        result_ = -1;
        return false;
    }
    fileName_ = name;
    UpdateView();
    return true;
}

void TVexaPaintForm::OKClick()
{
    result_ = 1;
    if (!fileMode_) {
        // In bitmap mode nothing is saved; the caller's bitmap takes the edited copy.
        callerBitmap_->Assign(&picture_.Bitmap());
    } else if (!SaveAs(true)) {
        return; // the editor stays open
    }
    if (result_ == 1)
        ModalResult = mrOk;
}

void TVexaPaintForm::CancelClick()
{
    // A result of zero makes EditPicture return false, so the caller's bitmap or file stays as it
    // was.
    result_ = 0;
    ModalResult = mrCancel;
}
