// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"
#include "LivingRule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// Checks how the living rule judges who may still be alive, from the year a single date yields up
// to the records a whole file loses. Removed gets a text, the rules and a list of
// cross-references, and returns those of the list that go; the verdicts and other totals come back
// through a RecordPlanCounts. The consent tests add publicXrefs to the same rules. The last one
// drives a RecordPlanner by hand: the lines first, then Decide, then the question.
TEST(CountingYear, IsTheLargestYearWrittenInTheDate) {
    struct Case {
        const char* date;
        std::optional<int> year;
    };
    // A range counts by its end, so it is old only when its latest year is. AFT sets no upper
    // bound and yields no year, in any letter case, but AFTER is not that word. Digits must form a
    // word or stand before a slash: 1850a and /1850 are passed over, and 1750/51 gives 1750. The
    // 12 of 12 MAR is too short for a year and 12345 too long.
    const Case cases[] = {
        {"12 MAR 1850", 1850},      {"BET 1750 AND 1760", 1760}, {"ABT 1750/51", 1750},
        {"FROM 850 TO 1020", 1020}, {"AFT 1900", std::nullopt},  {"aft 1900", std::nullopt},
        {"12 MAR", std::nullopt},   {"12345", std::nullopt},     {"", std::nullopt},
        {"BEF 1900", 1900},         {"AFTER 1900", 1900},        {"\tAFT\t1900", std::nullopt},
        {"1850a 1700", 1700},       {"/1850", std::nullopt},     {"1850/ 99999", 1850},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountingYear(c.date), c.year) << c.date;
    }
}

struct LivingCase {
    const char* name;
    std::string gedcom;
    std::vector<std::string> removed;  // of @P@, @F@ and the others asked
};

class LivingRule : public ::testing::TestWithParam<LivingCase> {};

TEST_P(LivingRule, TakesOutWhoMayStillBeAlive) {
    const LivingCase& c = GetParam();
    // The lists are compared as vectors, so a case must give its records in the order asked here,
    // not in that of the text. A record outside this list, such as the grandchild @X@ in one case,
    // goes unreported.
    EXPECT_EQ(Removed(c.gedcom, Living(), {"@P@", "@F@", "@Q@", "@C@", "@G@"}), c.removed);
}

