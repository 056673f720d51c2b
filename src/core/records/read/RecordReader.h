// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LargeMemory.h"
#include "RecordGraph.h"
#include "RecordRules.h"
#include "RecordTexts.h"

#include <cstdint>
#include <limits>
#include <optional>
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
    std::uint16_t flags = 0;
    std::int16_t recentDeath = 0;  // the latest year of a recent death, 0 for none (LivingFacts)
};

struct BatchLink {
    BatchXref target;
    LinkKind kind;
};

// What a report of the decisions needs of a batch, gathered when ReadingRules::texts asks: each record's
// texts packed as RecordTexts packs them, lines counted from the batch's first.
struct BatchTexts {
    std::vector<char> packed;
    std::vector<std::uint32_t> starts;   // per record, where its texts begin in packed
    std::optional<std::string> charset;  // the value of the batch's first level-1 CHAR line, trimmed

    void Clear() {
        packed.clear();
        starts.clear();
        charset.reset();
    }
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
    std::vector<EmptiedStructure> emptied;
    std::vector<std::uint32_t> headerSubmitterLinks;
    std::optional<int> gedcomMajor;       // of a header that begins the batch, where it tells one
    std::optional<std::string> charset;   // the same, its CHAR, trimmed
    std::uint64_t lineCount = 0;
    BatchTexts texts;
    // The first line of the batch that cannot be placed in a record, counted from the batch's first.
    UnplacedLine unplaced = UnplacedLine::None;
    std::uint64_t unplacedLine = 0;
    // Bit t: a line equals ReadingRules::upperTexts[t]; the last bit stands for that text and every later one.
    static constexpr std::size_t kTextsTold = kTextBits;
    std::uint64_t textsMatched = 0;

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
        emptied.clear();
        headerSubmitterLinks.clear();
        gedcomMajor.reset();
        charset.reset();
        lineCount = 0;
        texts.Clear();
        unplaced = UnplacedLine::None;
        unplacedLine = 0;
        textsMatched = 0;
    }
};

// What a batch is read for, besides the records and their links.
struct ReadingRules {
    std::vector<std::string> upperTexts;  // of --record, other than cross-references
    bool privateMarks = false;
    bool noContact = false;  // the contact structures of submitters, individuals and families go
    bool noPaths = false;    // the records with a FILE line are marked
    // Where each line stands below which (pointer lines under pointer lines, pointer lines in subtrees and
    // in structures marked private): only when records go by what they are.
    bool structures = false;
    std::vector<std::string> subtreeTags;
    // Dates are read while a record's earliest year is above this: without the living rule never.
    int datesTellAbove = std::numeric_limits<int>::max();
    // A death, burial or cremation from this year on is recent (--died-within): without it never.
    int recentDeathFrom = std::numeric_limits<int>::max();
    // Whether to gather what a report of the decisions shows (BatchTexts).
    bool texts = false;
};

// Reads the batch's lines, each ended by LF, CR LF or a CR alone (the last one maybe by nothing), keeping
// per record what the rules need. Throws LimitError for a record past 4 GB.
void ReadBatch(Batch& batch, const ReadingRules& rules);

// A line of the batch's first `before` lines that is not blank: the file does not start as a GEDCOM file
// does, and that first such line cannot be placed (Batch::unplaced). Only the file's first batch can have
// such lines, so they are looked for once it is read, apart from the loop that reads every line.
void FindLineBeforeFirstRecord(Batch& batch, std::uint64_t before);

// Where the batch begins with a header (0 HEAD), the major version of its GEDC VERS and its CHAR.
void ReadHeaderFacts(Batch& batch);

}  // namespace wiedhaak
