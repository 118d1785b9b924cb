// The HTML writer: line breaks before tags, indentation of nested blocks,
// lines shared by inline writes, the entity tables and their order, and the
// error of a close without an open block.

#include "editor/tools/HTMLTools.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "tests/editor/EditorScratch.h"

namespace {

// Returns every byte of the page that write produces: the page is made in a fresh scratch folder,
// closed, and read back in binary mode so the \r\n line ends arrive exactly as written.
std::string Written(const std::function<void(THTML&)>& write)
{
    EditorScratch scratch;
    const std::string name = scratch.Path("page.htm");
    {
        // The writer lives only in this block, so it is gone before the file is opened for
        // reading.
        THTML html(name);
        write(html);
        // The expected pages show that Close ends each block still open, innermost first, and then
        // the HTML block itself: the third case leaves H1 and BODY open and still gets </H1>,
        // </BODY> and </HTML>.
        html.Close();
    }
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HTMLToolsTest, LayoutOfBlocksAndLines)
{
    struct Case {
        const char* Name;
        std::function<void(THTML&)> Write;
        std::string Expected;
    };
    // Each page starts with "<HTML>" and a break and ends with "</HTML>" with no break after it,
    // so only what the case writes lies between.
    const Case cases[] = {
        {"an empty page has no line break at its end", [](THTML&) {}, "<HTML>\r\n</HTML>"},
        {"a link with no text shows its address on the line of its tag", [](THTML& h) { h.WriteLink("x", ""); },
         "<HTML>\r\n<A HREF=\"x\">x</A>\r\n</HTML>"},
        {"nested blocks indent by their step, the body by none",
         [](THTML& h) {
             h.OpenBlockPlain("HEAD");
             h.WriteMeta("author", "A");
             h.CloseBlock();
             // Colours are passed with the red byte lowest and written as #RRGGBB: 0x00EE0000
             // gives LINK #0000EE and 0x008B1A85 gives VLINK #851A8B, while the H1 text inside
             // BODY is indented by two spaces and BODY's own content by none.
             h.OpenBody("", 0x00C0C0C0, 0, 0x00EE0000, 0x00FFFFFF, 0x008B1A85);
             h.OpenBlockPlain("H1");
             h.WriteText("Bilder");
         },
         "<HTML>\r\n<HEAD>\r\n  <META NAME=\"author\" CONTENT=\"A\">\r\n</HEAD>\r\n"
         "<BODY BACKGROUND=\"\" BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\" LINK=\"#0000EE\" ALINK=\"#FFFFFF\" "
         "VLINK=\"#851A8B\">\r\n<H1>\r\n  Bilder\r\n</H1>\r\n</BODY>\r\n</HTML>"},
        {"a text line ends in a break on its own line", [](THTML& h) { h.WriteTextLine("Hallo"); },
         "<HTML>\r\nHallo<BR>\r\n</HTML>"},
        {"inline writes share the line of the write before them",
         [](THTML& h) {
             h.WriteTag("HR");
             // HR and both inline writes end up on one line; the WriteBR after the extra EndInline
             // starts a line of its own, which shows no inline state is left over.
             h.BeginInline();
             h.WriteLink("a.htm", "eins");
             h.WriteText("zwei");
             h.EndInline();
             h.EndInline(); // never below zero
             h.WriteBR();
         },
         "<HTML>\r\n<HR><A HREF=\"a.htm\">eins</A>zwei\r\n<BR>\r\n</HTML>"},
        {"the same-line switch holds for one write",
         [](THTML& h) {
             h.WriteTag("IMG");
             // The first BR joins the IMG line and the second starts a new one, so the switch is
             // used up by a single write.
             h.SetSameLine();
             h.WriteBR();
             h.WriteBR();
         },
         "<HTML>\r\n<IMG><BR>\r\n<BR>\r\n</HTML>"},
        {"without spaces only the line breaks stay",
         [](THTML& h) {
             h.IndentWithSpaces = false;
             h.OpenBlockPlain("TABLE");
             h.WriteTag("TR");
         },
         "<HTML>\r\n<TABLE>\r\n<TR>\r\n</TABLE>\r\n</HTML>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Written(c.Write), c.Expected);
    }
}

TEST(HTMLToolsTest, EntityTables)
{
    using HTMLTools::EncodeText;
    // Markup turns <, >, & and " into entities and Letters turns accented letters into named ones;
    // a character outside Windows-1252 becomes a decimal reference such as &#20013; whatever the
    // flags, and a letter with no entry in the table is written as its single byte.
    struct Case {
        const char* Text;
        bool Markup;
        bool Letters;
        std::string Expected;
    };
    const Case cases[] = {
        {"Größe <5>", true, true, "Gr&ouml;&szlig;e &lt;5&gt;"},
        {"Größe <5>", false, true, "Gr&ouml;&szlig;e <5>"},
        {"Größe <5>", true, false,
         "Gr\xF6\xDF"
         "e &lt;5&gt;"},
        {"ÆÐÞæðþ©®", true, true, "&AElig;&ETH;&THORN;&aelig;&eth;&thorn;&copy;&reg;"},
        {"àÀéÊõÑåÅçØ", true, true, "&agrave;&Agrave;&eacute;&Ecirc;&otilde;&Ntilde;&aring;&Aring;&ccedil;&Oslash;"},
        {"ýÝÿ", true, true, "\xFD\xDD\xFF"},
        {"\"&\u00AD\u00A1\u00AC\u00AF\u00BF", true, true, "&quot;&amp;&shy;&#161;&#172;&#175;&#191;"},
        {"\u00A9 \u00AE \u00A0", true, false,
         "\xA9 \xAE \xA0"}, // copyright, registered and the hard blank are not markup
        {"€ 5", true, true, "\x80 5"},
        {"中", true, true, "&#20013;"}, // outside Windows-1252
        {"中", false, false, "&#20013;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(EncodeText(c.Text, c.Markup, c.Letters), c.Expected);
    }
}

TEST(HTMLToolsTest, TextAndTagsAreWrittenInWindows1252)
{
    // With ReplaceLetters off, letters are not turned into entities but written as single bytes,
    // in the attribute text of a tag as well as in plain text.
    EXPECT_EQ(Written([](THTML& h) {
                  h.ReplaceLetters = false;
                  h.WriteTagWithAttributes("IMG", "ALT=\"Ü\"");
                  h.WriteText("Ä");
              }),
              "<HTML>\r\n<IMG ALT=\"\xDC\">\r\n\xC4\r\n</HTML>");
}

TEST(HTMLToolsTest, ASecondCloseAfterTheLastBlockRaisesAndWritesNothing)
{
    std::string afterError;
    // The first CloseBlock ends the HTML block the writer opened itself; the file holding only the
    // two lines shows the refused call wrote nothing and Close added no second </HTML>.
    const std::string file = Written([&](THTML& h) {
        h.CloseBlock(); // </HTML>
        try {
            h.CloseBlock();
            ADD_FAILURE() << "no error";
        } catch (const EHTMLException& error) {
            EXPECT_EQ(error.Message, "CloseBlock: Noch gar kein Block geöffnet");
        }
    });
    EXPECT_EQ(file, "<HTML>\r\n</HTML>");
}

TEST(HTMLToolsTest, APageThatCannotBeWrittenSaysWhyInGerman)
{
    // A missing folder and /dev/full, a device whose every write fails for lack of space; each
    // must end in EInOutError with the German reason for it.
    const struct {
        const char* File;
        const char* Why;
    } rows[] = {
        {"/nonexistent-folder/page.htm", "Der Ordner ist nicht vorhanden."},
        {"/dev/full", "Der Datenträger ist voll."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.File);
        // Opening, writing and closing all sit inside the try, so the message is checked whichever
        // of them reports the failure.
        try {
            THTML html(row.File);
            html.OpenBlock("BODY", "", 0);
            html.WriteTextLine(std::string(70000, 'x'));
            html.Close();
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& failure) {
            // The message names the path in quotes after a fixed German lead and ends with the
            // reason, as in ..."/dev/full": Der Datenträger ist voll.
            EXPECT_EQ(failure.Message, std::string("Fehler beim Speichern der Datei \"") + row.File + "\": " + row.Why);
        }
    }
}

} // namespace
