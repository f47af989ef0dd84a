#pragma once
// The cells of the node grid, stored compactly for grids of up to 2000 x 2000 nodes.

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "session/NodeGrid.h"

// Cells are addressed as in a string grid with one fixed row and one fixed column: column 0 and
// row 0 are the headers, (col, row) with col >= 1 and row >= 1 is the node at
// X = OriginX + (col - 1) * SpacingX and OriginYZ + (row - 1) * SpacingYZ along the second axis.
// The Qt side sees only the node cells (Qt row r, column c is node cell (c + 1, r + 1)); the
// headers are computed from the positions when asked for, so they always show the coordinate of
// their position, also after a row or column was moved.
//
// The cells themselves live in a TNodeGrid (the survey session's, or one of the model's own): the
// model only presents them to the view, so what the grid collects is what the view shows.
class TNodeGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // A model over cells of its own.
    explicit TNodeGridModel(QObject* parent = nullptr);
    // A model over the given cells, which must outlive it.
    TNodeGridModel(TNodeGrid& grid, QObject* parent);

    // Replaces every cell by an empty one on a grid of nodesX columns and nodesYZ rows (each at
    // least 1) with the given grid definition; borehole chooses the corner text.
    void Reset(int32_t nodesX, int32_t nodesYZ, float originX, float spacingX, float originYZ,
               float spacingYZ, bool borehole);

    // Runs `change`, which may give the cells another shape behind the model's back (the session's
    // new grid definition, an opened file), as one reset of the model; borehole chooses the
    // corner text. Example: Rebuild([&] { status = session.DefineGrid(definition); }, false).
    void Rebuild(const std::function<void()>& change, bool borehole);
    // The session has just replaced the cells (a file was opened and read without error), with
    // nothing asked of the view in between: the view starts again from them.
    void Replaced(bool borehole);

    // Number of columns and rows, the fixed header column and row included.
    int32_t ColCount() const { return grid_->NodesX() + 1; }
    int32_t RowCount() const { return grid_->NodesYZ() + 1; }
    // Tells the view that the cells were changed behind its back (by the session).
    void CellsChanged();
    bool IsNodeCell(int32_t col, int32_t row) const;

    // Text of any cell: the corner, a header ("#0.00" with the regional separator) or a node cell;
    // empty outside the grid.
    QString Text(int32_t col, int32_t row) const;
    // Writes a node cell; header cells and cells outside the grid are left alone.
    void SetText(int32_t col, int32_t row, const QString& text);
    // The node cell's untrimmed text as an integer, 0 when it is not one (or outside the grid).
    int32_t Number(int32_t col, int32_t row) const;

    // Empties the node cells of the rectangle, column by column and top to bottom within a
    // column, calling `emptied` first with each cell's trimmed number (0 when it held none).
    void ClearRange(int32_t left, int32_t top, int32_t right, int32_t bottom,
                    const std::function<void(int32_t number)>& emptied);

    // Node coordinates as stored by the electrode table (rounded to 32-bit floats).
    float NodeX(int32_t col) const;
    float NodeYZ(int32_t row) const;

    // Writes every node cell with lookup(x, yz): the number as text, or empty for 0.
    void Fill(const std::function<int32_t(float x, float yz)>& lookup);

    // Moves a whole row (column) from position `from` to position `to` (both >= 1), shifting the
    // ones between, as a string grid does when the user drags a row (column).
    void MoveRow(int32_t from, int32_t to);
    void MoveColumn(int32_t from, int32_t to);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::unique_ptr<TNodeGrid> own_;
    TNodeGrid* grid_ = nullptr;
    bool borehole_ = false;
};
