// The picture options dialog at work: filling the controls from a copy of
// the current picture, the handlers that write into the copy, the font
// preview, the two placement dialogs and OK.

#include "editor/app/ExtPicPrefsUnit.h"

#include <cmath>
#include <cstdlib>

#include "catalog/PicInfoUnit.h"
#include "core/CommentText.h"
#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/SmoothBitmap.h"
#include "editor/app/EditorHost.h"
#include "editor/app/ExtPicPrefsApply.h"
#include "editor/app/PicPlacementUnit.h"
#include "editor/app/SizeRect.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/ColorPickerButton.h"
#include "editor/controls/FilenameEdit.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasText.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

using namespace PicInfoUnit;

namespace {

constexpr const char* PicturePlacementText =
    "Legen Sie mit dem Positionsrahmen die Größe und Position fest, in der die Bilder dann angezeigt werden sollen. "
    "Die Einstellungen wie \"Seitenverhältnisse beibehalten\" werden weiterhin berücksichtigt.\rEs wird hierbei von "
    "einem Vistelo-Fenster in einem Breite/Höhe-Verhältnis von 4:3 (normaler Vollbildmodus) ausgegangen. Bei "
    "Größenänderungen wird die hier festgelegte Größe und Position mit verändert.";
constexpr const char* CommentPlacementText =
    "Legen Sie mit dem Positionsrahmen fest, wo der Kommentar abgebildet werden soll.\rEs wird hierbei von einem "
    "Vistelo-Fenster in einem Breite/Höhe-Verhältnis von 4:3 (normaler Vollbildmodus) ausgegangen. \rBei "
    "Größenänderungen wird die hier festgelegte Größe und Position mit verändert, passt aber nicht mehr perfekt, "
    "sowie die Seitenverhältnisse des Bildes gleich bleiben und das Breite/Höhe-Verhältnis des Vistelo-Fensters "
    "ändert (z.B. wenn Sie im Fenstermodus die Fenstergröße verändern).";

// Turns a fraction of the window into a whole percent, rounded: 0.25 gives "25" and 0.333 gives
// "33".
std::string PercentText(double Fraction) { return std::to_string(static_cast<long long>(std::lround(Fraction * 100))); }

// The picture the placement dialogs show: the current picture, or the
// placeholder of one that does not load.
void LoadShownPicture(const TPicInfoObject& Entry, TPicture& Picture, int Width, int Height)
{
    // Names are resolved against the show file, as stored relative to it.
    const TLoadError error = PictureLoading::LoadPicture(Entry.FileName, Setup::VisteloFilename, Picture);
    // A load error, or a load that yields no graphic, gives a placeholder of the panel's size. The
    // second case is reported as an invalid graphic.
    if (error != leOK || !Picture.Graphic()) {
        PictureLoading::PicLoadError(Picture, Width, Height, error == leOK ? leInvalidGraphic : error);
        return;
    }
    // The rectangle is dragged over it: quick drawing keeps up with the mouse.
    if (auto* smooth = dynamic_cast<TSmoothBitmap*>(Picture.Graphic()))
        smooth->Smooth = false;
}

} // namespace

bool TExtPicPrefsDlg::Execute(TExtPicPrefsPage Page)
{
    // The unique_ptr frees the dialog on return. applied_ is written only by OKBtnClick, from
    // ApplyChanges.
    std::unique_ptr<TExtPicPrefsDlg> dialog(new TExtPicPrefsDlg(Application));
    dialog->PageControl->SetActivePageIndex(Page);
    dialog->ShowModal();
    return dialog->applied_;
}

TFont& TExtPicPrefsDlg::CopyFont()
{
    // The font is created on the copy only, so the controls always have one to show. The current
    // picture is untouched until OK.
    if (!copy_->CommentFont)
        copy_->CommentFont = std::make_unique<TFont>();
    return *copy_->CommentFont;
}

void TExtPicPrefsDlg::FormActivate()
{
    // Activation comes again whenever a dialog of this one closes.
    if (current_ || ExitTimer->Enabled())
        return;
    // With nothing selected, the message is shown and the exit timer is started. current_ stays
    // null, so a later OK applies nothing.
    if (PicSelCount() < 1) {
        ui::ShowMessage(NoSelectionMessage);
        ExitTimer->SetEnabled(true);
        return;
    }
    // A selected picture comes first; otherwise the one at the list's item index is used.
    const int index = PicSelectedIndex() >= 0 ? PicSelectedIndex() : PicItemIndex();
    current_ = GetPicInfoObject(index);
    if (!current_) {
        ExitTimer->SetEnabled(true);
        return;
    }
    // The handlers edit only this copy, and current_ keeps its values until OKBtnClick.
    copy_->Assign(current_);
    // While filling_ is set, handlers fired by setting the controls do not write back into the
    // copy.
    filling_ = true;
    FillControls();
    filling_ = false;
    RedrawPreview();
}

