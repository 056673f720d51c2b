// SPDX-License-Identifier: GPL-3.0-or-later
#include "TickClock.h"

#include <time.h>

namespace wiedhaak {

namespace {

// Serves the tick clock from the monotonic clock, which setting the system's time does not move.
class MonotonicTickClock final : public TickClock {
public:
    std::uint32_t Now() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Summed in 64 bits, so that only the narrowing below wraps, at 2^32 ms as TicksBetween
        // needs.
        auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
        return static_cast<std::uint32_t>(ms);
    }
};

}  // namespace

TickClock& SystemTickClock() {
    static MonotonicTickClock clock;
    return clock;
}

}  // namespace wiedhaak
