// The picture editor "Bild bearbeiten", opened with Ctrl+B on a picture of
// the main window's list and used with the real pointer and keyboard:
// "Speichern unter..." writes the format of the type of files the file
// window ends with (left as offered, chosen with the keys or with a click),
// after that format's dialog; a frame dragged with the mouse starts where
// the button went down, and a crop or a turn forgets it; the entries of the
// turn menu, which the editor draws itself, answer their access letters.

#include "tests/editor/onscreen/MainWindowOnscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/controls/KsMenus.h"
#include "editor/tools/VexaPaint.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/editor/onscreen/UserScript.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using onscreen::Holds;
using onscreen::TUserStep;
using Clock = std::chrono::steady_clock;

// The types of files of the save window, in its order.
const std::vector<std::string> SaveTypes = {"Bitmap (*.BMP)", "Jpeg (*.JPG)", "TrueVision Targa (*.TGA)"};

TVexaPaintForm* Editor() { return dynamic_cast<TVexaPaintForm*>(Screen->ActiveForm()); }

bool EditorActive() { return Editor() && Editor()->Active(); }

// The program's modal window above the editor that has the keyboard, by
// its caption; empty when there is none.
std::string ActiveDialog()
{
    TCustomForm* form = Screen->ActiveForm();
    return form && form->Active() && form->Modal() && !Editor() ? form->Caption() : std::string();
}

// The format of a file by its first bytes: "BMP", "JPEG", "TGA" (a
// true-colour Targa, raw or run-length); "?" for anything else.
std::string FormatOf(const fs::path& file)
{
    std::array<unsigned char, 18> head{};
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(head.data()), head.size());
    if (head[0] == 'B' && head[1] == 'M')
        return "BMP";
    if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return "JPEG";
    if (head[1] == 0 && (head[2] == 2 || head[2] == 10) && (head[16] == 24 || head[16] == 32))
        return "TGA";
    return "?";
}

std::set<std::string> FilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A step that strikes a key every two seconds until done() holds, as a
// user strikes it again whose key did not arrive; a minute without it
// fails the script.
std::function<bool()> StrikeUntil(const std::string& does, std::function<void()> strike, std::function<bool()> done,
                                  bool& failed)
{
    return [=, &failed, began = Clock::time_point{}, struck = Clock::time_point{}]() mutable {
        if (failed || done())
            return true;
        const auto now = Clock::now();
        if (began == Clock::time_point{})
            began = now;
        if (now - began > std::chrono::minutes(1)) {
            ADD_FAILURE() << does << ": not done within a minute";
            failed = true;
            return true;
        }
        if (now - struck > std::chrono::seconds(2)) {
            strike();
            struck = now;
        }
        return false;
    };
}

class PictureEditorOnscreen : public MainWindowOnscreen {
protected:
    // A picture of 64 x 48 pixels in the format of the name's extension, red
    // at the top and blue at the bottom, in the list and chosen there.
    fs::path AddPicture(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        const testproc::TRun made = testproc::Run({"convert", "-size", "64x48", "gradient:red-blue", file.string()});
        EXPECT_TRUE(made.Succeeded()) << made.Errors;
        Form->AddPictureFiles({file.string()}, false);
        SelectOnly(Form->PicCount() - 1);
        return file;
    }

    // Ctrl+B in the main window, once it has the keyboard again, opens the
    // editor on the chosen picture.
    std::function<bool()> OpenTheEditor(bool& failed)
    {
        return StrikeUntil(
            "Strg+B",
            [this] {
                if (Form->Active())
                    onscreen::PressKey("b", true);
            },
            EditorActive, failed);
    }
};

// How the type of files is chosen in the save window.
enum class TChoosing { Offered, Keys, Click };

