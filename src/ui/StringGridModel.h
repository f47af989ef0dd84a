#pragma once
// A table of texts with one header row and one header column, filled through TGridSink and
// shown by a QTableView: row 0 gives the horizontal header texts, column 0 the vertical ones.

#include <QAbstractTableModel>

#include <string>
#include <vector>

#include "model/GridSink.h"

class StringGridModel : public QAbstractTableModel, public TGridSink {
    Q_OBJECT
  public:
    // A grid of `columns` columns (header column included) and `rows` rows (header row included),
    // every cell empty. Both counts are at least 1.
    StringGridModel(int columns, int rows, QObject* parent = nullptr);

    // TGridSink. Cells outside the grid are ignored; a row count below 1 is taken as 1, and rows
    // removed lose their texts.
    int32_t RowCount() const override;
    void SetRowCount(int32_t rows) override;
    void SetCell(int32_t col, int32_t row, const std::string& text) override;

    // The text of a cell, row 0 and column 0 included; empty outside the grid.
    QString Cell(int col, int row) const;

    // Between BeginFill and EndFill the views are not told of each change; EndFill resets them
    // once. Used for filling many rows at once.
    void BeginFill();
    void EndFill();

    // QAbstractTableModel: the body cells (rows and columns from 1 of the grid) and the headers.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    const int columns_;
    int rows_;
    bool filling_ = false;
    // Row-major texts, rows_ * columns_ of them, kept as UTF-8 to stay compact.
    std::vector<std::string> cells_;
};
