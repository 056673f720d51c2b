// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// Checks the option that keeps family links: an individual or family that has to go stays as a
// bare level 0 line with its links, so that the tree still connects. Names, events, notes and
// lines below a link are dropped. A placeholder must have a link left, or it goes after all.
class Placeholders : public RuleRuns {};
TEST_P(Placeholders, KeepTheShapeOfTheTree) {
    Check();
}

// In the second row @F1@ has a husband and a wife, @I9@, for whom there is no record. It goes,
// which leaves @I2@ without links, so that goes too. In the last row a subtree tag takes @I1@, not
// a record rule: no placeholder is made and the family's pointer to it stays.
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

}  // namespace
}  // namespace wiedhaak
