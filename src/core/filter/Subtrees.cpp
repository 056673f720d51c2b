// SPDX-License-Identifier: GPL-3.0-or-later
#include "Subtrees.h"

namespace wiedhaak {

std::optional<SubtreeTag> ParseSubtreeTag(std::string_view given) {
    std::size_t at = 0;
    const std::optional<std::uint64_t> level = ReadLevel(given, at);
    std::size_t after = at;
    const std::string_view tag = NextWord(given, after);
    const std::size_t tagEnd = after;
    if (tag.empty() || !NextWord(given, after).empty()) {
        return std::nullopt;  // a level alone, nothing, or more than two words
    }
    if (!level) {
        // The tag must be the whole first word, not what follows digits at its start (12AB).
        std::size_t first = 0;
        const std::string_view word = NextWord(given, first);
        return first == tagEnd ? std::optional<SubtreeTag>(SubtreeTag{std::nullopt, UpperCased(word)})
                               : std::nullopt;
    }
    if (tag.front() == '@') {
        return std::nullopt;
    }
    return SubtreeTag{level, UpperCased(tag)};
}

}  // namespace wiedhaak
