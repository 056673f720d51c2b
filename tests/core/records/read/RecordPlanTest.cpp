// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileError.h"
#include "Fixtures.h"
#include "GedcomLine.h"
#include "LineFilter.h"
#include "LineWords.h"
#include "MemoryFiles.h"
#include "PlannedRun.h"
#include "RecordPlan.h"
#include "RuleCases.h"
#include "TempDir.h"
#include "TextKey.h"
#include "TextOps.h"
#include "WrittenFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using test::Living;
using test::NameOf;
using test::Removed;
using test::Utf16;
using test::Written;
using test::WrittenAs;

// A file can give every record a tag of its own: past the many that are named, the records are counted
// together, and a tag that takes its records whole does so wherever it stands.
TEST(RecordPlan, CountsRecordsOfManyKinds) {
    std::string gedcom = "0 HEAD\n";
    for (int kind = 0; kind < 300; ++kind) {
        gedcom += "0 @X" + std::to_string(kind) + "@ _K" + std::to_string(kind) + "\n1 RESN privacy\n";
    }
    gedcom += "0 @Y1@ _K299\n0 @Z1@ _LAST\n0 TRLR\n";
    RecordRules rules;
    rules.privateMarks = true;
    rules.recordTags = {"_LAST"};
    RecordPlanCounts counts;
    EXPECT_EQ(Removed(gedcom, rules, {"@X0@", "@X299@", "@Y1@", "@Z1@"}, &counts),
              (std::vector<std::string>{"@X0@", "@X299@", "@Z1@"}));
    // 256 tags are named: HEAD, which stays, and _K0 to _K254.
    ASSERT_EQ(counts.removedByTag.size(), 255u);
    EXPECT_EQ(counts.removedByTag.front(), (std::pair<std::string, std::uint64_t>{"_K0", 1}));
    EXPECT_EQ(counts.removedOfOtherKinds, 46u);  // _K255 to _K299, and _LAST
    EXPECT_EQ(counts.removedOfOtherKindsByReason[static_cast<int>(RemovalReason::Private)], 45u);
    EXPECT_EQ(counts.removedOfOtherKindsByReason[static_cast<int>(RemovalReason::Subtree)], 1u);
}

// Many records, with cross-references short and long (kept in three ways: in the table's slot, in its run
// of bytes, by a digest), each family pointing to its partners: the right ones go, however the table of
// cross-references grew.
TEST(RecordPlan, ThousandsOfShortAndLongCrossReferences) {
    auto xref = [](const char* kind, int number) {
        const std::string filler = number % 4 ? "_VERY_LONG_NUMBER_" : std::string(kTextKeptWhole, '_');
        return number % 2 ? "@" + std::string(kind) + std::to_string(number) + "@"
                          : "@" + std::string(kind) + filler + std::to_string(number) + "@";
    };
    std::string gedcom;
    for (int i = 0; i < 5000; ++i) {
        gedcom += "0 " + xref("I", i) + " INDI\n1 FAMS " + xref("F", i) + "\n";
        // Every third person died long ago; the others may still be alive.
        gedcom += i % 3 == 0 ? "1 DEAT Y\n" : "1 NAME x\n";
        gedcom += "0 " + xref("F", i) + " FAM\n1 HUSB " + xref("I", i) + "\n";
    }
    RecordPlanner planner(Living());
    std::istringstream lines(gedcom);
    for (std::string line; std::getline(lines, line);) {
        planner.Line(line);
    }
    planner.Decide();
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(planner.RemovesPointerTo(xref("I", i)), i % 3 != 0) << i;
        EXPECT_EQ(planner.RemovesPointerTo(xref("F", i)), i % 3 != 0) << i;
    }
    EXPECT_FALSE(planner.RemovesPointerTo("@F_VERY_LONG_NUMBER_1@"));
}

