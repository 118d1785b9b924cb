/*
 * Prints through the toolkit's printer by rendering each page into an in-memory image that the
 * document's canvas draws on, then painting that image onto the page. Settings such as
 * destination, paper, orientation and copies live in Impl and are pushed to the lazily made
 * QPrinter by ApplyPrinter. BeginDoc, Canvas or NewPage, and EndDoc or Abort must come in that
 * order, guarded by CheckPrinting. Setters throw while a document is open. The print dialogs copy
 * the current settings into the device and read the user's choice back.
 */
#include "platform/ui/Printers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/graphics/Surface.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/qt/WindowWidget.h"

IMPLEMENT_CLASS(TPrinter)

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Why a file cannot be opened for writing: the errno of trying it (0 when
// it can); a file that was not there before is not left behind.
int WhyNotWritable(const std::string& file)
{
    // O_APPEND with no truncation leaves an existing file's contents untouched. Only a file this
    // test creates is removed afterwards.
    struct stat info { };
    const bool existed = ::stat(file.c_str(), &info) == 0;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    ::close(fd);
    if (!existed)
        ::unlink(file.c_str());
    return 0;
}

} // namespace

struct TPrinter::Impl {
    // The device is made on first use, once the platform is up. Its full-page mode is off, so its
    // painting origin is the printable area.
    QPrinter& Device()
    {
        if (!device) {
            ui::EnsurePlatform();
            device = std::make_unique<QPrinter>(QPrinter::HighResolution);
            device->setFullPage(false);
        }
        return *device;
    }

    std::unique_ptr<QPrinter> device;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize pageSize{QPageSize::A4};
    int copies = 1;
    QPainter painter;
    QImage page;
    TMemorySurface surface;
    std::unique_ptr<TCanvas> canvas;
};

// The print windows work on the toolkit's printer behind a TPrinter.
struct TPrinterAccess {
    static QPrinter& Configured(TPrinter& printer)
    {
        // Applies the current settings first, so the dialog opens showing them.
        printer.ApplyPrinter();
        return printer.impl_->Device();
    }
    static void TakeChoice(TPrinter& printer, QPrinter& device)
    {
        TPrinter::Impl& impl = *printer.impl_;
        // A PDF with a file name makes file output the destination. Otherwise the file name is
        // cleared and the chosen printer is looked up by name. SetPrinterIndex throws if a
        // document is open.
        if (device.outputFormat() == QPrinter::PdfFormat && !device.outputFileName().isEmpty()) {
            printer.OutputFileName = device.outputFileName().toStdString();
        } else {
            printer.OutputFileName.clear();
            printer.SetPrinterIndex(printer.Printers().IndexOf(device.printerName().toStdString()));
        }
        impl.orientation = device.pageLayout().orientation();
        impl.pageSize = device.pageLayout().pageSize();
    }
};

TPrinter::TPrinter() : impl_(std::make_unique<Impl>()), printers_(std::make_unique<TStringList>()) { Refresh(); }

TPrinter::~TPrinter()
{
    // A document still open is dropped rather than left half written.
    if (printing_)
        Abort();
}

TStrings& TPrinter::Printers() { return *printers_; }

// The default printer comes first, then the others in the toolkit's order. The previously chosen
// name stays chosen if it is still listed: with "B" chosen and a list of A (default), B, C, the
// index becomes 1. If it is gone, the first printer is chosen, or -1 when there are none.
void TPrinter::Refresh()
{
    ui::EnsurePlatform();
    const std::string current = PrinterName();
    printers_->Clear();
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    if (!defaultName.isEmpty())
        printers_->Add(defaultName.toStdString());
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        if (name != defaultName)
            printers_->Add(name.toStdString());
    const int index = printers_->IndexOf(current);
    printerIndex_ = index >= 0 ? index : (printers_->Count() > 0 ? 0 : -1);
}

void TPrinter::SetPrinterIndex(int Value)
{
    CheckPrinting(false, "Der Drucker kann während des Druckens nicht gewechselt werden.");
    // -1 is accepted and means no printer.
    if (Value < -1 || Value >= printers_->Count())
        throw EPrinter("Der gewählte Drucker ist nicht vorhanden.");
    printerIndex_ = Value;
    if (Value >= 0) {
        // Choosing a printer replaces the paper with that printer's default paper, when it reports
        // a valid one.
        QPageSize size = QPrinterInfo::printerInfo(Q(PrinterName())).defaultPageSize();
        if (size.isValid())
            impl_->pageSize = size;
    }
}

