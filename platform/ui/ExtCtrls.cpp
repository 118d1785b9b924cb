/*
 * Panel, bevel, paint box, image, shape and timer controls; the drawn ones paint onto their canvas
 * in Paint, and their setters call Invalidate so the next paint uses the new state. Frame3D is the
 * shared edge drawer: it draws one-pixel rings and shrinks the rectangle it is given. That lets
 * TCustomPanel::Paint stack its border, outer bevel, border width and inner bevel by calling it in
 * turn, then fill what is left. EdgeWidth adds up the same layers, so AlignRect places children
 * inside the painted edges. TImage follows its picture through the picture's OnChange callback,
 * and TTimer runs OnTimer from WM_TIMER messages sent to a hidden window.
 */
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

#include "platform/graphics/CanvasText.h"
#include "platform/graphics/Graphic.h"
#include "platform/rtl/Setters.h"
#include "platform/ui/HiddenWindows.h"

IMPLEMENT_CLASS(TCustomPanel)
IMPLEMENT_CLASS(TPanel)
IMPLEMENT_CLASS(TBevel)
IMPLEMENT_CLASS(TPaintBox)
IMPLEMENT_CLASS(TImage)
IMPLEMENT_CLASS(TShape)
IMPLEMENT_CLASS(TTimer)

namespace ExtCtrls {

// Rect is in and out: each ring draws top and left in TopColor and right and bottom in
// BottomColor, then shrinks Rect by one pixel on every side. It stops early once Rect is empty, so
// a 10x10 rect with Width 2 ends as 6x6.
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width)
{
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = psSolid;
    Canvas.Pen.Mode = pmCopy;
    for (int i = 0; i < Width && !Rect.IsEmpty(); ++i) {
        // Right and Bottom are exclusive, so the last drawn column and row are one less.
        int right = Rect.Right - 1, bottom = Rect.Bottom - 1;
        Canvas.Pen.Color = TopColor;
        Canvas.Polyline({{Rect.Left, bottom}, {Rect.Left, Rect.Top}, {right, Rect.Top}});
        Canvas.Pen.Color = BottomColor;
        Canvas.Polyline({{right, Rect.Top}, {right, bottom}, {Rect.Left - 1, bottom}});
        Rect = gfx::InflateRect(Rect, -1, -1);
    }
}

} // namespace ExtCtrls

namespace {

// bvNone takes no room; every other bevel, bvSpace included, takes the full width.
int BevelDepth(TPanelBevel bevel, int width) { return bevel == bvNone ? 0 : width; }

} // namespace

// ---------------------------------------------------------------------------
// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                 csOpaque,          csDoubleClicks, csReplicatable};
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

int TCustomPanel::EdgeWidth() const
{
    // Adds up the layers Paint draws. For example, bsSingle with a raised outer bevel of width 1,
    // border width 0 and no inner bevel gives 1 + 1 + 0 + 0 = 2.
    return (borderStyle_ == bsSingle ? 1 : 0) + BevelDepth(bevelOuter_, bevelWidth_) + borderWidth_ +
        BevelDepth(bevelInner_, bevelWidth_);
}

TRect TCustomPanel::AlignRect() const { return gfx::InflateRect(ClientRect(), -EdgeWidth(), -EdgeWidth()); }

void TCustomPanel::Changed()
{
    // Edge changes move the area children align in, so they are re-aligned as well as repainted.
    // Alignment only moves the caption, so SetAlignment just repaints.
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value)
{
    bevelInner_ = Value;
    Changed();
}
void TCustomPanel::SetBevelOuter(TPanelBevel Value)
{
    bevelOuter_ = Value;
    Changed();
}
void TCustomPanel::SetBevelWidth(int Value)
{
    // Bevel width is kept at least 1 and border width at least 0.
    bevelWidth_ = std::max(Value, 1);
    Changed();
}
void TCustomPanel::SetBorderWidth(int Value)
{
    borderWidth_ = std::max(Value, 0);
    Changed();
}
void TCustomPanel::SetBorderStyle(TBorderStyle Value)
{
    borderStyle_ = Value;
    Changed();
}
void TCustomPanel::SetAlignment(TAlignment Value)
{
    alignment_ = Value;
    Invalidate();
}

void TCustomPanel::Dispatch(TMessage& Message)
{
    // A changed caption repaints the panel before the message goes on to the base class.
    if (Message.Msg == CM_TEXTCHANGED)
        Invalidate();
    TCustomControl::Dispatch(Message);
}

