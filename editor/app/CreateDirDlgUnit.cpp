/*
 * Asks for a folder name and makes that folder. Execute presets the edit with Folder, and
 * FormActivate keeps that text as the base folder. OK passes the base and the typed name to
 * MakeFolder. On success the made path goes back into the edit and the dialog closes with mrOk,
 * which Execute hands back in Folder. On failure the reason is shown and the dialog closes with
 * mrCancel.
 */
#include "editor/app/CreateDirDlgUnit.h"

#include <cerrno>
#include <filesystem>

#include "platform/rtl/SaveErrors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

IMPLEMENT_CLASS(TCreateDirDlg)

namespace fs = std::filesystem;

namespace CreateDirDlgUnit {

bool MakeFolder(const std::string& BaseFolder, const std::string& Name, std::string& Made, std::string* Reason)
{
    // A full path names its folder by itself; any other name lies inside
    // the base folder. A full path that cannot be made is never made inside
    // the base folder instead: the user would find it where nobody looks.
    const fs::path folder = (fs::path(BaseFolder) / Name).lexically_normal();
    // An empty why means success; each refusal below sets a non-empty reason.
    std::string why;
    if (Name.empty())
        why = NoNameReason;
    else if (folder.is_relative())
        why = rtl::SaveErrorReason(ENOENT);
    else
        why = rtl::ForceFolderTellingWhy(folder.string());
    if (!why.empty()) {
        if (Reason)
            *Reason = why;
        return false;
    }
    // Made is written only on success, so a caller's value survives a failure.
    Made = folder.string();
    return true;
}

bool Execute(TComponent* AOwner, std::string& Folder)
{
    TCreateDirDlg dialog(AOwner);
    dialog.DirNameEdit->SetText(Folder);
    if (dialog.ShowModal() != mrOk)
        return false;
    Folder = dialog.DirNameEdit->Text();
    return true;
}

} // namespace CreateDirDlgUnit

TCreateDirDlg::TCreateDirDlg(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Verzeichnis erstellen");
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(360);
    SetClientHeight(110);

    PromptLabel = new TLabel(this);
    PromptLabel->SetParent(this);
    PromptLabel->SetCaption("Geben Sie den Namen des Verzeichnisses an, das Sie erstellen wollen.");
    PromptLabel->SetWordWrap(true);
    PromptLabel->SetBounds(12, 10, 336, 32);

    DirNameEdit = new TEdit(this);
    DirNameEdit->SetParent(this);
    DirNameEdit->SetBounds(12, 44, 336, 21);

    OKBtn = new TButton(this);
    OKBtn->SetParent(this);
    OKBtn->SetCaption("&OK");
    OKBtn->Default = true;
    OKBtn->SetBounds(172, 76, 85, 25);
    OKBtn->OnClick = [this](TObject* Sender) { OKBtnClick(Sender); };

    CancelBtn = new TButton(this);
    CancelBtn->SetParent(this);
    CancelBtn->SetCaption("&Abbrechen");
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->Cancel = true;
    CancelBtn->SetBounds(263, 76, 85, 25);

    OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
}

void TCreateDirDlg::FormActivate(TObject*)
{
    // The text Execute set before ShowModal becomes the base, read before the user can type over
    // it.
    baseFolder_ = DirNameEdit->Text();
    DirNameEdit->SelectAll();
}

void TCreateDirDlg::OKBtnClick(TObject*)
{
    std::string made;
    std::string reason;
    const std::string name = DirNameEdit->Text();
    if (CreateDirDlgUnit::MakeFolder(baseFolder_, name, made, &reason)) {
        // Execute reads the edit after ShowModal, so this full path is what reaches Folder.
        DirNameEdit->SetText(made);
        ModalResult = mrOk;
        return;
    }
    ui::MessageDlg("Das Verzeichnis " + name + " konnte nicht erstellt werden.\r\r" + reason, mtError, {mbOK}, 0);
    // A failed make ends the dialog with mrCancel, so Execute returns false and leaves Folder
    // unchanged.
    ModalResult = mrCancel;
}
