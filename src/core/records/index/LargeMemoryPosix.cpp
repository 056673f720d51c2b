// SPDX-License-Identifier: GPL-3.0-or-later
#include "LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace wiedhaak {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t bytes) {
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

// Mapped on its own rather than taken from the heap, so that what is given back leaves the process at once:
// the plan's batches are gone before the run starts, and do not count twice.
void* AllocateLarge(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - 2 * kLargePage) {
        throw std::bad_alloc();
    }
    const std::size_t size = Rounded(bytes);
    // A large page must start on its own boundary: map one more, and give back what lies outside it.
    void* mapped =
        mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > start) {
        munmap(mapped, aligned - start);
    }
    if (const std::size_t after = kLargePage - (aligned - start); after > 0) {
        munmap(reinterpret_cast<void*>(aligned + size), after);
    }
    void* const memory = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only advice: where the system has no large pages the memory is used as it is.
    madvise(memory, size, MADV_HUGEPAGE);
#endif
    return memory;
}

void FreeLarge(void* memory, std::size_t bytes) noexcept {
    munmap(memory, Rounded(bytes));
}

}  // namespace wiedhaak
