// The show-list manager's window, its commands and its list file.

#include "editor/app/VisteloManager.h"

#include <cmath>

#include "catalog/CommandGlyphs.h"
#include "catalog/EditorGlyphs.h"
#include "core/PlayerPackageInterface.h"
#include "core/Setup.h"
#include "editor/app/About.h"
#include "editor/app/ChangesQuestion.h"
#include "editor/app/EditorHost.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "widgets/KSCtrls.h"
#include "widgets/Placemnt.h"

// Runs the show-list manager window around one owned TVisteloList: the constructor builds a menu,
// a toolbar, a settings panel, an info panel and the list panel, then fills them from the list.
// User edits go from the controls into list_ and set modified_. RebuildListBox and RefreshSettings
// push list_ back into the controls, and refreshing_ keeps those programmatic updates from
// counting as edits. Commands that drop the list (New, Open, closing) first call QuerySaveChanges,
// which saves through SaveList, SaveListAs and SaveTo. Playing writes the player's ini file, then
// hands the list to the PlayList hook.
IMPLEMENT_CLASS(TVisteloManagerForm)

namespace VisteloManager {

// Position is a percent of 150, rounded to the nearest integer: 50 gives 75 and the slider's
// minimum 10 gives 15.
int ThumbWidthOf(int Position) { return static_cast<int>(std::nearbyint(Position / 100.0 * 150)); }

// Position is a percent of 100: 50 gives 50 and 10 gives 10.
int ThumbHeightOf(int Position) { return static_cast<int>(std::nearbyint(Position / 100.0 * 100)); }

// This inverts ThumbWidthOf: 75 gives 50 and 150 gives 100. The height is not consulted, so a list
// whose size is not in 3:2 proportion still maps to a position from its width alone.
int PositionOfThumbWidth(int Width) { return static_cast<int>(std::nearbyint(Width * 2.0 / 3.0)); }

int DropTarget(int LineUnderPointer, bool UpperHalfOfFirstLine)
{
    if (LineUnderPointer < 0)
        return -1;
    if (LineUnderPointer == 0 && UpperHalfOfFirstLine)
        return 0;
    return LineUnderPointer + 1;
}

} // namespace VisteloManager

// list_ exists before any control is built, because the builders and the final refresh read it.
TVisteloManagerForm::TVisteloManagerForm(TComponent* AOwner) : TForm(AOwner), list_(std::make_unique<TVisteloList>())
{
    SetCaption("Vistelo-Manager");
    SetBounds(0, 0, 640, 560);
    // The default plays through the player package. PlayList is a public std::function, so the
    // hook can be replaced.
    PlayList = [](TVisteloList& List, std::int32_t StartIndex) {
        PlayerPackageInterface::VisteloListStart(List, StartIndex);
    };
    CreateMenu();
    CreateToolButtons();
    CreateSettingsPanel();
    CreateInfoPanel();
    CreateListPanel();

    OpenVisteloDialog = new TOpenDialog(this);
    OpenVisteloDialog->Filter = VisteloManager::ShowFilter;
    // Multi-select lets AddVisteloClick append every chosen file in one go.
    OpenVisteloDialog->Options = {ofHideReadOnly, ofAllowMultiSelect, ofFileMustExist};
    OpenListDialog = new TOpenDialog(this);
    OpenListDialog->Filter = VisteloManager::ListFilter;
    OpenListDialog->Options = {ofHideReadOnly, ofFileMustExist};
    SaveListDialog = new TSaveDialog(this);
    SaveListDialog->Filter = VisteloManager::SaveFilter;
    SaveListDialog->DefaultExt = "vsl";
    // DefaultExt adds ".vsl" when the user types no extension, and ofOverwritePrompt asks before
    // an existing file is replaced.
    SaveListDialog->Options = {ofHideReadOnly, ofOverwritePrompt};

    FormPlacement = new TFormPlacement(this);
    // The window's placement is kept in the registry under PlacementKey.
    FormPlacement->UseRegistry = true;
    FormPlacement->IniSection = VisteloManager::PlacementKey;
    FormPlacement->SetEvents();

    OnFirstActivate = [this](TObject*) { RefreshSettings(); };
    // Closing is refused when the user cancels the save question or the save fails.
    OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = QuerySaveChanges(); };
    // These calls fill the lines and the settings controls from the freshly created list.
    RebuildListBox();
    RefreshSettings();
}

