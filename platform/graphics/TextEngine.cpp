#include "platform/graphics/TextEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <numbers>
#include <type_traits>
#include <unordered_map>

#include "platform/rtl/Exceptions.h"

namespace gfx {

namespace {

// FreeType faces are not thread-safe and the cache is shared, so every use of
// the engine's state runs under this one lock.
std::recursive_mutex& EngineLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// The engine's own fontconfig configuration (not the process default, which
// other libraries share), released at exit.
class FontconfigSession {
public:
    FontconfigSession() : config_(FcInitLoadConfigAndFonts())
    {
        if (!config_)
            throw EInvalidGraphic("The font configuration cannot be loaded");
    }
    ~FontconfigSession() { FcConfigDestroy(config_); }
    FontconfigSession(const FontconfigSession&) = delete;
    FontconfigSession& operator=(const FontconfigSession&) = delete;
    FcConfig* Config() const { return config_; }

private:
    FcConfig* config_;
};

FcConfig* Fontconfig()
{
    static FontconfigSession session;
    return session.Config();
}

FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            throw EInvalidGraphic("The font library cannot be started");
        return lib;
    }();
    return library;
}

// The faces a document names and the metric-compatible faces installed in
// their place, so that text measures as it was designed.
const char* MetricCompatibleFamily(const std::string& name)
{
    struct Alias {
        const char* requested;
        const char* installed;
    };
    static const Alias aliases[] = {
        {"arial", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
    };
    std::string lower;
    for (char c : name)
        lower += static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    for (const Alias& alias : aliases)
        if (lower == alias.requested)
            return alias.installed;
    return nullptr;
}

struct ResolvedFace {
    std::string File;
    int Index = 0;
    std::string Family;
    bool SynthesizeBold = false;
    bool SynthesizeItalic = false;
    bool HasLanguage = false;
    // The match is of the family asked for (fontconfig falls back to another).
    bool OfFamily = false;
    friend bool operator==(const ResolvedFace& a, const ResolvedFace& b)
    {
        return a.File == b.File && a.Index == b.Index && a.SynthesizeBold == b.SynthesizeBold &&
            a.SynthesizeItalic == b.SynthesizeItalic;
    }
};

// fontconfig's best match for the style, of the family when one is given,
// and for the language when one is asked.
ResolvedFace MatchFace(const FontRequest& request, const std::string& family)
{
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!request.Language.empty())
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(request.Language.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (request.FixedPitch)
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(Fontconfig(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Fontconfig(), pattern, &result);
    FcPatternDestroy(pattern);
    ResolvedFace face;
    if (!match)
        return face;
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        face.File = reinterpret_cast<char*>(file);
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
        face.Family = reinterpret_cast<char*>(matchedFamily);
    FcChar8* name = nullptr;
    for (int i = 0;
         !family.empty() && !face.OfFamily && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        face.OfFamily = FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &face.Index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    face.SynthesizeBold = request.Bold && weight < FC_WEIGHT_DEMIBOLD;
    face.SynthesizeItalic = request.Italic && slant == FC_SLANT_ROMAN;
    FcLangSet* languages = nullptr;
    face.HasLanguage = !request.Language.empty() &&
        FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch &&
        FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(request.Language.c_str())) != FcLangDifferentLang;
    FcPatternDestroy(match);
    return face;
}

// The named face, unless a language is asked that it lacks and another
// installed face has: text of that language then shows its characters.
ResolvedFace ResolveFace(const FontRequest& request)
{
    const char* alias = MetricCompatibleFamily(request.Name);
    ResolvedFace face = MatchFace(request, alias ? alias : request.Name);
    if (!request.Language.empty() && !face.HasLanguage) {
        ResolvedFace covering = MatchFace(request, {});
        if (covering.HasLanguage)
            return covering;
    }
    return face;
}

int RoundToInt(double v) { return static_cast<int>(std::lround(v)); }

// The work of the engine, in the meter's nanoseconds (measured in the
// optimised build): finding a face, opening it at a size, making a font of
// it, loading one glyph's outline, and each point of an outline handled;
// rendering a mask, each of its rows and each of its pixels (fresh memory
// included).
constexpr double FaceMatchCost = 300'000;
constexpr double FaceOpenCost = 600'000;
constexpr double FontCost = 6'000;
constexpr double GlyphLoadCost = 10'000;
constexpr double OutlinePointCost = 50;
constexpr double RenderCost = 5'000;
constexpr double RenderRowCost = 50;
constexpr double RenderPixelCost = 1.0;

// A glyph's outline as the face draws it at its size (hinted, and emboldened
// or slanted as the style says), level, and its advance.
struct Shape {
    using ContourEnd = std::remove_pointer_t<decltype(FT_Outline::contours)>;
    int Advance = 0;
    std::vector<FT_Vector> Points;
    std::vector<char> Tags;
    std::vector<ContourEnd> Contours;
    int Flags = 0;

    std::size_t Bytes() const
    {
        return sizeof(Shape) + Points.size() * sizeof(FT_Vector) + Tags.size() + Contours.size() * sizeof(ContourEnd);
    }
    // The shape as FreeType takes an outline; it points into the shape,
    // which only a transform asked of FreeType changes.
    FT_Outline View() const
    {
        FT_Outline outline{};
        outline.n_contours = static_cast<decltype(outline.n_contours)>(Contours.size());
        outline.n_points = static_cast<decltype(outline.n_points)>(Points.size());
        outline.points = const_cast<FT_Vector*>(Points.data());
        outline.tags = const_cast<char*>(Tags.data());
        outline.contours = const_cast<ContourEnd*>(Contours.data());
        outline.flags = Flags & ~FT_OUTLINE_OWNER;
        return outline;
    }
};

// The box of a rendered outline's mask: the pixels whose centres the
// outline's control box holds, at least one wide and high, as the screen's
// monochrome rendering places them.
GlyphBox BoxOfOutline(const Shape& shape)
{
    GlyphBox box;
    box.Advance = shape.Advance;
    if (shape.Points.empty())
        return box;
    const FT_Outline outline = shape.View();
    FT_BBox c;
    FT_Outline_Get_CBox(&outline, &c);
    FT_Pos left = (c.xMin + 31) >> 6, right = (c.xMax + 32) >> 6;
    FT_Pos bottom = (c.yMin + 31) >> 6, top = (c.yMax + 32) >> 6;
    if (left == right) {
        if (((c.xMin + 31) & 63) - 31 + ((c.xMax + 32) & 63) - 32 < 0)
            --left;
        else
            ++right;
    }
    if (bottom == top) {
        if (((c.yMin + 31) & 63) - 31 + ((c.yMax + 32) & 63) - 32 < 0)
            --bottom;
        else
            ++top;
    }
    box.Left = static_cast<int>(left);
    box.Top = static_cast<int>(top);
    box.Width = static_cast<int>(right - left);
    box.Rows = static_cast<int>(top - bottom);
    return box;
}

// The mask bytes of the eight pixels of each bitmap byte.
const std::array<std::array<std::uint8_t, 8>, 256>& MaskBytes()
{
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 8>, 256> bytes{};
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k)
                bytes[b][k] = (b & (0x80 >> k)) ? 255 : 0;
        return bytes;
    }();
    return table;
}

