#include "platform/graphics/CanvasText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

int EscapementOf(const TFont& font) { return ((font.Orientation() % 3600) + 3600) % 3600; }

std::shared_ptr<FontInstance> FontOf(const TFont& font)
{
    const TFontStyles style = font.Style();
    return AcquireFont({font.Name(), font.Height(), style.Contains(fsBold), style.Contains(fsItalic),
                        font.Pitch() == fpFixed, EscapementOf(font)});
}

TTextMetric GetTextMetrics(TCanvas& canvas) { return FontOf(canvas.Font)->Metrics(); }

} // namespace gfx

namespace {

using gfx::FontInstance;

// A character of laid-out text; Prefixed marks the one an "&" underlines.
struct TextChar {
    char32_t Code;
    bool Prefixed;
};
using TextLine = std::vector<TextChar>;

bool IsLineBreak(char32_t c) { return c == U'\r' || c == U'\n'; }

TextLine PlainText(const std::u32string& text)
{
    TextLine line;
    for (char32_t c : text)
        line.push_back({c, false});
    return line;
}

TextLine PlainText(const std::string& text) { return PlainText(gfx::DecodeUtf8(text)); }

// "&&" is a literal "&", "&x" marks x; a lone "&" at the end shows nothing.
TextLine ResolvePrefixes(const std::u32string& text)
{
    TextLine line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'&') {
            line.push_back({text[i], false});
        } else if (i + 1 < text.size()) {
            ++i;
            line.push_back({text[i], text[i] != U'&' && !IsLineBreak(text[i])});
        }
    }
    return line;
}

// Pen positions along a line: glyph advances, and tab stops every eight
// average character widths when tabs are expanded.
class LineMeasure {
public:
    LineMeasure(FontInstance& font, bool expandTabs)
        : font_(font), expandTabs_(expandTabs), tabWidth_(8 * std::max(1, font.Metrics().tmAveCharWidth))
    { }

    bool IsTabStop(char32_t c) const { return expandTabs_ && c == U'\t'; }

    int Advance(int x, char32_t c) const
    {
        if (IsTabStop(c))
            return (x / tabWidth_ + 1) * tabWidth_;
        return x + font_.AdvanceOf(c);
    }

    int Width(const TextLine& line, size_t from = 0, size_t to = SIZE_MAX) const
    {
        int x = 0;
        for (size_t i = from; i < std::min(to, line.size()); ++i)
            x = Advance(x, line[i].Code);
        return x;
    }

private:
    FontInstance& font_;
    bool expandTabs_;
    int tabWidth_;
};

std::vector<TextLine> SplitHardLines(const TextLine& text)
{
    std::vector<TextLine> lines;
    TextLine current;
    bool open = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i].Code;
        if (IsLineBreak(c)) {
            lines.push_back(std::move(current));
            current.clear();
            open = false;
            if (c == U'\r' && i + 1 < text.size() && text[i + 1].Code == U'\n')
                ++i;
            continue;
        }
        current.push_back(text[i]);
        open = true;
    }
    if (open)
        lines.push_back(std::move(current));
    return lines;
}

TextLine Slice(const TextLine& line, size_t from, size_t to)
{
    return TextLine(line.begin() + static_cast<ptrdiff_t>(from), line.begin() + static_cast<ptrdiff_t>(to));
}

// Greedy breaking at blanks: a word goes to the next line when it would make
// the line wider than maxWidth, unless it is the line's first word. Blanks at
// a break are dropped. Every character is measured at most twice.
void WrapLine(const TextLine& line, int maxWidth, const LineMeasure& measure, std::vector<TextLine>& out)
{
    const size_t n = line.size();
    size_t lineStart = 0;
    size_t lineEnd = 0;
    int penAtLineEnd = 0;
    bool lineHasWord = false;
    size_t pos = 0;
    while (true) {
        size_t wordStart = pos;
        while (wordStart < n && line[wordStart].Code == U' ')
            ++wordStart;
        if (wordStart >= n)
            break;
        size_t wordEnd = wordStart;
        while (wordEnd < n && line[wordEnd].Code != U' ')
            ++wordEnd;
        int pen = penAtLineEnd;
        for (size_t i = lineEnd; i < wordEnd; ++i)
            pen = measure.Advance(pen, line[i].Code);
        if (lineHasWord && pen > maxWidth) {
            out.push_back(Slice(line, lineStart, lineEnd));
            lineStart = wordStart;
            pen = measure.Width(line, wordStart, wordEnd);
        }
        lineEnd = wordEnd;
        penAtLineEnd = pen;
        lineHasWord = true;
        pos = wordEnd;
    }
    out.push_back(Slice(line, lineStart, lineHasWord ? lineEnd : n));
}

