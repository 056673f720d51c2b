// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordPlan.h"

#include "BatchQueue.h"
#include "GedcomLine.h"
#include "LineBreaks.h"
#include "LineReader.h"
#include "RecordReader.h"
#include "MentionWatch.h"
#include "RecordReport.h"
#include "RecordTexts.h"
#include "RecordTags.h"
#include "Subtrees.h"
#include "TextKey.h"
#include "TextOps.h"
#include "XrefTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <exception>
#include <utility>

namespace wiedhaak {

class RecordPlanner::Data {
public:
    Data(RecordRules rules, std::size_t batchBytes)
        : rules_(std::move(rules)),
          batchBytes_(batchBytes),
          batches_([this](Batch& batch) { ReadBatch(batch, reading_); },
                   [this](Batch& batch) { TakeOver(batch); }) {
        NamedTexts named = SplitNamedTexts(rules_.recordTexts);
        for (const std::string& xref : named.xrefs) {
            namedXrefs_.push_back(xrefs_.ProvisionalId(xref));
        }
        namedXrefTexts_ = named.xrefs;
        namedTexts_ = std::move(named.givenTexts);
        reading_.upperTexts = std::move(named.upperTexts);
        const auto give = [&](const std::vector<std::string>& xrefs, RecordFlag flag,
                              const std::string& option) {
            for (const std::string& xref : xrefs) {
                givenIndividuals_.push_back(
                    {xrefs_.ProvisionalId(Trimmed(xref)), flag, option.empty() ? xref : option + " " + xref});
            }
        };
        give(rules_.publicXrefs, kPublic, "");
        give(rules_.ancestorsOf, kAncestorsFrom, "--ancestors");
        give(rules_.descendantsOf, kDescendantsFrom, "--descendants");
        reading_.privateMarks = rules_.privateMarks;
        if (rules_.livingYears) {
            reading_.datesTellAbove = LowestYearCompared(rules_.currentYear, *rules_.livingYears);
        }
        reading_.texts = rules_.report;
        reading_.structures = rules_.DecidesRecords();
        if (reading_.structures) {
            reading_.subtreeTags = rules_.subtreeTags;
            for (const std::string& given : rules_.subtreeTags) {
                if (const std::optional<SubtreeTag> tag = ParseSubtreeTag(given)) {
                    subtreeTagNames_.push_back(tag->tag);
                }
            }
        }
    }

    void Line(std::string_view line) {
        current_.append(line);
        current_.push_back('\n');
        DispatchWhenFull();
    }

    void Lines(std::string_view wholeLines) {
        // Past a small file's worth, a batch takes at once what it can come to: one short of its size, and
        // the most lines one reading hands on (no more than the reader holds). So it grows once, into one
        // large page, and a small file takes little memory.
        if (current_.size() + wholeLines.size() > std::max(current_.capacity(), kSmallBatch)) {
            current_.reserve(std::max(batchBytes_ + LineReader::kDefaultHeldSize - 1,
                                      current_.size() + wholeLines.size()));
        }
        current_.append(wholeLines);
        DispatchWhenFull();
    }

