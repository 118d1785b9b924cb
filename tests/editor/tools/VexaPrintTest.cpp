/*
 * Tests the print window and the layout helpers behind it. The PrintLayoutTest cases are pure
 * computations on the A4 metrics below: fitting margins, checking typed margins, zoom steps and
 * drawing in bands. The VexaPrintTest fixture points the global printer at a PDF file in a
 * temporary folder for each process, so a form's Print writes a file that pdfinfo and pdf_pages
 * can read. Each form test queues the print dialog's answer with ui::ScriptAnswer before calling
 * Print, then checks the PDF and the recorded dialogs. PrintQueueTest starts a private CUPS
 * scheduler and makes a fresh printer object that finds its queue.
 */
#include "editor/tools/VexaPrintForm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Setup.h"
#include "core/SmoothBitmap.h"
#include "core/VisteloNPics.h"
#include "editor/app/EditorHost.h"
#include "editor/app/PicInfoTools.h"
#include "editor/tools/PrintLayout.h"
#include "editor/tools/PrinterTools.h"
#include "editor/tools/Units.h"
#include "editor/tools/VexaPrint.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Printers.h"
#include "platform/ui/StdCtrls.h"
#include "tests/graphics/MetafileWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoadBytes.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/WriteRights.h"
#include "tests/ui/UiFixture.h"