TVisteloManagerForm::~TVisteloManagerForm() = default;

// ---------------------------------------------------------------------------
// Building the window

void TVisteloManagerForm::CreateMenu()
{
    MainMenu = new TMainMenu(this);
    // A null handler leaves OnClick unset; the top menus and the "-" separators rely on this. The
    // member pointer is captured by value and called on this form.
    auto add = [this](TMenuItem* parent, const std::string& caption, void (TVisteloManagerForm::*handler)(TObject*)) {
        auto* item = new TMenuItem(this);
        item->Caption = caption;
        if (handler)
            item->OnClick = [this, handler](TObject* sender) { (this->*handler)(sender); };
        parent->Add(item);
        return item;
    };
    TMenuItem* file = add(&MainMenu->Items(), "&Datei", nullptr);
    add(file, "&Neue Vistelo-Liste", &TVisteloManagerForm::NewListClick);
    add(file, "Vistelo-Liste ö&ffnen...", &TVisteloManagerForm::OpenListClick);
    add(file, "Vistelo-Liste &speichern", &TVisteloManagerForm::SaveListClick);
    // The list is saved with Ctrl+S, as the show is in the main window.
    file->Items(file->Count() - 1)->ShortCut = ShortCut('S', {ssCtrl});
    add(file, "Vistelo-Liste speichern &unter...", &TVisteloManagerForm::SaveListAsClick);
    add(file, "-", nullptr);
    add(file, "S&chließen", &TVisteloManagerForm::CloseClick);
    TMenuItem* list = add(&MainMenu->Items(), "&Liste", nullptr);
    // This runs each time the Liste menu is opened, so the assistant item is enabled only while
    // the list box has lines.
    list->OnClick = [this](TObject*) { CompilationItem->Enabled = VisteloListBox->Items().Count() > 0; };
    add(list, "Vistelos &hinzufügen...", &TVisteloManagerForm::AddVisteloClick);
    add(list, "Markierte Vistelos &entfernen", &TVisteloManagerForm::DelVisteloClick);
    add(list, "-", nullptr);
    add(list, "Vistelo-Liste &abspielen", &TVisteloManagerForm::StartVisteloClick);
    add(list, "Ab der markierten Vistelo s&tarten", &TVisteloManagerForm::StartVisteloAtClick);
    add(list, "-", nullptr);
    // These two items are kept so that SortModeClick and the Liste menu can update them later.
    SortModeItem = add(list, "S&ortiermodus", &TVisteloManagerForm::SortModeClick);
    CompilationItem = add(list, "&Zusammenstellungs-Assistent...", &TVisteloManagerForm::CompilationClick);
    TMenuItem* help = add(&MainMenu->Items(), "&?", nullptr);
    add(help, "&Info", &TVisteloManagerForm::InfoClick);
    SetMenu(MainMenu);
}

TKsSpeedButton* TVisteloManagerForm::AddToolButton(int Glyph, const std::string& Hint,
                                                   void (TVisteloManagerForm::*Handler)(TObject*))
{
    constexpr int width = 28;
    // Each button goes 30 px right of the one before, so the first sits at 4, the second at 34 and
    // the third at 64. This holds only while the buttons are the panel's only controls, which is
    // why the logo is added after them.
    const int left = 4 + (ToolPanel->ControlCount()) * (width + 2);
    auto* button = FormKit::Place<TKsSpeedButton>(ToolPanel, left, 3, width, 24);
    TBitmap glyph;
    // Glyph arrives as an int and is taken as a CommandGlyphs::TGlyph.
    CommandGlyphs::Paint(glyph, static_cast<CommandGlyphs::TGlyph>(Glyph));
    button->SetGlyph(glyph);
    button->Hint = Hint;
    button->SetShowHint(true);
    button->SetFlat(true);
    // In colour while the pointer is elsewhere too, as the main window's.
    button->SetGrayedInactive(false);
    button->OnClick = [this, Handler](TObject* sender) { (this->*Handler)(sender); };
    return button;
}

