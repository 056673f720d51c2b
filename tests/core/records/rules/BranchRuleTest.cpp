// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// The rules come in by value, so a case can lay a branch over others, such as Living(), and get
// one set back. Without generations the walk has no limit: up from C1 it reaches G1 and G2, where
// 1 stops at P1 and M1.
RecordRules Branch(std::vector<std::string> ancestors, std::vector<std::string> descendants,
                   std::optional<int> generations = std::nullopt, RecordRules rules = RecordRules()) {
    rules.ancestorsOf = std::move(ancestors);
    rules.descendantsOf = std::move(descendants);
    rules.generations = generations;
    return rules;
}

// Grandparents G1 and G2 (F1) with sons P1 and U1; P1 married twice, M1 (F2, son C1) and M2 (F3, son C2);
// C1 and S1 (F4) with a son K1; X1 without a family. C2 is also the adopted son of A1 (F5).
const char* const kFamilyTree =
    "0 @G1@ INDI\n1 FAMS @F1@\n0 @G2@ INDI\n1 FAMS @F1@\n0 @P1@ INDI\n1 FAMC @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n"
    "0 @U1@ INDI\n1 FAMC @F1@\n0 @M1@ INDI\n1 FAMS @F2@\n0 @M2@ INDI\n1 FAMS @F3@\n0 @C1@ INDI\n1 FAMC @F2@\n"
    "1 FAMS @F4@\n0 @C2@ INDI\n1 FAMC @F3@\n1 FAMC @F5@\n0 @S1@ INDI\n1 FAMS @F4@\n0 @K1@ INDI\n1 FAMC @F4@\n"
    "0 @X1@ INDI\n0 @A1@ INDI\n1 FAMS @F5@\n"
    "0 @F1@ FAM\n1 HUSB @G1@\n1 WIFE @G2@\n1 CHIL @P1@\n1 CHIL @U1@\n"
    "0 @F2@ FAM\n1 HUSB @P1@\n1 WIFE @M1@\n1 CHIL @C1@\n"
    "0 @F3@ FAM\n1 HUSB @P1@\n1 WIFE @M2@\n1 CHIL @C2@\n"
    "0 @F4@ FAM\n1 HUSB @C1@\n1 WIFE @S1@\n1 CHIL @K1@\n"
    "0 @F5@ FAM\n1 HUSB @A1@\n1 CHIL @C2@\n";

// Removed is asked about these cross-references, so a record absent here would go unchecked. The
// expected lists must keep this order, as vectors compare by position.
const std::vector<std::string> kEveryone = {"@G1@", "@G2@", "@P1@", "@U1@", "@M1@", "@M2@",
                                            "@C1@", "@C2@", "@S1@", "@K1@", "@X1@", "@A1@",
                                            "@F1@", "@F2@", "@F3@", "@F4@", "@F5@"};

struct BranchCase {
    const char* what;
    RecordRules rules;
    std::vector<std::string> removed;  // in the order of kEveryone
};

