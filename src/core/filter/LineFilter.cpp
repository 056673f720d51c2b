// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineFilter.h"

#include "LineLoop.h"
#include "RecordRun.h"
#include "RunFrame.h"

#include <optional>
#include <string>
#include <vector>

namespace wiedhaak {

namespace {

// Filters the lines in the mode, or by the record plan (one that shortens paths has a file of its own).
template <typename Lines>
std::optional<EndOfInputMark> Filter(FilterMode mode, const std::vector<std::string>& givenTexts,
                                     Lines& lines, ShownCounts& steps,
                                     std::vector<std::string>& removedRecords, const RecordPlanner* records,
                                     MentionScan* mentions, RecordCounts& counts) {
    using Unit = typename Lines::Unit;
    // A plan outranks the mode: RecordMode runs whatever mode says, and only the texts of Subtree
    // are passed on to it. Without a plan, mentions is not looked at.
    if (records) {
        // One arm is a named list and the other a temporary, so the result is a temporary too, a
        // copy of givenTexts or an empty list. Bound to this reference, it lives to the end of the
        // block, past both loops.
        const std::vector<std::string>& subtreeTags =
            mode == FilterMode::Subtree ? givenTexts : std::vector<std::string>();
        if (mentions) {
            RecordMode<Unit, true> watched(subtreeTags, removedRecords, *records, counts, mentions);
            FilterLines(watched, lines, steps);
        } else {
            RecordMode<Unit> withRecords(subtreeTags, removedRecords, *records, counts);
            FilterLines(withRecords, lines, steps);
        }
    } else if (mode == FilterMode::Subtree) {
        SubtreeMode<Unit> subtrees(givenTexts, removedRecords);
        FilterLines(subtrees, lines, steps);
    } else if (mode == FilterMode::Tree) {
        // One object serves the whole run, since it remembers between lines whether a tree is
        // open. With the tag "1 NOTE", a line "2 CONT x" after it goes too, and "1 SEX M" closes
        // the tree and is kept.
        TreeMode<Unit> trees(givenTexts);
        FilterLines(trees, lines, steps);
    } else {
        SingleLineMode<Unit> singleLines(givenTexts);
        FilterLines(singleLines, lines, steps);
    }
    // Must follow the loop, which leaves its final counts in steps only when it ends.
    return EndMarkOf(lines, steps);
}

}  // namespace

RunResult RunLineFilter(FilterMode mode, const std::vector<std::string>& givenTexts, LineReader& input,
                        LineWriter& output, TickClock& clock, RunObserver& observer, RemovedLines* removed,
                        const RecordPlanner* records, MentionScan* mentions) {
    // Decided before a frame is set up, because RunShorteningPaths runs one of its own over the
    // same input and output.
    if (records && records->RewritesLines()) {
        return RunShorteningPaths(mode == FilterMode::Subtree ? givenTexts : std::vector<std::string>(), input,
                                  output, clock, observer, removed, *records, mentions);
    }
    return RunFrame(input, output, clock, observer, removed,
                    [&](auto& lines, ShownCounts& steps, std::vector<std::string>& removedRecords,
                        RecordCounts& counts) {
                        return Filter(mode, givenTexts, lines, steps, removedRecords, records, mentions, counts);
                    });
}

// Passes neither plan nor mentions, so the mode alone decides here.
RunResult RunLineFilter(FilterMode mode, std::string_view givenText, LineReader& input, LineWriter& output,
                        TickClock& clock, RunObserver& observer, RemovedLines* removed) {
    return RunLineFilter(mode, std::vector<std::string>{std::string(givenText)}, input, output, clock,
                         observer, removed);
}

}  // namespace wiedhaak