void TVisteloManagerForm::CreateToolButtons()
{
    ToolPanel = new TPanel(this);
    ToolPanel->SetParent(this);
    ToolPanel->SetAlign(alTop);
    ToolPanel->SetHeight(36);
    ToolPanel->SetCaption("");
    using namespace CommandGlyphs;
    NewListBtn = AddToolButton(cgNew, "Neue Vistelo-Liste erstellen", &TVisteloManagerForm::NewListClick);
    OpenListBtn = AddToolButton(cgOpen, "Vorhandene Vistelo-Liste öffnen", &TVisteloManagerForm::OpenListClick);
    SaveListBtn = AddToolButton(cgSave, "Aktuelle Vistelo-Liste speichern", &TVisteloManagerForm::SaveListClick);
    AddVisteloToolBtn = AddToolButton(cgAddShow, "Vistelos hinzufügen", &TVisteloManagerForm::AddVisteloClick);
    DelVisteloToolBtn = AddToolButton(cgRemoveShow, "Markierte Vistelos entfernen",
                                      &TVisteloManagerForm::DelVisteloClick);
    StartVisteloToolBtn = AddToolButton(cgStart, "Vistelo-Liste abspielen", &TVisteloManagerForm::StartVisteloClick);
    StartVisteloAtToolBtn = AddToolButton(cgStartAtMarked, "Vistelo-Liste ab der markierten Vistelo starten",
                                          &TVisteloManagerForm::StartVisteloAtClick);
    SortModeBtn = AddToolButton(cgSortMode, "Sortiermodus ein/ausschalten", &TVisteloManagerForm::SortModeClick);
    // Group index 1 with AllowAllUp lets the button stay down or come up by itself. SortModeClick
    // sets its state explicitly.
    SortModeBtn->SetGroupIndex(1);
    SortModeBtn->SetAllowAllUp(true);
    CompilationBtn = AddToolButton(cgCompilation, "Zusammenstellungs-Assistenten für Vistelo-Listen aufrufen",
                                   &TVisteloManagerForm::CompilationClick);
    // The program's animation at the right end, running while the editor's
    // preference says so.
    LogoAnimate = new TAnimate(this);
    LogoAnimate->SetParent(ToolPanel);
    LogoAnimate->SetAlign(alRight);
    LogoAnimate->SetWidth(EditorGlyphs::LogoFrameWidth);
    EditorGlyphs::PaintLogoFrames(LogoAnimate->Frames());
    LogoAnimate->SetFrameCount(EditorGlyphs::LogoFrameCount);
    // The animation's state is read from the preference only here, once, when the window is built.
    LogoAnimate->SetActive(VisteloSetup::AnimateLogo);
}

void TVisteloManagerForm::CreateListPanel()
{
    auto* panel = new TPanel(this);
    panel->SetParent(this);
    panel->SetAlign(alClient);
    panel->SetCaption("");
    // Aligned, not anchored: the list takes whatever the window leaves it,
    // whatever size the panel had while it was being built.
    panel->SetBorderWidth(8);
    TPanel* header = FormKit::PlainPanel(panel, alTop);
    header->SetHeight(42);
    FormKit::Captioned<TLabel>(header, "Titel der Vistelo-Liste:", 0, 0, 200, 15)->SetAlign(alTop);
    VisteloListTitleEdit = FormKit::Place<TEdit>(header, 0, 16, 300, 21);
    VisteloListTitleEdit->SetAlign(alTop);
    // The refreshing_ check stops RefreshSettings' SetText from marking the list changed.
    // Comparing the text first means an unchanged title leaves modified_ alone.
    VisteloListTitleEdit->OnChange = [this](TObject*) {
        if (!refreshing_ && list_->Title != VisteloListTitleEdit->Text()) {
            list_->Title = VisteloListTitleEdit->Text();
            modified_ = true;
        }
    };
    VisteloListBox = FormKit::Place<TSymbolCheckListBox>(panel, 8, 50, 300, 150);
    VisteloListBox->SetAlign(alClient);
    // Multi-select is on outside sort mode; SortModeClick switches it off while lines are dragged.
    VisteloListBox->SetMultiSelect(true);
    VisteloListBox->OnClickCheck = [this](TObject*) { CheckClicked(); };
    VisteloListBox->OnClick = [this](TObject*) { ShowVisteloInfo(); };
    VisteloListBox->OnStartDrag = [this](TObject*) { ListStartDrag(); };
    // The drop is allowed only where ListDragOver says so.
    VisteloListBox->OnDragOver = [this](TObject*, TObject* source, int x, int y, TDragState, bool& accept) {
        accept = ListDragOver(source, x, y);
    };
    VisteloListBox->OnDragDrop = [this](TObject*, TObject*, int x, int y) { ListDragDrop(x, y); };
    VisteloListBox->OnEndDrag = [this](TObject*, TObject*, int, int) { ListEndDrag(); };
}

