// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LargeMemory.h"
#include "RecordGraph.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wiedhaak {

// What whole records to leave out. A record is a level-0 line with every later line up to the next level-0
// line; lines before the first level-0 line belong to none.
struct RecordRules {
    // Records named by their cross-reference ("@I12@", compared exactly), and records that hold a line
    // equal to one of the texts (blanks trimmed at both ends, a to z equal to A to Z), at any level.
    std::vector<std::string> recordTexts;
    // The tags (upper-cased) of level-0 records that go whole whatever they hold, such as those a subtree
    // removal of level 0 takes: known here so that the pointers to them can go too.
    std::vector<std::string> recordTags;
    // Individuals who may still be alive, by the webtrees rule with this many years as the longest life.
    std::optional<int> livingYears;
    // The year the rule counts from.
    int currentYear = 0;
    // The file's own restriction marks (RESN confidential or privacy): a record so marked goes, and a
    // structure so marked below level 1 goes with the lines below it.
    bool privateMarks = false;
    // Individuals and families that go stay as placeholders: their level-0 line and their links.
    bool keepLinks = false;
    // The subtrees the run takes out (as --subtree gives them): the pointer lines in them go.
    std::vector<std::string> subtreeTags;

    // Whether records go by what they are (named, marked private, living): then families lose members and
    // records only the removed used go too.
    bool DecidesRecords() const { return !recordTexts.empty() || livingYears || privateMarks; }
};

// Why an individual counts as dead under the living rule, or that it counts as living.
enum class LifeVerdict : std::uint8_t {
    DeathRecorded,    // (a) a DEAT, BURI or CREM event with Y, a date or a place
    OldDate,          // (b) a date of the record at least the longest life ago
    OldParent,        // (c) a parent with a date 45 years further back
    OldFamily,        // (d) a date of a family as partner, of the other partner, a child or a grandchild
    LivingBornDated,  // born on a date not that long ago
    LivingUndated,    // no date at all in the record, nor any relative's that tells
    LivingOther,      // dates, none of which tells
};

// Why a record goes.
enum class RemovalReason : std::uint8_t {
    Named,              // --record: by its cross-reference or a line of it
    Private,            // marked private by the file
    Living,             // may still be alive
    Subtree,            // a level-0 subtree whose pointers go too
    Unlinked,           // a family with fewer than two links left, a placeholder with none
    OnlyUsedByRemoved,  // every line that pointed to it went
    SameXref,           // a later record of a cross-reference whose first went
};
inline constexpr int kRemovalReasons = 7;

// What becomes of a record in the run.
enum class RecordFate : std::uint8_t {
    Kept,
    LinksOnly,    // its level-0 line and its links stay: a family that lost a member
    Placeholder,  // the same, for an individual or family that goes by what it is (--keep-links)
    Removed,
};

struct RecordDecisions {
    LargeVector<RecordFate> fate;        // per record
    LargeVector<RemovalReason> reason;   // per record, of one removed
    // Per record, whether it has a pointer line to a record removed (for one that stays, the pointer lines
    // the run must look at).
    LargeVector<std::uint8_t> pointsToRemoved;
    std::uint64_t verdicts[7] = {};      // individuals under the living rule, by verdict
    std::uint64_t familiesShortened = 0;  // families that stay with their links only, having lost a member
    std::uint64_t placeholders = 0;       // individuals and families that stay as placeholders
};

// The rules, in the order docs/private-records.md gives them.

// What the living rule asks of a record as a family: the earliest years of its partners (HUSB, WIFE), of
// its children (CHIL) and of its children's children (the CHIL of their FAMS families). Each is reckoned
// once per family, when first asked, not once per member who asks: so the rule takes time linear in the
// records and links, however many members a family has.
class FamilyYears {
public:
    explicit FamilyYears(const RecordGraph& graph);

    int Partner(std::uint32_t family) { return Members(family).partner; }
    int Child(std::uint32_t family) { return Members(family).child; }
    int Grandchild(std::uint32_t family);

private:
    struct MemberYears {
        std::int16_t partner;
        std::int16_t child;
    };
    // Per record, its years once reckoned; kUnknown before.
    using Known = LargeVector<std::int16_t>;
    static constexpr std::int16_t kUnknown = std::numeric_limits<std::int16_t>::min();
    const MemberYears& Members(std::uint32_t family);
    // The earliest of yearOf over the records the record links to by links of the kind, kept in known.
    template <typename YearOf>
    int Earliest(Known& known, std::uint32_t record, LinkKind kind, YearOf yearOf);
    // The earliest child of the families the record is a partner in.
    int ChildrenOfOwnFamilies(std::uint32_t record);

    // Most files have nobody whose relatives' years are asked (a death or an old date tells first): the
    // arrays are made only once one is, so that filling them costs nothing then.
    const RecordGraph& graph_;
    LargeVector<MemberYears> members_;
    Known grandchildren_;
    Known childrenOfOwnFamilies_;
};

// The living rule: whether the individual counts as dead, and why, or as living.
LifeVerdict Verdict(const RecordGraph& graph, FamilyYears& families, std::uint32_t person, int currentYear,
                    int longestLife);

// Private marks: whether a RESN value marks what it stands in as private: one of its words (split on commas
// and blanks) is confidential or privacy, in any case.
bool IsPrivateMark(std::string_view restriction);

// Families: a family that stays and has a member who goes, or stays as a placeholder, keeps its links only.
bool LosesMember(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t family);

// Records only the removed used: of the records pointed to, those other than individuals and families that
// no record that stays uses by a line that stays (so also a chain, or a ring, used only by what went). Marks
// the records that point to records removed.
void RemoveRecordsOnlyTheRemovedUsed(const RecordGraph& graph, RecordDecisions& decisions);

// Placeholders: an individual or family that goes by being named, marked private or living stays with its
// level-0 line and links, when it can be pointed to.
bool BecomesPlaceholder(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t record);

// Decides every record of the graph by the rules, in time linear in the records and links.
RecordDecisions DecideRecords(const RecordGraph& graph, const RecordRules& rules);

}  // namespace wiedhaak
