// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EnumRows.h"
#include "RecordGraph.h"
#include "RecordRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// The decisions of the record rules as data, one per record: what the report writes as a row, and what
// Wiedhaak Delen shows in its table. Texts are UTF-8, valid while the decision is handed on.

// What becomes of a record, and of a line that stays and names someone who went.
enum class Outcome : std::uint8_t {
    Removed,
    Placeholder,  // its level-0 line and its links stay
    LinksOnly,    // a family that lost a member: its level-0 line and its links stay
    Kept,         // an individual the living rule kept
    AsLiving,     // an individual the living rule took, kept as a placeholder named "Levend" (--living-as)
    SurnameOnly,  // the same, with the surname of its name
    NameOnly,     // the same, with its own names
    Mentioned,    // a line that stays names someone who went
};

using OutcomeRow = EnumRow<Outcome>;

inline constexpr OutcomeRow kOutcomeRows[] = {
    {Outcome::Removed, "weg"},
    {Outcome::Placeholder, "plaatshouder"},
    {Outcome::LinksOnly, "alleen koppelingen"},
    {Outcome::Kept, "blijft"},
    {Outcome::AsLiving, "als Levend"},
    {Outcome::SurnameOnly, "alleen achternaam"},
    {Outcome::NameOnly, "alleen naam"},
    {Outcome::Mentioned, "genoemd in tekst"},
};
inline constexpr int kOutcomes = static_cast<int>(std::size(kOutcomeRows));
static_assert(RowsFollowTheEnum(kOutcomeRows, Outcome::Mentioned));

constexpr std::string_view OutcomeWords(Outcome outcome) {
    return kOutcomeRows[static_cast<int>(outcome)].words;
}

// The fact a decision rests on.
enum class GroundFact : std::uint8_t {
    None,
    NamedByXref,        // --record named its cross-reference
    NamedByLine,        // a line of it equals a text of --record
    MarkedPrivate,      // a RESN line marks it private
    OutsideBranch,      // it is in none of the branches (also: the reason of privacy it had as well)
    Subtree,            // its tag goes whole (tag)
    FewerThanTwoLinks,  // a family left with fewer than two links
    NoLinks,            // a placeholder left with none
    NotPointedTo,       // no line that stays points to it
    FirstOfXrefWent,    // the first record of its cross-reference (of) went
    OtherOfXrefWent,    // another record of its cross-reference went (of, for the reason also; of none
                        // where the later one is not known)
    MemberWent,         // a member of the family (of) went, for the reason also
    DeathRecorded,      // a death, burial or cremation of its own
    BurialRecorded,
    CremationRecorded,
    Dated,               // a year of its own (year; birth where it is a birth's)
    BirthDatedEarliest,  // a birth date, and an earlier year of another date
    EarliestDated,       // dates, the earliest of them this year
    Undated,             // no date at all
    Relative,            // a relative's year (by, of, year, birth)
    NamesGone,           // a line that stays holds names of those who went (mention)
    DiedRecently,        // a death, burial or cremation within --died-within years (year)
    KinChain,            // the relatives of the whole tree on the way to a dated record (of, year)
};

// A relative named on the way from a person to the dated record that put their latest birth long ago: what
// it is to the person (ofPerson: the first, and the ancestors or descendants in a row after it) or else to
// the relative named before it, as how many steps of its kind (a grandparent: a parent of 2 steps), and its
// cross-reference (UTF-8).
struct KinNamed {
    Kin kin = Kin::Parent;
    int steps = 1;
    bool ofPerson = true;
    std::string_view xref;
};

struct Ground {
    GroundFact fact = GroundFact::None;
    VerdictSource by = VerdictSource::Own;  // Relative: which relative
    bool birth = false;                     // the year is a birth's
    int year = 0;
    std::optional<RemovalReason> also;
    // The record the fact is of: its number, cross-reference (UTF-8) and line.
    std::uint32_t of = kNoRecord;
    std::string_view ofXref;
    std::uint64_t ofLine = 0;
    std::string_view tag;  // Subtree
    // KinChain: the relatives named, the last the dated record; with kinCut, relatives between the others
    // and the last are left unnamed.
    std::vector<KinNamed> kin;
    bool kinCut = false;
};

// Why the outcome: the reason a record went or stays a placeholder; for an individual the living rule kept,
// its verdict (one that counts as living stays as public).
struct Decision {
    std::uint32_t record = kNoRecord;
    std::string_view xref;
    std::string_view kind;  // KindWords
    std::string_view name;
    std::uint64_t line = 0;
    Outcome outcome = Outcome::Removed;
    RemovalReason reason = RemovalReason::Named;       // Removed, Placeholder
    LifeVerdict verdict = LifeVerdict::DeathRecorded;  // Kept
    Ground ground;
};

// A line that stays and names someone who went: the record it stands in, the names as the line writes them
// (shown as a report shows names), and who went of each. Or a line that holds e-mail addresses or telephone
// numbers, which are then its names, with no owners.
struct MentionFound {
    enum class What : std::uint8_t { Names, Emails, Phones };
    struct Owner {
        std::string_view xref;
        RemovalReason reason;
    };
    struct Name {
        std::string_view shown;
        std::vector<Owner> owners;  // the first few
        std::uint64_t moreOwners = 0;
    };
    What what = What::Names;
    std::string_view xref;
    std::string_view kind;
    std::uint64_t line = 0;
    std::vector<Name> names;
    std::uint64_t moreNames = 0;
};

// Takes the decisions, in the order of the file, then the mentions, in the order of their lines.
class DecisionSink {
public:
    virtual ~DecisionSink() = default;
    virtual void Take(const Decision& decision) = 0;
    virtual void Take(const MentionFound& mention) = 0;
};

// The words of why, as the report's column "reden" has them: the reason's words, "een lid ging weg", the
// verdict a to d ("overleden (a)"), or "toegestaan met --public".
std::string_view ReasonText(const Decision& decision);

// Whether the record could stay by the person's consent (--public): it went, or stays as one, as living.
constexpr bool CanBePublic(const Decision& decision) {
    switch (decision.outcome) {
        case Outcome::Removed:
        case Outcome::Placeholder:
        case Outcome::AsLiving:
        case Outcome::SurnameOnly:
        case Outcome::NameOnly:
            return TakenAsLiving(decision.reason);
        case Outcome::Kept:
            return CountsAsLiving(decision.verdict);
        case Outcome::LinksOnly:
        case Outcome::Mentioned:
            return false;
    }
    return false;
}

// The ground as the report's column "grond" writes it, appended.
void AppendGroundText(std::string& out, const Ground& ground, const RecordRules& rules);
void AppendGroundText(std::string& out, const MentionFound& mention);

// The names of a mention as the report's column "naam" writes them, appended.
void AppendMentionNames(std::string& out, const MentionFound& mention);

}  // namespace wiedhaak
