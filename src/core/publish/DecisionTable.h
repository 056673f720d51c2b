// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Decision.h"
#include "LineWriter.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// The decisions and mentions of a preview, kept for a table to show: a large file has hundreds of thousands,
// so each is a few numbers, and its texts (cross-reference, name, ground, as the report writes them) stand
// one after the other in large blocks.
class DecisionTable final : public DecisionSink {
public:
    explicit DecisionTable(RecordRules rules) : rules_(std::move(rules)) {}

    void Take(const Decision& decision) override;
    void Take(const MentionFound& mention) override;

    std::size_t Rows() const { return rows_.size(); }
    std::string_view Xref(std::size_t row) const { return Text(rows_[row], 0); }
    std::string_view Kind(std::size_t row) const { return kinds_[rows_[row].kind]; }
    std::string_view Name(std::size_t row) const { return Text(rows_[row], 1); }
    std::string_view Ground(std::size_t row) const { return Text(rows_[row], 2); }
    std::uint64_t Line(std::size_t row) const { return rows_[row].line; }
    Outcome OutcomeOf(std::size_t row) const { return rows_[row].outcome; }
    // The report's reason ("mogelijk levend", "overleden (a)", ...).
    std::string_view Reason(std::size_t row) const;
    // Whether the person of the row could stay by consent (--public).
    bool CanBePublic(std::size_t row) const;
    // The rows of each outcome.
    std::uint64_t CountOf(Outcome outcome) const { return counts_[static_cast<int>(outcome)]; }

    // The rows as the report (--report) has them, byte for byte.
    void WriteReport(LineWriter& report) const;

private:
    // Its texts stand in a block, each after its size (7 bits a byte, the lowest first).
    struct Row {
        std::uint64_t line;
        std::uint32_t block;
        std::uint32_t at;  // where its texts start in the block
        std::uint16_t kind;
        Outcome outcome;
        RemovalReason reason;
        LifeVerdict verdict;
    };
    Decision AsDecision(const Row& row) const;
    std::string_view Text(const Row& row, int which) const;
    void Add(Row row, std::string_view xref, std::string_view kind, std::string_view name,
             std::string_view ground);

    RecordRules rules_;
    std::deque<Row> rows_;
    std::vector<std::string> blocks_;
    std::vector<std::string> kinds_;
    std::map<std::string, std::uint16_t, std::less<>> kindNumbers_;
    std::array<std::uint64_t, kOutcomes> counts_{};
    std::string ground_;
    std::string names_;
};

}  // namespace wiedhaak
