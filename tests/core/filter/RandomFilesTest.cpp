// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineFilter.h"
#include "MemoryFiles.h"
#include "WrittenFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {
namespace {

using test::Encoded;
using test::Encoding;
using test::MemoryInputFile;
using test::MemoryOutputFile;

// Random files of GEDCOM-like lines are filtered in every mode and compared with a plain model of each
// mode, written line by line from its rules: the same lines must come out, with the same counts, for every
// break style, encoding and read size; and the progress reports must not depend on how the file is read.

bool Blank(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would pass
    // for blanks. As it stands 0xE9 is 233 and no blank, while tabs and other control characters
    // are blanks.
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimmedStart(std::string_view text) {
    while (!text.empty() && Blank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// A text of nothing but blanks comes out empty. The second loop needs its own check for that, as
// back() on an empty view is undefined.
std::string_view Trimmed(std::string_view text) {
    text = TrimmedStart(text);
    while (!text.empty() && Blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Only ASCII letters change. Other bytes stay as they are, so the result does not depend on a
// locale.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// A line goes when the whole of it, trimmed and upper-cased, equals a text treated the same way:
// for "1 SEX M" the line " 1 sex m " goes and "1 SEX MX" stays. Empty and all-blank lines go
// whatever the texts are.
std::vector<bool> KeptInLineMode(const std::vector<std::string>& texts,
                                 const std::vector<std::string>& lines) {
    std::vector<bool> kept;
    for (const std::string& line : lines) {
        const std::string trimmed = Upper(Trimmed(line));
        bool equal = false;
        for (const std::string& text : texts) {
            equal = equal || trimmed == Upper(Trimmed(text));
        }
        kept.push_back(!trimmed.empty() && !equal);
    }
    return kept;
}

// Matching is by prefix, so "1 _UID" takes "1 _UIDX" too. Only the texts are upper-cased, not the
// lines, so "1 note" does not match "1 NOTE".
std::vector<bool> KeptInTreeMode(const std::vector<std::string>& texts,
                                 const std::vector<std::string>& lines) {
    auto startsWithATag = [&](std::string_view start) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return start.starts_with(Upper(Trimmed(text))); });
    };
    std::vector<bool> kept;
    bool inTree = false;
    for (const std::string& line : lines) {
        const std::string_view start = TrimmedStart(line);
        if (inTree) {
            // Only the first character decides where a tree ends, not the level as a number: "10
            // DATE" ends it just as "1 DATE" does, unless the line itself matches a text. The line
            // that ends a tree is kept; blank and empty lines inside one go with it.
            inTree = !(!start.empty() && (start[0] == '0' || start[0] == '1') && !startsWithATag(start));
            kept.push_back(!inTree);
        } else if (line.empty()) {
            // Outside a tree only a truly empty line is dropped. A line of blanks reaches the last
            // branch, matches no text and is kept, unlike in line mode.
            kept.push_back(false);
        } else {
            inTree = startsWithATag(start);
            kept.push_back(!inTree);
        }
    }
    return kept;
}

// The words of a line: blank-separated.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    // The blank added at the end closes the last word, so nothing has to be pushed after the loop.
    for (char c : std::string(line) + ' ') {
        if (Blank(c)) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// The texts are "LEVEL TAG" or "TAG", the levels of the lines short.
std::vector<bool> KeptInSubtreeMode(const std::vector<std::string>& texts,
                                    const std::vector<std::string>& lines) {
    std::vector<bool> kept;
    bool inSubtree = false;
    int subtreeLevel = 0;
    for (const std::string& line : lines) {
        std::vector<std::string> words = Words(line);
        std::optional<int> level;
        // Only a first word made wholly of digits is a level, so "2x" gives none. Words are never
        // empty, so all_of cannot succeed here for want of characters.
        if (!words.empty() &&
            std::all_of(words[0].begin(), words[0].end(), [](char c) { return c >= '0' && c <= '9'; })) {
            level = std::stoi(words[0]);
        }
        // A line without a level stays in the open subtree, and so does a deeper one. An equal or
        // lower level closes it, and the same line is then tested below, as it may open the next
        // subtree.
        inSubtree = inSubtree && (!level || *level > subtreeLevel);
        if (!inSubtree && level) {
            // In "0 @I7@ INDI" the second word is a cross-reference, so the tag is the third. The
            // size check keeps a lone "@" from counting as both the opening and the closing sign.
            std::size_t tagAt =
                words.size() > 2 && words[1].size() > 1 && words[1].front() == '@' && words[1].back() == '@'
                    ? 2
                    : 1;
            for (const std::string& text : texts) {
                const std::vector<std::string> given = Words(text);
                // The check for a single word must come first, because std::stoi throws on a text
                // such as "note".
                const bool levelMatches = given.size() == 1 || std::stoi(given[0]) == *level;
                if (levelMatches && tagAt < words.size() && Upper(words[tagAt]) == Upper(given.back())) {
                    inSubtree = true;
                    subtreeLevel = *level;
                }
            }
        }
        kept.push_back(!inSubtree && !line.empty());
    }
    return kept;
}

// A file of random lines: levels, cross-references, tags in both cases, values of many lengths, blank and
// empty lines, leading and trailing blanks.
std::vector<std::string> RandomLines(std::mt19937& random, std::size_t count) {
    static const char* const kTags[] = {"NOTE", "note", "_UID", "_uid", "_UIDX", "SEX",
                                        "NAME", "DATE", "CONT", "INDI", "SOUR",  "Note"};
    // The remainder is taken directly because the numbers of std::mt19937 are fixed by the
    // standard, while those of the library's distributions may differ between implementations. n
    // must not be 0.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        // Out of 100 shapes, 0 to 2 give an empty line, 3 and 4 only blanks, and 5 to 9 a line
        // that "1 SEX M" matches in line mode. The others are built from parts, 10 to 12 with
        // blanks in front.
        const std::size_t shape = pick(100);
        if (shape < 3) {
            lines.push_back("");
            continue;
        }
        if (shape < 5) {
            lines.push_back(std::string(1 + pick(3), pick(2) == 0 ? ' ' : '\t'));
            continue;
        }
        if (shape < 10) {
            lines.push_back(pick(2) == 0 ? " 1 sex m " : "1 SEX M");
            continue;
        }
        std::string line;
        if (shape < 13) {
            line += std::string(1 + pick(2), ' ');
        }
        // Three in ten of these lines have level 0. The others have 1 to 3, or 1 to 12 for shapes
        // 10 to 14, so that levels of two digits occur as well.
        const std::size_t level = pick(10) < 3 ? 0 : 1 + pick(shape < 15 ? 12 : 3);
        line += std::to_string(level) + ' ';
        if (level == 0 && pick(2) == 0) {
            line += "@I" + std::to_string(pick(500)) + "@ ";
        }
        line += kTags[pick(std::size(kTags))];
        // One value in twenty has 60 to 359 characters, the others 0 to 39, where 0 leaves the tag
        // without a value. The characters run from '!' to '~', so a value holds no blank and is a
        // single word.
        const std::size_t value = pick(20) == 0 ? 60 + pick(300) : pick(40);
        if (value > 0) {
            line += ' ';
            for (std::size_t k = 0; k < value; ++k) {
                line += static_cast<char>('!' + pick(94));
            }
        }
        if (pick(20) == 0) {
            line += ' ';
        }
        lines.push_back(line);
    }
    return lines;
}

// The first three values are used as indexes into the break strings in Joined, so both must keep
// the same order. Mixed has no string of its own; a break is drawn for each line instead.
enum class Breaks { Lf, CrLf, Cr, Mixed };

// The lines with their breaks; a lone CR is never followed by an empty line and an LF, which would read as
// one CR LF. The last line goes without a break now and then.
std::string Joined(const std::vector<std::string>& lines, Breaks breaks, std::mt19937& random) {
    static const char* const kBreaks[] = {"\n", "\r\n", "\r"};
    std::string text;
    bool afterCr = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t kind = breaks == Breaks::Mixed ? random() % 3 : static_cast<std::size_t>(breaks);
        if (afterCr && lines[i].empty()) {
            kind = 2;
        }
        text += lines[i];
        if (i + 1 < lines.size() || random() % 4 != 0) {
            text += kBreaks[kind];
        }
        afterCr = kind == 2;
    }
    return text;
}

// Where two outputs first differ, with a little of each from there; empty when they are equal. (A whole
// comparison would print both, and GoogleTest's difference of long texts takes very long.)
std::string FirstDifference(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return {};
    }
    // The search stops at the shorter length, so it never reads past the end of either text. When
    // one is the beginning of the other, as "abc" and "abcd", the position is the shorter length,
    // here 3.
    const auto at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.begin() + std::min(actual.size(), expected.size()),
                      expected.begin())
            .first -
        actual.begin());
    // The excerpt starts up to 20 bytes before the difference. It cannot start beyond the end of
    // either text, which would make substr throw.
    const std::size_t from = at < 20 ? 0 : at - 20;
    return "byte " + std::to_string(at) + " of " + std::to_string(actual.size()) + " (expected " +
           std::to_string(expected.size()) + "): \"" + actual.substr(from, 60) + "\" where \"" +
           expected.substr(from, 60) + "\" was expected";
}

