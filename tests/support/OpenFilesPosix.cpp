// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenFiles.h"

#include <filesystem>

namespace wiedhaak::test {

int OpenHandlesOf(const std::string& path) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored) == path) {
            ++count;
        }
    }
    return count;
}

}  // namespace wiedhaak::test
