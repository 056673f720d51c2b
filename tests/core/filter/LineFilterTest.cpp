// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileError.h"
#include "FileStream.h"
#include "LineFilter.h"
#include "MemoryFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using test::MemoryInputFile;
using test::MemoryOutputFile;

// A clock that answers the ticks it was given, one per call.
class ScriptedClock final : public TickClock {
public:
    explicit ScriptedClock(std::vector<std::uint32_t> ticks) : ticks_(std::move(ticks)) {}
    // The call past the last scripted tick throws std::out_of_range from at(), so a run that reads
    // the clock more often than the test planned fails. A run that reads it less often goes
    // unnoticed here; only the elapsed time can show that.
    std::uint32_t Now() override { return ticks_.at(next_++); }

private:
    std::vector<std::uint32_t> ticks_;
    std::size_t next_ = 0;
};

// Records what the run reported, in order.
class RecordingObserver final : public RunObserver {
public:
    void OnProgress(const RunCounters& shown) override { progress.push_back(shown); }
    void OnRunEnding(const RunCounters& shown) override { ending = shown; }
    void OnRunFinished(std::uint32_t elapsedMs) override { elapsed = elapsedMs; }

    std::vector<RunCounters> progress;
    // Optional, so that a test can tell a report that did not come from one that came with zeros.
    // The fault tests rely on this to see which end steps were skipped.
    std::optional<RunCounters> ending;
    std::optional<std::uint32_t> elapsed;
};

// The last line gets a break too, so an input that must end without one is written out as a plain
// string. Inputs take the default LF and expected outputs pass CR LF, since the writer ends each
// kept line with CR LF whatever break it was read with. The lines are C strings, so a text with a
// NUL byte cannot be made this way.
std::string Lines(std::initializer_list<const char*> lines, const char* lineBreak = "\n") {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += lineBreak;
    }
    return text;
}

// One run: the mode, the text or tag to remove, the input, and the exact bytes and counts that
// must come out. Input and output are std::string because they may hold NUL bytes.
struct FilterCase {
    const char* name;
    FilterMode mode;
    const char* text;
    std::string input;
    std::string output;
    std::uint64_t linesRead;
    std::uint64_t linesWritten;
};

// The second parameter is the size given to both the reader and the writer, so a small value makes
// lines straddle the edges of both buffers.
class LineFilterTest : public ::testing::TestWithParam<std::tuple<FilterCase, std::size_t>> {};

TEST_P(LineFilterTest, WritesTheKeptLinesAndCountsThem) {
    const auto& [c, readSize] = GetParam();
    // The output file is moved into the writer, so the test keeps its own share of the string to
    // look at what was written after the run.
    auto sink = std::make_shared<std::string>();
    LineReader input(std::make_unique<MemoryInputFile>(c.input), readSize);
    LineWriter output(std::make_unique<MemoryOutputFile>(sink), readSize);
    // One tick for the start and one for the end: 350 - 100 gives the 250 ms expected below. A
    // third reading of the clock would throw.
    ScriptedClock clock({100, 350});
    RecordingObserver observer;

    RunResult result = RunLineFilter(c.mode, c.text, input, output, clock, observer);

    EXPECT_EQ(*sink, c.output) << c.name;
    EXPECT_EQ(result.counters, (RunCounters{c.linesRead, c.linesWritten})) << c.name;
    EXPECT_EQ(result.elapsedMs, 250u);
    EXPECT_EQ(observer.ending, result.counters);
    EXPECT_EQ(observer.elapsed, 250u);
    // The run itself closes both files; the caller is not expected to do so after a run that
    // succeeds.
    EXPECT_FALSE(input.IsOpen());
    EXPECT_FALSE(output.IsOpen());
}

// Must stay above kFilterCases: objects at namespace scope in one file are initialized in order of
// definition, and the table copies this string while it is being built.
const std::string kSevenLines =
    Lines({"0 HEAD", "1 NOTE a", "2 CONT b", "1 NOTE c", "2 CONC d", "1 CHAR ANSEL", "0 TRLR"});

