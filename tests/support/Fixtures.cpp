// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fixtures.h"

#include <filesystem>

namespace wiedhaak::test {

std::optional<std::string> FixturePath(const std::string& name) {
    std::filesystem::path path = std::filesystem::path(WIEDHAAK_FIXTURES_DIR) / name;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        return std::nullopt;
    }
    return path.string();
}

}  // namespace wiedhaak::test
