// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace wiedhaak::test {

// A line read apart with the standard library, as the tests' own independent readings do: its words (split
// at blanks), its level when the first word is a number, and its tag (the word after the level, or after a
// cross-reference).
struct LineWords {
    explicit LineWords(const std::string& line) {
        std::istringstream split(line);
        for (std::string word; split >> word;) {
            words.push_back(word);
        }
        if (!words.empty() && words[0].find_first_not_of("0123456789") == std::string::npos) {
            level = std::stol(words[0].substr(0, 15));
        }
    }

    // The word at this place, or an empty one.
    std::string Word(std::size_t index) const { return index < words.size() ? words[index] : std::string(); }
    bool HasXref() const { return Word(1).size() > 1 && Word(1).front() == '@' && Word(1).back() == '@'; }
    std::string Tag() const { return Word(HasXref() ? 2 : 1); }
    // The value when it is one pointer, the only word after the tag: @X@, with something between the @s and
    // no other @. Empty for any other line.
    std::string Pointer() const {
        const std::size_t valueAt = HasXref() ? 3 : 2;
        const std::string value = Word(valueAt);
        if (words.size() == valueAt + 1 && value.size() >= 3 && value.front() == '@' &&
            value.find('@', 1) == value.size() - 1) {
            return value;
        }
        return {};
    }

    std::vector<std::string> words;
    long level = -1;  // -1: no level
};

}  // namespace wiedhaak::test
