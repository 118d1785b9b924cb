/*
 * Builds the print window's controls in code and keeps margins_, the check boxes, the margin edits
 * and the preview in step. UpdatePageInfo ties these together: it reads the printer metrics, fits
 * margins_ through PrintLayout from the check boxes and the picture size, writes the margins into
 * the edits and redraws the preview. It runs at construction, on every activation, after printer
 * setup and after every check-box click. A typed margin goes through MarginChanged, which either
 * accepts it and restarts a timer that redraws later, or restores the stored value.
 * showingMargins_ keeps text written by the code from being read back as typing.
 */
#include "editor/tools/VexaPrintForm.h"

#include <cmath>

#include "editor/controls/FormKit.h"
#include "editor/tools/PrinterTools.h"
#include "editor/tools/Units.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TVexaPrintForm)

namespace {

// Two fixed decimals, so 1.5 is shown as "1.50".
std::string MarginText(double cm) { return rtl::FloatToStrF(cm, ffFixed, 15, 2); }

// The captions are indexed by TMarginSide, because BuildMarginGroup casts the loop index to the
// side. The ampersand marks the accelerator letter.
constexpr const char* MarginCaptions[4] = {"&Links:", "&Oben:", "&Rechts:", "&Unten:"};

} // namespace

// tool_ and preview_ are created before the builders and the final UpdatePageInfo, which use both
// of them.
TVexaPrintForm::TVexaPrintForm(TComponent* AOwner)
    : TForm(AOwner), tool_(std::make_unique<TPrinterTool>()), preview_(std::make_unique<TBitmap>())
{
    SetCaption("VexaPrint");
    SetPosition(poScreenCenter);
    SetClientWidth(640);
    SetClientHeight(440);
    BuildPreviewGroup();
    BuildMarginGroup();
    BuildFormatGroup();
    BuildButtons();
    // The timer stays off until a margin is accepted. It then redraws the preview 400 ms after the
    // last accepted change.
    PreviewTimer = new TTimer(this);
    PreviewTimer->SetEnabled(false);
    PreviewTimer->SetInterval(400);
    PreviewTimer->OnTimer = [this](TObject*) {
        // Switching the timer off inside its own handler makes each restart draw only once.
        PreviewTimer->SetEnabled(false);
        DrawPreview();
    };
    OnActivate = [this](TObject*) { UpdatePageInfo(); };
    // The check boxes' enabled states are set before the first fitting of the margins.
    UpdateChecks();
    UpdatePageInfo();
}

TVexaPrintForm::~TVexaPrintForm() = default;

void TVexaPrintForm::BuildPreviewGroup()
{
    auto* group = FormKit::Captioned<TGroupBox>(this, " Vorschau: ", 8, 8, 370, 424);
    ZoomInButton = FormKit::Captioned<TButton>(group, "+", 10, 20, 30, 25);
    ZoomInButton->Hint = "Hineinzoomen";
    ZoomInButton->OnClick = [this](TObject*) { SetZoom(PrintLayout::ZoomInTenths(zoomTenths_)); };
    ZoomOutButton = FormKit::Captioned<TButton>(group, "-", 44, 20, 30, 25);
    ZoomOutButton->Hint = "Hinauszoomen";
    ZoomOutButton->OnClick = [this](TObject*) { SetZoom(PrintLayout::ZoomOutTenths(zoomTenths_)); };
    ZoomFitButton = FormKit::Captioned<TButton>(group, "1:1", 78, 20, 30, 25);
    ZoomFitButton->Hint = "Zoom so einstellen, dass das Bild komplett sichtbar wird.";
    // Ten tenths makes the preview box the size of the scroll box's client area.
    ZoomFitButton->OnClick = [this](TObject*) { SetZoom(10); };
    for (TButton* button : {ZoomInButton, ZoomOutButton, ZoomFitButton})
        button->SetShowHint(true);
    PreviewScroll = FormKit::Place<TScrollBox>(group, 10, 50, 350, 364);
    // The initial 10 x 10 size is temporary: DrawPreview sets the real bounds and centres the box.
    PreviewBox = FormKit::Place<TPaintBox>(PreviewScroll, 0, 0, 10, 10);
    PreviewBox->OnPaint = [this](TObject*) { PaintPreview(); };
}

