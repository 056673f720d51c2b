// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fixtures.h"
#include "LineFilter.h"
#include "LineWords.h"
#include "MemoryFiles.h"
#include "PlannedRun.h"
#include "RecordPlan.h"
#include "RecordRules.h"
#include "RuleCases.h"
#include "TempDir.h"
#include "TextOps.h"
#include "WrittenFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace wiedhaak {
namespace {

using test::KeepingLinks;
using test::Living;
using test::PlanAndRun;
using test::Written;
using Planned = test::PlannedRun;

// What went, and why: the records by reason and kind, the families shortened, the placeholders, and the
// structures and pointer lines the run left out.
TEST(RecordRulesCounts, SayWhatWentAndWhy) {
    const std::vector<std::string> lines = {
        "0 HEAD",         "0 @I1@ INDI",   "1 DEAT Y",        "1 FAMS @F1@", "1 BIRT",      "2 RESN privacy",
        "0 @I2@ INDI",    "1 FAMS @F1@",   "1 NOTE @N1@",     "0 @I3@ INDI", "1 DEAT Y",    "1 FAMC @F1@",
        "0 @I4@ INDI",    "1 RESN privacy", "0 @F1@ FAM",     "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@",
        "0 @N1@ NOTE x",  "0 TRLR",
    };
    const Planned run = PlanAndRun(Living(), {}, test::WrittenAs(lines, Written::Lf));
    using ByTag = std::vector<std::pair<std::string, std::uint64_t>>;
    EXPECT_EQ(run.counts.removedByTag, (ByTag{{"INDI", 2}, {"NOTE", 1}}));
    EXPECT_EQ(run.counts.removedByReason[static_cast<int>(RemovalReason::Living)], (ByTag{{"INDI", 2}}));
    EXPECT_EQ(run.counts.removedByReason[static_cast<int>(RemovalReason::OnlyUsedByRemoved)],
              (ByTag{{"NOTE", 1}}));
    EXPECT_EQ(run.counts.familiesShortened, 1u);
    EXPECT_EQ(run.result.pointerLines, 1u);  // the family's link to the wife

    RecordRules both = Living();
    both.privateMarks = true;
    const Planned marked = PlanAndRun(KeepingLinks(both), {}, test::WrittenAs(lines, Written::Lf));
    // I2 living stays as a placeholder; I4, marked private, has no link to keep.
    EXPECT_EQ(marked.counts.placeholders, 1u);
    EXPECT_EQ(marked.counts.removedByReason[static_cast<int>(RemovalReason::Private)], (ByTag{{"INDI", 1}}));
    EXPECT_EQ(marked.result.privateStructures, 1u);
}


// A tree of people in families with notes, sources, repositories and media shared among them, restriction
// marks at every level, made the same way every time; `times` as large.
std::vector<std::string> TreeWithSharedRecords(int times = 1) {
    std::mt19937 random(20261216);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int people = 800 * times;
    const int families = 300 * times;
    const int notes = 120 * times;
    const char* const marks[] = {"privacy", "CONFIDENTIAL, LOCKED", "locked", "confidential"};
    std::vector<std::string> lines = {"0 HEAD", "1 SUBM @U1@", "0 @U1@ SUBM", "1 NAME x"};
    for (int i = 1; i <= people; ++i) {
        lines.push_back("0 @I" + std::to_string(i) + "@ INDI");
        lines.push_back("1 NAME Jan /Jansen/");
        if (below(3) == 0) {
            lines.push_back("1 BIRT");
            lines.push_back("2 DATE " + std::to_string(1800 + below(220)));
            if (below(4) == 0) {
                lines.push_back("2 SOUR @S" + std::to_string(1 + below(notes)) + "@");
                lines.push_back(std::to_string(3 + below(2)) + " RESN " + marks[below(4)]);
            }
        }
        if (below(4) == 0) {
            lines.push_back("1 DEAT Y");
        }
        if (below(15) == 0) {
            lines.push_back("1 RESN " + std::string(marks[below(4)]));
        }
        lines.push_back("1 FAMC @F" + std::to_string(1 + below(families)) + "@");
        lines.push_back("1 FAMS @F" + std::to_string(1 + below(families)) + "@");
        lines.push_back("1 NOTE @N" + std::to_string(1 + below(notes)) + "@");
        lines.push_back("1 OBJE @M" + std::to_string(1 + below(notes)) + "@");
        lines.push_back("2 RESN " + std::string(marks[below(4)]));
    }
    for (int f = 1; f <= families; ++f) {
        lines.push_back("0 @F" + std::to_string(f) + "@ FAM");
        lines.push_back("1 HUSB @I" + std::to_string(1 + below(people)) + "@");
        lines.push_back("1 WIFE @I" + std::to_string(1 + below(people)) + "@");
        for (int c = below(4); c > 0; --c) {
            lines.push_back("1 CHIL @I" + std::to_string(1 + below(people)) + "@");
        }
        lines.push_back("1 MARR");
        lines.push_back("2 DATE " + std::to_string(1750 + below(270)));
        lines.push_back("2 NOTE @N" + std::to_string(1 + below(notes)) + "@");
    }
    for (int n = 1; n <= notes; ++n) {
        lines.push_back("0 @N" + std::to_string(n) + "@ NOTE tekst");
        lines.push_back("1 SOUR @S" + std::to_string(1 + below(notes)) + "@");
        lines.push_back("0 @S" + std::to_string(n) + "@ SOUR");
        lines.push_back("1 REPO @R" + std::to_string(1 + below(notes / 4)) + "@");
        lines.push_back("0 @M" + std::to_string(n) + "@ OBJE");
        lines.push_back("1 FILE foto.jpg");
    }
    for (int r = 1; r <= notes / 4; ++r) {
        lines.push_back("0 @R" + std::to_string(r) + "@ REPO");
    }
    lines.push_back("0 TRLR");
    return lines;
}

// A file's records read apart with the standard library: per cross-reference the first record's tag and
// lines, and the cross-references its pointer lines point to.
struct ReadRecord {
    std::string tag;
    std::vector<std::string> lines;
    std::vector<std::string> pointers;
};

std::map<std::string, ReadRecord> RecordsOf(const std::vector<std::string>& lines) {
    std::map<std::string, ReadRecord> records;
    ReadRecord* current = nullptr;
    int withoutXref = 0;
    for (std::string line : lines) {
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);  // a byte-order mark
        }
        const test::LineWords words(line);
        if (words.level == 0) {
            // A record without a cross-reference (the header) under a name no cross-reference has.
            const std::string key = words.HasXref() ? words.Word(1) : "#" + std::to_string(withoutXref++);
            current = !records.count(key) ? &records[key] : nullptr;
            if (current) {
                current->tag = UpperCased(std::string_view(words.Tag()));
            }
        }
        if (!current) {
            continue;
        }
        current->lines.push_back(line);
        if (const std::string pointer = words.Pointer(); words.level > 0 && !pointer.empty()) {
            current->pointers.push_back(pointer);
        }
    }
    return records;
}