void TVisteloManagerForm::CreateSettingsPanel()
{
    auto* panel = new TPanel(this);
    panel->SetParent(this);
    panel->SetAlign(alRight);
    panel->SetWidth(300);
    panel->SetCaption("");

    auto* thumbs = FormKit::Place<TGroupBox>(panel, 6, 4, 288, 150);
    thumbs->SetCaption(" Vorschaubilder ");
    ThumbSizeTrackbar = FormKit::Place<TTrackBar>(thumbs, 8, 18, 120, 28);
    // The range 10..100 yields thumbnails from 15 x 10 up to 150 x 100, the size of the preview
    // paint box.
    ThumbSizeTrackbar->SetMin(10);
    ThumbSizeTrackbar->SetMax(100);
    // SetPosition in RefreshSettings fires this handler too. ThumbSizeChanged then skips the list
    // update but still redraws the size display.
    ThumbSizeTrackbar->OnChange = [this](TObject*) { ThumbSizeChanged(); };
    ThumbWidthLabel = FormKit::Captioned<TLabel>(thumbs, "", 8, 52, 200, 15);
    ThumbHeightLabel = FormKit::Captioned<TLabel>(thumbs, "", 8, 70, 200, 15);
    ThumbPreviewPanel = FormKit::Place<TPanel>(thumbs, 130, 20, 152, 104);
    ThumbPreviewPanel->SetCaption("");
    ThumbPreview = FormKit::Place<TPaintBox>(ThumbPreviewPanel, 1, 1, 150, 100);
    ThumbPreview->OnPaint = [this](TObject*) { PaintThumbPreview(); };

    auto* end = FormKit::Place<TGroupBox>(panel, 6, 158, 288, 100);
    end->SetCaption(" Nach jeder Vistelo ");
    LikeInShowCheck = FormKit::Place<TRadioButton>(end, 8, 18, 270, 19);
    LikeInShowCheck->SetCaption("wie in der Vistelo eingestellt");
    AutoNextShowCheck = FormKit::Place<TRadioButton>(end, 8, 38, 270, 19);
    AutoNextShowCheck->SetCaption("automatisch die nächste Vistelo starten");
    ChooseVisteloCheck = FormKit::Place<TRadioButton>(end, 8, 58, 270, 19);
    ChooseVisteloCheck->SetCaption("Vistelo-Auswahl anzeigen");
    ManualExitCheck = FormKit::Place<TCheckBox>(end, 8, 78, 270, 19);
    ManualExitCheck->SetCaption("auch bei manuellem Beenden");
    // The three end-action buttons share one handler, which reads whichever of them is checked.
    for (TRadioButton* radio : {LikeInShowCheck, AutoNextShowCheck, ChooseVisteloCheck})
        radio->OnClick = [this](TObject*) { EndActionClicked(); };

    auto* start = FormKit::Place<TGroupBox>(panel, 6, 262, 288, 60);
    start->SetCaption(" Beim Start der Liste ");
    ShowListCheck = FormKit::Place<TRadioButton>(start, 8, 18, 270, 19);
    ShowListCheck->SetCaption("Vistelo-Auswahl anzeigen");
    PlayFirstVisteloCheck = FormKit::Place<TRadioButton>(start, 8, 38, 270, 19);
    PlayFirstVisteloCheck->SetCaption("erste Vistelo abspielen");
    for (TRadioButton* radio : {ShowListCheck, PlayFirstVisteloCheck})
        radio->OnClick = [this](TObject*) { StartActionClicked(); };
}

