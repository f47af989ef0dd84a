#pragma once
// The plot page: what the colours mean (a drop-down list), a reset of the view, the export to
// PNG or SVG, and the view of the sequence's plot.
//
//   TPlotPanel panel;
//   panel.SetSequence(sequence, false);   // builds the scene from the list on hand
//   panel.ExportTo("plot.png", &error);

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "plot/PlotOptions.h"

class QComboBox;
class TPlotScene;
class TPlotView;
class TSequence;

class TPlotPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TPlotPanel(QWidget* parent = nullptr);
    ~TPlotPanel() override;

    // Builds the plot of the sequence's current list (a snapshot; the sequence is not kept).
    // stations: the X spans of a roll-along line's stations, marked above the electrodes;
    // bridges: which quadripoles the ordering added as bridges (TSurveySession::Bridges).
    void SetSequence(const TSequence& sequence, bool borehole,
                     const std::vector<std::pair<double, double>>& stations = {},
                     const std::vector<bool>& bridges = {});

    TPlotView* View() const { return view_; }
    TPlotScene* Scene() const { return scene_.get(); }

    // Writes the whole plot to path (.png or .svg); false with a message in *error.
    bool ExportTo(const QString& path, QString* error) const;

  signals:
    // A marker was clicked: the index (from 0) of its quadripole.
    void QuadripoleClicked(int index);

  private:
    void ColorByChanged(int item);
    void ExportClicked();

    QComboBox* colorByCB_;
    TPlotView* view_;
    std::unique_ptr<TPlotScene> scene_;
};
