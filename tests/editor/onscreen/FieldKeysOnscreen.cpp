// The number and path fields of the option windows with the real keyboard
// and mouse: entered by a click, by Tab and by a label's letter, typing goes
// into the field that has the focus, Tab and Shift+Tab move on from that
// field (not from the one that had the focus before a click), a number left
// out of its range is brought into it on leaving, the arrows step it, Alt+Down
// opens the path's file or folder window, Enter presses OK, and what OK keeps
// is what the fields showed: "Einstellungen" > "Katalog" (number fields), the
// screen saver's settings (file field, read back from the registry file) and
// "Alle Bilder aus einem Verzeichnis hinzufügen" (folder field).

#include "tests/editor/onscreen/MainWindowOnscreen.h"
#include "tests/editor/onscreen/OnscreenWindows.h"
#include "tests/editor/onscreen/UserScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "editor/app/AddDirUnit.h"
#include "editor/app/OptionsDlg.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/DirectoryEdit.h"
#include "editor/controls/FilenameEdit.h"
#include "platform/rtl/Files.h"
#include "platform/ui/StdCtrls.h"
#include "screensaver/ScreenSaverConfig.h"
#include "screensaver/ScreenSaverSetup.h"
#include "tests/editor/EditorScratch.h"
#include "tests/support/ScopedGlobal.h"
#include "widgets/Spin.h"

namespace {

using onscreen::TUserStep;

// The window is active, the keys go there.
template <class F> bool Active()
{
    F* form = onscreen::ShownWindowOf<F>();
    return form && form->Active();
}

// A field of the shown window of the class (nullptr once it is closed).
template <class F, class E> std::function<TCustomEdit*()> FieldOf(E* F::*member)
{
    return [member]() -> TCustomEdit* {
        F* form = onscreen::ShownWindowOf<F>();
        return form ? form->*member : nullptr;
    };
}

// A click into the text of a field (left of any button at its right edge).
void ClickInto(TWinControl* field) { onscreen::Click(onscreen::ScreenPointOf(field, {12, field->Height() / 2})); }

// The user replaces a field's text: its whole text marked, then typed over.
void TypeOver(const std::string& text)
{
    onscreen::PressKey("Home");
    onscreen::PressWithShift("End");
    onscreen::TypeText(text);
}

// The step's result: the field has the keyboard and shows the text.
std::function<bool()> FocusedWith(std::function<TWinControl*()> field, std::function<std::string()> text)
{
    return [field, text] {
        auto* edit = dynamic_cast<TCustomEdit*>(field());
        return edit && edit->Focused() && edit->Text() == text();
    };
}

// What the window shows of the fields, for a failure.
std::function<std::string()> Fields(std::vector<std::pair<std::string, std::function<TCustomEdit*()>>> fields)
{
    return [fields] {
        std::string seen;
        for (const auto& [name, field] : fields) {
            const TCustomEdit* edit = field();
            seen += edit ? name + " \"" + edit->Text() + "\"" + (edit->Focused() ? " (Fokus)" : "") + "; "
                         : name + " nicht gezeigt; ";
        }
        TWinControl* focused = TWinControl::FindControl(ui::GetFocus());
        return seen + "Fokus bei " + (focused ? focused->ClassName() : std::string("keinem Element"));
    };
}

TUserStep Step(std::string does, std::function<void()> act, std::function<bool()> shows,
               std::function<std::string()> seen)
{
    return {std::move(does), std::move(act), std::move(shows), std::move(seen)};
}

class FieldKeysOnscreen : public MainWindowOnscreen {
protected:
    // The window opened by open() is ready; the script runs; true when it ran
    // through.
    bool Run(const std::string& window, const std::function<void()>& open, std::function<bool()> ready,
             const std::vector<TUserStep>& script)
    {
        SCOPED_TRACE(window);
        bool failed = false;
        std::vector<std::function<bool()>> steps = {std::move(ready)};
        for (auto& step : onscreen::ScriptSteps(script, failed))
            steps.push_back(std::move(step));
        return onscreen::RunScript(open, std::move(steps), failed);
    }

