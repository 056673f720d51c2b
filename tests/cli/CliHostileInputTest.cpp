// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRun.h"
#include "TempDir.h"
#include "WrittenFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// A file as the test writes it: its lines with LF, CR LF, or in UTF-16 (each byte a unit of its own, so
// that a Latin-1 byte stays the same character).
enum class Shape { Lf, CrLf, Utf16 };

std::string Shaped(const std::string& lfText, Shape shape) {
    if (shape == Shape::Lf) {
        return lfText;
    }
    std::string text;
    for (char c : lfText) {
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return shape == Shape::CrLf ? text : Utf16(text);
}

const char* NameOf(Shape shape) {
    return shape == Shape::Lf ? "lf" : shape == Shape::CrLf ? "crlf" : "utf16";
}

// Args with IN and OUT for the test's in.ged and uit.ged.
std::vector<std::string> Args(const std::vector<std::string>& given, const TempDir& dir) {
    std::vector<std::string> args;
    for (const std::string& arg : given) {
        args.push_back(arg == "IN" ? dir.File("in.ged") : arg == "OUT" ? dir.File("uit.ged") : arg);
    }
    return args;
}

// A dead person, then a living one whose level-0 line the reading could not tell for one: without the
// refusal, the living person's lines would stay as part of the dead one's record.
std::string DeadThenLiving(const std::string& livingFirstLine) {
    return "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Dood/\n1 DEAT Y\n" + livingFirstLine +
           "\n1 NAME Kees /Levend/\n1 BIRT\n2 DATE 2001\n0 TRLR\n";
}

struct UnreadableCase {
    const char* name;
    std::string input;  // with LF
    std::vector<std::string> args;
    std::string message;  // IN for the input's name
    bool alsoUtf16 = true;
};

const std::vector<std::string> kPublish = {"--living", "--private", "IN", "OUT"};
const std::string kNoLevel = "IN, regel 6: de regel begint niet met een niveau";
const std::string kBrokenLine = "IN, regel 6: de verwijzing of de tag van dit record is niet te lezen";

class CliUnreadableInput : public ::testing::TestWithParam<UnreadableCase> {};

// The record options refuse a file whose lines they cannot all place in a record, with the line's number,
// and write nothing: in LF, CR LF and UTF-16, and an existing output stays as it was.
TEST_P(CliUnreadableInput, IsRefusedWithItsLineAndNothingWritten) {
    const UnreadableCase& c = GetParam();
    for (Shape shape : {Shape::Lf, Shape::CrLf, Shape::Utf16}) {
        if (shape == Shape::Utf16 && !c.alsoUtf16) {
            continue;
        }
        TempDir dir;
        const std::string input = Shaped(c.input, shape);
        WriteFile(dir.File("in.ged"), input);
        WriteFile(dir.File("uit.ged"), "oud");
        std::vector<std::string> given = c.args;
        given.insert(given.begin() + static_cast<std::ptrdiff_t>(given.size() - 2),
                     {"--report", dir.File("r.csv")});
        if (std::find(c.args.begin(), c.args.end(), "--tree") != c.args.end()) {
            given = c.args;  // a line mode has no report
        }
        CliRun run = RunCli(Args(given, dir));
        std::string message = c.message;
        if (const std::size_t at = message.find("IN"); at != std::string::npos) {
            message.replace(at, 2, dir.File("in.ged"));
        }
        EXPECT_EQ(run.exitCode, 2) << c.name << " " << NameOf(shape) << "\n" << run.err;
        EXPECT_NE(run.err.find(message), std::string::npos) << NameOf(shape) << "\n" << run.err;
        EXPECT_EQ(ReadFile(dir.File("uit.ged")), "oud") << NameOf(shape);
        EXPECT_EQ(ReadFile(dir.File("in.ged")), input) << NameOf(shape);
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "r.csv")) << NameOf(shape);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  2)
            << "a temporary file was left in " << NameOf(shape);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUnreadableInput,
    ::testing::Values(
        // Two exports joined into one file: the second's byte-order mark stands before its first line.
        UnreadableCase{"byte_order_mark_before_a_record", DeadThenLiving("\xEF\xBB\xBF" "0 @I2@ INDI"),
                       kPublish, kNoLevel},
        UnreadableCase{"no_break_space", DeadThenLiving("\xC2\xA0" "0 @I2@ INDI"), kPublish, kNoLevel},
        UnreadableCase{"zero_width_space", DeadThenLiving("\xE2\x80\x8B" "0 @I2@ INDI"), kPublish, kNoLevel},
        UnreadableCase{"zero_width_joiner", DeadThenLiving("\xE2\x80\x8D" "0 @I2@ INDI"), kPublish, kNoLevel},
        UnreadableCase{"line_separator", DeadThenLiving("\xE2\x80\xA8" "0 @I2@ INDI"), kPublish, kNoLevel},
        UnreadableCase{"next_line", DeadThenLiving("\xC2\x85" "0 @I2@ INDI"), kPublish, kNoLevel},
        UnreadableCase{"delete", DeadThenLiving("\x7F" "0 @I2@ INDI"), kPublish, kNoLevel},
        UnreadableCase{"latin1_no_break_space", DeadThenLiving("\xA0" "0 @I2@ INDI"), kPublish, kNoLevel},
        UnreadableCase{"no_blank_after_the_level", DeadThenLiving("0@I2@ INDI"), kPublish, kNoLevel},
        UnreadableCase{"blank_inside_the_cross_reference", DeadThenLiving("0 @I 2@ INDI"), kPublish,
                       kBrokenLine},
        UnreadableCase{"tab_inside_the_cross_reference", DeadThenLiving("0 @I\t2@ INDI"), kPublish,
                       kBrokenLine},
        UnreadableCase{"nul_inside_the_cross_reference", DeadThenLiving(std::string("0 @I\0" "2@ INDI", 12)),
                       kPublish, kBrokenLine},
        UnreadableCase{"control_character_inside_the_cross_reference", DeadThenLiving("0 @I\x01" "2@ INDI"),
                       kPublish, kBrokenLine},
        UnreadableCase{"cross_reference_without_its_first_at", DeadThenLiving("0 I2@ INDI"), kPublish,
                       kBrokenLine},
        UnreadableCase{"the_branch_options_too", DeadThenLiving("\xEF\xBB\xBF" "0 @I2@ INDI"),
                       {"--descendants", "@I1@", "IN", "OUT"}, kNoLevel},
        UnreadableCase{"record_option_too", DeadThenLiving("\xEF\xBB\xBF" "0 @I2@ INDI"),
                       {"--record", "@I1@", "IN", "OUT"}, kNoLevel},
        // Not GEDCOM at all: the record options need records.
        UnreadableCase{"a_password_file", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/bin/false\n",
                       kPublish, "IN, regel 1: dit lijkt geen GEDCOM-bestand"},
        UnreadableCase{"a_picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), kPublish,
                       "IN, regel 1: dit lijkt geen GEDCOM-bestand", false},
        UnreadableCase{"an_empty_file", "", kPublish, "IN: dit is geen GEDCOM-bestand"},
        UnreadableCase{"blank_lines_only", "\n \n\t\n", kPublish, "IN: dit is geen GEDCOM-bestand"},
        UnreadableCase{"a_level_one_line_first", "1 NAME Kees\n0 HEAD\n0 TRLR\n", kPublish,
                       "IN, regel 1: dit lijkt geen GEDCOM-bestand"},
        // A cross-reference of --record that the file lacks is a typo, as one of --public is.
        UnreadableCase{"record_not_in_the_file", DeadThenLiving("0 @I2@ INDI"),
                       {"--record", "@I99@", "IN", "OUT"},
                       "--record @I99@: IN heeft geen record met deze verwijzing"},
        UnreadableCase{"record_in_another_case", DeadThenLiving("0 @I2@ INDI"),
                       {"--record", "@i2@", "IN", "OUT"},
                       "--record @i2@: IN heeft geen record met deze verwijzing"},
        // A Ctrl-Z with data after it would end the input there: the rest would be lost.
        UnreadableCase{"ctrl_z_before_data", "0 HEAD\n1 NOTE a\n\x1A" "0 @I1@ INDI\n1 NAME Kees\n0 TRLR\n",
                       kPublish, "IN, regel 3: een Ctrl-Z (het einde-bestandsteken van DOS) midden in het "
                                 "bestand; daarna volgen nog"},
        UnreadableCase{"ctrl_z_before_data_in_a_line_mode",
                       "0 HEAD\n1 NOTE a\n\x1A" "0 @I1@ INDI\n1 NAME Kees\n0 TRLR\n",
                       {"--tree", "1 NOTE", "IN", "OUT"}, "IN, regel 3: een Ctrl-Z"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the reading can place stays as before: blank lines anywhere, a level with blanks before it, a
// cross-reference without its closing @ (the record is what its tag says), a Ctrl-Z with only blank lines
// after it; a text of --record that no line equals is said, not refused.
TEST(CliReadableInput, IsReadAsBefore) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> args;
        std::string output;
        std::string said;
    };
    const Case cases[] = {
        {"blank_lines", "0 HEAD\n\n0 @I1@ INDI\n \n1 DEAT Y\n0 TRLR\n", kPublish,
         "0 HEAD\r\n0 @I1@ INDI\r\n \r\n1 DEAT Y\r\n0 TRLR\r\n", ""},
        {"blanks_before_the_level", "0 HEAD\n  0 @I1@ INDI\n\t1 BIRT\n 2 DATE 2001\n0 TRLR\n", kPublish,
         "0 HEAD\r\n0 TRLR\r\n", ""},
        {"cross_reference_without_its_closing_at", "0 HEAD\n0 @I1 INDI\n1 BIRT\n2 DATE 2001\n0 TRLR\n",
         kPublish, "0 HEAD\r\n0 TRLR\r\n", ""},
        {"ctrl_z_then_blank_lines", "0 HEAD\n0 TRLR\n\x1A\r\n \r\n", kPublish, "0 HEAD\r\n0 TRLR\r\n",
         "De invoer eindigt bij regel 3 met een Ctrl-Z"},
        {"ctrl_z_then_blank_lines_in_a_line_mode", "0 HEAD\n1 NOTE a\n0 TRLR\n\x1A\n\n",
         {"--tree", "1 NOTE", "IN", "OUT"}, "0 HEAD\r\n0 TRLR\r\n",
         "De invoer eindigt bij regel 4 met een Ctrl-Z"},
        {"record_text_matching_nothing", "0 HEAD\n0 @I1@ INDI\n1 DEAT Y\n0 TRLR\n",
         {"--record", "1 RESN confidential", "IN", "OUT"}, "0 HEAD\r\n0 @I1@ INDI\r\n1 DEAT Y\r\n0 TRLR\r\n",
         "--record \"1 RESN confidential\": geen regel van"},
        // A line mode reads any text.
        {"any_text_in_a_line_mode", "root:x:0:0\n\xEF\xBB\xBF" "0 x\n", {"--line", "0 x", "IN", "OUT"},
         "root:x:0:0\r\n\xEF\xBB\xBF" "0 x\r\n", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.File("in.ged"), c.input);
        CliRun run = RunCli(Args(c.args, dir));
        EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.err;
        EXPECT_EQ(ReadFile(dir.File("uit.ged")), c.output) << c.name;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << "\n" << run.err;
    }
}

