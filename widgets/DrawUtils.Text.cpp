/*
 * Measures and places text on canvases: shortening text and paths to a pixel width, writing
 * grid-cell text with alignment, wrapping and reading order, rotating fonts and converting dialog
 * units. SetPathCaption measures on a scratch bitmap and goes through MinimizePath, which falls
 * back to MinimizeText. DrawCellText forwards to DrawCellTextEx, which computes the vertical
 * offset and calls WriteText. Each dialog-unit conversion measures the default font of a fresh 1 x
 * 1 bitmap through GetAveCharSize.
 */
#include "widgets/DrawUtils.h"

#include <algorithm>

#include "platform/graphics/CanvasText.h"
#include "platform/rtl/CodePage.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdLabel.h"

namespace DrawUtils {

std::string MinimizeText(const std::string& Text, TCanvas& Canvas, int MaxWidth)
{
    if (Canvas.TextWidth(Text) <= MaxWidth)
        return Text;
    const std::string ellipsis = "...";
    // Counted in characters: a cut inside one would draw a broken sign.
    const std::vector<std::size_t> starts = rtl::Utf8CharacterStarts(Text);
    const int length = static_cast<int>(starts.size());
    // starts holds the byte offset where each character begins. The first try keeps all but the
    // last two characters, and each further try drops one more: "Hello" tries "Hel...", "He..."
    // and "H...", then gives up with "..." alone.
    for (int i = 1; i <= length; ++i) {
        const int keep = length - i - 1;
        if (keep <= 0)
            break;
        std::string candidate = Text.substr(0, starts[static_cast<std::size_t>(keep)]) + ellipsis;
        if (Canvas.TextWidth(candidate) <= MaxWidth)
            return candidate;
    }
    return ellipsis;
}

std::string MinimizePath(const std::string& Path, TCanvas& Canvas, int MaxWidth)
{
    if (Canvas.TextWidth(Path) <= MaxWidth)
        return Path;
    // The search starts at 1 so a leading slash is not taken as a cut. Tails are tried longest
    // first: /home/user/a.txt tries .../user/a.txt, then .../a.txt.
    for (auto slash = Path.find('/', 1); slash != std::string::npos; slash = Path.find('/', slash + 1)) {
        const std::string tail = "..." + Path.substr(slash);
        if (Canvas.TextWidth(tail) <= MaxWidth)
            return tail;
    }
    // When no tail fits, the bare name after the last slash is shortened on its own.
    const auto slash = Path.rfind('/');
    return MinimizeText(slash == std::string::npos ? Path : Path.substr(slash + 1), Canvas, MaxWidth);
}

void SetPathCaption(TLabel& Label, const std::string& Path)
{
    // A 1 x 1 bitmap only supplies a canvas to measure with the label's font.
    TBitmap measure(1, 1);
    measure.Canvas().Font.Assign(Label.Font());
    Label.SetCaption(MinimizePath(Path, measure.Canvas(), Label.Width()));
}

TPoint GetAveCharSize(TCanvas& Canvas)
{
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += c;
    for (char c = 'a'; c <= 'z'; ++c)
        letters += c;
    const TSize size = Canvas.TextExtent(letters);
    // Truncating division by the 52 letters.
    return {size.cx / 52, size.cy};
}

void WriteText(TCanvas& Canvas, const TRect& ARect, int DX, int DY, const std::string& Text, TAlignment Alignment,
               bool WordWrap, bool RightToLeft)
{
    // Mirroring happens first, so both the wrapped path and the one-line path see it.
    if (RightToLeft)
        Alignment = MirroredAlignment(Alignment, bdRightToLeft);
    const bool lineBreaks = Text.find('\r') != std::string::npos || Text.find('\n') != std::string::npos;
    if (WordWrap || lineBreaks) {
        // Drawn off-screen on the canvas's brush, so nothing leaves the cell.
        const int width = ARect.Width(), height = ARect.Height();
        if (width <= 0 || height <= 0)
            return;
        TBitmap image(width, height);
        TCanvas& off = image.Canvas();
        // The cell background is filled with the target's brush before the brush turns clear, so
        // DrawText lays glyphs without a background of its own.
        off.Brush.Color = Canvas.Brush.Color;
        off.Brush.Style = bsSolid;
        off.FillRect(Rect(0, 0, width, height));
        off.Font.Assign(Canvas.Font);
        off.Brush.Style = bsClear;
        unsigned flags = DT_EXPANDTABS | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : 0u);
        flags |= Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
        if (RightToLeft)
            flags |= DT_RTLREADING;
        // Inset by DX on both sides and by DY at the top only; the bitmap's bottom edge clips the
        // text.
        TRect inside = Rect(DX, DY, width - DX, height);
        gfx::DrawText(off, Text, inside, flags);
        // Copying the whole bitmap into ARect keeps wrapped lines from spilling outside the cell.
        Canvas.CopyRect(ARect, off, Rect(0, 0, width, height));
        return;
    }
    const int textWidth = Canvas.TextWidth(Text);
    int x = ARect.Left + DX;
    // Right alignment ignores DX and keeps a fixed 3-pixel gap. Centring ignores DX too: ARect 0
    // to 100 and text 40 wide start at 30.
    if (Alignment == taRightJustify)
        x = ARect.Right - textWidth - 3;
    else if (Alignment == taCenter)
        x = ARect.Left + ARect.Width() / 2 - textWidth / 2;
    // TextRect clips the text to ARect.
    Canvas.TextRect(ARect, x, ARect.Top + DY, Text);
}