// "Speichern unter..." writes what the type of files chosen in the file
// window says, whatever name was typed: the name takes that type's
// extension, and JPEG and Targa ask their settings first. The window is
// given its types with the details hidden, so the toolkit names the chosen
// one by its description alone; a JPEG chosen that way was written as a
// BMP without the JPEG dialog.
TEST_F(PictureEditorOnscreen, SaveAsWritesTheFormatOfTheChosenTypeOfFiles)
{
    const std::string jpegDialog = "JPEG-Kompression";
    const std::string targaDialog = "Kompressionseinstellungen für TGA (Targa)";
    const struct {
        const char* Picture; // its format by its extension
        TChoosing How;
        const char* Type; // the type of files the window ends with
        const char* Typed;
        const char* Written;
        const char* Format;
        std::string Dialog; // asked before writing; empty: none
    } rows[] = {
        {"Bild.jpg", TChoosing::Offered, "Jpeg (*.JPG)", "neu.jpg", "neu.jpg", "JPEG", jpegDialog},
        {"Bild.jpg", TChoosing::Keys, "Bitmap (*.BMP)", "neu.bmp", "neu.bmp", "BMP", ""},
        {"Bild.jpg", TChoosing::Click, "TrueVision Targa (*.TGA)", "neu", "neu.tga", "TGA", targaDialog},
        {"Bild.bmp", TChoosing::Offered, "Bitmap (*.BMP)", "neu.jpg", "neu.bmp", "BMP", ""},
        {"Bild.bmp", TChoosing::Keys, "Jpeg (*.JPG)", "neu.jpeg", "neu.jpeg", "JPEG", jpegDialog},
        {"Bild.bmp", TChoosing::Click, "TrueVision Targa (*.TGA)", "neu.tga", "neu.tga", "TGA", targaDialog},
        {"Bild.tga", TChoosing::Offered, "TrueVision Targa (*.TGA)", "neu.tga", "neu.tga", "TGA", targaDialog},
        {"Bild.tga", TChoosing::Keys, "Jpeg (*.JPG)", "neu.bmp", "neu.jpg", "JPEG", jpegDialog},
        {"Bild.tga", TChoosing::Click, "Bitmap (*.BMP)", "neu", "neu.bmp", "BMP", ""},
    };
    int number = 0;
    for (const auto& row : rows) {
        const std::string shot = "speichern-" + std::to_string(++number);
        SCOPED_TRACE(shot + ": " + row.Picture + ", " + row.Type + ", \"" + row.Typed + "\"");
        const fs::path folder = folder_ / std::to_string(number);
        const fs::path picture = AddPicture(folder / row.Picture);
        const std::string extension = picture.extension().string();
        const std::string offeredType = SaveTypes[extension == ".jpg" ? 1 : extension == ".tga" ? 2 : 0];
        const auto typeIndex = [](const std::string& type) {
            return std::find(SaveTypes.begin(), SaveTypes.end(), type) - SaveTypes.begin();
        };
        TPoint cell;
        std::string asked;
        bool failed = false;

        const std::vector<TUserStep> opening = {
            {"Klick auf \"Speichern unter...\"", [] { onscreen::Click(onscreen::CentreOf(Editor()->SaveAsButton)); },
             [&] {
                 const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
                 return shown.Shown && shown.HasKeys && shown.Title == "Bild speichern" &&
                     Holds(shown.Chosen, offeredType);
             },
             [] { return "file window: \"" + ui::test::ShownToolkitDialog().Title + "\""; }},
        };
        std::vector<std::function<bool()>> steps = {OpenTheEditor(failed)};
        for (auto& step : onscreen::ScriptSteps(opening, failed))
            steps.push_back(std::move(step));
        const std::vector<TUserStep> clicking = {
            {"Klick auf \"Dateien des Typs\"",
             [&] {
                 TPoint choice;
                 if (ui::test::FindToolkitDialogChoice(row.Type, choice))
                     onscreen::Click(choice);
             },
             [&] { return ui::test::FindToolkitDialogCell(row.Type, cell); },
             [] { return std::string("the types did not drop down"); }},
            {std::string("Klick auf ") + row.Type, [&] { onscreen::Click(cell); },
             [&] { return Holds(ui::test::ShownToolkitDialog().Chosen, row.Type); },
             [] { return std::string("the type was not taken"); }},
        };
        if (row.How == TChoosing::Click)
            for (auto& step : onscreen::ScriptSteps(clicking, failed))
                steps.push_back(std::move(step));
        if (row.How == TChoosing::Keys) {
            // Tab to "Dateien des Typs", then the arrows to the type.
            steps.push_back(StrikeUntil(
                "Tab", [] { onscreen::PressKey("Tab"); },
                [] {
                    const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
                    return shown.Focus == ui::test::TDialogFocus::Choice && Holds(SaveTypes, shown.FocusedChoice);
                },
                failed));
            steps.push_back(StrikeUntil(
                "Pfeiltasten",
                [&] {
                    const std::string focused = ui::test::ShownToolkitDialog().FocusedChoice;
                    onscreen::PressKey(typeIndex(focused) < typeIndex(row.Type) ? "Down" : "Up");
                },
                [&] { return ui::test::ShownToolkitDialog().FocusedChoice == row.Type; }, failed));
        }
        const std::vector<TUserStep> naming = {
            {"Alt+N", [] { onscreen::PressWithAlt("n"); },
             [] { return ui::test::ShownToolkitDialog().Focus == ui::test::TDialogFocus::Edit; },
             [] { return std::string("the name field has no focus"); }},
            {std::string("\"") + row.Typed + "\" getippt", [&] { onscreen::TypeText(row.Typed); },
             [&] {
                 const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
                 return Holds(shown.Edits, row.Typed) && Holds(shown.Chosen, row.Type);
             },
             [] {
                 const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
                 return "name: " + (shown.Edits.empty() ? std::string() : shown.Edits.front());
             }},
        };
        for (auto& step : onscreen::ScriptSteps(naming, failed))
            steps.push_back(std::move(step));
        steps.push_back(onscreen::EnterUntilTheFileWindowGoes(row.Typed, shot + "-dateifenster"));
        // The editor is back once the file is written (or it has waited
        // long enough for a file that does not come); a format's dialog
        // before that is answered with Enter (OK).
        steps.push_back([&, began = Clock::time_point{}, pressed = Clock::time_point{}]() mutable {
            const auto now = Clock::now();
            if (began == Clock::time_point{})
                began = now;
            if (const std::string dialog = ActiveDialog(); !dialog.empty() && now - pressed > std::chrono::seconds(3)) {
                if (asked.empty())
                    onscreen::KeepScreenshot(shot + "-format");
                asked = dialog;
                onscreen::PressKey("Return");
                pressed = now;
            }
            if (!EditorActive() || (!fs::exists(folder / row.Written) && now - began < std::chrono::seconds(20)))
                return false;
            onscreen::KeepScreenshot(shot + "-gespeichert");
            return true;
        });
        EXPECT_TRUE(onscreen::RunScript(nullptr, std::move(steps), failed));

        EXPECT_EQ(asked, row.Dialog);
        EXPECT_EQ(FilesIn(folder), (std::set<std::string>{row.Picture, row.Written}));
        EXPECT_EQ(FormatOf(folder / row.Written), row.Format);
    }
}

