// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LargeMemory.h"
#include "RecordGraph.h"
#include "RecordRules.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wiedhaak {

// What the run does with each record's lines (RecordRunFlag), by the decisions: only in a record that stays
// and has a pointer line to one that goes can a pointer line go, so the run looks at no other record's
// pointers. With paths shortened, the records that stay with a FILE line are looked at (the header's
// marked as the header, by the names of the graph's tags), and anyPaths says whether there is one. The
// structures the removals leave empty join the graph's private structures (in their order), the lines that
// point to @VOID@ instead are in voids, and the submitters kept for the header in madeNames.
struct RunPlan {
    LargeVector<std::uint8_t> runs;
    bool anyPaths = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> voids;  // (record, line within it), in order
    std::vector<std::uint32_t> madeNames;                        // in order
    std::vector<std::uint32_t> livingForms;  // the individuals kept in the form (--living-as), in order
};
RunPlan RunsOf(RecordGraph& graph, const RecordDecisions& decisions, const std::vector<std::string>& tagNames,
               const RecordRules& rules);

}  // namespace wiedhaak
