// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FilterModes.h"
#include "LineBreaks.h"
#include "LineFilter.h"
#include "LineReader.h"
#include "LineWriter.h"
#include "TextOps.h"
#include "Utf16LineReader.h"
#include "VectorState.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace wiedhaak {

// The one loop over a file's lines that every reading shares (the run, the first reading for the record
// rules, the search for pointers after a run), in both encodings: for the files of core only. In a namespace
// of each file's own, as when the loop stood in the run's file: the compiler then takes what is called once
// into the loop (without it, a run with a report took 8 % more instructions on the benchmark's file).
namespace {

// The counts shown: told to the observer every kProgressInterval steps, and kept for the end of the run.
class ShownCounts {
public:
    explicit ShownCounts(RunObserver& observer) : observer_(observer) {}

    void Tell(RunCounters shown) {
        shown_ = shown;
        observer_.OnProgress(shown_);
        ClearVectorUpperState();
    }
    void Keep(RunCounters shown) { shown_ = shown; }
    const RunCounters& Shown() const { return shown_; }

private:
    RunObserver& observer_;
    RunCounters shown_;
};

// The lines of a file, in and out: Reader is LineReader& for an 8-bit file, Utf16LineReader for UTF-16.
template <typename Reader>
struct FileLines {
    using View = decltype(std::declval<std::remove_reference_t<Reader>&>().ReadLine());
    using Unit = typename View::value_type;
    Reader input;
    LineWriter& output;
    RemovedLines* removed = nullptr;

    bool AtEnd() { return input.AtEnd(); }
    View Read() { return input.ReadLine(); }
    bool LineWasCut() const { return input.LineWasCut(); }

    // The lines that stand whole in the reader's buffer, from the next one on, and how many units of them
    // were taken.
    View WholeBufferedLines() const { return input.WholeBufferedLines(); }
    void TookWholeLines(std::size_t size) { input.TakeBufferedLines(size); }

    // Writes the line read last; of a cut line, its first part and then the rest as it comes.
    void Write(View line) {
        if (!input.LineWasCut()) {
            output.WriteLine(line);
            return;
        }
        output.WriteLinePart(line);
        for (View piece; input.NextPieceOfCutLine(piece);) {
            output.WriteLinePart(piece);
        }
        static constexpr Unit kBreak[] = {Unit('\r'), Unit('\n')};
        output.WriteLinePart(View(kBreak, 2));
    }
    // Leaves out the line read last, number lineNumber: tells removed, when there is one, in UTF-8.
    void Leave(std::uint64_t lineNumber, View line) {
        if (!removed) {
            return;
        }
        if (!input.LineWasCut()) {
            removed->Removed(lineNumber, Utf8Of(line), false);
            return;
        }
        View next;
        bool more = input.NextPieceOfCutLine(next);
        removed->Removed(lineNumber, Utf8Of(line), more);
        while (more) {
            View piece = next;
            more = input.NextPieceOfCutLine(next);
            removed->Removed(lineNumber, Utf8Of(piece), more);
        }
    }
    bool AtEndOfInputMark() { return input.AtEndOfInputMark(); }

    std::uint64_t SkipAfterEndOfInputMark() { return input.SkipAfterEndOfInputMark(); }
    bool DataAfterEndOfInputMark() const { return input.DataAfterEndOfInputMark(); }
};

// Calls use with the lines of input in the encoding found at its start: an 8-bit reader, or a UTF-16 one
// built on it. Returns what use returns.
template <typename Use>
auto WithLinesOf(LineReader& input, DetectedEncoding encoding, LineWriter& output, RemovedLines* removed,
                 Use&& use) {
    if (encoding.encoding == TextEncoding::Utf16LE || encoding.encoding == TextEncoding::Utf16BE) {
        FileLines<Utf16LineReader> lines{
            Utf16LineReader(input, encoding.encoding == TextEncoding::Utf16BE, input.HeldSize() / 2,
                            encoding.mark ? 2 : 0),
            output, removed};
        return use(lines);
    }
    FileLines<LineReader&> lines{input, output, removed};
    return use(lines);
}

// Whether the mode keeps the line: told by its first unit, or by a look at the whole of it.
template <typename Mode, typename View, typename Unit>
bool KeepsLine(Mode& mode, View line, Unit first) {
    const LineVerdict byFirst = mode.ByFirstUnit(first);
    return byFirst == LineVerdict::Keep || (byFirst == LineVerdict::Look && mode.Keeps(line, first));
}

// The counts of the loop: lines read and written, and the lines read when the last step ended.
struct LoopCounts {
    std::uint64_t linesRead = 0;
    std::uint64_t linesWritten = 0;
    std::uint64_t readAtStepEnd = 0;
    unsigned untilProgress = RunObserver::kProgressInterval;

