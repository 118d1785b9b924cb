// The main window's commands beyond the list itself: the commands on the
// current picture, the statistics, the menus' enabling, sort mode with its
// drag, the list's mouse and edge scrolling, and dragging pictures out.

#include "editor/app/Config.h"

#include "catalog/CommandBars.h"
#include "catalog/PicInfoUnit.h"
#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "editor/app/ExtPicPrefsUnit.h"
#include "editor/app/PicturePanel.h"
#include "editor/app/RenameUnit.h"
#include "editor/app/ShowStatistics.h"
#include "editor/app/VisteloSetup.h"
#include "editor/app/WinBackground.h"
#include "editor/app/WinBackgroundDlgUnit.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ShellApi.h"
#include "widgets/KSCtrls.h"

namespace {

constexpr const char* HomePage = "http://www.ostrelind.de/";
constexpr const char* OnePictureForThis = "Sie müssen EIN Bild markieren, um diese Operation ausführen zu können.";

} // namespace

// --- commands on the current picture ---

void TAAForm::RenamePictureClick(TObject*)
{
    if (PicSelCount() != 1) {
        ui::ShowMessage("Sie müssen EIN Bild markieren, das Sie umbenennen möchten.");
        return;
    }
    // With exactly one picture selected, PicSelectedIndex gives that picture.
    TPicInfoObject* current = GetPicInfoObject(PicInfoUnit::PicSelectedIndex());
    bool renamed = false;
    // renamed is true only when a picture object exists and the rename dialog reports a rename;
    // the dialog runs inside RunPictureTool.
    RunPictureTool([&] { renamed = current && OpenRenameDialog(*current); });
    if (!renamed)
        return;
    // After a rename all item texts are refreshed and the click handler runs again for the current
    // picture.
    UpdateAllListItems();
    PicListBoxClick(nullptr);
}

void TAAForm::PicturePrefsClick(int Page)
{
    if (TExtPicPrefsDlg::Execute(static_cast<TExtPicPrefsPage>(Page)))
        PicListBoxClick(nullptr);
}

void TAAForm::PreviewPictureClick(TObject*)
{
    // Preview needs exactly one selected picture and shows the current item's picture.
    TPicInfoObject* current = PicSelCount() == 1 ? GetPicInfoObject(PicItemIndex()) : nullptr;
    if (!current) {
        ui::ShowMessage(OnePictureForThis);
        return;
    }
    VisteloSetup::OpenPicturePreview(current);
}

void TAAForm::CurrentWallpaperClick(TObject*)
{
    if (TPicInfoObject* current = GetPicInfoObject(PicItemIndex()))
        EditorWallpaper::SetAsWinBackground(current);
}

void TAAForm::WallpaperSetupClick(TObject*)
{
    WinBackgroundDlg::ShowWinBackgroundSetup(Application, [this] { return GetPicInfoObject(PicItemIndex()); });
}

void TAAForm::WallpaperBtnClick(TObject* Sender)
{
    // An empty list or no current picture gets a message; otherwise the current picture is passed
    // to CurrentWallpaperClick.
    if (PicCount() == 0 || !GetPicInfoObject(PicItemIndex())) {
        ui::ShowMessage("Sie müssen ein Bild markieren!");
        return;
    }
    CurrentWallpaperClick(Sender);
}

void TAAForm::OpenInApplicationClick(TObject*)
{
    for (int i = 0; i < PicCount(); ++i) {
        if (!PicSelected(i))
            continue;
        // ShellExecute gets the name RelFileName derives from the picture's stored name and the
        // show's file, or the stored name when that comes back empty; each selected picture is
        // opened on its own.
        const std::string file = PictureLoading::RelFileName(GetPicInfoObject(i)->FileName, Setup::VisteloFilename);
        ui::ShellExecute(nullptr, "", file.empty() ? GetPicInfoObject(i)->FileName : file, "", "", SW_SHOWNORMAL);
    }
}

void TAAForm::StatisticsClick(TObject*)
{
    const ShowStatistics::TStatistics figures = ShowStatistics::Collect(Document->Pause, Document->MusicFileNames,
                                                                        Setup::VisteloFilename);
    ui::ShowMessage(ShowStatistics::MessageText(Setup::VisteloFilename, figures));
}

void TAAForm::HomepageClick(TObject*) { ui::ShellExecute(nullptr, "", HomePage, "", "", SW_SHOWNORMAL); }

// --- the state the commands are enabled by ---

PicturePanel::TListState TAAForm::ListState() const
{
    // A multi-select list needs at least one selected item, a single-select list a current item.
    const bool hasTarget = PicListBox->MultiSelect() ? PicListBox->SelCount() >= 1 : PicListBox->ItemIndex() >= 0;
    return {PicSelCount(), PicCount(), SortMode(), hasTarget};
}

void TAAForm::PictureMenuClick(TObject*) { UpdateCommandStates(); }
void TAAForm::PicListBoxPopUpMenuPopup(TObject*) { UpdateCommandStates(); }
void TAAForm::AssistantsMenuClick(TObject*) { UpdateCommandStates(); }
void TAAForm::OptionsMenuClick(TObject*) { UpdateCommandStates(); }

// --- sort mode and its drag ---

bool TAAForm::SortMode() const { return SortModeItem->Checked(); }

void TAAForm::SortModeClick(TObject*)
{
    // The new state is the opposite of the menu's current check.
    const bool on = !SortMode();
    Commands->SetChecked(ccSortMode, on);
    // Sorting moves one picture at a time.
    const int current = PicItemIndex();
    // Sort mode makes the list single-select with automatic dragging; current is read before the
    // switch and set back after it, and leaving sort mode also marks it selected again.
    PicListBox->SetMultiSelect(!on);
    PicListBox->DragMode = on ? dmAutomatic : dmManual;
    if (!on && current >= 0)
        PicListBox->SetSelected(current, true);
    PicListBox->SetItemIndex(current);
    PicListBoxClick(nullptr);
}

