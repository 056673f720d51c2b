#include "CliRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using test::CliRun;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

const std::string kFamily =
    "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 SEX M\n1 _UID 12AB\n2 _X y\n  1 sex m \n"
    "1 NOTE lang\n2 CONT verhaal\n0 TRLR";

struct ModeCase {
    const char* name;
    std::vector<std::string> options;
    std::string expected;
    const char* panels;
};

class CliModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CliModes, FiltersAFileAndEndsWithThePanelTexts) {
    const ModeCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    std::vector<std::string> args = c.options;
    args.push_back(dir.File("in.ged"));
    args.push_back(dir.File("uit.ged"));
    CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir.File("uit.ged")), c.expected);
    EXPECT_EQ(run.LastErrLine(), c.panels);
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliModes,
    ::testing::Values(
        ModeCase{"line",
                 {"--line", "1 sex M"},
                 "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 _UID 12AB\r\n2 _X y\r\n"
                 "1 NOTE lang\r\n2 CONT verhaal\r\n0 TRLR\r\n",
                 " bezig : 11\t 00:00:00:00\t aantal : 9"},
        ModeCase{"line_with_equals",
                 {"--line=1 SEX M"},
                 "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 _UID 12AB\r\n2 _X y\r\n"
                 "1 NOTE lang\r\n2 CONT verhaal\r\n0 TRLR\r\n",
                 " bezig : 11\t 00:00:00:00\t aantal : 9"},
        ModeCase{"tree",
                 {"--tree", "1 _uid"},
                 "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 SEX M\r\n  1 sex m \r\n"
                 "1 NOTE lang\r\n2 CONT verhaal\r\n0 TRLR\r\n",
                 " bezig : 11\t 00:00:00:00\t aantal : 9"},
        ModeCase{"tree_with_equals",
                 {"--tree=1 NOTE"},
                 "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 SEX M\r\n1 _UID 12AB\r\n"
                 "2 _X y\r\n  1 sex m \r\n0 TRLR\r\n",
                 " bezig : 11\t 00:00:00:00\t aantal : 9"},
        ModeCase{"text_starting_with_a_dash",
                 {"--line=-x"},
                 "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 SEX M\r\n1 _UID 12AB\r\n"
                 "2 _X y\r\n  1 sex m \r\n1 NOTE lang\r\n2 CONT verhaal\r\n0 TRLR\r\n",
                 " bezig : 11\t 00:00:00:00\t aantal : 11"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, EmptyInputLeavesTheCountPanelsIdle) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), "");
    CliRun run = RunCli({"--tree", "1 NOTE", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile(dir.File("uit.ged")), "");
    EXPECT_EQ(run.LastErrLine(), " bezig\t 00:00:00:00\t aantal ");
}

