// Windows metafiles: the optional placeable header (the picture's box and
// its units per inch), the metafile header, and 16-bit records whose
// parameters mostly come in reverse order (y before x, bottom before top).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/MetafileDevice.h"
#include "platform/graphics/MetafileRecords.h"
#include "platform/rtl/Exceptions.h"

namespace gfx::metafile {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;
// The largest natural size a file may claim; larger boxes keep their shape.
constexpr double kMaxNaturalSide = 16384;

enum : std::uint16_t {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_RESTOREDC = 0x0127,
    META_INVERTREGION = 0x012A,
    META_PAINTREGION = 0x012B,
    META_SELECTCLIPREGION = 0x012C,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_OFFSETVIEWPORTORG = 0x0211,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_OFFSETCLIPRGN = 0x0220,
    META_FILLREGION = 0x0228,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_SCALEVIEWPORTEXT = 0x0412,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_FLOODFILL = 0x0419,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_FRAMEREGION = 0x0429,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_EXTFLOODFILL = 0x0548,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_ESCAPE = 0x0626,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_SETDIBTODEV = 0x0D33,
    META_STRETCHDIB = 0x0F43,
    // Objects that take a slot of the table but draw nothing here.
    META_CREATEPALETTE = 0x00F7,
};

[[noreturn]] void Refuse() { throw EInvalidGraphic(InvalidMetafileMessage("WMF")); }

// A record that carries a bitmap is longer than its function's own
// parameter count says.
bool CarriesBitmap(const Record& record) { return record.Size != static_cast<std::size_t>(record.Type >> 8) * 2; }

// The box a plain file (one without the placeable header) draws in: the
// window its records set, else the box of what its records draw.
struct Box {
    double Left = std::numeric_limits<double>::max();
    double Top = std::numeric_limits<double>::max();
    double Right = std::numeric_limits<double>::lowest();
    double Bottom = std::numeric_limits<double>::lowest();
    void Add(double x, double y)
    {
        Left = std::min(Left, x), Right = std::max(Right, x);
        Top = std::min(Top, y), Bottom = std::max(Bottom, y);
    }
    bool Valid() const { return Right > Left && Bottom > Top; }
};

// The object table: creation takes the lowest free slot. Every slot below
// `firstFree_` is used, so a full table of many slots is not searched anew
// for each object. The header's count of slots (up to 65,535) is the limit;
// the table grows as creation reaches further, and most files use a few.
class ObjectTable {
public:
    explicit ObjectTable(int slots) : limit_(static_cast<std::size_t>(std::max(0, slots))) { }

