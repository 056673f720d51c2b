// SPDX-License-Identifier: GPL-3.0-or-later
#include "GedcomLine.h"
#include "RecordRules.h"
#include "TextOps.h"

#include <algorithm>

namespace wiedhaak {

// Sorts the texts that name records into pointers and plain texts, tells which plain texts a line
// equals, and turns flags on the graph's records into removals. Both plain lists grow together, so
// one index means the same text in each. The Apply functions go by the flags alone, which must be
// set before they run.
NamedTexts SplitNamedTexts(const std::vector<std::string>& recordTexts) {
    NamedTexts named;
    for (const std::string& text : recordTexts) {
        const std::string_view trimmed = Trimmed(text);
        if (IsOnePointer(trimmed)) {
            named.xrefs.emplace_back(trimmed);
        } else {
            named.upperTexts.push_back(UpperCased(trimmed));
            named.givenTexts.push_back(text);
        }
    }
    return named;
}

void ApplyNamed(const RecordGraph& graph, RecordDecisions& decisions) {
    // A later record of a cross-reference goes by this too, but only itself: the first decides for the
    // cross-reference.
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        if (graph.records[r].flags & kMatchesText) {
            Remove(decisions, r, RemovalReason::Named);
        }
    }
}

std::uint64_t TextsEqualTo(std::string_view line, const std::vector<std::string>& upperTexts) {
    const std::string_view trimmed = Trimmed(line);
    std::uint64_t equal = 0;
    for (std::size_t t = 0; t < upperTexts.size(); ++t) {
        if (EqualsUpperCased(trimmed, upperTexts[t])) {
            // The text at index 2 sets bit 2 (value 4); those from index kTextBits on share one
            // bit, which bounds the shift.
            equal |= std::uint64_t{1} << std::min(t, kTextBits);
        }
    }
    return equal;
}

void ApplyTagsGoingWhole(const RecordGraph& graph, RecordDecisions& decisions) {
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        // A record that goes already is passed over, so Subtree is not given as a second reason.
        if ((graph.records[r].flags & kTagGoesWhole) && !Goes(decisions, r)) {
            Remove(decisions, r, RemovalReason::Subtree);
        }
    }
}

}  // namespace wiedhaak
