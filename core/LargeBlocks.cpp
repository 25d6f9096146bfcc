#include "core/LargeBlocks.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace largeblocks {

#if defined(__linux__)
namespace {

// A mapped block spans whole huge pages and starts at one, so that every
// page of it can be a huge page: a block that began inside one would keep
// 4 KiB pages at both ends.
std::size_t mappedSize(std::size_t bytes)
{
    return (bytes + HugePage - 1) & ~(HugePage - 1);
}

} // namespace
#endif

void *allocate(std::size_t bytes)
{
#if defined(__linux__)
    if (bytes >= MapThreshold) {
        const std::size_t size = mappedSize(bytes);
        // One huge page more than needed, then the ends around the aligned
        // block are given back.
        void *mapped =
            mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
        if (aligned > start)
            munmap(mapped, aligned - start);
        if (const std::size_t after = start + size + HugePage - (aligned + size))
            munmap(reinterpret_cast<void *>(aligned + size), after);
        void *block = reinterpret_cast<void *>(aligned);
#if defined(MADV_HUGEPAGE)
        madvise(block, size, MADV_HUGEPAGE);
#endif
        return block;
    }
#endif
    void *block = std::malloc(bytes ? bytes : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void release(void *block, std::size_t bytes)
{
    if (!block)
        return;
#if defined(__linux__)
    if (bytes >= MapThreshold) {
        munmap(block, mappedSize(bytes));
        return;
    }
#endif
    std::free(block);
}

void releaseTail(void *block, std::size_t bytes, std::size_t used)
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    if (!block || bytes < MapThreshold)
        return;
    constexpr std::size_t Page = 4096;
    const std::size_t from = (used + Page - 1) & ~(Page - 1);
    const std::size_t size = mappedSize(bytes);
    if (from < size)
        madvise(static_cast<char *>(block) + from, size - from, MADV_DONTNEED);
#else
    (void)block;
    (void)bytes;
    (void)used;
#endif
}

void trimHeap()
{
#if defined(__linux__) && defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace largeblocks
