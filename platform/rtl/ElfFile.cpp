// Reading the dynamic section of an ELF file through its program headers.

#include "platform/rtl/ElfFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/rtl/ByteOrder.h"

namespace rtl {

namespace {

// Real programs have about a dozen program headers and a few dozen dynamic
// entries; these caps only bound what a damaged file can make us read.
constexpr std::uint32_t MaxProgramHeaders = 1024;
// Bounds the entry count derived from the dynamic segment's size, and is checked before any entry
// is read.
constexpr std::uint64_t MaxDynamicEntries = 65536;
// A name or run path longer than the longest path the system accepts is no
// name the loader could use.
constexpr std::size_t MaxName = 4096;

// Standard ELF values. The file types are executable and shared object, and the segment types are
// loadable and dynamic. The dynamic tags are end of array, needed library, string table address,
// string table size, own name, run path and the second run path tag.
constexpr std::uint16_t TypeExecutable = 2;
constexpr std::uint16_t TypeShared = 3;
constexpr std::uint32_t SegmentLoad = 1;
constexpr std::uint32_t SegmentDynamic = 2;
constexpr std::int64_t TagNull = 0;
constexpr std::int64_t TagNeeded = 1;
constexpr std::int64_t TagStringTable = 5;
constexpr std::int64_t TagStringTableSize = 10;
constexpr std::int64_t TagSoName = 14;
constexpr std::int64_t TagRPath = 15;
constexpr std::int64_t TagRunPath = 29;

// Reads Size bytes at Offset; false when the source holds fewer.
using ByteSource = std::function<bool(std::uint64_t Offset, std::size_t Size, std::uint8_t* Into)>;

// Only the program-header fields this reader uses: segment type, file offset, virtual address and
// size in the file.
struct Segment {
    std::uint32_t Type = 0;
    std::uint64_t Offset = 0;
    std::uint64_t Address = 0;
    std::uint64_t FileSize = 0;
};

// Tag is signed because ELF dynamic tags are signed; tags from 32-bit files are sign-extended when
// read.
struct DynamicEntry {
    std::int64_t Tag = 0;
    std::uint64_t Value = 0;
};

// A refusal travels up as an exception-free early return.
struct Failure {
    TElfRefusal Refusal;
};

// Every read goes through Bytes, which checks the range against fileSize_ before calling the
// source, so a source may assume its range lies inside the file. is64_ and big_ are set from the
// identification bytes before any multi-byte field is decoded, because U16, U32 and U64 depend on
// them.
class ElfReader {
public:
    ElfReader(ByteSource source, std::uint64_t fileSize) : source_(std::move(source)), fileSize_(fileSize) { }

    ElfReadResult Read()
    {
        ElfReadResult result;
        // On failure the whole result is replaced, so fields filled in before the refusal are
        // never handed out.
        if (const std::optional<Failure> failure = ReadAll(result.Info))
            result = {failure->Refusal, {}};
        return result;
    }

private:
    std::optional<Failure> ReadAll(ElfDynamicInfo& info)
    {
        constexpr std::uint8_t magic[] = {0x7f, 'E', 'L', 'F'};
        std::uint8_t ident[16];
        // The four magic bytes are checked first on their own, so a file shorter than four bytes,
        // or one that starts with other bytes, is erNotElf rather than erTruncated.
        if (!Bytes(0, sizeof magic, ident) || !std::equal(std::begin(magic), std::end(magic), ident))
            return Failure{erNotElf};
        if (!Bytes(0, sizeof ident, ident))
            return Failure{erTruncated};
        // Byte 4 is the class (1 for 32-bit, 2 for 64-bit), byte 5 the byte order (1 for little, 2
        // for big), and byte 6 the identification version, which must be 1.
        if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2) || ident[6] != 1)
            return Failure{erMalformed};
        info.Is64Bit = is64_ = ident[4] == 2;
        info.BigEndian = big_ = ident[5] == 2;

