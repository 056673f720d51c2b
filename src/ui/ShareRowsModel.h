// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecisionTable.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wiedhaak {

// The decisions of a preview as a table: their fields, and for a person the living rule took or kept as
// public a tick "Toch publiceren". A large file has hundreds of thousands of rows: they stay in the engine's
// table, each cell is made when it is shown, and the model sorts and searches them itself, on their own
// bytes, as an order of row numbers (a sorting proxy asks every cell as a QString).
class ShareRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The tick beside the outcome it changes, where a narrow window still shows it; the ground, the longest
    // text, last, where it has the room the window has left.
    enum Column { kName, kKind, kOutcome, kPublic, kReason, kLine, kXref, kGround, kColumns };
    explicit ShareRowsModel(QObject* parent = nullptr);

    // Shows these rows (none without a table), the ticks as publicXrefs has them.
    void SetRows(std::shared_ptr<const DecisionTable> table, const std::set<std::string>& publicXrefs);
    const DecisionTable* Table() const { return table_.get(); }
    // Shows only the rows with a field that holds the text (a to z in either case alike); all when empty.
    void SetSearch(const std::string& text);
    // Shows only the rows of this outcome; all without one.
    void SetOutcome(std::optional<Outcome> outcome);
    std::optional<Outcome> OutcomeShown() const { return outcome_; }
    // Called with a cross-reference and whether it was ticked, when the user ticks a row.
    std::function<void(const std::string&, bool)> onTicked;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;

private:
    std::size_t RowAt(int shown) const { return order_[static_cast<std::size_t>(shown)]; }
    std::string_view FieldOf(std::size_t row, int column) const;
    // The rows that match the outcome and the search, in the order asked.
    void Arrange();

    std::shared_ptr<const DecisionTable> table_;
    std::vector<std::uint32_t> order_;  // the rows shown, by their numbers in the table
    std::string search_;                // upper-cased
    std::optional<Outcome> outcome_;
    int sortColumn_ = kLine;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::set<std::string> ticked_;
    QIcon warning_;
};

}  // namespace wiedhaak
