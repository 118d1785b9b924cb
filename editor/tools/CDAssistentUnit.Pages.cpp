// The compilation assistant's ways between its pages, its font lists and
// the runs its start buttons begin.

#include "editor/tools/CDAssistentUnit.h"

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "core/VisteloList.h"
#include "editor/app/CreateDirDlgUnit.h"
#include "editor/app/EditorHost.h"
#include "editor/controls/DirectoryListBox.h"
#include "editor/controls/SymbolChkList.h"
#include "editor/controls/VexaPrgrBr.h"
#include "editor/tools/CDAssistentTexts.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasText.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/FileLbl.h"

using namespace CDAssistentLogic;

namespace {

// The current pictures a mode takes: 0 all, 1 ticked, 2 unticked.
int CountPictures(int Mode)
{
    int count = 0;
    for (int i = 0; i < PicInfoUnit::PicCount(); ++i) {
        const bool ticked = PicInfoUnit::PicChecked(i);
        // Each picture counts once when the mode takes it, so a Mode other than 0, 1 or 2 counts
        // none. For example, with 5 pictures of which 2 are ticked, mode 0 gives 5, mode 1 gives 2
        // and mode 2 gives 3.
        count += Mode == 0 || (Mode == 1 && ticked) || (Mode == 2 && !ticked) ? 1 : 0;
    }
    return count;
}

// Page names are tested by part: "Working" and "Confirm" in a name decide the button states in
// PageShown.
bool Contains(const std::string& Text, const char* Part) { return Text.find(Part) != std::string::npos; }

std::string WithFlag(bool Ticked, const std::string& Entry)
{
    // The first character of an entry is its tick flag; only that character is replaced and the
    // rest is kept. For example, "0Arial" when ticked becomes "1Arial", and an empty entry becomes
    // just the flag.
    return (Ticked ? "1" : "0") + (Entry.empty() ? std::string() : Entry.substr(1));
}

} // namespace

// --- pages ---

TTabSheet* TCDAssistentDlg::FindPage(const std::string& Name) const
{
    // A linear search by component name; nullptr when no page has that name.
    for (int i = 0; i < PageControl->PageCount(); ++i)
        if (PageControl->Pages(i)->Name() == Name)
            return PageControl->Pages(i);
    return nullptr;
}

void TCDAssistentDlg::ShowPage(const std::string& Name) { Frame.ShowPage(FindPage(Name)); }

// Back is disabled on this page, since it is where the current mode begins.
TTabSheet* TCDAssistentDlg::ModeStartPage() const { return IsListMode() ? VisteloListStartTabSheet : StartPage; }

// Both CD runs and the list's confirmation label take the folder chosen in CDDirListBox.
std::string TCDAssistentDlg::TargetFolder() const { return CDDirListBox->Directory(); }

void TCDAssistentDlg::FormActivate(TObject*)
{
    // The setup runs on the first activation only, so the choices made in the dialog are not reset
    // when it is activated again.
    if (activated_)
        return;
    activated_ = true;
    if (IsListMode())
        ActivateListMode();
    else
        ActivatePictureMode();
}

void TCDAssistentDlg::ActivatePictureMode()
{
    NextBtn->SetEnabled(true);
    DelAllCheck->SetChecked(true);
    ShowPage("StartPage");
    // Each action is offered only when it has pictures to work on: the CD needs any picture,
    // copying needs a ticked one, and deleting needs an unticked one (mode 2, the mode the delete
    // run uses).
    CDBurnCheck->SetEnabled(CountPictures(0) > 0);
    CopyPicturesCheck->SetEnabled(CountPictures(1) > 0);
    DeletePicturesCheck->SetEnabled(CountPictures(2) > 0);
    // A choice that cannot be made any more falls back on the CD.
    for (TRadioButton* choice : {CopyPicturesCheck, DeletePicturesCheck})
        if (!choice->Enabled() && choice->Checked())
            CDBurnCheck->SetChecked(true);
    // Rebuild is false and Clear is true here, then the font list is mirrored into the list box.
    CollectUsedFonts(UsedFonts, false, true);
    FillFontListBox(UsedFontsListBox, *UsedFonts);
    // Called directly so that the file list, the More button and the path label match the list
    // box's current selection, which may be none.
    UsedFontsListBoxClick(UsedFontsListBox);
    // The pages stay visible but Next is locked, so no run can start without pictures.
    if (PicInfoUnit::PicCount() == 0) {
        NextBtn->SetEnabled(false);
        ui::MessageDlg(CDAssistentTexts::NoPictures, mtInformation, {mbOK, mbHelp}, CDAssistentTexts::HelpNothingToDo);
    }
}

