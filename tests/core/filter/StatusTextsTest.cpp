// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusTexts.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace wiedhaak {
namespace {

struct PadCase {
    std::int32_t number;
    std::int32_t width;
    const char* expected;
};

class PadNumberTest : public ::testing::TestWithParam<PadCase> {};

// The result has exactly the width asked for, counted from the right: 123 in width 2 gives "23".
// The minus sign is treated as any other character, so -5 gives "0-5" in width 3 and "5" in width
// 1. A width of zero or less gives an empty text.
TEST_P(PadNumberTest, PadsOrCutsToWidth) {
    const PadCase& c = GetParam();
    EXPECT_EQ(PadNumber(c.number, c.width), c.expected);
}

// The smallest 32-bit number has no positive counterpart in its type, so this case would catch a
// conversion that simply negates. Its text fills the width of 11 exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, PadNumberTest,
    ::testing::Values(PadCase{0, 2, "00"}, PadCase{5, 2, "05"}, PadCase{42, 2, "42"}, PadCase{123, 2, "23"},
                      PadCase{7, 0, ""}, PadCase{7, -3, ""}, PadCase{-5, 3, "0-5"}, PadCase{-5, 1, "5"},
                      PadCase{std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
                      PadCase{49, 5, "00049"}),
    [](const auto& info) {
        return "number" + test::CaseName(std::to_string(info.param.number)) + "_width" +
               test::CaseName(std::to_string(info.param.width));
    });

struct ElapsedCase {
    std::uint32_t milliseconds;
    const char* expected;
};

class FormatElapsedTest : public ::testing::TestWithParam<ElapsedCase> {};

// Parts of a second are cut off, not rounded: 1999 ms still shows one second.
TEST_P(FormatElapsedTest, ShowsDaysHoursMinutesSeconds) {
    EXPECT_EQ(FormatElapsed(GetParam().milliseconds), GetParam().expected);
}

constexpr std::uint32_t kSecond = 1000;
constexpr std::uint32_t kMinute = 60 * kSecond;
constexpr std::uint32_t kHour = 60 * kMinute;
constexpr std::uint32_t kDay = 24 * kHour;

// The largest 32-bit value is 49 days (4233600000 ms), 17 hours (61200000), 2 minutes (120000) and
// 47 seconds, with 295 ms dropped.
INSTANTIATE_TEST_SUITE_P(Cases, FormatElapsedTest,
                         ::testing::Values(ElapsedCase{0, "00:00:00:00"}, ElapsedCase{999, "00:00:00:00"},
                                           ElapsedCase{1000, "00:00:00:01"}, ElapsedCase{1999, "00:00:00:01"},
                                           ElapsedCase{kMinute - 1, "00:00:00:59"},
                                           ElapsedCase{kMinute, "00:00:01:00"},
                                           ElapsedCase{kHour, "00:01:00:00"},
                                           ElapsedCase{kDay - 1, "00:23:59:59"},
                                           ElapsedCase{kDay, "01:00:00:00"},
                                           ElapsedCase{kDay + kHour + kMinute + kSecond + 1, "01:01:01:01"},
                                           ElapsedCase{4294967295u, "49:17:02:47"}),
                         [](const auto& info) { return "ms" + std::to_string(info.param.milliseconds); });

TEST(StatusTexts, RunTextsShowFullCountsWithoutSeparators) {
    EXPECT_EQ(LinesReadText(123456), " bezig : 123456");
    EXPECT_EQ(LinesWrittenText(3), " aantal : 3");
    EXPECT_EQ(ElapsedText(0), " 00:00:00:00");
    // Beyond 2^31 lines the counts stay positive.
    EXPECT_EQ(LinesReadText(3000000000ull), " bezig : 3000000000");
}

// At zero the panel shows no colon and no number, unlike the run texts, which show any count. The
// blanks count too: the idle " aantal " ends in one, " bezig" does not.
TEST(StatusTexts, PanelKeepsIdleTextWhileCountNeverMoved) {
    EXPECT_EQ(LinesReadPanel(0), " bezig");
    EXPECT_EQ(LinesWrittenPanel(0), " aantal ");
    EXPECT_EQ(LinesReadPanel(7), " bezig : 7");
    EXPECT_EQ(LinesWrittenPanel(1), " aantal : 1");
}

}  // namespace
}  // namespace wiedhaak