// The part `area` (pixels relative to the pen, y downwards) of the outline's
// mask, into `glyph` (whose memory is used again). Only the part is
// rendered, so its cost follows its size.
void RenderShape(const Shape& shape, const TRect& area, WorkMeter* meter, Glyph& glyph)
{
    glyph.Advance = shape.Advance;
    glyph.Left = area.Left;
    glyph.Top = -area.Top;
    glyph.Width = glyph.Rows = 0;
    glyph.Mask.clear();
    if (area.IsEmpty() || shape.Points.empty())
        return;
    glyph.Width = area.Width();
    glyph.Rows = area.Height();
    const double pixels = static_cast<double>(glyph.Width) * glyph.Rows;
    AddWork(meter,
            RenderCost + glyph.Rows * RenderRowCost + pixels * RenderPixelCost +
                static_cast<double>(shape.Points.size()) * OutlinePointCost);
    // The rendering's own memory is kept for the next, so that drawing one
    // huge glyph after another does not claim fresh memory each time.
    thread_local std::vector<FT_Vector> points;
    thread_local std::vector<unsigned char> bits;
    points.assign(shape.Points.begin(), shape.Points.end());
    FT_Outline outline = shape.View();
    outline.points = points.data();
    FT_Outline_Translate(&outline, -FT_Pos{area.Left} * 64, FT_Pos{area.Bottom} * 64);
    const int pitch = (glyph.Width + 7) / 8;
    bits.assign(static_cast<std::size_t>(pitch) * glyph.Rows, 0);
    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(glyph.Rows);
    bitmap.width = static_cast<unsigned>(glyph.Width);
    bitmap.pitch = pitch;
    bitmap.buffer = bits.data();
    bitmap.num_grays = 2;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    glyph.Mask.assign(static_cast<std::size_t>(glyph.Width) * glyph.Rows, 0);
    if (FT_Outline_Get_Bitmap(Library(), &outline, &bitmap) != 0)
        return;
    const int whole = glyph.Width / 8;
    for (int y = 0; y < glyph.Rows; ++y) {
        const unsigned char* row = bits.data() + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint8_t* out = glyph.Mask.data() + static_cast<std::size_t>(y) * glyph.Width;
        for (int i = 0; i < whole; ++i)
            if (row[i] != 0)
                std::memcpy(out + 8 * i, MaskBytes()[row[i]].data(), 8);
        for (int x = whole * 8; x < glyph.Width; ++x)
            if (row[x >> 3] & (0x80u >> (x & 7)))
                out[x] = 255;
    }
}

