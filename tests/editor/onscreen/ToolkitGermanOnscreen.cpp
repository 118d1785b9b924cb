// The toolkit's own windows speak German for a user who chose no language
// (LANG=C): the file, folder, colour and font windows (with the sizes and
// dates of their lists) and the key names in the main window's menus. The file window shows each filter by its
// description alone and its columns whole.

#include "tests/editor/onscreen/Onscreen.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/time.h>
#include <unistd.h>

#include "editor/app/Config.h"
#include "editor/controls/DYK.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TestDriver.h"

namespace {

namespace fs = std::filesystem;
using onscreen::Holds;

// The texts of the toolkit's dialog as soon as check finds them complete;
// the dialog is closed then.
ui::test::TShownDialog ReadToolkitDialog(const std::function<void()>& open,
                                         const std::function<bool(const ui::test::TShownDialog&)>& complete)
{
    // The watcher is registered before open() so it is in place when the dialog appears. read is
    // filled only if the watcher ran before open() returned; otherwise it keeps its default with
    // Shown false, which every caller's ASSERT on Shown catches.
    ui::test::TShownDialog read;
    int waited = 0;
    int settled = 0;
    ui::test::WatchToolkitDialog([&] {
        const ui::test::TShownDialog shown = ui::test::ShownToolkitDialog();
        // waited counts every poll, whether or not the dialog is shown. After 101 polls without a
        // dialog the watcher gives up and read stays empty.
        if (!shown.Shown)
            return ++waited > 100;
        // Complete for half a second: the window has painted by then.
        settled = complete(shown) ? settled + 1 : 0;
        // A poll where complete fails resets settled to 0, so five polls in a row must pass. For
        // example, passing on polls 3 to 7 reads on poll 7. Once waited reaches 100, the dialog is
        // read as it stands, complete or not, so the test's expectations report what it actually
        // showed.
        if (settled < 5 && ++waited < 100)
            return false;
        read = shown;
        // The screenshot is named after the dialog's title, or "dialog" if the title is empty.
        onscreen::KeepScreenshot(shown.Title.empty() ? "dialog" : shown.Title);
        // Cancelling closes the dialog, which lets the blocking open() return to the caller.
        ui::test::CancelToolkitDialog();
        return true;
    });
    open();
    return read;
}

// Each test is skipped when the screen tools are missing and otherwise initializes the Application
// first.
class ToolkitGerman : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onscreen::Available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        Application->Initialize();
    }
};