const TextLine& Dots()
{
    static const TextLine dots{{U'.', false}, {U'.', false}, {U'.', false}};
    return dots;
}

TextLine Joined(const TextLine& a, const TextLine& b, const TextLine& c = {})
{
    TextLine line = a;
    line.insert(line.end(), b.begin(), b.end());
    line.insert(line.end(), c.begin(), c.end());
    return line;
}

// The longest prefix of `head` (kept is its length) with which
// prefix + "..." + tail fits; the width grows with the prefix, so a binary
// search finds it in a few measurements even for long texts.
TextLine LongestFitting(const TextLine& head, const TextLine& tail, int maxWidth, const LineMeasure& measure)
{
    auto candidate = [&](size_t kept) { return Joined(Slice(head, 0, kept), Dots(), tail); };
    size_t fits = 0;
    size_t tooLong = head.size() + 1;
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        if (measure.Width(candidate(middle)) <= maxWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    return candidate(fits);
}

// Characters leave the end until the rest and "..." fit.
TextLine EndEllipsis(const TextLine& line, int maxWidth, const LineMeasure& measure)
{
    if (line.empty() || measure.Width(line) <= maxWidth)
        return line;
    return LongestFitting(Slice(line, 0, line.size() - 1), {}, maxWidth, measure);
}

// Characters leave the part before the last path separator, so the file
// name stays whole as long as it can.
TextLine PathEllipsis(const TextLine& line, int maxWidth, const LineMeasure& measure)
{
    if (measure.Width(line) <= maxWidth)
        return line;
    size_t separator = line.size();
    for (size_t i = line.size(); i-- > 0;)
        if (line[i].Code == U'\\' || line[i].Code == U'/') {
            separator = i;
            break;
        }
    if (separator == line.size())
        return EndEllipsis(line, maxWidth, measure);
    const TextLine tail = Slice(line, separator, line.size());
    const TextLine shortened = LongestFitting(Slice(line, 0, separator), tail, maxWidth, measure);
    if (measure.Width(shortened) <= maxWidth)
        return shortened;
    return EndEllipsis(Joined(Dots(), tail), maxWidth, measure);
}

std::vector<TextLine> LayoutLines(const std::string& text, int maxWidth, unsigned flags, const LineMeasure& measure)
{
    const std::u32string codes = gfx::DecodeUtf8(text);
    TextLine chars = (flags & DT_NOPREFIX) ? PlainText(codes) : ResolvePrefixes(codes);
    std::vector<TextLine> lines;
    if (flags & DT_SINGLELINE) {
        std::erase_if(chars, [](const TextChar& c) { return IsLineBreak(c.Code); });
        if (!chars.empty())
            lines.push_back(std::move(chars));
    } else {
        for (TextLine& hard : SplitHardLines(chars)) {
            if (flags & DT_WORDBREAK)
                WrapLine(hard, maxWidth, measure, lines);
            else
                lines.push_back(std::move(hard));
        }
    }
    for (TextLine& line : lines) {
        if (flags & DT_PATH_ELLIPSIS)
            line = PathEllipsis(line, maxWidth, measure);
        else if (flags & DT_END_ELLIPSIS)
            line = EndEllipsis(line, maxWidth, measure);
    }
    return lines;
}

// Paints a mask, cut to the clip rectangle when one is given.
void PaintMask(TCanvas& canvas, int x, int y, const std::uint8_t* mask, int width, int height, std::ptrdiff_t stride,
               TColor color, const TRect* clip)
{
    TRect area{x, y, x + width, y + height};
    if (clip)
        area = gfx::IntersectRect(area, *clip);
    if (area.IsEmpty())
        return;
    const std::uint8_t* first = mask + (area.Top - y) * stride + (area.Left - x);
    canvas.DrawGlyphMask(area.Left, area.Top, first, area.Width(), area.Height(), stride, color);
}

// The part of an area that can be drawn: inside the clip rectangle when one
// is given, and inside the canvas's clipping.
TRect VisiblePart(TCanvas& canvas, const TRect& area, const TRect* clip)
{
    TRect visible = gfx::IntersectRect(area, canvas.ClipRect());
    return clip ? gfx::IntersectRect(visible, *clip) : visible;
}

// Only the visible part gets a mask, however long the bar.
void PaintBar(TCanvas& canvas, int x, int y, int width, int height, TColor color, const TRect* clip)
{
    if (width <= 0 || height <= 0)
        return;
    const TRect part = VisiblePart(canvas, {x, y, x + width, y + height}, clip);
    if (part.IsEmpty())
        return;
    const std::vector<std::uint8_t> solid(static_cast<size_t>(part.Width()) * part.Height(), 255);
    PaintMask(canvas, part.Left, part.Top, solid.data(), part.Width(), part.Height(), part.Width(), color, nullptr);
}

// The text background: the brush colour, solid, unless the brush is clear.
void FillBackground(TCanvas& canvas, TRect box, const TRect* clip)
{
    if (canvas.Brush.Style == bsClear)
        return;
    if (clip)
        box = gfx::IntersectRect(box, *clip);
    if (box.IsEmpty())
        return;
    const TBrush saved = canvas.Brush;
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Bitmap = nullptr;
    canvas.FillRect(box);
    canvas.Brush = saved;
}

// The pen after character i: moved by the caller's advance when one is
// given for it, else by the glyph's own.
int NextPen(const LineMeasure& measure, int pen, char32_t code, const std::vector<int>* advances, size_t i)
{
    if (advances && i < advances->size())
        return pen + (*advances)[i];
    return measure.Advance(pen, code);
}

int LineWidth(const LineMeasure& measure, const TextLine& line, const std::vector<int>* advances)
{
    int pen = 0;
    for (size_t i = 0; i < line.size(); ++i)
        pen = NextPen(measure, pen, line[i].Code, advances, i);
    return pen;
}

// A turned text cell: text coordinates (u along the baseline, v down from
// the cell's top) around the reference point (x, y), the cell's top-left,
// turned counter-clockwise as the font's escapement says. Right angles use
// exact factors, so a quarter turn moves whole pixels.
class TurnedFrame {
public:
    TurnedFrame(int x, int y, int escapement) : x_(x), y_(y)
    {
        switch (escapement) {
        case 0: c_ = 1; break;
        case 900: s_ = 1; break;
        case 1800: c_ = -1; break;
        case 2700: s_ = -1; break;
        default:
            c_ = std::cos(escapement * std::numbers::pi / 1800.0);
            s_ = std::sin(escapement * std::numbers::pi / 1800.0);
        }
    }

    TPoint PixelAt(double u, double v) const
    {
        return {static_cast<int>(std::lround(x_ + u * c_ + v * s_)),
                static_cast<int>(std::lround(y_ - u * s_ + v * c_))};
    }

    // Paints the text-space box [u0, u1) x [v0, v1): the pixels whose centre
    // lies inside it once turned.
    void PaintBox(TCanvas& canvas, double u0, double v0, double u1, double v1, TColor color, const TRect* clip) const
    {
        if (u1 <= u0 || v1 <= v0)
            return;
        double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
        for (double u : {u0, u1})
            for (double v : {v0, v1}) {
                const double px = x_ + u * c_ + v * s_, py = y_ - u * s_ + v * c_;
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
            }
        const auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
        const TRect part = VisiblePart(
            canvas,
            {pixel(std::floor(left)), pixel(std::floor(top)), pixel(std::ceil(right)), pixel(std::ceil(bottom))}, clip);
        if (part.IsEmpty())
            return;
        const int bx = part.Left, by = part.Top, bw = part.Width(), bh = part.Height();
        std::vector<std::uint8_t> mask(static_cast<size_t>(bw) * bh, 0);
        for (int row = 0; row < bh; ++row)
            for (int col = 0; col < bw; ++col) {
                const double dx = bx + col + 0.5 - x_, dy = by + row + 0.5 - y_;
                const double u = dx * c_ - dy * s_, v = dx * s_ + dy * c_;
                if (u >= u0 && u < u1 && v >= v0 && v < v1)
                    mask[static_cast<size_t>(row) * bw + col] = 255;
            }
        PaintMask(canvas, bx, by, mask.data(), bw, bh, bw, color, nullptr);
    }

private:
    double x_;
    double y_;
    double c_ = 0;
    double s_ = 0;
};

void FillTurnedBackground(TCanvas& canvas, const TurnedFrame& frame, int width, int height, const TRect* clip)
{
    if (canvas.Brush.Style != bsClear)
        frame.PaintBox(canvas, 0, 0, width, height, canvas.Brush.Color, clip);
}

// The turned form of DrawLine: the pen moves along the turned baseline by
// the level advances, so a turned run measures what the level run does.
int DrawTurnedLine(TCanvas& canvas, FontInstance& font, const LineMeasure& measure, const TextLine& line,
                   const TurnedFrame& frame, const TRect* clip, const std::vector<int>* advances)
{
    const TColor color = canvas.Font.Color();
    const int ascent = font.Metrics().tmAscent;
    const gfx::LineDecoration underline = font.Underline();
    int pen = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const TextChar& c = line[i];
        const int next = NextPen(measure, pen, c.Code, advances, i);
        if (!measure.IsTabStop(c.Code)) {
            const std::shared_ptr<const gfx::Glyph> glyph = font.GlyphOf(c.Code);
            const TPoint origin = frame.PixelAt(pen, ascent);
            if (!glyph->Mask.empty())
                PaintMask(canvas, origin.X + glyph->Left, origin.Y - glyph->Top, glyph->Mask.data(), glyph->Width,
                          glyph->Rows, glyph->Width, color, clip);
        }
        if (c.Prefixed)
            frame.PaintBox(canvas, pen, ascent + underline.Offset, next,
                           ascent + underline.Offset + underline.Thickness, color, clip);
        pen = next;
    }
    const TFontStyles style = canvas.Font.Style();
    if (style.Contains(fsUnderline))
        frame.PaintBox(canvas, 0, ascent + underline.Offset, pen, ascent + underline.Offset + underline.Thickness,
                       color, clip);
    if (style.Contains(fsStrikeOut)) {
        const gfx::LineDecoration strike = font.StrikeOut();
        frame.PaintBox(canvas, 0, ascent + strike.Offset, pen, ascent + strike.Offset + strike.Thickness, color, clip);
    }
    return pen;
}

