// SPDX-License-Identifier: GPL-3.0-or-later
#include "LargeMemory.h"

namespace wiedhaak {

// Large pages need a privilege that users do not have: the memory is taken as any other.
void* AllocateLarge(std::size_t bytes) {
    return ::operator new(bytes);
}

void FreeLarge(void* memory, std::size_t) noexcept {
    ::operator delete(memory);
}

}  // namespace wiedhaak
