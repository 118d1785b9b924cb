/*
 * Gives image readers a common base, TFormatGraphic, which is a TBitmap with shared loading steps:
 * size checks before any pixels are allocated, progress reported row by row, and reads that throw
 * on short data. Also keeps TFileFormatList, a registry from extensions to graphic classes that it
 * mirrors into TPicture. Each extension record points at a shared class record whose Count is the
 * number of extensions using it; when Count reaches zero, the class is unregistered from TPicture
 * and its record is freed. The list also builds file-dialog filter strings and finds a class by
 * extension or by probing each reader's CanLoad on a stream.
 */
#include "imageformats/FormatGraphic.h"

#include <algorithm>
#include <cctype>

#include "imageformats/GraphicStrings.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"

using namespace GraphicStrings;

IMPLEMENT_CLASS(TFormatGraphic)

TFileFormatList* FileFormatList = nullptr;

// ---- TFormatGraphic --------------------------------------------------------

bool TFormatGraphicMeta::CanLoad(TStream&) const { return false; }

// A file that cannot be opened (EFOpenError) gives false instead of an exception; other exceptions
// pass through. The stream lives in a unique_ptr so it can be built inside the try and used after
// it.
bool TFormatGraphicMeta::CanLoad(const std::string& fileName) const
{
    std::unique_ptr<TFileStream> stream;
    try {
        stream = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
    } catch (const EFOpenError&) {
        return false;
    }
    return CanLoad(*stream);
}

TFormatGraphic::TFormatGraphic() : FConverter(std::make_unique<TColorManager>()) { }

TFormatGraphic::~TFormatGraphic() = default;

// The base reads nothing: it resets the properties to their defaults and reports failure, so a
// format that can read properties overrides this.
bool TFormatGraphic::ReadImageProperties(TStream&, int)
{
    FProperties = TImageProperties{};
    return false;
}

// Properties are copied only from another TFormatGraphic; the pixels always come from
// TBitmap::Assign.
void TFormatGraphic::Assign(const TPersistent* source)
{
    if (const auto* graphic = dynamic_cast<const TFormatGraphic*>(source))
        FProperties = graphic->FProperties;
    TBitmap::Assign(source);
}

void TFormatGraphic::LoadFromResourceName(HMODULE instance, const std::string& name)
{
    TResourceStream stream(instance, name, RT_RCDATA);
    LoadFromStream(stream);
}

void TFormatGraphic::LoadFromResourceID(HMODULE instance, int id)
{
    // The number becomes the decimal resource name, so id 7 is looked up as "7".
    LoadFromResourceName(instance, std::to_string(id));
}

// Empties the bitmap and keeps a pointer to the stream and its start, so the stream must outlive
// the load.
void TFormatGraphic::BeginLoad(TStream& stream)
{
    SetSize(0, 0);
    FSource = &stream;
    FStartPosition = stream.Position();
}

void TFormatGraphic::SetupBitmap(std::uint32_t width, std::uint32_t height, TPixelFormat format,
                                 const std::string& formatName, rtl::TClearing clearing)
{
    // pf15bit rows take 16 bits a pixel; any format not listed is refused before a size is set.
    int bits = 32;
    switch (format) {
    case pf1bit: bits = 1; break;
    case pf4bit: bits = 4; break;
    case pf8bit: bits = 8; break;
    case pf15bit:
    case pf16bit: bits = 16; break;
    case pf24bit: bits = 24; break;
    case pf32bit: bits = 32; break;
    default: RaiseError(rrPixelFormat, gesInvalidColorFormat, formatName);
    }
    // Rows are rounded up to whole 32-bit words: width 10 at 24 bits gives (240 + 31) / 32 * 4 =
    // 32 bytes. The 64-bit math keeps widths up to 0x7FFFFFFF at 32 bits from overflowing.
    const std::int64_t rowBytes = (std::int64_t{width} * bits + 31) / 32 * 4;
    // Refuses zero sizes, sizes past int, and pixel totals above MaxPixelBytes, all before
    // anything is allocated.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF || rowBytes * height > MaxPixelBytes)
        RaiseError(rrPictureSize, gesInvalidImage, formatName);
    SetPixelFormat(format);
    if (clearing == rtl::clUncleared)
        SetSizeUncleared(static_cast<int>(width), static_cast<int>(height));
    else
        SetSize(static_cast<int>(width), static_cast<int>(height));
}