// Cross-references of every shape, each named in turn: the named one goes, and no other. Among them those
// that differ only in leading zeros or case, numbers too large for a range of their own, more prefixes than
// have one, and a number first too far ahead of the others, read again once the others caught up.
TEST(RecordPlan, CrossReferencesOfEveryShapeStayApart) {
    std::vector<std::string> shapes = {
        "@I12@",      "@I012@",        "@I0012@",      "@i12@",       "@I0@",        "@I00@",
        "@12@",       "@I1234567890@", "@ABCDEFGHI1@", "@I16777215@", "@I16777216@", "@I-1@",
        "@I1234567@", "@I0123456@",    "@1234567@",    "@A1B2C3@",
        "@X1100000@",  // too far ahead when read first
        "@X1100001@",  // read after many others: within reach by then
        // Long ones, kept whole or by their digest, that differ in one byte: in the middle, at the end.
        "@" + std::string(kTextKeptWhole - 2, 'L') + "@",
        "@" + std::string(kTextKeptWhole - 3, 'L') + "M@",
        "@" + std::string(40, 'L') + "1" + std::string(40, 'L') + "@",
        "@" + std::string(40, 'L') + "2" + std::string(40, 'L') + "@",
        "@" + std::string(kTextKeptWhole, 'L') + "@",
    };
    for (char prefix = 'A'; prefix <= 'T'; ++prefix) {
        // More prefixes than get a range.
        std::string xref = "@";
        xref += prefix;
        shapes.push_back(xref + "7@");
    }
    std::string gedcom = "0 HEAD\n";
    for (std::size_t i = 0; i + 1 < shapes.size(); ++i) {
        if (shapes[i] == "@X1100001@") {
            for (int filler = 1; filler <= 40000; ++filler) {
                gedcom += "0 @Y" + std::to_string(filler) + "@ NOTE\n";
            }
        }
        gedcom += "0 " + shapes[i] + " INDI\n1 NAME x\n";
    }
    gedcom += "0 " + shapes.back() + " INDI\n0 TRLR\n";
    // In one batch, and in batches of a few records, each with prefixes of its own in its own order.
    for (const std::size_t batchBytes : {RecordPlanner::kBatchBytes, std::size_t{64}}) {
        for (const std::string& named : shapes) {
            RecordRules rules;
            rules.recordTexts = {named};
            EXPECT_EQ(Removed(gedcom, rules, shapes, nullptr, batchBytes), std::vector<std::string>{named})
                << named << ", batches of " << batchBytes;
        }
    }
}

// A line's one pointer, as the plan and the run read it, against the line's words read apart: the value
// when the line is LEVEL [@XREF@] TAG @X@, with nothing after it and no other @ in it.
TEST(PointerOfLine, IsTheValueWhenItIsOnePointer) {
    const char* const lines[] = {
        "1 CHIL @I1@",  "1 CHIL @I1@ ",    "1 CHIL @I1@ x", "1 CHIL x @I1@", "1 @F1@ CHIL @I1@",
        "1 @I1@",       "1 CHIL @@",       "1 CHIL @A@B@",  "1 CHIL@I1@",    "1 CHIL  \t@I1@\t",
        "1 CHIL @I 1@", "1 @A@ @B@",       "1 CHIL @A@@",   "1 CHIL @@A@",   "1 CHIL x@A@",
        "12 CHIL @I1@", "1  CHIL  @I1@",   "1 CHIL",        "1 CHIL ",       "1 @",
        "1 @@@",        "1 CHIL @I1@@I2@", "1 CHIL @X@",    "1 @F1@ @I1@ x", "1 A @B C@",
    };
    for (const std::string line : lines) {
        EXPECT_EQ(PointerOfLine(std::string_view(line), line.find(' ')), test::LineWords(line).Pointer())
            << line;
    }
}

