// SPDX-License-Identifier: GPL-3.0-or-later
#include "Census.h"
#include "FileError.h"
#include "LineFilter.h"
#include "MemoryFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using test::MemoryInputFile;
using test::MemoryOutputFile;

// UTF-16 code units as bytes, with or without a byte-order mark.
std::string Encoded(std::u16string_view units, bool bigEndian, bool mark) {
    // The units are written as they are, without a check on surrogates. U+00E9 becomes 00 E9 in
    // big-endian order and E9 00 in little-endian order; the mark, if wanted, follows the same
    // order.
    std::string bytes;
    if (mark) {
        bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    }
    for (char16_t unit : units) {
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

struct Output {
    std::string bytes;
    RunCounters counters;
};

// Runs the filter in memory. chunk limits what the file gives per read, and the reader's and
// writer's own sizes of 5 and 8 are shorter than most lines, so lines, breaks and UTF-16 units get
// cut at the edges. An odd size ends in the middle of a unit.
Output Filtered(const std::string& input, FilterMode mode, std::vector<std::string> texts,
                std::size_t chunk) {
    // Shared with the output file, so the bytes can be read here after the writer has taken that
    // file over.
    auto sink = std::make_shared<std::string>();
    LineReader reader(std::make_unique<MemoryInputFile>(input, chunk), 5);
    LineWriter writer(std::make_unique<MemoryOutputFile>(sink), 8);
    test::StoppedClock clock;
    RunObserver observer;
    RunResult result = RunLineFilter(mode, texts, reader, writer, clock, observer);
    // The writer still exists when the bytes are copied, so the run itself must have passed on
    // everything by the time it returns; what a destructor wrote later would be missed.
    return {*sink, result.counters};
}

struct DetectCase {
    const char* name;
    // A std::string, because a start may hold NUL bytes. A plain literal ends at its first NUL, so
    // a case in which the NUL has to count gives the length as well.
    std::string start;
    DetectedEncoding expected;
    std::string firstLine;  // as the run reads it, for 8-bit text
};

class DetectEncoding : public ::testing::TestWithParam<DetectCase> {};

// DetectEncoding is called before ReadLine and must not use up what it looks at: the first line
// still comes whole, without the UTF-8 mark. Reads of one byte bring in a mark piece by piece, so
// a short read must not be taken for the end of the file.
TEST_P(DetectEncoding, KnowsTheEncodingByTheFirstBytes) {
    const DetectCase& c = GetParam();
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
        LineReader reader(std::make_unique<MemoryInputFile>(c.start, chunk), 2);
        EXPECT_EQ(reader.DetectEncoding(), c.expected) << c.name;
        // firstLine holds 8-bit text, so it is not compared for UTF-16.
        if (c.expected.encoding == TextEncoding::Bytes || c.expected.encoding == TextEncoding::Utf8WithMark) {
            EXPECT_EQ(reader.ReadLine(), c.firstLine) << c.name;
        }
    }
}

// Without a mark, a digit next to a NUL hints at UTF-16, and which of them comes first gives the
// byte order: "0", NUL, blank, NUL is little-endian. A letter with a NUL gives no such hint. Two
// of the three bytes of a UTF-8 mark are no mark and stay in the first line. Some literals are
// split because a digit right after \0 or \xFE would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectEncoding,
    ::testing::Values(
        DetectCase{"plain", "0 HEAD\n", {TextEncoding::Bytes, false}, "0 HEAD"},
        DetectCase{"empty", "", {TextEncoding::Bytes, false}, ""},
        DetectCase{"utf8_mark",
                   "\xEF\xBB\xBF"
                   "0 HEAD\n",
                   {TextEncoding::Utf8WithMark, true},
                   "0 HEAD"},
        DetectCase{"utf8_mark_only", "\xEF\xBB\xBF", {TextEncoding::Utf8WithMark, true}, ""},
        DetectCase{"half_a_mark", "\xEF\xBB", {TextEncoding::Bytes, false}, "\xEF\xBB"},
        DetectCase{"utf16le_mark",
                   "\xFF\xFE"
                   "0\0",
                   {TextEncoding::Utf16LE, true},
                   ""},
        DetectCase{"utf16be_mark",
                   "\xFE\xFF\0"
                   "0",
                   {TextEncoding::Utf16BE, true},
                   ""},
        DetectCase{"utf16le_digit_nul", std::string("0\0 \0", 4), {TextEncoding::Utf16LE, false}, ""},
        DetectCase{"utf16be_nul_digit",
                   std::string("\0"
                               "0\0 ",
                               4),
                   {TextEncoding::Utf16BE, false},
                   ""},
        DetectCase{
            "nul_after_letter", std::string("A\0", 2), {TextEncoding::Bytes, false}, std::string("A\0", 2)},
        // A digit and a NUL alone do not make a file UTF-16: its first line must read as UTF-16.
        DetectCase{"digit_nul_then_8_bit_text",
                   std::string("0\0HEAD\n", 7),
                   {TextEncoding::Bytes, false},
                   std::string("0\0HEAD", 6)},
        DetectCase{
            "digit_nul_only", std::string("1\0", 2), {TextEncoding::Bytes, false}, std::string("1\0", 2)},
        DetectCase{"nul_digit_then_8_bit_text",
                   std::string("\0"
                               "1x\n",
                               4),
                   {TextEncoding::Bytes, false},
                   std::string("\0"
                               "1x",
                               3)}),
    [](const auto& info) { return std::string(info.param.name); });