void TFormatGraphic::ProgressStart(const char* message)
{
    // The area is a one-pixel strip at the top that each ProgressRow moves down by one.
    FProgressArea = Rect(0, 0, Width(), 1);
    Progress(this, psStarting, 0, false, FProgressArea, message);
}

void TFormatGraphic::ProgressRow(std::uint32_t row, std::uint32_t rows)
{
    // Row 3 of 12 gives 25 percent; zero rows count as done, and the result is clamped to 0..100.
    const int percent = rows == 0 ? 100 : gfx::MulDiv(static_cast<int>(row), 100, static_cast<int>(rows));
    Progress(this, psRunning, static_cast<std::uint8_t>(std::clamp(percent, 0, 100)), true, FProgressArea, "");
    FProgressArea.Top += 1;
    FProgressArea.Bottom += 1;
}

void TFormatGraphic::ProgressEnd() { Progress(this, psEnding, 0, false, FProgressArea, ""); }

void TFormatGraphic::ReadOrFail(TStream& stream, void* buffer, std::int64_t count, const std::string& formatName)
{
    // A count of zero or less reads nothing; a short read throws rrTruncated.
    if (count <= 0)
        return;
    if (stream.Read(buffer, count) != count)
        RaiseError(rrTruncated, gesStreamReadError, formatName);
}

void TFormatGraphic::RaiseError(TRefusalReason reason, const char* message, const std::string& formatName)
{
    throw EImageRefused(reason, Format(message, formatName));
}

// ---- TFileFormatList -------------------------------------------------------

namespace {

// Compares bytes ignoring case, so "PNG" equals "png"; when one text is a prefix of the other, the
// shorter sorts first.
int CompareText(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i])),
                  cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A list of texts, each with the pattern text of its entry; sorted lists
// compare without regard to case and keep the first of equal texts.
class FilterList {
public:
    explicit FilterList(bool sorted) : sorted_(sorted) { }
    void Add(const std::string& text, const std::string& patterns = {})
    {
        if (!sorted_) {
            items_.emplace_back(text, patterns);
            return;
        }
        // In a sorted list a text equal to one already held, ignoring case, is dropped, so the
        // first one's patterns stay.
        auto at = std::lower_bound(items_.begin(), items_.end(), text, [](const auto& item, const std::string& t) {
            return CompareText(item.first, t) < 0;
        });
        if (at != items_.end() && CompareText(at->first, text) == 0)
            return;
        items_.insert(at, {text, patterns});
    }
    bool Empty() const { return items_.empty(); }
    const std::vector<std::pair<std::string, std::string>>& Items() const { return items_; }
    // "*.a; *.b" of the texts.
    std::string Patterns() const
    {
        std::string result;
        for (const auto& item : items_)
            result += (result.empty() ? "*." : "; *.") + item.first;
        return result;
    }

private:
    bool sorted_;
    std::vector<std::pair<std::string, std::string>> items_;
};

// "photo.tar.gz" gives "tar.gz"; a text with no dot is returned as it is, so "png" and ".png" both
// find "png".
std::string AfterFirstDot(const std::string& text)
{
    const std::size_t dot = text.find('.');
    return dot == std::string::npos ? text : text.substr(dot + 1);
}

} // namespace

TFileFormatList::TFileFormatList() = default;

TFileFormatList::~TFileFormatList() { Clear(); }

TFileFormatList::ClassRecord& TFileFormatList::ClassRecordOf(TGraphicClass graphicClass)
{
    // A new class record starts with Count 0; the caller counts its extension.
    const int index = FindGraphicClass(graphicClass);
    if (index >= 0)
        return *classes_[index];
    classes_.push_back(std::make_unique<ClassRecord>());
    classes_.back()->GraphicClass = graphicClass;
    return *classes_.back();
}

