/*
 * Runs the dialog where the user picks a JPEG's compression quality and progressive switch, with
 * an optional preview of the result. SetSourceJPEG shrinks the given JPEG to a 93 by 109 bitmap,
 * which is shown as the before picture and loaded into the form's own working JPEG. The track bar
 * and check box then change only that working copy, and each change calls UpdateSizePreview, which
 * recompresses the small picture and reports the size saving. The updating_ and forcePreview_
 * flags decide whether a change recompresses. Only closing with OK copies the working quality and
 * progressive switch back to the source JPEG.
 */
#include "editor/controls/JPEGCompressionDlgForm.h"

#include <cstdio>

#include "core/BitmapTools.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/JPEGCompressionWord.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"

IMPLEMENT_CLASS(TJPEGCompressPrefsForm)

namespace {

// The size of both preview images and of the small copy that every preview compresses.
constexpr int PictureWidth = 93;
constexpr int PictureHeight = 109;

} // namespace

// Draws a 93 by 109 test picture into Target: a fan of colours under the centred word Testbild.
void JPEGCompressionDlgForm::MakeTestPicture(TGraphic& Target)
{
    TBitmap bitmap(PictureWidth, PictureHeight, pf32bit);
    TCanvas& c = bitmap.Canvas();
    const int w = bitmap.Width(), h = bitmap.Height();
    c.Font.SetName("Arial");
    c.Font.SetSize(40);
    // Shrinks the font one point at a time from 40 until the word fits the width, stopping at size
    // 1 even if it still does not fit.
    while (c.TextWidth("Testbild") > w && c.Font.Size() > 1)
        c.Font.SetSize(c.Font.Size() - 1);

    // A fan of triangles from the centre to the border, walked clockwise in
    // steps of 6 pixels, each a step further round the colour circle.
    const TPoint centre{w / 2, h / 2};
    // One hue step for each 6-pixel step round the border: (93 + 109) * 2 / 6 gives 67 steps, so
    // each triangle turns 360 / 67 = 5 degrees further round the circle.
    const int hueStep = 360 / (((w + h) * 2) / 6);
    int hue = 90;
    TPoint p{0, 0};
    int edge = 0; // top, right, bottom, left, done
    // Each pass moves p 6 pixels along the current edge; a move past the corner is clamped to it
    // and the next edge begins, so every corner is reached and the fan closes at (0,0).
    while (edge < 4) {
        const TPoint previous = p;
        switch (edge) {
        case 0:
            if ((p.X += 6) >= w)
                p.X = w - 1, ++edge;
            break;
        case 1:
            if ((p.Y += 6) >= h)
                p.Y = h - 1, ++edge;
            break;
        case 2:
            if ((p.X -= 6) <= 0)
                p.X = 0, ++edge;
            break;
        default:
            if ((p.Y -= 6) <= 0)
                p.Y = 0, ++edge;
            break;
        }
        hue += hueStep;
        const TColor colour = BitmapTools::HSVToRGB(THSV{hue, 255, 255});
        c.Brush.Color = colour;
        c.Pen.Color = colour;
        // The triangle between the last two border points and the centre; pen and brush share the
        // colour, so the triangle has no outline of another colour.
        c.Polygon({p, previous, centre});
    }

    const std::string text = "Testbild";
    const int x = w / 2 - c.TextWidth(text) / 2;
    const int y = h / 2 - c.TextHeight(text) / 2;
    c.Brush.Style = bsClear;
    c.Font.SetColor(clBlack);
    // The word in black at the four diagonal offsets, with white drawn on top, gives an outline
    // that keeps it readable on every hue.
    for (const TPoint offset : {TPoint{-1, 1}, TPoint{-1, -1}, TPoint{1, 1}, TPoint{1, -1}})
        c.TextOut(x + offset.X, y + offset.Y, text);
    c.Font.SetColor(clWhite);
    c.TextOut(x, y, text);
    // Target takes the picture by Assign before the local bitmap goes out of scope.
    Target.Assign(&bitmap);
}

