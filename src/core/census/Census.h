// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LineReader.h"
#include "TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// How many lines start with one level and tag.
struct CensusEntry {
    std::string level;  // the first word of the trimmed line
    std::string tag;    // the second word, or "@..@ " and the third where the second is a cross-reference
    std::uint64_t lines = 0;

    friend bool operator==(const CensusEntry&, const CensusEntry&) = default;
};

// The most distinct levels and tags a census counts one by one; lines of later ones count together.
inline constexpr std::size_t kCensusMaxKeys = 100000;
// The most characters of a level or a tag a census keeps; a longer word counts by its start.
inline constexpr std::size_t kCensusMaxWord = 64;

// What a file holds: its lines by level and tag, and how it is written.
struct Census {
    DetectedEncoding encoding;
    std::uint64_t lines = 0;
    std::uint64_t lfBreaks = 0;
    std::uint64_t crLfBreaks = 0;
    std::uint64_t crBreaks = 0;
    std::string declaredCharset;       // the value of the first "1 CHAR" line, empty when there is none
    std::vector<CensusEntry> entries;  // by level (numbers first, in their order), then most lines first
    std::uint64_t otherLines = 0;      // lines whose level and tag came after kCensusMaxKeys others
};

// Reads the whole input, as a run would (encoding, breaks, Ctrl-Z), and counts what it holds. Texts are
// UTF-8 for a UTF-16 file and as they stand otherwise; eachLine, when given, sees the text of every line
// that is not blank so, without its leading blanks (a line too long to hold by its start). Throws FileError
// when reading fails; the caller closes the reader.
Census TakeCensus(LineReader& input, const std::function<void(std::string_view)>& eachLine = {});

}  // namespace wiedhaak
