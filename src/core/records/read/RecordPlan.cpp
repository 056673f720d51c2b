// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordPlan.h"
#include "RecordPlanData.h"

#include <memory>
#include <utility>

namespace wiedhaak {

// Passes each call on to Data, which holds the whole state, so that users of the planner depend on
// none of its parts. The calls have an order: the encoding, the lines, Decide, and then the
// questions about records and pointers, whose answers are filled in by Decide. The report's
// decisions are handed on by a thread of their own, to be waited for before the report is used
// again.
RecordPlanner::RecordPlanner(RecordRules rules, std::size_t batchBytes)
    : data_(std::make_unique<Data>(std::move(rules), batchBytes)) {}

// Defined here because Data must be a complete type to be deleted. An error of the report's thread
// that nobody waited for is dropped.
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

// No for a record that itself goes: its bits do not say where it points.
bool RecordPlanner::RecordPointsToRemoved(std::uint64_t record) const {
    return (data_->RunOf(record) & kRunPointersMayGo) != 0;
}

std::uint8_t RecordPlanner::RunOf(std::uint64_t record) const {
    return data_->RunOf(record);
}

const std::vector<PrivateStructure>& RecordPlanner::PrivateStructures() const {
    return data_->PrivateStructures();
}

// Where several records share the cross-reference, the fate of the first decides.
bool RecordPlanner::RemovesPointerTo(std::string_view xref) const {
    return data_->RemovesPointerTo(xref);
}

bool RecordPlanner::RemovesPointerOfLine(std::string_view line, std::size_t at) const {
    return data_->RemovesPointerOfLine(line, at);
}

bool RecordPlanner::RewritesLines() const {
    return data_->RewritesLines();
}

bool RecordPlanner::VoidsLine(std::uint64_t record, std::uint64_t line) const {
    return data_->VoidsLine(record, line);
}

bool RecordPlanner::MakesName(std::uint64_t record) const {
    return data_->MakesName(record);
}

std::uint64_t RecordPlanner::InLivingForm() const {
    return data_->InLivingForm();
}

LivingForm RecordPlanner::FormOf(std::uint64_t record) const {
    return data_->FormOf(record);
}

std::string_view RecordPlanner::LivingName8() const {
    return data_->LivingName8();
}

std::u16string_view RecordPlanner::LivingName16() const {
    return data_->LivingName16();
}

std::string_view RecordPlanner::MadeName8() const {
    return data_->MadeName8();
}

std::uint64_t RecordPlanner::Records() const {
    return data_->Records();
}

// Grows as batches are taken over, so before Decide it lags behind the lines handed in.
std::uint64_t RecordPlanner::LinesTaken() const {
    return data_->LinesTaken();
}

const RecordPlanCounts& RecordPlanner::Counts() const {
    return data_->Counts();
}

const std::vector<std::string>& RecordPlanner::PublicNotFound() const {
    return data_->Given().PublicNotFound();
}

const std::vector<std::string>& RecordPlanner::BranchNotFound() const {
    return data_->Given().BranchNotFound();
}

const std::vector<std::string>& RecordPlanner::NamedNotFound() const {
    return data_->Given().NamedNotFound();
}

const std::vector<std::string>& RecordPlanner::TextsMatchingNothing() const {
    return data_->Given().TextsMatchingNothing();
}

// An unplaced line already noted comes before the answer that the file has no record. Asked before
// Decide, it could report no record merely because no batch was taken over yet.
std::optional<RecordPlanner::Unplaced> RecordPlanner::FirstUnplaced() const {
    return data_->FirstUnplaced();
}

// Decide picks the character set of the made names by it, so a later call leaves them as they are.
void RecordPlanner::SetEncoding(DetectedEncoding encoding) {
    data_->SetEncoding(encoding);
}

// The header is written before the thread starts. Call either this or StartDecisions, and once:
// both use the same thread, which empties the index and the decisions when it is done.
void RecordPlanner::StartDecisionRows(LineWriter& report) {
    data_->StartDecisionRows(report);
}

// The error is cleared as it is thrown, so a second call returns quietly.
void RecordPlanner::FinishDecisionRows() {
    data_->FinishDecisionRows();
}

void RecordPlanner::StartDecisions(DecisionSink& sink) {
    data_->StartDecisions(sink);
}

// Both ways of starting share one thread and one stored error, hence the same wait.
void RecordPlanner::FinishDecisions() {
    data_->FinishDecisionRows();
}

void RecordPlanner::HandMentions(DecisionSink& sink, const MentionWatch& mentions) const {
    data_->HandMentions(sink, mentions);
}

// There must be a report, as this is not checked. The names outlast the index and the decisions.
const RemovedNames& RecordPlanner::NamesOfRemoved() const {
    return data_->NamesOfRemoved();
}

// Writes rows without a header, which StartDecisionRows has to have written.
void RecordPlanner::WriteMentionRows(LineWriter& report, const MentionWatch& mentions) const {
    data_->WriteMentionRows(report, mentions);
}

}  // namespace wiedhaak
