// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecisionTable.h"

#include "LimitError.h"
#include "RecordReport.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace wiedhaak {

namespace {

// Turns each decision or mention into a small row plus three texts, and gives them back by row
// number for a table or a report. Both Take methods prepare the texts and pass them to Add, which
// appends them to the last block and notes in the row where they start. Text walks that same
// layout, so the two must change together. The reason's wording is not stored but worked out again
// from the row.
constexpr std::size_t kBlockBytes = 4 << 20;

}  // namespace

void DecisionTable::Add(Row row, std::string_view xref, std::string_view kind, std::string_view name,
                        std::string_view ground) {
    // Three sizes of at most 10 bytes each.
    const std::size_t bytes = xref.size() + name.size() + ground.size() + 30;
    // The three texts of a row must stand in one block, so one that does not fit leaves the rest
    // of the last block unused.
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < bytes) {
        if (blocks_.size() >= std::numeric_limits<std::uint32_t>::max()) {
            throw LimitError(Limit::RecordsOrLinks);
        }
        blocks_.emplace_back().reserve(std::max(kBlockBytes, bytes));
    }
    std::string& block = blocks_.back();
    row.block = static_cast<std::uint32_t>(blocks_.size() - 1);
    row.at = static_cast<std::uint32_t>(block.size());
    const std::string_view texts[] = {xref, name, ground};
    for (const std::string_view text : texts) {
        for (std::uint64_t size = text.size();; size >>= 7) {
            // A size of 300 gives 0xAC (its low 7 bits, 44, with the high bit for more to come)
            // and then 0x02; a size of 0 still takes one byte.
            block.push_back(static_cast<char>((size & 0x7F) | (size >= 0x80 ? 0x80 : 0)));
            if (size < 0x80) {
                break;
            }
        }
        block.append(text);
    }
    auto known = kindNumbers_.find(kind);
    if (known == kindNumbers_.end()) {
        // The number is the kind's index in kinds_, so the map and the vector must grow together.
        known = kindNumbers_.emplace(std::string(kind), static_cast<std::uint16_t>(kinds_.size())).first;
        kinds_.emplace_back(kind);
    }
    row.kind = known->second;
    ++counts_[static_cast<int>(row.outcome)];
    rows_.push_back(row);
}

void DecisionTable::Take(const Decision& decision) {
    ground_.clear();
    AppendGroundText(ground_, decision.ground, rules_);
    // Add fills in the three zeros: block, at and kind.
    Add({decision.line, 0, 0, 0, decision.outcome, decision.reason, decision.verdict}, decision.xref,
        decision.kind, decision.name, ground_);
}

void DecisionTable::Take(const MentionFound& mention) {
    names_.clear();
    AppendMentionNames(names_, mention);
    ground_.clear();
    AppendGroundText(ground_, mention);
    Add({mention.line, 0, 0, 0, Outcome::Mentioned, RemovalReason::Named, LifeVerdict::DeathRecorded},
        mention.xref, mention.kind, names_, ground_);
}

std::string_view DecisionTable::Text(const Row& row, int which) const {
    // As a view, its substr points into the stored block; that of a string would be a temporary
    // copy.
    const std::string_view block = blocks_[row.block];
    std::size_t at = row.at;
    // Only reaching which ends this loop, so it must be 0, 1 or 2.
    for (int i = 0;; ++i) {
        std::size_t size = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(block[at++]);
            size |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                break;
            }
        }
        if (i == which) {
            return block.substr(at, size);
        }
        at += size;
    }
}

Decision DecisionTable::AsDecision(const Row& row) const {
    Decision decision;
    decision.outcome = row.outcome;
    decision.reason = row.reason;
    decision.verdict = row.verdict;
    return decision;
}

std::string_view DecisionTable::Reason(std::size_t row) const {
    return ReasonText(AsDecision(rows_[row]));
}

bool DecisionTable::CanBePublic(std::size_t row) const {
    // Unqualified, the name would find this member and not the function that takes a Decision.
    return wiedhaak::CanBePublic(AsDecision(rows_[row]));
}

void DecisionTable::WriteReport(LineWriter& report) const {
    BeginReport(report);
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, rows_[r].line).ptr;
        report.WriteLine(CsvRow({Xref(r), Kind(r), Name(r), std::string_view(digits, end - digits),
                                 OutcomeWords(rows_[r].outcome), Reason(r), Ground(r)}));
    }
    report.Close();
}

}  // namespace wiedhaak
