// The HTML export: the exact index and picture pages of a small show, the
// variants the settings make, file names and links, thumbnails and their
// shadow, and the run's failures.

#include "editor/tools/HTMLExport.h"
#include "editor/tools/HTMLLinks.h"
#include "editor/tools/HTMLThumbnail.h"

#include "editor/controls/JPEGCompressionWord.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>

#include "tests/editor/EditorScratch.h"
#include "tests/graphics/MetafileWriter.h"

namespace fs = std::filesystem;

namespace {

// Returns the whole file as bytes. A missing file gives an empty string.
std::string ReadAll(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Joins the lines with CRLF and adds none after the last one.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string out;
    for (const char* line : lines)
        out += (out.empty() ? "" : "\r\n") + std::string(line);
    return out;
}

// A plain-coloured JPEG saved at quality 95.
void WriteJPEG(const std::string& name, int width, int height, TColor color = clRed)
{
    TBitmap bitmap(width, height, pf24bit);
    bitmap.Canvas().Brush.Color = color;
    bitmap.Canvas().FillRect({0, 0, width, height});
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    jpeg.CompressionQuality = 95;
    jpeg.SaveToFile(name);
}

void WriteBMP(const std::string& name, int width, int height)
{
    TBitmap bitmap(width, height, pf24bit);
    bitmap.Canvas().Brush.Color = clBlue;
    bitmap.Canvas().FillRect({0, 0, width, height});
    bitmap.SaveToFile(name);
}

// HTMLPreset output goes to web and source pictures to bilder inside a scratch folder. Message
// boxes are scripted for the whole test.
class HTMLExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::BeginDialogScript();
        fs::create_directories(Pictures());
        Preset.MainDir = scratch.Path("web");
    }
    void TearDown() override { ui::EndDialogScript(); }

    std::string Pictures() const { return scratch.Path("bilder"); }
    std::string Picture(const std::string& name, int width = 40, int height = 30)
    {
        const std::string path = Pictures() + "/" + name;
        WriteJPEG(path, width, height);
        return path;
    }
    THTMLExportItem Item(const std::string& name, bool checked = true)
    {
        THTMLExportItem item;
        item.FileName = Picture(name);
        item.Checked = checked;
        return item;
    }
    bool Export(std::vector<THTMLExportItem> items)
    {
        THTMLExport run(Preset, std::move(items), "", scratch.Path("home"));
        run.AddCopyright = false;
        const bool result = run.Run();
        FirstPage = run.FirstPageName();
        Start = run.StartAddress();
        Failed = run.FailedPictures();
        return result;
    }
    std::string Web(const std::string& name) const { return ReadAll(scratch.Path("web/" + name)); }
    bool WebHas(const std::string& name) const { return fs::exists(scratch.Path("web/" + name)); }

    EditorScratch scratch;
    TMyHTMLPreset Preset;
    std::string FirstPage;
    std::string Start;
    std::vector<std::string> Failed;
};