void TExtPicPrefsDlg::BindCopy()
{
    // The accessors capture the copy by reference, so copy_ must live as long as bindings_.
    TPicInfoObject& copy = *copy_;
    // Shown resolved against the show; stored as typed.
    bindings_.Text(SoundFilenameEdit,
                   {[&copy] {
                        const std::string resolved = PictureLoading::RelFileName(copy.Sound, Setup::VisteloFilename);
                        // An empty resolved name falls back to the stored text.
                        return resolved.empty() ? copy.Sound : resolved;
                    },
                    [&copy](const std::string& Typed) { copy.Sound = Typed; }});
    bindings_.Radios({DontSynchronizeCheck, SynchronizeExactCheck, SynchronizeCheck},
                     BoundEnum(copy.SynchronizeWithSound));
    bindings_.Check(RepeatSoundCheck, copy.RepeatSound);
    bindings_.Check(DontStopSoundCheck, copy.DontStopSound);
    bindings_.Index(EffectsComboBox, BoundEnum(copy.CommentEffects));
    std::vector<TRadioButton*> placements;
    // The radios are collected from spCenter upwards until PlacementRadio returns null, so the
    // list stops at the first missing number.
    for (int placement = spCenter; PlacementRadio(placement); ++placement)
        placements.push_back(PlacementRadio(placement));
    bindings_.Radios(placements, BoundEnum(copy.Placement));
    // The other controls are compared with the picture on OK themselves, or
    // follow rules of their own.
    bindings_.StoreOnChange();
}

void TExtPicPrefsDlg::FillControls()
{
    bindings_.Show();
    const TSoundSync sync = copy_->SynchronizeWithSound;
    // Repeating and not stopping the sound apply only without synchronisation, the same rule
    // SynchronizeClick keeps.
    RepeatSoundCheck->SetEnabled(sync == ssNoSync);
    DontStopSoundCheck->SetEnabled(sync == ssNoSync);

    UserDelayCheck->SetChecked(copy_->Pause != -1);
    const TVistelo* show = CurrentVistelo();
    // A pause of -1 means the show's pause. The edit then shows that pause, or 0 when there is no
    // show.
    UserDelayEdit->SetIntValue(copy_->Pause != -1 ? copy_->Pause : (show ? show->Pause : 0));
    UserDelayPanel->SetEnabled(UserDelayCheck->Checked());

    FillPlacementControls();
    FillCommentControls();
}

void TExtPicPrefsDlg::FillPlacementControls()
{
    UserPlacementBtn->SetEnabled(copy_->Placement == spUser);
    // pNone leaves size unchecked, and pPicture checks the picture percent. Any other value, pNone
    // included, checks the window percent.
    UserSizeCheck->SetChecked(copy_->SizePercent != pNone);
    PicPercentCheck->SetChecked(copy_->SizePercent == pPicture);
    WinPercentCheck->SetChecked(copy_->SizePercent != pPicture);
    // Shown as they are, also outside the edits' range.
    WidthEdit->SetText(PercentText(copy_->PicPlacement.Right - copy_->PicPlacement.Left));
    HeightEdit->SetText(PercentText(copy_->PicPlacement.Bottom - copy_->PicPlacement.Top));
    UserSizePanel->SetEnabled(UserSizeCheck->Checked());
}

void TExtPicPrefsDlg::FillCommentControls()
{
    // The first effect colour is used by every effect, the second only by the 3D border.
    EffectColor1Group->SetEnabled(copy_->CommentEffects != ceNone);
    EffectColor2Group->SetEnabled(copy_->CommentEffects == ce3DBorder);
    EffectColor1->SetSelectionColor(copy_->EffectColor1);
    EffectColor2->SetSelectionColor(copy_->EffectColor2);
    PreviewBackgroundColor->SetSelectionColor(copy_->BackgroundColor);
    TFont& font = CopyFont();
    FontColorPanel->SetColor(font.Color());
    // The font dialog holds the working font. The preview paints from it and OK reads it from
    // there, not from the copy.
    FontDialog->Font().Assign(font);
    FontNameLabel->SetCaption(font.Name());
    PixelHeightCheck->SetChecked(copy_->CommentFontHeight != -1);
    // A negative font height is a character height, so -16 shows as 16 pixels.
    PixelHeightEdit->SetIntValue(copy_->CommentFontHeight != -1 ? copy_->CommentFontHeight : std::abs(font.Height()));
    PixelHeightPanel->SetEnabled(PixelHeightCheck->Checked());
    UserCommentPosCheck->SetChecked(copy_->CommentPlacement == cpUser);
    SetUserCommentPosBtn->SetEnabled(UserCommentPosCheck->Checked());
}