    void Decide() {
        Finish();
        // From provisional ids to indexes, in one pass over the records: the first record of a
        // cross-reference decides for it.
        xrefs_.EndReading();
        const std::uint32_t xrefCount = xrefs_.Indexes();
        graph_.firstRecordOf.assign(xrefCount, kNoRecord);
        for (std::uint32_t i = 0; i < graph_.Records(); ++i) {
            Record& record = graph_.records[i];
            if (record.xref != kNoRecord) {
                record.xref = xrefs_.Index(record.xref);
                if (graph_.firstRecordOf[record.xref] == kNoRecord) {
                    graph_.firstRecordOf[record.xref] = i;
                }
            }
        }
        for (std::size_t n = 0; n < namedXrefs_.size(); ++n) {
            if (const std::uint32_t first = graph_.firstRecordOf[xrefs_.Index(namedXrefs_[n])];
                first != kNoRecord) {
                graph_.records[first].flags |= kMatchesText | kNamedByXref;
            } else {
                namedNotFound_.push_back(namedXrefTexts_[n]);
            }
        }
        for (std::size_t t = 0; t < namedTexts_.size() && t < Batch::kTextsTold; ++t) {
            if (!(textsMatched_ >> t & 1)) {
                textsMatchingNothing_.push_back(namedTexts_[t]);
            }
        }
        for (const GivenIndividual& given : givenIndividuals_) {
            const std::uint32_t first = graph_.firstRecordOf[xrefs_.Index(given.id)];
            if (first != kNoRecord && (graph_.records[first].flags & kIndividual)) {
                graph_.records[first].flags |= given.flag;
            } else {
                (given.flag == kPublic ? publicNotFound_ : branchNotFound_).push_back(given.told);
            }
        }
        graph_.linkStart.push_back(static_cast<std::uint32_t>(graph_.links.size()));
        // Each link to the first record of its cross-reference.
        for (std::size_t l = 0; l < graph_.links.size(); ++l) {
            const Link link = graph_.links[l];
            const std::uint32_t first = graph_.firstRecordOf[xrefs_.Index(link.Target())];
            graph_.links[l] = Link::To(first == kNoRecord ? Link::kNoTarget : first, link.Kind());
        }
        RecordDecisions decisions = DecideRecords(graph_, rules_);
        // A cross-reference goes as its first record does, kept as a bit that the run asks after.
        removedXrefs_.assign(xrefCount, false);
        for (std::uint32_t x = 0; x < xrefCount; ++x) {
            const std::uint32_t first = graph_.firstRecordOf[x];
            removedXrefs_[x] = first != kNoRecord && decisions.fate[first] == RecordFate::Removed;
        }
        MarkRuns(decisions);
        Count(decisions);
        // What only the decision needed goes before the run.
        for (const PrivateStructure& structure : graph_.privateStructures) {
            if (!(runs_[structure.record] & kRunRemoved)) {
                privateStructures_.push_back(structure);
            }
        }
        if (rules_.report) {
            charset_ = CharsetOf(encoding_, texts_.charset.value_or(std::string()));
            report_ = std::make_unique<Report>(std::move(graph_), std::move(decisions));
            report_->names = wiedhaak::NamesOfRemoved(Facts());
        }
        graph_ = RecordGraph();
    }

    void WriteDecisionRows(LineWriter& report) {
        wiedhaak::WriteDecisionRows(report, Facts());
        // What only these rows needed goes while the run goes on.
        report_->graph = RecordGraph();
        report_->decisions = RecordDecisions();
        texts_ = RecordTexts();
    }

    void StartDecisionRows(LineWriter& report) {
        if (!report_) {
            throw std::logic_error("no report was asked for");
        }
        rows_ = std::thread([this, &report] {
            try {
                WriteDecisionRows(report);
            } catch (...) {
                rowsError_ = std::current_exception();
            }
        });
    }

    void FinishDecisionRows() {
        if (rows_.joinable()) {
            rows_.join();
        }
        if (rowsError_) {
            std::rethrow_exception(std::exchange(rowsError_, nullptr));
        }
    }

    ~Data() {
        if (rows_.joinable()) {
            rows_.join();
        }
    }

    const RemovedNames& NamesOfRemoved() const { return report_->names; }

    void WriteMentionRows(LineWriter& report, const MentionWatch& mentions) const {
        wiedhaak::WriteMentionRows(report, mentions.Found(), mentions.Records(), report_->names, charset_);
    }

    void SetEncoding(DetectedEncoding encoding) { encoding_ = encoding; }

    std::uint8_t RunOf(std::uint64_t record) const {
        return record < runs_.size() ? runs_[record] : static_cast<std::uint8_t>(kRunPointersMayGo);
    }

    const std::vector<PrivateStructure>& PrivateStructures() const { return privateStructures_; }

    bool RemovesPointerTo(std::string_view xref) const { return Removed(xrefs_.Find(xref)); }

    bool RemovesPointerOfLine(std::string_view line, std::size_t at) const {
        // Most pointer lines are a one-word tag after one blank, and a pointer read in one pass.
        if (line.size() > at + 1 && line[at] == ' ' && !IsBlank(line[at + 1]) && line[at + 1] != '@') {
            std::size_t tagEnd = at + 2;
            while (tagEnd < line.size() && !IsBlank(line[tagEnd])) {
                ++tagEnd;
            }
            std::string_view pointer;
            XrefTable::Numbered numbered;
            if (XrefTable::SimplePointer(line, tagEnd, pointer, numbered)) {
                return Removed(xrefs_.Find(numbered, pointer));
            }
        }
        const std::string_view pointer = PointerOfLine(line, at);
        return !pointer.empty() && RemovesPointerTo(pointer);
    }

