// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wiedhaak {

// Texts of a file kept to tell them apart (cross-references, tags) are kept whole up to this many bytes.
// GEDCOM allows 22 for a cross-reference; a file can hold longer ones, of any length.
inline constexpr std::size_t kTextKeptWhole = 64;

// The key of a text: the text itself up to kTextKeptWhole bytes; a longer one as its first bytes, "...",
// its last bytes, a 0 byte and its SHA-256 digest. So memory does not grow with what a file chooses to
// write, and two texts have one key only when they are equal. A key of a long text is longer than
// kTextKeptWhole, so it never equals one kept whole.
std::string TextKey(std::string_view text);

// How a key is shown: the text, or of a long one its first bytes, "..." and its last bytes.
std::string_view ShownText(std::string_view key);

}  // namespace wiedhaak