// Draws one line with its top-left at (x, y); returns the pen's end.
int DrawLine(TCanvas& canvas, FontInstance& font, const LineMeasure& measure, const TextLine& line, int x, int y,
             const TRect* clip, const std::vector<int>* advances = nullptr)
{
    if (const int escapement = gfx::EscapementOf(canvas.Font); escapement != 0)
        return x + DrawTurnedLine(canvas, font, measure, line, TurnedFrame(x, y, escapement), clip, advances);
    const TColor color = canvas.Font.Color();
    const int baseline = y + font.Metrics().tmAscent;
    const gfx::LineDecoration underline = font.Underline();
    int pen = x;
    for (size_t i = 0; i < line.size(); ++i) {
        const TextChar& c = line[i];
        const int next = NextPen(measure, pen, c.Code, advances, i);
        if (!measure.IsTabStop(c.Code)) {
            const std::shared_ptr<const gfx::Glyph> glyph = font.GlyphOf(c.Code);
            if (!glyph->Mask.empty())
                PaintMask(canvas, pen + glyph->Left, baseline - glyph->Top, glyph->Mask.data(), glyph->Width,
                          glyph->Rows, glyph->Width, color, clip);
        }
        if (c.Prefixed)
            PaintBar(canvas, pen, baseline + underline.Offset, next - pen, underline.Thickness, color, clip);
        pen = next;
    }
    const TFontStyles style = canvas.Font.Style();
    if (style.Contains(fsUnderline))
        PaintBar(canvas, x, baseline + underline.Offset, pen - x, underline.Thickness, color, clip);
    if (style.Contains(fsStrikeOut)) {
        const gfx::LineDecoration strike = font.StrikeOut();
        PaintBar(canvas, x, baseline + strike.Offset, pen - x, strike.Thickness, color, clip);
    }
    return pen;
}