    std::uint64_t Records() const { return runs_.size(); }
    std::uint64_t LinesTaken() const { return linesBefore_; }

    const RecordPlanCounts& Counts() const { return counts_; }

    const std::vector<std::string>& PublicNotFound() const { return publicNotFound_; }
    const std::vector<std::string>& BranchNotFound() const { return branchNotFound_; }
    const std::vector<std::string>& NamedNotFound() const { return namedNotFound_; }
    const std::vector<std::string>& TextsMatchingNothing() const { return textsMatchingNothing_; }
    std::optional<Unplaced> FirstUnplaced() const {
        if (!unplaced_ && !anyRecord_) {
            return Unplaced{UnplacedLine::NoRecord, 0};
        }
        return unplaced_;
    }

private:
    // What a report needs after the decision: the index and the decisions until its rows are written, and
    // the names of those who went until the run ends.
    struct Report {
        Report(RecordGraph g, RecordDecisions d) : graph(std::move(g)), decisions(std::move(d)) {}
        RecordGraph graph;
        RecordDecisions decisions;
        RemovedNames names;
    };

    ReportFacts Facts() const {
        return {report_->graph, report_->decisions, rules_, texts_, tags_, charset_};
    }

    // Once the batch being filled is full, hands it on up to its last level-0 line, the one written as
    // such lines nearly always are: after a line break, a 0 and a blank. What follows starts the next. A
    // batch without one holds a part of one long record, which is made short instead.
    void DispatchWhenFull() {
        if (current_.size() < batchBytes_) {
            return;
        }
        const std::size_t lowest = std::max<std::size_t>(searchedUpTo_, 1);
        searchedUpTo_ = current_.size() - 1;
        for (std::size_t at = current_.size() - 1; at-- > lowest;) {
            if (current_[at] == '0' && IsBlank(current_[at + 1]) && IsLineBreak(current_[at - 1])) {
                const LargeString next = current_.substr(at);
                current_.resize(at);
                Dispatch();
                current_.append(next);
                searchedUpTo_ = 0;
                shortenedUpTo_ = 0;
                return;
            }
        }
        ShortenLongRecord();
    }

    // Shortens the lines of the batch being filled that tell the reading nothing but their level (and their
    // tag, when it is one of the subtrees'): lines of a long record such as a million CONT lines of a note,
    // which would otherwise all be held until the record ends. So memory follows the records and their
    // pointer lines.
    // Each line keeps its break, so that the lines are counted as before. Lines that may equal a text of
    // --record, lines of a level-0 record, lines with a tag the rules read, and lines that may end in a
    // pointer stay whole.
    void ShortenLongRecord() {
        if (!reading_.upperTexts.empty()) {
            return;
        }
        char* const text = current_.data();
        std::size_t to = shortenedUpTo_;
        const char* end = ForEachLine(text + shortenedUpTo_, text + current_.size(), current_.size(),
                                      [&](const char* start, std::size_t size) {
                                          const std::string_view line(start, size);
                                          const std::size_t kept = KeptOf(line);
                                          std::memmove(text + to, start, kept);
                                          to += kept;
                                          text[to++] = '\n';
                                          return true;
                                      });
        // The lines are whole: the last ends with its break, or is a CR alone that an LF may follow.
        const auto rest = static_cast<std::size_t>(text + current_.size() - end);
        std::memmove(text + to, end, rest);
        current_.resize(to + rest);
        shortenedUpTo_ = to;
        searchedUpTo_ = std::min(searchedUpTo_, current_.size() - 1);
    }

    // How much of the line the reading needs: all of it, its level and tag, or its level alone.
    std::size_t KeptOf(std::string_view line) const {
        std::size_t at = 0;
        const std::optional<std::uint64_t> level = ReadLevel(line, at);
        if (!level) {
            // A line without a level stays whole, so that the reading can refuse it.
            return Trimmed(line).empty() ? 0 : line.size();
        }
        const std::size_t levelEnd = at;
        std::string_view xref;
        const std::string_view tag = TagOfLine(line, at, &xref);
        if (*level == 0 || !xref.empty() || KindOf(tag) != TagKind::Other || MayEndInPointer(line, 0)) {
            return line.size();
        }
        return EqualsAnyUpperCased(tag, subtreeTagNames_) ? at : levelEnd;
    }