        std::uint8_t header[64];
        // The file header is 52 bytes in 32-bit files and 64 in 64-bit files. Type and machine sit
        // at 16 and 18 in both, while the program-header fields move with the wider address
        // fields.
        const std::size_t headerSize = is64_ ? 64 : 52;
        if (!Bytes(0, headerSize, header))
            return Failure{erTruncated};
        const std::uint16_t type = U16(header + 16);
        info.Machine = U16(header + 18);
        if (type != TypeExecutable && type != TypeShared)
            return Failure{erNotLoadable};
        const std::uint64_t tableOffset = is64_ ? U64(header + 32) : U32(header + 28);
        const std::uint16_t entrySize = U16(header + (is64_ ? 54 : 42));
        const std::uint16_t entryCount = U16(header + (is64_ ? 56 : 44));
        // The count is checked before any entry is read, so a damaged count cannot make the loop
        // read more than 1024 entries.
        if (entryCount > MaxProgramHeaders)
            return Failure{erTooLarge};
        // The entry size must match the layout that ReadSegment decodes; with no entries it is not
        // checked.
        if (entryCount > 0 && entrySize != (is64_ ? 56 : 32))
            return Failure{erMalformed};

        std::vector<Segment> segments;
        for (std::uint16_t i = 0; i < entryCount; ++i) {
            Segment segment;
            if (!ReadSegment(tableOffset + std::uint64_t{i} * entrySize, segment))
                return Failure{erTruncated};
            segments.push_back(segment);
        }
        return ReadDynamicSection(segments, info);
    }

    // 32-bit entries hold type, offset and address at 0, 4 and 8, and file size at 16. 64-bit
    // entries have flags at 4, so offset, address and file size sit at 8, 16 and 32. The 56-byte
    // buffer fits either layout.
    bool ReadSegment(std::uint64_t at, Segment& segment)
    {
        std::uint8_t entry[56];
        if (!Bytes(at, is64_ ? 56 : 32, entry))
            return false;
        segment.Type = U32(entry);
        segment.Offset = is64_ ? U64(entry + 8) : U32(entry + 4);
        segment.Address = is64_ ? U64(entry + 16) : U32(entry + 8);
        segment.FileSize = is64_ ? U64(entry + 32) : U32(entry + 16);
        return true;
    }

