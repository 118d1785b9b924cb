/*
 * Builds the preferences dialog entirely in code: four tab sheets with check boxes, radio buttons
 * and spin edits, then the OK, Cancel and Help buttons. Once the controls exist, BindPreferences
 * ties each one to a global preference variable through bindings_. bindings_ copies the values
 * into the controls on first activation and back into the variables when OK is pressed. The click
 * handlers only enable or disable dependent controls, so they must run after the values are shown.
 * Execute creates, shows and frees one dialog per call; the thumbnail compression is edited
 * separately through the JPEG dialog.
 */
#include "editor/app/OptionsDlg.h"

#include <memory>
#include <stdexcept>

#include "catalog/EditorHelp.h"
#include "core/Setup.h"
#include "editor/app/EditorHost.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/JPEGCompressionDlg.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TOptionsDlg)

namespace {

constexpr int RowHeight = 22;

// The row of a preference; the dialog edits nothing that is not stored.
const TPreference& RowOf(const void* Variable)
{
    // The row is found by the variable's address, so every bound variable must appear in the
    // preference table. Otherwise the logic_error below leaves the constructor through
    // BindPreferences, and no dialog is made.
    if (const TPreference* row = VisteloSetup::FindPreference(Variable))
        return *row;
    throw std::logic_error("Die Einstellung steht in keiner Zeile der Einstellungstabelle.");
}

} // namespace

TOptionsDlg::TOptionsDlg(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Einstellungen");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    // Wide enough for the four tabs in one row.
    SetClientWidth(500);
    SetClientHeight(330);

    PageControl = new TPageControl(this);
    PageControl->SetParent(this);
    // This leaves 8 pixels at each side of the 500-wide client (8 + 484 + 8). The control ends at
    // 284, above the buttons at 296.
    PageControl->SetBounds(8, 8, 484, 276);
    CreateProgramSheet();
    CreateDragDropSheet();
    CreateCatalogSheet();
    CreateDefaultsSheet();
    CreateButtons();
    // Starts on the first tab; Execute may choose another afterwards.
    PageControl->SetActivePageIndex(opProgram);
    // Gives each page its help number; the Help button passes this page control to EditorHelp when
    // clicked.
    EditorHelp::NumberPages(*PageControl, EditorHelp::ProgramOptionsPages);

    // Made once, with this form as owner, and reused by every click of the compression button.
    JPEGCompressionDlg = new TJPEGCompressionDlg(this);
    // Must follow the Create…Sheet calls, which set the control pointers it binds. It also
    // replaces the spin edit limits set there.
    BindPreferences();
    // Filled once: the compression dialog, help and messages of this one
    // activate it again when they close.
    OnFirstActivate = [this](TObject*) { FormActivate(); };
}

TOptionsDlg::~TOptionsDlg() = default;

void TOptionsDlg::BindPreferences()
{
    using namespace Setup;
    using namespace VisteloSetup;
    // RowOf is called only for its check; a check box needs nothing from the row itself.
    const auto check = [this](TCheckBox* Box, bool& Variable) {
        RowOf(&Variable);
        bindings_.Check(Box, Variable);
    };
    // A number edit takes the limits of its row.
    const auto number = [this](TKsSpinEdit* Edit, std::int32_t& Variable) {
        const TPreference& row = RowOf(&Variable);
        Edit->MinValue = row.Min();
        Edit->MaxValue = row.Max();
        bindings_.Number(Edit, Variable);
    };
    check(ShowPreviewCheck, ShowPreview);
    check(KeepPreviewProportionsCheck, KeepPreviewProportions);
    check(SmoothScaleCheck, SmoothScale);
    check(ConfirmExitCheck, ConfirmExit);
    check(DoublePicsCheckBtn, DoublePicsCheck);
    check(AnimateLogoCheck, AnimateLogo);
    check(HideMouseCursorCheck, HideMouseCursor);
    check(ShowErrorInShowCheck, ShowErrorInShow);
    check(ForceUseInternalMP3PlayerCheck, ForceUseInternalMP3Player);
    // The radio pair is checked against the table like the other bindings, then bound as one
    // choice.
    RowOf(&DragFilenames);
    bindings_.Radios({DragPicturesCheck, DragFilenamesCheck}, BoundChoice(DragFilenames));
    check(DragManyPicsUseFilenamesCheck, DragManyPicsUseFilenames);
    number(ThumbWidthEdit, CatalogThumbWidth);
    number(ThumbHeightEdit, CatalogThumbHeight);
    check(SaveThumbNailsCheck, CatalogSaveThumbNailsInVistelo);
    check(ShowThumbFilenamesCheck, CatalogShowFilename);
    check(MarkDropTargetCheck, CatalogMarkDropTarget);
    check(CatalogMarkDontShowCheck, CatalogMarkDontShow);
    number(StdPauseSpinEdit, stdPause);
    check(StdRandomOrderCheck, stdRandomOrder);
    check(StdShowNoDescriptionCheck, stdShowNoDescription);
    check(StdStartFullScreenCheck, stdStartFullScreen);
    check(StdShowNavigationBarCheck, stdShowNavigationBar);
    check(StdShowCommentsBoxCheck, stdShowCommentsBox);
    check(StdShowFilenameInNavigationBarCheck, stdShowFilenameInNavigationBar);
}

