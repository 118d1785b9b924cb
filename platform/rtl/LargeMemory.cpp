#include "platform/rtl/LargeMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace rtl {
namespace {

// A huge page can only back a range aligned to its size.
constexpr std::size_t HugePage = std::size_t{2} << 20;

std::size_t RoundedUp(std::size_t bytes) { return (bytes + HugePage - 1) / HugePage * HugePage; }

} // namespace

void* AllocateLarge(std::size_t Bytes)
{
    if (Bytes < LargeBlockSize) {
        if (void* block = std::calloc(Bytes == 0 ? 1 : Bytes, 1))
            return block;
        throw std::bad_alloc();
    }
    const std::size_t size = RoundedUp(Bytes);
    // One huge page more than needed, so an aligned range fits; the rest
    // goes back at once.
    void* mapped = ::mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::uintptr_t end = start + size + HugePage; end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: where huge pages are off, the block works in small ones.
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void FreeLarge(void* Block, std::size_t Bytes) noexcept
{
    if (!Block)
        return;
    if (Bytes < LargeBlockSize)
        std::free(Block);
    else
        ::munmap(Block, RoundedUp(Bytes));
}

} // namespace rtl
