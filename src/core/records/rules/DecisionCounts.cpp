// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "TextKey.h"

#include <algorithm>
#include <iterator>

namespace wiedhaak {

// Tallies the removed records by tag and by reason in one pass over the graph, then turns the
// tallies into named counts for the summary. Records that are kept in part or as placeholders are
// not in these tallies; their totals are copied from the decisions at the end.
RecordPlanCounts CountDecisions(const RecordGraph& graph, const RecordDecisions& decisions,
                                const std::vector<std::string>& tagNames) {
    RecordPlanCounts counts;
    // The tags with a name of their own, and then the others together.
    const std::size_t kinds = tagNames.size() + 1;
    std::vector<std::uint64_t> byTag(kinds, 0);
    // One row of kinds per reason, laid end to end: with 3 names a row has 4 places, so reason 2
    // and tag 1 fall at 2 * 4 + 1 = 9.
    std::vector<std::uint64_t> byReason(kinds * kRemovalReasons, 0);
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        if (decisions.fate[r] == RecordFate::Removed) {
            // A number past the names is of the other kinds.
            const std::uint32_t tag = graph.records[r].tag;
            // The tag indexes both tables directly, so it may be at most tagNames.size(), the last
            // place.
            ++byTag[tag];
            ++byReason[static_cast<std::size_t>(decisions.reason[r]) * kinds + tag];
        }
    }
    for (std::size_t t = 0; t < tagNames.size(); ++t) {
        if (byTag[t] > 0) {
            counts.removedByTag.emplace_back(ShownText(tagNames[t]), byTag[t]);
        }
        for (int reason = 0; reason < kRemovalReasons; ++reason) {
            if (const std::uint64_t n = byReason[reason * kinds + t]; n > 0) {
                counts.removedByReason[reason].emplace_back(ShownText(tagNames[t]), n);
            }
        }
    }
    counts.removedOfOtherKinds = byTag[tagNames.size()];
    for (int reason = 0; reason < kRemovalReasons; ++reason) {
        counts.removedOfOtherKindsByReason[reason] = byReason[reason * kinds + tagNames.size()];
    }
    std::copy(std::begin(decisions.verdicts), std::end(decisions.verdicts), std::begin(counts.verdicts));
    counts.keptAsPublic = decisions.keptAsPublic;
    counts.familiesShortened = decisions.familiesShortened;
    counts.placeholders = decisions.placeholders;
    return counts;
}

}  // namespace wiedhaak