// The last year that counts as old is 1906 for a person's own date, 1861 for a parent's birth and
// 1936 for a grandchild's; 1907, 1862 and 1937 are too late. A partner's 1866, a family's 1916 and
// a child's 1921 are old enough too. Everyone is judged apart: in old_child @P@ is dead by the
// child of 1921, but that child is itself too young and goes, and @F@ follows with one member
// left. A death event needs a Y, or a PLAC or DATE directly below it.
const LivingCase kLivingCases[] = {
    {"undated", "0 @P@ INDI\n1 NAME Jan\n", {"@P@"}},
    {"death_with_y", "0 @P@ INDI\n1 DEAT Y\n", {}},
    {"burial_with_place", "0 @P@ INDI\n1 BURI\n2 PLAC Leiden\n", {}},
    {"cremation_with_date_without_year", "0 @P@ INDI\n1 CREM\n2 DATE onbekend\n", {}},
    {"death_event_alone_tells_nothing", "0 @P@ INDI\n1 DEAT\n2 NOTE x\n", {"@P@"}},
    {"place_after_the_death_event_ended", "0 @P@ INDI\n1 DEAT\n1 RESI\n2 PLAC Leiden\n", {"@P@"}},
    {"place_at_level_1_ends_the_death_event", "0 @P@ INDI\n1 BURI\n1 PLAC x\n2 PLAC Leiden\n", {"@P@"}},
    {"old_date_at_any_level", "0 @P@ INDI\n1 OCCU boer\n2 SOUR @S@\n3 DATE 1906\n", {}},
    {"date_a_year_too_young", "0 @P@ INDI\n1 RESI\n2 DATE 1907\n", {"@P@"}},
    {"born_young", "0 @P@ INDI\n1 BIRT\n2 DATE 1 JAN 1990\n", {"@P@"}},
    {"after_does_not_count", "0 @P@ INDI\n1 RESI\n2 DATE AFT 1800\n", {"@P@"}},
    {"dual_year_counts_by_its_first_digits", "0 @P@ INDI\n1 BAPM\n2 DATE 12 FEB 1905/06\n", {}},
    {"old_parent",
     "0 @P@ INDI\n1 FAMC @F@\n0 @Q@ INDI\n1 BIRT\n2 DATE 1861\n0 @F@ FAM\n1 HUSB @Q@\n1 CHIL @P@\n",
     {}},
    {"parent_not_old_enough",
     "0 @P@ INDI\n1 FAMC @F@\n0 @Q@ INDI\n1 BIRT\n2 DATE 1862\n0 @F@ FAM\n1 WIFE @Q@\n1 CHIL @P@\n",
     {"@P@", "@F@"}},  // the family, left with one member, goes too
    {"family_date", "0 @P@ INDI\n1 FAMS @F@\n0 @F@ FAM\n1 HUSB @P@\n1 MARR\n2 DATE 1916\n", {}},
    {"old_partner",
     "0 @P@ INDI\n1 FAMS @F@\n0 @Q@ INDI\n1 BIRT\n2 DATE 1866\n0 @F@ FAM\n1 HUSB @P@\n1 WIFE @Q@\n",
     {}},
    {"old_child",
     "0 @P@ INDI\n1 FAMS @F@\n0 @C@ INDI\n1 BIRT\n2 DATE 1921\n0 @F@ FAM\n1 WIFE @P@\n1 CHIL @C@\n",
     {"@F@", "@C@"}},
    {"old_grandchild",
     "0 @P@ INDI\n1 FAMS @F@\n0 @C@ INDI\n1 FAMS @Q@\n0 @G@ INDI\n1 BIRT\n2 DATE 1936\n"
     "0 @F@ FAM\n1 WIFE @P@\n1 CHIL @C@\n0 @Q@ FAM\n1 HUSB @C@\n1 CHIL @G@\n",
     {"@F@", "@Q@", "@C@", "@G@"}},  // the grandparent is dead by the grandchild; the families go, with one
                                     // member left
    {"young_grandchild",
     "0 @P@ INDI\n1 FAMS @F@\n0 @C@ INDI\n1 FAMS @Q@\n0 @G@ INDI\n1 BIRT\n2 DATE 1937\n"
     "0 @F@ FAM\n1 WIFE @P@\n1 CHIL @C@\n0 @Q@ FAM\n1 HUSB @C@\n1 CHIL @G@\n",
     {"@P@", "@F@", "@Q@", "@C@", "@G@"}},
    // A family's years are asked of the family as a whole: the person's own, several families of a child.
    {"own_year_is_the_families_earliest",
     "0 @P@ INDI\n1 FAMS @F@\n1 BIRT\n2 DATE 1950\n0 @Q@ INDI\n1 BIRT\n2 DATE 1960\n"
     "0 @F@ FAM\n1 HUSB @P@\n1 WIFE @Q@\n1 HUSB @P@\n",
     {"@P@", "@F@", "@Q@"}},
    {"old_grandchild_in_a_childs_second_family",
     "0 @P@ INDI\n1 FAMS @F@\n0 @C@ INDI\n1 FAMS @Q@\n1 FAMS @G@\n0 @Q@ FAM\n1 HUSB @C@\n"
     "0 @X@ INDI\n1 BIRT\n2 DATE 1936\n0 @G@ FAM\n1 HUSB @C@\n1 CHIL @X@\n"
     "0 @F@ FAM\n1 WIFE @P@\n1 CHIL @C@\n",
     {"@F@", "@Q@", "@C@", "@G@"}},
    {"family_goes_with_its_partners",
     "0 @P@ INDI\n1 FAMS @F@\n0 @Q@ INDI\n1 FAMS @F@\n0 @F@ FAM\n1 HUSB @P@\n1 WIFE @Q@\n",
     {"@P@", "@F@", "@Q@"}},
    {"family_with_one_partner_left_goes",
     "0 @P@ INDI\n1 FAMS @F@\n0 @Q@ INDI\n1 DEAT Y\n0 @F@ FAM\n1 HUSB @P@\n1 WIFE @Q@\n",
     {"@P@", "@F@"}},
    {"family_stays_with_two_left",
     "0 @P@ INDI\n1 FAMS @F@\n0 @Q@ INDI\n1 DEAT Y\n0 @C@ INDI\n1 DEAT Y\n"
     "0 @F@ FAM\n1 HUSB @P@\n1 WIFE @Q@\n1 CHIL @C@\n",
     {"@P@"}},
    {"family_without_partners_goes_with_its_children",
     "0 @C@ INDI\n1 FAMC @F@\n0 @F@ FAM\n1 CHIL @C@\n",
     {"@F@", "@C@"}},
    {"pointer_to_no_record_is_no_link_left",
     "0 @P@ INDI\n0 @F@ FAM\n1 HUSB @P@\n1 WIFE @X@\n",
     {"@P@", "@F@"}},
    {"famc_loop_ends",
     "0 @P@ INDI\n1 FAMC @F@\n1 FAMS @F@\n0 @F@ FAM\n1 HUSB @P@\n1 CHIL @P@\n",
     {"@P@", "@F@"}},
    // A pointer cannot tell two records of one cross-reference apart: where either may be alive, both go.
    {"later_of_two_records_living_takes_both", "0 @P@ INDI\n1 DEAT Y\n0 @P@ INDI\n1 NAME tweede\n", {"@P@"}},
    {"first_of_two_records_living_takes_both", "0 @P@ INDI\n1 NAME eerste\n0 @P@ INDI\n1 DEAT Y\n", {"@P@"}},
    {"two_dead_records_stay", "0 @P@ INDI\n1 DEAT Y\n0 @P@ INDI\n2 DATE 1800\n1 BURI Y\n", {}},
    // Tags in any case, and with other blanks; tags that only start the same are others.
    {"tags_in_any_case", "0 @P@ indi\n1 Buri\n2 plac Leiden\n", {}},
    {"family_tags_in_any_case",
     "0 @P@ INDI\n1 fams @F@\n0 @Q@ INDI\n1 fAMs @F@\n0 @F@ fam\n1 husb @P@\n1 Wife @Q@\n",
     {"@P@", "@F@", "@Q@"}},
    {"tabs_and_blanks_between_the_words", "0\t@P@\tINDI\n 1  DEAT\t Y \n", {}},
    {"longer_tag_is_no_death", "0 @P@ INDI\n1 DEATH Y\n1 _DEAT Y\n2 DATES 1800\n", {"@P@"}},
    {"level_of_two_digits_is_no_death_event", "0 @P@ INDI\n1 DEAT\n12 DATE 1950\n", {"@P@"}},
};

