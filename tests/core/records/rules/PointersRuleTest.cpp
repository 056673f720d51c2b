// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordPlan.h"
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// A run with a record plan, in 8-bit and in UTF-16 (little-endian, with its mark): the lines kept.
struct RecordRunCase {
    const char* name;
    RecordRules rules;
    std::vector<std::string> subtreeTags;
    // Lines without their endings, which the test adds in each way of writing.
    std::vector<const char*> input;
    std::vector<const char*> kept;
    // Pointer lines left out of records that stay. Lines below them do not count, nor do pointers
    // inside a record that goes whole: in the row of repeated cross-references only "1 ASSO @I2@"
    // counts, as the family goes with its own links.
    std::uint64_t pointerLines;
};

// Each case written every way, read in small and large pieces, and planned in one batch or in batches of
// a few lines (read by two threads where there are two).
class RecordRuns
    : public ::testing::TestWithParam<std::tuple<RecordRunCase, Written, std::size_t, std::size_t>> {};

TEST_P(RecordRuns, LeaveOutTheRecordsAndThePointersToThem) {
    const auto& [c, written, readSize, batchBytes] = GetParam();
    std::string expected;
    for (const char* line : c.kept) {
        // Output lines end in CR LF whatever endings the input had, so one expected text serves
        // every way of writing.
        expected.append(line).append("\r\n");
    }
    const test::PlannedRun run = test::PlanAndRun(c.rules, c.subtreeTags,
                                                  WrittenAs({c.input.begin(), c.input.end()}, written),
                                                  readSize, batchBytes);
    // UTF-16 input has to come out as UTF-16, so only there is the expected text converted.
    EXPECT_EQ(run.output, written == Written::Utf16 ? Utf16(expected) : expected) << c.name;
    // The counters hold lines read and lines kept, which works because each string in a row is
    // exactly one line.
    EXPECT_EQ(run.result.counters, (RunCounters{c.input.size(), c.kept.size()})) << c.name;
    EXPECT_EQ(run.result.pointerLines, c.pointerLines) << c.name;
}

// Rules that name records by cross-reference or by a line in them, with all else at its default.
RecordRules Texts(std::vector<std::string> texts) {
    RecordRules rules;
    rules.recordTexts = std::move(texts);
    return rules;
}

// Rules that take out records by their tag, such as every OBJE record.
RecordRules Tags(std::vector<std::string> tags) {
    RecordRules rules;
    rules.recordTags = std::move(tags);
    return rules;
}

