// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PlannedRun.h"
#include "RecordPlan.h"
#include "RecordRules.h"
#include "WrittenFiles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// What the tests of the record rules share: the rules by name, a plan's verdict on a few cross-references,
// and a table of cases run every way.

namespace wiedhaak::test {

// Plans over the lines of the text (one per line), in batches of batchBytes, and returns the
// cross-references among `asked` whose records go, in the order asked.
inline std::vector<std::string> Removed(const std::string& gedcom, const RecordRules& rules,
                                 const std::vector<std::string>& asked, RecordPlanCounts* counts = nullptr,
                                 std::size_t batchBytes = RecordPlanner::kBatchBytes) {
    RecordPlanner planner(rules, batchBytes);
    std::istringstream lines(gedcom);
    for (std::string line; std::getline(lines, line);) {
        planner.Line(line);
    }
    planner.Decide();
    if (counts) {
        *counts = planner.Counts();
    }
    std::vector<std::string> removed;
    for (const std::string& xref : asked) {
        if (planner.RemovesPointerTo(xref)) {
            removed.push_back(xref);
        }
    }
    return removed;
}

inline RecordRules Private() {
    RecordRules rules;
    rules.privateMarks = true;
    return rules;
}

inline RecordRules Named(std::vector<std::string> texts) {
    RecordRules rules;
    rules.recordTexts = std::move(texts);
    return rules;
}

inline RecordRules Living() {
    RecordRules rules;
    rules.livingYears = 120;
    rules.currentYear = 2026;  // dead by a date up to 1906
    return rules;
}

inline RecordRules KeepingLinks(RecordRules rules) {
    rules.keepLinks = true;
    return rules;
}

// A case of a rule: the lines of a file, and those a run keeps.
struct RuleCase {
    const char* name;
    RecordRules rules;
    std::vector<std::string> subtrees;
    std::vector<std::string> input;
    std::vector<std::string> kept;
    std::size_t made = 0;  // lines of kept that the run makes, which the counts of lines leave out
};

// Each case written every way, read in small and large pieces, and planned in one batch or in many.
class RuleRuns : public ::testing::TestWithParam<std::tuple<RuleCase, Written, std::size_t>> {
protected:
    void Check() {
        const auto& [c, written, readAndBatch] = GetParam();
        std::string expected;
        for (const std::string& line : c.kept) {
            expected.append(line).append("\r\n");
        }
        const PlannedRun run = PlanAndRun(c.rules, c.subtrees, WrittenAs(c.input, written), readAndBatch,
                                       readAndBatch == 3 ? 16 : RecordPlanner::kBatchBytes);
        EXPECT_EQ(run.output, written == Written::Utf16 ? Utf16(expected) : expected);
        EXPECT_EQ(run.result.counters, (RunCounters{c.input.size(), c.kept.size() - c.made}));
    }
};

inline std::string CaseName(const ::testing::TestParamInfo<RuleRuns::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param)) + "_" +
           std::to_string(std::get<2>(info.param));
}

#define WIEDHAAK_RULE_CASES(Suite, cases)                                                                \
    INSTANTIATE_TEST_SUITE_P(Cases, Suite,                                                              \
                             ::testing::Combine(::testing::ValuesIn(cases),                             \
                                                ::testing::Values(Written::Lf, Written::CrLf,           \
                                                                  Written::Cr, Written::Utf16),         \
                                                ::testing::Values(std::size_t{3}, std::size_t{4096})), \
                             CaseName)

}  // namespace wiedhaak::test
