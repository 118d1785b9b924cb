/*
 * Modal dialog asking for a clockwise turn in whole degrees and a background colour. Execute loads
 * both values into the controls and returns false on Cancel without touching them. On OK it writes
 * back the angle, reduced by AngleOfValue, and the panel's colour. Clicking the colour panel opens
 * a colour dialog, and the close handler asks for the form to be freed.
 */
#include "editor/tools/AskDegrees.h"

#include <cmath>

#include "editor/controls/FormKit.h"
#include "editor/tools/ToolResources.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TAskDegreesForm)

TAskDegreesForm::TAskDegreesForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Um welchen Winkel soll das Bild gedreht werden?");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(380);
    SetClientHeight(163);
    // Closing always asks for the form to be freed.
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };

    auto* question = new TImage(this);
    question->SetParent(this);
    question->SetBounds(12, 12, 48, 48);
    ToolResources::LoadBitmap(question->Picture().Bitmap(), "BigQuestion");
    TLabel* explanation = FormKit::FixedLabel(
        this, "Geben Sie den Winkel ein, um den das Bild nach rechts gedreht werden soll:", 72, 12, 296, 34,
        taLeftJustify, true);

    DegreesEdit = new TSpinEdit(this);
    DegreesEdit->SetParent(this);
    DegreesEdit->SetBounds(72, 52, 80, 24);
    DegreesEdit->MinValue = 0;
    // The spin edit allows 360 here, and AngleOfValue turns it back into 0.
    DegreesEdit->MaxValue = 360;
    FormKit::FixedLabel(this, "°", 156, 56, 12, 16);

    FormKit::FixedLabel(this, "Hintergrundfarbe:", 72, 90, 110, 16);
    ColorPanel = new TPanel(this);
    ColorPanel->SetParent(this);
    ColorPanel->SetBounds(186, 86, 60, 24);
    ColorPanel->SetBevelOuter(bvLowered);
    ColorPanel->SetCaption("");
    ColorPanel->OnClick = [this](TObject*) { ColorPanelClick(); };

    OKButton = FormKit::Button(this, "&OK", 160, 124, 100, 27, mrOk);
    OKButton->Default = true;
    CancelButton = FormKit::Button(this, "&Abbrechen", 268, 124, 100, 27, mrCancel);
    CancelButton->Cancel = true;

    // As wide as the title: the text grows, the buttons keep to the right.
    explanation->SetAnchors(TAnchors{akLeft, akTop, akRight});
    OKButton->SetAnchors(TAnchors{akRight, akTop});
    CancelButton->SetAnchors(TAnchors{akRight, akTop});
    // The anchors are set first, so any widening moves the buttons and stretches the text.
    ui::WidenForTitle(*this);
}

// Remainder by truncation, which keeps the sign: 360 gives 0, 370 gives 10, and −30 stays −30.
double TAskDegreesForm::AngleOfValue(double Value) { return Value - std::trunc(Value / 360) * 360; }

bool TAskDegreesForm::Execute(double& Angle, TColor& Color)
{
    // The spin edit holds whole degrees, so any fraction is dropped: 12.7 shows as 12.
    DegreesEdit->SetValue(static_cast<int>(std::trunc(Angle)));
    ColorPanel->SetColor(Color);
    if (ShowModal() != mrOk)
        return false;
    Angle = AngleOfValue(DegreesEdit->Value());
    Color = ColorPanel->Color();
    return true;
}

// Cancelling the colour dialog leaves the panel's colour as it was.
void TAskDegreesForm::ColorPanelClick()
{
    TColorDialog dialog(this);
    dialog.Color = ColorPanel->Color();
    if (dialog.Execute())
        ColorPanel->SetColor(dialog.Color);
}
