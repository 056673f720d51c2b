// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every run does around its loop: the clock, the encoding, the files closed on every way out and the
// first error thrown after that. Included by each file that runs a loop (LineFilter.cpp, and the run that
// shortens paths in a file of its own, LineFilterPaths.cpp), after LineLoop.h.

#include "LineFilter.h"
#include "RecordRun.h"
#include "VectorState.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using RecordCounts = RecordRunCounts;

// Runs filter(lines, steps, removedRecords, counts) on the input's lines, which returns where a Ctrl-Z ended
// them; then closes both files, the output even when closing the input failed.
template <typename Filter>
RunResult RunFrame(LineReader& input, LineWriter& output, TickClock& clock, RunObserver& observer,
                   RemovedLines* removed, Filter&& filter) {
    const std::uint32_t startTick = clock.Now();
    ClearVectorUpperState();
    ShownCounts steps(observer);
    std::optional<EndOfInputMark> endMark;
    std::vector<std::string> removedRecords;
    RecordCounts counts;
    std::exception_ptr error;
    try {
        const DetectedEncoding encoding = input.DetectEncoding();
        output.Begin(encoding);
        endMark = WithLinesOf(input, encoding, output, removed,
                              [&](auto& lines) { return filter(lines, steps, removedRecords, counts); });
    } catch (...) {
        error = std::current_exception();
    }

    observer.OnRunEnding(steps.Shown());
    bool closed = true;
    auto closeKeepingFirstError = [&](auto& file) {
        try {
            file.Close();
        } catch (...) {
            closed = false;
            if (!error) {
                error = std::current_exception();
            }
        }
    };
    closeKeepingFirstError(input);
    // The output is closed even when closing the input failed: otherwise its buffered lines are lost.
    closeKeepingFirstError(output);
    if (!closed) {
        std::rethrow_exception(error);
    }
    const std::uint32_t elapsed = TicksBetween(startTick, clock.Now());
    observer.OnRunFinished(elapsed);
    if (error) {
        std::rethrow_exception(error);
    }
    return RunResult{steps.Shown(),
                     elapsed,
                     endMark,
                     std::move(removedRecords),
                     counts.pointerLines,
                     counts.privateStructures,
                     counts.contactStructures,
                     counts.paths,
                     counts.emptied,
                     counts.voided};
}

// Where a Ctrl-Z ended the lines before the end of the file, the rest read to say how much was left unread.
template <typename Lines>
std::optional<EndOfInputMark> EndMarkOf(Lines& lines, ShownCounts& steps) {
    if (!lines.AtEndOfInputMark()) {
        return std::nullopt;
    }
    std::uint64_t unread = lines.SkipAfterEndOfInputMark();
    if (unread == 0) {
        return std::nullopt;
    }
    return EndOfInputMark{steps.Shown().linesRead + 1, unread, lines.DataAfterEndOfInputMark()};
}

}  // namespace

// The run of a record plan that writes lines other than it read them (RecordPlanner::RewritesLines: paths
// shortened, pointers to @VOID@, a name made), in a file of its own: beside
// the others, its loops left the compiler less room to make theirs whole (3.5 % more instructions in a run
// with a report).
RunResult RunShorteningPaths(const std::vector<std::string>& subtreeTags, LineReader& input,
                             LineWriter& output, TickClock& clock, RunObserver& observer,
                             RemovedLines* removed, const RecordPlanner& records, MentionScan* mentions);

}  // namespace wiedhaak
