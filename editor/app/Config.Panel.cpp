// The main window's picture panel: the settings of the selected pictures,
// shown when the selection changes and written back through the access
// layer's setters; the preview with its pipette; the comment editor.

#include "editor/app/Config.h"

#include "catalog/EditorGlyphs.h"
#include "catalog/PicInfoUnit.h"
#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/Tools.h"
#include "editor/app/BlendingPreviewUnit.h"
#include "editor/app/ExtPicPrefsUnit.h"
#include "editor/app/PicturePanel.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/ColorPickerButton.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/KSCtrls.h"
#include "widgets/KSSplit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using FormKit::GroupMargin;

namespace {

// The pipette's cursor number on the screen.
constexpr TCursor PipetteCursor = 1;

// A small button of the picture settings that names its job in its hint.
TKsSpeedButton* NewSettingsButton(TWinControl* Parent, int Left, int Top, const std::string& Hint)
{
    // Builds the picture-settings group, the preview and the comment memo inside Panel2, the
    // second side of HSplitter, and keeps them in step with the selected pictures.
    // ShowPictureSettings fills the controls from one picture with UpdatingControls set. Each
    // change handler returns early while that flag is set, so showing a picture writes nothing
    // back. A user's change goes through a PicInfoUnit setter and then UpdateControlsEnabled. The
    // preview draws the loaded picture or a message. Its mouse handlers pick a background colour
    // while Shift is held, start a drag after a move of 10 pixels, or call PreviewPictureClick on
    // release.
    auto* button = FormKit::Place<TKsSpeedButton>(Parent, Left, Top, 28, 26);
    button->Hint = Hint;
    button->SetShowHint(true);
    return button;
}

} // namespace

// Panel3 at the top holds the settings on the left, 290 pixels wide, and the preview in the rest.
// The comment memo fills the part below VSplitter.
void TAAForm::CreateSettingsPanel()
{
    Panel2 = FormKit::PlainPanel(this, alClient);
    HSplitter->SetControlFirst(PicListBoxPanel);
    HSplitter->SetControlSecond(Panel2);

    Panel3 = FormKit::PlainPanel(Panel2, alTop);
    Panel3->SetHeight(MainWindowDesign::Panel3Height);
    TPanel* picInfoPanel = FormKit::PlainPanel(Panel3, alLeft);
    picInfoPanel->SetWidth(290);
    picInfoPanel->SetBorderWidth(GroupMargin);
    PicSettingsGroupBox = FormKit::FillingGroupBox(picInfoPanel, " Bildeinstellungen ");
    // The controls need PicSettingsGroupBox, and the preview needs Panel3, so both calls must
    // follow the lines above.
    CreateSettingsControls();
    CreatePreview();

    VSplitter = new TKsSplitter(this);
    VSplitter->SetParent(Panel2);
    VSplitter->SetAlign(alTop);
    // The splitter starts right under Panel3, whose height is the same constant.
    VSplitter->SetTop(MainWindowDesign::Panel3Height);
    TPanel* commentPanel = FormKit::PlainPanel(Panel2, alClient);
    commentPanel->SetBorderWidth(GroupMargin);
    VSplitter->SetControlFirst(Panel3);
    VSplitter->SetControlSecond(commentPanel);
    CommentGroupBox = FormKit::FillingGroupBox(commentPanel, " Kommentar zum Bild/Bildbeschreibung ");
    CommentsMemo = new TMemo(this);
    CommentsMemo->SetParent(CommentGroupBox);
    CommentsMemo->SetAlign(alClient);
    CommentsMemo->OnChange = [this](TObject* Sender) { CommentsMemoChange(Sender); };
}

