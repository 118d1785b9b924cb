// The help layer: a help file's table leads from context numbers to pages
// of its folder, the page goes to the browser through the launcher, every
// page that cannot be shown is told in German, F1 finds the context of the
// focused control or its parents, and the "Hilfe" button of a message box
// shows its page and asks again.

#include "UiFixture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Help.h"
#include "platform/ui/ShellApi.h"
#include "platform/ui/StdCtrls.h"
#include "rtl/StorageTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

namespace fs = std::filesystem;

namespace {

class HelpTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ui::SetLauncherForTests([this](const ui::TLaunch& launch) {
            launches.push_back(launch.Arguments);
            return launcherWorks;
        });
        // SetUp points HelpFile at Buch.hlp in the temporary folder itself, but the failure
        // messages below quote help/Buch.hlp as the table and help/ as the folder. So the help
        // layer is expected to read the table and its pages from the help folder beside that path.
        fs::create_directories(temp.Path() / "help");
        // Contexts 10 and 11 share seite-a.html so distinct numbers can lead to one page. Context
        // 30 names fehlt.html, which the loop below never writes, so the table has an entry whose
        // page is absent.
        Write("help/Buch.hlp",
              "[Seiten]\nInhalt=inhalt.html\n[Kontexte]\n10=seite-a.html\n11=seite-a.html\n"
              "20=seite-b.html\n30=fehlt.html\n");
        for (const char* page : {"inhalt.html", "seite-a.html", "seite-b.html"})
            Write(std::string("help/") + page, "<!DOCTYPE html><title>x</title>");
        Application->HelpFile = temp.File("Buch.hlp");
    }
    void TearDown() override
    {
        // Undoing SetUp leaves later fixtures without this book and without a launcher lambda that
        // captures this fixture.
        Application->HelpFile.clear();
        ui::SetLauncherForTests(nullptr);
        UiTest::TearDown();
    }

    void Write(const std::string& name, const std::string& text) const
    {
        // Binary mode writes the text byte for byte, with no newline translation.
        std::ofstream(temp.File(name), std::ios::binary) << text;
    }
    // This is the full path the browser is expected to receive, the form every expectation
    // compares against.
    std::string Page(const std::string& name) const { return temp.File("help/" + name); }
    // The page each launch handed to the browser.
    std::vector<std::string> OpenedPages() const
    {
        std::vector<std::string> pages;
        for (const std::vector<std::string>& arguments : launches) {
            // Each launch must be exactly xdg-open plus one page. The last argument is still
            // collected when these checks fail, so the comparison shows what was actually opened.
            EXPECT_EQ(arguments.size(), 2u);
            EXPECT_EQ(arguments.front(), "xdg-open");
            pages.push_back(arguments.back());
        }
        return pages;
    }
    static std::vector<std::string> Messages()
    {
        // These are the texts of all dialogs recorded since the last clear, in the order they were
        // shown.
        std::vector<std::string> texts;
        for (const ui::TDialogRecord& record : ui::RecordedDialogs())
            texts.push_back(record.Request.Text);
        return texts;
    }

    TempFolder temp;
    std::vector<std::vector<std::string>> launches;
    bool launcherWorks = true;
};

TEST_F(HelpTest, ContextsAndTheContentsOpenTheirPagesInTheBrowser)
{
    // Contexts 10 and 11 both resolve to seite-a.html. HELP_FINDER opens the Inhalt page from
    // [Seiten], and HELP_CONTEXT 20 behaves like HelpContext(20), giving five launches in call
    // order.
    EXPECT_TRUE(Application->HelpContext(10));
    EXPECT_TRUE(Application->HelpContext(11));
    EXPECT_TRUE(Application->HelpContext(20));
    EXPECT_TRUE(Application->HelpCommand(HELP_FINDER, 0));
    EXPECT_TRUE(Application->HelpCommand(HELP_CONTEXT, 20));
    EXPECT_EQ(OpenedPages(),
              (std::vector<std::string>{Page("seite-a.html"), Page("seite-a.html"), Page("seite-b.html"),
                                        Page("inhalt.html"), Page("seite-b.html")}));
    EXPECT_TRUE(Messages().empty());
    // HELP_QUIT reports success yet launches nothing, so the count stays at five.
    EXPECT_TRUE(Application->HelpCommand(HELP_QUIT, 0));
    EXPECT_EQ(launches.size(), 5u) << "quitting the help opens nothing";
}

