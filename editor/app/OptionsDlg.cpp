#include "editor/app/OptionsDlg.h"

#include <memory>
#include <stdexcept>

#include "catalog/EditorHelp.h"
#include "core/Setup.h"
#include "editor/app/EditorHost.h"
#include "editor/app/OptionsDialogParts.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/JPEGCompressionDlg.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TOptionsDlg)

namespace {

constexpr int RowHeight = 22;

using OptionsDialogParts::NewLabel;
using OptionsDialogParts::NewSheet;
using OptionsDialogParts::NewSpinEdit;

template <class C>
C* NewControl(TWinControl* Parent, TComponent* Owner, const std::string& Caption, int Left, int Top, int Width = 360)
{
    return OptionsDialogParts::NewControl<C>(Parent, Owner, Caption, Left, Top, Width);
}

// The row of a preference; the dialog edits nothing that is not stored.
const TPreference& RowOf(const void* Variable)
{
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
    PageControl->SetBounds(8, 8, 484, 276);
    CreateProgramSheet();
    CreateDragDropSheet();
    CreateCatalogSheet();
    CreateDefaultsSheet();
    CreateButtons();
    PageControl->SetActivePageIndex(opProgram);
    EditorHelp::NumberPages(*PageControl, EditorHelp::ProgramOptionsPages);

    JPEGCompressionDlg = new TJPEGCompressionDlg(this);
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
    ProgramSheet = NewSheet(PageControl, this, "Programmeinstellungen");
    int top = 10;
    const auto check = [&](const std::string& caption) {
        auto* box = NewControl<TCheckBox>(ProgramSheet, this, caption, 12, top);
        top += RowHeight;
        return box;
    };
    ShowPreviewCheck = check("&Vorschau anzeigen");
    ShowPreviewCheck->OnClick = [this](TObject*) { ShowPreviewCheckClick(); };
    // Kept and stored, but not offered: the preview always keeps the proportions.
    KeepPreviewProportionsCheck = NewControl<TCheckBox>(ProgramSheet, this,
                                                        "Seitenverhältnisse der Vorschau beibehalten", 28, top);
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
    DragDropSheet = NewSheet(PageControl, this, "Drag&&Drop");
    NewLabel(DragDropSheet, this, "Beim Ziehen aus der Bilderliste in andere Programme:", 12, 10);
    DragFilenamesCheck = NewControl<TRadioButton>(DragDropSheet, this, "Datei&namen übergeben", 12, 32);
    DragPicturesCheck = NewControl<TRadioButton>(DragDropSheet, this, "&Bilder übergeben", 12, 54);
    DragManyPicsUseFilenamesCheck = NewControl<TCheckBox>(
        DragDropSheet, this, "bei &mehreren Bildern trotzdem Dateinamen übergeben", 28, 76, 380);
    DragFilenamesCheck->OnClick = [this](TObject*) { DragRadioClick(); };
    DragPicturesCheck->OnClick = [this](TObject*) { DragRadioClick(); };
}

void TOptionsDlg::CreateCatalogSheet()
{
    CatalogSheet = NewSheet(PageControl, this, "Katalog");
    NewLabel(CatalogSheet, this, "Thumbnail-&Breite (Pixel):", 12, 14);
    ThumbWidthEdit = NewSpinEdit(CatalogSheet, this, 200, 10, 10, 1000, 1);
    NewLabel(CatalogSheet, this, "Thumbnail-&Höhe (Pixel):", 12, 40);
    ThumbHeightEdit = NewSpinEdit(CatalogSheet, this, 200, 36, 10, 1000, 1);
    SaveThumbNailsCheck = NewControl<TCheckBox>(CatalogSheet, this, "Thumbnails in der Vistelo &speichern", 12, 68,
                                                260);
    ThumbnailCompressionBtn = new TButton(this);
    ThumbnailCompressionBtn->SetParent(CatalogSheet);
    ThumbnailCompressionBtn->SetCaption("Komprimierung");
    ThumbnailCompressionBtn->SetBounds(280, 64, 112, 25);
    ThumbnailCompressionBtn->OnClick = [this](TObject*) { ThumbnailCompressionBtnClick(); };
    ShowThumbFilenamesCheck = NewControl<TCheckBox>(CatalogSheet, this, "&Dateinamen anzeigen", 12, 96);
    MarkDropTargetCheck = NewControl<TCheckBox>(CatalogSheet, this, "&Ablegeziel markieren", 12, 118);
    CatalogMarkDontShowCheck = NewControl<TCheckBox>(CatalogSheet, this, "&Nicht gezeigte Bilder markieren", 12, 140);
}

void TOptionsDlg::CreateDefaultsSheet()
{
    DefaultsSheet = NewSheet(PageControl, this, "Standardeinstellung");
    NewLabel(DefaultsSheet, this, "Standard-&Verweildauer (ms):", 12, 14);
    StdPauseSpinEdit = NewSpinEdit(DefaultsSheet, this, 200, 10, 1, 999999999, 500);
    int top = 42;
    const auto check = [&](const std::string& caption) {
        auto* box = NewControl<TCheckBox>(DefaultsSheet, this, caption, 12, top);
        top += RowHeight;
        return box;
    };
    StdRandomOrderCheck = check("&Zufällige Reihenfolge");
    StdShowNoDescriptionCheck = check("&Keine Beschreibung anzeigen");
    StdStartFullScreenCheck = check("Im &Vollbildmodus starten");
    StdShowNavigationBarCheck = check("&Navigationsleiste anzeigen");
    StdShowCommentsBoxCheck = check("&Kommentarfeld anzeigen");
    StdShowFilenameInNavigationBarCheck = check("&Dateinamen in der Navigationsleiste anzeigen");
}

void TOptionsDlg::CreateButtons()
{
    const auto button = [this](const std::string& caption, int left) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetBounds(left, 296, 90, 25);
        return b;
    };
    OKBtn = button("OK", 206);
    OKBtn->Default = true;
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    CancelBtn = button("Abbrechen", 302);
    CancelBtn->Cancel = true;
    CancelBtn->ModalResult = mrCancel;
    HelpBtn = button("&Hilfe", 398);
    HelpBtn->OnClick = [this](TObject*) { EditorHelp::ShowActivePageHelp(*PageControl); };
}

bool TOptionsDlg::Execute(TComponent* AOwner, TOptionsPage Page, TEditorHost* Host)
{
    std::unique_ptr<TOptionsDlg> dialog(new TOptionsDlg(AOwner));
    dialog->Host = Host;
    dialog->PageControl->SetActivePageIndex(Page);
    return dialog->ShowModal() == mrOk;
}

void TOptionsDlg::FormActivate()
{
    bindings_.Show();
    DragRadioClick();
    ShowPreviewCheckClick();
}

void TOptionsDlg::OKBtnClick()
{
    bindings_.Store();
    // The main window's logo follows at once.
    if (Host)
        Host->SettingsChanged();
    ModalResult = mrOk;
}

void TOptionsDlg::DragRadioClick() { DragManyPicsUseFilenamesCheck->SetEnabled(DragPicturesCheck->Checked()); }

void TOptionsDlg::ShowPreviewCheckClick() { KeepPreviewProportionsCheck->SetEnabled(ShowPreviewCheck->Checked()); }

void TOptionsDlg::ThumbnailCompressionBtnClick()
{
    JPEGCompressionDlg->CompressionWord = VisteloSetup::CatalogThumbnailJPEGCompression;
    if (JPEGCompressionDlg->Execute())
        VisteloSetup::CatalogThumbnailJPEGCompression = JPEGCompressionDlg->CompressionWord;
}