std::string TPrinter::PrinterName() const
{
    return printerIndex_ >= 0 && printerIndex_ < printers_->Count() ? printers_->Strings(printerIndex_) : std::string();
}

bool TPrinter::CanPrint() const { return !OutputFileName.empty() || printerIndex_ >= 0; }

TPrinterOrientation TPrinter::Orientation() const
{
    return impl_->orientation == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    CheckPrinting(false, "Die Ausrichtung kann während des Druckens nicht geändert werden.");
    impl_->orientation = Value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

std::string TPrinter::PaperName() const { return impl_->pageSize.key().toStdString(); }

bool TPrinter::SetPaperName(const std::string& Name)
{
    CheckPrinting(false, "Das Papierformat kann während des Druckens nicht geändert werden.");
    // Tries every predefined size against both its key and its name, ignoring case. "a4" matches
    // the key "A4". An unknown name leaves the paper unchanged and returns false.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::key(sizeId).compare(Q(Name), Qt::CaseInsensitive) == 0 ||
            QPageSize::name(sizeId).compare(Q(Name), Qt::CaseInsensitive) == 0) {
            impl_->pageSize = QPageSize(sizeId);
            return true;
        }
    }
    return false;
}

int TPrinter::Copies() const { return impl_->copies; }

void TPrinter::SetCopies(int Value)
{
    CheckPrinting(false, "Die Anzahl der Kopien kann während des Druckens nicht geändert werden.");
    // Counts below 1 become 1.
    impl_->copies = std::max(1, Value);
}

void TPrinter::CheckPrinting(bool Expected, const char* What) const
{
    if (printing_ != Expected)
        throw EPrinter(What);
}

// Brings the toolkit's printer in line with the chosen destination and page.
void TPrinter::ApplyPrinter()
{
    QPrinter& device = impl_->Device();
    // A file name wins over the chosen printer. With neither set, the device keeps its last
    // destination.
    if (!OutputFileName.empty()) {
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(Q(OutputFileName));
    } else if (printerIndex_ >= 0) {
        device.setOutputFileName({});
        device.setOutputFormat(QPrinter::NativeFormat);
        if (device.printerName() != Q(PrinterName()))
            device.setPrinterName(Q(PrinterName()));
    }
    device.setResolution(Resolution);
    device.setPageSize(impl_->pageSize);
    device.setPageOrientation(impl_->orientation);
    device.setCopyCount(impl_->copies);
}

int TPrinter::PageWidth() const { return GetDeviceCaps(HORZRES); }

int TPrinter::PageHeight() const { return GetDeviceCaps(VERTRES); }

// Returns values in device pixels at Resolution, except the sizes in millimetres. At Resolution
// 300, a printable area starting 50 pixels inside the paper gives a PHYSICALOFFSETX of 50. Unknown
// indexes give 0.
int TPrinter::GetDeviceCaps(int Index) const
{
    // The page cannot change under a document being printed.
    if (!printing_)
        const_cast<TPrinter*>(this)->ApplyPrinter();
    const QPageLayout layout = impl_->Device().pageLayout();
    const QRect full = layout.fullRectPixels(Resolution);
    const QRect paint = layout.paintRectPixels(Resolution);
    const QRectF paintMm = layout.paintRect(QPageLayout::Millimeter);
    switch (Index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return Resolution;
    case HORZRES: return paint.width();
    case VERTRES: return paint.height();
    case HORZSIZE: return static_cast<int>(std::lround(paintMm.width()));
    case VERTSIZE: return static_cast<int>(std::lround(paintMm.height()));
    case PHYSICALWIDTH: return full.width();
    case PHYSICALHEIGHT: return full.height();
    case PHYSICALOFFSETX: return paint.left() - full.left();
    case PHYSICALOFFSETY: return paint.top() - full.top();
    default: return 0;
    }
}

void TPrinter::BeginDoc()
{
    CheckPrinting(false, "Es wird bereits gedruckt.");
    if (!CanPrint())
        throw EPrinter("Es ist kein Drucker installiert.");
    ApplyPrinter();
    QPrinter& device = impl_->Device();
    device.setDocName(Q(Title));
    // A failed start leaves printing_ false, so the printer stays idle.
    if (!impl_->painter.begin(&device)) {
        // A PDF file that cannot be made is a failed save, and says why.
        if (device.outputFormat() == QPrinter::PdfFormat)
            if (const int code = WhyNotWritable(OutputFileName))
                throw EPrinter(rtl::SaveErrorMessage(OutputFileName, code));
        throw EPrinter("Der Druckauftrag kann nicht begonnen werden.");
    }
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
    // If the first page cannot be prepared, the document is closed as for Abort. aborted_ is then
    // set back to false, so a failed start is not reported as aborted.
    try {
        StartPage();
    } catch (...) {
        Abort();
        aborted_ = false;
        throw;
    }
}