TEST_F(HelpTest, APageThatCannotBeShownIsToldNeverSilent)
{
    // The trailing slash matters because the missing-folder message is expected to quote the
    // folder exactly in this form.
    const std::string folder = temp.File("help/");
    const std::string table = temp.File("help/Buch.hlp");
    struct Case {
        const char* what;
        std::function<void()> breakBook;
        int context;
        std::string message;
    };
    // Each case damages the book before one context is asked for, and the damage accumulates over
    // the loop. So the order matters: 99 and 30 use the intact table, two rewrites follow, then
    // the table is removed, and the folder goes last.
    const Case cases[] = {
        {"a number without a page", [] {}, 99, "Zu diesem Thema (Hilfenummer 99) gibt es keine Hilfeseite."},
        {"a page the table names but the folder lacks", [] {}, 30,
         "Die Hilfeseite \"" + Page("fehlt.html") + "\" fehlt."},
        {"a page name that leads out of the folder", [&] { Write("help/Buch.hlp", "[Kontexte]\n10=../geheim.html\n"); },
         10, "Die Hilfe ist beschädigt: \"../geheim.html\" in \"" + table + "\" ist kein Name einer Hilfeseite."},
        {"an absolute page name", [&] { Write("help/Buch.hlp", "[Kontexte]\n10=/etc/passwd\n"); }, 10,
         "Die Hilfe ist beschädigt: \"/etc/passwd\" in \"" + table + "\" ist kein Name einer Hilfeseite."},
        {"a missing table", [&] { fs::remove(table); }, 10,
         "Die Hilfe ist unvollständig: Die Datei \"" + table + "\" fehlt."},
        {"a missing folder", [&] { fs::remove_all(folder); }, 10,
         "Die Hilfe ist nicht installiert: Der Ordner \"" + folder + "\" fehlt."},
    };
    for (const Case& c : cases) {
        // Clearing before each case lets the check demand exactly one message per case.
        ui::ClearRecordedDialogs();
        c.breakBook();
        EXPECT_FALSE(Application->HelpContext(c.context)) << c.what;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.what;
        // Every one of these failures is shown with the caption Fehler.
        EXPECT_EQ(ui::RecordedDialogs().back().Request.Caption, "Fehler") << c.what;
    }
    EXPECT_TRUE(launches.empty()) << "no browser for a page that is not there";
}

TEST_F(HelpTest, AContentsPageTheTableDoesNotNameIsTold)
{
    // The rewritten table keeps [Kontexte] but has no [Seiten] Inhalt entry, so the contents
    // request fails and names the table.
    Write("help/Buch.hlp", "[Kontexte]\n10=seite-a.html\n");
    EXPECT_FALSE(Application->HelpCommand(HELP_FINDER, 0));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Die Hilfe hat keine Inhaltsseite: \"" + temp.File("help/Buch.hlp") +
                                       "\" nennt keine."});
}

TEST_F(HelpTest, ABrowserThatCannotStartIsTold)
{
    // With the start refused, HelpContext returns false. The single message must name both the
    // page and xdg-open.
    launcherWorks = false;
    EXPECT_FALSE(Application->HelpContext(20));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(Page("seite-b.html")), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("xdg-open"), std::string::npos) << Messages()[0];
}

// The opener starts, hands the page on and ends; when it ends with a
// failure (no browser set up, none starts), the user is told which page
// could not be shown and why, in German, and not left waiting.
TEST_F(HelpTest, AnOpenerThatFailsAfterItStartedIsToldNamingThePage)
{
    // failed keeps the OnFailed callback of the latest launch. Calling it plays an opener that
    // ends with a given status after HelpContext has already returned true.
    std::function<void(int)> failed;
    ui::SetLauncherForTests([&](const ui::TLaunch& launch) {
        failed = launch.OnFailed;
        return true;
    });
    const struct {
        int status;
        const char* cause;
    } cases[] = {
        {4, "Kein Webbrowser hat sie geöffnet"},
        {3, "fehlt ein Programm, das \"xdg-open\" dafür braucht"},
        {2, "Die Datei ist nicht mehr da."},
        {1, "meldet den Fehler 1."},
        {-1, "wurde abgebrochen."},
    };
    for (const auto& c : cases) {
        ui::ClearRecordedDialogs();
        // Resetting makes the ASSERT catch a launch that hands over no callback, instead of
        // reusing the previous iteration's.
        failed = nullptr;
        EXPECT_TRUE(Application->HelpContext(20));
        ASSERT_TRUE(failed) << "the opener is started watched";
        EXPECT_TRUE(Messages().empty()) << "nothing is said before it ended";
        // The message may appear only now, once the opener has reported its end.
        failed(c.status);
        ASSERT_EQ(Messages().size(), 1u) << c.status;
        const std::string text = Messages()[0];
        // rfind at position 0 checks that the text starts with the fixed lead naming seite-b.html.
        // The cause phrase is searched for after it.
        EXPECT_EQ(text.rfind("Die Hilfeseite \"" + Page("seite-b.html") + "\" konnte nicht geöffnet werden: ", 0), 0u)
            << text;
        EXPECT_NE(text.find(c.cause), std::string::npos) << text;
        EXPECT_EQ(ui::RecordedDialogs().back().Request.Caption, "Fehler");
    }
}