    std::optional<Failure> ReadDynamicSection(const std::vector<Segment>& segments, ElfDynamicInfo& info)
    {
        // When several dynamic segments are listed, the last one is used.
        const Segment* dynamic = nullptr;
        for (const Segment& segment : segments)
            if (segment.Type == SegmentDynamic)
                dynamic = &segment;
        if (!dynamic)
            return std::nullopt; // linked statically: needs nothing
        // Offset is compared first so that fileSize_ - Offset cannot wrap; the segment must lie
        // wholly inside the file.
        if (dynamic->Offset > fileSize_ || dynamic->FileSize > fileSize_ - dynamic->Offset)
            return Failure{erTruncated};
        const std::uint64_t entrySize = is64_ ? 16 : 8;
        // A partial entry at the end is ignored. For example, 100 bytes in a 64-bit file give 6
        // entries of 16 bytes.
        const std::uint64_t count = dynamic->FileSize / entrySize;
        if (count > MaxDynamicEntries)
            return Failure{erTooLarge};

        std::vector<DynamicEntry> entries;
        std::optional<std::uint64_t> tableAddress;
        std::optional<std::uint64_t> tableSize;
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint8_t raw[16];
            if (!Bytes(dynamic->Offset + i * entrySize, static_cast<std::size_t>(entrySize), raw))
                return Failure{erTruncated};
            // In 32-bit files the tag is cast through int32_t, so a negative tag keeps its sign in
            // the 64-bit field.
            const DynamicEntry entry{is64_ ? static_cast<std::int64_t>(U64(raw)) : static_cast<std::int32_t>(U32(raw)),
                                     is64_ ? U64(raw + 8) : U32(raw + 4)};
            // The null tag ends the array, and anything after it is ignored even when the segment
            // is longer.
            if (entry.Tag == TagNull)
                break;
            // The string table's address and size are kept out of the list; if either is repeated,
            // the last value counts.
            if (entry.Tag == TagStringTable)
                tableAddress = entry.Value;
            else if (entry.Tag == TagStringTableSize)
                tableSize = entry.Value;
            else
                entries.push_back(entry);
        }
        // With no name entry no string table is needed, so a missing table is no error and info
        // keeps empty names.
        bool namesSomething = false;
        for (const DynamicEntry& entry : entries)
            namesSomething = namesSomething || IsName(entry.Tag);
        if (!namesSomething)
            return std::nullopt;
        if (!tableAddress || !tableSize)
            return Failure{erMalformed};
        // The table address is a load address, so it must be translated to a file offset before it
        // can be read.
        const std::optional<std::uint64_t> tableOffset = FileOffsetOf(segments, *tableAddress, *tableSize);
        if (!tableOffset)
            return Failure{erMalformed};
        // FileOffsetOf checks the table only against the segment's file size; this test checks it
        // against the actual file.
        if (*tableOffset > fileSize_ || *tableSize > fileSize_ - *tableOffset)
            return Failure{erTruncated};
        return ReadNames(entries, *tableOffset, *tableSize, info);
    }

    static bool IsName(std::int64_t tag)
    {
        return tag == TagNeeded || tag == TagSoName || tag == TagRPath || tag == TagRunPath;
    }

    // The string table is given by its address once loaded: the loadable
    // segment holding it says where that is in the file.
    std::optional<std::uint64_t> FileOffsetOf(const std::vector<Segment>& segments, std::uint64_t address,
                                              std::uint64_t size) const
    {
        // Takes the first loadable segment whose file-backed part holds the whole range. For
        // example, a segment at address 0x400000 with offset 0 and file size 0x2000, and a table
        // at 0x400800 of size 0x100, give into = 0x800 and file offset 0x800.
        for (const Segment& segment : segments) {
            if (segment.Type != SegmentLoad || address < segment.Address)
                continue;
            const std::uint64_t into = address - segment.Address;
            // Each test avoids wraparound: into is compared before anything is subtracted from it,
            // and the last test keeps Offset + into within 64 bits.
            if (into > segment.FileSize || size > segment.FileSize - into || segment.Offset > UINT64_MAX - into)
                continue;
            return segment.Offset + into;
        }
        return std::nullopt;
    }

    std::optional<Failure> ReadNames(const std::vector<DynamicEntry>& entries, std::uint64_t tableOffset,
                                     std::uint64_t tableSize, ElfDynamicInfo& info)
    {
        // Names are read in the order of their entries, so needed libraries keep the file's order;
        // for the names that hold one value, a later entry overwrites an earlier one.
        for (const DynamicEntry& entry : entries) {
            if (!IsName(entry.Tag))
                continue;
            std::string name;
            if (const std::optional<Failure> failure = ReadName(tableOffset, tableSize, entry.Value, name))
                return failure;
            switch (entry.Tag) {
            case TagNeeded: info.Needed.push_back(name); break;
            case TagSoName: info.SoName = name; break;
            case TagRPath: info.RPath = name; break;
            // Only TagRunPath reaches this case, because the loop skips every tag that IsName
            // rejects.
            default: info.RunPath = name; break;
            }
        }
        return std::nullopt;
    }

    std::optional<Failure> ReadName(std::uint64_t tableOffset, std::uint64_t tableSize, std::uint64_t at,
                                    std::string& name)
    {
        // at is an offset into the string table, and the name must start inside the table.
        if (at >= tableSize)
            return Failure{erMalformed};
        char chunk[256];
        // Reads up to 256 bytes at a time until a NUL ends the name. For example, at = 10 in a
        // 300-byte table reads 256 bytes and then the remaining 34, and fails with erMalformed if
        // neither read holds a NUL.
        while (true) {
            const std::uint64_t left = tableSize - at;
            if (left == 0)
                return Failure{erMalformed}; // no end before the table's end
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, left));
            if (!Bytes(tableOffset + at, step, reinterpret_cast<std::uint8_t*>(chunk)))
                return Failure{erTruncated};
            const void* end = std::memchr(chunk, '\0', step);
            const std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - chunk) : step;
            // A name longer than MaxName is refused before it is appended, so a long unterminated
            // run cannot make name grow without bound.
            if (name.size() + length > MaxName)
                return Failure{erMalformed};
            name.append(chunk, length);
            if (end)
                return std::nullopt;
            at += step;
        }
    }

    // offset is compared before the subtraction, so the size check cannot wrap.
    bool Bytes(std::uint64_t offset, std::size_t size, std::uint8_t* into) const
    {
        return offset <= fileSize_ && size <= fileSize_ - offset && source_(offset, size, into);
    }

    std::uint16_t U16(const std::uint8_t* p) const { return big_ ? GetBE16(p) : GetLE16(p); }
    std::uint32_t U32(const std::uint8_t* p) const { return big_ ? GetBE32(p) : GetLE32(p); }
    std::uint64_t U64(const std::uint8_t* p) const
    {
        // A big-endian 64-bit value is built from two 32-bit halves, with the first half as the
        // high one.
        return big_ ? std::uint64_t{GetBE32(p)} << 32 | GetBE32(p + 4) : GetLE64(p);
    }

    ByteSource source_;
    std::uint64_t fileSize_;
    bool is64_ = false;
    bool big_ = false;
};

} // namespace