// A face at one pixel size: its metrics and the level outlines of the
// glyphs drawn so far, which every turn of the face shares.
class SizedFace {
public:
    SizedFace(const ResolvedFace& resolved, int height) : resolved_(resolved)
    {
        if (FT_New_Face(Library(), resolved.File.c_str(), resolved.Index, &face_) != 0)
            throw EInvalidGraphic("Cannot load the font file \"" + resolved.File + "\"");
        if (resolved.SynthesizeItalic) {
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000}; // about 12 degrees
            FT_Set_Transform(face_, &shear, nullptr);
        }
        SetSize(height);
    }
    ~SizedFace() { FT_Done_Face(face_); }
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;

    const ResolvedFace& Resolved() const { return resolved_; }
    int Height() const { return height_; }
    const TTextMetric& Metrics() const { return metrics_; }
    LineDecoration Underline() const { return underline_; }
    LineDecoration StrikeOut() const { return strikeOut_; }
    int Reach() const { return reach_; }
    FT_UInt IndexOf(char32_t codePoint) const { return FT_Get_Char_Index(face_, codePoint); }

    std::shared_ptr<Shape> ShapeOf(FT_UInt index, WorkMeter* meter)
    {
        if (auto found = shapes_.find(index); found != shapes_.end())
            return found->second;
        auto shape = std::make_shared<Shape>(Load(index));
        AddWork(meter, GlyphLoadCost + static_cast<double>(shape->Points.size()) * OutlinePointCost);
        // Past the bound the cache starts afresh; shapes in use stay alive.
        if (shapeBytes_ + shape->Bytes() > MaxCachedShapeBytes) {
            shapes_.clear();
            shapeBytes_ = 0;
        }
        shapeBytes_ += shape->Bytes();
        shapes_.emplace(index, shape);
        return shape;
    }