void TAAForm::CreateSettingsControls()
{
    TGroupBox* group = PicSettingsGroupBox;
    // The four check boxes are stacked at 22-pixel steps: tops 20, 42, 64 and 86.
    ZoomImageCheck = FormKit::Captioned<TCheckBox>(group, "Bild (auf &Vollbild) strecken", 10, 20, 250, 20);
    KeepProportionsCheck = FormKit::Captioned<TCheckBox>(group, "&Seitenverhältnisse beibehalten", 10, 42, 250, 20);
    ShowCommentCheck = FormKit::Captioned<TCheckBox>(group, "&Kommentar zum Bild anzeigen", 10, 64, 250, 20);
    ShowImageCheck = FormKit::Captioned<TCheckBox>(group, "Bild an&zeigen", 10, 86, 250, 20);
    ZoomImageCheck->OnClick = [this](TObject* Sender) { ZoomImageCheckClick(Sender); };
    KeepProportionsCheck->OnClick = [this](TObject* Sender) { KeepProportionsCheckClick(Sender); };
    ShowCommentCheck->OnClick = [this](TObject* Sender) { ShowCommentCheckClick(Sender); };
    ShowImageCheck->OnClick = [this](TObject* Sender) { ShowImageCheckClick(Sender); };

    CommentDetailsPanel = FormKit::PlainPanel(group, alNone);
    CommentDetailsPanel->SetBounds(8, 110, 260, 54);
    CommentAlignmentComboBox = FormKit::DropDownList(CommentDetailsPanel, 2, 2, 256);
    // Item order must match TCommentAlignment, because the handler casts the index to it and
    // ShowPictureSettings sets the index from the picture's value.
    for (const char* text : {"Zentriert", "Linksbündig", "Rechtsbündig"})
        CommentAlignmentComboBox->Items().Add(text);
    CommentAlignmentComboBox->OnChange = [this](TObject* Sender) { CommentAlignmentComboBoxChange(Sender); };
    CommentPlacementComboBox = FormKit::DropDownList(CommentDetailsPanel, 2, 28, 256);
    // The same rule holds here: position in this list is the TCommentPlacement value.
    for (const char* text : {"im Bild (oben)", "im Bild (Mitte)", "im Bild (unten)", "in der Navigationsleiste",
                             "als Bildunterschrift", "genau plaziert"})
        CommentPlacementComboBox->Items().Add(text);
    CommentPlacementComboBox->OnChange = [this](TObject* Sender) { CommentPlacementComboBoxChange(Sender); };

    PreviewBlendingBtn = new TButton(this);
    PreviewBlendingBtn->SetParent(group);
    PreviewBlendingBtn->SetBounds(10, 170, 82, 23);
    PreviewBlendingBtn->SetCaption("Überblend.:");
    PreviewBlendingBtn->OnClick = [this](TObject*) {
        // The preview gets a function rather than the index, so it reads the combo box's index
        // whenever it calls it, not once here.
        TBlendingPreviewForm::Open(this, [this] { return BlendingComboBox->ItemIndex(); });
    };
    // No items are added here; ShowPictureSettings sets the index from the picture's Blending
    // value.
    BlendingComboBox = FormKit::DropDownList(group, 96, 170, 172);
    BlendingComboBox->OnChange = [this](TObject* Sender) { BlendingComboBoxChange(Sender); };

    // The buttons are 28 pixels wide and placed 30 pixels apart.
    SoundBtn = NewSettingsButton(group, 10, 202, "Sound");
    FontBtn = NewSettingsButton(group, 40, 202, "Kommentar/Beschriftung");
    SleepBtn = NewSettingsButton(group, 70, 202, "Verweildauer");
    SpecPlacementBtn = NewSettingsButton(group, 100, 202, "Größe und Position");
    SoundBtn->OnClick = [this](TObject*) { PicturePrefsClick(eppSound); };
    FontBtn->OnClick = [this](TObject*) { PicturePrefsClick(eppComment); };
    SleepBtn->OnClick = [this](TObject*) { PicturePrefsClick(eppPause); };
    SpecPlacementBtn->OnClick = [this](TObject*) { PicturePrefsClick(eppPlacement); };
    // These glyph names are only the start; ShowPictureSettings replaces them with the glyphs
    // chosen for each picture.
    SetButtonGlyph(SoundBtn, "SpeakerRed");
    SetButtonGlyph(FontBtn, "ARed");
    SetButtonGlyph(SleepBtn, "SleepRed");
    SetButtonGlyph(SpecPlacementBtn, "LandScapeRed");
    BgColorBarBtn = new TColorPickerButton(this);
    BgColorBarBtn->SetParent(group);
    BgColorBarBtn->SetBounds(136, 203, 132, 26);
    BgColorBarBtn->SetCustomText("weitere Farben...");
    BgColorBarBtn->SetFlat(true);
    BgColorBarBtn->SetIndicatorBorder(ibSunken);
    BgColorBarBtn->SetPopupSpacing(8);
    BgColorBarBtn->SetShowSystemColors(false);
    BgColorBarBtn->SetSpacing(0);
    BgColorBarBtn->Hint = "Hintergrundfarbe festlegen";
    BgColorBarBtn->SetShowHint(true);
    // A click opens the colour dialog; a change of the picked colour is applied through
    // BgColorBarBtnChange.
    BgColorBarBtn->OnClick = [this](TObject* Sender) { BackgroundColorClick(Sender); };
    BgColorBarBtn->OnChange = [this](TObject* Sender) { BgColorBarBtnChange(Sender); };
    ColorDialog1 = new TColorDialog(this);
}

