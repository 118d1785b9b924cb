#include "platform/graphics/CanvasText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace gfx {

int EscapementOf(const TFont& font) { return ((font.Orientation() % 3600) + 3600) % 3600; }

std::shared_ptr<FontInstance> FontOf(const TFont& font, WorkMeter* meter)
{
    const TFontStyles style = font.Style();
    return AcquireFont({font.Name(), font.Height(), style.Contains(fsBold), style.Contains(fsItalic),
                        font.Pitch() == fpFixed, EscapementOf(font), LanguageOf(font.Charset())},
                       meter);
}

TTextMetric GetTextMetrics(TCanvas& canvas, WorkMeter* meter) { return FontOf(canvas.Font, meter)->Metrics(); }

} // namespace gfx

namespace {

using gfx::FontInstance;
using gfx::WorkMeter;

// The work of drawing text, in the meter's nanoseconds (measured in the
// optimised build): placing one glyph, painting a mask, each pixel of it
// blended in and each of its rows, each pixel of a background filled, and
// each row of a turned box found.
constexpr double GlyphCost = 400;
constexpr double PaintCost = 300;
constexpr double BlendPixelCost = 0.5;
constexpr double BlendRowCost = 200;
constexpr double FillPixelCost = 0.25;
constexpr double TurnedRowCost = 50;
// A glyph up to this size is rendered whole (and kept) even where only a
// little of it shows.
constexpr double WholeGlyphPixels = 128.0 * 128.0;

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
    LineMeasure(FontInstance& font, bool expandTabs, WorkMeter* meter = nullptr)
        : font_(font), expandTabs_(expandTabs), tabWidth_(8 * std::max(1, font.Metrics().tmAveCharWidth)), meter_(meter)
    { }

    bool IsTabStop(char32_t c) const { return expandTabs_ && c == U'\t'; }

