// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GedcomLine.h"
#include "NamesInText.h"
#include "RecordReport.h"
#include "TextOps.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// Looks through the lines a run keeps for the names of those who went: in the value of each line, except
// in the names of an individual who stays (a level-1 NAME with the lines below it), which are its own.
class MentionWatch {
public:
    explicit MentionWatch(const NamesInText& names) : names_(names) {}

    // The line with this number (from 1) stays; as the file writes it, or in UTF-8 for a UTF-16 file.
    void Kept(std::string_view line, std::uint64_t number) {
        std::size_t at = 0;
        const std::optional<std::uint64_t> level = ReadLevel(line, at);
        if (!level) {
            return;
        }
        std::string_view xref;
        const std::string_view tag = TagOfLine(line, at, &xref);
        if (*level == 0) {
            xref_ = xref;
            tag_ = tag;
            individual_ = EqualsUpperCased(tag, "INDI");
            inOwnName_ = false;
        } else if (individual_ && (*level == 1 || !inOwnName_)) {
            inOwnName_ = *level == 1 && EqualsUpperCased(tag, "NAME");
        }
        if (inOwnName_ || at + 1 >= line.size()) {
            return;
        }
        const std::string_view value = line.substr(at + 1);
        names_.Find(value, [&](std::size_t start, std::size_t size, const std::vector<std::uint32_t>& owners) {
            found_.push_back({number, xref_, tag_, std::string(value.substr(start, size)), owners});
        });
    }

    // The mentions found, in the order of the lines.
    const std::vector<NameMention>& Found() const { return found_; }

private:
    const NamesInText& names_;
    std::string xref_;  // of the record the lines stand in
    std::string tag_;
    bool individual_ = false;
    bool inOwnName_ = false;  // in a NAME structure of an individual
    std::vector<NameMention> found_;
};

}  // namespace wiedhaak
