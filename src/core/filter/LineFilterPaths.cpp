// SPDX-License-Identifier: GPL-3.0-or-later
// The run of a record plan that shortens paths (--no-paths), apart from the other runs.
#include "LineFilter.h"
#include "LineLoop.h"
#include "RecordRun.h"
#include "RunFrame.h"

namespace wiedhaak {

// Reached from RunLineFilter when the plan rewrites lines. The caller has already emptied
// subtreeTags for modes other than Subtree, so no mode is needed here.
RunResult RunShorteningPaths(const std::vector<std::string>& subtreeTags, LineReader& input,
                             LineWriter& output, TickClock& clock, RunObserver& observer,
                             RemovedLines* removed, const RecordPlanner& records, MentionScan* mentions) {
    return RunFrame(
        input, output, clock, observer, removed,
        [&](auto& lines, ShownCounts& steps, std::vector<std::string>& removedRecords, RecordCounts& counts) {
            using Unit = typename std::remove_reference_t<decltype(lines)>::Unit;
            // Chosen once per run, as a template argument, not per line. The last argument, true
            // in both branches, sets these modes apart from those Filter builds for plans that
            // rewrite nothing.
            if (mentions) {
                RecordMode<Unit, true, true> watched(subtreeTags, removedRecords, records, counts, mentions);
                FilterLines(watched, lines, steps);
            } else {
                RecordMode<Unit, false, true> withRecords(subtreeTags, removedRecords, records, counts);
                FilterLines(withRecords, lines, steps);
            }
            return EndMarkOf(lines, steps);
        });
}

}  // namespace wiedhaak
