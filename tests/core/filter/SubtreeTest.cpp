// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileStream.h"
#include "Fixtures.h"
#include "LineFilter.h"
#include "LineWords.h"
#include "MemoryFiles.h"
#include "RemovedList.h"
#include "TempDir.h"
#include "TextKey.h"
#include "TextOps.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using test::MemoryInputFile;
using test::MemoryOutputFile;
using test::RemovedList;

// Each removed entry is the line's number, counted from 1, then a tab and the line's text.
struct FilterRun {
    std::string output;
    RunResult result;
    std::vector<std::string> removed;
};

// The read size is also the size of the writer's buffer, so a run with 3 tests both sides with
// tiny pieces. The sink is read before the writer is destroyed, so the filter must have written
// out everything by then.
FilterRun Filtered(FilterMode mode, const std::vector<std::string>& texts, const std::string& input,
                   std::size_t readSize = 4096) {
    FilterRun run;
    auto sink = std::make_shared<std::string>();
    LineReader reader(std::make_unique<MemoryInputFile>(input), readSize);
    LineWriter writer(std::make_unique<MemoryOutputFile>(sink), readSize);
    test::StoppedClock clock;
    RunObserver observer;
    RemovedList removed;
    run.result = RunLineFilter(mode, texts, reader, writer, clock, observer, &removed);
    run.output = *sink;
    run.removed = removed.lines;
    return run;
}

// The name is free text with blanks in it. It goes through test::CaseName before it becomes part
// of a test's name.
struct SubtreeCase {
    const char* name;
    std::vector<std::string> tags;
    std::vector<const char*> input;
    std::vector<const char*> kept;
};

class SubtreeCases : public ::testing::TestWithParam<std::tuple<SubtreeCase, std::size_t>> {};

// The kept lines are written with CR LF; every other line is reported removed, with its number, and the
// counts add up.
TEST_P(SubtreeCases, RemoveTheMatchingLinesWithTheLinesBelowThem) {
    const auto& [c, readSize] = GetParam();
    std::string input;
    for (const char* line : c.input) {
        input.append(line).append("\n");
    }
    FilterRun run = Filtered(FilterMode::Subtree, c.tags, input, readSize);
    std::string expected;
    for (const char* line : c.kept) {
        expected.append(line).append("\r\n");
    }
    EXPECT_EQ(run.output, expected) << c.name;
    EXPECT_EQ(run.result.counters, (RunCounters{c.input.size(), c.kept.size()})) << c.name;
    // Every line is either written or reported, so empty lines that are dropped must appear in the
    // list as well.
    EXPECT_EQ(run.removed.size(), c.input.size() - c.kept.size()) << c.name;
    for (const std::string& removed : run.removed) {
        // The first tab ends the number. Later tabs belong to the line itself, as in "\t3 TIME
        // 12:00", and stay in the text that is compared.
        const std::size_t number = std::stoul(removed.substr(0, removed.find('\t')));
        // These checks must stop the test when they fail, since the number is used as an index
        // below and 0 would wrap around to a huge one.
        ASSERT_GE(number, 1u);
        ASSERT_LE(number, c.input.size());
        EXPECT_EQ(removed.substr(removed.find('\t') + 1), c.input[number - 1]) << c.name;
    }
}