class ProgressRecorder final : public RunObserver {
public:
    void OnProgress(const RunCounters& shown) override { progress.push_back(shown); }
    std::vector<RunCounters> progress;
};

struct RunOutcome {
    std::string output;
    RunCounters counters;
    std::vector<RunCounters> progress;
};

// The output file shares the sink with this function. The sink is copied while the writer still
// exists, so the tests rely on RunLineFilter having written out everything before it returns.
RunOutcome Filtered(FilterMode mode, const std::vector<std::string>& texts, const std::string& file,
                    std::size_t readSize, std::size_t writeSize) {
    auto sink = std::make_shared<std::string>();
    LineReader input(std::make_unique<MemoryInputFile>(file, readSize), readSize);
    LineWriter output(std::make_unique<MemoryOutputFile>(sink), writeSize);
    test::StoppedClock clock;
    ProgressRecorder observer;
    const RunResult result = RunLineFilter(mode, texts, input, output, clock, observer);
    return {*sink, result.counters, observer.progress};
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct ModeTexts {
    const char* name;
    FilterMode mode;
    std::vector<std::string> texts;
};

// The empty text must remove no more than the blank lines that go anyway. "0 @I1" matches as a
// prefix and so takes @I1@, @I10@ and @I123@ alike, and "note" in lower case must match tags in
// either case.
const ModeTexts kModeTexts[] = {
    {"line_sex_m", FilterMode::SingleLine, {"1 SEX M"}},
    {"line_two_texts", FilterMode::SingleLine, {" 1 sex m", "2 NOTE"}},
    {"line_empty_text", FilterMode::SingleLine, {""}},
    {"tree_note", FilterMode::Tree, {"1 NOTE"}},
    {"tree_two_tags", FilterMode::Tree, {"1 _UID", "2 DATE"}},
    {"tree_level_zero", FilterMode::Tree, {"0 @I1"}},
    {"subtree_level_and_tag", FilterMode::Subtree, {"1 _UID"}},
    {"subtree_any_level", FilterMode::Subtree, {"note"}},
    {"subtree_two_tags", FilterMode::Subtree, {"2 DATE", "0 INDI"}},
};

class RandomFiles : public ::testing::TestWithParam<std::tuple<ModeTexts, unsigned>> {};

// Each test makes 60 runs: four break styles, three encodings and five read sizes. The model
// judges the lines only once, since none of these may change which lines are kept.
TEST_P(RandomFiles, KeepWhatThePlainModelKeeps) {
    const auto& [mode, seed] = GetParam();
    std::mt19937 random(seed);
    // More lines than one progress report needs, in every mode.
    const std::vector<std::string> lines = RandomLines(random, 9000);
    std::vector<bool> kept = mode.mode == FilterMode::SingleLine ? KeptInLineMode(mode.texts, lines)
                             : mode.mode == FilterMode::Tree     ? KeptInTreeMode(mode.texts, lines)
                                                                 : KeptInSubtreeMode(mode.texts, lines);
    // Kept lines end in CR LF whatever break they had in the input, even a last line that had
    // none.
    std::string expected;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (kept[i]) {
            expected += lines[i] + "\r\n";
        }
    }
    const RunCounters counters{lines.size(),
                               static_cast<std::uint64_t>(std::count(kept.begin(), kept.end(), true))};
    for (Breaks breaks : {Breaks::Lf, Breaks::CrLf, Breaks::Cr, Breaks::Mixed}) {
        for (Encoding encoding : {Encoding::EightBit, Encoding::Utf16LE, Encoding::Utf16BE}) {
            // The file is made outside the loop over read sizes because Joined draws random
            // numbers. Made anew for each size, its breaks could differ and the progress reports
            // would no longer be comparable.
            const std::string file = Encoded(Joined(lines, breaks, random), encoding);
            std::optional<std::vector<RunCounters>> progress;
            // Reads of 1 and 3 bytes split UTF-16 units and CR LF pairs between two reads.
            for (std::size_t readSize : {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{4096},
                                         LineReader::kDefaultReadSize}) {
                SCOPED_TRACE(testing::Message() << "breaks " << static_cast<int>(breaks) << ", encoding "
                                                << static_cast<int>(encoding) << ", reads of " << readSize);
                // The reads of 3 bytes go with a write buffer of 16 bytes, which many lines
                // exceed, so the writer also has to cope with lines longer than its buffer.
                const RunOutcome outcome = Filtered(mode.mode, mode.texts, file, readSize,
                                                    readSize == 3 ? 16 : LineWriter::kDefaultBufferSize);
                EXPECT_EQ(FirstDifference(outcome.output, Encoded(expected, encoding)), "");
                EXPECT_EQ(outcome.counters, counters);
                // The first read size sets the reports that the others must equal. They must not
                // be empty, or the comparison would hold without showing anything.
                if (!progress) {
                    progress = outcome.progress;
                    EXPECT_FALSE(progress->empty());
                }
                EXPECT_EQ(outcome.progress, *progress);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomFiles,
                         ::testing::Combine(::testing::ValuesIn(kModeTexts), ::testing::Values(1u, 2u, 3u)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace wiedhaak
