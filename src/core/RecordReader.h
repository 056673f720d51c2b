// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LargeMemory.h"
#include "RecordGraph.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace wiedhaak {

// The first stage's reading of a batch: lines of whole records, read on their own by whichever thread is
// free, into what the rules decide on (records, their links, the structures that matter), numbered within
// the batch. The planner takes the batches over in the order of the file and gives their cross-references
// and tags its own numbers.

// A cross-reference as a batch holds it, in few bytes, since the thread that takes the batch over reads all
// of them: where it stands in the batch, and in code either its number and its prefix's number among the
// batch's prefixes (as NumberedOf reads it), or kOtherXref and its size.
struct BatchXref {
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint32_t kOtherXref = 0x80000000u;
    static constexpr unsigned kPrefixShift = 24;  // numbers stay below 1 << 24
    static constexpr std::size_t kPrefixes = 16;

    std::uint32_t code = kNone;
    std::uint32_t start = 0;
};

struct BatchRecord {
    BatchXref xref;
    std::uint32_t tag = 0;       // its number among the batch's tags
    std::uint32_t linksEnd = 0;  // where its links end among the batch's
    std::int16_t earliestYear = kNoYear;
    std::uint8_t flags = 0;
};

struct BatchLink {
    BatchXref target;
    LinkKind kind;
};

// Lines of whole records; each but the first batch starts with a level-0 line, so that nothing read carries
// over from one to the next. Records and links are numbered within the batch.
struct Batch {
    LargeString lines;
    LargeVector<BatchRecord> records;
    LargeVector<BatchLink> links;
    std::vector<std::string> tags;  // upper-cased
    std::vector<std::uint64_t> prefixes;  // of the numbered cross-references, as Numbered has them
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pointerParents;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> linesGoing;
    std::vector<PrivateStructure> privateStructures;

    // Empties it for the next lines, keeping its memory.
    void Clear() {
        lines.clear();
        records.clear();
        links.clear();
        tags.clear();
        prefixes.clear();
        pointerParents.clear();
        linesGoing.clear();
        privateStructures.clear();
    }
};

// What a batch is read for, besides the records and their links.
struct ReadingRules {
    std::vector<std::string> upperTexts;  // of --record, other than cross-references
    bool privateMarks = false;
    // Where each line stands below which (pointer lines under pointer lines, pointer lines in subtrees and
    // in structures marked private): only when records go by what they are.
    bool structures = false;
    std::vector<std::string> subtreeTags;
    // Dates are read while a record's earliest year is above this: without the living rule never.
    int datesTellAbove = std::numeric_limits<int>::max();
};

// Reads the batch's lines, each ended by LF, CR LF or a CR alone (the last one maybe by nothing), keeping
// per record what the rules need. Throws std::bad_alloc for a record past 4 GB.
void ReadBatch(Batch& batch, const ReadingRules& rules);

}  // namespace wiedhaak
