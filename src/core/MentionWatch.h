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

// The letters of a tag of up to four as one word.
constexpr std::uint32_t TagWord(std::string_view tag) {
    std::uint32_t word = 0;
    for (const char c : tag) {
        word = word << 8 | static_cast<unsigned char>(c);
    }
    return word;
}

// Looks through the lines a run keeps for the names of those who went: in the value of each line, except
// in the names of an individual who stays (a level-1 NAME with the lines below it), which are its own.
class MentionWatch {
public:
    explicit MentionWatch(const NamesInText& names) : names_(names) {}

    // The line with this number (from 1) stays; as the file writes it, or in UTF-8 for a UTF-16 file.
    void Kept(std::string_view line, std::uint64_t number) {
        // Most lines are a one-digit level above 0, a blank, a tag and its value, read here without a call.
        std::size_t at = 2;
        const int level = OneDigitLevel(line);
        if (level > 0 && !IsBlank(line[2]) && line[2] != '@') {
            while (at < line.size() && !IsBlank(line[at])) {
                ++at;
            }
            const std::string_view tag = line.substr(2, at - 2);
            if (individual_ && (level == 1 || !inOwnName_)) {
                inOwnName_ = level == 1 && EqualsUpperCased(tag, "NAME");
            }
            if (inOwnName_ || !MayName(tag)) {
                return;
            }
        } else if (!KeptInGeneral(line, at)) {
            return;
        }
        if (at + 1 >= line.size()) {
            return;
        }
        const std::string_view value = line.substr(at + 1);
        // A pointer names nobody.
        if (value.front() == '@' && value.back() == '@') {
            return;
        }
        names_.Find(value, [&](std::size_t start, std::size_t size, const std::vector<std::uint32_t>& owners) {
            // The record is kept once, with its first mention.
            if (records_.empty() || recordKept_ != recordNumber_) {
                records_.push_back({xref_, tag_});
                recordKept_ = recordNumber_;
            }
            found_.push_back({number, static_cast<std::uint32_t>(records_.size() - 1), &owners,
                              std::string(value.substr(start, size))});
        });
    }

    // The mentions found, in the order of the lines, and the records they stand in.
    const std::vector<NameMention>& Found() const { return found_; }
    const std::vector<MentionRecord>& Records() const { return records_; }

private:
    // Whether a value of the tag can hold a name: not one that holds a date, a time, a sex, a number or a
    // code. Told by the tag's letters as one word, upper-cased.
    static bool MayName(std::string_view tag) {
        if (tag.size() < 3 || tag.size() > 4) {
            return true;
        }
        std::uint32_t word = 0;
        for (const char c : tag) {
            word = word << 8 | static_cast<unsigned char>(c & ~0x20);
        }
        switch (word) {
            case TagWord("SEX"): case TagWord("RIN"): case TagWord("AFN"): case TagWord("UID"): case TagWord("DATE"):
            case TagWord("TIME"): case TagWord("_UID"): case TagWord("REFN"): case TagWord("RESN"): case TagWord("QUAY"):
            case TagWord("LATI"): case TagWord("LONG"): case TagWord("FORM"): case TagWord("CHAR"): case TagWord("VERS"):
                return false;
            default:
                return true;
        }
    }
    // A line of another shape: a level-0 line starts a record. Leaves at after the tag; false when the line
    // has nothing to look at.
    bool KeptInGeneral(std::string_view line, std::size_t& at) {
        at = 0;
        const std::optional<std::uint64_t> level = ReadLevel(line, at);
        if (!level) {
            return false;
        }
        std::string_view xref;
        const std::string_view tag = TagOfLine(line, at, &xref);
        if (*level == 0) {
            ++recordNumber_;
            xref_ = xref;
            tag_ = tag;
            individual_ = EqualsUpperCased(tag, "INDI");
            inOwnName_ = false;
        } else if (individual_ && (*level == 1 || !inOwnName_)) {
            inOwnName_ = *level == 1 && EqualsUpperCased(tag, "NAME");
        }
        return !inOwnName_ && MayName(tag);
    }

    const NamesInText& names_;
    std::string xref_;  // of the record the lines stand in
    std::string tag_;
    bool individual_ = false;
    bool inOwnName_ = false;  // in a NAME structure of an individual
    std::uint64_t recordNumber_ = 0;  // of the record the lines stand in, counted from 1
    std::uint64_t recordKept_ = 0;    // the last of those kept in records_
    std::vector<NameMention> found_;
    std::vector<MentionRecord> records_;
};

}  // namespace wiedhaak
