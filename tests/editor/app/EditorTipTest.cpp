// The main window's start step, which comes before anything the user
// types, and its tip of the day: shown by the start step while tips are on,
// from the help menu always, and remembered in the registry.

#include "catalog/CatalogUnit.h"
#include "core/Setup.h"
#include "editor/app/Config.h"
#include "editor/app/EditorTips.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/DYK.h"
#include "editor/controls/DYKForm.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/EditorScratch.h"
#include "tests/ui/UiFixture.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ui::test::kmCtrl;
using ui::test::Letter;

// The home folder is moved to the scratch folder, and the exit question is turned off so FormClose
// runs without a modal box. TearDown restores both in reverse order.
class EditorTipTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        savedHomeDir_ = Setup::HomeDir;
        Setup::HomeDir = scratch_.Path("");
        savedConfirmExit_ = VisteloSetup::ConfirmExit;
        VisteloSetup::ConfirmExit = false;
    }
    void TearDown() override
    {
        VisteloSetup::ConfirmExit = savedConfirmExit_;
        Setup::HomeDir = savedHomeDir_;
        UiTest::TearDown();
    }

    // Creates the editor key if needed and writes both values the main window reads at start.
    static void WriteTipValues(bool showTips, int tipNr)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Config::EditorKey, true));
        registry.WriteBool("ShowTips", showTips);
        registry.WriteInteger("TipNr", tipNr);
    }

    // Closes the main window and reads back the tip values it stored
    // (ShowTips, TipNr).
    static std::pair<bool, int> ClosedAndStored(TAAForm& form)
    {
        // FormClose is called directly with caHide; the form stays alive while the stored values
        // are read back.
        TCloseAction action = caHide;
        form.FormClose(&form, action);
        TRegistry registry(KEY_READ);
        EXPECT_TRUE(registry.OpenKeyReadOnly(Config::EditorKey));
        return {registry.ReadBool("ShowTips"), registry.ReadInteger("TipNr")};
    }

    // The main window on the screen, as the program starts it.
    std::unique_ptr<TAAForm> ShownMainWindow()
    {
        std::unique_ptr<TAAForm> form(new TAAForm(nullptr));
        form->Show();
        return form;
    }

    // The tip the window shows when it comes up (empty: no window came).
    std::string TipShownBy(const std::function<void()>& action, bool untickShowTips = false)
    {
        std::string text = "";
        // Scheduled to run while the action's modal loop waits. It reads the tip, can untick the
        // box, and closes the window. If no modal tip window came, text stays empty.
        Later([&] {
            if (auto* form = ModalForm<TDidYouKnowForm>()) {
                text = ui::test::ShownWidget(form->DidYouKnowEdit).Text;
                if (untickShowTips)
                    form->ShowTipsCheck->SetChecked(false);
                form->CloseBtn->Click();
            }
        });
        action();
        Turn();
        return text;
    }

    static std::string Tip(int index)
    {
        TStringList tips;
        EditorTips::FillTips(tips);
        std::string text = tips.Strings(index);
        // The tip list breaks lines with '\r', while the shown text uses '\n'.
        for (char& c : text)
            if (c == '\r')
                c = '\n';
        return text;
    }

    EditorScratch scratch_;

private:
    std::string savedHomeDir_;
    bool savedConfirmExit_ = false;
};

TEST_F(EditorTipTest, TheStartStepComesBeforeAKeyTypedWhileTheWindowCameUp)
{
    // Tips are off, so the start step runs only the logo and nothing waits modally before the key.
    WriteTipValues(false, 0);
    std::ofstream(scratch_.Path("Vistelo.jpg")) << "logo";
    std::vector<std::string> steps;
    std::unique_ptr<TAAForm> form(new TAAForm(nullptr));
    form->ShowLogo = [&](const std::string&, int) { steps.push_back("logo"); };
    form->OnCatalogShown = [&](TCatalogForm&) { steps.push_back("catalog"); };
    form->Show();
    // Ctrl+K, typed while a busy machine was still bringing the window up.
    SendKey(form.get(), TKeyAction::Press, Letter('K'), {kmCtrl}, "\x0b");
    SendKey(form.get(), TKeyAction::Release, Letter('K'), {kmCtrl});
    Turn();
    // The typed Ctrl+K must wait until the logo step has run, and only then open the catalog.
    EXPECT_EQ(steps, (std::vector<std::string>{"logo", "catalog"}))
        << "the catalog opened before the start step, which then ran inside it";
}

TEST_F(EditorTipTest, AFirstStartShowsTheFirstTipAndClosingRemembersTheNext)
{
    std::unique_ptr<TAAForm> hidden(new TAAForm(nullptr));
    // A main window that was never shown shows no tip from its start step.
    EXPECT_EQ(TipShownBy([&] { hidden->StartTimerTimer(nullptr); }), "") << "no tip without the main window";
    hidden.reset();

    std::unique_ptr<TAAForm> form = ShownMainWindow();
    EXPECT_TRUE(form->DidYouKnow->ShowTip);
    EXPECT_EQ(TipShownBy([&] { form->StartTimerTimer(nullptr); }), Tip(0));
    // Tip 0 was shown, so the next start begins at tip 1, and closing stores that number.
    EXPECT_EQ(form->DidYouKnow->StartTipNr, 1);
    EXPECT_EQ(ClosedAndStored(*form), (std::pair{true, 1}));
}

TEST_F(EditorTipTest, TheStartGoesOnAtTheStoredTipAndTheCheckBoxTurnsTipsOff)
{
    WriteTipValues(true, 5);
    std::unique_ptr<TAAForm> form = ShownMainWindow();
    EXPECT_EQ(TipShownBy([&] { form->StartTimerTimer(nullptr); }, true), Tip(5));
    // Unticking the box turns tips off, while the number still advances past tip 5 to 6.
    EXPECT_EQ(ClosedAndStored(*form), (std::pair{false, 6}));
}

TEST_F(EditorTipTest, WithTipsOffTheStartShowsNoneButTheHelpMenuDoes)
{
    WriteTipValues(false, 2);
    std::unique_ptr<TAAForm> form = ShownMainWindow();
    EXPECT_EQ(TipShownBy([&] { form->StartTimerTimer(nullptr); }), "");
    TMenuItem* item = form->MainMenu->Items().Find("?")->Find("Tipp des Tages...");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ShortCut, ShortCut(VK_F1, {ssCtrl}));
    // The menu item shows the stored tip even with tips off, but it leaves ShowTips and ForceShow
    // off and only advances the number from 2 to 3.
    EXPECT_EQ(TipShownBy([&] { item->Click(); }), Tip(2));
    EXPECT_FALSE(form->DidYouKnow->ShowTip);
    EXPECT_FALSE(form->DidYouKnow->ForceShow);
    EXPECT_EQ(form->DidYouKnow->StartTipNr, 3);
}

} // namespace
