// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusTexts.h"

#include <algorithm>
#include <new>

namespace wiedhaak {

// Turns a run's counts and times into the Dutch texts shown for it, each a new string built from
// the arguments alone, with no state kept between calls. The panel functions choose between an
// idle text and the counted one, and the elapsed time goes through FormatElapsed, which has
// PadNumber make each part two digits wide.
std::string PadNumber(std::int32_t number, std::int32_t width) {
    try {
        std::string text = std::to_string(number);
        auto length = static_cast<std::int64_t>(text.size());
        if (width > length) {
            // The zeros go before a minus sign too: -5 with width 3 becomes 0-5.
            text.insert(0, static_cast<std::size_t>(width - length), '0');
        } else {
            // A width equal to the length erases nothing, and a negative one counts as 0, which
            // leaves an empty text.
            text.erase(0, static_cast<std::size_t>(length - std::max<std::int64_t>(width, 0)));
        }
        return text;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string FormatElapsed(std::uint32_t milliseconds) {
    constexpr std::uint32_t kDay = 86400000;
    constexpr std::uint32_t kHour = 3600000;
    constexpr std::uint32_t kMinute = 60000;
    constexpr std::uint32_t kSecond = 1000;
    std::uint32_t rest = milliseconds;
    // At most 49, as 2^32 - 1 ms is less than 50 days, so the two-digit width below never cuts a
    // day count. For 90061000 ms this gives 1 and leaves 3661000, then 1 hour, 1 minute and 1
    // second: 01:01:01:01.
    auto days = static_cast<std::int32_t>(rest / kDay);
    rest %= kDay;
    auto hours = static_cast<std::int32_t>(rest / kHour);
    rest %= kHour;
    auto minutes = static_cast<std::int32_t>(rest / kMinute);
    rest %= kMinute;
    auto seconds = static_cast<std::int32_t>(rest / kSecond);
    return PadNumber(days, 2) + ":" + PadNumber(hours, 2) + ":" + PadNumber(minutes, 2) + ":" +
           PadNumber(seconds, 2);
}

// Appended rather than added to a literal: GCC 12 warns falsely on "literal" + std::string.
std::string LinesReadText(std::uint64_t linesRead) {
    return std::string(" bezig : ").append(std::to_string(linesRead));
}

std::string LinesWrittenText(std::uint64_t linesWritten) {
    return std::string(" aantal : ").append(std::to_string(linesWritten));
}

std::string ElapsedText(std::uint32_t milliseconds) {
    return std::string(" ").append(FormatElapsed(milliseconds));
}

std::string LinesReadPanel(std::uint64_t linesRead) {
    return linesRead == 0 ? std::string(kIdleLinesRead) : LinesReadText(linesRead);
}

std::string LinesWrittenPanel(std::uint64_t linesWritten) {
    return linesWritten == 0 ? std::string(kIdleLinesWritten) : LinesWrittenText(linesWritten);
}

std::string EndOfInputMarkText(std::uint64_t line, std::uint64_t bytesNotRead) {
    // Noun and verb both follow the count: 1 gives "byte" and "is", any other number, 0 too,
    // "bytes" and "zijn".
    return "De invoer eindigt bij regel " + std::to_string(line) +
           " met een Ctrl-Z (het einde-bestandsteken van DOS); de " + std::to_string(bytesNotRead) +
           (bytesNotRead == 1 ? " byte" : " bytes") + " daarna " + (bytesNotRead == 1 ? "is" : "zijn") +
           " niet gelezen.";
}

}  // namespace wiedhaak
