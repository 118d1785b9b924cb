/*
 * Shows one picture in a modal preview window with zoom, a fast-preview toggle and printing. The
 * PicPreview functions are pure calculations: the zoom steps, the zoomed size, keeping the view
 * centred while zooming, and placing the window in the work area. The form calls them with the
 * shared ZoomFaktor, which Execute resets to 1. Execute loads the picture, sizes the image and
 * window, then runs modally. Every change of zoom or smoothing goes through SetImageSize, which
 * redraws the shown bitmap from the loaded picture.
 */
#include "editor/app/PicPreview.h"

#include "catalog/CommandGlyphs.h"
#include "editor/app/PicInfoTools.h"

#include <algorithm>
#include <cmath>

#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/SmoothBitmap.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Math.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ScrollBox.h"
#include "widgets/KSCtrls.h"

IMPLEMENT_CLASS(TPicPreviewForm)

namespace PicPreview {

double ZoomFaktor = 1.0;

double ZoomedIn(double Zoom, int PictureWidth, int PictureHeight)
{
    const double next = Zoom + ZoomSteps;
    // A step that would make the larger side exceed LargestZoomedSide is refused, and the zoom
    // stays as it is.
    if (std::max(PictureWidth, PictureHeight) * next > LargestZoomedSide)
        return Zoom;
    return next;
}

// Never goes below one step: going from two steps to one is allowed, but at one step the zoom
// stays.
double ZoomedOut(double Zoom) { return Zoom - ZoomSteps >= ZoomSteps ? Zoom - ZoomSteps : Zoom; }

TSize ZoomedSize(int Width, int Height, double Zoom)
{
    return {static_cast<int>(rtl::Round(Width * Zoom)), static_cast<int>(rtl::Round(Height * Zoom))};
}

int CentredPosition(int Position, int View, int OldRange, int NewRange)
{
    // When the new content fits the view, or there was no content before, the position is 0.
    if (NewRange <= View || OldRange <= 0)
        return 0;
    // Keeps the same point in the middle. Position 100, view 200, old range 400 and new range 800
    // give middle 0.5 and position 300, which lies inside 0 to 600.
    const double middle = (Position + View / 2.0) / OldRange;
    const int position = static_cast<int>(rtl::Round(middle * NewRange - View / 2.0));
    return std::clamp(position, 0, NewRange - View);
}

TRect PlaceInWorkArea(TSize WindowSize, const TRect& WorkArea)
{
    // A window larger than the work area in either direction gets the whole work area.
    if (WindowSize.cx > WorkArea.Width() || WindowSize.cy > WorkArea.Height())
        return WorkArea;
    const int left = WorkArea.Left + (WorkArea.Width() - WindowSize.cx) / 2;
    const int top = WorkArea.Top + (WorkArea.Height() - WindowSize.cy) / 2;
    return Bounds(left, top, WindowSize.cx, WindowSize.cy);
}

} // namespace PicPreview

namespace {

TKsSpeedButton* ToolButton(TPicPreviewForm* Form, TPanel* Bar, int Index, CommandGlyphs::TGlyph Glyph,
                           const std::string& Hint)
{
    auto* button = new TKsSpeedButton(Form);
    button->SetParent(Bar);
    // Buttons sit 30 pixels apart and are 28 wide; with the margins, six of them need 184, which
    // SetSize uses.
    button->SetBounds(2 + Index * 30, 2, 28, 26);
    TBitmap glyph;
    CommandGlyphs::Paint(glyph, Glyph);
    button->SetGlyph(glyph);
    button->SetFlat(true);
    button->Hint = Hint;
    button->SetShowHint(true);
    return button;
}

} // namespace