    void Add(GdiObject object)
    {
        for (; firstFree_ < slots_.size(); ++firstFree_)
            if (!slots_[firstFree_].Used) {
                slots_[firstFree_++] = {true, std::move(object)};
                return;
            }
        if (slots_.size() < limit_) {
            slots_.push_back({true, std::move(object)});
            firstFree_ = slots_.size();
        }
    }
    const GdiObject* Get(std::size_t index) const
    {
        return index < slots_.size() && slots_[index].Used ? &slots_[index].Object : nullptr;
    }
    void Delete(std::size_t index)
    {
        if (index < slots_.size()) {
            slots_[index] = {};
            firstFree_ = std::min(firstFree_, index);
        }
    }

private:
    struct Slot {
        bool Used = false;
        GdiObject Object;
    };
    std::size_t limit_;
    std::vector<Slot> slots_;
    std::size_t firstFree_ = 0;
};

LogFont ReadFont(RecordReader& r)
{
    LogFont font;
    font.Height = r.I16(0);
    font.Escapement = r.I16(4);
    font.Weight = r.I16(8);
    font.Italic = r.U8(10) != 0;
    font.Underline = r.U8(11) != 0;
    font.StrikeOut = r.U8(12) != 0;
    font.Charset = r.U8(13);
    font.FixedPitch = (r.U8(17) & 3) == 1;
    std::size_t length = 0;
    while (length < 32 && r.Has(18 + length, 1) && r.U8(18 + length) != 0)
        ++length;
    font.Face = DecodeRecordText(r.At(18, length), length, font.Charset).Text;
    return font;
}

// A text record's reference point, options, rectangle and text.
struct TextRecord {
    double X = 0, Y = 0;
    unsigned Options = 0;
    bool HasRect = false;
    double Rect[4] = {};
    RecordText Text;
};

// META_TEXTOUT or META_EXTTEXTOUT, its bytes read in the font's charset;
// none for a record too short for its reference point.
std::optional<TextRecord> ReadTextRecord(const Record& record, RecordReader& r, int charset)
{
    TextRecord text;
    if (record.Type == META_TEXTOUT) {
        const std::size_t count = r.U16(0);
        const std::size_t after = 2 + ((count + 1) & ~std::size_t{1});
        if (!r.Has(after, 4))
            return std::nullopt;
        text.X = r.I16(after + 2), text.Y = r.I16(after);
        text.Text = DecodeRecordText(r.At(2, count), count, charset);
        return text;
    }
    if (!r.Has(0, 8))
        return std::nullopt;
    text.Y = r.I16(0), text.X = r.I16(2);
    const std::size_t count = r.U16(4);
    text.Options = r.U16(6);
    std::size_t at = 8;
    text.HasRect = (text.Options & (ETO_OPAQUE | ETO_CLIPPED)) != 0 && r.Has(8, 8);
    if (text.HasRect) {
        for (int i = 0; i < 4; ++i)
            text.Rect[i] = r.I16(8 + 2 * i);
        at += 8;
    }
    const std::uint8_t* bytes = r.At(at, count);
    at += (count + 1) & ~std::size_t{1};
    std::vector<double> advances;
    if (r.Has(at, count * 2))
        for (std::size_t i = 0; i < count; ++i)
            advances.push_back(r.I16(at + 2 * i));
    text.Text = DecodeRecordText(bytes, count, charset, advances);
    return text;
}

// Text adds the cell it fills as it is drawn at a pixel a logical unit: in
// the font the file has selected (the default font before any), its
// alignment and its escapement. Measuring is bounded as drawing is: once its
// work is spent, text adds its reference point alone.
class TextBoxes {
public:
    explicit TextBoxes(int objectSlots) : objects_(objectSlots), page_(1, 1, pf24bit) { }

    void Created(GdiObject object) { objects_.Add(std::move(object)); }
    void Deleted(std::size_t index) { objects_.Delete(index); }
    void Selected(std::size_t index)
    {
        if (const GdiObject* object = objects_.Get(index))
            if (const auto* font = std::get_if<LogFont>(object))
                state_.Font = *font;
    }
    void Align(unsigned align) { state_.Align = align; }
    void Save()
    {
        if (saved_.size() < MostSavedStates)
            saved_.push_back(state_);
    }
    void Restore(int which)
    {
        const long count = static_cast<long>(saved_.size());
        const long index = which < 0 ? count + which : which - 1;
        if (index < 0 || index >= count)
            return;
        state_ = saved_[static_cast<std::size_t>(index)];
        saved_.resize(static_cast<std::size_t>(index));
    }
    int Charset() const { return state_.Font.Charset; }

