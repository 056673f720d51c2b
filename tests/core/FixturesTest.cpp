#include "FileStream.h"
#include "Fixtures.h"
#include "LineFilter.h"
#include "TempDir.h"
#include "TextOps.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {
namespace {

using test::ReadFile;
using test::TempDir;

// The lines of a file with LF or CR LF breaks (the shared files have no others).
std::vector<std::string> SplitLines(const std::string& bytes, std::string_view lineBreak = "\n") {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find(lineBreak, start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        if (lineBreak == "\n" && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + lineBreak.size();
    }
    return lines;
}

RunResult FilterFile(const std::string& in, const std::string& out, FilterMode mode,
                     const std::string& text) {
    LineReader input(OpenInputFile(in));
    LineWriter output(CreateOutputFile(out));
    RunObserver quiet;
    return RunLineFilter(mode, text, input, output, SystemTickClock(), quiet);
}

struct FixtureCase {
    const char* file;
    FilterMode mode;
    const char* text;
    std::uint64_t linesRead;
    std::uint64_t linesWritten;
};

class RealFiles : public ::testing::TestWithParam<FixtureCase> {};

// The counts were found independently (an awk program doing the same filter gives the same bytes).
TEST_P(RealFiles, RemovesOnlyWholeMatchingLinesAndCopiesTheRest) {
    const FixtureCase& c = GetParam();
    WIEDHAAK_REQUIRE_FIXTURE(path, c.file);
    TempDir dir;
    RunResult result = FilterFile(path, dir.File("uit.ged"), c.mode, c.text);
    EXPECT_EQ(result.counters, (RunCounters{c.linesRead, c.linesWritten}));

    const std::string output = ReadFile(dir.File("uit.ged"));
    ASSERT_TRUE(output.size() >= 2 && output.ends_with("\r\n"));
    const std::vector<std::string> kept = SplitLines(output.substr(0, output.size() - 2), "\r\n");
    const std::vector<std::string> original = SplitLines(ReadFile(path));
    ASSERT_EQ(kept.size(), c.linesWritten);

    // Every kept line stands unchanged in the input, in the same order; none is one that had to go.
    const std::string given = UpperCased(c.text);
    std::size_t next = 0;
    for (const std::string& line : kept) {
        while (next < original.size() && original[next] != line) {
            ++next;
        }
        ASSERT_LT(next, original.size()) << "not an input line, or out of order: " << line;
        ++next;
        std::string_view trimmed = Trimmed(line);
        if (c.mode == FilterMode::Tree) {
            EXPECT_FALSE(StartsWithTag(trimmed, given)) << line;
        } else {
            EXPECT_FALSE(trimmed.empty() || EqualsUpperCased(trimmed, given)) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealFiles,
    ::testing::Values(FixtureCase{"royal92.ged", FilterMode::SingleLine, "1 SEX M", 30682, 28996},
                      FixtureCase{"royal92.ged", FilterMode::Tree, "2 CONT", 30682, 30653},
                      FixtureCase{"royal92.ged", FilterMode::Tree, "2 DATE", 30682, 25499},
                      FixtureCase{"john_of_sea.ged", FilterMode::Tree, "1 NOTE", 1435, 1429},
                      FixtureCase{"burzyn551.ged", FilterMode::SingleLine, "1 sex m", 72963, 70698},
                      FixtureCase{"burzyn551.ged", FilterMode::Tree, "2 DATE", 72963, 49879},
                      FixtureCase{"maximal70.ged", FilterMode::Tree, "1 _SKYPEID", 875, 874},
                      FixtureCase{"maximal70.ged", FilterMode::Tree, "2 CONT", 875, 855}),
    [](const auto& info) { return test::CaseName(std::string(info.param.file) + "_" + info.param.text); });

class RealFilesUntouched : public ::testing::TestWithParam<const char*> {};

// A tag that no line carries keeps every byte but the line breaks, which all become CR LF.
TEST_P(RealFilesUntouched, TagFoundNowhereGivesTheInputWithCrLfBreaks) {
    WIEDHAAK_REQUIRE_FIXTURE(path, GetParam());
    TempDir dir;
    FilterFile(path, dir.File("uit.ged"), FilterMode::Tree, "9 NERGENS");
    std::string expected;
    for (const std::string& line : SplitLines(ReadFile(path))) {
        if (!line.empty()) {
            expected += line + "\r\n";
        }
    }
    EXPECT_TRUE(ReadFile(dir.File("uit.ged")) == expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RealFilesUntouched,
                         ::testing::Values("royal92.ged", "john_of_sea.ged", "burzyn551.ged",
                                           "maximal70.ged"),
                         [](const auto& info) { return test::CaseName(info.param); });

}  // namespace
}  // namespace wiedhaak
