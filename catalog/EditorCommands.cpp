/*
 * Holds the editor's single command table, the rule that turns a command's enabling group and the
 * window state into enabled or not, and the layouts of the main and catalog windows' menus, popups
 * and toolbars. Table fills a fixed array once, on first use, from four filler functions. Command
 * indexes that array with at, so it throws std::out_of_range past ccCommandCount. The layouts are
 * TMenuEntry and TToolEntry vectors of the form TCommandBars::AddMenu and AddToolbar take. They
 * are built with small helpers whose negative or null arguments mean the command's own value is
 * used. The image-name lists give the picture order that IndexImages searches.
 */
#include "catalog/EditorCommands.h"

#include <array>

using namespace CommandGlyphs;

namespace {

// The character code is passed as the key, which for capital letters equals the virtual-key code.
TShortCut Ctrl(char Key) { return ShortCut(static_cast<WORD>(Key), {ssCtrl}); }
// F(1) is VK_F1 and F(12) is VK_F1+11; this relies on the function-key codes being consecutive.
constexpr WORD F(int Number) { return static_cast<WORD>(VK_F1 + Number - 1); }

using TTable = std::array<TCommand, ccCommandCount>;

void AddShowCommands(TTable& t)
{
    // The fields, in order, are: caption (& marks the access key), shortcut, hint, glyph, enabling
    // group, and whether the command toggles.
    t[ccNewShow] = {"&Neue Vistelo", Ctrl('N'), "Neue Vistelo erstellen", cgNew, egAlways, false};
    t[ccOpenShow] = {"Vistelo &öffnen...", Ctrl('O'), "Vorhandene Vistelo öffnen", cgOpen, egAlways, false};
    t[ccSaveShow] = {"Vistelo &speichern", Ctrl('S'), "Aktuelle Vistelo speichern", cgSave, egAlways, false};
    // Commands without a toolbar picture carry an empty hint and cgNone.
    t[ccSaveShowAs] = {"Vistelo speichern &unter...", F(12), "", cgNone, egAlways, false};
    t[ccImportShow] = {"Vistelo &importieren...", scNone, "", cgNone, egAlways, false};
    t[ccVisteloManager] = {"Vistelo-&Manager", scNone,   "Vistelo-Manager zum Erstellen von Vistelo-Listen aufrufen",
                           cgManager,          egAlways, false};
    t[ccStatistics] = {"Vistelo-Stat&istik", scNone, "", cgStatistics, egAlways, false};
    // Alt+F4 is also given to ccCloseCatalog; the two sit in different windows' menus.
    t[ccQuit] = {"&Beenden", ShortCut(F(4), {ssAlt}), "", cgNone, egAlways, false};
    // egPictures needs at least one picture in the list; egSelection needs at least one selected.
    t[ccStartShow] = {"V&istelo starten...", Ctrl('W'), "Vistelo starten", cgStart, egPictures, false};
    // The toolbar's hint has always been written this way.
    t[ccStartAtMarked] = {"Vistelo &ab dem markierten Bild starten",
                          Ctrl('Q'),
                          "Vistelo ab dem markieten Bild starten",
                          cgStartAtMarked,
                          egSelection,
                          false};
    t[ccCatalog] = {"Ka&talog...", Ctrl('K'), "Katalog aufrufen", cgCatalog, egAlways, false};
}

void AddPictureCommands(TTable& t)
{
    t[ccAddPictures] = {"&Hinzufügen...", Ctrl('I'), "Bilder der Bilderliste hinzufügen", cgAdd, egAlways, false};
    t[ccDeletePictures] = {"&Entfernen...", Ctrl('D'),   "Markierte Bilder aus der Bilderliste entfernen",
                           cgRemove,        egSelection, false};
    // Enabled once there is any picture, whether or not one is selected.
    t[ccDeleteUnchecked] = {"Bilder mit &Kreuz aus der Liste entfernen", scNone, "", cgNone, egPictures, false};
    t[ccReverseCheckMarks] = {"Häk&chenmarkierung umkehren", scNone, "", cgNone, egAlways, false};
    t[ccAddFolder] = {"Ve&rzeichnis hinzufügen", Ctrl('F'), "", cgNone, egAlways, false};
    t[ccOpenInApplication] = {"Bild(er) in Anwendung ö&ffnen", scNone, "", cgNone, egSelection, false};
    t[ccPrint] = {"Bild &drucken...", Ctrl('P'), "Markiertes Bild drucken", cgPrint, egSelection, false};
    t[ccRename] = {"Bild &umbenennen...", F(2), "Markiertes Bild umbenennen", cgRename, egSelection, false};
    t[ccEditPicture] = {"Bild &bearbeiten", Ctrl('B'), "Markiertes Bild bearbeiten", cgEdit, egSelection, false};
    t[ccPreview] = {"Bild-&Vorschau...", Ctrl('E'),   "Markiertes Bild in Originalgröße anzeigen",
                    cgPreview,           egSelection, false};
    t[ccWallpaper] = {"A&ktuelles Bild", Ctrl('H'),   "Markiertes Bild zum Windows Hintergrundbild machen",
                      cgWallpaper,       egSelection, false};
    // The toolbar's wallpaper button says why nothing happens.
    t[ccWallpaperButton] = {"A&ktuelles Bild", scNone,   "Markiertes Bild zum Windows Hintergrundbild machen",
                            cgWallpaper,       egAlways, false};
    t[ccWallpaperSetup] = {"&Einstellungen...", scNone, "", cgNone, egAlways, false};
    // egMarking also needs sort mode to be off.
    t[ccMarkAll] = {"&Alle Bilder Markieren", Ctrl('A'), "", cgNone, egMarking, false};
    t[ccInvertMarks] = {"Markierung &umkehren", Ctrl('U'), "", cgNone, egMarking, false};
    // The only command with the toggle flag set, so only its button latches and SetChecked has a
    // button to put down.
    t[ccSortMode] = {"&Sortiermodus", scNone, "Sortiermodus ein/ausschalten", cgSortMode, egAlways, true};
    t[ccSortNameUp] = {"nach Datei&namen (aufsteigend)", scNone, "", cgNone, egAlways, false};
    t[ccSortExtUp] = {"nach Datei&erweiterung  (aufsteigend)", scNone, "", cgNone, egAlways, false};
    t[ccSortNameDown] = {"nach Dateinamen (&absteigend)", scNone, "", cgNone, egAlways, false};
    t[ccSortExtDown] = {"nach Dateier&weiterung (absteigend)", scNone, "", cgNone, egAlways, false};
}

void AddOptionsAndTools(TTable& t)
{
    t[ccShowOptions] = {"&Vistelo-Einstellungen...", scNone, "Vistelo-Einstellungen", cgShowOptions, egAlways, false};
    // Shift+F1 to Shift+F5 follow the order of the five picture settings.
    t[ccPictureSound] = {"&Sound", ShortCut(F(1), {ssShift}), "", cgPictureSound, egAlways, false};
    t[ccPictureComment] = {"&Kommentar/Beschriftung", ShortCut(F(2), {ssShift}), "", cgPictureComment, egAlways, false};
    t[ccBackgroundColour] = {"&Hintergrundfarbe", ShortCut(F(3), {ssShift}), "", cgBackgroundColour, egAlways, false};
    t[ccPicturePause] = {"&Verweildauer", ShortCut(F(4), {ssShift}), "", cgPicturePause, egAlways, false};
    t[ccPicturePlacement] = {"&Größe und Position", ShortCut(F(5), {ssShift}), "", cgPicturePlacement, egAlways, false};
    t[ccProgramOptions] = {"&Programm-Einstellungen...", scNone, "", cgNone, egAlways, false};
    t[ccCatalogOptions] = {"&Einstellungen", scNone, "", cgNone, egAlways, false};
    t[ccCDAssistant] = {"Zusammenstellungs-&Assistent...",
                        scNone,
                        "Zusammenstellungs-Assistent aufrufen",
                        cgCompilation,
                        egPictures,
                        false};
    t[ccHTMLAssistant] = {"&HTML-Assistent...", scNone, "HTML-Assistent aufrufen", cgHtml, egPictures, false};
    t[ccConvertAssistant] = {
        "&Konvertierungs-Assistent...", scNone, "Konvertierungs-Assistent aufrufen", cgConvert, egPictures, false};
    t[ccSoundAssistant] = {"&Sound-Assistent...", scNone, "Sound-Assistent aufrufen", cgSound, egPictures, false};
    t[ccImportAssistant] = {"&Import-Assistent für Scanner und Digitalkameras...",
                            scNone,
                            "Import-Assistent aufrufen",
                            cgImport,
                            egAlways,
                            false};
    t[ccPowerPointImport] = {"Import-Assistent für PowerPoint-Folien", scNone, "", cgNone, egAlways, false};
    t[ccHelp] = {"&Hilfe...", F(1), "", cgNone, egAlways, false};
    t[ccTipOfTheDay] = {"&Tipp des Tages...", ShortCut(F(1), {ssCtrl}), "", cgNone, egAlways, false};
    t[ccHomepage] = {"&Ostrelind-Homepage", scNone, "", cgNone, egAlways, false};
    t[ccAbout] = {"&Info über...", scNone, "", cgNone, egAlways, false};
    t[ccRefreshChanged] = {"nur &veränderte Dateien", scNone, "", cgNone, egAlways, false};
    t[ccRefreshAll] = {"&alle Dateien", scNone, "", cgNone, egAlways, false};
    t[ccCloseCatalog] = {"&Schließen", ShortCut(F(4), {ssAlt}), "", cgNone, egAlways, false};
    // Ctrl+F is also ccAddFolder's shortcut. The catalog menu removes the shortcut from
    // ccAddFolder, and the main menu has no ccSearch.
    t[ccSearch] = {"&Bilder suchen", Ctrl('F'), "Bilder suchen", cgSearch, egSearch, false};
    // egSearchResults depends only on State.HasResults, not on the picture count.
    t[ccSearchResults] = {"&Suchergebnisse", Ctrl('G'), "", cgNone, egSearchResults, false};
}

void AddMenus(TTable& t)
{
    // Menu headers get no shortcut, hint or glyph; their group greys the whole submenu.
    const auto menu = [&t](TCommandId Id, const char* Caption, TEnabling Enabling) {
        t[Id] = {Caption, scNone, "", cgNone, Enabling, false};
    };
    menu(ccFileMenu, "&Datei", egAlways);
    menu(ccPictureMenu, "&Bild", egAlways);
    menu(ccWallpaperMenu, "&Windows Hintergrundbild", egAlways);
    menu(ccMarkMenu, "&Markieren", egSelection);
    menu(ccSortMenu, "S&ortieren", egAlways);
    menu(ccAlphabeticalSortMenu, "&Alphabetisch s&ortieren", egPictures);
    menu(ccOptionsMenu, "&Optionen", egAlways);
    menu(ccPicturePrefsMenu, "&Bild-Einstellungen...", egSelection);
    menu(ccAssistantsMenu, "&Assistenten", egAlways);
    menu(ccHelpMenu, "&?", egAlways);
    menu(ccCatalogMenu, "&Katalog", egAlways);
    menu(ccRefreshMenu, "&Thumbnails aktualisieren", egPictures);
    menu(ccSearchMenu, "&Suchen", egAlways);
}

const TTable& Table()
{
    // The table is value-initialised first, so slots no filler sets keep default members. The
    // lambda runs once, on the first call, and the table then lives for the rest of the program.
    static const TTable table = [] {
        TTable t{};
        AddShowCommands(t);
        AddPictureCommands(t);
        AddOptionsAndTools(t);
        AddMenus(t);
        return t;
    }();
    return table;
}

// Layout helpers: a command, the same under another caption, a menu, a line.
TMenuEntry Item(TCommandId Id, const char* Caption = nullptr, int Key = -1, int Enabling = -1)
{
    // The defaults -1 and nullptr tell AddEntry to take the command's own shortcut, enabling and
    // caption. A value of 0 or more, such as scNone, replaces the shortcut.
    TMenuEntry entry;
    entry.Id = Id;
    entry.Caption = Caption;
    entry.ShortCut = Key;
    entry.Enabling = Enabling;
    return entry;
}
TMenuEntry Menu(TCommandId Id, std::vector<TMenuEntry> Items, const char* Caption = nullptr, int Enabling = -1)
{
    // A submenu header never overrides its command's shortcut.
    TMenuEntry entry = Item(Id, Caption, -1, Enabling);
    entry.Items = std::move(Items);
    return entry;
}
// A default entry, used as a separator line in the layouts.
TMenuEntry Line() { return {}; }
TMenuEntry Hidden(TMenuEntry Entry)
{
    // Hidden entries are still created and recorded, so lookups and UpdateStates reach them; they
    // are just not shown.
    Entry.Visible = false;
    return Entry;
}

} // namespace

