// How the menu draws an entry: the margin strip, the highlight in the
// menu's look, the check mark, the image or graphic column, separators, the
// caption and the shortcut column.

#include "editor/controls/KsMenus.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "editor/controls/ClipIcon.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasText.h"
#include "platform/graphics/Icon.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "widgets/DrawUtils.h"

namespace {

// How a selected entry is framed: not at all, sunken or raised, following the menu's msBtnLowered
// and msBtnRaised styles.
enum class TButtonLook : std::uint8_t { None, Lowered, Raised };

// Divides each RGB channel by 4, so (200, 100, 40) becomes (50, 25, 10); the margin's gradient
// ends in this darker shade.
TColor Quartered(TColor colour)
{
    const std::uint32_t rgb = gfx::ColorToPixelRGB(colour);
    return RGB(static_cast<int>(rgb & 0xFF) / 4, static_cast<int>((rgb >> 8) & 0xFF) / 4,
               static_cast<int>((rgb >> 16) & 0xFF) / 4);
}

// The system's check mark (a bullet for a radio entry) in the font's
// colour, in a square of the check mark's size.
void DrawCheckMark(TCanvas& canvas, int left, int top, bool radio)
{
    // The mark fills a square of CheckMarkWidth; pen and brush take the font colour, so the mark
    // follows whatever colour the entry's state gave the text.
    const int side = TKsPopupMenu::CheckMarkWidth;
    canvas.Pen.Color = canvas.Font.Color();
    canvas.Brush.Color = canvas.Font.Color();
    if (radio) {
        canvas.Brush.Style = bsSolid;
        // A 6 by 6 dot centred in the square.
        canvas.Ellipse(left + side / 2 - 3, top + side / 2 - 3, left + side / 2 + 3, top + side / 2 + 3);
        return;
    }
    for (int thick = 0; thick < 3; ++thick) { // a tick three pixels thick
        // Each pass draws the same two strokes, from (3,5) down to (5,7) and up to (10,2) relative
        // to the square, one pixel lower than the pass before.
        canvas.MoveTo(left + 3, top + 5 + thick);
        canvas.LineTo(left + 5, top + 7 + thick);
        canvas.LineTo(left + 10, top + 2 + thick);
    }
}

// A lowered frame round the image of a checked entry without check marks.
void DrawCheckFrame(TCanvas& canvas, const TRect& area)
{
    // Frame3D is given a copy, so the caller's area stays unchanged.
    TRect frame = area;
    ExtCtrls::Frame3D(canvas, frame, clBtnShadow, clBtnHighlight, 1);
}

// A monochrome bitmap's black pixels in one colour.
void DrawMonochromeIn(TCanvas& canvas, int x, int y, TBitmap& bitmap, TColor colour)
{
    // A new bitmap has the black pixels turned into the given colour; it is drawn with white left
    // out, so only the former black pixels show.
    const std::unique_ptr<TBitmap> tinted = DrawUtils::ChangeBitmapColor(bitmap, clBlack, colour);
    DrawUtils::DrawBitmapTransparent(canvas, x, y, *tinted, clWhite);
}

} // namespace

// What GetItemParams and GetImageIndex may change for one entry: the background (clNone means no
// fill), a graphic with its glyph count, and an index into Images (-1 means none).
struct TKsPopupMenu::TEntryLook {
    TColor Background = clMenu;
    TGraphic* Graphic = nullptr;
    int NumGlyphs = 1;
    int ImageIndex = -1;
};

void TKsPopupMenu::DrawMenuItem(TMenuItem* Item, TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State,
                                bool TopLevel)
{
    // canvas_ points at this entry's canvas for DrawMargin and DrawItem and is put back
    // afterwards; SaveDC and RestoreDC undo the clip and font changes made below, so they do not
    // carry over to the next entry.
    TCanvas* previous = std::exchange(canvas_, ACanvas);
    const int saved = gfx::SaveDC(*ACanvas);
    if (TopLevel && LeftMargin > 0) {
        // The entry's colours, as they were set for its state, stay.
        const TColor brush = ACanvas->Brush.Color;
        const TColor pen = ACanvas->Pen.Color;
        DrawMargin(MarginStrip(Item, ARect));
        ACanvas->Brush.Style = bsSolid;
        ACanvas->Brush.Color = brush;
        ACanvas->Pen.Color = pen;
    }
    // The default entry is drawn in bold.
    if (Item->Default)
        ACanvas->Font.SetStyle(ACanvas->Font.Style() + TFontStyles{fsBold});
    // In the button styles a selected entry keeps the menu's colours, and the frame drawn in
    // DrawBuiltIn marks the selection instead.
    if (State.Contains(odSelected) && (style_ == msBtnLowered || style_ == msBtnRaised)) {
        ACanvas->Brush.Color = clMenu;
        ACanvas->Font.SetColor(clMenuText);
    }
    TRect rect = ARect;
    // Top-level entries start past the margin plus a one-pixel gap, and the clip keeps the entry's
    // drawing off the margin.
    if (TopLevel)
        rect.Left += LeftMargin + 1;
    ACanvas->IntersectClipRect(rect);
    DrawItem(Item, rect, State);
    gfx::RestoreDC(*ACanvas, saved);
    canvas_ = previous;
}