// The names in the folder, sorted.
std::vector<std::string> NamesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Two of the files a run writes, named so that they are one file once created: the run is refused before
// anything is made, whichever pair it is.
TEST(CliFileNames, OneFileUnderTwoNamesNotThereYetIsRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // IN, OUT; names relative to the test's folder
        std::string message;
    };
    const Case cases[] = {
        {"removed_with_dot_slash", {"--tree", "1 NOTE", "--removed", "./uit.ged", "IN", "uit.ged"},
         "--removed ./uit.ged is hetzelfde bestand als de uitvoer"},
        {"removed_through_the_parent", {"--tree", "1 NOTE", "--removed", "map/../uit.ged", "IN", "uit.ged"},
         "--removed map/../uit.ged is hetzelfde bestand als de uitvoer"},
        {"report_and_removed", {"--living", "--report", "./r.csv", "--removed", "r.csv", "IN", "OUT"},
         "--report ./r.csv is hetzelfde bestand als het bestand van --removed"},
        {"report_is_the_output", {"--living", "--report", "map/../uit.ged", "IN", "uit.ged"},
         "--report map/../uit.ged is hetzelfde bestand als de uitvoer"},
        {"report_through_a_link_to_nothing_yet", {"--living", "--report", "link.csv", "--removed", "r.csv",
                                                  "IN", "OUT"},
         "--report link.csv is hetzelfde bestand als het bestand van --removed"},
        {"output_through_a_link_to_the_report", {"--living", "--report", "r.csv", "IN", "link.csv"},
         "--report r.csv is hetzelfde bestand als de uitvoer"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.File("in.ged"), "0 HEAD\n1 NOTE x\n0 TRLR\n");
        std::filesystem::create_directory(dir.Path() / "map");
        std::filesystem::create_symlink("r.csv", dir.Path() / "link.csv");
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        CliRun run = RunCli(Args(c.args, dir));
        std::filesystem::current_path(before);
        EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"in.ged", "link.csv", "map"})) << c.name;
    }
}

