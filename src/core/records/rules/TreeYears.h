// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LargeMemory.h"
#include "RecordGraph.h"

#include <cstdint>
#include <limits>

namespace wiedhaak {

// The living rule from the whole tree (--whole-tree): for every individual the latest year in which they can
// have been born, from their own dates and from every dated relative as far as the family goes, carried
// along the links of the families until nothing changes. A person without a date of their own whose latest
// birth lies the longest life ago counts as dead by it.

// How one person's latest birth follows from a relative's: each bound wide enough that no real family passes
// it. Measured on the shared real files (5,936 parents and children, 982 couples, 765 families of two or more
// dated children): the only pairs past a bound are typing errors (a father of 108 and of 127, parents born
// after their child, a family whose children were born 84 years apart).
struct KinOffsets {
    // A child is born at most this many years after a parent. Fathers of 75 are on record; the oldest real
    // father in those files was 79, the oldest mother 58.
    static constexpr int kParentAge = 80;
    // A parent is born at least this many years before a child: the youngest real mother in those files was
    // 15, the youngest father 16 (below that only errors: 9, 5, 4, 2 and 0).
    static constexpr int kYoungestParent = 10;
    // Partners are born at most this many years apart: 49 was the widest real gap, 81 an error.
    static constexpr int kPartnerGap = 60;
    // Children of one family are born at most this many years apart: 34 was the widest real span.
    static constexpr int kSiblingGap = 45;
    // A family's own date (a marriage, a divorce) is one its partners lived: they were born before it. Child
    // marriages of the past leave no room for more.
    static constexpr int kFamilyDate = 0;
};

// What the record a latest birth came from is to the person: their parent, child, sibling, partner, or a
// family they are a partner in (by its date).
enum class Kin : std::uint8_t { Parent, Child, Sibling, Partner, Family };

struct KinStep {
    std::uint32_t record = kNoRecord;  // kNoRecord: the person's own dates, or none
    Kin kin = Kin::Parent;
};

// The latest possible birth years of a file's individuals.
class TreeYears {
public:
    static constexpr std::int32_t kNoBound = std::numeric_limits<std::int32_t>::max();
    // At most this many rounds of the families in the order of the generations and back: a file whose
    // relatives need more (or whose links make someone their own ancestor, so that the years would fall
    // without end) has the years of that part of the tree left as their own dates alone.
    static constexpr int kMaxRounds = 64;

    TreeYears() = default;
    // Reckons the years of every individual of the graph, in time linear in the records and links; with the
    // ways, also where each year came from (for a report).
    TreeYears(const RecordGraph& graph, bool ways);

    bool Made() const { return !latest_.empty(); }
    // The latest year the individual can have been born in; kNoBound where nothing tells.
    std::int32_t Latest(std::uint32_t person) const { return latest_[person]; }
    // The relative it came from, and what that relative is to the person (with the ways).
    KinStep Via(std::uint32_t person) const {
        const std::uint32_t via = via_.empty() ? kOwn : via_[person];
        return via == kOwn ? KinStep{} : KinStep{via & kRecordMask, static_cast<Kin>(via >> kKinShift)};
    }
    // The dated record at the end of the way: an individual or a family; kNoRecord for its own (and
    // without the ways).
    std::uint32_t Origin(std::uint32_t person) const { return origin_.empty() ? kNoRecord : origin_[person]; }
    // The rounds it took, and how many individuals had their years left as their own for want of an end.
    int Rounds() const { return rounds_; }
    std::uint64_t Unsettled() const { return unsettled_; }

private:
    friend class TreeReckoning;
    static constexpr unsigned kKinShift = 29;
    static constexpr std::uint32_t kRecordMask = (1u << kKinShift) - 1;
    static constexpr std::uint32_t kOwn = 0xFFFFFFFFu;

    LargeVector<std::int32_t> latest_;
    LargeVector<std::uint32_t> via_;     // record | kin << kKinShift; kOwn
    LargeVector<std::uint32_t> origin_;  // kNoRecord for its own
    int rounds_ = 0;
    std::uint64_t unsettled_ = 0;
};

}  // namespace wiedhaak