// Levels are compared as numbers: below "12 _X" the line "120 C" is deeper and goes, while "12 D"
// ends the subtree and stays. Tags are compared whole, so "_uid" takes "2 _Uid d" but leaves "1
// _UIDX c". A line without a level, such as "broken continuation", goes when a subtree is open and
// stays when none is, except that an empty line goes in both places.
const SubtreeCase kSubtreeCases[] = {
    {"level 3 tag takes its own lines only",
     {"3 _APID"},
     {"0 @I1@ INDI", "1 SOUR @S1@", "2 PAGE p. 1", "3 _APID 1,7::2", "4 _X y", "2 DATA", "3 TEXT t",
      "2 NOTE n", "1 NAME Jan"},
     {"0 @I1@ INDI", "1 SOUR @S1@", "2 PAGE p. 1", "2 DATA", "3 TEXT t", "2 NOTE n", "1 NAME Jan"}},
    {"a tag alone matches at every level, whole and in any case",
     {"_uid"},
     {"0 HEAD", "1 _UID a", "2 X b", "1 _UIDX c", "2 _Uid d", "3 Y e", "0 @_UID@ _UID", "1 Z", "0 TRLR"},
     {"0 HEAD", "1 _UIDX c", "0 TRLR"}},
    {"level given matches that level only",
     {"2 _UID"},
     {"1 _UID a", "2 _UID b", "3 X", "2 Y", "12 _UID c"},
     {"1 _UID a", "2 Y", "12 _UID c"}},
    {"level 0 record with a cross-reference goes to the next record",
     {"0 SOUR"},
     {"0 @I1@ INDI", "1 SOUR @S1@", "0 @S1@ SOUR", "1 TITL Boek", "2 CONT verder", "0 @S2@ SOUR", "1 TITL B",
      "0 TRLR"},
     {"0 @I1@ INDI", "1 SOUR @S1@", "0 TRLR"}},
    {"levels of more than one digit",
     {"12 _X"},
     {"11 A", "12 _X a", "13 B", "120 C", "12 D", "1 E"},
     {"11 A", "12 D", "1 E"}},
    {"lines without a level belong to the subtree they stand in",
     {"2 NOTE"},
     {"1 BIRT", "2 NOTE a", "broken continuation", "", "   ", "3 CONT b", "2 DATE 1900", "loose text", "",
      "1 X"},
     {"1 BIRT", "2 DATE 1900", "loose text", "1 X"}},
    {"a match right after a subtree opens the next one",
     {"1 NOTE"},
     {"0 HEAD", "1 NOTE a", "2 CONT b", "1 NOTE c", "1 CHAR ANSEL", "0 TRLR"},
     {"0 HEAD", "1 CHAR ANSEL", "0 TRLR"}},
    {"a subtree to the end of the input", {"1 NOTE"}, {"0 HEAD", "1 NOTE a", "2 CONT b"}, {"0 HEAD"}},
    {"several tags at once",
     {"3 _APID", "_UID", "2 _PEDI"},
     {"0 @I1@ INDI", "1 _UID u", "1 FAMC @F1@", "2 _PEDI birth", "1 SOUR @S1@", "3 _APID 1", "1 NAME Jan"},
     {"0 @I1@ INDI", "1 FAMC @F1@", "1 SOUR @S1@", "1 NAME Jan"}},
    {"a word that only starts with digits is no level",
     {"_X"},
     {"1 A", "2x _X", "1 _X", "2 in tree", "1B", "1 C"},
     {"1 A", "2x _X", "1 C"}},
    {"leading blanks and tabs before the level",
     {"2 DATE"},
     {"1 BIRT", "  2 DATE 1900", "\t3 TIME 12:00", " 2 PLAC X"},
     {"1 BIRT", " 2 PLAC X"}},
    {"tag without a value and blank lines outside any subtree",
     {"1 _FLAG"},
     {"0 HEAD", "", "1 _FLAG", "   ", "1 X"},
     {"0 HEAD", "1 X"}},
};

// Each case runs twice. Reads of 3 bytes cut almost every line into pieces, while 4096 bytes take
// a whole input at once.
INSTANTIATE_TEST_SUITE_P(Cases, SubtreeCases,
                         ::testing::Combine(::testing::ValuesIn(kSubtreeCases), ::testing::Values(3, 4096)),
                         [](const auto& info) {
                             return test::CaseName(std::get<0>(info.param).name) + "_read" +
                                    std::to_string(std::get<1>(info.param));
                         });

// A tag without a level is read with an empty level, which stands for every level. Blanks around
// the words are ignored and the tag comes back in upper case.
TEST(SubtreeTags, AreReadAsLevelAndTagOrATagAlone) {
    struct Case {
        const char* given;
        std::optional<SubtreeTag> tag;
    };
    // "12ab" is not all digits and so is a tag, but "3" is a level without a tag and gives
    // nothing. With two words the first must be a level, which rules out "_APID x" and "3x _APID".
    // A cross-reference such as "@S1@" is not accepted as a tag.
    const Case cases[] = {
        {"3 _APID", SubtreeTag{3, "_APID"}},
        {" 0  sour ", SubtreeTag{0, "SOUR"}},
        {"_apid", SubtreeTag{std::nullopt, "_APID"}},
        {"  NOTE ", SubtreeTag{std::nullopt, "NOTE"}},
        {"\tNOTE\t", SubtreeTag{std::nullopt, "NOTE"}},
        {"12ab", SubtreeTag{std::nullopt, "12AB"}},
        {"_APID x", std::nullopt},
        {"12 CONT", SubtreeTag{12, "CONT"}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"3", std::nullopt},
        {"3 _APID x", std::nullopt},
        {"3x _APID", std::nullopt},
        {"0 @S1@", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseSubtreeTag(c.given), c.tag) << '"' << c.given << '"';
    }
}

