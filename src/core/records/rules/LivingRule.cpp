// SPDX-License-Identifier: GPL-3.0-or-later
#include "LivingRule.h"

#include "RecordRules.h"

#include <algorithm>

namespace wiedhaak {

namespace {

bool DatedBy(const RecordGraph& graph, std::uint32_t record, int year) {
    return graph.records[record].earliestYear <= year;
}

}  // namespace

std::optional<int> CountingYear(std::string_view date) {
    const char* at = date.data();
    const char* const end = at + date.size();
    while (at < end && IsBlank(*at)) {
        ++at;
    }
    if (end - at >= 3 && EqualsUpperCased(std::string_view(at, 3), "AFT") &&
        (end - at == 3 || IsBlank(at[3]))) {
        return std::nullopt;
    }
    // Each word in one step: its leading digits, and what follows them.
    int largest = -1;
    while (at < end) {
        const char* const word = at;
        unsigned year = 0;  // of more than four digits it wraps, and is not used
        while (at < end && static_cast<unsigned char>(*at - '0') <= 9) {
            year = year * 10 + static_cast<unsigned>(*at - '0');
            ++at;
        }
        // Three or four digits, alone or before the / of a dual year.
        const auto digits = at - word;
        if ((digits == 3 || digits == 4) && (at == end || IsBlank(*at) || *at == '/')) {
            largest = std::max(largest, static_cast<int>(year));
        }
        while (at < end && !IsBlank(*at)) {
            ++at;
        }
        while (at < end && IsBlank(*at)) {
            ++at;
        }
    }
    return largest < 0 ? std::nullopt : std::optional<int>(largest);
}

FamilyYears::FamilyYears(const RecordGraph& graph) : graph_(graph) {}

const FamilyYears::MemberYears& FamilyYears::Members(std::uint32_t family) {
    if (members_.empty()) {
        members_.assign(graph_.Records(), MemberYears{kUnknown, kUnknown});
    }
    MemberYears& years = members_[family];
    if (years.partner == kUnknown) {
        years = {kNoRecord, kNoRecord};
        for (std::uint32_t i = graph_.linkStart[family]; i < graph_.linkStart[family + 1]; ++i) {
            const Link link = graph_.links[i];
            if (link.Target() == Link::kNoTarget) {
                continue;
            }
            const int year = graph_.records[link.Target()].earliestYear;
            if (link.Kind() == LinkKind::Chil) {
                if (year < YearOf(years.child)) {
                    years.child = link.Target();
                }
            } else if (link.Kind() == LinkKind::Husb || link.Kind() == LinkKind::Wife) {
                if (year < YearOf(years.partner)) {
                    years.partner = link.Target();
                }
            }
        }
    }
    return years;
}

template <typename OfLinked>
std::uint32_t FamilyYears::Earliest(Known& known, std::uint32_t record, LinkKind kind, OfLinked ofLinked) {
    if (known.empty()) {
        known.assign(graph_.Records(), kUnknown);
    }
    if (known[record] == kUnknown) {
        std::uint32_t earliest = kNoRecord;
        AnyLinked(graph_, record, kind, [&](std::uint32_t target) {
            const std::uint32_t dated = ofLinked(target);
            if (YearOf(dated) < YearOf(earliest)) {
                earliest = dated;
            }
            return false;
        });
        known[record] = earliest;
    }
    return known[record];
}

std::uint32_t FamilyYears::ChildrenOfOwnFamilies(std::uint32_t record) {
    return Earliest(childrenOfOwnFamilies_, record, LinkKind::Fams,
                    [this](std::uint32_t family) { return Child(family); });
}

std::uint32_t FamilyYears::Grandchild(std::uint32_t family) {
    return Earliest(grandchildren_, family, LinkKind::Chil,
                    [this](std::uint32_t child) { return ChildrenOfOwnFamilies(child); });
}

LifeFinding Judge(const RecordGraph& graph, FamilyYears& families, std::uint32_t person, int currentYear,
                  int longestLife, const TreeYears* tree) {
    const int y = currentYear;
    const int n = longestLife;
    const Record& record = graph.records[person];
    if (record.flags & kDeathRecorded) {
        return {LifeVerdict::DeathRecorded, VerdictSource::Own, person, record.earliestYear};
    }
    const int base = y - n;
    if (DatedBy(graph, person, base + LivingOffsets::kOwnDate)) {
        return {LifeVerdict::OldDate, VerdictSource::Own, person, record.earliestYear};
    }
    if (record.flags & kBornDated) {
        return {LifeVerdict::LivingBornDated, VerdictSource::Own, person, record.earliestYear};
    }
    // The first relative whose year tells, as source and record.
    LifeFinding found{LifeVerdict::OldParent};
    auto tells = [&](VerdictSource source, std::uint32_t dated, int offset) {
        if (families.YearOf(dated) > base + offset) {
            return false;
        }
        found.source = source;
        found.record = dated;
        found.year = families.YearOf(dated);
        return true;
    };
    if (AnyLinked(graph, person, LinkKind::Famc, [&](std::uint32_t family) {
            return tells(VerdictSource::Parent, families.Partner(family), LivingOffsets::kParent);
        })) {
        return found;
    }
    found.verdict = LifeVerdict::OldFamily;
    if (AnyLinked(graph, person, LinkKind::Fams, [&](std::uint32_t f) {
            // The other partners: the person's own year among them tells nothing new, as one that early has
            // made the person dead by its own date already.
            return tells(VerdictSource::Family, f, LivingOffsets::kFamily) ||
                   tells(VerdictSource::OtherPartner, families.Partner(f), LivingOffsets::kOtherPartner) ||
                   tells(VerdictSource::Child, families.Child(f), LivingOffsets::kChild) ||
                   tells(VerdictSource::Grandchild, families.Grandchild(f), LivingOffsets::kGrandchild);
        })) {
        return found;
    }
    if (record.earliestYear != kNoYear) {
        return {LifeVerdict::LivingOther, VerdictSource::Own, person, record.earliestYear};
    }
    // Only one without a date of their own: the whole tree never keeps one whose own dates are recent.
    if (tree && tree->Made() && tree->Latest(person) <= base) {
        const std::uint32_t origin = tree->Origin(person);
        return {LifeVerdict::OldKin, VerdictSource::Kin, origin,
                origin == kNoRecord ? kNoYear : graph.records[origin].earliestYear};
    }
    return {LifeVerdict::LivingUndated, VerdictSource::Own, person, record.earliestYear};
}

std::optional<int> RecentDeathOf(const RecordGraph& graph, std::uint32_t record) {
    const auto it = std::lower_bound(graph.recentDeaths.begin(), graph.recentDeaths.end(),
                                     std::pair<std::uint32_t, std::int16_t>{record, 0},
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (it == graph.recentDeaths.end() || it->first != record) {
        return std::nullopt;
    }
    return it->second;
}

void ApplyLiving(const RecordGraph& graph, const RecordRules& rules, RecordDecisions& decisions) {
    FamilyYears families(graph);
    // The whole tree's years, reckoned once the first person is asked of whom nothing else tells.
    auto judge = [&](std::uint32_t person) {
        LifeFinding finding =
            Judge(graph, families, person, rules.currentYear, *rules.livingYears, &decisions.treeYears);
        if (finding.verdict == LifeVerdict::LivingUndated && rules.wholeTree && !decisions.treeYears.Made()) {
            decisions.treeYears = TreeYears(graph, rules.report);
            finding =
                Judge(graph, families, person, rules.currentYear, *rules.livingYears, &decisions.treeYears);
        }
        return finding.verdict;
    };
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        // Every record of a cross-reference is judged on its own (a merged file can hold two people under
        // one); one that goes already is no question of life.
        if (!(graph.records[r].flags & kIndividual) || Goes(decisions, r)) {
            continue;
        }
        const LifeVerdict verdict = judge(r);
        // One outside the branches is judged for its families' sake, and counted with the branch's it is not.
        const bool counted = decisions.outsideBranch.empty() || decisions.outsideBranch[r] == 0;
        // A consent is for the cross-reference, so for every record of it: the first holds it.
        if (CountsAsLiving(verdict) && (graph.records[graph.FirstOf(r)].flags & kPublic)) {
            decisions.keptAsPublic += counted;
            continue;
        }
        // One who died within --died-within years goes as the living do, unless consenting.
        const bool recentlyDied = !CountsAsLiving(verdict) && RecentDeathOf(graph, r).has_value();
        if (recentlyDied && (graph.records[graph.FirstOf(r)].flags & kPublic)) {
            decisions.keptAsPublic += counted;
            continue;
        }
        if (recentlyDied) {
            Remove(decisions, r, RemovalReason::RecentlyDied);
            continue;
        }
        decisions.verdicts[static_cast<int>(verdict)] += counted;
        if (CountsAsLiving(verdict)) {
            Remove(decisions, r, RemovalReason::Living);
        }
    }
}

}  // namespace wiedhaak