// An 8-bit file that starts with a digit and a NUL is copied as it is, with no UTF-16 break added.
TEST(Utf16Detection, EightBitFileStartingWithDigitAndNulStaysEightBit) {
    // The length of 15 stops at the "a", so the last line has no break and must still be counted.
    // The expected output is 8 bytes, a break of two bytes included; a UTF-16 break would take
    // four.
    Output out = Filtered(std::string("0\0HEAD\n1 NOTE a\n", 15), FilterMode::Tree, {"1 NOTE"}, 3);
    EXPECT_EQ(out.bytes, std::string("0\0HEAD\r\n", 8));
    EXPECT_EQ(out.counters, (RunCounters{2, 1}));
}

struct EncodedCase {
    const char* name;
    bool bigEndian;
    bool mark;
    FilterMode mode;
    // Written in UTF-8 also when the file is UTF-16, as the case with text outside ASCII shows.
    std::vector<std::string> texts;
    // Code units without a byte order; Encoded gives them the order and the mark the case asks
    // for, here and for the output.
    std::u16string input;
    std::u16string output;
    // Lines read, then lines kept.
    RunCounters counters;
};

class Utf16Runs : public ::testing::TestWithParam<std::tuple<EncodedCase, std::size_t>> {};

// UTF-16 runs as 8-bit ones do, on code units; the output keeps the byte order and the mark.
TEST_P(Utf16Runs, FilterCodeUnitsAsBytesAreFiltered) {
    const auto& [c, chunk] = GetParam();
    Output out = Filtered(Encoded(c.input, c.bigEndian, c.mark), c.mode, c.texts, chunk);
    EXPECT_EQ(out.bytes, Encoded(c.output, c.bigEndian, c.mark)) << c.name;
    EXPECT_EQ(out.counters, c.counters) << c.name;
}

