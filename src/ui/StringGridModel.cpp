/*
 * Table model over a flat, row-major vector of strings. Row 0 holds the horizontal header texts
 * and column 0 the vertical ones, so a view sees the other cells shifted by one. SetCell writes
 * any cell and emits the matching header or data signal. BeginFill and EndFill wrap bulk writes in
 * one model reset and silence the per-cell signals in between. SetRowCount resizes the grid,
 * counting the header row.
 */
#include "ui/StringGridModel.h"

#include <algorithm>

// The header row and column always exist, so the view's counts are never negative.
StringGridModel::StringGridModel(int columns, int rows, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(std::max(columns, 1)),
      rows_(std::max(rows, 1)),
      cells_(static_cast<size_t>(rows_) * columns_) {}

int32_t StringGridModel::RowCount() const {
    return rows_;
}

void StringGridModel::SetRowCount(int32_t rows) {
    rows = std::max<int32_t>(rows, 1);
    if (rows == rows_) return;
    const bool notify = !filling_;
    if (rows > rows_) {
        // View rows are grid rows less one. Growing from 5 grid rows to 8 inserts view rows 4 to
        // 6.
        if (notify) beginInsertRows(QModelIndex(), rows_ - 1, rows - 2);
        // The storage is row-major with a fixed column count, so resizing adds or drops whole rows
        // at the end and leaves the other cells in place.
        cells_.resize(static_cast<size_t>(rows) * columns_);
        rows_ = rows;
        if (notify) endInsertRows();
    } else {
        // Shrinking from 8 grid rows to 5 removes view rows 4 to 6.
        if (notify) beginRemoveRows(QModelIndex(), rows - 1, rows_ - 2);
        cells_.resize(static_cast<size_t>(rows) * columns_);
        rows_ = rows;
        if (notify) endRemoveRows();
    }
}

void StringGridModel::SetCell(int32_t col, int32_t row, const std::string& text) {
    // An out-of-range cell is ignored without a signal.
    if (col < 0 || col >= columns_ || row < 0 || row >= rows_) return;
    cells_[static_cast<size_t>(row) * columns_ + col] = text;
    if (filling_) return;
    // The corner cell belongs to neither header, so there is nothing to signal.
    if (row == 0 && col == 0) return;
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    } else if (col == 0) {
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    } else {
        const QModelIndex at = index(row - 1, col - 1);
        emit dataChanged(at, at, {Qt::DisplayRole});
    }
}

QString StringGridModel::Cell(int col, int row) const {
    if (col < 0 || col >= columns_ || row < 0 || row >= rows_) return {};
    return QString::fromStdString(cells_[static_cast<size_t>(row) * columns_ + col]);
}

// A nested BeginFill is ignored, and a single EndFill ends the fill.
void StringGridModel::BeginFill() {
    if (filling_) return;
    beginResetModel();
    filling_ = true;
}

void StringGridModel::EndFill() {
    if (!filling_) return;
    filling_ = false;
    endResetModel();
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent gets 0 rows because this is a flat table. The header row is not counted.
    return parent.isValid() ? 0 : rows_ - 1;
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_ - 1;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return Cell(index.column() + 1, index.row() + 1);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Roles other than display fall back to the base class's header data.
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    return orientation == Qt::Horizontal ? Cell(section + 1, 0) : Cell(0, section + 1);
}