namespace {

// An A4 page whose printable area is 4 mm in from the left, 5 mm from the
// top, 6 mm from the right and 5 mm from the bottom.
TPageMetrics A4()
{
    // Lengths are millimetres, and each side adds up to the paper: 4 + 200 + 6 = 210 across and 5
    // + 287 + 5 = 297 down.
    TPageMetrics page;
    page.PaperWidth = 210;
    page.PaperHeight = 297;
    page.PrintableWidth = 200;
    page.PrintableHeight = 287;
    page.LeftOffset = 4;
    page.TopOffset = 5;
    page.RightOffset = 6;
    page.BottomOffset = 5;
    return page;
}

// Margins are compared in centimetres while TPageMetrics holds millimetres, so a 4 mm offset is
// expected as 0.4; `what` labels the failing case.
void ExpectMargins(const TPageMargins& m, double left, double top, double right, double bottom, const char* what)
{
    EXPECT_NEAR(m.Left, left, 1e-9) << what;
    EXPECT_NEAR(m.Top, top, 1e-9) << what;
    EXPECT_NEAR(m.Right, right, 1e-9) << what;
    EXPECT_NEAR(m.Bottom, bottom, 1e-9) << what;
}

// Runs a shell command and returns what it printed; the tests use it to read pdfinfo's report.
std::string Output(const std::string& command) { return testproc::Shell(command).Output; }

// The picture fills the rectangle inside the margins of the paper.
void ExpectPictureInItsMargins(const std::string& pdf, const TPageMargins& m, const TPageMetrics& page)
{
    // pt is PDF points per millimetre and margins are in centimetres, hence the factor 10: a 2.5
    // cm left margin puts the red box's left edge at 25 * 72 / 25.4 ≈ 70.9 pt. Right and bottom
    // edges are measured from the paper's far side, with a tolerance of about 2 pt.
    const pdf_pages::TRedBox box = pdf_pages::RedBoxOnFirstPage(pdf);
    const double pt = 72 / 25.4;
    EXPECT_NEAR(box.PageWidth, page.PaperWidth * pt, 1.5) << "the page is the printer's paper";
    EXPECT_NEAR(box.Left, m.Left * 10 * pt, 2);
    EXPECT_NEAR(box.Right, (page.PaperWidth - m.Right * 10) * pt, 2);
    EXPECT_NEAR(box.Top, m.Top * 10 * pt, 2);
    EXPECT_NEAR(box.Bottom, (page.PaperHeight - m.Bottom * 10) * pt, 2);
}

void FillRed(TBitmap& bitmap)
{
    bitmap.Canvas().Brush.Color = clRed;
    bitmap.Canvas().FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

// The picture becomes a red bitmap of the size.
void MakeRed(TPicture& picture, int width, int height)
{
    // The bitmap is drawn into the picture by Assign, so the local TBitmap may go out of scope
    // afterwards.
    TBitmap red(width, height);
    FillRed(red);
    picture.Assign(&red);
}

// A picture that cannot be drawn.
class TBrokenGraphic : public TBitmap {
public:
    // A 40 x 20 bitmap that can be measured, so the form lays it out normally, but whose every
    // Draw fails.
    TBrokenGraphic() : TBitmap(40, 20) { }
    // Counts the attempt before throwing, so a test can tell how many pages (and previews) tried
    // to draw it.
    void Draw(TCanvas&, const TRect&) override
    {
        ++Draws;
        throw Exception("kaputt");
    }
    int Draws = 0;
};

class VexaPrintTest : public UiTest {
protected:
    // The folder name carries the process id so that test processes running at the same time do
    // not share the output PDF.
    void SetUp() override
    {
        UiTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("vexaprint-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        pdf = (folder / "seite.pdf").string();
        // With an output file name set, the printer writes into the PDF file instead of a queue.
        Printer()->OutputFileName = pdf;
    }

    void TearDown() override
    {
        // Clearing the output name before the folder is removed keeps later tests that use the
        // global printer from writing into the deleted folder.
        Printer()->OutputFileName.clear();
        std::filesystem::remove_all(folder);
        // Resets the screen resolution kept by Units, so the next test starts from a reset value.
        Units::ResetScreenResolution();
        UiTest::TearDown();
    }

    std::filesystem::path folder;
    std::string pdf;
};

} // namespace

TEST(PrintLayoutTest, FittingSetsTheMarginsFromTheOffsetsAndTheProportions)
{
    const TPageMetrics page = A4();
    TPageMargins m;
    // The flag set switches on fitting, keeping proportions, centring and equal borders, in the
    // order the results below show; with fitting off the other flags are ignored and m keeps the
    // 2.5 cm that TPageMargins starts with.
    PrintLayout::FitMargins(page, 3000, 1500, {false, true, true, true}, m);
    ExpectMargins(m, 2.5, 2.5, 2.5, 2.5, "without fitting the user's margins stay");
    PrintLayout::FitMargins(page, 3000, 1500, {true, false, false, false}, m);
    ExpectMargins(m, 0.4, 0.5, 0.6, 0.5, "the printable area");
    // Equal borders take the largest of the four offsets: max(4, 5, 6, 5) mm = 0.6 cm on every
    // side.
    PrintLayout::FitMargins(page, 3000, 1500, {true, false, false, true}, m);
    ExpectMargins(m, 0.6, 0.6, 0.6, 0.6, "equal borders: the largest offset");
    // 3000 x 1500 at 300 dpi: 254 x 127 mm.
    PrintLayout::FitMargins(page, 3000, 1500, {true, true, true, true}, m);
    // With 6 mm borders the room is 198 x 285 mm; the 2:1 picture is scaled to 198 x 99 mm,
    // leaving (297 - 99) / 2 = 99 mm = 9.9 cm above and below.
    ExpectMargins(m, 0.6, 9.9, 0.6, 9.9, "a wide picture centred on a portrait page");
    PrintLayout::FitMargins(page, 3000, 1500, {true, true, false, false}, m);
    // Without centring or equal borders the picture fills the printable width of 200 mm, so it is
    // 100 mm tall and the bottom margin is 297 - 5 - 100 = 192 mm.
    ExpectMargins(m, 0.4, 0.5, 0.6, 19.2, "a wide picture at the top of the printable area");
    PrintLayout::FitMargins(page, 1000, 3000, {true, true, true, false}, m);
    const double w = 287.0 / 3;
    // A 1:3 picture fills the 287 mm printable height and is 95.67 mm wide; it is centred on the
    // whole 210 mm paper, not on the printable area whose side offsets differ.
    ExpectMargins(m, (210 - w) / 20, 0.5, (210 - w) / 20, 0.5, "a tall picture centred across");
    m = TPageMargins{};
    PrintLayout::FitMargins(page, 0, 0, {true, true, true, true}, m);
    // A 0 x 0 picture has no aspect ratio, so the margins are left as they were.
    ExpectMargins(m, 2.5, 2.5, 2.5, 2.5, "an empty picture has no proportions");
}

TEST(PrintLayoutTest, TypedMarginsMustStayInsideThePrintableArea)
{
    const TPageMetrics page = A4();
    const TPageMargins m{2.5, 2.5, 2.5, 2.5};
    // Every margin starts at 2.5 cm. A value below its side's offset, or one that together with
    // the opposite 2.5 cm margin reaches the paper's full extent (18.5 + 2.5 = 21 cm, 27.2 + 2.5 =
    // 29.7 cm), is rejected; 27.1 + 2.5 = 29.6 cm still leaves room. When number is false the text
    // was not a number, whatever the value.
    const struct {
        TMarginSide side;
        double value;
        bool number;
        TMarginCheck result;
    } cases[] = {
        {msLeft, 0, false, mcNoNumber},
        {msLeft, 0.4, true, mcAccepted},
        {msLeft, 0.39, true, mcOutsidePrintable},
        {msLeft, 18.5, true, mcOutsidePrintable},
        {msRight, 0.6, true, mcAccepted},
        {msRight, 0.5, true, mcOutsidePrintable},
        {msTop, 27.1, true, mcAccepted},
        {msTop, 27.2, true, mcOutsidePrintable},
        {msBottom, 0.49, true, mcOutsidePrintable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintLayout::CheckMargin(page, m, c.side, c.value, c.number), c.result)
            << "side " << int(c.side) << " value " << c.value;
}

TEST(PrintLayoutTest, ZoomStepsAreExactTenths)
{
    int zoom = 10;
    // Zooming out steps down by two tenths and stops at four: 10, 8, 6, 4, then 4 again.
    for (int expected : {8, 6, 4, 4})
        EXPECT_EQ(zoom = PrintLayout::ZoomOutTenths(zoom), expected);
    for (int i = 0; i < 30; ++i)
        zoom = PrintLayout::ZoomInTenths(zoom);
    EXPECT_EQ(zoom, 64) << "no upper limit";
    // Millimetres are shown as centimetres with two decimals and a decimal comma.
    EXPECT_EQ(PrintLayout::PaperSizeText(A4()), "Papiergröße: 21,00 x 29,70 cm");
}

// The picture reaches the canvas in bands of ten rows; every printed row is
// drawn once, whatever the number of rows left for the last band.
TEST(PrintLayoutTest, BandsDrawEveryPrintedRowAndNoMore)
{
    for (int rows : {10, 20, 25, 3}) {
        // The 6 x 4 picture holds 0x40 in every byte (6 pixels * 3 bytes = 18 per row), so any
        // stretch to 12 x rows gives 0x40 wherever it lands.
        TSmoothBitmap picture(6, 4);
        for (int y = 0; y < 4; ++y)
            for (int i = 0; i < 18; ++i)
                picture.ScanLine(y)[i] = 0x40;
        TBitmap page(20, 40);
        page.Canvas().Brush.Color = clFuchsia;
        page.Canvas().FillRect(Rect(0, 0, 20, 40));
        // Rows 10, 20, 25 and 3 cover one whole band, two whole bands, two bands and a 5-row
        // remainder, and less than one band.
        PrinterTools::DrawGraphicInBands(&picture, 2, 3, page.Canvas(), rows, 12);
        EXPECT_FALSE(picture.RowMode) << "the picture's switches are restored";
        for (int y = 0; y < 40; ++y) {
            const bool inside = y >= 3 && y < 3 + rows;
            // Pixel 5 lies inside the picture's columns 2 to 13; outside rows 3 to 3 + rows its
            // first byte keeps the fuchsia 0xFF.
            EXPECT_EQ(page.ScanLine(y)[3 * 5], inside ? 0x40 : 0xFF) << rows << " rows, row " << y;
            // Pixel 14 is the first column right of the 12-pixel width; its middle byte stays
            // fuchsia's 0x00 in every row.
            EXPECT_EQ(page.ScanLine(y)[3 * 14 + 1], 0x00) << "right of the picture stays, row " << y;
        }
    }
}

// A metafile is drawn straight onto the page at the size it is printed: its
// own size is only what its file declares (here 8192 x 8192), and where it
// draws nothing the paper shows.
TEST(PrintLayoutTest, AMetafileIsPrintedAtThePrintedSize)
{
    // The metafile declares 8192 x 8192 and paints red only in its lower half.
    auto picture = testenv::LoadBytes<TMetafile>(mftest::LowerHalfRedWmf(8192, 8192));
    TBitmap page(60, 60, pf24bit);
    page.Canvas().Brush.Color = clWhite;
    page.Canvas().FillRect(Rect(0, 0, 60, 60));
    // The half-second bound checks that the cost of drawing into a 40 x 40 rectangle does not
    // follow the declared 8192 x 8192 size.
    const std::clock_t start = std::clock();
    PrinterTools::DrawGraphicInBands(picture.get(), 10, 10, page.Canvas(), 40, 40);
    EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 0.5);
    // The rectangle covers rows 10 to 49, its lower half starts at row 30: row 20 is in the empty
    // upper half, row 40 in the red half and row 55 below the rectangle.
    EXPECT_EQ(page.Canvas().Pixels(30, 20), clWhite) << "the paper above";
    EXPECT_EQ(page.Canvas().Pixels(30, 40), clRed) << "the drawing below";
    EXPECT_EQ(page.Canvas().Pixels(30, 55), clWhite) << "nothing beyond the rectangle";
}

TEST_F(VexaPrintTest, CopiesPrintAsPagesWithThePictureInItsMargins)
{
    TPicture picture;
    TBitmap red(300, 150);
    red.Canvas().Brush.Color = clRed;
    red.Canvas().FillRect(Rect(0, 0, 300, 150));
    picture.Assign(&red);

    TVexaPrintForm form(nullptr);
    form.Picture = &picture;
    // Setting the three boxes disables the margin edits, as the next check shows, because the form
    // computes the margins itself.
    form.FitCheck->SetChecked(true);
    form.ProportionsCheck->SetChecked(true);
    form.CenterCheck->SetChecked(true);
    EXPECT_FALSE(form.MarginEdits[msLeft]->Enabled()) << "fitted margins are not typed";
    const TPageMargins m = form.Margins();
    // The form's printer tool is used below as the page's metrics when the PDF's red box is
    // measured.
    const TPrinterTool& page = form.Tool();
    EXPECT_NEAR(m.Left, m.Right, 1e-9);
    EXPECT_NEAR(m.Top, m.Bottom, 1e-9);

    // The scripted dialog answer holds printer, copies and file on separate lines: the empty first
    // line keeps the chosen printer, 3 asks for three copies and the last line names the PDF.
    ui::ScriptAnswer(IDOK, "\n3\n" + pdf);
    form.Print();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string info = Output("pdfinfo '" + pdf + "'");
    // pdfinfo prints a "Pages:" line; atoi reads the number after its six characters, and three
    // copies must give three pages.
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 3) << info;

    ExpectPictureInItsMargins(pdf, m, page);
    for (const auto& record : ui::RecordedDialogs())
        EXPECT_NE(record.Request.Kind, "MessageDlg") << record.Request.Text;
}

TEST_F(VexaPrintTest, AFailedPageStopsTheJobWithoutFurtherCopies)
{
    TPicture picture;
    // TakeGraphic takes ownership, so the raw pointer stays valid only while picture lives, which
    // is the whole test.
    auto owned = std::make_unique<TBrokenGraphic>();
    TBrokenGraphic* broken = owned.get();
    picture.TakeGraphic(std::move(owned));
    TVexaPrintForm form(nullptr);
    form.Picture = &picture;
    // The count is taken after the form is made, so draws during construction do not count.
    const int drawsBefore = broken->Draws;
    ui::ClearRecordedDialogs();
    ui::ScriptAnswer(IDOK, "\n3\n" + pdf);
    form.Print();
    // The preview drawn again before printing, then the first page only.
    EXPECT_EQ(broken->Draws - drawsBefore, 2) << "the job ends at the first failed page";
    // After the failure no print job may be left open.
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "the aborted document is dropped";
    bool said = false;
    for (const auto& record : ui::RecordedDialogs())
        said = said || record.Request.Text == "Fehler beim Drucken!";
    EXPECT_TRUE(said);
}

// A PDF file that cannot be made says why, as a failed save does; it used to
// say only "Fehler beim Drucken!".
TEST_F(VexaPrintTest, APdfFileThatCannotBeWrittenSaysWhy)
{
    // One case names a folder that does not exist, the other a folder whose write rights are taken
    // away below.
    const std::filesystem::path locked = folder / "gesperrt";
    std::filesystem::create_directories(locked);
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {
        {(folder / "fehlt" / "seite.pdf").string(), "Der Ordner ist nicht vorhanden."},
        {(locked / "seite.pdf").string(), "Sie haben keine Schreibrechte für diesen Ordner oder diese Datei."},
    };
    TPicture picture;
    MakeRed(picture, 30, 20);
    TVexaPrintForm form(nullptr);
    form.Picture = &picture;
    // The guard keeps the folder unwritable until the end of the test body, which comes before
    // TearDown removes the folder; Bound reports whether the rights could be taken away at all.
    testenv::TNoWriteRights readOnly(locked);
    ASSERT_TRUE(readOnly.Bound());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ui::ClearRecordedDialogs();
        // One copy into the case's file; the message must name that file and the reason, in one
        // MessageDlg.
        ui::ScriptAnswer(IDOK, "\n1\n" + c.file);
        form.Print();
        EXPECT_FALSE(Printer()->Printing());
        std::vector<std::string> said;
        for (const auto& record : ui::RecordedDialogs())
            if (record.Request.Kind == "MessageDlg")
                said.push_back(record.Request.Text);
        // The two texts are joined by two carriage returns into one message.
        EXPECT_EQ(said,
                  std::vector<std::string>{"Fehler beim Drucken!\r\rFehler beim Speichern der Datei \"" + c.file +
                                           "\": " + c.reason});
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}

TEST_F(VexaPrintTest, ADamagedPictureIsSaidOnceAndThePrintWindowStillCloses)
{
    // A JPEG whose bytes are damaged loads (its data is read when it is
    // drawn or measured) and fails in the window, which is activated again
    // each time a message over it closes.
    const std::string damaged = (folder / "kaputt.jpg").string();
    // The text is written as the file's bytes, so the file has a .jpg name but no JPEG data.
    std::ofstream(damaged, std::ios::binary) << "Dies ist kein JPEG.";
    TVexaPrinter printer(nullptr);
    printer.Picture().LoadFromFile(damaged);
    ui::ClearRecordedDialogs();
    bool closed = false;
    // The callback runs on the modal print window while printer.Execute below waits for it; each
    // deactivate and activate pair, with a Turn to handle it, must not bring up the error again.
    LaterOnModalForm<TVexaPrintForm>([&](TVexaPrintForm& form) {
        for (int i = 0; i < 3; ++i) {
            ui::test::DeactivateWindow(&form);
            ui::test::ActivateWindow(&form);
            Turn();
        }
        // A zoom click redraws the preview, which must not bring up a second message either.
        form.ZoomInButton->Click();
        form.CloseButton->Click();
        // The close button ends the window with mrCancel.
        closed = form.ModalResult == mrCancel;
    });
    // Execute returning true shows the modal loop ended.
    EXPECT_TRUE(printer.Execute()) << "the window ended";
    EXPECT_TRUE(closed) << "Schließen closes the window";
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, "Fehler bei der Anzeige der Vorschau!");
}

