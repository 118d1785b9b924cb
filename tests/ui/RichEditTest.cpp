/*
 * These tests place a rich-text edit on a form and compare what the control reports (Lines, Text,
 * selection, line positions) with what ui::test::ShownWidget reads back from the widget beneath
 * it. PlaceEdit makes the window before showing the form and turns the loop once, so each test
 * starts with a live, shown widget. The checks cover text set from code and typed by key,
 * read-only mode, properties set before and after the window exists, character-to-line arithmetic,
 * selection clamping, and scrolling.
 */
#include "platform/ui/RichEdit.h"

#include "platform/rtl/StringList.h"
#include "tests/ui/UiFixture.h"

namespace {

class RichEditTest : public UiTest {
protected:
    // A rich-text edit on a shown form, its window made.
    TRichEdit* PlaceEdit(int width = 160, int height = 80)
    {
        // Kept in form_ so the fixture keeps hold of the form; a second PlaceEdit call replaces
        // it.
        form_ = NewForm(240, 160);
        auto* edit = new TRichEdit(form_);
        edit->SetParent(form_);
        edit->SetBounds(10, 10, width, height);
        // The window is made before the form is shown, and Turn lets the loop handle the show, so
        // Shown finds a live widget at once.
        edit->HandleNeeded();
        form_->Show();
        Turn();
        return edit;
    }

    static ui::test::TShownWidget Shown(TRichEdit* edit)
    {
        ui::test::TShownWidget shown = ui::test::ShownWidget(edit);
        // Checking Exists here makes a test fail at the lookup, instead of going on to compare the
        // defaults of an empty record.
        EXPECT_TRUE(shown.Exists);
        return shown;
    }