    void Add(Box& box, const TextRecord& text)
    {
        const PointF reference{text.X, text.Y};
        box.Add(reference.X, reference.Y);
        // Glyph numbers are not drawn (they belong to the font the file was
        // made with), so they fill no cell.
        if (text.Text.Text.empty() || (text.Options & ETO_GLYPH_INDEX) || meter_.Spent())
            return;
        TCanvas& canvas = page_.Canvas();
        SetCanvasFont(canvas.Font, state_.Font, 1, 0);
        const TextCell cell = AlignedCell(canvas, text.Text.Text, AdvancePixels(text.Text.Advances, 1), state_.Align,
                                          &meter_);
        for (const double along : {0, cell.Width})
            for (const double across : {0, cell.Height}) {
                const PointF corner = cell.Corner(reference, along, across);
                box.Add(corner.X, corner.Y);
            }
    }

private:
    // About a tenth of a second of measuring, a fraction of a drawing's.
    static constexpr double MeasureWork = 1e8;
    static constexpr std::size_t MostSavedStates = 1024;
    struct State {
        LogFont Font;
        unsigned Align = 0;
    };
    ObjectTable objects_;
    State state_;
    std::vector<State> saved_;
    TBitmap page_;
    gfx::WorkMeter meter_{MeasureWork};
};

// Where a record that fills a box keeps its left, top, width and height, in
// reverse order from `at`; false for other records.
bool FilledBoxAt(const Record& record, std::size_t& at)
{
    switch (record.Type) {
    case META_PATBLT: at = 4; return true;
    case META_STRETCHDIB: at = 14; return true;
    case META_DIBSTRETCHBLT: at = CarriesBitmap(record) ? 12 : 14; return true;
    case META_DIBBITBLT: at = CarriesBitmap(record) ? 8 : 10; return true;
    case META_SETDIBTODEV: at = 10; return true;
    default: return false;
    }
}

void AddPoints(Box& box, RecordReader& r, std::size_t at, std::size_t count)
{
    for (std::size_t i = 0; i < count && r.Has(at + 4 * i, 4); ++i)
        box.Add(r.I16(at + 4 * i), r.I16(at + 4 * i + 2));
}

// What a record draws, added to the box.
void AddDrawing(Box& box, TextBoxes& text, const Record& record, RecordReader& r)
{
    std::size_t at = 0;
    if (FilledBoxAt(record, at)) {
        const double x = r.I16(at + 6), y = r.I16(at + 4);
        box.Add(x, y);
        box.Add(x + r.I16(at + 2), y + r.I16(at));
        return;
    }
    switch (record.Type) {
    case META_CREATEFONTINDIRECT: text.Created(ReadFont(r)); break;
    case META_CREATEPENINDIRECT:
    case META_CREATEBRUSHINDIRECT:
    case META_CREATEREGION:
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPATTERNBRUSH:
    case META_CREATEPALETTE: text.Created(std::monostate{}); break;
    case META_SELECTOBJECT: text.Selected(r.U16(0)); break;
    case META_DELETEOBJECT: text.Deleted(r.U16(0)); break;
    case META_SAVEDC: text.Save(); break;
    case META_RESTOREDC: text.Restore(r.I16(0)); break;
    case META_SETTEXTALIGN: text.Align(r.U16(0)); break;
    case META_MOVETO:
    case META_LINETO:
    case META_SETPIXEL: {
        const std::size_t point = record.Type == META_SETPIXEL ? 4 : 0;
        if (r.Has(point, 4))
            box.Add(r.I16(point + 2), r.I16(point));
        break;
    }
    case META_RECTANGLE:
    case META_ELLIPSE:
    case META_ROUNDRECT:
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        const std::size_t last = record.Size >= 8 ? record.Size - 8 : 0;
        if (r.Has(last, 8)) {
            box.Add(r.I16(last + 6), r.I16(last + 4));
            box.Add(r.I16(last + 2), r.I16(last));
        }
        break;
    }
    case META_POLYGON:
    case META_POLYLINE: AddPoints(box, r, 2, r.U16(0)); break;
    case META_POLYPOLYGON: {
        const std::size_t polygons = r.U16(0);
        std::size_t points = 0;
        for (std::size_t i = 0; i < polygons && r.Has(2 + 2 * i, 2); ++i)
            points += r.U16(2 + 2 * i);
        AddPoints(box, r, 2 + 2 * polygons, points);
        break;
    }
    case META_TEXTOUT:
    case META_EXTTEXTOUT:
        if (const std::optional<TextRecord> run = ReadTextRecord(record, r, text.Charset())) {
            if (run->HasRect && (run->Options & ETO_OPAQUE)) {
                box.Add(run->Rect[0], run->Rect[1]);
                box.Add(run->Rect[2], run->Rect[3]);
            }
            text.Add(box, *run);
        }
        break;
    default: break;
    }
}

