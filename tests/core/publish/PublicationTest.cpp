// SPDX-License-Identifier: GPL-3.0-or-later
// Making a file ready to share through the one interface the window uses: the same decisions, report and
// file as the command line's way through the planner, a file read once more only after a preview, and no
// file written from decisions of another file, nor by work that was cancelled or refused.
#include "DecisionTable.h"
#include "MemoryFiles.h"
#include "MentionScan.h"
#include "PlannedRun.h"
#include "Publication.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using test::MemoryInputFile;
using test::MemoryOutputFile;

// Grandparents I1 and I2 (F1), dead, with sons I3 (born 1990) and I4 (marked private); I5, of no family,
// whose note names I3 and holds his own number and address; I6 buried, with a record of the same cross-reference later; a source only I3 used.
const char* const kFamily =
    "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Gerrit /Bos/\n1 DEAT Y\n1 FAMS @F1@\n1 _UID A1\n0 @I2@ INDI\n"
    "1 NAME Grietje /Smit/\n1 BIRT\n2 DATE 1890\n1 FAMS @F1@\n0 @I3@ INDI\n1 NAME Piet /Bos/\n1 BIRT\n"
    "2 DATE 1990\n1 FAMC @F1@\n1 SOUR @S1@\n0 @I4@ INDI\n1 NAME Udo /Bos/\n1 DEAT Y\n1 RESN confidential\n"
    "1 FAMC @F1@\n0 @I5@ INDI\n1 NAME Xander /Vos/\n1 DEAT Y\n1 NOTE buurman van Piet Bos, bel 06-12345678 of xander@@vos.nl\n0 @I6@ INDI\n"
    "1 NAME Els /Vos/\n1 BURI\n2 PLAC Urk\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "1 MARR\n2 DATE 1935\n0 @S1@ SOUR\n1 TITL Doopboek Urk\n0 @I6@ INDI\n1 RESN privacy\n0 TRLR\n";

// The report the command line writes for these rules: the planner's rows while the run goes on, then the
// mentions it found.
std::string CommandLineReport(const RecordRules& rules, const std::string& input) {
    RecordPlanner planner(rules);
    LineReader planned(std::make_unique<MemoryInputFile>(input));
    PlanRecords(planner, planned);
    auto report = std::make_shared<std::string>();
    LineWriter reportLines(std::make_unique<MemoryOutputFile>(report));
    MentionScan mentions(planner.NamesOfRemoved().names);
    LineReader reader(std::make_unique<MemoryInputFile>(input));
    LineWriter nowhere(std::make_unique<MemoryOutputFile>(std::make_shared<std::string>()));
    test::StoppedClock clock;
    RunObserver observer;
    planner.StartDecisionRows(reportLines);
    RunLineFilter(FilterMode::Subtree, rules.subtreeTags, reader, nowhere, clock, observer, nullptr, &planner,
                  &mentions);
    planner.FinishDecisionRows();
    planner.WriteMentionRows(reportLines, mentions.Finish());
    reportLines.Close();
    return *report;
}

std::string TableReport(const DecisionTable& table) {
    auto report = std::make_shared<std::string>();
    LineWriter lines(std::make_unique<MemoryOutputFile>(report));
    table.WriteReport(lines);
    return *report;
}

PublishChoices Choices(std::optional<int> living, bool privateMarks) {
    PublishChoices choices;
    choices.livingYears = living;
    choices.privateMarks = privateMarks;
    choices.currentYear = 2026;
    return choices;
}

struct ChoiceCase {
    const char* name;
    PublishChoices choices;
};

std::vector<ChoiceCase> ChoiceCases() {
    std::vector<ChoiceCase> cases;
    cases.push_back({"LivingAndPrivate", Choices(kDefaultLongestLife, true)});
    cases.push_back({"LivingOnly", Choices(kDefaultLongestLife, false)});
    PublishChoices placeholders = Choices(kDefaultLongestLife, true);
    placeholders.keepLinks = true;
    cases.push_back({"Placeholders", placeholders});
    PublishChoices consent = Choices(kDefaultLongestLife, true);
    consent.publicXrefs = {"@I3@"};
    cases.push_back({"Consent", consent});
    PublishChoices branch = Choices(std::nullopt, false);
    branch.descendantsOf = {"@I1@"};
    branch.generations = 1;
    cases.push_back({"Branch", branch});
    PublishChoices branchAndLiving = Choices(60, true);
    branchAndLiving.ancestorsOf = {"@I3@"};
    branchAndLiving.subtreeTags = {"_UID"};
    cases.push_back({"BranchLivingAndTags", branchAndLiving});
    return cases;
}

