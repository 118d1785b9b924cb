/*
 * Builds the TGA compression dialog in code: an explanation, an RLE check box, and OK and Cancel
 * buttons that close the form with mrOk or mrCancel.
 */
#include "editor/app/TargaCompressionForm.h"

#include "editor/controls/FormKit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

IMPLEMENT_CLASS(TTargaCompressionForm)

TTargaCompressionForm::TTargaCompressionForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Kompressionseinstellungen für TGA (Targa)");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(320);
    SetClientHeight(133);

    ExplanationLabel = new TLabel(this);
    ExplanationLabel->SetParent(this);
    ExplanationLabel->SetWordWrap(true);
    ExplanationLabel->SetBounds(12, 10, 296, 48);
    ExplanationLabel->SetCaption("Diese Kompression funktionert am besten bei Bildern, die große einfarbige Flächen "
                                 "aufweisen, Photos sind eher ungeeignet.");

    CompressionCheck = new TCheckBox(this);
    CompressionCheck->SetParent(this);
    CompressionCheck->SetCaption("&RLE-Kompression verwenden");
    CompressionCheck->SetBounds(12, 64, 296, 20);

    // Default lets Enter press OK, and Cancel lets Esc press Abbrechen.
    OKButton = FormKit::Button(this, "&OK", 118, 96, 90, 25, mrOk);
    OKButton->Default = true;
    CancelButton = FormKit::Button(this, "&Abbrechen", 218, 96, 90, 25, mrCancel);
    CancelButton->Cancel = true;

    // As wide as the title: the texts grow, the buttons keep to the right.
    ExplanationLabel->SetAnchors(TAnchors{akLeft, akTop, akRight});
    CompressionCheck->SetAnchors(TAnchors{akLeft, akTop, akRight});
    OKButton->SetAnchors(TAnchors{akRight, akTop});
    CancelButton->SetAnchors(TAnchors{akRight, akTop});
    // This comes after the anchors are set, so widening the form for its caption stretches the
    // label and check box and moves both buttons along the right edge.
    ui::WidenForTitle(*this);
}
