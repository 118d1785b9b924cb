// The assistant's pages: refreshing them from the preset, the rules that
// tie its checks together, colours, extension lists, presets and the run.

#include "editor/tools/HtmlAssistentUnit.h"

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/ComboEdit.h"
#include "editor/controls/DirectoryEdit.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/controls/JPEGCompressionDlg.h"
#include "editor/controls/VexaPrgrBr.h"
#include "editor/tools/HTMLExport.h"
#include "editor/tools/HTMLLinks.h"
#include "editor/tools/HTMLSmallDialogs.h"
#include "editor/tools/SmallEditor.h"
#include "platform/rtl/Files.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

namespace {

// The entries of "X;Y;". A preset written elsewhere may end its last entry
// without ";": it is an entry all the same.
void FillExtensions(TListBox* List, const std::string& Text)
{
    // The list is cleared first so a repeated refresh does not add the entries twice. "JPG;GIF;"
    // gives JPG and GIF, "JPG;;" gives JPG and an empty entry, and an empty text gives an empty
    // list.
    List->Items().Clear();
    std::size_t start = 0;
    for (std::size_t end = Text.find(';'); end != std::string::npos; end = Text.find(';', start)) {
        List->Items().Add(Text.substr(start, end - start));
        start = end + 1;
    }
    if (start < Text.size())
        List->Items().Add(Text.substr(start));
}

// Flips every RGB bit to get a contrasting font colour; white, for example, becomes black.
TColor Inverted(TColor Color) { return static_cast<TColor>(gfx::ColorToPixelRGB(Color) ^ 0xFFFFFFu); }

} // namespace

void THTMLAssistent::BindPreset()
{
    TMyHTMLPreset& preset = *Preset;
    // Unlike the plain text bindings below, the background picture passes through
    // FilenameEdit::NameFromText before it reaches the preset.
    bindings_.Text(BGPicEdit,
                   {[&preset] { return preset.BGPicture; },
                    [&preset](const std::string& Text) { preset.BGPicture = FilenameEdit::NameFromText(Text); }});
    bindings_.Check(TabIndexCheck, preset.TabIndex);
    bindings_.Check(PicturePageCheck, preset.PicturePage);
    bindings_.Text(TabHeadLineEdit, preset.TabHeadLine);
    bindings_.Text(TabUserText1Edit, preset.TabUserText1);
    bindings_.Text(TabUserText2Edit, preset.TabUserText2);
    bindings_.Number(TabColsEdit, preset.TabCols);
    bindings_.Number(TabBorderWidthEdit, preset.TabBorderWidth);
    bindings_.Check(ShowThumbNailsCheck, preset.ShowThumbNails);
    bindings_.Check(ShowPicNamesCheck, preset.ShowPicNames);
    bindings_.Check(ShowDescriptionCheck, preset.ShowDescription);
    bindings_.Check(TabDeviderCheck, preset.TabDivider);
    bindings_.Text(PicHeadLineEdit, preset.PicHeadLine);
    bindings_.Text(PicUserText1Edit, preset.PicUserText1);
    bindings_.Text(PicUserText2Edit, preset.PicUserText2);
    bindings_.Check(PicShowBorderCheck, preset.PicShowBorder);
    bindings_.Number(PicBorderWidthEdit, preset.PicBorderWidth);
    bindings_.Check(PicShowDescriptionCheck, preset.PicShowDescription);
    bindings_.Check(CreateNavigationCheck, preset.CreateNavigation);
    bindings_.Check(PicDeviderCheck, preset.PicDivider);
    // The two radios make up one choice, which is stored as the preset's GenerateShadow flag.
    bindings_.Radios({ConvertCheck, GenerateShadowCheck}, BoundChoice(preset.GenerateShadow));
    bindings_.Number(ShadowWidthEdit, preset.ShadowWidth);
    bindings_.Radios({LocalCheck, InternetCheck}, BoundChoice(preset.ForInternet));
    bindings_.Check(UseSubDirsCheck, preset.UseSubDirs);
    bindings_.Text(HTMLDirEdit, preset.HTMLDir);
    bindings_.Text(PicDirEdit, preset.PicDir);
    bindings_.Text(MainDirEdit, preset.MainDir);
    bindings_.Text(MainFilenameEdit, preset.MainFilename);
    // Called once every control is bound. The handlers below read preset fields such as TabIndex
    // and PicturePage, not the checks, so they rely on the preset being current when they run.
    bindings_.StoreOnChange();
}

void THTMLAssistent::ShowPage(int Index) { Frame.ShowPage(Index); }

