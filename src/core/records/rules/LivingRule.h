// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EnumRows.h"
#include "LargeMemory.h"
#include "RecordGraph.h"
#include "RecordTags.h"
#include "TextOps.h"
#include "TreeYears.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

namespace wiedhaak {

// The living rule (--living): an individual who may still be alive goes. With Y this year and N the longest
// life, a person counts as dead by (a) a recorded death, (b) a date of the record up to Y - N, (c) a parent
// with a date up to Y - N - 45, or (d) in one of the person's own families a date of the family, the other
// partner, a child or a grandchild up to the year below; a person born on a date after Y - N counts as living
// before (c) and (d) are asked. With the whole tree (TreeYears), a person without any date of their own whom
// none of these tells counts as dead by (e): the dated relatives, as far as the family goes, put their latest
// possible birth at least N years ago.

// Why an individual counts as dead under the living rule, or that it counts as living; the dead first. The
// summary's words for each stand in kLifeVerdictRows, in the enum's order.
enum class LifeVerdict : std::uint8_t {
    DeathRecorded,    // (a) a DEAT, BURI or CREM event with Y, a date or a place
    OldDate,          // (b) a date of the record at least the longest life ago
    OldParent,        // (c) a parent with a date 45 years further back
    OldFamily,        // (d) a date of a family as partner, of the other partner, a child or a grandchild
    OldKin,           // (e) the latest possible birth from the whole tree
    LivingBornDated,  // born on a date not that long ago
    LivingOther,      // dates, none of which tells
    LivingUndated,    // no date at all in the record, nor any relative's that tells
};

constexpr bool CountsAsLiving(LifeVerdict verdict) {
    return verdict >= LifeVerdict::LivingBornDated;
}

using LifeVerdictRow = EnumRow<LifeVerdict>;

inline constexpr LifeVerdictRow kLifeVerdictRows[] = {
    {LifeVerdict::DeathRecorded, "met overlijden, begrafenis of crematie (a)"},
    {LifeVerdict::OldDate, "met een oude datum (b)"},
    {LifeVerdict::OldParent, "door een ouder (c)"},
    {LifeVerdict::OldFamily, "door partner, gezin, kind of kleinkind (d)"},
    {LifeVerdict::OldKin, "door verwanten verder in de boom (e)"},
    {LifeVerdict::LivingBornDated, "met een recente geboortedatum"},
    {LifeVerdict::LivingOther, "met alleen recente data"},
    {LifeVerdict::LivingUndated, "zonder enige datum"},
};
inline constexpr int kLifeVerdicts = static_cast<int>(std::size(kLifeVerdictRows));
static_assert(RowsFollowTheEnum(kLifeVerdictRows, LifeVerdict::LivingUndated));

// The years the rule compares with, each as an offset from Y - N.
struct LivingOffsets {
    static constexpr int kOwnDate = 0;         // (b)
    static constexpr int kParent = -45;        // (c)
    static constexpr int kFamily = 10;         // (d) a date of the family itself
    static constexpr int kOtherPartner = -40;  // (d)
    static constexpr int kChild = 15;          // (d)
    static constexpr int kGrandchild = 30;     // (d)
    static constexpr int kLowest = std::min({kOwnDate, kParent, kFamily, kOtherPartner, kChild, kGrandchild});
};

// The lowest year the rule compares with: once a record's earliest year is below it, its other dates can
// change nothing, and need not be read.
constexpr int LowestYearCompared(int currentYear, int longestLife) {
    return currentYear - longestLife + LivingOffsets::kLowest;
}

// The year a GEDCOM date counts by: the largest year written in it (a word of 3 or 4 digits, or the digits
// before '/' of a dual year such as 1750/51); nothing for a date with no year or one that starts with AFT.
std::optional<int> CountingYear(std::string_view date);

// What the rule reads of a record's lines, as the first reading meets them: a death recorded (a level-1
// DEAT, BURI or CREM with the value Y, or with a level-2 DATE or PLAC under it), a level-1 BIRT with a dated
// DATE, and the earliest year of the record's DATE lines.
class LivingFacts {
public:
    // Dates are read while a record's earliest year is above datesTellAbove: without the rule never.
    // With recentDeathFrom, the latest year of a death, burial or cremation from that year on is kept too
    // (ReadRecord::recentDeath).
    explicit LivingFacts(int datesTellAbove, int recentDeathFrom = std::numeric_limits<int>::max())
        : datesTellAbove_(datesTellAbove), recentDeathFrom_(recentDeathFrom) {}

