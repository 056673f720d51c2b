// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlanRuns.h"

#include "RecordPlan.h"

#include <algorithm>

namespace wiedhaak {

// Turns the decided fate of each record into the bits the run reads line by line, and collects the
// records and lines that need more than a bit. A first pass over the records sets what follows
// from each one alone; then the structures left empty are added to the private ones, and the
// records holding private structures or lines to void get their bits.
RunPlan RunsOf(RecordGraph& graph, const RecordDecisions& decisions, const std::vector<std::string>& tagNames,
               const RecordRules& rules) {
    RunPlan plan;
    LargeVector<std::uint8_t>& runs = plan.runs;
    runs.assign(graph.Records(), 0);
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        const RecordFate fate = decisions.fate[r];
        if (fate == RecordFate::Removed) {
            runs[r] = kRunRemoved;
            // A removed record joins none of the lists below. As r rises, those lists come out
            // sorted, which the plan's binary searches rely on.
            continue;
        }
        if (fate == RecordFate::LinksOnly || fate == RecordFate::Placeholder) {
            // Assigned here and only added to afterwards: a family kept for its links that points
            // to a removed record gets 4 + 8 + 2 = 14.
            runs[r] = kRunLinksOnly | ((graph.records[r].flags & kFamily) ? kRunFamily : 0);
        }
        if (decisions.pointsToRemoved[r]) {
            runs[r] |= kRunPointersMayGo;
        }
        if (rules.noPaths && (graph.records[r].flags & kHasFile)) {
            const std::uint32_t tag = graph.records[r].tag;
            // Tags past the named ones share a number that has no entry in tagNames, so the size
            // is checked before the name is read.
            runs[r] |= kRunPaths | (tag < tagNames.size() && tagNames[tag] == "HEAD" ? kRunHeader : 0);
            plan.anyPaths = true;
        }
        if (fate == RecordFate::Placeholder && IsKeptHeaderSubmitter(graph, decisions, r)) {
            runs[r] |= kRunMade;
            plan.madeNames.push_back(r);
        }
        if (KeptForm(graph, rules, decisions, r) != LivingForm::Placeholder) {
            runs[r] |= kRunMade;
            plan.livingForms.push_back(r);
        }
    }
    const std::size_t marked = graph.privateStructures.size();
    MarkEmptiedStructures(graph, decisions, graph.privateStructures, plan.voids);
    // Sorting is needed only when structures were appended behind those already in file order.
    if (graph.privateStructures.size() > marked) {
        std::stable_sort(graph.privateStructures.begin(), graph.privateStructures.end(),
                         [](const PrivateStructure& a, const PrivateStructure& b) {
                             return a.record != b.record ? a.record < b.record : a.line < b.line;
                         });
    }
    for (const PrivateStructure& structure : graph.privateStructures) {
        // This can also mark a removed record, so kRunRemoved still has to be tested first.
        runs[structure.record] |= kRunPrivateStructures;
    }
    for (const auto& [record, line] : plan.voids) {
        runs[record] |= kRunMade;
    }
    return plan;
}

}  // namespace wiedhaak
