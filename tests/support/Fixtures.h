// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace wiedhaak::test {

// The full name of a real GEDCOM file of the shared fixtures folder, or empty when that folder is absent
// (a clone without it); tests then skip with a line that says so.
std::optional<std::string> FixturePath(const std::string& name);

}  // namespace wiedhaak::test

// Skips the test when the shared fixture is absent; otherwise declares `var` with its full name.
#define WIEDHAAK_REQUIRE_FIXTURE(var, name)                                                        \
    const auto var##Found = ::wiedhaak::test::FixturePath(name);                                   \
    if (!var##Found) {                                                                             \
        GTEST_SKIP() << "shared fixtures folder absent (../shared/fixtures): skipping " << (name); \
    }                                                                                              \
    const std::string var = *var##Found
