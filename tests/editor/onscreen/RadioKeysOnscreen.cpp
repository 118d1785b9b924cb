// The radio groups and check boxes of the dialogs with the real keyboard and
// mouse. A group of radio buttons is one stop of the tab order: Tab enters it
// at the checked button and the next Tab leaves it, Shift+Tab comes back to
// the checked one; the arrows move the choice, focus and check together,
// round the group's ends, also struck as fast as a typist strikes them; a
// click on a caption chooses too, and Space leaves the choice as it is. The
// button with the focus shows its mark on the screen, entered by Tab and by
// a click. What the choice drives follows it, and the last choice is what
// the window keeps: the scanner assistant's " Dateiformat: " (a radio group
// box; "Komprimierung" for JPEG and TGA, the format stored on "Schließen")
// and the end of the show in "Vistelo-Einstellungen" (radio buttons of a
// sheet; the question's check box, the end action kept on OK). In the print
// window's " Formatieren: " the check boxes show the mark, Space and clicks
// change them, and the margins follow.

#include "tests/editor/onscreen/MainWindowOnscreen.h"
#include "tests/editor/onscreen/OnscreenWindows.h"
#include "tests/editor/onscreen/UserScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalog/PicInfoUnit.h"
#include "core/VisteloNPics.h"
#include "editor/app/DiaOptionsDlg.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/DirectoryEdit.h"
#include "editor/tools/PrintLayout.h"
#include "editor/tools/PrinterTools.h"
#include "editor/tools/ScannerAssistUnit.h"
#include "editor/tools/VexaPrintForm.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Printers.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/EditorScratch.h"
#include "tests/support/SaneTestDevice.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedGlobal.h"

