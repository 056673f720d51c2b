// SPDX-License-Identifier: GPL-3.0-or-later
// The command line run inside another program's process: its texts and progress told to hooks, and a run
// cancelled leaving nothing behind.
#include "CliProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// A few thousand people, half of them born lately, so that a run reads its input in more than one piece.
std::string ManyPeople() {
    std::string file = "0 HEAD\n1 CHAR UTF-8\n";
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
    std::uint64_t lastRead = 0;
};

HookedResult RunHooked(const std::vector<std::string>& arguments, std::atomic<bool>* cancel = nullptr,
                       std::uint64_t cancelAfter = 0) {
    HookedResult result;
    CliHooks hooks;
    hooks.out = [&](std::string_view text) { result.out += text; };
    hooks.err = [&](std::string_view text) { result.err += text; };
    hooks.read = [&](std::uint64_t read) {
        result.lastRead = read;
        if (cancel && cancelAfter > 0 && read >= cancelAfter) {
            cancel->store(true);
        }
    };
    hooks.cancel = cancel;
    result.exitCode = RunCliProgram(arguments, hooks);
    return result;
}

TEST(CliHooks, TellTheTextsAndHowFarTheInputWasRead) {
    TempDir dir;
    const std::string file = ManyPeople();
    WriteFile(dir.File("in.ged"), file);
    const HookedResult run =
        RunHooked({"--living", "--report", dir.File("r.csv"), dir.File("in.ged"), dir.File("uit.ged")});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    EXPECT_NE(run.err.find("wiedhaak-cli: records verwijderd: 2500 (2500 personen)"), std::string::npos)
        << run.err;
    // Read twice: once to decide, once to run.
    EXPECT_EQ(run.lastRead, 2 * file.size());
    EXPECT_NE(ReadFile(dir.File("uit.ged")).find("@I2@"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.File("uit.ged")).find("@I1@"), std::string::npos);

    const HookedResult dry = RunHooked({"--dry-run", "--living", dir.File("in.ged")});
    ASSERT_EQ(dry.exitCode, kExitSuccess) << dry.err;
    EXPECT_NE(dry.out.find("regels verwijderd:  12500"), std::string::npos) << dry.out;

    const HookedResult refused =
        RunHooked({"--living", "--public", "@X9@", dir.File("in.ged"), dir.File("x.ged")});
    EXPECT_EQ(refused.exitCode, kExitUsage);
    EXPECT_NE(refused.err.find("--public @X9@"), std::string::npos) << refused.err;
}

TEST(CliHooks, ACancelledRunLeavesNothingBehind) {
    TempDir dir;
    const std::string file = ManyPeople();
    WriteFile(dir.File("in.ged"), file);
    WriteFile(dir.File("uit.ged"), "0 HEAD\n0 TRLR\n");
    WriteFile(dir.File("r.csv"), "oud\n");
    // Before the first read, in the first reading, and in the run.
    for (const std::uint64_t after : {std::uint64_t{0}, std::uint64_t{1}, file.size() + 1}) {
        std::atomic<bool> cancel{after == 0};
        const HookedResult run =
            RunHooked({"--living", "--report", dir.File("r.csv"), dir.File("in.ged"), dir.File("uit.ged")},
                      &cancel, after);
        EXPECT_EQ(run.exitCode, kExitCancelled) << after << run.err;
        EXPECT_EQ(ReadFile(dir.File("uit.ged")), "0 HEAD\n0 TRLR\n") << after;
        EXPECT_EQ(ReadFile(dir.File("r.csv")), "oud\n") << after;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names.size(), 3u) << after;
    }
}

}  // namespace
}  // namespace wiedhaak