    // Hands on the batch being filled.
    void Dispatch() {
        if (current_.empty()) {
            return;
        }
        // Its lines grow as they are read into it, so that a small file takes little memory; once used, a
        // batch keeps what it took.
        std::unique_ptr<Batch> batch = batches_.Spare();
        batch->lines.swap(current_);
        current_.clear();
        batches_.HandOn(std::move(batch));
    }

    // Hands on the last batch and takes over every batch, once read.
    void Finish() {
        Dispatch();
        batches_.Finish();
        // The batches' memory is not needed for the decision nor the run.
        current_ = LargeString();
    }

    // Takes over the records of a batch read: their cross-references and tags get the plan's numbers, in the
    // order of the file.
    void TakeOver(Batch& batch) {
        std::vector<std::uint32_t> tagOf;
        std::vector<bool> tagGoesWhole;  // whether its records go whatever they hold
        for (const std::string& tag : batch.tags) {
            tagOf.push_back(TagNumber(tag));
            tagGoesWhole.push_back(std::find(rules_.recordTags.begin(), rules_.recordTags.end(), tag) !=
                                   rules_.recordTags.end());
        }
        const std::string_view lines = batch.lines;
        std::array<std::size_t, BatchXref::kPrefixes> prefixOf{};
        for (std::size_t p = 0; p < batch.prefixes.size(); ++p) {
            prefixOf[p] = xrefs_.PrefixOf(batch.prefixes[p]);
        }
        auto idOf = [&](const BatchXref& xref) {
            if (xref.code & BatchXref::kOtherXref) {
                return xrefs_.ProvisionalId(lines.substr(xref.start, xref.code & ~BatchXref::kOtherXref));
            }
            const std::size_t p = xref.code >> BatchXref::kPrefixShift;
            const std::uint32_t number = xref.code & ((1u << BatchXref::kPrefixShift) - 1);
            return xrefs_.IdOfNumbered(prefixOf[p], number, [&] {
                return lines.substr(xref.start, XrefTable::SizeOf({batch.prefixes[p], number}));
            });
        };
        const auto linkBase = static_cast<std::uint32_t>(graph_.links.size());
        const auto recordBase = graph_.Records();
        // Record numbers stay below what a link can point to.
        if (graph_.links.size() + batch.links.size() >= UINT32_MAX - 1 ||
            graph_.records.size() + batch.records.size() >= Link::kNoTarget) {
            throw std::bad_alloc();
        }
        std::size_t link = 0;
        for (const BatchRecord& read : batch.records) {
            Record record;
            record.tag = tagOf[read.tag];
            record.flags = read.flags | (tagGoesWhole[read.tag] ? kTagGoesWhole : 0);
            record.earliestYear = read.earliestYear;
            if (read.xref.code != BatchXref::kNone) {
                record.xref = idOf(read.xref);
            }
            graph_.linkStart.push_back(static_cast<std::uint32_t>(graph_.links.size()));
            graph_.records.push_back(record);
            for (; link < read.linksEnd; ++link) {
                graph_.links.push_back(Link::To(idOf(batch.links[link].target), batch.links[link].kind));
            }
        }
        for (const auto& [line, above] : batch.pointerParents) {
            graph_.pointerParents.emplace_back(linkBase + line, linkBase + above);
        }
        for (const auto& [begin, end] : batch.linesGoing) {
            graph_.linesGoing.emplace_back(linkBase + begin, linkBase + end);
        }
        for (const PrivateStructure& structure : batch.privateStructures) {
            graph_.privateStructures.push_back({recordBase + structure.record, structure.line});
        }
        if (rules_.report) {
            TakeOverTexts(batch);
        }
        if (batch.unplaced != UnplacedLine::None && !unplaced_) {
            unplaced_ = Unplaced{batch.unplaced, linesBefore_ + batch.unplacedLine + 1};
        }
        if (!anyRecord_ && !batch.records.empty()) {
            anyRecord_ = true;
        }
        textsMatched_ |= batch.textsMatched;
        linesBefore_ += batch.lineCount;
    }

    void TakeOverTexts(Batch& batch) {
        if (!texts_.charset && batch.texts.charset) {
            texts_.charset = batch.texts.charset;
        }
        texts_.AddBlock(std::string_view(batch.texts.packed.data(), batch.texts.packed.size()),
                        batch.texts.starts, linesBefore_);
    }