void TExtPicPrefsDlg::SynchronizeClick()
{
    const bool none = DontSynchronizeCheck->Checked();
    RepeatSoundCheck->SetEnabled(none);
    DontStopSoundCheck->SetEnabled(none);
}

void TExtPicPrefsDlg::PlacementClick(int Placement)
{
    // Only the radio that is now checked acts.
    if (filling_ || !PlacementRadio(Placement)->Checked())
        return;
    UserPlacementBtn->SetEnabled(Placement == spUser);
    // A placement of its own sets the size too.
    if (Placement == spUser)
        UserSizeCheck->SetChecked(false);
}

void TExtPicPrefsDlg::UserSizeCheckClick()
{
    if (filling_)
        return;
    const bool sized = UserSizeCheck->Checked();
    // A size of its own and a placement of its own exclude each other, mirroring PlacementClick;
    // here the placement falls back to centred.
    if (sized && UserPlacementCheck->Checked())
        CenterCheck->SetChecked(true);
    UserSizePanel->SetEnabled(sized);
    if (!sized) {
        copy_->SizePercent = pNone;
        return;
    }
    // filling_ is set around the edits so that SizeEditChange does not rewrite the rectangle from
    // their texts.
    filling_ = true;
    WidthEdit->SetText(PercentText(copy_->PicPlacement.Right - copy_->PicPlacement.Left));
    HeightEdit->SetText(PercentText(copy_->PicPlacement.Bottom - copy_->PicPlacement.Top));
    filling_ = false;
    WinPercentCheck->SetChecked(true);
    // Turning the size on always starts with percent of the window.
    copy_->SizePercent = pWindow;
}

void TExtPicPrefsDlg::SizeEditChange(bool Width)
{
    if (filling_)
        return;
    // The rectangle is moved to the left or top edge, and the edit's percent becomes its extent as
    // a fraction of the window.
    TPlacementRectExt& placement = copy_->PicPlacement;
    if (Width) {
        placement.Left = 0;
        placement.Right = placement.Left + WidthEdit->Value() / 100;
    } else {
        placement.Top = 0;
        placement.Bottom = placement.Top + HeightEdit->Value() / 100;
    }
}

void TExtPicPrefsDlg::EffectsChange()
{
    // The combo's index is the effect value, as FontPreviewPaint casts it: 0 is no effect, and 3
    // is the one with a second colour.
    const int effect = EffectsComboBox->ItemIndex();
    EffectColor1Group->SetEnabled(effect > 0);
    EffectColor2Group->SetEnabled(effect == 3);
    RedrawPreview();
}

void TExtPicPrefsDlg::PixelHeightCheckClick()
{
    // The panel follows the check before the filling_ test, so it stays in step while controls are
    // filled too.
    PixelHeightPanel->SetEnabled(PixelHeightCheck->Checked());
    if (filling_)
        return;
    TFont& font = FontDialog->Font();
    // Switching on starts from the font's current height. Switching off writes the edit back into
    // the font as a character height.
    if (PixelHeightCheck->Checked())
        PixelHeightEdit->SetIntValue(std::abs(font.Height()));
    else
        // A character height, as the font's own height is given.
        font.SetHeight(-PixelHeightEdit->GetIntValue());
    RedrawPreview();
}

void TExtPicPrefsDlg::UserCommentPosCheckClick()
{
    SetUserCommentPosBtn->SetEnabled(UserCommentPosCheck->Checked());
    if (filling_ || !current_)
        return;
    // Unchecking returns to the current picture's own placement kind.
    copy_->CommentPlacement = UserCommentPosCheck->Checked() ? cpUser : current_->CommentPlacement;
}

void TExtPicPrefsDlg::PreviewSoundBtnClick()
{
    // The text as shown, resolved against the show, is what gets played.
    const std::string sound = SoundFilenameEdit->Text();
    if (sound.empty()) {
        ui::ShowMessage(NoSoundMessage);
        return;
    }
    // A build without a music preview plays nothing and shows no message.
    if (EditorHost::Tools().PreviewMusic)
        EditorHost::Tools().PreviewMusic(sound);
}

