// The catalog's menus from the command table and the commands behind them,
// most of them the host's operations on the catalog's selection.

#include "catalog/CatalogUnit.h"

#include "catalog/CommandBars.h"
#include "catalog/CommandGlyphs.h"
#include "core/Setup.h"
#include "core/Tools.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "widgets/KSCtrls.h"

using namespace CatalogGrid;

namespace {

// What follows a command: R measures and restarts the loader, K drops the
// input that piled up while it ran.
enum TAfter : std::uint8_t { aNone = 0, aK = 1, aR = 2 };

// Commands not listed need no follow-up here. ccCDAssistant and ccRename get their own extra steps
// in RunHostCommand.
TAfter AfterOf(TCatalogCommand Command)
{
    switch (Command) {
    case ccShowOptions:
    case ccRename:
    case ccStartShow:
    case ccPrint:
    case ccHTMLAssistant:
    case ccConvertAssistant:
    case ccSoundAssistant: return aK;
    case ccAddPictures:
    case ccAddFolder:
    case ccImportAssistant:
    case ccVisteloManager:
    case ccStatistics: return TAfter(aK | aR);
    default: return aNone;
    }
}

} // namespace

// Three groups are bound. Host operations pass their own id to RunHostCommand, the sort commands
// pass theirs to SortClick, and the form's own handlers are bound through member pointers.
// CreateMenus calls this before it builds any menu from the command table.
void TCatalogForm::BindCommands()
{
    Commands = std::make_unique<TCommandBars>(this);
    // The host carries these out on the catalog's selection.
    for (TCommandId id :
         {ccShowOptions, ccVisteloManager, ccStatistics, ccAddPictures, ccAddFolder, ccRename, ccEditPicture,
          ccOpenInApplication, ccPrint, ccWallpaperSetup, ccStartShow, ccStartAtMarked, ccCDAssistant, ccHTMLAssistant,
          ccConvertAssistant, ccSoundAssistant, ccImportAssistant, ccAbout})
        Commands->Bind(id, [this, id](TObject*) { RunHostCommand(id); });
    for (TCommandId id : {ccSortNameUp, ccSortExtUp, ccSortNameDown, ccSortExtDown})
        Commands->Bind(id, [this, id](TObject*) { SortClick(id); });
    const std::pair<TCommandId, void (TCatalogForm::*)()> own[] = {
        {ccCatalogOptions, &TCatalogForm::CatalogSettingsClick},
        {ccDeletePictures, &TCatalogForm::DeletePicturesClick},
        {ccSortMode, &TCatalogForm::SortModeBtnClick},
        {ccMarkAll, &TCatalogForm::SelectAllClick},
        {ccInvertMarks, &TCatalogForm::InvertSelectionClick},
        {ccPreview, &TCatalogForm::PreviewClick},
        {ccWallpaper, &TCatalogForm::WallpaperClick},
        {ccSearch, &TCatalogForm::PicSearchClick},
        {ccSearchResults, &TCatalogForm::PicSearchResultsClick},
    };
    // Bindings are captured by copy: clang 14 cannot capture them by name.
    for (const auto& [id, handler] : own)
        Commands->Bind(id, [this, handler = handler](TObject*) { (this->*handler)(); });
    // The false/true argument is the only difference between refreshing changed thumbnails and
    // rebuilding every one.
    Commands->Bind(ccRefreshChanged, [this](TObject*) { RestartLoader(false); });
    Commands->Bind(ccRefreshAll, [this](TObject*) { RestartLoader(true); });
    Commands->Bind(ccCloseCatalog, [this](TObject*) { Close(); });
    Commands->Bind(ccHelp, [this](TObject*) { Application->HelpContext(HelpContext); });
}

void TCatalogForm::CreateMenus()
{
    BindCommands();
    MenuImageList = new TImageList(this);
    CommandGlyphs::FillImageList(*MenuImageList, EditorCommands::CatalogMenuImages);
    CatalogMenu = new TMainMenu(this);
    CatalogMenu->SetImages(MenuImageList);
    Commands->AddMenu(CatalogMenu->Items(), EditorCommands::CatalogMenu());
    // Images are indexed after AddMenu has created the items they go on.
    Commands->IndexImages(CatalogMenu->Items(), EditorCommands::CatalogMenuImages);
    // These items are looked up once the main menu exists.
    SortModeItem = Commands->Item(ccSortMode);
    SearchItem = Commands->Item(ccSearch);
    SearchResultsItem = Commands->Item(ccSearchResults);
    // Every menu that drops down enables the entries of all of them.
    for (int i = 0; i < CatalogMenu->Items().Count(); ++i)
        CatalogMenu->Items().Items(i)->OnClick = [this](TObject*) { EnableMenus(); };

    // The popup shares the main menu's image list and command bindings.
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetImages(MenuImageList);
    Commands->AddMenu(PopupMenu1->Items(), EditorCommands::CatalogPopup());
    Commands->IndexImages(PopupMenu1->Items(), EditorCommands::CatalogMenuImages);
    SetMenu(CatalogMenu);
}

void TCatalogForm::EnableMenus()
{
    // Selected is reported as 0 when the catalog is empty, whatever PicSelCount returns.
    Commands->UpdateStates({.Count = PicCount(),
                            .Selected = PicCount() > 0 ? PicInfoUnit::PicSelCount() : 0,
                            .CanSearch = search_ != nullptr,
                            .HasResults = search_ && search_->HasResults()});
}

