#include "memory/image_allocator.h"
#include "os/page_memory.h"

#include <cstdlib>

namespace {
// The huge page size of x86-64 and of most ARM kernels; below it the usual heap serves.
constexpr size_t kHugePage = 2 * 1024 * 1024;

size_t Rounded(size_t size) {
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}
} // namespace

void* AllocateImageMemory(size_t size) noexcept {
    if (size < kHugePage)
        return std::malloc(size == 0 ? 1 : size);
    const size_t rounded = Rounded(size);
    return rounded < size ? nullptr : AllocatePages(rounded, kHugePage);
}

void FreeImageMemory(void* memory, size_t size) noexcept {
    if (size < kHugePage)
        std::free(memory);
    else
        FreePages(memory, Rounded(size));
}
