/*
 * Dialog that asks for a new file name for one picture and carries out the rename through
 * RenameSteps, answering its questions with confirmation boxes. On success, every picture record
 * that stored the old name is pointed at the new one and the dialog closes with OK.
 * OpenRenameDialog shows the dialog modally and reports whether a rename happened.
 */
#include "editor/app/RenameUnit.h"

#include <memory>

#include "catalog/EditorHelp.h"
#include "catalog/PicInfoUnit.h"
#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/VisteloNPics.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

IMPLEMENT_CLASS(TRenameForm)

TRenameForm::TRenameForm(TComponent* AOwner, TPicInfoObject& Entry) : TForm(AOwner), entry_(Entry)
{
    SetCaption("Bild umbenennen");
    HelpContext = EditorHelp::Rename;
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(400);
    SetClientHeight(118);

    PromptLabel = new TLabel(this);
    PromptLabel->SetParent(this);
    PromptLabel->SetAutoSize(false);
    PromptLabel->SetWordWrap(true);
    PromptLabel->SetBounds(12, 10, 376, 32);
    PromptLabel->SetCaption("Geben Sie den neuen Dateinamen ein (die alte Dateierweiterung wird autmatisch wieder "
                            "angefügt):");
    FilenameEdit = new TEdit(this);
    FilenameEdit->SetParent(this);
    FilenameEdit->SetBounds(12, 46, 376, 22);

    RenameBtn = new TButton(this);
    RenameBtn->SetParent(this);
    RenameBtn->SetCaption("&Umbenennen");
    RenameBtn->SetBounds(212, 80, 90, 25);
    RenameBtn->Default = true;
    RenameBtn->OnClick = [this](TObject*) { RenameBtnClick(); };
    CancelBtn = new TButton(this);
    CancelBtn->SetParent(this);
    CancelBtn->SetCaption("Abbrechen");
    CancelBtn->SetBounds(308, 80, 80, 25);
    CancelBtn->Cancel = true;
    CancelBtn->ModalResult = mrCancel;

    // The stored name is resolved against the show file; when that yields nothing, the stored name
    // is used as is. Only the name part is offered for editing, and it is selected so that typing
    // replaces it.
    const std::string resolved = PictureLoading::RelFileName(Entry.FileName, Setup::VisteloFilename);
    oldName_ = resolved.empty() ? Entry.FileName : resolved;
    FilenameEdit->SetText(ExtractFileName(oldName_));
    FilenameEdit->SelectAll();
    SetActiveControl(FilenameEdit);
}

RenameSteps::TAnswer TRenameForm::Ask(RenameSteps::TQuestion Question, const std::string& Name)
{
    std::string text;
    int help = 0;
    switch (Question) {
    case RenameSteps::rqExtension:
        text = RenameSteps::ExtensionQuestion;
        help = RenameSteps::ExtensionHelp;
        break;
    case RenameSteps::rqFolder:
        text = RenameSteps::FolderQuestion;
        help = RenameSteps::FolderHelp;
        break;
    case RenameSteps::rqOverwrite:
        text = "Die Datei \"" + Name + "\" existiert bereits!\r\rSoll sie überschrieben werden?";
        help = RenameSteps::OverwriteHelp;
        break;
    }
    // Any result other than Yes or No, such as closing the box, counts as cancel.
    switch (ui::MessageDlg(text, mtConfirmation, mbYesNoCancel, help)) {
    case mrYes: return RenameSteps::raYes;
    case mrNo: return RenameSteps::raNo;
    default: return RenameSteps::raCancel;
    }
}

void TRenameForm::RenameBtnClick()
{
    const RenameSteps::TResult result = RenameSteps::Rename(
        oldName_, FilenameEdit->Text(),
        [this](RenameSteps::TQuestion question, const std::string& name) { return Ask(question, name); });
    // After roEditMore or a failure the dialog stays open with the edit focused; only a rename or
    // a close request ends it.
    switch (result.Outcome) {
    case RenameSteps::roRenamed:
        PointPicturesTo(result.NewName);
        renamed_ = true;
        ModalResult = mrOk;
        break;
    case RenameSteps::roClose: ModalResult = mrCancel; break;
    case RenameSteps::roEditMore: FilenameEdit->SetFocus(); break;
    case RenameSteps::roFailed:
        ui::ShowMessage(RenameSteps::FailureMessage(oldName_, result.NewName));
        FilenameEdit->SetFocus();
        break;
    }
}

void TRenameForm::PointPicturesTo(const std::string& NewName)
{
    // The old name is copied first because the entry may itself be in the picture list, and its
    // name changes during the loop; comparing against the live field would stop matching the
    // remaining duplicates.
    const std::string stored = entry_.FileName;
    for (int i = 0; i < PicInfoUnit::PicCount(); ++i) {
        TPicInfoObject* picture = PicInfoUnit::GetPicInfoObject(i);
        if (picture && picture->FileName == stored)
            picture->FileName = NewName;
    }
    // Covers an entry that is not one of the listed pictures.
    entry_.FileName = NewName;
}

bool OpenRenameDialog(TPicInfoObject& Entry)
{
    std::unique_ptr<TRenameForm> form(new TRenameForm(Application, Entry));
    form->ShowModal();
    // True only when a rename went through; a cancel or close leaves it false.
    return form->Renamed();
}