void TCDAssistentDlg::ActivateListMode()
{
    ShowPage("VisteloListStartTabSheet");
    NextBtn->SetEnabled(true);
    // The fonts of every show are collected only when there is no font list yet. When that yields
    // none, an empty list that owns its objects is made, so the list box and TakeFontChoices
    // always have a list to work with.
    if (!UsedFonts && VisteloList)
        CollectListFonts(UsedFonts, *VisteloList);
    if (!UsedFonts) {
        UsedFonts = std::make_unique<TStringList>();
        UsedFonts->OwnsObjects = true;
    }
    FillFontListBox(UsedFontsListBox, *UsedFonts);
    UsedFontsListBoxClick(UsedFontsListBox);
    // A missing list and an empty one are treated alike: Next is locked and the reason is shown.
    if (!VisteloList || VisteloList->Items->Count == 0) {
        NextBtn->SetEnabled(false);
        ui::MessageDlg(CDAssistentTexts::NoShows, mtInformation, {mbOK, mbHelp}, CDAssistentTexts::HelpNothingToDo);
    }
}

void TCDAssistentDlg::PageControlChange(TObject*) { Frame.Refresh(); }

void TCDAssistentDlg::PageShown()
{
    TTabSheet* page = PageControl->ActivePage();
    const std::string name = page ? page->Name() : std::string();
    // All three buttons are locked on pages whose name contains "Working", while a run is going.
    // Next is locked on "Confirm" pages because the start button there begins the run.
    const bool working = Contains(name, "Working");
    BackBtn->SetEnabled(page != ModeStartPage() && !working);
    NextBtn->SetEnabled(!Contains(name, "Confirm") && !working);
    CancelBtn->SetEnabled(!working);
    // The enabled state of the font controls is applied again each time this page is shown, so it
    // follows the checkbox.
    if (page == CopyFontsPage)
        CopyFontsCheckClick(CopyFontsCheck);
    if (page == ConfirmBurnVisteloListPage)
        BurnVisteloListDirectoryLabel->SetFileName(TargetFolder());
}

void TCDAssistentDlg::NextBtnClick(TObject*) { Frame.Next(); }

void TCDAssistentDlg::BackBtnClick(TObject*) { Frame.Back(); }

TTabSheet* TCDAssistentDlg::NextPageOf(TTabSheet* From)
{
    if (From == ChooseActionPage) {
        // The checked choice picks the branch; with none checked, nullptr is returned.
        return CDBurnCheck->Checked()        ? BurnCDChooseDirPage
            : CopyPicturesCheck->Checked()   ? CopyPicturesChooseDirPage
            : DeletePicturesCheck->Checked() ? DelSoundPicPage
                                             : nullptr;
    }
    if (From == BurnCDChooseDirPage)
        return CopyFontsPage;
    if (From == CopyPicturesChooseDirPage) {
        // The label is set here, before the confirmation page shows the chosen folder.
        ShowPicDirLabel->SetFileName(DirectoryListBox2->Directory());
        return ConfirmCopyPicturesPage;
    }
    if (From == DelSoundPicPage) {
        // DelSoundsCheck means sounds only and DelPicsCheck means pictures only; neither means
        // both. DeletePicturesBtnClick derives its two flags from the same checks, so the warning
        // matches the run.
        DeleteWhatLabel->SetCaption(DelSoundsCheck->Checked()     ? CDAssistentTexts::DeleteSoundsOnly
                                        : DelPicsCheck->Checked() ? CDAssistentTexts::DeletePicturesOnly
                                                                  : CDAssistentTexts::DeletePicturesAndSounds);
        return ConfirmDeletePicturesPage;
    }
    if (From == CopyFontsPage) {
        // The ticks are taken into UsedFonts on leaving this page in either direction, because
        // FontsToCopy hands UsedFonts itself to the folder maker.
        TakeFontChoices();
        ShowDirLabel->SetFileName(TargetFolder());
        return IsListMode() ? ConfirmBurnVisteloListPage : ConfirmCreateVisteloPage;
    }
    // A show list skips the action choice: a CD is the only action it offers.
    if (From == VisteloListStartTabSheet)
        return BurnCDChooseDirPage;
    // Pages not named here go on in the frame's own order.
    return Frame.PageAfter(From);
}

