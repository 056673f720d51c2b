// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LargeMemory.h"
#include "RecordGraph.h"
#include "RecordRules.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wiedhaak {

// What the run does with each record's lines (RecordRunFlag), by the decisions: only in a record that stays
// and has a pointer line to one that goes can a pointer line go, so the run looks at no other record's
// pointers. With paths shortened, the records that stay with a FILE line are looked at (the header's
// marked as the header, by the names of the graph's tags), and anyPaths says whether there is one.
LargeVector<std::uint8_t> RunsOf(const RecordGraph& graph, const RecordDecisions& decisions,
                                 const std::vector<std::string>& tagNames, bool shortensPaths, bool& anyPaths);

}  // namespace wiedhaak
