// SPDX-License-Identifier: GPL-3.0-or-later
// The command line run inside another program's process: its texts told to hooks.
#include "CliProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// A few thousand people, half of them born lately, so that a run reads its input in more than one piece.
std::string ManyPeople() {
    std::string file = "0 HEAD\n1 CHAR UTF-8\n";
    // Counting from 1 makes the odd numbers 1990 and the even ones 1790, so 2500 of the 5000 are
    // born lately. Each person is five lines (INDI, NAME, BIRT, DATE, NOTE); the counts the test
    // expects rest on both numbers, so a change here changes them too.
    for (int i = 1; i <= 5000; ++i) {
        file += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Jan /Smit" + std::to_string(i) +
                "/\n1 BIRT\n2 DATE " + (i % 2 ? "1990" : "1790") +
                "\n1 NOTE een regel tekst om het bestand groter te maken\n";
    }
    return file + "0 TRLR\n";
}

struct HookedResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

HookedResult RunHooked(const std::vector<std::string>& arguments) {
    // The hooks hold a reference to this result, so it must outlive the run. They append, since
    // one run may tell its text in several calls.
    HookedResult result;
    CliHooks hooks;
    hooks.out = [&](std::string_view text) { result.out += text; };
    hooks.err = [&](std::string_view text) { result.err += text; };
    result.exitCode = RunCliProgram(arguments, hooks);
    return result;
}

TEST(CliHooks, TellTheTexts) {
    TempDir dir;
    const std::string file = ManyPeople();
    WriteFile(dir.File("in.ged"), file);
    const HookedResult run =
        RunHooked({"--living", "--report", dir.File("r.csv"), dir.File("in.ged"), dir.File("uit.ged")});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    EXPECT_NE(run.err.find("wiedhaak-cli: records verwijderd: 2500 (2500 personen)"), std::string::npos)
        << run.err;
    // @I2@ is born in 1790 and stays; @I1@ is born in 1990 and goes. The closing @ keeps @I10@
    // from passing for @I1@.
    EXPECT_NE(ReadFile(dir.File("uit.ged")).find("@I2@"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.File("uit.ged")).find("@I1@"), std::string::npos);

    const HookedResult dry = RunHooked({"--dry-run", "--living", dir.File("in.ged")});
    ASSERT_EQ(dry.exitCode, kExitSuccess) << dry.err;
    // 2500 people of five lines each make 12500 lines.
    EXPECT_NE(dry.out.find("regels verwijderd:  12500"), std::string::npos) << dry.out;

    // The people are numbered @I1@ to @I5000@, so --public names a record the file lacks.
    const HookedResult refused =
        RunHooked({"--living", "--public", "@X9@", dir.File("in.ged"), dir.File("x.ged")});
    EXPECT_EQ(refused.exitCode, kExitUsage);
    EXPECT_NE(refused.err.find("--public @X9@"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace wiedhaak
