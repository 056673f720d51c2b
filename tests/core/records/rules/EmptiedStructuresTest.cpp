// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// Checks what becomes of a structure when the removal of records or contact lines empties it. The
// cases name records to remove, use private marks or drop contact details, and give the lines
// expected out. In puts a three-line version header before the lines, so that the same family
// sealing can be tried under GEDCOM 5.5.1 and 7.0. EmptiedStructures runs the table through Check.
RecordRules NoContact(RecordRules rules) {
    rules.noContact = true;
    return rules;
}

// A structure the removals leave with neither value nor lines below it goes, unless the file had it so; a
// pointer its structure requires (SLGC's FAMC) takes the structure with it in GEDCOM 5 and points to @VOID@
// in GEDCOM 7; a GEDCOM 5 header keeps its submitter, as a placeholder with a name made for it.
class EmptiedStructures : public RuleRuns {};
TEST_P(EmptiedStructures, GoAsTheFileVersionRequires) {
    Check();
}

// Both headers are filled at start-up, and In reads them while kEmptiedCases is being built, so
// they must stay above that table in the file.
const std::string k551[] = {"0 HEAD", "1 GEDC", "2 VERS 5.5.1"};
const std::string k70[] = {"0 HEAD", "1 GEDC", "2 VERS 7.0"};