// The prefix makes this suite Cases/LivingRule, which keeps it apart from the plain TEST of suite
// LivingRule below, whose fixture is another. GoogleTest wants the names given here to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LivingRule, ::testing::ValuesIn(kLivingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LivingRule, CountsEachVerdict) {
    RecordPlanCounts counts;
    // One person for each verdict: @A@ has a death, @B@ the old year 1800, @C@ no date, @D@ a
    // birth in 2001, and @E@ a recent year that is not a birth. The last three go, hence the INDI
    // count of 3.
    const std::string gedcom =
        "0 HEAD\n0 @A@ INDI\n1 DEAT Y\n0 @B@ INDI\n1 RESI\n2 DATE 1800\n0 @C@ INDI\n1 NAME x\n"
        "0 @D@ INDI\n1 BIRT\n2 DATE 2001\n0 @E@ INDI\n1 RESI\n2 DATE 1950\n0 @S@ SOUR\n0 TRLR\n";
    // The list asked about is empty because the test looks at the counts alone.
    Removed(gedcom, Living(), {}, &counts);
    EXPECT_EQ(counts.verdicts[static_cast<int>(LifeVerdict::DeathRecorded)], 1u);
    EXPECT_EQ(counts.verdicts[static_cast<int>(LifeVerdict::OldDate)], 1u);
    EXPECT_EQ(counts.verdicts[static_cast<int>(LifeVerdict::LivingUndated)], 1u);
    EXPECT_EQ(counts.verdicts[static_cast<int>(LifeVerdict::LivingBornDated)], 1u);
    EXPECT_EQ(counts.verdicts[static_cast<int>(LifeVerdict::LivingOther)], 1u);
    EXPECT_EQ(counts.removedByTag, (std::vector<std::pair<std::string, std::uint64_t>>{{"INDI", 3}}));
}

