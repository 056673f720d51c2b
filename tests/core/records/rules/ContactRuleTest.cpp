// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// Checks which tags count as contact details and what their removal leaves of a GEDCOM file.
// IsContactTag is asked tag by tag first. After that each entry of a table gives the rules, the
// lines going in and the lines expected out, and the parameterised suite runs them through Check.
// The table tries the removal alone, together with private marks and the living rule, and switched
// off.
TEST(ContactRule, TagsOfAddressTelephoneMailFaxAndWebsite) {
    // Letter case does not matter, but the whole tag must match: EMAI and FAXX fail. CITY is no
    // contact tag itself and goes only as a line below an ADDR. _EMAIL and _PHONE count, PHONE and
    // _ADDR do not.
    const std::pair<const char*, bool> cases[] = {
        {"ADDR", true},  {"PHON", true},   {"EMAIL", true},  {"FAX", true},   {"WWW", true},
        {"_EMAIL", true}, {"_PHONE", true}, {"addr", true},   {"Email", true}, {"ADR1", false},
        {"CITY", false}, {"EMAI", false},  {"PHONE", false}, {"_ADDR", false}, {"", false},
        {"FAXX", false}, {"_EMAILS", false}, {"NOTE", false},
    };
    for (const auto& [tag, contact] : cases) {
        EXPECT_EQ(IsContactTag(tag), contact) << tag;
    }
}

// Takes the rules by value, so it can wrap another set, as NoContact(Living()) does, without
// changing the caller's.
RecordRules NoContact(RecordRules rules = {}) {
    rules.noContact = true;
    return rules;
}

class Contacts : public RuleRuns {};
TEST_P(Contacts, GoFromSubmittersPeopleAndFamilies) {
    Check();
}

// An ADDR takes the lines below it along, at level 1 as at level 2. The header and REPO records
// keep theirs. Where cuts overlap the wider one wins: a RESN below an ADDR adds nothing, while one
// below BIRT takes the whole event with its ADDR. Note @N1@ stays although the removed address
// held the pointer to it.
const RuleCase kContactCases[] = {
    {"submitter_keeps_its_name",
     NoContact(),
     {},
     {"0 HEAD", "1 SUBM @U1@", "0 @U1@ SUBM", "1 NAME Piet Bos", "1 ADDR Dorpsstraat 1", "2 CITY Urk",
      "2 CONT 8321 AB Urk", "1 PHON 06-12345678", "1 EMAIL piet@example.nl", "1 WWW https://bos.example",
      "1 _EMAIL piet@example.com", "1 LANG Dutch", "0 TRLR"},
     {"0 HEAD", "1 SUBM @U1@", "0 @U1@ SUBM", "1 NAME Piet Bos", "1 LANG Dutch", "0 TRLR"}},
    {"at_any_level_of_people_and_families",
     NoContact(),
     {},
     {"0 @I1@ INDI", "1 NAME a", "1 RESI", "2 ADDR Kerkweg 2", "3 CITY Urk", "2 PHON 0527-123456", "2 DATE 1990",
      "1 FAX 0527-1", "0 @F1@ FAM", "1 HUSB @I1@", "1 EVEN", "2 _PHONE 06-1", "2 TYPE feest"},
     {"0 @I1@ INDI", "1 NAME a", "1 RESI", "2 DATE 1990", "0 @F1@ FAM", "1 HUSB @I1@", "1 EVEN",
      "2 TYPE feest"}},
    {"archives_and_the_program_keep_theirs",
     NoContact(),
     {},
     {"0 HEAD", "1 SOUR PROG", "2 CORP Maker", "3 ADDR Straat 1", "3 PHON 010-1", "0 @R1@ REPO", "1 NAME Archief",
      "1 ADDR Archiefweg 1", "1 EMAIL info@archief.nl", "0 @S1@ SOUR", "1 REPO @R1@", "0 TRLR"},
     {"0 HEAD", "1 SOUR PROG", "2 CORP Maker", "3 ADDR Straat 1", "3 PHON 010-1", "0 @R1@ REPO",
      "1 NAME Archief", "1 ADDR Archiefweg 1", "1 EMAIL info@archief.nl", "0 @S1@ SOUR", "1 REPO @R1@",
      "0 TRLR"}},
    {"a_note_only_the_address_pointed_to_stays",
     NoContact(),
     {},
     {"0 @I1@ INDI", "1 ADDR x", "2 NOTE @N1@", "1 NAME a", "0 @N1@ NOTE over het adres"},
     {"0 @I1@ INDI", "1 NAME a", "0 @N1@ NOTE over het adres"}},
    {"with_the_private_marks_whichever_is_wider",
     NoContact(Private()),
     {},
     {"0 @I1@ INDI", "1 RESI", "2 ADDR x", "3 RESN privacy", "2 PLAC Urk", "1 BIRT", "2 ADDR y", "2 RESN privacy",
      "1 EMAIL z", "1 NAME a", "0 @I2@ INDI", "1 RESN privacy", "1 ADDR w"},
     {"0 @I1@ INDI", "1 RESI", "2 PLAC Urk", "1 NAME a"}},
    {"with_the_living",
     NoContact(Living()),
     {},
     {"0 @I1@ INDI", "1 DEAT Y", "1 ADDR x", "0 @I2@ INDI", "1 BIRT", "2 DATE 1990", "1 ADDR y"},
     {"0 @I1@ INDI", "1 DEAT Y"}},
    {"without_the_option_contact_stays",
     Living(),
     {},
     {"0 @U1@ SUBM", "1 NAME n", "1 ADDR x", "0 @I1@ INDI", "1 DEAT Y", "1 PHON 1"},
     {"0 @U1@ SUBM", "1 NAME n", "1 ADDR x", "0 @I1@ INDI", "1 DEAT Y", "1 PHON 1"}},
};
WIEDHAAK_RULE_CASES(Contacts, kContactCases);

}  // namespace
}  // namespace wiedhaak
