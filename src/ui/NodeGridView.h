#pragma once
// The node grid's table view: a string grid with one fixed row and column, cell editing that can
// be switched on and off, range selection, and row and column moving.

#include <QLabel>
#include <QRect>
#include <QTableView>

#include <functional>

class TNodeGridDelegate;

class TNodeGridView : public QTableView {
    Q_OBJECT
  public:
    explicit TNodeGridView(QWidget* parent = nullptr);

    TNodeGridDelegate* Delegate() const { return delegate_; }

    // Events forwarded to the window, in grid numbering (column and row 0 are the headers).
    std::function<void()> onMouseDown;  // mouse pressed, before the grid moves its current cell
    std::function<void()> onMouseMove;  // mouse moved with a button held
    std::function<void()> onClick;      // mouse released (after a click or a drag)
    std::function<void()> onMouseUp;    // right after onClick
    std::function<void()> onEnterKey;   // Enter released in the grid (not in its editor)
    std::function<void(int from, int to)> onRowMoved;
    std::function<void(int from, int to)> onColumnMoved;

    // Cell editing on: the editor opens when the current cell changes, on a key or a double
    // click. Off: no editor opens except through OpenEditor of an editing grid.
    void SetCellEditing(bool on);
    bool CellEditing() const { return cellEditing_; }
    // Opens the editor on the current cell when editing is on.
    void OpenEditor();
    // Writes the open editor's text into its cell and closes the editor.
    void EndEdit();

    // The current cell in grid numbering ((0, 0) when there is none).
    QPoint CurrentCell() const;
    // Makes (col, row) the current cell, selecting only it.
    void SetCurrentCell(int col, int row);
    // The selected rectangle in grid numbering: left/right columns, top/bottom rows. A single
    // cell (the current one) when nothing is selected.
    QRect Selection() const;
    // The cell where the mouse was last pressed (the start of a drag), in grid numbering.
    QPoint PressedCell() const { return pressedCell_; }

    void SetCornerText(const QString& text);

    // Every column is as wide as the widest column header needs (at least the default width of
    // 44), so that coordinates such as "-1973.50" show whole. Runs by itself whenever the model
    // is reset or its column headers change, and when the font changes.
    void FitColumnsToHeaders();

    void setModel(QAbstractItemModel* model) override;

  protected:
    // Ctrl+Tab (Ctrl+Shift+Tab) leaves the grid for the next (previous) control, editor open or
    // not; so does Tab at the last cell (Shift+Tab at the first) instead of wrapping around.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;

  private:
    // Closes any editor (its text kept) and gives the focus to the next or previous control.
    void LeaveGrid(bool next);
    // Whether the current cell is the grid's last (next) or first (previous) cell.
    bool AtEnd(bool next) const;
    void SectionMoved(Qt::Orientation orientation, int oldVisual, int newVisual);

    TNodeGridDelegate* delegate_;
    QLabel* corner_;
    bool cellEditing_ = true;
    bool undoingMove_ = false;
    QPoint pressedCell_;
};
