#include "image/image_allocator.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {
// The huge page size of x86-64 and of most ARM kernels; below it the usual heap serves.
constexpr size_t kHugePage = 2 * 1024 * 1024;
} // namespace

void* AllocateImageMemory(size_t size) noexcept {
    if (size < kHugePage)
        return std::malloc(size == 0 ? 1 : size);
    const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    if (rounded < size)
        return nullptr;
    void* memory = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
    // Only a hint: without transparent huge pages the memory is used as it is.
    if (memory != nullptr)
        madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

void FreeImageMemory(void* memory) noexcept {
    std::free(memory);
}
