// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileStream.h"
#include "Fixtures.h"
#include "LineFilter.h"
#include "TempDir.h"
#include "TextOps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {
namespace {

using test::ReadFile;
using test::TempDir;

// Fails the test unless every kept line stands unchanged in the original, in the same order.
void ExpectWholeLinesInOrder(const std::vector<std::string>& kept, const std::vector<std::string>& original,
                             const std::function<void(const std::string&)>& alsoCheck = {}) {
    std::size_t next = 0;
    for (const std::string& line : kept) {
        while (next < original.size() && original[next] != line) {
            ++next;
        }
        ASSERT_LT(next, original.size()) << "not a whole input line, or out of order: " << line;
        ++next;
        if (alsoCheck) {
            alsoCheck(line);
        }
    }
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
    const std::vector<std::string> kept = test::SplitLines(output.substr(0, output.size() - 2), "\r\n");
    const std::vector<std::string> original = test::SplitLines(ReadFile(path));
    ASSERT_EQ(kept.size(), c.linesWritten);

    // Every kept line stands unchanged in the input, in the same order; none is one that had to go.
    const std::string given = UpperCased(c.text);
    ExpectWholeLinesInOrder(kept, original, [&](const std::string& line) {
        std::string_view trimmed = Trimmed(line);
        if (c.mode == FilterMode::Tree) {
            EXPECT_FALSE(StartsWithTag(trimmed, given)) << line;
        } else {
            EXPECT_FALSE(trimmed.empty() || EqualsUpperCased(trimmed, given)) << line;
        }
    });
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
    for (const std::string& line : test::SplitLines(ReadFile(path))) {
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

// The text of a file as UTF-8 and its byte-order mark; fails the test on a broken character (invalid
// UTF-8, or a lone surrogate in UTF-16).
struct DecodedFile {
    std::string mark;
    std::string text;
};

DecodedFile Decode(const std::string& bytes) {
    if (bytes.rfind("\xFF\xFE", 0) == 0) {
        DecodedFile decoded{"\xFF\xFE", {}};
        EXPECT_EQ(bytes.size() % 2, 0u) << "half a code unit at the end";
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            char32_t c =
                static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
            if (c >= 0xD800 && c < 0xDC00) {
                char32_t low = i + 3 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) |
                                                          (static_cast<unsigned char>(bytes[i + 3]) << 8)
                                                    : 0;
                EXPECT_TRUE(low >= 0xDC00 && low < 0xE000) << "lone high surrogate at byte " << i;
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                EXPECT_FALSE(c >= 0xDC00 && c < 0xE000) << "lone low surrogate at byte " << i;
            }
            // Enough of UTF-8 for comparing lines: every code point as its bytes.
            if (c < 0x80) {
                decoded.text += static_cast<char>(c);
            } else {
                decoded.text += "<" + std::to_string(static_cast<unsigned long>(c)) + ">";
            }
        }
        return decoded;
    }
    DecodedFile decoded;
    std::size_t start = 0;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        decoded.mark = "\xEF\xBB\xBF";
        start = 3;
    }
    decoded.text = bytes.substr(start);
    for (std::size_t i = 0; i < decoded.text.size();) {
        auto b = static_cast<unsigned char>(decoded.text[i]);
        std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        bool valid = length > 0 && i + length <= decoded.text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(decoded.text[i + k]) >> 6) == 2;
        }
        EXPECT_TRUE(valid) << "broken UTF-8 at byte " << i;
        i += valid ? length : 1;
    }
    return decoded;
}

struct EncodingCase {
    const char* file;
    FilterMode mode;
    const char* text;
};

class RealFilesInTheirEncoding : public ::testing::TestWithParam<EncodingCase> {};

// Filtered in either mode, every real file stays a valid file of its own encoding and mark, from which
// only whole lines went.
TEST_P(RealFilesInTheirEncoding, OutputIsValidWithTheSameMarkAndWholeLines) {
    const EncodingCase& c = GetParam();
    WIEDHAAK_REQUIRE_FIXTURE(path, c.file);
    TempDir dir;
    RunResult result = FilterFile(path, dir.File("uit.ged"), c.mode, c.text);
    const DecodedFile input = Decode(ReadFile(path));
    const DecodedFile output = Decode(ReadFile(dir.File("uit.ged")));
    EXPECT_EQ(output.mark, input.mark);
    EXPECT_LT(result.counters.linesWritten, result.counters.linesRead) << "the case should remove something";
    const std::vector<std::string> original = test::SplitLines(input.text);
    const std::vector<std::string> kept = test::SplitLines(output.text, "\r\n");
    ASSERT_EQ(kept.size(), result.counters.linesWritten);
    ExpectWholeLinesInOrder(kept, original);
}

INSTANTIATE_TEST_SUITE_P(Cases, RealFilesInTheirEncoding,
                         ::testing::Values(EncodingCase{"utf16le.ged", FilterMode::Tree, "1 SOUR"},
                                           EncodingCase{"utf16le.ged", FilterMode::SingleLine, "2 vers 5.5"},
                                           EncodingCase{"maximal70.ged", FilterMode::Tree, "0 HEAD"},
                                           EncodingCase{"maximal70.ged", FilterMode::SingleLine,
                                                        "2 VERS 7.0"},
                                           EncodingCase{"john_of_sea.ged", FilterMode::Tree, "1 NAME"},
                                           EncodingCase{"john_of_sea.ged", FilterMode::SingleLine, "1 SEX M"},
                                           EncodingCase{"burzyn551.ged", FilterMode::Tree, "2 DATE"},
                                           EncodingCase{"burzyn551.ged", FilterMode::SingleLine, "1 SEX F"},
                                           EncodingCase{"royal92.ged", FilterMode::Tree, "1 TITL"},
                                           EncodingCase{"royal92.ged", FilterMode::SingleLine, "1 SEX F"}),
                         [](const auto& info) {
                             return test::CaseName(std::string(info.param.file) + "_" +
                                                   (info.param.mode == FilterMode::Tree ? "tree" : "line"));
                         });

}  // namespace
}  // namespace wiedhaak