TEST_F(HTMLExportTest, TheIndexAndPicturePageOfOnePicture)
{
    // Compared whole: a single picture under default settings gives grey pages, the html and
    // pictures sub-folders, thumbnail tpic1 and a copy renamed to lower-case foto.jpg.
    ASSERT_TRUE(Export({Item("Foto.JPG")}));
    const std::string head = Lines({
        "<HTML>",
        "<HEAD>",
        "  <META NAME=\"author\" CONTENT=\"Ostrelind Vistelo 3.5\">",
        "  <META NAME=\"description\" CONTENT=\"Bildergalerie, erstellt mit Vistelo von Ostrelind - "
        "https://vistelo.example/\">",
        "</HEAD>",
        "<BODY BACKGROUND=\"\" BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\" LINK=\"#0000EE\" ALINK=\"#FFFFFF\" "
        "VLINK=\"#851A8B\">",
    });
    EXPECT_EQ(Web("index.htm"),
              head + "\r\n" +
                  Lines({
                      "<H1>",
                      "  Bilder",
                      "</H1>",
                      "Klicken Sie auf die Bilder, um sie in Originalgr&ouml;&szlig;e zu sehen.<BR>",
                      "<TABLE WIDTH=\"100%\" BORDER=0>",
                      "  <TR>",
                      "    <TD WIDTH=\"20%\">",
                      "      <CENTER>",
                      "        <A HREF=\"./html/p1.htm\">",
                      "          <IMG SRC=\"./pictures/tpic1.jpg\" BORDER=\"0\"><BR>",
                      "        </A>",
                      "      </CENTER>",
                      "    </TD>",
                      "  </TR>",
                      "</TABLE>",
                      "<BR>",
                      "</BODY>",
                      "</HTML>",
                  }));
    EXPECT_EQ(Web("html/p1.htm"),
              head + "\r\n" +
                  Lines({
                      "<H1>",
                      "  Vistelo",
                      "</H1>",
                      "<HR>",
                      "<CENTER>",
                      "  <TABLE BORDER=\"3\">",
                      "    <TR><TD><IMG SRC=\"../pictures/foto.jpg\"></TD></TR>",
                      "  </TABLE>",
                      "</CENTER>",
                      "<HR>[<A HREF=\"../index.htm\">Zur&uuml;ck zur &Uuml;bersicht</A>]",
                      "<HR>",
                      "</BODY>",
                      "</HTML>",
                  }));
    // A JPEG source is copied byte for byte, not re-encoded.
    EXPECT_EQ(ReadAll(scratch.Path("web/pictures/foto.jpg")), ReadAll(Pictures() + "/Foto.JPG"));
    EXPECT_TRUE(WebHas("pictures/tpic1.jpg"));
    EXPECT_EQ(FirstPage, "p1.htm");
    EXPECT_EQ(Start, "file://" + scratch.Path("web/index.htm"));
}