// In single-line mode a line goes when it equals the text after both are trimmed and upper-cased;
// blank lines go too. In tree mode a line that starts with the tag opens a tree, so "1 NOTES" goes
// with "1 note". The tree runs on until a line that starts with 0 or 1, blanks aside, and not with
// the tag. For "2 DATE", the lines "2 DATE 1900" and "2 PLAC X" go, "1 DEAT" ends the tree, and "2
// DATE 1950" opens another that "0 TRLR" ends: 7 read, 4 written.
const FilterCase kFilterCases[] = {
    {"empty input", FilterMode::SingleLine, "x", "", "", 0, 0},
    {"empty input, tree", FilterMode::Tree, "1 NOTE", "", "", 0, 0},
    {"line equal in any letter case and blanks", FilterMode::SingleLine, "1 SEX M",
     Lines({"0 @I1@ INDI", "1 SEX M", "  1 sex m", "1 Sex M  ", "1 SEX MALE", "0 TRLR"}),
     Lines({"0 @I1@ INDI", "1 SEX MALE", "0 TRLR"}, "\r\n"), 6, 3},
    {"given text is trimmed and upper-cased", FilterMode::SingleLine, " \t1 sex m  ",
     Lines({"1 SEX M", "1 SEX F"}), "1 SEX F\r\n", 2, 1},
    {"blank lines go whatever the text", FilterMode::SingleLine, "zzz", "a\n\n   \n\t b\n\r\n",
     "a\r\n\t b\r\n", 5, 2},
    {"empty text keeps every other line", FilterMode::SingleLine, "", "a\n\nb", "a\r\nb\r\n", 3, 2},
    {"high bytes are no blanks and keep their case", FilterMode::SingleLine, "1 name ren\xE9",
     Lines({"1 NAME Ren\xE9", "1 NAME REN\xC9", "x\xE9", "x"}), "1 NAME REN\xC9\r\nx\xE9\r\nx\r\n", 4, 3},
    {"nul bytes are copied", FilterMode::SingleLine, "x", std::string("a\0b\n", 4),
     std::string("a\0b\r\n", 5), 1, 1},
    {"seven lines, tree of 1 NOTE", FilterMode::Tree, "1 NOTE", kSevenLines,
     Lines({"0 HEAD", "1 CHAR ANSEL", "0 TRLR"}, "\r\n"), 7, 3},
    {"tag is upper-cased, lines are not", FilterMode::Tree, "1 note",
     Lines({"1 NOTE see below", "1 NOTES", "1 note x", "0 TRLR"}), Lines({"1 note x", "0 TRLR"}, "\r\n"), 4,
     2},
    {"level 2 tag takes its siblings up to level 1", FilterMode::Tree, "2 DATE",
     Lines({"0 @I1@ INDI", "1 BIRT", "2 DATE 1900", "2 PLAC X", "1 DEAT", "2 DATE 1950", "0 TRLR"}),
     Lines({"0 @I1@ INDI", "1 BIRT", "1 DEAT", "0 TRLR"}, "\r\n"), 7, 4},
    {"level 0 tag ends at the record's first level 1 line", FilterMode::Tree, "0 HEAD",
     Lines({"0 HEAD", "1 SOUR X", "2 VERS 1", "0 @I1@ INDI"}),
     Lines({"1 SOUR X", "2 VERS 1", "0 @I1@ INDI"}, "\r\n"), 4, 3},
    {"a line of level 10 to 19 ends a tree", FilterMode::Tree, "1 NOTE",
     Lines({"1 NOTE a", "2 CONT b", "12 X", "3 Y"}), Lines({"12 X", "3 Y"}, "\r\n"), 4, 2},
    {"a tree to the end of the input", FilterMode::Tree, "1 NOTE", Lines({"0 HEAD", "1 NOTE a", "2 CONT b"}),
     "0 HEAD\r\n", 3, 1},
    {"empty tag takes everything", FilterMode::Tree, "", "\n0 HEAD\n1 X\n", "", 3, 0},
    {"empty lines go, blank lines only inside a tree", FilterMode::Tree, "1 NOTE",
     Lines({"0 HEAD", "", "   ", "1 NOTE a", "   ", "", "2 CONT", "1 CHAR"}),
     Lines({"0 HEAD", "   ", "1 CHAR"}, "\r\n"), 8, 3},
    {"written lines keep their blanks", FilterMode::Tree, "1 NOTE", "  0 HEAD \t\n 1 NOTE x\n\t1 NAME\n",
     "  0 HEAD \t\r\n\t1 NAME\r\n", 3, 2},
    {"lone cr breaks", FilterMode::Tree, "1 NOTE", "0 HEAD\r1 NOTE a\r2 CONT b\r0 TRLR\r",
     "0 HEAD\r\n0 TRLR\r\n", 4, 2},
    {"last line without break", FilterMode::SingleLine, "x", "0 HEAD\n0 TRLR", "0 HEAD\r\n0 TRLR\r\n", 2, 2},
    {"ctrl-z ends the input", FilterMode::Tree, "1 NOTE",
     "0 HEAD\r\n0 TRLR\r\n\x1A"
     "garbage\r\n",
     "0 HEAD\r\n0 TRLR\r\n", 2, 2},
};

