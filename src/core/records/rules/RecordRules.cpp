// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"

namespace wiedhaak {

namespace {

// A pointer cannot tell the records of one cross-reference apart, and reaches the first: where a later one
// goes, the first goes too, and where a later family keeps its links only, the first family does; the others
// then follow the first (FollowFirstRecords). A first that keeps its links only as a placeholder keeps no
// more already.
void FirstKeepsNoMoreThanTheOthers(const RecordGraph& graph, RecordDecisions& decisions) {
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        const std::uint32_t first = graph.FirstOf(r);
        if (first == r || decisions.fate[first] == RecordFate::Removed ||
            decisions.fate[first] == RecordFate::Placeholder) {
            continue;
        }
        if (Goes(decisions, r)) {
            Remove(decisions, first, RemovalReason::SameXref);
        } else if (decisions.fate[r] == RecordFate::LinksOnly && decisions.fate[first] == RecordFate::Kept &&
                   (graph.records[first].flags & kFamily)) {
            decisions.fate[first] = RecordFate::LinksOnly;
        }
    }
}

// The later records of a cross-reference go when its first does not stay as it is: the first one tells
// what stays of it.
void FollowFirstRecords(const RecordGraph& graph, RecordDecisions& decisions) {
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        if (!graph.DecidesForItself(r) && decisions.fate[r] == RecordFate::Kept &&
            decisions.fate[graph.FirstOf(r)] != RecordFate::Kept) {
            Remove(decisions, r, RemovalReason::SameXref);
        }
    }
}

}  // namespace

RecordDecisions DecideRecords(const RecordGraph& graph, const RecordRules& rules) {
    const std::uint32_t records = graph.Records();
    RecordDecisions decisions;
    decisions.fate.assign(records, RecordFate::Kept);
    decisions.reason.assign(records, RemovalReason::Named);
    // What a record is or holds decides first, so that the living rule asks no question of life about one
    // that goes already; a record named and marked private goes as named.
    if (rules.Branches()) {
        decisions.outsideBranch = IndividualsOutsideBranch(graph, rules.generations);
    }
    for (const RuleStepRow& step : kRuleSteps) {
        switch (step.value) {
            case RuleStep::Named:
                ApplyNamed(graph, decisions);
                break;
            case RuleStep::PrivateMarks:
                ApplyPrivateMarks(graph, decisions);
                break;
            case RuleStep::Subtrees:
                ApplyTagsGoingWhole(graph, decisions);
                break;
            case RuleStep::Living:
                if (rules.livingYears) {
                    ApplyLiving(graph, rules, decisions);
                }
                break;
            case RuleStep::Branch:
                if (rules.Branches()) {
                    ApplyBranch(graph, decisions);
                }
                // What each record is or holds is decided: the first of a cross-reference follows the others.
                FirstKeepsNoMoreThanTheOthers(graph, decisions);
                break;
            case RuleStep::Placeholders:
                // Placeholders before the families: a family linked to a placeholder keeps its links only.
                if (rules.DecidesRecords() && (rules.keepLinks || rules.livingAs != LivingForm::Removed)) {
                    MakePlaceholders(graph, rules, decisions);
                }
                if (rules.DecidesRecords()) {
                    KeepHeaderSubmitter(graph, decisions);
                }
                break;
            case RuleStep::Families:
                if (rules.DecidesRecords()) {
                    ShortenFamilies(graph, decisions);
                    FirstKeepsNoMoreThanTheOthers(graph, decisions);
                    RemoveUnlinked(graph, decisions);
                }
                FollowFirstRecords(graph, decisions);
                break;
            case RuleStep::OnlyUsedByRemoved:
                // Marks the pointers to what went as well.
                if (rules.DecidesRecords()) {
                    RemoveRecordsOnlyTheRemovedUsed(graph, decisions);
                }
                break;
            case RuleStep::Pointers:
                if (!rules.DecidesRecords()) {
                    MarkPointersToRemoved(graph, decisions);
                }
                break;
        }
    }
    for (std::uint32_t r = 0; r < records; ++r) {
        decisions.familiesShortened += decisions.fate[r] == RecordFate::LinksOnly;
        decisions.placeholders += decisions.fate[r] == RecordFate::Placeholder;
    }
    return decisions;
}

}  // namespace wiedhaak
