#include "ui/NodeGridModel.h"

#include <algorithm>

#include "model/NumberFormat.h"
#include "platform/Platform.h"

namespace {

// The number a plain decimal text stands for when it is stored compactly, or 0 when the text
// must be kept as it is.
int32_t CompactNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 10) return 0;
    int32_t value = 0;
    if (!numfmt::ParseInteger(text.toStdString(), value) || value <= 0) return 0;
    return QString::number(value) == text ? value : 0;
}

QString Fixed2(double value) {
    return QString::fromStdString(numfmt::FormatFixed2(value, platform::DecimalSeparator()));
}

// Position of line p after the line at `from` was moved to `to`.
int32_t MovedPosition(int32_t p, int32_t from, int32_t to) {
    if (p == from) return to;
    if (from < to && p > from && p <= to) return p - 1;
    if (from > to && p >= to && p < from) return p + 1;
    return p;
}

}  // namespace

TNodeGridModel::TNodeGridModel(QObject* parent) : QAbstractTableModel(parent), numbers_(1, 0) {}

void TNodeGridModel::Reset(int32_t nodesX, int32_t nodesYZ, float originX, float spacingX,
                           float originYZ, float spacingYZ, bool borehole) {
    beginResetModel();
    nodesX_ = std::max(nodesX, 1);
    nodesYZ_ = std::max(nodesYZ, 1);
    originX_ = originX;
    spacingX_ = spacingX;
    originYZ_ = originYZ;
    spacingYZ_ = spacingYZ;
    borehole_ = borehole;
    numbers_.assign(static_cast<size_t>(nodesX_) * static_cast<size_t>(nodesYZ_), 0);
    texts_.clear();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, nodesX_ - 1);
    emit headerDataChanged(Qt::Vertical, 0, nodesYZ_ - 1);
}

bool TNodeGridModel::IsNodeCell(int32_t col, int32_t row) const {
    return col >= 1 && row >= 1 && col <= nodesX_ && row <= nodesYZ_;
}

size_t TNodeGridModel::Slot(int32_t col, int32_t row) const {
    return static_cast<size_t>(col - 1) * static_cast<size_t>(nodesYZ_) +
           static_cast<size_t>(row - 1);
}

uint64_t TNodeGridModel::Key(int32_t col, int32_t row) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(col)) << 32) | static_cast<uint32_t>(row);
}

QString TNodeGridModel::Text(int32_t col, int32_t row) const {
    if (col == 0 && row == 0) return QString(borehole_ ? "  Z" : "  Y") + QString("   |   X  >>");
    if (row == 0 && col >= 1 && col <= nodesX_)
        return Fixed2(static_cast<double>(originX_) + (col - 1) * static_cast<double>(spacingX_));
    if (col == 0 && row >= 1 && row <= nodesYZ_)
        return Fixed2(static_cast<double>(originYZ_) + (row - 1) * static_cast<double>(spacingYZ_));
    if (!IsNodeCell(col, row)) return QString();
    const int32_t number = numbers_[Slot(col, row)];
    if (number > 0) return QString::number(number);
    const auto found = texts_.find(Key(col, row));
    return found == texts_.end() ? QString() : found->second;
}