void TAAForm::CreatePreview()
{
    TPanel* previewPanel = FormKit::PlainPanel(Panel3, alClient);
    previewPanel->SetBorderWidth(GroupMargin);
    PreviewGroupBox = FormKit::FillingGroupBox(previewPanel, " Vorschau und Drag&&Drop ");
    ImageSizeLabel = new TLabel(this);
    ImageSizeLabel->SetParent(PreviewGroupBox);
    ImageSizeLabel->SetAlign(alBottom);
    ImageSizeLabel->SetAlignment(taCenter);
    ImageSizeLabel->SetCaption("");
    PreviewImagePanel = FormKit::PlainPanel(PreviewGroupBox, alClient);
    PreviewImagePanel->SetBorderWidth(4);
    PreviewImage = new TImage(this);
    PreviewImage->SetParent(PreviewImagePanel);
    PreviewImage->SetAlign(alClient);
    PreviewImage->Hint = "Klicken: Bild in Originalgröße; Ziehen: Bild in andere Programme";
    PreviewImage->SetShowHint(true);
    PreviewImage->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        PreviewImageMouseDown(Sender, Button, Shift, X, Y);
    };
    PreviewImage->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        PreviewImageMouseMove(Sender, Shift, X, Y);
    };
    PreviewImage->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        PreviewImageMouseUp(Sender, Button, Shift, X, Y);
    };
    // Resizing the preview panel runs PicListBoxClick again, so the preview is redrawn at the new
    // size.
    PreviewImagePanel->OnResize = [this](TObject*) { PicListBoxClick(nullptr); };
    TBitmap pipette;
    EditorGlyphs::Paint(pipette, "Pipette");
    pipette.SetTransparent(true);
    // The pipette glyph becomes screen cursor 1, with its hot spot 1 pixel from the left and at
    // row GlyphSize - 2.
    Screen->SetCursors(PipetteCursor, ui::CreateCursorFromBitmap(pipette, 1, EditorGlyphs::GlyphSize - 2));
}

void TAAForm::SetButtonGlyph(TKsSpeedButton* Button, const std::string& Name)
{
    TBitmap glyph;
    // An unknown name leaves the button's current glyph as it is.
    if (!EditorGlyphs::Paint(glyph, Name))
        return;
    Button->SetGlyph(glyph);
    Button->Invalidate();
}

// --- showing the selection ---