// Most pointer lines are read at once, the others word by word: both readings agree, for pointers of every
// shape in lines of every shape (digits just before the pointer among them).
TEST(RecordPlan, PointerLinesReadAtOnceAsWordByWord) {
    const std::vector<std::string> shapes = {
        "@I1@",  "@I12@",       "@I1234567@",  "@I12345678@",   "@I0123456@", "@I0@",
        "@I00@", "@1234567@",   "@ABCDEFGH1@", "@ABCDEFGHI1@",  "@A1B2C3@",   "@I-1@",
        "@F99@", "@I99999999@", "@I16777216@", "@S1234567890@",
    };
    std::string gedcom;
    RecordRules rules;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        gedcom += "0 " + shapes[i] + " INDI\n";
        if (i % 2 == 0) {
            rules.recordTexts.push_back(shapes[i]);
        }
    }
    RecordPlanner planner(rules);
    std::istringstream lines(gedcom);
    for (std::string line; std::getline(lines, line);) {
        planner.Line(line);
    }
    planner.Decide();
    const std::vector<std::pair<std::string, std::string>> forms = {
        {"1 CHIL ", ""},  {"1 CHIL ", " "},  {"1 CHIL  ", ""},  {"1 CHIL\t", ""}, {"1 @F1@ CHIL ", ""},
        {"1 ", ""},       {"1 _X12 ", ""},   {"12 CHIL ", ""},  {"1 CHIL x", ""}, {"1 CHIL @", ""},
        {"1 CHIL ", "@"}, {"1 CHIL a ", ""}, {"1 CHIL ", " x"},
    };
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        for (const auto& [before, after] : forms) {
            const std::string line = before + shapes[i] + after;
            const std::size_t level = line.find(' ');
            const std::string_view pointer = PointerOfLine(std::string_view(line), level);
            const bool expected = !pointer.empty() && planner.RemovesPointerTo(pointer);
            EXPECT_EQ(planner.RemovesPointerOfLine(line, level), expected) << line;
        }
        EXPECT_EQ(planner.RemovesPointerOfLine("1 CHIL " + shapes[i], 1), i % 2 == 0) << shapes[i];
    }
}

// Only the records that stay and point to one that goes, by a pointer line of any kind, have pointer lines
// the run must look at.
TEST(RecordPlan, KnowsWhichRecordsPointToOnesThatGo) {
    RecordRules rules;
    rules.recordTexts = {"@I2@"};
    RecordPlanner planner(rules);
    for (const char* line :
         {"0 HEAD", "0 @I1@ INDI", "1 FAMS @F1@", "0 @I2@ INDI", "1 ASSO @I1@", "0 @F1@ FAM", "1 HUSB @I1@",
          "1 WIFE @I2@", "1 CHIL @I3@", "0 @I3@ INDI", "1 NOTE zie @I2@", "0 @I4@ INDI", "2 ASSO @I2@",
          "0 TRLR"}) {
        planner.Line(line);
    }
    planner.Decide();
    std::vector<bool> pointing;
    for (std::uint64_t i = 0; i < planner.Records(); ++i) {
        pointing.push_back(planner.RecordPointsToRemoved(i));
    }
    // HEAD, I1, I2 (goes), F1 (wife goes), I3 (a text), I4 (a pointer at level 2), TRLR.
    EXPECT_EQ(pointing, (std::vector<bool>{false, false, false, true, false, true, false}));
    EXPECT_TRUE(planner.RecordPointsToRemoved(planner.Records()));
}

TEST(RecordPlan, RecordsAreNumberedByTheirLevelZeroLines) {
    RecordRules rules;
    rules.recordTexts = {"@I2@"};
    RecordPlanner planner(rules);
    for (const char* line : {"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI", "0 @I2@ INDI", "1 NAME x", "0 TRLR"}) {
        planner.Line(line);
    }
    planner.Decide();
    EXPECT_EQ(planner.Records(), 4u);
    EXPECT_FALSE(planner.RemovesRecord(1));
    EXPECT_TRUE(planner.RemovesRecord(2));
    EXPECT_FALSE(planner.RemovesRecord(3));
    EXPECT_FALSE(planner.RemovesPointerTo("@X@"));
}

// A tree of a few thousand people in families, with dates old and young, deaths, restrictions and pointers
// of other kinds, made the same way every time.
std::vector<std::string> MadeTree() {
    std::mt19937 random(20261215);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int people = 3000;
    const int families = 1100;
    std::vector<std::string> lines = {"0 HEAD", "1 CHAR UTF-8", "0 @SUBM@ SUBM", "1 NAME x"};
    for (int i = 1; i <= people; ++i) {
        lines.push_back("0 @I" + std::to_string(i) + "@ INDI");
        lines.push_back("1 NAME Jan /Jansen/");
        switch (below(6)) {
            case 0:
                lines.push_back("1 BIRT");
                lines.push_back("2 DATE " + std::to_string(1700 + below(320)));
                break;
            case 1:
                lines.push_back("1 DEAT Y");
                break;
            case 2:
                lines.push_back("1 RESN confidential");
                break;
            case 3:
                lines.push_back("1 OCCU boer");
                lines.push_back("2 DATE ABT " + std::to_string(1800 + below(200)));
                break;
            default:
                break;
        }
        lines.push_back("1 FAMC @F" + std::to_string(1 + below(families)) + "@");
        lines.push_back("1 FAMS @F" + std::to_string(1 + below(families)) + "@");
        lines.push_back("1 ASSO @I" + std::to_string(1 + below(people)) + "@");
        lines.push_back("2 RELA getuige");
        lines.push_back("1 NOTE zie @I" + std::to_string(1 + below(people)) + "@");
    }
    for (int f = 1; f <= families; ++f) {
        lines.push_back("0 @F" + std::to_string(f) + "@ FAM");
        lines.push_back("1 HUSB @I" + std::to_string(1 + below(people)) + "@");
        lines.push_back("1 WIFE @I" + std::to_string(1 + below(people)) + "@");
        for (int c = below(4); c > 0; --c) {
            lines.push_back("1 CHIL @I" + std::to_string(1 + below(people)) + "@");
        }
        if (below(3) == 0) {
            lines.push_back("1 MARR");
            lines.push_back("2 DATE " + std::to_string(1750 + below(270)));
        }
    }
    lines.push_back("0 TRLR");
    return lines;
}