// Some cases traced. "1 SEX M" takes "  1 sex m " but not "1 SEX MALE", and the two blank lines go
// as well: 6 read, 3 kept. Capitals are ignored within ASCII only, so the line with U+00E9 goes
// and the one with U+00C9 stays. Ctrl-Z ends the file, so "0 REST" is not counted. "_apid" without
// a level matches at level 3 and takes "4 X" with it. U+0100 and U+3000 have a zero low byte and
// must not be trimmed as blanks.
const EncodedCase kUtf16Cases[] = {
    {"seven_lines_le_mark",
     false,
     true,
     FilterMode::Tree,
     {"1 note"},
     u"0 HEAD\n1 NOTE a\n2 CONT b\n1 NOTE c\n2 CONC d\n1 CHAR ANSEL\n0 TRLR\n",
     u"0 HEAD\r\n1 CHAR ANSEL\r\n0 TRLR\r\n",
     {7, 3}},
    {"single_line_be_no_mark",
     true,
     false,
     FilterMode::SingleLine,
     {"1 SEX M"},
     u"0 HEAD\r\n  1 sex m \r\n1 SEX MALE\r\n\r\n   \r\n0 TRLR",
     u"0 HEAD\r\n1 SEX MALE\r\n0 TRLR\r\n",
     {6, 3}},
    {"text_outside_ascii",
     false,
     true,
     FilterMode::SingleLine,
     {"1 NAME Ren\xC3\xA9"
      "e \xE6\x97\xA5"},
     u"1 NAME REN\u00E9E \u65E5\n1 NAME REN\u00C9E \u65E5\n",
     u"1 NAME REN\u00C9E \u65E5\r\n",
     {2, 1}},
    {"lone_cr_and_ctrl_z",
     false,
     false,
     FilterMode::Tree,
     {"1 NOTE"},
     u"0 HEAD\r1 NOTE x\r2 CONT y\r0 TRLR\r\u001A0 REST\r",
     u"0 HEAD\r\n0 TRLR\r\n",
     {4, 2}},
    {"everything_removed", true, true, FilterMode::Tree, {""}, u"0 HEAD\n0 TRLR\n", u"", {2, 0}},
    {"subtrees_at_any_level_be",
     true,
     true,
     FilterMode::Subtree,
     {"_apid", "0 sour"},
     u"0 @I1@ INDI\n1 SOUR @S1@\n2 PAGE 1\n3 _APID 1\n4 X\n2 DATA\n0 @S1@ SOUR\n1 TITL \u65E5\n12 Y\n0 "
     u"TRLR\n",
     u"0 @I1@ INDI\r\n1 SOUR @S1@\r\n2 PAGE 1\r\n2 DATA\r\n0 TRLR\r\n",
     {10, 5}},
    {"high_units_are_no_blanks",
     false,
     true,
     FilterMode::SingleLine,
     {"x"},
     u"x\u0100\n\u3000x\n",
     u"x\u0100\r\n\u3000x\r\n",
     {2, 2}},
};

// Sizes 1, 3 and 7 cut code units in half between reads, at other places each time; 4096 gives
// each of these files in one piece. The size is added to the name, as in
// "seven_lines_le_mark_read3".
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16Runs, ::testing::Combine(::testing::ValuesIn(kUtf16Cases), ::testing::Values(1, 3, 7, 4096)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_read" + std::to_string(std::get<1>(info.param));
    });

// A UTF-16 file with an odd number of bytes ends in half a character: a read error that says at which byte,
// never a line made of it; in either byte order, with or without a mark, whatever the read size, and in the
// census too.
TEST(Utf16OddLength, IsAReadErrorAtItsLastByte) {
    struct Case {
        const char* name;
        std::string bytes;
        // Counted from 0 and with the mark included: the last of 11 bytes is byte 10.
        std::uint64_t lastByte;
    };
    // Each has an odd length with an "X" as the spare byte. In the first three a whole line stands
    // before it, so the error must come even though there was something good to read; in the last
    // the spare byte is all there is after the mark.
    const Case cases[] = {
        {"little_endian_with_mark", std::string("\xFF\xFE" "0\0 \0H\0\n\0X", 11), 10},
        {"big_endian_with_mark", std::string("\xFE\xFF\0" "0\0 \0H\0\n" "X", 11), 10},
        {"little_endian_without_mark", std::string("0\0 \0H\0\n\0X", 9), 8},
        {"only_the_odd_byte_after_the_mark", std::string("\xFF\xFE" "X", 3), 2},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
            // Reaching ADD_FAILURE means that nothing was thrown. An exception of another type is
            // not caught here, and googletest reports it as a failure.
            try {
                Filtered(c.bytes, FilterMode::SingleLine, {"1 X"}, chunk);
                ADD_FAILURE() << c.name << ": no error, read size " << chunk;
            } catch (const FileError& error) {
                EXPECT_EQ(error.code(), OddUtf16Length()) << c.name;
                // The colon is part of the text looked for, so "byte 2:" does not match a message
                // about byte 20.
                EXPECT_NE(std::string(error.what()).find("bij byte " + std::to_string(c.lastByte) + ":"),
                          std::string::npos)
                    << c.name << ": " << error.what();
            }
        }
        // A new reader, since Filtered keeps its own. The census reads the file by its own route,
        // so it is checked apart from the filter.
        LineReader reader(std::make_unique<MemoryInputFile>(c.bytes, 2), 5);
        EXPECT_THROW(TakeCensus(reader), FileError) << c.name;
    }
}

