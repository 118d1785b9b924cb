#include "platform/rtl/LargeMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The "THPeligible" line of the mapping that holds Address in
// /proc/self/smaps: 1 when the system may back it with huge pages, -1 when
// the line or the mapping is not found.
int HugePagesEligible(const void* Address)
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
        if (inside && line.rfind("THPeligible:", 0) == 0)
            return std::atoi(line.c_str() + 12);
    }
    return -1;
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

TEST(LargeMemory, AFreedLargeBlockGoesBackToTheSystem)
{
    const std::size_t bytes = 3 * rtl::LargeBlockSize + 12345;
    void* block = rtl::AllocateLarge(bytes);
    ASSERT_NE(HugePagesEligible(block), -1) << "the block is not a mapping of its own";
    rtl::FreeLarge(block, bytes);
    EXPECT_EQ(HugePagesEligible(block), -1) << "the block is still mapped";
}