TEST(Cli, DashReadsStandardInputAndWritesStandardOutput) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), "0 HEAD\r1 NOTE x\r0 TRLR\r");
    CliRun run = RunCli({"-q", "--tree", "1 NOTE", "-", "-"}, dir.File("in.ged"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0 HEAD\r\n0 TRLR\r\n");
    EXPECT_EQ(run.err, "");
}

TEST(Cli, QuietPrintsNothing) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    CliRun run = RunCli({"--quiet", "--line", "x", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

TEST(Cli, HelpAndVersion) {
    CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("wiedhaak-cli --line \"1 SEX M\""), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("wiedhaak-cli --tree \"1 _UID\""), std::string::npos) << help.out;
    CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "wiedhaak-cli 1.00\n");
}

struct RefusalCase {
    const char* name;
    // Arguments; IN and OUT stand for the full names of in.ged and uit.ged in the test's folder.
    std::vector<std::string> args;
    const char* message;
};

class CliRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CliRefusals, ExitTwoAndTouchNothing) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    std::filesystem::create_directory(dir.Path() / "map");
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        args.push_back(arg == "IN"    ? dir.File("in.ged")
                       : arg == "OUT" ? dir.File("uit.ged")
                       : arg == "MAP" ? dir.File("map")
                                      : arg);
    }
    CliRun run = RunCli(args, dir.File("in.ged"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir.File("in.ged")), kFamily);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "uit.ged"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliRefusals,
    ::testing::Values(
        RefusalCase{"missing_input",
                    {"--line", "x", "IN.missing", "OUT"},
                    "Er is geen bestand opgegeven om te openen."},
        RefusalCase{
            "input_is_a_folder", {"--line", "x", "MAP", "OUT"}, "Er is geen bestand opgegeven om te openen."},
        RefusalCase{"blank_output_name",
                    {"--line", "x", "IN", " "},
                    "Er is geen bestand opgegeven om de gegevens in op te slaan."},
        RefusalCase{"output_is_the_input",
                    {"--tree", "1 NOTE", "IN", "IN"},
                    "Het invoerbestand heeft dezelfde naam als het uitvoerbestand."},
        RefusalCase{"standard_input_is_the_output",
                    {"--tree", "1 NOTE", "-", "IN"},
                    "Het invoerbestand heeft dezelfde naam als het uitvoerbestand."},
        RefusalCase{"no_arguments", {}, "geef --line of --tree op"},
        RefusalCase{"unknown_option", {"--lijn", "x", "IN", "OUT"}, "onbekende optie: --lijn"},
        RefusalCase{"both_modes",
                    {"--line", "x", "--tree", "y", "IN", "OUT"},
                    "--line en --tree gaan niet samen in een run"},
        RefusalCase{"three_files",
                    {"--line", "x", "IN", "OUT", "OUT"},
                    "geef een invoerbestand en een uitvoerbestand op"},
        RefusalCase{"option_without_text", {"IN", "OUT", "--tree"}, "--tree verwacht een tekst"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, SameFileUnderAnotherNameIsRefused) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    std::filesystem::create_symlink(dir.Path() / "in.ged", dir.Path() / "link.ged");
    CliRun run = RunCli({"--tree", "1 NOTE", dir.File("in.ged"), dir.File("link.ged")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(ReadFile(dir.File("in.ged")), kFamily);
}

struct WriteFailureCase {
    const char* name;
    const char* output;  // relative to the test's folder, or absolute
    const char* expected;
};

class CliWriteFailures : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(CliWriteFailures, ExitOneWithFileOperationAndReason) {
    const WriteFailureCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    std::filesystem::create_directory(dir.Path() / "map");
    std::string output = c.output[0] == '/' ? c.output : dir.File(c.output);
    CliRun run = RunCli({"--line", "x", dir.File("in.ged"), output});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(output), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir.File("in.ged")), kFamily);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliWriteFailures,
    ::testing::Values(WriteFailureCase{"output_is_a_folder", "map", "fout bij het aanmaken van"},
                      WriteFailureCase{"output_in_a_missing_folder", "nergens/uit.ged",
                                       "No such file or directory"},
                      WriteFailureCase{"full_disk", "/dev/full",
                                       "fout bij het schrijven van \"/dev/full\": No space left on device"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, SeveralTreesInOneRun) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    CliRun run = RunCli({"-q", "--tree", "1 _UID", "--tree=1 note", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir.File("uit.ged")),
              "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Jan /Jansen/\r\n1 SEX M\r\n  1 sex m \r\n0 "
              "TRLR\r\n");
}

TEST(Cli, DryRunWritesNothingAndTellsTheCounts) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kFamily);
    CliRun run = RunCli({"-q", "--dry-run", "--line", "1 SEX M", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "regels gelezen:     11\nregels geschreven:  9\nregels verwijderd:  2\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "uit.ged"));
    CliRun withoutOutput = RunCli({"-q", "--dry-run", "--tree", "1 NOTE", dir.File("in.ged")});
    EXPECT_EQ(withoutOutput.exitCode, 0) << withoutOutput.err;
    EXPECT_EQ(withoutOutput.out, "regels gelezen:     11\nregels geschreven:  9\nregels verwijderd:  2\n");
}

TEST(Cli, ListTagsShowsTheFileAndItsTags) {
    TempDir dir;
    WriteFile(dir.File("in.ged"),
              "\xEF\xBB\xBF"
              "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 _UID 1\r\n1 _UID 2\r\n0 TRLR\r\n");
    CliRun run = RunCli({"--list-tags", dir.File("in.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* line :
         {"Grootte:          66 bytes\n", "Regels:           6\n", "Regeleinden:      CR LF\n",
          "Byte-order mark:  UTF-8\n", "1 CHAR:           UTF-8\n", "niveau  tag              regels\n",
          "0       @..@ INDI             1\n", "1       _UID                  2\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
    }
    EXPECT_LT(run.out.find("0       TRLR"), run.out.find("1       _UID"));
}

TEST(Cli, FiftyMegabyteLineComesThroughWhole) {
    TempDir dir;
    std::string line(50 * 1024 * 1024, 'x');
    WriteFile(dir.File("in.ged"), "0 HEAD\n" + line);
    CliRun run = RunCli({"-q", "--tree", "1 NOTE", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string output = ReadFile(dir.File("uit.ged"));
    EXPECT_EQ(output.size(), 8 + line.size() + 2);
    EXPECT_TRUE(output == "0 HEAD\r\n" + line + "\r\n");
}

}  // namespace
}  // namespace wiedhaak