// With size 3 a line needs several reads and a CR LF can be split between two; with 4096 each of
// these inputs fits in one read. The results must be the same.
INSTANTIATE_TEST_SUITE_P(Cases, LineFilterTest,
                         ::testing::Combine(::testing::ValuesIn(kFilterCases), ::testing::Values(3, 4096)),
                         [](const auto& info) {
                             // The case names hold blanks and commas, which GoogleTest does not
                             // accept in a test name, so they go through CaseName first. The size
                             // is added to keep the names of the two runs of a case apart.
                             return test::CaseName(std::get<0>(info.param).name) + "_read" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Holds the files outside the reader and writer, so that a test can set a fault on them before
// calling Run. The files point at the two closed flags in this object, so it must stay where it
// was built and outlive them. Run moves the files out, which means one call per object.
struct FaultyRun {
    std::shared_ptr<std::string> sink = std::make_shared<std::string>();
    bool inputClosed = false;
    bool outputClosed = false;
    std::unique_ptr<MemoryInputFile> inputFile;
    std::unique_ptr<MemoryOutputFile> outputFile;
    RecordingObserver observer;

    FaultyRun() {
        // With their LF breaks the lines take 7, 9, 12 and 7 bytes, so they start at offsets 0, 7,
        // 16 and 28. The failAfter values in the tests below are chosen against these offsets.
        inputFile = std::make_unique<MemoryInputFile>(Lines({"0 HEAD", "1 NOTE a", "0 @I1@ INDI", "0 TRLR"}));
        inputFile->closed = &inputClosed;
        outputFile = std::make_unique<MemoryOutputFile>(sink);
        outputFile->closed = &outputClosed;
    }

    // Runs in single-line mode, read 4 bytes at a time; returns the error the run threw.
    std::optional<FileError> Run() {
        // Reader and writer are local, so they are gone when Run returns; what the tests check
        // afterwards lives in the sink, the flags and the observer. Only FileError is caught:
        // anything else leaves Run and fails the test.
        LineReader input(std::move(inputFile), 4);
        LineWriter output(std::move(outputFile), 8);
        ScriptedClock clock({0, 10});
        try {
            RunLineFilter(FilterMode::SingleLine, "1 NOTE a", input, output, clock, observer);
        } catch (const FileError& error) {
            return error;
        }
        return std::nullopt;
    }
};

TEST(LineFilterFaults, ReadErrorEndsTheRunAndKeepsWhatWasWritten) {
    FaultyRun run;
    // The third line starts at offset 16, so two lines have been read whole by then. "1 NOTE a" is
    // the line to remove, which leaves one written line and the counts {2, 1}. The part of the
    // third line that was read must not reach the output.
    run.inputFile->failAfter = 18;  // inside the third line
    auto error = run.Run();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Operation(), FileOperation::Read);
    EXPECT_EQ(*run.sink, "0 HEAD\r\n");
    EXPECT_TRUE(run.inputClosed);
    EXPECT_TRUE(run.outputClosed);
    EXPECT_EQ(run.observer.ending, (RunCounters{2, 1}));
    EXPECT_EQ(run.observer.elapsed, 10u) << "the end steps complete after an error in the loop";
}

// An error on the output side must not leave the input open, so both flags are checked.
TEST(LineFilterFaults, WriteErrorEndsTheRunAndClosesBothFiles) {
    FaultyRun run;
    run.outputFile->failAfter = 0;
    auto error = run.Run();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Operation(), FileOperation::Write);
    EXPECT_TRUE(run.inputClosed);
    EXPECT_TRUE(run.outputClosed);
}

