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
    // What the records' lines point to, read in two halves of about as many links each, on two threads
    // (TwoHalves.h says what that spares):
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

}  // namespace wiedhaak
