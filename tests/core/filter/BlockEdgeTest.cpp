// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineFilter.h"
#include "MemoryFiles.h"
#include "RemovedList.h"
#include "WrittenFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace wiedhaak {
namespace {

using test::Encoded;
using test::Encoding;
using test::MemoryInputFile;
using test::MemoryOutputFile;
using test::RemovedList;

// Lines of many lengths, so that with every read size some breaks fall on the edge of a read, a CR LF is
// split between two reads, and a line spans several reads.
const std::vector<std::string> kLines = {
    "0 HEAD",
    "1 NOTE a",
    "2 CONT bb",
    "2 CONC " + std::string(300, 'c'),
    "1 NAME Jan /Jansen/",
    "",
    "1 SEX M",
    "  1 sex m ",
    "1 _UID 0123456789ABCDEF",
    "2 _X y",
    "1 CHAR ANSEL",
    "0 TRLR",
};

struct ModeCase {
    const char* name;
    FilterMode mode;
    std::vector<std::string> texts;
    std::vector<std::size_t> kept;  // indexes into kLines
};

const ModeCase kModes[] = {
    {"line", FilterMode::SingleLine, {"1 SEX M"}, {0, 1, 2, 3, 4, 8, 9, 10, 11}},
    {"tree", FilterMode::Tree, {"1 NOTE"}, {0, 4, 6, 7, 8, 9, 10, 11}},
    {"subtree", FilterMode::Subtree, {"_UID"}, {0, 1, 2, 3, 4, 6, 7, 10, 11}},
};

struct BreakStyle {
    const char* name;
    std::vector<const char*> breaks;  // used in turn, line after line
};

const BreakStyle kBreaks[] = {
    {"lf", {"\n"}},
    {"crlf", {"\r\n"}},
    {"cr", {"\r"}},
    // A lone CR is never followed by an empty line here: that CR and the LF would be one CR LF.
    {"mixed", {"\n", "\r\n", "\r", "\n", "\r\n"}},
};

class BlockEdges : public ::testing::TestWithParam<std::tuple<ModeCase, BreakStyle, bool, std::size_t>> {};

// The same lines come out, with the same counts, whatever the break style, the encoding and the size of the
// reads: breaks and CR LF pairs that fall on the edge of a read are read as any other.
TEST_P(BlockEdges, DoNotChangeWhatIsKept) {
    const auto& [mode, style, utf16, readSize] = GetParam();
    std::string text;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        text += kLines[i] + style.breaks[i % style.breaks.size()];
    }
    std::string expected;
    for (std::size_t index : mode.kept) {
        expected += kLines[index] + "\r\n";
    }
    const Encoding encoding = utf16 ? Encoding::Utf16LE : Encoding::EightBit;
    auto sink = std::make_shared<std::string>();
    // The reader asks for at most readSize bytes, and the file gives them in pieces of readSize too.
    LineReader input(std::make_unique<MemoryInputFile>(Encoded(text, encoding), readSize),
                     std::max<std::size_t>(readSize, 2));
    LineWriter output(std::make_unique<MemoryOutputFile>(sink), 64);
    test::StoppedClock clock;
    RunObserver observer;
    RunResult result = RunLineFilter(mode.mode, mode.texts, input, output, clock, observer);
    EXPECT_EQ(*sink, Encoded(expected, encoding));
    EXPECT_EQ(result.counters, (RunCounters{kLines.size(), mode.kept.size()}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockEdges,
    ::testing::Combine(::testing::ValuesIn(kModes), ::testing::ValuesIn(kBreaks), ::testing::Bool(),
                       ::testing::Values(1, 2, 3, 7, 4096, LineReader::kDefaultReadSize)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
               (std::get<2>(info.param) ? "_utf16" : "_8bit") + "_read" +
               std::to_string(std::get<3>(info.param));
    });

// A file with CR LF breaks, as Windows programs write them, comes out as it stands less the lines that go,
// whatever else is among its breaks and wherever its reads end. Each line is given with its break; "1 X"
// lines go (single-line mode).
struct CrLfCase {
    const char* name;
    std::vector<std::string> lines;  // each with its break, as in the file
    std::string output;              // in 8 bits
    std::vector<std::string> removed;  // as --removed lists them
    std::uint64_t linesRead;
};

const CrLfCase kCrLfCases[] = {
    {"crlf only", {"0 HEAD\r\n", "1 A\r\n", "2 B\r\n", "0 TRLR\r\n"}, "0 HEAD\r\n1 A\r\n2 B\r\n0 TRLR\r\n",
     {}, 4},
    {"removed lines in between",
     {"0 HEAD\r\n", "1 X\r\n", "1 A\r\n", "1 X\r\n", "1 X\r\n", "2 B\r\n", "1 X\r\n"},
     "0 HEAD\r\n1 A\r\n2 B\r\n",
     {"2\t1 X", "4\t1 X", "5\t1 X", "7\t1 X"}, 7},
    {"an lf line among them", {"0 HEAD\r\n", "1 A\n", "2 B\r\n", "1 X\n", "0 TRLR\r\n"},
     "0 HEAD\r\n1 A\r\n2 B\r\n0 TRLR\r\n", {"4\t1 X"}, 5},
    {"a lone cr among them", {"0 HEAD\r\n", "1 A\r", "2 B\r\n", "0 TRLR\r"},
     "0 HEAD\r\n1 A\r\n2 B\r\n0 TRLR\r\n", {}, 4},
    {"a cr that ends the file", {"0 HEAD\r\n", "1 X\r\n", "0 TRLR\r"}, "0 HEAD\r\n0 TRLR\r\n", {"2\t1 X"},
     3},
    {"no break after the last line", {"0 HEAD\r\n", "1 A\r\n", "0 TRLR"}, "0 HEAD\r\n1 A\r\n0 TRLR\r\n", {},
     3},
    {"empty lines among them", {"0 HEAD\r\n", "\r\n", "1 A\r\n", "\r\n", "0 TRLR\r\n"},
     "0 HEAD\r\n1 A\r\n0 TRLR\r\n", {"2\t", "4\t"}, 5},
    {"ctrl-z after kept lines", {"0 HEAD\r\n", "1 A\r\n", "\x1A" "1 B\r\n"}, "0 HEAD\r\n1 A\r\n", {}, 2},
    {"a line longer than is held",
     {"0 HEAD\r\n", "1 A\r\n", "1 NOTE " + std::string(200, 'n') + "\r\n", "2 B\r\n", "1 X\r\n",
      "0 TRLR\r\n"},
     "0 HEAD\r\n1 A\r\n1 NOTE " + std::string(200, 'n') + "\r\n2 B\r\n0 TRLR\r\n",
     {"5\t1 X"}, 6},
};

class CrLfFiles
    : public ::testing::TestWithParam<std::tuple<CrLfCase, Encoding, std::size_t, std::size_t>> {};

// The output is byte for byte the kept lines with CR LF, whether they fit in the writer's buffer or not,
// wherever a read ends, and with the removed lines told in between.
TEST_P(CrLfFiles, KeepTheirLinesByteForByte) {
    const auto& [c, encoding, readSize, writeBuffer] = GetParam();
    std::string text;
    for (const std::string& line : c.lines) {
        text += line;
    }
    auto sink = std::make_shared<std::string>();
    // Held: 128 bytes, less than the long line, which then goes by pieces.
    LineReader input(std::make_unique<MemoryInputFile>(Encoded(text, encoding), readSize), readSize, 128);
    LineWriter output(std::make_unique<MemoryOutputFile>(sink), writeBuffer);
    test::StoppedClock clock;
    RunObserver observer;
    RemovedList removed;
    RunResult result = RunLineFilter(FilterMode::SingleLine, std::vector<std::string>{"1 X"}, input, output,
                                     clock, observer, &removed);
    EXPECT_EQ(*sink, Encoded(c.output, encoding));
    EXPECT_EQ(removed.lines, c.removed);
    EXPECT_EQ(result.counters, (RunCounters{c.linesRead, c.linesRead - c.removed.size()}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrLfFiles,
    ::testing::Combine(::testing::ValuesIn(kCrLfCases),
                       ::testing::Values(Encoding::EightBit, Encoding::Utf16LE, Encoding::Utf16BE),
                       ::testing::Values(5, 64, 4096),
                       ::testing::Values(16, 64, LineWriter::kDefaultBufferSize)),
    [](const auto& info) {
        return test::CaseName(std::get<0>(info.param).name) + "_" + test::NameOf(std::get<1>(info.param)) +
               "_read" + std::to_string(std::get<2>(info.param)) + "_write" +
               std::to_string(std::get<3>(info.param));
    });

}  // namespace
}  // namespace wiedhaak
