// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareRowsModel.h"

#include "TextOps.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <charconv>

namespace wiedhaak {

namespace {

// Shows the engine's decisions in a Qt view without copying them: order_ holds the numbers of the
// rows to show, and each cell is looked up through it. SetRows, SetSearch, SetOutcome and sort
// change their settings and then let Arrange filter and sort order_ anew, between the signals with
// which Qt warns its views. Ticks are kept by cross-reference, not by row, so searching and
// sorting leave them alone. A tick by the user comes in through setData, which stores it and
// passes it on through onTicked.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whether the field holds the upper-cased text, a to z in either case alike.
bool Holds(std::string_view field, const std::string& upper) {
    // Only the field's characters are upper-cased here; a lower-case a to z left in the searched
    // text would never match.
    return std::search(field.begin(), field.end(), upper.begin(), upper.end(),
                       [](char a, char b) { return UpperCased(a) == b; }) != field.end();
}

}  // namespace

// The icon is fetched once and kept, since data is asked for it cell by cell. A QApplication must
// exist before the model is made.
ShareRowsModel::ShareRowsModel(QObject* parent)
    : QAbstractTableModel(parent),
      warning_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)) {}

void ShareRowsModel::SetRows(std::shared_ptr<const DecisionTable> table,
                             const std::set<std::string>& publicXrefs) {
    // The reset is announced before anything changes, as Qt requires, and makes views drop their
    // indexes and selection. A null table is allowed: Arrange then leaves order_ empty.
    beginResetModel();
    table_ = std::move(table);
    ticked_ = publicXrefs;
    Arrange();
    endResetModel();
}

void ShareRowsModel::SetSearch(const std::string& text) {
    const std::string upper = UpperCased(std::string_view(text));
    // Compared after upper-casing, so changing only the case of the search text does not reset the
    // view.
    if (upper == search_) {
        return;
    }
    beginResetModel();
    search_ = upper;
    Arrange();
    endResetModel();
}

void ShareRowsModel::SetOutcome(std::optional<Outcome> outcome) {
    if (outcome == outcome_) {
        return;
    }
    beginResetModel();
    outcome_ = outcome;
    Arrange();
    endResetModel();
}

void ShareRowsModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Column and order are remembered, so new rows, another search or another outcome come in the
    // order chosen last.
    sortColumn_ = column;
    sortOrder_ = order;
    Arrange();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The text of a column of the row (the tick of kPublic has none: the caller asks it apart).
std::string_view ShareRowsModel::FieldOf(std::size_t row, int column) const {
    switch (column) {
        case kName:
            return table_->Name(row);
        case kKind:
            return table_->Kind(row);
        case kOutcome:
            return OutcomeWords(table_->OutcomeOf(row));
        case kReason:
            return table_->Reason(row);
        case kGround:
            return table_->Ground(row);
        // kXref ends up here, and so would kLine and kPublic, which have no text of their own:
        // Arrange and data deal with those two before they call this.
        default:
            return table_->Xref(row);
    }
}