TJPEGCompressPrefsForm::TJPEGCompressPrefsForm(TComponent* AOwner)
    : TForm(AOwner), workJPEG_(std::make_unique<TJPEGImage>())
{
    SetCaption("JPEG-Kompression");
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(337);

    // Three panels: the settings at the top (121 high), the buttons at the bottom (41) and the
    // preview filling the rest (198), so the client height of 360 fits all three.
    CompressionPanel = FormKit::PlainPanel(this, 0, 0, 337, 121);
    CompressionPanel->SetAlign(alTop);
    TrackBar = FormKit::Place<TTrackBar>(CompressionPanel, 8, 40, 321, 30);
    TrackBar->SetMin(1);
    TrackBar->SetMax(100);
    TrackBar->Frequency = 1;
    TrackBar->OnChange = [this](TObject* sender) { TrackBarChange(sender); };
    HighQualityLabel = FormKit::Captioned<TLabel>(CompressionPanel, "hohe Qualität,\r\ngroße Bilddatei", 8, 8, 120, 13);
    LowQualityLabel = FormKit::Captioned<TLabel>(CompressionPanel, "niedrige Qualität,\r\nkleine Bilddatei", 230, 8,
                                                 120, 13);
    PercentLabel = FormKit::Captioned<TLabel>(CompressionPanel, "", 150, 74, 120, 13);
    PercentLabel->SetAutoSize(true); // grows with the text it is given later
    ProgressiveCheck = FormKit::Place<TCheckBox>(CompressionPanel, 8, 96, 250, 17);
    ProgressiveCheck->SetCaption("&Progressives Komprimieren");
    ProgressiveCheck->OnClick = [this](TObject* sender) { ProgressiveCheckClick(sender); };

    ButtonPanel = FormKit::PlainPanel(this, 0, 0, 337, 41);
    ButtonPanel->SetAlign(alBottom);
    OKBtn = FormKit::Place<TButton>(ButtonPanel, 166, 8, 75, 25);
    OKBtn->SetCaption("&OK");
    OKBtn->Default = true;
    OKBtn->ModalResult = mrOk;
    OKBtn->OnClick = [this](TObject* sender) { OKBtnClick(sender); };
    CancelBtn = FormKit::Place<TButton>(ButtonPanel, 250, 8, 75, 25);
    CancelBtn->SetCaption("&Abbrechen");
    CancelBtn->Cancel = true;
    CancelBtn->ModalResult = mrCancel;

    PreviewPanel = FormKit::PlainPanel(this, 0, 0, 337, 198);
    PreviewPanel->SetAlign(alClient);
    PreviewCheck = FormKit::Place<TCheckBox>(PreviewPanel, 8, 4, 200, 17);
    PreviewCheck->SetCaption("A&utomatische Vorschau");
    PreviewCheck->OnClick = [this](TObject* sender) { PreviewCheckClick(sender); };
    PreviewBtn = FormKit::Place<TButton>(PreviewPanel, 8, 26, 172, 25);
    PreviewBtn->SetCaption("&Vorschau jetzt berechnen");
    PreviewBtn->OnClick = [this](TObject* sender) { PreviewBtnClick(sender); };
    OrgLabel = FormKit::Captioned<TLabel>(PreviewPanel, "Vorher (unkomprimiert)", 40, 56, 120, 13);
    OrgImage = FormKit::Place<TImage>(PreviewPanel, 40, 72, PictureWidth, PictureHeight);
    JPEGLabel = FormKit::Captioned<TLabel>(PreviewPanel, "Nachher (komprimiert)", 190, 56, 120, 13);
    JPEGImage = FormKit::Place<TImage>(PreviewPanel, 190, 72, PictureWidth, PictureHeight);
    KBLabel = FormKit::Captioned<TLabel>(PreviewPanel, "", 190, 72 + PictureHeight + 2, 120, 13);
    KBLabel->SetAutoSize(true); // grows with the text it is given later
    SetClientHeight(121 + 198 + 41);

    // Once per showing: the user's choice of the preview outlives a
    // message of the window.
    OnFirstActivate = [this](TObject* sender) { FormActivate(sender); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };

    // Starting values are baseline encoding and position 30; the handlers are called directly so
    // the percent label and the preview button match the controls before any source is set.
    ProgressiveCheck->SetChecked(false);
    TrackBar->SetPosition(30);
    TrackBarChange(TrackBar);
    PreviewCheckClick(PreviewCheck);
}

TJPEGCompressPrefsForm::~TJPEGCompressPrefsForm()
{
    // The handlers capture this; clearing them first keeps either from running on the form while
    // it is destroyed.
    OnFirstActivate = nullptr;
    OnClose = nullptr;
}

// JPEG must not be null, since it is dereferenced at once; the form keeps the pointer and writes
// to it on closing with OK, so the JPEG must outlive the dialog.
void TJPEGCompressPrefsForm::SetSourceJPEG(TJPEGImage* JPEG)
{
    targetJPEG_ = JPEG;
    // The preview works on a stretched 93 by 109 copy, so each recompression stays small however
    // large the source is.
    TBitmap small(PictureWidth, PictureHeight, pf24bit);
    small.Canvas().StretchDraw(Rect(0, 0, PictureWidth, PictureHeight), *JPEG);
    OrgImage->Picture().Assign(&small);
    workJPEG_->Assign(&small);
    workJPEG_->CompressionQuality = JPEG->CompressionQuality;
    workJPEG_->ProgressiveEncoding = JPEG->ProgressiveEncoding;
    // updating_ holds back UpdateSizePreview while the track bar and check box take the source's
    // values, so these changes lead to one compression at the end rather than one each.
    updating_ = true;
    TrackBar->SetPosition(JPEGCompressionDlgForm::PositionOfQuality(JPEG->CompressionQuality));
    // Called directly in case setting the position raised no change event, for example when the
    // bar already stood there; the check box is handled the same way below.
    TrackBarChange(TrackBar);
    ProgressiveCheck->SetChecked(JPEG->ProgressiveEncoding); // clicks
    ProgressiveCheckClick(ProgressiveCheck);
    updating_ = false;
    UpdateSizePreview();
}

