// The program's check lists with the real keyboard and mouse: the picture
// list of the main window, the show list of "Vistelo-Manager" and the
// transitions of "Vistelo-Einstellungen" > "Überblendungen". Entered with
// Tab while no row is current, the space bar changes nothing; then it
// changes the mark of the current row and of no other, wherever a click on
// a row's text, the arrows, Home or End made it current; a click into the
// check area changes the row under it. The marks reach what is kept: the
// pictures' switch "shown", the saved show list, the random transitions.

#include "tests/editor/onscreen/MainWindowOnscreen.h"
#include "tests/editor/onscreen/OnscreenWindows.h"
#include "tests/editor/onscreen/UserScript.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/PicInfoUnit.h"
#include "core/Blendings.h"
#include "core/VisteloList.h"
#include "editor/app/DiaOptionsDlg.h"
#include "editor/app/VisteloManager.h"
#include "editor/app/VisteloSetup.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/EditorScratch.h"
#include "tests/support/ScopedGlobal.h"
#include "widgets/KSCtrls.h"

namespace {

// The marks of the rows: '+' ticked, '-' not.
std::string Marks(TSymbolCheckListBox* list)
{
    std::string marks;
    for (int i = 0; i < list->Items().Count(); ++i)
        marks += list->GetChecked(i) ? '+' : '-';
    return marks;
}

std::string MarksOf(const std::vector<bool>& kept)
{
    std::string marks;
    for (const bool shown : kept)
        marks += shown ? '+' : '-';
    return marks;
}

// Where a user clicks a row: on its text, or into its check area.
TPoint TextPoint(TSymbolCheckListBox* list, int row)
{
    const TRect rect = list->ItemRect(row);
    return onscreen::ScreenPointOf(list, {rect.Left + list->CheckBoxWidth() + 30, (rect.Top + rect.Bottom) / 2});
}

TPoint CheckPoint(TSymbolCheckListBox* list, int row)
{
    const TRect rect = list->ItemRect(row);
    return onscreen::ScreenPointOf(list, {rect.Left + list->CheckBoxWidth() / 2, (rect.Top + rect.Bottom) / 2});
}

// One check list: how its window opens and gets ready, and how the user
// keeps what the marks say.
struct TCheckListCase {
    std::string Name;
    // Opens the modal window and returns once it is closed; nullptr for the
    // main window's list.
    std::function<void()> Open;
    // True once the list is on the screen and can be used (asked again
    // until then).
    std::function<bool()> Ready;
    std::function<TSymbolCheckListBox*()> List;
    // What the user does to keep the marks and close the window.
    std::function<void()> Keep;
    // The marks as kept afterwards.
    std::function<std::vector<bool>()> Kept;
};

// Stands for the list's last row.
constexpr int Last = 1000;

// What the user does, and the rows it leaves unticked and the current row
// it leads to.
struct TCheckStep {
    std::string Does;
    std::function<void(TSymbolCheckListBox*)> Act;
    std::vector<int> Unticked;
    int Current;
};

void Key(const std::string& key) { onscreen::PressKey(key); }

// The same keys and clicks in every list, which has five rows or more, all
// ticked, none current.
const std::vector<TCheckStep>& Script()
{
    static const std::vector<TCheckStep> script = {
        {"Leertaste ohne aktuelle Zeile, dann Pfeil runter",
         [](TSymbolCheckListBox*) {
             Key("space");
             Key("Down");
         },
         {},
         0},
        {"Leertaste", [](TSymbolCheckListBox*) { Key("space"); }, {0}, 0},
        {"Klick auf den Text der dritten Zeile",
         [](TSymbolCheckListBox* list) { onscreen::Click(TextPoint(list, 2)); },
         {0},
         2},
        {"Leertaste", [](TSymbolCheckListBox*) { Key("space"); }, {0, 2}, 2},
        {"Ende, Leertaste",
         [](TSymbolCheckListBox*) {
             Key("End");
             Key("space");
         },
         {0, 2, Last},
         Last},
        {"Pos1, Leertaste",
         [](TSymbolCheckListBox*) {
             Key("Home");
             Key("space");
         },
         {2, Last},
         0},
        {"Pfeil runter, Leertaste",
         [](TSymbolCheckListBox*) {
             Key("Down");
             Key("space");
         },
         {1, 2, Last},
         1},
        {"Klick ins Kästchen der vierten Zeile",
         [](TSymbolCheckListBox* list) { onscreen::Click(CheckPoint(list, 3)); },
         {1, 2, 3, Last},
         3},
        {"Pfeil hoch, Leertaste",
         [](TSymbolCheckListBox*) {
             Key("Up");
             Key("space");
         },
         {1, 3, Last},
         2},
    };
    return script;
}

int RowOf(int row, int count) { return row == Last ? count - 1 : row; }

// The marks the step leaves in a list of count rows.
std::string MarksAfter(const TCheckStep& step, int count)
{
    std::string marks(static_cast<size_t>(count), '+');
    for (const int row : step.Unticked)
        marks[static_cast<size_t>(RowOf(row, count))] = '-';
    return marks;
}

class CheckListKeysOnscreen : public MainWindowOnscreen {
protected:
    void Run(const TCheckListCase& c)
    {
        SCOPED_TRACE(c.Name);
        std::vector<onscreen::TUserStep> script;
        for (const TCheckStep& step : Script()) {
            auto marks = [&c, &step] { return MarksAfter(step, c.List()->Items().Count()); };
            auto current = [&c, &step] { return RowOf(step.Current, c.List()->Items().Count()); };
            script.push_back({
                step.Does,
                [&c, &step] { step.Act(c.List()); },
                [&c, marks, current] { return Marks(c.List()) == marks() && c.List()->ItemIndex() == current(); },
                [&c, marks, current] {
                    return "the list shows " + Marks(c.List()) + " with row " + std::to_string(c.List()->ItemIndex()) +
                        " current, not " + marks() + " with row " + std::to_string(current());
                },
            });
        }
        bool failed = false;
        std::vector<std::function<bool()>> steps = {
            c.Ready,
            onscreen::TabInto([&c] { return c.List(); }, failed),
            [&c, &failed] {
                if (!failed && c.List()->ItemIndex() != -1) {
                    ADD_FAILURE() << "a row is current before the user chose one";
                    failed = true;
                }
                return true;
            },
        };
        for (auto& step : onscreen::ScriptSteps(script, failed))
            steps.push_back(std::move(step));
        steps.push_back([&c] {
            onscreen::KeepScreenshot("haekchen " + c.Name);
            if (c.Keep)
                c.Keep();
            return true;
        });
        if (!onscreen::RunScript(c.Open, std::move(steps), failed, c.Keep))
            return;
        const std::vector<bool> kept = c.Kept();
        EXPECT_EQ(MarksOf(kept), MarksAfter(Script().back(), static_cast<int>(kept.size())))
            << "kept otherwise than the list showed";
    }