// A metafile's own size is only what its file declares: its page picture is
// converted no larger than the largest picture the export makes, keeping
// its shape, and one declaring less keeps its own size.
TEST_F(HTMLExportTest, AMetafilesPagePictureIsNeverLargerThanTheExportsLargestPicture)
{
    struct Case {
        const char* name;
        int declaredWidth, declaredHeight;
        int width, height;
    };
    // breit.wmf declares a 16:1 shape, so it is cut to MaxThumbSize wide and MaxThumbSize / 16
    // high. klein.wmf is under the limit and keeps 200 x 100.
    const Case cases[] = {
        {"breit.wmf", 16384, 1024, HTMLPreset::MaxThumbSize, HTMLPreset::MaxThumbSize / 16},
        {"klein.wmf", 200, 100, 200, 100},
    };
    for (const Case& c : cases) {
        THTMLExportItem item;
        item.FileName = Pictures() + "/" + c.name;
        item.BackgroundColor = clWhite;
        const std::vector<std::uint8_t> bytes = mftest::LowerHalfRedWmf(c.declaredWidth, c.declaredHeight);
        std::ofstream(item.FileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(Export({item})) << c.name;
        TJPEGImage jpeg;
        // The page picture is written as a JPEG with the source's stem.
        jpeg.LoadFromFile(scratch.Path("web/pictures/" + rtl::ChangeFileExt(c.name, ".jpg")));
        EXPECT_EQ(jpeg.Width(), c.width) << c.name;
        EXPECT_EQ(jpeg.Height(), c.height) << c.name;
    }
}

TEST_F(HTMLExportTest, PagesLinkInExportOrderAndThumbnailsByListPosition)
{
    Preset.TabCols = 2;
    // The two unticked pictures get no page and no thumbnail. Pages are numbered in export order,
    // p1 to p3 for c, d and e, while thumbnails keep list positions tpic3 to tpic5. Two columns
    // give 50% cells.
    ASSERT_TRUE(Export({Item("a.jpg", false), Item("b.jpg", false), Item("c.jpg"), Item("d.jpg"), Item("e.jpg")}));
    const std::string index = Web("index.htm");
    EXPECT_NE(index.find("<IMG SRC=\"./pictures/tpic3.jpg\""), std::string::npos);
    EXPECT_NE(index.find("<A HREF=\"./html/p1.htm\">\r\n          <IMG SRC=\"./pictures/tpic3.jpg\""),
              std::string::npos);
    EXPECT_NE(index.find("<A HREF=\"./html/p3.htm\">\r\n          <IMG SRC=\"./pictures/tpic5.jpg\""),
              std::string::npos);
    EXPECT_NE(index.find("WIDTH=\"50%\""), std::string::npos);
    EXPECT_NE(Web("html/p2.htm")
                  .find("<HR>[<A HREF=\"p1.htm\">Voriges Bild</A>][<A HREF=\"p3.htm\">N&auml;chstes "
                        "Bild</A>][<A HREF=\"../index.htm\">"),
              std::string::npos);
    // The last page has no link to a next picture.
    EXPECT_EQ(Web("html/p3.htm").find("N&auml;chstes"), std::string::npos);
    EXPECT_FALSE(WebHas("pictures/tpic1.jpg"));
}

// A picture whose thumbnail fails gets no page, and no link points to one:
// the pages stay numbered without a gap and none overwrites another.
TEST_F(HTMLExportTest, APictureWhoseThumbnailFailsGetsNoPageAndNoLink)
{
    THTMLExportItem broken = Item("b.jpg");
    // The file's contents are replaced with text, so it cannot be decoded.
    std::ofstream(broken.FileName, std::ios::trunc) << "kein Bild";
    // a, c and d get p1 to p3 with no gap. The broken picture is neither copied nor linked from
    // the index, and it is reported in FailedPictures.
    ASSERT_TRUE(Export({Item("a.jpg"), broken, Item("c.jpg"), Item("d.jpg")}));
    EXPECT_TRUE(WebHas("html/p1.htm"));
    EXPECT_TRUE(WebHas("html/p2.htm"));
    EXPECT_TRUE(WebHas("html/p3.htm"));
    EXPECT_FALSE(WebHas("html/p4.htm"));
    EXPECT_NE(Web("html/p1.htm").find("HREF=\"p2.htm\">N&auml;chstes"), std::string::npos);
    EXPECT_NE(Web("html/p2.htm").find("../pictures/c.jpg"), std::string::npos);
    EXPECT_NE(Web("html/p2.htm").find("HREF=\"p1.htm\">Voriges"), std::string::npos);
    EXPECT_NE(Web("html/p2.htm").find("HREF=\"p3.htm\">N&auml;chstes"), std::string::npos);
    EXPECT_NE(Web("html/p3.htm").find("../pictures/d.jpg"), std::string::npos);
    EXPECT_EQ(Web("index.htm").find("tpic2"), std::string::npos);
    EXPECT_FALSE(WebHas("pictures/b.jpg"));
    EXPECT_EQ(Failed, std::vector<std::string>{broken.FileName});
}

// Without thumbnails nothing reads a picture before its own step: a picture
// that cannot be converted, copied or found is left out there, named, and
// no page links a file that was not written.
TEST_F(HTMLExportTest, APictureThatCannotBeConvertedCopiedOrFoundIsLeftOutAndNamed)
{
    struct Case {
        const char* Name;
        bool TabIndex;
        bool ForInternet;
        // Break builds the broken picture under the given stem and returns the name the list
        // holds. The first case writes an undecodable BMP that would need converting; the other
        // two return a JPEG path that does not exist, copied in one case and linked in place in
        // the other.
        std::function<std::string(const std::string& path)> Break; // gives the list's name of the picture
    } cases[] = {
        {"unreadable, converted, no index", false, true,
         [](const std::string& path) {
             std::ofstream(path + ".bmp") << "kein Bild";
             return path + ".bmp";
         }},
        {"missing, copied, no index", false, true, [](const std::string& path) { return path + ".jpg"; }},
        {"missing, kept where it is", true, false, [](const std::string& path) { return path + ".jpg"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears the previous case's output so names are not lengthened with "_".
        fs::remove_all(scratch.Path("web"));
        Preset.TabIndex = c.TabIndex;
        Preset.ShowThumbNails = false;
        Preset.ForInternet = c.ForInternet;
        THTMLExportItem broken;
        broken.FileName = c.Break(Pictures() + "/kaputt");
        ASSERT_TRUE(Export({Item("a.jpg"), broken, Item("c.jpg")}));
        // In every case only the broken picture is named. a and c get pages p1 and p2 that link to
        // each other, and no page mentions the broken file.
        EXPECT_EQ(Failed, std::vector<std::string>{broken.FileName});
        EXPECT_TRUE(WebHas("html/p2.htm"));
        EXPECT_FALSE(WebHas("html/p3.htm"));
        EXPECT_NE(Web("html/p1.htm").find("HREF=\"p2.htm\">N&auml;chstes"), std::string::npos);
        EXPECT_NE(Web("html/p2.htm").find("c.jpg"), std::string::npos);
        for (const char* page : {"index.htm", "html/p1.htm", "html/p2.htm"})
            EXPECT_EQ(Web(page).find("kaputt"), std::string::npos) << page;
        EXPECT_FALSE(WebHas("pictures/kaputt.jpg"));
        EXPECT_EQ(FirstPage, "p1.htm");
    }
}

TEST_F(HTMLExportTest, VariantsOfTheSettings)
{
    struct Case {
        const char* Name;
        std::function<void(TMyHTMLPreset&)> Set;
        // Each case changes a fresh preset in one way and exports one picture.
        std::vector<std::string> IndexHas; // "" entry: no index page at all
        std::vector<std::string> PageHas;
        std::vector<std::string> PageLacks;
    };
    const Case cases[] = {
        {"no sub-folders",
         [](TMyHTMLPreset& p) { p.UseSubDirs = false; },
         {"<A HREF=\"p1.htm\">", "<IMG SRC=\"tpic1.jpg\""},
         {"<IMG SRC=\"foto.jpg\">", "HREF=\"index.htm\""},
         {"../"}},
        {"no index page",
         [](TMyHTMLPreset& p) { p.TabIndex = false; },
         {""},
         {"<IMG SRC=\"../pictures/foto.jpg\">"},
         {"index.htm", "Zur&uuml;ck"}},
        {"no picture pages: the index links the pictures",
         [](TMyHTMLPreset& p) { p.PicturePage = false; },
         {"<A HREF=\"./pictures/foto.jpg\">"},
         {},
         {}},
        {"navigation centred",
         [](TMyHTMLPreset& p) { p.NavCenter = true; },
         {},
         {"<HR>\r\n<CENTER>[<A HREF=\"../index.htm\">Zur&uuml;ck zur &Uuml;bersicht</A>]\r\n</CENTER>"},
         {}},
        {"no border",
         [](TMyHTMLPreset& p) { p.PicShowBorder = false; },
         {},
         {"<CENTER>\r\n  <IMG SRC=\"../pictures/foto.jpg\">\r\n</CENTER>"},
         {"TABLE"}},
        {"dividers on the index and none on the pages",
         [](TMyHTMLPreset& p) {
             p.TabDivider = true;
             p.PicDivider = false;
             p.TabUserText2 = "Ende";
         },
         {"</H1>\r\n<HR>\r\nKlicken", "<BR>\r\n<HR>\r\n<TABLE", "</TABLE>\r\n<HR>\r\nEnde<BR>\r\n<HR>\r\n</BODY>"},
         {"&lt;b&gt;\r\n<BR>\r\n<BR>[<A", "</A>]\r\n<BR><BR>\r\n</BODY>"},
         {"<HR>"}},
        {"three columns", [](TMyHTMLPreset& p) { p.TabCols = 3; }, {"WIDTH=\"33%\""}, {}, {}},
        {"eight columns", [](TMyHTMLPreset& p) { p.TabCols = 8; }, {"WIDTH=\"12%\""}, {}, {}},
        {"names and comments in the index, markup of comments kept as text",
         [](TMyHTMLPreset& p) {
             p.ShowPicNames = true;
             p.ShowDescription = true;
             p.ShowThumbNails = false;
         },
         {"<A HREF=\"./html/p1.htm\">\r\n          foto.jpg\r\n          <BR>\r\n        </A>",
          "</CENTER>\r\n      Sch&ouml;n &lt;b&gt;\r\n      <BR>\r\n    </TD>"},
         {"</CENTER>\r\nSch&ouml;n &lt;b&gt;\r\n<BR>"},
         {"tpic"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new scratch folder per case, so the cases never see each other's files.
        EditorScratch run;
        Preset = TMyHTMLPreset();
        Preset.MainDir = run.Path("web");
        c.Set(Preset);
        THTMLExportItem item = Item("Foto.JPG");
        // The comment checks HTML escaping: "ö" becomes &ouml;, and the angle brackets are written
        // as text.
        item.Comments = "Schön <b>";
        THTMLExport exporter(Preset, {item}, "", run.Path("home"));
        ASSERT_TRUE(exporter.Run());
        const std::string index = ReadAll(run.Path("web/index.htm"));
        for (const std::string& part : c.IndexHas) {
            if (part.empty())
                EXPECT_FALSE(fs::exists(run.Path("web/index.htm")));
            else
                EXPECT_NE(index.find(part), std::string::npos) << part << "\n" << index;
        }
        // Picture pages lie under html/ only when sub-folders are used.
        const std::string pageFile = Preset.UseSubDirs ? "web/html/p1.htm" : "web/p1.htm";
        const std::string page = ReadAll(run.Path(pageFile));
        EXPECT_EQ(fs::exists(run.Path(pageFile)), Preset.PicturePage);
        for (const std::string& part : c.PageHas)
            EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
        for (const std::string& part : c.PageLacks)
            EXPECT_EQ(page.find(part), std::string::npos) << part << "\n" << page;
        // Without an index the start address is the first picture page.
        if (!Preset.TabIndex) {
            EXPECT_EQ(exporter.StartAddress(), "file://" + run.Path("web/html/p1.htm"));
        }
    }
}

TEST_F(HTMLExportTest, AnUntickedTailStillMakesOneEmptyRow)
{
    // One column: the ticked picture fills the first row, and the two unticked ones still leave
    // exactly one empty row before the table ends.
    Preset.TabCols = 1;
    ASSERT_TRUE(Export({Item("a.jpg"), Item("b.jpg", false), Item("c.jpg", false)}));
    EXPECT_NE(Web("index.htm").find("  </TR>\r\n  <TR>\r\n  </TR>\r\n</TABLE>"), std::string::npos);
}

TEST_F(HTMLExportTest, ExportedNamesAreLowerCaseAndNeverOverwriteAFile)
{
    const std::string other = scratch.Path("anderswo");
    fs::create_directories(other);
    WriteBMP(Pictures() + "/FOTO.BMP", 8, 6);
    WriteBMP(other + "/foto.bmp", 8, 6);
    fs::create_directories(scratch.Path("web/pictures"));
    // A leftover Tpic1.JPG counts as taken when case is ignored. The thumbnail becomes tpic1_.jpg
    // and the old file is left untouched.
    std::ofstream(scratch.Path("web/pictures/Tpic1.JPG")) << "vom letzten Mal";
    THTMLExportItem first, second;
    first.FileName = Pictures() + "/FOTO.BMP";
    second.FileName = other + "/foto.bmp";
    // Both sources become foto.jpg, so the second one is written as foto_.jpg and its page links
    // that name.
    ASSERT_TRUE(Export({first, second}));
    EXPECT_TRUE(WebHas("pictures/foto.jpg"));
    EXPECT_TRUE(WebHas("pictures/foto_.jpg"));
    EXPECT_TRUE(WebHas("pictures/tpic1_.jpg"));
    EXPECT_EQ(Web("pictures/Tpic1.JPG"), "vom letzten Mal");
    EXPECT_NE(Web("html/p2.htm").find("../pictures/foto_.jpg"), std::string::npos);

    // A second run keeps the first run's files and pages.
    ASSERT_TRUE(Export({first}));
    EXPECT_TRUE(WebHas("html/p1_.htm"));
    EXPECT_TRUE(WebHas("pictures/foto__.jpg"));
    EXPECT_EQ(FirstPage, "p1_.htm");
}

TEST_F(HTMLExportTest, LinksHoldAnyFileName)
{
    // With ForInternet off the picture is not copied. The page links the picture's own path as a
    // file URI, with the space, quote, "&", "<", ">" and "#" percent-encoded.
    Preset.ForInternet = false;
    THTMLExportItem odd = Item("Ein \"Bild\" & <mehr>#1.jpg");
    ASSERT_TRUE(Export({odd}));
    const std::string page = Web("html/p1.htm");
    // Not copied for the local disk: the picture's own path, as a file address.
    EXPECT_NE(page.find("<IMG SRC=\"file://" + HTMLLinks::PercentEncode(Pictures()) +
                        "/Ein%20%22Bild%22%20%26%20%3Cmehr%3E%231.jpg\">"),
              std::string::npos)
        << page;
    EXPECT_FALSE(WebHas("pictures/ein \"bild\" & <mehr>#1.jpg"));
}

TEST_F(HTMLExportTest, AFolderThatCannotBeMadeStopsTheRun)
{
    // A regular file named datei makes datei/web impossible to create. The run returns false after
    // exactly one message naming the folder and the reason.
    std::ofstream(scratch.Path("datei")) << "x";
    Preset.MainDir = scratch.Path("datei/web");
    ASSERT_FALSE(Export({Item("a.jpg")}));
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
              "Verzeichnis \"" + scratch.Path("datei/web") +
                  "\" konnt nicht erstellt werden. Die Erstellung der "
                  "Webseite(n) wird abgebrochen.\r\rUnter diesem Namen gibt es schon eine Datei.");
}

TEST_F(HTMLExportTest, AFailedBackgroundCopyAsksWhetherToGoOn)
{
    Preset.BGPicture = scratch.Path("fehlt.jpg");
    // The scripted answer No stops the run before the index is written.
    ui::ScriptAnswer(mrNo);
    ASSERT_FALSE(Export({Item("a.jpg")}));
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
              "Die Datei " + scratch.Path("fehlt.jpg") + " konnte nicht nach " +
                  scratch.Path("web/pictures/fehlt.jpg") +
                  " kopiert werden!!!\rDie Datei ist nicht vorhanden.\r\rEs handelt sich hierbei nur im das "
                  "Hintergrundbild. Soll mit der "
                  "Webseitenerstellung fortgefahren werden?");
    EXPECT_FALSE(WebHas("index.htm"));

    ui::ClearRecordedDialogs();
    ui::ScriptAnswer(mrYes);
    ASSERT_TRUE(Export({Item("a.jpg")}));
    // After Yes the run goes on, and the pages still reference the background's place in
    // pictures/: ./ from the index and ../ from the html pages.
    EXPECT_NE(Web("index.htm").find("<BODY BACKGROUND=\"./pictures/fehlt.jpg\""), std::string::npos);
    EXPECT_NE(Web("html/p1.htm").find("<BODY BACKGROUND=\"../pictures/fehlt.jpg\""), std::string::npos);
}

TEST_F(HTMLExportTest, TheRunLeavesThePresetsFoldersAsTheUserSetThem)
{
    // The run must not write its resolved folders back into the caller's preset. With sub-folders
    // off, the page lands directly in the main folder.
    Preset.UseSubDirs = false;
    const TMyHTMLPreset before = Preset;
    ASSERT_TRUE(Export({Item("a.jpg")}));
    EXPECT_EQ(Preset.PicDir, before.PicDir);
    EXPECT_EQ(Preset.HTMLDir, before.HTMLDir);
    EXPECT_EQ(Preset.MainDir, before.MainDir);
    EXPECT_TRUE(WebHas("p1.htm"));
}

TEST_F(HTMLExportTest, ProgressEndsAtZeroAndSaysZeroPercentForNothing)
{
    std::vector<std::string> texts;
    // No ticked pictures, so every progress text is 0%. PercentText cuts the fraction down, so 1/3
    // gives 33%.
    THTMLExport run(Preset, {Item("a.jpg", false)}, "", scratch.Path("home"));
    run.Progress.Percent = [&](const std::string& text) { texts.push_back(text); };
    ASSERT_TRUE(run.Run());
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts)
        EXPECT_EQ(text, "0%");
    EXPECT_EQ(HTMLExport::PercentText(1, 3), "33%");
    EXPECT_EQ(HTMLExport::PercentText(3, 3), "100%");
}

TEST(HTMLThumbnailTest, SizesInsideTheSquare)
{
    struct Case {
        int PictureWidth, PictureHeight, Width, Height, Shadow;
        TPoint Expected;
    };
    // A negative size means fitting into a square while keeping the shape, with the shadow taken
    // from the inside: 60 - 5 = 55 for the long side, and 55 × 300/400 = 41.25 becomes 41.
    // Positive sizes are used as given, minus the shadow, and 0 keeps the picture's own size. The
    // 4000 x 1 case shows the short side never drops below 1 pixel.
    const Case cases[] = {
        {400, 300, -60, -60, 5, {55, 41}}, {300, 400, -60, -60, 5, {41, 55}}, // the long side fills the square
        {300, 300, -60, -80, 0, {60, 60}}, {400, 300, 60, 60, 5, {55, 55}},   // proportions not kept
        {400, 300, 0, 0, 5, {400, 300}},                                      // own size, the shadow added outside
        {4000, 1, -60, -60, 5, {55, 1}},                                      // never below one pixel
    };
    for (const Case& c : cases) {
        const TPoint size = HTMLThumbnail::InnerSize(c.PictureWidth, c.PictureHeight, c.Width, c.Height, c.Shadow);
        EXPECT_EQ(size.X, c.Expected.X) << c.PictureWidth << "x" << c.PictureHeight;
        EXPECT_EQ(size.Y, c.Expected.Y) << c.PictureWidth << "x" << c.PictureHeight;
    }
}

TEST(HTMLThumbnailTest, TheShadowRunsFromBlackIntoThePageBackground)
{
    TBitmap bitmap(10, 10, pf24bit);
    bitmap.Canvas().Brush.Color = clRed;
    bitmap.Canvas().FillRect({0, 0, 10, 10});
    const TColor background = RGB(200, 100, 50);
    // The shadow adds 3 pixels to the right and below, so 10 x 10 grows to 13 x 13.
    HTMLThumbnail::AddShadow(bitmap, 3, background);
    ASSERT_EQ(bitmap.Width(), 13);
    ASSERT_EQ(bitmap.Height(), 13);
    const auto pixel = [&](int x, int y) {
        const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
        return RGB(p[2], p[1], p[0]);
    };
    const int c[3] = {200, 100, 50};
    // The expected pixel mixes the ramp colour, background × ramp, with the plain background by
    // weight a, then rounds. Ramp runs 0, 1/3, 2/3 away from the picture, so black lies at the
    // edge.
    const auto expected = [&](double ramp, double a) {
        int bytes[3];
        for (int k = 0; k < 3; ++k)
            bytes[k] = static_cast<int>(std::nearbyint(c[k] * ramp * (1 - a) + c[k] * a));
        return RGB(bytes[0], bytes[1], bytes[2]);
    };
    EXPECT_EQ(pixel(9, 9), clRed);
    EXPECT_EQ(pixel(10, 0), background);   // the strip's top end fades into the page
    EXPECT_EQ(pixel(10, 6), RGB(0, 0, 0)); // black at the picture's edge
    for (int y = 0; y < 13; ++y) {
        // a fades the strip's ends into the background: rows 0 to 2 take weights 1, 2/3 and 1/3,
        // rows 10 to 12 take 1/3, 2/3 and 1 at the bottom corner, and rows in between take 0.
        const double a = y < 3 ? 1 - y / 3.0 : y > 9 ? 1 - (13 - y) / 3.0 : 0;
        for (int x = 10; x < 13; ++x)
            EXPECT_EQ(pixel(x, y), expected((x - 10) / 3.0, a)) << x << "," << y;
    }
    // The bottom strip fades the same way downwards, and its left end (x < 3) blends into the
    // background.
    for (int y = 10; y < 13; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(pixel(x, y), expected((y - 10) / 3.0, x < 3 ? 1 - x / 3.0 : 0)) << x << "," << y;
}

TEST(HTMLThumbnailTest, ThumbnailsAreJPEGsOfTheChosenSettings)
{
    EditorScratch scratch;
    const std::string source = scratch.Path("quer.jpg");
    WriteJPEG(source, 400, 300);
    HTMLThumbnail::TThumbnailJob job;
    job.Width = -60;
    job.Height = -60;
    job.Shadow = 5;
    job.JPEGWord = JPEGCompressionWord::MakeJPEGCompressionWord(40, true);
    const std::string target = scratch.Path("t.jpg");
    std::vector<int> progress;
    // Traced: a square of 60 with shadow 5 gives an inner 55 x 41, and adding the shadow gives 60
    // x 46. Progress must rise strictly and pass exactly 25, where loading ends. It must show a
    // value below 25, at least three values between 25 and 100, and finish at 100.
    ASSERT_TRUE(HTMLThumbnail::MakeThumbnail(source, target, job, [&](int p) { progress.push_back(p); }));
    // The bar moves through the decoding (first quarter) and the encoding
    // (the rest) in steps, not in two jumps.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()) &&
                std::adjacent_find(progress.begin(), progress.end()) == progress.end())
        << "rises step by step";
    EXPECT_EQ(progress.back(), 100);
    EXPECT_NE(std::find(progress.begin(), progress.end(), 25), progress.end()) << "loaded";
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](int p) { return p > 0 && p < 25; })) << "decoding";
    EXPECT_GE(std::count_if(progress.begin(), progress.end(), [](int p) { return p > 25 && p < 100; }), 3)
        << "encoding";
    const std::string bytes = ReadAll(target);
    EXPECT_TRUE(JPEGCompressionWord::IsCompressedWith(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                                      job.JPEGWord));
    TJPEGImage jpeg;
    jpeg.LoadFromFile(target);
    EXPECT_EQ(jpeg.Width(), 60);
    EXPECT_EQ(jpeg.Height(), 46);

    // A missing source and a target folder that does not exist both make MakeThumbnail return
    // false.
    EXPECT_FALSE(HTMLThumbnail::MakeThumbnail(scratch.Path("fehlt.jpg"), target, job));
    EXPECT_FALSE(HTMLThumbnail::MakeThumbnail(source, scratch.Path("nirgends/t.jpg"), job));
}