void TVexaPrintForm::BuildMarginGroup()
{
    auto* group = FormKit::Captioned<TGroupBox>(this, " Seitenränder: ", 386, 8, 246, 150);
    PaperSizeLabel = FormKit::Captioned<TLabel>(group, "Papiergröße:", 10, 20, 226, 16);
    // Indices 0 and 1 (left and top) go in the left column and 2 and 3 in the right column at x
    // 128. Even indices take the row at y 48 and odd ones the row at y 96.
    for (int i = 0; i < 4; ++i) {
        const auto side = static_cast<TMarginSide>(i);
        const int left = i < 2 ? 10 : 128;
        const int top = 48 + (i % 2) * 48;
        auto* label = FormKit::Captioned<TLabel>(group, MarginCaptions[i], left, top, 60, 16);
        MarginEdits[i] = FormKit::Place<TEdit>(group, left, top + 18, 64, 22);
        label->SetFocusControl(MarginEdits[i]);
        // side is captured by value, so each edit's and spin button's handler knows its own
        // margin.
        MarginEdits[i]->OnChange = [this, side](TObject*) { MarginChanged(side); };
        FormKit::Captioned<TLabel>(group, "cm", left + 68, top + 21, 20, 16);
        MarginSpins[i] = FormKit::Place<TSpinButton>(group, left + 90, top + 17, 16, 24);
        // The spin buttons change only the edit's text; the resulting OnChange sends the new value
        // through MarginChanged's checks.
        MarginSpins[i]->OnUpClick = [this, side](TObject*) { StepMargin(side, 0.1); };
        MarginSpins[i]->OnDownClick = [this, side](TObject*) { StepMargin(side, -0.1); };
    }
}

void TVexaPrintForm::BuildFormatGroup()
{
    auto* group = FormKit::Captioned<TGroupBox>(this, " Formatieren: ", 386, 164, 246, 124);
    ProportionsCheck = FormKit::Captioned<TCheckBox>(group, "Proportionen &beibehalten", 10, 20, 200, 20);
    FitCheck = FormKit::Captioned<TCheckBox>(group, "Auf Blattgröße an&passen", 10, 44, 200, 20);
    CenterCheck = FormKit::Captioned<TCheckBox>(group, "&Zentrieren", 10, 68, 200, 20);
    EqualCheck = FormKit::Captioned<TCheckBox>(group, "&gleiche Seitenränder", 10, 92, 200, 20);
    EqualCheck->SetChecked(true);
    for (TCheckBox* check : {ProportionsCheck, FitCheck, CenterCheck, EqualCheck})
        check->OnClick = [this](TObject*) { CheckClicked(); };
}

void TVexaPrintForm::BuildButtons()
{
    // Wide enough for "Drucker einrichten" in the desktop's font.
    PrintButton = FormKit::Captioned<TButton>(this, "&Drucken", 386, 300, 136, 25);
    PrintButton->OnClick = [this](TObject*) { Print(); };
    SetupButton = FormKit::Captioned<TButton>(this, "Drucker &einrichten", 386, 332, 136, 25);
    SetupButton->OnClick = [this](TObject*) {
        // Setting up the printer can change the paper, so the metrics are read again afterwards.
        tool_->SetupPrinter();
        UpdatePageInfo();
    };
    PrinterEdit = FormKit::Place<TEdit>(this, 386, 364, 246, 22);
    PrinterEdit->SetReadOnly(true);
    CloseButton = FormKit::Captioned<TButton>(this, "&Schließen", 522, 406, 110, 25);
    // mrCancel ends the modal loop, and Cancel makes Esc press this button.
    CloseButton->ModalResult = mrCancel;
    CloseButton->Cancel = true;
}

double& TVexaPrintForm::MarginOf(TMarginSide Side)
{
    switch (Side) {
    case msLeft: return margins_.Left;
    case msTop: return margins_.Top;
    case msRight: return margins_.Right;
    // Bottom falls out of the switch to the final return, so any value not listed also yields the
    // bottom margin.
    case msBottom: break;
    }
    return margins_.Bottom;
}

void TVexaPrintForm::CheckClicked()
{
    UpdateChecks();
    UpdatePageInfo();
}

