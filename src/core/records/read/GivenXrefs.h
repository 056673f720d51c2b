// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordGraph.h"
#include "RecordRules.h"
#include "XrefTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wiedhaak {

// What the rules name by cross-reference (--record, --public, --ancestors, --descendants) and by a text of
// --record, found in the file: the records flagged for the rules, and what the file lacks, as given, for the
// refusals and messages of the front ends.
class GivenXrefs {
public:
    // Gives each cross-reference its provisional id in the table, before the file is read.
    GivenXrefs(const RecordRules& rules, NamedTexts named, XrefTable& xrefs);

    // Once the table has its indexes and the graph its first records: flags the first record of each
    // cross-reference named (kMatchesText and kNamedByXref, kPublic, kAncestorsFrom, kDescendantsFrom; the
    // last three on individuals only), and keeps what was not found. textsMatched as Batch::textsMatched,
    // of every batch.
    void FlagRecords(RecordGraph& graph, const XrefTable& xrefs, std::uint64_t textsMatched);

    const std::vector<std::string>& PublicNotFound() const { return publicNotFound_; }
    // As "--ancestors @I9@".
    const std::vector<std::string>& BranchNotFound() const { return branchNotFound_; }
    const std::vector<std::string>& NamedNotFound() const { return namedNotFound_; }
    const std::vector<std::string>& TextsMatchingNothing() const { return textsMatchingNothing_; }

private:
    // An individual named: the flag it gets, and how it is told when the file has no such individual.
    struct GivenIndividual {
        std::uint32_t id;  // provisional
        RecordFlag flag;
        std::string told;  // as given; for a branch, after its option
    };
    std::vector<std::uint32_t> namedXrefs_;  // provisional ids of --record's cross-references
    std::vector<std::string> namedXrefTexts_;  // the same, as given
    std::vector<std::string> namedTexts_;      // the other texts of --record, as given, in their order
    std::vector<GivenIndividual> givenIndividuals_;
    std::vector<std::string> publicNotFound_;
    std::vector<std::string> branchNotFound_;
    std::vector<std::string> namedNotFound_;
    std::vector<std::string> textsMatchingNothing_;
};

}  // namespace wiedhaak