TEST(Utf8Mark, IsNoPartOfTheFirstLineAndStartsTheOutputWhateverGoes) {
    const std::string input =
        "\xEF\xBB\xBF"
        "0 HEAD\n1 NOTE x\n0 TRLR\n";
    // "0 HEAD" matches although the mark stands before it in the file, and the mark stays when
    // that first line goes.
    EXPECT_EQ(Filtered(input, FilterMode::Tree, {"0 HEAD"}, 4096).bytes,
              "\xEF\xBB\xBF"
              "1 NOTE x\r\n0 TRLR\r\n");
    EXPECT_EQ(Filtered(input, FilterMode::Tree, {""}, 4096).bytes, "\xEF\xBB\xBF");
    // Reads of two bytes cut the three-byte mark, and the text in small letters must still find
    // the first line.
    EXPECT_EQ(Filtered(input, FilterMode::SingleLine, {"0 head"}, 2).bytes,
              "\xEF\xBB\xBF"
              "1 NOTE x\r\n0 TRLR\r\n");
}

struct SeveralCase {
    const char* name;
    FilterMode mode;
    // A line goes when one of these matches it; they need not all match.
    std::vector<std::string> texts;
    std::string input;
    std::string output;
};

class SeveralTexts : public ::testing::TestWithParam<SeveralCase> {};

TEST_P(SeveralTexts, LineGoesWhenAnyTextWouldTakeIt) {
    const SeveralCase& c = GetParam();
    EXPECT_EQ(Filtered(c.input, c.mode, c.texts, 4096).bytes, c.output) << c.name;
}