TPicPreviewForm::TPicPreviewForm(TComponent* AOwner) : TForm(AOwner), picture_(std::make_unique<TPicture>())
{
    SetCaption("Vorschau");
    SetPosition(poDesigned);
    ToolBar = new TPanel(this);
    ToolBar->SetParent(this);
    ToolBar->SetAlign(alTop);
    ToolBar->SetHeight(30);
    ToolBar->SetBevelOuter(bvNone);
    ToolBar->SetCaption("");
    ZoomInBtn = ToolButton(this, ToolBar, 0, CommandGlyphs::cgZoomIn, "Vergrößern");
    ZoomInBtn->OnClick = [this](TObject*) { ZoomIn(); };
    ZoomOutBtn = ToolButton(this, ToolBar, 1, CommandGlyphs::cgZoomOut, "Verkleinern");
    ZoomOutBtn->OnClick = [this](TObject*) { ZoomOut(); };
    OriginalSizeBtn = ToolButton(this, ToolBar, 2, CommandGlyphs::cgOriginalSize, "Originalgröße");
    OriginalSizeBtn->OnClick = [this](TObject*) { OriginalSize(); };
    SmoothBtn = ToolButton(this, ToolBar, 3, CommandGlyphs::cgFastPreview, "Schnelle Vorschau ein bzw. aus");
    // A group of its own with all-up allowed makes it a toggle that can be up or down.
    SmoothBtn->SetGroupIndex(1);
    SmoothBtn->SetAllowAllUp(true);
    SmoothBtn->OnClick = [this](TObject*) { SmoothBtnClick(); };
    PrintBtn = ToolButton(this, ToolBar, 4, CommandGlyphs::cgPrint, "Bild drucken");
    PrintBtn->OnClick = [this](TObject*) { PrintBtnClick(); };
    CloseBtn = ToolButton(this, ToolBar, 5, CommandGlyphs::cgClose, "Vorschaufenster schließen");
    CloseBtn->OnClick = [this](TObject*) { Close(); };

    ScrollBox = new TScrollBox(this);
    ScrollBox->SetParent(this);
    ScrollBox->SetAlign(alClient);
    ScrollBox->SetColor(clBtnFace);
    PreviewImage = new TImage(this);
    PreviewImage->SetParent(ScrollBox);
    PreviewImage->SetBounds(0, 0, 1, 1);

    // The form sees keys before the focused control. Clearing Key stops plus, minus and Escape
    // from reaching that control, while other keys pass through.
    KeyPreview = true;
    OnKeyPress = [this](TObject*, char32_t& Key) {
        if (Key == U'+')
            ZoomIn();
        else if (Key == U'-')
            ZoomOut();
        else
            return;
        Key = 0;
    };
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
        if (Key != VK_ESCAPE)
            return;
        Key = 0;
        Close();
    };
}

TPicPreviewForm::~TPicPreviewForm() = default;

bool TPicPreviewForm::Execute(TPicInfoObject& Entry)
{
    entry_ = &Entry;
    // Either a load error or a result with no graphic counts as failure.
    if (PictureLoading::LoadPicture(Entry.FileName, Setup::VisteloFilename, *picture_) != leOK ||
        !picture_->Graphic()) {
        const std::string resolved = PictureLoading::RelFileName(Entry.FileName, Setup::VisteloFilename);
        ui::ShowMessage(CannotLoadMessage(resolved.empty() ? Entry.FileName : resolved));
        return false;
    }
    // The zoom is shared by all previews, so each one starts at full size.
    PicPreview::ZoomFaktor = 1.0;
    SetImageSize();
    SetSize();
    // The button shows the stored preference. It is enabled only for pictures that can be
    // smoothed, and only then is the choice applied.
    SmoothBtn->SetDown(Setup::FastPreview);
    const bool smooth = dynamic_cast<TSmoothBitmap*>(picture_->Graphic()) != nullptr;
    SmoothBtn->SetEnabled(smooth);
    if (smooth)
        SmoothBtnClick();
    SetCaption("Vorschau [" + ExtractFileName(Entry.FileName) + "]");
    // The modal result is not used; true means only that the picture loaded.
    ShowModal();
    return true;
}

