// Memory for large arrays filled once and read in order (a long log's fixes and what is
// computed from them): blocks of 2 MB or more start on a huge-page boundary and ask for
// huge pages, so that filling them costs a few hundred page faults instead of tens of
// thousands. Smaller blocks come from the ordinary heap.
#pragma once

#include <cstddef>
#include <new>

void* allocateLargeBlock(std::size_t bytes);
// `bytes` is what the block was allocated with.
void freeLargeBlock(void* memory, std::size_t bytes) noexcept;

// For std::vector: std::vector<T, LargeBlockAllocator<T>>.
template <class T> struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U> LargeBlockAllocator(const LargeBlockAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { freeLargeBlock(p, n * sizeof(T)); }
    template <class U> bool operator==(const LargeBlockAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const LargeBlockAllocator<U>&) const { return false; }
};