private:
    // The em size in pixels and the cell metrics. A cell height (positive)
    // sizes the em square so that the face's ascent plus descent fills it.
    void SetSize(int height)
    {
        const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        const double unitsPerEm = face_->units_per_EM ? face_->units_per_EM : 2048;
        const double ascentUnits = os2 && os2->usWinAscent ? os2->usWinAscent : face_->ascender;
        const double descentUnits = os2 && os2->usWinDescent ? os2->usWinDescent : -face_->descender;
        const double cellUnits = std::max(1.0, ascentUnits + descentUnits);
        if (height == 0)
            height = -DefaultEmPixels;
        height = std::clamp(height, -MaxEmPixels, MaxEmPixels);
        height_ = height;
        const double em = height < 0 ? -height : height * unitsPerEm / cellUnits;
        FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
        const double scale = em / unitsPerEm;
        metrics_.tmAscent = RoundToInt(ascentUnits * scale);
        metrics_.tmDescent = height > 0 ? height - metrics_.tmAscent : RoundToInt(descentUnits * scale);
        metrics_.tmHeight = metrics_.tmAscent + metrics_.tmDescent;
        metrics_.tmInternalLeading = std::max(0, metrics_.tmHeight - RoundToInt(em));
        const double lineGap = face_->height - (face_->ascender - face_->descender);
        const double extraCell = cellUnits - (face_->ascender - face_->descender);
        metrics_.tmExternalLeading = std::max(0, RoundToInt((lineGap - extraCell) * scale));
        metrics_.tmAveCharWidth = os2 && os2->xAvgCharWidth > 0 ? RoundToInt(os2->xAvgCharWidth * scale)
                                                                : RoundToInt(em / 2);
        metrics_.tmMaxCharWidth = RoundToInt(face_->max_advance_width * scale);
        underline_ = {RoundToInt(-face_->underline_position * scale),
                      std::max(1, RoundToInt(face_->underline_thickness * scale))};
        const double strikeSize = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : face_->underline_thickness;
        const double strikePos = os2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : ascentUnits / 3;
        strikeOut_ = {-RoundToInt(strikePos * scale), std::max(1, RoundToInt(strikeSize * scale))};
        // The face's box holds every glyph; hinting, emboldening and slanting
        // move points a little beyond it.
        const FT_BBox& bbox = face_->bbox;
        const double across = std::max(std::abs(bbox.xMin), std::abs(bbox.xMax)) * scale;
        const double up = std::max(std::abs(bbox.yMin), std::abs(bbox.yMax)) * scale;
        const double inBox = std::hypot(across + up / 4, up);
        reach_ = static_cast<int>(std::ceil(std::max(inBox, 2.0 * metrics_.tmHeight) * 1.1)) + 4;
    }

    Shape Load(FT_UInt index)
    {
        Shape shape;
        if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0)
            return shape;
        FT_GlyphSlot slot = face_->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
            shape.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
            return shape;
        }
        if (resolved_.SynthesizeBold) {
            const FT_Pos strength = std::max<FT_Pos>(64,
                                                     FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale) / 24);
            FT_Outline_EmboldenXY(&slot->outline, strength, 0);
            slot->advance.x += strength;
        }
        shape.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const FT_Outline& outline = slot->outline;
        shape.Points.assign(outline.points, outline.points + outline.n_points);
        shape.Tags.assign(outline.tags, outline.tags + outline.n_points);
        shape.Contours.assign(outline.contours, outline.contours + outline.n_contours);
        shape.Flags = outline.flags;
        return shape;
    }

    static constexpr int DefaultEmPixels = 11; // 8 points at 96 dpi
    // Larger requests (from damaged documents) are drawn at this size.
    static constexpr int MaxEmPixels = 1000;
    static constexpr std::size_t MaxCachedShapeBytes = std::size_t{8} << 20;

    ResolvedFace resolved_;
    FT_Face face_ = nullptr;
    int height_ = 0;
    TTextMetric metrics_;
    LineDecoration underline_;
    LineDecoration strikeOut_;
    int reach_ = 0;
    std::unordered_map<FT_UInt, std::shared_ptr<Shape>> shapes_;
    std::size_t shapeBytes_ = 0;
};

// The cached masks of every font together stay within this bound.
constexpr std::size_t MaxCachedMaskBytes = std::size_t{32} << 20;

std::size_t& CachedMaskBytes()
{
    static std::size_t bytes = 0;
    return bytes;
}

void FlushGlyphMasks();

// A face at a size turned by an escapement (or level). The turn is applied
// to the hinted (and emboldened or slanted) outline, so a turned glyph keeps
// the shapes of the level one. Right angles use exact matrices: a quarter
// turn then moves every outline point exactly.
class EngineFont final : public FontInstance {
public:
    EngineFont(std::shared_ptr<SizedFace> face, int escapement) : face_(std::move(face)) { SetEscapement(escapement); }
    ~EngineFont() override { DropMasks(); }
    EngineFont(const EngineFont&) = delete;
    EngineFont& operator=(const EngineFont&) = delete;

    const TTextMetric& Metrics() const override { return face_->Metrics(); }
    const std::string& FileName() const override { return face_->Resolved().File; }
    const std::string& FamilyName() const override { return face_->Resolved().Family; }
    LineDecoration Underline() const override { return face_->Underline(); }
    LineDecoration StrikeOut() const override { return face_->StrikeOut(); }
    int Reach() const override { return face_->Reach(); }

    GlyphBox BoxOf(char32_t codePoint, WorkMeter* meter) override
    {
        std::lock_guard guard(EngineLock());
        return PlacedOf(face_->IndexOf(codePoint), meter).Box;
    }