void TVisteloManagerForm::CreateInfoPanel()
{
    auto* panel = new TPanel(this);
    panel->SetParent(this);
    panel->SetAlign(alBottom);
    panel->SetHeight(130);
    panel->SetCaption("");
    ThumbnailImage = FormKit::Place<TImage>(panel, 6, 6, 150, 100);
    ThumbnailImage->SetCenter(true);
    InfoTitleEdit = FormKit::Place<TEdit>(panel, 162, 6, 300, 21);
    InfoTitleEdit->SetReadOnly(true);
    InfoTextMemo = FormKit::Place<TMemo>(panel, 162, 32, 300, 70);
    InfoTextMemo->SetReadOnly(true);
    FormKit::Captioned<TLabel>(panel, "Bilder:", 162, 108, 200, 15);
    PicCountLabel = FormKit::Captioned<TLabel>(panel, "k.A.", 210, 108, 200, 15);
}

// ---------------------------------------------------------------------------
// The list and its settings

TVisteloListItem* TVisteloManagerForm::ItemAt(int Index) const
{
    // Line i of the list box is item i of the list, because RebuildListBox adds the lines in list
    // order. Index must lie within the list, and every node is taken to be a TVisteloListItem.
    return static_cast<TVisteloListItem*>(list_->Items->GetPos(Index));
}

void TVisteloManagerForm::RebuildListBox()
{
    TStrings& lines = VisteloListBox->Items();
    // BeginUpdate and EndUpdate batch the clear and refill into one repaint.
    lines.BeginUpdate();
    lines.Clear();
    int number = 0;
    for (TListItem* node = list_->Items->Head; node; node = node->NextItem) {
        auto* item = static_cast<TVisteloListItem*>(node);
        lines.Add(std::to_string(++number) + ". " + rtl::ExtractFileName(item->ShowFile));
        // number was already incremented for the caption, so number - 1 is the index of the line
        // just added.
        VisteloListBox->SetChecked(number - 1, item->Active);
    }
    lines.EndUpdate();
}

void TVisteloManagerForm::RefreshSettings()
{
    // While this flag is set, the change handlers of the title, the slider and the radio buttons
    // leave list_ and modified_ untouched.
    refreshing_ = true;
    VisteloListTitleEdit->SetText(list_->Title);
    // The slider is set from the width alone. ShowThumbSize then shows the list's stored width and
    // height rather than values derived from the slider.
    ThumbSizeTrackbar->SetPosition(VisteloManager::PositionOfThumbWidth(list_->ThumbWidth));
    ShowThumbSize();
    SetCaption("Vistelo-Manager [" + rtl::ExtractFileName(list_->FileName) + "]");
    // An EndAction matching none of the three values leaves all three buttons unchecked.
    LikeInShowCheck->SetChecked(list_->EndAction == deListLikeShow);
    AutoNextShowCheck->SetChecked(list_->EndAction == deListAutoLoadNext);
    ChooseVisteloCheck->SetChecked(list_->EndAction == deListChooseVistelo);
    ShowListCheck->SetChecked(list_->StartAction == dlsShowList);
    PlayFirstVisteloCheck->SetChecked(list_->StartAction == dlsPlayFirstVistelo);
    refreshing_ = false;
}

// The check marks change only by the user's toggles, so every line's mark
// is its show's flag. The toggled line need not be selected: the toggle
// comes before the click selects it.
void TVisteloManagerForm::CheckClicked()
{
    // Every line is compared, so one toggle updates exactly the item whose mark now differs from
    // its flag.
    for (int i = 0; i < VisteloListBox->Items().Count(); ++i)
        if (ItemAt(i)->Active != VisteloListBox->GetChecked(i)) {
            ItemAt(i)->Active = VisteloListBox->GetChecked(i);
            modified_ = true;
        }
}