    TForm* form_ = nullptr;
};

TEST_F(RichEditTest, LinesTextAndTypingStayOneText)
{
    TRichEdit* edit = PlaceEdit();
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->Lines().Add("Größe");
    edit->Lines().Add("zwei");
    // Lines are joined with CR LF in Text, while the widget holds plain LF: "Größe\r\nzwei"
    // against "Größe\nzwei". Each Add fires OnChange once, so changes is 2, and text from code
    // leaves Modified false.
    EXPECT_EQ(edit->Text(), "Größe\r\nzwei");
    EXPECT_EQ(Shown(edit).Text, "Größe\nzwei");
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(edit->Modified);

    ui::test::FocusWidget(edit);
    ui::test::MoveCaretToEnd(edit);
    // Return is sent with "\r" as its text so the widget breaks the line. After "drei" is typed
    // there are three lines, and typing sets Modified.
    ui::test::SendWidgetKey(edit, TKeyAction::Press, TKey::Return, {}, "\r");
    Turn();
    ui::test::TypeText(edit, "drei");
    Turn();
    ASSERT_EQ(edit->Lines().Count(), 3);
    EXPECT_EQ(edit->Lines().Strings(2), "drei");
    EXPECT_TRUE(edit->Modified);

    edit->SetReadOnly(true);
    ui::test::TypeText(edit, "x");
    Turn();
    EXPECT_EQ(edit->Lines().Strings(2), "drei");
    EXPECT_TRUE(Shown(edit).ReadOnly);
}

TEST_F(RichEditTest, PropertiesSetBeforeOrAfterTheWindowReachTheWidget)
{
    TForm* form = NewForm();
    auto* early = new TRichEdit(form);
    early->SetParent(form);
    early->SetReadOnly(true);
    early->SetCaretVisible(false);
    early->SetWordWrap(false);
    early->SetScrollBars(ssVertical);
    early->Font().SetName("Arial");
    // A negative height is a pixel size: -16 shows as 16, and -20 as 20 further down.
    early->Font().SetHeight(-16);
    early->Font().SetStyle({fsBold});
    early->Font().SetColor(clNavy);
    early->HandleNeeded();
    ui::test::TShownWidget shown = Shown(early);
    EXPECT_TRUE(shown.ReadOnly);
    EXPECT_FALSE(shown.CaretShown);
    EXPECT_FALSE(shown.WordWrap);
    // The pair is (horizontal, vertical), so ssVertical allows only the vertical bar.
    EXPECT_EQ(shown.ScrollBarsAllowed, std::make_pair(false, true));
    EXPECT_EQ(shown.FontPixelSize, 16);
    EXPECT_TRUE(shown.Bold);
    EXPECT_EQ(shown.TextColor, ColorToRGB(clNavy));

    // With nothing set, the edit shows a caret, wraps words and allows no scroll bars; the setters
    // that follow must reach the widget that already exists.
    TRichEdit* late = PlaceEdit();
    EXPECT_TRUE(Shown(late).CaretShown);
    EXPECT_TRUE(Shown(late).WordWrap);
    EXPECT_EQ(Shown(late).ScrollBarsAllowed, std::make_pair(false, false));
    late->SetCaretVisible(false);
    late->SetWordWrap(false);
    late->SetScrollBars(ssBoth);
    late->Font().SetHeight(-20);
    shown = Shown(late);
    EXPECT_FALSE(shown.CaretShown);
    EXPECT_FALSE(shown.WordWrap);
    EXPECT_EQ(shown.ScrollBarsAllowed, std::make_pair(true, true));
    EXPECT_EQ(shown.FontPixelSize, 20);
}

// Positions count a line break as one character and a non-ASCII letter as
// one, so a status line can say where the caret stands.
TEST_F(RichEditTest, LinesOfCharactersAndTheirFirstCharacters)
{
    TRichEdit* edit = PlaceEdit();
    edit->SetText("abc\r\nÄü\r\n\r\nxyz");
    struct Case {
        int Char;
        int Line;
    };
    for (const Case& c :
         {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{6, 1}, Case{7, 2}, Case{8, 3}, Case{11, 3}, Case{50, 3}}) {
        EXPECT_EQ(edit->LineFromChar(c.Char), c.Line) << "character " << c.Char;
    }
    EXPECT_EQ(edit->LineIndex(0), 0);
    EXPECT_EQ(edit->LineIndex(1), 4);
    EXPECT_EQ(edit->LineIndex(2), 7);
    EXPECT_EQ(edit->LineIndex(3), 8);
    EXPECT_EQ(edit->LineIndex(4), -1);
    EXPECT_EQ(edit->LineIndex(-1), -1);

    ui::test::MoveCaretToEnd(edit);
    EXPECT_EQ(edit->SelStart(), 11);
    EXPECT_EQ(edit->LineFromChar(), 3);
    // The caret's column is 11 - 8 = 3, the length of "xyz".
    EXPECT_EQ(edit->SelStart() - edit->LineIndex(edit->LineFromChar()), 3);
}

TEST_F(RichEditTest, SelectionByCodeIsTheWidgetsAndIsReported)
{
    TRichEdit* edit = PlaceEdit();
    edit->SetText("eins\r\nzwei");
    int moves = 0;
    edit->OnSelectionChange = [&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        ++moves;
    };
    // In "eins\r\nzwei" the break is the single position 4. Start 2 with length 5 covers n, s, the
    // break, z and w, so SelText is "ns\r\nzw". The widget reports that break as U+2029.
    edit->SetSelStart(2);
    edit->SetSelLength(5);
    EXPECT_GE(moves, 2);
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->SelLength(), 5);
    EXPECT_EQ(edit->SelText(), "ns\r\nzw");
    EXPECT_EQ(Shown(edit).SelectedText, "ns\u2029zw");

    edit->SetSelLength(100);
    // The text has 9 positions, so from start 2 the length is cut to 9 - 2 = 7.
    EXPECT_EQ(edit->SelLength(), 7);
    edit->SetSelStart(-4);
    // A negative start becomes 0, and moving the start drops the selection length.
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), 0);
}

TEST_F(RichEditTest, ScrollsBackToItsBeginning)
{
    // At 60 pixels high, 40 lines overflow the view, so scrolling to the bottom must move the
    // position above 0.
    TRichEdit* edit = PlaceEdit(160, 60);
    edit->SetScrollBars(ssVertical);
    for (int i = 0; i < 40; ++i)
        edit->Lines().Add("Zeile " + std::to_string(i));
    Turn();
    edit->Perform(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_GT(ui::test::ScrollPosition(edit), 0);
    edit->Perform(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(ui::test::ScrollPosition(edit), 0);
}

} // namespace
