/*
 * Builds a tip dialog entirely in code: a white panel holding a drawn bulb picture, a heading
 * label and a read-only rich edit, with a check box and two buttons beneath it. ShowTipIndex fills
 * the edit with the lines DYK::SplitTipLines gives for one tip and remembers its index in
 * CurrentTip. NextTip asks DYK::NextTipIndex for the following index, and SetTipTitle builds the
 * window caption from the stored title, that index and the tip count. The caption therefore
 * depends on CurrentTip, which is why each shown tip sets it again.
 */
#include "editor/controls/DYKForm.h"

#include "editor/controls/DYK.h"
#include "editor/controls/FormKit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

IMPLEMENT_CLASS(TDidYouKnowForm)

namespace {

constexpr int BulbWidth = 40;
constexpr int BulbHeight = 56;

// A light bulb: a yellow glass over a grey screw base.
void DrawBulb(TBitmap& Bitmap)
{
    // The bitmap size equals the image's bounds set in the constructor, so the picture is not
    // scaled.
    Bitmap.SetSize(BulbWidth, BulbHeight);
    TCanvas& canvas = Bitmap.Canvas();
    canvas.Brush.Color = clWhite;
    canvas.FillRect(Rect(0, 0, BulbWidth, BulbHeight));
    canvas.Pen.Color = RGB(0x80, 0x60, 0x00);
    canvas.Brush.Color = RGB(0xFF, 0xE0, 0x40);
    // The glass spans y 2 to 36, exactly where the screw base begins.
    canvas.Ellipse(4, 2, BulbWidth - 4, 36);
    canvas.Brush.Color = clGray;
    canvas.Pen.Color = clDkGray;
    // Four grey bands with tops at 36, 40, 44 and 48; the last reaches 52 and is overlapped by the
    // black tip drawn from 50.
    for (int top = 36; top < 50; top += 4)
        canvas.Rectangle(12, top, BulbWidth - 12, top + 4);
    canvas.Brush.Color = clBlack;
    canvas.Rectangle(16, 50, BulbWidth - 16, 54);
    canvas.Pen.Color = RGB(0xC0, 0x80, 0x00);
    // A filament as two strokes: up from (16, 30) to (20, 16) and down to (24, 30).
    canvas.MoveTo(16, 30);
    canvas.LineTo(20, 16);
    canvas.LineTo(24, 30);
    // Nothing is drawn in the corners, so they keep the white fill that automatic transparency can
    // take as the see-through colour.
    Bitmap.SetTransparentMode(tmAuto);
}

} // namespace

TDidYouKnowForm::TDidYouKnowForm(TComponent* AOwner) : TForm(AOwner)
{
    // This is only the starting caption; SetTipTitle replaces it whenever a tip is shown.
    SetCaption("Tipp des Tages");
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    SetClientWidth(440);
    SetClientHeight(274);

    WhitePanel = new TPanel(this);
    WhitePanel->SetParent(this);
    WhitePanel->SetBounds(8, 8, 424, 220);
    WhitePanel->SetBevelOuter(bvLowered);
    WhitePanel->SetCaption("");
    WhitePanel->SetColor(clWhite);

    BulbImage = new TImage(this);
    BulbImage->SetParent(WhitePanel);
    BulbImage->SetBounds(12, 12, BulbWidth, BulbHeight);
    DrawBulb(BulbImage->Picture().Bitmap());

    DidYouKnowLabel = new TLabel(this);
    DidYouKnowLabel->SetParent(WhitePanel);
    DidYouKnowLabel->SetBounds(64, 12, 348, 24);
    DidYouKnowLabel->SetAlignment(taCenter);
    DidYouKnowLabel->Font().SetName("Arial");
    DidYouKnowLabel->Font().SetHeight(-16);
    DidYouKnowLabel->Font().SetStyle({fsBold});

    DidYouKnowEdit = new TRichEdit(this);
    DidYouKnowEdit->SetParent(WhitePanel);
    DidYouKnowEdit->SetBounds(64, 44, 348, 164);
    DidYouKnowEdit->SetReadOnly(true);
    DidYouKnowEdit->SetScrollBars(ssVertical);
    // The text is only read: no blinking cursor in it.
    DidYouKnowEdit->OnEnter = [this](TObject*) { DidYouKnowEdit->SetCaretVisible(false); };

    ShowTipsCheck = new TCheckBox(this);
    ShowTipsCheck->SetParent(this);
    ShowTipsCheck->SetCaption("Tipps zeigen");
    ShowTipsCheck->SetBounds(12, 242, 180, 17);

    NextBtn = FormKit::Button(this, "&Nächster Tipp", 224, 238, 100, 25);
    NextBtn->OnClick = [this](TObject*) { NextTip(); };
    CloseBtn = FormKit::Button(this, "&Schließen", 332, 238, 100, 25);
    // With Cancel and Default both set, Escape and Enter close the dialog with mrOk.
    CloseBtn->ModalResult = mrOk;
    CloseBtn->Cancel = true;
    CloseBtn->Default = true;
}

TDidYouKnowForm::~TDidYouKnowForm() = default;

void TDidYouKnowForm::ShowTipIndex(int Index)
{
    // Without tips nothing changes, and CurrentTip keeps its old value.
    if (!Tips || Tips->Count() == 0)
        return;
    // An index out of range falls back to the first tip, e.g. 7 with five tips shows tip 0.
    if (Index < 0 || Index >= Tips->Count())
        Index = 0;
    CurrentTip = Index;
    TStrings& lines = DidYouKnowEdit->Lines();
    // Updates are batched so that the edit redraws once instead of once per line.
    lines.BeginUpdate();
    lines.Clear();
    for (const std::string& line : DYK::SplitTipLines(Tips->Strings(Index)))
        lines.Add(line);
    lines.EndUpdate();
    SetTipTitle(title_);
    // Caret and scroll go back to the top, so a long tip read before does not leave the new one
    // scrolled down.
    DidYouKnowEdit->SetSelStart(0);
    DidYouKnowEdit->Perform(WM_VSCROLL, SB_TOP, 0);
}

void TDidYouKnowForm::NextTip()
{
    if (Tips)
        ShowTipIndex(DYK::NextTipIndex(CurrentTip, Tips->Count()));
}

void TDidYouKnowForm::SetTipTitle(const std::string& Title)
{
    title_ = Title;
    // Without a list the count passed is 0.
    SetCaption(DYK::TipTitle(Title, CurrentTip, Tips ? Tips->Count() : 0, ShowNumber));
}
