// SPDX-License-Identifier: GPL-3.0-or-later
#include "GivenXrefs.h"

#include "RecordReader.h"
#include "TextOps.h"

#include <utility>

namespace wiedhaak {

// Turns the cross-references and texts given in the rules into flags on records, in two steps
// around the reading of the file. The constructor takes provisional ids from the table;
// FlagRecords turns them into indexes, which exist only once reading has ended, and so finds each
// one's first record. What finds no record is kept in the wording to be told.
GivenXrefs::GivenXrefs(const RecordRules& rules, NamedTexts named, XrefTable& xrefs)
    : namedXrefTexts_(std::move(named.xrefs)), namedTexts_(std::move(named.givenTexts)) {
    for (const std::string& xref : namedXrefTexts_) {
        namedXrefs_.push_back(xrefs.ProvisionalId(xref));
    }
    const auto give = [&](const std::vector<std::string>& given, RecordFlag flag, const std::string& option) {
        for (const std::string& xref : given) {
            // Looked up without the blanks around it, but told as it was given.
            givenIndividuals_.push_back(
                {xrefs.ProvisionalId(Trimmed(xref)), flag, option.empty() ? xref : option + " " + xref});
        }
    };
    give(rules.publicXrefs, kPublic, "");
    give(rules.ancestorsOf, kAncestorsFrom, "--ancestors");
    give(rules.descendantsOf, kDescendantsFrom, "--descendants");
}

void GivenXrefs::FlagRecords(RecordGraph& graph, const XrefTable& xrefs, std::uint64_t textsMatched) {
    for (std::size_t n = 0; n < namedXrefs_.size(); ++n) {
        // Where several records share a cross-reference, only the first is flagged. namedXrefs_
        // and namedXrefTexts_ run in step, so n serves both.
        if (const std::uint32_t first = graph.firstRecordOf[xrefs.Index(namedXrefs_[n])]; first != kNoRecord) {
            graph.records[first].flags |= kMatchesText | kNamedByXref;
        } else {
            namedNotFound_.push_back(namedXrefTexts_[n]);
        }
    }
    // Texts from kTextsTold on are not told of, matched or not. With three texts and textsMatched
    // 5 (binary 101), only the second is told as matching nothing.
    for (std::size_t t = 0; t < namedTexts_.size() && t < Batch::kTextsTold; ++t) {
        if (!(textsMatched >> t & 1)) {
            textsMatchingNothing_.push_back(namedTexts_[t]);
        }
    }
    for (const GivenIndividual& given : givenIndividuals_) {
        const std::uint32_t first = graph.firstRecordOf[xrefs.Index(given.id)];
        // A record of another kind counts as not found.
        if (first != kNoRecord && (graph.records[first].flags & kIndividual)) {
            graph.records[first].flags |= given.flag;
        } else {
            (given.flag == kPublic ? publicNotFound_ : branchNotFound_).push_back(given.told);
        }
    }
}

}  // namespace wiedhaak
