// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwKontroleTool.h"

#include <unistd.h>

#include <string>
#include <vector>

namespace wiedhaak {

// Gives the folder of the running executable, trailing slash included, or an empty string when the
// link can't be read; a result that fills the buffer may be cut off, so it doubles and retries.
std::string RunningProgramFolder() {
    std::vector<char> path(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) {
            return {};
        }
        if (static_cast<std::size_t>(n) < path.size()) {
            std::string full(path.data(), static_cast<std::size_t>(n));
            return full.substr(0, full.rfind('/') + 1);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace wiedhaak
