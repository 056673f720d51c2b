// SPDX-License-Identifier: GPL-3.0-or-later
#include "VectorState.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace wiedhaak {

#if defined(__x86_64__) && defined(__GNUC__)

namespace {

// Clears the registers in a function of its own built for AVX, called only after a check, since a
// processor without AVX faults on the instruction.
__attribute__((target("avx"))) void ZeroUpper() noexcept {
    _mm256_zeroupper();
}

}  // namespace

void ClearVectorUpperState() noexcept {
    // Looked up at the first call only, then kept.
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) {
        ZeroUpper();
    }
}

#else

void ClearVectorUpperState() noexcept {}

#endif

}  // namespace wiedhaak