TEST_F(VexaPrintTest, ThePrintCommandSaysADamagedPictureBeforeAnyWindowOpens)
{
    const std::string damaged = (folder / "kaputt.jpg").string();
    std::ofstream(damaged, std::ios::binary) << "Dies ist kein JPEG.";
    TPicInfoObject entry;
    entry.FileName = damaged;
    ui::ClearRecordedDialogs();
    // If the print window opens anyway, the callback records a failure and closes it, so the test
    // cannot hang in the modal loop.
    Later([] {
        if (auto* form = ModalForm<TVexaPrintForm>()) {
            ADD_FAILURE() << "the print window opened";
            form->Close();
        }
    });
    // Loading fails before any form is made, so exactly one dialog, the loading error, is
    // recorded.
    EditorHost::Tools().PrintPicture(entry);
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, "Fehler beim Laden des Bildes!");
    // Gives the callback queued with Later its turn while this test is still running.
    Turn();
}

TEST_F(VexaPrintTest, TypedMarginsAreCheckedAndRestored)
{
    TVexaPrintForm form(nullptr);
    const double left = form.Margins().Left;
    ui::ClearRecordedDialogs();
    // Text that is no number is refused with a beep and the edit shows the old margin again, with
    // a decimal comma.
    form.MarginEdits[msLeft]->SetText("abc");
    EXPECT_EQ(form.Margins().Left, left);
    EXPECT_EQ(form.MarginEdits[msLeft]->Text(), "2,50");
    EXPECT_EQ(ui::RecordedBeeps().size(), 1u);
    EXPECT_TRUE(ui::RecordedDialogs().empty()) << "no question for text that is no number";

    // LeftOffset is in millimetres; dividing by ten gives centimetres like the margins.
    const double offset = form.Tool().LeftOffset / 10;
    // Only a printer with a left offset makes 0 fall outside the printable area and ask; without
    // one, 0 would be accepted silently.
    if (offset > 0.05) {
        ui::ScriptAnswer(mrIgnore);
        // The answer is queued before the edit so the question about the margin outside the
        // printable area is answered with Ignore.
        form.MarginEdits[msLeft]->SetText("0,00");
        EXPECT_EQ(form.Margins().Left, 0) << "Ignore keeps it";
        ui::ScriptAnswer(mrAbort);
        // First 2,00 is accepted, so Abort on the following 0,00 restores 2.0 rather than the
        // starting 2.5.
        form.MarginEdits[msLeft]->SetText("2,00");
        form.MarginEdits[msLeft]->SetText("0,00");
        EXPECT_EQ(form.Margins().Left, 2.0) << "Abort restores";
    }
    // A top margin inside the printable area is taken without a question and restarts the preview
    // timer.
    form.MarginEdits[msTop]->SetText("3,00");
    EXPECT_EQ(form.Margins().Top, 3.0);
    EXPECT_TRUE(form.PreviewTimer->Enabled()) << "the preview follows 400 ms after the last change";
}