// A metafile's size is what the file declares: a few bytes may claim 8192 x
// 8192. Its thumbnail is drawn at the thumbnail's size, not first at that
// size and then shrunk.
TEST(HTMLThumbnailTest, AMetafileIsDrawnAtTheThumbnailsSize)
{
    EditorScratch scratch;
    const std::string source = scratch.Path("gross.wmf");
    // The declared 8192 x 8192 drawn into a square of 60 without shadow gives 60 x 60 within 0.5 s
    // of CPU. The colours are checked only loosely because of JPEG.
    const std::vector<std::uint8_t> bytes = mftest::LowerHalfRedWmf(8192, 8192);
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    HTMLThumbnail::TThumbnailJob job;
    job.Width = -60;
    job.Height = -60;
    job.BackColor = clWhite;
    const std::string target = scratch.Path("t.jpg");
    const std::clock_t start = std::clock();
    ASSERT_TRUE(HTMLThumbnail::MakeThumbnail(source, target, job));
    EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 0.5);
    TJPEGImage jpeg;
    jpeg.LoadFromFile(target);
    ASSERT_EQ(jpeg.Width(), 60);
    ASSERT_EQ(jpeg.Height(), 60);
    TBitmap pixels;
    pixels.Assign(&jpeg);
    const TColor top = pixels.Canvas().Pixels(30, 10), bottom = pixels.Canvas().Pixels(30, 50);
    EXPECT_GT(GetRValue(top) + GetGValue(top) + GetBValue(top), 700) << "white above";
    EXPECT_GT(GetRValue(bottom), 200) << "red below";
    EXPECT_LT(GetGValue(bottom) + GetBValue(bottom), 80) << "red below";
}

