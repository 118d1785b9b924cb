// The player's help with the book this build ships: a player started
// without help of its own (the stand-alone player) has the book beside the
// programs while it plays, the editor's own stays; F1 in the playback window
// and in every window the player opens over it, and the player catalog's
// "Hilfe", open the page on playing, which leads back to the contents.

#include "ShowFixture.h"

#include "catalog/CatalogUnit.h"
#include "catalog/CommandBars.h"
#include "catalog/EditorCommands.h"
#include "platform/ui/Help.h"
#include "platform/ui/TestDriver.h"
#include "player/AskRepeat.h"
#include "player/ChooseVistelo.h"
#include "player/CommentsBox.h"
#include "player/PlayerAbout.h"
#include "player/PlayerCatalog.h"
#include "player/PlayerHelp.h"
#include "player/PlayerInterface.h"
#include "player/SpeedChg.h"
#include "tests/editor/ShippedHelp.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace showtest;

namespace {

using ui::test::TKey;
using ui::test::TKeyAction;

void PressF1(TWinControl* control)
{
    ui::test::SendKey(control, TKeyAction::Press, TKey::F1);
    ui::test::SendKey(control, TKeyAction::Release, TKey::F1);
    Application->ProcessMessages();
}

class PlayerHelpBook : public ShowFixture { };

TEST_F(PlayerHelpBook, APlayerWithoutHelpOfItsOwnHasTheBookBesideTheProgramsWhilePlaying)
{
    const std::string hostsBefore = Application->HelpFile;
    const struct {
        std::string hosts;
        std::string whilePlaying;
    } cases[] = {
        {"", Setup::HomeDir + "Vistelo.hlp"},
        {"/opt/vistelo/Vistelo.hlp", "/opt/vistelo/Vistelo.hlp"},
    };
    for (const auto& c : cases) {
        Application->HelpFile = c.hosts;
        TVistelo& show = NewShow(1, 300);
        show.EndAction = deExitImmediately;
        std::string seen;
        Application->OnIdle = [&](TObject*, bool&) {
            if (ShowForm)
                seen = Application->HelpFile;
        };
        TMainPlayer player;
        player.VisteloStart(show, -1);
        Application->OnIdle = nullptr;
        EXPECT_EQ(seen, c.whilePlaying);
        EXPECT_EQ(Application->HelpFile, c.hosts) << "the host's help comes back";
    }
    Application->HelpFile = hostsBefore;
}

TEST_F(PlayerHelpBook, ThePageOnPlayingExistsAndLeadsBackToTheContents)
{
    const ui::THelpPage page = ui::FindHelpContext(ShippedHelp::File(), PlayerHelp::Playing);
    ASSERT_FALSE(page.Path.empty()) << page.Problem;
    EXPECT_EQ(std::filesystem::path(page.Path).filename(), "abspielen.html");
    std::ifstream in(page.Path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("<a href=\"index.html\">"), std::string::npos);
}

TEST_F(PlayerHelpBook, F1AndHilfeInThePlayersWindowsOpenThePageOnPlaying)
{
    ShippedHelp help;
    TVistelo& show = NewShow(2, 600000);
    TShowForm& form = Start();
    form.Show();
    Application->ProcessMessages();

    const struct {
        const char* window;
        std::function<TWinControl*()> open;
    } cases[] = {
        {"the playback window", [&]() -> TWinControl* { return &form; }},
        {"the pause dialog", [&]() -> TWinControl* { return new TSpeedChgForm(&form, show); }},
        {"the information box", [&]() -> TWinControl* { return new TPlayerAboutForm(&form); }},
        {"the comments box",
         [&]() -> TWinControl* {
             form.ShowCommentsBtnClick();
             return form.CommentsBox;
         }},
        {"a question at the end", [&]() -> TWinControl* { return new TAskRepeatForm(&form); }},
        {"the show chooser", [&]() -> TWinControl* { return new TChooseVisteloForm(&form, form.End->ShowFiles); }},
    };
    for (const auto& c : cases) {
        TWinControl* window = c.open();
        ASSERT_NE(window, nullptr) << c.window;
        if (auto* other = dynamic_cast<TCustomForm*>(window); other != &form) {
            other->Show();
            Application->ProcessMessages();
        }
        help.Take();
        PressF1(window);
        EXPECT_EQ(help.Take(), std::vector<std::string>{"abspielen.html"}) << c.window;
        if (window != &form && window != form.CommentsBox)
            delete window;
    }
    form.CloseCommentsBox();

    // The player's catalog: F1 and its menu's "Hilfe".
    std::vector<std::string> catalogPages;
    PlayerCatalog::OnShown = [&](TCatalogForm& catalog) {
        catalog.Show();
        Application->ProcessMessages();
        help.Take();
        PressF1(&catalog);
        catalog.Commands->Execute(ccHelp);
        catalogPages = help.Take();
    };
    form.CatalogToolBtnClick();
    PlayerCatalog::OnShown = nullptr;
    EXPECT_EQ(catalogPages, (std::vector<std::string>{"abspielen.html", "abspielen.html"}));
    EXPECT_TRUE(ui::RecordedDialogs().empty()) << ui::RecordedDialogs().front().Request.Text;
}

// The browser must come over a full-screen slide: F1 pauses the show and
// the window stops standing on top, until the user is back in it.
TEST_F(PlayerHelpBook, F1OverAFullScreenSlidePausesAndLetsTheBrowserOverIt)
{
    ShippedHelp help;
    TVistelo& show = NewShow(2, 600000);
    show.StartFullScreen = true;
    TShowForm& form = Start();
    form.Show();
    Application->ProcessMessages();
    // On top: a window of the stay-on-top style, while the application
    // does not hold its stay-on-top windows back.
    const auto onTop = [&] { return ui::IsWindowTopMost(form.Handle()) && !Application->TopMostsNormalized(); };
    ASSERT_TRUE(form.WindowMaximized());
    ASSERT_TRUE(onTop());
    ASSERT_FALSE(form.Stepper.Paused());

    PressF1(&form);
    EXPECT_EQ(help.Take(), std::vector<std::string>{"abspielen.html"});
    EXPECT_TRUE(form.Stepper.Paused());
    EXPECT_FALSE(onTop());
    EXPECT_TRUE(form.WindowMaximized()) << "it stays full screen";

    form.FormActivate(); // the user is back in the show
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(form.Stepper.Paused()) << "Space goes on";
}

} // namespace