// Consent (--public): who agreed stays although the living rule would take them; --record and private marks
// still take them, and so does being a relative of nobody who stays.
struct PublicCase {
    const char* name;
    std::vector<std::string> publicXrefs;
    // When off, the RESN line of @Q@ has no effect.
    bool privateMarks;
    std::vector<std::string> named;
    std::vector<std::string> removed;  // of @P@, @Q@, @R@, @F@
    // Counts people the living rule would have taken and consent kept, so a dead person who
    // agreed, like @R@, adds nothing.
    std::uint64_t keptAsPublic;
};

class PublicConsent : public ::testing::TestWithParam<PublicCase> {};

TEST_P(PublicConsent, KeepsWhoAgreedUnlessNamedOrPrivate) {
    const PublicCase& c = GetParam();
    RecordRules rules = Living();
    rules.publicXrefs = c.publicXrefs;
    rules.privateMarks = c.privateMarks;
    // Records are named here by their cross-reference, and naming one outranks its consent.
    rules.recordTexts = c.named;
    // @P@ living, @Q@ living and marked private, @R@ dead; their family.
    const std::string gedcom =
        "0 @P@ INDI\n1 BIRT\n2 DATE 1990\n1 FAMS @F@\n0 @Q@ INDI\n1 RESN privacy\n1 FAMS @F@\n"
        "0 @R@ INDI\n1 DEAT Y\n1 FAMC @F@\n0 @F@ FAM\n1 HUSB @P@\n1 WIFE @Q@\n1 CHIL @R@\n";
    RecordPlanCounts counts;
    EXPECT_EQ(Removed(gedcom, rules, {"@P@", "@Q@", "@R@", "@F@"}, &counts), c.removed);
    EXPECT_EQ(counts.keptAsPublic, c.keptAsPublic);
}

// The family has three links, so it survives the loss of @Q@ alone, but not that of @P@ and @Q@
// together, which leaves just @R@. With the private marks on, @Q@ goes although it agreed, and the
// count is 1 for @P@.
const PublicCase kPublicCases[] = {
    // The family, left with one link, goes with them.
    {"without_consent_the_living_go", {}, false, {}, {"@P@", "@Q@", "@F@"}, 0},
    {"who_agreed_stays", {"@P@"}, false, {}, {"@Q@"}, 1},
    {"both_agreed", {"@P@", "@Q@"}, false, {}, {}, 2},
    {"a_private_mark_still_takes_them", {"@P@", "@Q@"}, true, {}, {"@Q@"}, 1},
    {"named_still_goes", {"@P@"}, false, {"@P@"}, {"@P@", "@Q@", "@F@"}, 0},
    {"consent_of_the_dead_changes_nothing", {"@R@"}, false, {}, {"@P@", "@Q@", "@F@"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, PublicConsent, ::testing::ValuesIn(kPublicCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A consent that names no individual of the file: told as given, so that the command line can refuse it.
TEST(PublicConsent, NamesNoIndividualOfTheFile) {
    RecordRules rules = Living();
    // Of these only @P@ is an individual: @F@ is a family, @N1@ a note, and @X9@ has no record at
    // all. The answer must keep the order given here.
    rules.publicXrefs = {"@P@", "@F@", "@X9@", "@N1@"};
    RecordPlanner planner(rules);
    for (const char* line : {"0 @P@ INDI", "0 @F@ FAM", "1 HUSB @P@", "0 @N1@ NOTE x", "0 @P@ INDI"}) {
        planner.Line(line);
    }
    // An individual may turn up on any line, so a consent can be called unmatched only after the
    // last one is in.
    planner.Decide();
    EXPECT_EQ(planner.PublicNotFound(), (std::vector<std::string>{"@F@", "@X9@", "@N1@"}));
}

}  // namespace
}  // namespace wiedhaak