void TPicPreviewForm::SetImageSize()
{
    const TSize size = PicPreview::ZoomedSize(picture_->Width(), picture_->Height(), PicPreview::ZoomFaktor);
    TBitmap& shown = PreviewImage->Picture().Bitmap();
    shown.SetPixelFormat(pf24bit);
    // At least one pixel in each direction, so a very small zoom still leaves a bitmap.
    shown.SetSize(std::max(1, size.cx), std::max(1, size.cy));
    // The smoothing flag is set before drawing, so the stretch uses the current fast-preview
    // choice.
    if (auto* smooth = dynamic_cast<TSmoothBitmap*>(picture_->Graphic()))
        smooth->Smooth = !Setup::FastPreview;
    if (TGraphic* graphic = picture_->Graphic())
        shown.Canvas().StretchDraw(Rect(0, 0, size.cx, size.cy), *graphic);
    // Keeps the image's position and gives it the zoomed size; the scroll ranges follow below.
    PreviewImage->SetBounds(PreviewImage->Left(), PreviewImage->Top(), size.cx, size.cy);
    PreviewImage->Invalidate();
    ScrollBox->HorzScrollBar().SetRange(size.cx);
    ScrollBox->VertScrollBar().SetRange(size.cy);
}

void TPicPreviewForm::SetSize()
{
    // The client width is the picture plus 4, but not less than the six toolbar buttons (6 * 30 +
    // 4 = 184). A 100 by 80 picture gives 184 by 114 with the 30-high toolbar.
    SetClientWidth(std::max(picture_->Width() + 4, ToolBar->Width() > 0 ? 6 * 30 + 4 : 0));
    SetClientHeight(picture_->Height() + 4 + ToolBar->Height());
    // Uses the whole window size, borders included, and centres it, or fills the work area when
    // the window is too large.
    const TRect bounds = PicPreview::PlaceInWorkArea({Width(), Height()}, Screen->WorkAreaRect());
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

void TPicPreviewForm::Zoom(double NewZoom)
{
    TControlScrollBar& horz = ScrollBox->HorzScrollBar();
    TControlScrollBar& vert = ScrollBox->VertScrollBar();
    // The old size and scroll positions are taken before SetImageSize changes the ranges, since
    // CentredPosition needs both.
    const int oldWidth = PreviewImage->Width();
    const int oldHeight = PreviewImage->Height();
    const int x = horz.Position();
    const int y = vert.Position();
    PicPreview::ZoomFaktor = NewZoom;
    SetImageSize();
    horz.SetPosition(PicPreview::CentredPosition(x, ScrollBox->ClientWidth(), oldWidth, PreviewImage->Width()));
    vert.SetPosition(PicPreview::CentredPosition(y, ScrollBox->ClientHeight(), oldHeight, PreviewImage->Height()));
}

void TPicPreviewForm::ZoomIn()
{
    Zoom(PicPreview::ZoomedIn(PicPreview::ZoomFaktor, picture_->Width(), picture_->Height()));
}

void TPicPreviewForm::ZoomOut() { Zoom(PicPreview::ZoomedOut(PicPreview::ZoomFaktor)); }

void TPicPreviewForm::OriginalSize()
{
    // Unlike Zoom, this keeps the scroll positions as they are.
    PicPreview::ZoomFaktor = 1.0;
    SetImageSize();
}

void TPicPreviewForm::SmoothBtnClick()
{
    // The toggle writes the global preference, so later previews start with it.
    Setup::FastPreview = SmoothBtn->Down();
    if (dynamic_cast<TSmoothBitmap*>(picture_->Graphic()))
        SetImageSize();
}

void TPicPreviewForm::PrintBtnClick()
{
    // entry_ is set only by Execute; before that there is nothing to print.
    if (entry_)
        PicInfoTools::PrintPicture(*entry_, picture_.get());
}
