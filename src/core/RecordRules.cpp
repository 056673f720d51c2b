// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"

#include "RecordGraph.h"
#include "TextOps.h"
#include "TwoHalves.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace wiedhaak {

namespace {

// Calls visit with the record each link of the kind from this record points to, for the links whose
// target is a record of the file; stops as soon as visit returns true, and returns whether it did.
template <typename Visit>
bool AnyLinked(const RecordGraph& graph, std::uint32_t record, LinkKind kind, Visit visit) {
    for (std::size_t i = graph.linkStart[record]; i < graph.linkStart[record + 1]; ++i) {
        const Link link = graph.links[i];
        if (link.Kind() == kind && link.Target() != Link::kNoTarget && visit(link.Target())) {
            return true;
        }
    }
    return false;
}

bool DatedBy(const RecordGraph& graph, std::uint32_t record, int year) {
    return graph.records[record].earliestYear <= year;
}

// The links of a family (HUSB, WIFE, CHIL) and of an individual (FAMC, FAMS): the lines a record that keeps
// its links only keeps.
bool IsFamilyLink(LinkKind kind) {
    return kind != LinkKind::Pointer;
}

bool Goes(const RecordDecisions& decisions, std::uint32_t record) {
    return decisions.fate[record] == RecordFate::Removed;
}

void Remove(RecordDecisions& decisions, std::uint32_t record, RemovalReason reason) {
    decisions.fate[record] = RecordFate::Removed;
    decisions.reason[record] = reason;
}

// Two bits per record, so that the whole fits in the processor's nearer caches: the links of a file point
// all over it, and a byte per record would miss the cache at nearly every link of a large file.
class TwoBitsPerRecord {
public:
    explicit TwoBitsPerRecord(std::uint32_t records) : words_((records + 31) / 32, 0) {}
    void Set(std::uint32_t record, unsigned bits) {
        words_[record / 32] |= std::uint64_t{bits} << (2 * (record % 32));
    }
    unsigned Get(std::uint32_t record) const { return (words_[record / 32] >> (2 * (record % 32))) & 3; }

private:
    std::vector<std::uint64_t> words_;
};

// The pairs of a list sorted by their first whose first is this record.
template <typename Pairs>
auto WithFirst(const Pairs& pairs, std::uint32_t record) {
    return std::equal_range(pairs.begin(), pairs.end(), std::pair{record, 0u},
                            [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

FamilyYears::FamilyYears(const RecordGraph& graph) : graph_(graph) {}

const FamilyYears::MemberYears& FamilyYears::Members(std::uint32_t family) {
    if (members_.empty()) {
        members_.assign(graph_.Records(), MemberYears{kUnknown, kUnknown});
    }
    MemberYears& years = members_[family];
    if (years.partner == kUnknown) {
        years = {kNoYear, kNoYear};
        for (std::uint32_t i = graph_.linkStart[family]; i < graph_.linkStart[family + 1]; ++i) {
            const Link link = graph_.links[i];
            if (link.Target() == Link::kNoTarget) {
                continue;
            }
            const std::int16_t year = graph_.records[link.Target()].earliestYear;
            if (link.Kind() == LinkKind::Chil) {
                years.child = std::min(years.child, year);
            } else if (link.Kind() == LinkKind::Husb || link.Kind() == LinkKind::Wife) {
                years.partner = std::min(years.partner, year);
            }
        }
    }
    return years;
}

template <typename YearOf>
int FamilyYears::Earliest(Known& known, std::uint32_t record, LinkKind kind, YearOf yearOf) {
    if (known.empty()) {
        known.assign(graph_.Records(), kUnknown);
    }
    std::int16_t& year = known[record];
    if (year == kUnknown) {
        year = kNoYear;
        AnyLinked(graph_, record, kind, [&](std::uint32_t target) {
            year = static_cast<std::int16_t>(std::min<int>(year, yearOf(target)));
            return false;
        });
    }
    return year;
}

int FamilyYears::ChildrenOfOwnFamilies(std::uint32_t record) {
    return Earliest(childrenOfOwnFamilies_, record, LinkKind::Fams,
                    [this](std::uint32_t family) { return Child(family); });
}

int FamilyYears::Grandchild(std::uint32_t family) {
    return Earliest(grandchildren_, family, LinkKind::Chil,
                    [this](std::uint32_t child) { return ChildrenOfOwnFamilies(child); });
}

LifeVerdict Verdict(const RecordGraph& graph, FamilyYears& families, std::uint32_t person, int currentYear,
                    int longestLife) {
    const int y = currentYear;
    const int n = longestLife;
    const Record& record = graph.records[person];
    if (record.flags & kDeathRecorded) {
        return LifeVerdict::DeathRecorded;
    }
    if (DatedBy(graph, person, y - n)) {
        return LifeVerdict::OldDate;
    }
    if (record.flags & kBornDated) {
        return LifeVerdict::LivingBornDated;
    }
    const bool oldParent = AnyLinked(graph, person, LinkKind::Famc, [&](std::uint32_t family) {
        return families.Partner(family) <= y - n - 45;
    });
    if (oldParent) {
        return LifeVerdict::OldParent;
    }
    const bool oldFamily = AnyLinked(graph, person, LinkKind::Fams, [&](std::uint32_t f) {
        // The other partners: the person's own year among them tells nothing new, as one that early has
        // made the person dead by its own date already.
        return DatedBy(graph, f, y - n + 10) || families.Partner(f) <= y - n - 40 ||
               families.Child(f) <= y - n + 15 || families.Grandchild(f) <= y - n + 30;
    });
    if (oldFamily) {
        return LifeVerdict::OldFamily;
    }
    return record.earliestYear == kNoYear ? LifeVerdict::LivingUndated : LifeVerdict::LivingOther;
}

bool IsPrivateMark(std::string_view restriction) {
    std::size_t at = 0;
    while (at < restriction.size()) {
        while (at < restriction.size() && (IsBlank(restriction[at]) || restriction[at] == ',')) {
            ++at;
        }
        const std::size_t begin = at;
        while (at < restriction.size() && !IsBlank(restriction[at]) && restriction[at] != ',') {
            ++at;
        }
        const std::string_view word = restriction.substr(begin, at - begin);
        if (EqualsUpperCased(word, "CONFIDENTIAL") || EqualsUpperCased(word, "PRIVACY")) {
            return true;
        }
    }
    return false;
}

bool LosesMember(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t family) {
    for (std::size_t i = graph.linkStart[family]; i < graph.linkStart[family + 1]; ++i) {
        const Link link = graph.links[i];
        if (IsFamilyLink(link.Kind()) && link.Target() != Link::kNoTarget &&
            decisions.fate[link.Target()] != RecordFate::Kept) {
            return true;
        }
    }
    return false;
}

bool BecomesPlaceholder(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t record) {
    const Record& r = graph.records[record];
    const RemovalReason reason = decisions.reason[record];
    // Without a cross-reference nothing can point to it: it would link nothing.
    return Goes(decisions, record) && (r.flags & (kIndividual | kFamily)) && r.xref != kNoRecord &&
           (reason == RemovalReason::Named || reason == RemovalReason::Private ||
            reason == RemovalReason::Living);
}

namespace {

// The records that keep their links only lose the links to records that go; a family left with fewer than
// two, and a placeholder individual left with none, goes whole. Its going takes a link from the others
// that point to it, in turn.
void RemoveUnlinked(const RecordGraph& graph, RecordDecisions& decisions) {
    auto keepsLinksOnly = [&](std::uint32_t r) {
        return decisions.fate[r] == RecordFate::LinksOnly || decisions.fate[r] == RecordFate::Placeholder;
    };
    std::vector<std::uint32_t> linksOnly;
    for (std::uint32_t r = 0; r < graph.Records(); ++r) {
        if (keepsLinksOnly(r)) {
            linksOnly.push_back(r);
        }
    }
    // Per record keeping its links only, how many are left; and which of them link to each record.
    std::vector<std::uint32_t> linksLeft(linksOnly.size(), 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> linkers;  // (the record linked to, the linker)
    for (std::uint32_t n = 0; n < linksOnly.size(); ++n) {
        const std::uint32_t r = linksOnly[n];
        for (std::size_t i = graph.linkStart[r]; i < graph.linkStart[r + 1]; ++i) {
            const Link link = graph.links[i];
            if (IsFamilyLink(link.Kind()) && link.Target() != Link::kNoTarget) {
                linkers.emplace_back(link.Target(), n);
                linksLeft[n] += !Goes(decisions, link.Target());
            }
        }
    }
    std::sort(linkers.begin(), linkers.end());
    auto unlinked = [&](std::uint32_t n) {
        const std::uint32_t r = linksOnly[n];
        return keepsLinksOnly(r) && linksLeft[n] < ((graph.records[r].flags & kFamily) ? 2u : 1u);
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
        if (!keepsLinksOnly(r)) {
            continue;
        }
        // A placeholder keeps the reason it went by; a family that only lost members goes as unlinked.
        if (decisions.fate[r] == RecordFate::LinksOnly) {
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

// Marks the records with a pointer line to a record that goes.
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

void RemoveRecordsOnlyTheRemovedUsed(const RecordGraph& graph, RecordDecisions& decisions) {
    const std::uint32_t records = graph.Records();
    // Per record in one byte: whether it goes, whether it keeps its links only, and whether it is in
    // question: neither individual nor family, with a cross-reference, staying so far. One in question stays
    // when a record that stays uses it by a line that stays, starting from the records that stay whatever
    // comes on; so a ring of notes that only point to each other goes when nothing else uses it.
    enum : std::uint8_t { kGoes = 1, kMayGo = 2, kLinksOnly = 4, kPointedTo = 8, kUsed = 16 };
    LargeVector<std::uint8_t> state(records, 0);
    // What a link asks of the record it points to: kGoes and kMayGo. In two halves, the second starting
    // at a word of its own.
    TwoBitsPerRecord pointedTo(records);
    bool anyMayGo[2] = {false, false};
    const std::uint32_t middleWord = records / 2 / 32 * 32;
    InTwoHalves(records >= kWorthTwoThreads, [&](int half) {
        for (std::uint32_t r = half == 0 ? 0 : middleWord; r < (half == 0 ? middleWord : records); ++r) {
            const RecordFate fate = decisions.fate[r];
            if (fate == RecordFate::Removed) {
                state[r] = kGoes;
            } else if (fate != RecordFate::Kept) {
                state[r] = kLinksOnly;
            } else if (!(graph.records[r].flags & (kIndividual | kFamily)) &&
                       graph.records[r].xref != kNoRecord && graph.DecidesForItself(r)) {
                state[r] = kMayGo;
                anyMayGo[half] = true;
            }
            pointedTo.Set(r, state[r] & (kGoes | kMayGo));
        }
    });
    if (!anyMayGo[0] && !anyMayGo[1]) {
        MarkPointersToRemoved(graph, decisions);
        return;
    }
    decisions.pointsToRemoved.assign(records, 0);
    // Which lines go whatever becomes of the records in question, in the order of the file: those of the
    // records that go, those a record keeping its links only leaves out, those in structures that go, those
    // pointing to a record that goes, and those below a pointer line that goes.
    LargeVector<std::uint8_t> gone(graph.links.size(), 0);
    for (const auto& [begin, end] : graph.linesGoing) {
        std::fill(gone.begin() + begin, gone.begin() + end, 1);
    }
    // What the records' lines point to, read in two halves of about as many links each, on two threads:
    // each half marks its own lines and records, and lists what it found for the records in question.
    struct Found {
        // Records whose first record is in question, asked after once it is known whether it was pointed
        // to: (first, record).
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ofRecordsInQuestion;
        // The records pointing to records in question: (the record pointed to, the one pointing).
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pointingToThem;
        std::vector<std::uint32_t> used;  // records in question used for sure, maybe more than once
    };
    Found found[2];
    std::uint32_t middle = 0;  // the first record of the second half
    for (std::uint32_t step = std::bit_floor(records); step > 0; step /= 2) {
        if (middle + step <= records && graph.linkStart[middle + step] < graph.links.size() / 2) {
            middle += step;
        }
    }
    const std::uint32_t halves[3] = {0, middle, records};
    InTwoHalves(graph.links.size() >= kWorthTwoThreads, [&](int half) {
        Found& mine = found[half];
        const std::uint32_t firstLink = graph.linkStart[halves[half]];
        std::size_t parent = static_cast<std::size_t>(
            std::lower_bound(graph.pointerParents.begin(), graph.pointerParents.end(),
                             std::pair{firstLink, 0u},
                             [](const auto& a, const auto& b) { return a.first < b.first; }) -
            graph.pointerParents.begin());
        for (std::uint32_t r = halves[half]; r < halves[half + 1]; ++r) {
            const std::uint8_t own = state[r];
            const std::uint32_t first = graph.FirstOf(r);
            const bool inQuestionFirst = (own & kGoes) == 0 && (pointedTo.Get(first) & kMayGo);
            if (inQuestionFirst) {
                mine.ofRecordsInQuestion.emplace_back(first, r);
            }
            const bool usesForSure = (own & kGoes) == 0 && !inQuestionFirst;
            for (std::uint32_t i = graph.linkStart[r]; i < graph.linkStart[r + 1]; ++i) {
                const Link link = graph.links[i];
                const std::uint32_t target = link.Target();
                if (target == Link::kNoTarget) {
                    continue;
                }
                const unsigned pointed = pointedTo.Get(target);
                if (pointed & kGoes) {
                    decisions.pointsToRemoved[r] = 1;
                }
                bool goes = gone[i] || (own & kGoes) ||
                            ((own & kLinksOnly) && !IsFamilyLink(link.Kind())) || (pointed & kGoes);
                while (parent < graph.pointerParents.size() && graph.pointerParents[parent].first < i) {
                    ++parent;
                }
                // The pointer line above it stands in the same record, and so in the same half.
                if (parent < graph.pointerParents.size() && graph.pointerParents[parent].first == i) {
                    goes = goes || gone[graph.pointerParents[parent].second];
                }
                gone[i] = goes;
                if (pointed & kMayGo) {
                    mine.pointingToThem.emplace_back(target, r);
                    if (usesForSure && !goes) {
                        mine.used.push_back(target);
                    }
                }
            }
        }
    });
    std::vector<std::uint32_t> toFollow;
    auto ofRecordsInQuestion = std::move(found[0].ofRecordsInQuestion);
    ofRecordsInQuestion.insert(ofRecordsInQuestion.end(), found[1].ofRecordsInQuestion.begin(),
                               found[1].ofRecordsInQuestion.end());
    for (const Found& half : found) {
        for (const auto& [target, r] : half.pointingToThem) {
            state[target] |= kPointedTo;
        }
        for (const std::uint32_t target : half.used) {
            if (!(state[target] & kUsed)) {
                state[target] |= kUsed;
                toFollow.push_back(target);
            }
        }
    }
    auto inQuestion = [&](std::uint32_t r) {
        return (state[r] & (kMayGo | kPointedTo)) == (kMayGo | kPointedTo);
    };
    // A record nobody pointed to is in no question: it stays, and uses what it points to; so do the later
    // records of one used already.
    for (const auto& [first, r] : ofRecordsInQuestion) {
        if (!(state[first] & kPointedTo) || (r != first && (state[first] & kUsed))) {
            toFollow.push_back(r);
        }
    }
    std::sort(ofRecordsInQuestion.begin(), ofRecordsInQuestion.end());
    while (!toFollow.empty()) {
        const std::uint32_t r = toFollow.back();
        toFollow.pop_back();
        for (std::uint32_t i = graph.linkStart[r]; i < graph.linkStart[r + 1]; ++i) {
            const std::uint32_t target = graph.links[i].Target();
            if (gone[i] || target == Link::kNoTarget || !inQuestion(target) || (state[target] & kUsed)) {
                continue;
            }
            state[target] |= kUsed;
            // The later records of its cross-reference stay with it.
            for (auto [from, to] = WithFirst(ofRecordsInQuestion, target); from != to; ++from) {
                toFollow.push_back(from->second);
            }
        }
    }
    for (const auto& [first, r] : ofRecordsInQuestion) {
        if (inQuestion(first) && !(state[first] & kUsed)) {
            Remove(decisions, r, r == first ? RemovalReason::OnlyUsedByRemoved : RemovalReason::SameXref);
        }
    }
    for (const Found& half : found) {
        for (const auto& [target, r] : half.pointingToThem) {
            if (Goes(decisions, target)) {
                decisions.pointsToRemoved[r] = 1;
            }
        }
    }
}

RecordDecisions DecideRecords(const RecordGraph& graph, const RecordRules& rules) {
    const std::uint32_t records = graph.Records();
    RecordDecisions decisions;
    decisions.fate.assign(records, RecordFate::Kept);
    decisions.reason.assign(records, RemovalReason::Named);
    // What a record is or holds: named, marked private, a level-0 subtree.
    // A later record of a cross-reference goes by these too, but only itself: the first decides for the
    // cross-reference.
    for (std::uint32_t r = 0; r < records; ++r) {
        const std::uint8_t flags = graph.records[r].flags;
        if (flags & kMatchesText) {
            Remove(decisions, r, RemovalReason::Named);
        } else if (flags & kPrivateMark) {
            Remove(decisions, r, RemovalReason::Private);
        } else if (flags & kTagGoesWhole) {
            Remove(decisions, r, RemovalReason::Subtree);
        }
    }
    if (rules.livingYears) {
        FamilyYears families(graph);
        for (std::uint32_t r = 0; r < records; ++r) {
            // A second record of a cross-reference goes as the first does; one that goes already is no
            // question of life.
            if (!(graph.records[r].flags & kIndividual) || Goes(decisions, r) || !graph.DecidesForItself(r)) {
                continue;
            }
            const LifeVerdict verdict = Verdict(graph, families, r, rules.currentYear, *rules.livingYears);
            ++decisions.verdicts[static_cast<int>(verdict)];
            if (verdict >= LifeVerdict::LivingBornDated) {
                Remove(decisions, r, RemovalReason::Living);
            }
        }
    }
    if (rules.DecidesRecords()) {
        if (rules.keepLinks) {
            for (std::uint32_t r = 0; r < records; ++r) {
                if (graph.DecidesForItself(r) && BecomesPlaceholder(graph, decisions, r)) {
                    decisions.fate[r] = RecordFate::Placeholder;
                }
            }
        }
        for (std::uint32_t r = 0; r < records; ++r) {
            if ((graph.records[r].flags & kFamily) && decisions.fate[r] == RecordFate::Kept &&
                graph.DecidesForItself(r) && LosesMember(graph, decisions, r)) {
                decisions.fate[r] = RecordFate::LinksOnly;
            }
        }
        RemoveUnlinked(graph, decisions);
    }
    FollowFirstRecords(graph, decisions);
    if (rules.DecidesRecords()) {
        RemoveRecordsOnlyTheRemovedUsed(graph, decisions);
    } else {
        MarkPointersToRemoved(graph, decisions);
    }
    for (std::uint32_t r = 0; r < records; ++r) {
        decisions.familiesShortened += decisions.fate[r] == RecordFate::LinksOnly;
        decisions.placeholders += decisions.fate[r] == RecordFate::Placeholder;
    }
    return decisions;
}

}  // namespace wiedhaak
