// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace wiedhaak {

// Clears the upper halves of the processor's wide vector registers where it has them. Code built for AVX,
// such as a window toolkit's drawing, can leave them in use, and on many Intel processors every SSE
// instruction then runs several times slower until they are cleared: call this before a hot loop and
// after calling such code from it. Does nothing where the processor has no AVX.
void ClearVectorUpperState() noexcept;

}  // namespace wiedhaak
