// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EnumRows.h"
#include "LargeMemory.h"
#include "RecordGraph.h"
#include "LivingRule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// The second stage of the record rules: what becomes of each record, decided on the compact index the first
// reading made (RecordGraph). Each rule is one file in rules/, named as docs/private-records.md names it;
// DecideRecords applies them in their order.

// The longest life the living rule reckons with unless told otherwise, in years.
inline constexpr int kDefaultLongestLife = 120;

// What stays of an individual the living rule takes (--living-as): nothing; a placeholder (its level-0 line
// and its family links); the placeholder with its SEX and a name made of a text ("Levend //"), of that text
// and the surname of its first name ("Levend /Jansen/"), or with its own names and their pieces.
enum class LivingForm : std::uint8_t { Removed, Placeholder, Living, Surname, Name };

using LivingFormRow = EnumRow<LivingForm>;
inline constexpr LivingFormRow kLivingFormRows[] = {
    {LivingForm::Removed, "weg"},       {LivingForm::Placeholder, "plaatshouder"},
    {LivingForm::Living, "levend"},     {LivingForm::Surname, "achternaam"},
    {LivingForm::Name, "naam"},
};
static_assert(RowsFollowTheEnum(kLivingFormRows, LivingForm::Name));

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
    // With it, individuals whose death, burial or cremation has a year within this many years of this year
    // go as the living do.
    std::optional<int> diedWithin;
    // With it, an individual without any date of their own counts as dead where the dated relatives, as far
    // as the family goes, put their latest possible birth the longest life ago (TreeYears).
    bool wholeTree = false;
    // Individuals (by their cross-reference, "@I12@", compared exactly) who agreed to be published: they
    // stay although the living rule would take them; --record and private marks still do.
    std::vector<std::string> publicXrefs;
    // The year the rule counts from.
    int currentYear = 0;
    // The file's own restriction marks (RESN confidential or privacy): a record so marked goes, and a
    // structure so marked below level 1 goes with the lines below it.
    bool privateMarks = false;
    // Individuals and families that go stay as placeholders: their level-0 line and their links.
    bool keepLinks = false;
    // What stays of an individual the living rule takes, and the text of a name made for it (UTF-8).
    LivingForm livingAs = LivingForm::Removed;
    std::string livingName = "Levend";
    // The contact structures (IsContactTag), with the lines below them, of the submitters, individuals and
    // families that stay: the user's own address among them. A repository's and the header's (the software
    // maker's) stay: archives and programs are public.
    bool noContact = false;
    // A FILE value that is a path on the user's computer shortened to the file's name (LocalPathNameAt),
    // and the header's FILE (the file's own name on that computer) left out.
    bool noPaths = false;
    // The subtrees the run takes out (as --subtree gives them): the pointer lines in them go.
    std::vector<std::string> subtreeTags;
    // Whether a report of the decisions is asked for: the first reading then gathers what it shows.
    bool report = false;
    // Branches to share: individuals (by their cross-reference, "@I12@", compared exactly) with their
    // ancestors, and with their descendants and those descendants' partners; every individual outside them
    // goes. At most this many steps from each, when given.
    std::vector<std::string> ancestorsOf;
    std::vector<std::string> descendantsOf;
    std::optional<int> generations;

    bool Branches() const { return !ancestorsOf.empty() || !descendantsOf.empty(); }
    // Whether records go by what they are (named, marked private, living, outside a branch): then families
    // lose members and records only the removed used go too.
    bool DecidesRecords() const { return !recordTexts.empty() || livingYears || privateMarks || Branches(); }
};

// Why a record goes. The summary's words for each reason stand in kRemovalReasonRows, in the enum's order.
enum class RemovalReason : std::uint8_t {
    Named,              // --record: by its cross-reference or a line of it
    Private,            // marked private by the file
    Living,             // may still be alive
    OutsideBranch,      // not in the branches of --ancestors and --descendants
    Subtree,            // a level-0 subtree whose pointers go too
    Unlinked,           // a family with fewer than two links left, a placeholder with none
    OnlyUsedByRemoved,  // every line that pointed to it went
    SameXref,           // another record of its cross-reference went
    RecentlyDied,       // died within --died-within years: treated as the living are
};