void TVisteloManagerForm::ThumbSizeChanged()
{
    const int position = ThumbSizeTrackbar->Position();
    // For example, position 40 gives 60 x 40. modified_ is set only when the result differs from
    // the stored size.
    if (!refreshing_ &&
        (list_->ThumbWidth != VisteloManager::ThumbWidthOf(position) ||
         list_->ThumbHeight != VisteloManager::ThumbHeightOf(position))) {
        list_->ThumbWidth = VisteloManager::ThumbWidthOf(position);
        list_->ThumbHeight = VisteloManager::ThumbHeightOf(position);
        modified_ = true;
    }
    ShowThumbSize();
}

// The labels and the preview show the list's size, which a list read from
// a file need not have in the slider's proportions.
void TVisteloManagerForm::ShowThumbSize()
{
    const int width = list_->ThumbWidth;
    const int height = list_->ThumbHeight;
    ThumbWidthLabel->SetCaption("Breite: " + std::to_string(width));
    ThumbHeightLabel->SetCaption("Höhe: " + std::to_string(height));
    // The preview is centred in the panel's client area. With a client area of 150 x 100 and a
    // size of 60 x 40, it lands at (45, 30).
    ThumbPreview->SetBounds((ThumbPreviewPanel->ClientWidth() - width) / 2,
                            (ThumbPreviewPanel->ClientHeight() - height) / 2, width, height);
}

void TVisteloManagerForm::EndActionClicked()
{
    if (refreshing_)
        return;
    // before is kept so that clicking the button already checked does not mark the list changed.
    const auto before = list_->EndAction;
    if (LikeInShowCheck->Checked())
        list_->EndAction = deListLikeShow;
    else if (AutoNextShowCheck->Checked())
        list_->EndAction = deListAutoLoadNext;
    else if (ChooseVisteloCheck->Checked())
        list_->EndAction = deListChooseVistelo;
    // The OR keeps modified_ set by earlier edits.
    modified_ = modified_ || list_->EndAction != before;
}

void TVisteloManagerForm::StartActionClicked()
{
    if (refreshing_)
        return;
    // Any state other than "play first" counts as showing the list.
    const auto action = PlayFirstVisteloCheck->Checked() ? dlsPlayFirstVistelo : dlsShowList;
    modified_ = modified_ || list_->StartAction != action;
    list_->StartAction = action;
}

// ---------------------------------------------------------------------------
// Commands

void TVisteloManagerForm::AddVisteloClick(TObject*)
{
    // The dialog starts in VisteloDir, but adding shows does not change VisteloDir.
    OpenVisteloDialog->InitialDir = VisteloSetup::VisteloDir;
    if (!OpenVisteloDialog->Execute())
        return;
    TStrings& files = OpenVisteloDialog->Files();
    // Each chosen file is appended at the end, with no check for a show already in the list.
    for (int i = 0; i < files.Count(); ++i) {
        auto item = std::make_unique<TVisteloListItem>();
        item->ShowFile = files.Strings(i);
        list_->Items->AddItem(std::move(item));
    }
    // A cancelled dialog or an empty selection leaves the list and modified_ as they were.
    if (files.Count() > 0) {
        modified_ = true;
        RebuildListBox();
    }
}

void TVisteloManagerForm::DelVisteloClick(TObject*)
{
    bool removed = false;
    // Deleting from the last line backwards keeps the lines not yet visited at the same index, so
    // ItemAt(i) still names the right item.
    for (int i = VisteloListBox->Items().Count() - 1; i >= 0; --i)
        if (VisteloListBox->Selected(i)) {
            list_->Items->DeleteItem(ItemAt(i));
            removed = true;
        }
    if (!removed)
        return;
    modified_ = true;
    RebuildListBox();
    RefreshSettings();
}