Box PlainBox(const Document& document)
{
    bool haveOrigin = false, haveExtent = false;
    double ox = 0, oy = 0, ex = 0, ey = 0;
    for (const Record& record : document.Records) {
        RecordReader r(document, record);
        if (record.Type == META_SETWINDOWORG && !haveOrigin && r.Has(0, 4))
            oy = r.I16(0), ox = r.I16(2), haveOrigin = true;
        else if (record.Type == META_SETWINDOWEXT && !haveExtent && r.Has(0, 4))
            ey = r.I16(0), ex = r.I16(2), haveExtent = ex != 0 && ey != 0;
    }
    Box box;
    if (haveExtent) {
        box.Add(ox, oy);
        box.Add(ox + ex, oy + ey);
        return box;
    }
    TextBoxes text(document.ObjectSlots);
    for (const Record& record : document.Records) {
        RecordReader r(document, record);
        AddDrawing(box, text, record, r);
    }
    return box;
}

void SetNaturalSize(Document& document, double width, double height)
{
    const double scale = std::min(1.0, kMaxNaturalSide / std::max(width, height));
    document.Width = std::max(1, static_cast<int>(std::lround(width * scale)));
    document.Height = std::max(1, static_cast<int>(std::lround(height * scale)));
}

} // namespace

std::shared_ptr<const Document> ParseWmf(std::vector<std::uint8_t> bytes)
{
    auto document = std::make_shared<Document>();
    document->Kind = Format::Wmf;
    document->Bytes = std::move(bytes);
    const std::vector<std::uint8_t>& data = document->Bytes;
    RecordReader file(data.data(), data.size());

    std::size_t pos = 0;
    const bool placeable = file.Has(0, kPlaceableSize) && file.U32(0) == kPlaceableKey;
    if (placeable)
        pos = kPlaceableSize;
    if (!file.Has(pos, kHeaderSize))
        Refuse();
    const std::uint16_t type = file.U16(pos), headerWords = file.U16(pos + 2);
    if ((type != 1 && type != 2) || headerWords != kHeaderSize / 2)
        Refuse();
    document->ObjectSlots = file.U16(pos + 10);
    pos += kHeaderSize;

    while (file.Has(pos, 6)) {
        const std::uint64_t size = std::uint64_t{file.U32(pos)} * 2;
        const std::uint16_t function = file.U16(pos + 4);
        if (size < 6 || !file.Has(pos, size))
            Refuse();
        document->Records.push_back({function, pos + 6, static_cast<std::size_t>(size - 6)});
        if (function == META_EOF)
            break;
        pos += size;
    }

    if (placeable) {
        const double left = file.I16(6), top = file.I16(8), right = file.I16(10), bottom = file.I16(12);
        const double inch = file.U16(14) ? file.U16(14) : 1440;
        if (right == left || bottom == top)
            Refuse();
        document->FrameLeft = left;
        document->FrameTop = top;
        document->FrameWidth = right - left;
        document->FrameHeight = bottom - top;
        SetNaturalSize(*document, std::abs(right - left) * 96 / inch, std::abs(bottom - top) * 96 / inch);
        document->PixelsPerMmX = document->PixelsPerMmY = inch / 25.4;
    } else {
        const Box box = PlainBox(*document);
        if (box.Valid()) {
            document->FrameLeft = box.Left;
            document->FrameTop = box.Top;
            document->FrameWidth = box.Right - box.Left;
            document->FrameHeight = box.Bottom - box.Top;
        }
        SetNaturalSize(*document, std::abs(document->FrameWidth), std::abs(document->FrameHeight));
    }
    return document;
}