using RemovalReasonRow = EnumRow<RemovalReason>;

inline constexpr RemovalReasonRow kRemovalReasonRows[] = {
    {RemovalReason::Named, "genoemd met --record"},
    {RemovalReason::Private, "als privé gemarkeerd"},
    {RemovalReason::Living, "mogelijk levend"},
    {RemovalReason::OutsideBranch, "buiten de tak"},
    {RemovalReason::Subtree, "met --subtree en --prune-pointers"},
    {RemovalReason::Unlinked, "met te weinig koppelingen over"},
    {RemovalReason::OnlyUsedByRemoved, "alleen gebruikt door wat wegging"},
    {RemovalReason::SameXref, "met dezelfde verwijzing als een record dat wegging"},
    {RemovalReason::RecentlyDied, "kort geleden overleden"},
};
inline constexpr int kRemovalReasons = static_cast<int>(std::size(kRemovalReasonRows));
static_assert(RowsFollowTheEnum(kRemovalReasonRows, RemovalReason::RecentlyDied));

// Whether the reason is the living rule's: may be alive, or died too recently (--died-within).
constexpr bool TakenAsLiving(RemovalReason reason) {
    return reason == RemovalReason::Living || reason == RemovalReason::RecentlyDied;
}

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
    std::uint64_t verdicts[kLifeVerdicts] = {};  // individuals under the living rule, by verdict
    std::uint64_t keptAsPublic = 0;  // individuals the living rule would take who agreed to be published
    std::uint64_t familiesShortened = 0;  // families that stay with their links only, having lost a member
    std::uint64_t placeholders = 0;       // individuals and families that stay as placeholders
    // With branches, per record: kOutsideBranch for an individual outside them, OutsideBranchFor(reason) for
    // one that would have gone for being named, private or living as well; 0 for any other record.
    LargeVector<std::uint8_t> outsideBranch;
    // With wholeTree, the latest possible births, once someone was asked of whom nothing else told.
    TreeYears treeYears;
};

inline constexpr std::uint8_t kOutsideBranch = 1;
inline constexpr std::uint8_t OutsideBranchFor(RemovalReason reason) {
    return static_cast<std::uint8_t>(2 + static_cast<int>(reason));
}
// Whether the record is an individual that goes for leaving the branches only.
inline bool OnlyLeftTheBranch(const RecordDecisions& decisions, std::uint32_t record) {
    return !decisions.outsideBranch.empty() && decisions.outsideBranch[record] == kOutsideBranch;
}
// The reason of privacy an individual outside the branches would have gone for as well, if any.
inline std::optional<RemovalReason> PrivacyOutsideBranch(const RecordDecisions& decisions,
                                                          std::uint32_t record) {
    if (decisions.outsideBranch.empty() || decisions.outsideBranch[record] < 2) {
        return std::nullopt;
    }
    return static_cast<RemovalReason>(decisions.outsideBranch[record] - 2);
}

inline bool Goes(const RecordDecisions& decisions, std::uint32_t record) {
    return decisions.fate[record] == RecordFate::Removed;
}

inline void Remove(RecordDecisions& decisions, std::uint32_t record, RemovalReason reason) {
    decisions.fate[record] = RecordFate::Removed;
    decisions.reason[record] = reason;
}

// The rules, in the order of kRuleSteps; each takes the decisions so far and adds its own. Each record of a
// cross-reference is judged on its own; where one goes, all go, since a pointer cannot tell them apart (the
// first tells what stays of them: DecidesForItself).