// The frame of a selection begins where the left button went down, not
// where the pointer was first seen moving with it held; a crop and a turn
// move the pixels it marked, and drop it with its figures.
TEST_F(PictureEditorOnscreen, TheFrameStartsWhereTheButtonWentDownAndCropsAndTurnsForgetIt)
{
    AddPicture(folder_ / "Bild.bmp");
    bool failed = false;
    auto at = [](int x, int y) { return onscreen::ScreenPointOf(Editor()->PaintBox, {x, y}); };
    auto status = [] { return Editor()->StatusBar->Panels(0).Text; };
    auto seen = [&] {
        const TRect s = Editor()->PictureSelection();
        TBitmap& bitmap = Editor()->Picture().Bitmap();
        return std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height()) + ", selection (" +
            std::to_string(s.Left) + ", " + std::to_string(s.Top) + ", " + std::to_string(s.Right) + ", " +
            std::to_string(s.Bottom) + "), status \"" + status() + "\"";
    };
    auto forgotten = [&](int width, int height) {
        TBitmap& bitmap = Editor()->Picture().Bitmap();
        return bitmap.Width() == width && bitmap.Height() == height && Editor()->SelectionState() == ssNone &&
            status().empty();
    };
    const std::vector<TUserStep> script = {
        {"Rahmen von (10, 8) über (14, 11) nach (40, 30) gezogen",
         [&] {
             onscreen::Drag({at(10, 8), at(14, 11), at(40, 30)});
         },
         [&] {
             return Editor()->SelectionState() == ssMarked && Editor()->PictureSelection() == Rect(10, 8, 40, 30) &&
                 status() == "(X: 10, Y: 8) -> (X: 40, Y: 30) (30x22)";
         },
         seen},
        {"Klick auf \"Zuschneiden\"",
         [] {
             onscreen::KeepScreenshot("rahmen-gezogen");
             onscreen::Click(onscreen::CentreOf(Editor()->CropButton));
         },
         [&] { return forgotten(30, 22); }, seen},
        {"Rahmen von (2, 3) nach (20, 12) gezogen",
         [&] {
             onscreen::Drag({at(2, 3), at(5, 5), at(20, 12)});
         },
         [&] { return status() == "(X: 2, Y: 3) -> (X: 20, Y: 12) (18x9)"; }, seen},
        {"Klick auf \"Drehen/Spiegeln\"", [] { onscreen::Click(onscreen::CentreOf(Editor()->TurnButton)); },
         [] { return ui::test::PopupShown(*Editor()->Menus[vmTurn]); }, [] { return std::string("no menu"); }},
        // "Drehen Rechts - 90°", the third entry.
        {"Pfeil ab dreimal, Enter",
         [] {
             for (const char* key : {"Down", "Down", "Down", "Return"})
                 onscreen::PressKey(key);
         },
         [&] { return forgotten(22, 30); }, seen},
    };
    std::vector<std::function<bool()>> steps = {OpenTheEditor(failed)};
    for (auto& step : onscreen::ScriptSteps(script, failed))
        steps.push_back(std::move(step));
    steps.push_back([] {
        onscreen::KeepScreenshot("rahmen-gedreht");
        return true;
    });
    EXPECT_TRUE(onscreen::RunScript(nullptr, std::move(steps), failed));
}