    // The plan's number of a tag a batch read, upper-cased, by which the removed records are counted. A
    // file can give every record a tag of its own: past the first kNamedKinds, the tags share the number
    // kOtherKinds, and are counted together.
    std::uint32_t TagNumber(const std::string& upper) {
        std::string key = TextKey(upper);
        auto found = tagNumbers_.find(key);
        if (found != tagNumbers_.end()) {
            return found->second;
        }
        if (tags_.size() == kNamedKinds) {
            return kOtherKinds;
        }
        const auto number = static_cast<std::uint32_t>(tags_.size());
        tags_.push_back(key);
        tagNumbers_.emplace(std::move(key), number);
        return number;
    }

    // Whether the record of the cross-reference with this index goes; no for kNoXref.
    bool Removed(std::uint32_t xref) const { return xref != kNoXref && removedXrefs_[xref]; }

    // What the run does with each record's lines. Only in a record that stays and has a pointer line to one
    // that goes can a pointer line go, so the run looks at no other record's pointers.
    void MarkRuns(const RecordDecisions& decisions) {
        runs_.assign(graph_.Records(), 0);
        for (std::uint32_t r = 0; r < graph_.Records(); ++r) {
            const RecordFate fate = decisions.fate[r];
            if (fate == RecordFate::Removed) {
                runs_[r] = kRunRemoved;
                continue;
            }
            if (fate == RecordFate::LinksOnly || fate == RecordFate::Placeholder) {
                runs_[r] = kRunLinksOnly | ((graph_.records[r].flags & kFamily) ? kRunFamily : 0);
            }
            if (decisions.pointsToRemoved[r]) {
                runs_[r] |= kRunPointersMayGo;
            }
        }
        for (const PrivateStructure& structure : graph_.privateStructures) {
            runs_[structure.record] |= kRunPrivateStructures;
        }
    }

    void Count(const RecordDecisions& decisions) {
        // The tags with a name of their own, and then the others together.
        const std::size_t kinds = tags_.size() + 1;
        std::vector<std::uint64_t> byTag(kinds, 0);
        std::vector<std::uint64_t> byReason(kinds * kRemovalReasons, 0);
        for (std::uint32_t r = 0; r < graph_.Records(); ++r) {
            if (decisions.fate[r] == RecordFate::Removed) {
                // kOtherKinds is tags_.size() once that many have a name.
                const std::uint32_t tag = graph_.records[r].tag;
                ++byTag[tag];
                ++byReason[static_cast<std::size_t>(decisions.reason[r]) * kinds + tag];
            }
        }
        for (std::size_t t = 0; t < tags_.size(); ++t) {
            if (byTag[t] > 0) {
                counts_.removedByTag.emplace_back(ShownText(tags_[t]), byTag[t]);
            }
            for (int reason = 0; reason < kRemovalReasons; ++reason) {
                if (const std::uint64_t n = byReason[reason * kinds + t]; n > 0) {
                    counts_.removedByReason[reason].emplace_back(ShownText(tags_[t]), n);
                }
            }
        }
        counts_.removedOfOtherKinds = byTag[tags_.size()];
        for (int reason = 0; reason < kRemovalReasons; ++reason) {
            counts_.removedOfOtherKindsByReason[reason] = byReason[reason * kinds + tags_.size()];
        }
        std::copy(std::begin(decisions.verdicts), std::end(decisions.verdicts), std::begin(counts_.verdicts));
        counts_.keptAsPublic = decisions.keptAsPublic;
        counts_.familiesShortened = decisions.familiesShortened;
        counts_.placeholders = decisions.placeholders;
    }

    RecordRules rules_;
    ReadingRules reading_;
    std::vector<std::uint32_t> namedXrefs_;
    // The individuals the rules name by cross-reference (--public, --ancestors, --descendants): the flag each
    // one gets, and how it is told when the file has no such individual.
    struct GivenIndividual {
        std::uint32_t id;  // provisional
        RecordFlag flag;
        std::string told;  // as given; for a branch, after its option
    };
    std::vector<GivenIndividual> givenIndividuals_;
    std::vector<std::string> publicNotFound_;
    std::vector<std::string> branchNotFound_;
    std::vector<std::string> namedXrefTexts_;        // the cross-references of --record, as given
    std::vector<std::string> namedTexts_;            // its other texts, as given, in their order
    std::uint64_t textsMatched_ = 0;                 // as Batch::textsMatched, of every batch
    std::vector<std::string> namedNotFound_;
    std::vector<std::string> textsMatchingNothing_;
    std::optional<Unplaced> unplaced_;  // the file's first line that cannot be placed in a record
    bool anyRecord_ = false;
    XrefTable xrefs_;
    static constexpr std::uint32_t kNamedKinds = 256;
    static constexpr std::uint32_t kOtherKinds = kNamedKinds;
    std::vector<std::string> tags_;  // by number, up to kNamedKinds
    std::map<std::string, std::uint32_t> tagNumbers_;
    RecordGraph graph_;
    RecordTexts texts_;
    std::uint64_t linesBefore_ = 0;  // the lines of the batches taken over
    DetectedEncoding encoding_;
    Charset charset_ = Charset::Unknown;  // of the texts a report shows
    std::unique_ptr<Report> report_;
    std::thread rows_;  // writing the rows of the decisions, while the run goes on
    std::exception_ptr rowsError_;