    RunCounters Shown() const { return {readAtStepEnd, linesWritten}; }
};

// Ends a step of the loop; every kProgressInterval steps the observer is told, once handBack() has handed
// over what the loop keeps locally.
template <typename HandBack>
void EndStep(LoopCounts& counts, ShownCounts& shown, HandBack&& handBack) {
    counts.readAtStepEnd = counts.linesRead;
    if (--counts.untilProgress == 0) {
        counts.untilProgress = RunObserver::kProgressInterval;
        handBack();
        shown.Tell(counts.Shown());
    }
}

// The writer's free space, into which the walk over the read buffer copies kept lines itself: [at, end).
struct OutputSpace {
    LineWriter& output;
    char* at;
    char* end;
    bool swapUnits;  // UTF-16 units change byte order on the way

    explicit OutputSpace(LineWriter& writer)
        : output(writer), at(writer.Free()), end(writer.FreeEnd()), swapUnits(writer.SwapsUnits()) {}
    // Hands the writer what was copied, before anything else writes or looks at the counts.
    void Settle() { output.Filled(at); }
    void Refresh() {
        at = output.Free();
        end = output.FreeEnd();
    }
};

// 16 bytes of UTF-16 units, each with its two bytes swapped.
inline void CopySwappingUnits(char* to, const char* from) noexcept {
#if defined(__SSE2__)
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8)));
#else
    for (int i = 0; i < 16; i += 2) {
        to[i] = from[i + 1];
        to[i + 1] = from[i];
    }
#endif
}

// Copies a kept line of the read buffer, and CR LF, into the space, in the writer's byte order; false when
// the space is too small. The bytes are copied in moves of 16, the last of which may take up to 31 bytes
// more than the line has: the reader's buffer may be read that far, and what lands past the line in the
// space is written over by what comes next.
template <typename Unit>
[[gnu::always_inline]] inline bool CopyKept(OutputSpace& space, const Unit* line, std::size_t size) {
    static_assert(LineReader::kReadableSlack >= 32);
    const std::size_t bytes = size * sizeof(Unit);
    if (static_cast<std::size_t>(space.end - space.at) < bytes + 4 + 32) {
        return false;
    }
    const auto* from = reinterpret_cast<const char*>(line);
    // Most lines take the first two moves only.
    if (sizeof(Unit) == 2 && space.swapUnits) {
        CopySwappingUnits(space.at, from);
        CopySwappingUnits(space.at + 16, from + 16);
        for (std::size_t i = 32; i < bytes; i += 16) {
            CopySwappingUnits(space.at + i, from + i);
        }
    } else {
        std::memcpy(space.at, from, 32);
        for (std::size_t i = 32; i < bytes; i += 16) {
            std::memcpy(space.at + i, from + i, 16);
        }
    }
    if constexpr (sizeof(Unit) == 1) {
        std::memcpy(space.at + bytes, "\r\n", 2);
    } else {
        const bool bigEndian = space.swapUnits != (std::endian::native == std::endian::big);
        std::memcpy(space.at + bytes, bigEndian ? "\0\r\0\n" : "\r\0\n\0", 4);
    }
    space.at += bytes + 2 * sizeof(Unit);
    return true;
}