void TKsPopupMenu::DrawMargin(const TRect& Rect)
{
    // A handler, when set, takes over the margin completely.
    if (OnDrawMargin) {
        OnDrawMargin(this, Rect);
        return;
    }
    TRect strip = Rect;
    strip.Right -= 3;
    // A 32-step gradient from MarginColor down to its quartered shade, top to bottom, leaving the
    // last three columns free for the groove.
    DrawUtils::GradientFillRect(*canvas_, strip, MarginColor, Quartered(MarginColor), fdTopToBottom, 32);
    // The strip's edge, as a groove.
    canvas_->Pen.Color = clBtnShadow;
    canvas_->MoveTo(Rect.Right - 2, Rect.Top);
    canvas_->LineTo(Rect.Right - 2, Rect.Bottom);
    canvas_->Pen.Color = clBtnHighlight;
    canvas_->MoveTo(Rect.Right - 1, Rect.Top);
    canvas_->LineTo(Rect.Right - 1, Rect.Bottom);
}

void TKsPopupMenu::DrawItem(TMenuItem* Item, TRect Rect, TOwnerDrawState State)
{
    TEntryLook look;
    // The background starts as the brush colour the menu set for the state; GetItemParams may
    // change it, along with the font, the graphic and its glyph count.
    look.Background = canvas_->Brush.Color;
    GetItemParams(Item, State, canvas_->Font, look.Background, look.Graphic, look.NumGlyphs);
    if (look.Background != clNone) {
        canvas_->Brush.Style = bsSolid;
        canvas_->Brush.Color = look.Background;
        canvas_->FillRect(Rect);
    }
    // OnDrawItem replaces the built-in drawing, but it runs only after the background has been
    // filled.
    if (OnDrawItem) {
        OnDrawItem(this, Item, Rect, State);
        return;
    }
    look.ImageIndex = Item->ImageIndex;
    // The item's own ImageIndex is the default, which GetImageIndex may override.
    GetImageIndex(Item, State, look.ImageIndex);
    DrawBuiltIn(Item, Rect, State, look);
}

namespace {

// What one entry's drawing needs to know besides the entry.
struct TEntryState {
    TButtonLook Button = TButtonLook::None;
    bool Selected = false;
    bool Disabled = false;
    bool CheckFrame = false;
    bool Embossed = true;
    TColor Gray = clBtnShadow;
};

// The picture of a graphic column: one glyph cell of a strip, a greyed or
// transparent bitmap, an icon at its own size, any other graphic as it is.
void DrawGraphic(TCanvas& canvas, int x, int y, TGraphic& graphic, int glyphs, const TEntryState& entry, bool checked)
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(&graphic)) {
        // A strip of 2 to 5 glyphs supplies one cell by state: 1 when disabled, else 3 when
        // checked, else 2 when selected, else 0; a cell the strip lacks falls back to 0, so a
        // checked entry with a 2-glyph strip draws cell 0.
        if (glyphs >= 2 && glyphs <= 5) {
            int cell = entry.Disabled ? 1 : checked ? 3 : entry.Selected ? 2 : 0;
            if (cell >= glyphs)
                cell = 0;
            TBitmap glyph;
            DrawUtils::AssignBitmapCell(*bitmap, glyph, glyphs, 1, cell);
            DrawUtils::DrawBitmapTransparent(canvas, x, y, glyph, glyph.TransparentColor());
        } else if (entry.Disabled && bitmap->Monochrome()) {
            if (entry.Embossed)
                DrawMonochromeIn(canvas, x + 1, y + 1, *bitmap, clBtnHighlight);
            DrawMonochromeIn(canvas, x, y, *bitmap, entry.Gray);
        } else if (entry.Disabled) {
            // A coloured disabled bitmap is greyed into a copy on a clMenu background, and clMenu
            // is then left out as transparent.
            const std::unique_ptr<TBitmap> greyed = DrawUtils::CreateDisabledBitmapEx(*bitmap, clBlack, clMenu,
                                                                                      clBtnHighlight, entry.Gray, true);
            DrawUtils::DrawBitmapTransparent(canvas, x, y, *greyed, clMenu);
        } else if (bitmap->Monochrome() && !entry.CheckFrame) {
            canvas.Draw(x, y, *bitmap);
        } else {
            DrawUtils::DrawBitmapTransparent(canvas, x, y, *bitmap, bitmap->TransparentColor());
        }
        return;
    }
    if (auto* icon = dynamic_cast<TIcon*>(&graphic)) {
        // An icon is drawn at its real size, measured on the copy that ClipIcon makes.
        const std::unique_ptr<TIcon> real = ClipIcon::MakeIconOfRealSize(*icon);
        int width = 0, height = 0;
        ClipIcon::MeasureIcon(real.get(), width, height);
        real->Draw(canvas, Bounds(x, y, width, height));
        return;
    }
    canvas.Draw(x, y, graphic);
}

