// A double click of the real mouse on an entry of each of the program's
// lists does what the list offers: the CD assistant's folder lists open the
// folder (so does Return), the song list of "Vistelo-Einstellungen" plays
// the song in the music window, "Quelle auswählen" chooses the source, the
// link collection opens the address, the search results close on the found
// picture, and the picture list and the catalog open the picture in its
// program.

#include "tests/editor/onscreen/MainWindowOnscreen.h"
#include "tests/editor/onscreen/OnscreenWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/CatalogUnit.h"
#include "editor/app/DiaOptionsDlg.h"
#include "editor/app/LinkDlg.h"
#include "editor/app/MarkListBox.h"
#include "editor/app/SearchResultsUnit.h"
#include "editor/app/SearchUnit.h"
#include "editor/controls/DirectoryListBox.h"
#include "editor/tools/CDAssistentUnit.h"
#include "editor/tools/MusicPreviewForm.h"
#include "editor/tools/TwainSourceForms.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/EditorScratch.h"
#include "tests/media/TestSounds.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The middle of a row of the list on the screen.
TPoint RowPoint(TCustomListBox* list, int row)
{
    const TRect rect = list->ItemRect(row);
    return onscreen::ScreenPointOf(list, {rect.Left + 20, (rect.Top + rect.Bottom) / 2});
}

// One list: how its window opens, what the user does on which entry, and
// what that brings about.
struct TListCase {
    std::string List;
    // Opens the window and returns once it is closed again (a modal window);
    // nullptr for a list of the main window.
    std::function<void()> Open;
    // Steps that make the window ready, each done when it returns true.
    std::vector<std::function<bool()>> Prepare;
    // The entry's point on the screen, once the user can reach it.
    std::function<std::optional<TPoint>()> Entry;
    // What the user does there: a double click unless given.
    std::function<void(TPoint)> Act;
    // True once the effect the user wants is there.
    std::function<bool()> Done;
    // Closes what is still open afterwards; may be empty.
    std::function<void()> Close;
};

class ListDoubleClicksOnscreen : public MainWindowOnscreen {
protected:
    // Runs the case's steps while its window shows; when they are over,
    // done or failed, every window still shown over the main window is
    // closed, so that nothing waits for a user.
    void Run(const TListCase& c)
    {
        SCOPED_TRACE(c.List);
        bool done = false;
        std::vector<std::function<bool()>> steps = c.Prepare;
        steps.push_back(ActStep(c, done));
        steps.push_back([&c] {
            if (c.Close)
                c.Close();
            return true;
        });
        onscreen::TSteps run(std::move(steps));
        TTimer guard(nullptr);
        guard.SetInterval(200);
        guard.OnTimer = [&](TObject*) {
            if (!run.Finished())
                return;
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (TCustomForm* form = Screen->Forms(i); form != Form && form->Showing())
                    form->ModalResult = mrCancel;
        };
        guard.SetEnabled(true);
        if (c.Open)
            c.Open();
        // A window that the effect closes ends its loop before the step sees it.
        onscreen::RunUntil([&] { return run.Finished(); }, 120000);
        EXPECT_TRUE(done) << "nothing came of the user's action";
    }

    // The user's action on the entry once it stands still on the screen,
    // done when its effect is there; again (as a user tries again) while
    // the effect has not come within ten seconds: a machine that stalls
    // between the two clicks makes them two single clicks.
    static std::function<bool()> ActStep(const TListCase& c, bool& done)
    {
        struct TState {
            std::optional<TPoint> last;
            int stillTicks = 0;
            std::optional<Clock::time_point> actedAt;
        };
        return [&c, &done, state = TState{}]() mutable {
            if (state.actedAt && c.Done()) {
                onscreen::KeepScreenshot("doppelklick " + c.List);
                return done = true;
            }
            if (state.actedAt && Clock::now() - *state.actedAt < std::chrono::seconds(10))
                return false;
            const std::optional<TPoint> entry = c.Entry();
            const bool still = entry && state.last && entry->X == state.last->X && entry->Y == state.last->Y;
            state.stillTicks = still ? state.stillTicks + 1 : 0;
            state.last = entry;
            if (state.stillTicks < 4)
                return false;
            if (c.Act)
                c.Act(*entry);
            else
                onscreen::DoubleClick(*entry);
            state.actedAt = Clock::now();
            return false;
        };
    }

