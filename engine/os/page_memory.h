// Large blocks straight from the system, where huge pages can back them.
#pragma once

#include <cstddef>

// `size` bytes aligned to `alignment` (a power of two that divides `size`); null when the memory
// can't be had. Only a hint asks for huge pages: without them the memory is used as it is.
void* AllocatePages(size_t size, size_t alignment) noexcept;
void FreePages(void* memory, size_t size) noexcept;
