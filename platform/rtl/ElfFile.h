#pragma once

// What the dynamic loader reads of a program or shared library before it runs
// it: the word size, byte order and machine the file is built for, and its
// dynamic section - the libraries it needs, its own library name and its run
// paths. Read from the program headers as the loader reads them, so stripped
// files read like any other.
//
// These are outside files: every offset, size and count is checked against
// the file before it is used, tables are capped, and a file that is not one
// or is damaged is refused with a reason; nothing is read past its end and
// nothing is allocated by what the file claims.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rtl {

enum TElfRefusal : std::uint8_t {
    erNone,
    erUnreadable,  // the file cannot be opened or read
    erNotElf,      // not an ELF file at all
    erNotLoadable, // an ELF file, but no program or shared library
    erTruncated,   // a table or name lies beyond the end of the file
    erMalformed,   // sizes, addresses or names that do not fit together
    erTooLarge     // more headers or entries than any real file has
};

struct ElfDynamicInfo {
    bool Is64Bit = false;
    bool BigEndian = false;
    std::uint16_t Machine = 0;
    std::vector<std::string> Needed; // in the file's order
    std::string SoName;
    // Absent and empty differ: a run path of its own turns off the old
    // inherited run paths for the file's lookups.
    std::optional<std::string> RPath;
    std::optional<std::string> RunPath;

    // True when a library of Other's kind can be loaded beside this file.
    bool SameKindAs(const ElfDynamicInfo& Other) const
    {
        return Is64Bit == Other.Is64Bit && BigEndian == Other.BigEndian && Machine == Other.Machine;
    }
};

struct ElfReadResult {
    TElfRefusal Refusal = erNone;
    ElfDynamicInfo Info; // filled when Refusal is erNone
};

ElfReadResult ReadElfDynamicInfo(const std::uint8_t* Data, std::size_t Size);
ElfReadResult ReadElfDynamicInfo(const std::string& FileName);

// The reason in German, for the user ("ist beschädigt", ...).
std::string ElfRefusalText(TElfRefusal Refusal);

} // namespace rtl
