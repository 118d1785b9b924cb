// Enhanced metafiles: a header record with the picture's frame (hundredths
// of a millimetre) and the reference device it was recorded on, then 32-bit
// records whose offsets count from the record's start.

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/MetafileDevice.h"
#include "platform/graphics/MetafileRecords.h"
#include "platform/rtl/Exceptions.h"

namespace gfx::metafile {

namespace {

constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
// The fixed part of the header that ParseEmf relies on: every field it reads lies below byte 88,
// the last being the reference device's size in millimetres at 84.
constexpr std::size_t kHeaderSize = 88;
// Cap on the larger natural side in 96-dpi pixels. ParseEmf scales both sides by the same factor
// when the cap is passed, so a 32768 x 8192 picture becomes 16384 x 4096.
constexpr double kMaxNaturalSide = 16384;
// Record offsets count from the record's start; the reader starts behind
// the type and size.
constexpr std::size_t kRecordHead = 8;

// Record type numbers as stored in each record's first 32 bits. Dispatch switches on them, and any
// type it does not handle falls to its default case and is skipped.
enum : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_OFFSETCLIPRGN = 26,
    EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ANGLEARC = 41,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_EXTFLOODFILL = 53,
    EMR_LINETO = 54,
    EMR_ARCTO = 55,
    EMR_POLYDRAW = 56,
    EMR_SETARCDIRECTION = 57,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_FILLRGN = 71,
    EMR_FRAMERGN = 72,
    EMR_INVERTRGN = 73,
    EMR_PAINTRGN = 74,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_SETDIBITSTODEVICE = 80,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_POLYDRAW16 = 92,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
    EMR_SMALLTEXTOUT = 108,
    EMR_ALPHABLEND = 114,
    EMR_TRANSPARENTBLT = 116,
    EMR_GRADIENTFILL = 118,
};

// High bit of an object index. When it is set, the remaining bits name a stock object, which goes
// to the device for SELECTOBJECT or to StockBrush for the region records. When it is clear, the
// index is a slot in the player's own table.
constexpr std::uint32_t kStockObject = 0x80000000;

// Every structural failure in ParseEmf ends here, so a malformed file yields an EInvalidGraphic
// exception instead of a partial document.
[[noreturn]] void Refuse() { throw EInvalidGraphic(InvalidMetafileMessage("EMF")); }

// Reads count UTF-16 code units starting at at. It stops early at the first unit the reader does
// not hold, so a short record yields a shorter string, not a failure. Example: D83D DE00 gives
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written as the four bytes F0 9F 98 80.
std::string Utf16ToUtf8(RecordReader& r, std::size_t at, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count && r.Has(at + 2 * i, 2); ++i) {
        char32_t c = r.U16(at + 2 * i);
        // A pair is formed only when the next unit is both within count and present; otherwise the
        // lone high surrogate falls through to the replacement below.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && r.Has(at + 2 * i + 2, 2)) {
            const char32_t low = r.U16(at + 2 * i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                // Skips the low surrogate just consumed.
                ++i;
            }
        }
        // Catches lone high surrogates and stray low ones, which cannot be written as UTF-8, and
        // turns them into U+FFFD.
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        // UTF-8 byte lengths: one byte below 0x80, two below 0x800, three below 0x10000, and four
        // otherwise; a surrogate pair yields at most 0x10FFFF.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A mono brush's bits stand for the text colour (0) and the background colour
// (1) of the moment it fills, whatever colours its record lists. Converting
// its pixels adds their work to the meter first; false, with nothing done,
// once the meter is spent.
bool TakeAsMonochrome(TBitmap& pattern, gfx::WorkMeter& meter)
{
    // A pixel read, matched to black or white and written as a bit.
    constexpr double ConvertPixelWork = 4.5;
    // An already one-bit pattern is only repaletted to black for 0 and white for 1, which drops
    // the colours its record lists, and no work is charged.
    if (pattern.Monochrome()) {
        pattern.SetPalette({0x000000, 0xFFFFFF});
    } else if (!meter.Add(ConvertPixelWork * pattern.Width() * pattern.Height())) {
        return false;
    }
    pattern.SetMonochrome(true);
    return true;
}

} // namespace