    int Advance(int x, char32_t c) const
    {
        if (IsTabStop(c))
            return (x / tabWidth_ + 1) * tabWidth_;
        return x + font_.BoxOf(c, meter_).Advance;
    }
    WorkMeter* Meter() const { return meter_; }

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
    WorkMeter* meter_;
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

// Memory for the masks of bars and boxes, used again from one to the next
// unless it grew beyond a screen's worth.
std::vector<std::uint8_t>& Scratch()
{
    thread_local std::vector<std::uint8_t> bytes;
    return bytes;
}

void Recycle(std::vector<std::uint8_t>& bytes)
{
    if (bytes.capacity() > std::size_t{16} << 20)
        std::vector<std::uint8_t>().swap(bytes);
}

double Pixels(const TRect& r) { return r.IsEmpty() ? 0 : static_cast<double>(r.Width()) * r.Height(); }

// Where text can show: inside the canvas's clipping, and inside the clip
// rectangle when one is given.
TRect VisibleArea(TCanvas& canvas, const TRect* clip)
{
    const TRect visible = canvas.ClipRect();
    return clip ? gfx::IntersectRect(visible, *clip) : visible;
}

// Only the visible part gets a mask, however long the bar.
void PaintBar(TCanvas& canvas, const TRect& bar, TColor color, const TRect& visible, WorkMeter* meter)
{
    const TRect part = gfx::IntersectRect(bar, visible);
    if (part.IsEmpty())
        return;
    gfx::AddWork(meter, Pixels(part) * BlendPixelCost);
    std::vector<std::uint8_t>& solid = Scratch();
    solid.assign(static_cast<size_t>(part.Width()) * part.Height(), 255);
    PaintMask(canvas, part.Left, part.Top, solid.data(), part.Width(), part.Height(), part.Width(), color, nullptr);
    Recycle(solid);
}

// The text background: the brush colour, solid, unless the brush is clear.
void FillBackground(TCanvas& canvas, const TRect& box, const TRect& visible, WorkMeter* meter)
{
    if (canvas.Brush.Style == bsClear)
        return;
    const TRect part = gfx::IntersectRect(box, visible);
    if (part.IsEmpty())
        return;
    gfx::AddWork(meter, Pixels(part) * FillPixelCost);
    const TBrush saved = canvas.Brush;
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Bitmap = nullptr;
    canvas.FillRect(part);
    canvas.Brush = saved;
}

// Paints a glyph whose mask's top-left lies at (x, y), as far as `seen`.
void PaintGlyph(TCanvas& canvas, const gfx::Glyph& glyph, int x, int y, TColor color, const TRect& seen,
                WorkMeter* meter)
{
    if (glyph.Mask.empty())
        return;
    gfx::AddWork(meter, PaintCost + Pixels(seen) * BlendPixelCost + static_cast<double>(seen.Height()) * BlendRowCost);
    PaintMask(canvas, x, y, glyph.Mask.data(), glyph.Width, glyph.Rows, glyph.Width, color, &seen);
}

// Draws the glyph whose pen stands at `pen` on the baseline, as far as it
// shows. A glyph that cannot reach the visible area is not even loaded; of
// one far larger than what shows, only that part is rendered.
void DrawGlyph(TCanvas& canvas, FontInstance& font, char32_t code, TPoint pen, TColor color, const TRect& visible,
               WorkMeter* meter)
{
    gfx::AddWork(meter, GlyphCost);
    const int reach = font.Reach();
    if (gfx::IntersectRect(gfx::InflateRect({pen.X, pen.Y, pen.X + 1, pen.Y + 1}, reach, reach), visible).IsEmpty())
        return;
    const TRect area = gfx::OffsetRect(font.BoxOf(code, meter).Bounds(), pen.X, pen.Y);
    const TRect seen = gfx::IntersectRect(area, visible);
    if (seen.IsEmpty() || gfx::WorkSpent(meter))
        return;
    const double pixels = Pixels(area);
    if (pixels <= WholeGlyphPixels ||
        (pixels <= 4 * Pixels(seen) && pixels <= static_cast<double>(gfx::MaxKeptGlyphPixels))) {
        const std::shared_ptr<const gfx::Glyph> glyph = font.GlyphOf(code, meter);
        PaintGlyph(canvas, *glyph, pen.X + glyph->Left, pen.Y - glyph->Top, color, seen, meter);
        return;
    }
    thread_local gfx::Glyph part;
    font.GlyphPart(code, gfx::OffsetRect(seen, -pen.X, -pen.Y), part, meter);
    PaintGlyph(canvas, part, pen.X + part.Left, pen.Y - part.Top, color, seen, meter);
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
    for (size_t i = 0; i < line.size() && !gfx::WorkSpent(measure.Meter()); ++i)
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
    void PaintBox(TCanvas& canvas, double u0, double v0, double u1, double v1, TColor color, const TRect& visible,
                  WorkMeter* meter) const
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
        const TRect part = gfx::IntersectRect(
            {pixel(std::floor(left)), pixel(std::floor(top)), pixel(std::ceil(right)), pixel(std::ceil(bottom))},
            visible);
        if (part.IsEmpty() ||
            !gfx::AddWork(meter, Pixels(part) * BlendPixelCost + static_cast<double>(part.Height()) * TurnedRowCost))
            return;
        const int bx = part.Left, by = part.Top, bw = part.Width(), bh = part.Height();
        std::vector<std::uint8_t>& mask = Scratch();
        mask.assign(static_cast<size_t>(bw) * bh, 0);
        for (int row = 0; row < bh; ++row) {
            const double dy = by + row + 0.5 - y_;
            const auto inside = [&](int col) {
                const double dx = bx + col + 0.5 - x_;
                const double u = dx * c_ - dy * s_, v = dx * s_ + dy * c_;
                return u >= u0 && u < u1 && v >= v0 && v < v1;
            };
            // The row meets the turned box in one run of pixels: found from
            // the box's edges, then its ends settled pixel by pixel.
            const auto [first, last] = RunOnRow(dy, u0, v0, u1, v1);
            int from = static_cast<int>(std::clamp(std::floor(first - (bx + 0.5 - x_)), -1.0, double(bw)));
            int to = static_cast<int>(std::clamp(std::ceil(last - (bx + 0.5 - x_)), -1.0, double(bw)));
            from = std::max(from, 0);
            to = std::min(to, bw - 1);
            while (from > 0 && inside(from - 1))
                --from;
            while (from <= to && !inside(from))
                ++from;
            while (to < bw - 1 && inside(to + 1))
                ++to;
            while (to >= from && !inside(to))
                --to;
            if (from <= to)
                std::memset(mask.data() + static_cast<size_t>(row) * bw + from, 255,
                            static_cast<size_t>(to - from + 1));
        }
        PaintMask(canvas, bx, by, mask.data(), bw, bh, bw, color, nullptr);
        Recycle(mask);
    }

private:
    // Where the row at `dy` below the reference point meets the turned box,
    // as offsets from the reference point along the row (at most the whole
    // of it when an edge runs along the row).
    std::pair<double, double> RunOnRow(double dy, double u0, double v0, double u1, double v1) const
    {
        double first = -1e18, last = 1e18;
        // u = dx * c - dy * s and v = dx * s + dy * c each lie in their range.
        const auto limit = [&](double slope, double offset, double low, double high) {
            if (slope == 0) {
                if (offset < low || offset >= high)
                    first = 1e18, last = -1e18;
                return;
            }
            const double a = (low - offset) / slope, b = (high - offset) / slope;
            first = std::max(first, std::min(a, b));
            last = std::min(last, std::max(a, b));
        };
        limit(c_, -dy * s_, u0, u1);
        limit(s_, dy * c_, v0, v1);
        return {first, last};
    }

