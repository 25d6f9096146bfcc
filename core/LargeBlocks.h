#pragma once

#include <cstddef>
#include <new>

// Memory for the large arrays of a table of millions of rows: the row
// store's blocks, its row records and the sort's items. A large block is
// mapped from the system on its own, advised to use huge pages (a fresh
// 4 KiB page costs a fault each, which for a table of ten million rows adds
// up to seconds) and unmapped when freed, so that its memory goes back to
// the system at once. Small sizes come from malloc. Bytes are not
// zero-filled beyond what the system does.
namespace largeblocks {

// Sizes from this one on are mapped on their own.
constexpr std::size_t MapThreshold = std::size_t(4) << 20;

void *allocate(std::size_t bytes);
void release(void *block, std::size_t bytes);

// Gives the free memory of the heap back to the system, after a large
// table was dropped.
void trimHeap();

// An allocator over allocate()/release(), for std::vector.
template <typename T> struct Allocator
{
    using value_type = T;
    Allocator() = default;
    template <typename U> Allocator(const Allocator<U> &) {}
    T *allocate(std::size_t n) { return static_cast<T *>(largeblocks::allocate(n * sizeof(T))); }
    void deallocate(T *p, std::size_t n) { largeblocks::release(p, n * sizeof(T)); }
    template <typename U> bool operator==(const Allocator<U> &) const { return true; }
};

} // namespace largeblocks