// Checks the header and splits the byte buffer into records, then derives the frame, the device
// resolution and a natural size in 96-dpi pixels. The document owns the bytes, and each Record
// keeps the offset and length of its body into them. Any fault in the header or in record framing
// throws through Refuse; record contents are only checked later by the player.
std::shared_ptr<const Document> ParseEmf(std::vector<std::uint8_t> bytes)
{
    auto document = std::make_shared<Document>();
    document->Kind = Format::Emf;
    document->Bytes = std::move(bytes);
    // Taken after the move so the reader points into the document's own storage.
    const std::vector<std::uint8_t>& data = document->Bytes;
    RecordReader file(data.data(), data.size());
    // Type 1 plus the signature at byte 40 identify the file. The 88-byte minimum keeps every
    // header field read below in range.
    if (!file.Has(0, kHeaderSize) || file.U32(0) != EMR_HEADER || file.U32(40) != kSignature)
        Refuse();
    // The header size at 4 and the declared total at 48 must fit the buffer. The total may be
    // smaller than the buffer, in which case trailing bytes are ignored, but it may never be
    // larger, and it may never be smaller than the header.
    const std::uint32_t headerSize = file.U32(4);
    const std::uint32_t total = file.U32(48);
    if (headerSize < kHeaderSize || headerSize > data.size() || total > data.size() || total < headerSize)
        Refuse();

    std::size_t pos = 0;
    // Walks the records from offset 0, so the header itself becomes the first record. The loop
    // stops at EOF, at total, or when fewer than 8 bytes remain. A record that runs past total or
    // the buffer, is shorter than its own 8-byte head, or is not a multiple of 4 rejects the whole
    // file.
    while (file.Has(pos, 8) && pos < total) {
        const std::uint32_t type = file.U32(pos), size = file.U32(pos + 4);
        if (size < 8 || size % 4 != 0 || !file.Has(pos, size) || pos + size > total)
            Refuse();
        // The stored body excludes the 8-byte head, so offsets inside the player are the format's
        // offsets minus kRecordHead. For example, a record at 200 of size 36 stores body 208 with
        // length 28.
        document->Records.push_back({type, pos + kRecordHead, size - kRecordHead});
        // EOF is stored before the break so Play can stop on it; nothing after it is split into
        // records.
        if (type == EMR_EOF)
            break;
        pos += size;
    }

    // The handle count at 52, which Store uses as the limit on slot indices.
    document->ObjectSlots = file.U16(52);
    // The reference device's size in pixels (at 72 and 76) and in millimetres (at 80 and 84). Only
    // when all four are positive do they replace the document's pixels-per-millimetre; for
    // example, 1920 pixels over 508 mm gives about 3.78 px/mm.
    const double devicePixelsX = file.I32(72), devicePixelsY = file.I32(76);
    const double deviceMmX = file.I32(80), deviceMmY = file.I32(84);
    if (devicePixelsX > 0 && devicePixelsY > 0 && deviceMmX > 0 && deviceMmY > 0) {
        document->PixelsPerMmX = devicePixelsX / deviceMmX;
        document->PixelsPerMmY = devicePixelsY / deviceMmY;
    }
    // The frame in hundredths of a millimetre, both edges inside; without a
    // usable one the bounds in device pixels.
    const double left = file.I32(24), top = file.I32(28), right = file.I32(32), bottom = file.I32(36);
    // The frame is converted from hundredths of a millimetre to reference pixels. For example, a
    // width of 21000 at 3.78 px/mm becomes 21000 * 3.78 / 100 = 793.8 pixels.
    double widthMm100 = right - left, heightMm100 = bottom - top;
    if (widthMm100 > 0 && heightMm100 > 0) {
        document->FrameLeft = left * document->PixelsPerMmX / 100;
        document->FrameTop = top * document->PixelsPerMmY / 100;
        document->FrameWidth = widthMm100 * document->PixelsPerMmX / 100;
        document->FrameHeight = heightMm100 * document->PixelsPerMmY / 100;
    } else {
        // Falls back to the header bounds at 8 to 20, which are in device pixels with both edges
        // inclusive, hence the +1. They are converted back to hundredths of a millimetre so both
        // branches feed the same size formula. Inverted bounds reject the file.
        const double bl = file.I32(8), bt = file.I32(12), br = file.I32(16), bb = file.I32(20);
        if (br < bl || bb < bt)
            Refuse();
        document->FrameLeft = bl;
        document->FrameTop = bt;
        document->FrameWidth = br - bl + 1;
        document->FrameHeight = bb - bt + 1;
        widthMm100 = document->FrameWidth * 100 / document->PixelsPerMmX;
        heightMm100 = document->FrameHeight * 100 / document->PixelsPerMmY;
    }
    // Natural size at 96 dpi, using 2540 hundredths of a millimetre per inch: 21000 becomes 21000
    // * 96 / 2540, about 793.7 pixels.
    double width = widthMm100 * 96 / 2540, height = heightMm100 * 96 / 2540;
    // Rejects an infinite or NaN size, which the density division in the fallback branch or very
    // large fields can produce.
    if (!std::isfinite(width) || !std::isfinite(height))
        Refuse();
    // Only ever shrinks. A larger side of 32768 gives a scale of 0.5 on both sides, keeping the
    // aspect ratio, while smaller pictures keep a scale of 1.
    const double scale = std::min(1.0, kMaxNaturalSide / std::max(width, height));
    // Rounded, and never below 1, so a tiny frame still has a drawable size.
    document->Width = std::max(1, static_cast<int>(std::lround(width * scale)));
    document->Height = std::max(1, static_cast<int>(std::lround(height * scale)));
    return document;
}

namespace {

// Replays a parsed document's records onto a canvas through a PlaybackDevice, which carries all
// drawing state. The player only decodes record bodies and keeps the table of created pens,
// brushes and fonts that SELECTOBJECT and the region records look up. One player serves one Play
// call.
class EmfPlayer {
public:
    // The device is built from the document's frame mapped onto dest. Members initialise in
    // declaration order, so document_ is set before device_.
    EmfPlayer(const Document& document, TCanvas& canvas, const TRect& dest)
        : document_(document), device_(canvas, dest, SpaceOf(document, dest))
    { }