ElfReadResult ReadElfDynamicInfo(const std::uint8_t* Data, std::size_t Size)
{
    // The memory source copies without any check of its own and relies on Bytes keeping every
    // range within Size; Data is used only while Read runs.
    return ElfReader(
               [Data](std::uint64_t offset, std::size_t size, std::uint8_t* into) {
                   std::memcpy(into, Data + offset, size);
                   return true;
               },
               Size)
        .Read();
}

ElfReadResult ReadElfDynamicInfo(const std::string& FileName)
{
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened gives erUnreadable.
    if (fd < 0)
        return {erUnreadable, {}};
    struct stat status { };
    ElfReadResult result{erUnreadable, {}};
    // A directory or any other non-regular file gives erUnreadable without being read; the size
    // reported by fstat bounds every read.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        result = ElfReader(
                     [fd](std::uint64_t offset, std::size_t size, std::uint8_t* into) {
                         std::size_t done = 0;
                         while (done < size) {
                             // pread may return fewer bytes than asked, so the loop goes on from
                             // where it stopped. A zero return, such as end of file after the file
                             // shrank, or an error makes the read fail, and ReadAll then reports a
                             // refusal.
                             const ssize_t got = ::pread(fd, into + done, size - done,
                                                         static_cast<off_t>(offset + done));
                             if (got <= 0)
                                 return false;
                             done += static_cast<std::size_t>(got);
                         }
                         return true;
                     },
                     static_cast<std::uint64_t>(status.st_size))
                     .Read();
    }
    ::close(fd);
    return result;
}

std::string ElfRefusalText(TElfRefusal Refusal)
{
    // erNone gives an empty text; the return after the switch covers values outside the listed
    // refusals.
    switch (Refusal) {
    case erNone: return {};
    case erUnreadable: return "kann nicht gelesen werden";
    case erNotElf: return "ist kein Programm und keine Bibliothek";
    case erNotLoadable: return "ist weder ein ausführbares Programm noch eine Bibliothek";
    case erTruncated: return "ist unvollständig";
    case erMalformed: return "ist beschädigt";
    case erTooLarge: return "hat mehr Einträge, als ein Programm haben kann";
    }
    return "ist beschädigt";
}

} // namespace rtl
