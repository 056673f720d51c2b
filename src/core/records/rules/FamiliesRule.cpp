// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"

#include <algorithm>
#include <vector>

namespace wiedhaak {

bool LosesMember(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t family) {
    return AnyFamilyLinked(graph, family, [&](std::uint32_t member, LinkKind) {
        return decisions.fate[member] != RecordFate::Kept && !OnlyLeftTheBranch(decisions, member);
    });
}

void ShortenFamilies(const RecordGraph& graph, RecordDecisions& decisions) {
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        if ((graph.records[r].flags & kFamily) && decisions.fate[r] == RecordFate::Kept &&
            LosesMember(graph, decisions, r)) {
            decisions.fate[r] = RecordFate::LinksOnly;
        }
    }
}

// The records that keep their links only (families that lost a member, placeholders), and the families that
// stay whole but lost members who left the branch, lose the links to records that go; a family left with
// fewer than two, and a placeholder individual left with none, goes whole. Its going takes a link from the
// others that point to it, in turn.
void RemoveUnlinked(const RecordGraph& graph, RecordDecisions& decisions) {
    // A submitter kept for the header has no links to keep, and stays.
    auto keepsLinksOnly = [&](std::uint32_t r) {
        return (decisions.fate[r] == RecordFate::LinksOnly || decisions.fate[r] == RecordFate::Placeholder) &&
               (graph.records[r].flags & (kIndividual | kFamily));
    };
    auto lostToTheBranch = [&](std::uint32_t r) {
        return !decisions.outsideBranch.empty() && decisions.fate[r] == RecordFate::Kept &&
               (graph.records[r].flags & kFamily) && graph.DecidesForItself(r) &&
               AnyFamilyLinked(graph, r,
                               [&](std::uint32_t member, LinkKind) { return Goes(decisions, member); });
    };
    std::vector<std::uint32_t> linksOnly;
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        if (keepsLinksOnly(r) || lostToTheBranch(r)) {
            linksOnly.push_back(r);
        }
    }
    // Per record keeping its links only, how many are left; and which of them link to each record.
    std::vector<std::uint32_t> linksLeft(linksOnly.size(), 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> linkers;  // (the record linked to, the linker)
    for (std::uint32_t n = 0; n < linksOnly.size(); ++n) {
        const std::uint32_t r = linksOnly[n];
        AnyFamilyLinked(graph, r, [&](std::uint32_t target, LinkKind) {
            linkers.emplace_back(target, n);
            linksLeft[n] += !Goes(decisions, target);
            return false;
        });
    }
    // In the order of the records linked to, each one's linkers in the order they were found: counted out by
    // record, as a sort of that many pairs took a fifth of a run where the living stay as placeholders.
    {
        std::vector<std::uint32_t> start(static_cast<std::size_t>(graph.Records()) + 1, 0);
        for (const auto& [target, linker] : linkers) {
            ++start[target + 1];
        }
        for (std::size_t r = 1; r < start.size(); ++r) {
            start[r] += start[r - 1];
        }
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sorted(linkers.size());
        for (const auto& pair : linkers) {
            sorted[start[pair.first]++] = pair;
        }
        linkers = std::move(sorted);
    }
    auto unlinked = [&](std::uint32_t n) {
        const std::uint32_t r = linksOnly[n];
        return !Goes(decisions, r) && linksLeft[n] < ((graph.records[r].flags & kFamily) ? 2u : 1u);
    };
    std::vector<std::uint32_t> going;
    for (std::uint32_t n = 0; n < linksOnly.size(); ++n) {
        if (unlinked(n)) {
            going.push_back(n);
        }
    }
    while (!going.empty()) {
        const std::uint32_t r = linksOnly[going.back()];
        going.pop_back();
        if (Goes(decisions, r)) {
            continue;
        }
        // A placeholder keeps the reason it went by; a family that only lost members goes as unlinked.
        if (decisions.fate[r] != RecordFate::Placeholder) {
            decisions.reason[r] = RemovalReason::Unlinked;
        }
        decisions.fate[r] = RecordFate::Removed;
        for (auto [from, to] = WithFirst(linkers, r); from != to; ++from) {
            const std::uint32_t linker = from->second;
            if (linksLeft[linker] > 0) {
                --linksLeft[linker];
            }
            if (unlinked(linker)) {
                going.push_back(linker);
            }
        }
    }
}

}  // namespace wiedhaak