namespace {

// A region object: a header, then scans of rows [top, bottom) with pairs of
// left and right edges.
LogRegion ReadRegion(RecordReader& r)
{
    LogRegion region;
    const std::size_t scans = r.U16(10);
    std::size_t pos = 22;
    for (std::size_t s = 0; s < scans && r.Has(pos, 6); ++s) {
        const std::size_t count = r.U16(pos);
        const int top = r.I16(pos + 2), bottom = r.I16(pos + 4);
        pos += 6;
        for (std::size_t i = 0; i + 1 < count && r.Has(pos, 4); i += 2, pos += 4)
            region.Rects.push_back({r.I16(pos), top, r.I16(pos + 2), bottom});
        pos += 2; // the count again
    }
    return region;
}

std::vector<PointF> ReadPoints(RecordReader& r, std::size_t at, std::size_t count)
{
    std::vector<PointF> points;
    if (!r.Has(at, count * 4))
        return points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        points.push_back({static_cast<double>(r.I16(at + 4 * i)), static_cast<double>(r.I16(at + 4 * i + 2))});
    return points;
}

// The records that set the window and viewport, played into `target` (the
// device, or the mapping alone while looking ahead); false for the others.
template <typename Target> bool PlayMappingRecord(Target& target, const Record& record, RecordReader& r)
{
    switch (record.Type) {
    case META_SETMAPMODE: target.SetMapMode(r.U16(0)); return true;
    case META_SETWINDOWORG: target.SetWindowOrg(r.I16(2), r.I16(0)); return true;
    case META_SETWINDOWEXT: target.SetWindowExt(r.I16(2), r.I16(0)); return true;
    case META_SETVIEWPORTORG: target.SetViewportOrg(r.I16(2), r.I16(0)); return true;
    case META_SETVIEWPORTEXT: target.SetViewportExt(r.I16(2), r.I16(0)); return true;
    case META_OFFSETWINDOWORG: target.OffsetWindowOrg(r.I16(2), r.I16(0)); return true;
    case META_OFFSETVIEWPORTORG: target.OffsetViewportOrg(r.I16(2), r.I16(0)); return true;
    case META_SCALEWINDOWEXT: target.ScaleWindowExt(r.I16(6), r.I16(4), r.I16(2), r.I16(0)); return true;
    case META_SCALEVIEWPORTEXT: target.ScaleViewportExt(r.I16(6), r.I16(4), r.I16(2), r.I16(0)); return true;
    default: return false;
    }
}

// The records that may stand among the window and viewport records a file
// begins with: modes and comments, which neither draw nor make objects.
bool SetsAModeOnly(std::uint16_t type)
{
    switch (type) {
    case META_SETBKMODE:
    case META_SETBKCOLOR:
    case META_SETTEXTCOLOR:
    case META_SETROP2:
    case META_SETPOLYFILLMODE:
    case META_SETSTRETCHBLTMODE:
    case META_SETTEXTALIGN:
    case META_ESCAPE: return true;
    default: return false;
    }
}

// Before its first record a file plays in the scaled mode with window and
// viewport both on its frame: logical units are frame units until the
// records say otherwise, and a file that sets only its window has that
// window laid onto the frame.
PageMapping InitialMapping(const Document& document)
{
    PageMapping page;
    page.MapMode = MM_ANISOTROPIC;
    page.WindowOrg = page.ViewportOrg = {document.FrameLeft, document.FrameTop};
    page.WindowExt = page.ViewportExt = {document.FrameWidth, document.FrameHeight};
    page.PixelsPerMmX = document.PixelsPerMmX;
    page.PixelsPerMmY = document.PixelsPerMmY;
    return page;
}

// The window and viewport a file sets up before it draws: the mapping
// records it begins with, among records that only set modes. A saved state,
// an object or a drawing ends the set-up, so a window or viewport changed
// for one part of the drawing (often inside a saved state) is not taken for
// the whole picture's.
PageMapping SetUpMapping(const Document& document)
{
    PageMapping page = InitialMapping(document);
    for (const Record& record : document.Records) {
        RecordReader r(document, record);
        if (!PlayMappingRecord(page, record, r) && !SetsAModeOnly(static_cast<std::uint16_t>(record.Type)))
            break;
    }
    return page;
}

class WmfPlayer {
public:
    WmfPlayer(const Document& document, TCanvas& canvas, const TRect& dest)
        : document_(document), objects_(document.ObjectSlots), device_(canvas, dest, SpaceOf(document, dest))
    { }

    void Play()
    {
        // A drawing that has spent its work budget ends with what it drew.
        for (const Record& record : document_.Records) {
            if (record.Type == META_EOF || !device_.NextRecord())
                break;
            RecordReader r(document_, record);
            Dispatch(record, r);
        }
    }

private:
    static DeviceSpace SpaceOf(const Document& document, const TRect& dest)
    {
        DeviceSpace space;
        space.Initial = InitialMapping(document);
        const double left = document.FrameLeft, top = document.FrameTop;
        const double right = left + document.FrameWidth, bottom = top + document.FrameHeight;
        // The frame is the part of the logical plane the picture shows: where
        // the window and viewport the file sets up put it, there the
        // destination lies, upright (a window whose y grows upwards shows
        // its top at the top).
        const Xform first = SetUpMapping(document).Transform();
        const PointF a = first.Apply({left, top}), b = first.Apply({right, bottom});
        space.ToOutput = BoxOnto(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y), dest);
        return space;
    }

