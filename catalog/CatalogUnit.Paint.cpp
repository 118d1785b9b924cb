// The catalog's grid: measuring the cells and drawing them. Partial redraws
// paint only the cells marked dirty; a paint event the cells it needs.

#include "catalog/CatalogUnit.h"

#include "core/RectTools.h"
#include "core/Setup.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasText.h"
#include "platform/rtl/Files.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"

#include <algorithm>
#include <cstdlib>

using namespace CatalogGrid;

// The font height may be negative, so its magnitude is used and 4 pixels are added; with the
// starting value -11 the strip is 15 pixels tall, and it is 0 when file names are hidden, so the
// cells then get no text strip.
int TCatalogForm::FilenameHeight() const { return Setup::CatalogShowFilename ? std::abs(FilenameFontHeight) + 4 : 0; }

// Builds a thumbnail-sized face-coloured bitmap crossed by two diagonals. Each side is clamped to
// at least 1, so a zero setting still gives a bitmap. InitThumbNails measures text on its canvas,
// so FormCreate makes it before calling InitThumbNails.
void TCatalogForm::CreateErrorPic()
{
    const int w = std::max(Setup::CatalogThumbWidth, 1);
    const int h = std::max(Setup::CatalogThumbHeight, 1);
    ErrorPicture = std::make_unique<TBitmap>(w, h, pf24bit);
    TCanvas& canvas = ErrorPicture->Canvas();
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(Rect(0, 0, w, h));
    canvas.Pen.Color = clBlack;
    canvas.Pen.Width = 2;
    canvas.MoveTo(0, 0);
    canvas.LineTo(w - 1, h - 1);
    canvas.MoveTo(w - 1, 0);
    canvas.LineTo(0, h - 1);
}

void TCatalogForm::InitThumbNails()
{
    // The first pass uses no text strip, only so that Grid.CellWidth is known for the fitting loop
    // below; the second pass at the end adds the strip once the font height is settled.
    Grid.InitCells(Setup::CatalogThumbWidth, Setup::CatalogThumbHeight, 0);
    // The largest Arial size at which eight capitals fit into a cell.
    TCanvas& canvas = ErrorPicture->Canvas();
    canvas.Font.SetName("Arial");
    // The font starts at the form's height. Each step moves a negative height towards zero, which
    // makes the font smaller; for example -11 becomes -10, then -9, until eight capitals fit into
    // CellWidth - 2. The loop stops at 0 and never runs for a height that is not negative.
    int height = Font().Height();
    canvas.Font.SetHeight(height);
    while (height < 0 && canvas.TextWidth("AAAAAAAA") > Grid.CellWidth - 2)
        canvas.Font.SetHeight(++height);
    // Kept for FilenameHeight and for DrawCatalogItem, which sets this name and height again on
    // every cell it draws.
    FilenameFontHeight = height;
    Grid.InitCells(Setup::CatalogThumbWidth, Setup::CatalogThumbHeight, FilenameHeight());
    // The cell size has changed, so the layout and scroll ranges are measured again.
    CatalogPanelResize();
}

TPoint TCatalogForm::ScrollPosition() const
{
    // The paint box is moved by minus these values, so paint box coordinates stay the grid's own
    // coordinates whatever the scrolling.
    return {ScrollBox->HorzScrollBar().Position(), ScrollBox->VertScrollBar().Position()};
}

void TCatalogForm::CatalogPanelResize()
{
    // This can be called before CreateGrid has made both controls, for example by the panel's
    // OnResize.
    if (!ScrollBox || !CatalogPaintBox)
        return;
    // A scroll bar that comes or goes changes the client area: measure again
    // until it stays.
    TRect client = ScrollBox->ClientRect();
    // At most three passes. Measure reports whether a horizontal bar is needed; showing or hiding
    // it and changing the ranges can shrink or grow the client rect, and the loop ends as soon as
    // it stays the same. Otherwise the third measurement stands.
    for (int pass = 0; pass < 3; ++pass) {
        const bool wide = Grid.Measure(client.Width(), client.Height(), PicCount());
        ScrollBox->HorzScrollBar().SetVisible(wide);
        ScrollBox->HorzScrollBar().SetRange(Grid.PaintBoxWidth);
        ScrollBox->VertScrollBar().SetRange(Grid.PaintBoxHeight);
        const TRect now = ScrollBox->ClientRect();
        if (now == client)
            break;
        client = now;
    }
    const TPoint scroll = ScrollPosition();
    // Below the last row the box still takes the mouse: a click there is a
    // click on no picture.
    CatalogPaintBox->SetBounds(-scroll.X, -scroll.Y, Grid.PaintBoxWidth,
                               std::max(Grid.PaintBoxHeight, client.Height()));
    // Repaints the whole box, so PaintBoxPaint draws every visible cell that meets the clip rect.
    CatalogPaintBox->Invalidate();
}

