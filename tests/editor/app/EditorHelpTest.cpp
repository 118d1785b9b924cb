// The editor's help with the book this build ships: every help context its
// windows and messages use leads to a page that exists and leads back to
// the contents, and the help commands, the "Hilfe" buttons and F1 open the
// page of the window, tab or step the user is at.

#include "catalog/EditorHelp.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "core/VisteloNPics.h"
#include "editor/app/Config.h"
#include "editor/app/DiaOptionsDlg.h"
#include "editor/app/ExtPicPrefsUnit.h"
#include "editor/app/LinkDlg.h"
#include "editor/app/OptionsDlg.h"
#include "editor/app/PicPlacementUnit.h"
#include "editor/app/RenameSteps.h"
#include "editor/app/RenameUnit.h"
#include "editor/app/SearchUnit.h"
#include "editor/app/WinBackgroundDlgUnit.h"
#include "editor/controls/SymbolChkList.h"
#include "editor/tools/CDAssistentTexts.h"
#include "editor/tools/ConvertAssistentUnit.h"
#include "editor/tools/HTMLSmallDialogs.h"
#include "editor/tools/SoundAssistentUnit.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Help.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/editor/MainWindowFixture.h"
#include "tests/editor/ShippedHelp.h"

namespace fs = std::filesystem;