// Walks the lines that stand whole in the read buffer, up to a Ctrl-Z or a line too long to hold, and
// copies the kept ones from there; false when it took none.
template <typename Mode, typename Lines>
bool WalkWholeLines(Mode& mode, Lines& lines, LoopCounts& counts, ShownCounts& shown) {
    using Unit = typename Lines::Unit;
    using View = typename Lines::View;
    const View whole = lines.WholeBufferedLines();
    const Unit* begin = whole.data();
    // The counts and the place in the writer's buffer are local while the walk runs, so that they can stay
    // in registers; they are handed back before every call that may throw, and at the end.
    LoopCounts local = counts;
    OutputSpace space(lines.output);
    auto handBack = [&] {
        counts = local;
        space.Settle();
    };
    auto take = [&](const Unit* line, std::size_t size) {
        const View text(line, size);
        const Unit first = *line;
        // As KeepsLine, with the Ctrl-Z that ends the input looked for only where the first unit decides
        // nothing: every mode looks closer at a line that starts with a blank, and Ctrl-Z is one.
        const LineVerdict byFirst = mode.ByFirstUnit(first);
        if (byFirst == LineVerdict::Look && first == Unit(LineReader::kEndOfInput)) {
            return false;
        }
        ++local.linesRead;
        const bool kept = byFirst == LineVerdict::Keep || (byFirst == LineVerdict::Look && mode.Keeps(text, first));
        if (kept) {
            if constexpr (requires { requires Mode::kRewrites; }) {
                if (const auto* rewritten = mode.Rewritten(true)) [[unlikely]] {
                    handBack();
                    lines.output.WriteLine(View(*rewritten));
                    space.Refresh();
                    ++local.linesWritten;
                    if (mode.StepEnds(kept)) {
                        EndStep(local, shown, handBack);
                    }
                    return true;
                }
            }
            if (!CopyKept(space, line, size)) {
                handBack();
                lines.output.WriteLine(text);
                space.Refresh();
            }
            ++local.linesWritten;
        } else if (lines.removed) {
            // The lines kept before it are handed over first: should telling removed fail, they stay written.
            handBack();
            lines.Leave(local.linesRead, text);
        }
        if (mode.StepEnds(kept)) {
            EndStep(local, shown, handBack);
        }
        return true;
    };
    const Unit* end = ForEachLine(begin, begin + whole.size(), lines.input.HeldSize(), take);
    handBack();
    if (end == begin) {
        return false;
    }
    lines.TookWholeLines(static_cast<std::size_t>(end - begin));
    return true;
}

// The one loop of a run: each line is read, decided by the mode, written or left out, and counted. The
// lines that stand whole in the read buffer are walked there; Read takes the others (a line across two
// reads, or too long to hold).
template <typename Mode, typename Lines>
void FilterLines(Mode& mode, Lines& lines, ShownCounts& shown) {
    using Unit = typename Lines::Unit;
    using View = typename Lines::View;
    LoopCounts counts;
    auto nothingToHandBack = [] {};
    try {
        while (!lines.AtEnd()) {
            if (WalkWholeLines(mode, lines, counts, shown)) {
                continue;
            }
            const View line = lines.Read();
            ++counts.linesRead;
            const Unit first = line.empty() ? Unit('\n') : line[0];
            const bool kept = (Mode::kKeepsCutLines && lines.LineWasCut()) || KeepsLine(mode, line, first);
            if (kept) {
                const auto* rewritten = [&] {
                    if constexpr (requires { requires Mode::kRewrites; }) {
                        return mode.Rewritten(!lines.LineWasCut());
                    } else {
                        return static_cast<const std::basic_string<Unit>*>(nullptr);
                    }
                }();
                lines.Write(rewritten ? View(*rewritten) : line);
                ++counts.linesWritten;
            } else {
                lines.Leave(counts.linesRead, line);
            }
            if (mode.StepEnds(kept)) {
                EndStep(counts, shown, nothingToHandBack);
            }
        }
        if (mode.StepOpenAtEnd()) {
            EndStep(counts, shown, nothingToHandBack);
        }
    } catch (...) {
        shown.Keep(counts.Shown());
        throw;
    }
    shown.Keep(counts.Shown());
}

}  // namespace
}  // namespace wiedhaak
