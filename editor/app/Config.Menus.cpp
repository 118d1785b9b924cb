// The main window's menus, the picture list's popup and the toolbar, built
// from the command table, and the window's handlers of those commands.

#include "editor/app/Config.h"

#include "catalog/CommandBars.h"
#include "catalog/CommandGlyphs.h"
#include "catalog/EditorGlyphs.h"
#include "editor/app/ExtPicPrefsUnit.h"
#include "editor/app/OptionsDlg.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "widgets/KSCtrls.h"

// Builds the main menu, the picture list's popup and the toolbar from the command table. It also
// binds each command to a handler of the window and refreshes which entries are enabled.
// CreateMenu calls BindCommands first, so Commands exists before CreatePopupMenu and CreateToolbar
// use it. CreatePopupMenu also reuses MenuImageList, so it must run after CreateMenu.
// FillSymbolImageLists fills the two image lists CreateMenu creates, so it must come after
// CreateMenu too. The three drop-down menus and the popup call UpdateCommandStates when opened,
// which feeds the list's current state to every command.
void TAAForm::BindCommands()
{
    Commands = std::make_unique<TCommandBars>(this);
    // Each entry pairs a command with a member handler; the loop below wraps it in a lambda that
    // calls the handler on this window with the caller's Sender.
    const std::pair<TCommandId, void (TAAForm::*)(TObject*)> handlers[] = {
        {ccNewShow, &TAAForm::NewVisteloClick},
        {ccOpenShow, &TAAForm::OpenVisteloClick},
        {ccSaveShow, &TAAForm::SaveVisteloClick},
        {ccSaveShowAs, &TAAForm::SaveVisteloAsClick},
        {ccVisteloManager, &TAAForm::VisteloManager1Click},
        {ccStatistics, &TAAForm::StatisticsClick},
        {ccQuit, &TAAForm::QuitVisteloClick},
        {ccAddPictures, &TAAForm::AddPictureClick},
        {ccDeletePictures, &TAAForm::DeletePictureClick},
        {ccDeleteUnchecked, &TAAForm::DeleteUncheckedClick},
        {ccReverseCheckMarks, &TAAForm::ReverseCheckMarkClick},
        {ccAddFolder, &TAAForm::AddDirClick},
        {ccOpenInApplication, &TAAForm::OpenInApplicationClick},
        {ccPrint, &TAAForm::PrintPictureClick},
        {ccRename, &TAAForm::RenamePictureClick},
        {ccEditPicture, &TAAForm::EditPictureClick},
        {ccPreview, &TAAForm::PreviewPictureClick},
        {ccWallpaper, &TAAForm::CurrentWallpaperClick},
        {ccWallpaperButton, &TAAForm::WallpaperBtnClick},
        {ccWallpaperSetup, &TAAForm::WallpaperSetupClick},
        {ccMarkAll, &TAAForm::MarkAllPicsClick},
        {ccInvertMarks, &TAAForm::ReversMarkClick},
        {ccSortMode, &TAAForm::SortModeClick},
        {ccStartShow, &TAAForm::StartVisteloClick},
        {ccStartAtMarked, &TAAForm::StartVisteloAtClick},
        {ccSortNameUp, &TAAForm::SortNameUpClick},
        {ccSortExtUp, &TAAForm::SortExtUpClick},
        {ccSortNameDown, &TAAForm::SortNameDownClick},
        {ccSortExtDown, &TAAForm::SortExtDownClick},
        {ccCatalog, &TAAForm::CatalogClick},
        {ccShowOptions, &TAAForm::DiaOptionsClick},
        {ccBackgroundColour, &TAAForm::BackgroundColorClick},
        {ccCDAssistant, &TAAForm::CDAssistentClick},
        {ccHTMLAssistant, &TAAForm::HTMLAssistentClick},
        {ccConvertAssistant, &TAAForm::ConvertAssistentClick},
        {ccSoundAssistant, &TAAForm::SoundAssistentClick},
        {ccImportAssistant, &TAAForm::ScannerImportClick},
        {ccHelp, &TAAForm::HilfeClick},
        {ccTipOfTheDay, &TAAForm::TipOfTheDayClick},
        {ccHomepage, &TAAForm::HomepageClick},
        {ccAbout, &TAAForm::Info1Click},
    };
    // Bindings are captured by copy: clang 14 cannot capture them by name.
    for (const auto& [id, handler] : handlers)
        Commands->Bind(id, [this, handler = handler](TObject* Sender) { (this->*handler)(Sender); });
    // These four commands open the same picture-settings dialog, each on its own page.
    const std::pair<TCommandId, TExtPicPrefsPage> picturePages[] = {
        {ccPictureSound, eppSound},
        {ccPictureComment, eppComment},
        {ccPicturePause, eppPause},
        {ccPicturePlacement, eppPlacement},
    };
    for (const auto& [id, page] : picturePages)
        Commands->Bind(id, [this, page = page](TObject*) { PicturePrefsClick(page); });
    // Program and catalog options share one handler that opens on a different page.
    Commands->Bind(ccProgramOptions, [this](TObject*) { ProgramOptionsClick(opProgram); });
    Commands->Bind(ccCatalogOptions, [this](TObject*) { ProgramOptionsClick(opCatalog); });
}

