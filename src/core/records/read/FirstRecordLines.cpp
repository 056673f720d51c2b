// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordReader.h"

#include "LineBreaks.h"
#include "TextOps.h"

#include <string_view>

namespace wiedhaak {

void FindLineBeforeFirstRecord(Batch& batch, std::uint64_t before) {
    const char* const begin = batch.lines.data();
    const char* const end = begin + batch.lines.size();
    std::uint64_t index = 0;
    bool found = false;
    const auto blank = [&](const char* line, std::size_t size) {
        if (index >= before) {
            return false;
        }
        if (!Trimmed(std::string_view(line, size)).empty()) {
            batch.unplaced = UnplacedLine::BeforeFirstRecord;
            batch.unplacedLine = index;
            found = true;
            return false;
        }
        ++index;
        return true;
    };
    // The last line may lack its break.
    if (const char* rest = ForEachLine(begin, end, batch.lines.size(), blank); rest < end && !found) {
        blank(rest, static_cast<std::size_t>(end - rest));
    }
}

}  // namespace wiedhaak
