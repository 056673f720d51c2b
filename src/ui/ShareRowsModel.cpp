// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareRowsModel.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace wiedhaak {

namespace {

constexpr const char* kLivingReason = "mogelijk levend";
constexpr const char* kPublicReason = "toegestaan met --public";
constexpr const char* kMentioned = "genoemd in tekst";

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the field holds the lower-cased text, a to z in either case alike.
bool Holds(const std::string& field, const std::string& lower) {
    return std::search(field.begin(), field.end(), lower.begin(), lower.end(),
                       [](char a, char b) { return Lower(a) == b; }) != field.end();
}

// The text of a column of the row (the tick of kPublic has none: the caller asks it apart).
const std::string& FieldOf(const ReportRow& row, int column) {
    switch (column) {
        case ShareRowsModel::kName:
            return row.name;
        case ShareRowsModel::kKind:
            return row.kind;
        case ShareRowsModel::kOutcome:
            return row.outcome;
        case ShareRowsModel::kReason:
            return row.reason;
        case ShareRowsModel::kGround:
            return row.ground;
        case ShareRowsModel::kLine:
            return row.line;
        default:
            return row.xref;
    }
}

}  // namespace

QString TotalsOf(const std::vector<ReportRow>& rows) {
    std::map<std::string, std::uint64_t> counts;
    for (const ReportRow& row : rows) {
        ++counts[row.outcome];
    }
    QStringList totals;
    for (const char* outcome : {"weg", "plaatshouder", "alleen koppelingen", "blijft", kMentioned}) {
        if (counts[outcome] > 0) {
            totals << QString("%1: %2").arg(outcome).arg(counts[outcome]);
        }
    }
    return totals.join("   ");
}

ShareRowsModel::ShareRowsModel(QObject* parent)
    : QAbstractTableModel(parent),
      warning_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)) {}

void ShareRowsModel::SetRows(std::vector<ReportRow> rows, const std::set<std::string>& publicXrefs) {
    beginResetModel();
    rows_ = std::move(rows);
    ticked_ = publicXrefs;
    Arrange();
    endResetModel();
}

void ShareRowsModel::SetSearch(const std::string& text) {
    std::string lower;
    for (const char c : text) {
        lower += Lower(c);
    }
    if (lower == search_) {
        return;
    }
    beginResetModel();
    search_ = lower;
    Arrange();
    endResetModel();
}

void ShareRowsModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortColumn_ = column;
    sortOrder_ = order;
    Arrange();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ShareRowsModel::Arrange() {
    order_.clear();
    for (std::uint32_t r = 0; r < rows_.size(); ++r) {
        const ReportRow& row = rows_[r];
        if (search_.empty() || Holds(row.name, search_) || Holds(row.kind, search_) ||
            Holds(row.outcome, search_) || Holds(row.reason, search_) || Holds(row.ground, search_) ||
            Holds(row.line, search_) || Holds(row.xref, search_)) {
            order_.push_back(r);
        }
    }
    const int column = sortColumn_;
    auto less = [&](std::uint32_t a, std::uint32_t b) {
        const ReportRow& x = rows_[a];
        const ReportRow& y = rows_[b];
        if (column == kLine) {
            return x.lineNumber < y.lineNumber;
        }
        if (column == kPublic) {
            return (Tickable(x) ? 1 + ticked_.count(x.xref) : 0) <
                   (Tickable(y) ? 1 + ticked_.count(y.xref) : 0);
        }
        const std::string& f = FieldOf(x, column);
        const std::string& g = FieldOf(y, column);
        return std::lexicographical_compare(f.begin(), f.end(), g.begin(), g.end(),
                                            [](char c, char d) { return Lower(c) < Lower(d); });
    };
    if (sortOrder_ == Qt::AscendingOrder) {
        // A report comes nearly in the order of its lines: most of it needs no moving.
        if (!std::is_sorted(order_.begin(), order_.end(), less)) {
            std::stable_sort(order_.begin(), order_.end(), less);
        }
    } else {
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return less(b, a); });
    }
}

int ShareRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int ShareRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

bool ShareRowsModel::Tickable(const ReportRow& row) const {
    return row.reason == kLivingReason || row.reason == kPublicReason;
}

QVariant ShareRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(order_.size())) {
        return {};
    }
    const ReportRow& row = RowAt(index.row());
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        return column == kPublic ? QVariant() : Text(FieldOf(row, column));
    }
    if (role == Qt::CheckStateRole && column == kPublic && Tickable(row)) {
        return ticked_.count(row.xref) ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::DecorationRole && column == kName && row.outcome == kMentioned) {
        return warning_;
    }
    if (role == Qt::ToolTipRole && row.outcome == kMentioned) {
        return QString("Een regel die blijft noemt de naam van iemand die wegging.");
    }
    // The ground whole, where its column is too narrow for it.
    if (role == Qt::ToolTipRole && column == kGround) {
        return Text(row.ground);
    }
    return {};
}

QVariant ShareRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const kHeaders[kColumns] = {"Naam",  "Soort", "Uitkomst",   "Toch publiceren",
                                                   "Reden", "Regel", "Verwijzing", "Grond"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns) {
        return QString(kHeaders[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ShareRowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == kPublic && Tickable(RowAt(index.row()))) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool ShareRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != kPublic) {
        return false;
    }
    const ReportRow& row = RowAt(index.row());
    if (!Tickable(row)) {
        return false;
    }
    const bool tick = value.toInt() == Qt::Checked;
    if (tick) {
        ticked_.insert(row.xref);
    } else {
        ticked_.erase(row.xref);
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    if (onTicked) {
        onTicked(row.xref, tick);
    }
    return true;
}

}  // namespace wiedhaak
