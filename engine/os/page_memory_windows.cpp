#include "os/page_memory.h"

#include <windows.h>

// VirtualAlloc hands out whole allocation granules (64 KiB); large pages need a privilege that
// build agents seldom grant, so the alignment is only what the granule gives.
void* AllocatePages(size_t size, size_t) noexcept {
    return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreePages(void* memory, size_t) noexcept {
    if (memory != nullptr)
        VirtualFree(memory, 0, MEM_RELEASE);
}
