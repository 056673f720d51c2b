// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineFilter.h"

#include "LineLoop.h"
#include "RecordPlan.h"
#include "RecordRun.h"
#include "TextKey.h"

#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace wiedhaak {

// The readings of a whole file other than the run: the search for pointers to removed records, and the
// first reading for the record rules.

namespace {

// Counts the lines that hold a pointer @X@ to one of the records.
template <typename Lines>
PointersFound FindPointers(const std::unordered_set<std::string>& records, Lines& lines,
                           std::size_t firstFew) {
    using Unit = typename Lines::Unit;
    PointersFound found;
    while (!lines.AtEnd()) {
        const auto line = lines.Read();
        bool counted = false;
        for (std::size_t open = line.find(Unit('@')); open != decltype(line)::npos;) {
            const std::size_t close = line.find(Unit('@'), open + 1);
            if (close == decltype(line)::npos) {
                break;
            }
            std::string pointer = Utf8Of(line.substr(open, close - open + 1));
            if (pointer.size() > kTextKeptWhole) {
                pointer = TextKey(pointer);
            }
            if (close > open + 1 && records.count(pointer) != 0) {
                if (!counted) {
                    ++found.lines;
                    counted = true;
                }
                if (found.first.size() < firstFew &&
                    std::find(found.first.begin(), found.first.end(), pointer) == found.first.end()) {
                    found.first.push_back(pointer);
                }
                open = line.find(Unit('@'), close + 1);
            } else {
                open = close;  // "@@" or text between two pointers: the second @ may open one
            }
        }
    }
    return found;
}

// How much of the whole lines in the buffer to hand on as they stand: up to a Ctrl-Z that begins a line,
// where the input ends, and no line longer than the held size, which the reader gives cut.
std::size_t LinesToHandOn(std::string_view whole, std::size_t heldSize) {
    std::size_t size = whole.size();
    for (std::size_t mark = whole.find(LineReader::kEndOfInput); mark != std::string_view::npos;
         mark = whole.find(LineReader::kEndOfInput, mark + 1)) {
        if (mark == 0 || IsLineBreak(whole[mark - 1])) {
            size = mark;
            break;
        }
    }
    if (size > heldSize) {
        // Up to the last break within the held size, with the LF of a CR LF; none when the first line is
        // longer.
        std::size_t end = heldSize;
        while (end > 0 && !IsLineBreak(whole[end - 1])) {
            --end;
        }
        if (end > 0 && whole[end - 1] == '\r' && end < size && whole[end] == '\n') {
            ++end;
        }
        size = end;
    }
    return size;
}

// Calls use with the lines of the file, read to its end, and closes it on every way out; throws the first
// error.
template <typename Use>
void ReadThrough(LineReader& file, Use&& use, DetectedEncoding* found = nullptr) {
    std::exception_ptr error;
    try {
        LineWriter none(DiscardingOutput("-"), 16);
        const DetectedEncoding encoding = file.DetectEncoding();
        if (found) {
            *found = encoding;
        }
        WithLinesOf(file, encoding, none, nullptr, use);
    } catch (...) {
        error = std::current_exception();
    }
    try {
        file.Close();
    } catch (...) {
        if (!error) {
            error = std::current_exception();
        }
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace

PointersFound FindPointersTo(const std::vector<std::string>& records, LineReader& file,
                             std::size_t firstFew) {
    const std::unordered_set<std::string> wanted(records.begin(), records.end());
    PointersFound found;
    ReadThrough(file, [&](auto& lines) { found = FindPointers(wanted, lines, firstFew); });
    return found;
}

std::optional<EndOfInputMark> PlanRecords(RecordPlanner& planner, LineReader& file) {
    DetectedEncoding encoding;
    std::uint64_t unread = 0;
    bool dataFollows = false;
    ReadThrough(file, [&](auto& lines) {
        using Unit = typename std::remove_reference_t<decltype(lines)>::Unit;
        if constexpr (std::is_same_v<Unit, char>) {
            // The lines that stand whole in the buffer go to the planner as they are, which reads them apart
            // itself; ReadLine gives the others, as it gives them to the run.
            while (!lines.AtEnd()) {
                const std::string_view whole = lines.WholeBufferedLines();
                const std::size_t size = LinesToHandOn(whole, lines.input.HeldSize());
                if (size > 0) {
                    planner.Lines(whole.substr(0, size));
                    lines.TookWholeLines(size);
                } else {
                    planner.Line(lines.Read());
                }
            }
        } else {
            // The same loop as the run's, so that both readings see the same lines.
            PlanningMode<Unit> mode(planner);
            RunObserver unseen;
            ShownCounts steps(unseen);
            FilterLines(mode, lines, steps);
        }
        if (lines.AtEndOfInputMark()) {
            unread = lines.SkipAfterEndOfInputMark();
            dataFollows = lines.DataAfterEndOfInputMark();
        }
    }, &encoding);
    planner.SetEncoding(encoding);
    planner.Decide();
    if (unread == 0) {
        return std::nullopt;
    }
    return EndOfInputMark{planner.LinesTaken() + 1, unread, dataFollows};
}

}  // namespace wiedhaak
