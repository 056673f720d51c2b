// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"

namespace wiedhaak {

bool BecomesPlaceholder(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t record) {
    const Record& r = graph.records[record];
    const RemovalReason reason = decisions.reason[record];
    // Without a cross-reference nothing can point to it: it would link nothing.
    return Goes(decisions, record) && (r.flags & (kIndividual | kFamily)) && r.xref != kNoRecord &&
           (reason == RemovalReason::Named || reason == RemovalReason::Private ||
            reason == RemovalReason::Living ||
            (reason == RemovalReason::SameXref && graph.DecidesForItself(record)));
}

void MakePlaceholders(const RecordGraph& graph, RecordDecisions& decisions) {
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        if (graph.DecidesForItself(r) && BecomesPlaceholder(graph, decisions, r)) {
            decisions.fate[r] = RecordFate::Placeholder;
        }
    }
}

}  // namespace wiedhaak