// The background of one line's cell, turned with the font.
void FillLineBackground(TCanvas& canvas, int x, int y, int width, int height, const TRect* clip)
{
    if (const int escapement = gfx::EscapementOf(canvas.Font); escapement != 0)
        FillTurnedBackground(canvas, TurnedFrame(x, y, escapement), width, height, clip);
    else
        FillBackground(canvas, {x, y, x + width, y + height}, clip);
}

int AlignedLeft(const TRect& rect, int lineWidth, unsigned flags)
{
    if (flags & DT_CENTER)
        return rect.Left + (rect.Width() - lineWidth) / 2;
    if (flags & DT_RIGHT)
        return rect.Right - lineWidth;
    return rect.Left;
}

} // namespace

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    auto font = gfx::FontOf(Font);
    const LineMeasure measure(*font, false);
    const TextLine line = PlainText(text);
    const int width = measure.Width(line);
    FillLineBackground(*this, x, y, width, font->Metrics().tmHeight, nullptr);
    DrawLine(*this, *font, measure, line, x, y, nullptr);
    SetPenPos({x + width, y});
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text)
{
    auto font = gfx::FontOf(Font);
    const LineMeasure measure(*font, false);
    FillBackground(*this, rect, nullptr);
    DrawLine(*this, *font, measure, PlainText(text), x, y, &rect);
}