// What a plan decided, to compare two: each record, the pointers to the cross-references asked after, and
// the counts.
struct Decided {
    std::vector<bool> records;
    std::vector<bool> pointingToRemoved;
    std::vector<bool> pointers;
    std::vector<std::pair<std::string, std::uint64_t>> removedByTag;
    std::vector<std::uint64_t> verdicts;
    std::vector<std::uint8_t> runs;
    std::vector<PrivateStructure> privateStructures;

    bool operator==(const Decided&) const = default;
};

Decided DecidedBy(const RecordPlanner& planner, const std::vector<std::string>& xrefs) {
    Decided decided;
    for (std::uint64_t i = 0; i < planner.Records(); ++i) {
        decided.records.push_back(planner.RemovesRecord(i));
        decided.pointingToRemoved.push_back(planner.RecordPointsToRemoved(i));
        decided.runs.push_back(planner.RunOf(i));
    }
    decided.privateStructures = planner.PrivateStructures();
    for (const std::string& xref : xrefs) {
        decided.pointers.push_back(planner.RemovesPointerTo(xref));
    }
    decided.removedByTag = planner.Counts().removedByTag;
    decided.verdicts.assign(std::begin(planner.Counts().verdicts), std::end(planner.Counts().verdicts));
    return decided;
}