TEST(HTMLLinksTest, FoldersAndAddresses)
{
    const std::string home = "/home/ana";
    struct Case {
        const char* Text;
        const char* Expected;
    };
    // A drive letter is dropped, backslashes become slashes, the text is trimmed and trailing
    // separators removed. Relative names and a leading "\" go under home, "~" is expanded,
    // absolute paths are kept, and empty text gives home itself.
    const Case cases[] = {
        {"c:\\html-vistelo", "/home/ana/html-vistelo"},
        {"  D:\\Web\\Urlaub\\ ", "/home/ana/Web/Urlaub"},
        {"\\html", "/home/ana/html"},
        {"galerie", "/home/ana/galerie"},
        {"~/www/", "/home/ana/www"},
        {"/srv/www/", "/srv/www"},
        {"", "/home/ana"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTMLLinks::ResolveMainDir(c.Text, home), c.Expected) << c.Text;
    EXPECT_EQ(HTMLLinks::SubFolder(" \\bilder\\gross\\ "), "bilder/gross");
    // "/" and "." stay as they are. "ä" is encoded as its two UTF-8 bytes, %C3%A4, and "%" itself
    // becomes %25.
    EXPECT_EQ(HTMLLinks::PercentEncode("a b/ä\"&<%#?.jpg"), "a%20b/%C3%A4%22%26%3C%25%23%3F.jpg");
    EXPECT_EQ(HTMLLinks::FileURI("/home/ana/Bild 1.jpg"), "file:///home/ana/Bild%201.jpg");
    EXPECT_EQ(HTMLLinks::PercentDecode("a%20b/%C3%A4%22%26%3C%25%23%3F.jpg"), "a b/ä\"&<%#?.jpg");
    // A "%" with no two characters after it is left unchanged.
    EXPECT_EQ(HTMLLinks::PercentDecode("100%"), "100%");
}

} // namespace