// The caption (and the shortcut in its column) from x on, vertically
// centred; a disabled entry's text greyed, embossed where that look is on.
void DrawTexts(TCanvas& canvas, TMenuItem* item, const TRect& rect, int x, const TEntryState& entry)
{
    int captionColumn = 0;
    // For an entry with a shortcut, the shortcut column starts past the widest caption among its
    // siblings, so all shortcuts of one submenu line up; the column is never narrower than the
    // entry's own caption.
    for (int i = 0; item->ShortCut != scNone && item->Parent() && i < item->Parent()->Count(); ++i)
        captionColumn = std::max(captionColumn,
                                 canvas.TextWidth(KsMenus::MeasuredCaption(item->Parent()->Items(i)->Caption)));
    captionColumn = std::max(captionColumn, canvas.TextWidth(KsMenus::MeasuredCaption(item->Caption)));
    // The height of "Ay", which has both a tall letter and a descender, centres the line
    // vertically in the entry.
    const int y = (rect.Top + rect.Bottom - canvas.TextHeight("Ay")) / 2;
    // An entry that opens a submenu shows no shortcut.
    const bool shortcut = item->Count() == 0 && item->ShortCut != scNone;
    auto texts = [&](int dx, int dy) {
        TRect caption{x + dx, y + dy, rect.Right, rect.Bottom};
        // The caption is drawn with prefix handling, so & marks the underlined letter; the
        // shortcut text uses DT_NOPREFIX and shows & as it is.
        gfx::DrawText(canvas, item->Caption, caption, DT_SINGLELINE | DT_EXPANDTABS | DT_LEFT);
        if (shortcut) {
            TRect keys{x + captionColumn + dx, y + dy, rect.Right, rect.Bottom};
            gfx::DrawText(canvas, ShortCutToText(item->ShortCut), keys,
                          DT_SINGLELINE | DT_EXPANDTABS | DT_LEFT | DT_NOPREFIX);
        }
    };
    canvas.Brush.Style = bsClear;
    // A disabled entry first gets a highlight copy one pixel down and right when embossed, then
    // the text in grey on top.
    if (entry.Disabled) {
        if (entry.Embossed) {
            canvas.Font.SetColor(clBtnHighlight);
            texts(1, 1);
        }
        canvas.Font.SetColor(entry.Gray);
    }
    texts(0, 0);
}

void DrawSeparator(TCanvas& canvas, const TRect& rect)
{
    // A groove across the middle, made of a shadow line with a highlight line below it; for Top 0
    // and Bottom 8 the lines lie at y 3 and 4.
    const int y = (rect.Top + rect.Bottom) / 2 - 1;
    canvas.Pen.Color = clBtnShadow;
    canvas.MoveTo(rect.Left, y);
    canvas.LineTo(rect.Right, y);
    canvas.Pen.Color = clBtnHighlight;
    canvas.MoveTo(rect.Left, y + 1);
    canvas.LineTo(rect.Right, y + 1);
}

} // namespace