// Every decision, mention and ground as the command line's report writes them, and the file as it writes it.
TEST(Publication, TableAndFileAreTheCommandLines) {
    for (const ChoiceCase& c : ChoiceCases()) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string in = dir.File("in.ged");
        test::WriteFile(in, kFamily);
        Publisher publisher(in, c.choices);
        DecisionTable table(c.choices.Rules(true));
        const PublishSummary previewed = publisher.Preview(table, {});
        EXPECT_EQ(TableReport(table), CommandLineReport(c.choices.Rules(true), kFamily));
        const test::PlannedRun expected =
            test::PlanAndRun(c.choices.Rules(false), c.choices.subtreeTags, kFamily);
        EXPECT_EQ(previewed.lines.linesWritten, expected.result.counters.linesWritten);
        const PublishSummary written = publisher.Write(dir.File("out.ged"), nullptr, {});
        EXPECT_EQ(test::ReadFile(dir.File("out.ged")), expected.output);
        EXPECT_EQ(written.counts.removedByTag, expected.counts.removedByTag);
    }
}

TEST(Publication, TableCountsAndTicksByOutcomeAndReason) {
    test::TempDir dir;
    test::WriteFile(dir.File("in.ged"), kFamily);
    const PublishChoices choices = Choices(kDefaultLongestLife, true);
    Publisher publisher(dir.File("in.ged"), choices);
    DecisionTable table(choices.Rules(true));
    const PublishSummary summary = publisher.Preview(table, {});
    std::vector<std::string> ticks;
    for (std::size_t r = 0; r < table.Rows(); ++r) {
        if (table.CanBePublic(r)) {
            ticks.push_back(std::string(table.Xref(r)) + " " + std::string(table.Reason(r)));
        }
    }
    EXPECT_EQ(ticks, std::vector<std::string>{"@I3@ mogelijk levend"});
    // The note's line three times: the name, the address, the number.
    EXPECT_EQ(table.CountOf(Outcome::Mentioned), 3u);
    EXPECT_EQ(summary.mentionLines, 1u);
    EXPECT_EQ(summary.emailLines, 1u);
    EXPECT_EQ(summary.phoneLines, 1u);
    EXPECT_EQ(table.CountOf(Outcome::LinksOnly), 1u);  // F1, which lost I3 and I4
    EXPECT_GE(table.CountOf(Outcome::Removed), 3u);    // I3, I4, both I6 records, the source only I3 used
}

// After a preview the file is read once, and a file changed since then is not written by its decisions.
TEST(Publication, WriteAfterPreviewReadsOnceAndRefusesAChangedFile) {
    test::TempDir dir;
    const std::string in = dir.File("in.ged");
    const std::string out = dir.File("out.ged");
    test::WriteFile(in, kFamily);
    test::WriteFile(out, "earlier\n");
    Publisher publisher(in, Choices(kDefaultLongestLife, true));
    DecisionTable table(publisher.Choices().Rules(true));
    std::uint64_t previewRead = 0;
    std::uint64_t previewAll = 0;
    publisher.Preview(table,
                      {[&](std::uint64_t read, std::uint64_t all) { previewRead = read, previewAll = all; }});
    EXPECT_EQ(previewAll, 2 * std::string(kFamily).size());
    EXPECT_EQ(previewRead, previewAll);
    std::uint64_t all = 0;
    publisher.Write(out, nullptr, {[&](std::uint64_t, std::uint64_t a) { all = a; }});
    EXPECT_EQ(all, std::string(kFamily).size());
    const std::string written = test::ReadFile(out);

    // The same size, one letter other: Piet, whom the decisions took, is now Kees.
    std::string changed = kFamily;
    changed.replace(changed.find("Piet"), 4, "Kees");
    test::WriteFile(in, changed);
    test::WriteFile(out, "earlier\n");
    try {
        publisher.Write(out, nullptr, {});
        ADD_FAILURE() << "written";
    } catch (const PublishRefused& refused) {
        EXPECT_EQ(refused.Which().why, Refusal::Why::Changed);
    }
    EXPECT_EQ(test::ReadFile(out), "earlier\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
    EXPECT_NE(written, "earlier\n");
}

// Cancelled before the first read, in the first reading, and in the run (after a preview: in its one
// reading).
TEST(Publication, CancelledWorkWritesNothing) {
    test::TempDir dir;
    const std::string in = dir.File("in.ged");
    const std::string out = dir.File("out.ged");
    // Large enough to be read in more than one piece.
    std::string file = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= 5000; ++i) {
        file += "0 @I" + std::to_string(i) + "@ INDI\n1 BIRT\n2 DATE " + (i % 2 ? "1990" : "1790") +
                "\n1 NOTE een regel tekst om het bestand groter te maken\n";
    }
    test::WriteFile(in, file + "0 TRLR\n");
    test::WriteFile(out, "earlier\n");
    for (const bool previewFirst : {false, true}) {
        for (const std::uint64_t after : {std::uint64_t{0}, std::uint64_t{1}, file.size() + 1}) {
            SCOPED_TRACE(std::to_string(previewFirst) + " " + std::to_string(after));
            Publisher publisher(in, Choices(kDefaultLongestLife, true));
            if (previewFirst) {
                DecisionTable table(publisher.Choices().Rules(true));
                publisher.Preview(table, {});
            }
            std::atomic<bool> cancel{after == 0};
            const PublishProgress progress{[&](std::uint64_t read, std::uint64_t) {
                                               if (after > 0 && read >= after) {
                                                   cancel = true;
                                               }
                                           },
                                           &cancel};
            EXPECT_THROW(publisher.Write(out, nullptr, progress), PublishCancelled);
            EXPECT_EQ(test::ReadFile(out), "earlier\n");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
        }
    }
}

