#include "core/LargeBlocks.h"

#include <cstdlib>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace largeblocks {

void *allocate(std::size_t bytes)
{
#if defined(__linux__)
    if (bytes >= MapThreshold) {
        void *block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
        madvise(block, bytes, MADV_HUGEPAGE);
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
        munmap(block, bytes);
        return;
    }
#endif
    std::free(block);
}

void trimHeap()
{
#if defined(__linux__) && defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace largeblocks