std::unique_ptr<TFont> CreateRotatedFont(const TFont& Font, int Angle)
{
    auto rotated = std::make_unique<TFont>();
    rotated->Assign(Font);
    // "Default" names no face: it stands for the face a new font gets.
    if (rtl::AnsiSameText(Font.Name(), "Default"))
        rotated->SetName(TFont().Name());
    // Orientation counts tenths of a degree: 90 becomes 900.
    rotated->SetOrientation(Angle * 10);
    return rotated;
}

namespace {

TPoint DialogBaseUnits()
{
    // A new bitmap's canvas carries the default font, so the units follow that font, not any
    // form's.
    TBitmap scratch(1, 1);
    return GetAveCharSize(scratch.Canvas());
}

} // namespace

// Example: a base width of 7 makes 10 dialog units 70 / 4 = 17 pixels.
int DialogUnitsToPixelsX(int DlgUnits) { return DlgUnits * DialogBaseUnits().X / 4; }
int DialogUnitsToPixelsY(int DlgUnits) { return DlgUnits * DialogBaseUnits().Y / 8; }
// The divisor is held at 1 or more, so a zero measurement cannot divide by zero.
int PixelsToDialogUnitsX(int PixUnits) { return PixUnits * 4 / std::max(DialogBaseUnits().X, 1); }
int PixelsToDialogUnitsY(int PixUnits) { return PixUnits * 8 / std::max(DialogBaseUnits().Y, 1); }

bool UseRightToLeftAlignment(TBiDiMode Mode) { return Mode == bdRightToLeft; }
// Every mode but left-to-right reads from the right, while only bdRightToLeft mirrors the
// alignment.
bool UseRightToLeftReading(TBiDiMode Mode) { return Mode != bdLeftToRight; }

TAlignment MirroredAlignment(TAlignment Alignment, TBiDiMode Mode)
{
    if (!UseRightToLeftAlignment(Mode))
        return Alignment;
    switch (Alignment) {
    case taLeftJustify: return taRightJustify;
    case taRightJustify: return taLeftJustify;
    case taCenter: break;
    }
    return taCenter;
}

unsigned DrawTextBiDiModeFlags(TBiDiMode Mode, unsigned Flags)
{
    if (UseRightToLeftAlignment(Mode)) {
        // Left alignment (neither the centre nor the right bit) turns right, right turns left, and
        // centre stays.
        if ((Flags & (DT_CENTER | DT_RIGHT)) == DT_LEFT)
            Flags |= DT_RIGHT;
        else if (Flags & DT_RIGHT)
            Flags &= ~DT_RIGHT;
    }
    if (UseRightToLeftReading(Mode))
        Flags |= DT_RTLREADING;
    return Flags;
}

namespace {

TCanvas& ControlCanvas(TCustomControl* Control)
{
    // A null control and a control without a canvas both raise EInvalidOperation.
    TCanvas* canvas = Control ? Control->Canvas() : nullptr;
    if (!canvas)
        throw EInvalidOperation("Control has no canvas");
    return *canvas;
}

} // namespace

void DrawCellTextEx(TCustomControl* Control, int, int, const std::string& S, const TRect& ARect, TAlignment Align,
                    TVertAlignment VertAlign, bool WordWrap, bool RightToLeft)
{
    TCanvas& canvas = ControlCanvas(Control);
    const int cellHeight = ARect.Height();
    int dy = 2;
    // The offset is measured against the height of "W". For a 20-pixel cell and 14-pixel text,
    // centring gives 3 and bottom alignment gives 6; neither goes below its minimum of 1 or 2.
    if (VertAlign == vaCenter)
        dy = std::max(1, (cellHeight - canvas.TextHeight("W")) / 2);
    else if (VertAlign == vaBottomJustify)
        dy = std::max(2, cellHeight - canvas.TextHeight("W"));
    WriteText(canvas, ARect, 2, dy, S, Align, WordWrap, RightToLeft);
}

void DrawCellText(TCustomControl* Control, int ACol, int ARow, const std::string& S, const TRect& ARect,
                  TAlignment Align, TVertAlignment VertAlign, bool RightToLeft)
{
    // Word wrap is switched on exactly for centred text.
    DrawCellTextEx(Control, ACol, ARow, S, ARect, Align, VertAlign, Align == taCenter, RightToLeft);
}

void DrawCellBitmap(TCustomControl* Control, int, int, TGraphic* Graphic, const TRect& ARect)
{
    // An empty or missing graphic returns before the canvas is looked up, so no exception arises
    // for it.
    if (!Graphic || Graphic->Empty())
        return;
    TCanvas& canvas = ControlCanvas(Control);
    // Halving the sum of both edges minus the size centres the picture: Left 0, Right 50 and width
    // 20 give x = 15.
    const int x = (ARect.Left + ARect.Right - Graphic->Width()) / 2;
    const int y = (ARect.Top + ARect.Bottom - Graphic->Height()) / 2;
    canvas.Draw(x, y, *Graphic);
}

} // namespace DrawUtils
