// Printing from the editor for real, on a machine without a print queue,
// under a private Xvfb server: Ctrl+P on the picture list opens the print
// window, "Drucken" asks for a PDF file in a save window, and the file that
// is typed there holds the picture inside the window's margins. Skipped
// where Xvfb, xdotool or pdftoppm is missing, or where a print queue exists.

#include "catalog/PicInfoUnit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/editor/NoTipsAtStart.h"
#include "tests/support/PdfPages.h"
#include "tests/support/QuadrantPattern.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Last: Xlib defines macros such as Bool and None.
#include "tests/editor/EditorOnXvfb.h"
#include "tests/support/XvfbSession.h"

#include "tests/support/ChildProcess.h"
#include <X11/keysym.h>

namespace fs = std::filesystem;

using namespace editor_xvfb;

namespace {

// Output of a command with its standard error.
std::string Output(const std::string& command) { return testproc::Shell(command + " 2>&1").Output; }

// Keys typed as on the keyboard, into the window that has the focus.
void Type(const std::string& display, Window window, const std::string& keys)
{
    const std::string prefix = "DISPLAY=" + display + " xdotool ";
    testproc::Shell(prefix + "windowfocus --sync " + std::to_string(window) + " >/dev/null 2>&1");
    testproc::Shell(prefix + keys + " >/dev/null 2>&1");
}

} // namespace

TEST(PrintOnXvfb, WithoutAQueueTheListsPictureGoesIntoTheNamedPdfFile)
{
    if (!xvfb::OnPath("Xvfb") || !xvfb::OnPath("xdotool") || !xvfb::OnPath("pdftoppm"))
        GTEST_SKIP() << "Xvfb, xdotool or poppler-utils is not installed (scripts/install-deps.sh)";
    if (!Output("lpstat -e").empty() && Output("lpstat -e").find("lpstat:") == std::string::npos)
        GTEST_SKIP() << "this machine has a print queue; the test follows the way without one";

    const fs::path folder = fs::temp_directory_path() / ("vistelo_print_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    TBitmap red(300, 150);
    red.Canvas().Brush.Color = clRed;
    red.Canvas().FillRect(Rect(0, 0, 300, 150));
    red.SaveToFile((folder / "Rot.bmp").string());
    TConfigVistelo show;
    pattern::MakeOneSlideShow(show, "Rot.bmp");
    ASSERT_TRUE(show.SaveToFile((folder / "Rot.vsf").string()));
    const fs::path pdf = folder / "Ausdruck.pdf";

    const xvfb::TPrivateServer server(1024, 768, 121);
    ASSERT_NE(server.Connection(), nullptr) << "Xvfb did not start";
    Display* display = server.Connection();
    xvfb::TChildProcess editor({OwnProgramFolder(folder).string(), (folder / "Rot.vsf").string()},
                               EditorEnv(server.ClientEnv(), folder));
    ASSERT_TRUE(editor.Started());
    const Window main = WaitForWindow(display, "Vistelo [Rot.vsf]");
    ASSERT_NE(main, Window{0}) << "the editor did not show the opened show";

    // The opened show's first picture is the current one; the start step's
    // logo window may still take the first key.
    Window print = 0;
    int tries = 0;
    WaitFor(
        [&] {
            if ((print = FindWindow(display, "VexaPrint")) != 0)
                return true;
            if (tries++ % 5 == 0)
                SendCtrlKey(display, main, XK_p);
            return false;
        },
        std::chrono::seconds(90));
    ASSERT_NE(print, Window{0}) << "Ctrl+P did not open the print window";

    Window save = 0;
    tries = 0;
    WaitFor(
        [&] {
            // Typed into before it is shown, the name would go to the print window.
            if ((save = FindWindow(display, "Drucken in eine PDF-Datei")) != 0)
                return Viewable(display, save);
            if (tries++ % 10 == 0)
                Type(server.Name(), print, "key alt+d");
            return false;
        },
        std::chrono::seconds(90));
    ASSERT_TRUE(Viewable(display, save)) << "\"Drucken\" did not ask for the PDF file";
    Type(server.Name(), save, "type --delay 10 '" + pdf.string() + "'");
    Type(server.Name(), save, "key Return");

    // The file window's completion list can open after the name was typed,
    // once the folder's files have come in; Return then only closes the
    // list, and the window stays, as it does for a user, who presses Return
    // again. Only the save window is sent the key, so that none reaches the
    // print window once the save window has gone.
    tries = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            if (Output("pdfinfo '" + pdf.string() + "'").find("Pages:") != std::string::npos)
                return true;
            if (++tries % 25 == 0)
                SendKey(display, save, XK_Return, 0);
            return false;
        },
        std::chrono::seconds(90)))
        << "no PDF file was written";
    EXPECT_TRUE(editor.Running()) << "the editor ended while printing";
    editor.Stop();

    // The window's margins of 2.5 cm on every side of an A4 page.
    const pdf_pages::TRedBox box = pdf_pages::RedBoxOnFirstPage(pdf.string());
    const double pt = 72 / 25.4;
    EXPECT_NEAR(box.PageWidth, 210 * pt, 1.5);
    EXPECT_NEAR(box.Left, 25 * pt, 2);
    EXPECT_NEAR(box.Top, 25 * pt, 2);
    EXPECT_NEAR(box.Right, (210 - 25) * pt, 2);
    EXPECT_NEAR(box.Bottom, (297 - 25) * pt, 2);
    fs::remove_all(folder);
}
