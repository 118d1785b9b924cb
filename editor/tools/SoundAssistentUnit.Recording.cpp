// The record page of the sound assistant: walking the pictures, recording,
// playing back and deleting a picture's sound.

#include "editor/tools/SoundAssistentUnit.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "catalog/PicInfoUnit.h"
#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/VisteloNPics.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/controls/VexaPrgrBr.h"
#include "editor/tools/MusicPreviewForm.h"
#include "editor/tools/RecordForm.h"
#include "platform/media/AudioIO.h"
#include "platform/media/WAVTools.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

namespace {

// True only for a non-empty path that names an existing regular file, so a folder counts as
// absent.
bool SoundFileExists(const std::string& Path)
{
    struct stat info { };
    return !Path.empty() && stat(Path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Puts Name in place of the first %s in Format, for the messages that carry one placeholder.
std::string WithName(const char* Format, const std::string& Name)
{
    std::string text = Format;
    return text.replace(text.find("%s"), 2, Name);
}

// What a failed write of the recording says: the recording's own name, not
// that of the file it is staged in, and the reason in German.
std::string RecordingFailed(const std::string& File, const std::exception& Failure)
{
    return rtl::SaveErrorMessage(File, Failure);
}

} // namespace

// When RelFileName gives nothing for the stored sound, the stored text itself is returned.
std::string TSoundAssistentForm::CurrentSoundFile() const
{
    if (!CurrentEntry || CurrentEntry->Sound.empty())
        return {};
    const std::string resolved = PictureLoading::RelFileName(CurrentEntry->Sound, Setup::VisteloFilename);
    return resolved.empty() ? CurrentEntry->Sound : resolved;
}

void TSoundAssistentForm::DropProposedSound()
{
    // ProposedName is set by ShowPicture when the edit was given a generated name. If that name
    // still gives no result from RelFileName, the entry's sound is emptied again.
    if (CurrentEntry && ProposedName &&
        PictureLoading::RelFileName(CurrentEntry->Sound, Setup::VisteloFilename).empty())
        CurrentEntry->Sound.clear();
}

void TSoundAssistentForm::ShowPicture()
{
    // This must run while CurrentEntry still points at the previous picture, so that picture's
    // unused proposal is removed from its own entry.
    DropProposedSound();
    CurrentEntry = PicInfoUnit::GetPicInfoObject(CurrentIndex);
    if (!CurrentEntry)
        return;
    // While the flag is set, CommentsMemoChange and SoundFilenameEditChange do not write back into
    // the entry as the controls are filled.
    showingPicture_ = true;
    // If the picture cannot be loaded, the image is only repainted.
    if (!VisteloSetup::LoadPictureIntoImage(CurrentEntry->FileName, Setup::VisteloFilename, *PreviewImage))
        PreviewImage->Invalidate();
    CommentsMemo->SetText(CurrentEntry->Comments);
    const std::string existing = CurrentEntry->Sound.empty()
        ? std::string()
        : PictureLoading::RelFileName(CurrentEntry->Sound, Setup::VisteloFilename);
    // A sound that resolves keeps its name. Otherwise a name is proposed from the picture's
    // resolved path (or its stored path if that does not resolve), following the user-folder
    // setting.
    if (!existing.empty()) {
        SoundFilenameEdit->SetText(FilenameEdit::QuoteFileName(existing));
        ProposedName = false;
    } else {
        const std::string picture = PictureLoading::RelFileName(CurrentEntry->FileName, Setup::VisteloFilename);
        SoundFilenameEdit->SetText(FilenameEdit::QuoteFileName(
            SoundAssistentLogic::ProposedSoundName(picture.empty() ? CurrentEntry->FileName : picture,
                                                   VisteloSetup::SoundUseUserDir, VisteloSetup::SoundUserDir)));
        ProposedName = true;
    }
    // The entry takes the edit's name at once, proposed or not. DropProposedSound removes it again
    // later if nothing was recorded.
    CurrentEntry->Sound = SoundFilenameEdit->FileName();
    showingPicture_ = false;
    RefreshSoundLabels();
    // PicNrEdit counts from one, while CurrentIndex counts from zero.
    PicNrEdit->SetIntValue(CurrentIndex + 1);
}

void TSoundAssistentForm::RefreshSoundLabels()
{
    const std::string file = SoundFilenameEdit->FileName();
    SoundExistInfoLabel->SetCaption(SoundFileExists(file) ? SoundExists : SoundMissing);
    LengthLabel->SetCaption(SoundAssistentLogic::DescribeSoundFile(file));
}

void TSoundAssistentForm::MoveTo(int Index)
{
    // The proposal is dropped and the flag cleared even when the move is then refused, for example
    // when NextPicture returns CurrentIndex at the end of the list.
    DropProposedSound();
    ProposedName = false;
    if (Index == CurrentIndex || Index < 0 || Index >= PicInfoUnit::PicCount())
        return;
    CurrentIndex = Index;
    ShowPicture();
}

void TSoundAssistentForm::NextPicBtnClick(TObject*)
{
    MoveTo(SoundAssistentLogic::NextPicture(CurrentIndex, Choice(), true));
}

void TSoundAssistentForm::PrevPicBtnClick(TObject*)
{
    MoveTo(SoundAssistentLogic::NextPicture(CurrentIndex, Choice(), false));
}

// The field counts from one, so one is subtracted. MoveTo ignores any value outside the list.
void TSoundAssistentForm::PicNrEditExit(TObject*) { MoveTo(PicNrEdit->GetIntValue() - 1); }

void TSoundAssistentForm::CommentsMemoChange(TObject*)
{
    if (CurrentEntry && !showingPicture_)
        CurrentEntry->Comments = CommentsMemo->Text();
}

void TSoundAssistentForm::SoundFilenameEditChange(TObject*)
{
    if (!CurrentEntry || showingPicture_)
        return;
    // Typing stores the new name in the entry and refreshes only the length text, not the label
    // that says whether the file exists.
    CurrentEntry->Sound = SoundFilenameEdit->FileName();
    LengthLabel->SetCaption(SoundAssistentLogic::DescribeSoundFile(SoundFilenameEdit->FileName()));
}

void TSoundAssistentForm::SetNavigationEnabled(bool Enabled)
{
    // Locks picture stepping, page stepping and Close, so the current picture and page stay fixed
    // while the record dialog is open.
    for (TControl* control :
         {static_cast<TControl*>(PrevPicBtn), static_cast<TControl*>(NextPicBtn), static_cast<TControl*>(BackBtn),
          static_cast<TControl*>(NextBtn), static_cast<TControl*>(CloseBtn)})
        control->SetEnabled(Enabled);
    // When navigation is re-enabled, Next is allowed only if the active page is not the last one.
    if (Enabled)
        NextBtn->SetEnabled(PageControl->ActivePageIndex() < PageControl->PageCount() - 1);
}

void TSoundAssistentForm::RecordBtnClick(TObject*)
{
    // A folder that is not there would only fail once the user has spoken.
    const std::string file = SoundFilenameEdit->FileName();
    if (CurrentEntry && !file.empty() && !rtl::DirectoryExists(rtl::ExtractFilePath(file))) {
        ui::MessageDlg(WithName(MissingFolderMessage, rtl::ExtractFilePath(file)), mtError, {mbOK}, 0);
        return;
    }
    // A failure to start capture on the default device (WaveMapper) also ends here.
    if (!CurrentEntry || file.empty() || !AudioIn->Start(TAudioIO::WaveMapper)) {
        ui::ShowMessage(RecordFailedMessage);
        return;
    }
    // ShowModal blocks until the record dialog closes, either through the user or through a write
    // failure in the audio callbacks. Only then is capture stopped and navigation restored.
    SetNavigationEnabled(false);
    // recordError_ collects a write failure reported from the callbacks. It is shown once the
    // dialog is gone.
    recordError_.clear();
    RecordForm = new TRecordForm(nullptr);
    // The bar's range is 2 to the power of the sample bits, e.g. 65536 for 16 bits.
    RecordForm->LevelBar->SetMax(1 << AudioIn->Quantization());
    RecordForm->ShowModal();
    // Cleared so the callbacks stop touching the dialog once it has closed.
    RecordForm = nullptr;
    AudioIn->StopAtOnce();
    SetNavigationEnabled(true);
    RefreshSoundLabels();
    if (!recordError_.empty())
        ui::ShowMessage(recordError_);
}

void TSoundAssistentForm::StopBtnClick(TObject*)
{
    // Does nothing unless a recording is running.
    if (!Recording)
        return;
    AudioIn->StopAtOnce();
    PlaySoundBtn->SetCaption("Abs&pielen");
    SetNavigationEnabled(true);
}

// The device is open: the recording goes into a new file that replaces the
// picture's sound file once it is finished.
void TSoundAssistentForm::AudioInStart(TObject*)
{
    if (!CurrentEntry)
        return;
    const std::string file = SoundFilenameEdit->FileName();
    try {
        // Creating the writer may throw. The error is then kept and the dialog closed, so
        // RecordBtnClick reports it after ShowModal returns.
        writer_ = std::make_unique<WAVTools::TWAVFileWriter>(file);
    } catch (const Exception& e) {
        recordError_ = RecordingFailed(file, e);
        if (RecordForm)
            RecordForm->Close();
        return;
    }
    // The entry points at the recording's file from the moment recording starts.
    CurrentEntry->Sound = file;
    Recording = true;
}

bool TSoundAssistentForm::AudioInBufferFilled(std::uint8_t* Buffer, int Size)
{
    // Buffers that arrive without a successful start, or after a failure, are refused.
    if (!Recording || !writer_)
        return false;
    try {
        writer_->Append(Buffer, Size);
    } catch (const Exception& e) {
        recordError_ = RecordingFailed(SoundFilenameEdit->FileName(), e);
        // Clearing Recording and the writer means a later AudioInStop does nothing and never
        // finishes the broken file.
        Recording = false;
        writer_.reset();
        if (RecordForm)
            RecordForm->Close();
        return false;
    }
    // Quantization divided by 8 is the number of bytes per sample, e.g. 2 for 16 bits. The level
    // is doubled onto the bar whose range RecordBtnClick set.
    const int level = WAVTools::ComputeSampleLevel(Buffer, Size, AudioIn->Quantization() / 8, false, AudioIn->Stereo());
    if (RecordForm)
        RecordForm->LevelBar->SetPosition(2 * level);
    return true;
}

void TSoundAssistentForm::AudioInStop(TObject*)
{
    if (!Recording)
        return;
    Recording = false;
    try {
        // The header is finished with the rate, sample size and channel setting the capture ran
        // with.
        if (writer_)
            writer_->Finish({-1, static_cast<std::uint32_t>(AudioIn->FrameRate()),
                             static_cast<std::uint16_t>(AudioIn->Quantization()), AudioIn->Stereo()});
    } catch (const Exception& e) {
        // A failure to finish is shown at once, not through recordError_.
        ui::MessageDlg(RecordingFailed(SoundFilenameEdit->FileName(), e), mtError, {mbOK}, 0);
    }
    writer_.reset();
    // Once a file exists, the name counts as real, so DropProposedSound keeps it.
    ProposedName = false;
    RefreshSoundLabels();
}

void TSoundAssistentForm::PlaySoundBtnClick(TObject*)
{
    // Playback uses the entry's stored sound, resolved against the show, not the edit's text.
    const std::string file = CurrentSoundFile();
    if (!SoundFileExists(file)) {
        ui::ShowMessage(SoundNotFoundMessage);
        return;
    }
    auto* preview = new TMusicPreview(nullptr);
    preview->FileName = file;
    preview->ShowModal();
}

void TSoundAssistentForm::DeleteSoundClick(TObject*)
{
    const std::string file = SoundFilenameEdit->FileName();
    if (SoundFileExists(file)) {
        // On success the edit and entry are emptied and ShowPicture proposes a fresh name. On
        // failure, errno supplies the reason shown below the file name.
        if (std::remove(file.c_str()) == 0) {
            SoundFilenameEdit->SetText("");
            if (CurrentEntry)
                CurrentEntry->Sound.clear();
            ProposedName = false;
            ShowPicture();
        } else {
            const std::string why = rtl::DeleteErrorReason(errno);
            ui::ShowMessage(WithName(DeleteFailedMessage, file) + "\r\r" + why);
        }
    }
    RefreshSoundLabels();
}

void TSoundAssistentForm::PopupMenuPopup(TObject*)
{
    // The delete item is offered only when the edit names an existing file.
    DeleteSound->Enabled = SoundFileExists(SoundFilenameEdit->FileName());
}

void TSoundAssistentForm::CloseBtnClick(TObject*)
{
    // Closing does not leave an unrecorded proposed name in the current entry.
    DropProposedSound();
    Close();
}
