// The keys of the main window and of the catalog with the real keyboard and
// mouse. In the picture list Enter opens the current picture in its program,
// Delete removes it and Insert asks for pictures; the transition list of the
// picture settings takes the arrows, reached with Tab; in the comment Delete
// and Insert are the text's keys. In the catalog the arrows, Home, End and
// the page keys move the current picture, Delete removes it and Escape
// closes the window.

#include "tests/editor/onscreen/MainWindowOnscreen.h"
#include "tests/editor/onscreen/UserScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalog/CatalogUnit.h"
#include "catalog/PicInfoUnit.h"
#include "platform/rtl/Files.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/EditorScratch.h"

namespace {

using onscreen::TUserStep;

class WindowKeysOnscreen : public MainWindowOnscreen {
protected:
    void SetUp() override
    {
        MainWindowOnscreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddPictures(Pictures);
        // Only a file that is there is handed to its program.
        for (int i = 1; i <= Pictures; ++i)
            std::ofstream(folder_ / ("Bild" + std::to_string(i) + ".jpg")) << "Bild";
        // No row is current before the script starts, so the first click alone makes Bild2 (row 1)
        // the current and only selected row.
        Form->PicListBox->SetItemIndex(-1);
    }

    // The pictures' names in the list's order.
    std::string Names() const
    {
        std::string names;
        // Joins the file names with one space between them, so the result can be compared with a
        // literal list. An empty list gives an empty string.
        for (int i = 0; i < Form->PicCount(); ++i)
            names += (i ? " " : "") + rtl::ExtractFileName(Form->GetPicInfoObject(i)->FileName);
        return names;
    }

    // True when any recorded launch's last argument ends with end. For example, ".../Bild2.jpg"
    // matches "/Bild2.jpg". A launch without arguments is compared as an empty string, which only
    // an empty end matches.
    bool WasOpened(const std::string& end) const
    {
        return std::any_of(scratch.Launches.begin(), scratch.Launches.end(), [&](const ui::TLaunch& launch) {
            const std::string& what = launch.Arguments.empty() ? std::string() : launch.Arguments.back();
            return what.size() >= end.size() && what.compare(what.size() - end.size(), end.size(), end) == 0;
        });
    }