void TVexaPrintForm::UpdateChecks()
{
    // Margins can be typed only when fitting is off. Centring is offered only when both fitting
    // and keeping the proportions are on.
    const bool fit = FitCheck->Checked();
    ProportionsCheck->SetEnabled(fit);
    EqualCheck->SetEnabled(fit);
    CenterCheck->SetEnabled(fit && ProportionsCheck->Checked());
    for (TEdit* edit : MarginEdits)
        edit->SetEnabled(!fit);
}

void TVexaPrintForm::UpdatePageInfo()
{
    tool_->ReadPrinterMetrics();
    PrinterEdit->SetText(tool_->PrinterName);
    PaperSizeLabel->SetCaption(PrintLayout::PaperSizeText(*tool_));
    const TFitOptions options{FitCheck->Checked(), ProportionsCheck->Checked(), CenterCheck->Checked(),
                              EqualCheck->Checked()};
    const TSize size = PictureSize();
    // margins_ is passed by reference and rewritten. ShowMargins then copies it into the edits,
    // and the preview is redrawn at once rather than through the timer.
    PrintLayout::FitMargins(*tool_, size.cx, size.cy, options, margins_);
    ShowMargins();
    DrawPreview();
}

TSize TVexaPrintForm::PictureSize()
{
    const TGraphic* graphic = Picture ? Picture->Graphic() : nullptr;
    // Reading the graphic's size may throw. The window then works with 0 x 0 and reports the
    // failure once.
    try {
        if (graphic)
            return TSize{graphic->Width(), graphic->Height()};
    } catch (...) {
        PreviewFailedOnce();
    }
    return TSize{0, 0};
}

void TVexaPrintForm::PreviewFailedOnce()
{
    // previewFailureSaid_ is never reset, so the message appears at most once per window.
    if (previewFailureSaid_)
        return;
    previewFailureSaid_ = true;
    ui::MessageDlg(VexaPrintTexts::PreviewFailed, mtError, {mbOK}, 0);
}

void TVexaPrintForm::ShowMargins()
{
    // Each SetText fires OnChange, and the flag makes MarginChanged return early for text written
    // by the code.
    showingMargins_ = true;
    for (int i = 0; i < 4; ++i)
        MarginEdits[i]->SetText(MarginText(MarginOf(static_cast<TMarginSide>(i))));
    showingMargins_ = false;
}

void TVexaPrintForm::MarginChanged(TMarginSide Side)
{
    if (showingMargins_)
        return;
    // Text that is not a number reaches CheckMargin as -1 with isNumber false.
    double value = -1;
    const bool isNumber = rtl::TryStrToFloat(MarginEdits[Side]->Text(), value);
    bool accept = false;
    switch (PrintLayout::CheckMargin(*tool_, margins_, Side, isNumber ? value : -1, isNumber)) {
    case mcAccepted: accept = true; break;
    case mcNoNumber: break;
    case mcOutsidePrintable:
        // Ignore keeps the value outside the printable area; Abort falls through to restoring the
        // old value.
        accept = ui::MessageDlg(VexaPrintTexts::MarginWarning, mtConfirmation, {mbAbort, mbIgnore}, 0) == mrIgnore;
        break;
    }
    if (accept) {
        MarginOf(Side) = value;
        // Switching the timer off and on again restarts its interval, so quick typing redraws only
        // once, after the last change.
        PreviewTimer->SetEnabled(false);
        PreviewTimer->SetEnabled(true);
        return;
    }
    // The rejected text is replaced by the stored margin under the guard, followed by a beep.
    showingMargins_ = true;
    MarginEdits[Side]->SetText(MarginText(MarginOf(Side)));
    showingMargins_ = false;
    ui::MessageBeep(0);
}

void TVexaPrintForm::StepMargin(TMarginSide Side, double Step)
{
    // The step starts from the stored margin when the text is not a number. The result is clamped
    // at 0, so "0.05" stepped by -0.1 becomes "0.00".
    double value = MarginOf(Side);
    rtl::TryStrToFloat(MarginEdits[Side]->Text(), value);
    MarginEdits[Side]->SetText(MarginText(std::max(0.0, value + Step)));
}

void TVexaPrintForm::SetZoom(int Tenths)
{
    // No limit is applied here; the preview is redrawn at once without the timer.
    zoomTenths_ = Tenths;
    DrawPreview();
}