// All three image lists are dereferenced, so they must already exist; CreateMenu creates
// PicPrefsImageList and MenuImageList.
void TAAForm::FillSymbolImageLists()
{
    EditorGlyphs::FillSymbols(*PicListBoxSymbols);
    CommandGlyphs::FillImageList(*PicPrefsImageList, EditorCommands::PicturePrefsImages);
    CommandGlyphs::FillImageList(*MenuImageList, EditorCommands::MainMenuImages);
}

void TAAForm::CreateMenu()
{
    BindCommands();
    MenuImageList = new TImageList(this);
    PicPrefsImageList = new TImageList(this);
    MainMenu = new TMainMenu(this);
    MainMenu->SetImages(MenuImageList);
    // AddMenu builds the items first; IndexImages then gives each item its image index in
    // MenuImageList, in the order of MainMenuImages.
    Commands->AddMenu(MainMenu->Items(), EditorCommands::MainMenu());
    Commands->IndexImages(MainMenu->Items(), EditorCommands::MainMenuImages);

    // The items are looked up by command only after AddMenu has built the menu.
    const TCommandBars& c = *Commands;
    NewVisteloItem = c.Item(ccNewShow);
    OpenVisteloItem = c.Item(ccOpenShow);
    SaveVisteloItem = c.Item(ccSaveShow);
    SaveVisteloAsItem = c.Item(ccSaveShowAs);
    ImportVisteloItem = c.Item(ccImportShow);
    VisteloManagerItem = c.Item(ccVisteloManager);
    StatisticsItem = c.Item(ccStatistics);
    QuitVisteloItem = c.Item(ccQuit);
    PictureMenu = c.Item(ccPictureMenu);
    AddPictureItem = c.Item(ccAddPictures);
    DeletePictureItem = c.Item(ccDeletePictures);
    DeleteUncheckedItem = c.Item(ccDeleteUnchecked);
    ReverseCheckMarkItem = c.Item(ccReverseCheckMarks);
    AddDirItem = c.Item(ccAddFolder);
    OpenInApplicationItem = c.Item(ccOpenInApplication);
    PrintPictureItem = c.Item(ccPrint);
    RenamePictureItem = c.Item(ccRename);
    EditPictureItem = c.Item(ccEditPicture);
    PreviewPictureItem = c.Item(ccPreview);
    WallpaperMenu = c.Item(ccWallpaperMenu);
    CurrentWallpaperItem = c.Item(ccWallpaper);
    MarkMenu = c.Item(ccMarkMenu);
    MarkAllPicsItem = c.Item(ccMarkAll);
    ReversMarkItem = c.Item(ccInvertMarks);
    SortModeItem = c.Item(ccSortMode);
    StartVisteloItem = c.Item(ccStartShow);
    StartVisteloAtItem = c.Item(ccStartAtMarked);
    SortMenu = c.Item(ccSortMenu);
    AlphabeticalSortItem = c.Item(ccAlphabeticalSortMenu);
    CatalogItem = c.Item(ccCatalog);
    OptionsMenu = c.Item(ccOptionsMenu);
    PicPrefsMenu = c.Item(ccPicturePrefsMenu);
    AssistantsMenu = c.Item(ccAssistantsMenu);
    CDAssistantItem = c.Item(ccCDAssistant);
    HTMLAssistantItem = c.Item(ccHTMLAssistant);
    ConvertAssistantItem = c.Item(ccConvertAssistant);
    SoundAssistantItem = c.Item(ccSoundAssistant);
    PowerPointImportAssistentMenuItem = c.Item(ccPowerPointImport);
    HilfeItem = c.Item(ccHelp);

    // The picture settings show their pictures from a list of their own.
    PicPrefsMenu->SubMenuImages = PicPrefsImageList;
    // Indexes here come from PicturePrefsImages so they match PicPrefsImageList, not the main
    // list.
    Commands->IndexImages(*PicPrefsMenu, EditorCommands::PicturePrefsImages);
    // Every menu that drops down enables the entries of all of them.
    for (TMenuItem* menu : {PictureMenu, OptionsMenu, AssistantsMenu})
        menu->OnClick = [this](TObject*) { UpdateCommandStates(); };
    SetMenu(MainMenu);
}

