/*
 * Presents a TNodeGrid's cells to a Qt table view, translating between Qt's zero-based indices,
 * which cover only node cells, and the grid numbering, where column 0 and row 0 are the headers.
 * Each edit goes to the grid first. The model then emits dataChanged over exactly the Qt rectangle
 * that could have changed, or a full reset through Rebuild when the shape may change, so the view
 * repaints from the grid. Header texts are computed on request from positions, and Rebuild pairs
 * beginResetModel with endResetModel on every path.
 */
#include "ui/NodeGridModel.h"

#include <algorithm>

#include "model/NumberFormat.h"
#include "platform/Platform.h"

namespace {

// Header coordinates get two decimals with the platform's decimal separator.
QString Fixed2(double value) {
    return QString::fromStdString(numfmt::FormatFixed2(value, platform::DecimalSeparator()));
}

}  // namespace

// own_ holds the grid and grid_ points at it, so every other method works the same way for owned
// and borrowed grids.
TNodeGridModel::TNodeGridModel(QObject* parent)
    : QAbstractTableModel(parent), own_(std::make_unique<TNodeGrid>()), grid_(own_.get()) {}

// own_ stays empty, so the model never deletes a borrowed grid.
TNodeGridModel::TNodeGridModel(TNodeGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(&grid) {}

void TNodeGridModel::Reset(int32_t nodesX, int32_t nodesYZ, float originX, float spacingX,
                           float originYZ, float spacingYZ, bool borehole) {
    Rebuild([&] { grid_->Reset(nodesX, nodesYZ, originX, spacingX, originYZ, spacingYZ); },
            borehole);
}

void TNodeGridModel::Rebuild(const std::function<void()>& change, bool borehole) {
    // The reset must begin before change runs, so the view drops its indices before the shape
    // changes underneath it.
    beginResetModel();
    // The reset ends however the change ends, so that the view never keeps a stale shape.
    struct EndReset {
        TNodeGridModel* model;
        // The destructor runs on normal exit and during stack unwinding, so a change that throws
        // still closes the reset.
        ~EndReset() { model->endResetModel(); }
    };
    {
        const EndReset end{this};
        change();
        // borehole_ is set inside the reset, so the corner text read after the reset is already
        // the new one.
        borehole_ = borehole;
    }
    // Header texts derive from positions, so both orientations are announced for their full range
    // once the reset is closed; the view refits its columns on the horizontal one.
    emit headerDataChanged(Qt::Horizontal, 0, grid_->NodesX() - 1);
    emit headerDataChanged(Qt::Vertical, 0, grid_->NodesYZ() - 1);
}

void TNodeGridModel::Replaced(bool borehole) {
    // The grid already holds the new cells, so an empty change is enough to force the reset.
    Rebuild([] {}, borehole);
}

void TNodeGridModel::CellsChanged() {
    // Covers every node cell: Qt rows 0 to NodesYZ - 1 and columns 0 to NodesX - 1.
    emit dataChanged(index(0, 0), index(grid_->NodesYZ() - 1, grid_->NodesX() - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

bool TNodeGridModel::IsNodeCell(int32_t col, int32_t row) const {
    return grid_->IsNodeCell(col, row);
}

QString TNodeGridModel::Text(int32_t col, int32_t row) const {
    // headerData always adds 1 to the section, so the corner (0, 0) is reached only by direct
    // calls.
    if (col == 0 && row == 0) return borehole_ ? tr("  Z   |   X  >>") : tr("  Y   |   X  >>");
    // Header positions beyond NodesX or NodesYZ fall through to the grid's own Text.
    if (row == 0 && col >= 1 && col <= grid_->NodesX()) return Fixed2(grid_->HeaderX(col));
    if (col == 0 && row >= 1 && row <= grid_->NodesYZ()) return Fixed2(grid_->HeaderYZ(row));
    return QString::fromStdString(grid_->Text(col, row));
}

void TNodeGridModel::SetText(int32_t col, int32_t row, const QString& text) {
    if (!IsNodeCell(col, row)) return;
    grid_->SetText(col, row, text.toStdString());
    // Grid numbering to Qt: node cell (3, 2) is Qt row 1, column 2.
    const QModelIndex changed = index(row - 1, col - 1);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

int32_t TNodeGridModel::Number(int32_t col, int32_t row) const {
    return grid_->Number(col, row);
}

void TNodeGridModel::ClearRange(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                const std::function<void(int32_t number)>& emptied) {
    // Clamped to the node cells. Example: (0, 0, 10, 4) on a 5 x 3 grid becomes (1, 1, 5, 3). A
    // rectangle with nothing left makes no call and emits no signal.
    left = std::max(left, 1);
    top = std::max(top, 1);
    right = std::min(right, grid_->NodesX());
    bottom = std::min(bottom, grid_->NodesYZ());
    if (left > right || top > bottom) return;
    grid_->ClearRange(left, top, right, bottom, emptied);
    emit dataChanged(index(top - 1, left - 1), index(bottom - 1, right - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

float TNodeGridModel::NodeX(int32_t col) const {
    return grid_->NodeX(col);
}

float TNodeGridModel::NodeYZ(int32_t row) const {
    return grid_->NodeYZ(row);
}

void TNodeGridModel::Fill(const std::function<int32_t(float x, float yz)>& lookup) {
    grid_->Fill(lookup);
    emit dataChanged(index(0, 0), index(grid_->NodesYZ() - 1, grid_->NodesX() - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

void TNodeGridModel::MoveRow(int32_t from, int32_t to) {
    const int32_t n = grid_->NodesYZ();
    // Positions are 1-based; a move to the same place or out of range is ignored.
    if (from == to || from < 1 || to < 1 || from > n || to > n) return;
    grid_->MoveRow(from, to);
    // Only the span between the two positions changes. Moving row 5 to 2 touches Qt rows 1 to 4.
    const int32_t low = std::min(from, to) - 1;
    const int32_t high = std::max(from, to) - 1;
    emit dataChanged(index(low, 0), index(high, grid_->NodesX() - 1),
                     {Qt::DisplayRole, Qt::EditRole});
    emit headerDataChanged(Qt::Vertical, low, high);
}

void TNodeGridModel::MoveColumn(int32_t from, int32_t to) {
    const int32_t n = grid_->NodesX();
    if (from == to || from < 1 || to < 1 || from > n || to > n) return;
    grid_->MoveColumn(from, to);
    const int32_t low = std::min(from, to) - 1;
    const int32_t high = std::max(from, to) - 1;
    emit dataChanged(index(0, low), index(grid_->NodesYZ() - 1, high),
                     {Qt::DisplayRole, Qt::EditRole});
    emit headerDataChanged(Qt::Horizontal, low, high);
}

int TNodeGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : grid_->NodesYZ();
}

int TNodeGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_->NodesX();
}

QVariant TNodeGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return Text(index.column() + 1, index.row() + 1);
    return {};
}

bool TNodeGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    // Success is reported for any valid index with EditRole; SetText itself decides whether the
    // cell is written.
    SetText(index.column() + 1, index.row() + 1, value.toString());
    return true;
}

Qt::ItemFlags TNodeGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every item is editable here; whether an editor opens is decided by the view's edit triggers
    // and the delegate's beforeOpen.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant TNodeGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Alignment is answered for every section and orientation, before the role check.
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    // Section s is grid column s + 1 on row 0, or grid row s + 1 in column 0.
    return orientation == Qt::Horizontal ? Text(section + 1, 0) : Text(0, section + 1);
}