    void Play()
    {
        // A drawing that has spent its work budget ends with what it drew.
        for (const Record& record : document_.Records) {
            // EOF ends playback; ParseEmf stores it last anyway. NextRecord is asked before each
            // record is decoded.
            if (record.Type == EMR_EOF || !device_.NextRecord())
                break;
            // Reads relative to this record's body, so every offset below is the format's offset
            // minus the 8-byte head.
            RecordReader r(document_, record);
            Dispatch(record, r);
        }
    }

private:
    // The frame in reference-device pixels maps onto the destination.
    static DeviceSpace SpaceOf(const Document& document, const TRect& dest)
    {
        DeviceSpace space;
        // BoxOnto returns a default Xform when the frame cannot be inverted, for example when it
        // has zero width.
        space.ToOutput = BoxOnto(document.FrameLeft, document.FrameTop, document.FrameLeft + document.FrameWidth,
                                 document.FrameTop + document.FrameHeight, dest);
        // Seeds the initial page mapping, where SetMapMode turns these densities into the viewport
        // extent of the metric and English modes.
        space.Initial.PixelsPerMmX = document.PixelsPerMmX;
        space.Initial.PixelsPerMmY = document.PixelsPerMmY;
        return space;
    }

    static PointF PointL(RecordReader& r, std::size_t at) { return {double(r.I32(at)), double(r.I32(at + 4))}; }
    // Six 32-bit floats in the order M11, M12, M21, M22, Dx, Dy, 24 bytes in all, which is what
    // the callers' Has checks cover.
    static Xform ReadXform(RecordReader& r, std::size_t at)
    {
        return {r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
    }

    // count points of 8 (32-bit) or 4 (16-bit) bytes at `at`; none when the
    // record is shorter than the count says.
    static std::vector<PointF> Points(RecordReader& r, std::size_t at, std::size_t count, bool small)
    {
        // count > Size / step keeps count * step from overflowing before Has is asked. A 40-byte
        // body, for example, allows at most 5 points of the 32-bit kind.
        const std::size_t step = small ? 4 : 8;
        std::vector<PointF> points;
        if (count > r.Size() / step || !r.Has(at, count * step))
            return points;
        points.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t p = at + i * step;
            points.push_back(small ? PointF{double(r.I16(p)), double(r.I16(p + 2))}
                                   : PointF{double(r.I32(p)), double(r.I32(p + 4))});
        }
        return points;
    }

    // The polygons of a poly-poly record: counts, then all points.
    static std::vector<std::vector<PointF>> PolyPoints(RecordReader& r, bool small)
    {
        // After the 16-byte bounds come the polygon count at 16 and the total point count at 20.
        // One 32-bit count per polygon follows from 24, then all the points packed back to back.
        const std::size_t polys = r.U32(16), total = r.U32(20);
        std::vector<std::vector<PointF>> shapes;
        if (polys > r.Size() / 4 || !r.Has(24, polys * 4))
            return shapes;
        std::size_t at = 24 + polys * 4, used = 0;
        for (std::size_t i = 0; i < polys; ++i) {
            const std::size_t count = r.U32(24 + 4 * i);
            // The running sum must not pass the declared total. A polygon that is short of its
            // points empties the whole result, so nothing is drawn at all; counts 3 and 4 with a
            // total of 6 fail at the second polygon.
            used += count;
            if (used > total)
                return {};
            std::vector<PointF> points = Points(r, at, count, small);
            if (points.size() != count)
                return {};
            shapes.push_back(std::move(points));
            // The next polygon's points follow directly; 3 points of the 16-bit kind advance 12
            // bytes.
            at += count * (small ? 4 : 8);
        }
        return shapes;
    }

    // Region data: a 32-byte header with the rectangle count, then the rectangles.
    static LogRegion Region(RecordReader& r, std::size_t at, std::size_t size)
    {
        // Flagged before any check, so even the empty region returned on short data carries it.
        LogRegion region;
        region.DeviceUnits = true;
        if (size < 32 || !r.Has(at, size))
            return region;
        // The rectangle count at 8 of the region header is capped by what size can hold. A size of
        // 64 leaves room for (64 - 32) / 16 = 2 rectangles, even if the header claims more.
        const std::size_t count = std::min<std::size_t>(r.U32(at + 8), (size - 32) / 16);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t p = at + 32 + 16 * i;
            region.Rects.push_back({r.I32(p), r.I32(p + 4), r.I32(p + 8), r.I32(p + 12)});
        }
        return region;
    }

