// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChunkedArray.h"
#include "LargeMemory.h"
#include "RecordTags.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace wiedhaak {

// The compact index of a file that the first reading makes and the record rules decide on, as plain data:
// per record a few bytes, per pointer line its target and kind, and the few lines that need more (pointer
// lines under pointer lines, pointer lines in structures that go whatever is decided, structures marked
// private).

inline constexpr std::uint32_t kNoRecord = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::int16_t kNoYear = std::numeric_limits<std::int16_t>::max();

enum RecordFlag : std::uint16_t {
    kIndividual = 1,
    kFamily = 2,
    kDeathRecorded = 4,    // a level-1 DEAT, BURI or CREM with Y, or with a DATE or PLAC under it
    kBornDated = 8,        // a level-1 BIRT with a DATE that has a year
    kMatchesText = 16,     // named by --record: its cross-reference, or a line equal to a text
    kPrivateMark = 32,     // a restriction that marks the whole record private
    kTagGoesWhole = 64,    // its tag is one of the level-0 subtrees that go with the pointers to them
    kBrokenXref = 128,     // its level-0 line starts with an @ word that lacks its closing @
    kPublic = 256,         // an individual that agreed to be published (--public)
    // What a report tells of the decision (as the first reading found it when asked to gather texts):
    kBurialRecorded = 512,      // the first death recorded was a BURI
    kCremationRecorded = 1024,  // the first death recorded was a CREM
    kEarliestIsBirth = 2048,    // earliestYear is the year of a level-1 BIRT's DATE
    kNamedByXref = 4096,        // named by --record with its cross-reference
    // Where a branch to share starts (--ancestors, --descendants).
    kAncestorsFrom = 8192,
    kDescendantsFrom = 16384,
    kHasFile = 32768,  // a FILE line stands in it (--no-paths)
};

// Why a line cannot be placed in a record: the rules cannot tell which record it belongs to, so they do not
// guess.
enum class UnplacedLine : std::uint8_t {
    None,
    NoLevel,           // it does not start with a level (an invisible character before the 0, say)
    BrokenRecordLine,  // a level-0 line whose cross-reference or tag cannot be read (0 @I 2@ INDI)
    BeforeFirstRecord,  // the file does not start with a level-0 line: no GEDCOM file, or not all of one
    NoRecord,           // the file has no level-0 line at all (an empty file, say)
};

struct Record {
    std::uint32_t xref = kNoRecord;  // the cross-reference's provisional id while reading, then its index
    std::uint32_t tag = 0;           // its number among the tags seen
    std::int16_t earliestYear = kNoYear;
    std::uint16_t flags = 0;
};

// A pointer line of a record: what it points to, with its kind in the top bits. While the file is read the
// target is its cross-reference's provisional id; for the rules, the first record of that cross-reference
// (kNoTarget when the file has none).
struct Link {
    std::uint32_t packed;

    static constexpr unsigned kKindShift = 29;
    static constexpr std::uint32_t kTargetMask = (1u << kKindShift) - 1;
    static constexpr std::uint32_t kNoTarget = kTargetMask;

    static Link To(std::uint32_t target, LinkKind kind) {
        return {target | static_cast<std::uint32_t>(kind) << kKindShift};
    }
    std::uint32_t Target() const { return packed & kTargetMask; }
    LinkKind Kind() const { return static_cast<LinkKind>(packed >> kKindShift); }
};

// A structure marked private: the line (counted from 0, the level-0 line, within its record) whose lines
// below it go with it.
struct PrivateStructure {
    std::uint32_t record;
    std::uint32_t line;
    bool contact = false;  // a contact structure (--no-contact), not one the file marks private
    // A structure that goes as the removals leave it (EmptiedStructure), with the pointer lines in it that
    // point to a record that goes.
    bool emptied = false;
    std::uint32_t pointerLines = 0;

    friend bool operator==(const PrivateStructure&, const PrivateStructure&) = default;
};

// A structure (the line within its record, counted from 0, the level-0 line) that the removals may leave
// without what the file's version requires of it: one with neither value nor lines below it other than
// pointer lines, contact structures that go and such structures again (emptiable: it goes when all its
// pointer lines [linksBegin, linksEnd) go), and one with a pointer its version requires (an LDS child
// sealing's FAMC: the link required, on the line requiredLine).
struct EmptiedStructure {
    static constexpr std::uint32_t kNoLink = 0xFFFFFFFFu;
    std::uint32_t record = 0;
    std::uint32_t line = 0;
    std::uint32_t linksBegin = 0;
    std::uint32_t linksEnd = 0;
    std::uint32_t required = kNoLink;
    std::uint32_t requiredLine = 0;
    bool emptiable = false;
};

// The records of a file, in its order, and their pointer lines.
struct RecordGraph {
    ChunkedArray<Record> records;
    ChunkedArray<Link> links;              // in the order of their records
    ChunkedArray<std::uint32_t> linkStart;  // per record where its links begin, and one more at the end
    LargeVector<std::uint32_t> firstRecordOf;  // per cross-reference index, its first record
    // Pointer lines that stand below another pointer line: (the line, the nearest pointer line above it).
    // They go when that one goes.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pointerParents;
    // Ranges [begin, end) of pointer lines that go whatever the rules decide: in a subtree of --subtree, or
    // in a structure marked private. In order, none overlapping.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> linesGoing;
    // In the order of the file.
    std::vector<PrivateStructure> privateStructures;
    // In the order their structures end (one within another first).
    std::vector<EmptiedStructure> emptied;
    // The individuals whose death, burial or cremation lies within --died-within years: (record, the latest
    // such year), in order.
    std::vector<std::pair<std::uint32_t, std::int16_t>> recentDeaths;
    // The header's pointer lines to its submitter (1 SUBM), which GEDCOM 5 requires.
    std::vector<std::uint32_t> headerSubmitterLinks;
    // The major version of the file's GEDCOM (the header's GEDC VERS), 5 where it tells none.
    int gedcomMajor = 5;

    std::uint32_t Records() const { return static_cast<std::uint32_t>(records.size()); }
    // Whether the record is the first of its cross-reference, or has none: then it decides for itself.
    bool DecidesForItself(std::uint32_t record) const {
        const std::uint32_t xref = records[record].xref;
        return xref == kNoRecord || firstRecordOf[xref] == record;
    }
    // The first record with the record's cross-reference: itself when it has none.
    std::uint32_t FirstOf(std::uint32_t record) const {
        const std::uint32_t xref = records[record].xref;
        return xref == kNoRecord ? record : firstRecordOf[xref];
    }
};

// Calls visit with the record each link of the kind from this record points to, for the links whose target
// is a record of the file; stops as soon as visit returns true, and returns whether it did.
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

// Calls visit(target, kind) for each link between families and individuals (HUSB, WIFE, CHIL, FAMC, FAMS)
// from this record whose target is a record of the file; stops as soon as visit returns true, and returns
// whether it did.
template <typename Visit>
bool AnyFamilyLinked(const RecordGraph& graph, std::uint32_t record, Visit visit) {
    for (std::size_t i = graph.linkStart[record]; i < graph.linkStart[record + 1]; ++i) {
        const Link link = graph.links[i];
        if (IsFamilyLink(link.Kind()) && link.Target() != Link::kNoTarget &&
            visit(link.Target(), link.Kind())) {
            return true;
        }
    }
    return false;
}

// The pairs of a list sorted by their first whose first is this record.
template <typename Pairs>
auto WithFirst(const Pairs& pairs, std::uint32_t record) {
    return std::equal_range(pairs.begin(), pairs.end(), std::pair{record, 0u},
                            [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace wiedhaak