// Unlike a read error, which lets the end steps complete, a failed close of the input skips the
// report of the elapsed time. The output must still be closed, with its buffered lines written
// out, so the sink holds all three kept lines.
TEST(LineFilterFaults, FailedInputCloseStillClosesAndKeepsTheOutput) {
    FaultyRun run;
    run.inputFile->failClose = true;
    auto error = run.Run();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Operation(), FileOperation::Close);
    // The name shows that the error belongs to the input and not to the output, which a Close
    // operation alone would not tell.
    EXPECT_EQ(error->FileName(), "in.ged");
    EXPECT_TRUE(run.outputClosed);
    EXPECT_EQ(*run.sink, "0 HEAD\r\n0 @I1@ INDI\r\n0 TRLR\r\n");
    EXPECT_FALSE(run.observer.elapsed) << "the steps after a failed close are skipped";
}

TEST(LineFilterFaults, FirstErrorIsReportedWhenClosingFailsToo) {
    FaultyRun run;
    // Offset 10 lies inside the second line, so reading fails in the loop, before the run comes to
    // close the output. The close error that follows must not take the place of the read error,
    // which is the cause the user needs to see.
    run.inputFile->failAfter = 10;
    run.outputFile->failClose = true;
    auto error = run.Run();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Operation(), FileOperation::Read);
    EXPECT_TRUE(run.outputClosed);
}

// Builds the reader and writer itself instead of calling Run, because the input has to be closed
// before the filter starts. Even when nothing could be read, the run closes the output and leaves
// it empty.
TEST(LineFilterFaults, RunOnAClosedInputFailsAtOnce) {
    FaultyRun run;
    LineReader input(std::move(run.inputFile));
    input.Close();
    LineWriter output(std::move(run.outputFile));
    ScriptedClock clock({0, 1});
    EXPECT_THROW(RunLineFilter(FilterMode::Tree, "1 NOTE", input, output, clock, run.observer), FileError);
    EXPECT_EQ(*run.sink, "");
    EXPECT_TRUE(run.outputClosed);
}

TEST(LineFilterClock, WrapOfTheTickCounterGivesTheTrueDuration) {
    LineReader input(std::make_unique<MemoryInputFile>("a\n"));
    LineWriter output(std::make_unique<MemoryOutputFile>(std::make_shared<std::string>()));
    // From 0xFFFFFFFA the 32-bit counter needs 6 ticks to wrap to 0 and then 5 more, which makes
    // 11. Unsigned subtraction gives this by itself; a wider or signed type for the difference
    // would break it.
    ScriptedClock clock({0xFFFFFFFAu, 5});
    RecordingObserver observer;
    RunResult result = RunLineFilter(FilterMode::SingleLine, "", input, output, clock, observer);
    EXPECT_EQ(result.elapsedMs, 11u);
}