// The picture list's print: the entry's picture is loaded from its file and
// printed with the window's margins around it. Without a print queue the
// window offers a PDF file, which the print dialog names.
TEST_F(VexaPrintTest, AListEntryIsPrintedInsideTheMarginsOfItsPage)
{
    TBitmap red(300, 150);
    FillRed(red);
    const std::string picture = (folder / "Rot.bmp").string();
    red.SaveToFile(picture);
    // The show file is set into the test folder, where the relative entry name Rot.bmp is then
    // found.
    testenv::TScopedGlobal showFile(Setup::VisteloFilename, (folder / "Schau.vsf").string());
    TPicInfoObject entry;
    entry.FileName = "Rot.bmp";

    // Clearing the output file and refreshing makes the window choose its printer from the queues
    // the system lists.
    Printer()->OutputFileName.clear();
    Printer()->Refresh();
    // The expectation about the shown printer holds only when no queue is listed.
    const bool noQueue = Printer()->Printers().Count() == 0;
    TPageMargins margins;
    TPageMetrics page;
    std::string shownPrinter;
    // The callback reads what the window shows before printing, then prints one copy into the PDF
    // and closes the window so PrintPicture returns.
    LaterOnModalForm<TVexaPrintForm>([&](TVexaPrintForm& form) {
        shownPrinter = form.PrinterEdit->Text();
        margins = form.Margins();
        page = form.Tool();
        ui::ScriptAnswer(IDOK, "\n1\n" + pdf);
        form.Print();
        form.Close();
    });
    PicInfoTools::PrintPicture(entry, nullptr);

    if (noQueue) {
        EXPECT_EQ(shownPrinter, "PDF-Datei") << "without a queue the window prints into a PDF file";
    }
    for (const auto& record : ui::RecordedDialogs())
        EXPECT_NE(record.Request.Kind, "MessageDlg") << record.Request.Text;
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NEAR(margins.Left, 2.5, 1e-9) << "the window starts with its own margins";
    ExpectPictureInItsMargins(pdf, margins, page);
}

