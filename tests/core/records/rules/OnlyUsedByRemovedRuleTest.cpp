// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// Checks what becomes of records that lose their users when other records, structures or pointer
// lines go. A note, source, repository or media record goes once something left out pointed to it
// and nothing kept still does, and this carries on along chains and rings of pointers. Individuals
// and families are exempt, and so are records that nobody pointed to in the first place. Each row
// gives the rules, the tags of subtrees to leave out, the input lines and the lines that must
// remain.
class RecordsOnlyTheRemovedUsed : public RuleRuns {};
TEST_P(RecordsOnlyTheRemovedUsed, GoWithThem) {
    Check();
}

// In the first row @I1@ is the only user of @N1@, which is the only user of @S1@, which is the
// only user of @R1@, so just the trailer is left. A ring needs more than counting users: @N1@ and
// @N2@ still point to each other after @I1@ went, yet both go, because no kept record outside the
// ring leads to them. The ring of @S1@ and @N2@ stays where @I2@ points into it, and also where
// nothing removed ever did. Where two records share a cross-reference, what either of them points
// to counts as used.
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
    {"with_nothing_removed_a_ring_and_all_else_stay",
     Private(),
     {},
     {"0 HEAD", "0 @I1@ INDI", "1 NOTE @N1@", "0 @N1@ NOTE a", "0 @S1@ SOUR", "1 NOTE @N2@", "0 @N2@ NOTE b",
      "1 SOUR @S1@", "0 TRLR"},
     {"0 HEAD", "0 @I1@ INDI", "1 NOTE @N1@", "0 @N1@ NOTE a", "0 @S1@ SOUR", "1 NOTE @N2@", "0 @N2@ NOTE b",
      "1 SOUR @S1@", "0 TRLR"}},
    {"a_ring_nothing_removed_pointed_into_stays",
     Named({"@I1@"}),
     {},
     {"0 @I1@ INDI", "1 NOTE @N1@", "0 @N1@ NOTE a", "0 @S1@ SOUR", "1 NOTE @N2@", "0 @N2@ NOTE b",
      "1 SOUR @S1@"},
     {"0 @S1@ SOUR", "1 NOTE @N2@", "0 @N2@ NOTE b", "1 SOUR @S1@"}},
    {"a_ring_used_by_the_removed_and_a_kept_record_stays",
     Named({"@I1@"}),
     {},
     {"0 @I1@ INDI", "1 SOUR @S1@", "0 @I2@ INDI", "1 NOTE @N2@", "0 @S1@ SOUR", "1 NOTE @N2@",
      "0 @N2@ NOTE b", "1 SOUR @S1@"},
     {"0 @I2@ INDI", "1 NOTE @N2@", "0 @S1@ SOUR", "1 NOTE @N2@", "0 @N2@ NOTE b", "1 SOUR @S1@"}},
    {"a_chain_whose_end_a_kept_record_uses_loses_its_start",
     Named({"@I1@"}),
     {},
     {"0 @I1@ INDI", "1 NOTE @N1@", "0 @I2@ INDI", "1 SOUR @S1@", "0 @N1@ NOTE a", "1 SOUR @S1@",
      "0 @S1@ SOUR"},
     {"0 @I2@ INDI", "1 SOUR @S1@", "0 @S1@ SOUR"}},
    {"what_a_used_record_in_question_points_to_stays",
     Named({"@I1@"}),
     {},
     {"0 @I1@ INDI", "1 NOTE @N1@", "0 @I2@ INDI", "1 NOTE @N1@", "0 @N1@ NOTE a", "1 SOUR @S1@",
      "0 @S1@ SOUR", "1 REPO @R1@", "0 @R1@ REPO"},
     {"0 @I2@ INDI", "1 NOTE @N1@", "0 @N1@ NOTE a", "1 SOUR @S1@", "0 @S1@ SOUR", "1 REPO @R1@",
      "0 @R1@ REPO"}},
    {"a_record_nobody_pointed_to_keeps_what_it_uses",
     Named({"@I1@"}),
     {},
     {"0 @I1@ INDI", "1 SOUR @S1@", "0 @N9@ NOTE los", "1 SOUR @S1@", "0 @S1@ SOUR"},
     {"0 @N9@ NOTE los", "1 SOUR @S1@", "0 @S1@ SOUR"}},
};
// A pointer can also vanish without its record: "1 ASSO @I2@" takes the "2 SOUR @S1@" below it
// along, so @S1@ goes, while @S2@, cited on a line that stays, remains.
WIEDHAAK_RULE_CASES(RecordsOnlyTheRemovedUsed, kOnlyUsedCases);

}  // namespace
}  // namespace wiedhaak
