// SPDX-License-Identifier: GPL-3.0-or-later
// What the help, the manual page and the docs say of the rules is what the code holds: the default longest
// life, and the order the rules are applied in.
#include "CliRun.h"
#include "RecordRules.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using test::CliRun;
using test::ReadFile;
using test::RunCli;

std::string Source(const std::string& path) {
    return ReadFile(std::string(WIEDHAAK_SOURCE_DIR) + "/" + path);
}

TEST(CliDocs, DefaultLongestLifeIsTheCodes) {
    const std::string years = std::to_string(kDefaultLongestLife);
    const CliRun help = RunCli({"--help"});
    EXPECT_NE(help.out.find("standaard " + years + ")"), std::string::npos);
    EXPECT_NE(Source("data/man/wiedhaak-cli.1").find("(standaard " + years + ", van 1 tot 1000)"),
              std::string::npos);
    EXPECT_NE(Source("docs/private-records.md").find("(`--living=N`, " + years + " by default)"),
              std::string::npos);
    EXPECT_NE(Source("docs/desktop.md").find("(`--living`, " + years + " years)"), std::string::npos);

    // And --living without a number is --living with it.
    test::TempDir dir;
    test::WriteFile(dir.File("in.ged"), "0 HEAD\n0 @I1@ INDI\n1 BIRT\n2 DATE " +
                                            std::to_string(2000 - kDefaultLongestLife) +
                                            "\n0 @I2@ INDI\n1 BIRT\n2 DATE " +
                                            std::to_string(1930 - kDefaultLongestLife) + "\n0 TRLR\n");
    const CliRun plain = RunCli({"--living", "--dry-run", dir.File("in.ged")});
    const CliRun given = RunCli({"--living=" + years, "--dry-run", dir.File("in.ged")});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.err, given.err);
    EXPECT_EQ(plain.out, given.out);
}

// The rule table of docs/private-records.md lists the rules in the order DecideRecords applies them.
TEST(CliDocs, RuleTableInTheOrderOfTheCode) {
    const std::string doc = Source("docs/private-records.md");
    std::size_t at = doc.find("| rule | what goes |");
    ASSERT_NE(at, std::string::npos);
    at = doc.find('\n', doc.find('\n', at) + 1) + 1;  // past the header and its rule
    std::vector<std::string> documented;
    while (doc.compare(at, 2, "| ") == 0) {
        const std::size_t end = doc.find(" |", at + 2);
        std::string name = doc.substr(at + 2, end - at - 2);
        name = name.substr(0, name.find(" (`"));
        documented.push_back(name);
        at = doc.find('\n', at) + 1;
    }
    std::vector<std::string> applied;
    for (const RuleStepRow& step : kRuleSteps) {
        applied.emplace_back(step.words);
    }
    EXPECT_EQ(documented, applied);
}

}  // namespace
}  // namespace wiedhaak
