/*
 * Tests the printer by installing a fresh TPrinter for each test in place of the one before and
 * sending its documents to a PDF in a temporary folder. Results are read back with the pdfinfo and
 * pdftoppm tools. PdfInfo picks one field out of pdfinfo's report. DarkBox renders a page at 72
 * dpi and finds where ink landed, and PaperPoint converts printer pixels to the same 72 dpi grid
 * so the two can be compared. The dialog tests script the answer before Execute and then check
 * both the printer's state and the single request the dialog recorded.
 */
#include "UiFixture.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/graphics/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Printers.h"
#include "rtl/StorageTestSupport.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// Only the captured output is returned; the exit status of the command is not looked at.
std::string Run(const std::string& command) { return testproc::Shell(command).Output; }

// Returns the text after "key:" on the first line starting with it, so "Pages:   3" gives "3";
// when pdfinfo prints no such line the result names the missing key, which makes a failed
// expectation readable.
std::string PdfInfo(const std::string& pdf, const std::string& key)
{
    std::istringstream in(Run("pdfinfo '" + pdf + "' 2>&1"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) {
            // The search starts just past the colon; a line holding only "key:" and spaces yields
            // an empty string.
            const size_t start = line.find_first_not_of(' ', key.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    return "(no " + key + ")";
}

// The dark pixels of one page rendered at 72 dpi: their bounding box.
struct Box {
    // All four stay -1 when the page has no dark pixel, which is how a blank page is detected.
    int left = -1, top = -1, right = -1, bottom = -1;
};

Box DarkBox(const std::string& pdf, int page, const TempFolder& temp)
{
    // With -singlefile and -gray, pdftoppm writes exactly prefix + ".pgm", which is read back
    // below.
    const std::string prefix = temp.File("page");
    Run("pdftoppm -gray -r 72 -f " + std::to_string(page) + " -l " + std::to_string(page) + " -singlefile '" + pdf +
        "' '" + prefix + "'");
    std::istringstream in(ReadBytes(prefix + ".pgm"));
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Skips the single whitespace byte between the header and the binary pixels; without it every
    // pixel would be read one byte late.
    in.get();
    Box box;
    // A missing or unreadable render leaves the box at -1, so the caller's expectations fail
    // instead of this helper crashing.
    if (magic != "P5" || width <= 0 || height <= 0)
        return box;
    std::string pixels(static_cast<size_t>(width) * height, '\0');
    in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    // The scan is row by row, so top is the first dark row and bottom the last; left and right are
    // the least and greatest dark column over all rows. Values below 128 of 255 count as dark.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (static_cast<unsigned char>(pixels[static_cast<size_t>(y) * width + x]) < 128) {
                if (box.left < 0 || x < box.left)
                    box.left = x;
                if (box.top < 0)
                    box.top = y;
                box.right = std::max(box.right, x);
                box.bottom = y;
            }
    return box;
}

class PrinterTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // SetPrinter hands back the printer it replaces; TearDown puts that one back and deletes
        // the test's own printer, which is what the second SetPrinter call returns.
        previous_ = SetPrinter(new TPrinter);
        printer = Printer();
        printer->OutputFileName = temp.File("out.pdf");
    }
    void TearDown() override
    {
        delete SetPrinter(previous_);
        UiTest::TearDown();
    }

    // A printer pixel at 72 dpi on the paper.
    int PaperPoint(int printerPixel, int offsetCap) const
    {
        // The physical offset adds the unprintable margin, so page pixel 0 maps to where printing
        // starts on the paper. With Resolution 300 and offset 0, pixel 300 gives 300 * 72 / 300 =
        // 72 points; the integer division truncates.
        return (printer->GetDeviceCaps(offsetCap) + printerPixel) * 72 / TPrinter::Resolution;
    }

    TempFolder temp;
    TPrinter* printer = nullptr;

private:
    TPrinter* previous_ = nullptr;
};