TTabSheet* TCDAssistentDlg::PreviousPageOf(TTabSheet* From)
{
    // This mirrors NextPageOf, so Back retraces the branch that Next took.
    if (From == DelSoundPicPage || From == CopyPicturesChooseDirPage)
        return ChooseActionPage;
    if (From == ConfirmDeletePicturesPage)
        return DelSoundPicPage;
    if (From == ChooseActionPage)
        return StartPage;
    if (From == ConfirmCreateVisteloPage || From == ConfirmBurnVisteloListPage)
        return CopyFontsPage;
    if (From == CopyFontsPage) {
        TakeFontChoices();
        return BurnCDChooseDirPage;
    }
    if (From == ConfirmCopyPicturesPage)
        return CopyPicturesChooseDirPage;
    if (From == BurnCDChooseDirPage)
        return IsListMode() ? VisteloListStartTabSheet : ChooseActionPage;
    return Frame.PageBefore(From);
}

void TCDAssistentDlg::CDBurnCreateDirBtnClick(TObject* Sender)
{
    // One handler serves both create-folder buttons, and Sender picks the directory list. The
    // folder is passed in, the dialog may change it, and the list is then moved to the result.
    TDirectoryListBox* list = Sender == CopyPicturesCreateDirBtn ? DirectoryListBox2 : CDDirListBox;
    std::string folder = list->Directory();
    CreateDirDlgUnit::Execute(this, folder);
    list->SetDirectory(folder);
    list->Update();
}

// --- fonts ---

void TCDAssistentDlg::FillFontListBox(TSymbolCheckListBox* ListBox, const TStringList& List)
{
    TStrings& items = ListBox->Items();
    items.BeginUpdate();
    items.Clear();
    for (int i = 0; i < List.Count(); ++i)
        items.AddObject(List.Strings(i), List.Objects(i));
    for (int i = 0; i < items.Count(); ++i)
        ListBox->SetChecked(i, !items.Strings(i).empty() && items.Strings(i).front() == '1');
    items.EndUpdate();
}

void TCDAssistentDlg::TakeFontChoices()
{
    if (!UsedFonts)
        return;
    TStrings& items = UsedFontsListBox->Items();
    // Only the flags are copied back, by index; the box was filled from UsedFonts in the same
    // order, and the loop stops at the shorter of the two.
    for (int i = 0; i < items.Count() && i < UsedFonts->Count(); ++i)
        UsedFonts->SetStrings(i, WithFlag(UsedFontsListBox->GetChecked(i), items.Strings(i)));
}

const TStringList* TCDAssistentDlg::FontsToCopy() const
{
    // nullptr when copying fonts is switched off or no font was found, and then the maker copies
    // no fonts.
    return CopyFontsCheck->Checked() && UsedFonts && UsedFonts->Count() > 0 ? UsedFonts.get() : nullptr;
}

void TCDAssistentDlg::CopyFontsCheckClick(TObject*)
{
    const bool on = CopyFontsCheck->Checked();
    FontPanel->SetEnabled(on);
    // The More button is enabled here even without a chosen font; MoreFontsBtnClick asks for a
    // choice in that case.
    for (TControl* control : {static_cast<TControl*>(UsedFontsListBox), static_cast<TControl*>(FontFileNamesListBox),
                              static_cast<TControl*>(MoreFontsBtn)})
        control->SetEnabled(on);
}

void TCDAssistentDlg::UsedFontsListBoxClick(TObject*)
{
    const int index = UsedFontsListBox->ItemIndex();
    // Without a valid selection, the file list is emptied and adding files is locked.
    if (index < 0 || index >= UsedFontsListBox->Items().Count()) {
        FontFileNamesListBox->Items().Clear();
        MoreFontsBtn->SetEnabled(false);
        ShowChosenFontFile();
        return;
    }
    MoreFontsBtn->SetEnabled(CopyFontsCheck->Checked());
    TStrings& items = UsedFontsListBox->Items();
    // The entry's flag is written from its current tick, so a click on the check mark also updates
    // the entry itself.
    items.SetStrings(index, WithFlag(UsedFontsListBox->GetChecked(index), items.Strings(index)));
    // The font's object is shown as its file list only when it is a TStringList; otherwise the
    // file list is emptied.
    if (const auto* files = dynamic_cast<TStringList*>(items.Objects(index)))
        FillFontListBox(FontFileNamesListBox, *files);
    else
        FontFileNamesListBox->Items().Clear();
    ShowChosenFontFile();
}

