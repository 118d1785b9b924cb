// The toolkit's file and font windows driven with the keyboard, as a user
// drives them: names typed in quotes all arrive, a folder's name with a '"'
// typed is that folder, the question before a file is replaced keeps it and
// goes back to the save window, and the font window keeps a stored font's
// name unless the user picks another.

#include "tests/editor/onscreen/Onscreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TestDriver.h"

namespace {

namespace fs = std::filesystem;
using onscreen::Holds;

// Whether the toolkit's window shown now shows the text and has the
// keyboard, so that a key pressed next reaches it and is not lost.
bool Shows(const std::string& text)
{
    const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
    return shown.Shown && shown.HasKeys && Holds(shown.Texts, text);
}

// Whether the toolkit's window shown now lists the entry and has the
// keyboard.
bool Lists(const std::string& entry)
{
    const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
    return shown.Shown && shown.HasKeys && Holds(shown.ListedCells, entry);
}

class FileWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onscreen::Available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        Application->Initialize();
        folder_ = fs::temp_directory_path() / ("vistelo_fenster_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Make(const std::string& name)
    {
        std::ofstream(folder_ / name) << "x";
        return (folder_ / name).string();
    }

    fs::path folder_;
};

TEST_F(FileWindows, NamesTypedInQuotesAllArrive)
{
    for (const char* name : {"IMG_0013.jpg", "IMG_0014.jpg", "IMG_0015.jpg", "IMG_0016.jpg", "IMG_0017.jpg"})
        Make(name);
    TOpenDialog dialog(nullptr);
    dialog.Title = "Bilder zur Bilderliste hinzufügen";
    dialog.Options.Include(ofAllowMultiSelect);
    dialog.InitialDir = folder_.string();
    const std::string typed = "\"IMG_0013.jpg\" \"IMG_0015.jpg\" \"IMG_0017.jpg\"";
    onscreen::TSteps steps({
        [] { return Lists("IMG_0017.jpg"); },
        [&] {
            onscreen::TypeText(typed);
            return true;
        },
        [&] { return Holds(ui::test::ShownToolkitDialog().Edits, typed); },
        [] {
            onscreen::KeepScreenshot("getippte-namen");
            onscreen::PressKey("Return");
            return true;
        },
    });
    const bool chosen = dialog.Execute();
    EXPECT_TRUE(steps.Finished());
    ASSERT_TRUE(chosen);
    std::vector<std::string> files;
    for (int i = 0; i < dialog.Files().Count(); ++i)
        files.push_back(rtl::ExtractFileName(dialog.Files().Strings(i)));
    EXPECT_EQ(files, (std::vector<std::string>{"IMG_0013.jpg", "IMG_0015.jpg", "IMG_0017.jpg"}));
}

// A folder whose name holds a '"' is that folder when the name is typed:
// a file window opens it, the folder window chooses it.
TEST_F(FileWindows, AFolderNameWithQuotesTypedIsThatFolder)
{
    const std::string name = "Ordner \"Juni\"";
    fs::create_directories(folder_ / name);
    std::ofstream(folder_ / name / "Bild.jpg") << "x";
    TOpenDialog pictures(nullptr);
    pictures.Title = "Bilder zur Bilderliste hinzufügen";
    pictures.Options.Include(ofAllowMultiSelect);
    pictures.InitialDir = folder_.string();
    std::chrono::steady_clock::time_point pressed{};
    onscreen::TSteps opening({
        [] { return Shows("Datei&name:"); },
        [&] {
            onscreen::TypeText(name);
            return true;
        },
        // Enter again while the name stays, as after an Enter the completion list took.
        [&] {
            const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
            if (shown.Shown && Holds(shown.Edits, name) &&
                std::chrono::steady_clock::now() - pressed > std::chrono::seconds(5)) {
                onscreen::PressKey("Return");
                pressed = std::chrono::steady_clock::now();
            }
            return shown.Shown && Holds(shown.ListedCells, "Bild.jpg");
        },
        [] {
            onscreen::TypeText("Bild.jpg");
            return true;
        },
        onscreen::EnterUntilTheFileWindowGoes("Bild.jpg", "ordner-geoeffnet"),
    });
    ASSERT_TRUE(pictures.Execute());
    EXPECT_TRUE(opening.RunToTheEnd());
    EXPECT_EQ(pictures.FileName, (folder_ / name / "Bild.jpg").string());

    std::string chosen = folder_.string();
    onscreen::TSteps choosing({
        [&] { return Lists(name); },
        [&] {
            onscreen::TypeText(name);
            return true;
        },
        onscreen::EnterUntilTheFileWindowGoes(name, "ordner-gewaehlt"),
    });
    ASSERT_TRUE(ui::SelectDirectory(chosen, {}));
    EXPECT_TRUE(choosing.RunToTheEnd());
    EXPECT_EQ(chosen, (folder_ / name).string());
}

// Enter and Escape on the question both keep the file and bring the save
// window back, with the name still in it.
TEST_F(FileWindows, TheQuestionBeforeReplacingAFileKeepsItAndGoesBackToTheSaveWindow)
{
    const std::string existing = Make("Urlaub.vsf");
    for (const char* answer : {"Return", "Escape"}) {
        SCOPED_TRACE(answer);
        TSaveDialog dialog(nullptr);
        dialog.Title = "Vistelo speichern";
        dialog.Filter = "Vistelo-Dateien (*.vsf)|*.vsf|Alle Dateien|*.*";
        dialog.Options.Include(ofOverwritePrompt);
        dialog.InitialDir = folder_.string();
        dialog.FileName = existing;
        bool askedAgain = false;
        onscreen::TSteps steps({
            [] { return Shows("Datei&name:"); },
            [] {
                onscreen::PressKey("Return");
                return true;
            },
            // With or without its access key.
            [] { return Shows("Nein") || Shows("&Nein"); },
            [answer] {
                onscreen::KeepScreenshot(std::string("ersetzen-") + answer);
                onscreen::PressKey(answer);
                return true;
            },
            [&] {
                const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
                askedAgain = shown.Shown && Holds(shown.Texts, "Datei&name:") && Holds(shown.Edits, "Urlaub.vsf");
                return askedAgain && shown.HasKeys;
            },
            [] {
                onscreen::PressKey("Escape");
                return true;
            },
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_TRUE(steps.Finished());
        EXPECT_TRUE(askedAgain) << "the save window came back with the name";
        EXPECT_EQ(dialog.FileName, existing);
    }
}

TEST_F(FileWindows, TheFontWindowKeepsAStoredFontsNameUnlessAnotherIsPicked)
{
    struct Case {
        const char* What;
        std::string Typed; // into the family's edit; empty: OK at once
        std::string Name;  // afterwards
    };
    const Case cases[] = {
        {"OK at once", "", "Arial"},
        {"another font picked", "DejaVu Serif", "DejaVu Serif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TFontDialog fonts(nullptr);
        fonts.Font().SetName("Arial");
        fonts.Font().SetSize(14);
        // On a busy machine a typed name has not always reached the family
        // list (the window still showed the old family a minute later). As a
        // user whose keys went astray would, the name is typed again after a
        // pause until the window shows it.
        std::chrono::steady_clock::time_point typedAt{};
        onscreen::TSteps steps({
            [] { return Shows("&Schriftart"); },
            [&] {
                if (c.Typed.empty() || Holds(ui::test::ShownToolkitDialog().Edits, c.Typed))
                    return true;
                if (std::chrono::steady_clock::now() - typedAt > std::chrono::seconds(5)) {
                    onscreen::TypeText(c.Typed);
                    typedAt = std::chrono::steady_clock::now();
                }
                return false;
            },
            [&] {
                onscreen::KeepScreenshot(std::string("schriftart-") + (c.Typed.empty() ? "ok" : "gewaehlt"));
                onscreen::PressKey("Return");
                return true;
            },
        });
        ASSERT_TRUE(fonts.Execute());
        EXPECT_TRUE(steps.Finished());
        EXPECT_EQ(fonts.Font().Name(), c.Name);
        EXPECT_EQ(fonts.Font().Size(), 14);
    }
}

} // namespace