// The other modes report what they leave out too.
TEST(RemovedLinesOfEveryMode, AreTheLinesNotWrittenWithTheirNumbers) {
    // The empty fourth line is reported in both modes for different reasons: in tree mode it
    // stands inside the NOTE tree, in line mode empty lines are always dropped. "1 SEX M" starts
    // with a 1 and so ends the tree.
    const std::string input = "0 HEAD\n1 NOTE a\n2 CONT b\n\n1 SEX M\n0 TRLR\n";
    FilterRun tree = Filtered(FilterMode::Tree, {"1 NOTE"}, input);
    EXPECT_EQ(tree.removed, (std::vector<std::string>{"2\t1 NOTE a", "3\t2 CONT b", "4\t"}));
    FilterRun single = Filtered(FilterMode::SingleLine, {"1 sex m"}, input);
    EXPECT_EQ(single.removed, (std::vector<std::string>{"4\t", "5\t1 SEX M"}));
}

TEST(RemovedLinesOfEveryMode, ComeAsUtf8FromAUtf16File) {
    // The text opens with a byte order mark, and the loop writes the low byte of each unit first,
    // which makes it UTF-16 little-endian.
    const std::u16string text = u"\uFEFF0 HEAD\r\n1 NAME Ren\u00E9 \u65E5\r\n3 _APID 1\r\n0 TRLR\r\n";
    std::string input;
    for (char16_t unit : text) {
        input += static_cast<char>(unit & 0xFF);
        input += static_cast<char>(unit >> 8);
    }
    FilterRun run = Filtered(FilterMode::Subtree, {"1 NAME"}, input);
    // U+00E9 becomes the two bytes C3 A9 and U+65E5 the three bytes E6 97 A5. The _APID line goes
    // too, because its level 3 is below the NAME line's level 1 even though level 2 is skipped.
    EXPECT_EQ(run.removed, (std::vector<std::string>{"2\t1 NAME Ren\xC3\xA9 \xE6\x97\xA5", "3\t3 _APID 1"}));
    EXPECT_EQ(run.result.counters, (RunCounters{4, 2}));
}

// Two removed lines must add nothing to the records: "0 SOUR" has no cross-reference, and "1 SOUR
// @S1@" is not at level 0 and only points to a record.
TEST(RemovedRecords, AreTheCrossReferencesOfRemovedLevelZeroLines) {
    FilterRun run =
        Filtered(FilterMode::Subtree, {"SOUR"},
                 "0 @S1@ SOUR\n1 TITL a\n0 @I1@ INDI\n1 SOUR @S1@\n2 PAGE 3\n0 SOUR\n0 @S2@ SOUR\n0 TRLR\n");
    EXPECT_EQ(run.result.removedRecords, (std::vector<std::string>{"@S1@", "@S2@"}));
    EXPECT_EQ(run.output, "0 @I1@ INDI\r\n0 TRLR\r\n");
}

// A long cross-reference is kept by its key, so that many of them take little memory; the pointers to it
// are found by the same key, and one that differs in a byte in its middle is another.
TEST(RemovedRecords, LongCrossReferencesAreKeptByTheirKeys) {
    const std::string gone = "@S" + std::string(50, 'x') + "1" + std::string(50, 'x') + "@";
    const std::string kept = "@S" + std::string(50, 'x') + "2" + std::string(50, 'x') + "@";
    const std::string gedcom = "0 " + gone + " SOUR\n0 " + kept + " NOTE\n0 @I1@ INDI\n1 SOUR " + gone +
                               "\n1 NOTE " + kept + "\n1 NOTE zie " + gone + "\n0 TRLR\n";
    FilterRun run = Filtered(FilterMode::Subtree, {"SOUR"}, gedcom);
    EXPECT_EQ(run.result.removedRecords, (std::vector<std::string>{TextKey(gone)}));

    // The search reads the unfiltered text again, not the output of the run. That is why the
    // removed record's own line and the removed citation are among the three lines found.
    LineReader file(std::make_unique<MemoryInputFile>(gedcom));
    PointersFound found = FindPointersTo(run.result.removedRecords, file);
    EXPECT_EQ(found.lines, 3u);  // its own level-0 line, the source citation and the note's text
    EXPECT_EQ(found.first, (std::vector<std::string>{TextKey(gone)}));
}