// However the lines are cut into batches and whoever reads them, the plan decides as one reading of them
// all, line by line, would: on a made tree written every way, and on the real fixtures.
TEST(RecordPlan, BatchesDecideAsOneReading) {
    // The file, and the cross-references of its records.
    struct File {
        std::string name;
        std::string bytes;
        std::vector<std::string> xrefs;
    };
    auto xrefsOf = [](const std::vector<std::string>& lines) {
        std::vector<std::string> xrefs;
        for (const std::string& line : lines) {
            const test::LineWords words(line);
            if (words.level == 0 && words.HasXref()) {
                xrefs.push_back(words.Word(1));
            }
        }
        return xrefs;
    };
    std::vector<File> files;
    const std::vector<std::string> tree = MadeTree();
    for (Written written : {Written::Lf, Written::CrLf, Written::Cr, Written::Utf16}) {
        files.push_back({"made tree, " + NameOf(written), WrittenAs(tree, written), xrefsOf(tree)});
    }
    // A record of 100,000 lines amid the others: a batch grows until it can be cut, and its lines that
    // tell nothing but their level are made short meanwhile; after them, a structure marked private, a
    // subtree and pointers, whose places must stay as they were.
    std::vector<std::string> longRecord = tree;
    const std::vector<std::string> after = {"1 EVEN", "2 CONT @I7@", "2 RESN privacy", "3 SOUR @I3@",
                                            "1 _UID x", "2 NOTE @I9@", "1 NOTE @I5@"};
    longRecord.insert(longRecord.begin() + 500, after.begin(), after.end());
    const std::vector<std::string> notes(100000, "2 CONT een lange notitie");
    longRecord.insert(longRecord.begin() + 500, notes.begin(), notes.end());
    longRecord.insert(longRecord.begin() + 500, "1 NOTE begin");
    // A note nobody points to, whose only pointer to another stands in a subtree amid its long text: the
    // other goes with the subtree.
    std::vector<std::string> lonely = {"0 @N76@ NOTE lang", "1 _UID x", "2 NOTE @N77@"};
    lonely.insert(lonely.end(), notes.begin(), notes.end());
    lonely.insert(lonely.begin() + 1, notes.begin(), notes.end());
    lonely.push_back("0 @N77@ NOTE alleen in een deelboom");
    longRecord.insert(longRecord.end() - 1, lonely.begin(), lonely.end());
    files.push_back({"a record of 100,000 lines", WrittenAs(longRecord, Written::CrLf), xrefsOf(longRecord)});
    for (const char* name : {"royal92.ged", "maximal70.ged", "burzyn551.ged"}) {
        if (auto path = test::FixturePath(name)) {
            std::string bytes = test::ReadFile(*path);
            files.push_back({name, bytes, xrefsOf(test::SplitLines(bytes))});
        }
    }
    RecordRules withTexts = Living();
    withTexts.recordTexts = {"1 RESN confidential", "@I7@"};
    // Without texts to compare whole lines with, the lines of a long record are made short.
    RecordRules withStructures = Living();
    withStructures.recordTexts = {"@I7@"};
    withStructures.privateMarks = true;
    withStructures.keepLinks = true;
    withStructures.subtreeTags = {"_UID", "2 CONT"};
    for (const auto& [file, rules] : [&] {
             std::vector<std::pair<File, RecordRules>> runs;
             for (const File& file : files) {
                 runs.emplace_back(file, withTexts);
                 runs.emplace_back(file, withStructures);
             }
             return runs;
         }()) {
        // One batch, read line by line by this thread alone.
        RecordPlanner whole(rules, SIZE_MAX);
        LineReader wholeReading(std::make_unique<test::MemoryInputFile>(file.bytes), 4096);
        PlanRecords(whole, wholeReading);
        const Decided expected = DecidedBy(whole, file.xrefs);
        // Something was decided: records go, or stay as placeholders.
        EXPECT_NE(std::count(expected.runs.begin(), expected.runs.end(), std::uint8_t{0}),
                  static_cast<std::ptrdiff_t>(expected.runs.size()))
            << file.name;
        for (std::size_t batchBytes : {std::size_t{1}, std::size_t{64}, std::size_t{4096}}) {
            RecordPlanner batched(rules, batchBytes);
            LineReader reading(std::make_unique<test::MemoryInputFile>(file.bytes, 1000), 4096);
            PlanRecords(batched, reading);
            EXPECT_TRUE(DecidedBy(batched, file.xrefs) == expected)
                << file.name << ", batches of " << batchBytes;
        }
    }
}

// The plan reads no further than the run: a Ctrl-Z where a line begins ends the input for both.
TEST(RecordPlan, EndsWhereTheInputEnds) {
    for (std::size_t batchBytes : {std::size_t{1}, RecordPlanner::kBatchBytes}) {
        RecordRules rules;
        rules.recordTexts = {"1 NOTE weg"};
        RecordPlanner planner(rules, batchBytes);
        const std::string input =
            "0 @I1@ INDI\n1 NAME Jan\n\x1A"
            "1 NOTE weg\n0 @I2@ INDI\n";
        LineReader reading(std::make_unique<test::MemoryInputFile>(input), 4096);
        PlanRecords(planner, reading);
        EXPECT_EQ(planner.Records(), 1u);
        EXPECT_FALSE(planner.RemovesRecord(0));
    }
}

// A read that fails halfway through many batches, read by two threads: the error comes through, and the
// planner ends cleanly.
TEST(RecordPlan, ReadErrorAmidBatches) {
    const std::string bytes = WrittenAs(MadeTree(), Written::Lf);
    auto file = std::make_unique<test::MemoryInputFile>(bytes, 512);
    file->failAfter = bytes.size() / 2;
    RecordPlanner planner(Living(), 256);
    LineReader reading(std::move(file), 512);
    EXPECT_THROW(PlanRecords(planner, reading), FileError);
}

