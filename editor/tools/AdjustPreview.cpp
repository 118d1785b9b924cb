/*
 * Base dialog for picture adjustments that can be tried out on the picture before they are
 * confirmed. A subclass adds its sliders with AddTrackBar, calls FinishLayout to place the shared
 * preview, auto-preview, OK and Cancel controls, and overrides ApplyPreview. Preview takes back
 * the last preview through the target's undo and then applies the current values. The
 * noPreviewYet_ flag records whether a preview is on the picture. On close that preview is undone,
 * so the editor can apply the confirmed values as a single step.
 */
#include "editor/tools/AdjustPreview.h"

#include "editor/app/VisteloSetup.h"
#include "editor/controls/FormKit.h"
#include "editor/tools/PreviewTarget.h"
#include "editor/tools/ToolResources.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

IMPLEMENT_CLASS(TAdjustPreviewForm)

namespace {

constexpr int FormWidth = 380;
constexpr int Margin = 12;

} // namespace

// The close handler undoes any preview still on the picture and lets the form free itself.
TAdjustPreviewForm::TAdjustPreviewForm(TComponent* AOwner, TPreviewTarget* Target) : TForm(AOwner), target_(Target)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(FormWidth);
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

// Lays out one slider row: a caption in a 64-pixel column, the track bar to its right, and three
// scale labels beneath it. Each scale label is a third of the track width, (380 − 24 − 64) / 3 =
// 97 pixels. The middle label is left out when its text is empty. Moving the bar calls
// ValueChanged unless a subclass replaces OnChange.
TTrackBar* TAdjustPreviewForm::AddTrackBar(const std::string& Caption, int Top, int Min, int Max,
                                           const std::string& LeftText, const std::string& MiddleText,
                                           const std::string& RightText)
{
    FormKit::FixedLabel(this, Caption, Margin, Top + 4, 60, 16, taLeftJustify);
    auto* track = new TTrackBar(this);
    track->SetParent(this);
    track->SetBounds(Margin + 64, Top, FormWidth - 2 * Margin - 64, 26);
    track->SetMin(Min);
    track->SetMax(Max);
    track->OnChange = [this](TObject*) { ValueChanged(); };
    const int scaleTop = Top + 27;
    const int scaleWidth = (FormWidth - 2 * Margin - 64) / 3;
    FormKit::FixedLabel(this, LeftText, Margin + 64, scaleTop, scaleWidth, 16, taLeftJustify);
    if (!MiddleText.empty())
        FormKit::FixedLabel(this, MiddleText, Margin + 64 + scaleWidth, scaleTop, scaleWidth, 16, taCenter);
    FormKit::FixedLabel(this, RightText, Margin + 64 + 2 * scaleWidth, scaleTop, scaleWidth, 16, taRightJustify);
    return track;
}

// Call this after the last slider; Top is where the preview row goes. The client height becomes
// Top + 40 + 27 + 12.
void TAdjustPreviewForm::FinishLayout(int Top, const std::string& Glyph)
{
    // Preview depends on Undo to take back the previous preview, so without a target or enabled
    // undo both preview controls stay disabled.
    const bool canPreview = target_ && target_->UndoEnabled();
    PreviewButton = FormKit::Button<TBitBtn>(this, "Vorschau", Margin, Top, 100, 27, mrNone);
    ToolResources::LoadGlyph(PreviewButton, Glyph);
    PreviewButton->SetEnabled(canPreview);
    PreviewButton->OnClick = [this](TObject*) { Preview(); };

    AutoPreviewCheck = new TCheckBox(this);
    AutoPreviewCheck->SetParent(this);
    AutoPreviewCheck->SetCaption("automatische Vorschau");
    AutoPreviewCheck->SetBounds(Margin + 110, Top + 4, 180, 20);
    AutoPreviewCheck->SetEnabled(canPreview);
    AutoPreviewCheck->OnClick = [this](TObject*) { AutoPreviewClicked(); };

    const int buttonsTop = Top + 40;
    // OK sits at 380 − 200 − 12 − 8 = 160, with Cancel 8 pixels to its right at 268.
    OKButton = FormKit::Button<TBitBtn>(this, "&OK", FormWidth - 2 * 100 - Margin - 8, buttonsTop, 100, 27, mrOk);
    OKButton->Default = true;
    CancelButton = FormKit::Button<TBitBtn>(this, "&Abbrechen", FormWidth - 100 - Margin, buttonsTop, 100, 27,
                                            mrCancel);
    CancelButton->Cancel = true;
    SetClientHeight(buttonsTop + 27 + Margin);
}

// The first preview has no earlier preview to take back, so it calls DropUndo instead of Undo.
// Every later preview first undoes the one before it, so previews never stack.
void TAdjustPreviewForm::Preview()
{
    if (!target_ || !target_->UndoEnabled())
        return;
    if (noPreviewYet_) {
        noPreviewYet_ = false;
        target_->DropUndo();
    } else {
        target_->Undo();
    }
    ApplyPreview(*target_);
}

void TAdjustPreviewForm::ValueChanged()
{
    if (AutoPreviewCheck && AutoPreviewCheck->Checked())
        Preview();
}

// The base version previews on both ticking and unticking, then stores the setting.
void TAdjustPreviewForm::AutoPreviewClicked()
{
    Preview();
    StoreAutoPreview();
}

// Stores the choice in the shared setup value, where later dialogs can read it.
void TAdjustPreviewForm::StoreAutoPreview() { VisteloSetup::VexaPaintAutoPreview = AutoPreviewCheck->Checked(); }

void TAdjustPreviewForm::FormClose(TObject*, TCloseAction& Action)
{
    // The confirmed values are applied once more by the editor, as one
    // undoable step; the preview must not stay under it.
    if (!noPreviewYet_ && target_) {
        target_->Undo();
        // Reset so that a second close does not undo a step that is no longer a preview.
        noPreviewYet_ = true;
    }
    Action = caFree;
}