TEST(Branch, KeepsTheAncestorsOrTheDescendantsAndThePartnersOfTheDescendants) {
    // A family needs two members that stay. For the ancestors of C1, F2 keeps P1, M1 and C1, but
    // F3 is left with P1 alone and F4 with C1 alone, so both go. With one generation G1 and G2
    // drop out, and F1, left with P1, follows. One generation down from P1, C1 brings partner S1
    // along, so F4 stays though K1 goes; F5 goes because C2 is only a child there and A1 is
    // outside.
    const BranchCase cases[] = {
        {"ancestors, through a father of two marriages",
         Branch({"@C1@"}, {}),
         {"@U1@", "@M2@", "@C2@", "@S1@", "@K1@", "@X1@", "@A1@", "@F3@", "@F4@", "@F5@"}},
        {"ancestors, one generation",
         Branch({"@C1@"}, {}, 1),
         {"@G1@", "@G2@", "@U1@", "@M2@", "@C2@", "@S1@", "@K1@", "@X1@", "@A1@", "@F1@", "@F3@", "@F4@",
          "@F5@"}},
        {"ancestors of a child of two families: its parents and its adoptive father",
         Branch({"@C2@"}, {}),
         {"@U1@", "@M1@", "@C1@", "@S1@", "@K1@", "@X1@", "@F2@", "@F4@"}},
        {"descendants with their partners, but not the partners' own kin",
         Branch({}, {"@P1@"}),
         {"@G1@", "@G2@", "@U1@", "@X1@", "@A1@", "@F1@", "@F5@"}},
        {"descendants, one generation: children and their partners, no grandchildren",
         Branch({}, {"@P1@"}, 1),
         {"@G1@", "@G2@", "@U1@", "@K1@", "@X1@", "@A1@", "@F1@", "@F5@"}},
        {"descendants, two generations", Branch({}, {"@G1@"}, 2), {"@K1@", "@X1@", "@A1@", "@F5@"}},
        {"the union of two branches",
         Branch({"@K1@"}, {"@U1@"}),
         {"@M2@", "@C2@", "@X1@", "@A1@", "@F3@", "@F5@"}},
        {"a person without a family: every family goes",
         Branch({"@X1@"}, {}),
         {"@G1@", "@G2@", "@P1@", "@U1@", "@M1@", "@M2@", "@C1@", "@C2@", "@S1@", "@K1@", "@A1@", "@F1@",
          "@F2@", "@F3@", "@F4@", "@F5@"}},
    };
    for (const BranchCase& c : cases) {
        EXPECT_EQ(Removed(kFamilyTree, c.rules, kEveryone), c.removed) << c.what;
    }
}

// F1 is a family and Z9 is nowhere in the file, so neither can start a walk; each is reported with
// the option it belongs to. C1 is found and not listed.
TEST(Branch, StartsOnlyAtIndividualsOfTheFile) {
    RecordPlanner planner(Branch({"@F1@", "@C1@"}, {"@Z9@"}));
    std::istringstream lines(kFamilyTree);
    for (std::string line; std::getline(lines, line);) {
        planner.Line(line);
    }
    // Decide comes after the last line, since the families that the FAMC and FAMS links point to
    // stand at the end of the text.
    planner.Decide();
    EXPECT_EQ(planner.BranchNotFound(), (std::vector<std::string>{"--ancestors @F1@", "--descendants @Z9@"}));
}

TEST(Branch, EndsInACycleOfFamilies) {
    // Each is the other's father: a file that cannot be, and still a walk that ends.
    const char* const cycle =
        "0 @I1@ INDI\n1 FAMC @F1@\n1 FAMS @F2@\n0 @I2@ INDI\n1 FAMC @F2@\n1 FAMS @F1@\n0 @I3@ INDI\n"
        "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n";
    const std::vector<std::string> all = {"@I1@", "@I2@", "@I3@", "@F1@", "@F2@"};
    // Up from I1, F1 gives father I2 and F2 gives I1 again, where the walk must end by itself, as
    // no generations are set. Both families keep two members, so only the unconnected I3 goes.
    EXPECT_EQ(Removed(cycle, Branch({"@I1@"}, {}), all), (std::vector<std::string>{"@I3@"}));
    // Down from I2 the same ring runs the other way: F1 gives child I1, F2 gives I2 again.
    EXPECT_EQ(Removed(cycle, Branch({}, {"@I2@"}), all), (std::vector<std::string>{"@I3@"}));
}

TEST(Branch, CountsTheLivingOfTheBranchOnly) {
    RecordPlanCounts counts;
    const char* const file =
        "0 @I1@ INDI\n1 DEAT Y\n1 FAMS @F1@\n0 @I2@ INDI\n1 BIRT\n2 DATE 1990\n1 FAMC @F1@\n"
        "0 @I3@ INDI\n1 BIRT\n2 DATE 1995\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I3@\n";
    // Both I2 and I3 go, so the list alone cannot tell why: I2 starts the branch but counts as
    // living, I3 is a sibling and no ancestor. The counts tell them apart.
    EXPECT_EQ(Removed(file, Branch({"@I2@"}, {}, std::nullopt, Living()), {"@I1@", "@I2@", "@I3@"}, &counts),
              (std::vector<std::string>{"@I2@", "@I3@"}));
    // I1 kept as dead, I2 living; I3 went for leaving the branch and is no verdict.
    std::uint64_t living = 0;
    std::uint64_t dead = 0;
    // Each verdict adds to one of two sums, so the test does not depend on which verdict was
    // reached, only on its side.
    for (int verdict = 0; verdict < kLifeVerdicts; ++verdict) {
        (CountsAsLiving(static_cast<LifeVerdict>(verdict)) ? living : dead) += counts.verdicts[verdict];
    }
    EXPECT_EQ(living, 1u);
    EXPECT_EQ(dead, 1u);
}

