// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Decision.h"
#include "LineFilter.h"
#include "RecordPlan.h"
#include "RunChecks.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wiedhaak {

// Making a tree ready to share, as a front end asks for it: the choices in, the decisions and counts out as
// data, the file written by them. Wiedhaak Delen works through this alone.

// What is to go.
struct PublishChoices {
    std::optional<int> livingYears = kDefaultLongestLife;  // who may still be alive, by this longest life
    bool privateMarks = true;                              // what the file marks private (RESN)
    bool keepLinks = false;                                // individuals and families stay as placeholders
    LivingForm livingAs = LivingForm::Removed;  // what stays of someone the living rule takes (--living-as)
    std::optional<int> diedWithin;              // who died this recently goes as the living do
    bool wholeTree = false;  // the undated proven long dead by dated relatives as far as the family goes stay
    bool noContact = false;  // the contact structures of submitters, individuals and families (--no-contact)
    bool noPaths = false;    // the paths of the user's computer in FILE lines (--no-paths)
    std::vector<std::string> publicXrefs;                  // who agreed to be published ("@I12@")
    std::vector<std::string> ancestorsOf;                  // branches to share, by their starts
    std::vector<std::string> descendantsOf;
    std::optional<int> generations;        // the most steps of a branch
    std::vector<std::string> subtreeTags;  // tags that go with every line below them ("NOTE", "1 _UID")
    int currentYear = 0;                   // the year the living rule counts from; 0 for this year

    // Whether whole records go by them (then decisions are made).
    bool DecidesRecords() const { return livingYears || privateMarks || Branches() || noContact || noPaths; }
    bool Branches() const { return !ancestorsOf.empty() || !descendantsOf.empty(); }
    // Whether they take anything out of a file.
    bool RemovesAnything() const { return DecidesRecords() || !subtreeTags.empty(); }
    // The record rules they are, with a report's texts gathered when asked.
    RecordRules Rules(bool report) const;

    friend bool operator==(const PublishChoices&, const PublishChoices&) = default;
};

// How a front end follows and stops the work: told, now and then on the working thread, how many bytes of
// all the readings the work takes were read; stopped, by PublishCancelled, at the next read once cancel is
// set.
struct PublishProgress {
    std::function<void(std::uint64_t read, std::uint64_t all)> told;
    const std::atomic<bool>* cancel = nullptr;
};

// The work was cancelled; nothing was written.
class PublishCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// Why a file is not made ready to share: what is wrong with it, or with the choices for it.
struct Refusal {
    enum class Why : std::uint8_t {
        NoLevel,            // a line (line) has no level
        BrokenRecordLine,   // a level-0 line (line) whose cross-reference or tag cannot be read
        BeforeFirstRecord,  // a line (line) before the first level-0 line: no GEDCOM file
        NoRecord,           // no level-0 line at all
        DataAfterEndMark,   // a Ctrl-Z at line, with bytesAfter bytes of data after it
        PersonNotFound,     // xref names no individual of the file
        OutputIsInput,      // the output would be the input
        Changed,            // the file changed since it was read for its decisions
    };
    Why why;
    std::uint64_t line = 0;
    std::uint64_t bytesAfter = 0;
    std::string xref;

    explicit Refusal(Why reason, std::uint64_t atLine = 0, std::uint64_t bytes = 0, std::string person = {})
        : why(reason), line(atLine), bytesAfter(bytes), xref(std::move(person)) {}
};

class PublishRefused : public std::exception {
public:
    explicit PublishRefused(Refusal refusal) : refusal_(std::move(refusal)) {}
    const Refusal& Which() const noexcept { return refusal_; }
    const char* what() const noexcept override { return "refused"; }

private:
    Refusal refusal_;
};

// What the work did.
struct PublishSummary {
    bool decided = false;     // records were decided
    RecordPlanCounts counts;  // of the decisions
    std::uint64_t records = 0;
    RunCounters lines;               // read, and kept
    std::uint64_t pointerLines = 0;  // kept lines that went for pointing to a record that went
    std::uint64_t privateStructures = 0;
    std::uint64_t contactStructures = 0;   // --no-contact
    std::uint64_t paths = 0;               // --no-paths: shortened, or the header's left out
    std::uint64_t emptiedStructures = 0;   // left empty or without a pointer they require
    std::uint64_t inLivingForm = 0;        // people the living rule took kept in the form chosen (livingAs)
    std::uint64_t mentionLines = 0;         // lines that stay and name someone who went
    std::uint64_t emailLines = 0;           // lines that stay and hold an e-mail address
    std::uint64_t phoneLines = 0;           // the same, a telephone number
    std::optional<EndOfInputMark> endMark;  // a Ctrl-Z before the end, with nothing but blanks after it
};

// One file and one set of choices. Not for two threads at once.
class Publisher {
public:
    Publisher(std::string input, PublishChoices choices);
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    const std::string& Input() const { return input_; }
    const PublishChoices& Choices() const { return choices_; }

    // Reads the file, decides and runs as a write would, writing nothing: each decision, then each line
    // that stays and names someone who went, to the sink (on a thread of its own beside the run). Throws
    // FileError, LimitError, PublishRefused or PublishCancelled.
    PublishSummary Preview(DecisionSink& sink, const PublishProgress& progress);

    // Writes the output (replaced only once it is complete). After a preview by its decisions, the file
    // read once more and checked unchanged as it is (Refusal::Changed otherwise, the output as it was);
    // else it decides first, the decisions to the sink where one is given. Throws as Preview does.
    PublishSummary Write(const std::string& output, DecisionSink* sink, const PublishProgress& progress);

    // Whether a preview was made to its end, so that a write reads the file once only.
    bool Previewed() const { return previewed_; }

private:
    class Reading;
    void Plan(Reading& reading);
    PublishSummary Run(Reading& reading, LineWriter& output, DecisionSink* sink);

    std::string input_;
    PublishChoices choices_;
    std::unique_ptr<RecordPlanner> plan_;
    std::optional<EndOfInputMark> planEndMark_;
    std::optional<std::uint64_t> fingerprint_;  // of the bytes the decisions were made from
    bool previewed_ = false;
    PublishSummary decided_;
};

}  // namespace wiedhaak