namespace {

using onscreen::TUserStep;

template <class F> bool Active()
{
    F* form = onscreen::ShownWindowOf<F>();
    return form && form->Active();
}

// What a button shows right of its box or circle: its caption, around which
// the focus mark is drawn.
std::vector<TColor> CaptionPixels(TWinControl* button)
{
    constexpr int boxWidth = 20;
    const TPoint origin = onscreen::ScreenPointOf(button, {boxWidth, 0});
    return onscreen::ScreenPixels(
        {origin.X, origin.Y, origin.X + button->Width() - boxWidth, origin.Y + button->Height()});
}

// A click on a button's caption, where a user points at it.
void ClickCaption(TWinControl* button) { onscreen::Click(onscreen::ScreenPointOf(button, {30, button->Height() / 2})); }

std::string NameOf(TWinControl* control)
{
    if (!control)
        return "keinem Element";
    const std::string caption = control->Caption();
    return caption.empty() ? control->ClassName() : "\"" + caption + "\"";
}

std::string FocusText() { return ", Fokus bei " + NameOf(TWinControl::FindControl(ui::GetFocus())); }

// One group of radio buttons: how its window opens and gets there, and how
// the user keeps the choice.
struct TRadioCase {
    std::string Name;
    // Opens the modal window and returns once it is closed.
    std::function<void()> Open;
    // True once the group is on the screen, the user's way to it taken
    // (asked again until then).
    std::function<bool()> Ready;
    std::function<std::vector<TRadioButton*>()> Buttons;
    // Checked when the window opens.
    int Chosen;
    // The control Tab leads into the group from, and the one it leads to
    // from the group while the first choice holds.
    std::function<TWinControl*()> Before;
    std::function<TWinControl*()> After;
    // What the choice drives shows it.
    std::function<bool(int chosen)> Drives;
    // What the user does to keep the choice and close the window; the
    // choice as kept.
    std::function<void()> Keep;
    std::function<int()> Kept;
};

class RadioKeysOnscreen : public MainWindowOnscreen {
protected:
    // The same keys and clicks in every group, which has three buttons or
    // more, the second chosen.
    void Run(const TRadioCase& c)
    {
        SCOPED_TRACE(c.Name);
        auto count = [&c] { return static_cast<int>(c.Buttons().size()); };
        // Button -1 stands for the last one (the window is not open yet).
        auto at = [count](int i) { return i == -1 ? count() - 1 : i; };
        auto button = [&c, at](int i) { return c.Buttons()[static_cast<size_t>(at(i))]; };
        // The button chosen and focused, no other checked, and what it drives follows.
        auto chosen = [&c, count, button, at](int i) {
            return [&c, count, button, at, i] {
                for (int b = 0; b < count(); ++b)
                    if (button(b)->Checked() != (b == at(i)))
                        return false;
                return button(i)->Focused() && c.Drives(at(i));
            };
        };
        auto seen = [&c, count, button] {
            std::string text = "gewählt:";
            for (int b = 0; b < count(); ++b)
                if (button(b)->Checked())
                    text += " " + NameOf(button(b));
            return text + FocusText();
        };
        std::vector<TColor> unfocused;
        auto marked = [&unfocused](TWinControl* control) { return CaptionPixels(control) != unfocused; };
        const int first = c.Chosen;
        const int last = -1;
        const std::vector<TUserStep> script = {
            {"Tab in die Gruppe",
             [&] {
                 unfocused = CaptionPixels(button(first));
                 onscreen::PressKey("Tab");
             },
             [&] { return chosen(first)() && marked(button(first)); }, seen},
            {"Pfeil runter", [] { onscreen::PressKey("Down"); }, chosen(first + 1), seen},
            {"Pfeil hoch, Pfeil hoch",
             [] {
                 onscreen::PressKey("Up");
                 onscreen::PressKey("Up");
             },
             chosen(first - 1), seen},
            {"Pfeil rechts", [] { onscreen::PressKey("Right"); }, chosen(first), seen},
            {"Tab aus der Gruppe", [] { onscreen::PressKey("Tab"); },
             [&] { return c.After()->Focused() && button(first)->Checked(); }, seen},
            {"Umschalt+Tab zurück", [] { onscreen::PressWithShift("Tab"); }, chosen(first), seen},
            {"Klick auf den letzten Knopf",
             [&] {
                 unfocused = CaptionPixels(button(last));
                 ClickCaption(button(last));
             },
             [&] { return chosen(last)() && marked(button(last)); }, seen},
            {"Pfeil runter, Pfeil links, Pfeil runter, schnell",
             [] {
                 onscreen::PressKeysQuickly({"Down", "Left", "Down"});
             },
             chosen(0), seen},
            {"Leertaste", [] { onscreen::PressKey("space"); }, chosen(0), seen},
        };
        bool failed = false;
        std::vector<std::function<bool()>> steps = {c.Ready, onscreen::TabInto(c.Before, failed)};
        for (auto& step : onscreen::ScriptSteps(script, failed))
            steps.push_back(std::move(step));
        steps.push_back([&c] {
            onscreen::KeepScreenshot("radio " + c.Name);
            c.Keep();
            return true;
        });
        if (!onscreen::RunScript(c.Open, std::move(steps), failed, c.Keep))
            return;
        EXPECT_EQ(c.Kept(), 0) << "kept otherwise than the group showed";
    }