TEST_F(ToolkitGerman, TheFileWindowSpeaksGermanShowsFilterDescriptionsAndWholeColumns)
{
    // The process id in the folder name keeps parallel runs from sharing files.
    const fs::path folder = fs::temp_directory_path() / ("vistelo_dateien_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Sizes whose figures need the width of their column.
    for (const auto& [name, bytes] : {std::pair<const char*, std::size_t>{"Urlaub.vsf", 791552},
                                      {"Garten.vsf", 12},
                                      {"Familie mit langem Namen.vsf", 5400000}})
        std::ofstream(folder / name) << std::string(bytes, 'x');

    // The dialog is only configured here; it is executed inside ReadToolkitDialog.
    TOpenDialog dialog(nullptr);
    dialog.Title = "Vistelo laden";
    dialog.Filter = "Vistelo-Dateien (*.vsf)|*.vsf|Alle Dateien|*.*";
    dialog.InitialDir = folder.string();
    // Complete once the folder's files are listed (they load in the
    // background).
    const ui::test::TShownDialog shown = ReadToolkitDialog([&] { dialog.Execute(); },
                                                           [](const auto& d) {
                                                               // Both names must be listed, because the long one is
                                                               // the name most likely to be shortened in its
                                                               // column.
                                                               return Holds(d.ListedCells, "Urlaub.vsf") &&
                                                                   Holds(d.ListedCells, "Familie mit langem Namen.vsf");
                                                           });
    ASSERT_TRUE(shown.Shown) << "no file window";
    EXPECT_EQ(shown.Title, "Vistelo laden");
    // Each German caption must be present and its English counterpart absent.
    for (const char* german : {"Suchen in:", "Datei&name:", "Dateien des Typs:", "&Öffnen", "Abbrechen"})
        EXPECT_TRUE(Holds(shown.Texts, german)) << german;
    for (const char* english : {"Look in:", "File &name:", "Files of type:", "&Open", "Cancel"})
        EXPECT_FALSE(Holds(shown.Texts, english)) << english;
    EXPECT_TRUE(Holds(shown.Texts, "Vistelo-Dateien (*.vsf)"));
    EXPECT_TRUE(Holds(shown.Texts, "Alle Dateien"));
    // The description already ends in "(*.vsf)"; a pattern added to it would show the text twice.
    for (const std::string& text : shown.Texts)
        EXPECT_EQ(text.find("(*.vsf) (*.vsf)"), std::string::npos) << text;
    // Without the listed file, the cut-cell check below would pass on an empty list.
    ASSERT_TRUE(Holds(shown.ListedCells, "Urlaub.vsf")) << "the folder's files are not listed";
    EXPECT_TRUE(Holds(shown.Texts, "Größe")) << "the columns have German titles";
    // A long name may be shortened in its column; sizes, types and dates never.
    for (const std::string& cut : shown.CutCells)
        EXPECT_EQ(cut.rfind(".vsf"), cut.size() - 4) << "cut: " << cut;
    fs::remove_all(folder);
}

// Sets a file's (or folder's) time of last change to a local time.
void SetLastChange(const fs::path& file, int year, int month, int day, int hour, int minute)
{
    // mktime wants the year minus 1900 and a zero-based month, so 2024-03-05 becomes tm_year 124
    // and tm_mon 2. tm_isdst -1 lets it decide on daylight saving itself.
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    const timeval when{std::mktime(&local), 0};
    // utimes takes the access time and the modification time; both are set to the same moment.
    const timeval both[2] = {when, when};
    ASSERT_EQ(::utimes(file.c_str(), both), 0) << file;
}

TEST_F(ToolkitGerman, TheFileAndFolderListsWriteSizesAndDatesInGerman)
{
    const fs::path folder = fs::temp_directory_path() / ("vistelo_groessen_" + std::to_string(::getpid()));
    fs::create_directories(folder / "Ausflug");
    // Both files get 5 March 2024, 14:07, and the subfolder gets 28 November 2023, 09:30, so each
    // date can be looked for in German day.month.year form.
    for (const auto& [name, bytes] : {std::pair<const char*, std::size_t>{"Garten.vsf", 12}, {"Urlaub.vsf", 791552}}) {
        std::ofstream(folder / name) << std::string(bytes, 'x');
        SetLastChange(folder / name, 2024, 3, 5, 14, 7);
    }
    SetLastChange(folder / "Ausflug", 2023, 11, 28, 9, 30);

    TOpenDialog dialog(nullptr);
    dialog.Title = "Vistelo laden";
    dialog.Filter = "Vistelo-Dateien (*.vsf)|*.vsf";
    dialog.InitialDir = folder.string();
    const ui::test::TShownDialog files = ReadToolkitDialog(
        [&] { dialog.Execute(); }, [](const auto& d) { return Holds(d.ListedCells, "Urlaub.vsf"); });
    ASSERT_TRUE(files.Shown) << "no file window";
    // 791552 bytes is 773 × 1024, so the German form is "773,00 KiB" with a decimal comma; 12
    // bytes stays in "Bytes".
    for (const char* german : {"12 Bytes", "773,00 KiB", "05.03.24 14:07", "28.11.23 09:30"})
        EXPECT_TRUE(Holds(files.ListedCells, german)) << german;

    std::string chosen = folder.string();
    const ui::test::TShownDialog folders = ReadToolkitDialog(
        [&] { ui::SelectDirectory(chosen, {}); }, [](const auto& d) { return Holds(d.ListedCells, "Ausflug"); });
    ASSERT_TRUE(folders.Shown) << "no folder window";
    EXPECT_TRUE(Holds(folders.ListedCells, "28.11.23 09:30"));

    // Nothing in the desktop's language (English under LANG=C).
    for (const auto* shown : {&files, &folders})
        for (const std::string& cell : shown->ListedCells)
            for (const char* english : {"bytes", "Mar", "Nov", "2024", "2023", "773.00"})
                EXPECT_EQ(cell.find(english), std::string::npos) << cell;
    fs::remove_all(folder);
}

TEST_F(ToolkitGerman, TheFolderColourAndFontWindowsSpeakGerman)
{
    std::string folder = fs::temp_directory_path().string();
    // With a condition that always holds, the window is read after five polls once it shows.
    const ui::test::TShownDialog folders = ReadToolkitDialog([&] { ui::SelectDirectory(folder, {}); },
                                                             [](const auto&) { return true; });
    ASSERT_TRUE(folders.Shown);
    EXPECT_TRUE(Holds(folders.Texts, "Abbrechen"));
    EXPECT_FALSE(Holds(folders.Texts, "Cancel"));
    EXPECT_FALSE(Holds(folders.Texts, "Look in:"));

    TColorDialog colours(nullptr);
    // The colour window's captions are checked directly, with no list to wait for.
    const ui::test::TShownDialog colour = ReadToolkitDialog([&] { colours.Execute(); },
                                                            [](const auto&) { return true; });
    ASSERT_TRUE(colour.Shown);
    EXPECT_TRUE(Holds(colour.Texts, "Grundfar&ben"));
    EXPECT_FALSE(Holds(colour.Texts, "&Basic colors"));
    EXPECT_TRUE(Holds(colour.Texts, "Abbrechen"));

    TFontDialog fonts(nullptr);
    const ui::test::TShownDialog font = ReadToolkitDialog([&] { fonts.Execute(); }, [](const auto&) { return true; });
    ASSERT_TRUE(font.Shown);
    EXPECT_TRUE(Holds(font.Texts, "&Schriftart"));
    EXPECT_FALSE(Holds(font.Texts, "&Font"));
}

TEST_F(ToolkitGerman, MenusNameTheKeysInGerman)
{
    // The main window is created without an owner, so the test deletes it at the end.
    auto* form = new TAAForm(nullptr);
    form->DidYouKnow->ShowTip = false;
    form->Show();
    // Keys are sent only once the window is active, so they reach it and not another window.
    ASSERT_TRUE(onscreen::RunUntil([&] { return form->Active(); }));
    std::vector<std::string> shortcuts;
    for (std::size_t entry = 0; entry < ui::test::MenuBarEntries(*form->MainMenu).size(); ++entry) {
        // Opened as the user opens it (it is filled then), read, and closed.
        ui::test::OpenMenuBarEntry(*form->MainMenu, static_cast<int>(entry));
        // Waits up to 5000 for the drop-down to fill; the result is ignored, so an entry that
        // stays empty just adds no shortcuts.
        onscreen::RunUntil([&] { return !ui::test::MenuBarDropDown(*form->MainMenu, static_cast<int>(entry)).empty(); },
                           5000);
        for (const ui::test::TShownEntry& item : ui::test::MenuBarDropDown(*form->MainMenu, static_cast<int>(entry)))
            if (!item.ShortCut.empty())
                shortcuts.push_back(item.ShortCut);
        // Only the first menu's drop-down is kept as a screenshot.
        if (entry == 0)
            onscreen::KeepScreenshot("menue-datei");
        onscreen::PressKey("Escape");
        // The condition never holds, so this simply lets events run for 100 before the next entry
        // opens.
        onscreen::RunUntil([] { return false; }, 100);
    }
    ASSERT_FALSE(shortcuts.empty());
    // Shortcuts with German modifier names are expected to appear somewhere among all the menus.
    for (const char* german : {"Strg+S", "Strg+O", "Alt+F4"})
        EXPECT_TRUE(Holds(shortcuts, german)) << german;
    // No shortcut may keep an English modifier or key name.
    for (const std::string& text : shortcuts)
        EXPECT_TRUE(text.find("Ctrl") == std::string::npos && text.find("Shift") == std::string::npos &&
                    text.find("Del") == std::string::npos)
            << text;
    delete form;
}

} // namespace
