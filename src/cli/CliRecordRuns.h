// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliOptions.h"
#include "LineFilter.h"
#include "RecordPlan.h"

#include <optional>
#include <string>
#include <vector>

namespace wiedhaak {

// What the command line asks of the record rules, and what it tells of their decisions on standard error.

// The rules the options ask for, with this year as the living rule's.
RecordRules RecordRulesOf(const CliOptions& options);

// Says of each cross-reference of --public, --ancestors and --descendants that names no individual of the
// input that it is refused; whether any was.
bool RefuseIndividualsNotFound(const RecordPlanner& plan, const CliOptions& options);

// Says why the input cannot be read into records (a line that cannot be placed in one, no GEDCOM file, a
// Ctrl-Z with data after it, a cross-reference of --record the file lacks); whether it was refused. Says of
// each other text of --record that no line equals it, which is no refusal.
bool RefuseUnreadableInput(const RecordPlanner& plan, const std::optional<EndOfInputMark>& endMark,
                           const CliOptions& options);

// The refusal of an input whose Ctrl-Z has data after it, the rest lost otherwise; the caller says what
// became of the output.
std::string DataAfterEndMarkText(const std::string& input, const EndOfInputMark& mark);

// What the records removed were, by kind and by reason, and how many pointer lines went with them; what
// stayed shortened; with --living, why the individuals kept count as dead and how many went as living.
void ReportRecordPlan(const RecordPlanner& plan, const RunResult& result, const CliOptions& options);

// With --line or --tree, the texts that are a level-0 line with a cross-reference ("0 @I3@ INDI"): each
// takes that line only, and the record's other lines stay, now below the record before. Says so of each
// when the run removed lines, and returns their cross-references, as TextKey keeps them, for
// ReportDanglingPointers.
std::vector<std::string> LevelZeroLinesTaken(const CliOptions& options, const RunResult& result);

// After removing level-0 records: how many kept lines still point to one of them, read back from the output
// file. Only said, never an error. A dry run or an output on standard output leaves nothing to read back.
void ReportDanglingPointers(const std::vector<std::string>& records, const CliOptions& options, bool toStdout);

}  // namespace wiedhaak