void TCustomPanel::Paint()
{
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    if (borderStyle_ == bsSingle)
        ExtCtrls::Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
    auto bevel = [&](TPanelBevel b) {
        if (b == bvNone)
            return;
        bool lowered = b == bvLowered;
        // bvSpace draws its ring in the panel's color, so it takes room but looks flat. Lowered
        // swaps shadow and highlight.
        TColor top = b == bvSpace ? Color() : (lowered ? clBtnShadow : clBtnHighlight);
        TColor bottom = b == bvSpace ? Color() : (lowered ? clBtnHighlight : clBtnShadow);
        ExtCtrls::Frame3D(c, r, top, bottom, bevelWidth_);
    };
    bevel(bevelOuter_);
    // The border width is a ring in the panel's color, painted between the two bevels.
    ExtCtrls::Frame3D(c, r, Color(), Color(), borderWidth_);
    bevel(bevelInner_);
    c.Brush.Color = Color();
    c.Brush.Style = bsSolid;
    c.FillRect(r);
    // Frame3D has shrunk r by now, so the fill and the caption cover only the interior.
    if (!ShowCaption || Caption().empty())
        return;
    c.Brush.Style = bsClear;
    c.Font.Assign(Font());
    // The caption is one line centered vertically; taLeftJustify, and any other alignment, draws
    // it at the left.
    unsigned flags = DT_VCENTER | DT_SINGLELINE |
        (alignment_ == taCenter             ? DT_CENTER
             : alignment_ == taRightJustify ? DT_RIGHT
                                            : DT_LEFT);
    gfx::DrawText(c, Caption(), r, flags);
}

TSize TCustomPanel::CaptionExtent()
{
    if (!ShowCaption || Caption().empty())
        return {0, 0};
    TCanvas& c = *Canvas();
    c.Font.Assign(Font());
    // The rectangle is large so the text measurement is not limited; with DT_CALCRECT the call is
    // used for r's resulting size.
    TRect r{0, 0, 0x7FFF, 0x7FFF};
    gfx::DrawText(c, Caption(), r, DT_SINGLELINE | DT_CALCRECT);
    return {r.Width(), r.Height()};
}

TPanel::TPanel(TComponent* AOwner) : TCustomPanel(AOwner) { }

// ---------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    ControlStyle.Include(csReplicatable);
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value)
{
    shape_ = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value)
{
    style_ = Value;
    Invalidate();
}

