// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace wiedhaak {

// The text operations work alike on the bytes of an 8-bit file and on the 16-bit code units of a UTF-16
// file: Unit is char or char16_t.

// A unit with a code from 0 to 32 (blank, tab and the other control characters). Units are taken as
// unsigned, so 0x80 to 0xFF (accented letters in an 8-bit file) are never blank.
template <typename Unit>
constexpr bool IsBlank(Unit c) noexcept {
    return static_cast<std::make_unsigned_t<Unit>>(c) <= 32;
}

// The text without its leading blank units: all a comparison of its start needs.
template <typename Unit>
constexpr std::basic_string_view<Unit> WithoutLeadingBlanks(std::basic_string_view<Unit> text) noexcept {
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) {
        ++begin;
    }
    return text.substr(begin);
}

// The text without its leading and trailing blank units; a view into the same units.
template <typename Unit>
constexpr std::basic_string_view<Unit> Trimmed(std::basic_string_view<Unit> text) noexcept {
    text = WithoutLeadingBlanks(text);
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

constexpr std::string_view Trimmed(std::string_view text) noexcept {
    return Trimmed<char>(text);
}

template <typename Unit>
constexpr Unit UpperCased(Unit c) noexcept {
    return (c >= Unit('a') && c <= Unit('z')) ? static_cast<Unit>(c - Unit('a') + Unit('A')) : c;
}

// The text with a to z replaced by A to Z; every other unit, accented letters included, unchanged.
template <typename Unit>
std::basic_string<Unit> UpperCased(std::basic_string_view<Unit> text) {
    std::basic_string<Unit> result(text);
    for (Unit& c : result) {
        c = UpperCased(c);
    }
    return result;
}

inline std::string UpperCased(std::string_view text) {
    return UpperCased<char>(text);
}

// The text with A to Z replaced by a to z; every other byte unchanged.
inline std::string LowerCased(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return result;
}

// True when the upper-cased text equals upperText, which the caller has upper-cased already.
template <typename Unit>
constexpr bool EqualsUpperCased(std::basic_string_view<Unit> text,
                                std::basic_string_view<Unit> upperText) noexcept {
    if (text.size() != upperText.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (UpperCased(text[i]) != upperText[i]) {
            return false;
        }
    }
    return true;
}

constexpr bool EqualsUpperCased(std::string_view text, std::string_view upperText) noexcept {
    return EqualsUpperCased<char>(text, upperText);
}

// The same for the units of either kind of file against an upper-cased ASCII text (a tag: "NAME").
template <typename Unit>
    requires(!std::is_same_v<Unit, char>)
constexpr bool EqualsUpperCased(std::basic_string_view<Unit> text, std::string_view upperText) noexcept {
    if (text.size() != upperText.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (UpperCased(text[i]) != static_cast<Unit>(upperText[i])) {
            return false;
        }
    }
    return true;
}

// True when the upper-cased text equals one of the texts, which the caller has upper-cased already.
template <typename Unit, typename Texts>
bool EqualsAnyUpperCased(std::basic_string_view<Unit> text, const Texts& upperTexts) noexcept {
    for (const auto& upperText : upperTexts) {
        if (EqualsUpperCased(text, std::basic_string_view<Unit>(upperText))) {
            return true;
        }
    }
    return false;
}

template <typename Texts>
bool EqualsAnyUpperCased(std::string_view text, const Texts& upperTexts) noexcept {
    return EqualsAnyUpperCased<char>(text, upperTexts);
}

// True when the first tag.size() units of text equal tag exactly; every text starts with an empty tag.
template <typename Unit>
constexpr bool StartsWithTag(std::basic_string_view<Unit> text, std::basic_string_view<Unit> tag) noexcept {
    if (tag.empty()) {
        return true;
    }
    // The last unit of the tag tells most lines apart before a whole comparison is needed.
    return text.size() >= tag.size() && text[tag.size() - 1] == tag.back() &&
           std::char_traits<Unit>::compare(text.data(), tag.data(), tag.size()) == 0;
}

constexpr bool StartsWithTag(std::string_view text, std::string_view tag) noexcept {
    return StartsWithTag<char>(text, tag);
}

}  // namespace wiedhaak
