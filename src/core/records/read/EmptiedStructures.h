// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordGraph.h"
#include "RecordReader.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace wiedhaak {

// Finds, as the first reading reads a batch's records, the structures that removals may leave less valid
// than the file had them (EmptiedStructure): one with no value whose lines below it are all pointer lines,
// contact structures that go, or such structures in turn, which goes once its pointer lines go; and an LDS
// child sealing (SLGC), which its version does not allow without its FAMC.
//
// Only a structure with something in it that may go is looked at: a pointer line or a contact structure
// below level 1 tells it (Below), found by reading the lines back to the structures above it; from then on
// the lines of those structures' level are told too (Wants, Line) until they end. Most lines are told apart
// by one comparison of their level.
class EmptiedStructures {
public:
    explicit EmptiedStructures(Batch& batch) : batch_(batch) {}

    // A record begins at this place in the batch, with this number and its first link: the structures of
    // the one before end.
    void StartRecord(std::uint32_t record, std::size_t start, std::uint32_t firstLink);
    // The batch's lines end.
    void Finish() { CloseDownTo(0); }

    // Whether a line of this level (1 or deeper) must be told: it ends a structure looked at, or stands
    // right below one.
    bool Wants(std::uint64_t level) const { return static_cast<std::int64_t>(level) <= childLevel_; }
    // A line Wants, at this place in the batch; contactGoes: its record's contact structures go.
    void Line(std::uint64_t level, std::string_view line, std::size_t lineAt, bool contactGoes);
    // A line of this level (2 or deeper) that may go: a pointer line just kept as the link given, or a
    // contact structure that goes (link kNoLink). Told after Line.
    void Below(std::uint64_t level, std::string_view line, std::size_t lineAt, std::uint32_t link,
               bool contactGoes);

private:
    // A structure looked at, open: its level, where its line begins, its number within the record, the
    // first of its links, how many lines stand right below it, whether all of them may go (ok), and its
    // required pointer, if any.
    struct Open {
        std::uint64_t level = 0;
        std::size_t at = 0;
        std::uint32_t linksBegin = 0;
        std::uint32_t children = 0;
        bool ok = true;
        bool sealing = false;  // an SLGC, which requires its FAMC
        std::uint32_t required = EmptiedStructure::kNoLink;
        std::size_t requiredAt = 0;
    };

    // The number within the record of the line that begins at this place: counted from the place asked
    // before, back or on, so that the structures' lines, asked in the order they end, are counted about once.
    std::uint32_t LineNumber(std::size_t at);
    // Ends the structures of this level and deeper.
    void CloseDownTo(std::uint64_t level);
    void Push(const Open& open);
    // Whether a line that stood right below a structure may go: a pointer line, a contact structure that
    // goes, or a structure found emptiable (at its number within the record).
    bool MayGo(std::string_view line, std::size_t lineAt, bool contactGoes) const;
    // The first link of the record that stands after this place.
    std::uint32_t FirstLinkAfter(std::size_t at) const;

    Batch& batch_;
    std::uint32_t record_ = 0;
    std::size_t recordStart_ = 0;
    std::uint32_t recordFirstLink_ = 0;
    std::size_t countedAt_ = 0;  // LineNumber's place, and the line that begins there
    std::uint32_t countedLine_ = 0;
    std::vector<std::size_t> emptiableAt_;  // where the record's structures found emptiable begin
    std::vector<Open> open_;                // levels rising
    std::vector<Open> chain_;               // Below's, kept for its memory
    std::int64_t childLevel_ = -1;  // the level right below the innermost open structure; -1: none open
};

}  // namespace wiedhaak