void THTMLAssistent::FormActivate(TObject*)
{
    // Each activation starts again at the first page and shows the preset's current values.
    NextBtn->SetEnabled(true);
    ShowPage(0);
    HTMLPageControl->SetActivePageIndex(0);
    PresetToControls();
    // Without pictures nothing can be exported, so the ways forward are disabled and the user is
    // told why.
    if (PicInfoUnit::PicCount() <= 0) {
        NextBtn->SetEnabled(false);
        LoadPresetBtn->SetEnabled(false);
        GotoCreateWebPageBtn->SetEnabled(false);
        ui::MessageDlg(HtmlAssistent::NoPicturesText, mtInformation, TMsgDlgButtons{mbOK, mbHelp},
                       HtmlAssistent::NoPicturesHelpContext);
    }
}

void THTMLAssistent::NextBtnClick(TObject*) { Frame.Next(); }

void THTMLAssistent::BackBtnClick(TObject*) { Frame.Back(); }

void THTMLAssistent::GotoCreateWebPageBtnClick(TObject*) { Frame.Finish(); }

void THTMLAssistent::PageControlChange(TObject*) { Frame.Refresh(); }

void THTMLAssistent::PageShown()
{
    CancelBtn->SetEnabled(true);
    // Only these two pages are refreshed when shown, because what they enable depends on choices
    // made earlier: picture pages and the index page.
    if (PageControl->ActivePage() == ConvertTabSheet)
        RefreshConvertPage();
    else if (PageControl->ActivePage() == FilePage)
        RefreshFilePage();
}

void THTMLAssistent::PresetToControls()
{
    RefreshColors();
    RefreshExample();
    RefreshPageKinds();
    RefreshIndexPage();
    RefreshPicturePage();
    RefreshConvertPage();
    RefreshFilePage();
}

void THTMLAssistent::ShowColor(TComboEdit* Edit, TColor Color)
{
    // The edit shows the colour itself and its HTML text, with the font in the inverted colour so
    // the text stays readable.
    Edit->SetColor(Color);
    Edit->Font().SetColor(Inverted(Color));
    Edit->SetText(ColorToHTML(Color));
}

void THTMLAssistent::RefreshColors()
{
    // While refreshing_ is set, the change and click handlers return at once, so filling the
    // controls from the preset triggers nothing.
    refreshing_ = true;
    ShowColor(BGColorEdit, Preset->BGColor);
    ShowColor(TextColorEdit, Preset->TextColor);
    ShowColor(LinkColorEdit, Preset->LinkColor);
    ShowColor(ALinkColorEdit, Preset->ALinkColor);
    ShowColor(VLinkColorEdit, Preset->VLinkColor);
    bindings_.ShowWithin(*ColorTabSheet);
    refreshing_ = false;
}

void THTMLAssistent::RefreshExample()
{
    ExBgPanel->SetColor(Preset->BGColor);
    ExTextLabel->Font().SetColor(Preset->TextColor);
    ExLinkLabel->Font().SetColor(Preset->LinkColor);
    // Stopping a pending timer keeps it from switching the link colour later, so the link shows
    // LinkColor.
    ExLinkTimer->SetEnabled(false);
}

void THTMLAssistent::RefreshPageKinds()
{
    refreshing_ = true;
    bindings_.ShowWithin(*TabSheet5);
    refreshing_ = false;
    // These handlers are called after refreshing_ is cleared. They were skipped while the checks
    // were filled and must now set the tabs' visibility.
    TabIndexCheckClick(TabIndexCheck);
    PicturePageCheckClick(PicturePageCheck);
}

void THTMLAssistent::RefreshIndexPage()
{
    refreshing_ = true;
    bindings_.ShowWithin(*TabIndexPage);
    ThumbNailOptionsBtn->SetEnabled(Preset->ShowThumbNails);
    refreshing_ = false;
}

void THTMLAssistent::RefreshPicturePage()
{
    refreshing_ = true;
    bindings_.ShowWithin(*PicturePage);
    refreshing_ = false;
    PicShowBorderCheckClick(PicShowBorderCheck);
    CreateNavigationCheckClick(CreateNavigationCheck);
}

void THTMLAssistent::RefreshConvertPage()
{
    refreshing_ = true;
    FillExtensions(ConvertExtListBox, Preset->ConvertExts);
    FillExtensions(CopyExtListBox, Preset->CopyExts);
    bindings_.ShowWithin(*ConvertTabSheet);
    refreshing_ = false;
    // Exactly one of the two handlers runs, chosen by the stored flag, to set which panels are
    // enabled.
    GenerateShadowCheck->SetEnabled(Preset->PicturePage);
    if (Preset->GenerateShadow)
        GenerateShadowCheckClick(GenerateShadowCheck); // forces conversion without picture pages
    else
        ConvertCheckClick(ConvertCheck);
}

