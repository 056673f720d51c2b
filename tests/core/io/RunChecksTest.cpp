// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunChecks.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace wiedhaak {
namespace {

using test::TempDir;
using test::WriteFile;

// Names are given relative to a folder that holds in.ged, other.ged and a folder map/.
struct CheckCase {
    const char* name;
    // Functions and not strings, because the table is built before any test runs and the temporary
    // folder exists only inside one.
    std::function<std::string(const TempDir&)> input;
    std::function<std::string(const TempDir&)> output;
    // Empty when the two names are accepted.
    std::optional<CheckFailure> expected;
};

class RunChecksTest : public ::testing::TestWithParam<CheckCase> {};

// Each case gets a fresh folder, so links made by one cannot be seen by another. The output
// function runs before the check because it may have to create the link whose name it returns.
TEST_P(RunChecksTest, RefusesWhatWouldLoseDataOrHasNoFile) {
    const CheckCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.File("in.ged"), "0 HEAD\n");
    WriteFile(dir.File("other.ged"), "0 HEAD\n");
    std::filesystem::create_directory(dir.Path() / "map");
    std::string output;
    try {
        // Only this call is guarded: a system that refuses to make links skips the case and does
        // not fail it.
        output = c.output(dir);
    } catch (const std::filesystem::filesystem_error& error) {
        GTEST_SKIP() << "this system makes no such link: " << error.what();
    }
    EXPECT_EQ(CheckFileNames(c.input(dir), output), c.expected) << c.name;
}

// The lambda keeps the pointer and not a copy of the text, so the name must outlive it; the string
// literals in the table do.
std::function<std::string(const TempDir&)> In(const char* name) {
    return [name](const TempDir& dir) { return dir.File(name); };
}
// Gives the text as it stands, outside the folder, for names that are empty or blank.
std::function<std::string(const TempDir&)> Text(const char* text) {
    return [text](const TempDir&) { return std::string(text); };
}

// The two names are treated differently: a blank before the input name is part of it and leads to
// no file, while blanks around the output name are dropped before it is compared. Without that, "
// in.ged " would pass for a new file and the input could be overwritten.
const CheckCase kCheckCases[] = {
    {"distinct files", In("in.ged"), In("other.ged"), std::nullopt},
    {"output not there yet", In("in.ged"), In("new.ged"), std::nullopt},
    {"missing input", In("missing.ged"), In("out.ged"), CheckFailure::NoInputFile},
    {"input is a folder", In("map"), In("out.ged"), CheckFailure::NoInputFile},
    {"input name is not trimmed",
     [](const TempDir& dir) { return std::string(" ").append(dir.File("in.ged")); }, In("out.ged"),
     CheckFailure::NoInputFile},
    {"empty input name", Text(""), In("out.ged"), CheckFailure::NoInputFile},
    {"empty output name", In("in.ged"), Text(""), CheckFailure::NoOutputName},
    {"blank output name", In("in.ged"), Text(" \t "), CheckFailure::NoOutputName},
    {"same name", In("in.ged"), In("in.ged"), CheckFailure::SameFile},
    {"same name after trimming", In("in.ged"),
     [](const TempDir& dir) { return "  " + dir.File("in.ged") + " "; }, CheckFailure::SameFile},
    {"same file through ./", In("in.ged"),
     [](const TempDir& dir) { return (dir.Path() / "." / "in.ged").string(); }, CheckFailure::SameFile},
    {"same file through map/..", In("in.ged"),
     [](const TempDir& dir) { return (dir.Path() / "map" / ".." / "in.ged").string(); },
     CheckFailure::SameFile},
    {"same file through a symbolic link", In("in.ged"),
     [](const TempDir& dir) {
         // The link exists only from this call on, under a name that differs from the input's, so
         // comparing the names as text would miss it.
         std::filesystem::create_symlink(dir.Path() / "in.ged", dir.Path() / "link.ged");
         return dir.File("link.ged");
     },
     CheckFailure::SameFile},
    {"same file through a hard link", In("in.ged"),
     [](const TempDir& dir) {
         // A hard link is an equal second name for the file, with no target to follow. Even fully
         // resolved paths differ here, so the files themselves have to be compared.
         std::filesystem::create_hard_link(dir.Path() / "in.ged", dir.Path() / "hard.ged");
         return dir.File("hard.ged");
     },
     CheckFailure::SameFile},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunChecksTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return test::CaseName(info.param.name); });

TEST(RunChecks, SameFileThroughARelativeName) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), "0 HEAD\n");
    // The current folder belongs to the whole process. It is put back before the result is checked
    // and before the temporary folder goes away, so later tests do not start in a folder that is
    // gone.
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    auto failure = CheckFileNames("in.ged", dir.File("in.ged"));
    std::filesystem::current_path(cwd);
    EXPECT_EQ(failure, CheckFailure::SameFile);
}

// Two names that differ only in letter case are two files where the file system tells case apart, and
// one file where it does not.
TEST(RunChecks, NamesDifferingOnlyInCaseAreRefusedOnlyWhenTheyAreOneFile) {
    TempDir dir;
    WriteFile(dir.File("stamboom.ged"), "a\n");
    WriteFile(dir.File("STAMBOOM.GED"), "b\n");
    // Where case is ignored, the second write replaced the first and "b\n" is read back; otherwise
    // the first file still holds "a\n". The test thus finds out what the file system does and does
    // not assume it from the platform.
    const bool oneFile = test::ReadFile(dir.File("stamboom.ged")) == "b\n";
    EXPECT_EQ(CheckFileNames(dir.File("stamboom.ged"), dir.File("STAMBOOM.GED")),
              oneFile ? std::optional(CheckFailure::SameFile) : std::nullopt);
}

// The options, not the "-" itself, mark a standard stream. No file named "-" is made here, so an
// input looked up by that name would be refused as missing.
TEST(RunChecks, StandardStreamsSkipTheNameChecks) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), "0 HEAD\n");
    EXPECT_EQ(CheckFileNames("-", dir.File("out.ged"), {.inputIsStandardInput = true}), std::nullopt);
    EXPECT_EQ(CheckFileNames(dir.File("in.ged"), "-", {.outputIsStandardOutput = true}), std::nullopt);
}

}  // namespace
}  // namespace wiedhaak
