/*
 * A small always-on-top window shows the current transition on two generated frames, a navy "A" on
 * yellow and a yellow "B" on navy, switching between them about once per timer interval. Each Step
 * flips the phase, draws the new frame at the paint box's size, blends from the previous frame to
 * it with the effect number the callback returns, and keeps the new frame as the one to blend from
 * next time. Only one window exists at a time: Open reuses it, closing frees it, and the
 * destructor clears the shared pointer.
 */
#include "editor/app/BlendingPreviewUnit.h"

#include "core/Blendings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/rtl/Math.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"

IMPLEMENT_CLASS(TBlendingPreviewForm)

namespace {

// The one preview window that is open; Open hands it out again instead of making a second one, and
// the destructor resets it so a freed window is never returned.
TBlendingPreviewForm* openPreview = nullptr;

} // namespace

TBlendingPreviewForm::TBlendingPreviewForm(TComponent* AOwner, std::function<int()> Effect)
    : TForm(AOwner), effect_(std::move(Effect))
{
    SetCaption("aktuelle Überblendung");
    SetBorderStyle(bsSizeToolWin);
    SetBorderIcons({biSystemMenu, biMaximize});
    SetFormStyle(fsStayOnTop);
    SetPosition(poMainFormCenter);
    SetClientWidth(200);
    SetClientHeight(150);
    PaintBox = new TPaintBox(this);
    PaintBox->SetParent(this);
    PaintBox->SetAlign(alClient);
    ui::WidenForTitle(*this);
    PaintBox->OnPaint = [this](TObject*) { PaintBoxPaint(); };
    // A timer on the main thread instead of a worker that asks the clock
    // without rest: the same step a second, without keeping a core busy.
    StepTimer = new TTimer(this);
    StepTimer->SetInterval(StepInterval);
    StepTimer->SetEnabled(false);
    StepTimer->OnTimer = [this](TObject*) { Step(); };
    // The first step runs as soon as the window shows, so it does not stay blank for a whole
    // interval; that step is also what first enables the timer, which is created disabled.
    OnShow = [this](TObject*) { Step(); };
    // caFree frees the form on close, which runs the destructor and clears openPreview.
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
}

TBlendingPreviewForm::~TBlendingPreviewForm()
{
    if (openPreview == this)
        openPreview = nullptr;
}

TBlendingPreviewForm* TBlendingPreviewForm::Open(TComponent* AOwner, std::function<int()> Effect)
{
    // With a window already open, the Effect passed here is not used; the open window keeps the
    // callback it was made with.
    if (!openPreview)
        openPreview = new TBlendingPreviewForm(AOwner, std::move(Effect));
    openPreview->Show();
    return openPreview;
}

TBlendingPreviewForm* TBlendingPreviewForm::Current() { return openPreview; }

std::unique_ptr<TBitmap> TBlendingPreviewForm::Frame(bool Phase, int Width, int Height)
{
    // At least 1×1 pixels, so a paint box with no size yet (for example before layout) still gets
    // a valid bitmap.
    auto bitmap = std::make_unique<TBitmap>(std::max(1, Width), std::max(1, Height), pf24bit);
    const TColor ground = Phase ? clYellow : clNavy;
    const TColor ink = Phase ? clNavy : clYellow;
    TCanvas& canvas = bitmap->Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = ground;
    canvas.Pen.Color = ink;
    canvas.Rectangle(0, 0, bitmap->Width(), bitmap->Height());
    canvas.Font.SetName("Arial");
    canvas.Font.SetColor(ink);
    // The letter is 80% of the frame's height: for a 150-pixel-high box, Round(0.8 × 150) gives a
    // 120-pixel font.
    canvas.Font.SetHeight(static_cast<int>(rtl::Round(0.8 * bitmap->Height())));
    canvas.Brush.Style = bsClear;
    const std::string letter = Phase ? "A" : "B";
    const TSize extent = canvas.TextExtent(letter);
    // Centred by halving the space left over, with integer division: a 200-pixel-wide frame with a
    // 70-pixel-wide letter puts it at x = (200 − 70) / 2 = 65.
    canvas.TextOut((bitmap->Width() - extent.cx) / 2, (bitmap->Height() - extent.cy) / 2, letter);
    return bitmap;
}

void TBlendingPreviewForm::Step()
{
    // The second until the next step counts from the end of this one, however
    // long its transition takes.
    StepTimer->SetEnabled(false);
    phase_ = !phase_;
    // The frame takes the paint box's size at this step, so a resized window shows the new size
    // from the next step on.
    std::unique_ptr<TBitmap> next = Frame(phase_, PaintBox->Width(), PaintBox->Height());
    if (TCanvas* canvas = PaintBox->Canvas()) {
        // Without a callback, effect 0 is used.
        const int effect = effect_ ? effect_() : 0;
        // On the first step old_ is still null and BlendNr gets no previous frame; the callback it
        // is given flushes the screen canvas whenever BlendNr calls it.
        Blendings::BlendNr(*next, old_.get(), *canvas, effect, [](TCanvas& screen) { ui::FlushCanvas(screen); });
    }
    // old_ is made on the first step and from then on only receives a copy of each new frame
    // through Assign, while next itself is freed when Step returns.
    if (!old_)
        old_ = std::make_unique<TBitmap>();
    old_->Assign(next.get());
    // Re-enabled only after the blend is done, so the timer never fires in the middle of a
    // transition.
    StepTimer->SetEnabled(true);
}

void TBlendingPreviewForm::PaintBoxPaint()
{
    // A repaint between steps shows the frame the last step ended on.
    if (old_)
        PaintBox->Canvas()->Draw(0, 0, *old_);
}