    double x_;
    double y_;
    double c_ = 0;
    double s_ = 0;
};

// The turned form of DrawLine: the pen moves along the turned baseline by
// the level advances, so a turned run measures what the level run does.
int DrawTurnedLine(TCanvas& canvas, FontInstance& font, const LineMeasure& measure, const TextLine& line,
                   const TurnedFrame& frame, const TRect& visible, const std::vector<int>* advances)
{
    WorkMeter* meter = measure.Meter();
    const TColor color = canvas.Font.Color();
    const int ascent = font.Metrics().tmAscent;
    const gfx::LineDecoration underline = font.Underline();
    int pen = 0;
    for (size_t i = 0; i < line.size() && !gfx::WorkSpent(meter); ++i) {
        const TextChar& c = line[i];
        const int next = NextPen(measure, pen, c.Code, advances, i);
        if (!measure.IsTabStop(c.Code))
            DrawGlyph(canvas, font, c.Code, frame.PixelAt(pen, ascent), color, visible, meter);
        if (c.Prefixed)
            frame.PaintBox(canvas, pen, ascent + underline.Offset, next,
                           ascent + underline.Offset + underline.Thickness, color, visible, meter);
        pen = next;
    }
    const TFontStyles style = canvas.Font.Style();
    if (style.Contains(fsUnderline))
        frame.PaintBox(canvas, 0, ascent + underline.Offset, pen, ascent + underline.Offset + underline.Thickness,
                       color, visible, meter);
    if (style.Contains(fsStrikeOut)) {
        const gfx::LineDecoration strike = font.StrikeOut();
        frame.PaintBox(canvas, 0, ascent + strike.Offset, pen, ascent + strike.Offset + strike.Thickness, color,
                       visible, meter);
    }
    return pen;
}

