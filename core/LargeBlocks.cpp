#include "core/LargeBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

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

// The blocks kept by the reuse scopes, by their mapped size.
struct Kept
{
    std::mutex lock;
    int scopes = 0;
    std::vector<std::pair<char *, std::size_t>> blocks;
};

// Never destroyed: a worker still running while the program ends (one
// given up in a stuck read) may free a block after static destructors ran.
Kept &kept()
{
    static Kept *const k = new Kept;
    return *k;
}

// A kept block for size mapped bytes, cut to that size; null when none
// is large enough.
void *takeKept(std::size_t size)
{
    Kept &k = kept();
    const std::lock_guard<std::mutex> guard(k.lock);
    if (k.scopes == 0)
        return nullptr;
    auto best = k.blocks.end();
    for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it) {
        if (it->second >= size && (best == k.blocks.end() || it->second < best->second))
            best = it;
    }
    if (best == k.blocks.end())
        return nullptr;
    char *block = best->first;
    if (best->second > size)
        munmap(block + size, best->second - size);
    k.blocks.erase(best);
    return block;
}

// True when a scope keeps the block.
bool keep(void *block, std::size_t size)
{
    Kept &k = kept();
    const std::lock_guard<std::mutex> guard(k.lock);
    if (k.scopes == 0)
        return false;
    k.blocks.emplace_back(static_cast<char *>(block), size);
    return true;
}

} // namespace

ReuseScope::ReuseScope()
{
    Kept &k = kept();
    const std::lock_guard<std::mutex> guard(k.lock);
    ++k.scopes;
}

ReuseScope::~ReuseScope()
{
    Kept &k = kept();
    std::vector<std::pair<char *, std::size_t>> blocks;
    {
        const std::lock_guard<std::mutex> guard(k.lock);
        if (--k.scopes == 0)
            blocks.swap(k.blocks);
    }
    for (const auto &[block, size] : blocks)
        munmap(block, size);
}

#else
ReuseScope::ReuseScope() = default;
ReuseScope::~ReuseScope() = default;
#endif

void *allocate(std::size_t bytes)
{
#if defined(__linux__)
    if (bytes >= MapThreshold) {
        const std::size_t size = mappedSize(bytes);
        if (void *block = takeKept(size))
            return block;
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
        if (!keep(block, mappedSize(bytes)))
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