void TKsPopupMenu::DrawBuiltIn(TMenuItem* Item, TRect Rect, TOwnerDrawState State, const TEntryLook& Look)
{
    TCanvas& canvas = *canvas_;
    TEntryState entry;
    entry.Button = style_ == msBtnLowered ? TButtonLook::Lowered
        : style_ == msBtnRaised           ? TButtonLook::Raised
                                          : TButtonLook::None;
    entry.Selected = State.Contains(odSelected);
    entry.Disabled = State.Contains(odDisabled) || !Item->Enabled;
    // A selected entry in the flat style draws disabled parts in clGrayText with no embossed
    // highlight copy; the button styles keep the menu background, clBtnShadow and the embossing.
    entry.Gray = entry.Selected && entry.Button == TButtonLook::None ? clGrayText : clBtnShadow;
    entry.Embossed = !entry.Selected || entry.Button != TButtonLook::None;
    // Without check marks, a checked entry in the flat style shows a lowered frame round its
    // picture instead of a tick.
    entry.CheckFrame = Item->Checked() && !ShowCheckMarks && entry.Button == TButtonLook::None;

    // t is the running left offset of the next column; it starts after the check mark column,
    // which has c on either side of CheckMarkWidth, or at 2c + 2 without check marks.
    const int c = KsMenus::CheckUnit();
    int t = ShowCheckMarks ? 2 * c + CheckMarkWidth : 2 * c + 2;
    if (entry.Selected && entry.Button != TButtonLook::None) {
        const bool lowered = entry.Button == TButtonLook::Lowered;
        ExtCtrls::Frame3D(canvas, Rect, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow,
                          1);
    }
    // Centring the mark in the first t pixels puts it c pixels from the left edge.
    if (Item->Checked() && ShowCheckMarks)
        DrawCheckMark(canvas, Rect.Left + (t - CheckMarkWidth) / 2, (Rect.Top + Rect.Bottom - CheckMarkWidth) / 2,
                      Item->RadioItem);

    const int columnMin = Images() ? std::max(MinTextOffset, Images()->Width() + 2) : MinTextOffset;
    const bool hasGraphic = Look.Graphic && !Look.Graphic->Empty();
    // Without check marks, a picture column starts one unit c from the left.
    if (!ShowCheckMarks && (hasGraphic || columnMin > 0))
        t = c;
    // A separator never shows an image.
    const bool validIndex = !Item->IsLine() && Images() && Look.ImageIndex >= 0 && Look.ImageIndex < Images()->Count();
    if (validIndex) {
        // The column is the image width plus 2, but at least columnMin; without check marks, with
        // c = 2, 16-pixel images and MinTextOffset of at most 18, t = 2 and w = 18, the image sits
        // at Left + 3 and the text starts at t = 2 + 18 + 2 = 22.
        const int w = std::max(Images()->Width() + 2, columnMin);
        if (entry.CheckFrame)
            DrawCheckFrame(canvas, Bounds(Rect.Left + t - 1, Rect.Top, w + 2, Rect.Height()));
        const int x = Rect.Left + t + (w - Images()->Width()) / 2;
        const int y = (Rect.Top + Rect.Bottom - Images()->Height()) / 2;
        if (entry.Disabled)
            DrawUtils::ImageListDrawDisabled(*Images(), canvas, x, y, Look.ImageIndex, clBtnHighlight, entry.Gray,
                                             entry.Embossed);
        else
            Images()->Draw(canvas, x, y, Look.ImageIndex);
        t += w + c;
    } else if (hasGraphic && !Item->IsLine()) {
        // The column of a graphic strip holds one glyph, whose width GraphicWidth works out from
        // the glyph count.
        const int gw = KsMenus::GraphicWidth(*Look.Graphic, Look.NumGlyphs);
        const int w = std::max(gw + 2, columnMin);
        if (entry.CheckFrame)
            DrawCheckFrame(canvas, Bounds(Rect.Left + t - 1, Rect.Top, w + 2, Rect.Height()));
        DrawGraphic(canvas, Rect.Left + t + (w - gw) / 2,
                    (Rect.Top + Rect.Bottom - KsMenus::GraphicHeight(*Look.Graphic)) / 2, *Look.Graphic, Look.NumGlyphs,
                    entry, Item->Checked());
        t += w + c;
    } else if (columnMin > 0) {
        // When the column has no picture, a checked flat-style entry shows its check mark inside
        // the frame, since nothing else would mark it.
        if (entry.CheckFrame) {
            DrawCheckFrame(canvas, Bounds(Rect.Left + t - 1, Rect.Top, columnMin + 2, Rect.Height()));
            DrawCheckMark(canvas, Rect.Left + t + (columnMin - CheckMarkWidth) / 2,
                          (Rect.Top + Rect.Bottom - CheckMarkWidth) / 2, Item->RadioItem);
        }
        t += columnMin + c;
    }
    // A separator spans the whole entry, ignoring t, and has no text.
    if (Item->IsLine()) {
        DrawSeparator(canvas, Rect);
        return;
    }
    // The caption starts where the last column ended.
    DrawTexts(canvas, Item, Rect, Rect.Left + t, entry);
}
