/*
 * Reads the current printer's page geometry into millimetre metrics and draws pictures onto a
 * printer canvas. TPrinterTool reads the metrics on construction and again after an accepted
 * set-up dialog, and in doing so sets the shared Units resolution. DrawGraphicInBands switches a
 * smooth bitmap into row mode, so its stretch hands over each scaled row through a callback.
 * TakeRow copies each row into a ten-row 24-bit buffer, and FlushBand copies each full band to the
 * canvas below the rows already drawn. A file-scope pointer carries the band state to the
 * callback, and it is set only while the stretch runs.
 */
#include "editor/tools/PrinterTools.h"

#include <cstring>

#include "core/SmoothBitmap.h"
#include "editor/tools/Units.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Printers.h"

IMPLEMENT_CLASS(TPrinterTool)

TPrinterTool::TPrinterTool() { ReadPrinterMetrics(); }

void TPrinterTool::ReadPrinterMetrics()
{
    PrinterTools::ChoosePrinter();
    TPrinter& printer = *Printer();
    PrinterName = !printer.OutputFileName.empty() ? printer.OutputFileName
        : printer.PrinterIndex() >= 0             ? printer.PrinterName()
                                                  : PrinterTools::PdfOutputName;
    DpiX = printer.GetDeviceCaps(LOGPIXELSX);
    DpiY = printer.GetDeviceCaps(LOGPIXELSY);
    // Set before the PixelToMm conversions below, which use these factors.
    Units::SetDeviceResolution(DpiX, DpiY);
    PaperWidth = Units::PixelToMmX(printer.GetDeviceCaps(PHYSICALWIDTH));
    PaperHeight = Units::PixelToMmY(printer.GetDeviceCaps(PHYSICALHEIGHT));
    // HORZSIZE and VERTSIZE already come in millimetres, so unlike the physical size and offsets
    // they are not converted.
    PrintableWidth = printer.GetDeviceCaps(HORZSIZE);
    PrintableHeight = printer.GetDeviceCaps(VERTSIZE);
    LeftOffset = Units::PixelToMmX(printer.GetDeviceCaps(PHYSICALOFFSETX));
    TopOffset = Units::PixelToMmY(printer.GetDeviceCaps(PHYSICALOFFSETY));
    // The right and bottom margins are what the paper leaves beyond the left or top offset plus
    // the printable size.
    RightOffset = PaperWidth - (PrintableWidth + LeftOffset);
    BottomOffset = PaperHeight - (PrintableHeight + TopOffset);
    // A printer that describes no page cannot be printed on.
    if (PaperWidth <= 0 || PaperHeight <= 0)
        throw ENoPrinterException();
}

void TPrinterTool::SetupPrinter()
{
    TPrinterSetupDialog dialog(nullptr);
    if (dialog.Execute())
        ReadPrinterMetrics();
}

namespace PrinterTools {

void ChoosePrinter()
{
    TPrinter& printer = *Printer();
    // With an output file set, the queue list is neither refreshed nor used to change the chosen
    // index.
    if (!printer.OutputFileName.empty())
        return;
    printer.Refresh();
    if (printer.Printers().Count() > 0 && printer.PrinterIndex() < 0)
        printer.SetPrinterIndex(0);
}

std::unique_ptr<TSmoothBitmap> MakeTrueColorBitmap(TGraphic& graphic)
{
    auto bitmap = std::make_unique<TSmoothBitmap>(graphic.Width(), graphic.Height(), pf24bit);
    bitmap->Canvas().Draw(0, 0, graphic);
    return bitmap;
}

void StretchDIBToCanvas(int x, int y, int width, int height, TCanvas& canvas, TBitmap& bitmap, int sourceHeight,
                        int sourceWidth, int sourceX, int sourceY)
{
    gfx::SetStretchBltMode(canvas, COLORONCOLOR);
    canvas.CopyRect(TRect{x, y, x + width, y + height}, bitmap.Canvas(),
                    TRect{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight});
}

namespace {

constexpr int BandRows = 10;

// The band being filled; the row callback of the smooth bitmap has no
// context of its own.
struct TBand {
    TCanvas* Canvas = nullptr;
    TBitmap* Rows = nullptr;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Filled = 0;  // rows in the band
    int Printed = 0; // picture rows drawn before the band
};

TBand* band = nullptr;

void FlushBand(TBand& b)
{
    if (b.Filled == 0)
        return;
    // Target and source have the same width and row count, so the band is copied 1:1 into the rows
    // just below those already printed.
    StretchDIBToCanvas(b.Left, b.Top + b.Printed, b.Width, b.Filled, *b.Canvas, *b.Rows, b.Filled, b.Width, 0, 0);
    b.Printed += b.Filled;
    b.Filled = 0;
}

void TakeRow(TSmoothBitmap*, int, TBitmap* row)
{
    TBand& b = *band;
    const std::uint8_t* from = row->ScanLine(0);
    std::uint8_t* to = b.Rows->ScanLine(b.Filled);
    // The incoming row may use more than three bytes a pixel, for example 4 for a 32-bit row. Only
    // the first three bytes of each pixel are copied, to match the 24-bit band.
    const int fromBytes = row->BitsPerPixel() / 8;
    for (int x = 0; x < b.Width; ++x, from += fromBytes, to += 3)
        std::memcpy(to, from, 3);
    b.Rows->PixelsChanged(TRect{0, b.Filled, b.Width, b.Filled + 1});
    // A band that reaches ten rows goes out at once; a shorter remainder is flushed after the
    // stretch.
    if (++b.Filled == BandRows)
        FlushBand(b);
}

} // namespace

void DrawGraphicInBands(TGraphic* graphic, int left, int top, TCanvas& canvas, int height, int width)
{
    if (!graphic || graphic->Empty())
        return;
    const TRect target{left, top, left + width, top + height};
    if (dynamic_cast<TMetafile*>(graphic)) {
        canvas.StretchDraw(target, *graphic);
        return;
    }
    std::unique_ptr<TSmoothBitmap> converted;
    auto* smooth = dynamic_cast<TSmoothBitmap*>(graphic);
    if (!smooth) {
        converted = MakeTrueColorBitmap(*graphic);
        smooth = converted.get();
    }
    // At the same size nothing is scaled, so the bitmap is drawn in one call without the row
    // callback.
    if (smooth->Width() == width && smooth->Height() == height) {
        canvas.StretchDraw(target, *smooth);
        return;
    }
    TBitmap rows(width, BandRows, pf24bit);
    TBand state{&canvas, &rows, left, top, width, 0, 0};
    // The bitmap may belong to the caller, so its smoothing, row mode and callback are saved here
    // and restored on both the normal and the exception path.
    const bool smoothWas = smooth->Smooth;
    const bool rowModeWas = smooth->RowMode;
    const TSmoothRowCallback callbackWas = smooth->RowCallback;
    smooth->Smooth = true;
    smooth->RowMode = true;
    smooth->RowCallback = TakeRow;
    // The pointer must be set before the stretch starts, because TakeRow dereferences it for every
    // row.
    band = &state;
    try {
        canvas.StretchDraw(target, *smooth);
        // Sends the rows left after the last full band; 25 rows, for example, leave 5 here.
        FlushBand(state);
    } catch (...) {
        band = nullptr;
        smooth->Smooth = smoothWas;
        smooth->RowMode = rowModeWas;
        smooth->RowCallback = callbackWas;
        throw;
    }
    band = nullptr;
    smooth->Smooth = smoothWas;
    smooth->RowMode = rowModeWas;
    smooth->RowCallback = callbackWas;
}

} // namespace PrinterTools