TSize TCanvas::TextExtent(const std::string& text)
{
    auto font = gfx::FontOf(Font);
    return {LineMeasure(*font, false).Width(PlainText(text)), font->Metrics().tmHeight};
}

int TCanvas::TextWidth(const std::string& text) { return TextExtent(text).cx; }
int TCanvas::TextHeight(const std::string& text) { return TextExtent(text).cy; }

namespace gfx {

int ExtTextWidth(TCanvas& canvas, const std::string& text, const std::vector<int>* advances)
{
    auto font = FontOf(canvas.Font);
    return LineWidth(LineMeasure(*font, false), PlainText(text), advances);
}

void ExtTextOut(TCanvas& canvas, int x, int y, const TRect* clip, const std::string& text,
                const std::vector<int>* advances)
{
    auto font = FontOf(canvas.Font);
    const LineMeasure measure(*font, false);
    const TextLine line = PlainText(text);
    FillLineBackground(canvas, x, y, LineWidth(measure, line, advances), font->Metrics().tmHeight, clip);
    DrawLine(canvas, *font, measure, line, x, y, clip, advances);
}

int DrawText(TCanvas& canvas, const std::string& text, TRect& rect, unsigned flags)
{
    auto font = FontOf(canvas.Font);
    const TTextMetric& metrics = font->Metrics();
    const LineMeasure measure(*font, (flags & DT_EXPANDTABS) != 0);
    const std::vector<TextLine> lines = LayoutLines(text, rect.Width(), flags, measure);
    const int lineHeight = metrics.tmHeight + ((flags & DT_EXTERNALLEADING) ? metrics.tmExternalLeading : 0);
    const int textHeight = lineHeight * static_cast<int>(lines.size());

    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, measure.Width(line));
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + textHeight;
        return textHeight;
    }

    const bool single = (flags & DT_SINGLELINE) != 0;
    int y = rect.Top;
    if (single && (flags & DT_VCENTER))
        y = rect.Top + (rect.Height() - textHeight) / 2;
    else if (single && (flags & DT_BOTTOM))
        y = rect.Bottom - textHeight;
    const TRect* clip = (flags & DT_NOCLIP) ? nullptr : &rect;
    const int top = y;
    for (const TextLine& line : lines) {
        const int width = measure.Width(line);
        const int x = AlignedLeft(rect, width, flags);
        FillLineBackground(canvas, x, y, width, lineHeight, clip);
        DrawLine(canvas, *font, measure, line, x, y, clip);
        y += lineHeight;
    }
    return single && (flags & (DT_VCENTER | DT_BOTTOM)) ? top - rect.Top + textHeight : textHeight;
}

} // namespace gfx