class Branches : public RuleRuns {};
TEST_P(Branches, KeepWhatTheirPeopleNeedAndNothingElse) {
    Check();
}

// A father and mother with two sons, dead but the second, a source that only the second cites, and the
// marriage noted.
const std::vector<std::string> kParentsAndSons = {
    "0 HEAD",      "0 @I1@ INDI",         "1 DEAT Y",
    "1 FAMS @F1@", "0 @I2@ INDI",         "1 DEAT Y",
    "1 FAMS @F1@", "0 @I3@ INDI",         "1 DEAT Y",
    "1 FAMC @F1@", "0 @I4@ INDI",         "1 BIRT",
    "2 DATE 1990", "2 SOUR @S1@",         "1 FAMC @F1@",
    "0 @F1@ FAM",  "1 HUSB @I1@",         "1 WIFE @I2@",
    "1 CHIL @I3@", "1 CHIL @I4@",         "2 _FREL Natural",
    "1 MARR",      "2 DATE 1960",         "1 NOTE trouwfeest",
    "0 @S1@ SOUR", "1 TITL geboorteakte", "0 TRLR",
};

// In the first case I4 goes, and with it S1, which nobody else cites, and its CHIL line in F1
// together with the _FREL below. The second adds Living(): I4, born in 1990, is now a living
// member lost, so F1 also drops MARR and NOTE. In the third only I1 is left of F1, so the family
// goes and so does the FAMS line to it. In the last, I3 is living but inside the branch and stays
// with its FAMC link only, while I1, living and outside, goes whole.
const RuleCase kBranchCases[] = {
    {"a_family_keeps_its_events_and_loses_the_links_to_those_outside",
     Branch({"@I3@"}, {}),
     {},
     kParentsAndSons,
     {"0 HEAD", "0 @I1@ INDI", "1 DEAT Y", "1 FAMS @F1@", "0 @I2@ INDI", "1 DEAT Y", "1 FAMS @F1@",
      "0 @I3@ INDI", "1 DEAT Y", "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@",
      "1 MARR", "2 DATE 1960", "1 NOTE trouwfeest", "0 TRLR"}},
    {"a_family_that_loses_a_living_member_outside_keeps_its_links_only",
     Branch({"@I3@"}, {}, std::nullopt, Living()),
     {},
     kParentsAndSons,
     {"0 HEAD", "0 @I1@ INDI", "1 DEAT Y", "1 FAMS @F1@", "0 @I2@ INDI", "1 DEAT Y", "1 FAMS @F1@",
      "0 @I3@ INDI", "1 DEAT Y", "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@",
      "0 TRLR"}},
    {"a_family_left_with_one_member_goes_whole",
     Branch({"@I1@"}, {}),
     {},
     kParentsAndSons,
     {"0 HEAD", "0 @I1@ INDI", "1 DEAT Y", "0 TRLR"}},
    {"placeholders_only_inside_the_branch",
     Branch({}, {"@I2@"}, 1, KeepingLinks(Living())),
     {},
     {"0 @I1@ INDI", "1 BIRT", "2 DATE 1992", "1 FAMS @F1@", "0 @I2@ INDI", "1 DEAT Y", "1 FAMS @F2@",
      "0 @I3@ INDI", "1 BIRT", "2 DATE 1991", "1 FAMC @F2@", "0 @F1@ FAM", "1 HUSB @I1@", "1 MARR",
      "0 @F2@ FAM", "1 WIFE @I2@", "1 CHIL @I3@", "1 MARR"},
     {"0 @I2@ INDI", "1 DEAT Y", "1 FAMS @F2@", "0 @I3@ INDI", "1 FAMC @F2@", "0 @F2@ FAM", "1 WIFE @I2@",
      "1 CHIL @I3@"}},
};
WIEDHAAK_RULE_CASES(Branches, kBranchCases);

}  // namespace
}  // namespace wiedhaak