    // A bitmap given by offsets of its header and its bits in the record.
    DibPicture Dib(RecordReader& r, std::size_t offBmiField)
    {
        // Four fields starting at offBmiField: header offset, header size, bits offset and bits
        // size, with both offsets counted from the record's start.
        const std::uint32_t offBmi = r.U32(offBmiField), cbBmi = r.U32(offBmiField + 4);
        const std::uint32_t offBits = r.U32(offBmiField + 8), cbBits = r.U32(offBmiField + 12);
        // An empty header, or an offset pointing into the 8-byte head, gives an empty picture;
        // every caller tests Bitmap before drawing.
        if (cbBmi == 0 || offBmi < kRecordHead || offBits < kRecordHead)
            return {};
        const std::size_t bmi = offBmi - kRecordHead, bits = offBits - kRecordHead;
        if (!r.Has(bmi, cbBmi) || !r.Has(bits, cbBits))
            return {};
        // Header and bits side by side, as the decoder takes them.
        std::vector<std::uint8_t> block(r.At(bmi, cbBmi), r.At(bmi, cbBmi) + cbBmi);
        block.insert(block.end(), r.At(bits, cbBits), r.At(bits, cbBits) + cbBits);
        // ReadDib is told the header length so it can find the bits, and it is charged against the
        // same work meter as the drawing.
        return ReadDib(block.data(), block.size(), cbBmi, &device_.Meter());
    }

    // The table holds the slots up to the highest one stored: the header's
    // count (up to 65,535) is only the limit, and most files use a few.
    const GdiObject* Object(std::uint32_t index) const { return index < objects_.size() ? &objects_[index] : nullptr; }
    // Indices at or past the header's handle count are ignored. Storing an empty object past the
    // table's end does nothing, so deletes never grow the table. Any other object grows the table
    // to index + 1 with empty slots in between, so a first pen at index 5 makes a table of 6.
    void Store(std::uint32_t index, GdiObject object)
    {
        if (index >= static_cast<std::uint32_t>(document_.ObjectSlots))
            return;
        if (index >= objects_.size()) {
            if (std::holds_alternative<std::monostate>(object))
                return;
            objects_.resize(index + 1);
        }
        objects_[index] = std::move(object);
    }