// An independent reading of what a run with a plan keeps, given the cross-references whose records go and
// of those that keep their links only: each line taken apart into words with the standard library; the
// records of the first, and the lines whose value is one pointer to them with the lines below, left out;
// of the others all but the level-0 line and the level-1 links; empty lines too.
std::vector<std::string> KeptByRecords(const std::vector<std::string>& lines,
                                       const std::set<std::string>& gone,
                                       const std::set<std::string>& linksOnly = {}) {
    std::vector<std::string> kept;
    bool inGoneRecord = false;
    bool inLinksOnly = false;
    bool family = false;
    bool inPointer = false;
    long pointerLevel = 0;
    for (const std::string& line : lines) {
        const test::LineWords words(line);
        if (words.level == 0) {
            inGoneRecord = gone.count(words.Word(1)) != 0;
            inLinksOnly = linksOnly.count(words.Word(1)) != 0;
            family = UpperCased(std::string_view(words.Word(2))) == "FAM";
        }
        if (inPointer && (words.level < 0 || words.level > pointerLevel)) {
            continue;
        }
        inPointer = false;
        if (inGoneRecord) {
            continue;
        }
        const std::string pointer = words.Pointer();
        if (inLinksOnly && words.level != 0) {
            const std::string tag = UpperCased(std::string_view(words.Tag()));
            const bool link = family ? tag == "HUSB" || tag == "WIFE" || tag == "CHIL"
                                     : tag == "FAMC" || tag == "FAMS";
            if (words.level != 1 || !link || pointer.empty()) {
                continue;
            }
        }
        if (words.level > 0 && !pointer.empty() && gone.count(pointer) != 0) {
            inPointer = true;
            pointerLevel = words.level;
            continue;
        }
        if (!line.empty()) {
            kept.push_back(line);
        }
    }
    return kept;
}

TEST(RecordFixtures, KeepAllButTheRecordsThatGoAndThePointersToThem) {
    int tried = 0;
    for (const char* name : {"royal92.ged", "john_of_sea.ged", "maximal70.ged", "burzyn551.ged"}) {
        auto path = test::FixturePath(name);
        if (!path) {
            continue;
        }
        const std::string bytes = test::ReadFile(*path);
        const auto lines = test::SplitLines(bytes);
        RecordRules rules = Living();
        rules.recordTexts = {"1 RESN confidential", "1 RESN privacy"};
        RecordPlanner planner(rules);
        LineReader planned(std::make_unique<test::MemoryInputFile>(bytes), 256 * 1024);
        PlanRecords(planner, planned);

        // Read apart: every record holding a restriction goes, and every individual with a death recorded
        // as Y and no restriction stays.
        std::set<std::string> gone;
        std::set<std::string> linksOnly;
        std::set<std::string> restricted;
        std::set<std::string> diedY;
        std::string xref;
        std::uint64_t record = 0;
        for (const std::string& line : lines) {
            const test::LineWords words(line);
            const std::string first = words.Word(0), second = words.Word(1), third = words.Word(2);
            const bool twoWords = words.words.size() == 3;
            if (first == "0") {
                xref = second;
                if (planner.RemovesPointerTo(xref)) {
                    gone.insert(xref);
                }
                if (planner.RunOf(record++) & kRunLinksOnly) {
                    linksOnly.insert(xref);
                }
            } else if (first == "1" && UpperCased(std::string_view(second)) == "RESN" && twoWords &&
                       (UpperCased(std::string_view(third)) == "CONFIDENTIAL" ||
                        UpperCased(std::string_view(third)) == "PRIVACY")) {
                restricted.insert(xref);
            } else if (first == "1" && second == "DEAT" && third == "Y" && twoWords) {
                diedY.insert(xref);
            }
        }
        for (const std::string& record : restricted) {
            EXPECT_TRUE(gone.count(record)) << name << ": " << record << " is restricted";
        }
        for (const std::string& record : diedY) {
            EXPECT_TRUE(restricted.count(record) || !gone.count(record)) << name << ": " << record << " died";
        }
        auto sink = std::make_shared<std::string>();
        LineReader reader(std::make_unique<test::MemoryInputFile>(bytes), 256 * 1024);
        LineWriter writer(std::make_unique<test::MemoryOutputFile>(sink), 256 * 1024);
        test::StoppedClock clock;
        RunObserver observer;
        RunLineFilter(FilterMode::Subtree, {}, reader, writer, clock, observer, nullptr, &planner);
        EXPECT_EQ(test::SplitLines(*sink, "\r\n"), KeptByRecords(lines, gone, linksOnly)) << name;
        ++tried;
    }
    if (tried == 0) {
        GTEST_SKIP() << "shared fixtures folder absent (../shared/fixtures) or without its 8-bit files";
    }
}

}  // namespace
}  // namespace wiedhaak