    EditorScratch scratch;
};

TEST_F(FieldKeysOnscreen, NumberFieldsOfTheCatalogSettings)
{
    testenv::TScopedGlobal width(Setup::CatalogThumbWidth, 80);
    testenv::TScopedGlobal height(Setup::CatalogThumbHeight, 60);
    auto dialog = [] { return onscreen::ShownWindowOf<TOptionsDlg>(); };
    auto widthEdit = FieldOf(&TOptionsDlg::ThumbWidthEdit);
    auto heightEdit = FieldOf(&TOptionsDlg::ThumbHeightEdit);
    const auto seen = Fields({{"Breite", widthEdit}, {"Höhe", heightEdit}});
    auto shows = [&](std::function<TCustomEdit*()> field, std::string text) {
        return FocusedWith(field, [text] { return text; });
    };
    auto keys = [](std::vector<std::string> keys) {
        return [keys] {
            for (const std::string& key : keys)
                onscreen::PressKey(key);
        };
    };
    const std::vector<TUserStep> script = {
        Step(
            "Klick in die Breite, 120 getippt",
            [&] {
                ClickInto(widthEdit());
                TypeOver("120");
            },
            shows(widthEdit, "120"), seen),
        Step(
            "Tab, 90 getippt",
            [] {
                onscreen::PressKey("Tab");
                onscreen::TypeText("90");
            },
            [&] { return shows(heightEdit, "90")() && widthEdit()->Text() == "120"; }, seen),
        Step("Pfeil hoch", keys({"Up"}), shows(heightEdit, "91"), seen),
        Step("zweimal Pfeil runter", keys({"Down", "Down"}), shows(heightEdit, "89"), seen),
        Step(
            "Alt+B, 5000 getippt",
            [] {
                onscreen::PressWithAlt("b");
                onscreen::TypeText("5000");
            },
            shows(widthEdit, "5000"), seen),
        Step(
            "Tab: die Breite geht auf ihr Höchstmaß", keys({"Tab"}),
            [&] { return shows(heightEdit, "89")() && widthEdit()->Text() == "1000"; }, seen),
        Step(
            "Umschalt+Tab, 7 getippt, Tab: die Breite geht auf ihr Mindestmaß",
            [] {
                onscreen::PressWithShift("Tab");
                onscreen::TypeText("7");
                onscreen::PressKey("Tab");
            },
            [&] { return shows(heightEdit, "89")() && widthEdit()->Text() == "10"; }, seen),
        Step(
            "Klick in die Höhe, Umschalt+Tab, 120 getippt",
            [&] {
                ClickInto(heightEdit());
                onscreen::PressWithShift("Tab");
                onscreen::TypeText("120");
            },
            [&] { return shows(widthEdit, "120")() && heightEdit()->Text() == "89"; }, seen),
        Step(
            "Eingabetaste", keys({"Return"}), [dialog] { return !dialog(); }, seen),
    };
    EXPECT_TRUE(Run(
        "Einstellungen, Katalog", [&] { Form->ProgramOptionsClick(opCatalog); },
        [&] { return Active<TOptionsDlg>() && dialog()->ThumbWidthEdit->Showing(); }, script));
    EXPECT_EQ(Setup::CatalogThumbWidth, 120);
    EXPECT_EQ(Setup::CatalogThumbHeight, 89);
}

TEST_F(FieldKeysOnscreen, FileFieldOfTheScreenSaverSettings)
{
    testenv::TScopedGlobal mute(ScreenSaverSetup::Mute, false);
    testenv::TScopedGlobal file(ScreenSaverSetup::Filename, std::string());
    const std::string show = (folder_ / "Schoner.vsf").string();
    auto dialog = [] { return onscreen::ShownWindowOf<TScreenSaverConfigForm>(); };
    auto fileEdit = FieldOf(&TScreenSaverConfigForm::FilenameEdit);
    const auto seen = Fields({{"Vistelo", fileEdit}});
    auto muteFocused = [dialog](bool checked) {
        return [dialog, checked] {
            return dialog() && dialog()->MuteCheck->Focused() && dialog()->MuteCheck->Checked() == checked;
        };
    };
    const std::vector<TUserStep> script = {
        Step(
            "Klick in das Feld, Name getippt",
            [&] {
                ClickInto(fileEdit());
                TypeOver(show);
            },
            FocusedWith(fileEdit, [show] { return show; }), seen),
        Step(
            "Tab, Leertaste",
            [] {
                onscreen::PressKey("Tab");
                onscreen::PressKey("space");
            },
            muteFocused(true), seen),
        Step(
            "Umschalt+Tab, Alt+Pfeil runter",
            [] {
                onscreen::PressWithShift("Tab");
                onscreen::PressWithAlt("Down");
            },
            [] { return ui::test::ShownToolkitDialog().Shown; }, seen),
        Step(
            "Escape", [] { onscreen::PressKey("Escape"); },
            [&] { return !ui::test::ShownToolkitDialog().Shown && FocusedWith(fileEdit, [show] { return show; })(); },
            seen),
        Step(
            "Alt+T", [] { onscreen::PressWithAlt("t"); }, muteFocused(false), seen),
        Step(
            "Eingabetaste", [] { onscreen::PressKey("Return"); }, [dialog] { return !dialog(); }, seen),
    };
    EXPECT_TRUE(Run(
        "Bildschirmschoner", [] { (new TScreenSaverConfigForm(nullptr))->ShowModal(); },
        [&] { return Active<TScreenSaverConfigForm>() && dialog()->FilenameEdit->Showing(); }, script));
    // What the registry file now holds.
    ScreenSaverSetup::Mute = true;
    ScreenSaverSetup::Filename.clear();
    ScreenSaverSetup::ReadScreenSaverSettings();
    EXPECT_EQ(ScreenSaverSetup::Filename, show);
    EXPECT_FALSE(ScreenSaverSetup::Mute);
}

TEST_F(FieldKeysOnscreen, FolderFieldOfAddingAFolder)
{
    const std::filesystem::path pictures = folder_ / "Bilder";
    std::filesystem::create_directories(pictures / "Unter");
    std::ofstream(pictures / "Eins.jpg") << "x";
    std::ofstream(pictures / "Unter" / "Zwei.jpg") << "x";
    testenv::TScopedGlobal pictureFolder(VisteloSetup::PicDir, folder_.string() + "/");
    auto dialog = [] { return onscreen::ShownWindowOf<TAddDirForm>(); };
    auto folderEdit = FieldOf(&TAddDirForm::DirectoryEdit);
    const auto seen = Fields({{"Verzeichnis", folderEdit}});
    const std::string typed = pictures.string();
    auto recursiveFocused = [dialog] {
        return dialog() && dialog()->RecursiveCheck->Focused() && dialog()->RecursiveCheck->Checked();
    };
    const std::vector<TUserStep> script = {
        Step(
            "Klick in das Feld, Verzeichnis getippt",
            [&] {
                ClickInto(folderEdit());
                TypeOver(typed);
            },
            FocusedWith(folderEdit, [typed] { return typed; }), seen),
        Step(
            "Tab, Leertaste",
            [] {
                onscreen::PressKey("Tab");
                onscreen::PressKey("space");
            },
            recursiveFocused, seen),
        Step(
            "Alt+V, Alt+Pfeil runter",
            [] {
                onscreen::PressWithAlt("v");
                onscreen::PressWithAlt("Down");
            },
            [] { return ui::test::ShownToolkitDialog().Shown; }, seen),
        Step(
            "Escape", [] { onscreen::PressKey("Escape"); },
            [&] {
                return !ui::test::ShownToolkitDialog().Shown && FocusedWith(folderEdit, [typed] { return typed; })();
            },
            seen),
        Step(
            "Eingabetaste", [] { onscreen::PressKey("Return"); }, [dialog] { return !dialog(); }, seen),
    };
    EXPECT_TRUE(Run(
        "Verzeichnis hinzufügen", [&] { Form->AddDirClick(nullptr); },
        [&] { return Active<TAddDirForm>() && dialog()->DirectoryEdit->Showing(); }, script));
    std::vector<std::string> added;
    for (int i = 0; i < Form->PicCount(); ++i)
        added.push_back(rtl::ExtractFileName(Form->GetPicInfoObject(i)->FileName));
    EXPECT_EQ(added, (std::vector<std::string>{"Eins.jpg", "Zwei.jpg"}));
}

} // namespace
