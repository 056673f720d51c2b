// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GedcomLine.h"
#include "TextEncoding.h"
#include "TextKey.h"
#include "TextOps.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wiedhaak {

// A tag to remove with its subtree, as given: "LEVEL TAG" (level and tag both match) or a tag alone (at
// any level). The tag upper-cased; a to z match A to Z.
struct SubtreeTag {
    std::optional<std::uint64_t> level;
    std::string tag;

    friend bool operator==(const SubtreeTag&, const SubtreeTag&) = default;
};

// The given text read as a subtree tag; nothing when it is none: empty, more than two words, a level that
// is no number, or a number alone.
std::optional<SubtreeTag> ParseSubtreeTag(std::string_view given);

// A set of units, each looked up in one step; the units from 256 on share one entry.
class UnitSet {
public:
    template <typename Unit>
    void Add(Unit c) noexcept {
        in_[Index(c)] = true;
    }
    // Adds the unit in both cases: a to z with A to Z.
    template <typename Unit>
    void AddEitherCase(Unit c) noexcept {
        Add(c);
        Add(UpperCased(c));
        if (c >= Unit('A') && c <= Unit('Z')) {
            Add(static_cast<Unit>(c - Unit('A') + Unit('a')));
        }
    }
    void AddBlanks() noexcept {
        for (std::size_t c = 0; c <= 32; ++c) {
            in_[c] = true;
        }
    }
    void AddAll() noexcept { in_.fill(true); }
    template <typename Unit>
    bool Contains(Unit c) const noexcept {
        return in_[Index(c)];
    }

private:
    template <typename Unit>
    static std::size_t Index(Unit c) noexcept {
        const auto code = static_cast<std::make_unsigned_t<Unit>>(c);
        return code < 256 ? code : 256;
    }

    std::array<bool, 257> in_{};
};

// Which lines stand in a subtree of the tags given: a line whose level and tag match, and the lines after it
// up to the first line of its level or a lower one, which is in one only when it matches in its turn. Lines
// without a level inside a subtree belong to it. Texts that are no subtree tag match nothing. The run and
// the record plan's first reading both ask this, so that they agree line by line.
template <typename Unit>
class Subtrees {
public:
    using View = std::basic_string_view<Unit>;

    // The cross-references of the level-0 records that open a subtree go to removedRecords (as UTF-8, by
    // their TextKey), when it is given.
    explicit Subtrees(const std::vector<std::string>& givenTexts,
                      std::vector<std::string>* removedRecords = nullptr)
        : removedRecords_(removedRecords) {
        for (const std::string& given : givenTexts) {
            if (std::optional<SubtreeTag> parsed = ParseSubtreeTag(given)) {
                if constexpr (std::is_same_v<Unit, char>) {
                    tags_.push_back({parsed->level, parsed->tag});
                } else {
                    tags_.push_back({parsed->level, Utf16FromUtf8(parsed->tag)});
                }
            }
        }
        mayOpen_.AddBlanks();
        mayOpen_.Add(Unit('@'));
        for (const Match& match : tags_) {
            mayOpen_.AddEitherCase(match.tag[0]);
            if (!match.level || *match.level >= kLevelBits) {
                levelsSeen_ = ~std::uint32_t{0};
            } else {
                levelsSeen_ |= std::uint32_t{1} << *match.level;
            }
        }
    }

    // A line's level as read for a subtree: where it ends, and whether a tag may open a subtree there.
    struct Level {
        std::optional<std::uint64_t> level;
        std::size_t at = 0;
        bool mayOpen = true;
    };

    Level LevelOf(View line) const {
        // Most lines start with a one-digit level and a blank, and their tag right after it: read without
        // a call, and told apart by the tag's first unit.
        Level read;
        if (const int level = OneDigitLevel(line); level >= 0) {
            read.level = static_cast<std::uint64_t>(level);
            read.at = 1;
            read.mayOpen = (levelsSeen_ >> *read.level & 1) != 0 && mayOpen_.Contains(line[2]);
        } else {
            read.level = ReadLevel(line, read.at);
        }
        return read;
    }

    // Takes the next line, its level read already; whether it stands in a subtree.
    bool Take(View line, const Level& read) {
        const std::optional<std::uint64_t>& level = read.level;
        inside_ = inside_ && (!level || *level > subtreeLevel_);
        if (!inside_ && level && read.mayOpen && Opens(line, read.at, *level)) {
            inside_ = true;
            subtreeLevel_ = *level;
        }
        return inside_;
    }

    // Whether the line taken last stands in a subtree.
    bool Inside() const { return inside_; }

private:
    struct Match {
        std::optional<std::uint64_t> level;
        std::basic_string<Unit> tag;  // upper-cased
    };

    // Whether the word is the upper-cased tag, in any case. Its last unit is compared first, which tells most
    // words apart.
    static bool IsTag(View word, View upperTag) {
        return word.size() == upperTag.size() && UpperCased(word.back()) == upperTag.back() &&
               EqualsUpperCased(word, upperTag);
    }

    // Whether the line of this level, read up to at, opens a subtree: its tag (the word after the level,
    // or after a cross-reference, 0 @S1@ SOUR) matches one of the tags. Out of the line loop: few lines
    // get this far.
    [[gnu::noinline]] bool Opens(View line, std::size_t at, std::uint64_t level) {
        View xref;
        const View tag = TagOfLine(line, at, &xref);
        if (tag.empty()) {
            return false;
        }
        for (const Match& match : tags_) {
            if ((!match.level || *match.level == level) && IsTag(tag, View(match.tag))) {
                if (level == 0 && !xref.empty() && removedRecords_) {
                    if constexpr (std::is_same_v<Unit, char>) {
                        removedRecords_->push_back(TextKey(xref));
                    } else {
                        removedRecords_->push_back(TextKey(Utf8FromUtf16(xref)));
                    }
                }
                return true;
            }
        }
        return false;
    }

    std::vector<Match> tags_;
    std::vector<std::string>* removedRecords_;
    static constexpr std::uint64_t kLevelBits = 32;  // the levels with a bit of their own in levelsSeen_
    UnitSet mayOpen_;  // the units a tag or a cross-reference starts with, and the blanks before them
    std::uint32_t levelsSeen_ = 0;  // bit n: a tag may match at level n (all set when one matches at any)
    bool inside_ = false;
    std::uint64_t subtreeLevel_ = 0;
};

}  // namespace wiedhaak
