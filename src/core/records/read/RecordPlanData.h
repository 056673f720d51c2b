// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a record plan holds and does: the reading in batches, the index it makes, the decisions and what the
// run asks of them. Only RecordPlan.cpp, which gives RecordPlanner its interface, includes it.

#include "RecordPlan.h"
#include "PlanRuns.h"
#include "LimitError.h"
#include "BatchCutter.h"
#include "CharsetEncoding.h"
#include "BatchQueue.h"
#include "GedcomLine.h"
#include "GivenXrefs.h"
#include "MentionWatch.h"
#include "RecordReader.h"
#include "RecordReport.h"
#include "RecordTexts.h"
#include "RecordTags.h"
#include "Subtrees.h"
#include "TextKey.h"
#include "TextOps.h"
#include "XrefTable.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <new>
#include <limits>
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
          batches_([this](Batch& batch) { ReadBatch(batch, reading_); },
                   [this](Batch& batch) { TakeOver(batch); }) {
        NamedTexts named = SplitNamedTexts(rules_.recordTexts);
        reading_.upperTexts = std::move(named.upperTexts);
        given_.emplace(rules_, std::move(named), xrefs_);
        reading_.privateMarks = rules_.privateMarks;
        reading_.noContact = rules_.noContact;
        reading_.noPaths = rules_.noPaths;
        if (rules_.livingYears) {
            // The whole tree carries every year on, however old: then every date is read.
            reading_.datesTellAbove = rules_.wholeTree
                                          ? std::numeric_limits<int>::min()
                                          : LowestYearCompared(rules_.currentYear, *rules_.livingYears);
            if (rules_.diedWithin) {
                reading_.recentDeathFrom = rules_.currentYear - *rules_.diedWithin;
            }
        }
        reading_.texts = rules_.report;
        reading_.structures = rules_.DecidesRecords() || rules_.noContact || rules_.noPaths;
        // Upper-cased, the tags whose lines keep their tag in a long record: the subtrees', and the contact tags.
        std::vector<std::string> subtreeTagNames;
        if (reading_.structures) {
            reading_.subtreeTags = rules_.subtreeTags;
            for (const std::string& given : rules_.subtreeTags) {
                if (const std::optional<SubtreeTag> tag = ParseSubtreeTag(given)) {
                    subtreeTagNames.push_back(tag->tag);
                }
            }
        }
        if (rules_.noContact) {
            // A long record's contact lines keep their tag while it is read, as the subtrees' do.
            subtreeTagNames.insert(subtreeTagNames.end(), std::begin(kContactTags), std::end(kContactTags));
        }
        // Its lines grow as they are read into it, so that a small file takes little memory; once used, a
        // batch keeps what it took.
        cutter_.emplace(batchBytes, reading_.upperTexts.empty(), std::move(subtreeTagNames),
                        [this](LargeString& lines) {
                            std::unique_ptr<Batch> batch = batches_.Spare();
                            batch->lines.swap(lines);
                            lines.clear();
                            batches_.HandOn(std::move(batch));
                        });
    }

    void Line(std::string_view line) { cutter_->Line(line); }
    void Lines(std::string_view wholeLines) { cutter_->Lines(wholeLines); }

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
        given_->FlagRecords(graph_, xrefs_, textsMatched_);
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
        RunPlan runPlan = RunsOf(graph_, decisions, tags_, rules_);
        runs_ = std::move(runPlan.runs);
        anyPaths_ = runPlan.anyPaths;
        voids_ = std::move(runPlan.voids);
        madeNames_ = std::move(runPlan.madeNames);
        livingForms_ = std::move(runPlan.livingForms);
        const Charset charset = CharsetOf(encoding_, headerCharset_.value_or(std::string()));
        livingName8_ = EncodedText(rules_.livingName, charset);
        madeName8_ = "\r\n1 NAME " + EncodedText("Priv\xC3\xA9", charset);
        livingName16_ = Utf16Text(rules_.livingName);
        counts_ = CountDecisions(graph_, decisions, tags_);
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

    void HandDecisions(DecisionSink& sink) {
        wiedhaak::HandDecisions(sink, Facts());
        // What only these decisions needed goes while the run goes on.
        report_->graph = RecordGraph();
        report_->decisions = RecordDecisions();
        texts_ = RecordTexts();
    }

    void StartDecisions(DecisionSink& sink) {
        if (!report_) {
            throw std::logic_error("no report was asked for");
        }
        rows_ = std::thread([this, &sink] {
            try {
                HandDecisions(sink);
            } catch (...) {
                rowsError_ = std::current_exception();
            }
        });
    }

    void StartDecisionRows(LineWriter& report) {
        if (!report_) {
            throw std::logic_error("no report was asked for");
        }
        BeginReport(report);
        csv_ = ReportRows(report, rules_);
        StartDecisions(*csv_);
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

    void HandMentions(DecisionSink& sink, const MentionWatch& mentions) const {
        wiedhaak::HandMentions(sink, mentions.Found(), mentions.Contacts(), mentions.Records(), report_->names,
                               charset_);
    }

    void WriteMentionRows(LineWriter& report, const MentionWatch& mentions) const {
        HandMentions(*ReportRows(report, rules_), mentions);
    }

    void SetEncoding(DetectedEncoding encoding) { encoding_ = encoding; }

    std::uint8_t RunOf(std::uint64_t record) const {
        return record < runs_.size() ? runs_[record] : static_cast<std::uint8_t>(kRunPointersMayGo);
    }

    const std::vector<PrivateStructure>& PrivateStructures() const { return privateStructures_; }
    bool RewritesLines() const {
        return anyPaths_ || !voids_.empty() || !madeNames_.empty() || !livingForms_.empty();
    }
    std::uint64_t InLivingForm() const { return livingForms_.size(); }
    LivingForm FormOf(std::uint64_t record) const {
        const bool inForm =
            std::binary_search(livingForms_.begin(), livingForms_.end(), static_cast<std::uint32_t>(record));
        return inForm ? rules_.livingAs : LivingForm::Placeholder;
    }
    std::string_view LivingName8() const { return livingName8_; }
    std::u16string_view LivingName16() const { return livingName16_; }
    bool VoidsLine(std::uint64_t record, std::uint64_t line) const {
        return std::binary_search(voids_.begin(), voids_.end(), std::pair{static_cast<std::uint32_t>(record),
                                                                          static_cast<std::uint32_t>(line)});
    }
    bool MakesName(std::uint64_t record) const {
        return std::binary_search(madeNames_.begin(), madeNames_.end(), static_cast<std::uint32_t>(record));
    }
    std::string_view MadeName8() const { return madeName8_; }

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

    const GivenXrefs& Given() const { return *given_; }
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

    // Hands on the last batch and takes over every batch, once read.
    void Finish() {
        cutter_->Finish();
        batches_.Finish();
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
            throw LimitError(Limit::RecordsOrLinks);
        }
        std::size_t link = 0;
        for (const BatchRecord& read : batch.records) {
            Record record;
            record.tag = tagOf[read.tag];
            record.flags = read.flags | (tagGoesWhole[read.tag] ? kTagGoesWhole : 0);
            record.earliestYear = read.earliestYear;
            if (read.recentDeath != 0) {
                graph_.recentDeaths.emplace_back(graph_.Records(), read.recentDeath);
            }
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
            graph_.privateStructures.push_back({recordBase + structure.record, structure.line, structure.contact});
        }
        for (EmptiedStructure structure : batch.emptied) {
            structure.record += recordBase;
            structure.linksBegin += linkBase;
            structure.linksEnd += linkBase;
            if (structure.required != EmptiedStructure::kNoLink) {
                structure.required += linkBase;
            }
            graph_.emptied.push_back(structure);
        }
        if (recordBase == 0) {
            for (const std::uint32_t link : batch.headerSubmitterLinks) {
                graph_.headerSubmitterLinks.push_back(linkBase + link);
            }
            graph_.gedcomMajor = batch.gedcomMajor.value_or(5);
            headerCharset_ = batch.charset;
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

    RecordRules rules_;
    ReadingRules reading_;
    std::optional<GivenXrefs> given_;  // made with the cross-references' table, which it gives ids
    std::uint64_t textsMatched_ = 0;  // as Batch::textsMatched, of every batch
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
    std::thread rows_;  // handing on the decisions, while the run goes on
    std::unique_ptr<DecisionSink> csv_;  // the report's rows, with StartDecisionRows
    std::exception_ptr rowsError_;

    std::vector<bool> removedXrefs_;
    LargeVector<std::uint8_t> runs_;  // per record, its RecordRunFlag bits
    std::vector<PrivateStructure> privateStructures_;
    bool anyPaths_ = false;  // a record that stays has a FILE line (--no-paths)
    std::vector<std::pair<std::uint32_t, std::uint32_t>> voids_;  // lines that point to @VOID@ instead
    std::vector<std::uint32_t> madeNames_;  // submitters kept for the header, with a name made
    std::vector<std::uint32_t> livingForms_;  // individuals kept in the form of RecordRules::livingAs
    std::string livingName8_;  // RecordRules::livingName in the file's character set
    std::string madeName8_;    // a line break and the name of a submitter kept for the header, the same
    std::u16string livingName16_;
    std::optional<std::string> headerCharset_;  // the header's CHAR
    RecordPlanCounts counts_;
    // The lines read are handed on in batches of whole records, read by this thread and one more; what
    // they hold is taken over in their order.
    BatchQueue<Batch> batches_;
    std::optional<BatchCutter> cutter_;  // made once the reading's rules are known
};

}  // namespace wiedhaak