void THTMLAssistent::RefreshFilePage()
{
    refreshing_ = true;
    bindings_.ShowWithin(*FilePage);
    HTMLDirEdit->SetEnabled(Preset->PicturePage);
    // The folder the pages go to on this system, not the stored text
    // ("c:\html-vistelo" names a folder under the home folder).
    MainDirEdit->SetText(HTMLLinks::ResolveMainDir(Preset->MainDir, HTMLLinks::HomeDir()));
    // The main file panel is enabled only when an index page is made.
    MainFilePanel->SetEnabled(Preset->TabIndex);
    refreshing_ = false;
    // Run outside refreshing_ so that the sub-folder panel follows the stored check.
    UseSubDirsCheckClick(UseSubDirsCheck);
}

void THTMLAssistent::CheckHTMLColorInput(TObject* Sender)
{
    auto* edit = static_cast<TComboEdit*>(Sender);
    // Senders other than the five colour edits are ignored.
    TColor* field = edit == BGColorEdit ? &Preset->BGColor
        : edit == TextColorEdit         ? &Preset->TextColor
        : edit == LinkColorEdit         ? &Preset->LinkColor
        : edit == ALinkColorEdit        ? &Preset->ALinkColor
        : edit == VLinkColorEdit        ? &Preset->VLinkColor
                                        : nullptr;
    if (!field || refreshing_)
        return;
    // On bad input the message is shown and the field keeps its old colour. ShowColor below then
    // puts that colour back into the edit, and it rewrites valid input in ColorToHTML's own form.
    try {
        *field = HTMLToColor(edit->Text());
    } catch (const std::exception&) {
        ui::MessageDlg(HtmlAssistent::BadColorInputText, mtError, TMsgDlgButtons{mbOK}, 0);
    }
    refreshing_ = true;
    ShowColor(edit, *field);
    refreshing_ = false;
    // The background picture is stored along with the colour, so the preset also holds the edit's
    // current file name.
    Preset->BGPicture = BGPicEdit->FileName();
    RefreshExample();
}

void THTMLAssistent::OpenColorPicker(TObject* Sender)
{
    auto* edit = static_cast<TComboEdit*>(Sender);
    // If the text cannot be read as a colour, the dialog keeps its previous colour preselected.
    try {
        ColorDialog->Color = HTMLToColor(edit->Text());
    } catch (const std::exception&) {
    }
    if (!ColorDialog->Execute())
        return;
    edit->SetText(ColorToHTML(ColorDialog->Color));
    // The picked colour is stored through the same check as typed text.
    CheckHTMLColorInput(edit);
}

void THTMLAssistent::ExLinkLabelMouseDown() { ExLinkLabel->Font().SetColor(Preset->ALinkColor); }

void THTMLAssistent::ExLinkLabelMouseUp()
{
    ExLinkLabel->Font().SetColor(Preset->VLinkColor);
    // Disabling the timer first restarts its interval, so the visited colour shows for a full
    // period after each click.
    ExLinkTimer->SetEnabled(false);
    ExLinkTimer->SetEnabled(true);
}

void THTMLAssistent::ExLinkTimerTimer(TObject*)
{
    // The timer fires once: it stops itself and the link goes back to LinkColor.
    ExLinkTimer->SetEnabled(false);
    ExLinkLabel->Font().SetColor(Preset->LinkColor);
}

void THTMLAssistent::TabIndexCheckClick(TObject*)
{
    if (refreshing_)
        return;
    TabIndexPage->SetTabVisible(Preset->TabIndex);
    // At least one page kind always stays chosen. Unchecking the last one checks the other, whose
    // handler then updates its tab and the convert page.
    if (!TabIndexCheck->Checked() && !PicturePageCheck->Checked())
        PicturePageCheck->SetChecked(true); // runs its handler
}

void THTMLAssistent::PicturePageCheckClick(TObject*)
{
    if (refreshing_)
        return;
    PicturePage->SetTabVisible(Preset->PicturePage);
    if (!TabIndexCheck->Checked() && !PicturePageCheck->Checked())
        TabIndexCheck->SetChecked(true);
    // The shadow option and the forced conversion depend on picture pages, so the convert page is
    // refreshed to follow this check.
    RefreshConvertPage();
}

