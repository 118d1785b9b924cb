/*
 * Modal dialog shown after a picture is imported. It shows the picture scaled inside a drawn
 * monitor and asks for a file name and a choice: add to the show, only save, edit, or discard. It
 * also asks whether that choice should hold for all later pictures. The Add and Save buttons set
 * decision_ and close with OK. Discard, or closing the dialog, leaves the gdDiscard that Execute
 * sets at the start. Edit hands the bitmap to the OnEdit callback and redraws the preview when
 * that returns true.
 */
#include "editor/tools/AskGotPicture.h"

#include "core/RectTools.h"
#include "editor/app/MonitorGfx.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/controls/FormKit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Files.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

IMPLEMENT_CLASS(TAskGotPictureForm)

TAskGotPictureForm::TAskGotPictureForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Bild importiert");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(500);
    SetClientHeight(300);
    MonitorBox = new TPaintBox(this);
    MonitorBox->SetParent(this);
    MonitorBox->SetBounds(4, 4, 172, 164);
    PreviewImage = new TImage(this);
    PreviewImage->SetParent(this);
    PreviewImage->SetBounds(18, 18, 144, 108);
    // The image lies on top of the paint box, which draws the monitor frame around it.
    MonitorBox->OnPaint = [this](TObject*) {
        // The image's bounds in the paint box's coordinates.
        const TRect screen = PreviewImage->BoundsRect();
        // The image's form coordinates are shifted into the paint box's coordinates. With the box
        // at (4,4) and the image at (18,18) sized 144×108, the screen rectangle is
        // (14,14)–(158,122).
        DrawMonitor(*MonitorBox,
                    Rect(screen.Left - MonitorBox->Left(), screen.Top - MonitorBox->Top(),
                         screen.Right - MonitorBox->Left(), screen.Bottom - MonitorBox->Top()));
    };
    FormKit::FixedLabel(this, "Bild wurde importiert.", 180, 12, 300, 16, taLeftJustify, true);
    FormKit::FixedLabel(
        this,
        "Soll es in die Vistelo aufgenommen werden oder möchten Sie es erst bearbeiten (später auch noch möglich)?",
        180, 34, 300, 44, taLeftJustify, true);
    FormKit::FixedLabel(
        this,
        "Sie müssen das Bild auch nicht in die Vistelo aufnehmen. Sie können es auch einfach nur auf der "
        "Festplatte speichern.",
        180, 82, 300, 44, taLeftJustify, true);
    auto* nameLabel = FormKit::FixedLabel(this, "Dateiname:", 180, 176, 300, 16, taLeftJustify, true);
    // The label is created with the text layout's bounds, then moved next to the file name edit.
    nameLabel->SetBounds(12, 180, 80, 16);
    FileNameEdit = new TFilenameEdit(this);
    FileNameEdit->SetParent(this);
    FileNameEdit->SetBounds(96, 176, 384, 22);

    AddButton = FormKit::Button(this, "Aufnehmen", 12, 236, 112, 25);
    AddButton->Default = true;
    AddButton->OnClick = [this](TObject*) {
        // Setting ModalResult ends ShowModal in Execute, which then returns this decision.
        decision_ = gdAddToShow;
        ModalResult = mrOk;
    };
    SaveButton = FormKit::Button(this, "nur Speichern", 130, 236, 112, 25);
    SaveButton->OnClick = [this](TObject*) {
        decision_ = gdOnlySave;
        ModalResult = mrOk;
    };
    // This button's click handler is attached in Execute, because it needs the bitmap passed
    // there.
    EditButton = FormKit::Button(this, "Bearbeiten", 248, 236, 112, 25);
    DiscardButton = FormKit::Button(this, "Verwerfen", 366, 236, 112, 25);
    // Discard only closes; decision_ keeps the gdDiscard set by Execute.
    DiscardButton->ModalResult = mrCancel;
    DiscardButton->Cancel = true;

    ApplyToAllCheck = new TCheckBox(this);
    ApplyToAllCheck->SetParent(this);
    ApplyToAllCheck->SetCaption("die von Ihnen getroffende Entscheidung für alle weiteren Bilder verwenden");
    ApplyToAllCheck->SetBounds(12, 270, 480, 20);
}

// Format 1 gives the JPEG filter, 2 the Targa filter, and any other value the bitmap filter.
std::string TAskGotPictureForm::FilterOfFormat(int Format)
{
    switch (Format) {
    case 1: return "JPEG (*.JPG)|*.jpeg;*.jpg";
    case 2: return "TrueVision Targa (*.TGA)|*.TGA|";
    default: return "Bitmaps (*.BMP)|*.bmp";
    }
}

int TAskGotPictureForm::Execute(TBitmap& Bitmap, std::string& FileName, bool& ApplyToAll)
{
    // Reset on every call, so a dialog closed without choosing reports discard.
    decision_ = gdDiscard;
    FileNameEdit->SetText(FileName);
    FileNameEdit->SetFilter(FilterOfFormat(Format));
    FileNameEdit->SetInitialDir(rtl::ExtractFilePath(FileName));
    DrawPreview(Bitmap);
    // The bitmap is captured by reference and is valid only while Execute runs. OnEdit may change
    // it, and the preview is redrawn only when OnEdit returns true.
    EditButton->OnClick = [this, &Bitmap](TObject*) {
        if (OnEdit && OnEdit(Bitmap, FileNameEdit->Text()))
            DrawPreview(Bitmap);
    };
    ShowModal();
    // The file name and the tick are read back whatever the outcome, including discard.
    FileName = FileNameEdit->Text();
    ApplyToAll = ApplyToAllCheck->Checked();
    return decision_;
}

void TAskGotPictureForm::DrawPreview(const TBitmap& Bitmap)
{
    const int w = PreviewImage->Width();
    const int h = PreviewImage->Height();
    TBitmap& shown = PreviewImage->Picture().Bitmap();
    shown.SetPixelFormat(pf24bit);
    shown.SetSize(w, h);
    shown.Canvas().Brush.Color = clBlack;
    shown.Canvas().FillRect(TRect{0, 0, w, h});
    const TRect fitted = RectTools::ProportionalScale(TRect{0, 0, Bitmap.Width(), Bitmap.Height()}, TRect{0, 0, w, h},
                                                      true);
    VisteloSetup::DrawBitmapScaled(Bitmap, shown.Canvas(), fitted.Left, fitted.Top, fitted.Width(), fitted.Height());
    // The pixels were changed by drawing, so the change is reported before the image is repainted.
    shown.PixelsChanged(TRect{0, 0, w, h});
    PreviewImage->Invalidate();
}
