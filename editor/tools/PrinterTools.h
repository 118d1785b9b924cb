#pragma once

// The current printer's page metrics, and drawing a picture onto a printer's
// canvas in bands of ten rows, so that no bitmap of the full printed size is
// ever needed.

#include <memory>
#include <string>

#include "editor/tools/PrintLayout.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

class TBitmap;
class TCanvas;
class TGraphic;
class TSmoothBitmap;

class ENoPrinterException : public Exception {
public:
    ENoPrinterException() : Exception("Kein Drucker installiert!") { }
};

class TPrinterTool : public TObject, public TPageMetrics {
    DECLARE_CLASS(TPrinterTool, TObject)
public:
    // Reads the metrics; ENoPrinterException when the printer describes no page.
    TPrinterTool();

    std::string PrinterName;

    // Leaves the Units factors at the printer's resolution.
    void ReadPrinterMetrics();
    // The printer set-up dialog; on OK the metrics are read again.
    void SetupPrinter();
};

namespace PrinterTools {

// Brings the printer's queues up to date and chooses the first where none
// is chosen. Without a queue a picture is printed into a PDF file, which
// the print dialog asks for; until then the printer edit shows this name.
void ChoosePrinter();
inline constexpr const char* PdfOutputName = "PDF-Datei";

// A new 24-bit bitmap of the graphic's size with the graphic drawn on it.
std::unique_ptr<TSmoothBitmap> MakeTrueColorBitmap(TGraphic& graphic);

// The bitmap's rows drawn 1:1 at (x, y).
void StretchDIBToCanvas(int x, int y, int width, int height, TCanvas& canvas, TBitmap& bitmap, int sourceHeight,
                        int sourceWidth, int sourceX, int sourceY);

// The graphic stretched smoothly into (left, top, width, height); the
// scaled rows reach the canvas in bands of ten. A metafile is drawn straight
// into the rectangle instead: its own size is only what its file declares,
// and it is sharp at any size. Nothing without a graphic.
void DrawGraphicInBands(TGraphic* graphic, int left, int top, TCanvas& canvas, int height, int width);

} // namespace PrinterTools
