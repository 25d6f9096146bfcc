#pragma once

#include <cstddef>
#include <new>

// Memory for the large arrays of a table of many rows: the row store's
// blocks, its row records and the sort's items. A large block is mapped
// from the system on its own, in whole huge pages starting at one, advised
// to use them (a fresh 4 KiB page costs a fault each, 14 to 30 us on a
// virtual machine, which for a table of a million rows adds up to a large
// part of its listing; a huge page costs one fault for 2 MiB), and unmapped
// when freed, so that its memory goes back to the system at once. Small
// sizes come from malloc. Bytes are never zero-filled here: a block may
// hold what another held before it (see ReuseScope).
namespace largeblocks {

// The huge page of x86-64 and of most 64-bit ARM systems.
constexpr std::size_t HugePage = std::size_t(2) << 20;
// Sizes from this one on are mapped on their own, rounded up to whole huge
// pages (at most half of the memory is then room that is never used).
constexpr std::size_t MapThreshold = HugePage / 2;

void *allocate(std::size_t bytes);
void release(void *block, std::size_t bytes);

// Gives the memory of a block of bytes (as allocated) past its first used
// bytes back to the system; the block keeps its size, and that part reads
// as zeros when next touched. A block filled no further needs no more
// than those bytes, where a huge page would keep up to 2 MiB.
void releaseTail(void *block, std::size_t bytes, std::size_t used);

// Gives the free memory of the heap back to the system, after a large
// table was dropped.
void trimHeap();

// While a scope lives, the mapped blocks that are freed (on any thread) are
// kept, and a later block of at most the size of one of them takes it, its
// room beyond the new size given back, in place of fresh memory: a work
// that frees one large array and then fills another (the sort's items, then
// the rows in their new order) faults its pages in once. A kept block stays
// resident until it is taken; those still kept go back to the system when
// the last scope ends.
class ReuseScope
{
public:
    ReuseScope();
    ~ReuseScope();
    ReuseScope(const ReuseScope &) = delete;
    ReuseScope &operator=(const ReuseScope &) = delete;
};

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