// A pointer line is known by its value, not its tag or level. The row of every kind counts 5: the
// lines with FAMC, with a cross-reference of their own before SOUR, at level 12, with CHIL at
// level 2, and with a blank and a tab before the value. "1 NOTE zie @I2@" stays, since there the
// pointer is only part of the text. A pointer to a cross-reference that no record has stays too,
// even when the rules name it.
const RecordRunCase kRecordRunCases[] = {
    {"record_by_cross_reference_with_the_pointers_to_it",
     Texts({"@I2@"}),
     {},
     {"0 HEAD", "0 @I1@ INDI", "1 FAMS @F1@", "1 ASSO @I2@", "2 RELA getuige", "1 NOTE zie @I2@",
      "0 @I2@ INDI", "1 NAME Piet", "geen niveau", "0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I2@ \t",
      "1 CHIL @I3@", "0 @I3@ INDI", "0 TRLR"},
     {"0 HEAD", "0 @I1@ INDI", "1 FAMS @F1@", "1 NOTE zie @I2@", "0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I3@",
      "0 @I3@ INDI", "0 TRLR"},
     2},
    {"source_pointer_with_its_page",
     Texts({"@S1@"}),
     {},
     {"0 @I1@ INDI", "1 BIRT", "2 SOUR @S1@", "3 PAGE p. 3", "2 PLAC Leiden", "0 @S1@ SOUR", "1 TITL Doop"},
     {"0 @I1@ INDI", "1 BIRT", "2 PLAC Leiden"},
     1},
    {"living_with_a_subtree_in_one_run",
     Living(),
     {"_UID"},
     {"0 @I1@ INDI", "1 _UID 12", "1 DEAT Y", "1 FAMC @F1@", "0 @I2@ INDI", "1 BIRT", "2 DATE 2001",
      "1 FAMC @F1@", "0 @I3@ INDI", "1 DEAT Y", "0 @F1@ FAM", "1 CHIL @I1@", "1 CHIL @I2@", "1 CHIL @I3@"},
     {"0 @I1@ INDI", "1 DEAT Y", "1 FAMC @F1@", "0 @I3@ INDI", "1 DEAT Y", "0 @F1@ FAM", "1 CHIL @I1@",
      "1 CHIL @I3@"},
     1},
    {"level_zero_subtree_records_and_their_pointers",
     Tags({"OBJE"}),
     {"0 OBJE"},
     {"0 @I1@ INDI", "1 OBJE @M1@", "2 _PRIM Y", "1 NAME Jan", "0 @M1@ OBJE", "1 FILE a.jpg"},
     {"0 @I1@ INDI", "1 NAME Jan"},
     1},
    {"pointer_lines_of_every_kind",
     Texts({"@S1@", "@I2@"}),
     {},
     {"0 @I1@ INDI", "1 NAME Jan", "0 @F1@ FAM", "1 FAMC @I2@", "0 @N1@ NOTE", "1 @X1@ SOUR @S1@", "2 PAGE 3",
      "0 @N2@ NOTE", "12 SOUR @S1@", "0 @F2@ FAM", "2 CHIL @I2@", "1 HUSB @I1@", "0 @I2@ INDI", "0 @S1@ SOUR",
      "0 @I3@ INDI", "1 _X  \t@I2@", "0 @I4@ INDI", "1 NOTE @I1@", "0 TRLR"},
     {"0 @I1@ INDI", "1 NAME Jan", "0 @F1@ FAM", "0 @N1@ NOTE", "0 @N2@ NOTE", "0 @F2@ FAM", "1 HUSB @I1@",
      "0 @I3@ INDI", "0 @I4@ INDI", "1 NOTE @I1@", "0 TRLR"},
     5},
    // Where one record of a cross-reference goes, all of it go, whichever comes first: a pointer cannot
    // tell them apart.
    {"every_record_of_a_cross_reference_goes_with_one",
     Texts({"@I1@", "1 RESN privacy"}),
     {},
     {"0 @I1@ INDI", "1 NAME a", "0 @I1@ INDI", "1 NAME b", "0 @I2@ INDI", "1 NAME c", "0 @I2@ INDI",
      "1 RESN privacy", "0 @I3@ INDI", "1 ASSO @I2@", "0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I3@",
      "1 CHIL @I1@"},
     {"0 @I3@ INDI"},  // the family, left with one member, goes whole
     1},
    {"pointer_to_no_record_stays",
     Texts({"@I9@"}),
     {},
     {"0 @I1@ INDI", "1 ASSO @I9@", "0 TRLR"},
     {"0 @I1@ INDI", "1 ASSO @I9@", "0 TRLR"},
     0},
};

// Every row runs 4 x 2 x 2 = 16 times. Reads of 3 bytes break lines, CR LF pairs and, being odd,
// UTF-16 units across reads. Batches of 16 bytes put a pointer and the record it names in
// different batches, so the plan must join them whichever comes first. The outcome may not depend
// on either size.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordRuns,
    ::testing::Combine(::testing::ValuesIn(kRecordRunCases),
                       ::testing::Values(Written::Lf, Written::CrLf, Written::Cr, Written::Utf16),
                       ::testing::Values(3, 4096), ::testing::Values(RecordPlanner::kBatchBytes, 16)),
    [](const auto& info) {
        // All four parameters go into the name, because GoogleTest needs each combination to have
        // a name of its own.
        return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param)) + "_read" +
               std::to_string(std::get<2>(info.param)) + "_batch" + std::to_string(std::get<3>(info.param));
    });

}  // namespace
}  // namespace wiedhaak