TEST(LineFilterProgress, ReportsEveryIntervalWithTheCountsShownThen) {
    std::string input;
    for (int i = 0; i < 10000; ++i) {
        // Every second line is one to remove, so at any even number of lines read exactly half
        // have been written. That makes the expected counts easy to derive.
        input += (i % 2 == 0) ? "1 NAME x\n" : "1 SEX M\n";
    }
    LineReader reader(std::make_unique<MemoryInputFile>(input));
    LineWriter writer(std::make_unique<MemoryOutputFile>(std::make_shared<std::string>()));
    ScriptedClock clock({0, 0});
    RecordingObserver observer;
    RunLineFilter(FilterMode::SingleLine, "1 SEX M", reader, writer, clock, observer);
    // A report comes every 4096 lines. The next would be at 12288, past the 10000 lines of this
    // input, so the last counts reach the observer only through the ending report. The clock has
    // just two ticks, so reporting progress may not read it.
    const std::vector<RunCounters> expected = {{4096, 2048}, {8192, 4096}};
    EXPECT_EQ(observer.progress, expected);
    EXPECT_EQ(observer.ending, (RunCounters{10000, 5000}));
}

// An input of nothing but line breaks, made as it is read, for counts beyond what 32 bits hold.
class EndlessBreaks final : public InputFile {
public:
    explicit EndlessBreaks(std::uint64_t lines) : left_(lines) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        // The smaller of the two values never exceeds size, so the cast loses nothing even where
        // size_t has 32 bits. Once left_ is 0 this returns 0, which the reader takes as the end of
        // the input.
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
        std::memset(buffer, '\n', n);
        left_ -= n;
        return n;
    }
    void Close() override {}
    const std::string& Name() const noexcept override { return name_; }

private:
    std::uint64_t left_;
    std::string name_ = "breaks";
};

TEST(LineFilterCounters, CountPastTwoToTheThirtyFirstLines) {
    // 2147483653 lines, past 2147483647, the largest signed 32-bit value, so a counter of that
    // type would overflow. Each line is empty and is therefore removed: the sink stays empty and
    // the test needs little memory in spite of the size of the input.
    const std::uint64_t lines = (std::uint64_t{1} << 31) + 5;
    LineReader input(std::make_unique<EndlessBreaks>(lines));
    auto sink = std::make_shared<std::string>();
    LineWriter output(std::make_unique<MemoryOutputFile>(sink));
    ScriptedClock clock({0, 0});
    RecordingObserver observer;
    RunResult result = RunLineFilter(FilterMode::SingleLine, "", input, output, clock, observer);
    EXPECT_EQ(result.counters.linesRead, lines);
    EXPECT_EQ(result.counters.linesWritten, 0u);
}

// Input, output and mark are given as for 8 bits; the test widens the strings and doubles the byte
// count when utf16 is set. An empty expected means that the run must report no mark.
struct EndMarkCase {
    const char* name;
    std::string input;
    bool utf16;
    std::optional<EndOfInputMark> expected;
    std::string output;
};

class LineFilterEndMark : public ::testing::TestWithParam<EndMarkCase> {};