    const LogRegion* RegionAt(std::size_t index) const
    {
        const GdiObject* object = objects_.Get(index);
        return object ? std::get_if<LogRegion>(object) : nullptr;
    }
    const LogBrush* BrushAt(std::size_t index) const
    {
        const GdiObject* object = objects_.Get(index);
        return object ? std::get_if<LogBrush>(object) : nullptr;
    }

    void Dispatch(const Record& record, RecordReader& r)
    {
        if (PlayMappingRecord(device_, record, r))
            return;
        switch (record.Type) {
        case META_SAVEDC: device_.SaveDC(); break;
        case META_RESTOREDC: device_.RestoreDC(r.I16(0)); break;
        case META_SETBKMODE: device_.SetBkMode(r.U16(0)); break;
        case META_SETROP2: device_.SetRop2(r.U16(0)); break;
        case META_SETPOLYFILLMODE: device_.SetPolyFillMode(r.U16(0)); break;
        case META_SETSTRETCHBLTMODE: device_.SetStretchMode(r.U16(0)); break;
        case META_SETTEXTALIGN: device_.SetTextAlign(r.U16(0)); break;
        case META_SETBKCOLOR: device_.SetBkColor(static_cast<TColor>(r.U32(0))); break;
        case META_SETTEXTCOLOR: device_.SetTextColor(static_cast<TColor>(r.U32(0))); break;
        case META_MOVETO: device_.MoveTo(r.I16(2), r.I16(0)); break;
        case META_LINETO: device_.LineTo(r.I16(2), r.I16(0)); break;
        case META_EXCLUDECLIPRECT: device_.ExcludeClipRect(r.I16(6), r.I16(4), r.I16(2), r.I16(0)); break;
        case META_INTERSECTCLIPRECT: device_.IntersectClipRect(r.I16(6), r.I16(4), r.I16(2), r.I16(0)); break;
        case META_OFFSETCLIPRGN: device_.OffsetClip(r.I16(2), r.I16(0)); break;
        case META_RECTANGLE: device_.Rectangle(r.I16(6), r.I16(4), r.I16(2), r.I16(0)); break;
        case META_ELLIPSE: device_.Ellipse(r.I16(6), r.I16(4), r.I16(2), r.I16(0)); break;
        case META_ROUNDRECT: device_.RoundRect(r.I16(10), r.I16(8), r.I16(6), r.I16(4), r.I16(2), r.I16(0)); break;
        case META_ARC: Arc(PlaybackDevice::ArcKind::Arc, r); break;
        case META_PIE: Arc(PlaybackDevice::ArcKind::Pie, r); break;
        case META_CHORD: Arc(PlaybackDevice::ArcKind::Chord, r); break;
        case META_SETPIXEL: device_.SetPixel(r.I16(6), r.I16(4), static_cast<TColor>(r.U32(0))); break;
        case META_FLOODFILL: device_.FloodFill(r.I16(6), r.I16(4), static_cast<TColor>(r.U32(0)), 0); break;
        case META_EXTFLOODFILL: device_.FloodFill(r.I16(8), r.I16(6), static_cast<TColor>(r.U32(2)), r.U16(0)); break;
        case META_POLYGON: device_.Polygon(ReadPoints(r, 2, r.U16(0))); break;
        case META_POLYLINE: device_.Polyline(ReadPoints(r, 2, r.U16(0))); break;
        case META_POLYPOLYGON: PolyPolygon(r); break;
        case META_SELECTOBJECT:
            if (const GdiObject* object = objects_.Get(r.U16(0)))
                device_.Select(*object);
            break;
        case META_DELETEOBJECT: objects_.Delete(r.U16(0)); break;
        case META_CREATEPENINDIRECT:
            objects_.Add(LogPen{r.U16(0) & 0x0F, static_cast<double>(r.I16(2)), false, static_cast<TColor>(r.U32(6))});
            break;
        case META_CREATEBRUSHINDIRECT:
            objects_.Add(LogBrush{r.U16(0), static_cast<TColor>(r.U32(2)), r.U16(6), nullptr});
            break;
        case META_CREATEFONTINDIRECT: objects_.Add(ReadFont(r)); break;
        case META_CREATEREGION: objects_.Add(ReadRegion(r)); break;
        case META_DIBCREATEPATTERNBRUSH: PatternBrush(record, r); break;
        case META_CREATEPATTERNBRUSH: objects_.Add(Bitmap16Brush(r)); break;
        case META_CREATEPALETTE: objects_.Add(std::monostate{}); break;
        case META_SELECTCLIPREGION: device_.SelectClipRegion(RegionAt(r.U16(0)), RGN_COPY); break;
        case META_FILLREGION:
            if (const LogRegion* region = RegionAt(r.U16(0)))
                if (const LogBrush* brush = BrushAt(r.U16(2)))
                    device_.FillRegion(*region, *brush);
            break;
        case META_FRAMEREGION:
            if (const LogRegion* region = RegionAt(r.U16(0)))
                if (const LogBrush* brush = BrushAt(r.U16(2)))
                    device_.FrameRegion(*region, *brush, r.I16(6), r.I16(4));
            break;
        case META_INVERTREGION:
            if (const LogRegion* region = RegionAt(r.U16(0)))
                device_.InvertRegion(*region);
            break;
        case META_PAINTREGION:
            if (const LogRegion* region = RegionAt(r.U16(0)))
                device_.PaintRegion(*region);
            break;
        case META_TEXTOUT:
        case META_EXTTEXTOUT: Text(record, r); break;
        case META_PATBLT:
            device_.StretchBits(r.I16(10), r.I16(8), r.I16(6), r.I16(4), nullptr, 0, 0, 0, 0, r.U32(0));
            break;
        case META_STRETCHDIB: StretchDib(r); break;
        case META_DIBSTRETCHBLT: DibStretchBlt(record, r); break;
        case META_DIBBITBLT: DibBitBlt(record, r); break;
        case META_SETDIBTODEV: SetDibToDev(r); break;
        default: break; // a record this player does not know
        }
    }