    std::vector<bool> removedXrefs_;
    LargeVector<std::uint8_t> runs_;  // per record, its RecordRunFlag bits
    std::vector<PrivateStructure> privateStructures_;
    RecordPlanCounts counts_;
    static constexpr std::size_t kSmallBatch = 64 * 1024;
    std::size_t batchBytes_;
    LargeString current_;                       // the batch being filled
    std::size_t searchedUpTo_ = 0;              // in it, for a level-0 line
    std::size_t shortenedUpTo_ = 0;             // in it, the lines of a long record made short
    std::vector<std::string> subtreeTagNames_;  // upper-cased, of the subtrees the run takes out
    // The lines read are handed on in batches of whole records, read by this thread and one more; what
    // they hold is taken over in their order.
    BatchQueue<Batch> batches_;
};

RecordPlanner::RecordPlanner(RecordRules rules, std::size_t batchBytes)
    : data_(std::make_unique<Data>(std::move(rules), batchBytes)) {}

RecordPlanner::~RecordPlanner() = default;

void RecordPlanner::Line(std::string_view line) {
    data_->Line(line);
}

void RecordPlanner::Lines(std::string_view wholeLines) {
    data_->Lines(wholeLines);
}

void RecordPlanner::Decide() {
    data_->Decide();
}

bool RecordPlanner::RemovesRecord(std::uint64_t record) const {
    return record < data_->Records() && (data_->RunOf(record) & kRunRemoved);
}

bool RecordPlanner::RecordPointsToRemoved(std::uint64_t record) const {
    return (data_->RunOf(record) & kRunPointersMayGo) != 0;
}

std::uint8_t RecordPlanner::RunOf(std::uint64_t record) const {
    return data_->RunOf(record);
}

const std::vector<PrivateStructure>& RecordPlanner::PrivateStructures() const {
    return data_->PrivateStructures();
}

bool RecordPlanner::RemovesPointerTo(std::string_view xref) const {
    return data_->RemovesPointerTo(xref);
}

bool RecordPlanner::RemovesPointerOfLine(std::string_view line, std::size_t at) const {
    return data_->RemovesPointerOfLine(line, at);
}

std::uint64_t RecordPlanner::Records() const {
    return data_->Records();
}

std::uint64_t RecordPlanner::LinesTaken() const {
    return data_->LinesTaken();
}

const RecordPlanCounts& RecordPlanner::Counts() const {
    return data_->Counts();
}

const std::vector<std::string>& RecordPlanner::PublicNotFound() const {
    return data_->PublicNotFound();
}

const std::vector<std::string>& RecordPlanner::BranchNotFound() const {
    return data_->BranchNotFound();
}

const std::vector<std::string>& RecordPlanner::NamedNotFound() const {
    return data_->NamedNotFound();
}

const std::vector<std::string>& RecordPlanner::TextsMatchingNothing() const {
    return data_->TextsMatchingNothing();
}

std::optional<RecordPlanner::Unplaced> RecordPlanner::FirstUnplaced() const {
    return data_->FirstUnplaced();
}

void RecordPlanner::SetEncoding(DetectedEncoding encoding) {
    data_->SetEncoding(encoding);
}

void RecordPlanner::StartDecisionRows(LineWriter& report) {
    data_->StartDecisionRows(report);
}

void RecordPlanner::FinishDecisionRows() {
    data_->FinishDecisionRows();
}

const RemovedNames& RecordPlanner::NamesOfRemoved() const {
    return data_->NamesOfRemoved();
}

void RecordPlanner::WriteMentionRows(LineWriter& report, const MentionWatch& mentions) const {
    data_->WriteMentionRows(report, mentions);
}

}  // namespace wiedhaak
