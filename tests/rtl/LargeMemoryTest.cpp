#include "platform/rtl/LargeMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/utsname.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// The number after Field (e.g. "THPeligible:", "Rss:") in the lines of the
// mapping that holds Address in /proc/self/smaps; -1 when the line or the
// mapping is not found.
long MappingField(const void* Address, const std::string& Field)
{
    const auto address = reinterpret_cast<std::uintptr_t>(Address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= address && address < to;
            continue;
        }
        if (inside && line.rfind(Field, 0) == 0)
            return std::atol(line.c_str() + Field.size());
    }
    return -1;
}

// 1 when the system may back the mapping with huge pages.
int HugePagesEligible(const void* Address) { return static_cast<int>(MappingField(Address, "THPeligible:")); }

// Kilobytes of the mapping that are in memory.
long ResidentKilobytes(const void* Address) { return MappingField(Address, "Rss:"); }

// Whether the kernel maps a range in on request (since Linux 5.14).
bool KernelPopulatesOnRequest()
{
    utsname system{};
    int major = 0;
    int minor = 0;
    return ::uname(&system) == 0 && std::sscanf(system.release, "%d.%d", &major, &minor) == 2 &&
        (major > 5 || (major == 5 && minor >= 14));
}

bool HugePagesOnAdvice()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(setting, modes);
    return modes.find("[madvise]") != std::string::npos || modes.find("[always]") != std::string::npos;
}

} // namespace

