/*
 * Takes aligned blocks from the C heap, so free releases them.
 */
#include "os/page_memory.h"

#include <cstdlib>
#include <sys/mman.h>

void* AllocatePages(size_t size, size_t alignment) noexcept {
    void* memory = std::aligned_alloc(alignment, size);
#ifdef MADV_HUGEPAGE
    // The result is ignored: a refused hint leaves the memory usable.
    if (memory != nullptr)
        madvise(memory, size, MADV_HUGEPAGE);
#endif
    return memory;
}

void FreePages(void* memory, size_t) noexcept {
    std::free(memory);
}
