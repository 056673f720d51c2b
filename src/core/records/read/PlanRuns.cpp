// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlanRuns.h"

#include "RecordPlan.h"

namespace wiedhaak {

LargeVector<std::uint8_t> RunsOf(const RecordGraph& graph, const RecordDecisions& decisions,
                                 const std::vector<std::string>& tagNames, bool shortensPaths, bool& anyPaths) {
    LargeVector<std::uint8_t> runs;
    runs.assign(graph.Records(), 0);
    anyPaths = false;
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        const RecordFate fate = decisions.fate[r];
        if (fate == RecordFate::Removed) {
            runs[r] = kRunRemoved;
            continue;
        }
        if (fate == RecordFate::LinksOnly || fate == RecordFate::Placeholder) {
            runs[r] = kRunLinksOnly | ((graph.records[r].flags & kFamily) ? kRunFamily : 0);
        }
        if (decisions.pointsToRemoved[r]) {
            runs[r] |= kRunPointersMayGo;
        }
        if (shortensPaths && (graph.records[r].flags & kHasFile)) {
            const std::uint32_t tag = graph.records[r].tag;
            runs[r] |= kRunPaths | (tag < tagNames.size() && tagNames[tag] == "HEAD" ? kRunHeader : 0);
            anyPaths = true;
        }
    }
    for (const PrivateStructure& structure : graph.privateStructures) {
        runs[structure.record] |= kRunPrivateStructures;
    }
    return runs;
}

}  // namespace wiedhaak