// One extension less for the class; the last one takes the class out of the
// list and out of the platform.
void TFileFormatList::Release(ClassRecord* record)
{
    if (--record->Count > 0)
        return;
    TPicture::UnregisterGraphicClass(record->GraphicClass);
    // This frees the record, so callers must not touch the pointer afterwards.
    std::erase_if(classes_, [&](const auto& c) { return c.get() == record; });
}

void TFileFormatList::RegisterFileFormat(const std::string& extension, const std::string& commonDescription,
                                         const std::string& individualDescription, TFormatTypes formatTypes,
                                         bool replace, TGraphicClass graphicClass)
{
    // An empty extension or a null class is ignored.
    if (extension.empty() || !graphicClass)
        return;
    const int index = FindExtension(extension);
    ExtensionRecord* record = nullptr;
    // Only a new record takes the individual description and format types; a replaced one keeps
    // its own, and only its class can change.
    if (index < 0) {
        extensions_.push_back(std::make_unique<ExtensionRecord>());
        record = extensions_.back().get();
        record->Extension = extension;
        record->Description = individualDescription;
        record->FormatTypes = formatTypes;
    } else {
        // Without replace, an extension already registered, ignoring case, throws EInvalidGraphic.
        if (!replace)
            throw EInvalidGraphic(Format(gesRegistration, extension));
        record = extensions_[index].get();
    }
    if (!record->Class || record->Class->GraphicClass != graphicClass) {
        ClassRecord* old = record->Class;
        // The new owner is counted before the old one is released, and pointers to class records
        // stay valid because classes_ holds unique_ptrs. A common description replaces the class's
        // text only when it is not empty.
        ClassRecord& owner = ClassRecordOf(graphicClass);
        if (!commonDescription.empty())
            owner.Description = commonDescription;
        ++owner.Count;
        record->Class = &owner;
        if (old)
            Release(old);
    }
    // The extension's own description wins over the class's. TPicture is told again on every call,
    // even when nothing changed.
    const std::string& description = record->Description.empty() ? record->Class->Description : record->Description;
    TPicture::RegisterFileFormat(record->Extension, description, graphicClass);
}

void TFileFormatList::UnregisterFileFormat(const std::string& extension, TGraphicClass graphicClass)
{
    // With an extension, only that record goes and its class is released once; graphicClass is
    // then not used.
    if (!extension.empty()) {
        const int index = FindExtension(extension);
        if (index < 0)
            return;
        ClassRecord* owner = extensions_[index]->Class;
        extensions_.erase(extensions_.begin() + index);
        Release(owner);
        return;
    }
    const int classIndex = FindGraphicClass(graphicClass);
    if (classIndex < 0)
        return;
    ClassRecord* owner = classes_[classIndex].get();
    std::erase_if(extensions_, [&](const auto& e) { return e->Class == owner; });
    // Forcing Count to 1 makes the single Release drop the class and unregister it, whatever count
    // it had.
    owner->Count = 1;
    Release(owner);
}

void TFileFormatList::Clear()
{
    // Every class is unregistered from TPicture before the records go; the destructor relies on
    // this.
    for (const auto& record : classes_)
        TPicture::UnregisterGraphicClass(record->GraphicClass);
    classes_.clear();
    extensions_.clear();
}

int TFileFormatList::FindExtension(const std::string& extension) const
{
    // A linear search ignoring case; an empty extension never matches.
    if (extension.empty())
        return -1;
    for (std::size_t i = 0; i < extensions_.size(); ++i)
        if (CompareText(extensions_[i]->Extension, extension) == 0)
            return static_cast<int>(i);
    return -1;
}

int TFileFormatList::FindGraphicClass(TGraphicClass graphicClass) const
{
    for (std::size_t i = 0; i < classes_.size(); ++i)
        if (classes_[i]->GraphicClass == graphicClass)
            return static_cast<int>(i);
    return -1;
}