    EditorScratch scratch;
};

TEST_F(CheckListKeysOnscreen, TheSpaceBarAndTheCheckAreaMarkTheRowTheUserMeans)
{
    testenv::TScopedGlobal showFolder(VisteloSetup::VisteloDir, folder_.string() + "/");
    std::array<bool, 32> allRandom{};
    allRandom.fill(true);
    testenv::TScopedGlobal randomBlendings(Blendings::RandomBlendings, allRandom);
    AddPictures(5);
    Form->PicListBox->SetItemIndex(-1);
    Form->Document->UseBlendings = true;

    const std::string listFile = (folder_ / "Liste.vsl").string();
    {
        TVisteloList shows;
        for (int i = 1; i <= 5; ++i) {
            auto item = std::make_unique<TVisteloListItem>();
            item->ShowFile = "Vistelo" + std::to_string(i) + ".vsf";
            shows.Items->AddItem(std::move(item));
        }
        ASSERT_TRUE(shows.SaveToFile(listFile));
    }

    TVisteloManagerForm* manager = nullptr;
    TDiaOptionsDlg* options = nullptr;
    const std::vector<TCheckListCase> cases = {
        {
            "Bilderliste",
            nullptr,
            [] { return true; },
            [&] { return Form->PicListBox; },
            nullptr,
            [&] {
                std::vector<bool> shown;
                for (int i = 0; i < Form->PicCount(); ++i)
                    shown.push_back(Form->GetPicInfoObject(i)->ShowImage);
                return shown;
            },
        },
        {
            "Vistelo-Manager",
            [&] { Form->VisteloManager1Click(nullptr); },
            [&] {
                if (!manager && (manager = onscreen::ActiveWindowOf<TVisteloManagerForm>()) != nullptr) {
                    manager->List().LoadFromFile(listFile);
                    manager->RebuildListBox();
                    manager->RefreshSettings();
                }
                return manager && manager->VisteloListBox->Items().Count() == 5;
            },
            [&] { return manager->VisteloListBox; },
            // "Aktuelle Vistelo-Liste speichern" writes the opened list's file.
            [&] {
                if (!manager)
                    return;
                onscreen::Click(onscreen::CentreOf(manager->SaveListBtn));
                onscreen::RunUntil([&] { return !manager->Modified(); }, 30000);
                manager->Close();
            },
            [&] {
                TVisteloList saved;
                saved.LoadFromFile(listFile);
                std::vector<bool> active;
                for (int i = 0; i < saved.Items->Count; ++i)
                    active.push_back(static_cast<TVisteloListItem*>(saved.Items->GetPos(i))->Active);
                return active;
            },
        },
        {
            "Überblendungen",
            [&] { Form->DiaOptionsClick(nullptr); },
            [&, clicked = false]() mutable {
                if (!options && (options = onscreen::ActiveWindowOf<TDiaOptionsDlg>()) == nullptr)
                    return false;
                if (!clicked) {
                    onscreen::Click(onscreen::ScreenPointOf(
                        options->PageControl,
                        ui::test::TabCentre(options->PageControl, options->BlendingsSheet->PageIndex())));
                    clicked = true;
                }
                return options->RandomBlendingsListBox->Showing();
            },
            [&] { return options->RandomBlendingsListBox; },
            [&] {
                if (options)
                    onscreen::Click(onscreen::CentreOf(options->OKBtn));
            },
            [] { return std::vector<bool>(Blendings::RandomBlendings.begin() + 2, Blendings::RandomBlendings.end()); },
        },
    };
    for (const TCheckListCase& c : cases)
        Run(c);
}

} // namespace