// A Ctrl-Z where a line begins still ends the input, and the run tells where and how much it left unread,
// in both encodings and whatever the read size; a Ctrl-Z as the file's last byte, as DOS ends a file, is no
// news.
TEST_P(LineFilterEndMark, EndsTheInputAndSaysWhatWasLeft) {
    const EndMarkCase& c = GetParam();
    std::string input = c.input;
    std::string expected = c.output;
    if (c.utf16) {
        // Puts the little-endian byte order mark first and a zero byte after each character, which
        // is right for the ASCII text used here. The expected output is widened in the same way,
        // because the run writes the encoding of its input, mark included.
        auto widened = [](const std::string& bytes) {
            std::string wide = "\xFF\xFE";
            for (char b : bytes) {
                wide += b;
                wide += '\0';
            }
            return wide;
        };
        input = widened(input);
        expected = widened(expected);
    }
    // Pieces of 1 and 3 bytes cut two-byte units in half, so the reader has to join them before it
    // can recognize a Ctrl-Z or a break.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
        auto sink = std::make_shared<std::string>();
        LineReader reader(std::make_unique<test::MemoryInputFile>(input, chunk), 4);
        LineWriter writer(std::make_unique<test::MemoryOutputFile>(sink), 8);
        ScriptedClock clock({0, 0});
        RunObserver observer;
        RunResult result = RunLineFilter(FilterMode::SingleLine, "1 SEX M", reader, writer, clock, observer);
        std::optional<EndOfInputMark> mark = c.expected;
        if (mark && c.utf16) {
            // The count is in bytes of the file, and each character left unread takes two of them
            // here. The other parts of the mark do not depend on the encoding.
            mark->bytesNotRead *= 2;
        }
        EXPECT_EQ(result.endMark, mark) << chunk;
        EXPECT_EQ(*sink, expected) << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineFilterEndMark,
                         ::testing::Values(EndMarkCase{"mid_file",
                                                       "0 HEAD\n1 SEX M\n\x1A"
                                                       "1 NAME x\n0 TRLR\n",
                                                       false, EndOfInputMark{3, 16, true}, "0 HEAD\r\n"},
                                           EndMarkCase{"mid_file_utf16",
                                                       "0 HEAD\n1 SEX M\n\x1A"
                                                       "1 NAME x\n0 TRLR\n",
                                                       true, EndOfInputMark{3, 16, true}, "0 HEAD\r\n"},
                                           EndMarkCase{"last_byte", "0 HEAD\n0 TRLR\n\x1A", false,
                                                       std::nullopt, "0 HEAD\r\n0 TRLR\r\n"},
                                           EndMarkCase{"last_unit_utf16", "0 HEAD\n0 TRLR\n\x1A", true,
                                                       std::nullopt, "0 HEAD\r\n0 TRLR\r\n"},
                                           EndMarkCase{"at_the_start",
                                                       "\x1A"
                                                       "0 HEAD\n",
                                                       false, EndOfInputMark{1, 7, true}, ""},
                                           EndMarkCase{"only_blank_lines_after", "0 HEAD\n0 TRLR\n\x1A\r\n \t\r\n\x1A", false,
                                                       EndOfInputMark{3, 7, false}, "0 HEAD\r\n0 TRLR\r\n"},
                                           EndMarkCase{"only_blank_lines_after_utf16", "0 HEAD\n0 TRLR\n\x1A\r\n \t\r\n\x1A", true,
                                                       EndOfInputMark{3, 7, false}, "0 HEAD\r\n0 TRLR\r\n"},
                                           EndMarkCase{"inside_a_line_is_text", "0 HEAD\x1A\n", false,
                                                       std::nullopt, "0 HEAD\x1A\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that another program makes longer or shorter while it is read ends the run with an error that says
// so: the lines read are no consistent whole.
TEST(LineFilterFaults, InputChangingWhileReadIsAnError) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows lets no other program write an input file while it is open";
#endif
    for (bool grow : {true, false}) {
        test::TempDir dir;
        std::string lines;
        for (int i = 0; i < 1000; ++i) {
            lines += "1 NOTE regel\n";
        }
        test::WriteFile(dir.File("in.ged"), lines);
        auto file = OpenInputFile(dir.File("in.ged"));
        char buffer[100];
        // The first read comes before the change of size, so the file is open and partly read when
        // it changes.
        ASSERT_EQ(file->Read(buffer, sizeof buffer), sizeof buffer);
        // The file has 1000 lines of 13 bytes, 13000 in all. It grows to 13010, or shrinks to 50,
        // which lies before the 100 bytes already read. In that second case the next read finds
        // nothing more, which would look like a normal end if the size were not checked.
        std::filesystem::resize_file(dir.Path() / "in.ged", grow ? lines.size() + 10 : 50);
        try {
            while (file->Read(buffer, sizeof buffer) > 0) {
            }
            // Reached only when Read came to a normal end by returning 0, so the change went
            // unnoticed.
            FAIL() << "no error when the file " << (grow ? "grew" : "shrank");
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), InputChangedWhileRead());
            // The Dutch wording is checked as well as the code, because this is the text a user
            // gets to see. It must be changed here when the message changes.
            EXPECT_NE(std::string(error.what()).find("veranderde terwijl het gelezen werd"),
                      std::string::npos);
        }
        // Closing after the error must still work: an exception from here is not caught and would
        // fail the test.
        file->Close();
    }
}