// --removed - appended to the input (>> stamboom.ged) would grow the file being read: refused, and the
// input stays as it was.
TEST(CliFileNames, RemovedLinesToStandardOutputThatIsTheInputAreRefused) {
    TempDir dir;
    const std::string input = "0 HEAD\n1 NOTE x\n0 TRLR\n";
    WriteFile(dir.File("in.ged"), input);
    const int appended = ::open(dir.File("in.ged").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appended, 0);
    ::close(appended);
    CliRun run = RunCli({"--tree", "1 NOTE", "--removed", "-", dir.File("in.ged"), dir.File("uit.ged")},
                        "/dev/null", dir.File("in.ged"));
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("--removed -: de standaarduitvoer is de invoer"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir.File("in.ged")), input);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "uit.ged"));
}

// An output that cannot be replaced (here a folder stands under its name, as a file of another user or an
// immutable one would refuse it) leaves the report and the list of removed lines as they were: all three or
// none.
TEST(CliFileNames, NoReportNorListWhereTheOutputCannotBeReplaced) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), "0 HEAD\n0 @I1@ INDI\n1 BIRT\n2 DATE 2001\n0 TRLR\n");
    WriteFile(dir.File("r.csv"), "oud");
    WriteFile(dir.File("weg.txt"), "oud");
    std::filesystem::create_directory(dir.Path() / "uit.ged");
    WriteFile(dir.File("uit.ged/binnen"), "oud");
    CliRun run = RunCli({"--living", "--report", dir.File("r.csv"), "--removed", dir.File("weg.txt"),
                         dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ReadFile(dir.File("uit.ged/binnen")), "oud");
    EXPECT_EQ(ReadFile(dir.File("r.csv")), "oud");
    EXPECT_EQ(ReadFile(dir.File("weg.txt")), "oud");
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"in.ged", "r.csv", "uit.ged", "weg.txt"}));
}

