// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace wiedhaak {

// Memory for the large arrays a record plan fills once (megabytes for a large file), taken where the system
// can map it in large pages: touching it then costs a fault per two megabytes instead of per page. Throws
// std::bad_alloc when there is none.
void* AllocateLarge(std::size_t bytes);
// Gives back memory of AllocateLarge, with the size it was asked for.
void FreeLarge(void* memory, std::size_t bytes) noexcept;

// From this many bytes on an allocation is taken as large. Filling a page the first time cost about 15 µs per
// 4 KB page and 140 µs per 2 MB page on the machine this was measured on (a virtual one): from a quarter
// of a large page on, the large page is the quicker, for at most 1.75 MB more memory per array.
inline constexpr std::size_t kLargeAllocation = std::size_t{256} << 10;

// An allocator that takes large blocks by AllocateLarge, and the others as usual.
template <typename T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_alloc();
        }
        const std::size_t bytes = n * sizeof(T);
        return static_cast<T*>(bytes >= kLargeAllocation ? AllocateLarge(bytes) : ::operator new(bytes));
    }
    void deallocate(T* memory, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kLargeAllocation) {
            FreeLarge(memory, bytes);
        } else {
            ::operator delete(memory);
        }
    }
    friend bool operator==(const LargeAllocator&, const LargeAllocator&) = default;
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;
using LargeString = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;

}  // namespace wiedhaak
