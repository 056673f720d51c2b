// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineBreaks.h"
#include "LineIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

// A line as the index gives it: its text, and its break.
struct Line {
    std::string text;
    std::string lineBreak;
    std::uint64_t head;
    friend bool operator==(const Line&, const Line&) = default;
};

std::string PathName(IndexPath path) {
    return std::string(IndexPathName(path));
}

// Cuts the block back into lines by the offsets of the index: the text runs from Begin to End, the
// break from End to Next. For "a\r\nb\n" the first line has Begin 0, End 1 and Next 3. Each call
// also holds Whole() against LengthOfWholeLines, so every test that goes through here checks that
// length as well.
std::vector<Line> Indexed(const std::string& block, bool endOfFile, IndexPath path) {
    LineIndex index;
    IndexLines(block.data(), block.size(), endOfFile, index, path);
    std::vector<Line> lines;
    for (std::size_t i = 0; i < index.Lines(); ++i) {
        const std::uint32_t begin = index.Begin(i);
        lines.push_back({block.substr(begin, index.End(i) - begin),
                         block.substr(index.End(i), index.Next(i) - index.End(i)), index.Head(i)});
    }
    EXPECT_EQ(index.Whole(), LengthOfWholeLines(block.data(), block.size(), endOfFile)) << PathName(path);
    return lines;
}

// Packs the first eight bytes at most into one number, the first byte lowest: "0 H" gives
// 0x482030. Places past the end of a shorter text stay zero, so an empty line has head 0. The cast
// to unsigned char is needed because a negative char would be widened with ones and spoil the
// higher bytes.
std::uint64_t HeadOf(const std::string& text) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < text.size() && i < 8; ++i) {
        head |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    return head;
}

// The lines as the reading without an index walks them (ForEachLine over the whole lines).
std::vector<Line> Walked(const std::string& block, bool endOfFile) {
    // Only whole lines are walked, so a part without its break is left out and block[at] below is
    // always a break byte.
    const std::size_t whole = LengthOfWholeLines(block.data(), block.size(), endOfFile);
    std::vector<Line> lines;
    const char* const begin = block.data();
    ForEachLine(begin, begin + whole, whole, [&](const char* line, std::size_t size) {
        const std::size_t at = static_cast<std::size_t>(line - begin) + size;
        // The bound on at + 1 matters for a CR that is the last byte of the file: in "0 HEAD\r" at
        // is 6 and the size 7, so the break counts one byte.
        const std::size_t breakSize =
            block[at] == '\r' && at + 1 < block.size() && block[at + 1] == '\n' ? 2 : 1;
        lines.push_back(
            {std::string(line, size), block.substr(at, breakSize), HeadOf(std::string(line, size))});
        return true;
    });
    return lines;
}

TEST(LineIndex, EveryPathOfThisProcessorIsTried) {
    // The tests below loop over this list, so it must begin with the portable path and end with
    // the one that is picked as best.
    const std::vector<IndexPath> paths = IndexPaths();
    EXPECT_EQ(paths.front(), IndexPath::Portable);
    EXPECT_EQ(paths.back(), BestIndexPath());
#if defined(__x86_64__)
    EXPECT_GE(paths.size(), 2u) << "SSE2 is on every x86-64";
#endif
}

