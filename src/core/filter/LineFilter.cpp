// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineFilter.h"

#include "LineLoop.h"
#include "RecordRun.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace wiedhaak {

namespace {

// Filters the lines; where a Ctrl-Z ended them before the end of the file, the rest is read to say how much
// was left unread.
template <typename Lines>
std::optional<EndOfInputMark> Filter(FilterMode mode, const std::vector<std::string>& givenTexts,
                                     Lines& lines, ShownCounts& steps,
                                     std::vector<std::string>& removedRecords, const RecordPlanner* records,
                                     MentionScan* mentions, std::uint64_t& pointerLines,
                                     std::uint64_t& privateStructures, std::uint64_t& contactStructures) {
    using Unit = typename Lines::Unit;
    if (records) {
        const std::vector<std::string>& subtreeTags =
            mode == FilterMode::Subtree ? givenTexts : std::vector<std::string>();
        if (mentions) {
            RecordMode<Unit, true> watched(subtreeTags, removedRecords, *records, pointerLines,
                                           privateStructures, contactStructures, mentions);
            FilterLines(watched, lines, steps);
        } else {
            RecordMode<Unit> withRecords(subtreeTags, removedRecords, *records, pointerLines,
                                         privateStructures, contactStructures);
            FilterLines(withRecords, lines, steps);
        }
    } else if (mode == FilterMode::Subtree) {
        SubtreeMode<Unit> subtrees(givenTexts, removedRecords);
        FilterLines(subtrees, lines, steps);
    } else if (mode == FilterMode::Tree) {
        TreeMode<Unit> trees(givenTexts);
        FilterLines(trees, lines, steps);
    } else {
        SingleLineMode<Unit> singleLines(givenTexts);
        FilterLines(singleLines, lines, steps);
    }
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

RunResult RunLineFilter(FilterMode mode, const std::vector<std::string>& givenTexts, LineReader& input,
                        LineWriter& output, TickClock& clock, RunObserver& observer, RemovedLines* removed,
                        const RecordPlanner* records, MentionScan* mentions) {
    const std::uint32_t startTick = clock.Now();
    ClearVectorUpperState();
    ShownCounts steps(observer);
    std::optional<EndOfInputMark> endMark;
    std::vector<std::string> removedRecords;
    std::uint64_t pointerLines = 0;
    std::uint64_t privateStructures = 0;
    std::uint64_t contactStructures = 0;
    std::exception_ptr error;
    try {
        const DetectedEncoding encoding = input.DetectEncoding();
        output.Begin(encoding);
        endMark = WithLinesOf(input, encoding, output, removed, [&](auto& lines) {
            return Filter(mode, givenTexts, lines, steps, removedRecords, records, mentions, pointerLines,
                          privateStructures, contactStructures);
        });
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
    return RunResult{steps.Shown(), elapsed, endMark, std::move(removedRecords), pointerLines,
                     privateStructures, contactStructures};
}

RunResult RunLineFilter(FilterMode mode, std::string_view givenText, LineReader& input, LineWriter& output,
                        TickClock& clock, RunObserver& observer, RemovedLines* removed) {
    return RunLineFilter(mode, std::vector<std::string>{std::string(givenText)}, input, output, clock,
                         observer, removed);
}

}  // namespace wiedhaak
