#include "LineFilter.h"

#include "TextOps.h"
#include "Utf16LineReader.h"
#include "VectorState.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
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

// A text of the file as UTF-8: an 8-bit file's as it is, a UTF-16 file's converted.
std::string Utf8Of(std::string_view text) {
    return std::string(text);
}

std::string Utf8Of(std::u16string_view text) {
    return Utf8FromUtf16(text);
}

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
};

// Calls use with the lines of input in the encoding found at its start: an 8-bit reader, or a UTF-16 one
// built on it. Returns what use returns.
template <typename Use>
auto WithLinesOf(LineReader& input, DetectedEncoding encoding, LineWriter& output, RemovedLines* removed,
                 Use&& use) {
    if (encoding.encoding == TextEncoding::Utf16LE || encoding.encoding == TextEncoding::Utf16BE) {
        FileLines<Utf16LineReader> lines{
            Utf16LineReader(input, encoding.encoding == TextEncoding::Utf16BE, input.HeldSize() / 2), output,
            removed};
        return use(lines);
    }
    FileLines<LineReader&> lines{input, output, removed};
    return use(lines);
}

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
        } else {
            lines.Leave(linesRead, raw);
        }
        steps.StepDone(linesRead);
    }
}

// A line of level 0 or 1 (and 10 to 19: only the first unit counts) that starts with none of the tags ends
// a tree. The line without its leading blanks: only its start counts.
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
        auto trimmed = WithoutLeadingBlanks(raw);
        ++linesRead;
        if (!raw.empty()) {
            bool write = true;
            if (StartsWithAny(trimmed, tags)) {
                // The tree goes up to the first line that ends it; that line is written. A tree that runs
                // to the end of the input writes nothing more.
                while (!EndsTree(trimmed, tags)) {
                    lines.Leave(linesRead, raw);
                    if (lines.AtEnd()) {
                        write = false;
                        break;
                    }
                    raw = lines.Read();
                    trimmed = WithoutLeadingBlanks(raw);
                    ++linesRead;
                }
            }
            if (write) {
                lines.Write(raw);
                steps.LineWritten();
            }
        } else {
            lines.Leave(linesRead, raw);
        }
        steps.StepDone(linesRead);
    }
}

// Moves at past the blank units there.
template <typename Unit>
void SkipBlanks(std::basic_string_view<Unit> text, std::size_t& at) {
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
}

template <typename Unit>
std::basic_string_view<Unit> NextWord(std::basic_string_view<Unit> text, std::size_t& at) {
    SkipBlanks(text, at);
    const std::size_t begin = at;
    while (at < text.size() && !IsBlank(text[at])) {
        ++at;
    }
    return text.substr(begin, at - begin);
}

// A line's level: the number at its start, after leading blanks, of any length (a longer one than 18
// digits counts as 10^18), followed by a blank or the end. at is left after it. Nothing when the line does
// not start so (no digit, or a word that only starts with digits).
template <typename Unit>
std::optional<std::uint64_t> ReadLevel(std::basic_string_view<Unit> line, std::size_t& at) {
    constexpr std::uint64_t kLevelCap = 1'000'000'000'000'000'000ULL;
    SkipBlanks(line, at);
    const std::size_t first = at;
    std::uint64_t level = 0;
    while (at < line.size() && line[at] >= Unit('0') && line[at] <= Unit('9')) {
        level = std::min(kLevelCap, level * 10 + static_cast<std::uint64_t>(line[at] - Unit('0')));
        ++at;
    }
    if (at == first || (at < line.size() && !IsBlank(line[at]))) {
        return std::nullopt;
    }
    return level;
}

template <typename Unit>
struct SubtreeMatch {
    std::optional<std::uint64_t> level;
    std::basic_string<Unit> tag;  // upper-cased
};

template <typename Unit>
std::vector<SubtreeMatch<Unit>> PreparedSubtreeTags(const std::vector<std::string>& givenTexts) {
    std::vector<SubtreeMatch<Unit>> tags;
    for (const std::string& given : givenTexts) {
        if (auto parsed = ParseSubtreeTag(given)) {
            if constexpr (std::is_same_v<Unit, char>) {
                tags.push_back({parsed->level, parsed->tag});
            } else {
                tags.push_back({parsed->level, Utf16FromUtf8(parsed->tag)});
            }
        }
    }
    return tags;
}

// True when the word at at is the upper-cased tag, in any case, whole: a blank or the end follows it. Its
// last unit is compared first, which tells most words apart.
template <typename Unit>
bool TagAt(std::basic_string_view<Unit> line, std::size_t at, std::basic_string_view<Unit> upperTag) {
    const std::size_t end = at + upperTag.size();
    return end <= line.size() && (end == line.size() || IsBlank(line[end])) &&
           UpperCased(line[end - 1]) == upperTag.back() &&
           EqualsUpperCased(line.substr(at, upperTag.size()), upperTag);
}