// Named (rules/NamedRule.cpp): the texts of --record, split into cross-references ("@I12@", compared
// exactly) and the texts a line of a record may equal (trimmed and upper-cased).
struct NamedTexts {
    std::vector<std::string> xrefs;
    std::vector<std::string> upperTexts;
    std::vector<std::string> givenTexts;  // the same texts as given, in the same order
};
NamedTexts SplitNamedTexts(const std::vector<std::string>& recordTexts);
// Which of the texts (NamedTexts::upperTexts) a line of a record equals, its blanks trimmed at both ends and
// a to z equal to A to Z: bit t for text t, the texts from the 63rd on sharing bit 63; 0 for none. The
// first reading asks it of each line that may equal one, and marks the record.
inline constexpr std::size_t kTextBits = 63;
std::uint64_t TextsEqualTo(std::string_view line, const std::vector<std::string>& upperTexts);
// A record named goes; then one whose tag goes whole (a level-0 subtree whose pointers go too).
void ApplyNamed(const RecordGraph& graph, RecordDecisions& decisions);
void ApplyTagsGoingWhole(const RecordGraph& graph, RecordDecisions& decisions);

// Living (rules/LivingRule.cpp): an individual who may still be alive goes, unless it agreed to be
// published (kPublic); counts the verdicts, and those kept as public apart.
void ApplyLiving(const RecordGraph& graph, const RecordRules& rules, RecordDecisions& decisions);

// Branch (rules/BranchRule.cpp): the individuals outside the branches that start at the records flagged
// kAncestorsFrom and kDescendantsFrom, walked over the families' HUSB, WIFE and CHIL links (breadth first, at
// most `generations` steps), as RecordDecisions::outsideBranch has them. ApplyBranch then removes each of
// them for leaving the branch, after the rules of privacy, whose reason it keeps beside.
LargeVector<std::uint8_t> IndividualsOutsideBranch(const RecordGraph& graph, std::optional<int> generations);
void ApplyBranch(const RecordGraph& graph, RecordDecisions& decisions);

// Private marks (rules/PrivateMarksRule.cpp): whether a RESN value marks what it stands in as private: one
// of its words (split on commas and blanks) is confidential or privacy, in any case. A record so marked at
// level 1 goes.
bool IsPrivateMark(std::string_view restriction);
// What such a mark takes out, by its level and the level of the nearest line above it of a lower level
// (0 for the record's own line): the record (a record with a cross-reference), when it stands at level 1 or
// right below the record's line; else the structure of that line, with every line below it.
constexpr bool MarkTakesTheRecord(std::uint64_t level, std::uint64_t parentLevel) {
    return level == 1 || parentLevel == 0;
}
void ApplyPrivateMarks(const RecordGraph& graph, RecordDecisions& decisions);
// The year of the record's recent death (RecordGraph::recentDeaths), if it has one.
std::optional<int> RecentDeathOf(const RecordGraph& graph, std::uint32_t record);

// Contact (rules/ContactRule.cpp): whether a tag is one of a contact structure: ADDR, PHON, EMAIL, FAX, WWW,
// and the kinds programs write of their own, _EMAIL and _PHONE (a to z in either case). The records whose
// contact structures go with --no-contact: submitters, individuals and families.
inline constexpr std::string_view kContactTags[] = {"ADDR", "PHON", "EMAIL", "FAX", "WWW", "_EMAIL", "_PHONE"};
bool IsContactTag(std::string_view tag);
// Whether a line's tag may be one of a contact structure, by its first letter where the level is one digit,
// as nearly always: most lines are told apart without reading their tag.
constexpr bool MayBeContactLine(std::string_view line) {
    if (line.size() < 3 || line[1] != ' ') {
        return true;
    }
    const char first = line[2] >= 'a' && line[2] <= 'z' ? static_cast<char>(line[2] - 'a' + 'A') : line[2];
    return first == 'A' || first == 'E' || first == 'F' || first == 'P' || first == 'W' || first == '_';
}
constexpr bool LosesContact(bool individual, bool family, bool submitter) {
    return individual || family || submitter;
}