// "Drehen/Spiegeln" opened with a click and with the keys: the letter an
// entry underlines chooses it, as in the menus the toolkit draws.
TEST_F(PictureEditorOnscreen, TheTurnMenuAnswersItsAccessLetters)
{
    AddPicture(folder_ / "Bild.bmp");
    bool failed = false;
    // The picture's size, and whether its top left pixel is red or blue.
    auto seen = [] {
        TBitmap& bitmap = Editor()->Picture().Bitmap();
        const std::uint8_t* pixel = bitmap.ScanLine(0); // blue, green, red
        return std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height()) +
            (pixel[2] > pixel[0] ? ", red" : ", blue");
    };
    const std::vector<TUserStep> byClick = {
        {"Klick auf \"Drehen/Spiegeln\"", [] { onscreen::Click(onscreen::CentreOf(Editor()->TurnButton)); },
         [] { return ui::test::PopupShown(*Editor()->Menus[vmTurn]); }, [] { return std::string("no menu"); }},
        // "Drehen Rechts - &90°": the blue bottom row turns to the left edge.
        {"9", [] { onscreen::TypeText("9"); }, [&] { return seen() == "48 x 64, blue"; }, seen},
    };
    std::vector<std::function<bool()>> steps = {OpenTheEditor(failed)};
    for (auto& step : onscreen::ScriptSteps(byClick, failed))
        steps.push_back(std::move(step));
    steps.push_back(onscreen::TabInto([] { return Editor()->TurnButton; }, failed));
    const std::vector<TUserStep> byKeys = {
        {"Leertaste", [] { onscreen::PressKey("space"); },
         [] { return ui::test::PopupShown(*Editor()->Menus[vmTurn]); }, [] { return std::string("no menu"); }},
        // "Drehen Rechts - &270°" turns it back.
        {"2", [] { onscreen::TypeText("2"); }, [&] { return seen() == "64 x 48, red"; }, seen},
        {"Leertaste", [] { onscreen::PressKey("space"); },
         [] { return ui::test::PopupShown(*Editor()->Menus[vmTurn]); }, [] { return std::string("no menu"); }},
        // "&Horizontal Spiegeln": the rows swap, blue comes to the top.
        {"h", [] { onscreen::TypeText("h"); }, [&] { return seen() == "64 x 48, blue"; }, seen},
        // As a fast typist: the letter comes before the menu is up, and is
        // still the menu's.
        {"Leertaste, h (10 ms)",
         [] {
             onscreen::PressKeysQuickly({"space", "h"});
         },
         [&] { return seen() == "64 x 48, red"; }, seen},
    };
    for (auto& step : onscreen::ScriptSteps(byKeys, failed))
        steps.push_back(std::move(step));
    EXPECT_TRUE(onscreen::RunScript(nullptr, std::move(steps), failed));
}

} // namespace