void TOptionsDlg::CreateProgramSheet()
{
    ProgramSheet = FormKit::Sheet(PageControl, "Programmeinstellungen", this);
    // Each check() places a box at top and moves top down by RowHeight, so boxes land at 10, 32,
    // 54 and so on.
    int top = 10;
    const auto check = [&](const std::string& caption) {
        auto* box = FormKit::Boxed<TCheckBox>(ProgramSheet, caption, 12, top, 360, 17);
        top += RowHeight;
        return box;
    };
    ShowPreviewCheck = check("&Vorschau anzeigen");
    ShowPreviewCheck->OnClick = [this](TObject*) { ShowPreviewCheckClick(); };
    // Kept and stored, but not offered: the preview always keeps the proportions.
    KeepPreviewProportionsCheck = FormKit::Boxed<TCheckBox>(ProgramSheet, "Seitenverhältnisse der Vorschau beibehalten",
                                                            28, top, 360, 17);
    // Though hidden, it is still bound and stored, and ShowPreviewCheckClick still enables it.
    // Because it bypasses check(), top does not advance, and SmoothScaleCheck takes the same row
    // at 32.
    KeepPreviewProportionsCheck->SetVisible(false);
    SmoothScaleCheck = check("Bilder beim Verkleinern &glätten");
    ConfirmExitCheck = check("&Beenden bestätigen");
    DoublePicsCheckBtn = check("&Doppelte Bilder beim Hinzufügen melden");
    AnimateLogoCheck = check("&Logo animieren");
    HideMouseCursorCheck = check("&Mauszeiger in der Vistelo verstecken");
    ShowErrorInShowCheck = check("&Fehler beim Laden in der Vistelo anzeigen");
    ForceUseInternalMP3PlayerCheck = check("&Internen MP3-Player verwenden");
}

void TOptionsDlg::CreateDragDropSheet()
{
    // The doubled ampersand shows a literal & in the tab caption instead of marking an
    // accelerator.
    DragDropSheet = FormKit::Sheet(PageControl, "Drag&&Drop", this);
    FormKit::Label(DragDropSheet, "Beim Ziehen aus der Bilderliste in andere Programme:", 12, 10);
    DragFilenamesCheck = FormKit::Boxed<TRadioButton>(DragDropSheet, "Datei&namen übergeben", 12, 32, 360, 17);
    DragPicturesCheck = FormKit::Boxed<TRadioButton>(DragDropSheet, "&Bilder übergeben", 12, 54, 360, 17);
    // Indented under the pictures button, since DragRadioClick enables it only while that button
    // is checked.
    DragManyPicsUseFilenamesCheck = FormKit::Boxed<TCheckBox>(
        DragDropSheet, "bei &mehreren Bildern trotzdem Dateinamen übergeben", 28, 76, 380, 17);
    // Both buttons share one handler, which reads only the pictures button.
    DragFilenamesCheck->OnClick = [this](TObject*) { DragRadioClick(); };
    DragPicturesCheck->OnClick = [this](TObject*) { DragRadioClick(); };
}

void TOptionsDlg::CreateCatalogSheet()
{
    CatalogSheet = FormKit::Sheet(PageControl, "Katalog", this);
    TLabel* widthLabel = FormKit::Label(CatalogSheet, "Thumbnail-&Breite (Pixel):", 12, 14);
    // Whatever limits this call gives are replaced by the preference row's limits in
    // BindPreferences.
    ThumbWidthEdit = FormKit::SpinEdit<TKsSpinEdit>(CatalogSheet, 200, 10, 100, 21, 10, 1000, 1);
    // Lets the label's accelerator key move focus into the spin edit.
    widthLabel->SetFocusControl(ThumbWidthEdit);
    TLabel* heightLabel = FormKit::Label(CatalogSheet, "Thumbnail-H&öhe (Pixel):", 12, 40);
    ThumbHeightEdit = FormKit::SpinEdit<TKsSpinEdit>(CatalogSheet, 200, 36, 100, 21, 10, 1000, 1);
    heightLabel->SetFocusControl(ThumbHeightEdit);
    SaveThumbNailsCheck = FormKit::Boxed<TCheckBox>(CatalogSheet, "Thumbnails in der Vistelo &speichern", 12, 68, 260,
                                                    17);
    // Owned by the form but placed on the catalog sheet, beside the thumbnail check box.
    ThumbnailCompressionBtn = new TButton(this);
    ThumbnailCompressionBtn->SetParent(CatalogSheet);
    ThumbnailCompressionBtn->SetCaption("Komprimierung");
    ThumbnailCompressionBtn->SetBounds(280, 64, 112, 25);
    ThumbnailCompressionBtn->OnClick = [this](TObject*) { ThumbnailCompressionBtnClick(); };
    ShowThumbFilenamesCheck = FormKit::Boxed<TCheckBox>(CatalogSheet, "&Dateinamen anzeigen", 12, 96, 360, 17);
    MarkDropTargetCheck = FormKit::Boxed<TCheckBox>(CatalogSheet, "&Ablegeziel markieren", 12, 118, 360, 17);
    CatalogMarkDontShowCheck = FormKit::Boxed<TCheckBox>(CatalogSheet, "&Nicht gezeigte Bilder markieren", 12, 140, 360,
                                                         17);
}

