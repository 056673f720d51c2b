// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TextOps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wiedhaak {

// Reading the parts of a GEDCOM line, alike for the bytes of an 8-bit file and the units of a UTF-16 one:
// LEVEL [@XREF@] TAG [VALUE], the words separated by blank units.

// Moves at past the blank units there.
template <typename Unit>
void SkipBlanks(std::basic_string_view<Unit> text, std::size_t& at) {
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
}

// The word at at (after the blanks there), and at moved past it; empty at the end of the text.
template <typename Unit>
std::basic_string_view<Unit> NextWord(std::basic_string_view<Unit> text, std::size_t& at) {
    SkipBlanks(text, at);
    const std::size_t begin = at;
    while (at < text.size() && !IsBlank(text[at])) {
        ++at;
    }
    return text.substr(begin, at - begin);
}

// A line's level: the number at its start, after leading blanks, of any length (a longer one than 18
// digits counts as 10^18), followed by a blank or the end. at is left after it. Nothing when the line does
// not start so (no digit, or a word that only starts with digits).
template <typename Unit>
std::optional<std::uint64_t> ReadLevel(std::basic_string_view<Unit> line, std::size_t& at) {
    constexpr std::uint64_t kLevelCap = 1'000'000'000'000'000'000ULL;
    SkipBlanks(line, at);
    const std::size_t first = at;
    std::uint64_t level = 0;
    while (at < line.size() && line[at] >= Unit('0') && line[at] <= Unit('9')) {
        level = std::min(kLevelCap, level * 10 + static_cast<std::uint64_t>(line[at] - Unit('0')));
        ++at;
    }
    if (at == first || (at < line.size() && !IsBlank(line[at]))) {
        return std::nullopt;
    }
    return level;
}

// Whether the word stands as a cross-reference does, before a tag (0 @S1@ SOUR): an @ at either end.
template <typename Unit>
bool IsXrefWord(std::basic_string_view<Unit> word) {
    return word.size() > 1 && word.front() == Unit('@') && word.back() == Unit('@');
}

// The level of a line of the common shape, a digit, a blank and more: read without a call, as nearly every
// line is; -1 for any other line, which ReadLevel reads. The same for both: ReadLevel gives this line the
// same level, and leaves at at 1.
template <typename Unit>
[[gnu::always_inline]] inline int OneDigitLevel(std::basic_string_view<Unit> line) {
    return line.size() > 2 && line[0] >= Unit('0') && line[0] <= Unit('9') && IsBlank(line[1])
               ? static_cast<int>(line[0] - Unit('0'))
               : -1;
}

// Whether the word is one pointer: @X@, with something between the two @s and no other @.
template <typename Unit>
bool IsPointer(std::basic_string_view<Unit> word) {
    if (word.size() < 3 || word.front() != Unit('@') || word.back() != Unit('@')) {
        return false;
    }
    for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        if (word[i] == Unit('@')) {
            return false;
        }
    }
    return true;
}

// Whether the text, blanks at either end aside, is one pointer and nothing else ("@I12@"), as a
// cross-reference given on the command line must be.
inline bool IsOnePointer(std::string_view text) {
    text = Trimmed(text);
    std::size_t end = 0;
    return IsPointer(text) && NextWord(text, end) == text;
}

// Whether the line, from at on, may end in a pointer: its last unit that is not blank is an @. Most lines
// are told apart by this alone.
template <typename Unit>
bool MayEndInPointer(std::basic_string_view<Unit> line, std::size_t at) {
    std::size_t last = line.size();
    while (last > at && IsBlank(line[last - 1])) {
        --last;
    }
    return last > at && line[last - 1] == Unit('@');
}

// The tag of a line, read from at, just after its level, past a cross-reference (0 @S1@ SOUR), which goes to
// xref when it is given; at is left after the tag.
template <typename Unit>
std::basic_string_view<Unit> TagOfLine(std::basic_string_view<Unit> line, std::size_t& at,
                                       std::basic_string_view<Unit>* xref = nullptr) {
    std::basic_string_view<Unit> word = NextWord(line, at);
    if (IsXrefWord(word)) {
        if (xref) {
            *xref = word;
        }
        word = NextWord(line, at);
    }
    return word;
}

// The last word of the line after at when it is one pointer (@X@, with something between the two @s and no
// other @), read from the end of the line; empty when it is not.
template <typename Unit>
std::basic_string_view<Unit> LastWordIfPointer(std::basic_string_view<Unit> line, std::size_t at) {
    std::size_t end = line.size();
    while (end > at && IsBlank(line[end - 1])) {
        --end;
    }
    if (end <= at || line[end - 1] != Unit('@')) {
        return {};
    }
    std::size_t begin = end - 1;
    while (begin > at && line[begin - 1] != Unit('@') && !IsBlank(line[begin - 1])) {
        --begin;
    }
    if (begin == at || line[begin - 1] != Unit('@')) {
        return {};
    }
    --begin;
    if (end - begin < 3 || (begin > at && !IsBlank(line[begin - 1]))) {
        return {};
    }
    return line.substr(begin, end - begin);
}

// The pointer (the line's last word, when it is one) when it is also the next word after at; empty when not.
template <typename Unit>
std::basic_string_view<Unit> PointerNext(std::basic_string_view<Unit> line, std::size_t at,
                                         std::basic_string_view<Unit> pointer) {
    SkipBlanks(line, at);
    return !pointer.empty() && at == static_cast<std::size_t>(pointer.data() - line.data())
               ? pointer
               : std::basic_string_view<Unit>();
}

// The pointer of a line whose value is exactly one pointer, read from at, just after its tag: the line must
// go on @X@, with no blank and no other @ inside and nothing after it. Empty when it does not, or when the
// line has no tag.
template <typename Unit>
std::basic_string_view<Unit> PointerAfterTag(std::basic_string_view<Unit> line, std::size_t at,
                                             std::basic_string_view<Unit> tag) {
    if (tag.empty()) {
        return {};
    }
    return PointerNext(line, at, LastWordIfPointer(line, at));
}

// The pointer of a line whose value is exactly one pointer: read from at, just after the line's level, the
// line must go on [@XREF@] TAG @X@. Empty for any other line.
template <typename Unit>
std::basic_string_view<Unit> PointerOfLine(std::basic_string_view<Unit> line, std::size_t at) {
    const std::basic_string_view<Unit> pointer = LastWordIfPointer(line, at);
    if (pointer.empty() || TagOfLine(line, at).empty()) {
        return {};
    }
    return PointerNext(line, at, pointer);
}

}  // namespace wiedhaak
