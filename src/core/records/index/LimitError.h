// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace wiedhaak {

// A bound of the compact index that a file passed: the numbers it keeps are 32 bits wide.
enum class Limit : std::uint8_t {
    RecordsOrLinks,   // records, or pointer lines between them, past 4 billion
    CrossReferences,  // cross-references told apart, past what the table numbers
    LongXrefs,        // long cross-references together past 4 GB
    RecordBytes,      // one record past 4 GB
    Texts,            // the names and titles of one batch past 4 GB
};

// Thrown by the first reading when a file passes a limit; what() says which, in Dutch.
class LimitError : public std::length_error {
public:
    explicit LimitError(Limit limit);
    Limit Which() const noexcept { return limit_; }

private:
    Limit limit_;
};

// What passed, as a message says it.
std::string_view LimitText(Limit limit);

}  // namespace wiedhaak
