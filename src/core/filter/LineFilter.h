// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LineReader.h"
#include "LineWriter.h"
#include "RecordPlan.h"
#include "Subtrees.h"
#include "TickClock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

class MentionScan;

// The kinds of removal, numbered as the choice dialog lists the first two.
enum class FilterMode {
    SingleLine = 0,  // every line equal to the text (a to z in any case) and every blank line goes
    Tree = 1,        // every line starting with the tag goes, with its deeper lines up to a level 0 or 1
    Subtree = 2,     // every line of the level and tag goes, with the lines below it (command line only)
};

// Receives the lines a run leaves out, each with its number in the input (counted from 1), as UTF-8: a
// UTF-16 file's lines converted, an 8-bit file's as they are. A line longer than a run holds comes in
// pieces, each but the last with more set.
class RemovedLines {
public:
    virtual ~RemovedLines() = default;
    virtual void Removed(std::uint64_t lineNumber, std::string_view text, bool more) = 0;
};

// The counts as the status panels show them: lines read after each finished step, lines written after
// each write.
struct RunCounters {
    std::uint64_t linesRead = 0;
    std::uint64_t linesWritten = 0;

    friend bool operator==(const RunCounters&, const RunCounters&) = default;
};

// What a run tells its front end. The run calls it seldom, never per line.
class RunObserver {
public:
    static constexpr unsigned kProgressInterval = 4096;

    virtual ~RunObserver() = default;
    // Every kProgressInterval steps of the filter loop, with the counts shown so far.
    virtual void OnProgress(const RunCounters& shown) { (void)shown; }
    // The filter loop is over, normally or by an error, and the files are about to be closed.
    virtual void OnRunEnding(const RunCounters& shown) { (void)shown; }
    // Both files were closed; the run took elapsedMs milliseconds.
    virtual void OnRunFinished(std::uint32_t elapsedMs) { (void)elapsedMs; }
};

// Where a Ctrl-Z ended the input before the end of its file, as old DOS files end: the line it stood at
// (counted from 1) and how many bytes of the file followed it, unread.
struct EndOfInputMark {
    std::uint64_t line = 0;
    std::uint64_t bytesNotRead = 0;
    bool dataFollows = false;  // anything but blanks, line breaks and Ctrl-Z among them

    friend bool operator==(const EndOfInputMark&, const EndOfInputMark&) = default;
};

struct RunResult {
    RunCounters counters;
    std::uint32_t elapsedMs = 0;
    std::optional<EndOfInputMark> endMark;  // only when bytes followed the Ctrl-Z
    // Subtree mode: the cross-references (@S1@, as UTF-8) of the level-0 records it removed, in order, as
    // TextKey keeps them.
    std::vector<std::string> removedRecords;
    // With a record plan: the kept lines left out because they pointed to a record that went (their deeper
    // lines not counted).
    std::uint64_t pointerLines = 0;
    // With a record plan: the structures marked private left out (their lines below not counted).
    std::uint64_t privateStructures = 0;
    // With a record plan: the contact structures left out (--no-contact; their lines below not counted).
    std::uint64_t contactStructures = 0;
    // With a record plan: the paths shortened to a file's name, and the header's FILE left out (--no-paths).
    std::uint64_t paths = 0;
    // The counters are of the input's lines: a line the run makes (a name for a submitter the header
    // keeps) is written but not counted.
    // With a record plan: the structures the removals left empty, or without the pointer GEDCOM 5
    // requires, left out (their lines below not counted); the pointer lines written to @VOID@ (GEDCOM 7).
    std::uint64_t emptiedStructures = 0;
    std::uint64_t voidedPointers = 0;
};

// Copies the lines of input to output, leaving out what mode and the given texts say, then closes both
// files. With several texts a line goes when it equals any of them, in tree mode a line opens or
// continues a tree when it starts with any of them, and in subtree mode a line opens a subtree when it
// matches any of them (texts that are no subtree tag match nothing). The lines left out go to removed
// when one is given. The output keeps the input's encoding and byte-order
// mark (8-bit, UTF-8 with a mark, UTF-16 in either byte order); the texts, 8-bit, are read as UTF-8 for a
// UTF-16 file. The files are closed on every way out, the output even when closing the input failed.
// Throws the first error (FileError for input/output) after both were closed; the lines written before it
// stay written.
// With a record plan (made on the same file, and subtree mode, whose tags may be none) a line also goes
// when its record goes, and so does a line whose value is exactly one pointer to a record that goes
// (LEVEL [@XREF@] TAG @X@), with the lines below it, as does a structure the plan found marked private; of
// a record that keeps its links only, the lines other than its level-0 line and its links go.
// With mentions too (and a record plan), the lines kept are looked through for the names of those who went.
RunResult RunLineFilter(FilterMode mode, const std::vector<std::string>& givenTexts, LineReader& input,
                        LineWriter& output, TickClock& clock, RunObserver& observer,
                        RemovedLines* removed = nullptr, const RecordPlanner* records = nullptr,
                        MentionScan* mentions = nullptr);

// Reads every line of the file into the planner and lets it decide; in any encoding the filter reads, and
// closes the file. Where a Ctrl-Z ended the lines before the end of the file, says so as a run would.
// Throws FileError as a run does.
std::optional<EndOfInputMark> PlanRecords(RecordPlanner& planner, LineReader& file);

// The same with one text.
RunResult RunLineFilter(FilterMode mode, std::string_view givenText, LineReader& input, LineWriter& output,
                        TickClock& clock, RunObserver& observer, RemovedLines* removed = nullptr);

// Which lines of a file point to one of the records (cross-references with their @s, as UTF-8, by their
// TextKey): their number, and the first few of those pointers (as keys) in the order found. Reads the file
// to its end, in any encoding the filter reads, and closes it. Throws FileError as a run does.
struct PointersFound {
    std::uint64_t lines = 0;
    std::vector<std::string> first;
};
PointersFound FindPointersTo(const std::vector<std::string>& records, LineReader& file,
                             std::size_t firstFew = 5);

}  // namespace wiedhaak