namespace {

using ui::test::TKey;
using ui::test::TKeyAction;

// Walks the ownership tree depth first: the owner and every component under it that is a TControl
// with a non-zero HelpContext adds it, so controls nested in panels and tabs count too; the set
// keeps each context once, however many controls share it.
void CollectHelpContexts(const TComponent& owner, std::set<int>& contexts)
{
    if (const auto* control = dynamic_cast<const TControl*>(&owner); control && control->HelpContext != 0)
        contexts.insert(control->HelpContext);
    for (int i = 0; i < owner.ComponentCount(); ++i)
        CollectHelpContexts(*owner.Components(i), contexts);
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Reads the file as raw bytes; a file that cannot be opened yields an empty string, so the
    // check for the back link then fails instead of throwing.
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sends F1 down and up to the control, then runs the queued messages, so the help request has been
// handled before the test asks the recorder which pages were opened.
void PressF1(TWinControl* control)
{
    ui::test::SendKey(control, TKeyAction::Press, TKey::F1);
    ui::test::SendKey(control, TKeyAction::Release, TKey::F1);
    Application->ProcessMessages();
}

// The fixture owns the show and the picture entry that several dialogs take by reference, so they
// outlive every dialog a test builds.
class EditorHelpTest : public MainWindowFixture {
protected:
    std::unique_ptr<ShippedHelp> help;
    TConfigVistelo show;
    TPicInfoObject entry;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The application must already point at Vistelo.hlp in the scratch folder before the
        // shipped help book is set up beside it.
        EXPECT_EQ(Application->HelpFile, Scratch.Path("Vistelo.hlp")) << "the help file beside the program";
        help = std::make_unique<ShippedHelp>();
    }
    void TearDown() override
    {
        // Torn down in reverse order of SetUp: the help book goes before the main window fixture.
        help.reset();
        MainWindowFixture::TearDown();
    }
};

TEST_F(EditorHelpTest, EveryHelpContextOfTheEditorLeadsToAPageThatLeadsBackToTheContents)
{
    // These contexts belong to messages, assistant steps and dialogs that are not built below, so
    // no walk over a window's controls can find them; they are listed by hand.
    std::set<int> contexts = {TDiaOptionsDlg::ReferenceSizeHelpContext,
                              CDAssistentTexts::HelpDone,
                              CDAssistentTexts::HelpFailed,
                              CDAssistentTexts::HelpNothingToDo,
                              HTMLSmallDialogs::ExitHelpContext,
                              RenameSteps::ExtensionHelp,
                              RenameSteps::FolderHelp,
                              RenameSteps::OverwriteHelp,
                              EditorHelp::Catalog};
    // The search uses nine consecutive contexts, from HelpContext up to HelpContext + 8.
    for (int search = SearchUnit::HelpContext; search <= SearchUnit::HelpContext + 8; ++search)
        contexts.insert(search);
    // Set before the windows are built, because the rename window is given this entry.
    entry.FileName = Scratch.Path("Bild.jpg");
    const std::unique_ptr<TForm> windows[] = {
        std::make_unique<TDiaOptionsDlg>(nullptr, show, Scratch.Path("Show.vsf")),
        std::make_unique<TExtPicPrefsDlg>(nullptr),
        std::make_unique<TOptionsDlg>(nullptr),
        std::make_unique<TPicPlacementDlg>(nullptr),
        std::make_unique<TLinkForm>(nullptr, Scratch.Path("murls.dat")),
        std::make_unique<TWinBackgroundSetupDlg>(nullptr, nullptr),
        std::make_unique<TRenameForm>(nullptr, entry),
        std::make_unique<TSoundAssistentForm>(nullptr),
        std::make_unique<TConvertAssistentForm>(nullptr),
    };
    for (const std::unique_ptr<TForm>& window : windows) {
        std::set<int> own;
        CollectHelpContexts(*window, own);
        // Each window must bring at least one context of its own, or a window without help would
        // pass unnoticed.
        EXPECT_FALSE(own.empty()) << window->Caption() << " has no help";
        contexts.insert(own.begin(), own.end());
    }

    const std::string contents = ui::FindHelpContents(ShippedHelp::File()).Path;
    // The contents must be index.html; on failure the lookup's Problem text is printed.
    ASSERT_EQ(fs::path(contents).filename(), "index.html") << ui::FindHelpContents(ShippedHelp::File()).Problem;
    // For each context, the page must exist, lie directly in the shipped help folder and carry the
    // exact link <a href="index.html">.
    for (const int context : contexts) {
        const ui::THelpPage page = ui::FindHelpContext(ShippedHelp::File(), context);
        ASSERT_FALSE(page.Path.empty()) << context << ": " << page.Problem;
        EXPECT_EQ(fs::path(page.Path).parent_path(), ShippedHelp::Folder()) << context;
        EXPECT_NE(ReadAll(page.Path).find("<a href=\"index.html\">"), std::string::npos)
            << page.Path << " does not lead back to the contents";
    }
}

TEST_F(EditorHelpTest, TheHelpMenuAndF1InTheMainWindowOpenTheContents)
{
    Form->HilfeClick(nullptr);
    Form->Show();
    Application->ProcessMessages();
    PressF1(Form->PicListBox);
    // Both the menu command and F1 on the picture list must open the contents, one entry per
    // request.
    EXPECT_EQ(help->Take(), (std::vector<std::string>{"index.html", "index.html"}));
    // Help must open without any message box being recorded.
    EXPECT_TRUE(ui::RecordedDialogs().empty());
}

TEST_F(EditorHelpTest, EveryHelpButtonOpensThePageOfItsDialogAndTab)
{
    entry.FileName = Scratch.Path("Bild.jpg");
    struct Case {
        const char* dialog;
        std::function<void()> pressHelp;
        const char* page;
    };
    const Case cases[] = {
        {"Vistelo-Einstellungen, Überblendungen",
         [&] {
             TDiaOptionsDlg dialog(nullptr, show, Scratch.Path("Show.vsf"));
             // Tab index 3 of this dialog is expected to lead to the transitions page; index 1
             // below, in the picture settings, leads to the comment page.
             dialog.PageControl->SetActivePageIndex(3);
             dialog.HelpBtn->Click();
         },
         "einstellungen-ueberblendungen.html"},
        {"Erweiterte Bildeinstellungen, Kommentar/Beschriftung",
         [&] {
             TExtPicPrefsDlg dialog(nullptr);
             dialog.PageControl->SetActivePageIndex(1);
             dialog.HelpBtn->Click();
         },
         "bild-kommentar.html"},
        {"Programm-Einstellungen, Katalog",
         [&] {
             TOptionsDlg dialog(nullptr);
             dialog.PageControl->SetActivePageIndex(2);
             dialog.HelpBtn->Click();
         },
         "programm-katalog.html"},
        {"Bild(er) plazieren", [&] { TPicPlacementDlg(nullptr).HelpBtn->Click(); }, "plazieren.html"},
        {"Linksammlung", [&] { TLinkForm(nullptr, Scratch.Path("murls.dat")).HelpButton->Click(); },
         "linksammlung.html"},
        {"Webseiten fertig", [&] { THTMLExitDlg(nullptr, Scratch.Path("index.htm")).HelpBtn->Click(); },
         "html-fertig.html"},
    };
    // Each case builds its dialog inside the lambda, so the dialog is gone before the next case
    // presses its button.
    for (const Case& c : cases) {
        c.pressHelp();
        EXPECT_EQ(help->Take(), std::vector<std::string>{c.page}) << c.dialog;
    }
    EXPECT_TRUE(ui::RecordedDialogs().empty());
}

TEST_F(EditorHelpTest, F1OpensThePageOfTheTabOrStepInFront)
{
    {
        TDiaOptionsDlg dialog(nullptr, show, Scratch.Path("Show.vsf"));
        dialog.Show();
        dialog.PageControl->SetActivePageIndex(1);
        // F1 goes to the OK button, not the page control, so the dialog must map the active tab
        // (index 1, the player page) on its own; the expected single entry proves the key was
        // handled only once.
        PressF1(dialog.OKBtn);
        EXPECT_EQ(help->Take(), std::vector<std::string>{"einstellungen-player.html"}) << "once, not twice";
    }
    {
        // The program options bind no key: F1 finds the tab of the focused box.
        TOptionsDlg dialog(nullptr);
        dialog.Show();
        dialog.PageControl->SetActivePageIndex(2);
        PressF1(dialog.SaveThumbNailsCheck);
        EXPECT_EQ(help->Take(), std::vector<std::string>{"programm-katalog.html"});
    }
    {
        TSoundAssistentForm assistant(nullptr);
        assistant.Show();
        assistant.PageControl->SetActivePageIndex(1);
        // A later step of the sound assistant still leads to the assistant's one page.
        PressF1(assistant.NextBtn);
        EXPECT_EQ(help->Take(), std::vector<std::string>{"sound-assistent.html"});
    }
    {
        TWinBackgroundSetupDlg dialog(nullptr, nullptr);
        dialog.Show();
        // This dialog has no tabs, so any focused box leads to the dialog's own page.
        PressF1(dialog.SaveChangeCheck);
        EXPECT_EQ(help->Take(), std::vector<std::string>{"hintergrundbild.html"});
    }
    EXPECT_TRUE(ui::RecordedDialogs().empty());
}

} // namespace