void TCatalogForm::InvalidateGrid()
{
    if (CatalogPaintBox)
        CatalogPaintBox->Invalidate();
}

void TCatalogForm::ForceDrawThumbnails()
{
    // Marks every picture dirty so the next draw refills each background; this paints nothing
    // itself.
    const int count = PicCount();
    for (int i = 0; i < count; ++i)
        Flags(i) |= pfDirty;
}

void TCatalogForm::ForceLoadThumbnails()
{
    // Drops each thumbnail, sets DateSum to -1 and marks the cell dirty. Clearing pfThumbTried
    // keeps the error picture away until a new load attempt fails.
    const int count = PicCount();
    for (int i = 0; i < count; ++i) {
        TPicInfoObject* picture = Picture(i);
        picture->Thumbnail.SetThumbnail(nullptr);
        picture->DateSum = -1;
        picture->Flags = (picture->Flags & ~pfThumbTried) | pfDirty;
    }
}

// A paint event draws the visible cells that meet the clip rect, plus any dirty ones.
void TCatalogForm::PaintBoxPaint() { DrawCatalog(-1, true); }

void TCatalogForm::DrawCatalog(int Index, bool Clipped)
{
    const int count = PicCount();
    // Nothing can be drawn with no columns, no pictures or no paint box.
    if (Grid.Columns <= 0 || count == 0 || !CatalogPaintBox)
        return;
    TCanvas* canvas = CatalogPaintBox->Canvas();
    if (!canvas)
        return;
    // Only rows from firstRow up to rowLimit are drawn. A dirty cell outside them keeps its
    // pfDirty flag until a draw reaches it.
    const int scrollY = ScrollPosition().Y;
    const int clientHeight = ScrollBox->ClientRect().Height();
    const int firstRow = Grid.FirstRow(scrollY);
    const int rowLimit = Grid.RowLimit(scrollY, clientHeight);
    // Outside a paint event the clip rect is not read, so only dirty cells are drawn.
    const TRect clip = Clipped ? canvas->ClipRect() : TRect{};
    const auto drawIfNeeded = [&](int i) {
        const bool dirty = (Flags(i) & pfDirty) != 0;
        // A cell is drawn when it is dirty, or when it overlaps the clip rect of a clipped draw.
        if (dirty || (Clipped && !gfx::IntersectRect(Grid.CalcRectIndex(i), clip).IsEmpty()))
            DrawCatalogItem(*canvas, i);
    };
    if (Index >= 0) {
        // For example, with 5 columns Index 12 lies in row 2; it is drawn only if row 2 is between
        // firstRow and rowLimit.
        const int row = Index / Grid.Columns;
        if (Index < count && row >= firstRow && row < rowLimit)
            drawIfNeeded(Index);
        return;
    }
    // Starts at the first picture of firstRow; with firstRow 3 and 5 columns that is index 15. It
    // stops at the last picture or at the first index in row rowLimit.
    for (int i = firstRow * Grid.Columns; i < count && i / Grid.Columns < rowLimit; ++i)
        drawIfNeeded(i);
}

namespace {

// The triangle that cuts a selected cell's corner.
void CutCorner(TCanvas& canvas, TPoint corner, int dx, int dy)
{
    // Fills a 4-pixel triangle in the face colour at a corner; the signs of dx and dy point it
    // into the cell, +4,+4 at top-left and -4,-4 at bottom-right.
    canvas.Pen.Color = clBtnFace;
    canvas.Brush.Color = clBtnFace;
    canvas.Polygon({corner, {corner.X + dx, corner.Y}, {corner.X, corner.Y + dy}});
}

} // namespace

