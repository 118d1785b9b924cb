/*
 * Builds ELF files in memory from an ElfSpec through the test ElfBuilder, reads them back with
 * ReadElfDynamicInfo, and checks the Refusal and the Info of the result. One good library is built
 * once, together with the ElfLayout offsets the builder fills in. Each damage case then changes a
 * copy of it at a header or layout offset and expects its own refusal reason. Two tests read real
 * paths instead: the running test program, and paths that cannot be read as files.
 */
#include "platform/rtl/ElfFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/ElfBuilder.h"

namespace {

using namespace rtl;
using elftest::ElfLayout;
using elftest::ElfSpec;
using elftest::MakeElf;

// Reads from a buffer rather than a path, passing the whole vector with its size.
ElfReadResult Read(const std::vector<std::uint8_t>& bytes) { return ReadElfDynamicInfo(bytes.data(), bytes.size()); }

// A library with two needed names, a soname and a new-style run path, but no old-style run path,
// which the first test expects to stay absent.
ElfSpec Library()
{
    ElfSpec spec;
    spec.Needed = {"libeins.so.1", "libzwei.so.2"};
    spec.SoName = "libdrei.so.3";
    spec.RunPath = "$ORIGIN:/opt/lib";
    return spec;
}

// Stores a value of the file's byte order at an offset.
void Poke(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width, std::uint64_t value, bool big = false)
{
    // Little-endian, Poke(b, 16, 2, 1) writes 0x01 at 16 and 0x00 at 17. Big-endian, the shifts
    // start from the high byte, giving 0x00 and then 0x01.
    for (std::size_t i = 0; i < width; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (big ? (width - 1 - i) * 8 : i * 8));
}

TEST(ElfFile, EveryWordSizeAndByteOrderReadsTheSameDynamicSection)
{
    // All four pairs of word size and byte order must give identical dynamic information.
    for (const bool is64 : {true, false}) {
        for (const bool big : {false, true}) {
            SCOPED_TRACE(std::string(is64 ? "64" : "32") + (big ? " big-endian" : " little-endian"));
            ElfSpec spec = Library();
            spec.Is64Bit = is64;
            spec.BigEndian = big;
            // The machine value is only carried through; the reader must report it unchanged.
            spec.Machine = 0x1234;
            const ElfReadResult result = Read(MakeElf(spec));
            ASSERT_EQ(result.Refusal, erNone);
            EXPECT_EQ(result.Info.Is64Bit, is64);
            EXPECT_EQ(result.Info.BigEndian, big);
            EXPECT_EQ(result.Info.Machine, 0x1234);
            EXPECT_EQ(result.Info.Needed, (std::vector<std::string>{"libeins.so.1", "libzwei.so.2"}));
            EXPECT_EQ(result.Info.SoName, "libdrei.so.3");
            EXPECT_EQ(result.Info.RunPath, "$ORIGIN:/opt/lib");
            EXPECT_FALSE(result.Info.RPath.has_value());
        }
    }
}

TEST(ElfFile, AnEmptyRunPathIsThereAndAStaticProgramNeedsNothing)
{
    ElfSpec spec;
    // Setting an empty string makes the old-style run path present with no text, which the
    // optional must keep apart from absent.
    spec.RPath = "";
    const ElfReadResult empty = Read(MakeElf(spec));
    ASSERT_EQ(empty.Refusal, erNone);
    EXPECT_EQ(empty.Info.RPath, "") << "an empty old-style run path is still one";
    EXPECT_FALSE(empty.Info.RunPath.has_value());

    ElfSpec staticProgram;
    // Type 2 is an executable in the ELF standard; without a dynamic section, the needed list is
    // expected empty rather than refused.
    staticProgram.Type = 2;
    staticProgram.Dynamic = false;
    const ElfReadResult result = Read(MakeElf(staticProgram));
    ASSERT_EQ(result.Refusal, erNone);
    EXPECT_TRUE(result.Info.Needed.empty());
}

TEST(ElfFile, TheRunningTestProgramReadsFromItsFile)
{
    // Resolves /proc/self/exe to the program's own file, so the test program must be linked
    // dynamically against both libraries checked below.
    const ElfReadResult result = ReadElfDynamicInfo(std::filesystem::read_symlink("/proc/self/exe").string());
    ASSERT_EQ(result.Refusal, erNone);
    EXPECT_EQ(result.Info.Is64Bit, sizeof(void*) == 8);
    const auto& needed = result.Info.Needed;
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end());
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libplatform_rtl.so"), needed.end());
}

TEST(ElfFile, DamagedAndForeignFilesAreRefusedWithTheirReason)
{
    ElfLayout layout;
    // The good file every case starts from; layout receives the offsets of its program headers,
    // dynamic entries and strings.
    const std::vector<std::uint8_t> good = MakeElf(Library(), &layout);
    struct Case {
        const char* What;
        std::function<void(std::vector<std::uint8_t>&)> Damage;
        TElfRefusal Expected;
    };
    const Case cases[] = {
        {"a text file",
         [](auto& b) {
             b.assign({'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
         },
         erNotElf},
        {"nothing at all", [](auto& b) { b.clear(); }, erNotElf},
        {"the mark of one and little more", [](auto& b) { b.resize(6); }, erTruncated},
        {"an unknown word size", [](auto& b) { b[4] = 3; }, erMalformed},
        {"an object file for the linker", [](auto& b) { Poke(b, 16, 2, 1); }, erNotLoadable},
        {"cut inside the header", [](auto& b) { b.resize(40); }, erTruncated},
        {"program headers beyond the end", [](auto& b) { Poke(b, 32, 8, b.size() - 8); }, erTruncated},
        {"a program header of the wrong size", [](auto& b) { Poke(b, 54, 2, 40); }, erMalformed},
        {"sixty thousand program headers", [](auto& b) { Poke(b, 56, 2, 60000); }, erTooLarge},
        {"a dynamic segment beyond the end", [&](auto& b) { Poke(b, layout.ProgramHeaders + 56 + 32, 8, 1u << 30); },
         erTruncated},
        {"a string table outside every segment", [&](auto& b) { Poke(b, layout.DynamicEntries + 8, 8, 0x7fff0000); },
         erMalformed},
        {"a name beyond the string table", [&](auto& b) { Poke(b, layout.DynamicEntries + 2 * 16 + 8, 8, 5000); },
         erMalformed},
        {"a last name without its end", [](auto& b) { b.back() = 'x'; }, erMalformed},
        {"cut inside the string table", [&](auto& b) { b.resize(layout.Strings + 4); }, erTruncated},
    };
    // Every case damages a fresh copy of the good file, so cases do not affect one another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::uint8_t> bytes = good;
        c.Damage(bytes);
        const ElfReadResult result = Read(bytes);
        EXPECT_EQ(result.Refusal, c.Expected);
        // A refusal must leave Info empty, and every reason must have text for the user.
        EXPECT_TRUE(result.Info.Needed.empty()) << "a refused file tells nothing";
        EXPECT_FALSE(ElfRefusalText(result.Refusal).empty());
    }
}

TEST(ElfFile, AFileThatCannotBeReadIsRefusedAsUnreadable)
{
    // A missing file and a folder both end as unreadable, not as some ELF refusal.
    EXPECT_EQ(ReadElfDynamicInfo("/nonexistent/libnichts.so").Refusal, erUnreadable);
    EXPECT_EQ(ReadElfDynamicInfo(std::filesystem::temp_directory_path().string()).Refusal, erUnreadable)
        << "a folder is no file";
}

} // namespace