void ShareRowsModel::Arrange() {
    order_.clear();
    if (!table_) {
        return;
    }
    const std::size_t rows = table_->Rows();
    // With a filter the number of rows is not known beforehand, so room for all of them is set
    // aside only without one.
    order_.reserve(outcome_ || !search_.empty() ? 0 : rows);
    char digits[24];
    for (std::uint32_t r = 0; r < rows; ++r) {
        if (outcome_ && table_->OutcomeOf(r) != *outcome_) {
            continue;
        }
        if (!search_.empty()) {
            const auto end = std::to_chars(digits, digits + sizeof digits, table_->Line(r)).ptr;
            bool found = Holds(std::string_view(digits, static_cast<std::size_t>(end - digits)), search_);
            for (int column = 0; column < kColumns && !found; ++column) {
                // The tick has no text and the line number was searched above; the loop ends at
                // the first column that matches.
                found = column != kPublic && column != kLine && Holds(FieldOf(r, column), search_);
            }
            if (!found) {
                continue;
            }
        }
        order_.push_back(r);
    }
    const int column = sortColumn_;
    auto less = [&](std::uint32_t a, std::uint32_t b) {
        if (column == kLine) {
            return table_->Line(a) < table_->Line(b);
        }
        if (column == kPublic) {
            // Three ranks: 0 for a row that cannot be made public, 1 for one that can but is not
            // ticked, 2 for a ticked one. Descending order thus brings the ticked rows to the top.
            const auto rank = [&](std::uint32_t r) {
                return table_->CanBePublic(r) ? 1 + ticked_.count(std::string(table_->Xref(r))) : 0;
            };
            return rank(a) < rank(b);
        }
        const std::string_view f = FieldOf(a, column);
        const std::string_view g = FieldOf(b, column);
        return std::lexicographical_compare(f.begin(), f.end(), g.begin(), g.end(),
                                            [](char c, char d) { return UpperCased(c) < UpperCased(d); });
    };
    if (sortOrder_ == Qt::AscendingOrder) {
        // The rows come nearly in the order of their lines: most of them need no moving.
        if (!std::is_sorted(order_.begin(), order_.end(), less)) {
            std::stable_sort(order_.begin(), order_.end(), less);
        }
    } else {
        // Descending swaps the arguments instead of turning the result round, so equal rows keep
        // the table's order: rows 4 and 9 with the same reason stand as 4, 9 in both directions.
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return less(b, a); });
    }
}

int ShareRowsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and in a flat table nothing lies below a cell.
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int ShareRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ShareRowsModel::data(const QModelIndex& index, int role) const {
    // RowAt does not check its bounds, so an index beyond the rows now shown has to be turned away
    // first.
    if (!index.isValid() || index.row() >= static_cast<int>(order_.size())) {
        return {};
    }
    const std::size_t row = RowAt(index.row());
    const int column = index.column();
    const bool mentioned = table_->OutcomeOf(row) == Outcome::Mentioned;
    if (role == Qt::DisplayRole) {
        if (column == kLine) {
            return QString::number(table_->Line(row));
        }
        return column == kPublic ? QVariant() : Text(FieldOf(row, column));
    }
    // Rows that cannot be made public give no check state at all, so the view draws no box for
    // them.
    if (role == Qt::CheckStateRole && column == kPublic && table_->CanBePublic(row)) {
        return ticked_.count(std::string(table_->Xref(row))) ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::DecorationRole && column == kName && mentioned) {
        return warning_;
    }
    // Tested before the tooltip of the ground, so in a row with a mention this text appears on the
    // ground column too.
    if (role == Qt::ToolTipRole && mentioned) {
        return QString("Een regel die blijft noemt de naam van iemand die wegging.");
    }
    // The ground whole, where its column is too narrow for it.
    if (role == Qt::ToolTipRole && column == kGround) {
        return Text(table_->Ground(row));
    }
    return {};
}

QVariant ShareRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The texts must stand in the order of the Column enum, because the section number picks them.
    static const char* const kHeaders[kColumns] = {"Naam",  "Soort", "Uitkomst",   "Toch publiceren",
                                                   "Reden", "Regel", "Verwijzing", "Grond"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns) {
        return QString(kHeaders[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ShareRowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The same test as in data and setData: the three must agree, or a box would show that cannot
    // be ticked.
    if (index.isValid() && index.column() == kPublic && table_->CanBePublic(RowAt(index.row()))) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool ShareRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != kPublic) {
        return false;
    }
    const std::size_t row = RowAt(index.row());
    if (!table_->CanBePublic(row)) {
        return false;
    }
    // Any state other than fully checked counts as taking the tick away.
    const bool tick = value.toInt() == Qt::Checked;
    // A copy, not a view: onTicked may lead to a new table, and the text must outlive the old one.
    const std::string xref(table_->Xref(row));
    if (tick) {
        ticked_.insert(xref);
    } else {
        ticked_.erase(xref);
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    if (onTicked) {
        onTicked(xref, tick);
    }
    return true;
}

}  // namespace wiedhaak
