#pragma once
// The sequence view: the quadripoles with their geometric factors, and the electrodes.

#include <QDialog>

class QShowEvent;
class QTabWidget;
class QTableView;
class StringGridModel;
class TSequence;

class TEditSequenceFrm : public QDialog {
    Q_OBJECT
  public:
    // Keeps a non-owning reference to the sequence; the grids are filled when the dialog shows.
    TEditSequenceFrm(QWidget* owner, const TSequence* sequence);

    // The grids' contents (row 0 the headers, column 0 the row titles), for the caller and tests.
    const StringGridModel& QuadripoleGrid() const { return *quadripoleModel_; }
    const StringGridModel& ElectrodeGrid() const { return *electrodeModel_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Column widths from the grids' widths, header texts, then the store fills the grids. Runs
    // at the first showing only.
    void FormShow();

    const TSequence* sequence_;
    bool shown_ = false;
    QTabWidget* pages_;
    QTableView* quadripoleGd_;
    QTableView* electrodeGd_;
    StringGridModel* quadripoleModel_;
    StringGridModel* electrodeModel_;
};
