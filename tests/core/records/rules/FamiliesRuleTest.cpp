// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// Checks what is left of a family when members are taken out of it. A family that loses someone
// keeps its HUSB, WIFE and CHIL links and nothing else, and goes itself, with the pointers to it,
// once fewer than two members are left. One that loses nobody stays whole. Each case holds rules,
// lines in and lines out, which Families runs through Check.
class Families : public RuleRuns {};
TEST_P(Families, KeepTheirLinksOnlyOnceAMemberGoes) {
    Check();
}

// @N1@ and @S1@ are used by the family alone, so they go with its NOTE and SOUR lines. @S2@ has no
// pointer to it from the start and therefore stays in each case built on this list.
const std::vector<std::string> kFamilyOfThree = {
    "0 @I1@ INDI", "1 FAMS @F1@", "0 @I2@ INDI", "1 FAMS @F1@", "0 @I3@ INDI", "1 FAMC @F1@", "0 @F1@ FAM",
    "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "2 _FREL Natural", "1 MARR", "2 DATE 1990", "2 PLAC Leiden",
    "1 NOTE @N1@", "1 SOUR @S1@", "2 PAGE 3", "0 @N1@ NOTE trouwfeest", "0 @S1@ SOUR", "1 TITL akte",
    "0 @S2@ SOUR", "1 TITL los",
};

// @F2@ has a single member and still keeps its MARR, as it loses no one. Where @I2@ has two
// records both go, and the second @F1@ goes too: the links kept are those of the first. RESN
// confidential counts as a private mark.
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

}  // namespace
}  // namespace wiedhaak