void TJPEGCompressPrefsForm::SetPreviewVisible(bool Visible)
{
    // Only a real change resizes; with the panels at their built heights the client is 121 + 41 +
    // 198 = 360 high when shown and 162 when hidden.
    if (Visible == previewShown_)
        return;
    previewShown_ = Visible;
    PreviewPanel->SetVisible(Visible);
    SetClientHeight(CompressionPanel->Height() + ButtonPanel->Height() + (Visible ? PreviewPanel->Height() : 0));
}

void TJPEGCompressPrefsForm::TrackBarChange(TObject*)
{
    // QualityOfPosition turns the bar's position into the JPEG quality; the label shows 100 minus
    // that value, so a quality of 70 reads 30%.
    workJPEG_->CompressionQuality = JPEGCompressionDlgForm::QualityOfPosition(TrackBar->Position());
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", JPEGCompressionWord::CompressionPercentOf(workJPEG_->CompressionQuality));
    PercentLabel->SetCaption(text);
    UpdateSizePreview();
}

void TJPEGCompressPrefsForm::ProgressiveCheckClick(TObject*)
{
    if (workJPEG_)
        workJPEG_->ProgressiveEncoding = ProgressiveCheck->Checked();
    UpdateSizePreview();
}

void TJPEGCompressPrefsForm::PreviewCheckClick(TObject*)
{
    // The button is only needed while automatic preview is off; turning automatic preview on
    // computes one preview at once, and turning it off leaves the last preview shown.
    PreviewBtn->SetEnabled(!PreviewCheck->Checked());
    if (!PreviewCheck->Checked())
        return;
    forcePreview_ = true;
    UpdateSizePreview();
}

void TJPEGCompressPrefsForm::PreviewBtnClick(TObject*)
{
    // forcePreview_ lets UpdateSizePreview run once while automatic preview is off;
    // UpdateSizePreview resets it.
    forcePreview_ = true;
    UpdateSizePreview();
}

void TJPEGCompressPrefsForm::FormActivate(TObject*)
{
    // AutoPreviewState carries the choice from one OK to the next showing; OKBtnClick stores it,
    // so Cancel leaves it as it was.
    PreviewCheck->SetChecked(AutoPreviewState); // clicks when it changes
    PreviewCheckClick(PreviewCheck);
}

void TJPEGCompressPrefsForm::OKBtnClick(TObject*) { AutoPreviewState = PreviewCheck->Checked(); }

void TJPEGCompressPrefsForm::FormClose(TObject*, TCloseAction& Action)
{
    // Only OK with a source set writes the settings back; any other result leaves the source as it
    // was.
    if (ModalResult == mrOk && targetJPEG_) {
        targetJPEG_->CompressionQuality = workJPEG_->CompressionQuality;
        targetJPEG_->ProgressiveEncoding = workJPEG_->ProgressiveEncoding;
    }
    Action = caHide; // the caller frees the form
}

// Compresses the small picture with the chosen settings and tells by how
// many percent the JPEG file is smaller than the bitmap file.
void TJPEGCompressPrefsForm::UpdateSizePreview()
{
    // Runs only while the preview panel is shown, outside SetSourceJPEG's batch of changes, and
    // only when the button asked for it or automatic preview is on.
    if (!previewShown_ || updating_ || !(forcePreview_ || PreviewCheck->Checked()))
        return;
    // A forced request is used up even when there is no picture yet.
    forcePreview_ = false;
    TGraphic* original = OrgImage->Picture().Graphic();
    if (!original || original->Empty())
        return;
    // Redrawing the shown original into a fresh 24-bit bitmap gives the working JPEG an
    // uncompressed source each time; quality and progressive are then set again from the controls
    // after the Assign.
    TBitmap picture(original->Width(), original->Height(), pf24bit);
    picture.Canvas().Draw(0, 0, *original);
    workJPEG_->Assign(&picture);
    workJPEG_->CompressionQuality = JPEGCompressionDlgForm::QualityOfPosition(TrackBar->Position());
    workJPEG_->ProgressiveEncoding = ProgressiveCheck->Checked();
    workJPEG_->JPEGNeeded();
    workJPEG_->Compress();
    JPEGImage->Picture().Assign(workJPEG_.get());
    TMemoryStream bitmapFile, jpegFile;
    picture.SaveToStream(bitmapFile);
    workJPEG_->SaveToStream(jpegFile);
    // max(1, ...) keeps an empty bitmap stream from causing a division by zero; a 30000-byte
    // bitmap and a 3000-byte JPEG give 100 × (1 − 0.1) = 90.00 % kleiner, and a JPEG larger than
    // the bitmap gives a negative figure.
    const double smaller = 100.0 *
        (1.0 - double(jpegFile.Size()) / double(std::max<std::int64_t>(1, bitmapFile.Size())));
    KBLabel->SetCaption(rtl::FloatToStrF(smaller, ffFixed, 15, 2) + " % kleiner");
    Invalidate();
}