    void StartRecord() {
        inDeathEvent_ = false;
        inBirth_ = false;
    }
    // Whether a line of a kind the reading looks for tells this rule nothing: a place outside a death event.
    // A level-1 line of a kind not looked for goes to OtherLevel1: it ends the event before it.
    bool Ignores(TagKind kind) const { return kind == TagKind::Plac && !inDeathEvent_; }
    void OtherLevel1() { StartRecord(); }
    // A line of a kind the reading looks for, of this level, with this value (the rest of the line after one
    // blank), in the record (whose flags and earliestYear it sets).
    template <typename ReadRecord>
    void Take(std::uint64_t level, TagKind kind, std::string_view value, ReadRecord& record) {
        if (level == 1) {
            StartRecord();
            if (kind == TagKind::Deat || kind == TagKind::Buri || kind == TagKind::Crem) {
                deathEvent_ = kind;
                if (Trimmed(value) == "Y") {
                    DeathRecorded(record);
                }
                inDeathEvent_ = true;
            } else if (kind == TagKind::Birt) {
                inBirth_ = true;
            }
        } else if (level == 2 && inDeathEvent_ && (kind == TagKind::Date || kind == TagKind::Plac)) {
            DeathRecorded(record);
            if (kind == TagKind::Date && recentDeathFrom_ != std::numeric_limits<int>::max()) {
                if (const std::optional<int> year = CountingYear(value);
                    year && *year >= recentDeathFrom_ && *year > record.recentDeath) {
                    record.recentDeath = static_cast<std::int16_t>(*year);
                }
            }
        }
        // From the bound on the rule holds the record, and anyone linked to it, dated by every one of its
        // comparisons.
        if (kind == TagKind::Date && record.earliestYear > datesTellAbove_) {
            if (const std::optional<int> year = CountingYear(value)) {
                const bool birth = level == 2 && inBirth_;
                if (*year < record.earliestYear) {
                    record.earliestYear = static_cast<std::int16_t>(*year);
                    record.flags = static_cast<std::uint16_t>(birth ? record.flags | kEarliestIsBirth
                                                                    : record.flags & ~kEarliestIsBirth);
                }
                if (birth) {
                    record.flags |= kBornDated;
                }
            }
        }
    }

private:
    // The first death recorded tells its kind.
    template <typename ReadRecord>
    void DeathRecorded(ReadRecord& record) const {
        if (!(record.flags & kDeathRecorded)) {
            record.flags |= deathEvent_ == TagKind::Buri   ? kDeathRecorded | kBurialRecorded
                            : deathEvent_ == TagKind::Crem ? kDeathRecorded | kCremationRecorded
                                                           : kDeathRecorded;
        }
    }

    int datesTellAbove_;
    int recentDeathFrom_;
    TagKind deathEvent_ = TagKind::Deat;
    bool inDeathEvent_ = false;
    bool inBirth_ = false;
};

// What the rule asks of a record as a family: the earliest dated of its partners (HUSB, WIFE), of its
// children (CHIL) and of its children's children (the CHIL of their FAMS families), each as the record that
// has that year (kNoRecord for none), so that a verdict can name where its year came from. Each is reckoned
// once per family, when first asked, not once per member who asks: so the rule takes time linear in the
// records and links, however many members a family has.
class FamilyYears {
public:
    explicit FamilyYears(const RecordGraph& graph);

    std::uint32_t Partner(std::uint32_t family) { return Members(family).partner; }
    std::uint32_t Child(std::uint32_t family) { return Members(family).child; }
    std::uint32_t Grandchild(std::uint32_t family);
    // The earliest year of the record; kNoYear for kNoRecord.
    int YearOf(std::uint32_t record) const {
        return record == kNoRecord ? kNoYear : graph_.records[record].earliestYear;
    }

private:
    struct MemberYears {
        std::uint32_t partner;
        std::uint32_t child;
    };
    // Per record, the record with its earliest year once reckoned; kUnknown before.
    using Known = LargeVector<std::uint32_t>;
    static constexpr std::uint32_t kUnknown = kNoRecord - 1;
    const MemberYears& Members(std::uint32_t family);
    // The record of the earliest year over the records that ofLinked gives for the records the record links
    // to by links of the kind, kept in known.
    template <typename OfLinked>
    std::uint32_t Earliest(Known& known, std::uint32_t record, LinkKind kind, OfLinked ofLinked);
    // The earliest child of the families the record is a partner in.
    std::uint32_t ChildrenOfOwnFamilies(std::uint32_t record);

    // Most files have nobody whose relatives' years are asked (a death or an old date tells first): the
    // arrays are made only once one is, so that filling them costs nothing then.
    const RecordGraph& graph_;
    LargeVector<MemberYears> members_;
    Known grandchildren_;
    Known childrenOfOwnFamilies_;
};

// Who of the individual's own record and relatives decided a verdict.
enum class VerdictSource : std::uint8_t {
    Own,           // the individual's own record: a death, a date, a birth, or no date at all
    Parent,        // (c) a partner of a family the individual is a child in
    Family,        // (d) one of the individual's own families
    OtherPartner,  // (d) a partner in one of those
    Child,         // (d) a child of one of those
    Grandchild,    // (d) a child of a child
    Kin,           // (e) the relatives TreeYears went by to a dated record
};

// A verdict with what decided it: whose record, and its earliest year (kNoYear where no year told).
struct LifeFinding {
    LifeVerdict verdict;
    VerdictSource source = VerdictSource::Own;
    std::uint32_t record = kNoRecord;
    int year = kNoYear;
};

// Whether the individual counts as dead, and why, or as living; with the years of the whole tree, (e) is
// asked too (the record of the finding is then the dated one at the end of the way).
LifeFinding Judge(const RecordGraph& graph, FamilyYears& families, std::uint32_t person, int currentYear,
                  int longestLife, const TreeYears* tree = nullptr);

}  // namespace wiedhaak