void TCatalogForm::DrawCatalogItem(TCanvas& Canvas, int Index)
{
    TPicInfoObject* picture = Picture(Index);
    // An index with no picture is skipped and its flags are left untouched.
    if (!picture)
        return;
    const TRect cell = Grid.CalcRectIndex(Index);
    const int left = cell.Left;
    const int top = cell.Top;
    // The Right and Bottom of the cell rect are exclusive, so 1 is subtracted to reach the last
    // pixels.
    const int right = cell.Right - 1; // last pixels
    const int bottom = cell.Bottom - 1;
    const bool selected = (picture->Flags & pfSelected) != 0;
    Canvas.Pen.Width = 1;
    Canvas.Brush.Style = bsSolid;

    // 1. Background.
    if ((picture->Flags & (pfDirty | pfSelected)) != 0) {
        Canvas.Brush.Color = selected ? clHighlight : clBtnFace;
        Canvas.FillRect(cell);
        if (selected) {
            CutCorner(Canvas, {left, top}, 4, 4);
            CutCorner(Canvas, {right, bottom}, -4, -4);
        }
        picture->Flags &= ~pfDirty;
    }
    // 2. The frame with cut corners, raised, or sunk when selected.
    Canvas.Pen.Color = selected ? clBtnHighlight : clBtnShadow;
    Canvas.MoveTo(right, top);
    Canvas.LineTo(right, bottom - 4);
    Canvas.LineTo(right - 4, bottom);
    Canvas.LineTo(left, bottom);
    Canvas.Pen.Color = selected ? clBtnShadow : clBtnHighlight;
    Canvas.LineTo(left, top + 4);
    Canvas.LineTo(left + 4, top);
    Canvas.LineTo(right, top);

    // 3. The file name.
    const int filenameHeight = FilenameHeight();
    if (Setup::CatalogShowFilename) {
        Canvas.Font.SetName("Arial");
        Canvas.Font.SetHeight(FilenameFontHeight);
        Canvas.Brush.Color = selected ? clHighlight : clBtnFace;
        Canvas.Font.SetColor(selected ? clHighlightText : clWindowText);
        // The strip sits at the bottom of the cell. With CellHeight 100 and a 15-pixel strip, the
        // text rect starts 83 pixels below the cell top and ends 3 pixels above its last row.
        TRect text = Rect(left + 1, top + Grid.CellHeight - filenameHeight - 2, right - 1, bottom - 3);
        // The name is drawn on one line, cut with an ellipsis at the end, and with DT_NOPREFIX an
        // ampersand is shown as it is.
        gfx::DrawText(Canvas, rtl::ExtractFileName(picture->FileName), text,
                      DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }

    // 4./5. The thumbnail with a sunken frame, or the error picture.
    TRect r = cell;
    if (TThumbnailJPEGImage* thumbnail = picture->Thumbnail.GetThumbnail()) {
        int w = thumbnail->Width();
        int h = thumbnail->Height();
        // Only thumbnails larger than the configured size are scaled, proportionally and to at
        // least 1 pixel each way; smaller ones are drawn at their own size.
        const bool tooLarge = w > Setup::CatalogThumbWidth || h > Setup::CatalogThumbHeight;
        if (tooLarge) {
            const TRect fitted = RectTools::ProportionalScale(
                Rect(0, 0, w, h), Rect(0, 0, Setup::CatalogThumbWidth, Setup::CatalogThumbHeight), false);
            w = std::max(fitted.Width(), 1);
            h = std::max(fitted.Height(), 1);
        }
        // Centres the image inside the frame's 1-pixel border. With CellWidth 120 and w 100: (120
        // - 100 - 1) / 2 + 1 = 10. The vertical centring uses only the area above the file name
        // strip.
        const int x = left + (Grid.CellWidth - w - 1) / 2 + 1;
        const int y = top + (Grid.CellHeight - filenameHeight - h - 1) / 2 + 1;
        Canvas.StretchDraw(Rect(x, y, x + w, y + h), *thumbnail);
        // Only the compressed thumbnails stay in memory.
        picture->Thumbnail.ClearBitmapData();
        // A sunken frame one pixel outside the image: shadow at left and top, highlight at right
        // and bottom.
        Canvas.Pen.Color = clBtnShadow;
        Canvas.MoveTo(x - 1, y + h);
        Canvas.LineTo(x - 1, y - 1);
        Canvas.LineTo(x + w, y - 1);
        Canvas.Pen.Color = clBtnHighlight;
        Canvas.LineTo(x + w, y + h);
        Canvas.LineTo(x - 1, y + h);
        // The focus frame below is placed around this rect.
        r = Rect(x, y, x + w, y + h);
    } else {
        // Without a thumbnail the rect is inset 5 pixels. The error picture is drawn at its own
        // size only after a load was tried, so cells still waiting for the loader stay empty.
        r = Rect(cell.Left + 5, cell.Top + 5, cell.Right - 5, cell.Bottom - 5);
        if ((picture->Flags & pfThumbTried) != 0 && ErrorPicture)
            Canvas.Draw(r.Left, r.Top, *ErrorPicture);
    }

    // 6. The mark of a picture the show skips.
    if (Setup::CatalogMarkDontShow && !picture->ShowImage && ShowImageList)
        ShowImageList->Draw(Canvas, left + 2, top + 2, 1);

    // 7. The focus frame while the grid has the keyboard.
    if (Index == ItemIndex() && KeyMemo && KeyMemo->Focused())
        Canvas.DrawFocusRect(Rect(r.Left - 3, r.Top - 3, r.Right + 3, r.Bottom + 3));

    // 8. The drop mark: a red bar at the left edge, or the right one after
    // the last picture.
    if ((picture->Flags & pfDropTarget) != 0) {
        // A 4-pixel bar over the full cell height, at the left edge, or at the right edge when
        // pfDropAfter is set.
        Canvas.Brush.Color = clRed;
        const int barLeft = (picture->Flags & pfDropAfter) != 0 ? cell.Right - 4 : cell.Left;
        Canvas.FillRect(Rect(barLeft, cell.Top, barLeft + 4, cell.Bottom));
    }
}
