// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "TextOps.h"

namespace wiedhaak {

// Finds private marks word by word and removes the records flagged with one. For "locked, Privacy"
// the first word fails and the second matches.
bool IsPrivateMark(std::string_view restriction) {
    std::size_t at = 0;
    while (at < restriction.size()) {
        while (at < restriction.size() && (IsBlank(restriction[at]) || restriction[at] == ',')) {
            ++at;
        }
        const std::size_t begin = at;
        while (at < restriction.size() && !IsBlank(restriction[at]) && restriction[at] != ',') {
            ++at;
        }
        // Empty after trailing separators, which matches neither word and ends the loop.
        const std::string_view word = restriction.substr(begin, at - begin);
        if (EqualsUpperCased(word, "CONFIDENTIAL") || EqualsUpperCased(word, "PRIVACY")) {
            return true;
        }
    }
    return false;
}

void ApplyPrivateMarks(const RecordGraph& graph, RecordDecisions& decisions) {
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        // Remove would overwrite the reason, so a record that already goes keeps its earlier one.
        if ((graph.records[r].flags & kPrivateMark) && !Goes(decisions, r)) {
            Remove(decisions, r, RemovalReason::Private);
        }
    }
}

}  // namespace wiedhaak