// The real watch: an opener on the PATH that fails is reported once it
// ended, on the main thread; one that succeeds says nothing.
TEST_F(HelpTest, TheRealOpenerIsWatchedUntilItEnds)
{
    ui::SetLauncherForTests(nullptr);
    // For each status this writes a shell script named xdg-open into its own bin folder. The
    // script appends its first argument to the geoeffnet log and exits with that status. The
    // returned PATH puts that folder first so the script is found before any real opener.
    const auto opener = [&](int status) {
        const fs::path folder = temp.Path() / ("bin" + std::to_string(status));
        fs::create_directories(folder);
        const std::string script = (folder / "xdg-open").string();
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << temp.File("geoeffnet") << "'\nexit " << status
                              << "\n";
        // owner_all makes the script executable.
        fs::permissions(script, fs::perms::owner_all);
        return folder.string() + ":" + std::getenv("PATH");
    };
    // The log is sorted because the two scripts may finish in either order.
    const auto opened = [&] {
        std::ifstream log(temp.File("geoeffnet"));
        std::vector<std::string> pages;
        for (std::string line; std::getline(log, line);)
            pages.push_back(line);
        std::sort(pages.begin(), pages.end());
        return pages;
    };
    {
        // The PATH change lasts only for this block, and the launch starts inside it. So the
        // exit-0 script opens seite-a.html and the exit-4 script opens seite-b.html.
        const testenv::TScopedVariable path("PATH", opener(0));
        EXPECT_TRUE(Application->HelpContext(10));
    }
    {
        const testenv::TScopedVariable path("PATH", opener(4));
        EXPECT_TRUE(Application->HelpContext(20));
    }
    // The loop polls for up to 20 seconds, turning the event loop each time, because the failure
    // is reported only after the opener ended and on the main thread. It stops once a message
    // exists and both pages are logged.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((Messages().empty() || opened().size() < 2) && std::chrono::steady_clock::now() < until) {
        Turn();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(opened(), (std::vector<std::string>{Page("seite-a.html"), Page("seite-b.html")}));
    ASSERT_EQ(Messages().size(), 1u) << "only the opener that failed is reported";
    EXPECT_NE(Messages()[0].find(Page("seite-b.html")), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("Kein Webbrowser hat sie geöffnet"), std::string::npos) << Messages()[0];
}

TEST_F(HelpTest, AProgramWithoutHelpSaysSo)
{
    // Without a HelpFile the contents request returns false with a message that there is no help
    // at all.
    Application->HelpFile.clear();
    EXPECT_FALSE(Application->HelpCommand(HELP_FINDER, 0));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Für dieses Programm gibt es keine Hilfe."});
}

