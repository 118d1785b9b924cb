/*
 * Gamma dialog built on the adjust-preview base: one track bar per colour channel, an option that
 * moves all bars together, and an invert mode. Execute converts the gammas to bar positions with
 * PositionOfGamma. ApplyPreview sends the current values to the target as a trial step. Each bar's
 * change handler goes through TrackMoved, which keeps the bars equal when asked and then lets the
 * base decide whether to preview.
 */
#include "editor/tools/AskGamma.h"

#include <cmath>

#include "editor/controls/FormKit.h"
#include "editor/tools/PreviewTarget.h"
#include "editor/tools/ToolResources.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

IMPLEMENT_CLASS(TAskGammaForm)

TAskGammaForm::TAskGammaForm(TComponent* AOwner, TPreviewTarget* Target) : TAdjustPreviewForm(AOwner, Target)
{
    SetCaption("Gamma-Korrektur");
    auto* bow = new TImage(this);
    bow->SetParent(this);
    bow->SetBounds(12, 8, 48, 48);
    ToolResources::LoadBitmap(bow->Picture().Bitmap(), "RGBBow");
    auto* text = new TLabel(this);
    text->SetParent(this);
    text->SetAutoSize(false);
    text->SetWordWrap(true);
    text->SetCaption("Mit der Gamma-Korrektur können Sie die Bildhelligkeit sehr natürlich verändern.");
    text->SetBounds(72, 12, 296, 40);
    // Positions run from 1 to 500, with end labels 0.01 and 5.
    RedTrack = AddTrackBar("Rot", 64, 1, 500, "0.01", "", "5");
    GreenTrack = AddTrackBar("Grün", 112, 1, 500, "0.01", "", "5");
    BlueTrack = AddTrackBar("Blau", 160, 1, 500, "0.01", "", "5");
    // Replaces the OnChange handler set by AddTrackBar, so the handler knows which bar moved.
    for (TTrackBar* track : {RedTrack, GreenTrack, BlueTrack})
        track->OnChange = [this, track](TObject*) { TrackMoved(track); };
    AllEqualCheck = FormKit::Boxed<TCheckBox>(this, "Alle Regler gleich", 12, 210, 170, 20);
    AllEqualCheck->OnClick = [this](TObject*) {
        // Ticking the option snaps green and blue to red's position.
        if (AllEqualCheck->Checked()) {
            GreenTrack->SetPosition(RedTrack->Position());
            BlueTrack->SetPosition(RedTrack->Position());
        }
    };
    InvertCheck = FormKit::Boxed<TCheckBox>(this, "Invertiermodus", 190, 210, 170, 20);
    InvertCheck->OnClick = [this](TObject*) { ValueChanged(); };
    // FinishLayout at 240 makes the client height 240 + 40 + 27 + 12 = 319.
    FinishLayout(240, "GammaBitmap");
}

// Gamma times 100, rounded to the nearest position, so 1.0 gives 100.
int TAskGammaForm::PositionOfGamma(double Gamma) { return static_cast<int>(std::nearbyint(Gamma * 100)); }

// The parameter order is Red, Green, Invert, Blue; callers must keep to it.
bool TAskGammaForm::Execute(double& RedGamma, double& GreenGamma, bool& Invert, double& BlueGamma)
{
    RedTrack->SetPosition(PositionOfGamma(RedGamma));
    GreenTrack->SetPosition(PositionOfGamma(GreenGamma));
    BlueTrack->SetPosition(PositionOfGamma(BlueGamma));
    // The handler is detached while the initial state is set, so loading the value does not
    // trigger a preview.
    InvertCheck->OnClick = nullptr;
    InvertCheck->SetChecked(Invert);
    InvertCheck->OnClick = [this](TObject*) { ValueChanged(); };
    if (ShowModal() != mrOk)
        return false;
    RedGamma = GammaOfPosition(RedTrack->Position());
    GreenGamma = GammaOfPosition(GreenTrack->Position());
    BlueGamma = GammaOfPosition(BlueTrack->Position());
    Invert = InvertCheck->Checked();
    return true;
}

// With the option ticked, the other two bars follow the moved one before a single ValueChanged
// call.
void TAskGammaForm::TrackMoved(TTrackBar* Moved)
{
    if (AllEqualCheck->Checked())
        for (TTrackBar* track : {RedTrack, GreenTrack, BlueTrack})
            if (track != Moved)
                track->SetPosition(Moved->Position());
    ValueChanged();
}

void TAskGammaForm::ApplyPreview(TPreviewTarget& target)
{
    target.ApplyGamma(GammaOfPosition(RedTrack->Position()), GammaOfPosition(GreenTrack->Position()),
                      GammaOfPosition(BlueTrack->Position()), InvertCheck->Checked());
}

// Unlike the base, this stores the setting first and previews only when auto-preview has just been
// ticked.
void TAskGammaForm::AutoPreviewClicked()
{
    StoreAutoPreview();
    if (AutoPreviewCheck->Checked())
        Preview();
}