TEST_F(PrinterTest, DeviceCapsDescribeThePaperInPrinterPixels)
{
    const struct {
        TPrinterOrientation orientation;
        std::string paper;
        int width, height; // paper at 300 dpi
    } cases[] = {
        {poPortrait, "A4", 2480, 3508},
        {poLandscape, "A4", 3508, 2480},
        {poPortrait, "Letter", 2550, 3300},
        {poPortrait, "letter", 2550, 3300},
    };
    // "letter" in lower case is accepted and behaves like "Letter".
    for (const auto& c : cases) {
        printer->SetOrientation(c.orientation);
        ASSERT_TRUE(printer->SetPaperName(c.paper));
        // Paper sizes are whole points, so a millimetre size may be a pixel off.
        EXPECT_NEAR(printer->GetDeviceCaps(PHYSICALWIDTH), c.width, 1) << c.paper;
        EXPECT_NEAR(printer->GetDeviceCaps(PHYSICALHEIGHT), c.height, 1) << c.paper;
        EXPECT_EQ(printer->GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_EQ(printer->GetDeviceCaps(LOGPIXELSY), 300);
        const int width = printer->PageWidth(), height = printer->PageHeight();
        EXPECT_EQ(width, printer->GetDeviceCaps(HORZRES));
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
        EXPECT_LE(printer->GetDeviceCaps(PHYSICALOFFSETX) + width, c.width);
        EXPECT_LE(printer->GetDeviceCaps(PHYSICALOFFSETY) + height, c.height);
        EXPECT_NEAR(printer->GetDeviceCaps(HORZSIZE), width * 25.4 / 300, 1.0);
        EXPECT_NEAR(printer->GetDeviceCaps(VERTSIZE), height * 25.4 / 300, 1.0);
    }
    // An unknown paper name is refused and the last paper set, Letter, stays; an unknown
    // capability index reads as 0.
    EXPECT_FALSE(printer->SetPaperName("Serviette"));
    EXPECT_EQ(printer->PaperName(), "Letter");
    EXPECT_EQ(printer->GetDeviceCaps(12345), 0);
}

TEST_F(PrinterTest, PagesDrawnOnTheCanvasLandInThePdfWhereTheyWereDrawn)
{
    printer->Title = "VexaPrint-Dokument";
    // BeginDoc opens page 1 and each NewPage adds one, so the two NewPage calls give three pages,
    // the last left empty.
    printer->BeginDoc();
    EXPECT_TRUE(printer->Printing());
    EXPECT_EQ(printer->PageNumber(), 1);
    TCanvas* canvas = printer->Canvas();
    canvas->Brush.Color = clBlack;
    canvas->FillRect(Rect(300, 600, 900, 1500));
    printer->NewPage();
    EXPECT_EQ(printer->PageNumber(), 2);
    printer->Canvas()->Brush.Color = clBlack;
    printer->Canvas()->FillRect(Rect(0, 0, 150, 150));
    printer->NewPage();
    printer->EndDoc();
    EXPECT_FALSE(printer->Printing());

    const std::string pdf = printer->OutputFileName;
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "3");
    EXPECT_EQ(PdfInfo(pdf, "Title"), "VexaPrint-Dokument");
    EXPECT_EQ(PdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");

    const Box first = DarkBox(pdf, 1, temp);
    // A tolerance of 1 point absorbs rounding between printer pixels and the 72 dpi render.
    EXPECT_NEAR(first.left, PaperPoint(300, PHYSICALOFFSETX), 1);
    EXPECT_NEAR(first.top, PaperPoint(600, PHYSICALOFFSETY), 1);
    EXPECT_NEAR(first.right, PaperPoint(900, PHYSICALOFFSETX), 1);
    EXPECT_NEAR(first.bottom, PaperPoint(1500, PHYSICALOFFSETY), 1);
    const Box second = DarkBox(pdf, 2, temp);
    EXPECT_NEAR(second.left, PaperPoint(0, PHYSICALOFFSETX), 1);
    EXPECT_NEAR(second.bottom, PaperPoint(150, PHYSICALOFFSETY), 1);
    // A new page starts white.
    EXPECT_EQ(DarkBox(pdf, 3, temp).left, -1);
}

TEST_F(PrinterTest, LandscapePagesAreWiderThanHigh)
{
    printer->SetOrientation(poLandscape);
    printer->BeginDoc();
    printer->EndDoc();
    EXPECT_EQ(PdfInfo(printer->OutputFileName, "Page size"), "842 x 595 pts (A4)");
}

TEST_F(PrinterTest, AnAbortedDocumentLeavesNoFileAndEndsPrinting)
{
    printer->BeginDoc();
    printer->Canvas()->FillRect(Rect(0, 0, 10, 10));
    // Aborting discards what was drawn: there is no file, and every document call throws until the
    // next BeginDoc.
    printer->Abort();
    EXPECT_TRUE(printer->Aborted());
    EXPECT_FALSE(printer->Printing());
    EXPECT_FALSE(fs::exists(printer->OutputFileName));
    EXPECT_THROW(printer->EndDoc(), EPrinter);
    EXPECT_THROW(printer->NewPage(), EPrinter);
    EXPECT_THROW(printer->Canvas(), EPrinter);
    // A new document clears the aborted state, and ending it with nothing drawn still writes one
    // page.
    printer->BeginDoc();
    EXPECT_FALSE(printer->Aborted());
    printer->EndDoc();
    EXPECT_EQ(PdfInfo(printer->OutputFileName, "Pages"), "1");
}

TEST_F(PrinterTest, MisusedDocumentsAreRefused)
{
    printer->BeginDoc();
    EXPECT_THROW(printer->BeginDoc(), EPrinter);
    EXPECT_THROW(printer->SetOrientation(poLandscape), EPrinter);
    EXPECT_THROW(printer->SetCopies(2), EPrinter);
    printer->EndDoc();

    // An output path inside a folder that does not exist makes BeginDoc throw without starting to
    // print.
    printer->OutputFileName = temp.File("no/such/folder/out.pdf");
    EXPECT_THROW(printer->BeginDoc(), EPrinter);
    EXPECT_FALSE(printer->Printing());

    // With no output file and no printer selected, nothing can print and BeginDoc throws the
    // German message.
    printer->OutputFileName.clear();
    printer->SetPrinterIndex(-1);
    EXPECT_FALSE(printer->CanPrint());
    try {
        printer->BeginDoc();
        FAIL() << "printed without a printer";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message, "Es ist kein Drucker installiert.");
    }
    // Count is one past the last printer, so it is out of range.
    EXPECT_THROW(printer->SetPrinterIndex(printer->Printers().Count()), EPrinter);
}