TEST_F(HelpTest, F1ShowsTheContextOfTheFocusedControlOrItsNearestParent)
{
    TForm* form = NewForm(300, 200);
    // place parents a control and gives it x 10, width 100 and height 21 at the given top. It
    // returns the control with its own type.
    const auto place = [form](auto* control, TWinControl* parent, int top) {
        control->SetParent(parent);
        control->SetBounds(10, top, 100, 21);
        return control;
    };
    auto* panel = place(new TPanel(form), form, 0);
    // The panel is widened to 300 by 100 so both edits, at tops 10 and 40, lie inside it.
    panel->SetBounds(0, 0, 300, 100);
    auto* own = place(new TEdit(form), panel, 10);
    auto* inPanel = place(new TEdit(form), panel, 40);
    auto* onForm = place(new TEdit(form), form, 120);
    form->Show();
    Turn();

    struct Case {
        const char* what;
        int formContext;
        TWinControl* focused;
        std::string page;
    };
    // The lookup climbs from the focused control through its parents. own yields 20 (seite-b).
    // inPanel falls back to the panel's 10 (seite-a). onForm reaches the form: 11 gives seite-a,
    // and 0 leaves only the contents page.
    own->HelpContext = 20;
    panel->HelpContext = 10;
    const Case cases[] = {
        {"the control's own context", 0, own, Page("seite-b.html")},
        {"the panel's context for a control without one", 0, inPanel, Page("seite-a.html")},
        {"the form's context", 11, onForm, Page("seite-a.html")},
        {"the contents where nothing has a context", 0, onForm, Page("inhalt.html")},
    };
    for (const Case& c : cases) {
        // Clearing here lets each case expect exactly one opened page.
        launches.clear();
        form->HelpContext = c.formContext;
        SendKey(c.focused, TKeyAction::Press, TKey::F1);
        SendKey(c.focused, TKeyAction::Release, TKey::F1);
        Turn();
        EXPECT_EQ(OpenedPages(), std::vector<std::string>{c.page}) << c.what;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HelpTest, F1ThatAHandlerTakesOrThatCarriesAModifierOpensNoHelp)
{
    TForm* form = NewForm();
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->HelpContext = 20;
    form->Show();
    Turn();

    // The edit has context 20, yet F1 with Shift or with Ctrl must open nothing.
    SendKey(edit, TKeyAction::Press, TKey::F1, {ui::test::kmShift});
    SendKey(edit, TKeyAction::Press, TKey::F1, {ui::test::kmCtrl});
    Turn();
    EXPECT_TRUE(launches.empty()) << "Shift+F1 and Ctrl+F1 are shortcuts of their own";

    // With KeyPreview the form's OnKeyDown sees F1 before the edit. Zeroing Key consumes it, so no
    // help opens.
    form->KeyPreview = true;
    form->OnKeyDown = [](TObject*, WORD& Key, TShiftState) {
        if (Key == VK_F1)
            Key = 0;
    };
    SendKey(edit, TKeyAction::Press, TKey::F1);
    Turn();
    EXPECT_TRUE(launches.empty()) << "the form took the key";

    form->OnKeyDown = nullptr;
    // With no help file, F1 neither opens a page nor shows the "no help" message that HelpCommand
    // gives.
    Application->HelpFile.clear();
    SendKey(edit, TKeyAction::Press, TKey::F1);
    Turn();
    EXPECT_TRUE(launches.empty()) << "a program without help";
    EXPECT_TRUE(Messages().empty()) << "F1 in a program without help is an ordinary key";
}

TEST_F(HelpTest, TheHelpButtonOfAMessageBoxShowsItsPageAndAsksAgain)
{
    // Scripted answers are consumed in order, and mrNone is what the Hilfe button returns. So the
    // box is shown three times: two Hilfe presses each open context 20's page, then Yes ends it.
    ui::ScriptAnswer(mrNone); // "Hilfe"
    ui::ScriptAnswer(mrNone);
    ui::ScriptAnswer(mrYes);
    EXPECT_EQ(ui::MessageDlg("Weiter?", mtConfirmation, {mbYes, mbNo, mbHelp}, 20), mrYes);
    EXPECT_EQ(OpenedPages(), (std::vector<std::string>{Page("seite-b.html"), Page("seite-b.html")}));
    ASSERT_EQ(ui::RecordedDialogs().size(), 3u) << "the question stays until it is answered";
    // The first showing carries context 20, and its last button is captioned &Hilfe.
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.HelpContext, 20);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Buttons.back().Caption, "&Hilfe");

    launches.clear();
    ui::ClearRecordedDialogs();
    // A box with context 0 opens the contents page when Hilfe is pressed.
    ui::ScriptAnswer(mrNone);
    ui::ScriptAnswer(mrOk);
    EXPECT_EQ(ui::MessageDlg("Fertig.", mtInformation, {mbOK, mbHelp}, 0), mrOk);
    EXPECT_EQ(OpenedPages(), std::vector<std::string>{Page("inhalt.html")}) << "a box without its own page";
}

} // namespace
