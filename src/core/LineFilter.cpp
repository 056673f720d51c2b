#include "LineFilter.h"

#include "TextOps.h"
#include "Utf16LineReader.h"
#include "VectorState.h"

#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace wiedhaak {

namespace {

// Keeps the counts shown and calls the observer every kProgressInterval steps.
class StepCounter {
public:
    explicit StepCounter(RunObserver& observer) : observer_(observer) {}

    void LineWritten() { ++shown_.linesWritten; }

    // Called once per step of the filter loop with the lines read so far.
    void StepDone(std::uint64_t linesRead) {
        shown_.linesRead = linesRead;
        if (--untilProgress_ == 0) {
            untilProgress_ = RunObserver::kProgressInterval;
            observer_.OnProgress(shown_);
            ClearVectorUpperState();
        }
    }

    const RunCounters& Shown() const { return shown_; }

private:
    RunObserver& observer_;
    RunCounters shown_;
    unsigned untilProgress_ = RunObserver::kProgressInterval;
};

// The lines of a file, in and out: Reader is LineReader& for an 8-bit file, Utf16LineReader for UTF-16.
template <typename Reader>
struct FileLines {
    using View = decltype(std::declval<std::remove_reference_t<Reader>&>().ReadLine());
    using Unit = typename View::value_type;
    Reader input;
    LineWriter& output;

    bool AtEnd() { return input.AtEnd(); }
    View Read() { return input.ReadLine(); }
    bool LineWasCut() const { return input.LineWasCut(); }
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
    bool AtEndOfInputMark() { return input.AtEndOfInputMark(); }
    std::uint64_t SkipAfterEndOfInputMark() { return input.SkipAfterEndOfInputMark(); }
};

template <typename Unit>
using Texts = std::vector<std::basic_string<Unit>>;

// The given texts as the comparisons take them: trimmed and upper-cased, in the file's units.
template <typename Unit>
Texts<Unit> Prepared(const std::vector<std::string>& givenTexts) {
    Texts<Unit> texts;
    for (const std::string& given : givenTexts) {
        if constexpr (std::is_same_v<Unit, char>) {
            texts.push_back(UpperCased(Trimmed(given)));
        } else {
            std::u16string units = Utf16FromUtf8(given);
            texts.push_back(UpperCased(Trimmed(std::u16string_view(units))));
        }
    }
    return texts;
}

template <typename Unit>
bool EqualsAny(std::basic_string_view<Unit> trimmed, const Texts<Unit>& texts) {
    for (const auto& text : texts) {
        if (EqualsUpperCased(trimmed, std::basic_string_view<Unit>(text))) {
            return true;
        }
    }
    return false;
}

template <typename Unit>
bool StartsWithAny(std::basic_string_view<Unit> trimmed, const Texts<Unit>& tags) {
    for (const auto& tag : tags) {
        if (StartsWithTag(trimmed, std::basic_string_view<Unit>(tag))) {
            return true;
        }
    }
    return false;
}

// A line longer than may be held is always kept: whether it equals a text, or is blank, would show only at
// its end, and its start must be written before that.
template <typename Lines>
void FilterSingleLines(const Texts<typename Lines::Unit>& texts, Lines& lines, StepCounter& steps) {
    std::uint64_t linesRead = 0;
    while (!lines.AtEnd()) {
        auto raw = lines.Read();
        auto trimmed = Trimmed(raw);
        ++linesRead;
        if (lines.LineWasCut() || (!trimmed.empty() && !EqualsAny(trimmed, texts))) {
            lines.Write(raw);
            steps.LineWritten();
        }
        steps.StepDone(linesRead);
    }
}

// A line of level 0 or 1 (and 10 to 19: only the first unit counts) that starts with none of the tags ends
// a tree.
template <typename Unit>
bool EndsTree(std::basic_string_view<Unit> trimmed, const Texts<Unit>& tags) {
    return !trimmed.empty() && (trimmed[0] == Unit('0') || trimmed[0] == Unit('1')) &&
           !StartsWithAny(trimmed, tags);
}

template <typename Lines>
void FilterTrees(const Texts<typename Lines::Unit>& tags, Lines& lines, StepCounter& steps) {
    std::uint64_t linesRead = 0;
    while (!lines.AtEnd()) {
        auto raw = lines.Read();
        auto trimmed = Trimmed(raw);
        ++linesRead;
        if (!raw.empty()) {
            bool write = true;
            if (StartsWithAny(trimmed, tags)) {
                // The tree goes up to the first line that ends it; that line is written. A tree that runs
                // to the end of the input writes nothing more.
                while (!EndsTree(trimmed, tags)) {
                    if (lines.AtEnd()) {
                        write = false;
                        break;
                    }
                    raw = lines.Read();
                    trimmed = Trimmed(raw);
                    ++linesRead;
                }
            }
            if (write) {
                lines.Write(raw);
                steps.LineWritten();
            }
        }
        steps.StepDone(linesRead);
    }
}

// Filters the lines; where a Ctrl-Z ended them before the end of the file, the rest is read to say how much
// was left unread.
template <typename Lines>
std::optional<EndOfInputMark> Filter(FilterMode mode, const std::vector<std::string>& givenTexts,
                                     Lines& lines, StepCounter& steps) {
    const auto texts = Prepared<typename Lines::Unit>(givenTexts);
    if (mode == FilterMode::Tree) {
        FilterTrees(texts, lines, steps);
    } else {
        FilterSingleLines(texts, lines, steps);
    }
    if (!lines.AtEndOfInputMark()) {
        return std::nullopt;
    }
    std::uint64_t unread = lines.SkipAfterEndOfInputMark();
    if (unread == 0) {
        return std::nullopt;
    }
    return EndOfInputMark{steps.Shown().linesRead + 1, unread};
}

}  // namespace

RunResult RunLineFilter(FilterMode mode, const std::vector<std::string>& givenTexts, LineReader& input,
                        LineWriter& output, TickClock& clock, RunObserver& observer) {
    const std::uint32_t startTick = clock.Now();
    ClearVectorUpperState();
    StepCounter steps(observer);
    std::optional<EndOfInputMark> endMark;
    std::exception_ptr error;
    try {
        const DetectedEncoding encoding = input.DetectEncoding();
        output.Begin(encoding);
        if (encoding.encoding == TextEncoding::Utf16LE || encoding.encoding == TextEncoding::Utf16BE) {
            FileLines<Utf16LineReader> lines{
                Utf16LineReader(input, encoding.encoding == TextEncoding::Utf16BE, input.HeldSize() / 2),
                output};
            endMark = Filter(mode, givenTexts, lines, steps);
        } else {
            FileLines<LineReader&> lines{input, output};
            endMark = Filter(mode, givenTexts, lines, steps);
        }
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
    return RunResult{steps.Shown(), elapsed, endMark};
}

RunResult RunLineFilter(FilterMode mode, std::string_view givenText, LineReader& input, LineWriter& output,
                        TickClock& clock, RunObserver& observer) {
    return RunLineFilter(mode, std::vector<std::string>{std::string(givenText)}, input, output, clock,
                         observer);
}

}  // namespace wiedhaak