    std::shared_ptr<const Glyph> GlyphOf(char32_t codePoint, WorkMeter* meter) override
    {
        std::lock_guard guard(EngineLock());
        const FT_UInt index = face_->IndexOf(codePoint);
        if (auto found = masks_.find(index); found != masks_.end())
            return found->second;
        const Placed placed = PlacedOf(index, meter);
        Glyph rendered;
        RenderShape(*placed.Outline, placed.Box.Bounds(), meter, rendered);
        auto glyph = std::make_shared<const Glyph>(std::move(rendered));
        const std::size_t bytes = glyph->Mask.size();
        if (bytes > MaxKeptGlyphPixels)
            return glyph;
        if (CachedMaskBytes() + bytes > MaxCachedMaskBytes)
            FlushGlyphMasks();
        CachedMaskBytes() += bytes;
        maskBytes_ += bytes;
        masks_.emplace(index, glyph);
        return glyph;
    }

    void GlyphPart(char32_t codePoint, const TRect& area, Glyph& part, WorkMeter* meter) override
    {
        std::lock_guard guard(EngineLock());
        const Placed placed = PlacedOf(face_->IndexOf(codePoint), meter);
        RenderShape(*placed.Outline, gfx::IntersectRect(area, placed.Box.Bounds()), meter, part);
    }

    void DropMasks()
    {
        std::lock_guard guard(EngineLock());
        CachedMaskBytes() -= maskBytes_;
        maskBytes_ = 0;
        masks_.clear();
    }

private:
    // A glyph's outline as this font draws it (turned when the font is) and
    // its box.
    struct Placed {
        std::shared_ptr<Shape> Outline;
        GlyphBox Box;
    };

    void SetEscapement(int escapement)
    {
        escapement = ((escapement % 3600) + 3600) % 3600;
        if (escapement == 0)
            return;
        double c = 0, s = 0;
        switch (escapement) {
        case 900: s = 1; break;
        case 1800: c = -1; break;
        case 2700: s = -1; break;
        default:
            c = std::cos(escapement * std::numbers::pi / 1800.0);
            s = std::sin(escapement * std::numbers::pi / 1800.0);
        }
        const auto fixed = [](double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); };
        rotation_ = FT_Matrix{fixed(c), fixed(-s), fixed(s), fixed(c)};
        rotated_ = true;
    }

    const Placed& PlacedOf(FT_UInt index, WorkMeter* meter)
    {
        if (auto found = placed_.find(index); found != placed_.end())
            return found->second;
        std::shared_ptr<Shape> outline = face_->ShapeOf(index, meter);
        if (rotated_) {
            outline = std::make_shared<Shape>(*outline);
            FT_Outline view = outline->View();
            FT_Outline_Transform(&view, &rotation_);
            AddWork(meter, static_cast<double>(outline->Points.size()) * OutlinePointCost);
        }
        const std::size_t bytes = rotated_ ? outline->Bytes() : sizeof(Placed);
        if (placedBytes_ + bytes > MaxPlacedBytes) {
            placed_.clear();
            placedBytes_ = 0;
        }
        placedBytes_ += bytes;
        const GlyphBox box = BoxOfOutline(*outline);
        return placed_.emplace(index, Placed{std::move(outline), box}).first->second;
    }

    static constexpr std::size_t MaxPlacedBytes = std::size_t{4} << 20;

    std::shared_ptr<SizedFace> face_;
    bool rotated_ = false;
    FT_Matrix rotation_{0x10000, 0, 0, 0x10000};
    std::unordered_map<FT_UInt, Placed> placed_;
    std::size_t placedBytes_ = 0;
    std::unordered_map<FT_UInt, std::shared_ptr<const Glyph>> masks_;
    std::size_t maskBytes_ = 0;
};

struct CacheEntry {
    FontRequest Request;
    std::shared_ptr<EngineFont> Font;
};

// A small most-recently-used list: documents use a handful of fonts.
std::list<CacheEntry>& Cache()
{
    static std::list<CacheEntry> cache;
    return cache;
}

constexpr size_t MaxCachedFonts = 48;

void FlushGlyphMasks()
{
    for (CacheEntry& entry : Cache())
        entry.Font->DropMasks();
}

// What fontconfig answered for a request, whatever its size and turn.
struct Resolution {
    FontRequest Style; // the request at size 0, level
    ResolvedFace Face;
};

std::list<Resolution>& Resolutions()
{
    static std::list<Resolution> resolutions;
    return resolutions;
}

// Faces opened at a size, shared by their turns.
std::list<std::shared_ptr<SizedFace>>& SizedFaces()
{
    static std::list<std::shared_ptr<SizedFace>> faces;
    return faces;
}

constexpr size_t MaxResolutions = 64;
constexpr size_t MaxSizedFaces = 16;

