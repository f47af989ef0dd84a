#pragma once
// The sequence view: the quadripoles with their geometric factors, the electrodes, and the plot
// of the list. A click on a marker of the plot selects its row on the quadripole page.

#include <QDialog>

#include <utility>
#include <vector>

class QShowEvent;
class QTabWidget;
class QTableView;
class StringGridModel;
class TPlotPanel;
class TSequence;

class TEditSequenceFrm : public QDialog {
    Q_OBJECT
  public:
    // Keeps a non-owning reference to the sequence; the grids are filled when the dialog shows.
    TEditSequenceFrm(QWidget* owner, const TSequence* sequence);

    // The grids' contents (row 0 the headers, column 0 the row titles), for the caller and tests.
    const StringGridModel& QuadripoleGrid() const { return *quadripoleModel_; }
    const StringGridModel& ElectrodeGrid() const { return *electrodeModel_; }

    // The measurement type the plot is drawn for. Until set, it is guessed from the electrodes
    // (borehole when they spread in Z with every Y at 0).
    void SetBorehole(bool borehole);
    // The X spans of a roll-along line's stations, marked on the plot.
    void SetStations(const std::vector<std::pair<double, double>>& spans) { stations_ = spans; }
    // Which quadripoles the ordering added as bridges, shown apart on the plot.
    void SetBridges(const std::vector<bool>& bridges) { bridges_ = bridges; }
    // Opens on the plot page instead of the quadripole page (the window's Sequence > Plot...).
    void ShowPlotPage();
    // The plot page; its plot is built when the page is first shown.
    TPlotPanel* PlotPage() const { return plotPanel_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Column widths from the grids' widths, header texts, then the store fills the grids. Runs
    // at the first showing only.
    void FormShow();
    void PageChanged(int page);
    void SelectQuadripole(int index);

    const TSequence* sequence_;
    bool shown_ = false;
    bool borehole_ = false;
    bool plotBuilt_ = false;
    std::vector<std::pair<double, double>> stations_;
    std::vector<bool> bridges_;
    QTabWidget* pages_;
    TPlotPanel* plotPanel_;
    QTableView* quadripoleGd_;
    QTableView* electrodeGd_;
    StringGridModel* quadripoleModel_;
    StringGridModel* electrodeModel_;
};