// A preview cancelled in its run decided, but its table is not whole: a write decides again.
TEST(Publication, AWriteAfterACancelledPreviewDecidesAgain) {
    test::TempDir dir;
    const std::string in = dir.File("in.ged");
    test::WriteFile(in, kFamily);
    const std::uint64_t size = std::string(kFamily).size();
    Publisher publisher(in, Choices(kDefaultLongestLife, true));
    DecisionTable table(publisher.Choices().Rules(true));
    std::atomic<bool> cancel{false};
    EXPECT_THROW(
        publisher.Preview(table, {[&](std::uint64_t read, std::uint64_t) { cancel = read > size; }, &cancel}),
        PublishCancelled);
    EXPECT_FALSE(publisher.Previewed());
    std::uint64_t all = 0;
    publisher.Write(dir.File("out.ged"), nullptr, {[&](std::uint64_t, std::uint64_t a) { all = a; }});
    EXPECT_EQ(all, 2 * size);
    EXPECT_EQ(test::ReadFile(dir.File("out.ged")),
              test::PlanAndRun(publisher.Choices().Rules(false), {}, kFamily).output);
}

TEST(Publication, RefusalsAreTyped) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> ancestorsOf;
        Refusal::Why why;
        std::uint64_t line;
        std::string xref;
    };
    const Case cases[] = {
        {"NoLevel",
         "0 HEAD\n\xC2\xA0"
         "1 NAME x\n0 TRLR\n",
         {},
         Refusal::Why::NoLevel,
         2,
         ""},
        {"BrokenRecordLine", "0 HEAD\n0 @I 2@ INDI\n0 TRLR\n", {}, Refusal::Why::BrokenRecordLine, 2, ""},
        {"NoGedcom", "root:x:0:0\n0 HEAD\n", {}, Refusal::Why::BeforeFirstRecord, 1, ""},
        {"Empty", "", {}, Refusal::Why::NoRecord, 0, ""},
        {"DataAfterEndMark",
         "0 HEAD\n\x1A"
         "0 @I1@ INDI\n",
         {},
         Refusal::Why::DataAfterEndMark,
         2,
         ""},
        {"NoSuchPerson", kFamily, {"@I9@"}, Refusal::Why::PersonNotFound, 0, "@I9@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::WriteFile(dir.File("in.ged"), c.file);
        PublishChoices choices = Choices(kDefaultLongestLife, true);
        choices.ancestorsOf = c.ancestorsOf;
        Publisher publisher(dir.File("in.ged"), choices);
        DecisionTable table(choices.Rules(true));
        try {
            publisher.Preview(table, {});
            ADD_FAILURE() << "not refused";
        } catch (const PublishRefused& refused) {
            EXPECT_EQ(refused.Which().why, c.why);
            EXPECT_EQ(refused.Which().line, c.line);
            EXPECT_EQ(refused.Which().xref, c.xref);
        }
    }
    test::TempDir dir;
    test::WriteFile(dir.File("in.ged"), kFamily);
    Publisher publisher(dir.File("in.ged"), Choices(kDefaultLongestLife, true));
    try {
        publisher.Write(dir.File("./in.ged"), nullptr, {});
        ADD_FAILURE() << "written over itself";
    } catch (const PublishRefused& refused) {
        EXPECT_EQ(refused.Which().why, Refusal::Why::OutputIsInput);
    }
    EXPECT_EQ(test::ReadFile(dir.File("in.ged")), kFamily);
}

// Tags alone decide no records: the file is read once, as the line run reads it.
TEST(Publication, TagsAloneAreTheLineRun) {
    test::TempDir dir;
    test::WriteFile(dir.File("in.ged"), kFamily);
    PublishChoices choices = Choices(std::nullopt, false);
    choices.subtreeTags = {"NOTE", "_UID"};
    Publisher publisher(dir.File("in.ged"), choices);
    DecisionTable table(choices.Rules(true));
    const PublishSummary summary = publisher.Preview(table, {});
    EXPECT_FALSE(summary.decided);
    EXPECT_EQ(table.Rows(), 0u);
    publisher.Write(dir.File("out.ged"), nullptr, {});
    const std::string out = test::ReadFile(dir.File("out.ged"));
    EXPECT_EQ(out.find("NOTE"), std::string::npos);
    EXPECT_EQ(out.find("_UID"), std::string::npos);
    EXPECT_EQ(summary.lines.linesRead - summary.lines.linesWritten, 2u);
}

}  // namespace
}  // namespace wiedhaak