void TAAForm::ShowPictureSettings(const TPicInfoObject& Picture)
{
    // The flag is set to false at the end rather than restored, so this must not run inside
    // another block that sets it.
    UpdatingControls = true;
    ZoomImageCheck->SetChecked(Picture.Stretch);
    KeepProportionsCheck->SetChecked(Picture.Proportions);
    ShowCommentCheck->SetChecked(Picture.ShowComments);
    ShowImageCheck->SetChecked(Picture.ShowImage);
    CommentsMemo->SetText(Picture.Comments);
    BgColorBarBtn->SetSelectionColor(Picture.BackgroundColor);
    CommentAlignmentComboBox->SetItemIndex(Picture.CommentAlignment);
    CommentPlacementComboBox->SetItemIndex(Picture.CommentPlacement);
    BlendingComboBox->SetItemIndex(Picture.Blending);
    // PanelGlyphs picks one glyph name per button from the picture's settings.
    const PicturePanel::TPanelGlyphs glyphs = PicturePanel::PanelGlyphs(Picture);
    SetButtonGlyph(SoundBtn, glyphs.Sound);
    SetButtonGlyph(FontBtn, glyphs.Font);
    SetButtonGlyph(SleepBtn, glyphs.Sleep);
    SetButtonGlyph(SpecPlacementBtn, glyphs.SpecPlacement);
    UpdatingControls = false;
}

void TAAForm::ShowPreviewText(const std::string& Text)
{
    TBitmap& bitmap = PreviewImage->Picture().Bitmap();
    // The bitmap takes the panel's client size, at least 1 pixel per side.
    const int width = std::max(1, PreviewImagePanel->ClientWidth());
    const int height = std::max(1, PreviewImagePanel->ClientHeight());
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = clWhite;
    canvas.FillRect(Rect(0, 0, width, height));
    canvas.Font.SetColor(clBlack);
    // The text is centred: e.g. a width of 300 and a text width of 120 give x = 150 - 60 = 90.
    canvas.TextOut(width / 2 - canvas.TextWidth(Text) / 2, height / 2 - canvas.TextHeight(Text) / 2, Text);
    PreviewImage->Invalidate();
}

void TAAForm::ShowPicturePreview(const TPicInfoObject& Picture)
{
    ImageSizeLabel->SetCaption("");
    if (!VisteloSetup::ShowPreview) {
        ShowPreviewText("Vorschau ausgeschaltet");
        return;
    }
    // The loading caption is painted at once, so it shows while LoadPicture runs.
    PreviewImagePanel->SetCaption("Bild wird geladen...");
    PreviewImagePanel->Repaint();
    // The picture is loaded at the image's own size, at least 1 by 1.
    const int width = std::max(1, PreviewImage->Width());
    const int height = std::max(1, PreviewImage->Height());
    TPicture picture;
    const TLoadError error = PictureLoading::LoadPicture(Picture.FileName, Setup::VisteloFilename, picture,
                                                         TPictureLoadOptions{true, width, height});
    // On failure PicLoadError puts an error picture in place and the size label stays empty. Only
    // a successful load shows Setup::OrigWidth and OrigHeight.
    if (error != leOK) {
        PictureLoading::PicLoadError(picture, width, height, error);
    } else {
        char size[48];
        std::snprintf(size, sizeof size, "%d x %d", Setup::OrigWidth, Setup::OrigHeight);
        ImageSizeLabel->SetCaption(size);
    }
    PreviewImagePanel->SetCaption("");
    // With no graphic nothing is drawn, and the previous preview stays.
    if (picture.Graphic())
        VisteloSetup::DrawPictureInImage(*PreviewImage, *picture.Graphic(), Picture, false);
    // For a user placement, a dotted grey frame marks the comment area, mapped to the preview's
    // size. Pen and brush are set back to solid afterwards for later drawing.
    if (Picture.CommentPlacement == cpUser) {
        TCanvas& canvas = PreviewImage->Picture().Bitmap().Canvas();
        canvas.Pen.Color = TColor(0x808080);
        canvas.Pen.Style = psDot;
        canvas.Brush.Style = bsClear;
        const TRect area = PictureLoading::GetNormalRect(Picture.CommentUserPlacement, width, height);
        canvas.Rectangle(area.Left, area.Top, area.Right, area.Bottom);
        canvas.Pen.Style = psSolid;
        canvas.Brush.Style = bsSolid;
        PreviewImage->Invalidate();
    }
}

void TAAForm::ShowNoPreview()
{
    // The settings still show the list's current item, if there is one.
    if (const TPicInfoObject* current = GetPicInfoObject(PicListBox->ItemIndex()))
        ShowPictureSettings(*current);
    ShowPreviewText("keine Vorschau möglich");
    // Emptying the memo under the flag keeps CommentsMemoChange from writing an empty comment.
    UpdatingControls = true;
    CommentsMemo->SetText("");
    UpdatingControls = false;
    ImageSizeLabel->SetCaption("");
}

// --- writing the panel into the selected pictures ---

void TAAForm::ZoomImageCheckClick(TObject*)
{
    if (UpdatingControls)
        return;
    PicInfoUnit::SetStretch(ZoomImageCheck->Checked());
    UpdateControlsEnabled();
}

void TAAForm::KeepProportionsCheckClick(TObject*)
{
    if (UpdatingControls)
        return;
    PicInfoUnit::SetProportions(KeepProportionsCheck->Checked());
    // Proportions change how the picture is drawn, so the preview is drawn again.
    PicListBoxClick(nullptr);
    UpdateControlsEnabled();
}

void TAAForm::ShowCommentCheckClick(TObject*)
{
    if (UpdatingControls)
        return;
    PicInfoUnit::SetShowComments(ShowCommentCheck->Checked());
    UpdateControlsEnabled();
}

void TAAForm::ShowImageCheckClick(TObject*)
{
    if (UpdatingControls)
        return;
    PicInfoUnit::SetShowImage(ShowImageCheck->Checked(), true);
    // Each selected picture's check mark in the list follows its ShowImage value after the setter
    // has run.
    for (int i = 0; i < PicCount(); ++i)
        if (PicSelected(i))
            SetItemChecked(i, GetPicInfoObject(i)->ShowImage);
    UpdateControlsEnabled();
}

void TAAForm::CommentAlignmentComboBoxChange(TObject*)
{
    // An index below 0 means nothing is chosen, so nothing is written.
    if (UpdatingControls || CommentAlignmentComboBox->ItemIndex() < 0)
        return;
    PicInfoUnit::SetCommentAlignment(static_cast<TCommentAlignment>(CommentAlignmentComboBox->ItemIndex()));
    UpdateControlsEnabled();
}

void TAAForm::CommentPlacementComboBoxChange(TObject*)
{
    if (UpdatingControls || CommentPlacementComboBox->ItemIndex() < 0)
        return;
    PicInfoUnit::SetCommentPlacement(static_cast<TCommentPlacement>(CommentPlacementComboBox->ItemIndex()));
    UpdateControlsEnabled();
}

void TAAForm::BlendingComboBoxChange(TObject*)
{
    if (UpdatingControls || BlendingComboBox->ItemIndex() < 0)
        return;
    PicInfoUnit::SetBlending(BlendingComboBox->ItemIndex());
    // The list shows the window's hint, so the name shows there too.
    Hint = BlendingComboBox->Items().Strings(BlendingComboBox->ItemIndex());
}

void TAAForm::CommentsMemoChange(TObject*)
{
    // Filling the memo from a picture, or emptying it for several, writes nothing.
    if (UpdatingControls)
        return;
    // With nothing selected, typing writes nowhere.
    if (PicSelCount() >= 1)
        PicInfoUnit::SetComments(CommentsMemo->Text());
}

void TAAForm::ShowBackgroundColor(TColor Color)
{
    // The flag is saved and restored, so a call from inside ShowPictureSettings leaves it set.
    const bool updating = UpdatingControls;
    UpdatingControls = true;
    BgColorBarBtn->SetSelectionColor(Color);
    UpdatingControls = updating;
}

void TAAForm::ApplyBackgroundColor(TColor Color)
{
    // The colour is written to the selection first, then shown on the button under the flag, so
    // BgColorBarBtnChange does not apply it a second time. PicListBoxClick then redraws the
    // preview.
    PicInfoUnit::SetBackgroundColor(Color);
    ShowBackgroundColor(Color);
    UpdateControlsEnabled();
    PicListBoxClick(nullptr);
}

void TAAForm::BgColorBarBtnChange(TObject*)
{
    // Showing a picture's colour sets the button too; only the user's choice
    // colours the selection.
    if (!UpdatingControls)
        ApplyBackgroundColor(BgColorBarBtn->SelectionColor());
}

void TAAForm::BackgroundColorClick(TObject*)
{
    const TPicInfoObject* current = GetPicInfoObject(PicItemIndex());
    if (!current)
        return;
    // The dialog starts from the current picture's colour; a cancel writes nothing.
    ColorDialog1->Color = current->BackgroundColor;
    if (ColorDialog1->Execute())
        ApplyBackgroundColor(ColorDialog1->Color);
}

// --- the preview's mouse: pipette, full size, dragging out ---

void TAAForm::PreviewImageMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The press point is kept for the drag distance. The button is added to the state and passed
    // on as a move, so a Shift-click picks a colour at once.
    PreviewMouseDown = TPoint{X, Y};
    PreviewImageMouseMove(nullptr, Shift + TShiftState{Button == mbLeft ? ssLeft : ssRight}, X, Y);
}

void TAAForm::PreviewImageMouseMove(TObject*, TShiftState Shift, int X, int Y)
{
    // The pipette works only while Shift is held and exactly one picture is selected.
    const bool pipette = Shift.Contains(ssShift) && PicSelCount() == 1;
    PreviewImage->SetCursor(pipette ? PipetteCursor : crDefault);
    if (pipette && Shift.Contains(ssLeft)) {
        TPicInfoObject* current = GetPicInfoObject(PicItemIndex());
        const TColor colour = PreviewImage->Picture().Bitmap().Canvas().Pixels(X, Y);
        // A pixel value of -1 is skipped. The colour is written straight into the current picture,
        // and MarkModified runs only when it differs.
        if (current && colour != TColor(-1)) {
            if (current->BackgroundColor != colour)
                MarkModified();
            current->BackgroundColor = colour;
            ShowBackgroundColor(colour);
            UpdateControlsEnabled();
        }
        return;
    }
    // Without Shift, a move far enough with one button held starts the drag.
    if (!Shift.Contains(ssShift) && PreviewDragStarts(Shift, X, Y))
        StartPreviewDrag();
}

void TAAForm::PreviewImageMouseUp(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // With Shift, the release picks the colour under the cursor and then redraws through
    // PicListBoxClick; without Shift, PreviewPictureClick runs.
    if (Shift.Contains(ssShift)) {
        PreviewImageMouseMove(nullptr, Shift + TShiftState{Button == mbLeft ? ssLeft : ssRight}, X, Y);
        PicListBoxClick(nullptr);
        return;
    }
    PreviewPictureClick(nullptr);
}

bool TAAForm::PreviewDragStarts(TShiftState Shift, int X, int Y) const
{
    const bool left = Shift.Contains(ssLeft);
    const bool right = Shift.Contains(ssRight);
    // Exactly one of the two buttons must be held. Neither or both means no drag.
    if (left == right)
        return false;
    // Either axis counts: a press at (50, 50) and a move to (58, 61) gives 11 in y, which starts
    // the drag.
    return std::abs(X - PreviewMouseDown.X) >= 10 || std::abs(Y - PreviewMouseDown.Y) >= 10;
}
