#pragma once
// Text on a canvas: the flags of gfx::DrawText (declared with TCanvas) and
// the metrics of the canvas font. The TCanvas text members and DrawText are
// defined in CanvasText.cpp.
//
// DrawText lays the text out in lines of the font's cell height: hard line
// breaks (CR LF, LF or CR) unless DT_SINGLELINE; with DT_WORDBREAK lines break
// at blanks so that they fit the rectangle's width (a longer word stands alone
// and is clipped). "&x" underlines x and "&&" gives "&" unless DT_NOPREFIX.
// Tabs advance to the next multiple of eight average character widths with
// DT_EXPANDTABS. Vertical centring and bottom alignment apply to single lines.
// The brush decides the background: bsClear draws the glyphs only, any other
// style fills each line's cell in the brush colour first. Without DT_NOCLIP
// nothing is drawn outside the rectangle. With DT_CALCRECT nothing is drawn:
// the rectangle's right and bottom edges are set to bound the text. The result
// is the text's height (with DT_VCENTER or DT_BOTTOM the offset from the
// rectangle's top to the bottom of the text).
//
// A font with an escapement draws each line turned counter-clockwise around
// the top-left of its cell, where the level line would start: the glyphs are
// turned, the pen follows the turned baseline by the level advances, and the
// background and lines are the turned cell and bars. Extents are the level
// ones, and clipping stays the rectangle's, as for level text.
//
// Only what can show is drawn: a glyph outside the canvas's clipping (and
// the clip rectangle) is passed over without being rendered, and of a glyph
// far larger than the visible area only its visible part is rendered. The
// font's charset asks for a face that has its script's characters.

#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextEngine.h"

constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_EXTERNALLEADING = 0x0200;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;
constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
// Accepted; text runs left to right.
constexpr unsigned DT_RTLREADING = 0x20000;

namespace gfx {

// The font's escapement as the engine takes it: 0 to 3599 tenths of a degree.
int EscapementOf(const TFont& font);

// The face and size the font resolves to, turned by its escapement; the
// meter counts finding and opening it.
std::shared_ptr<FontInstance> FontOf(const TFont& font, WorkMeter* meter = nullptr);

// The metrics of the canvas's current font.
TTextMetric GetTextMetrics(TCanvas& canvas, WorkMeter* meter = nullptr);

// One line with its cell's top-left at (x, y), turned with the font, as
// TextOut draws it, but each character moves the pen by its entry of
// `advances` (pixels; characters beyond the list by their own width), and
// nothing is drawn outside `clip` when one is given. The meter counts the
// glyphs, their rendering and the pixels drawn; once it is spent the line
// ends where it is.
void ExtTextOut(TCanvas& canvas, int x, int y, const TRect* clip, const std::string& text,
                const std::vector<int>* advances, WorkMeter* meter = nullptr);
// The pen's travel over that line (as far as the meter lets it measure).
int ExtTextWidth(TCanvas& canvas, const std::string& text, const std::vector<int>* advances,
                 WorkMeter* meter = nullptr);

} // namespace gfx