void TBevel::Paint()
{
    TCanvas& c = *Canvas();
    // Lowered draws shadow first and highlight second; raised draws the reverse.
    TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    int w = Width(), h = Height();
    auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        c.Pen.Color = color;
        c.Pen.Width = 1;
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    TRect r = ClientRect();
    switch (shape_) {
    case bsBox: ExtCtrls::Frame3D(c, r, first, second, 1); break;
    case bsFrame: {
        // Frame3D shrinks what it is given, so copies are passed. The inner ring, one pixel in,
        // swaps the colors for an etched edge.
        TRect outer = r;
        ExtCtrls::Frame3D(c, outer, first, second, 1);
        TRect inner = gfx::InflateRect(r, -1, -1);
        ExtCtrls::Frame3D(c, inner, second, first, 1);
        break;
    }
    case bsTopLine:
        line(first, 0, 0, w, 0);
        line(second, 0, 1, w, 1);
        break;
    case bsBottomLine:
        // The bottom and right lines use the last two rows or columns, h-2 and h-1 or w-2 and w-1.
        line(first, 0, h - 2, w, h - 2);
        line(second, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(first, 0, 0, 0, h);
        line(second, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(first, w - 2, 0, w - 2, h);
        line(second, w - 1, 0, w - 1, h);
        break;
    // A spacer only takes room and draws nothing.
    case bsSpacer: break;
    }
}

// ---------------------------------------------------------------------------
// TPaintBox

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner)
{
    ControlStyle.Include(csReplicatable);
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint()
{
    // A paint box draws nothing itself; without OnPaint it stays blank.
    if (OnPaint)
        OnPaint(this);
}

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(std::make_unique<TPicture>())
{
    ControlStyle.Include(csReplicatable);
    // The image owns the picture, and any change to it sizes and repaints the image through
    // PictureChanged.
    picture_->OnChange = [this](TObject*) { PictureChanged(); };
    SetBounds(0, 0, 105, 105);
}

// Cleared first, so no PictureChanged runs through the callback once the image's destructor has
// started.
TImage::~TImage() { picture_->OnChange = nullptr; }

void TImage::SetStretch(bool Value)
{
    stretch_ = Value;
    Invalidate();
}
void TImage::SetCenter(bool Value)
{
    center_ = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value)
{
    transparent_ = Value;
    // This applies to the current graphic now; PictureChanged carries it over to graphics loaded
    // later.
    if (TGraphic* g = picture_->Graphic())
        g->SetTransparent(Value);
    Invalidate();
}

void TImage::SetAutoSize(bool Value)
{
    autoSize_ = Value;
    PictureChanged();
}

void TImage::PictureChanged()
{
    TGraphic* g = picture_->Graphic();
    // This only turns transparency on; a graphic already transparent stays so even when the image
    // is not.
    if (g && transparent_ && !g->Transparent())
        g->SetTransparent(true);
    // AutoSize sizes the control to the graphic, and an empty or missing graphic leaves the size
    // alone.
    if (autoSize_ && g && !g->Empty())
        SetBounds(Left(), Top(), g->Width(), g->Height());
    Invalidate();
}

TRect TImage::DestRect() const
{
    const TGraphic* g = picture_->Graphic();
    int w = g ? g->Width() : 0, h = g ? g->Height() : 0;
    // Stretch wins over Center. A centered graphic larger than the control gets a negative offset:
    // a 140-wide graphic in a 100-wide control starts at -20.
    if (stretch_)
        return ClientRect();
    if (center_)
        return Bounds((Width() - w) / 2, (Height() - h) / 2, w, h);
    return Bounds(0, 0, w, h);
}

void TImage::Paint()
{
    TGraphic* g = picture_->Graphic();
    // With no graphic or an empty one, nothing is drawn at all, not even a background.
    if (!g || g->Empty())
        return;
    TCanvas& c = *Canvas();
    g->Draw(c, DestRect());
}

// ---------------------------------------------------------------------------
// TShape

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner)
{
    ControlStyle.Include(csReplicatable);
    SetBounds(0, 0, 65, 65);
}

void TShape::SetShape(TShapeType Value)
{
    shape_ = Value;
    Invalidate();
}

void TShape::SetPen(const TPen& Value)
{
    Pen = Value;
    Invalidate();
}

void TShape::SetBrush(const TBrush& Value)
{
    Brush = Value;
    Invalidate();
}

void TShape::Paint()
{
    TCanvas& c = *Canvas();
    c.Pen = Pen;
    c.Brush = Brush;
    // The outline is inset by half the pen so a thick pen stays inside. With pen width 3 and width
    // 65, x is 1 and w is 63, so the right edge is 64.
    int half = Pen.Width / 2;
    int x = half, y = half;
    int w = Width() - Pen.Width + 1, h = Height() - Pen.Width + 1;
    // With pen width 0, w would be Width()+1, so it is cut back to the control's width.
    if (Pen.Width == 0) {
        --w;
        --h;
    }
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        // Square kinds use the smaller side, centered. At 65x41 with pen 1, side is 41 and x moves
        // by 12.
        int side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = h = side;
    }
    switch (shape_) {
    case stRectangle:
    case stSquare: c.Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    // The corner rounding is a quarter of the smaller side.
    case stRoundSquare: c.RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4); break;
    case stEllipse:
    case stCircle: c.Ellipse(x, y, x + w, y + h); break;
    }
}

// ---------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    // The hidden window's callback gets the WM_TIMER messages. UpdateTimer then starts the timer
    // if the initial enabled_ and interval_ ask for one.
    window_ = ui::AllocateHWnd([this](TMessage& m) { WndProc(m); });
    UpdateTimer();
}

TTimer::~TTimer()
{
    Destroying();
    ui::DeallocateHWnd(window_);
}

void TTimer::WndProc(TMessage& Message)
{
    if (Message.Msg != WM_TIMER) {
        // Any other message goes to the default window procedure, and its result is stored in the
        // message.
        Message.Result = ui::DefWindowProc(window_, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    // Exceptions from OnTimer are handled here and do not leave the message handler.
    try {
        Timer();
    } catch (...) {
        ui::HandleException(this);
    }
}

void TTimer::UpdateTimer()
{
    // The timer is always killed first, so a new interval restarts the count. A disabled timer or
    // a zero interval leaves none running. The timer id is always 1.
    ui::KillTimer(window_, 1);
    if (enabled_ && interval_ != 0)
        ui::SetTimer(window_, 1, interval_);
}

void TTimer::SetEnabled(bool Value)
{
    // Only a real change calls UpdateTimer, so setting the same value again does not restart the
    // countdown.
    if (rtl::AssignIfChanged(enabled_, Value))
        UpdateTimer();
}

void TTimer::SetInterval(unsigned Value)
{
    if (rtl::AssignIfChanged(interval_, Value))
        UpdateTimer();
}

void TTimer::Timer()
{
    if (OnTimer)
        OnTimer(this);
}