void TExtPicPrefsDlg::ChooseFontBtnClick()
{
    // The panel's colour goes into the font first, because the font dialog can change it and its
    // result is read back.
    FontDialog->Font().SetColor(FontColorPanel->Color());
    if (!FontDialog->Execute())
        return;
    FontColorPanel->SetColor(FontDialog->Font().Color());
    FontNameLabel->SetCaption(FontDialog->Font().Name());
    RedrawPreview();
}

void TExtPicPrefsDlg::FontColorPanelClick()
{
    TColorDialog dialog(this);
    dialog.Color = FontColorPanel->Color();
    if (!dialog.Execute())
        return;
    FontColorPanel->SetColor(dialog.Color);
    RedrawPreview();
}

void TExtPicPrefsDlg::RedrawPreview()
{
    if (FontPreview)
        FontPreview->Invalidate();
}

void TExtPicPrefsDlg::FontPreviewPaint()
{
    TCanvas& canvas = *FontPreview->Canvas();
    TRect box = Rect(0, 0, FontPreview->Width(), FontPreview->Height());
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = PreviewBackgroundColor->SelectionColor();
    canvas.FillRect(box);
    canvas.Font.Assign(FontDialog->Font());
    canvas.Font.SetColor(FontColorPanel->Color());
    // -1 leaves the font's own height in force.
    const int height = PixelHeightCheck->Checked() ? PixelHeightEdit->GetIntValue() : -1;
    // With no combo selection, index -1 is drawn as no effect.
    const int effect = std::max(0, EffectsComboBox->ItemIndex());
    CommentText::DrawCommentText(canvas, box, height, "Text", DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                                 static_cast<TCommentEffects>(effect), FontColorPanel->Color(),
                                 EffectColor1->SelectionColor(), EffectColor2->SelectionColor());
}

void TExtPicPrefsDlg::UserPlacementBtnClick()
{
    if (!current_)
        return;
    // The placement dialog is owned by this one and freed when the handler ends. Its result enters
    // the copy only when it is confirmed.
    std::unique_ptr<TPicPlacementDlg> dialog(new TPicPlacementDlg(this));
    dialog->SetCaption("Bild(er) plazieren");
    dialog->TextLabel->SetCaption(PicturePlacementText);
    dialog->Placement = copy_->PicPlacement;
    // The local picture is handed over by pointer, so it has to outlive Execute below.
    TPicture picture;
    LoadShownPicture(*current_, picture, dialog->ImagePanel->ClientWidth(), dialog->ImagePanel->ClientHeight());
    dialog->SizeRectDoubleBuffer->SetPicture(&picture);
    dialog->UseDoubleBuffer = true;
    if (dialog->Execute())
        copy_->PicPlacement = dialog->Placement;
}

void TExtPicPrefsDlg::SetUserCommentPosBtnClick()
{
    if (!current_)
        return;
    std::unique_ptr<TPicPlacementDlg> dialog(new TPicPlacementDlg(this));
    dialog->SetCaption("Kommentar beliebig positionieren");
    dialog->TextLabel->SetCaption(CommentPlacementText);
    dialog->Placement = copy_->CommentUserPlacement;
    TPicture picture;
    LoadShownPicture(*current_, picture, dialog->ImagePanel->ClientWidth(), dialog->ImagePanel->ClientHeight());
    // The picture is drawn with the copy's settings, so the comment frame is placed over the
    // picture as it would appear.
    if (TGraphic* graphic = picture.Graphic())
        VisteloSetup::DrawPictureInImage(*dialog->Image, *graphic, *copy_, true);
    dialog->UseDoubleBuffer = false;
    if (dialog->Execute())
        copy_->CommentUserPlacement = dialog->Placement;
}

void TExtPicPrefsDlg::OKBtnClick()
{
    // Without a current picture, OK only closes the dialog and applied_ keeps its value.
    if (current_) {
        ExtPicPrefsApply::TControlValues controls;
        controls.UserDelay = UserDelayCheck->Checked();
        controls.Delay = UserDelayEdit->GetIntValue();
        controls.EffectColor1 = EffectColor1->SelectionColor();
        controls.EffectColor2 = EffectColor2->SelectionColor();
        // This points at the font dialog's working font, which ApplyChanges compares by name, size
        // and style.
        controls.Font = &FontDialog->Font();
        controls.FontColor = FontColorPanel->Color();
        controls.PixelHeight = PixelHeightCheck->Checked();
        controls.PixelHeightValue = PixelHeightEdit->GetIntValue();
        applied_ = ExtPicPrefsApply::ApplyChanges(*current_, *copy_, controls);
    }
    ModalResult = mrOk;
}
