// The toolbars' "Vistelo starten" buttons on the real screen: with the
// pointer elsewhere their green triangle shows in its colour, as an enabled
// button's glyph, not greyed as if the command could not be used.

#include "tests/editor/onscreen/MainWindowOnscreen.h"
#include "tests/editor/onscreen/UserScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/CommandBars.h"
#include "catalog/EditorGlyphs.h"
#include "editor/app/VisteloManager.h"
#include "widgets/KSCtrls.h"

namespace {

// How many of the button's pixels on the screen show the triangle's green.
int GreenPixels(TControl* button)
{
    const TColor green = ColorToRGB(EditorGlyphs::Green);
    const TPoint origin = onscreen::ScreenPointOf(button, {0, 0});
    int count = 0;
    for (int y = 0; y < button->Height(); ++y)
        for (int x = 0; x < button->Width(); ++x) {
            const TColor shown = onscreen::ScreenColor({origin.X + x, origin.Y + y});
            count += std::abs(GetRValue(shown) - GetRValue(green)) <= 8 &&
                    std::abs(GetGValue(shown) - GetGValue(green)) <= 8 &&
                    std::abs(GetBValue(shown) - GetBValue(green)) <= 8
                ? 1
                : 0;
        }
    return count;
}

// The pointer away from every toolbar, at the screen's bottom right.
void PointerAway() { onscreen::MovePointer({1270, 890}); }

// The step that waits for the button's glyph in colour.
onscreen::TUserStep ShowsInColour(const std::string& does, std::function<TControl*()> button)
{
    return {does, PointerAway, [button] { return GreenPixels(button()) >= 20; },
            [button] {
                return "the button shows " + std::to_string(GreenPixels(button())) +
                    " green pixels: its glyph is greyed";
            }};
}

class ToolbarGlyphsOnscreen : public MainWindowOnscreen { };

TEST_F(ToolbarGlyphsOnscreen, TheStartButtonsShowTheirGlyphInColourWithThePointerElsewhere)
{
    TKsSpeedButton* editorStart = Form->Commands->Button(ccStartShow);
    ASSERT_NE(editorStart, nullptr);
    TVisteloManagerForm* manager = nullptr;
    const std::vector<onscreen::TUserStep> script = {
        ShowsInColour("der Zeiger weg von der Werkzeugleiste des Hauptfensters", [&] { return editorStart; }),
        ShowsInColour("der Zeiger weg von der Werkzeugleiste des Managers",
                      [&] { return manager->StartVisteloToolBtn; }),
    };
    bool failed = false;
    // Two steps each: the main window's before the manager opens over it.
    const std::vector<std::function<bool()>> main = onscreen::ScriptSteps(script, failed);
    ASSERT_TRUE(onscreen::RunScript(nullptr, {main[0], main[1]}, failed));
    onscreen::KeepScreenshot("werkzeugleiste-hauptfenster");

    std::vector<std::function<bool()>> managerSteps = {[&] {
        auto* shown = dynamic_cast<TVisteloManagerForm*>(Screen->ActiveForm());
        return (manager = shown && shown->Active() ? shown : nullptr) != nullptr;
    }};
    managerSteps.push_back(main[2]);
    managerSteps.push_back(main[3]);
    managerSteps.push_back([&] {
        onscreen::KeepScreenshot("werkzeugleiste-manager");
        manager->Close();
        return true;
    });
    EXPECT_TRUE(onscreen::RunScript([&] { Form->VisteloManager1Click(nullptr); }, std::move(managerSteps), failed));
}

} // namespace