void TVisteloManagerForm::StartVisteloClick(TObject*)
{
    // The player's ini file is rewritten before each start, from the current settings.
    VisteloSetup::WritePlayerIni(Setup::HomeDir + VisteloSetup::PlayerIniName);
    PlayList(*list_, -1);
}

void TVisteloManagerForm::StartVisteloAtClick(TObject*)
{
    VisteloSetup::WritePlayerIni(Setup::HomeDir + VisteloSetup::PlayerIniName);
    // ItemIndex is -1 when no line is current, which is the same start index StartVisteloClick
    // passes.
    PlayList(*list_, VisteloListBox->ItemIndex());
}

void TVisteloManagerForm::NewListClick(TObject*)
{
    if (!QuerySaveChanges())
        return;
    // modified_ is reset only after the user has agreed to drop or save the old list.
    list_->Clear();
    modified_ = false;
    RebuildListBox();
    RefreshSettings();
}

void TVisteloManagerForm::OpenListClick(TObject*)
{
    if (!QuerySaveChanges())
        return;
    OpenListDialog->InitialDir = VisteloSetup::VisteloDir;
    if (!OpenListDialog->Execute())
        return;
    list_->LoadFromFile(OpenListDialog->FileName);
    modified_ = false;
    // The folder of the opened list becomes the starting folder for the next dialogs.
    VisteloSetup::VisteloDir = rtl::ExtractFilePath(OpenListDialog->FileName);
    RebuildListBox();
    RefreshSettings();
}

bool TVisteloManagerForm::SaveTo(const std::string& FileName)
{
    // The list takes the new name, and VisteloDir the new folder, before the write, whether or not
    // the write then succeeds.
    list_->FileName = FileName;
    VisteloSetup::VisteloDir = rtl::ExtractFilePath(FileName);
    // The list says why it failed; the changes stay to be saved.
    if (!list_->SaveToFile(FileName))
        return false;
    modified_ = false;
    return true;
}

bool TVisteloManagerForm::SaveList()
{
    // Only the name part is compared, so a list named UnnamedList in any folder is sent to Save
    // As.
    if (rtl::ExtractFileName(list_->FileName) == VisteloManager::UnnamedList)
        return SaveListAs();
    return SaveTo(list_->FileName);
}

bool TVisteloManagerForm::SaveListAs()
{
    SaveListDialog->InitialDir = VisteloSetup::VisteloDir;
    if (!SaveListDialog->Execute())
        return false;
    const bool saved = SaveTo(SaveListDialog->FileName);
    // This refresh puts the new file name in the caption. It runs even when the save failed.
    RefreshSettings();
    return saved;
}

void TVisteloManagerForm::SaveListClick(TObject*) { SaveList(); }

void TVisteloManagerForm::SaveListAsClick(TObject*) { SaveListAs(); }

bool TVisteloManagerForm::QuerySaveChanges()
{
    // An unchanged list returns true without asking. Otherwise AskToSave gets SaveList as the
    // routine to run when the user chooses to save.
    return !modified_ || ChangesQuestion::AskToSave(list_->FileName, [this] { return SaveList(); });
}

void TVisteloManagerForm::SortModeClick(TObject*)
{
    sortMode_ = !sortMode_;
    // Sort mode turns multi-select off and dragging to automatic; leaving it restores both. The
    // menu item and the button are both synced, since either one can toggle the mode.
    VisteloListBox->SetMultiSelect(!sortMode_);
    VisteloListBox->DragMode = sortMode_ ? dmAutomatic : dmManual;
    SortModeItem->SetChecked(sortMode_);
    SortModeBtn->SetDown(sortMode_);
}

void TVisteloManagerForm::CompilationClick(TObject*)
{
    // The assistant is an optional hook. While the hook is empty, the user gets a message instead
    // of the assistant.
    if (!EditorHost::Tools().CDListAssistent) {
        ui::ShowMessage("Der Zusammenstellungs-Assistent ist noch nicht verfügbar.");
        return;
    }
    EditorHost::Tools().CDListAssistent(*list_);
}

void TVisteloManagerForm::InfoClick(TObject*) { About::ShowAboutBox(this); }

void TVisteloManagerForm::CloseClick(TObject*) { Close(); }
