// SPDX-License-Identifier: GPL-3.0-or-later
#include "Publication.h"

#include "ContentHash.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "MentionScan.h"
#include "RecordReport.h"

#include <chrono>
#include <utility>

namespace wiedhaak {

// Makes a shareable copy of a file, or a preview of it, in up to two readings. When the choices
// decide about records, Plan reads the file first, refuses what cannot be planned and keeps a
// fingerprint of the bytes; Run then reads it again, filters it by that plan and checks that the
// fingerprint still matches. Preview sends Run's output nowhere and keeps the plan, so that a
// later Write needs Run alone. Reading wraps the input of both passes, to count, hash and cancel.
RecordRules PublishChoices::Rules(bool report) const {
    RecordRules rules;
    rules.livingYears = livingYears;
    rules.publicXrefs = publicXrefs;
    rules.ancestorsOf = ancestorsOf;
    rules.descendantsOf = descendantsOf;
    rules.generations = generations;
    rules.currentYear = currentYear;
    if (rules.currentYear == 0) {
        // The system clock counts in UTC, so around New Year this can differ from the local year.
        const std::chrono::year_month_day today{
            std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
        rules.currentYear = static_cast<int>(today.year());
    }
    rules.privateMarks = privateMarks;
    rules.keepLinks = keepLinks;
    // These three refine the living rule, so without livingYears they fall back to having no
    // effect, whatever was chosen.
    rules.livingAs = livingYears ? livingAs : LivingForm::Removed;
    rules.diedWithin = livingYears ? diedWithin : std::nullopt;
    rules.wholeTree = livingYears && wholeTree;
    rules.noContact = noContact;
    rules.noPaths = noPaths;
    rules.subtreeTags = subtreeTags;
    rules.report = report;
    return rules;
}

// The readings of the file a piece of work takes: each read told and counted, none once cancelled, and the
// bytes of the last reading hashed.
class Publisher::Reading {
public:
    // The progress is kept by reference and must outlive this object.
    Reading(const PublishProgress& progress, std::uint64_t all) : progress_(progress), all_(all) {}

    LineReader Open(const std::string& path) {
        // The hash starts afresh for each reading while read_ runs on, so the fingerprint is of
        // one pass and the progress of all. The reader returned refers to this object, which must
        // stay in place while it is read.
        hash_ = ContentHash();
        return LineReader(std::make_unique<Watched>(OpenInputFile(path), *this));
    }
    std::uint64_t Fingerprint() const { return hash_.Value(); }

private:
    class Watched final : public InputFile {
    public:
        Watched(std::unique_ptr<InputFile> file, Reading& reading)
            : file_(std::move(file)), reading_(reading) {}

        std::size_t Read(char* buffer, std::size_t size) override {
            // Checked before the read, so a cancel takes effect at the next block and not in the
            // middle of one.
            if (reading_.progress_.cancel && reading_.progress_.cancel->load()) {
                throw PublishCancelled();
            }
            const std::size_t read = file_->Read(buffer, size);
            // Just the bytes read count, as the last block may fill only part of the buffer.
            reading_.hash_.Add(buffer, read);
            reading_.read_ += read;
            if (reading_.progress_.told) {
                reading_.progress_.told(reading_.read_, reading_.all_);
            }
            return read;
        }
        void Close() override { file_->Close(); }
        const std::string& Name() const noexcept override { return file_->Name(); }

    private:
        std::unique_ptr<InputFile> file_;
        Reading& reading_;
    };

    const PublishProgress& progress_;
    std::uint64_t all_;
    std::uint64_t read_ = 0;
    ContentHash hash_;
};

Publisher::Publisher(std::string input, PublishChoices choices)
    : input_(std::move(input)), choices_(std::move(choices)) {}

Publisher::~Publisher() = default;

void Publisher::Plan(Reading& reading) {
    plan_ = std::make_unique<RecordPlanner>(choices_.Rules(true));
    LineReader file = reading.Open(input_);
    planEndMark_ = PlanRecords(*plan_, file);
    // Taken only after PlanRecords has read the file, as the hash grows with each read.
    const std::uint64_t fingerprint = reading.Fingerprint();
    if (const std::optional<RecordPlanner::Unplaced> unplaced = plan_->FirstUnplaced()) {
        switch (unplaced->why) {
            case UnplacedLine::NoLevel:
                throw PublishRefused(Refusal(Refusal::Why::NoLevel, unplaced->line));
            case UnplacedLine::BrokenRecordLine:
                throw PublishRefused(Refusal(Refusal::Why::BrokenRecordLine, unplaced->line));
            case UnplacedLine::BeforeFirstRecord:
                throw PublishRefused(Refusal(Refusal::Why::BeforeFirstRecord, unplaced->line));
            case UnplacedLine::NoRecord:
            case UnplacedLine::None:
                throw PublishRefused(Refusal(Refusal::Why::NoRecord));
        }
    }
    if (planEndMark_ && planEndMark_->dataFollows) {
        throw PublishRefused(
            Refusal(Refusal::Why::DataAfterEndMark, planEndMark_->line, planEndMark_->bytesNotRead));
    }
    for (const std::vector<std::string>* missing : {&plan_->PublicNotFound(), &plan_->BranchNotFound()}) {
        if (!missing->empty()) {
            // A branch's start is told as its option and the cross-reference: the window names the person.
            const std::string& given = missing->front();
            // Only the first one missing is told. The text after the last space is the
            // cross-reference; without a space, rfind gives npos, and npos + 1 is 0, which takes
            // the whole text.
            throw PublishRefused(
                Refusal(Refusal::Why::PersonNotFound, 0, 0, given.substr(given.rfind(' ') + 1)));
        }
    }
    // Set last, once every check has passed; a refusal above leaves by an exception, so Run does
    // not go on with a refused plan.
    fingerprint_ = fingerprint;
}

PublishSummary Publisher::Run(Reading& reading, LineWriter& output, DecisionSink* sink) {
    RunObserver quiet;
    std::optional<MentionScan> mentions;
    LineReader file = reading.Open(input_);
    RunResult result;
    if (!plan_) {
        result =
            RunLineFilter(FilterMode::Subtree, choices_.subtreeTags, file, output, SystemTickClock(), quiet);
    } else {
        if (sink) {
            // The scan needs the names of those removed, which are known only once the plan is
            // made.
            mentions.emplace(plan_->NamesOfRemoved().names);
            plan_->StartDecisions(*sink);
        }
        try {
            result = RunLineFilter(FilterMode::Subtree, choices_.subtreeTags, file, output, SystemTickClock(),
                                   quiet, nullptr, plan_.get(), mentions ? &*mentions : nullptr);
        } catch (...) {
            if (sink) {
                try {
                    // The decisions are ended before the exception leaves, as the caller's sink
                    // may be gone after that. An error from ending them is dropped, so that the
                    // first one is what the caller sees.
                    plan_->FinishDecisions();
                } catch (...) {
                }
            }
            throw;
        }
        if (sink) {
            // Ended before the mentions are handed over, so that the sink has had the decisions
            // first.
            plan_->FinishDecisions();
            plan_->HandMentions(*sink, mentions->Finish());
        }
        // Compared only after the whole run, when the hash covers this reading too. Write has not
        // yet replaced its output by a temporary file then.
        if (reading.Fingerprint() != *fingerprint_) {
            // Decisions of another file than the one read now would let anything through.
            throw PublishRefused(Refusal(Refusal::Why::Changed));
        }
    }
    // Without a plan this is the first check for data after a Ctrl-Z; with one, Plan has made it
    // already.
    if (result.endMark && result.endMark->dataFollows) {
        throw PublishRefused(
            Refusal(Refusal::Why::DataAfterEndMark, result.endMark->line, result.endMark->bytesNotRead));
    }
    PublishSummary summary;
    summary.decided = plan_ != nullptr;
    if (plan_) {
        summary.counts = plan_->Counts();
        summary.records = plan_->Records();
        summary.inLivingForm = plan_->InLivingForm();
        if (mentions) {
            const MentionWatch& found = mentions->Finish();
            summary.mentionLines = LinesWithMentions(found.Found());
            summary.emailLines = LinesWithContacts(found.Contacts(), ContactKind::Email);
            summary.phoneLines = LinesWithContacts(found.Contacts(), ContactKind::Phone);
        } else {
            // A write after a preview has no sink and so no scan; the preview's counts still hold,
            // as the fingerprint showed the same bytes.
            summary.mentionLines = decided_.mentionLines;
            summary.emailLines = decided_.emailLines;
            summary.phoneLines = decided_.phoneLines;
        }
    }
    summary.lines = result.counters;
    summary.pointerLines = result.pointerLines;
    summary.privateStructures = result.privateStructures;
    summary.contactStructures = result.contactStructures;
    summary.paths = result.paths;
    summary.emptiedStructures = result.emptiedStructures;
    summary.endMark = result.endMark;
    return summary;
}

PublishSummary Publisher::Preview(DecisionSink& sink, const PublishProgress& progress) {
    const std::uint64_t size = FileSize(input_).value_or(0);
    const bool decides = choices_.DecidesRecords();
    // Planning and running each read the whole file, so 10 MB counts as 20 MB of work. A size that
    // cannot be had counts as 0.
    Reading reading(progress, decides ? 2 * size : size);
    // An earlier preview is forgotten first: if this one fails, Previewed stays false and the next
    // Write plans anew.
    plan_.reset();
    fingerprint_.reset();
    previewed_ = false;
    if (decides) {
        Plan(reading);
    }
    LineWriter nowhere(DiscardingOutput(input_));
    decided_ = Run(reading, nowhere, &sink);
    previewed_ = true;
    return decided_;
}

PublishSummary Publisher::Write(const std::string& output, DecisionSink* sink,
                                const PublishProgress& progress) {
    // Checked before anything is opened for writing, as creating the output could destroy the
    // input.
    if (CheckFileNames(input_, output) == CheckFailure::SameFile) {
        throw PublishRefused(Refusal(Refusal::Why::OutputIsInput));
    }
    const std::uint64_t size = FileSize(input_).value_or(0);
    const bool plans = choices_.DecidesRecords() && !Previewed();
    Reading reading(progress, plans ? 2 * size : size);
    if (plans) {
        // Planned before any output is created, so a refusal here leaves nothing to clean up.
        Plan(reading);
    }
    std::optional<TemporaryOutput> temporary = CreateTemporaryOutput(output);
    // A run that fails or is cancelled leaves the output as it was.
    struct Discarded {
        std::optional<TemporaryOutput>& temporary;
        bool done = false;
        ~Discarded() {
            if (temporary && !done) {
                temporary->file.reset();
                RemoveFile(temporary->name);
            }
        }
    } discarded{temporary};
    // Declared after discarded and therefore destroyed before it, so the writer is gone when the
    // temporary file is removed. Without a temporary file the output is written directly.
    LineWriter written(temporary ? std::move(temporary->file) : CreateOutputFile(output));
    // After a preview the sink is passed over, since the decisions were handed out then.
    PublishSummary summary = Run(reading, written, plans ? sink : nullptr);
    if (temporary) {
        ReplaceOutputFile(temporary->name, temporary->target);
        // Set only after the replacement succeeded, so that a failed one still removes the
        // temporary file.
        discarded.done = true;
    }
    if (plans) {
        decided_ = summary;
    }
    return summary;
}

}  // namespace wiedhaak