    static constexpr int Pictures = 10;
    EditorScratch scratch;
};

TEST_F(WindowKeysOnscreen, TheMainWindowsKeys)
{
    TSymbolCheckListBox* list = Form->PicListBox;
    bool failed = false;
    // Read before Bild2 is deleted. After the deletion Bild3 moves up to row 1, so the Down step
    // expects row 1's blending to be this value plus one.
    const int blending = Form->GetPicInfoObject(2)->Blending;
    auto seen = [&] {
        // FindControl gives null when the focus is on no control of this program; the failure text
        // then says "keinem Element".
        TWinControl* focused = TWinControl::FindControl(ui::GetFocus());
        return "Bilder \"" + Names() + "\", Zeile " + std::to_string(list->ItemIndex()) + ", Fokus bei " +
            (focused ? focused->ClassName() : std::string("keinem Element")) + ", Kommentar \"" +
            Form->CommentsMemo->Text() + "\"";
    };
    // The checker copies names and current, because it runs long after listHas returns. Steps that
    // pass Names() here call listHas at check time, so they only test the focus and the row.
    auto listHas = [&](std::string names, int current) {
        return [&, names, current] { return list->Focused() && Names() == names && list->ItemIndex() == current; };
    };
    // The second row's rectangle is taken before any step runs. The click lands 60 pixels in from
    // its left edge, halfway down the row.
    const TRect second = list->ItemRect(1);
    const std::vector<TUserStep> script = {
        {"Klick auf Bild2",
         [&] {
             onscreen::Click(onscreen::ScreenPointOf(list, {second.Left + 60, (second.Top + second.Bottom) / 2}));
         },
         [&] { return listHas(Names(), 1)() && list->SelCount() == 1; }, seen},
        {"Eingabetaste", [] { onscreen::PressKey("Return"); }, [&] { return WasOpened("/Bild2.jpg"); }, seen},
        {"Entf", [] { onscreen::PressKey("Delete"); },
         listHas("Bild1.jpg Bild3.jpg Bild4.jpg Bild5.jpg Bild6.jpg Bild7.jpg Bild8.jpg Bild9.jpg Bild10.jpg", 1),
         seen},
        {"Einfg", [] { onscreen::PressKey("Insert"); }, [] { return ui::test::ShownToolkitDialog().Shown; }, seen},
        {"Escape", [] { onscreen::PressKey("Escape"); },
         [&] { return !ui::test::ShownToolkitDialog().Shown && listHas(Names(), 1)() && Form->PicCount() == 9; }, seen},
        {"Tab bis in die Überblendung", [] {}, onscreen::TabInto([&] { return Form->BlendingComboBox; }, failed), seen},
        {"Pfeil runter", [] { onscreen::PressKey("Down"); },
         [&] { return Form->GetPicInfoObject(1)->Blending == blending + 1; }, seen},
        {"Klick in den Kommentar, \"ab\", Pos1, Entf, Einfg",
         [&] {
             // Typing "ab", then Home and Delete, leaves "b". Insert must stay in the memo and
             // open no dialog. The check also needs the text stored in row 1's picture (Bild3).
             onscreen::Click(onscreen::CentreOf(Form->CommentsMemo));
             onscreen::TypeText("ab");
             onscreen::PressKey("Home");
             onscreen::PressKey("Delete");
             onscreen::PressKey("Insert");
         },
         [&] {
             return Form->CommentsMemo->Focused() && Form->CommentsMemo->Text() == "b" &&
                 Form->GetPicInfoObject(1)->Comments == "b" && Form->PicCount() == 9 &&
                 !ui::test::ShownToolkitDialog().Shown;
         },
         seen},
    };
    // With no open function, the steps run in the main window that is already shown.
    EXPECT_TRUE(onscreen::RunScript(nullptr, onscreen::ScriptSteps(script, failed), failed));
    onscreen::KeepScreenshot("tasten-hauptfenster");
}

TEST_F(WindowKeysOnscreen, TheCatalogsKeys)
{
    // Null until the first step finds the catalog window. current() then gives -2, which no item
    // index can equal.
    TCatalogForm* catalog = nullptr;
    auto current = [&] { return catalog ? catalog->ItemIndex() : -2; };
    auto seen = [&] {
        return "Bild " + std::to_string(current()) + " von " + std::to_string(Form->PicCount()) + ", Spalten " +
            std::to_string(catalog ? catalog->Grid.Columns : 0);
    };
    // The catalog's keys go to its hidden key field, which has the keyboard.
    auto at = [&](std::function<int()> index) {
        // The lambda copies index but reads catalog by reference, so it sees the window found by
        // the first step.
        return [&, index] { return catalog && catalog->KeyMemo->Focused() && current() == index(); };
    };
    auto keys = [](std::vector<std::string> keys) {
        return [keys] {
            for (const std::string& key : keys)
                onscreen::PressKey(key);
        };
    };
    // Only called after the first step has found the catalog and seen at least three columns.
    auto columns = [&] { return catalog->Grid.Columns; };
    // Nine, the index of the tenth picture.
    const int last = Pictures - 1;
    bool failed = false;
    const std::vector<TUserStep> script = {
        {"Klick auf das zweite Bild",
         [&] {
             const TRect cell = catalog->Grid.CalcRectIndex(1);
             onscreen::Click(onscreen::ScreenPointOf(catalog->CatalogPaintBox,
                                                     {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2}));
         },
         at([] { return 1; }), seen},
        {"Pfeil rechts", keys({"Right"}), at([] { return 2; }), seen},
        {"Pfeil links", keys({"Left"}), at([] { return 1; }), seen},
        {"Pfeil runter", keys({"Down"}), at([&] { return std::min(1 + columns(), last); }), seen},
        {"Pfeil hoch", keys({"Up"}), at([] { return 1; }), seen},
        {"Ende", keys({"End"}), at([&] { return last; }), seen},
        {"Pos1", keys({"Home"}), at([] { return 0; }), seen},
        // All ten on one page: down to the first column's last row, and back.
        {"Bild ab", keys({"Next"}), at([&] { return last / columns() * columns(); }), seen},
        {"Bild auf", keys({"Prior"}), at([] { return 0; }), seen},
        {"Entf", keys({"Delete"}), [&] { return Form->PicCount() == Pictures - 1; }, seen},
        {"Escape", keys({"Escape"}), [] { return !dynamic_cast<TCatalogForm*>(Screen->ActiveForm()); }, seen},
    };
    // This step waits until the catalog opened by CatalogClick is active and its key field has the
    // keyboard. It also needs at least three columns; then Down from picture 1 gives 1 + columns,
    // which is 4 or more and at most 9. Paging down then gives, for four columns, 9 / 4 * 4 = 8.
    std::vector<std::function<bool()>> steps = {[&] {
        catalog = dynamic_cast<TCatalogForm*>(Screen->ActiveForm());
        return catalog && catalog->Active() && catalog->KeyMemo->Focused() && catalog->Grid.Columns >= 3;
    }};
    for (auto& step : onscreen::ScriptSteps(script, failed))
        steps.push_back(std::move(step));
    // CatalogClick opens the catalog as the modal window the steps run in. Escape ends it, or the
    // guard cancels it.
    EXPECT_TRUE(onscreen::RunScript([&] { Form->CatalogClick(nullptr); }, std::move(steps), failed));
    // Page up left picture 0 current, so Delete removed Bild1.
    EXPECT_EQ(Names(), "Bild2.jpg Bild3.jpg Bild4.jpg Bild5.jpg Bild6.jpg Bild7.jpg Bild8.jpg Bild9.jpg Bild10.jpg")
        << "Entf removes the current picture, the first";
}

} // namespace