std::string TFileFormatList::GetDescription(TGraphicClass graphicClass) const
{
    const int index = FindGraphicClass(graphicClass);
    return index < 0 ? std::string() : classes_[index]->Description;
}

void TFileFormatList::GetExtensionList(TStringList& list) const
{
    list.Clear();
    for (const auto& record : extensions_)
        list.Add(record->Extension);
}

std::string TFileFormatList::GetGraphicFilter(TFormatTypes formatTypes, TFilterSortType sortType,
                                              TFilterOptions options, TGraphicClass graphicClass) const
{
    // No format types means all five.
    if (formatTypes.Empty())
        formatTypes = {ftAnimation, ftLayered, ftMultiImage, ftRaster, ftVector};
    const bool sortDescriptions = sortType == fstBoth || sortType == fstDescription;
    const bool sortExtensions = sortType == fstBoth || sortType == fstExtension;
    const bool includeAll = options.Contains(foIncludeAll);
    // Sorting by description orders the entries; sorting by extension orders the all-images list
    // and, in compact mode, each class's patterns.
    FilterList descriptions(sortDescriptions), all(sortExtensions);

    // Compact mode gives one entry per class under the class description, with all of its matching
    // extensions. Otherwise each extension gets its own entry, and in sorted mode a repeated
    // description keeps only its first extension.
    if (options.Contains(foCompact)) {
        for (const auto& owner : classes_) {
            if (graphicClass && owner->GraphicClass != graphicClass)
                continue;
            FilterList entry(sortExtensions);
            for (const auto& record : extensions_) {
                if (record->Class != owner.get() || !record->FormatTypes.Intersects(formatTypes))
                    continue;
                entry.Add(record->Extension);
                if (includeAll)
                    all.Add(record->Extension);
            }
            if (!entry.Empty())
                descriptions.Add(owner->Description, entry.Patterns());
        }
    } else {
        for (const auto& record : extensions_) {
            if (graphicClass && record->Class->GraphicClass != graphicClass)
                continue;
            if (!record->FormatTypes.Intersects(formatTypes))
                continue;
            const std::string& description = record->Description.empty() ? record->Class->Description
                                                                         : record->Description;
            descriptions.Add(description, "*." + record->Extension);
            if (includeAll)
                all.Add(record->Extension);
        }
    }

    // With bmp and png and every option set, this gives the all-images text, then "|*.bmp;
    // *.png|", then entries like "Bitmap (*.bmp)|*.bmp|". The trailing "|" is removed at the end.
    std::string result;
    if (includeAll && !all.Empty())
        result = std::string(gesAllImages) + "|" + all.Patterns() + "|";
    const bool withExtension = options.Contains(foIncludeExtension);
    for (const auto& [description, patterns] : descriptions.Items()) {
        result += description;
        if (withExtension)
            result += " (" + patterns + ")";
        result += "|" + patterns + "|";
    }
    if (!result.empty())
        result.pop_back();
    return result;
}

TGraphicClass TFileFormatList::GraphicFromExtension(const std::string& text) const
{
    // A file name works as well as an extension: "a.tar.gz" looks up "tar.gz".
    const int index = FindExtension(AfterFirstDot(text));
    return index < 0 ? nullptr : extensions_[index]->Class->GraphicClass;
}

TGraphicClass TFileFormatList::GraphicFromContent(TStream& stream) const
{
    const std::int64_t position = stream.Position();
    // Classes are probed in registration order, and the first reader that accepts wins. Classes
    // whose meta-class is not a TFormatGraphicMeta are skipped. The position is restored after
    // every probe, so each reader and the caller see the original start.
    for (const auto& record : classes_) {
        const auto* reader = dynamic_cast<const TFormatGraphicMeta*>(record->GraphicClass);
        if (!reader)
            continue;
        const bool found = reader->CanLoad(stream);
        stream.SetPosition(position);
        if (found)
            return record->GraphicClass;
    }
    return nullptr;
}

TGraphicClass TFileFormatList::GraphicFromContent(const std::string& fileName) const
{
    // Unlike CanLoad(fileName), a file that cannot be opened throws here.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    return GraphicFromContent(stream);
}
