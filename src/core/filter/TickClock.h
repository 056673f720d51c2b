// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace wiedhaak {

// A millisecond tick counter that wraps around after 2^32 ms; tests replace it with their own.
class TickClock {
public:
    virtual ~TickClock() = default;
    virtual std::uint32_t Now() = 0;
};

// The system's tick counter (GetTickCount on Windows, the monotonic clock elsewhere).
TickClock& SystemTickClock();

// Milliseconds from start to end, right across a wrap of the counter.
constexpr std::uint32_t TicksBetween(std::uint32_t start, std::uint32_t end) noexcept {
    return end - start;
}

}  // namespace wiedhaak