// −1 means no drop marker is drawn.
void TAAForm::PicListBoxStartDrag() { DragOverIndex = -1; }

void TAAForm::DrawSortMarker(int Index, TColor Color)
{
    // An index outside the list, −1 among them, draws nothing.
    if (Index < 0 || Index >= PicCount())
        return;
    const TRect item = PicListBox->ItemRect(Index);
    TCanvas* canvas = PicListBox->Canvas();
    canvas->Pen.Color = Color;
    // A line along the item's bottom edge marks where the dragged picture will go.
    canvas->MoveTo(item.Left, item.Bottom - 1);
    canvas->LineTo(item.Right, item.Bottom - 1);
}

int TAAForm::PicListBoxDragOver(int X, int Y)
{
    // Each call redraws the old marker in the list's colour to erase it, draws a black marker
    // under a new target unless it is the dragged item, and returns the target, or −1 over empty
    // space or the dragged item itself.
    DragSourceIndex = PicListBox->ItemIndex();
    const int target = PicListBox->ItemAtPos(TPoint{X, Y}, true);
    if (target != DragOverIndex) {
        DrawSortMarker(DragOverIndex, PicListBox->Color());
        if (target != DragSourceIndex)
            DrawSortMarker(target, clBlack);
        DragOverIndex = target;
    }
    return target >= 0 && target != DragSourceIndex ? target : -1;
}

void TAAForm::MoveItemBelow(int Source, int Target)
{
    // Invalid, equal or out-of-range indexes change nothing.
    if (PicCount() == 0 || Source < 0 || Target < 0 || Source == Target || Source >= PicCount() || Target >= PicCount())
        return;
    TStrings& items = PicListBox->Items();
    items.BeginUpdate();
    const int destination = PicturePanel::SortDropIndex(Source, Target);
    items.Move(Source, destination);
    if (destination != Source)
        MarkModified();
    // Every item between the old and the new place moved, so all of them are refreshed: source 2
    // with destination 5 refreshes items 2 to 5.
    UpdateListItems(std::min(Source, destination), std::max(Source, destination));
    PicListBox->SetItemIndex(destination);
    items.EndUpdate();
    PicListBoxClick(nullptr);
}

void TAAForm::PicListBoxDragDrop(int X, int Y)
{
    // The target is taken before EndDrag erases the marker; the same call sets DragSourceIndex,
    // which MoveItemBelow then uses.
    const int target = PicListBoxDragOver(X, Y);
    PicListBoxEndDrag();
    MoveItemBelow(DragSourceIndex, target);
}

void TAAForm::PicListBoxEndDrag()
{
    DrawSortMarker(DragOverIndex, PicListBox->Color());
    DragOverIndex = -1;
}

// --- the list's mouse and edge scrolling ---

void TAAForm::PicListBoxMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    // A left click on empty space below the items clears the selection, or the current item in a
    // single-select list.
    if (Button == mbLeft && PicListBox->ItemAtPos(TPoint{X, Y}, true) < 0) {
        if (PicListBox->MultiSelect())
            for (int i = 0; i < PicCount(); ++i)
                PicListBox->SetSelected(i, false);
        else
            PicListBox->SetItemIndex(-1);
        PicListBoxClick(nullptr);
    } else if (Button == mbRight) {
        // A right click opens the popup menu at the mouse, converted to screen coordinates.
        const TPoint screen = PicListBox->ClientToScreen(TPoint{X, Y});
        PicListBoxPopUpMenu->PopupComponent = PicListBox;
        PicListBoxPopUpMenu->Popup(screen.X, screen.Y);
    }
}

void TAAForm::PicListBoxMouseMove(TObject*, TShiftState, int X, int Y)
{
    const TPicInfoObject* picture = GetPicInfoObject(PicListBox->ItemAtPos(TPoint{X, Y}, true));
    // The hint shows the file name of the picture under the mouse, empty when there is no picture
    // object there.
    PicListBox->Hint = picture ? picture->FileName : "";
}

void TAAForm::ScrollPicListBoxTimerTimer(TObject*)
{
    // No scrolling while the list lacks focus or while a drag from the preview runs.
    if (!PicListBox->Focused() || PreviewDragRunning)
        return;
    // The list scrolls by itself only while an item is dragged over it (to
    // reach a place not shown); a mouse that merely rests over its first
    // or last row leaves it where it is.
    if (!PicListBox->Dragging()) {
        // Without a drag, the timer falls back to its resting interval and Tag 0.
        ScrollPicListBoxTimer->SetInterval(PicturePanel::ScrollRestInterval);
        ScrollPicListBoxTimer->Tag = 0;
        return;
    }
    TPoint mouse{0, 0};
    ui::GetCursorPos(mouse);
    mouse = PicListBox->ScreenToClient(mouse);
    // ScrollTick takes the mouse in list coordinates, the list's size, its row height and the
    // current interval, and returns how many rows to scroll together with the next interval and
    // tag.
    const PicturePanel::TScrollStep step = PicturePanel::ScrollTick(
        mouse.X, mouse.Y, PicListBox->ClientWidth(), PicListBox->ClientHeight(), PicListBox->ItemHeight(),
        ScrollPicListBoxTimer->Interval());
    if (step.Scroll != 0)
        PicListBox->SetTopIndex(std::max(0, PicListBox->TopIndex() + step.Scroll));
    ScrollPicListBoxTimer->SetInterval(step.Interval);
    ScrollPicListBoxTimer->Tag = step.Tag;
}
