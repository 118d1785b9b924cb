/*
 * Holds a show list's settings and entries and moves them to and from a container file. Saving
 * hands ContainerSave a callback that writes a settings chunk and then an items chunk. Loading
 * opens the container, rejects any other format, then walks the chunks by their headers and
 * dispatches on the id, so chunk order does not matter and unknown ids are stepped over. Loading
 * starts from Clear's defaults, so settings a file lacks keep their default values.
 */
#include "core/VisteloList.h"

#include "core/ContainerSave.h"
#include "core/ZOFileWinTypes.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/ui/Dialogs.h"

#include <array>
#include <cstdio>

IMPLEMENT_CLASS(TVisteloListItem)
IMPLEMENT_CLASS(TVisteloList)

namespace {

constexpr const char* UntitledListName = "Ohne Namen.vsl";
// Reserved words at the end of the settings chunk: written 0, never read.
constexpr int ReservedConfigWords = 15;

// Formats once into nothing to learn the length, then again into a string of that size; size + 1
// leaves room for the zero snprintf writes at the end.
std::string Quoted(const char* format, const std::string& fileName)
{
    const int size = std::snprintf(nullptr, 0, format, fileName.c_str());
    std::string text(static_cast<size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format, fileName.c_str());
    return text;
}

} // namespace

// The base part is always copied; ShowFile and Active only when Source is itself a
// TVisteloListItem.
void TVisteloListItem::Assign(const TListItem& Source)
{
    TListItem::Assign(Source);
    if (const auto* source = dynamic_cast<const TVisteloListItem*>(&Source)) {
        ShowFile = source->ShowFile;
        Active = source->Active;
    }
}

std::unique_ptr<TListItem> TVisteloListItem::Copy() const
{
    auto copy = std::make_unique<TVisteloListItem>();
    copy->Assign(*this);
    return copy;
}

TVisteloList::TVisteloList() : Items(std::make_unique<TList>()) { ClearConfig(); }

void TVisteloList::Clear()
{
    Items->ClearList();
    ClearConfig();
}

void TVisteloList::ClearConfig()
{
    Title.clear();
    FileName = UntitledListName;
    ThumbWidth = 75;
    ThumbHeight = 50;
    EndAction = deListChooseVistelo;
    StartAction = dlsShowList;
}

void TVisteloList::AssignConfig(const TVisteloList* Other)
{
    if (Other == nullptr || Other == this)
        return;
    Title = Other->Title;
    FileName = Other->FileName;
    ThumbWidth = Other->ThumbWidth;
    ThumbHeight = Other->ThumbHeight;
    EndAction = Other->EndAction;
    StartAction = Other->StartAction;
}

void TVisteloList::Assign(const TVisteloList* Other)
{
    if (Other == nullptr || Other == this)
        return;
    AssignConfig(Other);
    Items->Assign(*Other->Items);
}

bool TVisteloList::SaveToFile(const std::string& FileName)
{
    try {
        // The reader dispatches on chunk ids, so writing the settings chunk first is not required
        // for loading.
        ContainerSave::SaveContainer(FileName, {VisteloListFileVersion, VisteloListFileFormat, VisteloListFileVersion},
                                     [this](c_zofilewintypes& file) {
                                         WriteConfigChunk(file);
                                         WriteItemsChunk(file);
                                     });
        return true;
    } catch (const std::exception& failure) {
        ui::ShowMessage(rtl::SaveErrorMessage(FileName, failure));
        return false;
    }
}

void TVisteloList::WriteConfigChunk(c_zofilewintypes& File) const
{
    ContainerSave::WriteChunk(File, VisteloListConfigChunk, [&] {
        File.write_string(Title);
        File.write_int(ThumbWidth);
        File.write_int(ThumbHeight);
        const std::array<std::uint8_t, 2> actions{EndAction, StartAction};
        File.write_data(actions.data(), 2);
        // The fifteen zero words add 60 bytes that no reader looks at; ReadChunks steps over them
        // by jumping to the chunk's end.
        for (int i = 0; i < ReservedConfigWords; ++i)
            File.write_int(0);
    });
}

void TVisteloList::WriteItemsChunk(c_zofilewintypes& File) const
{
    ContainerSave::WriteChunk(File, VisteloListItemsChunk, [&] {
        // The count comes first so the reader knows how many name and flag pairs follow; the cast
        // relies on Items holding only TVisteloListItem objects.
        File.write_int(Items->Count);
        for (TListItem* node = Items->Head; node != nullptr; node = node->NextItem) {
            const auto& item = static_cast<const TVisteloListItem&>(*node);
            File.write_string(item.ShowFile);
            File.write_bool(item.Active);
        }
    });
}

bool TVisteloList::LoadFromFile(const std::string& FileName)
{
    // Clearing before the try means even a file that cannot be opened leaves no entries or
    // settings of an earlier list behind.
    Clear();
    try {
        c_zofilewintypes file(FileName, zoRead);
        if (file.header.format != VisteloListFileFormat)
            throw EZOFileError(FileName, "Diese Datei ist keine Ostrelind Vistelo-Liste!!!");
        Clear();
        // The parameter hides the member, hence this->; the name stays set even when a later chunk
        // fails.
        this->FileName = FileName;
        ReadChunks(file);
        return true;
    } catch (const EZOFileError&) {
        ui::ShowMessage(Quoted("Fehler beim Laden der Datei \"%s\".", FileName));
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

void TVisteloList::ReadChunks(c_zofilewintypes& File)
{
    for (std::int32_t i = 0; i < File.chunkcount; ++i) {
        const std::int64_t start = File.get_file_position();
        s_chunk_header chunk;
        File.read_chunk_header(chunk);
        if (chunk.id == VisteloListConfigChunk)
            ReadConfigChunk(File);
        else if (chunk.id == VisteloListItemsChunk)
            ReadItemsChunk(File);
        // The jump goes from the chunk's start by its length, header included: a settings chunk
        // with an empty title is 12 + 4 + 8 + 2 + 60 = 86 bytes, so the 60 reserved bytes are
        // passed over.
        File.set_file_position(start + chunk.length);
    }
}

void TVisteloList::ReadConfigChunk(c_zofilewintypes& File)
{
    Title = File.read_string();
    ThumbWidth = File.read_int();
    ThumbHeight = File.read_int();
    EndAction = VisteloNPics::ReadEnum(File, deOK, deListChooseVistelo);
    StartAction = VisteloNPics::ReadEnum(File, dlsPlayFirstVistelo, dlsShowList);
}

void TVisteloList::ReadItemsChunk(c_zofilewintypes& File)
{
    // A negative count reads nothing; a count larger than the data stops at the first entry that
    // fails to read.
    const std::int32_t count = File.read_int();
    for (std::int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<TVisteloListItem>();
        try {
            item->ShowFile = File.read_string();
            item->Active = File.read_bool();
        } catch (const EZOFileError&) {
            // A damaged entry ends the list: the entries before it stay.
            return;
        }
        // An entry joins the list only after both its fields were read.
        Items->AddItem(std::move(item));
    }
}