TEST_F(PrinterTest, PrintDialogChoosesCopiesAndTheOutputFile)
{
    const std::string file = temp.File("chosen.pdf");
    const struct {
        const char* name;
        int result;
        std::string value;
        bool accepted;
        int copies;
        std::string output;
    } cases[] = {
        {"file and copies", IDOK, "\n3\n" + file, true, 3, file},
        {"cancelled", IDCANCEL, "\n5\n", false, 1, temp.File("out.pdf")},
        {"no number", IDOK, "\ndrei\n", false, 1, temp.File("out.pdf")},
        {"zero copies", IDOK, "\n0\n", false, 1, temp.File("out.pdf")},
        {"unknown printer", IDOK, "Gibtsnicht\n1\n", false, 1, temp.File("out.pdf")},
    };
    // The answer's lines are printer name, copies and output file. An empty name is accepted here;
    // a wrong count, a missing count, an unknown printer or Cancel leave copies at 1 and the
    // output file unchanged.
    for (const auto& c : cases) {
        // Both resets keep an accepted case from leaking into the next one and leave exactly one
        // recorded request.
        printer->OutputFileName = temp.File("out.pdf");
        ui::ClearRecordedDialogs();
        ui::ScriptAnswer(c.result, c.value);
        TPrintDialog dialog(nullptr);
        EXPECT_EQ(dialog.Execute(), c.accepted) << c.name;
        EXPECT_EQ(dialog.Copies, c.copies) << c.name;
        EXPECT_EQ(printer->OutputFileName, c.output) << c.name;
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Kind, "PrintDialog");
        // The request shows the state before the answer: the current printer, one copy and the
        // reset output file.
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Value, printer->PrinterName() + "\n1\n" + temp.File("out.pdf"));
    }
}

TEST_F(PrinterTest, PrinterSetupDialogChoosesOrientationAndPaper)
{
    const struct {
        const char* name;
        std::string value;
        bool accepted;
        TPrinterOrientation orientation;
        std::string paper;
    } cases[] = {
        {"landscape letter", "\nQuerformat\nLetter", true, poLandscape, "Letter"},
        {"portrait, paper kept", "\nHochformat\n", true, poPortrait, "A4"},
        {"unknown orientation", "\nSchräg\nLetter", false, poPortrait, "A4"},
        {"unknown paper", "\nQuerformat\nServiette", false, poPortrait, "A4"},
    };
    // The answer's lines are printer name, orientation in German and paper; an empty paper keeps
    // A4. Any unknown word rejects the whole answer, so the orientation stays portrait too.
    for (const auto& c : cases) {
        printer->SetOrientation(poPortrait);
        printer->SetPaperName("A4");
        ui::ClearRecordedDialogs();
        ui::ScriptAnswer(IDOK, c.value);
        TPrinterSetupDialog dialog(nullptr);
        EXPECT_EQ(dialog.Execute(), c.accepted) << c.name;
        EXPECT_EQ(printer->Orientation(), c.orientation) << c.name;
        EXPECT_EQ(printer->PaperName(), c.paper) << c.name;
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
        // The request always shows portrait A4 because each case resets the printer to that before
        // Execute.
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Value, printer->PrinterName() + "\nHochformat\nA4");
    }
}

} // namespace
