/*
 * Shows one picture entry in a zoomable window with a five-button tool bar. Execute loads the
 * picture into picture_, SetImageSize draws it at ZoomFaktor into a bitmap the image shows, and
 * SetSize fits and places the window. The zoom buttons and the + and - keys change ZoomFaktor and
 * redraw through SetImageSize. ZoomFaktor and ZoomSteps are globals, so Execute resets the zoom
 * for each picture, and the smooth button writes Setup::FastPreview back.
 */
#include "player/Preview.h"

#include "catalog/CommandGlyphs.h"
#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/SmoothBitmap.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScrollBox.h"
#include "player/PlayerHelp.h"
#include "widgets/KSCtrls.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(TPreviewForm)

double ZoomFaktor = 1.0;
// Each zoom in or out adds or takes this much; zooming out stops at a factor of one step.
double ZoomSteps = 0.25;

namespace {
constexpr int ToolBarHeight = 26;
constexpr int ToolButtonWidth = 25;
// The free space kept around the picture on each side.
constexpr int Margin = 2;

// Where the middle of the visible part lies, as a fraction of the range.
double CentreFraction(TControlScrollBar& bar, int viewSize)
{
    // An empty range gives the middle, 0.5. Example: range 1000, position 200 and a view 400 wide
    // give (200 + 200) / 1000 = 0.4.
    return bar.Range() > 0 ? (bar.Position() + viewSize / 2.0) / bar.Range() : 0.5;
}

// Puts the saved middle back after the range changed: range 1250, view 400 and fraction 0.4 give
// 0.4 * 1250 - 200 = 300. A range no larger than the view has nothing to scroll.
void ScrollToFraction(TControlScrollBar& bar, int viewSize, double fraction)
{
    if (bar.Range() > viewSize)
        bar.SetPosition(static_cast<int>(std::lround(fraction * bar.Range() - viewSize / 2.0)));
}
} // namespace

