/*
 * Keeps one table of registered clipboard format names and numbers, gives each a MIME type, and
 * moves graphics to and from the clipboard. Assign sends bitmaps down the bitmap path, other
 * graphics with a clipboard format as their saved stream, and the rest as a converted bitmap.
 * GetPicture tries the registered formats in order, then a bitmap.
 */
#include "platform/ui/Clipboard.h"

#include <map>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Streams.h"

namespace {

// Program formats count up from here, above the platform's fixed ones.
constexpr UINT FirstRegisteredFormat = 0xC000;

struct FormatTable {
    std::map<std::string, UINT> numbers;
    std::map<UINT, std::string> names;
};

FormatTable& Formats()
{
    static auto* table = new FormatTable;
    return *table;
}

} // namespace

namespace ui {

UINT RegisterClipboardFormat(const std::string& Name)
{
    // An empty name registers nothing and gets 0.
    if (Name.empty())
        return 0;
    FormatTable& table = Formats();
    // A new name's number follows the table's size, so the first gets 0xC000 and the second
    // 0xC001; a name already there keeps its number.
    auto [it, added] = table.numbers.emplace(Name, FirstRegisteredFormat + static_cast<UINT>(table.numbers.size()));
    if (added)
        table.names.emplace(it->second, Name);
    return it->second;
}

std::string ClipboardFormatMimeType(UINT Format)
{
    auto it = Formats().names.find(Format);
    // Numbers never registered here, the fixed formats included, give an empty MIME type.
    if (it == Formats().names.end())
        return {};
    return "application/x-vistelo-" + it->second;
}

} // namespace ui

TClipboard& Clipboard()
{
    static TClipboard clipboard;
    return clipboard;
}

void TClipboard::Assign(TGraphic& Graphic)
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(&Graphic)) {
        Assign(*bitmap);
        return;
    }
    if (const std::uint32_t format = gfx::ClipboardFormatOfClass(Graphic.ClassType())) {
        TMemoryStream stream;
        Graphic.SaveToStream(stream);
        SetData(format, {stream.Memory(), stream.Memory() + stream.Size()});
        return;
    }
    TBitmap bitmap;
    bitmap.Assign(&Graphic);
    Assign(bitmap);
}

bool TClipboard::GetPicture(TPicture& Picture) const
{
    for (const gfx::TClipboardFormat& format : gfx::RegisteredClipboardFormats())
        if (HasFormat(format.Format)) {
            Picture.LoadFromClipboardFormat(format.Format, GetData(format.Format));
            return true;
        }
    auto bitmap = std::make_unique<TBitmap>();
    if (!GetBitmap(*bitmap))
        return false;
    Picture.TakeGraphic(std::move(bitmap));
    return true;
}
