// The show-list manager's "Beispiel" preview on the real screen: it has the
// size of the list's thumbnails when the window opens and whenever a list is
// opened, by the toolbar's button or the menu's keys, also a list whose size
// the slider cannot give.

#include "tests/editor/onscreen/MainWindowOnscreen.h"
#include "tests/editor/onscreen/OnscreenWindows.h"
#include "tests/editor/onscreen/UserScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/VisteloList.h"
#include "editor/app/VisteloManager.h"
#include "editor/app/VisteloSetup.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdLabel.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/ScopedGlobal.h"
#include "widgets/KSCtrls.h"

namespace {

TVisteloManagerForm* ShownManager() { return onscreen::ActiveWindowOf<TVisteloManagerForm>(); }

bool IsPreviewColour(TColor colour) { return colour == RGB(0, 0, 255) || colour == RGB(255, 255, 0); }

// The preview's size as the screen shows it: how far its blue face and
// yellow border reach along the lines through the middle of its panel.
TSize PreviewOnScreen(TVisteloManagerForm* manager)
{
    TPanel* panel = manager->ThumbPreviewPanel;
    const TPoint middle = onscreen::CentreOf(panel);
    const TPoint topLeft = onscreen::ScreenPointOf(panel, {0, 0});
    const auto reach = [](int from, int to, const auto& colourAt) {
        int first = -1;
        int last = -1;
        for (int at = from; at < to; ++at)
            if (IsPreviewColour(colourAt(at))) {
                first = first < 0 ? at : first;
                last = at;
            }
        return first < 0 ? 0 : last - first + 1;
    };
    return {reach(topLeft.X, topLeft.X + panel->Width(),
                  [&](int x) {
                      return onscreen::ScreenColor({x, middle.Y});
                  }),
            reach(topLeft.Y, topLeft.Y + panel->Height(), [&](int y) {
                return onscreen::ScreenColor({middle.X, y});
            })};
}

std::string SizeText(TSize size) { return std::to_string(size.cx) + " x " + std::to_string(size.cy); }

class ShowListManagerOnscreen : public MainWindowOnscreen {
protected:
    // A list file of the thumbnail size.
    std::string ListFile(const std::string& name, int width, int height)
    {
        TVisteloList list;
        list.ThumbWidth = width;
        list.ThumbHeight = height;
        const std::string file = (folder_ / name).string();
        EXPECT_TRUE(list.SaveToFile(file));
        return file;
    }

    // The labels and the preview on the screen show the size.
    onscreen::TUserStep Shows(const std::string& does, std::function<void()> act, TSize size)
    {
        return {
            does,
            std::move(act),
            [this, size] {
                return manager_ && manager_->ThumbWidthLabel->Caption() == "Breite: " + std::to_string(size.cx) &&
                    manager_->ThumbHeightLabel->Caption() == "Höhe: " + std::to_string(size.cy) &&
                    PreviewOnScreen(manager_) == size;
            },
            [this, size] {
                return "the labels say \"" + manager_->ThumbWidthLabel->Caption() + "\", \"" +
                    manager_->ThumbHeightLabel->Caption() + "\" and the preview shows " +
                    SizeText(PreviewOnScreen(manager_)) + ", not " + SizeText(size);
            },
        };
    }

    // The steps that choose the file in the file window that opens.
    static std::vector<std::function<bool()>> ChooseFile(const std::string& file, const std::string& shot)
    {
        return {
            [] {
                const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
                return shown.Shown && shown.HasKeys;
            },
            [file] {
                onscreen::TypeText(file);
                return true;
            },
            onscreen::EnterUntilTheFileWindowGoes(file, shot),
        };
    }

    TVisteloManagerForm* manager_ = nullptr;
};

TEST_F(ShowListManagerOnscreen, ThePreviewHasTheListsThumbnailSizeWheneverAListOpens)
{
    testenv::TScopedGlobal listFolder(VisteloSetup::VisteloDir, folder_.string() + "/");
    const std::string large = ListFile("gross.vsl", 120, 90);
    const std::string small = ListFile("klein.vsl", 45, 30);
    // The sizes to show, kept while the steps run.
    const std::vector<std::vector<onscreen::TUserStep>> checks = {
        {Shows("das Fenster öffnet sich mit einer neuen Liste", [] {}, {75, 50})},
        {Shows("Klick auf \"Vorhandene Vistelo-Liste öffnen\"", [] {}, {120, 90})},
        {Shows("Alt+D, F: \"Vistelo-Liste öffnen...\"", [] {}, {45, 30})},
    };
    bool failed = false;
    std::vector<std::function<bool()>> steps = {[this] { return (manager_ = ShownManager()) != nullptr; }};
    const auto add = [&steps](std::vector<std::function<bool()>> more) {
        for (auto& step : more)
            steps.push_back(std::move(step));
    };
    add(onscreen::ScriptSteps(checks[0], failed));
    steps.push_back([this] {
        onscreen::Click(onscreen::CentreOf(manager_->OpenListBtn));
        return true;
    });
    add(ChooseFile(large, "manager-liste-gross"));
    add(onscreen::ScriptSteps(checks[1], failed));
    steps.push_back([] {
        onscreen::KeepScreenshot("manager-vorschau-gross");
        onscreen::PressWithAlt("d");
        onscreen::PressKey("f");
        return true;
    });
    add(ChooseFile(small, "manager-liste-klein"));
    add(onscreen::ScriptSteps(checks[2], failed));
    steps.push_back([this] {
        onscreen::KeepScreenshot("manager-vorschau-klein");
        manager_->Close();
        return true;
    });
    EXPECT_TRUE(onscreen::RunScript([this] { Form->VisteloManager1Click(nullptr); }, std::move(steps), failed));
}

} // namespace
