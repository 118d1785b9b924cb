#include "platform/graphics/MetafileDevice.h"

// Text records: the selected logical font as it shows on the output, placed
// by the text alignment and turned by the escapement and the transform.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/CanvasText.h"

namespace gfx::metafile {

void PlaybackDevice::TextOut(double x, double y, unsigned options, const double* rect, const std::string& text,
                             const std::vector<double>& advances)
{
    if (inPath_)
        return;
    ApplyClip();
    std::optional<TRect> box;
    if (rect) {
        const std::vector<PointF> corners = Out({{rect[0], rect[1]}, {rect[2], rect[3]}});
        box = gfx::NormalizeRect(
            {ToPixel(corners[0].X), ToPixel(corners[0].Y), ToPixel(corners[1].X), ToPixel(corners[1].Y)});
        box = gfx::IntersectRect(*box, gfx::InflateRect(view_, 2, 2));
        if (options & ETO_OPAQUE) {
            ApplyBrush({BS_SOLID, state_.BkColor, 0, nullptr});
            canvas_.FillRect(*box);
        }
    }
    if (text.empty() || (options & ETO_GLYPH_INDEX))
        return;
    const bool fromCurrent = (state_.TextAlign & TA_UPDATECP) != 0;
    const PointF reference = fromCurrent ? state_.Current : PointF{x, y};
    DrawText(reference, text, advances, state_.BkMode == OPAQUE, box && (options & ETO_CLIPPED) ? &*box : nullptr);
}

void SetCanvasFont(TFont& font, const LogFont& logFont, double scale, double turn)
{
    font.SetName(logFont.Face.empty() ? TFont().Name() : logFont.Face);
    const double height = logFont.Height * scale;
    font.SetHeight(std::isfinite(height) ? static_cast<int>(std::clamp(std::round(height), -2000.0, 2000.0)) : 0);
    TFontStyles style;
    if (logFont.Weight >= 600)
        style.Include(fsBold);
    if (logFont.Italic)
        style.Include(fsItalic);
    if (logFont.Underline)
        style.Include(fsUnderline);
    if (logFont.StrikeOut)
        style.Include(fsStrikeOut);
    font.SetStyle(style);
    font.SetPitch(logFont.FixedPitch ? fpFixed : fpDefault);
    font.SetCharset(static_cast<TFontCharset>(logFont.Charset));
    const int escapement = static_cast<int>(std::lround(logFont.Escapement % 3600 + (std::isfinite(turn) ? turn : 0)));
    font.SetOrientation(((escapement % 3600) + 3600) % 3600);
}

std::vector<int> AdvancePixels(const std::vector<double>& advances, double scale)
{
    // Rounded along the run, so that they do not drift.
    std::vector<int> pixels;
    double sum = 0;
    int placed = 0;
    for (double advance : advances) {
        sum += advance * scale;
        const int next = ToPixel(sum);
        pixels.push_back(next - placed);
        placed = next;
    }
    return pixels;
}

TextCell AlignedCell(TCanvas& canvas, const std::string& text, const std::vector<int>& advances, unsigned align,
                     gfx::WorkMeter* meter)
{
    const TTextMetric metrics = gfx::GetTextMetrics(canvas, meter);
    TextCell cell;
    cell.Width = gfx::ExtTextWidth(canvas, text, advances.empty() ? nullptr : &advances, meter);
    cell.Height = metrics.tmHeight;
    if ((align & TA_CENTER) == TA_CENTER)
        cell.U = -cell.Width / 2.0;
    else if (align & TA_RIGHT)
        cell.U = -cell.Width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        cell.V = -metrics.tmAscent;
    else if (align & TA_BOTTOM)
        cell.V = -metrics.tmHeight;
    const double angle = canvas.Font.Orientation() * std::numbers::pi / 1800;
    cell.Cos = std::cos(angle);
    cell.Sin = std::sin(angle);
    return cell;
}

// Sets the canvas font as the selected logical font shows on the output and
// draws the run so that the reference point sits where the alignment says.
void PlaybackDevice::DrawText(PointF reference, const std::string& text, const std::vector<double>& advances,
                              bool opaqueCell, const TRect* clip)
{
    const double alongX = std::hypot(toOutput_.M11, toOutput_.M12), alongY = std::hypot(toOutput_.M21, toOutput_.M22);
    // The transform's own turn adds to the font's.
    const double turn = std::atan2(-toOutput_.M12, toOutput_.M11) * 1800 / std::numbers::pi;
    SetCanvasFont(canvas_.Font, state_.Font, alongY, turn);
    canvas_.Font.SetColor(state_.TextColor);

    const std::vector<int> pixels = AdvancePixels(advances, alongX);
    const TextCell cell = AlignedCell(canvas_, text, pixels, state_.TextAlign, &Meter());
    const TPoint topLeft = ToPixel(cell.Corner(Out(reference), 0, 0));

    // The run's cells, their glyphs drawn and blended in: the text path
    // counts its own work, glyph by glyph.
    canvas_.Brush.Bitmap = nullptr;
    canvas_.Brush.Style = opaqueCell ? bsSolid : bsClear;
    canvas_.Brush.Color = state_.BkColor;
    gfx::ExtTextOut(canvas_, topLeft.X, topLeft.Y, clip, text, pixels.empty() ? nullptr : &pixels, &Meter());
    const unsigned align = state_.TextAlign;
    if (align & TA_UPDATECP) {
        const double logicalWidth = alongX > 0 ? cell.Width / alongX : 0;
        state_.Current.X += (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -logicalWidth : logicalWidth;
    }
}

} // namespace gfx::metafile