void TOptionsDlg::CreateDefaultsSheet()
{
    DefaultsSheet = FormKit::Sheet(PageControl, "Standardeinstellung", this);
    TLabel* pauseLabel = FormKit::Label(DefaultsSheet, "Standard-&Verweildauer (ms):", 12, 14);
    StdPauseSpinEdit = FormKit::SpinEdit<TKsSpinEdit>(DefaultsSheet, 200, 10, 100, 21, 1, 999999999, 500);
    pauseLabel->SetFocusControl(StdPauseSpinEdit);
    // The check boxes start below the pause edit, which spans 10 to 31.
    int top = 42;
    const auto check = [&](const std::string& caption) {
        auto* box = FormKit::Boxed<TCheckBox>(DefaultsSheet, caption, 12, top, 360, 17);
        top += RowHeight;
        return box;
    };
    StdRandomOrderCheck = check("&Zufällige Reihenfolge");
    StdShowNoDescriptionCheck = check("&Keine Beschreibung anzeigen");
    StdStartFullScreenCheck = check("&Im Vollbildmodus starten");
    StdShowNavigationBarCheck = check("&Navigationsleiste anzeigen");
    StdShowCommentsBoxCheck = check("Ko&mmentarfeld anzeigen");
    StdShowFilenameInNavigationBarCheck = check("&Dateinamen in der Navigationsleiste anzeigen");
}

void TOptionsDlg::CreateButtons()
{
    const FormKit::TDialogButtons buttons = FormKit::DialogButtons(
        this, {.OK = "OK", .Cancel = "Abbrechen", .Left = 206, .Top = 296, .Width = 90, .Gap = 6});
    OKBtn = buttons.OK;
    // OK closes through OKBtnClick setting ModalResult, so the preferences are stored before the
    // dialog ends.
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    CancelBtn = buttons.Cancel;
    HelpBtn = buttons.Help;
    HelpBtn->OnClick = [this](TObject*) { EditorHelp::ShowActivePageHelp(*PageControl); };
}

bool TOptionsDlg::Execute(TComponent* AOwner, TOptionsPage Page, TEditorHost* Host)
{
    // The pointer frees the dialog when Execute returns, and also if ShowModal throws.
    std::unique_ptr<TOptionsDlg> dialog(new TOptionsDlg(AOwner));
    dialog->Host = Host;
    // Overrides the opProgram page set in the constructor.
    dialog->PageControl->SetActivePageIndex(Page);
    return dialog->ShowModal() == mrOk;
}

void TOptionsDlg::FormActivate()
{
    // Show must fill the controls first, because the two click handlers below read their Checked
    // state to enable the dependent boxes.
    bindings_.Show();
    DragRadioClick();
    ShowPreviewCheckClick();
}

void TOptionsDlg::OKBtnClick()
{
    // Store runs before the host is told, so SettingsChanged sees the new values.
    bindings_.Store();
    // The main window's logo follows at once.
    if (Host)
        Host->SettingsChanged();
    // Ends the modal loop with mrOk, which Execute turns into true.
    ModalResult = mrOk;
}

// The many-pictures option applies only while pictures, not filenames, are dragged.
void TOptionsDlg::DragRadioClick() { DragManyPicsUseFilenamesCheck->SetEnabled(DragPicturesCheck->Checked()); }

void TOptionsDlg::ShowPreviewCheckClick() { KeepPreviewProportionsCheck->SetEnabled(ShowPreviewCheck->Checked()); }

void TOptionsDlg::ThumbnailCompressionBtnClick()
{
    // The dialog edits a copy; the setting changes only when the dialog is accepted.
    JPEGCompressionDlg->CompressionWord = VisteloSetup::CatalogThumbnailJPEGCompression;
    if (JPEGCompressionDlg->Execute())
        VisteloSetup::CatalogThumbnailJPEGCompression = JPEGCompressionDlg->CompressionWord;
}
