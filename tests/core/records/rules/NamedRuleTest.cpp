// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// Runs short GEDCOM texts through rules that hold nothing but record texts, and compares the
// cross-references of the records that went with those expected. A text names a record by its
// cross-reference, in exact case, or by a whole line in it, where case and outer blanks do not
// count.
struct RecordTextCase {
    const char* name;
    std::vector<std::string> texts;
    std::string gedcom;
    std::vector<std::string> removed;
};

class RecordTexts : public ::testing::TestWithParam<RecordTextCase> {};

TEST_P(RecordTexts, TakeOutTheRecordsTheyName) {
    const RecordTextCase& c = GetParam();
    RecordRules rules;
    rules.recordTexts = c.texts;
    // Vectors compare in order, so a row lists its removed records in the order of this call.
    EXPECT_EQ(Removed(c.gedcom, rules, {"@I1@", "@I2@", "@N1@", "@F1@"}), c.removed);
}

// In the row of several sizes, 70 x's match in @I1@ but 71 in @I2@ do not, and neither does "_HID
// YY", so a text has to cover the whole line.
const RecordTextCase kRecordTextCases[] = {
    {"cross_reference", {"@I2@"}, "0 @I1@ INDI\n0 @I2@ INDI\n", {"@I2@"}},
    {"cross_reference_compared_exactly", {"@i2@"}, "0 @I1@ INDI\n0 @I2@ INDI\n", {}},
    {"restriction_in_any_case_and_blanks",
     {"1 RESN confidential"},
     "0 @I1@ INDI\n  1 resn CONFIDENTIAL \n0 @I2@ INDI\n1 RESN privacy\n",
     {"@I1@"}},
    {"line_at_any_level", {"2 _HID Y"}, "0 @I1@ INDI\n1 BIRT\n2 _HID Y\n0 @I2@ INDI\n", {"@I1@"}},
    {"texts_of_several_sizes",
     {"1 _HID Y", "1 RESN privacy", "  1 NOTE " + std::string(70, 'x')},
     "0 @I1@ INDI\n1 NOTE " + std::string(70, 'x') + "\n0 @I2@ INDI\n1 NOTE " + std::string(71, 'x') +
         "\n1 _HID YY\n0 @N1@ NOTE\n1 _HID Y\t\n0 @F1@ FAM\n1 resn PRIVACY\n",
     {"@I1@", "@N1@", "@F1@"}},
    {"line_without_a_level_belongs_to_its_record",
     {"geheim"},
     "0 @I1@ INDI\n0 @N1@ NOTE\ngeheim\n",
     {"@N1@"}},
    {"lines_before_the_first_record_belong_to_none", {"geheim"}, "geheim\n0 @I1@ INDI\n", {}},
    {"family_goes_when_its_partners_go",
     {"1 RESN privacy"},
     "0 @I1@ INDI\n1 RESN privacy\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 @I2@ INDI\n",
     {"@I1@", "@F1@"}},
};

// GoogleTest needs unique names of letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(Cases, RecordTexts, ::testing::ValuesIn(kRecordTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wiedhaak