TEST(PointersToRemovedRecords, AreCountedPerLineWithTheFirstFewNamed) {
    LineReader file(std::make_unique<MemoryInputFile>(
        "0 @I1@ INDI\n1 SOUR @S1@\n1 NOTE see @S2@ and @S1@\n1 EMAIL a@@b\n1 SOUR @S3@\n2 NOTE @S2@\n"));
    PointersFound found = FindPointersTo({"@S1@", "@S2@"}, file);
    EXPECT_EQ(found.lines, 3u);
    EXPECT_EQ(found.first, (std::vector<std::string>{"@S1@", "@S2@"}));
    // FindPointersTo closes the reader it is given, so a caller cannot go on reading from it.
    EXPECT_FALSE(file.IsOpen());
}

// An independent reading of which lines a subtree removal keeps: each line's level and tag taken apart
// with the standard library, the matched lines and the lines below them marked.
std::vector<std::string> KeptBySubtrees(const std::vector<std::string>& lines, std::optional<int> level,
                                        const std::string& tag) {
    std::vector<std::string> kept;
    bool inSubtree = false;
    long openLevel = 0;
    for (const std::string& line : lines) {
        const test::LineWords words(line);
        // A negative level means that the line has none; such a line stays in the open subtree.
        if (inSubtree && (words.level < 0 || words.level > openLevel)) {
            continue;
        }
        // A line that closes a subtree is not kept at once: it goes on to the test below, as it
        // may open the next one.
        inSubtree = false;
        // Only the tag of the line is upper-cased, so the caller must pass the tag in upper case
        // already.
        if (words.level >= 0 && UpperCased(std::string_view(words.Tag())) == tag &&
            (!level || *level == words.level)) {
            inSubtree = true;
            openLevel = words.level;
            continue;
        }
        if (!line.empty()) {
            kept.push_back(line);
        }
    }
    return kept;
}

TEST(SubtreeFixtures, KeepEveryLineOutsideTheMatchedSubtrees) {
    struct Removal {
        std::optional<int> level;
        const char* tag;
    };
    // The three removals cover a tag at any level, a tag at one level inside a record, and whole
    // records at level 0.
    const Removal removals[] = {{std::nullopt, "_UID"}, {2, "DATE"}, {0, "SOUR"}};
    int tried = 0;
    for (const char* name : {"royal92.ged", "john_of_sea.ged", "maximal70.ged", "burzyn551.ged"}) {
        auto path = test::FixturePath(name);
        // A fixture that is absent is passed over, so the test can pass with only some of them. It
        // is reported as skipped when not a single one was tried.
        if (!path) {
            continue;
        }
        const std::string bytes = test::ReadFile(*path);
        const auto lines = test::SplitLines(bytes);
        for (const Removal& removal : removals) {
            const std::string given =
                removal.level ? std::to_string(*removal.level) + " " + removal.tag : std::string(removal.tag);
            FilterRun run = Filtered(FilterMode::Subtree, {given}, bytes, 256 * 1024);
            // Both sides are compared as split lines, since the output has CR LF whatever breaks
            // the fixture uses.
            EXPECT_EQ(test::SplitLines(run.output), KeptBySubtrees(lines, removal.level, removal.tag))
                << name << ": " << given;
            EXPECT_EQ(run.removed.size(), run.result.counters.linesRead - run.result.counters.linesWritten);
            ++tried;
        }
    }
    if (tried == 0) {
        GTEST_SKIP() << "shared fixtures folder absent (../shared/fixtures) or without its 8-bit files";
    }
}

}  // namespace
}  // namespace wiedhaak