void TAAForm::CreatePopupMenu()
{
    PicListBoxPopUpMenu = new TPopupMenu(this);
    // With AutoPopup off, a right-click alone does not open the popup.
    PicListBoxPopUpMenu->AutoPopup = false;
    PicListBoxPopUpMenu->SetImages(MenuImageList);
    PicListBoxPopUpMenu->OnPopup = [this](TObject*) { UpdateCommandStates(); };
    TMenuItem& items = PicListBoxPopUpMenu->Items();
    Commands->AddMenu(items, EditorCommands::PictureListPopup());
    // The popup shares the main menu's image list, so it is indexed with MainMenuImages as well.
    Commands->IndexImages(items, EditorCommands::MainMenuImages);
    // These items are fetched by position: item 1, items 3 to 8 (six items) and the last item. Any
    // change to the order of PictureListPopup must move these indexes with it.
    PopupDeleteItem = items.Items(1);
    PopupPictureItems.clear();
    for (int i = 3; i < 9; ++i)
        PopupPictureItems.push_back(items.Items(i));
    PopupSortModeItem = items.Items(items.Count() - 1);
}

void TAAForm::CreateToolbar()
{
    // Buttons are placed from the table in order; SortModeBtn and VisteloManagerBtn are then
    // fetched by command.
    Commands->AddToolbar(ToolbarPanel, EditorCommands::MainToolbar(), 2, 2, 26, 27);
    ToolButtons = Commands->Buttons();
    SortModeBtn = Commands->Button(ccSortMode);
    VisteloManagerBtn = Commands->Button(ccVisteloManager);
    // The width repeats the 2 and 27 passed to AddToolbar: 2 on each side plus 27 per button, e.g.
    // 10 buttons give 2 + 270 + 2 = 274.
    ToolbarPanel->SetWidth(2 + 27 * static_cast<int>(ToolButtons.size()) + 2);
}

// Copies the four fields of the picture list's state that the commands use to decide their enabled
// state.
TCommandState TAAForm::CommandState() const
{
    const PicturePanel::TListState list = ListState();
    return {.Count = list.Count, .Selected = list.Selected, .SortMode = list.SortMode, .HasTarget = list.HasTarget};
}

void TAAForm::UpdateCommandStates() { Commands->UpdateStates(CommandState()); }
