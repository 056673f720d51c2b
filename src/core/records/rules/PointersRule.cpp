// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"

#include <algorithm>
#include <iterator>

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

namespace {

// Whether the pair list sorted by first holds this one as a first.
bool HasFirst(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs, std::uint32_t first) {
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair{first, 0u},
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return it != pairs.end() && it->first == first;
}

// Whether the link stands in one of the ranges [begin, end), in order and none overlapping.
bool InRanges(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges, std::uint32_t link) {
    const auto it = std::upper_bound(ranges.begin(), ranges.end(), link,
                                     [](std::uint32_t l, const auto& range) { return l < range.first; });
    return it != ranges.begin() && link < std::prev(it)->second;
}

}  // namespace

void MarkEmptiedStructures(const RecordGraph& graph, const RecordDecisions& decisions,
                           std::vector<PrivateStructure>& going,
                           std::vector<std::pair<std::uint32_t, std::uint32_t>>& voids) {
    const auto targetGoes = [&](std::uint32_t link) {
        const std::uint32_t target = graph.links[link].Target();
        return target != Link::kNoTarget && Goes(decisions, target);
    };
    for (const EmptiedStructure& structure : graph.emptied) {
        // A record that goes, or keeps its links only, keeps no structure below its level-0 line anyway.
        if (decisions.fate[structure.record] != RecordFate::Kept) {
            continue;
        }
        bool allGo = structure.emptiable;
        std::uint32_t pointing = 0;  // its lines that go for pointing to a record that goes
        for (std::uint32_t link = structure.linksBegin; link < structure.linksEnd; ++link) {
            // A line in a structure that goes anyway, or below another pointer line in it, goes with that.
            if (InRanges(graph.linesGoing, link) || HasFirst(graph.pointerParents, link)) {
                continue;
            }
            if (targetGoes(link)) {
                ++pointing;
            } else {
                allGo = false;
            }
        }
        if (allGo) {
            going.push_back({structure.record, structure.line, false, true, pointing});
        } else if (structure.required != EmptiedStructure::kNoLink && targetGoes(structure.required) &&
                   !InRanges(graph.linesGoing, structure.required)) {
            if (graph.gedcomMajor >= 7) {
                voids.emplace_back(structure.record, structure.requiredLine);
            } else {
                going.push_back({structure.record, structure.line, false, true, pointing});
            }
        }
    }
    std::sort(voids.begin(), voids.end());
}

}  // namespace wiedhaak
