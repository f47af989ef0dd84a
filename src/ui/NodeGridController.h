#pragma once
// The node grid of step 3 as the user works it: the check of the cell last edited as the editor
// moves on (a duplicate moves on to the next free number and stays current, a refused entry puts
// the previous number back and says why), the suggested next number, the grid function over a
// dragged or keyboard range, row and column moves, and Refresh, which collects the cells into
// the electrode table. It calls the session and tells the window what changed.
//
// Example: in a 5 x 2 grid with 5 and 6 placed, typing 5 in (1, 1) and Tab reports
// "Node < 5 > already defined !!!", puts 7 in (1, 1) and keeps (1, 1) current.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class TNodeGridModel;
class TNodeGridView;
class TSurveySession;
class QWidget;

class TNodeGridController : public QObject {
    Q_OBJECT
  public:
    // `window` is the parent of the grid function dialog and the widget the grid's visibility
    // is judged against; `record` puts a change on the undo stack (`follows`: it joins the one
    // before); `showCount` shows the count of electrodes.
    TNodeGridController(TSurveySession& session, TNodeGridView* view, TNodeGridModel* model,
                        QWidget* window, std::function<void(const QString&, bool)> record,
                        std::function<void(int32_t)> showCount);

    // Whether the grid is shown (steps 3 and 4).
    bool Shown() const;
    // Checks the cell last edited, then collects every cell's number and node coordinates into
    // the electrode table and shows the count. False (nothing collected) on a duplicate number.
    // A hidden grid was collected when it was hidden: true.
    bool Refresh();
    // Checks the cell last edited (the open editor's text discarded when `discard`, kept
    // otherwise) and records it; nothing while the grid is hidden or locked.
    void Flush(bool discard);
    // The cells were rebuilt (a new grid, undo): no cell is being edited any more.
    void Forget();

  private:
    // The cell check, run as the editor is about to open on (col, row) with `text`; answers the
    // text the editor shows. (0, 0) checks the cell last edited without opening another.
    QString CheckCell(int32_t col, int32_t row, const QString& text);
    // A single-cell click turns editing on, opens the editor and shows the count.
    void Click();
    // Mouse pressed: the editor is closed (its text kept) and cell editing switched off, so that
    // a drag selects a range.
    void MouseDown();
    // A range selected with the mouse opens the grid function.
    void MouseUp();
    // Ctrl+G: the grid function on the keyboard's selection.
    void GridFunctionKey();
    void RunGridFunction();
    // After a row (column) moved from `from` to `to`: the headers stay bound to positions.
    void RowMoved(int32_t from, int32_t to);
    void ColumnMoved(int32_t from, int32_t to);

    TSurveySession& session_;
    TNodeGridView* view_;
    TNodeGridModel* model_;
    QWidget* window_;
    std::function<void(const QString&, bool)> record_;
    std::function<void(int32_t)> showCount_;
    // The cell the editor was last opened on, and its text then: a refused entry puts it back.
    int32_t lastCol_ = 0;
    int32_t lastRow_ = 0;
    QString lastText_;
    // Set while the check moves the current cell back to a duplicate (no check inside it).
    bool checking_ = false;
    // Set by the check when it moved the current cell back to a duplicate.
    bool movedCurrent_ = false;
    // Set while the grid function runs from the keyboard (no mouse press to start from).
    bool keyboardGridFunction_ = false;
};