// A dry run writes no file but its report: not the list of --removed either, though it may show the lines
// on standard output.
TEST(CliFileNames, DryRunWritesOnlyTheReport) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), "0 HEAD\n0 @I1@ INDI\n1 BIRT\n2 DATE 2001\n0 TRLR\n");
    CliRun run = RunCli({"--dry-run", "--living", "--report", dir.File("r.csv"), "--removed",
                         dir.File("weg.txt"), dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"in.ged", "r.csv"}));
    CliRun shown = RunCli({"--dry-run", "--living", "--removed", "-", dir.File("in.ged")});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("2\t0 @I1@ INDI\r\n"), std::string::npos) << shown.out;
}

// A run of a large file ended by a signal at several moments leaves none of its temporary files: not of
// the output, the report nor the list of removed lines. A closed pipe (| head) is one of those signals.
TEST(CliSignals, LeaveNoTemporaryFilesBehind) {
    TempDir dir;
    {
        std::string text = "0 HEAD\n1 CHAR UTF-8\n";
        for (int i = 0; i < 300000; ++i) {
            text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE " +
                    std::to_string(1900 + i % 120) + "\n1 NOTE Piet Jansen woonde hier\n";
        }
        WriteFile(dir.File("in.ged"), text + "0 TRLR\n");
    }
    const std::vector<std::string> kinds = {"uit.ged", "r.csv", "weg.txt"};
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
        for (int afterMs : {5, 40, 150}) {
            int pipeEnds[2] = {-1, -1};
            const bool toPipe = signal == SIGPIPE;
            ASSERT_EQ(::pipe(pipeEnds), 0);
            const pid_t pid = ::fork();
            if (pid == 0) {
                const rlimit noCore{0, 0};
                ::setrlimit(RLIMIT_CORE, &noCore);
                const int none = ::open("/dev/null", O_WRONLY);
                ::dup2(toPipe ? pipeEnds[1] : none, STDOUT_FILENO);
                ::dup2(none, STDERR_FILENO);
                ::close(pipeEnds[0]);
                const std::string report = dir.File("r.csv");
                const std::string removed = toPipe ? std::string("-") : dir.File("weg.txt");
                const std::string in = dir.File("in.ged");
                const std::string out = dir.File("uit.ged");
                ::execl(WIEDHAAK_CLI_PATH, WIEDHAAK_CLI_PATH, "--living", "--report", report.c_str(),
                        "--removed", removed.c_str(), in.c_str(), out.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ::close(pipeEnds[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            if (toPipe) {
                ::close(pipeEnds[0]);  // the reader goes, as head does once it has its lines
            } else {
                ::kill(pid, signal);
                ::close(pipeEnds[0]);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            // The earliest moment finds the run going on, so that the signal is what ended it.
            if (afterMs == 5) {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
                    << "signal " << signal << ": the run was not ended by it (status " << status << ")";
            }
            for (const std::string& name : NamesIn(dir)) {
                const bool finished = WIFEXITED(status);
                EXPECT_TRUE(name == "in.ged" ||
                            (finished && std::find(kinds.begin(), kinds.end(), name) != kinds.end()))
                    << name << " left by signal " << signal << " after " << afterMs << " ms";
            }
            for (const std::string& name : kinds) {
                std::filesystem::remove(dir.Path() / name);
            }
        }
    }
}

// --tree and --line on a level-0 line take that line only, as the desktop program does; the record's other
// lines stay and the pointers to it with them, which the run says, with the option that takes the record.
TEST(CliLevelZeroLine, TakenAloneIsSaidWithThePointersLeft) {
    const std::string input =
        "0 HEAD\n0 @I1@ INDI\n1 FAMS @F1@\n0 @I3@ INDI\n1 NAME Kees\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n"
        "1 NOTE @I3@\n0 TRLR\n";
    struct Case {
        const char* option;
        const char* text;
        bool said;
    };
    const Case cases[] = {
        {"--tree", "0 @I3@ INDI", true},
        {"--line", "0 @I3@ INDI", true},
        {"--line", " 0 @i3@ indi ", true},
        {"--tree", "1 NAME", false},
        {"--line", "0 TRLR", false},
    };
    for (const Case& c : cases) {
        for (Shape shape : {Shape::Lf, Shape::CrLf, Shape::Utf16}) {
            TempDir dir;
            WriteFile(dir.File("in.ged"), Shaped(input, shape));
            CliRun run = RunCli({"-q", c.option, c.text, dir.File("in.ged"), dir.File("uit.ged")});
            EXPECT_EQ(run.exitCode, 0) << run.err;
            const std::string what = std::string(c.option) + " " + c.text + " " + NameOf(shape);
            const bool warned = run.err.find("laat alleen de regel van niveau 0 weg") != std::string::npos;
            EXPECT_EQ(warned, c.said) << what << "\n" << run.err;
            if (c.said) {
                EXPECT_NE(run.err.find("laat het hele record weg"), std::string::npos) << what;
                EXPECT_NE(run.err.find("2 regels verwijzen nog naar een verwijderd record"), std::string::npos)
                    << what << "\n" << run.err;
            }
        }
    }
}

// The list of removed lines is UTF-8 whatever the input's charset: ANSEL and Windows-1252 read as the
// report reads them, by the header's CHAR line; UTF-8 and UTF-16 as they are.
TEST(CliRemovedList, IsUtf8InEveryCharset) {
    struct Case {
        const char* name;
        std::string input;
        std::string listed;  // the removed line, in UTF-8
    };
    const Case cases[] = {
        {"ansel", "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NOTE Ren\xE2" "e\n0 TRLR\n", "1 NOTE Ren\xC3\xA9"},
        {"ansi", "0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NOTE Ren\xE9\n0 TRLR\n", "1 NOTE Ren\xC3\xA9"},
        {"utf8", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NOTE Ren\xC3\xA9\n0 TRLR\n", "1 NOTE Ren\xC3\xA9"},
        {"no_char_line_latin1", "0 HEAD\n0 @I1@ INDI\n1 NOTE Ren\xE9\n0 TRLR\n", "1 NOTE Ren\xC3\xA9"},
        {"utf16", Utf16("0 HEAD\n1 CHAR UNICODE\n0 @I1@ INDI\n1 NOTE Rene\n0 TRLR\n"), "1 NOTE Rene"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.File("in.ged"), c.input);
        CliRun run = RunCli({"-q", "--tree", "1 NOTE", "--removed", dir.File("weg.txt"), dir.File("in.ged"),
                             dir.File("uit.ged")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string list = ReadFile(dir.File("weg.txt"));
        EXPECT_EQ(list.substr(list.find('\t') + 1), c.listed + "\r\n") << c.name;
    }
}

}  // namespace
}  // namespace wiedhaak