void TNodeGridModel::SetText(int32_t col, int32_t row, const QString& text) {
    if (!IsNodeCell(col, row)) return;
    const int32_t number = CompactNumber(text);
    numbers_[Slot(col, row)] = number;
    if (number > 0 || text.isEmpty())
        texts_.erase(Key(col, row));
    else
        texts_[Key(col, row)] = text;
    const QModelIndex changed = index(row - 1, col - 1);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

int32_t TNodeGridModel::Number(int32_t col, int32_t row) const {
    if (!IsNodeCell(col, row)) return 0;
    const int32_t number = numbers_[Slot(col, row)];
    if (number > 0) return number;
    const auto found = texts_.find(Key(col, row));
    if (found == texts_.end()) return 0;
    int32_t value = 0;
    return numfmt::ParseInteger(found->second.toStdString(), value) ? value : 0;
}

void TNodeGridModel::ClearRange(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                const std::function<void(int32_t number)>& emptied) {
    left = std::max(left, 1);
    top = std::max(top, 1);
    right = std::min(right, nodesX_);
    bottom = std::min(bottom, nodesYZ_);
    if (left > right || top > bottom) return;
    for (int32_t col = left; col <= right; ++col)
        for (int32_t row = top; row <= bottom; ++row) {
            int32_t& number = numbers_[Slot(col, row)];
            int32_t taken = number;
            if (taken == 0 && !texts_.empty()) {
                if (const auto found = texts_.find(Key(col, row)); found != texts_.end()) {
                    const std::string text = found->second.toStdString();
                    if (!numfmt::ParseInteger(numfmt::Trim(text), taken)) taken = 0;
                    texts_.erase(found);
                }
            }
            number = 0;
            emptied(taken);
        }
    emit dataChanged(index(top - 1, left - 1), index(bottom - 1, right - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

float TNodeGridModel::NodeX(int32_t col) const {
    return static_cast<float>(static_cast<double>(originX_) +
                              (col - 1) * static_cast<double>(spacingX_));
}

float TNodeGridModel::NodeYZ(int32_t row) const {
    return static_cast<float>(static_cast<double>(originYZ_) +
                              (row - 1) * static_cast<double>(spacingYZ_));
}

void TNodeGridModel::Fill(const std::function<int32_t(float x, float yz)>& lookup) {
    texts_.clear();
    for (int32_t col = 1; col <= nodesX_; ++col) {
        const float x = NodeX(col);
        for (int32_t row = 1; row <= nodesYZ_; ++row)
            numbers_[Slot(col, row)] = std::max(lookup(x, NodeYZ(row)), 0);
    }
    emit dataChanged(index(0, 0), index(nodesYZ_ - 1, nodesX_ - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

void TNodeGridModel::MoveRow(int32_t from, int32_t to) {
    if (from == to || from < 1 || to < 1 || from > nodesYZ_ || to > nodesYZ_) return;
    for (int32_t col = 1; col <= nodesX_; ++col) {
        const auto base = numbers_.begin() + static_cast<std::ptrdiff_t>(Slot(col, 1));
        if (from < to)
            std::rotate(base + (from - 1), base + from, base + to);
        else
            std::rotate(base + (to - 1), base + (from - 1), base + from);
    }
    std::unordered_map<uint64_t, QString> moved;
    for (const auto& [key, text] : texts_) {
        const auto col = static_cast<int32_t>(key >> 32);
        const auto row = static_cast<int32_t>(key & 0xffffffffu);
        moved.emplace(Key(col, MovedPosition(row, from, to)), text);
    }
    texts_.swap(moved);
    const int32_t low = std::min(from, to) - 1;
    const int32_t high = std::max(from, to) - 1;
    emit dataChanged(index(low, 0), index(high, nodesX_ - 1), {Qt::DisplayRole, Qt::EditRole});
    emit headerDataChanged(Qt::Vertical, low, high);
}

void TNodeGridModel::MoveColumn(int32_t from, int32_t to) {
    if (from == to || from < 1 || to < 1 || from > nodesX_ || to > nodesX_) return;
    const auto rows = static_cast<std::ptrdiff_t>(nodesYZ_);
    const auto base = numbers_.begin();
    if (from < to)
        std::rotate(base + (from - 1) * rows, base + from * rows, base + to * rows);
    else
        std::rotate(base + (to - 1) * rows, base + (from - 1) * rows, base + from * rows);
    std::unordered_map<uint64_t, QString> moved;
    for (const auto& [key, text] : texts_) {
        const auto col = static_cast<int32_t>(key >> 32);
        const auto row = static_cast<int32_t>(key & 0xffffffffu);
        moved.emplace(Key(MovedPosition(col, from, to), row), text);
    }
    texts_.swap(moved);
    const int32_t low = std::min(from, to) - 1;
    const int32_t high = std::max(from, to) - 1;
    emit dataChanged(index(0, low), index(nodesYZ_ - 1, high), {Qt::DisplayRole, Qt::EditRole});
    emit headerDataChanged(Qt::Horizontal, low, high);
}

int TNodeGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : nodesYZ_;
}

int TNodeGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : nodesX_;
}

QVariant TNodeGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return Text(index.column() + 1, index.row() + 1);
    return {};
}

bool TNodeGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    SetText(index.column() + 1, index.row() + 1, value.toString());
    return true;
}

Qt::ItemFlags TNodeGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant TNodeGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    return orientation == Qt::Horizontal ? Text(section + 1, 0) : Text(0, section + 1);
}
