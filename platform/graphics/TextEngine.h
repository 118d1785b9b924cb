#pragma once
// Screen text from FreeType glyphs, resolved by fontconfig: a face at one
// pixel size with the metrics of a device font (ascent, descent, internal and
// external leading from the face's own tables), monochrome glyph masks as the
// screen draws them (no anti-aliasing), cached per face, size and turn.
//
// What a glyph costs follows what shows of it: its place and box are known
// from its outline alone, so a glyph outside the visible area is never
// rendered, and of a glyph far larger than the visible area only the part
// that shows is. A work meter handed in counts the loading and rendering.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Types.h"
#include "platform/graphics/WorkMeter.h"

namespace gfx {

// The metrics of a font at its pixel size. Height = Ascent + Descent is the
// cell height; InternalLeading is the part of it above the em square.
struct TTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

// What a font asks of the engine. Height follows the device-font sign rule:
// negative = em height in pixels, positive = cell height, 0 = default size
// (11 pixels); beyond 1000 pixels the size is capped. Escapement turns the
// glyphs counter-clockwise, in tenths of a degree from 0 to 3599.
// Language names a script the face must have ("ja", "ko", "zh-cn", "zh-tw"):
// where the named face lacks it, an installed face that has it is taken.
struct FontRequest {
    std::string Name;
    int Height = 0;
    bool Bold = false;
    bool Italic = false;
    bool FixedPitch = false;
    int Escapement = 0;
    std::string Language = {};
    friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

// One rendered glyph: a coverage mask (one byte per pixel, 0 or 255) placed
// relative to the pen position on the baseline. A turned font's mask is the
// turned glyph around the same pen position; its advance stays the level
// one, which the caller moves along the turned baseline.
struct Glyph {
    int Advance = 0; // pen movement in pixels along the baseline
    int Left = 0;    // mask column 0 relative to the pen
    int Top = 0;     // mask row 0 above the baseline (positive = up)
    int Width = 0;
    int Rows = 0;
    std::vector<std::uint8_t> Mask;
};

// Glyphs of up to this many pixels are kept once rendered.
constexpr std::size_t MaxKeptGlyphPixels = std::size_t{512} * 512;

// A glyph without its pixels: its advance and where its mask would lie, as
// Glyph places them.
struct GlyphBox {
    int Advance = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Rows = 0;
    // The mask's pixels relative to the pen, y growing downwards.
    TRect Bounds() const { return {Left, -Top, Left + Width, -Top + Rows}; }
};

// A horizontal line decoration relative to the baseline (positive = below).
struct LineDecoration {
    int Offset = 0;
    int Thickness = 1;
};

// A resolved face at one size. Safe to use from several threads.
class FontInstance {
public:
    virtual ~FontInstance() = default;
    virtual const TTextMetric& Metrics() const = 0;
    virtual const std::string& FileName() const = 0;
    virtual const std::string& FamilyName() const = 0;
    // The glyph of a code point (the face's missing-glyph box when absent).
    // Glyphs are cached by the face's glyph, up to a bound on the masks'
    // bytes of all instances, so text of many large characters cannot fill
    // the memory; the meter counts loading and rendering when they happen.
    virtual std::shared_ptr<const Glyph> GlyphOf(char32_t codePoint, WorkMeter* meter = nullptr) = 0;
    // The glyph's advance and box, from its outline alone.
    virtual GlyphBox BoxOf(char32_t codePoint, WorkMeter* meter = nullptr) = 0;
    // The part `area` (pixels relative to the pen, y downwards) of the
    // glyph's mask, rendered on its own into `part` (its memory used again)
    // and not kept: for a glyph far larger than what shows of it.
    virtual void GlyphPart(char32_t codePoint, const TRect& area, Glyph& part, WorkMeter* meter = nullptr) = 0;
    // How far from the pen any glyph's pixels may reach, in any direction.
    virtual int Reach() const = 0;
    int AdvanceOf(char32_t codePoint) { return BoxOf(codePoint).Advance; }
    virtual LineDecoration Underline() const = 0;
    virtual LineDecoration StrikeOut() const = 0;
};

// The face that fontconfig finds for the request, at its size; instances are
// cached and shared, and the turns of one face at one size share its
// outlines. Never fails while any font is installed: an unknown name falls
// back to fontconfig's best match. Raises EInvalidGraphic when no font at all
// can be loaded. The meter counts finding and opening a face.
std::shared_ptr<FontInstance> AcquireFont(const FontRequest& request, WorkMeter* meter = nullptr);

// The face family the request resolves to (e.g. "Liberation Sans" for
// "Arial"), for display and tests.
std::string ResolvedFamily(const FontRequest& request);

// The file of the face the request's family is drawn in with its style (the
// family's bold or italic face where it has one); empty when no face of that
// family is installed, as another family would then stand in.
std::string FaceFile(const FontRequest& request);

// Forgets every cached face.
void FlushFontCache();

// Font files made available to this process only (fonts beside a show).
// Adding returns false when the file holds no usable font; removal drops all.
bool AddFontFileToEngine(const std::string& path);
void RemoveAddedFontFiles();

struct InstalledFont {
    std::string Family;
    std::string Style;
    std::string File;
};
// Every font file the engine knows, added ones included.
std::vector<InstalledFont> InstalledFonts();
// The fonts installed on the system as a fresh look at the font configuration
// lists them, in its order: without the files added to this process, and with
// fonts installed since the engine started.
std::vector<InstalledFont> SystemFonts();

// UTF-8 to code points; an invalid byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

} // namespace gfx
