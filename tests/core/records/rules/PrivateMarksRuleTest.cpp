// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// Checks restriction marks in two steps: first which values count as private, then what such a
// mark takes out of a file. A mark works on the structure directly around it, so its level decides
// whether a record, a fact or a citation goes. Records used only by what went follow it, and
// without the option a mark is ordinary text.
TEST(PrivateMarkRule, IsAWordConfidentialOrPrivacyInAnyCase) {
    // A mark may be one item in a list with commas, with or without a blank after the comma. A
    // longer word such as "privacyx" is no mark, and neither is "confidential;", as a semicolon
    // does not end the word.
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

class PrivateMarks : public RuleRuns {};
TEST_P(PrivateMarks, TakeOutWhatTheFileMarksPrivate) {
    Check();
}

// The line a mark falls under is the nearest one above with a lower level, not the one exactly a
// level up. So "3 RESN privacy" straight after "1 BIRT" takes the birth, and "2 RESN privacy"
// straight after "0 @I2@ INDI" takes the record. At level 12 below "11 C" it takes C alone and
// leaves "11 D". A line without a level does not break this: the note before "geen niveau" still
// goes, with that line. In the row of marks within a marked structure, @S1@ stays because @N1@
// cites it too.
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

}  // namespace
}  // namespace wiedhaak