void TCDAssistentDlg::ShowChosenFontFile()
{
    const int file = FontFileNamesListBox->ItemIndex();
    // The label shows the chosen file's whole path without its flag, which the rows may shorten in
    // the middle.
    FontFilePathLabel->SetCaption(file >= 0 && file < FontFileNamesListBox->Items().Count()
                                      ? EntryText(FontFileNamesListBox, file)
                                      : std::string());
}

void TCDAssistentDlg::FontFileNamesListBoxClick(TObject*)
{
    ShowChosenFontFile();
    const int font = UsedFontsListBox->ItemIndex();
    if (font < 0)
        return;
    auto* files = dynamic_cast<TStringList*>(UsedFontsListBox->Items().Objects(font));
    if (!files)
        return;
    TStrings& items = FontFileNamesListBox->Items();
    // The font's file list is rebuilt from the box, so the box is the whole truth, including files
    // added with the More button; each entry gets its flag from its tick.
    files->Clear();
    for (int i = 0; i < items.Count(); ++i) {
        const std::string entry = WithFlag(FontFileNamesListBox->GetChecked(i), items.Strings(i));
        items.SetStrings(i, entry);
        files->Add(entry);
    }
}

void TCDAssistentDlg::FontFileNamesListBoxDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)
{
    // The control is assumed to be a list box, because this handler draws its rows.
    auto* list = static_cast<TCustomListBox*>(Control);
    TCanvas& canvas = *list->Canvas();
    canvas.Font.SetColor(State.Contains(odSelected) ? clHighlightText : clWindowText);
    // The row is filled before the index is checked, so rows without an entry are still painted
    // over.
    canvas.FillRect(Rect);
    if (Index < 0 || Index >= list->Items().Count())
        return;
    // Without the flag, in one line, with no "&" taken as an accelerator. A
    // path too long for the row loses its middle, so its file name stays;
    // the line below the lists shows the chosen file's path whole.
    TRect text = Rect;
    text.Left += 2;
    gfx::DrawText(canvas, EntryText(list, Index), text, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_PATH_ELLIPSIS);
}

std::string TCDAssistentDlg::EntryText(TCustomListBox* List, int Index)
{
    // The flag character is dropped; an empty entry stays empty.
    const std::string entry = List->Items().Strings(Index);
    return entry.empty() ? entry : entry.substr(1);
}

void TCDAssistentDlg::MoreFontsBtnClick(TObject*)
{
    const int font = UsedFontsListBox->ItemIndex();
    // The chosen files belong to a font, so a font must be selected first.
    if (font < 0) {
        ui::MessageDlg(CDAssistentTexts::NoFontChosen, mtInformation, {mbOK}, 0);
        return;
    }
    if (!FontOpenDialog->Execute())
        return;
    // The next opening of the dialog starts in the folder of the file just chosen.
    FontOpenDialog->InitialDir = rtl::ExtractFilePath(FontOpenDialog->FileName);
    TStrings& items = FontFileNamesListBox->Items();
    // A file added by hand is ticked, with the flag "1" in front of its path.
    const int added = items.Add("1" + FontOpenDialog->FileName);
    FontFileNamesListBox->SetChecked(added, true);
    // A font without a file list gets a new one, shared by the list box entry and UsedFonts'
    // entry; the pointer goes to UsedFonts through release.
    if (!UsedFontsListBox->Items().Objects(font) && UsedFonts && font < UsedFonts->Count()) {
        auto files = std::make_unique<TStringList>();
        UsedFontsListBox->Items().SetObjects(font, files.get());
        UsedFonts->SetObjects(font, files.release());
    }
    // Writes the box, now including the new file, into the font's file list.
    FontFileNamesListBoxClick(FontFileNamesListBox);
}

// --- the runs ---

void TCDAssistentDlg::RemoveCurrentPicture(int Index)
{
    // With a host, the host removes its own item; without one, the picture leaves the current
    // show. When there is no current show, nothing happens.
    if (Host)
        Host->RemoveItem(Index);
    else if (TVistelo* show = PicInfoUnit::CurrentVistelo())
        RemovePictureFromShow(*show, Index);
}

