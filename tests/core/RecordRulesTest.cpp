// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fixtures.h"
#include "LineFilter.h"
#include "LineWords.h"
#include "MemoryFiles.h"
#include "PlannedRun.h"
#include "RecordPlan.h"
#include "RecordRules.h"
#include "TempDir.h"
#include "TextOps.h"
#include "WrittenFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace wiedhaak {
namespace {

using test::Written;

using test::PlanAndRun;
using Planned = test::PlannedRun;

// Each of these helpers starts from default rules and switches on a single rule, so that a case
// shows what that rule does by itself. A test that wants two together sets the second one on the
// result.
RecordRules Private() {
    RecordRules rules;
    rules.privateMarks = true;
    return rules;
}

// A text is a cross-reference such as "@I2@" or a whole line such as "1 NAME geheim", and selects
// the record it stands in. Cases that pass "@X@" name a cross-reference none of their records has:
// a rule is then set, but it selects nothing.
RecordRules Named(std::vector<std::string> texts) {
    RecordRules rules;
    rules.recordTexts = std::move(texts);
    return rules;
}

// The current year is fixed, so the outcome does not change with the day of the run. A birth in
// 1990 lies within 120 years of 2026 and counts as living. The cases expect the same for someone
// with neither a birth date nor a death, while "1 DEAT Y" lets a person stay.
RecordRules Living() {
    RecordRules rules;
    rules.livingYears = 120;
    rules.currentYear = 2026;
    return rules;
}

// Works on its own copy of the rules, so it can be put around any other helper, as in
// KeepingLinks(Living()).
RecordRules KeepingLinks(RecordRules rules) {
    rules.keepLinks = true;
    return rules;
}

// A case of a rule: the lines of a file, and those a run keeps.
struct RuleCase {
    // Becomes part of the test's name through CaseName, so only letters, digits and underscores
    // may stand in it.
    const char* name;
    RecordRules rules;
    // Structures the run leaves out besides what the rules take: "2 SOUR" goes with the lines
    // below it, wherever it stands.
    std::vector<std::string> subtrees;
    std::vector<std::string> input;
    std::vector<std::string> kept;
};

// Each case written every way, read in small and large pieces, and planned in one batch or in many.
class RuleRuns : public ::testing::TestWithParam<std::tuple<RuleCase, Written, std::size_t>> {
protected:
    // The kept lines are joined with CR LF whatever breaks the input had, so one list of kept
    // lines serves all the ways a file is written.
    void Check() {
        const auto& [c, written, readAndBatch] = GetParam();
        std::string expected;
        for (const std::string& line : c.kept) {
            expected.append(line).append("\r\n");
        }
        // One parameter sets two things. With 3, the reads are three bytes and the batches 16, so
        // that even a case of a few lines is spread over many batches; with 4096, the planner's
        // own batch size holds.
        const Planned run = PlanAndRun(c.rules, c.subtrees, test::WrittenAs(c.input, written), readAndBatch,
                                       readAndBatch == 3 ? 16 : RecordPlanner::kBatchBytes);
        EXPECT_EQ(run.output, written == Written::Utf16 ? test::Utf16(expected) : expected);
        // The first counter is the lines read, the second the lines written. They are compared
        // apart from the bytes, because a run can write the right file and still count wrongly.
        EXPECT_EQ(run.result.counters, (RunCounters{c.input.size(), c.kept.size()}));
    }
};

// googletest wants every name in a suite to be different, so the way of writing and the size are
// added to the case's name; the last part is "_3" or "_4096".
std::string CaseName(const ::testing::TestParamInfo<RuleRuns::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + test::NameOf(std::get<1>(info.param)) + "_" +
           std::to_string(std::get<2>(info.param));
}

// Turns each case into eight tests: four ways of writing times two sizes. The sizes are spelled as
// std::size_t because the parameter tuple holds that type.
#define WIEDHAAK_RULE_CASES(Suite, cases)                                                                \
    INSTANTIATE_TEST_SUITE_P(Cases, Suite,                                                              \
                             ::testing::Combine(::testing::ValuesIn(cases),                             \
                                                ::testing::Values(Written::Lf, Written::CrLf,           \
                                                                  Written::Cr, Written::Utf16),         \
                                                ::testing::Values(std::size_t{3}, std::size_t{4096})), \
                             CaseName)

// The value is read as a list with commas between the words. Blanks around a word and its capitals
// do not matter, and one matching word is enough: "locked, Privacy" marks. A word must match as a
// whole, so "privacyx" does not, nor does "confidential;", where the semicolon is part of the
// word.
TEST(PrivateMarkRule, IsAWordConfidentialOrPrivacyInAnyCase) {
    const std::pair<const char*, bool> cases[] = {
        {"privacy", true},          {"confidential", true},    {"CONFIDENTIAL, LOCKED", true},
        {"locked, Privacy", true},  {"  privacy  ", true},     {"locked,confidential", true},
        {"locked", false},          {"none", false},           {"", false},
        {"privacyx", false},        {"confidential;", false},  {"not privacy-related", false},
    };
    for (const auto& [value, marks] : cases) {
        EXPECT_EQ(IsPrivateMark(value), marks) << value;
    }
}

// A class of its own gives the cases their own suite name; the work is done by Check in RuleRuns.
// The rule here: a mark takes the structure it stands directly under, which for a mark at level 1
// is the whole record. Lines before the mark go too, such as "2 DATE 1 JAN 1990" ahead of "2 RESN
// privacy", so nothing of a structure can be written before all of it has been looked at.
class PrivateMarks : public RuleRuns {};
TEST_P(PrivateMarks, TakeOutWhatTheFileMarksPrivate) {
    Check();
}

// Some cases traced. In the level jump, "3 RESN" has no level 2 above it and takes "1 BIRT"; "2
// RESN" right below @I2@ takes that record, with the name that follows. Among the deep levels, "12
// RESN" takes "11 C" but leaves "11 D", and the line without a level goes with the note it stands
// in. @S1@ goes when the marked citation was its only use, but stays in the case where the note
// @N1@ still points to it.
const RuleCase kPrivateCases[] = {
    {"record_marked_at_level_1",
     Private(),
     {},
     {"0 HEAD", "0 @I1@ INDI", "1 NAME a", "1 RESN privacy", "0 @I2@ INDI", "1 NAME b", "0 TRLR"},
     {"0 HEAD", "0 @I2@ INDI", "1 NAME b", "0 TRLR"}},
    {"gedcom7_list_in_capitals_and_marks_that_keep",
     Private(),
     {},
     {"0 @I1@ INDI", "1 RESN CONFIDENTIAL, LOCKED", "0 @I2@ INDI", "1 RESN locked", "0 @I3@ INDI",
      "1 RESN none"},
     {"0 @I2@ INDI", "1 RESN locked", "0 @I3@ INDI", "1 RESN none"}},
    {"fact_at_level_2_takes_its_structure",
     Private(),
     {},
     {"0 @I1@ INDI", "1 NAME a", "1 BIRT", "2 DATE 1 JAN 1990", "2 RESN privacy", "2 PLAC x", "1 SEX M"},
     {"0 @I1@ INDI", "1 NAME a", "1 SEX M"}},
    {"level_3_takes_its_citation_and_the_source_only_it_used",
     Private(),
     {},
     {"0 @I1@ INDI", "1 BIRT", "2 DATE 1990", "2 SOUR @S1@", "3 PAGE 5", "3 RESN confidential", "2 PLAC x",
      "0 @S1@ SOUR", "1 TITL doopboek"},
     {"0 @I1@ INDI", "1 BIRT", "2 DATE 1990", "2 PLAC x"}},
    {"after_a_level_jump",
     Private(),
     {},
     {"0 @I1@ INDI", "1 BIRT", "3 RESN privacy", "1 SEX F", "0 @I2@ INDI", "2 RESN privacy", "1 NAME b"},
     {"0 @I1@ INDI", "1 SEX F"}},
    {"marks_within_a_marked_structure",
     Private(),
     {},
     {"0 @I1@ INDI", "1 BIRT", "2 SOUR @S1@", "3 RESN privacy", "2 RESN privacy", "1 DEAT", "2 RESN privacy",
      "2 RESN confidential", "1 NAME a", "0 @S1@ SOUR", "1 TITL t", "0 @N1@ NOTE n", "1 SOUR @S1@"},
     {"0 @I1@ INDI", "1 NAME a", "0 @S1@ SOUR", "1 TITL t", "0 @N1@ NOTE n", "1 SOUR @S1@"}},
    {"lines_without_a_level_and_deep_levels",
     Private(),
     {},
     {"0 @I1@ INDI", "1 NOTE a", "geen niveau", "2 RESN privacy", "1 A", "10 B", "11 C", "12 RESN privacy",
      "11 D", "1 E"},
     {"0 @I1@ INDI", "1 A", "10 B", "11 D", "1 E"}},
    {"broken_cross_reference_errs_towards_leaving_out",
     Private(),
     {},
     {"0 @I1 INDI", "1 RESN privacy", "1 NAME a", "0 @I2@ INDI"},
     {"0 @I2@ INDI"}},
    {"a_family_event",
     Private(),
     {},
     {"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 MARR", "2 DATE 1990", "2 RESN privacy", "0 @I1@ INDI",
      "0 @I2@ INDI"},
     {"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "0 @I1@ INDI", "0 @I2@ INDI"}},
    {"without_the_option_marks_are_text",
     Named({"@X@"}),
     {},
     {"0 @I1@ INDI", "1 RESN privacy", "1 BIRT", "2 RESN privacy"},
     {"0 @I1@ INDI", "1 RESN privacy", "1 BIRT", "2 RESN privacy"}},
};
WIEDHAAK_RULE_CASES(PrivateMarks, kPrivateCases);

// A family that loses a member is cut down to its links to those who stay: facts, notes, sources
// and the lines below a link go. With fewer than two links left it goes as a whole, and the
// pointer lines to it go as well. A family that loses no one is left alone, even with one link.
class Families : public RuleRuns {};
TEST_P(Families, KeepTheirLinksOnlyOnceAMemberGoes) {
    Check();
}

// @N1@ and @S1@ are used by the family only, so they go as soon as it is shortened. Nothing points
// to @S2@, so it must stay in each case that uses this file.
const std::vector<std::string> kFamilyOfThree = {
    "0 @I1@ INDI", "1 FAMS @F1@", "0 @I2@ INDI", "1 FAMS @F1@", "0 @I3@ INDI", "1 FAMC @F1@", "0 @F1@ FAM",
    "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "2 _FREL Natural", "1 MARR", "2 DATE 1990", "2 PLAC Leiden",
    "1 NOTE @N1@", "1 SOUR @S1@", "2 PAGE 3", "0 @N1@ NOTE trouwfeest", "0 @S1@ SOUR", "1 TITL akte",
    "0 @S2@ SOUR", "1 TITL los",
};

// Losing @I2@ leaves HUSB and CHIL, two links, so the family stays without "2 _FREL" and MARR.
// Losing @I3@ as well leaves one, so it goes and @I1@ loses its FAMS line. In the loop, @I1@ is
// both husband and child: once it goes, only the wife is left, and the family goes too. Where a
// cross-reference has two records, the first decides: both records of @I2@ go, and the second @F1@
// goes when the first is shortened.
const RuleCase kFamilyCases[] = {
    {"losing_a_partner",
     Named({"@I2@"}),
     {},
     kFamilyOfThree,
     {"0 @I1@ INDI", "1 FAMS @F1@", "0 @I3@ INDI", "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I3@",
      "0 @S2@ SOUR", "1 TITL los"}},
    {"losing_a_child",
     Named({"@I3@"}),
     {},
     kFamilyOfThree,
     {"0 @I1@ INDI", "1 FAMS @F1@", "0 @I2@ INDI", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@",
      "0 @S2@ SOUR", "1 TITL los"}},
    {"all_but_one_member",
     Named({"@I2@", "@I3@"}),
     {},
     kFamilyOfThree,
     {"0 @I1@ INDI", "0 @S2@ SOUR", "1 TITL los"}},
    {"siblings_keep_their_family_and_a_family_that_loses_no_one_stays_whole",
     Living(),
     {},
     {"0 @P1@ INDI", "1 BIRT", "2 DATE 1990", "1 FAMS @F1@", "0 @C1@ INDI", "1 DEAT Y", "1 FAMC @F1@",
      "0 @C2@ INDI", "1 DEAT Y", "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @P1@", "1 CHIL @C1@", "1 CHIL @C2@",
      "1 _MARNM x", "0 @F2@ FAM", "1 HUSB @C1@", "1 MARR", "2 DATE 1801"},
     {"0 @C1@ INDI", "1 DEAT Y", "1 FAMC @F1@", "0 @C2@ INDI", "1 DEAT Y", "1 FAMC @F1@", "0 @F1@ FAM",
      "1 CHIL @C1@", "1 CHIL @C2@", "0 @F2@ FAM", "1 HUSB @C1@", "1 MARR", "2 DATE 1801"}},
    {"a_family_loop_ends",
     Living(),
     {},
     {"0 @I1@ INDI", "1 FAMC @F1@", "1 FAMS @F1@", "0 @I2@ INDI", "1 DEAT Y", "1 FAMS @F1@", "0 @F1@ FAM",
      "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I1@", "1 MARR Y"},
     {"0 @I2@ INDI", "1 DEAT Y"}},
    {"the_first_record_of_a_cross_reference_decides",
     Named({"@I2@"}),
     {},
     {"0 @I1@ INDI", "0 @I2@ INDI", "1 NAME a", "0 @I2@ INDI", "1 NAME b", "0 @I3@ INDI", "0 @F1@ FAM",
      "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "0 @F1@ FAM", "1 MARR"},
     {"0 @I1@ INDI", "0 @I3@ INDI", "0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I3@"}},
    {"a_family_marked_private",
     Private(),
     {},
     {"0 @I1@ INDI", "1 FAMS @F1@", "0 @F1@ FAM", "1 RESN confidential", "1 HUSB @I1@"},
     {"0 @I1@ INDI"}},
};
WIEDHAAK_RULE_CASES(Families, kFamilyCases);

// A record other than an individual or a family goes once everything that pointed to it has gone.
// Two limits matter: a record nothing pointed to in the first place stays, and so does one that a
// kept line still points to, the header's lines included.
class RecordsOnlyTheRemovedUsed : public RuleRuns {};
TEST_P(RecordsOnlyTheRemovedUsed, GoWithThem) {
    Check();
}

// In the chain, @I1@ takes @N1@, that takes @S1@, and that takes @R1@, so one pass over direct
// pointers is not enough. In the ring, @N1@ and @N2@ still point to each other after @I1@ has
// gone, so counting pointers until none is left would keep both; what counts is whether a kept
// record leads there. The pointers of a second record of a used cross-reference count as well:
// they keep @S1@ in its case.
const RuleCase kOnlyUsedCases[] = {
    {"a_chain_note_source_repository",
     Named({"@I1@"}),
     {},
     {"0 @I1@ INDI", "1 NOTE @N1@", "0 @N1@ NOTE bio", "1 SOUR @S1@", "0 @S1@ SOUR", "1 REPO @R1@",
      "0 @R1@ REPO", "1 NAME archief", "0 TRLR"},
     {"0 TRLR"}},
    {"pointed_to_by_a_removed_and_a_kept_record_stays",
     Named({"@I1@"}),
     {},
     {"0 @I1@ INDI", "1 OBJE @M1@", "0 @I2@ INDI", "1 OBJE @M1@", "0 @M1@ OBJE", "1 FILE a.jpg"},
     {"0 @I2@ INDI", "1 OBJE @M1@", "0 @M1@ OBJE", "1 FILE a.jpg"}},
    {"nobody_pointed_to_it_and_the_header_submitter_stay",
     Named({"@I1@"}),
     {},
     {"0 HEAD", "1 SUBM @U1@", "0 @U1@ SUBM", "1 NAME x", "0 @I1@ INDI", "1 SUBM @U1@", "0 @N9@ NOTE los"},
     {"0 HEAD", "1 SUBM @U1@", "0 @U1@ SUBM", "1 NAME x", "0 @N9@ NOTE los"}},
    {"a_pointer_in_a_subtree_goes",
     Named({"@X@"}),
     {"2 SOUR", "1 BIRT"},
     {"0 @I1@ INDI", "1 DEAT", "2 SOUR @S1@", "3 PAGE 1", "1 BIRT", "2 NOTE @N1@", "1 NAME a", "0 @S1@ SOUR",
      "1 TITL t", "0 @N1@ NOTE n"},
     {"0 @I1@ INDI", "1 DEAT", "1 NAME a"}},
    {"a_pointer_below_a_pointer_line_to_a_removed_record",
     Named({"@I2@"}),
     {},
     {"0 @I1@ INDI", "1 ASSO @I2@", "2 SOUR @S1@", "1 SOUR @S2@", "2 NOTE @N1@", "0 @I2@ INDI", "0 @S1@ SOUR",
      "0 @S2@ SOUR", "0 @N1@ NOTE"},
     {"0 @I1@ INDI", "1 SOUR @S2@", "2 NOTE @N1@", "0 @S2@ SOUR", "0 @N1@ NOTE"}},
    {"individuals_and_families_stay",
     Named({"@I1@"}),
     {},
     {"0 @I1@ INDI", "1 ASSO @I2@", "1 FAMS @F1@", "0 @I2@ INDI", "0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I3@",
      "0 @I3@ INDI"},
     {"0 @I2@ INDI", "0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I3@", "0 @I3@ INDI"}},
    {"what_the_second_record_of_one_used_points_to_stays",
     Named({"@X@"}),
     {},
     {"0 @I1@ INDI", "1 NOTE @N1@", "0 @N1@ NOTE a", "0 @N1@ NOTE b", "1 SOUR @S1@", "0 @S1@ SOUR"},
     {"0 @I1@ INDI", "1 NOTE @N1@", "0 @N1@ NOTE a", "0 @N1@ NOTE b", "1 SOUR @S1@", "0 @S1@ SOUR"}},
    {"a_ring_and_a_second_record_of_a_cross_reference",
     Named({"@I1@"}),
     {},
     {"0 @I1@ INDI", "1 NOTE @N1@", "1 NOTE @N3@", "0 @N1@ NOTE a", "1 NOTE @N2@", "0 @N2@ NOTE b",
      "1 NOTE @N1@", "0 @N3@ NOTE c", "0 @N3@ NOTE d"},
     {}},
};
WIEDHAAK_RULE_CASES(RecordsOnlyTheRemovedUsed, kOnlyUsedCases);

// With keepLinks, an individual or family that a rule takes out stays as its record line with its
// family links, provided such a link is left. Its name, facts and notes go, and so do lines below
// a link, such as "2 _PRIM Y".
class Placeholders : public RuleRuns {};
TEST_P(Placeholders, KeepTheShapeOfTheTree) {
    Check();
}

// The living parents keep only FAMS, and their family loses its marriage although all three links
// stay. In the second case @F1@ goes, since its wife @I9@ has no record; that takes the only link
// of @I2@, which then goes too, while @I3@ stays linked to @I4@. "0 INDI" has no cross-reference
// and goes in spite of its FAMS line. In the last case the individual goes as a subtree, not by a
// rule, so the family is neither shortened nor loses its link.
const RuleCase kPlaceholderCases[] = {
    {"living_parents_as_placeholders",
     KeepingLinks(Living()),
     {},
     {"0 @P1@ INDI", "1 NAME Piet", "1 BIRT", "2 DATE 1990", "1 FAMS @F1@", "1 NOTE @N1@", "0 @P2@ INDI",
      "1 NAME Mies", "1 FAMS @F1@", "2 _PRIM Y", "0 @C1@ INDI", "1 DEAT Y", "1 FAMC @F1@", "0 @F1@ FAM",
      "1 HUSB @P1@", "1 WIFE @P2@", "1 CHIL @C1@", "1 MARR", "2 DATE 2015", "0 @N1@ NOTE bio"},
     {"0 @P1@ INDI", "1 FAMS @F1@", "0 @P2@ INDI", "1 FAMS @F1@", "0 @C1@ INDI", "1 DEAT Y", "1 FAMC @F1@",
      "0 @F1@ FAM", "1 HUSB @P1@", "1 WIFE @P2@", "1 CHIL @C1@"}},
    {"a_placeholder_without_links_left_goes",
     KeepingLinks(Named({"@I1@", "@I2@", "@I3@"})),
     {},
     {"0 @I1@ INDI", "1 NAME a", "0 @I2@ INDI", "1 FAMS @F1@", "0 @I3@ INDI", "1 FAMS @F2@", "0 @I4@ INDI",
      "1 FAMS @F2@", "0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I9@", "0 @F2@ FAM", "1 HUSB @I3@", "1 WIFE @I4@"},
     {"0 @I3@ INDI", "1 FAMS @F2@", "0 @I4@ INDI", "1 FAMS @F2@", "0 @F2@ FAM", "1 HUSB @I3@",
      "1 WIFE @I4@"}},
    {"a_family_as_placeholder_and_one_without_cross_reference",
     KeepingLinks(Named({"@F1@", "1 NAME geheim"})),
     {},
     {"0 @I1@ INDI", "1 FAMS @F1@", "0 @I2@ INDI", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@",
      "1 MARR", "0 INDI", "1 NAME geheim", "1 FAMS @F1@"},
     {"0 @I1@ INDI", "1 FAMS @F1@", "0 @I2@ INDI", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @I1@",
      "1 WIFE @I2@"}},
    {"subtrees_alone_take_nothing_more",
     KeepingLinks(Named({"@X@"})),
     {"0 INDI"},
     {"0 @I1@ INDI", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @I1@", "1 MARR"},
     {"0 @F1@ FAM", "1 HUSB @I1@", "1 MARR"}},
};
WIEDHAAK_RULE_CASES(Placeholders, kPlaceholderCases);

// What went, and why: the records by reason and kind, the families shortened, the placeholders, and the
// structures and pointer lines the run left out.
TEST(RecordRulesCounts, SayWhatWentAndWhy) {
    // @I2@ and @I4@ have no death and no birth date, so they count as living; @I1@ and @I3@ have
    // "1 DEAT Y". The two RESN lines matter only in the second run below.
    const std::vector<std::string> lines = {
        "0 HEAD",         "0 @I1@ INDI",   "1 DEAT Y",        "1 FAMS @F1@", "1 BIRT",      "2 RESN privacy",
        "0 @I2@ INDI",    "1 FAMS @F1@",   "1 NOTE @N1@",     "0 @I3@ INDI", "1 DEAT Y",    "1 FAMC @F1@",
        "0 @I4@ INDI",    "1 RESN privacy", "0 @F1@ FAM",     "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@",
        "0 @N1@ NOTE x",  "0 TRLR",
    };
    // Only the living rule is on here, so the marks are plain text and the birth of @I1@ stays.
    const Planned run = PlanAndRun(Living(), {}, test::WrittenAs(lines, Written::Lf));
    using ByTag = std::vector<std::pair<std::string, std::uint64_t>>;
    // Two individuals, and the note that only @I2@ pointed to. The two checks by reason below must
    // add up to these same numbers.
    EXPECT_EQ(run.counts.removedByTag, (ByTag{{"INDI", 2}, {"NOTE", 1}}));
    EXPECT_EQ(run.counts.removedByReason[static_cast<int>(RemovalReason::Living)], (ByTag{{"INDI", 2}}));
    EXPECT_EQ(run.counts.removedByReason[static_cast<int>(RemovalReason::OnlyUsedByRemoved)],
              (ByTag{{"NOTE", 1}}));
    // @F1@ still has its husband and its child, two links, so it is shortened rather than removed.
    EXPECT_EQ(run.counts.familiesShortened, 1u);
    EXPECT_EQ(run.result.pointerLines, 1u);  // the family's link to the wife

    RecordRules both = Living();
    both.privateMarks = true;
    const Planned marked = PlanAndRun(KeepingLinks(both), {}, test::WrittenAs(lines, Written::Lf));
    // I2 living stays as a placeholder; I4, marked private, has no link to keep.
    EXPECT_EQ(marked.counts.placeholders, 1u);
    // @I4@ is living as well as marked private; it is counted under the mark.
    EXPECT_EQ(marked.counts.removedByReason[static_cast<int>(RemovalReason::Private)], (ByTag{{"INDI", 1}}));
    // The birth of @I1@, taken by the mark at level 2. The mark of @I4@ takes a whole record,
    // which is not counted as a structure.
    EXPECT_EQ(marked.result.privateStructures, 1u);
}


// A tree of people in families with notes, sources, repositories and media shared among them, restriction
// marks at every level, made the same way every time; `times` as large.
std::vector<std::string> TreeWithSharedRecords(int times = 1) {
    // The seed is fixed, and std::mt19937 gives the same row of numbers for a seed in every
    // standard library. Each draw moves that row on, so one more or one fewer changes all the
    // lines after it.
    std::mt19937 random(20261216);
    // Gives 0 up to and including n - 1; n must be above zero. It takes a remainder because the
    // results of the standard distributions may differ between libraries.
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int people = 800 * times;
    const int families = 300 * times;
    const int notes = 120 * times;
    const char* const marks[] = {"privacy", "CONFIDENTIAL, LOCKED", "locked", "confidential"};
    std::vector<std::string> lines = {"0 HEAD", "1 SUBM @U1@", "0 @U1@ SUBM", "1 NAME x"};
    for (int i = 1; i <= people; ++i) {
        lines.push_back("0 @I" + std::to_string(i) + "@ INDI");
        lines.push_back("1 NAME Jan /Jansen/");
        if (below(3) == 0) {
            lines.push_back("1 BIRT");
            // Years from 1800 to 2019, so on both sides of 1906, the year 120 years before the one
            // Living() sets.
            lines.push_back("2 DATE " + std::to_string(1800 + below(220)));
            if (below(4) == 0) {
                lines.push_back("2 SOUR @S" + std::to_string(1 + below(notes)) + "@");
                // The mark is put at level 3, right below the citation, or at level 4, which skips
                // a level; either way it belongs to that citation.
                lines.push_back(std::to_string(3 + below(2)) + " RESN " + marks[below(4)]);
            }
        }
        if (below(4) == 0) {
            lines.push_back("1 DEAT Y");
        }
        // One person in fifteen gets a mark at record level. The word "locked" is among the four,
        // so some of these records must stay in spite of their RESN line.
        if (below(15) == 0) {
            lines.push_back("1 RESN " + std::string(marks[below(4)]));
        }
        // The families draw their own members further on, so a person may name a family that does
        // not name that person, and the other way round. The rules have to cope with links that go
        // one way.
        lines.push_back("1 FAMC @F" + std::to_string(1 + below(families)) + "@");
        lines.push_back("1 FAMS @F" + std::to_string(1 + below(families)) + "@");
        lines.push_back("1 NOTE @N" + std::to_string(1 + below(notes)) + "@");
        lines.push_back("1 OBJE @M" + std::to_string(1 + below(notes)) + "@");
        // This mark stands below the media pointer, so it takes that one line unless the word is
        // "locked". Many media records lose their last use this way.
        lines.push_back("2 RESN " + std::string(marks[below(4)]));
    }
    for (int f = 1; f <= families; ++f) {
        lines.push_back("0 @F" + std::to_string(f) + "@ FAM");
        lines.push_back("1 HUSB @I" + std::to_string(1 + below(people)) + "@");
        lines.push_back("1 WIFE @I" + std::to_string(1 + below(people)) + "@");
        // Draws once, before the loop, for 0 to 3 children.
        for (int c = below(4); c > 0; --c) {
            lines.push_back("1 CHIL @I" + std::to_string(1 + below(people)) + "@");
        }
        lines.push_back("1 MARR");
        lines.push_back("2 DATE " + std::to_string(1750 + below(270)));
        // Stands below the marriage, so it goes when the family is shortened: a note can lose a
        // use without any person that pointed to it going.
        lines.push_back("2 NOTE @N" + std::to_string(1 + below(notes)) + "@");
    }
    for (int n = 1; n <= notes; ++n) {
        lines.push_back("0 @N" + std::to_string(n) + "@ NOTE tekst");
        // Note to source to repository makes chains of three, so that records have to go step by
        // step. Each pointer is drawn from the numbers that get a record here.
        lines.push_back("1 SOUR @S" + std::to_string(1 + below(notes)) + "@");
        lines.push_back("0 @S" + std::to_string(n) + "@ SOUR");
        // There is one repository to four notes, 30 to 120 at the smallest size; the loop below
        // makes just as many, so no pointer leads nowhere.
        lines.push_back("1 REPO @R" + std::to_string(1 + below(notes / 4)) + "@");
        lines.push_back("0 @M" + std::to_string(n) + "@ OBJE");
        lines.push_back("1 FILE foto.jpg");
    }
    for (int r = 1; r <= notes / 4; ++r) {
        lines.push_back("0 @R" + std::to_string(r) + "@ REPO");
    }
    lines.push_back("0 TRLR");
    return lines;
}

// A file's records read apart with the standard library: per cross-reference the first record's tag and
// lines, and the cross-references its pointer lines point to.
struct ReadRecord {
    // In capitals, so that it can be compared with "INDI" and "FAM" directly.
    std::string tag;
    // The record's own line comes first, then the lines below it; the checks on families count on
    // that.
    std::vector<std::string> lines;
    std::vector<std::string> pointers;
};

// Of records with the same cross-reference the first alone is kept; the lines of a later one are
// skipped up to the next line of level 0.
std::map<std::string, ReadRecord> RecordsOf(const std::vector<std::string>& lines) {
    std::map<std::string, ReadRecord> records;
    // Points into the map. That stays valid while records are added, because std::map does not
    // move its elements.
    ReadRecord* current = nullptr;
    int withoutXref = 0;
    for (std::string line : lines) {
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);  // a byte-order mark
        }
        const test::LineWords words(line);
        if (words.level == 0) {
            // A record without a cross-reference (the header) under a name no cross-reference has.
            const std::string key = words.HasXref() ? words.Word(1) : "#" + std::to_string(withoutXref++);
            current = !records.count(key) ? &records[key] : nullptr;
            if (current) {
                current->tag = UpperCased(std::string_view(words.Tag()));
            }
        }
        // Holds for lines ahead of the first record and for those of a repeated cross-reference.
        if (!current) {
            continue;
        }
        current->lines.push_back(line);
        // Level 0 is left out so that a record's own line does not count as a use of a record.
        if (const std::string pointer = words.Pointer(); words.level > 0 && !pointer.empty()) {
            current->pointers.push_back(pointer);
        }
    }
    return records;
}

// After --living --private, with and without --keep-links: no pointer line points to a record that went, no
// record other than individuals and families stays that nothing points to any more, every family that
// changed keeps at least two links and nothing else, and no private mark is left.
TEST(RecordRulesFiles, LeaveNothingThatTellsAboutWhatWent) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"made tree", test::WrittenAs(TreeWithSharedRecords(), Written::CrLf)},
        // With enough pointer lines that two threads decide.
        {"made tree, 20 times as large", test::WrittenAs(TreeWithSharedRecords(20), Written::Lf)}};
    // A fixture that is not found is passed over; the two made trees are checked in any case.
    for (const char* name : {"royal92.ged", "john_of_sea.ged", "maximal70.ged", "burzyn551.ged"}) {
        if (auto path = test::FixturePath(name)) {
            files.emplace_back(name, test::ReadFile(*path));
        }
    }
    RecordRules rules = Living();
    rules.privateMarks = true;
    for (const auto& [name, bytes] : files) {
        const auto input = RecordsOf(test::SplitLines(bytes));
        // What something pointed to before the run. A record no one ever used may stay unused, so
        // only these are asked for a use afterwards.
        std::set<std::string> pointedBefore;
        for (const auto& [xref, record] : input) {
            pointedBefore.insert(record.pointers.begin(), record.pointers.end());
        }
        for (bool keepLinks : {false, true}) {
            rules.keepLinks = keepLinks;
            const Planned run = PlanAndRun(rules, {}, bytes, 64 * 1024);
            const std::string which = name + (keepLinks ? " with placeholders" : "");
            // However the threads share the work, the same file comes out.
            EXPECT_EQ(PlanAndRun(rules, {}, bytes, 64 * 1024).output, run.output) << which;
            // The output has CR LF breaks whatever the input had, so it is split at those.
            const auto output = RecordsOf(test::SplitLines(run.output, "\r\n"));
            std::set<std::string> pointedAfter;
            for (const auto& [xref, record] : output) {
                for (const std::string& pointer : record.pointers) {
                    // A record that points to itself is not in use because of that.
                    if (pointer != xref) {
                        pointedAfter.insert(pointer);
                    }
                    // A pointer that had no record in the input may stay as it was; only one whose
                    // record the run took out is an error.
                    EXPECT_TRUE(!input.count(pointer) || output.count(pointer))
                        << which << ": " << xref << " points to " << pointer << ", which went";
                }
                for (const std::string& line : record.lines) {
                    const test::LineWords words(line);
                    // The 4 is the length of "RESN": what follows the tag is the value. The
                    // comparison with the tag comes first, so lines with other tags are not cut.
                    EXPECT_FALSE(UpperCased(std::string_view(words.Tag())) == "RESN" &&
                                 IsPrivateMark(line.substr(line.find(words.Tag()) + 4)))
                        << which << ": " << line;
                }
            }
            for (const auto& [xref, record] : output) {
                // Individuals and families are exempt, as the rules leave them in place when
                // nothing points to them any more.
                if (record.tag != "INDI" && record.tag != "FAM" && pointedBefore.count(xref)) {
                    EXPECT_TRUE(pointedAfter.count(xref)) << which << ": " << xref << " is used by none";
                }
                // A family with the same lines as before lost no one and may keep its facts. A
                // family in the output that the input did not have makes at() throw, which fails
                // the test.
                if (record.tag == "FAM" && record.lines != input.at(xref).lines) {
                    // The record line and at least two links. With placeholders this holds too,
                    // since a placeholder family keeps its links.
                    EXPECT_GE(record.lines.size(), 3u) << which << ": " << xref;
                    for (std::size_t i = 1; i < record.lines.size(); ++i) {
                        const std::string tag = test::LineWords(record.lines[i]).Tag();
                        EXPECT_TRUE(tag == "HUSB" || tag == "WIFE" || tag == "CHIL")
                            << which << ": " << record.lines[i];
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace wiedhaak