namespace {

// The printer object made in the test finds the queues of the test's own
// scheduler.
class PrintQueueTest : public UiTest {
protected:
    void TearDown() override
    {
        // SetPrinter returns the previous printer, which is deleted so the next test makes a new
        // one that asks the print system again.
        delete SetPrinter(nullptr);
        Units::ResetScreenResolution();
        UiTest::TearDown();
    }
};

} // namespace

// With a print queue the picture goes to it: a scheduler of the test's own
// receives the job and its PDF printer driver makes the page.
TEST_F(PrintQueueTest, APrintQueueReceivesThePicture)
{
    // The scheduler serves a queue named VisteloTest; if it cannot start, the test is skipped with
    // its reason.
    cups_test::TPrivateCups cups("VisteloTest");
    if (!cups.Started())
        GTEST_SKIP() << cups.Reason();
    // CUPS_SERVER is set before the first printer object exists, so that object asks the test's
    // own scheduler.
    const testenv::TScopedVariable server("CUPS_SERVER", cups.Socket());
    // Takes the current printer out of the global slot; holding it in a unique_ptr deletes it when
    // the test ends.
    const std::unique_ptr<TPrinter> previous(SetPrinter(nullptr));
    if (previous)
        GTEST_SKIP() << "this process asked the print system before, which then keeps its first server; "
                        "run the test alone (as ctest does)";
    ASSERT_GE(Printer()->Printers().IndexOf("VisteloTest"), 0) << "the queue is not listed";

    TPicture picture;
    MakeRed(picture, 200, 300);
    {
        TVexaPrintForm form(nullptr);
        form.Picture = &picture;
        EXPECT_EQ(form.PrinterEdit->Text(), "VisteloTest");
        // Printer line names the queue, one copy, and an empty file line so nothing goes to a
        // file.
        ui::ScriptAnswer(IDOK, "VisteloTest\n1\n");
        form.Print();
        for (const auto& record : ui::RecordedDialogs())
            EXPECT_NE(record.Request.Kind, "MessageDlg") << record.Request.Text;

        // The queue's PDF driver writes a file named from the job title and the first job's
        // number; WaitForJob waits until it appears, otherwise the scheduler's log is shown.
        const std::filesystem::path output = cups_test::TPrivateCups::Output("VexaPrint-Dokument", cups.FirstJob());
        ASSERT_TRUE(cups.WaitForJob(output)) << "no page from the queue\n" << cups.Log();
        ExpectPictureInItsMargins(output.string(), form.Margins(), form.Tool());
    }
}