// After --living --private, with and without --keep-links: no pointer line points to a record that went, no
// record other than individuals and families stays that nothing points to any more, every family that
// changed keeps at least two links and nothing else, and no private mark is left.
TEST(RecordRulesFiles, LeaveNothingThatTellsAboutWhatWent) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"made tree", test::WrittenAs(TreeWithSharedRecords(), Written::CrLf)},
        // With enough pointer lines that two threads decide.
        {"made tree, 20 times as large", test::WrittenAs(TreeWithSharedRecords(20), Written::Lf)}};
    for (const char* name : {"royal92.ged", "john_of_sea.ged", "maximal70.ged", "burzyn551.ged"}) {
        if (auto path = test::FixturePath(name)) {
            files.emplace_back(name, test::ReadFile(*path));
        }
    }
    RecordRules rules = Living();
    rules.privateMarks = true;
    for (const auto& [name, bytes] : files) {
        const auto input = RecordsOf(test::SplitLines(bytes));
        std::set<std::string> pointedBefore;
        for (const auto& [xref, record] : input) {
            pointedBefore.insert(record.pointers.begin(), record.pointers.end());
        }
        for (bool keepLinks : {false, true}) {
            rules.keepLinks = keepLinks;
            const Planned run = PlanAndRun(rules, {}, bytes, 64 * 1024);
            const std::string which = name + (keepLinks ? " with placeholders" : "");
            // However the threads share the work, the same file comes out.
            EXPECT_EQ(PlanAndRun(rules, {}, bytes, 64 * 1024).output, run.output) << which;
            const auto output = RecordsOf(test::SplitLines(run.output, "\r\n"));
            std::set<std::string> pointedAfter;
            for (const auto& [xref, record] : output) {
                for (const std::string& pointer : record.pointers) {
                    if (pointer != xref) {
                        pointedAfter.insert(pointer);
                    }
                    EXPECT_TRUE(!input.count(pointer) || output.count(pointer))
                        << which << ": " << xref << " points to " << pointer << ", which went";
                }
                for (const std::string& line : record.lines) {
                    const test::LineWords words(line);
                    EXPECT_FALSE(UpperCased(std::string_view(words.Tag())) == "RESN" &&
                                 IsPrivateMark(line.substr(line.find(words.Tag()) + 4)))
                        << which << ": " << line;
                }
            }
            for (const auto& [xref, record] : output) {
                if (record.tag != "INDI" && record.tag != "FAM" && pointedBefore.count(xref)) {
                    EXPECT_TRUE(pointedAfter.count(xref)) << which << ": " << xref << " is used by none";
                }
                if (record.tag == "FAM" && record.lines != input.at(xref).lines) {
                    EXPECT_GE(record.lines.size(), 3u) << which << ": " << xref;
                    for (std::size_t i = 1; i < record.lines.size(); ++i) {
                        const std::string tag = test::LineWords(record.lines[i]).Tag();
                        EXPECT_TRUE(tag == "HUSB" || tag == "WIFE" || tag == "CHIL")
                            << which << ": " << record.lines[i];
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace wiedhaak