TEST(LargeMemory, BlocksOfEverySizeComeZeroedAndWritable)
{
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, rtl::LargeBlockSize - 1,
                                    rtl::LargeBlockSize, rtl::LargeBlockSize + 1, std::size_t{8294400}}) {
        auto* block = static_cast<unsigned char*>(rtl::AllocateLarge(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        const std::size_t used = std::max<std::size_t>(bytes, 1);
        EXPECT_TRUE(std::all_of(block, block + used, [](unsigned char b) { return b == 0; })) << bytes;
        std::fill(block, block + used, static_cast<unsigned char>(0xA5));
        EXPECT_EQ(block[used - 1], 0xA5) << bytes;
        rtl::FreeLarge(block, bytes);
    }
}

TEST(LargeMemory, ALargeBlockStartsOnAHugePageAndMayUseHugePages)
{
    const std::size_t bytes = 1920 * 1080 * 4;
    void* block = rtl::AllocateLarge(bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % rtl::LargeBlockSize, 0u);
    if (HugePagesOnAdvice()) {
        EXPECT_EQ(HugePagesEligible(block), 1);
    }
    rtl::FreeLarge(block, bytes);
}

// A freed block is kept for the next block of its size (pictures of one
// size loaded one after another pay no mapping), zeroed again unless the
// caller writes it whole; a block of another size sends the kept ones back
// first, and a very large one is not kept at all.
TEST(LargeMemory, AFreedBlockServesTheNextOfItsSizeAndGoesBackForAnother)
{
    const std::size_t bytes = 3 * rtl::LargeBlockSize + 12345;
    auto* block = static_cast<unsigned char*>(rtl::AllocateLarge(bytes));
    ASSERT_NE(HugePagesEligible(block), -1) << "the block is not a mapping of its own";
    std::fill(block, block + bytes, static_cast<unsigned char>(0xA5));
    rtl::FreeLarge(block, bytes);
    auto* again = static_cast<unsigned char*>(rtl::AllocateLarge(bytes - 100));
    ASSERT_EQ(again, block);
    EXPECT_TRUE(std::all_of(again, again + bytes - 100, [](unsigned char b) { return b == 0; }));
    std::fill(again, again + bytes - 100, static_cast<unsigned char>(0x5A));
    rtl::FreeLarge(again, bytes - 100);
    auto* uncleared = static_cast<unsigned char*>(rtl::AllocateLarge(bytes, rtl::clUncleared));
    ASSERT_EQ(uncleared, block);
    EXPECT_EQ(uncleared[1000], 0x5A);
    rtl::FreeLarge(uncleared, bytes);

    // Gone, or its addresses taken by the new block.
    const std::size_t other = 5 * rtl::LargeBlockSize;
    auto* otherBlock = static_cast<unsigned char*>(rtl::AllocateLarge(other));
    EXPECT_TRUE(HugePagesEligible(block) == -1 || (otherBlock <= block && block < otherBlock + other))
        << "the kept block is still mapped";
    rtl::FreeLarge(otherBlock, other);

    const std::size_t huge = std::size_t{100} << 20;
    void* hugeBlock = rtl::AllocateLarge(huge);
    rtl::FreeLarge(hugeBlock, huge);
    EXPECT_EQ(HugePagesEligible(hugeBlock), -1) << "a block of 100 MB is kept";
}

// Threads that free and take blocks at once, mostly of one size (so kept
// blocks are taken), now and then of another (which sends the kept ones
// back): a block goes to one of them only, and comes zeroed when asked so,
// whatever the thread before it left there.
TEST(LargeMemory, BlocksFreedAndTakenOnManyThreadsAreNeverShared)
{
    const std::size_t common = 3 * rtl::LargeBlockSize + 5, other = rtl::LargeBlockSize + 1;
    std::atomic<int> dirty{0}, shared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const auto mark = static_cast<unsigned char>(0x10 + t);
            for (int round = 0; round < 16; ++round) {
                const std::size_t bytes = (round + t) % 5 == 0 ? other : common;
                const bool zeroed = round % 2 == 0;
                auto* block = static_cast<unsigned char*>(
                    rtl::AllocateLarge(bytes, zeroed ? rtl::clZeroed : rtl::clUncleared));
                if (zeroed && std::any_of(block, block + bytes, [](unsigned char b) { return b != 0; }))
                    ++dirty;
                std::memset(block, mark, bytes);
                std::this_thread::yield();
                if (std::any_of(block, block + bytes, [mark](unsigned char b) { return b != mark; }))
                    ++shared;
                rtl::FreeLarge(block, bytes);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(dirty.load(), 0) << "blocks not zeroed";
    EXPECT_EQ(shared.load(), 0) << "blocks written by another thread";
}

// A freed block is kept, not unmapped, so a use of it after it was freed
// no longer faults; a sanitized build reports it instead, until the block
// is given out again.
TEST(LargeMemory, AKeptBlockIsMarkedUnusableUntilItIsGivenOutAgain)
{
#if defined(__SANITIZE_ADDRESS__)
    const std::size_t bytes = 5 * rtl::LargeBlockSize + 7;
    auto* block = static_cast<unsigned char*>(rtl::AllocateLarge(bytes));
    EXPECT_FALSE(__asan_address_is_poisoned(block + bytes / 2));
    rtl::FreeLarge(block, bytes);
    ASSERT_NE(HugePagesEligible(block), -1) << "the block was not kept";
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(block + bytes - 1));
    auto* again = static_cast<unsigned char*>(rtl::AllocateLarge(bytes, rtl::clUncleared));
    ASSERT_EQ(again, block);
    EXPECT_EQ(__asan_region_is_poisoned(again, bytes), nullptr);
    rtl::FreeLarge(again, bytes);
#else
    GTEST_SKIP() << "only a sanitized build marks memory";
#endif
}

// Written page by page, a fresh block of 4 kB pages costs one trip through
// the kernel (on a virtual machine, the hypervisor) per page.
TEST(LargeMemory, ALargeBlockIsInMemoryBeforeItIsWritten)
{
    if (!KernelPopulatesOnRequest())
        GTEST_SKIP() << "this kernel maps memory in only as it is written";
    const std::size_t bytes = 1920 * 1080 * 3;
    void* block = rtl::AllocateLarge(bytes);
    EXPECT_GE(ResidentKilobytes(block) * 1024, static_cast<long>(bytes));
    rtl::FreeLarge(block, bytes);
}

TEST(LargeMemory, PreparingMemoryForWritingKeepsWhatItHoldsAndWhatLiesAround)
{
    if (!KernelPopulatesOnRequest())
        GTEST_SKIP() << "this kernel maps memory in only as it is written";
    std::vector<unsigned char> memory(3 * rtl::LargeBlockSize);
    for (std::size_t i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<unsigned char>(i * 7);
    const std::vector<unsigned char> before = memory;
    // A range that starts and ends inside pages, as a heap block does.
    rtl::PrepareForWriting(memory.data() + 100, memory.size() - 200);
    EXPECT_EQ(memory, before);
    // A small block, and none, are left alone.
    rtl::PrepareForWriting(memory.data(), 4096);
    rtl::PrepareForWriting(nullptr, rtl::LargeBlockSize);
    EXPECT_EQ(memory, before);
}