template <typename T> void KeepRecent(std::list<T>& list, typename std::list<T>::iterator used, size_t bound)
{
    list.splice(list.begin(), list, used);
    if (list.size() > bound)
        list.pop_back();
}

const ResolvedFace& Resolve(const FontRequest& request, WorkMeter* meter)
{
    FontRequest style = request;
    style.Height = 0;
    style.Escapement = 0;
    auto& resolutions = Resolutions();
    auto found = std::find_if(resolutions.begin(), resolutions.end(),
                              [&](const Resolution& known) { return known.Style == style; });
    if (found == resolutions.end()) {
        AddWork(meter, FaceMatchCost);
        resolutions.push_front({style, ResolveFace(request)});
        found = resolutions.begin();
    }
    KeepRecent(resolutions, found, MaxResolutions);
    return resolutions.front().Face;
}

std::shared_ptr<SizedFace> OpenAtSize(const ResolvedFace& resolved, int height, WorkMeter* meter)
{
    auto& faces = SizedFaces();
    auto found = std::find_if(faces.begin(), faces.end(), [&](const std::shared_ptr<SizedFace>& face) {
        return face->Resolved() == resolved && face->Height() == height;
    });
    if (found == faces.end()) {
        AddWork(meter, FaceOpenCost);
        faces.push_front(std::make_shared<SizedFace>(resolved, height));
        found = faces.begin();
    }
    KeepRecent(faces, found, MaxSizedFaces);
    return faces.front();
}

void ClearCaches()
{
    Cache().clear();
    SizedFaces().clear();
    Resolutions().clear();
}

} // namespace

std::shared_ptr<FontInstance> AcquireFont(const FontRequest& request, WorkMeter* meter)
{
    std::lock_guard guard(EngineLock());
    Fontconfig(); // created before the caches, so released after them
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->Request == request) {
            cache.splice(cache.begin(), cache, it);
            return it->Font;
        }
    }
    AddWork(meter, FontCost);
    const ResolvedFace face = Resolve(request, meter);
    if (face.File.empty())
        throw EInvalidGraphic("No font found for \"" + request.Name + "\"");
    auto font = std::make_shared<EngineFont>(OpenAtSize(face, request.Height, meter), request.Escapement);
    cache.push_front({request, font});
    if (cache.size() > MaxCachedFonts)
        cache.pop_back();
    return font;
}

std::string ResolvedFamily(const FontRequest& request)
{
    std::lock_guard guard(EngineLock());
    return ResolveFace(request).Family;
}

std::string FaceFile(const FontRequest& request)
{
    std::lock_guard guard(EngineLock());
    const char* alias = MetricCompatibleFamily(request.Name);
    const ResolvedFace face = MatchFace(request, alias ? alias : request.Name);
    return face.OfFamily ? face.File : std::string();
}

void FlushFontCache()
{
    std::lock_guard guard(EngineLock());
    ClearCaches();
}

bool AddFontFileToEngine(const std::string& path)
{
    std::lock_guard guard(EngineLock());
    if (!FcConfigAppFontAddFile(Fontconfig(), reinterpret_cast<const FcChar8*>(path.c_str())))
        return false;
    ClearCaches();
    return true;
}

void RemoveAddedFontFiles()
{
    std::lock_guard guard(EngineLock());
    FcConfigAppFontClear(Fontconfig());
    ClearCaches();
}

namespace {

std::vector<InstalledFont> ListFonts(FcConfig* config)
{
    std::vector<InstalledFont> fonts;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, nullptr);
    FcFontSet* set = pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    if (!set)
        return fonts;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        FcChar8* style = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
            FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        InstalledFont font{reinterpret_cast<char*>(family), {}, reinterpret_cast<char*>(file)};
        if (FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style) == FcResultMatch)
            font.Style = reinterpret_cast<char*>(style);
        fonts.push_back(std::move(font));
    }
    FcFontSetDestroy(set);
    return fonts;
}

} // namespace

std::vector<InstalledFont> InstalledFonts()
{
    std::lock_guard guard(EngineLock());
    return ListFonts(Fontconfig());
}

std::vector<InstalledFont> SystemFonts()
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return {};
    std::vector<InstalledFont> fonts = ListFonts(config);
    FcConfigDestroy(config);
    return fonts;
}

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool valid = extra >= 0 && i + extra < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (valid && (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (valid) {
            out += cp;
            i += extra + 1;
        } else {
            out += U'\uFFFD';
            ++i;
        }
    }
    return out;
}

} // namespace gfx