void THTMLAssistent::ShowThumbNailsCheckClick(TObject*)
{
    if (refreshing_)
        return;
    ThumbNailOptionsBtn->SetEnabled(ShowThumbNailsCheck->Checked());
    // An index entry must show at least a thumbnail or a name, and this handler and the next keep
    // one of the two checked.
    if (!ShowThumbNailsCheck->Checked() && !ShowPicNamesCheck->Checked())
        ShowPicNamesCheck->SetChecked(true);
}

void THTMLAssistent::ShowPicNamesCheckClick(TObject*)
{
    if (refreshing_)
        return;
    if (!ShowThumbNailsCheck->Checked() && !ShowPicNamesCheck->Checked())
        ShowThumbNailsCheck->SetChecked(true);
}

void THTMLAssistent::PicShowBorderCheckClick(TObject*)
{
    if (refreshing_)
        return;
    PicBorderWidthEdit->SetEnabled(Preset->PicShowBorder);
    PicBorderWidthLabel->SetEnabled(Preset->PicShowBorder);
}

void THTMLAssistent::CreateNavigationCheckClick(TObject*)
{
    if (refreshing_)
        return;
    NavigationLinkPrefsBtn->SetEnabled(Preset->CreateNavigation);
}

void THTMLAssistent::ConvertCheckClick(TObject*)
{
    if (refreshing_)
        return;
    ConvertListPanel->SetEnabled(ConvertCheck->Checked());
    ShadowPanel->SetEnabled(GenerateShadowCheck->Checked());
}

// A shadow needs picture pages to show it; without them conversion is forced.
void THTMLAssistent::GenerateShadowCheckClick(TObject*)
{
    if (refreshing_)
        return;
    ConvertListPanel->SetEnabled(ConvertCheck->Checked());
    ShadowPanel->SetEnabled(GenerateShadowCheck->Checked());
    if (!Preset->PicturePage && !ConvertCheck->Checked()) {
        ConvertCheck->SetChecked(true);
        ConvertCheckClick(ConvertCheck);
    }
}

void THTMLAssistent::ConvertLabelClick(TObject*)
{
    ConvertCheck->SetChecked(true);
    // Focus is set only when the check can take it; the panels are updated either way.
    if (ConvertCheck->CanFocus())
        ConvertCheck->SetFocus();
    ConvertCheckClick(ConvertCheck);
}

void THTMLAssistent::UseSubDirsCheckClick(TObject*)
{
    if (refreshing_)
        return;
    SubDirPanel->SetEnabled(UseSubDirsCheck->Checked());
}

void THTMLAssistent::MoveEntries(TListBox* From, TListBox* To, bool All)
{
    // The loop runs backwards, so deleting entry i leaves the indices of the entries still to
    // visit unchanged. Moved entries therefore arrive in reverse order: selecting A and C out of
    // A, B, C appends C and then A.
    for (int i = From->Items().Count() - 1; i >= 0; --i) {
        if (!All && !From->Selected(i))
            continue;
        To->Items().Add(From->Items().Strings(i));
        From->Items().Delete(i);
    }
    // Both lists are written back to the preset after every move.
    StoreExtensions();
}

void THTMLAssistent::StoreExtensions()
{
    Preset->ConvertExts = HtmlAssistent::JoinExtensions(ConvertExtListBox->Items());
    Preset->CopyExts = HtmlAssistent::JoinExtensions(CopyExtListBox->Items());
}

void THTMLAssistent::AddConvertExitClick(TObject*) { MoveEntries(CopyExtListBox, ConvertExtListBox, false); }
void THTMLAssistent::AddCopyExtClick(TObject*) { MoveEntries(ConvertExtListBox, CopyExtListBox, false); }
void THTMLAssistent::AddAllConvertExtBtnClick(TObject*) { MoveEntries(CopyExtListBox, ConvertExtListBox, true); }
void THTMLAssistent::DelAllConvertExtBtnClick(TObject*) { MoveEntries(ConvertExtListBox, CopyExtListBox, true); }

void THTMLAssistent::ThumbNailOptionsBtnClick(TObject*)
{
    // Nothing is copied back after the dialog closes, because it works on *Preset itself.
    TThumbNailSizeDlg dialog(nullptr, *Preset);
    dialog.ShowModal();
}

void THTMLAssistent::NavigationLinkPrefsBtnClick(TObject*)
{
    THTMLFormatNavigationLinks dialog(nullptr, *Preset, SmallEditor);
    dialog.ShowModal();
}

