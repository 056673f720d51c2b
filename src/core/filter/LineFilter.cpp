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

// What a run of a record plan counts beside the lines.
struct RecordCounts {
    std::uint64_t pointerLines = 0;
    std::uint64_t privateStructures = 0;
    std::uint64_t contactStructures = 0;
    std::uint64_t paths = 0;
};

// The lines in a mode of the record plan that shortens paths.
template <bool kWatched, bool kPaths, typename Lines>
[[gnu::noinline]] void RunRecords(const std::vector<std::string>& subtreeTags, Lines& lines, ShownCounts& steps,
                                  std::vector<std::string>& removedRecords, const RecordPlanner& records,
                                  MentionScan* mentions, RecordCounts& counts) {
    RecordMode<typename Lines::Unit, kWatched, kPaths> mode(subtreeTags, removedRecords, records,
                                                            counts.pointerLines, counts.privateStructures,
                                                            counts.contactStructures, counts.paths, mentions);
    FilterLines(mode, lines, steps);
}

// Filters the lines; where a Ctrl-Z ended them before the end of the file, the rest is read to say how much
// was left unread.
template <typename Lines>
std::optional<EndOfInputMark> Filter(FilterMode mode, const std::vector<std::string>& givenTexts,
                                     Lines& lines, ShownCounts& steps,
                                     std::vector<std::string>& removedRecords, const RecordPlanner* records,
                                     MentionScan* mentions, RecordCounts& counts) {
    using Unit = typename Lines::Unit;
    if (records) {
        const std::vector<std::string>& subtreeTags =
            mode == FilterMode::Subtree ? givenTexts : std::vector<std::string>();
        // Paths in loops of their own, so that a run without them pays nothing for them.
        if (records->ShortensPaths()) {
            mentions ? RunRecords<true, true>(subtreeTags, lines, steps, removedRecords, *records, mentions, counts)
                     : RunRecords<false, true>(subtreeTags, lines, steps, removedRecords, *records, nullptr, counts);
        } else if (mentions) {
            RecordMode<Unit, true> watched(subtreeTags, removedRecords, *records, counts.pointerLines,
                                           counts.privateStructures, counts.contactStructures, counts.paths,
                                           mentions);
            FilterLines(watched, lines, steps);
        } else {
            RecordMode<Unit> withRecords(subtreeTags, removedRecords, *records, counts.pointerLines,
                                         counts.privateStructures, counts.contactStructures, counts.paths);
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
    RecordCounts counts;
    std::exception_ptr error;
    try {
        const DetectedEncoding encoding = input.DetectEncoding();
        output.Begin(encoding);
        endMark = WithLinesOf(input, encoding, output, removed, [&](auto& lines) {
            return Filter(mode, givenTexts, lines, steps, removedRecords, records, mentions, counts);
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
    return RunResult{steps.Shown(),        elapsed,
                     endMark,              std::move(removedRecords),
                     counts.pointerLines,  counts.privateStructures,
                     counts.contactStructures, counts.paths};
}

RunResult RunLineFilter(FilterMode mode, std::string_view givenText, LineReader& input, LineWriter& output,
                        TickClock& clock, RunObserver& observer, RemovedLines* removed) {
    return RunLineFilter(mode, std::vector<std::string>{std::string(givenText)}, input, output, clock,
                         observer, removed);
}

}  // namespace wiedhaak
