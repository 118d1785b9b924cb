#include "platform/rtl/LargeMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace rtl {
namespace {

// A huge page can only back a range aligned to its size.
constexpr std::size_t HugePage = std::size_t{2} << 20;

// Larger blocks are mapped in as they are written: their writing takes long
// anyway, and taking all their memory at once could starve the system.
constexpr std::size_t MostToPopulate = std::size_t{256} << 20;

#ifdef MADV_POPULATE_WRITE
constexpr int PopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int PopulateWrite = 23; // the kernel's number since Linux 5.14
#endif

std::size_t RoundedUp(std::size_t bytes) { return (bytes + HugePage - 1) / HugePage * HugePage; }

// Freed blocks kept for the next block of their size. A fresh mapping costs
// a fault for every page, in which the kernel clears it, and taking it back
// costs every core a flush of its address cache; on virtual machines both
// take longer than writing the block. A picture of a few megabytes would pay
// that fixed cost at every load, a kept block only its clearing. Larger
// blocks than this, or more, go back to the system.
constexpr std::size_t MostKept = std::size_t{64} << 20;

struct KeptBlock {
    void* Block;
    std::size_t Size; // mapped, a multiple of HugePage
};

struct KeptBlocks {
    std::mutex Lock;
    std::vector<KeptBlock> Blocks; // oldest first
    std::size_t Bytes = 0;
};

KeptBlocks& Kept()
{
    static auto* kept = new KeptBlocks; // outlives every static picture
    return *kept;
}

// A kept block belongs to no one. Before blocks were kept, a use of a freed
// one faulted on the unmapped memory; in a sanitized build it is reported
// again, from the kept block being marked until it is given out or back.
void MarkKept([[maybe_unused]] const KeptBlock& kept)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(kept.Block, kept.Size);
#endif
}

void* GiveOut(const KeptBlock& kept)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(kept.Block, kept.Size);
#endif
    return kept.Block;
}

// The addresses may be mapped again by anyone, unmarked.
void GiveBack(const KeptBlock& kept) { ::munmap(GiveOut(kept), kept.Size); }

// A kept block of exactly `size` mapped bytes, or nullptr; then every kept
// block goes back before a new one is mapped, so that keeping blocks never
// raises the program's peak of memory: what is kept was in use before.
void* TakeKept(std::size_t size)
{
    std::vector<KeptBlock> unused;
    {
        KeptBlocks& kept = Kept();
        const std::lock_guard<std::mutex> hold(kept.Lock);
        for (auto it = kept.Blocks.rbegin(); it != kept.Blocks.rend(); ++it)
            if (it->Size == size) {
                const KeptBlock taken = *it;
                kept.Bytes -= size;
                kept.Blocks.erase(std::next(it).base());
                return GiveOut(taken);
            }
        unused.swap(kept.Blocks);
        kept.Bytes = 0;
    }
    for (const KeptBlock& old : unused)
        GiveBack(old);
    return nullptr;
}

// Keeps the block, giving back the oldest ones beyond the limit; false when
// the block is too large to keep.
bool Keep(void* block, std::size_t size)
{
    if (size > MostKept)
        return false;
    std::vector<KeptBlock> surplus;
    {
        KeptBlocks& kept = Kept();
        const std::lock_guard<std::mutex> hold(kept.Lock);
        kept.Blocks.push_back({block, size});
        MarkKept(kept.Blocks.back());
        kept.Bytes += size;
        while (kept.Bytes > MostKept) {
            surplus.push_back(kept.Blocks.front());
            kept.Bytes -= kept.Blocks.front().Size;
            kept.Blocks.erase(kept.Blocks.begin());
        }
    }
    for (const KeptBlock& old : surplus)
        GiveBack(old);
    return true;
}

} // namespace

void* AllocateLarge(std::size_t Bytes, TClearing Clearing)
{
    if (Bytes < LargeBlockSize) {
        if (void* block = std::calloc(Bytes == 0 ? 1 : Bytes, 1))
            return block;
        throw std::bad_alloc();
    }
    const std::size_t size = RoundedUp(Bytes);
    if (void* block = TakeKept(size)) {
        if (Clearing == clZeroed)
            std::memset(block, 0, Bytes);
        return block;
    }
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
    // Mapped in whole at once: where huge pages are not given (many virtual
    // machines), a block written page by page costs one fault per 4 kB, each
    // a trip through the hypervisor; one call that maps them all costs a
    // fraction of that. The block is written whole anyway. Older kernels
    // without the call fault the pages in as before.
    if (size <= MostToPopulate)
        ::madvise(block, size, PopulateWrite);
    return block;
}

void PrepareForWriting(void* Block, std::size_t Bytes) noexcept
{
    if (!Block || Bytes < LargeBlockSize || Bytes > MostToPopulate)
        return;
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(Block);
    // Only whole pages inside the block: the pages at its ends may hold
    // someone else's memory, which must not be touched.
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + Bytes) / page * page;
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, PopulateWrite);
}

void FreeLarge(void* Block, std::size_t Bytes) noexcept
{
    if (!Block)
        return;
    if (Bytes < LargeBlockSize)
        std::free(Block);
    else if (!Keep(Block, RoundedUp(Bytes)))
        ::munmap(Block, RoundedUp(Bytes));
}

} // namespace rtl
