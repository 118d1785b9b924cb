/*
 * Builds the modal quit-password dialog in code: a label, a masked edit, and OK and Cancel buttons
 * whose ModalResult values end the modal loop. AskQuitPassword shows the dialog and checks the
 * typed text against the stored quit password.
 */
#include "wallpaper/PasswordDlgUnit.h"

#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "wallpaper/WallPaperDialogs.h"
#include "wallpaper/WallPaperSetup.h"

IMPLEMENT_CLASS(TPasswordDlg)

TPasswordDlg::TPasswordDlg(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Password Dialog");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(233);
    SetClientHeight(93);

    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetCaption("Passwort zum Beenden eingaben:");
    Label1->SetBounds(8, 9, 217, 13);

    Password = new TEdit(this);
    Password->SetParent(this);
    Password->SetPasswordChar('*');
    Password->SetBounds(8, 27, 217, 21);

    OKBtn = new TButton(this);
    OKBtn->SetParent(this);
    OKBtn->SetCaption("OK");
    OKBtn->Default = true;
    OKBtn->ModalResult = mrOk;
    // OK and Cancel share the top 59 and sit 13 pixels apart (62+75=137, the next at 150). Cancel
    // ends 8 pixels from the right of the 233-wide client (150+75=225).
    OKBtn->SetBounds(62, 59, 75, 25);

    CancelBtn = new TButton(this);
    CancelBtn->SetParent(this);
    CancelBtn->SetCaption("Cancel");
    CancelBtn->Cancel = true;
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetBounds(150, 59, 75, 25);

    // As wide as the title when it shows: the text and the field grow, the
    // buttons keep to the right.
    Label1->SetAnchors(TAnchors{akLeft, akTop, akRight});
    Password->SetAnchors(TAnchors{akLeft, akTop, akRight});
    OKBtn->SetAnchors(TAnchors{akRight, akTop});
    CancelBtn->SetAnchors(TAnchors{akRight, akTop});
}

bool TPasswordDlg::AskQuitPassword()
{
    // Short-circuits: a cancelled or closed dialog gives false without any comparison, and
    // FormCloseQuery then refuses to close.
    return WallPaperDialogs::ShowDialog(*this) == mrOk && WallPaperSetup::QuitPasswordMatches(Password->Text());
}
