#pragma once

#include "LineReader.h"
#include "LineWriter.h"
#include "TickClock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// The two kinds of removal, numbered as the choice dialog lists them.
enum class FilterMode {
    SingleLine = 0,  // every line equal to the text (a to z in any case) and every blank line goes
    Tree = 1,        // every line starting with the tag goes, with its deeper lines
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

    friend bool operator==(const EndOfInputMark&, const EndOfInputMark&) = default;
};

struct RunResult {
    RunCounters counters;
    std::uint32_t elapsedMs = 0;
    std::optional<EndOfInputMark> endMark;  // only when bytes followed the Ctrl-Z
};

// Copies the lines of input to output, leaving out what mode and the given texts say, then closes both
// files. With several texts a line goes when it equals any of them, and in tree mode a line opens or
// continues a tree when it starts with any of them. The output keeps the input's encoding and byte-order
// mark (8-bit, UTF-8 with a mark, UTF-16 in either byte order); the texts, 8-bit, are read as UTF-8 for a
// UTF-16 file. The files are closed on every way out, the output even when closing the input failed.
// Throws the first error (FileError for input/output) after both were closed; the lines written before it
// stay written.
RunResult RunLineFilter(FilterMode mode, const std::vector<std::string>& givenTexts, LineReader& input,
                        LineWriter& output, TickClock& clock, RunObserver& observer);

// The same with one text.
RunResult RunLineFilter(FilterMode mode, std::string_view givenText, LineReader& input, LineWriter& output,
                        TickClock& clock, RunObserver& observer);

}  // namespace wiedhaak
