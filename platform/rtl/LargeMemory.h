#pragma once

// Zeroed memory for buffers of many megabytes (window back buffers, decoded
// pictures), asked of the system in huge pages where it gives them. Memory
// fresh from the system is mapped in one page at a time when first written;
// on virtual machines each of those steps can cost several microseconds, so
// a screen-sized buffer of 4 kB pages took longer to set up than to fill.
// In 2 MB pages the same buffer takes a few hundred steps fewer; where the
// system gives none, the block is mapped in with one call before it is used.
// Freed blocks are kept (up to a few dozen megabytes) for the next block of
// their size, so a picture loaded after another one pays neither mapping
// nor the flush of every core's address cache that giving memory back
// takes, only the clearing, or not even that when it writes every byte.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rtl {

// Blocks from this size on come from a mapping of their own in huge pages
// (where the system has them); smaller ones from the ordinary heap.
inline constexpr std::size_t LargeBlockSize = std::size_t{2} << 20;

// Bytes bytes of zeroed memory (at least one byte is always given). Raises
// std::bad_alloc when the system has none. Uncleared, a kept block keeps
// the bytes it was given back with: for a caller that writes them all.
enum TClearing : std::uint8_t { clZeroed, clUncleared };
void* AllocateLarge(std::size_t Bytes, TClearing Clearing = clZeroed);

// Gives back a block of AllocateLarge, with the size it was asked for.
void FreeLarge(void* Block, std::size_t Bytes) noexcept;

// Maps in at once the pages of memory (of any allocation) about to be
// written whole, for the reason above; only advice, and nothing for a block
// smaller than LargeBlockSize.
void PrepareForWriting(void* Block, std::size_t Bytes) noexcept;

// Bytes of a std::vector in AllocateLarge's memory, for a vector sized once
// (a picture's pixels, a file's bytes). A new element keeps the zero its
// memory came with, so the bytes are not written twice (once with zeros,
// then by whoever fills them); a vector that shrinks and grows again within
// its capacity therefore keeps its old bytes instead of zeros. An allocator
// made uncleared gives a vector whose bytes its owner writes all.
struct TLargeByteAllocator {
    using value_type = std::uint8_t;
    TLargeByteAllocator() = default;
    explicit TLargeByteAllocator(TClearing clearing) : Clearing(clearing) { }
    template <class U> struct rebind {
        using other = TLargeByteAllocator;
    };
    std::uint8_t* allocate(std::size_t n) { return static_cast<std::uint8_t*>(AllocateLarge(n, Clearing)); }
    void deallocate(std::uint8_t* p, std::size_t n) noexcept { FreeLarge(p, n); }
    void construct(std::uint8_t*) noexcept { }
    void construct(std::uint8_t* p, std::uint8_t value) noexcept { *p = value; }
    bool operator==(const TLargeByteAllocator&) const { return true; }
    TClearing Clearing = clZeroed;
};
using TLargeBytes = std::vector<std::uint8_t, TLargeByteAllocator>;

} // namespace rtl
