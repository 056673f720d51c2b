// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"

namespace wiedhaak {

void MarkPointersToRemoved(const RecordGraph& graph, RecordDecisions& decisions) {
    decisions.pointsToRemoved.assign(graph.Records(), 0);
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        for (std::uint32_t i = graph.linkStart[r]; i < graph.linkStart[r + 1]; ++i) {
            const std::uint32_t target = graph.links[i].Target();
            if (target != Link::kNoTarget && Goes(decisions, target)) {
                decisions.pointsToRemoved[r] = 1;
                break;
            }
        }
    }
}

}  // namespace wiedhaak
