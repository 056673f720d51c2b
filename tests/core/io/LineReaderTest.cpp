// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileError.h"
#include "LineReader.h"
#include "MemoryFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

namespace wiedhaak {
namespace {

using test::MemoryInputFile;

// Reads the bytes to the end with two separate limits: readSize is what the reader works with,
// chunk the most the file hands out at a time. AtEnd is asked before each line because ReadLine at
// the end gives an empty line, which could not be told from a blank one in the file. Each line is
// copied into a string of its own before the next is read.
std::vector<std::string> ReadAll(const std::string& bytes, std::size_t readSize, std::size_t chunk) {
    LineReader reader(std::make_unique<MemoryInputFile>(bytes, chunk), readSize);
    std::vector<std::string> lines;
    while (!reader.AtEnd()) {
        lines.emplace_back(reader.ReadLine());
    }
    return lines;
}

// The lines are expected without their breaks, and a Ctrl-Z that ends the input appears in none of
// them.
struct LinesCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Every case runs through every read size, so that a line, a CR LF or a Ctrl-Z split across two reads shows.
class LineReaderTest : public ::testing::TestWithParam<std::tuple<LinesCase, std::size_t>> {};

// The first reading varies the size the reader asks for; the second asks for 4096 and lets the
// file give only readSize bytes at a time. Both must give the same lines.
TEST_P(LineReaderTest, SplitsLinesAtEveryKindOfBreak) {
    const auto& [c, readSize] = GetParam();
    EXPECT_EQ(ReadAll(c.bytes, readSize, SIZE_MAX), c.lines) << c.name;
    // The file may also hand out less than asked.
    EXPECT_EQ(ReadAll(c.bytes, 4096, readSize), c.lines) << c.name;
}

// Some literals are split after \x1A because a hex escape takes every hex digit that follows, so a
// "b" or "a" right behind it would become part of the number. The case with a nul passes its
// lengths, 6 and 5, since a string built from a bare literal stops at the first nul. In "\n\r\n\r"
// the breaks are LF, CR LF and CR, which makes three empty lines and not four.
const LinesCase kLineCases[] = {
    {"empty file", "", {}},
    {"lf", "0 HEAD\n1 CHAR ANSEL\n0 TRLR\n", {"0 HEAD", "1 CHAR ANSEL", "0 TRLR"}},
    {"cr lf", "0 HEAD\r\n1 CHAR ANSEL\r\n", {"0 HEAD", "1 CHAR ANSEL"}},
    {"lone cr ends a line", "0 HEAD\r1 NOTE a\r0 TRLR\r", {"0 HEAD", "1 NOTE a", "0 TRLR"}},
    {"lf cr gives an empty line", "a\n\rb\n\r", {"a", "", "b", ""}},
    {"mixed breaks", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
    {"last line without break", "0 HEAD\n0 TRLR", {"0 HEAD", "0 TRLR"}},
    {"last line ends in cr", "x\r", {"x"}},
    {"only breaks", "\n\r\n\r", {"", "", ""}},
    {"blank lines keep their blanks", "  \n\t x \r\n", {"  ", "\t x "}},
    {"ctrl-z at a line start ends the input",
     "a\n\x1A"
     "b\nc\n",
     {"a"}},
    {"ctrl-z after a lone cr", "a\r\x1A\n", {"a"}},
    {"ctrl-z at the very start",
     "\x1A"
     "a\n",
     {}},
    {"ctrl-z inside a line is kept",
     "a\x1A"
     "b\nc",
     {"a\x1A"
      "b",
      "c"}},
    {"nul and high bytes are plain bytes",
     std::string("a\0b\xE9\xFF\n", 6) + "z",
     {std::string("a\0b\xE9\xFF", 5), "z"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineReaderTest,
                         ::testing::Combine(::testing::ValuesIn(kLineCases),
                                            ::testing::Values(1, 2, 3, 7, 4096)),
                         [](const auto& info) {
                             // The read size is part of the name because each case runs five times
                             // and GoogleTest wants every name in a suite to be unique.
                             return test::CaseName(std::get<0>(info.param).name) + "_read" +
                                    std::to_string(std::get<1>(info.param));
                         });

// No held size is passed here, so the line must come from one ReadLine call, although with a read
// size of 7 it is spread over more than 140,000 reads.
TEST(LineReader, LongLineGrowsTheBufferAndComesBackWhole) {
    std::string longLine(1'000'000, 'x');
    for (std::size_t readSize : {std::size_t{7}, std::size_t{4096}}) {
        std::vector<std::string> lines = ReadAll("a\n" + longLine + "\r\nb", readSize, SIZE_MAX);
        // An assertion, since the indexes below would run past the end if lines were missing.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], longLine);
        EXPECT_EQ(lines[2], "b");
    }
}

// A line longer than the held size comes as its first part and then in pieces: put together, every line is
// whole, with its break, for every break style, read size and chunk; lines that are passed over without
// reading their pieces leave the next line whole too.
TEST(LineReader, LineLongerThanHeldComesInPieces) {
    // 63 bytes in all, well over the held size of 16 used below, so every copy of this line is
    // cut.
    const std::string longLine = "1 NOTE " + std::string(50, 'x') + " einde";
    const std::string input =
        "0 HEAD\n" + longLine + "\r\n" + longLine + "\r" + longLine + "\n1 SEX M\n" + longLine;
    const std::vector<std::string> expected{"0 HEAD", longLine, longLine, longLine, "1 SEX M", longLine};
    const std::vector<LineBreak> breaks{LineBreak::Lf, LineBreak::CrLf, LineBreak::Cr,
                                        LineBreak::Lf, LineBreak::Lf,   LineBreak::None};
    for (std::size_t readSize : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{16}}) {
        for (std::size_t chunk : {std::size_t{1}, std::size_t{5}, SIZE_MAX}) {
            LineReader reader(std::make_unique<MemoryInputFile>(input, chunk), readSize, 16);
            std::vector<std::string> lines;
            std::vector<LineBreak> seen;
            while (!reader.AtEnd()) {
                std::string line(reader.ReadLine());
                EXPECT_LE(line.size(), std::max<std::size_t>(readSize, 16));
                // A line that was not cut skips the loop; for a cut one, NextPieceOfCutLine
                // returning false marks the end of the line.
                for (std::string_view piece; reader.LineWasCut() && reader.NextPieceOfCutLine(piece);) {
                    line += piece;
                }
                lines.push_back(line);
                // Asked only after the last piece, because the break stands behind the whole line
                // and not behind its first part.
                seen.push_back(reader.LastBreak());
            }
            EXPECT_EQ(lines, expected) << readSize << " " << chunk;
            EXPECT_EQ(seen, breaks) << readSize << " " << chunk;

            // Never asks for a piece, so each ReadLine has to get past the rest of a cut line by
            // itself; otherwise a start such as "xxxxxx" would turn up in the list.
            LineReader skipping(std::make_unique<MemoryInputFile>(input, chunk), readSize, 16);
            std::vector<std::string> starts;
            while (!skipping.AtEnd()) {
                starts.emplace_back(skipping.ReadLine().substr(0, 6));
            }
            EXPECT_EQ(starts,
                      (std::vector<std::string>{"0 HEAD", "1 NOTE", "1 NOTE", "1 NOTE", "1 SEX ", "1 NOTE"}));
        }
    }
}

// The input is four bytes and so is the read size, so the "b" behind the Ctrl-Z can arrive in the
// same read as the mark. It must still not come out as a line.
TEST(LineReader, ReadAtTheEndGivesEmptyLineAndStaysAtEnd) {
    LineReader reader(std::make_unique<MemoryInputFile>("a\n\x1A"
                                                        "b"),
                      4);
    EXPECT_EQ(reader.ReadLine(), "a");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(LineReader, ReadErrorCarriesFileNameAndOperation) {
    auto file = std::make_unique<MemoryInputFile>("0 HEAD\n0 TRLR\n", SIZE_MAX, "stamboom.ged");
    // The first line with its LF is exactly seven bytes, so it comes back whole and only the
    // second runs into the failure.
    file->failAfter = 7;
    LineReader reader(std::move(file), 4);
    EXPECT_EQ(reader.ReadLine(), "0 HEAD");
    try {
        reader.ReadLine();
        FAIL() << "a failing read must throw";
    } catch (const FileError& error) {
        EXPECT_EQ(error.FileName(), "stamboom.ged");
        EXPECT_EQ(error.Operation(), FileOperation::Read);
        EXPECT_EQ(error.code(), std::errc::io_error);
    }
}

TEST(LineReader, ClosedReaderFailsEveryOperation) {
    bool closed = false;
    auto file = std::make_unique<MemoryInputFile>("a\n");
    // The flag lives outside the file because the reader takes ownership of it, and it is declared
    // first so that it outlives both.
    file->closed = &closed;
    LineReader reader(std::move(file));
    reader.Close();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_THROW(reader.AtEnd(), FileError);
    EXPECT_THROW(reader.ReadLine(), FileError);
    // Closing twice is an error too, not a call without effect.
    EXPECT_THROW(reader.Close(), FileError);
}

}  // namespace
}  // namespace wiedhaak
