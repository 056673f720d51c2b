// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LineFilter.h"
#include "MemoryFiles.h"
#include "RecordPlan.h"

#include <memory>
#include <string>
#include <vector>

namespace wiedhaak::test {

// What a run with a record plan wrote, what it told, and the plan's counts.
struct PlannedRun {
    std::string output;
    RunResult result;
    RecordPlanCounts counts;
};

// Plans the file's bytes by the rules and runs them with the subtrees, as the command line does, read in
// pieces of readSize and planned in batches of batchBytes.
inline PlannedRun PlanAndRun(RecordRules rules, const std::vector<std::string>& subtrees,
                             const std::string& input, std::size_t readSize = 4096,
                             std::size_t batchBytes = RecordPlanner::kBatchBytes) {
    rules.subtreeTags = subtrees;
    RecordPlanner planner(rules, batchBytes);
    LineReader planned(std::make_unique<MemoryInputFile>(input), readSize);
    PlanRecords(planner, planned);
    auto sink = std::make_shared<std::string>();
    LineReader reader(std::make_unique<MemoryInputFile>(input), readSize);
    LineWriter writer(std::make_unique<MemoryOutputFile>(sink), readSize);
    StoppedClock clock;
    RunObserver observer;
    PlannedRun run;
    run.result =
        RunLineFilter(FilterMode::Subtree, subtrees, reader, writer, clock, observer, nullptr, &planner);
    run.output = *sink;
    run.counts = planner.Counts();
    return run;
}

}  // namespace wiedhaak::test
