// SPDX-License-Identifier: GPL-3.0-or-later
#include "TickClock.h"

#include <windows.h>

namespace wiedhaak {

namespace {

// Serves the tick clock from GetTickCount, whose 32-bit count of milliseconds already wraps as
// TicksBetween expects.
class Win32TickClock final : public TickClock {
public:
    std::uint32_t Now() override { return GetTickCount(); }
};

}  // namespace

TickClock& SystemTickClock() {
    static Win32TickClock clock;
    return clock;
}

}  // namespace wiedhaak