TPreviewForm::TPreviewForm(TComponent* AOwner) : TForm(AOwner), picture_(std::make_unique<TPicture>())
{
    SetCaption("Vorschau");
    HelpContext = PlayerHelp::Playing;
    SetPosition(poDesigned);
    KeyPreview = true;

    ToolPanel = new TPanel(this);
    ToolPanel->SetParent(this);
    ToolPanel->SetAlign(alTop);
    ToolPanel->SetHeight(ToolBarHeight);
    ToolPanel->SetBevelOuter(bvNone);

    // The index is the button's slot in the bar; AddToolButton places slot n at Margin + n *
    // ToolButtonWidth.
    ZoomInBtn = AddToolButton(CommandGlyphs::cgZoomIn, "Vergrößern", 0);
    ZoomInBtn->OnClick = [this](TObject*) { ZoomIn(); };
    ZoomOutBtn = AddToolButton(CommandGlyphs::cgZoomOut, "Verkleinern", 1);
    ZoomOutBtn->OnClick = [this](TObject*) { ZoomOut(); };
    OriginalSizeBtn = AddToolButton(CommandGlyphs::cgOriginalSize, "Originalgröße", 2);
    OriginalSizeBtn->OnClick = [this](TObject*) { ActualSize(); };
    SmoothBtn = AddToolButton(CommandGlyphs::cgFastPreview, "Schnelle Vorschau ein bzw. aus", 3);
    SmoothBtn->SetGroupIndex(1);
    SmoothBtn->SetAllowAllUp(true);
    SmoothBtn->OnClick = [this](TObject* Sender) { SmoothBtnClick(Sender); };
    CloseBtn = AddToolButton(CommandGlyphs::cgClose, "Vorschaufenster schließen", 4);
    CloseBtn->OnClick = [this](TObject*) { Close(); };

    ScrollBox = new TScrollBox(this);
    ScrollBox->SetParent(this);
    ScrollBox->SetAlign(alClient);
    PreviewImage = new TImage(this);
    PreviewImage->SetParent(ScrollBox);
    PreviewImage->SetBounds(Margin, Margin, 1, 1);

    OnKeyPress = [this](TObject* Sender, char32_t& Key) { FormKeyPress(Sender, Key); };
    OnKeyUp = [this](TObject* Sender, WORD& Key, TShiftState Shift) { FormKeyUp(Sender, Key, Shift); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

TPreviewForm::~TPreviewForm() = default;

TKsSpeedButton* TPreviewForm::AddToolButton(int Glyph, const std::string& Hint, int Index)
{
    auto* button = new TKsSpeedButton(this);
    button->SetParent(ToolPanel);
    button->SetBounds(Margin + Index * ToolButtonWidth, 1, ToolButtonWidth - 1, ToolBarHeight - 2);
    TBitmap glyph;
    CommandGlyphs::Paint(glyph, static_cast<CommandGlyphs::TGlyph>(Glyph));
    button->SetGlyph(glyph);
    button->Hint = Hint;
    button->SetShowHint(true);
    return button;
}

void TPreviewForm::Execute(TPicInfoObject* Entry)
{
    // The entry's file name is made relative to the playing show file; an empty result falls back
    // to the name as stored.
    const std::string file = PictureLoading::RelFileName(Entry->FileName, Setup::VisteloFilename);
    const std::string name = file.empty() ? Entry->FileName : file;
    // A picture without a positive width or height counts as not loaded as well.
    if (PictureLoading::LoadPicture(name, Setup::VisteloFilename, *picture_) != leOK || picture_->Width() <= 0 ||
        picture_->Height() <= 0) {
        ui::ShowMessage("Das Bild \"" + name + "\" kann nicht geladen werden.");
        // The form was never shown, so its close handler cannot free it; Release frees it here.
        Release();
        return;
    }
    // The zoom is global and may be left over from an earlier preview.
    ZoomFaktor = 1.0;
    SetImageSize();
    SetSize();
    // Only a TSmoothBitmap honours the smooth setting, so the fast preview button is enabled just
    // for such pictures.
    const bool smoothable = dynamic_cast<TSmoothBitmap*>(picture_->Graphic()) != nullptr;
    SmoothBtn->SetDown(Setup::FastPreview);
    SmoothBtn->SetEnabled(smoothable);
    // Runs the click path once so the button's state and Setup::FastPreview agree and the picture
    // is drawn to match.
    if (smoothable)
        SmoothBtnClick(SmoothBtn);
    SetCaption("Vorschau [" + rtl::ExtractFileName(name) + "]");
    ShowModal();
}

void TPreviewForm::SetImageSize()
{
    // The drawn size rounds the scaled picture and never drops below 1 pixel: 800 pixels at 1.25
    // give 1000.
    const int width = std::max(1, static_cast<int>(std::lround(picture_->Width() * ZoomFaktor)));
    const int height = std::max(1, static_cast<int>(std::lround(picture_->Height() * ZoomFaktor)));
    // The smooth flag is set before the stretch so this draw already uses it.
    if (auto* smooth = dynamic_cast<TSmoothBitmap*>(picture_->Graphic()))
        smooth->Smooth = !Setup::FastPreview;
    TBitmap shown(width, height, pf24bit);
    if (TGraphic* graphic = picture_->Graphic())
        shown.Canvas().StretchDraw(Rect(0, 0, width, height), *graphic);
    PreviewImage->Picture().SetGraphic(&shown);
    // Placed against the current scroll offset so the image keeps its Margin inside the scrolled
    // area.
    PreviewImage->SetBounds(Margin - ScrollBox->HorzScrollBar().ScrollPos(),
                            Margin - ScrollBox->VertScrollBar().ScrollPos(), width, height);
    // The range holds the picture plus Margin on both sides: 1000 wide gives 1004.
    ScrollBox->HorzScrollBar().SetRange(width + 2 * Margin);
    ScrollBox->VertScrollBar().SetRange(height + 2 * Margin);
}

void TPreviewForm::SetSize()
{
    // Wide enough for the five tool buttons: 2 * 2 + 5 * 25 = 129.
    const int toolWidth = 2 * Margin + 5 * ToolButtonWidth;
    int width = std::max(PreviewImage->Width() + 2 * Margin, toolWidth);
    int height = PreviewImage->Height() + 2 * Margin + ToolBarHeight;
    SetClientWidth(width);
    SetClientHeight(height);
    const TRect work = Screen->WorkAreaRect();
    width = Width();
    height = Height();
    // Too large: pinned to the work area's top left and cut to its size, the scroll box taking the
    // rest; else centred in the work area.
    if (width > work.Width() || height > work.Height())
        SetBounds(work.Left, work.Top, std::min(width, work.Width()), std::min(height, work.Height()));
    else
        SetBounds(work.Left + (work.Width() - width) / 2, work.Top + (work.Height() - height) / 2, width, height);
}

void TPreviewForm::ZoomIn()
{
    const int viewWidth = ScrollBox->ClientRect().Width();
    const int viewHeight = ScrollBox->ClientRect().Height();
    // The middle of the view is saved as a fraction before the zoom so ScrollToFraction can keep
    // it in place.
    const double x = CentreFraction(ScrollBox->HorzScrollBar(), viewWidth);
    const double y = CentreFraction(ScrollBox->VertScrollBar(), viewHeight);
    ZoomFaktor += ZoomSteps;
    SetImageSize();
    ScrollToFraction(ScrollBox->HorzScrollBar(), viewWidth, x);
    ScrollToFraction(ScrollBox->VertScrollBar(), viewHeight, y);
}

void TPreviewForm::ZoomOut()
{
    // Compared with a little slack: quarter steps add up exactly in binary,
    // but other step sizes might not.
    if (ZoomFaktor - ZoomSteps < ZoomSteps - 1e-9)
        return;
    ZoomFaktor -= ZoomSteps;
    SetImageSize();
}

void TPreviewForm::ActualSize()
{
    ZoomFaktor = 1.0;
    SetImageSize();
}

void TPreviewForm::SmoothBtnClick(TObject*)
{
    Setup::FastPreview = SmoothBtn->Down();
    if (dynamic_cast<TSmoothBitmap*>(picture_->Graphic()))
        SetImageSize();
}

void TPreviewForm::FormKeyPress(TObject*, char32_t& Key)
{
    if (Key == U'+')
        ZoomIn();
    else if (Key == U'-')
        ZoomOut();
    else
        return;
    Key = 0;
}

void TPreviewForm::FormKeyUp(TObject*, WORD& Key, TShiftState)
{
    if (Key == VK_ESCAPE)
        Close();
}

// The form frees itself whenever it closes, by button, Esc or frame.
void TPreviewForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }
