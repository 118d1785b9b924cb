// The picture editor's view: zoom, painting, the selection frame and the
// mouse.

#include <algorithm>
#include <cmath>

#include "core/RectTools.h"
#include "editor/app/VisteloSetup.h"
#include "editor/tools/VexaPaint.h"
#include "editor/tools/VexaPaintView.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Files.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"

// VexaPaintView turns the step into a factor; step 1 is what the '*' key and the third zoom button
// set.
double TVexaPaintForm::Zoom() const { return VexaPaintView::ZoomFactor(zoomStep_); }

void TVexaPaintForm::SetZoomStep(int Step)
{
    // An unchanged step returns early, so choosing the current zoom again does not throw the
    // scroll position back to the top left.
    if (Step == zoomStep_)
        return;
    zoomStep_ = Step;
    UpdateView();
}

void TVexaPaintForm::UpdateView()
{
    EraseFrame();
    TBitmap& bitmap = picture_.Bitmap();
    const double zoom = Zoom();
    // The product is truncated: a 101 pixel wide picture at factor 0.5 gives a 50 pixel wide box.
    const int width = static_cast<int>(bitmap.Width() * zoom);
    const int height = static_cast<int>(bitmap.Height() * zoom);
    // Each relayout starts with the view at the top left of the picture.
    ScrollBox->HorzScrollBar().SetPosition(0);
    ScrollBox->VertScrollBar().SetPosition(0);
    ScrollBox->HorzScrollBar().SetRange(width);
    ScrollBox->VertScrollBar().SetRange(height);
    const int clientWidth = ScrollBox->ClientWidth();
    const int clientHeight = ScrollBox->ClientHeight();
    // A picture smaller than the visible area is centred: a 400 pixel wide box in a 600 pixel
    // client starts at 100. A larger one starts at 0 and scrolls.
    PaintBox->SetBounds(clientWidth > width ? (clientWidth - width) / 2 : 0,
                        clientHeight > height ? (clientHeight - height) / 2 : 0, width, height);
    // In bitmap mode the caption gets no file name.
    SetCaption(VexaPaintView::Caption(zoomStep_, fileMode_ ? rtl::ExtractFileName(fileName_) : std::string()));
    StatusBar->Panels(1).Text = VexaPaintView::SizeText(bitmap.Width(), bitmap.Height());
    // The position panel shows the widest selection over this picture whole.
    StatusBar->Panels(0).Width = std::max(
        VexaPaintView::PositionPanelWidth,
        StatusBar->PanelWidthFor(VexaPaintView::WidestSelectionText(bitmap.Width(), bitmap.Height())));
    StatusBar->UpdatePanels();
    // The screen rectangle is derived again from the picture rectangle, so the selection covers
    // the same pixels at the new zoom. DrawFrame then redraws the frame that EraseFrame removed at
    // the start.
    screenSelection_ = VexaPaintView::ToScreen(pictureSelection_, zoom);
    PaintBox->Invalidate();
    DrawFrame();
}

void TVexaPaintForm::PictureChanged()
{
    UpdateView();
    TBitmap& bitmap = picture_.Bitmap();
    // Inside the panel's lowered bevel.
    const TRect client{1, 1, PreviewPanel->ClientWidth() - 1, PreviewPanel->ClientHeight() - 1};
    // ProportionalScale fits the picture into the inside of the bevel; the preview box takes the
    // fitted size and place.
    const TRect fitted = RectTools::ProportionalScale(TRect{0, 0, bitmap.Width(), bitmap.Height()}, client, true);
    PreviewBox->SetBounds(fitted.Left, fitted.Top, fitted.Width(), fitted.Height());
    PreviewBox->Invalidate();
}

void TVexaPaintForm::PaintPicture(TPaintBox* Box)
{
    TBitmap& bitmap = picture_.Bitmap();
    // Without a picture nothing is drawn, not even the frame.
    if (bitmap.Empty())
        return;
    TCanvas& canvas = *Box->Canvas();
    // COLORONCOLOR drops rows and columns when shrinking instead of blending them.
    gfx::SetStretchBltMode(canvas, COLORONCOLOR);
    VisteloSetup::DrawBitmapScaled(bitmap, canvas, 0, 0, Box->Width(), Box->Height());
    // Only the main box gets the frame; the preview never does.
    if (Box == PaintBox && !frameRect_.IsEmpty()) {
        // A solid black outline under a white dotted one stays visible on light and dark pictures
        // alike. The clear brush leaves the inside unfilled.
        canvas.Brush.Style = bsClear;
        canvas.Pen.Style = psSolid;
        canvas.Pen.Color = clBlack;
        canvas.Rectangle(frameRect_);
        canvas.Pen.Style = psDot;
        canvas.Pen.Color = clWhite;
        canvas.Rectangle(frameRect_);
        canvas.Pen.Style = psSolid;
    }
}

// The frame is drawn with the picture: remembering where it goes and
// repainting is enough to draw and to erase it.
void TVexaPaintForm::DrawFrame()
{
    // The frame follows the picture selection at the current zoom. With an empty selection,
    // frameRect_ stays as it was, which after EraseFrame is empty.
    const TRect rect = VexaPaintView::ToScreen(pictureSelection_, Zoom());
    if (rect.IsEmpty())
        return;
    frameRect_ = rect;
    PaintBox->Invalidate();
}

void TVexaPaintForm::EraseFrame()
{
    // A repaint happens only when a frame is shown, so a second call costs nothing.
    if (frameRect_.IsEmpty())
        return;
    frameRect_ = TRect{};
    PaintBox->Invalidate();
}

void TVexaPaintForm::ClearSelection()
{
    EraseFrame();
    // The status bar keeps its text; ForgetSelection clears that as well.
    selectionState_ = ssNone;
    screenSelection_ = TRect{};
    pictureSelection_ = TRect{};
}

void TVexaPaintForm::ForgetSelection()
{
    ClearSelection();
    StatusBar->Panels(0).Text.clear();
    StatusBar->UpdatePanels();
}

void TVexaPaintForm::PaintBoxMouseDown(TMouseButton Button, int X, int Y)
{
    // Only the left button's point is kept; a selection starts there on the first move with that
    // button held.
    if (Button == mbLeft)
        pressPoint_ = Point(X, Y);
}

// Auto-scroll when the mouse leaves the visible part.
void TVexaPaintForm::ScrollWithTheDrag(int X, int Y)
{
    // The point is turned from paint box coordinates into the scroll box's client coordinates,
    // where the visible part runs from 0 to cw and 0 to ch.
    const TPoint inBox = ScrollBox->ScreenToClient(PaintBox->ClientToScreen(Point(X, Y)));
    const int cw = ScrollBox->ClientWidth();
    const int ch = ScrollBox->ClientHeight();
    TControlScrollBar& h = ScrollBox->HorzScrollBar();
    TControlScrollBar& v = ScrollBox->VertScrollBar();
    // Within 2 pixels of an edge or beyond it, the bar moves by the distance outside, at least 2.
    // At X = -10 it moves 10 left, and at X = 1 it moves 2 left. With cw 600, at X = 650 it moves
    // 50 right.
    if (inBox.X < 2)
        h.SetPosition(h.Position() + std::min(-std::abs(inBox.X), -2));
    else if (inBox.X > cw - 2)
        h.SetPosition(h.Position() + std::max(std::abs(inBox.X - cw), 2));
    if (inBox.Y < 2)
        v.SetPosition(v.Position() + std::min(-std::abs(inBox.Y), -2));
    else if (inBox.Y > ch - 2)
        v.SetPosition(v.Position() + std::max(std::abs(inBox.Y - ch), 2));
}

void TVexaPaintForm::PaintBoxMouseMove(TShiftState Shift, int X, int Y)
{
    const double zoom = Zoom();
    if (Shift.Contains(ssLeft)) {
        // The first move with the button held starts the selection where the
        // button went down: the pixels between there and here are the
        // user's too.
        TRect rect = selectionState_ == ssDragging ? screenSelection_
                                                   : TRect{pressPoint_.X, pressPoint_.Y, pressPoint_.X, pressPoint_.Y};
        // A press on an already marked selection starts a new one from pressPoint_, since only
        // ssDragging continues the old rectangle.
        selectionState_ = ssDragging;
        // Right and Bottom follow the mouse while Left and Top stay at the press point.
        rect.Right = X;
        rect.Bottom = Y;
        // Scrolling comes before clamping; ClampToBox then keeps the rectangle within the box's
        // size.
        ScrollWithTheDrag(X, Y);
        rect = VexaPaintView::ClampToBox(rect, PaintBox->Width(), PaintBox->Height());
        // Moves that leave the clamped rectangle unchanged cause no repaint.
        if (!(rect == screenSelection_)) {
            screenSelection_ = rect;
            pictureSelection_ = VexaPaintView::ToPicture(rect, zoom);
            EraseFrame();
            DrawFrame();
        }
    }
    // While dragging, the panel shows the selection in picture pixels. Otherwise it shows the
    // picture pixel under the mouse: at zoom 2, X = 15 gives 7.5, which nearbyint rounds to 8.
    StatusBar->Panels(0).Text = selectionState_ == ssDragging
        ? VexaPaintView::SelectionText(pictureSelection_)
        : VexaPaintView::PointText(static_cast<int>(std::nearbyint(X / zoom)),
                                   static_cast<int>(std::nearbyint(Y / zoom)));
    StatusBar->UpdatePanels();
}

void TVexaPaintForm::PaintBoxMouseUp(TMouseButton Button, int, int)
{
    // The right button drops any selection whatever its state; the status text stays.
    if (Button == mbRight) {
        ClearSelection();
        return;
    }
    if (selectionState_ == ssDragging) {
        selectionState_ = ssMarked;
        // On release the screen rectangle is rebuilt from the picture rectangle, so it lines up
        // with whole picture pixels. A click without a move leaves the state as it was.
        screenSelection_ = VexaPaintView::ToScreen(pictureSelection_, Zoom());
        DrawFrame();
    }
}