// Draws one line with its top-left at (x, y); returns the pen's end.
int DrawLine(TCanvas& canvas, FontInstance& font, const LineMeasure& measure, const TextLine& line, int x, int y,
             const TRect& visible, const std::vector<int>* advances = nullptr)
{
    if (const int escapement = gfx::EscapementOf(canvas.Font); escapement != 0)
        return x + DrawTurnedLine(canvas, font, measure, line, TurnedFrame(x, y, escapement), visible, advances);
    WorkMeter* meter = measure.Meter();
    const TColor color = canvas.Font.Color();
    const int baseline = y + font.Metrics().tmAscent;
    const gfx::LineDecoration underline = font.Underline();
    int pen = x;
    for (size_t i = 0; i < line.size() && !gfx::WorkSpent(meter); ++i) {
        const TextChar& c = line[i];
        const int next = NextPen(measure, pen, c.Code, advances, i);
        if (!measure.IsTabStop(c.Code))
            DrawGlyph(canvas, font, c.Code, {pen, baseline}, color, visible, meter);
        if (c.Prefixed)
            PaintBar(canvas,
                     {pen, baseline + underline.Offset, next, baseline + underline.Offset + underline.Thickness}, color,
                     visible, meter);
        pen = next;
    }
    const TFontStyles style = canvas.Font.Style();
    if (style.Contains(fsUnderline))
        PaintBar(canvas, {x, baseline + underline.Offset, pen, baseline + underline.Offset + underline.Thickness},
                 color, visible, meter);
    if (style.Contains(fsStrikeOut)) {
        const gfx::LineDecoration strike = font.StrikeOut();
        PaintBar(canvas, {x, baseline + strike.Offset, pen, baseline + strike.Offset + strike.Thickness}, color,
                 visible, meter);
    }
    return pen;
}

// The background of one line's cell, turned with the font.
void FillLineBackground(TCanvas& canvas, int x, int y, int width, int height, const TRect& visible,
                        WorkMeter* meter = nullptr)
{
    if (canvas.Brush.Style == bsClear)
        return;
    if (const int escapement = gfx::EscapementOf(canvas.Font); escapement != 0)
        TurnedFrame(x, y, escapement).PaintBox(canvas, 0, 0, width, height, canvas.Brush.Color, visible, meter);
    else
        FillBackground(canvas, {x, y, x + width, y + height}, visible, meter);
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
    const TRect visible = VisibleArea(*this, nullptr);
    FillLineBackground(*this, x, y, width, font->Metrics().tmHeight, visible);
    DrawLine(*this, *font, measure, line, x, y, visible);
    SetPenPos({x + width, y});
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text)
{
    auto font = gfx::FontOf(Font);
    const LineMeasure measure(*font, false);
    const TRect visible = VisibleArea(*this, &rect);
    FillBackground(*this, rect, visible, nullptr);
    DrawLine(*this, *font, measure, PlainText(text), x, y, visible);
}

TSize TCanvas::TextExtent(const std::string& text)
{
    auto font = gfx::FontOf(Font);
    return {LineMeasure(*font, false).Width(PlainText(text)), font->Metrics().tmHeight};
}

int TCanvas::TextWidth(const std::string& text) { return TextExtent(text).cx; }
int TCanvas::TextHeight(const std::string& text) { return TextExtent(text).cy; }

namespace gfx {

int ExtTextWidth(TCanvas& canvas, const std::string& text, const std::vector<int>* advances, WorkMeter* meter)
{
    auto font = FontOf(canvas.Font, meter);
    return LineWidth(LineMeasure(*font, false, meter), PlainText(text), advances);
}

void ExtTextOut(TCanvas& canvas, int x, int y, const TRect* clip, const std::string& text,
                const std::vector<int>* advances, WorkMeter* meter)
{
    auto font = FontOf(canvas.Font, meter);
    const LineMeasure measure(*font, false, meter);
    const TextLine line = PlainText(text);
    const TRect visible = VisibleArea(canvas, clip);
    FillLineBackground(canvas, x, y, LineWidth(measure, line, advances), font->Metrics().tmHeight, visible, meter);
    DrawLine(canvas, *font, measure, line, x, y, visible, advances);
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
    const TRect visible = VisibleArea(canvas, (flags & DT_NOCLIP) ? nullptr : &rect);
    const int top = y;
    for (const TextLine& line : lines) {
        const int width = measure.Width(line);
        const int x = AlignedLeft(rect, width, flags);
        FillLineBackground(canvas, x, y, width, lineHeight, visible);
        DrawLine(canvas, *font, measure, line, x, y, visible);
        y += lineHeight;
    }
    return single && (flags & (DT_VCENTER | DT_BOTTOM)) ? top - rect.Top + textHeight : textHeight;
}

} // namespace gfx