void THTMLAssistent::SetupJPEGBtnClick(TObject*)
{
    JPEGCompressionDlg->CompressionWord = Preset->PictureJPEG;
    // Cancelling leaves the preset's compression word unchanged.
    if (JPEGCompressionDlg->Execute())
        Preset->PictureJPEG = JPEGCompressionDlg->CompressionWord;
}

void THTMLAssistent::ComboEditor(TComboEdit* Edit)
{
    SmallEditor->Text = Edit->Text();
    // Only a confirmed edit replaces the combo's text.
    if (SmallEditor->Execute())
        Edit->SetText(SmallEditor->Text);
}

void THTMLAssistent::SavePresetBtnClick(TObject*)
{
    if (!SavePresetDialog->Execute())
        return;
    // Both dialogs remember the folder last used by either one.
    OpenPresetDialog->InitialDir = SavePresetDialog->InitialDir = rtl::ExtractFileDir(SavePresetDialog->FileName);
    try {
        Preset->SaveToFile(SavePresetDialog->FileName);
    } catch (const Exception& error) {
        // A failed save is reported and the assistant stays usable.
        ui::MessageDlg(error.Message, mtError, TMsgDlgButtons{mbOK}, 0);
    }
}

void THTMLAssistent::LoadPresetBtnClick(TObject*)
{
    if (!OpenPresetDialog->Execute())
        return;
    OpenPresetDialog->InitialDir = SavePresetDialog->InitialDir = rtl::ExtractFileDir(OpenPresetDialog->FileName);
    try {
        Preset->LoadFromFile(OpenPresetDialog->FileName);
    } catch (const Exception& error) {
        ui::MessageDlg(error.Message, mtError, TMsgDlgButtons{mbOK}, 0);
    }
    // This runs even after a failed load, so the controls always show whatever the preset now
    // holds.
    PresetToControls();
}

void THTMLAssistent::CreateWebPageBtnClick(TObject*)
{
    // Busy and the disabled buttons guard the run. The progress callbacks call ProcessMessages, so
    // the window keeps handling clicks while the pages are written.
    Busy = true;
    StatusPanel->SetVisible(true);
    BackBtn->SetEnabled(false);
    CancelBtn->SetEnabled(false);
    SavePresetBtn->SetEnabled(false);
    // Cleared first, so a run that fails or is refused leaves no name behind from an earlier run.
    FirstPageName.clear();
    try {
        CreateWebPages();
    } catch (const Exception& error) {
        ui::MessageDlg(error.Message, mtError, TMsgDlgButtons{mbOK}, 0);
    }
    // Also reached after a run that raised Exception, so the controls come back in either case.
    StatusPanel->SetVisible(false);
    BackBtn->SetEnabled(true);
    CancelBtn->SetEnabled(true);
    SavePresetBtn->SetEnabled(true);
    Busy = false;
}

void THTMLAssistent::CreateWebPages()
{
    std::vector<THTMLExportItem> items;
    for (int i = 0; i < PicInfoUnit::PicCount(); ++i) {
        const TPicInfoObject* entry = PicInfoUnit::GetPicInfoObject(i);
        // Entries without an info object are left out of the export.
        if (!entry)
            continue;
        items.push_back({entry->FileName, PicInfoUnit::PicChecked(i), entry->Comments, entry->BackgroundColor});
    }
    THTMLExport run(*Preset, std::move(items), Setup::VisteloFilename, HTMLLinks::HomeDir());
    run.ConvertDescriptionsTags = VisteloSetup::ConvertDescriptionsTags;
    run.AddCopyright = VisteloSetup::HTMLAddCopyright;
    // The bar callbacks process messages so the bars repaint during the run; the label callbacks
    // only set captions.
    run.Progress.Whole = [this](int Position, int Max) {
        WholeProgressBar->SetMax(Max);
        WholeProgressBar->SetPosition(Position);
        Application->ProcessMessages();
    };
    run.Progress.File = [this](int Percent) {
        FileProgressbar->SetMax(100);
        FileProgressbar->SetPosition(Percent);
        Application->ProcessMessages();
    };
    run.Progress.FileName = [this](const std::string& Name) { FilenameLabel->SetCaption(Name); };
    run.Progress.Percent = [this](const std::string& Text) { ProgressLabel->SetCaption(Text); };
    // A run that returns false shows no exit dialog and leaves FirstPageName empty.
    if (!run.Run())
        return;
    FirstPageName = run.FirstPageName();
    THTMLExitDlg exit(nullptr, run.StartAddress(), run.FailedPictures());
    if (exit.ShowModal() == mrYes) {
        // Busy is still set by CreateWebPageBtnClick at this point, so it is cleared before the
        // form is closed.
        Busy = false;
        Close();
    }
}
