#pragma once

// The options of the TGA save plug-in: what run-length compression suits,
// one check box for it, OK and Cancel.

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TLabel;

class TTargaCompressionForm : public TForm {
    DECLARE_CLASS(TTargaCompressionForm, TForm)
public:
    explicit TTargaCompressionForm(TComponent* AOwner);

    TLabel* ExplanationLabel = nullptr;
    TCheckBox* CompressionCheck = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;
};
