// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LineFilter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak::test {

// Keeps the removed lines a run tells as "number<TAB>text", pieces of one line joined.
class RemovedList final : public RemovedLines {
public:
    void Removed(std::uint64_t lineNumber, std::string_view text, bool more) override {
        if (!continuing_) {
            lines.push_back(std::to_string(lineNumber) + "\t");
        }
        lines.back() += text;
        continuing_ = more;
    }
    std::vector<std::string> lines;

private:
    bool continuing_ = false;
};

}  // namespace wiedhaak::test