// The shapes at the edges of a block and of its chunks of 64 bytes, by every path, against the walk.
TEST(LineIndex, ShapesAtTheEdges) {
    // The lines are what both the index and the walk must give. endOfFile settles a CR that ends
    // the block: when false, an LF may still follow and the line waits; when true, the CR ends the
    // line.
    struct Case {
        const char* name;
        std::string block;
        bool endOfFile;
        std::vector<Line> lines;
    };
    // These lengths place the break against the chunks of 64. After a63 the CR is byte 63, the
    // last of the first chunk, and the LF opens the second; after a64 the LF itself is byte 64.
    // The line of 200 fills three chunks and has its break in the fourth.
    const std::string a63(63, 'a');
    const std::string a64(64, 'a');
    const std::string long200(200, 'x');
    const std::vector<Case> cases = {
        {"empty", "", true, {}},
        {"one_lf", "\n", false, {{"", "\n", 0}}},
        {"a_line_and_a_part", "0 HEAD\n1 CH", false, {{"0 HEAD", "\n", HeadOf("0 HEAD")}}},
        {"no_break_at_all", "0 HEAD", true, {}},
        {"cr_lf",
         "0 HEAD\r\n0 TRLR\r\n",
         false,
         {{"0 HEAD", "\r\n", HeadOf("0 HEAD")}, {"0 TRLR", "\r\n", HeadOf("0 TRLR")}}},
        {"cr_at_the_end_waits", "0 HEAD\r", false, {}},
        {"cr_at_the_end_of_the_file", "0 HEAD\r", true, {{"0 HEAD", "\r", HeadOf("0 HEAD")}}},
        {"cr_alone_between", "a\rb\r\n", false, {{"a", "\r", HeadOf("a")}, {"b", "\r\n", HeadOf("b")}}},
        {"lf_cr_is_two_breaks",
         "a\n\rb\n",
         false,
         {{"a", "\n", HeadOf("a")}, {"", "\r", 0}, {"b", "\n", HeadOf("b")}}},
        {"cr_cr_lf", "a\r\r\n", false, {{"a", "\r", HeadOf("a")}, {"", "\r\n", 0}}},
        {"cr_lf_across_chunks",
         a63 + "\r\nb\n",
         false,
         {{a63, "\r\n", HeadOf(a63)}, {"b", "\n", HeadOf("b")}}},
        {"lf_first_in_a_chunk", a64 + "\nb\n", false, {{a64, "\n", HeadOf(a64)}, {"b", "\n", HeadOf("b")}}},
        {"line_over_three_chunks", long200 + "\r\n", false, {{long200, "\r\n", HeadOf(long200)}}},
        {"cr_ends_a_chunk_and_the_block", a63 + "\r", false, {}},
        {"only_breaks",
         "\r\n\n\r\r\n",
         false,
         {{"", "\r\n", 0}, {"", "\n", 0}, {"", "\r", 0}, {"", "\r\n", 0}}},
        {"head_shorter_than_eight_at_the_end", "1 SEX M\n", false, {{"1 SEX M", "\n", HeadOf("1 SEX M")}}},
        {"head_of_a_longer_line", "2 DATE 1850\n", false, {{"2 DATE 1850", "\n", HeadOf("2 DATE 18")}}},
        {"bytes_above_127",
         "1 NAME J\xE9r\xF4me\n",
         false,
         {{"1 NAME J\xE9r\xF4me", "\n", HeadOf("1 NAME J")}}},
    };
    for (const IndexPath path : IndexPaths()) {
        // The walk is held to the same written lines, which is what lets the random test below use
        // it as its measure.
        for (const Case& c : cases) {
            EXPECT_EQ(Indexed(c.block, c.endOfFile, path), c.lines) << c.name << " " << PathName(path);
            EXPECT_EQ(Walked(c.block, c.endOfFile), c.lines) << c.name << " walked";
        }
    }
}

// Random blocks of few kinds of bytes, so that breaks of every kind meet at every place of a chunk: every
// path gives what the walk gives, also for a block that ends in the middle of a line or of a CR LF.
TEST(LineIndex, RandomBlocksAsTheWalk) {
    // A fixed seed gives the same blocks in each run, so a failing round can be run again.
    std::mt19937 random(20261218);
    const char kinds[] = {'a', '0', ' ', '\r', '\n', '@', '\xC3'};
    for (int round = 0; round < 2000; ++round) {
        // Sizes run from 0 to 599, so the empty block occurs as well as blocks of up to ten
        // chunks, mostly with a last chunk that is not full.
        std::string block(random() % 600, 'a');
        for (char& c : block) {
            c = kinds[random() % std::size(kinds)];
        }
        const bool endOfFile = random() % 2 == 0;
        const std::vector<Line> walked = Walked(block, endOfFile);
        for (const IndexPath path : IndexPaths()) {
            // ASSERT stops at the first block that differs, since one fault could otherwise print
            // thousands of blocks.
            ASSERT_EQ(Indexed(block, endOfFile, path), walked) << round << " " << PathName(path);
        }
    }
}

}  // namespace
}  // namespace wiedhaak