// Whether the line of this level, read up to at, opens a subtree: its tag (the word after the level, or
// after a cross-reference, 0 @S1@ SOUR) matches one of the tags. The cross-reference of a level-0 line
// that does is kept in removedRecords.
template <typename Unit>
bool OpensSubtree(std::basic_string_view<Unit> line, std::size_t at, std::uint64_t level,
                  const std::vector<SubtreeMatch<Unit>>& tags, std::vector<std::string>& removedRecords) {
    SkipBlanks(line, at);
    std::basic_string_view<Unit> xref;
    if (at < line.size() && line[at] == Unit('@')) {
        std::size_t end = at;
        const auto word = NextWord(line, end);
        if (word.size() > 1 && word.back() == Unit('@')) {
            xref = word;
            at = end;
            SkipBlanks(line, at);
        }
    }
    for (const auto& match : tags) {
        if ((!match.level || *match.level == level) &&
            TagAt(line, at, std::basic_string_view<Unit>(match.tag))) {
            if (level == 0 && !xref.empty()) {
                removedRecords.push_back(Utf8Of(xref));
            }
            return true;
        }
    }
    return false;
}

// A subtree is a matching line and the lines after it up to the first line of its level or a lower one,
// which is kept unless it matches in its turn. Lines without a level inside a subtree belong to it; outside
// one they are kept, but empty lines are left out.
template <typename Lines>
void FilterSubtrees(const std::vector<SubtreeMatch<typename Lines::Unit>>& tags, Lines& lines,
                    StepCounter& steps, std::vector<std::string>& removedRecords) {
    using Unit = typename Lines::Unit;
    std::uint64_t linesRead = 0;
    bool inSubtree = false;
    std::uint64_t subtreeLevel = 0;
    while (!lines.AtEnd()) {
        auto raw = lines.Read();
        ++linesRead;
        // Most lines start with a one-digit level and a blank: read without a call.
        std::size_t at = 1;
        std::optional<std::uint64_t> level;
        if (raw.size() > 1 && raw[0] >= Unit('0') && raw[0] <= Unit('9') && IsBlank(raw[1])) {
            level = static_cast<std::uint64_t>(raw[0] - Unit('0'));
        } else {
            at = 0;
            level = ReadLevel(raw, at);
        }
        inSubtree = inSubtree && (!level || *level > subtreeLevel);
        if (!inSubtree && level && OpensSubtree(raw, at, *level, tags, removedRecords)) {
            inSubtree = true;
            subtreeLevel = *level;
        }
        if (inSubtree || raw.empty()) {
            lines.Leave(linesRead, raw);
        } else {
            lines.Write(raw);
            steps.LineWritten();
        }
        steps.StepDone(linesRead);
    }
}

// Filters the lines; where a Ctrl-Z ended them before the end of the file, the rest is read to say how much
// was left unread.
template <typename Lines>
std::optional<EndOfInputMark> Filter(FilterMode mode, const std::vector<std::string>& givenTexts,
                                     Lines& lines, StepCounter& steps,
                                     std::vector<std::string>& removedRecords) {
    if (mode == FilterMode::Subtree) {
        FilterSubtrees(PreparedSubtreeTags<typename Lines::Unit>(givenTexts), lines, steps, removedRecords);
    } else if (mode == FilterMode::Tree) {
        FilterTrees(Prepared<typename Lines::Unit>(givenTexts), lines, steps);
    } else {
        FilterSingleLines(Prepared<typename Lines::Unit>(givenTexts), lines, steps);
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
                        LineWriter& output, TickClock& clock, RunObserver& observer, RemovedLines* removed) {
    const std::uint32_t startTick = clock.Now();
    ClearVectorUpperState();
    StepCounter steps(observer);
    std::optional<EndOfInputMark> endMark;
    std::vector<std::string> removedRecords;
    std::exception_ptr error;
    try {
        const DetectedEncoding encoding = input.DetectEncoding();
        output.Begin(encoding);
        endMark = WithLinesOf(input, encoding, output, removed, [&](auto& lines) {
            return Filter(mode, givenTexts, lines, steps, removedRecords);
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
    return RunResult{steps.Shown(), elapsed, endMark, std::move(removedRecords)};
}

RunResult RunLineFilter(FilterMode mode, std::string_view givenText, LineReader& input, LineWriter& output,
                        TickClock& clock, RunObserver& observer, RemovedLines* removed) {
    return RunLineFilter(mode, std::vector<std::string>{std::string(givenText)}, input, output, clock,
                         observer, removed);
}

std::optional<SubtreeTag> ParseSubtreeTag(std::string_view given) {
    std::size_t at = 0;
    const std::optional<std::uint64_t> level = ReadLevel(given, at);
    std::size_t after = at;
    const std::string_view tag = NextWord(given, after);
    if (tag.empty() || !NextWord(given, after).empty()) {
        return std::nullopt;  // a level alone, nothing, or more than two words
    }
    if (!level) {
        std::size_t first = 0;
        const std::string_view word = NextWord(given, first);
        return first == after ? std::optional<SubtreeTag>(SubtreeTag{std::nullopt, UpperCased(word)})
                              : std::nullopt;  // two words, the first no level
    }
    if (tag.front() == '@') {
        return std::nullopt;
    }
    return SubtreeTag{level, UpperCased(tag)};
}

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
            const std::string pointer = Utf8Of(line.substr(open, close - open + 1));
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

}  // namespace

PointersFound FindPointersTo(const std::vector<std::string>& records, LineReader& file,
                             std::size_t firstFew) {
    const std::unordered_set<std::string> wanted(records.begin(), records.end());
    PointersFound found;
    std::exception_ptr error;
    try {
        LineWriter none(DiscardingOutput("-"), 16);
        found = WithLinesOf(file, file.DetectEncoding(), none, nullptr,
                            [&](auto& lines) { return FindPointers(wanted, lines, firstFew); });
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
    return found;
}

}  // namespace wiedhaak