// In the second case the tree of "1 NOTE" ends where that of "1 _UID" begins, and no line between
// them slips through. In the third, "2 DATE" in Tree mode also takes the "2 PLAC X" after it,
// though that stands at the same level, so only "1 BIRT" and the trailer are left.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeveralTexts,
    ::testing::Values(SeveralCase{"lines_of_either_sex",
                                  FilterMode::SingleLine,
                                  {"1 SEX M", "1 sex f"},
                                  "0 @I1@ INDI\n1 SEX M\n1 SEX F\n1 SEX U\n",
                                  "0 @I1@ INDI\r\n1 SEX U\r\n"},
                      SeveralCase{"trees_of_two_tags_in_a_row_are_one",
                                  FilterMode::Tree,
                                  {"1 NOTE", "1 _UID"},
                                  "0 @I1@ INDI\n1 NOTE a\n2 CONT b\n1 _UID 12\n1 NAME x\n1 _UID 34\n0 TRLR\n",
                                  "0 @I1@ INDI\r\n1 NAME x\r\n0 TRLR\r\n"},
                      SeveralCase{"a_deeper_tag_beside_a_level_one_tag",
                                  FilterMode::Tree,
                                  {"2 DATE", "1 CHAN"},
                                  "1 BIRT\n2 DATE 1900\n2 PLAC X\n1 CHAN\n2 DATE 2019\n0 TRLR\n",
                                  "1 BIRT\r\n0 TRLR\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The census of the bytes, read 4 bytes at a time unless told otherwise (the file giving one less each
// time): most lines then stand across reads.
Census CensusOf(const std::string& bytes, std::size_t readSize = 4) {
    // The file gives one byte less than the reader asks for, so each read comes up short. readSize
    // must be at least 2, or the file would give nothing.
    LineReader reader(std::make_unique<MemoryInputFile>(bytes, readSize - 1), readSize);
    return TakeCensus(reader);
}

// Read a few bytes at a time, and whole in the reader's buffer, where its lines are walked.
TEST(TakeCensus, CountsLinesByLevelAndTagWithTheFilesShape) {
    for (std::size_t readSize : {std::size_t{4}, std::size_t{4096}}) {
        SCOPED_TRACE(testing::Message() << "reads of " << readSize);
        // Twelve lines with eleven breaks: 3 CR LF, 7 LF and 1 CR, as the last line has none. The
        // CR before "1 NAME Klaas" must not be counted as half of a CR LF.
        Census census = CensusOf(
            "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\n1 NAME Jan\n1  NAME  Piet\n1 _UID 1\n0 @I2@ INDI\r1 NAME "
            "Klaas\r\n"
            "\n10 DEEP\n2 DATE 1900\n0 TRLR",
            readSize);
        EXPECT_EQ(census.encoding, (DetectedEncoding{TextEncoding::Bytes, false}));
        EXPECT_EQ(census.lines, 12u);
        EXPECT_EQ(census.crLfBreaks, 3u);
        EXPECT_EQ(census.lfBreaks, 7u);
        EXPECT_EQ(census.crBreaks, 1u);
        EXPECT_EQ(census.declaredCharset, "UTF-8");
        // Levels go by number, so "10" comes after "2"; within a level the most frequent tag is
        // first, and equal counts go by tag. Both individuals fall under one "@..@", whatever
        // their cross-reference. The counts add up to 11, because the blank line is a line without
        // an entry.
        const std::vector<CensusEntry> expected = {
            {"0", "@..@ INDI", 2}, {"0", "HEAD", 1}, {"0", "TRLR", 1}, {"1", "NAME", 3},
            {"1", "CHAR", 1},      {"1", "_UID", 1}, {"2", "DATE", 1}, {"10", "DEEP", 1},
        };
        EXPECT_EQ(census.entries, expected);
    }
}

TEST(TakeCensus, ReadsUtf16AsText) {
    // Written big-endian with a mark and read four bytes at a time, so the letters outside ASCII
    // pass through cut reads as well.
    Census census = CensusOf(Encoded(u"0 HEAD\n1 CHAR UNICODE\n1 NAME J\u00E9r\u00F4me\n", true, true));
    EXPECT_EQ(census.encoding, (DetectedEncoding{TextEncoding::Utf16BE, true}));
    EXPECT_EQ(census.lines, 3u);
    EXPECT_EQ(census.declaredCharset, "UNICODE");
    EXPECT_EQ(census.entries.size(), 3u);
}

// Keys of every length up to past the short ones kept by their words: those that differ in a single byte,
// wherever it stands, count apart.
TEST(TakeCensus, KeysThatDifferInOneByteCountApart) {
    std::map<std::string, std::uint64_t> expected;
    std::string file;
    std::uint64_t lines = 1;
    // A size gives one tag per place for the "B" and one without it: size 2 gives "BA", "AB" and
    // "AA". Up to size 20 that makes 230 tags, which must fit within kCensusMaxKeys, since lines
    // past that limit would be missing from the entries.
    for (std::size_t size = 1; size <= 20; ++size) {
        const std::string base(size, 'A');
        for (std::size_t at = 0; at <= size; ++at) {
            std::string tag = base;
            if (at < size) {
                tag[at] = 'B';
            }
            expected[tag] = lines;
            for (std::uint64_t i = 0; i < lines; ++i) {
                file += "1 " + tag + "\n";
            }
            // Runs from 1 to 7 and starts again, so tags made one after the other have different
            // counts, and two that were mixed up would show.
            lines = lines % 7 + 1;
        }
    }
    const Census census = CensusOf(file);
    std::map<std::string, std::uint64_t> counted;
    for (const CensusEntry& entry : census.entries) {
        EXPECT_EQ(entry.level, "1");
        counted[entry.tag] += entry.lines;
    }
    EXPECT_EQ(counted, expected);
}

// Lines of every shape count by their level and tag, whatever stands between them and however long they
// are: short lines and lines of 16 bytes and more are read apart.
TEST(TakeCensus, CountsEveryShapeOfLineByLevelAndTag) {
    struct ShapeCase {
        const char* line;
        CensusEntry entry;
    };
    // Several lines lie around the border of 16 bytes: "1 ABCDEFGHIJKLMN" is 16 long and "1
    // ABCDEFGHIJKLM x" is 17, and the levels of 15 and 14 digits put the blank at byte 16 and byte
    // 15. A tab parts words as a blank does. A line of a single word has that word as its level,
    // digits or not, and an empty tag.
    const ShapeCase cases[] = {
        {"1 NAME Jan /Jansen/", {"1", "NAME", 1}},
        {"1 SEX M", {"1", "SEX", 1}},
        {"1  NAME  Piet Pietersen", {"1", "NAME", 1}},
        {"1\tNAME Klaas Klaassen", {"1", "NAME", 1}},
        {"1\tNAME", {"1", "NAME", 1}},
        {"0 @I12345@ INDI extra", {"0", "@..@ INDI", 1}},
        {"123456789012345 TAG x", {"123456789012345", "TAG", 1}},
        {"12345678901234 TAG x", {"12345678901234", "TAG", 1}},
        {"1 ABCDEFGHIJKLMNOPQRS value", {"1", "ABCDEFGHIJKLMNOPQRS", 1}},
        {"1 ABCDEFGHIJKLMN", {"1", "ABCDEFGHIJKLMN", 1}},
        {"1 ABCDEFGHIJKLM x", {"1", "ABCDEFGHIJKLM", 1}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", 1}},
        {"7", {"7", "", 1}},
    };
    for (const ShapeCase& c : cases) {
        const Census census = CensusOf(std::string(c.line) + "\r\n");
        EXPECT_EQ(census.entries, std::vector<CensusEntry>{c.entry}) << c.line;
    }
}

// The census counts the first kCensusMaxKeys distinct levels and tags one by one and the lines of all later
// ones together; a word longer than kCensusMaxWord counts by its start, and a line longer than the reader
// holds costs no more memory than that: its break is still counted.
TEST(TakeCensus, MemoryStaysBoundedByDistinctTagsAndLongLines) {
    std::string many;
    // Five distinct tags more than the census keeps apart; their five lines must turn up in
    // otherLines.
    for (std::size_t i = 0; i < kCensusMaxKeys + 5; ++i) {
        many += "1 T" + std::to_string(i) + "\n";
    }
    // Comes when the table is full. A tag that is already in it must still be counted there, which
    // makes its count 2 and puts it first.
    many += "1 T0\n";
    LineReader reader(std::make_unique<MemoryInputFile>(many), 4096);
    Census census = TakeCensus(reader);
    EXPECT_EQ(census.entries.size(), kCensusMaxKeys);
    EXPECT_EQ(census.otherLines, 5u);
    EXPECT_EQ(census.entries.front(), (CensusEntry{"1", "T0", 2}));

    const std::string longTag(1000, 'X');
    // The reader is limited to 256 here, while each of the two lines is over 1000 bytes long, so
    // neither is held whole.
    LineReader longLines(
        std::make_unique<MemoryInputFile>("0 " + longTag + "\r\n1 NOTE " + longTag + "\r\n", 7), 4, 256);
    Census shape = TakeCensus(longLines);
    EXPECT_EQ(shape.lines, 2u);
    EXPECT_EQ(shape.crLfBreaks, 2u);
    // The long word is cut when it is the tag; in the second line it is the value and leaves no
    // trace in the entry.
    EXPECT_EQ(shape.entries,
              (std::vector<CensusEntry>{{"0", longTag.substr(0, kCensusMaxWord), 1}, {"1", "NOTE", 1}}));
}

}  // namespace
}  // namespace wiedhaak