struct LongLineCase {
    const char* name;
    FilterMode mode;
    std::string text;
    std::string input;   // LONG stands for a line longer than the reader holds at once
    std::string output;  // the same
};

class LineFilterLongLines : public ::testing::TestWithParam<std::tuple<LongLineCase, bool>> {};

// Lines longer than the reader holds are judged by their start and streamed through whole: memory stays
// bounded by the held size, whatever the longest line. In single-line mode such a line is always kept.
TEST_P(LineFilterLongLines, AreJudgedByTheirStartAndCopiedWhole) {
    const auto& [c, utf16] = GetParam();
    // 7 + 100 + 2 = 109 characters, well over the 32 bytes the reader below may hold, and twice as
    // many bytes in UTF-16. The two blanks at the end show that a streamed line keeps them, though
    // blanks at the ends do not count when lines are compared.
    const std::string longLine = "1 NOTE " + std::string(100, 'n') + "  ";
    auto withLongLines = [&](std::string text) {
        // Searches from the start again after each replacement. This ends only because longLine
        // does not itself contain "LONG".
        for (std::size_t at; (at = text.find("LONG")) != std::string::npos;) {
            text.replace(at, 4, longLine);
        }
        return text;
    };
    auto expand = [&](std::string text) {
        // Has to come before the widening: with zero bytes between the letters, "LONG" would no
        // longer be found.
        text = withLongLines(text);
        if (!utf16) {
            return text;
        }
        std::string wide = "\xFF\xFE";
        for (char b : text) {
            wide += b;
            wide += '\0';
        }
        return wide;
    };
    for (std::size_t chunk : {std::size_t{3}, std::size_t{4096}}) {
        auto sink = std::make_shared<std::string>();
        LineReader reader(std::make_unique<test::MemoryInputFile>(expand(c.input), chunk), 4, 32);
        LineWriter writer(std::make_unique<test::MemoryOutputFile>(sink), 16);
        ScriptedClock clock({0, 0});
        RunObserver observer;
        // The text to remove is expanded too, so in long_line_never_equal it is exactly the long
        // line, and that line must still be kept. It stays in 8 bits whatever the encoding of the
        // input.
        RunLineFilter(c.mode, withLongLines(c.text), reader, writer, clock, observer);
        EXPECT_EQ(*sink, expand(c.output)) << chunk;
    }
}

// In tree mode the start of a long line is enough to decide. "1 NOTE nnn..." opens a tree of "1
// NOTE", also as a last line without a break, and it ends a tree of "1 _UID". A long "2 CONT" line
// inside a tree goes as a short one would.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineFilterLongLines,
    ::testing::Combine(
        ::testing::Values(LongLineCase{"kept_line", FilterMode::SingleLine, "1 SEX M",
                                       "0 HEAD\nLONG\r\n1 SEX M\n0 TRLR", "0 HEAD\r\nLONG\r\n0 TRLR\r\n"},
                          LongLineCase{"long_line_never_equal", FilterMode::SingleLine, "LONG",
                                       "LONG\n0 TRLR\n", "LONG\r\n0 TRLR\r\n"},
                          LongLineCase{"tree_removes_long_lines", FilterMode::Tree, "1 NOTE",
                                       "0 HEAD\nLONG\nLONG\r2 CONT LONG\n1 SEX M\nLONG",
                                       "0 HEAD\r\n1 SEX M\r\n"},
                          LongLineCase{"tree_keeps_a_long_line_that_ends_it", FilterMode::Tree, "1 _UID",
                                       "1 _UID x\n2 X y\nLONG\n0 TRLR\n", "LONG\r\n0 TRLR\r\n"}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_utf16" : "");
    });

}  // namespace
}  // namespace wiedhaak