    void Arc(PlaybackDevice::ArcKind kind, RecordReader& r)
    {
        if (!r.Has(0, 16))
            return;
        device_.ArcShape(kind, r.I16(14), r.I16(12), r.I16(10), r.I16(8), {double(r.I16(6)), double(r.I16(4))},
                         {double(r.I16(2)), double(r.I16(0))});
    }

    void PolyPolygon(RecordReader& r)
    {
        const std::size_t polygons = r.U16(0);
        if (!r.Has(2, polygons * 2))
            return;
        std::size_t at = 2 + polygons * 2;
        std::vector<std::vector<PointF>> shapes;
        for (std::size_t i = 0; i < polygons; ++i) {
            const std::size_t count = r.U16(2 + 2 * i);
            if (!r.Has(at, count * 4))
                return;
            shapes.push_back(ReadPoints(r, at, count));
            at += count * 4;
        }
        device_.PolyPolygon(std::move(shapes));
    }

    void Text(const Record& record, RecordReader& r)
    {
        if (const std::optional<TextRecord> text = ReadTextRecord(record, r, device_.TextCharset()))
            device_.TextOut(text->X, text->Y, text->Options, text->HasRect ? text->Rect : nullptr, text->Text.Text,
                            text->Text.Advances);
    }

    DibPicture Dib(RecordReader& r, std::size_t at)
    {
        if (!r.Has(at, 1))
            return {};
        return ReadDib(r.At(at, r.Size() - at), r.Size() - at, 0, &device_.Meter());
    }

