#pragma once

// The commands of the editor's main window and of the catalog, each written
// once: caption, shortcut, hint, glyph and when it is enabled. The menus,
// popups and toolbars of both windows are laid out below from the commands'
// names; CommandBars builds them and each window binds its handlers.
//
// A new command: a name in TCommandId, its row in the table of
// EditorCommands.cpp, its place in a layout there, and its handler bound in
// the window that offers it.

#include "catalog/CommandGlyphs.h"
#include "platform/ui/Menus.h"

#include <cstdint>
#include <vector>

enum TCommandId : std::uint8_t {
    ccNone, // in a layout: a separator line
    // menus that open others
    ccFileMenu,
    ccPictureMenu,
    ccWallpaperMenu,
    ccMarkMenu,
    ccSortMenu,
    ccAlphabeticalSortMenu,
    ccOptionsMenu,
    ccPicturePrefsMenu,
    ccAssistantsMenu,
    ccHelpMenu,
    ccCatalogMenu,
    ccRefreshMenu,
    ccSearchMenu,
    // the show
    ccNewShow,
    ccOpenShow,
    ccSaveShow,
    ccSaveShowAs,
    ccImportShow,
    ccVisteloManager,
    ccStatistics,
    ccQuit,
    // the pictures
    ccAddPictures,
    ccDeletePictures,
    ccDeleteUnchecked,
    ccReverseCheckMarks,
    ccAddFolder,
    ccOpenInApplication,
    ccPrint,
    ccRename,
    ccEditPicture,
    ccPreview,
    ccWallpaper,
    ccWallpaperButton,
    ccWallpaperSetup,
    ccMarkAll,
    ccInvertMarks,
    ccSortMode,
    ccStartShow,
    ccStartAtMarked,
    ccSortNameUp,
    ccSortExtUp,
    ccSortNameDown,
    ccSortExtDown,
    ccCatalog,
    // options
    ccShowOptions,
    ccPictureSound,
    ccPictureComment,
    ccBackgroundColour,
    ccPicturePause,
    ccPicturePlacement,
    ccProgramOptions,
    ccCatalogOptions,
    // assistants
    ccCDAssistant,
    ccHTMLAssistant,
    ccConvertAssistant,
    ccSoundAssistant,
    ccImportAssistant,
    ccPowerPointImport,
    // help
    ccHelp,
    ccTipOfTheDay,
    ccHomepage,
    ccAbout,
    // the catalog's own
    ccRefreshChanged,
    ccRefreshAll,
    ccCloseCatalog,
    ccSearch,
    ccSearchResults,
    ccCommandCount
};

// When a command's menu entries are enabled.
enum TEnabling : std::uint8_t {
    egAlways,
    egPictures,  // the show has pictures
    egSelection, // some are selected
    egMarking,   // some are selected and sort mode is off
    egTarget,    // a selected picture, or a single-selection list's current one
    egSearch,    // pictures and a search to run over them
    egSearchResults,
};

// What the enabling depends on, taken once per change.
struct TCommandState {
    int Count = 0;    // pictures
    int Selected = 0; // selected pictures
    bool SortMode = false;
    bool HasTarget = false;
    bool CanSearch = false;
    bool HasResults = false;
};
bool IsEnabled(TEnabling Enabling, const TCommandState& State);

struct TCommand {
    const char* Caption;
    TShortCut ShortCut;
    // A short hint, and after a "|" a longer one for the status bar where
    // the command has one.
    const char* Hint;
    CommandGlyphs::TGlyph Glyph;
    TEnabling Enabling;
    // Switched on and off: a checked entry, a button that stays down.
    bool Toggles;
};
const TCommand& Command(TCommandId Id);

// An entry of a menu layout: a command, a separator (ccNone), or a menu
// with entries of its own. Where a window documents another caption,
// shortcut or enabling for the same command, the entry says so.
struct TMenuEntry {
    TCommandId Id = ccNone;
    std::vector<TMenuEntry> Items;
    const char* Caption = nullptr;
    int ShortCut = -1; // -1: the command's
    int Enabling = -1; // -1: the command's
    bool Visible = true;
};

// A toolbar button, with the hint the window documents where it differs.
struct TToolEntry {
    TCommandId Id;
    const char* Hint = nullptr;
};

namespace EditorCommands {

// The main window: its menu, the picture list's popup, the toolbar.
const std::vector<TMenuEntry>& MainMenu();
const std::vector<TMenuEntry>& PictureListPopup();
const std::vector<TToolEntry>& MainToolbar();
// The catalog: its menu, the grid's popup, the toolbar.
const std::vector<TMenuEntry>& CatalogMenu();
const std::vector<TMenuEntry>& CatalogPopup();
const std::vector<TToolEntry>& CatalogToolbar();

// The pictures of the menus, by name, index = position: the main window's
// menus and popup, its picture-settings menu, and the catalog's menus.
extern const std::vector<const char*> MainMenuImages;
extern const std::vector<const char*> PicturePrefsImages;
extern const std::vector<const char*> CatalogMenuImages;

} // namespace EditorCommands