void TCDAssistentDlg::StartCreateVisteloClick(TObject*)
{
    // With a host, the host builds the current show from its list; without one, the loaded show is
    // used when it has pictures.
    const bool built = Host ? Host->BuildShowFromList() : PicInfoUnit::PicCount() > 0;
    TVistelo* show = built ? PicInfoUnit::CurrentVistelo() : nullptr;
    if (!show) {
        ui::MessageDlg(CDAssistentTexts::ShowNotBuilt, mtError, {mbOK}, 0);
        Close();
        return;
    }
    ShowPage("CreateVisteloWorkingPage");
    CreateVisteloAnimate->SetActive(true);
    TCDFolderMaker maker(TargetFolder(), {VisteloCreateVexaProgressBar, VisteloCreateCopyFileProgressBar});
    maker.Fonts = FontsToCopy();
    // SingleShow is true, so the player, the autorun file, the start program and the closing
    // message come with it; CopyAllPicturesCheck decides between all pictures and the ticked ones.
    maker.CreateShowCD(*show, true, Setup::VisteloFilename, VisteloCDCopySoundsCheck->Checked(),
                       CopyAllPicturesCheck->Checked());
    CreateVisteloAnimate->SetActive(false);
    // The dialog closes after the run whatever its result, since the maker has already shown its
    // own message.
    if (Host)
        Host->ClearShowCopy();
    Close();
}

void TCDAssistentDlg::StartCopyPicturesBtnClick(TObject*)
{
    ShowPage("CopyingFilesWorkingPage");
    const bool built = Host ? Host->BuildShowFromList() : PicInfoUnit::PicCount() > 0;
    TVistelo* show = built ? PicInfoUnit::CurrentVistelo() : nullptr;
    // Unlike the CD run, a failure here returns to the confirmation page instead of closing the
    // dialog.
    if (!show) {
        ui::MessageDlg(CDAssistentTexts::CopyShowNotBuilt, mtError, {mbOK}, 0);
        ShowPage("ConfirmCopyPicturesPage");
        return;
    }
    CopyFilesAnimate->SetActive(true);
    CopyTickedPictures(*show, Setup::VisteloFilename, DirectoryListBox2->Directory(),
                       CopyPicturesCopySoundsCheck->Checked(), CreateVisteloCheck->Checked(),
                       {CopyPicturesProgressBar, CopyPicturesFileProgressBar});
    CopyFilesAnimate->SetActive(false);
    if (Host)
        Host->ClearShowCopy();
    Close();
}

void TCDAssistentDlg::DeletePicturesBtnClick(TObject*)
{
    ShowPage("DeleteFilesWorkingPage");
    DeleteFilesAnimate->SetActive(true);
    // The bar's maximum is the number of unticked pictures, which is mode 2, the same mode passed
    // to DeleteMarkedFiles.
    DeleteFilesProgressBar->SetMax(CountPictures(2));
    // The host's list updates are held back while the pictures are removed, then every item is
    // refreshed once at the end.
    if (Host)
        Host->BeginListUpdate();
    const int failures = DeleteMarkedFiles(DeleteFilesProgressBar, 2, !DelSoundsCheck->Checked(),
                                           !DelPicsCheck->Checked(), Setup::VisteloFilename,
                                           [this](int Index) { RemoveCurrentPicture(Index); });
    if (Host) {
        Host->EndListUpdate();
        Host->UpdateAllListItems();
    }
    DeleteFilesAnimate->SetActive(false);
    ui::MessageDlg(DeleteMessage(failures), mtInformation, {mbOK}, 0);
    Close();
}

void TCDAssistentDlg::StartCreateVisteloListBtnClick(TObject*)
{
    if (!VisteloList)
        return;
    ShowPage("CreateVisteloWorkingPage");
    CreateVisteloAnimate->SetActive(true);
    TCDFolderMaker maker(TargetFolder(), {VisteloCreateVexaProgressBar, VisteloCreateCopyFileProgressBar});
    maker.Fonts = FontsToCopy();
    // The result is false only when the pictures folder could not be made; the dialog then stays
    // open so that another folder can be chosen.
    const bool made = maker.CreateListCD(*VisteloList);
    CreateVisteloAnimate->SetActive(false);
    if (made)
        Close();
    else
        ShowPage("ConfirmBurnVisteloListPage"); // the folder could not be made: choose another
}