void TPrinter::StartPage()
{
    const int width = PageWidth();
    const int height = PageHeight();
    // The image is kept while the page size is unchanged. The surface points into the image's
    // pixels, so it is reset each time the image is reallocated.
    if (impl_->page.width() != width || impl_->page.height() != height) {
        impl_->page = QImage(width, height, QImage::Format_RGB32);
        if (impl_->page.isNull())
            throw EPrinter("Die Seite ist zu groß für den Speicher.");
        impl_->surface.Reset(impl_->page.bits(), width, height, impl_->page.bytesPerLine(), 32);
    }
    impl_->page.fill(Qt::white);
    // One canvas per document; Reset drops it at the end.
    if (!impl_->canvas)
        impl_->canvas = std::make_unique<TCanvas>(&impl_->surface);
}

// The whole page image is drawn at the origin of the printable area.
void TPrinter::FinishPage() { impl_->painter.drawImage(QPoint(0, 0), impl_->page); }

TCanvas* TPrinter::Canvas()
{
    CheckPrinting(true, "Es wird nicht gedruckt.");
    return impl_->canvas.get();
}

void TPrinter::NewPage()
{
    CheckPrinting(true, "Es wird nicht gedruckt.");
    FinishPage();
    impl_->Device().newPage();
    ++pageNumber_;
    StartPage();
}

void TPrinter::EndDoc()
{
    CheckPrinting(true, "Es wird nicht gedruckt.");
    FinishPage();
    // Reset runs before the failure is thrown, so a document that failed to finish still leaves
    // the printer idle.
    const bool done = impl_->painter.end();
    Reset();
    if (!done)
        throw EPrinter("Der Druckauftrag konnte nicht abgeschlossen werden.");
}

void TPrinter::Abort()
{
    if (!printing_)
        return;
    QPrinter& device = impl_->Device();
    // A native job is cancelled on the device. For a PDF, the file written so far is removed.
    if (device.outputFormat() == QPrinter::NativeFormat)
        device.abort();
    impl_->painter.end();
    if (device.outputFormat() == QPrinter::PdfFormat)
        std::remove(OutputFileName.c_str());
    aborted_ = true;
    Reset();
}

void TPrinter::Reset()
{
    printing_ = false;
    pageNumber_ = 0;
    impl_->canvas.reset();
    impl_->surface.Reset(nullptr, 0, 0, 0, 32);
    impl_->page = QImage();
}

namespace {

std::unique_ptr<TPrinter>& ThePrinter()
{
    // One shared printer, made by Printer on first use.
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

} // namespace

TPrinter* Printer()
{
    if (!ThePrinter())
        ThePrinter() = std::make_unique<TPrinter>();
    return ThePrinter().get();
}

TPrinter* SetPrinter(TPrinter* NewPrinter)
{
    // The caller gets back ownership of the previous printer, and the new one is owned here.
    // Passing nullptr makes the next Printer call create a fresh printer.
    TPrinter* previous = ThePrinter().release();
    ThePrinter().reset(NewPrinter);
    return previous;
}

namespace ui {

bool ShowNativePrintDialog(TPrinter& Printer, int& Copies)
{
    QPrinter& device = TPrinterAccess::Configured(Printer);
    QPrintDialog dialog(&device);
    if (RunOverActiveWindow(dialog) != QDialog::Accepted)
        return false;
    TPrinterAccess::TakeChoice(Printer, device);
    // The copies chosen go to the caller, at least 1. TakeChoice leaves the printer's own copy
    // count as it was, and the next ApplyPrinter writes that count back to the device.
    Copies = std::max(1, device.copyCount());
    return true;
}

bool ShowNativePrinterSetupDialog(TPrinter& Printer)
{
    QPrinter& device = TPrinterAccess::Configured(Printer);
    QPageSetupDialog dialog(&device);
    if (RunOverActiveWindow(dialog) != QDialog::Accepted)
        return false;
    TPrinterAccess::TakeChoice(Printer, device);
    return true;
}

} // namespace ui
