#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wiedhaak {

// A character with a code from 0 to 32 (blank, tab and the other control characters). Bytes are taken as
// unsigned, so 0x80 to 0xFF (accented letters in an 8-bit file) are never blank.
constexpr bool IsBlank(char c) noexcept {
    return static_cast<unsigned char>(c) <= 32;
}

// The text without its leading and trailing blank characters; a view into the same bytes.
constexpr std::string_view Trimmed(std::string_view text) noexcept {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

constexpr char UpperCased(char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with a to z replaced by A to Z; every other byte, accented letters included, unchanged.
inline std::string UpperCased(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = UpperCased(c);
    }
    return result;
}

// True when the upper-cased text equals upperText, which the caller has upper-cased already.
constexpr bool EqualsUpperCased(std::string_view text, std::string_view upperText) noexcept {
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

// True when the first tag.size() bytes of text equal tag exactly; every text starts with an empty tag.
constexpr bool StartsWithTag(std::string_view text, std::string_view tag) noexcept {
    if (tag.empty()) {
        return true;
    }
    // The last byte of the tag tells most lines apart before a whole comparison is needed.
    return text.size() >= tag.size() && text[tag.size() - 1] == tag.back() &&
           std::char_traits<char>::compare(text.data(), tag.data(), tag.size()) == 0;
}

}  // namespace wiedhaak
