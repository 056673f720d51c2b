// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"

#include <algorithm>

namespace wiedhaak {

// Turns some records already marked Removed back into placeholders, so that pointers to them keep
// a target. MakePlaceholders does this for individuals and families, KeepHeaderSubmitter for other
// records the header points to. Both change the fate alone and leave the reason as earlier rules
// set it, which KeptForm reads afterwards.
bool BecomesPlaceholder(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t record) {
    const Record& r = graph.records[record];
    // DecideRecords starts each reason as Named, so it means something only together with Goes.
    const RemovalReason reason = decisions.reason[record];
    // Without a cross-reference nothing can point to it: it would link nothing.
    return Goes(decisions, record) && (r.flags & (kIndividual | kFamily)) && r.xref != kNoRecord &&
           (reason == RemovalReason::Named || reason == RemovalReason::Private ||
            TakenAsLiving(reason) ||
            (reason == RemovalReason::SameXref && graph.DecidesForItself(record)));
}

bool StaysInLivingForm(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t record) {
    return Goes(decisions, record) && (graph.records[record].flags & kIndividual) &&
           graph.records[record].xref != kNoRecord && TakenAsLiving(decisions.reason[record]);
}

LivingForm KeptForm(const RecordGraph& graph, const RecordRules& rules, const RecordDecisions& decisions,
                    std::uint32_t record) {
    // Relies on the enum's order: Removed and Placeholder come before the forms that carry a name.
    // With livingAs at Surname, a living individual gets Surname, but one that went as Named gets
    // Placeholder.
    const bool inForm =
        rules.livingAs > LivingForm::Placeholder && decisions.fate[record] == RecordFate::Placeholder &&
        (graph.records[record].flags & kIndividual) && TakenAsLiving(decisions.reason[record]);
    return inForm ? rules.livingAs : LivingForm::Placeholder;
}

void MakePlaceholders(const RecordGraph& graph, const RecordRules& rules, RecordDecisions& decisions) {
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        // A later record of a shared cross-reference is passed over, so at most the first comes
        // back. Without keepLinks, only those the living rule took can return.
        if (graph.DecidesForItself(r) &&
            ((rules.keepLinks && BecomesPlaceholder(graph, decisions, r)) ||
             (rules.livingAs != LivingForm::Removed && StaysInLivingForm(graph, decisions, r)))) {
            decisions.fate[r] = RecordFate::Placeholder;
        }
    }
}

void KeepHeaderSubmitter(const RecordGraph& graph, RecordDecisions& decisions) {
    if (graph.gedcomMajor >= 7) {
        return;
    }
    for (const std::uint32_t link : graph.headerSubmitterLinks) {
        const std::uint32_t target = graph.links[link].Target();
        // Individuals and families are left to MakePlaceholders. A second link to the same target
        // changes nothing, as it no longer goes.
        if (target != Link::kNoTarget && Goes(decisions, target) && !(graph.records[target].flags & (kIndividual | kFamily))) {
            decisions.fate[target] = RecordFate::Placeholder;
        }
    }
}

bool IsKeptHeaderSubmitter(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t record) {
    if (decisions.fate[record] != RecordFate::Placeholder || graph.gedcomMajor >= 7) {
        return false;
    }
    return std::any_of(graph.headerSubmitterLinks.begin(), graph.headerSubmitterLinks.end(),
                       [&](std::uint32_t link) { return graph.links[link].Target() == record; });
}

}  // namespace wiedhaak