// Paths (--no-paths): where the file's name starts in a FILE value that is a path on the user's computer
// (a drive letter, \\server\..., /home/, /Users/, or a file: URL): after its last / or \. None for any
// other value, such as a name alone or a web address.
template <typename Unit>
std::optional<std::size_t> LocalPathNameAt(std::basic_string_view<Unit> value) {
    const auto lower = [](Unit c) { return c >= Unit('A') && c <= Unit('Z') ? Unit(c - Unit('A') + Unit('a')) : c; };
    const auto startsWith = [&](std::string_view start) {
        if (value.size() < start.size()) {
            return false;
        }
        for (std::size_t i = 0; i < start.size(); ++i) {
            if (lower(value[i]) != Unit(static_cast<unsigned char>(start[i]))) {
                return false;
            }
        }
        return true;
    };
    const bool drive = value.size() >= 3 && lower(value[0]) >= Unit('a') && lower(value[0]) <= Unit('z') &&
                       value[1] == Unit(':') && (value[2] == Unit('\\') || value[2] == Unit('/'));
    if (!drive && !startsWith("\\\\") && !startsWith("/home/") && !startsWith("/users/") &&
        !startsWith("file:")) {
        return std::nullopt;
    }
    std::size_t name = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == Unit('/') || value[i] == Unit('\\')) {
            name = i + 1;
        }
    }
    return name;
}

// Families (rules/FamiliesRule.cpp): a family that stays and has a member who goes, or stays as a
// placeholder, keeps its links only; one left with fewer than two links goes whole, and a placeholder
// individual with none.
bool LosesMember(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t family);
void ShortenFamilies(const RecordGraph& graph, RecordDecisions& decisions);
void RemoveUnlinked(const RecordGraph& graph, RecordDecisions& decisions);

// Records only the removed used (rules/OnlyUsedByRemovedRule.cpp): the records other than individuals and
// families that a line which goes points to are in question, and so is what their lines point to in turn;
// those that no line that stays reaches from a record not in question go (so also a chain, or a ring, used
// only by what went). A ring nothing removed pointed into stays: with nothing removed, nothing goes. Marks
// the records that point to records removed, as MarkPointersToRemoved.
void RemoveRecordsOnlyTheRemovedUsed(const RecordGraph& graph, RecordDecisions& decisions);

// Placeholders (rules/PlaceholdersRule.cpp): an individual or family that goes by being named, marked
// private or living stays with its level-0 line and links, when it can be pointed to.
bool BecomesPlaceholder(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t record);
// With --living-as another form than weg, an individual the living rule takes stays as a placeholder too.
bool StaysInLivingForm(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t record);
// The form a record stays in once decided: the one of --living-as for an individual the living rule took that
// stays as a placeholder, Placeholder for any other placeholder.
LivingForm KeptForm(const RecordGraph& graph, const RecordRules& rules, const RecordDecisions& decisions,
                    std::uint32_t record);
void MakePlaceholders(const RecordGraph& graph, const RecordRules& rules, RecordDecisions& decisions);
// GEDCOM 5 requires the header's submitter: in a file of that version, a submitter the header points to
// that goes stays as a placeholder, its level-0 line with a name made for it (the run writes "1 NAME
// Privé"). A GEDCOM 7 file loses the header's line instead.
void KeepHeaderSubmitter(const RecordGraph& graph, RecordDecisions& decisions);
// Whether a record is such a submitter.
bool IsKeptHeaderSubmitter(const RecordGraph& graph, const RecordDecisions& decisions, std::uint32_t record);

