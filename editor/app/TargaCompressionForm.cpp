#include "editor/app/TargaCompressionForm.h"

#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

IMPLEMENT_CLASS(TTargaCompressionForm)

namespace {

TButton* NewButton(TTargaCompressionForm* Form, const std::string& Caption, int Left, TModalResult Result)
{
    auto* button = new TButton(Form);
    button->SetParent(Form);
    button->SetCaption(Caption);
    button->SetBounds(Left, 96, 90, 25);
    button->ModalResult = Result;
    return button;
}

} // namespace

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

    OKButton = NewButton(this, "&OK", 118, mrOk);
    OKButton->Default = true;
    CancelButton = NewButton(this, "&Abbrechen", 218, mrCancel);
    CancelButton->Cancel = true;
}