    void StretchDib(RecordReader& r)
    {
        if (!r.Has(0, 22) || r.U16(4) != 0) // palette-index colours are not kept
            return;
        const DibPicture dib = Dib(r, 22);
        if (!dib.Bitmap)
            return;
        const int sh = r.I16(6), sw = r.I16(8), sy = r.I16(10), sx = r.I16(12);
        device_.StretchBits(r.I16(20), r.I16(18), r.I16(16), r.I16(14), dib.Bitmap.get(), sx, DibSourceTop(dib, sy, sh),
                            sw, sh, r.U32(0));
    }

    void DibStretchBlt(const Record& record, RecordReader& r)
    {
        if (!CarriesBitmap(record)) {
            device_.StretchBits(r.I16(20), r.I16(18), r.I16(16), r.I16(14), nullptr, 0, 0, 0, 0, r.U32(0));
            return;
        }
        const DibPicture dib = Dib(r, 20);
        if (!dib.Bitmap)
            return;
        const int sh = r.I16(4), sw = r.I16(6), sy = r.I16(8), sx = r.I16(10);
        device_.StretchBits(r.I16(18), r.I16(16), r.I16(14), r.I16(12), dib.Bitmap.get(), sx, DibSourceTop(dib, sy, sh),
                            sw, sh, r.U32(0));
    }

    void DibBitBlt(const Record& record, RecordReader& r)
    {
        if (!CarriesBitmap(record)) {
            device_.StretchBits(r.I16(16), r.I16(14), r.I16(12), r.I16(10), nullptr, 0, 0, 0, 0, r.U32(0));
            return;
        }
        const DibPicture dib = Dib(r, 16);
        if (!dib.Bitmap)
            return;
        const int sy = r.I16(4), sx = r.I16(6), h = r.I16(8), w = r.I16(10);
        device_.StretchBits(r.I16(14), r.I16(12), w, h, dib.Bitmap.get(), sx, DibSourceTop(dib, sy, h), w, h, r.U32(0));
    }

    void SetDibToDev(RecordReader& r)
    {
        if (!r.Has(0, 18) || r.U16(0) != 0)
            return;
        const DibPicture dib = Dib(r, 18);
        if (!dib.Bitmap)
            return;
        const int sy = r.I16(6), sx = r.I16(8), h = r.I16(10), w = r.I16(12);
        device_.StretchBits(r.I16(16), r.I16(14), w, h, dib.Bitmap.get(), sx, DibSourceTop(dib, sy, h), w, h, SRCCOPY);
    }

    // A pattern brush of a device's bitmap, whose pixels have colours only
    // on the device it was made for, except a monochrome one: that paints
    // its 0 bits in the text colour and its 1 bits in the background colour
    // of the moment it fills. Others fill grey.
    static LogBrush Bitmap16Brush(RecordReader& r)
    {
        // The bitmap's header, a pointer and reserved bytes, then its rows.
        constexpr std::size_t RowsAt = 32;
        const int width = r.I16(2), height = r.I16(4), rowBytes = r.I16(6);
        const bool mono = r.U8(8) == 1 && r.U8(9) == 1;
        const int used = (width + 7) / 8;
        if (!mono || width <= 0 || height <= 0 || rowBytes < used ||
            !r.Has(RowsAt, static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height)))
            return {BS_SOLID, 0x808080, 0, nullptr};
        auto pattern = std::make_shared<TBitmap>(width, height, pf1bit);
        for (int y = 0; y < height; ++y)
            std::memcpy(pattern->ScanLine(y), r.At(RowsAt + static_cast<std::size_t>(y) * rowBytes, used), used);
        pattern->SetMonochrome(true);
        return {BS_PATTERN, 0, 0, std::move(pattern)};
    }

    void PatternBrush(const Record&, RecordReader& r)
    {
        LogBrush brush{BS_DIBPATTERN, 0, 0, nullptr};
        if (r.U16(2) == 0)
            brush.Pattern = device_.KeepPattern(Dib(r, 4).Bitmap);
        if (!brush.Pattern)
            brush = {BS_SOLID, 0x808080, 0, nullptr};
        objects_.Add(brush);
    }

    const Document& document_;
    ObjectTable objects_;
    PlaybackDevice device_;
};

} // namespace

void PlayWmf(const Document& document, TCanvas& canvas, const TRect& dest) { WmfPlayer(document, canvas, dest).Play(); }

} // namespace gfx::metafile