bool IsEnabled(TEnabling Enabling, const TCommandState& State)
{
    switch (Enabling) {
    case egAlways: return true;
    // For example, Count 0 disables starting the show and Count 1 enables it.
    case egPictures: return State.Count >= 1;
    case egSelection: return State.Selected >= 1;
    // Selected 2 with SortMode on gives false; with SortMode off it gives true.
    case egMarking: return State.Selected >= 1 && !State.SortMode;
    case egTarget: return State.HasTarget;
    case egSearch: return State.Count >= 1 && State.CanSearch;
    case egSearchResults: return State.HasResults;
    }
    // Any value not listed in the switch counts as enabled.
    return true;
}

const TCommand& Command(TCommandId Id) { return Table().at(Id); }

namespace EditorCommands {

// IndexImages gives an entry the position of its glyph's name in this list. That matches the image
// list's indices when FillImageList filled the list from these same names.
const std::vector<const char*> MainMenuImages = {
    "FileNew",       "FileOpen",     "FileSave",     "DiaOptions", "AddPics",       "DelPics",
    "SortMode",      "StartVistelo", "CDAssist",     "HTMLAssist", "Winbackground", "EditPic",
    "ConvertAssist", "SoundAssist",  "ImportAssist", "Katalog",    "Rename",        "StartVisteloAt",
    "Print",         "Preview",      "AddVistelo",   "DelVistelo", "VisteloList",   "Vistelostatistik",
};

// The green names have no command glyph: FillImageList draws them with the panel's painter, and
// IndexImages never picks them. "LandscapeRed" is folded by PanelName to find its glyph.
const std::vector<const char*> PicturePrefsImages = {
    "SpeakerRed", "SpeakerGreen", "SpeakerGreenS", "Black",          "ARed",
    "SleepRed",   "SleepGreen",   "LandscapeRed",  "LandscapeGreen", "AGreen",
};

// Uses the second name of each start glyph; both map to the same glyph.
const std::vector<const char*> CatalogMenuImages = {
    "DiaOptions", "AddPics",       "DelPics",     "SortMode",     "EditPic",          "Autovane", "CDAssist",
    "HTMLAssist", "ConvertAssist", "SoundAssist", "ImportAssist", "Winbackground",    "Rename",   "AutovaneAt",
    "Search",     "Print",         "Preview",     "VisteloList",  "Vistelostatistik",
};

const std::vector<TMenuEntry>& MainMenu()
{
    // Built once, on the first call. ccWallpaperSetup appears twice under different captions, so
    // Items returns both entries and Item returns the first.
    static const std::vector<TMenuEntry> menu = {
        Menu(ccFileMenu,
             {Item(ccNewShow), Item(ccOpenShow), Item(ccSaveShow), Item(ccSaveShowAs),
              // Importing shows of other kinds is not offered.
              Hidden(Line()), Hidden(Item(ccImportShow)), Line(), Item(ccVisteloManager), Item(ccStatistics), Line(),
              Item(ccQuit)}),
        Menu(ccPictureMenu,
             {Item(ccAddPictures),
              Item(ccDeletePictures),
              Item(ccDeleteUnchecked),
              Item(ccReverseCheckMarks),
              Item(ccAddFolder),
              Line(),
              Item(ccOpenInApplication),
              Item(ccPrint),
              Item(ccRename),
              Item(ccEditPicture),
              Item(ccPreview),
              Menu(ccWallpaperMenu, {Item(ccWallpaper), Item(ccWallpaperSetup)}),
              Line(),
              Menu(ccMarkMenu, {Item(ccMarkAll), Item(ccInvertMarks)}),
              Item(ccSortMode),
              Line(),
              Item(ccStartShow),
              Item(ccStartAtMarked),
              Line(),
              Menu(ccSortMenu,
                   {Menu(ccAlphabeticalSortMenu,
                         {Item(ccSortNameUp), Item(ccSortExtUp), Item(ccSortNameDown), Item(ccSortExtDown)})}),
              Line(),
              Item(ccCatalog)}),
        Menu(ccOptionsMenu,
             {Item(ccShowOptions),
              Menu(ccPicturePrefsMenu,
                   {Item(ccPictureSound), Item(ccPictureComment), Item(ccBackgroundColour), Item(ccPicturePause),
                    Item(ccPicturePlacement)}),
              Item(ccProgramOptions), Item(ccWallpaperSetup, "Windows &Hintergrundbild-Einstellungen...")}),
        Menu(ccAssistantsMenu,
             {Item(ccCDAssistant), Item(ccHTMLAssistant), Item(ccConvertAssistant), Item(ccSoundAssistant),
              Item(ccImportAssistant),
              // Slides of other programs are not imported.
              Hidden(Item(ccPowerPointImport))}),
        Menu(ccHelpMenu, {Item(ccHelp), Item(ccTipOfTheDay), Line(), Item(ccHomepage), Line(), Item(ccAbout)}),
    };
    return menu;
}

const std::vector<TMenuEntry>& PictureListPopup()
{
    // Passing scNone drops the commands' shortcuts in this popup, and egTarget ties these entries
    // to State.HasTarget instead of the selection.
    static const std::vector<TMenuEntry> popup = {
        Item(ccAddPictures, "Bild(er) &hinzufügen...", scNone),
        Item(ccDeletePictures, "Bild(er) &entfernen...", scNone, egTarget),
        Line(),
        Item(ccOpenInApplication, "Bild(er) in &Anwendung öffnen", scNone, egTarget),
        Item(ccRename, "Bild &umbenennen", scNone, egTarget),
        Item(ccEditPicture, "Bild &bearbeiten", scNone, egTarget),
        Item(ccPreview, "Bild-&Vorschau", scNone, egTarget),
        Item(ccPrint, "Bild &drucken", scNone, egTarget),
        Item(ccWallpaper, "als &Windows Hintergrundbild", scNone, egTarget),
        Line(),
        Item(ccSortMode, "&Sortiermodus"),
    };
    return popup;
}

const std::vector<TToolEntry>& MainToolbar()
{
    // Left to right in this order. ccWallpaperButton takes the place of the menus' ccWallpaper.
    static const std::vector<TToolEntry> toolbar = {
        {ccNewShow},        {ccOpenShow},         {ccSaveShow},       {ccShowOptions},     {ccAddPictures},
        {ccDeletePictures}, {ccRename},           {ccSortMode},       {ccEditPicture},     {ccPrint},
        {ccPreview},        {ccCatalog},          {ccStartShow},      {ccStartAtMarked},   {ccCDAssistant},
        {ccHTMLAssistant},  {ccConvertAssistant}, {ccSoundAssistant}, {ccImportAssistant}, {ccWallpaperButton},
        {ccVisteloManager},
    };
    return toolbar;
}

const std::vector<TMenuEntry>& CatalogMenu()
{
    // Here the mark submenu's header is egPictures while its two entries are egAlways, and Rename
    // is egPictures instead of its table group egSelection.
    static const std::vector<TMenuEntry> menu = {
        Menu(ccCatalogMenu,
             {Item(ccCatalogOptions), Menu(ccRefreshMenu, {Item(ccRefreshChanged), Item(ccRefreshAll)}), Line(),
              Item(ccShowOptions, "&Vistelo-Einstellungen"), Item(ccVisteloManager), Item(ccStatistics), Line(),
              Item(ccCloseCatalog)}),
        Menu(
            ccPictureMenu,
            {Item(ccAddPictures, "Bild(er) &hinzufügen"),
             // Ctrl+F searches here; adding a folder keeps only its entry.
             Item(ccAddFolder, nullptr, scNone), Item(ccDeletePictures, "Bild(er) &entfernen"), Line(),
             Menu(ccSortMenu,
                  {Item(ccSortMode),
                   Menu(ccAlphabeticalSortMenu,
                        {Item(ccSortNameUp, "nach Datei&namen aufsteigend"),
                         Item(ccSortExtUp, "nach Datei&erweiterung aufsteigend"),
                         Item(ccSortNameDown, "nach Dateinamen &absteigend"),
                         Item(ccSortExtDown, "nach Dateier&weiterung absteigend")},
                        "&Alphabetisch sortieren")}),
             Item(ccRename, "Bild &umbenennen", -1, egPictures),
             Menu(ccMarkMenu,
                  {Item(ccMarkAll, "&Alle Bilder markieren", -1, egAlways), Item(ccInvertMarks, nullptr, -1, egAlways)},
                  nullptr, egPictures),
             Line(), Item(ccPreview, "Bild-&Vorschau"), Item(ccEditPicture),
             Item(ccOpenInApplication, "Bild(er) in &Anwendung öffnen"), Item(ccPrint, "Bild &drucken"),
             Menu(ccWallpaperMenu, {Item(ccWallpaper, "&Aktuelles Bild"), Item(ccWallpaperSetup, "&Einstellungen")}),
             // "&Anwendung" takes the "a" here.
             Line(), Item(ccStartShow, "V&istelo starten"),
             Item(ccStartAtMarked, "Vistelo ab dem mar&kierten Bild starten")}),
        Menu(ccSearchMenu, {Item(ccSearch), Item(ccSearchResults)}),
        Menu(ccAssistantsMenu,
             {Item(ccCDAssistant), Item(ccHTMLAssistant), Item(ccConvertAssistant), Item(ccSoundAssistant),
              Item(ccImportAssistant)}),
        Menu(ccHelpMenu, {Item(ccHelp, "&Hilfe", scNone), Item(ccAbout)}, "&Hilfe"),
    };
    return menu;
}

const std::vector<TMenuEntry>& CatalogPopup()
{
    // All entries are egAlways with no shortcut, so UpdateStates never greys this popup.
    static const std::vector<TMenuEntry> popup = {
        Item(ccPreview, "Bild-&Vorschau", scNone, egAlways),
        Item(ccOpenInApplication, "Bild(er) in &Anwendung öffnen", scNone, egAlways),
        Item(ccRename, "Bild &umbenennen", scNone, egAlways),
        Item(ccDeletePictures, "Bild(er) &entfernen", scNone, egAlways),
    };
    return popup;
}

const std::vector<TToolEntry>& CatalogToolbar()
{
    // A second member replaces the command's hint; entries without one use the table's hint.
    static const std::vector<TToolEntry> toolbar = {
        {ccShowOptions},
        {ccAddPictures, "Bilder hinzufügen"},
        {ccDeletePictures, "markierte Bilder entfernen"},
        {ccRename},
        {ccSortMode, "Sortiermodus ein/aus"},
        {ccEditPicture},
        {ccPrint},
        {ccPreview, "Bild-Vorschau"},
        {ccSearch},
        {ccStartShow},
        {ccStartAtMarked, "Vistelo ab dem markierten Bild starten"},
        {ccCDAssistant, "Zusammenstellungs-Assistent"},
        {ccHTMLAssistant, "HTML-Assistent"},
        {ccConvertAssistant, "Konvertierungs-Assistent"},
        {ccSoundAssistant, "Sound-Assistent"},
        {ccImportAssistant, "Import-Assistent"},
        {ccWallpaper, "Markiertes Bild als Windows Hintergrundbild"},
        {ccVisteloManager, "Vistelo-Manager"},
    };
    return toolbar;
}

} // namespace EditorCommands
