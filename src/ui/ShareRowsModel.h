// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ShareChoices.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace wiedhaak {

// The rows of a preview as a table: the report's fields, and for a person the living rule took or kept as
// public a tick "Toch publiceren". A report of a large file has hundreds of thousands of rows: they stay as
// the report gave them, each cell is made when it is shown, and the model sorts and searches them itself,
// on their own bytes, as an order of row numbers (a sorting proxy asks every cell as a QString, and took
// a second for such a report).
class ShareRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The tick beside the outcome it changes, where a narrow window still shows it; the ground, the longest
    // text, last, where it has the room the window has left.
    enum Column { kName, kKind, kOutcome, kPublic, kReason, kLine, kXref, kGround, kColumns };
    explicit ShareRowsModel(QObject* parent = nullptr);

    // Shows these rows, the ticks as publicXrefs has them.
    void SetRows(std::vector<ReportRow> rows, const std::set<std::string>& publicXrefs);
    const std::vector<ReportRow>& Rows() const { return rows_; }
    // Shows only the rows with a field that holds the text (a to z in either case alike); all when empty.
    void SetSearch(const std::string& text);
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
    bool Tickable(const ReportRow& row) const;
    const ReportRow& RowAt(int shown) const { return rows_[order_[static_cast<std::size_t>(shown)]]; }
    // The rows that match the search, in the order asked.
    void Arrange();

    std::vector<ReportRow> rows_;
    std::vector<std::uint32_t> order_;  // the rows shown, by their numbers in rows_
    std::string search_;                // lower-cased
    int sortColumn_ = kLine;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::set<std::string> ticked_;
    QIcon warning_;
};

// The totals above a preview: the rows of each outcome, as "weg: 12   blijft: 40". A large file's report has
// hundreds of thousands of rows: counted on the preview's own thread.
QString TotalsOf(const std::vector<ReportRow>& rows);

}  // namespace wiedhaak
