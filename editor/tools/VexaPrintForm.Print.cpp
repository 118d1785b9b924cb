// The preview and the printing of the print window.

#include <cmath>
#include <memory>
#include <string>

#include "editor/tools/IAmPrinting.h"
#include "editor/tools/PrinterTools.h"
#include "editor/tools/Units.h"
#include "editor/tools/VexaPrintForm.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Printers.h"

namespace {

// Rounds to the nearest integer; with the default rounding mode a half goes to the even neighbour.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

// "Fehler beim Drucken!", and why where the printer or the system says it:
// a PDF file that cannot be written is named with the reason.
std::string PrintFailureText(const std::exception& failure)
{
    // A printer exception contributes its own message after two line breaks. Otherwise a nonzero
    // save-error code is turned into its reason, and any other failure gets the bare text.
    if (const auto* printer = dynamic_cast<const EPrinter*>(&failure))
        return std::string(VexaPrintTexts::PrintFailed) + "\r\r" + printer->Message;
    if (const int code = rtl::SaveErrorCode(failure))
        return std::string(VexaPrintTexts::PrintFailed) + "\r\r" + rtl::SaveErrorReason(code);
    return VexaPrintTexts::PrintFailed;
}

// Centred along an axis where the box is smaller than the client area.
int CentredStart(int client, int size) { return size < client ? (client - size) / 2 : 0; }

} // namespace

void TVexaPrintForm::DrawPreview()
{
    try {
        // The preview box is the scroll box's client area scaled by the zoom in tenths. A client
        // width of 350 at 15 tenths gives 525.
        const int boxWidth = Round(PreviewScroll->ClientWidth() * zoomTenths_ / 10.0);
        const int boxHeight = Round(PreviewScroll->ClientHeight() * zoomTenths_ / 10.0);
        TPrinter& printer = *Printer();
        const int pageWidth = printer.PageWidth();
        const int pageHeight = printer.PageHeight();
        // This throw lands in the catch below, so the user sees the preview-failure message at
        // most once.
        if (pageWidth == 0 && pageHeight == 0)
            throw Exception("Seitengröße 0!");
        int width = boxWidth;
        int height = boxHeight;
        // A square or landscape page keeps the box's width and a portrait page keeps its height;
        // the other side follows the page's proportions. A box 340 x 354 with a 4960 x 7016 page
        // gives a width of 250.
        if (pageWidth >= pageHeight)
            height = Round(static_cast<double>(boxWidth) * pageHeight / pageWidth);
        else
            width = Round(static_cast<double>(boxHeight) * pageWidth / pageHeight);
        auto page = std::make_unique<TBitmap>(width, height, pf24bit);
        TCanvas& canvas = page->Canvas();
        canvas.Brush.Color = clWhite;
        canvas.FillRect(TRect{0, 0, width, height});
        // The preview is drawn at screen resolution. Print switches to the device's resolution and
        // switches back when it ends.
        Units::ResetScreenResolution();
        DrawPage(canvas, width, true, height);
        // The black frame is drawn after the page so that it sits on top. The clear brush keeps
        // the rectangle from filling over the picture.
        canvas.Brush.Style = bsClear;
        canvas.Pen.Color = clBlack;
        canvas.Rectangle(0, 0, width, height);
        // preview_ is replaced only after the whole page is drawn, so an exception leaves the
        // previous preview in place.
        preview_ = std::move(page);
        PreviewBox->SetBounds(CentredStart(PreviewScroll->ClientWidth(), width),
                              CentredStart(PreviewScroll->ClientHeight(), height), width, height);
        PreviewBox->Invalidate();
    } catch (...) {
        PreviewFailedOnce();
    }
}

void TVexaPrintForm::PaintPreview()
{
    // preview_ holds an empty bitmap from the constructor until the first successful DrawPreview,
    // so nothing is painted before then.
    if (!preview_->Empty())
        PreviewBox->Canvas()->Draw(0, 0, *preview_);
}

void TVexaPrintForm::DrawPage(TCanvas& Canvas, int Width, bool Preview, int Height)
{
    const TPrinterTool& page = *tool_;
    if (Preview) {
        // In preview mode only, a light grey frame marks the printable area inside the whole
        // paper.
        Canvas.Pen.Color = static_cast<TColor>(0xC0C0C0);
        Canvas.Brush.Style = bsClear;
        Canvas.Rectangle(PrintLayout::PrintableFrame(page, Width, Height));
    }
    // The picture's place on the page comes from the printer metrics and the current margins_.
    // When there is no picture, null is passed on.
    const TRect target = PrintLayout::PictureRect(page, margins_, Width, Height, Preview);
    PrinterTools::DrawGraphicInBands(Picture ? Picture->Graphic() : nullptr, target.Left, target.Top, Canvas,
                                     target.Height(), target.Width());
}

void TVexaPrintForm::Print()
{
    // If the dialog is cancelled, nothing is printed and the resolution is left unchanged.
    TPrintDialog dialog(this);
    if (!dialog.Execute())
        return;
    // The dialog can change the printer or its settings. Reading the metrics again refits the
    // margins before tool_ supplies the device resolution.
    UpdatePageInfo();
    Units::SetDeviceResolution(tool_->DpiX, tool_->DpiY);
    TPrinter& printer = *Printer();
    auto printing = std::make_unique<TPrintingForm>(this);
    printing->Show();
    printer.Title = VexaPrintTexts::DocumentTitle;
    // The same page is drawn once per copy. NewPage is called only between copies, so no blank
    // page follows the last one.
    const int copies = dialog.Copies;
    std::string failed;
    try {
        printer.BeginDoc();
        for (int copy = 1; copy <= copies; ++copy) {
            printing->ShowPage(copy, copies);
            // Lets the progress window repaint with the current copy number before the page is
            // drawn.
            Application->ProcessMessages();
            DrawPage(*printer.Canvas(), printer.PageWidth(), false, printer.PageHeight());
            if (copy < copies)
                printer.NewPage();
        }
        printer.EndDoc();
    } catch (const std::exception& failure) {
        failed = PrintFailureText(failure);
    } catch (...) {
        failed = VexaPrintTexts::PrintFailed;
    }
    if (!failed.empty()) {
        // A failed page ends the job: no further copies, and the document
        // is dropped rather than ended.
        if (printer.Printing())
            printer.Abort();
        ui::MessageDlg(failed, mtError, {mbOK}, 0);
    }
    // The progress window is closed on both success and failure, and the screen resolution is
    // restored for the preview.
    printing->Close();
    printing.reset();
    Units::ResetScreenResolution();
}