    // Whether a file or address whose name ends so was opened.
    bool WasOpened(const std::string& end) const
    {
        return std::any_of(scratch.Launches.begin(), scratch.Launches.end(), [&](const ui::TLaunch& launch) {
            const std::string& what = launch.Arguments.empty() ? std::string() : launch.Arguments.back();
            return what.size() >= end.size() && what.compare(what.size() - end.size(), end.size(), end) == 0;
        });
    }

    EditorScratch scratch;
};

TEST_F(ListDoubleClicksOnscreen, ADoubleClickOnAnEntryDoesWhatTheListOffers)
{
    AddPictures(4);
    // Only a file that is there is handed to its program.
    for (int i = 1; i <= 4; ++i)
        std::ofstream(folder_ / ("Bild" + std::to_string(i) + ".jpg")) << "Bild";
    Form->GetPicInfoObject(1)->Keywords = "Strand";
    Form->GetPicInfoObject(3)->Keywords = "Strand";
    const fs::path target = folder_ / "ziel";
    fs::create_directories(target / "alpha");
    fs::create_directories(target / "gamma" / "delta");
    const std::string song = scratch.Path("Lied.wav");
    testsounds::WriteFile(song, testsounds::Pcm16Wav(8000, 1, testsounds::Sine(8000, 3000)));
    Form->Document->PlayMusic = true;
    Form->Document->MusicFileNames = song + "\r\n";
    // The link file is 8-bit text: "\xE4" is its "ä".
    std::ofstream(scratch.Path("murls.dat")) << "Lieder|https://lieder.example/|Kl\xE4nge|https://klaenge.example/";

    TCDAssistentDlg* assistant = nullptr;
    TDiaOptionsDlg* options = nullptr;
    TLinkForm* links = nullptr;
    TCatalogForm* catalog = nullptr;
    std::string source;
    bool sourceChosen = false;

    // The CD assistant on a folder page, its list in the target folder; the
    // second sub-folder ("gamma") is two rows below the current folder's.
    // Opened, it is the list's current folder, and selected.
    auto folderCase = [&](const std::string& name, TRadioButton* TCDAssistentDlg::*choice, const std::string& page,
                          TDirectoryListBox* TCDAssistentDlg::*list, std::function<void(TPoint)> act) {
        return TListCase{
            name,
            [&] { Form->CDAssistentClick(nullptr); },
            {[&assistant, choice, page, list, target] {
                assistant = onscreen::ActiveWindowOf<TCDAssistentDlg>();
                if (!assistant)
                    return false;
                (assistant->*choice)->SetChecked(true);
                assistant->ShowPage(page);
                (assistant->*list)->SetDirectory(target.string());
                return true;
            }},
            [&assistant, list]() -> std::optional<TPoint> {
                TDirectoryListBox* folders = assistant->*list;
                if (!folders->Showing() || !assistant->Active())
                    return std::nullopt;
                return RowPoint(folders, folders->ItemIndex() + 2);
            },
            std::move(act),
            [&assistant, list, target] {
                TDirectoryListBox* folders = assistant->*list;
                return folders->Directory() == (target / "gamma").string() &&
                    folders->GetItemPath(folders->ItemIndex()) == folders->Directory();
            },
            [&assistant] { assistant->ModalResult = mrCancel; },
        };
    };
    auto clickAndReturn = [](TPoint entry) {
        onscreen::Click(entry);
        onscreen::PressKey("Return");
    };

    const std::vector<TListCase> cases = {
        folderCase("Ordnerliste \"auf CD brennen\"", &TCDAssistentDlg::CDBurnCheck, "BurnCDChooseDirPage",
                   &TCDAssistentDlg::CDDirListBox, nullptr),
        folderCase("Ordnerliste \"nur die Bilder kopieren\"", &TCDAssistentDlg::CopyPicturesCheck,
                   "CopyPicturesChooseDirPage", &TCDAssistentDlg::DirectoryListBox2, nullptr),
        folderCase("Ordnerliste \"auf CD brennen\", Return", &TCDAssistentDlg::CDBurnCheck, "BurnCDChooseDirPage",
                   &TCDAssistentDlg::CDDirListBox, clickAndReturn),
        {
            "Lieder in \"Vistelo-Einstellungen\"",
            [&] { Form->DiaOptionsClick(nullptr); },
            {[&] { return (options = onscreen::ActiveWindowOf<TDiaOptionsDlg>()) != nullptr; }},
            [&]() -> std::optional<TPoint> {
                if (!options->MusicFileNamesListBox->Showing())
                    return std::nullopt;
                return RowPoint(options->MusicFileNamesListBox, 0);
            },
            nullptr,
            [&] { return onscreen::ActiveWindowOf<TMusicPreview>() != nullptr; },
            [&] {
                onscreen::ActiveWindowOf<TMusicPreview>()->ModalResult = mrCancel;
                options->ModalResult = mrCancel;
            },
        },
        {
            "Quellen in \"Quelle auswählen\"",
            [&] {
                sourceChosen = TwainSourceForms::SelectSource(
                    {{"test:0", "Noname", "Scanner 0"}, {"test:1", "Noname", "Scanner 1"}}, source);
            },
            {[] { return onscreen::ActiveWindowOf<TSourceSelectForm>() != nullptr; }},
            []() -> std::optional<TPoint> {
                TSourceSelectForm* form = onscreen::ActiveWindowOf<TSourceSelectForm>();
                return form ? std::optional(RowPoint(form->SourceList, 1)) : std::nullopt;
            },
            nullptr,
            [&] { return sourceChosen && source == "test:1"; },
            nullptr,
        },
        {
            "Linksammlung",
            [&] {
                TLinkForm form(nullptr, scratch.Path("murls.dat"));
                links = &form;
                form.ShowModal();
                links = nullptr;
            },
            {[] { return onscreen::ActiveWindowOf<TLinkForm>() != nullptr; }},
            [&]() -> std::optional<TPoint> {
                return links && links->Active() ? std::optional(RowPoint(links->URLListBox, 1)) : std::nullopt;
            },
            nullptr,
            [&] { return WasOpened("https://klaenge.example/"); },
            [&] { links->ModalResult = mrCancel; },
        },
        {
            "Suchergebnisse",
            [&] { Form->CatalogClick(nullptr); },
            {
                // Ctrl+F again while the search window does not come: the
                // first may have come before the grid had the keys.
                [&, pressedAt = std::optional<Clock::time_point>()]() mutable {
                    if (onscreen::ActiveWindowOf<TSearchForm>())
                        return true;
                    catalog = onscreen::ActiveWindowOf<TCatalogForm>();
                    if (catalog && catalog->KeyMemo->Focused() &&
                        (!pressedAt || Clock::now() - *pressedAt > std::chrono::seconds(5))) {
                        onscreen::PressKey("f", true);
                        pressedAt = Clock::now();
                    }
                    return false;
                },
                [&] {
                    auto* search = onscreen::ActiveWindowOf<TSearchForm>();
                    if (!search || !search->SearchWordEdit->Focused())
                        return false;
                    onscreen::TypeText("Strand");
                    onscreen::PressKey("Return");
                    return true;
                },
            },
            []() -> std::optional<TPoint> {
                TSearchResultsForm* results = onscreen::ActiveWindowOf<TSearchResultsForm>();
                return results ? std::optional(RowPoint(results->ItemsFoundListBox, 1)) : std::nullopt;
            },
            nullptr,
            [&] { return !onscreen::ActiveWindowOf<TSearchResultsForm>() && catalog && catalog->ItemIndex() == 3; },
            [&] { catalog->ModalResult = mrCancel; },
        },
        {
            "Bilderliste",
            nullptr,
            {},
            [&]() -> std::optional<TPoint> { return RowPoint(Form->PicListBox, 1); },
            nullptr,
            [&] { return WasOpened("/Bild2.jpg"); },
            nullptr,
        },
        {
            "Katalog",
            [&] { Form->CatalogClick(nullptr); },
            {[&] { return (catalog = onscreen::ActiveWindowOf<TCatalogForm>()) != nullptr; }},
            [&]() -> std::optional<TPoint> {
                const TRect cell = catalog->Grid.CalcRectIndex(2);
                return onscreen::ScreenPointOf(catalog->CatalogPaintBox,
                                               {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
            },
            nullptr,
            [&] { return WasOpened("/Bild3.jpg"); },
            [&] { catalog->ModalResult = mrCancel; },
        },
    };
    for (const TListCase& c : cases)
        Run(c);
}

// A double click below the last folder of a CD folder list hits no folder:
// the list stays in its folder without reading it again, and the folder
// highlighted before stays the one highlighted - the list's folder, or the
// sub-folder a click picked out.
TEST_F(ListDoubleClicksOnscreen, ADoubleClickBelowTheLastFolderOpensNothing)
{
    AddPictures(2);
    const fs::path target = folder_ / "ziel";
    for (const char* name : {"alpha", "beta", "gamma"})
        fs::create_directories(target / name);

    struct TBelow {
        std::string List;
        TDirectoryListBox* TCDAssistentDlg::*Folders;
        TRadioButton* TCDAssistentDlg::*Choice;
        std::string Page;
        // A click on the sub-folder "gamma" first (highlighted, not opened).
        bool PickFirst;
    };
    const TBelow lists[] = {
        {"Ordnerliste \"auf CD brennen\"", &TCDAssistentDlg::CDDirListBox, &TCDAssistentDlg::CDBurnCheck,
         "BurnCDChooseDirPage", false},
        {"Ordnerliste \"nur die Bilder kopieren\", gamma angeklickt", &TCDAssistentDlg::DirectoryListBox2,
         &TCDAssistentDlg::CopyPicturesCheck, "CopyPicturesChooseDirPage", true},
    };
    for (const TBelow& below : lists) {
        TCDAssistentDlg* assistant = nullptr;
        TDirectoryListBox* folders = nullptr;
        std::unique_ptr<ui::test::TListRowReads> reads;
        std::vector<bool> highlightedBefore;
        std::optional<Clock::time_point> doubleClickedAt;
        std::string directoryAfter;
        std::vector<bool> highlightedAfter;
        std::string highlightedFolder;
        int readsAfter = -1;

        const TListCase c{
            below.List,
            [&] { Form->CDAssistentClick(nullptr); },
            {
                [&] {
                    assistant = onscreen::ActiveWindowOf<TCDAssistentDlg>();
                    if (!assistant)
                        return false;
                    (assistant->*below.Choice)->SetChecked(true);
                    assistant->ShowPage(below.Page);
                    folders = assistant->*below.Folders;
                    folders->SetDirectory(target.string());
                    folders->OnDblClick = [&](TObject*) { doubleClickedAt = Clock::now(); };
                    return true;
                },
                [&, clickedAt = std::optional<Clock::time_point>()]() mutable {
                    if (!below.PickFirst || folders->GetItemPath(folders->ItemIndex()) == (target / "gamma").string())
                        return true;
                    if (!folders->Showing() || !assistant->Active())
                        return false;
                    if (!clickedAt || Clock::now() - *clickedAt > std::chrono::seconds(5)) {
                        onscreen::Click(RowPoint(folders, folders->Items().Count() - 1));
                        clickedAt = Clock::now();
                    }
                    return false;
                },
                [&] {
                    highlightedBefore = ui::test::ShownWidget(folders).Selected;
                    reads = std::make_unique<ui::test::TListRowReads>(folders);
                    return true;
                },
            },
            [&]() -> std::optional<TPoint> {
                if (!folders->Showing() || !assistant->Active())
                    return std::nullopt;
                const TRect free = folders->ItemRect(folders->Items().Count());
                return onscreen::ScreenPointOf(folders, {free.Left + 40, free.Bottom + 20});
            },
            nullptr,
            // Done once the double click has come and its release been
            // handled, as the state the user then sees.
            [&] {
                if (!doubleClickedAt || Clock::now() - *doubleClickedAt < std::chrono::milliseconds(500))
                    return false;
                directoryAfter = folders->Directory();
                highlightedAfter = ui::test::ShownWidget(folders).Selected;
                const auto row = std::find(highlightedAfter.begin(), highlightedAfter.end(), true);
                if (row != highlightedAfter.end())
                    highlightedFolder = folders->GetItemPath(static_cast<int>(row - highlightedAfter.begin()));
                readsAfter = reads->Count();
                return true;
            },
            [&] {
                reads.reset();
                assistant->ModalResult = mrCancel;
            },
        };
        Run(c);
        SCOPED_TRACE(below.List);
        EXPECT_EQ(directoryAfter, target.string()) << "no folder is opened";
        EXPECT_EQ(readsAfter, 0) << "the list is not read again";
        EXPECT_EQ(highlightedAfter, highlightedBefore) << "the highlight stays where it was";
        EXPECT_EQ(highlightedFolder, below.PickFirst ? (target / "gamma").string() : target.string());
    }
}

} // namespace