    EditorScratch scratch;
};

TEST_F(RadioKeysOnscreen, AGroupIsOneTabStopAndTheArrowsMoveItsChoice)
{
    // The scanner library with its test device, in its service of this build.
    const std::filesystem::path saneConfig = folder_ / "sane";
    sane_test::Configure(saneConfig, {});
    sane_test::UseBuiltService();
    const testenv::TScopedVariable configDir("SANE_CONFIG_DIR", saneConfig.string());
    testenv::TScopedGlobal pictureFolder(VisteloSetup::PicDir, folder_.string());
    testenv::TScopedGlobal format(VisteloSetup::ScanAssistPicFormat, 1);
    Form->Document->EndAction = deAutoLoadNextVistelo;

    TScannerAssistent* wizard = nullptr;
    TDiaOptionsDlg* options = nullptr;
    const std::vector<TRadioCase> cases = {
        {
            "Dateiformat",
            [&] { Form->ScannerImportClick(nullptr); },
            // "Weiter" to the page of the files.
            [&, pressedOn = -1]() mutable {
                if (!Active<TScannerAssistent>())
                    return false;
                wizard = onscreen::ShownWindowOf<TScannerAssistent>();
                if (wizard->Page() < 2 && pressedOn != wizard->Page()) {
                    pressedOn = wizard->Page();
                    onscreen::Click(onscreen::CentreOf(wizard->NextButton));
                }
                return wizard->FormatGroup->Showing();
            },
            [&] {
                std::vector<TRadioButton*> buttons;
                for (int i = 0; i < wizard->FormatGroup->Items().Count(); ++i)
                    buttons.push_back(wizard->FormatGroup->Buttons(i));
                return buttons;
            },
            1,
            [&] { return wizard->FolderEdit; },
            [&] { return wizard->CompressionButton; },
            [&](int chosen) {
                return wizard->FormatGroup->ItemIndex() == chosen &&
                    wizard->CompressionButton->Enabled() == (chosen > 0);
            },
            // "Weiter" to the scan page, "Schließen".
            [&] {
                if (!wizard)
                    return;
                onscreen::Click(onscreen::CentreOf(wizard->NextButton));
                onscreen::RunUntil([&] { return wizard->CloseButton->Showing(); }, 30000);
                onscreen::Click(onscreen::CentreOf(wizard->CloseButton));
            },
            [] { return VisteloSetup::ScanAssistPicFormat; },
        },
        {
            "Vistelo-Ende",
            [&] { Form->DiaOptionsClick(nullptr); },
            [&, clicked = false]() mutable {
                if (!options && (options = onscreen::ShownWindowOf<TDiaOptionsDlg>()) == nullptr)
                    return false;
                // The tab is clicked once the window is there to see: the
                // manager places and maps it some time after it shows.
                if (!clicked && options->Active()) {
                    onscreen::Click(onscreen::ScreenPointOf(
                        options->PageControl,
                        ui::test::TabCentre(options->PageControl, options->EndSheet->PageIndex())));
                    clicked = true;
                }
                return options->AutoRepeatCheck->Showing();
            },
            [&] {
                return std::vector<TRadioButton*>{options->AutoRepeatCheck,          options->AutoLoadNextVisteloCheck,
                                                  options->ExitImmediatelyCheck,     options->RepeatVisteloCheck,
                                                  options->RepeatOrLoadVisteloCheck, options->RepeatOrNextVisteloCheck};
            },
            1,
            [&] { return options->PageControl; },
            [&] { return options->DontBreakMusicCheck; },
            // The question's check box for the asking end actions, the music's
            // for those that go on to another show.
            [&](int chosen) {
                return options->ManualExitTooCheck->Enabled() == (chosen >= deRepeatVistelo) &&
                    options->DontBreakMusicCheck->Enabled() ==
                    (chosen == deAutoLoadNextVistelo || chosen >= deRepeatOrLoadVistelo);
            },
            [&] {
                if (options)
                    onscreen::Click(onscreen::CentreOf(options->OKBtn));
            },
            [&] { return Form->Document->EndAction; },
        },
    };
    for (const TRadioCase& c : cases)
        Run(c);
}

TEST_F(RadioKeysOnscreen, TheFormatCheckBoxesOfThePrintWindow)
{
    // A wide picture, printed into a file.
    const std::filesystem::path picture = folder_ / "Breit.bmp";
    TBitmap(300, 150).SaveToFile(picture.string());
    Form->AddPictureFiles({picture.string()}, false);
    SelectOnly(0);
    Printer()->OutputFileName = (folder_ / "Seite.pdf").string();

    auto window = [] { return onscreen::ShownWindowOf<TVexaPrintForm>(); };
    auto seen = [window] {
        TVexaPrintForm* form = window();
        if (!form)
            return std::string("kein Druckfenster");
        std::string text = "Häkchen:";
        for (TCheckBox* check : {form->ProportionsCheck, form->FitCheck, form->CenterCheck, form->EqualCheck})
            text += " " + NameOf(check) + (check->Checked() ? " an" : " aus") + (check->Enabled() ? "" : " (gesperrt)");
        const TPageMargins& m = form->Margins();
        return text + ", Ränder " + std::to_string(m.Left) + " " + std::to_string(m.Top) + " " +
            std::to_string(m.Right) + " " + std::to_string(m.Bottom) + FocusText();
    };
    // The margins as the checked boxes compute them, and shown in the edits.
    auto marginsFollow = [window] {
        TVexaPrintForm* form = window();
        TPageMargins fitted = form->Margins();
        PrintLayout::FitMargins(form->Tool(), 300, 150,
                                {form->FitCheck->Checked(), form->ProportionsCheck->Checked(),
                                 form->CenterCheck->Checked(), form->EqualCheck->Checked()},
                                fitted);
        const TPageMargins& m = form->Margins();
        return m.Left == fitted.Left && m.Top == fitted.Top && m.Right == fitted.Right && m.Bottom == fitted.Bottom &&
            !form->MarginEdits[msLeft]->Enabled() == form->FitCheck->Checked();
    };
    std::vector<TColor> unfocused;
    auto focusedWithMark = [window, &unfocused](TCheckBox* TVexaPrintForm::*check, bool checked) {
        return [window, &unfocused, check, checked] {
            TCheckBox* box = window()->*check;
            return box->Focused() && box->Checked() == checked && CaptionPixels(box) != unfocused;
        };
    };
    auto focused = [window](TCheckBox* TVexaPrintForm::*check, bool checked) {
        return [window, check, checked] {
            TCheckBox* box = window()->*check;
            return box->Focused() && box->Checked() == checked;
        };
    };
    auto both = [](std::function<bool()> a, std::function<bool()> b) { return [a, b] { return a() && b(); }; };
    const std::vector<TUserStep> script = {
        {"Tab zu \"Auf Blattgröße anpassen\"",
         [&] {
             unfocused = CaptionPixels(window()->FitCheck);
             onscreen::PressKey("Tab");
         },
         focusedWithMark(&TVexaPrintForm::FitCheck, false), seen},
        {"Leertaste", [] { onscreen::PressKey("space"); },
         both(focused(&TVexaPrintForm::FitCheck, true), marginsFollow), seen},
        {"Umschalt+Tab, Leertaste",
         [] {
             onscreen::PressWithShift("Tab");
             onscreen::PressKey("space");
         },
         both(focused(&TVexaPrintForm::ProportionsCheck, true), marginsFollow), seen},
        {"Klick auf \"Zentrieren\"",
         [&] {
             unfocused = CaptionPixels(window()->CenterCheck);
             ClickCaption(window()->CenterCheck);
         },
         both(focusedWithMark(&TVexaPrintForm::CenterCheck, true), marginsFollow), seen},
        {"Tab, Leertaste, schnell",
         [] {
             onscreen::PressKeysQuickly({"Tab", "space"});
         },
         both(focused(&TVexaPrintForm::EqualCheck, false), marginsFollow), seen},
    };
    bool failed = false;
    std::vector<std::function<bool()>> steps = {
        [] { return Active<TVexaPrintForm>(); },
        onscreen::TabInto([window] { return window()->MarginEdits[msBottom]; }, failed),
    };
    for (auto& step : onscreen::ScriptSteps(script, failed))
        steps.push_back(std::move(step));
    steps.push_back([window] {
        onscreen::KeepScreenshot("druckfenster formatieren");
        onscreen::PressKey("Escape");
        return true;
    });
    EXPECT_TRUE(onscreen::RunScript([&] { Form->PrintPictureClick(nullptr); }, std::move(steps), failed));
    Printer()->OutputFileName.clear();
}

} // namespace
