// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace wiedhaak {

// A row of a table of texts beside an enum: the value, and the words the program shows for it.
template <typename Enum>
struct EnumRow {
    Enum value;
    std::string_view words;
};

// Whether the table has one row per value of the enum, from 0 to last, in the enum's order: so that a
// value added to the enum without its row, or a row moved, stops the build.
template <typename Enum, std::size_t N>
constexpr bool RowsFollowTheEnum(const EnumRow<Enum> (&rows)[N], Enum last) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].value) != i) {
            return false;
        }
    }
    return static_cast<std::size_t>(last) + 1 == N;
}

}  // namespace wiedhaak
