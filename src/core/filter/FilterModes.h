// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GedcomLine.h"
#include "Subtrees.h"
#include "TextEncoding.h"
#include "TextOps.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wiedhaak {

// The filter modes of a run, each a class the run's one loop asks of every line: keep it, or leave it out.
// Unit is char for an 8-bit file, char16_t for UTF-16.

// A text of the file as UTF-8: an 8-bit file's as it is, a UTF-16 file's converted.
inline std::string Utf8Of(std::string_view text) {
    return std::string(text);
}

inline std::string Utf8Of(std::u16string_view text) {
    return Utf8FromUtf16(text);
}

template <typename Unit>
using Texts = std::vector<std::basic_string<Unit>>;

// The given texts as the comparisons take them: trimmed and upper-cased, in the file's units.
template <typename Unit>
Texts<Unit> Prepared(const std::vector<std::string>& givenTexts) {
    Texts<Unit> texts;
    for (const std::string& given : givenTexts) {
        if constexpr (std::is_same_v<Unit, char>) {
            texts.push_back(UpperCased(Trimmed(given)));
        } else {
            std::u16string units = Utf16FromUtf8(given);
            texts.push_back(UpperCased(Trimmed(std::u16string_view(units))));
        }
    }
    return texts;
}

template <typename Unit>
bool StartsWithAny(std::basic_string_view<Unit> trimmed, const Texts<Unit>& tags) {
    for (const auto& tag : tags) {
        if (StartsWithTag(trimmed, std::basic_string_view<Unit>(tag))) {
            return true;
        }
    }
    return false;
}

// How a mode decides: most lines are told by their first unit alone (a break for an empty line):
// ByFirstUnit(first) keeps them, leaves them out, or asks for a Look at the whole line, which Keeps(line,
// first) takes. StepEnds(kept) says whether the step of the loop ends with the line just decided,
// StepOpenAtEnd whether one is still open when the input ends.
enum class LineVerdict { Keep, Leave, Look };

// Every line equal to one of the texts goes, and every blank line. A line longer than may be held is always
// kept: whether it equals a text, or is blank, would show only at its end, and its start must be written
// before that.
template <typename Unit>
class SingleLineMode {
public:
    static constexpr bool kKeepsCutLines = true;

    explicit SingleLineMode(const std::vector<std::string>& givenTexts) : texts_(Prepared<Unit>(givenTexts)) {
        closerLook_.AddBlanks();
        for (const auto& text : texts_) {
            if (!text.empty()) {
                closerLook_.AddEitherCase(text[0]);
            }
        }
    }

    // A line that starts as no text does, and is not blank, is kept.
    LineVerdict ByFirstUnit(Unit first) const {
        return closerLook_.Contains(first) ? LineVerdict::Look : LineVerdict::Keep;
    }
    bool Keeps(std::basic_string_view<Unit> line, Unit first) const {
        // Most lines that start like a text have neither leading nor trailing blanks.
        const auto trimmed = IsBlank(first) || IsBlank(line.back()) ? Trimmed(line) : line;
        return !trimmed.empty() && !EqualsAnyUpperCased(trimmed, texts_);
    }
    static bool StepEnds(bool) { return true; }
    static bool StepOpenAtEnd() { return false; }

private:
    Texts<Unit> texts_;
    UnitSet closerLook_;  // the first units of lines that may go
};

// A line starting with one of the tags goes, with the lines after it up to the first line that ends the
// tree; that line is kept. Empty lines go. A step ends with each line kept and each line left out outside
// a tree; a tree that runs to the end of the input ends one there.
template <typename Unit>
class TreeMode {
public:
    static constexpr bool kKeepsCutLines = false;

    explicit TreeMode(const std::vector<std::string>& givenTexts) : tags_(Prepared<Unit>(givenTexts)) {
        mayOpen_.AddBlanks();
        mayEnd_.AddBlanks();
        mayEnd_.Add(Unit('0'));
        mayEnd_.Add(Unit('1'));
        for (const auto& tag : tags_) {
            if (tag.empty()) {
                mayOpen_.AddAll();  // every line starts with it
            } else {
                mayOpen_.Add(tag[0]);
            }
        }
    }

    // A line that neither opens nor ends a tree stays as the tree state says.
    LineVerdict ByFirstUnit(Unit first) const {
        if ((inTree_ ? mayEnd_ : mayOpen_).Contains(first)) {
            return LineVerdict::Look;
        }
        return inTree_ ? LineVerdict::Leave : LineVerdict::Keep;
    }
    bool Keeps(std::basic_string_view<Unit> line, Unit first) {
        // Only the start of a line counts, without its leading blanks.
        const auto start = IsBlank(first) ? WithoutLeadingBlanks(line) : line;
        if (inTree_) {
            // A line of level 0 or 1 (and 10 to 19: only the first unit counts) that starts with none of the
            // tags ends the tree.
            inTree_ = start.empty() || (start[0] != Unit('0') && start[0] != Unit('1')) ||
                      StartsWithAny(start, tags_);
        } else if (line.empty()) {
            return false;
        } else {
            inTree_ = StartsWithAny(start, tags_);
        }
        return !inTree_;
    }
    bool StepEnds(bool kept) const { return kept || !inTree_; }
    bool StepOpenAtEnd() const { return inTree_; }

private:
    Texts<Unit> tags_;
    UnitSet mayOpen_;  // the first units of lines that may open a tree
    UnitSet mayEnd_;   // and of those that may end one
    bool inTree_ = false;
};

// The lines of a subtree go; outside one lines are kept, but empty lines are left out.
template <typename Unit>
class SubtreeMode {
public:
    static constexpr bool kKeepsCutLines = false;
    using Level = typename Subtrees<Unit>::Level;

    SubtreeMode(const std::vector<std::string>& givenTexts, std::vector<std::string>& removedRecords)
        : subtrees_(givenTexts, &removedRecords) {}

    static LineVerdict ByFirstUnit(Unit) { return LineVerdict::Look; }
    bool Keeps(std::basic_string_view<Unit> line, Unit) { return KeepsAt(line, LevelOf(line)); }

    Level LevelOf(std::basic_string_view<Unit> line) const { return subtrees_.LevelOf(line); }

    // Keeps, with the line's level read already.
    bool KeepsAt(std::basic_string_view<Unit> line, const Level& read) {
        return !subtrees_.Take(line, read) && !line.empty();
    }
    static bool StepEnds(bool) { return true; }
    static bool StepOpenAtEnd() { return false; }

private:
    Subtrees<Unit> subtrees_;
};

}  // namespace wiedhaak
