// SPDX-License-Identifier: GPL-3.0-or-later
#include "LargeMemory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace wiedhaak {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t bytes) {
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - kLargePage) {
        throw std::bad_alloc();
    }
    void* memory = std::aligned_alloc(kLargePage, Rounded(bytes));
    if (!memory) {
        throw std::bad_alloc();
    }
#ifdef MADV_HUGEPAGE
    // Only advice: where the system has no large pages the memory is used as it is.
    madvise(memory, Rounded(bytes), MADV_HUGEPAGE);
#endif
    return memory;
}

void FreeLarge(void* memory, std::size_t) noexcept {
    std::free(memory);
}

}  // namespace wiedhaak
