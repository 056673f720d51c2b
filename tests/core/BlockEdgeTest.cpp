// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineFilter.h"
#include "MemoryFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace wiedhaak {
namespace {

using test::MemoryInputFile;
using test::MemoryOutputFile;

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

std::string Encoded(const std::string& text, bool utf16) {
    if (!utf16) {
        return text;
    }
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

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
    auto sink = std::make_shared<std::string>();
    // The reader asks for at most readSize bytes, and the file gives them in pieces of readSize too.
    LineReader input(std::make_unique<MemoryInputFile>(Encoded(text, utf16), readSize),
                     std::max<std::size_t>(readSize, 2));
    LineWriter output(std::make_unique<MemoryOutputFile>(sink), 64);
    test::StoppedClock clock;
    RunObserver observer;
    RunResult result = RunLineFilter(mode.mode, mode.texts, input, output, clock, observer);
    EXPECT_EQ(*sink, Encoded(expected, utf16));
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

}  // namespace
}  // namespace wiedhaak
