// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "TwoHalves.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace wiedhaak {

namespace {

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

}  // namespace

void RemoveRecordsOnlyTheRemovedUsed(const RecordGraph& graph, RecordDecisions& decisions) {
    const std::uint32_t records = graph.Records();
    // Per record in one byte: whether it goes, whether it keeps its links only, whether it may go (neither
    // individual nor family, with a cross-reference, staying so far), whether it is in question (a line
    // that goes points to it, or a record in question does) and whether it is used (a line that stays
    // reaches it from a record not in question). A record in question goes when it is not used: so a ring
    // of notes that only the removed pointed into goes whole, and one that nothing removed pointed into
    // stays, as does everything when nothing goes.
    enum : std::uint8_t { kGoes = 1, kMayGo = 2, kLinksOnly = 4, kInQuestion = 8, kUsed = 16 };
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
    // What the records' lines point to, read in two halves of about as many links each, on two threads
    // (TwoHalves.h says what that spares): each half marks its own lines and records, and lists what it
    // found for the records that may go.
    struct Found {
        // The records that stay so far whose first record may go, with that first: (first, record).
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ofRecordsThatMayGo;
        // Lines that stay pointing to records that may go: (the record pointed to, the one pointing).
        std::vector<std::pair<std::uint32_t, std::uint32_t>> staying;
        // Lines that go pointing to records that may go: (the record pointed to, the one pointing).
        std::vector<std::pair<std::uint32_t, std::uint32_t>> going;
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
            if ((own & kGoes) == 0 && (pointedTo.Get(first) & kMayGo)) {
                mine.ofRecordsThatMayGo.emplace_back(first, r);
            }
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
                while (parent < graph.pointerParents.size() && graph.pointerParents[parent].first < i) {
                    ++parent;
                }
                // The pointer line above it stands in the same record, and so in the same half.
                const bool belowLineGoing = parent < graph.pointerParents.size() &&
                                            graph.pointerParents[parent].first == i &&
                                            gone[graph.pointerParents[parent].second];
                const bool goes = PointerLineGoes({.recordGoes = (own & kGoes) != 0,
                                                   .recordKeepsLinksOnly = (own & kLinksOnly) != 0,
                                                   .kind = link.Kind(),
                                                   .targetGoes = (pointed & kGoes) != 0,
                                                   .inStructureGoing = gone[i] != 0,
                                                   .belowLineGoing = belowLineGoing});
                gone[i] = goes;
                if (pointed & kMayGo) {
                    if (goes) {
                        mine.going.emplace_back(target, r);
                    } else {
                        mine.staying.emplace_back(target, r);
                    }
                }
            }
        }
    });
    auto ofRecordsThatMayGo = std::move(found[0].ofRecordsThatMayGo);
    ofRecordsThatMayGo.insert(ofRecordsThatMayGo.end(), found[1].ofRecordsThatMayGo.begin(),
                              found[1].ofRecordsThatMayGo.end());
    std::sort(ofRecordsThatMayGo.begin(), ofRecordsThatMayGo.end());
    // Calls visit with each link of the records of the cross-reference whose first record is this one.
    auto forEachLinkOf = [&](std::uint32_t first, auto&& visit) {
        for (auto [from, to] = WithFirst(ofRecordsThatMayGo, first); from != to; ++from) {
            const std::uint32_t record = from->second;
            for (std::uint32_t i = graph.linkStart[record]; i < graph.linkStart[record + 1]; ++i) {
                visit(i, graph.links[i].Target());
            }
        }
    };
    auto mayGo = [&](std::uint32_t target) { return target != Link::kNoTarget && (state[target] & kMayGo); };
    // In question: what a line that goes points to, and in turn what their lines point to.
    std::vector<std::uint32_t> toFollow;
    for (const Found& half : found) {
        for (const auto& [target, r] : half.going) {
            if (!(state[target] & kInQuestion)) {
                state[target] |= kInQuestion;
                toFollow.push_back(target);
            }
        }
    }
    if (toFollow.empty()) {
        return;  // nothing is in question: everything stays
    }
    while (!toFollow.empty()) {
        const std::uint32_t first = toFollow.back();
        toFollow.pop_back();
        forEachLinkOf(first, [&](std::uint32_t, std::uint32_t target) {
            if (mayGo(target) && !(state[target] & kInQuestion)) {
                state[target] |= kInQuestion;
                toFollow.push_back(target);
            }
        });
    }
    // Used: what a line that stays reaches from a record that stays and is not in question (its first
    // record is not), and in turn what the lines that stay of those it reaches point to.
    auto use = [&](std::uint32_t target) {
        if ((state[target] & kInQuestion) && !(state[target] & kUsed)) {
            state[target] |= kUsed;
            toFollow.push_back(target);
        }
    };
    for (const Found& half : found) {
        for (const auto& [target, r] : half.staying) {
            if (!(state[graph.FirstOf(r)] & kInQuestion)) {
                use(target);
            }
        }
    }
    while (!toFollow.empty()) {
        const std::uint32_t first = toFollow.back();
        toFollow.pop_back();
        forEachLinkOf(first, [&](std::uint32_t i, std::uint32_t target) {
            if (!gone[i] && mayGo(target)) {
                use(target);
            }
        });
    }
    for (const auto& [first, r] : ofRecordsThatMayGo) {
        if ((state[first] & kInQuestion) && !(state[first] & kUsed)) {
            Remove(decisions, r, r == first ? RemovalReason::OnlyUsedByRemoved : RemovalReason::SameXref);
        }
    }
    for (const Found& half : found) {
        for (const auto* pairs : {&half.staying, &half.going}) {
            for (const auto& [target, r] : *pairs) {
                if (Goes(decisions, target)) {
                    decisions.pointsToRemoved[r] = 1;
                }
            }
        }
    }
}

}  // namespace wiedhaak
