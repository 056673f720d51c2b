#pragma once

#include "LineReader.h"
#include "TextEncoding.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wiedhaak {

// How many lines start with one level and tag.
struct CensusEntry {
    std::string level;  // the first word of the trimmed line
    std::string tag;    // the second word, or "@..@ " and the third where the second is a cross-reference
    std::uint64_t lines = 0;

    friend bool operator==(const CensusEntry&, const CensusEntry&) = default;
};

// What a file holds: its lines by level and tag, and how it is written.
struct Census {
    DetectedEncoding encoding;
    std::uint64_t lines = 0;
    std::uint64_t lfBreaks = 0;
    std::uint64_t crLfBreaks = 0;
    std::uint64_t crBreaks = 0;
    std::string declaredCharset;       // the value of the first "1 CHAR" line, empty when there is none
    std::vector<CensusEntry> entries;  // by level (numbers first, in their order), then most lines first
};

// Reads the whole input, as a run would (encoding, breaks, Ctrl-Z), and counts what it holds. Texts are
// UTF-8 for a UTF-16 file and as they stand otherwise. Throws FileError when reading fails; the caller
// closes the reader.
Census TakeCensus(LineReader& input);

}  // namespace wiedhaak
