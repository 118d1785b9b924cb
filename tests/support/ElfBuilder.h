#pragma once

// Small ELF files made in memory for tests: a program or shared library of a
// chosen word size and byte order whose dynamic section names the libraries
// it needs, its library name and its run paths, laid out the way a linker
// lays them out (one loadable segment at an address other than its file
// offset, the dynamic segment and the string table inside it). The layout is
// handed back so that tests can damage a chosen field. Header-only: the rtl
// and editor tests share it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace elftest {

constexpr std::uint16_t MachineX86_64 = 62;
constexpr std::uint16_t MachineI386 = 3;

struct ElfSpec {
    bool Is64Bit = true;
    bool BigEndian = false;
    std::uint16_t Machine = MachineX86_64;
    std::uint16_t Type = 3; // shared library; 2 program, 1 relocatable object
    bool Dynamic = true;    // false: linked statically, no dynamic segment
    std::vector<std::string> Needed;
    std::string SoName;
    std::optional<std::string> RPath;
    std::optional<std::string> RunPath;
};

// Where the parts lie in the file.
struct ElfLayout {
    std::size_t ProgramHeaders = 0;
    std::size_t DynamicEntries = 0;
    std::size_t Strings = 0;
    std::size_t StringsSize = 0;
};

class ElfWriter {
public:
    explicit ElfWriter(const ElfSpec& spec) : spec_(spec) { }

    std::vector<std::uint8_t> Build(ElfLayout* layout)
    {
        const bool is64 = spec_.Is64Bit;
        const std::size_t headerSize = is64 ? 64 : 52;
        const std::size_t segmentSize = is64 ? 56 : 32;
        const std::size_t entrySize = is64 ? 16 : 8;
        const std::uint16_t segments = spec_.Dynamic ? 2 : 1;

        // The string table first, to know the names' offsets.
        std::string strings(1, '\0');
        std::vector<std::pair<std::int64_t, std::uint64_t>> entries;
        auto name = [&](std::int64_t tag, const std::string& text) {
            entries.emplace_back(tag, strings.size());
            strings += text + '\0';
        };
        for (const std::string& needed : spec_.Needed)
            name(1, needed);
        if (!spec_.SoName.empty())
            name(14, spec_.SoName);
        if (spec_.RPath)
            name(15, *spec_.RPath);
        if (spec_.RunPath)
            name(29, *spec_.RunPath);

        const std::size_t programHeaders = headerSize;
        const std::size_t dynamic = programHeaders + segments * segmentSize;
        const std::size_t dynamicCount = entries.size() + 3; // string table, its size, the end
        const std::size_t stringTable = dynamic + dynamicCount * entrySize;
        const std::size_t fileSize = stringTable + strings.size();
        bytes_.assign(fileSize, 0);

        const std::uint8_t ident[] = {0x7f,
                                      'E',
                                      'L',
                                      'F',
                                      static_cast<std::uint8_t>(is64 ? 2 : 1),
                                      static_cast<std::uint8_t>(spec_.BigEndian ? 2 : 1),
                                      1};
        std::copy(std::begin(ident), std::end(ident), bytes_.begin());
        Put(16, 2, spec_.Type);
        Put(18, 2, spec_.Machine);
        Put(20, 4, 1);
        Put(is64 ? 32 : 28, is64 ? 8 : 4, programHeaders);
        Put(is64 ? 52 : 40, 2, headerSize);
        Put(is64 ? 54 : 42, 2, segmentSize);
        Put(is64 ? 56 : 44, 2, segments);

        Segment(programHeaders, 1, 0, fileSize);
        if (spec_.Dynamic) {
            Segment(programHeaders + segmentSize, 2, dynamic, dynamicCount * entrySize);
            std::size_t at = dynamic;
            auto entry = [&](std::int64_t tag, std::uint64_t value) {
                Put(at, is64 ? 8 : 4, static_cast<std::uint64_t>(tag));
                Put(at + entrySize / 2, is64 ? 8 : 4, value);
                at += entrySize;
            };
            entry(5, Base + stringTable);
            entry(10, strings.size());
            for (const auto& [tag, offset] : entries)
                entry(tag, offset);
            entry(0, 0);
        }
        std::copy(strings.begin(), strings.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(stringTable));
        if (layout)
            *layout = {programHeaders, dynamic, stringTable, strings.size()};
        return bytes_;
    }

    // Where the loadable segment is mapped: not at its file offset.
    static constexpr std::uint64_t Base = 0x10000;

private:
    void Segment(std::size_t at, std::uint32_t type, std::uint64_t offset, std::uint64_t size)
    {
        const bool is64 = spec_.Is64Bit;
        Put(at, 4, type);
        Put(at + (is64 ? 8 : 4), is64 ? 8 : 4, offset);
        Put(at + (is64 ? 16 : 8), is64 ? 8 : 4, Base + offset);
        Put(at + (is64 ? 32 : 16), is64 ? 8 : 4, size);
        Put(at + (is64 ? 40 : 20), is64 ? 8 : 4, size);
    }

    void Put(std::size_t at, std::size_t width, std::uint64_t value)
    {
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t shift = spec_.BigEndian ? (width - 1 - i) * 8 : i * 8;
            bytes_[at + i] = static_cast<std::uint8_t>(value >> shift);
        }
    }

    ElfSpec spec_;
    std::vector<std::uint8_t> bytes_;
};

inline std::vector<std::uint8_t> MakeElf(const ElfSpec& spec, ElfLayout* layout = nullptr)
{
    return ElfWriter(spec).Build(layout);
}

inline void WriteElf(const std::string& path, const ElfSpec& spec)
{
    const std::vector<std::uint8_t> bytes = MakeElf(spec);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace elftest