// No pointer left behind (rules/PointersRule.cpp): marks the records with a pointer line to a record that
// goes, whose pointer lines the run looks at. Whether one such line goes with them: PointerLineGoes.
void MarkPointersToRemoved(const RecordGraph& graph, RecordDecisions& decisions);
// The structures of records that stay that the removals leave less valid than the file had them
// (EmptiedStructure), once every record is decided: one left with neither value nor lines below it goes
// (going, with the pointer lines it takes); so does one whose required pointer goes, in GEDCOM 5, where in
// GEDCOM 7 that line points to @VOID@ instead (voids: record and line, in order).
void MarkEmptiedStructures(const RecordGraph& graph, const RecordDecisions& decisions,
                           std::vector<PrivateStructure>& going,
                           std::vector<std::pair<std::uint32_t, std::uint32_t>>& voids);

// Whether a pointer line goes in the run, by what the run knows of it: its record goes, it stands in a
// record keeping its links only and is no link, it points to a record that goes, it stands in a structure
// that goes (a subtree, a structure marked private), or below a pointer line that goes.
struct PointerLineFacts {
    bool recordGoes = false;
    bool recordKeepsLinksOnly = false;
    LinkKind kind = LinkKind::Pointer;
    bool targetGoes = false;
    bool inStructureGoing = false;
    bool belowLineGoing = false;
};
constexpr bool PointerLineGoes(const PointerLineFacts& line) {
    return line.recordGoes || (line.recordKeepsLinksOnly && !IsFamilyLink(line.kind)) || line.targetGoes ||
           line.inStructureGoing || line.belowLineGoing;
}

// The rules in the order DecideRecords applies them, each by the name the rule table of
// docs/private-records.md gives it, in the same order.
enum class RuleStep : std::uint8_t {
    Named,
    PrivateMarks,
    Subtrees,
    Living,
    Branch,
    Placeholders,
    Families,
    OnlyUsedByRemoved,
    Pointers,
};

using RuleStepRow = EnumRow<RuleStep>;

inline constexpr RuleStepRow kRuleSteps[] = {
    {RuleStep::Named, "named"},
    {RuleStep::PrivateMarks, "private marks"},
    {RuleStep::Subtrees, "level-0 subtrees"},
    {RuleStep::Living, "living"},
    {RuleStep::Branch, "branch"},
    {RuleStep::Placeholders, "placeholders"},
    {RuleStep::Families, "families"},
    {RuleStep::OnlyUsedByRemoved, "records only the removed used"},
    {RuleStep::Pointers, "no pointer left behind"},
};
static_assert(RowsFollowTheEnum(kRuleSteps, RuleStep::Pointers));

// The counts of what the decisions take out, for the summaries of a run.
struct RecordPlanCounts {
    // Records taken out, by their tag (INDI, FAM, SOUR, ...; "" for a level-0 line without one).
    std::vector<std::pair<std::string, std::uint64_t>> removedByTag;
    // The same, per reason (indexed by RemovalReason).
    std::vector<std::pair<std::string, std::uint64_t>> removedByReason[kRemovalReasons];
    // Records taken out whose tags are past the many a file can have that are named above, together.
    std::uint64_t removedOfOtherKinds = 0;
    std::uint64_t removedOfOtherKindsByReason[kRemovalReasons] = {};
    // Individuals under the living rule, by verdict (indexed by LifeVerdict).
    std::uint64_t verdicts[kLifeVerdicts] = {};
    // Individuals the living rule would take who stay as public (--public).
    std::uint64_t keptAsPublic = 0;
    // Families that stay with their links only, having lost a member.
    std::uint64_t familiesShortened = 0;
    // Individuals and families that stay as placeholders.
    std::uint64_t placeholders = 0;
};

// The decisions counted: the records by the names of their tags (the graph's tag numbers; a number past
// them counts among the other kinds), by reason, and the rest as the decisions have them.
RecordPlanCounts CountDecisions(const RecordGraph& graph, const RecordDecisions& decisions,
                                const std::vector<std::string>& tagNames);

// Decides every record of the graph by the rules, in time linear in the records and links.
RecordDecisions DecideRecords(const RecordGraph& graph, const RecordRules& rules);

}  // namespace wiedhaak