// The header of a version, then the lines.
std::vector<std::string> In(const std::string (&header)[3], std::vector<std::string> lines) {
    // The parameter is a reference to an array of three strings, so a header of another length
    // does not compile.
    std::vector<std::string> all(std::begin(header), std::end(header));
    all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

const std::vector<std::string> kFamilyGoes = {"0 @F1@ FAM", "0 @I9@ INDI"};

// A cut can climb: once @S1@ and @S2@ go, _Y is empty and then _X, so both disappear; with @S2@
// kept only _Y does. FAMC is required below SLGC but not below CHR, which loses it and keeps its
// DATE 1800. DEAT and BURI stay when emptied, unlike BIRT. A submitter kept for a GEDCOM 5 header
// loses its PHON or RESN line and gets a made name, whose é is the single byte E9 because CHAR
// says ANSI. As that record still exists, the SUBM pointer of @I1@ stays valid and is kept.
const RuleCase kEmptiedCases[] = {
    {"a_sealing_left_with_nothing_goes",
     Named({"@F1@"}),
     {},
     In(k551, {"0 @I1@ INDI", "1 SLGC", "2 FAMC @F1@", "1 NAME a", "0 @F1@ FAM"}),
     In(k551, {"0 @I1@ INDI", "1 NAME a"})},
    {"a_sealing_goes_whole_without_its_family_in_gedcom_5",
     Named({"@F1@"}),
     {},
     In(k551, {"0 @I1@ INDI", "1 SLGC", "2 DATE 1 JAN 1950", "2 TEMP SLAKE", "2 FAMC @F1@", "1 NAME a",
               "0 @F1@ FAM"}),
     In(k551, {"0 @I1@ INDI", "1 NAME a"})},
    {"a_sealing_points_to_void_in_gedcom_7",
     Named({"@F1@"}),
     {},
     In(k70, {"0 @I1@ INDI", "1 SLGC", "2 DATE 1 JAN 1950", "2 FAMC @F1@", "1 NAME a", "0 @F1@ FAM"}),
     In(k70, {"0 @I1@ INDI", "1 SLGC", "2 DATE 1 JAN 1950", "2 FAMC @VOID@", "1 NAME a"})},
    {"a_sealing_left_with_nothing_goes_in_gedcom_7_too",
     Named({"@F1@"}),
     {},
     In(k70, {"0 @I1@ INDI", "1 SLGC", "2 FAMC @F1@", "0 @F1@ FAM"}),
     In(k70, {"0 @I1@ INDI"})},
    {"a_sealing_whose_family_stays_stays",
     Named({"@I9@"}),
     {},
     In(k551, {"0 @I1@ INDI", "1 SLGC", "2 FAMC @F1@", "0 @F1@ FAM", "1 CHIL @I1@", "1 HUSB @I2@",
               "0 @I2@ INDI", "0 @I9@ INDI"}),
     In(k551,
        {"0 @I1@ INDI", "1 SLGC", "2 FAMC @F1@", "0 @F1@ FAM", "1 CHIL @I1@", "1 HUSB @I2@", "0 @I2@ INDI"})},
    {"an_event_left_empty_goes_one_with_more_stays",
     Named({"@F1@"}),
     {},
     {"0 @I1@ INDI", "1 BIRT", "2 FAMC @F1@", "1 CHR", "2 FAMC @F1@", "2 DATE 1800", "1 ADOP", "2 FAMC @F1@",
      "3 ADOP BOTH", "0 @F1@ FAM"},
     {"0 @I1@ INDI", "1 CHR", "2 DATE 1800"}},
    {"structures_within_structures_go_together",
     Named({"@S1@", "@S2@"}),
     {},
     {"0 @I1@ INDI", "1 _X", "2 _Y", "3 SOUR @S1@", "4 PAGE 3", "2 SOUR @S2@", "1 NAME a", "0 @S1@ SOUR",
      "0 @S2@ SOUR"},
     {"0 @I1@ INDI", "1 NAME a"}},
    {"one_pointer_that_stays_keeps_them",
     Named({"@S1@"}),
     {},
     {"0 @I1@ INDI", "1 _X", "2 _Y", "3 SOUR @S1@", "2 SOUR @S2@", "0 @S1@ SOUR", "0 @S2@ SOUR"},
     {"0 @I1@ INDI", "1 _X", "2 SOUR @S2@", "0 @S2@ SOUR"}},
    {"what_the_file_had_empty_stays",
     Named({"@S1@"}),
     {},
     {"0 @I1@ INDI", "1 EVEN", "1 _X", "2 _Y", "1 BIRT", "2 SOUR @S1@", "0 @S1@ SOUR"},
     {"0 @I1@ INDI", "1 EVEN", "1 _X", "2 _Y"}},
    {"a_death_stays_however_empty",
     Named({"@S1@"}),
     {},
     {"0 @I1@ INDI", "1 DEAT", "2 SOUR @S1@", "1 BURI", "2 SOUR @S1@", "0 @S1@ SOUR"},
     {"0 @I1@ INDI", "1 DEAT", "1 BURI"}},
    {"a_residence_left_without_its_address_goes",
     NoContact(Named({"@X@"})),
     {},
     {"0 @I1@ INDI", "1 RESI", "2 ADDR Kerkweg 2", "3 CITY Urk", "1 RESI", "2 ADDR Dorp 1", "2 DATE 1990",
      "1 NAME a"},
     {"0 @I1@ INDI", "1 RESI", "2 DATE 1990", "1 NAME a"}},
    {"the_header_keeps_its_submitter_in_gedcom_5",
     Named({"@U1@"}),
     {},
     {"0 HEAD", "1 SUBM @U1@", "1 CHAR ANSI", "0 @U1@ SUBM", "1 NAME Piet Bos", "1 PHON 06-12345678",
      "0 @I1@ INDI", "1 SUBM @U1@", "0 TRLR"},
     {"0 HEAD", "1 SUBM @U1@", "1 CHAR ANSI", "0 @U1@ SUBM", "1 NAME Priv\xE9", "0 @I1@ INDI", "1 SUBM @U1@",
      "0 TRLR"},
     1},
    {"a_submitter_marked_private_is_kept_for_the_header_too",
     Private(),
     {},
     {"0 HEAD", "1 SUBM @U1@", "1 CHAR ANSI", "0 @U1@ SUBM", "1 NAME Piet Bos", "1 RESN privacy", "0 TRLR"},
     {"0 HEAD", "1 SUBM @U1@", "1 CHAR ANSI", "0 @U1@ SUBM", "1 NAME Priv\xE9", "0 TRLR"},
     1},
    {"the_header_loses_its_submitter_in_gedcom_7",
     Named({"@U1@"}),
     {},
     {"0 HEAD", "1 GEDC", "2 VERS 7.0", "1 SUBM @U1@", "0 @U1@ SUBM", "1 NAME Piet Bos", "0 TRLR"},
     {"0 HEAD", "1 GEDC", "2 VERS 7.0", "0 TRLR"}},
};
WIEDHAAK_RULE_CASES(EmptiedStructures, kEmptiedCases);

}  // namespace
}  // namespace wiedhaak