    // Maps one record type to its device call, reading fields at the format's offsets minus 8.
    // Records with variable-length parts go through the helpers below, which check sizes and skip
    // a malformed record without drawing.
    void Dispatch(const Record& record, RecordReader& r)
    {
        using Arc = PlaybackDevice::ArcKind;
        switch (record.Type) {
        case EMR_SETWINDOWEXTEX: device_.SetWindowExt(r.I32(0), r.I32(4)); break;
        case EMR_SETWINDOWORGEX: device_.SetWindowOrg(r.I32(0), r.I32(4)); break;
        case EMR_SETVIEWPORTEXTEX: device_.SetViewportExt(r.I32(0), r.I32(4)); break;
        case EMR_SETVIEWPORTORGEX: device_.SetViewportOrg(r.I32(0), r.I32(4)); break;
        case EMR_SCALEVIEWPORTEXTEX: device_.ScaleViewportExt(r.I32(0), r.I32(4), r.I32(8), r.I32(12)); break;
        case EMR_SCALEWINDOWEXTEX: device_.ScaleWindowExt(r.I32(0), r.I32(4), r.I32(8), r.I32(12)); break;
        case EMR_SETMAPMODE: device_.SetMapMode(r.I32(0)); break;
        case EMR_SETBKMODE: device_.SetBkMode(r.I32(0)); break;
        case EMR_SETPOLYFILLMODE: device_.SetPolyFillMode(r.I32(0)); break;
        case EMR_SETROP2: device_.SetRop2(r.I32(0)); break;
        case EMR_SETSTRETCHBLTMODE: device_.SetStretchMode(r.I32(0)); break;
        case EMR_SETTEXTALIGN: device_.SetTextAlign(r.U32(0)); break;
        case EMR_SETTEXTCOLOR: device_.SetTextColor(static_cast<TColor>(r.U32(0))); break;
        case EMR_SETBKCOLOR: device_.SetBkColor(static_cast<TColor>(r.U32(0))); break;
        case EMR_SETARCDIRECTION: device_.SetArcDirection(r.I32(0)); break;
        case EMR_SAVEDC: device_.SaveDC(); break;
        case EMR_RESTOREDC: device_.RestoreDC(r.I32(0)); break;
        // SETWORLDTRANSFORM needs the 24-byte matrix. MODIFYWORLDTRANSFORM also needs its mode at
        // 24, hence 28 bytes.
        case EMR_SETWORLDTRANSFORM:
            if (r.Has(0, 24))
                device_.SetWorldTransform(ReadXform(r, 0));
            break;
        case EMR_MODIFYWORLDTRANSFORM:
            if (r.Has(0, 28))
                device_.ModifyWorldTransform(ReadXform(r, 0), r.I32(24));
            break;
        case EMR_OFFSETCLIPRGN: device_.OffsetClip(r.I32(0), r.I32(4)); break;
        case EMR_EXCLUDECLIPRECT: device_.ExcludeClipRect(r.I32(0), r.I32(4), r.I32(8), r.I32(12)); break;
        case EMR_INTERSECTCLIPRECT: device_.IntersectClipRect(r.I32(0), r.I32(4), r.I32(8), r.I32(12)); break;
        // A region size of 0 means no region, which is passed as null together with the mode.
        // Otherwise the region data starts at 8, after the size and the mode.
        case EMR_EXTSELECTCLIPRGN: {
            const std::uint32_t size = r.U32(0);
            const int mode = r.I32(4);
            if (size == 0) {
                device_.SelectClipRegion(nullptr, mode);
            } else {
                const LogRegion region = Region(r, 8, size);
                device_.SelectClipRegion(&region, mode);
            }
            break;
        }
        case EMR_SELECTOBJECT: {
            const std::uint32_t index = r.U32(0);
            // A stock index goes straight to the device. An own index past the table is ignored;
            // otherwise its slot, which may be empty after a delete, goes to Select.
            if (index & kStockObject)
                device_.SelectStock(static_cast<int>(index & ~kStockObject));
            else if (const GdiObject* object = Object(index))
                device_.Select(*object);
            break;
        }
        // Deleting stores an empty slot; Store keeps this from growing the table.
        case EMR_DELETEOBJECT: Store(r.U32(0), std::monostate{}); break;
        case EMR_CREATEPEN:
            // Index at 0, the low four bits of the style at 4, the width as the x of the point at
            // 8, and the colour at 16; the point's y at 12 is not read.
            if (r.Has(0, 20))
                Store(
                    r.U32(0),
                    LogPen{static_cast<int>(r.U32(4) & 0x0F), double(r.I32(8)), false, static_cast<TColor>(r.U32(16))});
            break;
        case EMR_EXTCREATEPEN: ExtCreatePen(r); break;
        case EMR_CREATEBRUSHINDIRECT:
            // Style at 4, colour at 8 and the field at 12, with no pattern bitmap.
            if (r.Has(0, 16))
                Store(r.U32(0),
                      LogBrush{static_cast<int>(r.U32(4)), static_cast<TColor>(r.U32(8)), static_cast<int>(r.U32(12)),
                               nullptr});
            break;
        // Both pattern brushes read their bitmap through Dib at 8. A DIB pattern brush is decoded
        // only when the field at 4 is 0, while a mono brush always is and is then reduced to one
        // bit. If KeepPattern returns nothing, the brush becomes solid grey 0x808080, so the slot
        // still holds a usable brush.
        case EMR_CREATEDIBPATTERNBRUSHPT:
        case EMR_CREATEMONOBRUSH: {
            const bool mono = record.Type == EMR_CREATEMONOBRUSH;
            LogBrush brush{BS_DIBPATTERN, 0, 0, nullptr};
            if (r.U32(4) == 0 || mono)
                brush.Pattern = Dib(r, 8).Bitmap;
            if (brush.Pattern && mono && !TakeAsMonochrome(*brush.Pattern, device_.Meter()))
                brush.Pattern.reset();
            brush.Pattern = device_.KeepPattern(std::move(brush.Pattern));
            if (!brush.Pattern)
                brush = {BS_SOLID, 0x808080, 0, nullptr};
            Store(r.U32(0), brush);
            break;
        }
        case EMR_EXTCREATEFONTINDIRECTW: CreateFont(r); break;
        case EMR_MOVETOEX: device_.MoveTo(r.I32(0), r.I32(4)); break;
        case EMR_LINETO: device_.LineTo(r.I32(0), r.I32(4)); break;
        case EMR_SETPIXELV: device_.SetPixel(r.I32(0), r.I32(4), static_cast<TColor>(r.U32(8))); break;
        case EMR_EXTFLOODFILL:
            device_.FloodFill(r.I32(0), r.I32(4), static_cast<TColor>(r.U32(8)), static_cast<int>(r.U32(12)));
            break;
        case EMR_RECTANGLE: device_.Rectangle(r.I32(0), r.I32(4), r.I32(8), r.I32(12)); break;
        case EMR_ELLIPSE: device_.Ellipse(r.I32(0), r.I32(4), r.I32(8), r.I32(12)); break;
        case EMR_ROUNDRECT: device_.RoundRect(r.I32(0), r.I32(4), r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
        case EMR_ARC: ArcRecord(Arc::Arc, r); break;
        case EMR_ARCTO: ArcRecord(Arc::ArcTo, r); break;
        case EMR_CHORD: ArcRecord(Arc::Chord, r); break;
        case EMR_PIE: ArcRecord(Arc::Pie, r); break;
        // Centre point at 0, radius at 8, and two float angles at 12 and 16.
        case EMR_ANGLEARC:
            if (r.Has(0, 20))
                device_.AngleArc(PointL(r, 0), r.U32(8), r.F32(12), r.F32(16));
            break;
        case EMR_POLYGON:
        // The poly records keep bounds in the first 16 bytes, the count at 16 and the points from
        // 20, with 16-bit coordinates in the 16 variants. A short record yields an empty point
        // list, and that is what the device receives.
        case EMR_POLYGON16: device_.Polygon(Points(r, 20, r.U32(16), record.Type == EMR_POLYGON16)); break;
        case EMR_POLYLINE:
        case EMR_POLYLINE16: device_.Polyline(Points(r, 20, r.U32(16), record.Type == EMR_POLYLINE16)); break;
        case EMR_POLYLINETO:
        case EMR_POLYLINETO16: device_.PolylineTo(Points(r, 20, r.U32(16), record.Type == EMR_POLYLINETO16)); break;
        case EMR_POLYBEZIER:
        case EMR_POLYBEZIER16:
            device_.PolyBezier(Points(r, 20, r.U32(16), record.Type == EMR_POLYBEZIER16), false);
            break;
        case EMR_POLYBEZIERTO:
        case EMR_POLYBEZIERTO16:
            device_.PolyBezier(Points(r, 20, r.U32(16), record.Type == EMR_POLYBEZIERTO16), true);
            break;
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYGON16: device_.PolyPolygon(PolyPoints(r, record.Type == EMR_POLYPOLYGON16)); break;
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYLINE16: device_.PolyPolyline(PolyPoints(r, record.Type == EMR_POLYPOLYLINE16)); break;
        case EMR_POLYDRAW:
        case EMR_POLYDRAW16: PolyDraw(r, record.Type == EMR_POLYDRAW16); break;
        case EMR_BEGINPATH: device_.BeginPath(); break;
        case EMR_ENDPATH: device_.EndPath(); break;
        case EMR_CLOSEFIGURE: device_.CloseFigure(); break;
        case EMR_ABORTPATH: device_.AbortPath(); break;
        case EMR_FILLPATH: device_.FillPath(); break;
        case EMR_STROKEPATH: device_.StrokePath(); break;
        case EMR_STROKEANDFILLPATH: device_.StrokeAndFillPath(); break;
        case EMR_SELECTCLIPPATH: device_.SelectClipPath(r.I32(0)); break;
        // FILLRGN keeps its region after the bounds, the size and the brush, at 24. FRAMERGN adds
        // a width and a height, so its data starts at 32.
        case EMR_FILLRGN: RegionRecord(r, 24); break;
        case EMR_FRAMERGN: RegionRecord(r, 32); break;
        // Region size at 16 and data at 20, with no brush.
        case EMR_INVERTRGN: device_.InvertRegion(Region(r, 20, r.U32(16))); break;
        case EMR_PAINTRGN: device_.PaintRegion(Region(r, 20, r.U32(16))); break;
        case EMR_EXTTEXTOUTW:
        case EMR_EXTTEXTOUTA: ExtTextOut(r, record.Type == EMR_EXTTEXTOUTW); break;
        case EMR_SMALLTEXTOUT: SmallTextOut(r); break;
        case EMR_BITBLT: BitBlt(r, false); break;
        case EMR_STRETCHBLT: BitBlt(r, true); break;
        case EMR_ALPHABLEND: BitBlt(r, true, true); break;
        case EMR_TRANSPARENTBLT: TransparentBlt(r); break;
        case EMR_STRETCHDIBITS: StretchDibits(r); break;
        case EMR_SETDIBITSTODEVICE: SetDibitsToDevice(r); break;
        case EMR_GRADIENTFILL: GradientFill(r); break;
        default: break; // a record this player does not know
        }
    }

    // Needs 40 bytes: the index at 0, then the style, width, brush style and colour at 20, 24, 28
    // and 32.
    void ExtCreatePen(RecordReader& r)
    {
        if (!r.Has(0, 40))
            return;
        const std::uint32_t style = r.U32(20);
        LogPen pen;
        // Only the low four bits of the style are kept as the line style.
        pen.Style = static_cast<int>(style & 0x0F);
        pen.Width = r.U32(24);
        // A cosmetic pen is one pixel wide whatever the mapping; a file that
        // calls a wider pen cosmetic means the width it gives, which then
        // scales with the drawing as any other.
        pen.Cosmetic = (style & 0x000F0000) == 0 && pen.Width <= 1;
        pen.Color = static_cast<TColor>(r.U32(32));
        // A pen whose brush style is BS_NULL draws nothing, whatever its line style.
        if (r.U32(28) == BS_NULL)
            pen.Style = PS_NULL;
        Store(r.U32(0), pen);
    }

    // Needs 96 bytes: the index plus a fixed font description. The fields at 8 and 16 and the
    // bytes 28 to 30 are not read.
    void CreateFont(RecordReader& r)
    {
        if (!r.Has(0, 96))
            return;
        LogFont font;
        font.Height = r.I32(4);
        font.Escapement = r.I32(12);
        font.Weight = r.I32(20);
        font.Italic = r.U8(24) != 0;
        font.Underline = r.U8(25) != 0;
        font.StrikeOut = r.U8(26) != 0;
        font.Charset = r.U8(27);
        // Pitch lies in the low two bits of the byte at 31, and only the value 1 counts as fixed.
        font.FixedPitch = (r.U8(31) & 3) == 1;
        std::size_t length = 0;
        // The face name is at most 32 UTF-16 units from offset 32, ending at the first zero; a
        // name that fills all 32 units is taken whole. 32 + 64 = 96 bytes, all covered by the Has
        // check.
        while (length < 32 && r.U16(32 + 2 * length) != 0)
            ++length;
        font.Face = Utf16ToUtf8(r, 32, length);
        Store(r.U32(0), font);
    }

    void ArcRecord(PlaybackDevice::ArcKind kind, RecordReader& r)
    {
        // A bounding box at 0 to 12, then the start and end points at 16 and 24, so 32 bytes are
        // needed.
        if (r.Has(0, 32))
            device_.ArcShape(kind, r.I32(0), r.I32(4), r.I32(8), r.I32(12), PointL(r, 16), PointL(r, 24));
    }

    void PolyDraw(RecordReader& r, bool small)
    {
        // The points sit as in the poly records, followed by one type byte per point, and both
        // parts must be complete. Three 32-bit points put the types at 20 + 24 = 44.
        const std::size_t count = r.U32(16);
        const std::vector<PointF> points = Points(r, 20, count, small);
        const std::size_t typesAt = 20 + count * (small ? 4 : 8);
        if (points.size() != count || !r.Has(typesAt, count))
            return;
        const std::uint8_t* types = r.At(typesAt, count);
        device_.PolyDraw(points, std::vector<std::uint8_t>(types, types + count));
    }

    // FILLRGN and FRAMERGN: the region data lies behind the brush (and the
    // frame's width and height).
    void RegionRecord(RecordReader& r, std::size_t dataAt)
    {
        // Region size at 16 and brush index at 20.
        const LogRegion region = Region(r, dataAt, r.U32(16));
        const std::uint32_t index = r.U32(20);
        std::optional<LogBrush> brush;
        // A stock brush, or an own slot holding a brush. A slot holding a pen, a font or nothing
        // skips the record.
        if (index & kStockObject) {
            brush = StockBrush(static_cast<int>(index & ~kStockObject));
        } else if (const GdiObject* object = Object(index)) {
            if (const auto* own = std::get_if<LogBrush>(object))
                brush = *own;
        }
        if (!brush)
            return;
        // dataAt tells the two record kinds apart, since only FRAMERGN passes 32; its frame width
        // and height are at 24 and 28.
        if (dataAt == 32)
            device_.FrameRegion(region, *brush, r.I32(24), r.I32(28));
        else
            device_.FillRegion(region, *brush);
    }

    void ExtTextOut(RecordReader& r, bool wide)
    {
        // Needs 68 bytes: the reference at 28, the count at 36, the string offset at 40, the
        // options at 44, the clip rectangle at 48 to 60 and the advances offset at 64, with
        // offsets counted from the record start.
        if (!r.Has(0, 68))
            return;
        const PointF reference = PointL(r, 28);
        const std::size_t count = r.U32(36);
        const std::uint32_t offString = r.U32(40), offDx = r.U32(64);
        const unsigned options = r.U32(44);
        // count > Size keeps count * 2 from overflowing before Has. The whole string must be
        // present, or nothing is drawn.
        if (count > r.Size() || offString < kRecordHead || !r.Has(offString - kRecordHead, count * (wide ? 2 : 1)))
            return;
        const std::size_t at = offString - kRecordHead;
        std::vector<double> advances;
        // Advances are used only when the whole array of count entries is present; otherwise the
        // list stays empty.
        if (offDx >= kRecordHead && r.Has(offDx - kRecordHead, count * 4))
            for (std::size_t i = 0; i < count; ++i)
                advances.push_back(r.I32(offDx - kRecordHead + 4 * i));
        // Wide text goes straight to UTF-8 and keeps one advance per stored code unit. Narrow text
        // is decoded through the charset of the device's current font, which also returns the
        // advances.
        const RecordText text = wide ? RecordText{Utf16ToUtf8(r, at, count), std::move(advances)}
                                     : DecodeRecordText(r.At(at, count), count, device_.TextCharset(), advances);
        const double rect[4] = {double(r.I32(48)), double(r.I32(52)), double(r.I32(56)), double(r.I32(60))};
        // An empty or inverted rectangle counts as none, and a null pointer is passed.
        const bool hasRect = rect[2] > rect[0] && rect[3] > rect[1];
        device_.TextOut(reference.X, reference.Y, options, hasRect ? rect : nullptr, text.Text, text.Advances);
    }

    void SmallTextOut(RecordReader& r)
    {
        // Reference point at 0, count at 8 and options at 12. A rectangle follows at 28 unless
        // kNoRect is set, then come the characters: one byte each with kSmallChars, two otherwise.
        // With a rectangle and 5 one-byte characters, the text is 5 bytes at 44.
        constexpr unsigned kNoRect = 0x100, kSmallChars = 0x200;
        const std::size_t count = r.U32(8);
        const unsigned options = r.U32(12);
        std::size_t at = 28;
        double rect[4] = {};
        const bool hasRect = !(options & kNoRect);
        if (hasRect) {
            for (int i = 0; i < 4; ++i)
                rect[i] = r.I32(28 + 4 * i);
            at += 16;
        }
        const bool small = (options & kSmallChars) != 0;
        if (count > r.Size() || !r.Has(at, count * (small ? 1 : 2)))
            return;
        const std::string text = small ? DecodeRecordText(r.At(at, count), count, device_.TextCharset()).Text
                                       : Utf16ToUtf8(r, at, count);
        // The options go through unchanged, including both layout flags, and no advances are
        // given.
        device_.TextOut(r.I32(0), r.I32(4), options, hasRect ? rect : nullptr, text, {});
    }

    // BITBLT, STRETCHBLT and ALPHABLEND share their layout: a destination,
    // a raster operation (the blend for ALPHABLEND), the source origin and
    // transform, the bitmap, and (stretching) the source size.
    void BitBlt(RecordReader& r, bool stretch, bool blend = false)
    {
        // 100 bytes when the source size is present, 92 when it is not.
        if (!r.Has(0, stretch ? 100 : 92))
            return;
        const double x = r.I32(16), y = r.I32(20), w = r.I32(24), h = r.I32(28);
        const std::uint32_t rop = blend ? SRCCOPY : r.U32(32);
        const int sx = r.I32(36), sy = r.I32(40);
        // Without stretching, the source size is the destination size.
        const int sw = stretch ? r.I32(92) : static_cast<int>(w), sh = stretch ? r.I32(96) : static_cast<int>(h);
        if (r.U32(80) == 0) { // no source: the brush and destination alone
            device_.StretchBits(x, y, w, h, nullptr, 0, 0, 0, 0, rop);
            return;
        }
        if (r.U32(72) != 0)
            return;
        // The bitmap's offset and size fields start at 76.
        const DibPicture dib = Dib(r, 76);
        if (dib.Bitmap)
            device_.StretchBits(x, y, w, h, dib.Bitmap.get(), sx, sy, sw, sh, rop);
    }

    // Same layout as STRETCHBLT, with the transparent colour at 32 where the raster operation
    // would be, and the source size at 92 and 96.
    void TransparentBlt(RecordReader& r)
    {
        if (!r.Has(0, 100) || r.U32(72) != 0)
            return;
        const DibPicture dib = Dib(r, 76);
        if (dib.Bitmap)
            device_.TransparentBits(r.I32(16), r.I32(20), r.I32(24), r.I32(28), *dib.Bitmap, r.I32(36), r.I32(40),
                                    r.I32(92), r.I32(96), static_cast<TColor>(r.U32(32)));
    }

    // Destination origin at 16 and 20, with its size at 64 and 68. The source rectangle is at 24
    // to 36, the bitmap fields at 40 and the raster operation at 60.
    void StretchDibits(RecordReader& r)
    {
        if (!r.Has(0, 72) || r.U32(56) != 0)
            return;
        const DibPicture dib = Dib(r, 40);
        if (!dib.Bitmap)
            return;
        const int sx = r.I32(24), sy = r.I32(28), sw = r.I32(32), sh = r.I32(36);
        device_.StretchBits(r.I32(16), r.I32(20), r.I32(64), r.I32(68), dib.Bitmap.get(), sx, DibSourceTop(dib, sy, sh),
                            sw, sh, r.U32(60));
    }

    // Draws without scaling: the width and height at 32 and 36 serve as both source and
    // destination size, always with SRCCOPY.
    void SetDibitsToDevice(RecordReader& r)
    {
        if (!r.Has(0, 68) || r.U32(56) != 0)
            return;
        const DibPicture dib = Dib(r, 40);
        if (!dib.Bitmap)
            return;
        const int sx = r.I32(24), sy = r.I32(28), w = r.I32(32), h = r.I32(36);
        device_.StretchBits(r.I32(16), r.I32(20), w, h, dib.Bitmap.get(), sx, DibSourceTop(dib, sy, h), w, h, SRCCOPY);
    }

    // Shaded rectangles between pairs of vertices (each with 16-bit colour
    // channels); the triangle form is passed over.
    void GradientFill(RecordReader& r)
    {
        // Vertex count at 16, rectangle count at 20 and mode at 24; only modes 0 and 1 pass, and
        // mode 1 goes to the device as true. 16-byte vertices, then 8-byte index pairs, start at
        // 28. The divisions keep vertices * 16 + shapes * 8 from overflowing before Has.
        const std::size_t vertices = r.U32(16), shapes = r.U32(20);
        const std::uint32_t mode = r.U32(24);
        constexpr std::size_t kVertex = 16, kRect = 8;
        if (mode > 1 || vertices > r.Size() / kVertex || shapes > r.Size() / kRect ||
            !r.Has(28, vertices * kVertex + shapes * kRect))
            return;
        auto vertex = [&](std::uint32_t index, PointF& point, TColor& color) {
            // An index outside the vertex list skips that rectangle alone.
            if (index >= vertices)
                return false;
            const std::size_t at = 28 + index * kVertex;
            point = PointL(r, at);
            // Keeps the high byte of each 16-bit channel at 8, 10 and 12 and places them in bytes
            // 0, 1 and 2. Channels 0xFF00, 0x8000 and 0x0000 give 0x0080FF.
            color = static_cast<TColor>((r.U16(at + 8) >> 8) | ((r.U16(at + 10) >> 8) << 8) |
                                        ((r.U16(at + 12) >> 8) << 16));
            return true;
        };
        for (std::size_t i = 0; i < shapes; ++i) {
            const std::size_t at = 28 + vertices * kVertex + i * kRect;
            PointF a, b;
            TColor ca = 0, cb = 0;
            if (vertex(r.U32(at), a, ca) && vertex(r.U32(at + 4), b, cb))
                device_.GradientRect(a, b, ca, cb, mode == 1);
        }
    }

    // Bodies are read from this document's bytes, so it must outlive the player.
    const Document& document_;
    // Indexed by the file's slot numbers and grown only by Store.
    std::vector<GdiObject> objects_;
    // Declared last, so it is built after document_.
    PlaybackDevice device_;
};

} // namespace

// A fresh player for each call, so no object table or drawing state carries over between calls.
void PlayEmf(const Document& document, TCanvas& canvas, const TRect& dest) { EmfPlayer(document, canvas, dest).Play(); }

} // namespace gfx::metafile
