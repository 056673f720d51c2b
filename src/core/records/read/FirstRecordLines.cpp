// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordReader.h"

#include "GedcomLine.h"
#include "LineBreaks.h"
#include "TextOps.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace wiedhaak {

// Reads a batch's lines for facts about the start of the file: the first line with text ahead of
// the first record, and the header's character set and GEDCOM version. Both functions walk the
// lines with a callback that ends the walk by returning false, then hand it the last line
// themselves where it has no break. What they find stays in the batch for whoever takes it over.
void FindLineBeforeFirstRecord(Batch& batch, std::uint64_t before) {
    const char* const begin = batch.lines.data();
    const char* const end = begin + batch.lines.size();
    std::uint64_t index = 0;
    bool found = false;
    const auto blank = [&](const char* line, std::size_t size) {
        // Checked first, so the call for the rest below also does nothing once the lines before
        // the record are used up.
        if (index >= before) {
            return false;
        }
        // A line of blanks only is passed over but still counted: with one blank line and then
        // text, unplacedLine is 1, counted from 0 within the batch.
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

void ReadHeaderFacts(Batch& batch) {
    const char* const begin = batch.lines.data();
    const char* const end = begin + batch.lines.size();
    bool inHeader = false;
    bool inGedc = false;
    const auto take = [&](const char* start, std::size_t size) {
        const std::string_view line(start, size);
        std::size_t at = 0;
        const std::optional<std::uint64_t> level = ReadLevel(line, at);
        if (!level) {
            // A line without a level is skipped ahead of the header, but ends the reading inside
            // it.
            return !inHeader;
        }
        const std::string_view tag = TagOfLine(line, at);
        // substr throws for a start past the end, hence the min.
        const std::string_view value = Trimmed(line.substr(std::min(at, line.size())));
        if (*level == 0) {
            if (inHeader || !EqualsUpperCased(tag, "HEAD")) {
                return false;
            }
            inHeader = true;
        } else if (*level == 1) {
            // Set anew by each level-1 line, so a VERS below another structure, such as SOUR, is
            // not taken for the file's version.
            inGedc = EqualsUpperCased(tag, "GEDC");
            // The first CHAR counts, even with an empty value.
            if (EqualsUpperCased(tag, "CHAR") && !batch.charset) {
                batch.charset = std::string(value);
            }
        } else if (*level == 2 && inGedc && EqualsUpperCased(tag, "VERS") && !value.empty() &&
                   value.front() >= '1' && value.front() <= '9') {
            // Just the first digit is taken: "5.5.1" gives 5 and "7.0" gives 7. A later VERS below
            // GEDC replaces an earlier one.
            batch.gedcomMajor = value.front() - '0';
        }
        return true;
    };
    if (const char* rest = ForEachLine(begin, end, batch.lines.size(), take); rest < end && inHeader) {
        take(rest, static_cast<std::size_t>(end - rest));
    }
}

}  // namespace wiedhaak
