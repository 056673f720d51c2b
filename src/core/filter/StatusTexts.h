// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wiedhaak {

// The idle texts of the status panels: lines read, elapsed time, lines written.
inline constexpr std::string_view kIdleLinesRead = " bezig";
inline constexpr std::string_view kIdleElapsed = " (dd:uu:mm:ss)";
inline constexpr std::string_view kIdleLinesWritten = " aantal ";

// The decimal text of number, with "0" put in front up to width characters, or cut to its last width
// characters when it is longer (123 with width 2 gives "23"). Empty when the text cannot be built.
std::string PadNumber(std::int32_t number, std::int32_t width);

// The milliseconds as dd:uu:mm:ss (days, hours, minutes, seconds); left-over milliseconds are dropped.
std::string FormatElapsed(std::uint32_t milliseconds);

// The text of the lines-read panel after a run step: " bezig : " and the count.
std::string LinesReadText(std::uint64_t linesRead);
// The text of the lines-written panel after a line was written: " aantal : " and the count.
std::string LinesWrittenText(std::uint64_t linesWritten);
// The text of the elapsed-time panel at the end of a run: a blank and FormatElapsed.
std::string ElapsedText(std::uint32_t milliseconds);

// What a panel of lines read or written shows for a count: the idle text while the count never moved.
std::string LinesReadPanel(std::uint64_t linesRead);
std::string LinesWrittenPanel(std::uint64_t linesWritten);

// What a run says when a Ctrl-Z ended its input before the end of the file: the line it stood at and how
// many bytes after it were not read.
std::string EndOfInputMarkText(std::uint64_t line, std::uint64_t bytesNotRead);

}  // namespace wiedhaak