void TCatalogForm::RunHostCommand(TCatalogCommand Command)
{
    // The host runs first; each follow-up below reacts to the state the host left. Example:
    // ccAddPictures has aK|aR, so pending input is dropped, the selection is validated and
    // AfterListChange runs.
    host_.Run(Command, *this);
    const TAfter after = AfterOf(Command);
    if (after & aK)
        Tools::KillMouseKeyBoardMessages(Handle());
    // After the CD assistant the selection is validated and the panel is measured again, because
    // the list may have changed.
    if (Command == ccCDAssistant) {
        ValidateSelection();
        Tools::KillMouseKeyBoardMessages(Handle());
        CatalogPanelResize();
    }
    // A rename of one picture only changes that picture's cell, so only it is marked and partially
    // redrawn.
    if (Command == ccRename && SelCount() == 1 && ItemIndex() >= 0) {
        Flags(ItemIndex()) |= pfDirty;
        PartialRedraw();
    }
    if (after & aR) {
        ValidateSelection();
        AfterListChange();
    }
}

void TCatalogForm::DeletePicturesClick()
{
    // Nothing happens without a selection or when the host does not allow editing.
    if (SelCount() < 1 || !host_.CanEdit())
        return;
    host_.Run(ccDeletePictures, *this);
    // SelCount is zeroed because every selected bit is cleared below; the DoSelect call after it
    // counts the one picture that is selected again.
    Selection.SelCount = 0;
    const int count = PicCount();
    // The current picture is clamped to the shorter list. Example: 10 pictures with the current
    // one at 9; deleting 3 leaves 7 and gives 6. An empty list gives -1, so nothing is selected
    // again.
    if (Selection.ItemIndex >= count)
        Selection.ItemIndex = count - 1;
    // What the deleted pictures left selected is dropped: one picture is
    // selected again, the current one.
    for (int i = 0; i < count; ++i)
        Flags(i) = (Flags(i) & ~pfSelected) | pfDirty;
    CatalogOnClick();
    if (ItemIndex() != -1) {
        const int current = ItemIndex();
        // ItemIndex is cleared first, so reaching the same index again counts as a new current
        // picture.
        Selection.ItemIndex = -1;
        DoSelect(current, {}, true);
    }
    // The panel is measured for the new count before scrolling, so ScrollToItem works from the
    // current geometry.
    CatalogPanelResize();
    ScrollToItem(ItemIndex());
    InvalidateGrid();
    RestartLoader(false);
}

void TCatalogForm::SortClick(TCatalogCommand Command)
{
    host_.Run(Command, *this);
    // Sorting changes which picture lies in each cell, so every thumbnail is drawn again and the
    // loader restarts.
    ForceDrawThumbnails();
    InvalidateGrid();
    RestartLoader(false);
}

void TCatalogForm::SortModeBtnClick()
{
    // This mode decides in CatalogStartDrag whether a drag inside the grid reorders pictures.
    CatalogUnit::CatalogSortMode = !CatalogUnit::CatalogSortMode;
    Commands->SetChecked(ccSortMode, CatalogUnit::CatalogSortMode);
}

void TCatalogForm::SelectAllClick()
{
    Selection.SelectAll(true);
    CatalogOnClick();
    InvalidateGrid();
}

void TCatalogForm::InvertSelectionClick()
{
    Selection.InvertSelection();
    CatalogOnClick();
    InvalidateGrid();
}

void TCatalogForm::PreviewClick()
{
    // With no picture for the command, nothing happens and no message is shown, unlike
    // WallpaperClick.
    if (CommandIndex() != -1)
        host_.Run(ccPreview, *this);
}

void TCatalogForm::WallpaperClick()
{
    if (CommandIndex() == -1) {
        ui::ShowMessage("Sie müssen ein Bild auswählen, dass Sie als Windows Hintergrundbild verwenden möchten.");
        return;
    }
    host_.Run(ccWallpaper, *this);
}

void TCatalogForm::PicSearchClick()
{
    // Results are shown only when the search dialog returns true.
    if (search_ && search_->Execute())
        search_->ShowResults();
    Tools::KillMouseKeyBoardMessages(Handle());
}

void TCatalogForm::PicSearchResultsClick()
{
    if (search_ && search_->HasResults())
        search_->ShowResults();
}

void TCatalogForm::CatalogSettingsClick()
{
    // The settings are read before the options run and compared afterwards.
    const bool showFilename = Setup::CatalogShowFilename;
    const int width = Setup::CatalogThumbWidth;
    const int height = Setup::CatalogThumbHeight;
    const bool markDontShow = Setup::CatalogMarkDontShow;
    host_.Run(ccCatalogOptions, *this);
    // A new thumbnail size makes every stored thumbnail unusable. The loader is stopped first, so
    // it cannot store thumbnails of the old size, and it is restarted with ForceAll.
    if (width != Setup::CatalogThumbWidth || height != Setup::CatalogThumbHeight) {
        StopLoader();
        ForceLoadThumbnails();
        CreateErrorPic();
        InitThumbNails();
        RestartLoader(true);
    } else if (showFilename != Setup::CatalogShowFilename || markDontShow != Setup::CatalogMarkDontShow) {
        InitThumbNails();
        InvalidateGrid();
    }
}
