// Memory for images: large blocks are asked of the system in huge pages where it offers them, so
// that filling a 16 MiB image costs a handful of page faults instead of thousands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Puts at least `size` bytes aside, aligned for huge pages when `size` is large; null when the
// memory can't be had. Freed with FreeImageMemory, given the same size.
void* AllocateImageMemory(size_t size) noexcept;
void FreeImageMemory(void* memory, size_t size) noexcept;

template <class T> struct ImageAllocator {
    using value_type = T;
    ImageAllocator() = default;
    template <class U> ImageAllocator(const ImageAllocator<U>&) noexcept {}
    T* allocate(size_t count) {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        void* memory = AllocateImageMemory(count * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t count) noexcept {
        FreeImageMemory(memory, count * sizeof(T));
    }
    template <class U> bool operator==(const ImageAllocator<U>&) const noexcept { return true; }
};

// The bytes of an image or of one of its ranges.
using ImageBytes = std::vector<uint8_t, ImageAllocator<uint8_t>>;
