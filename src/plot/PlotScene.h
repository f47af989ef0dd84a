#pragma once
// The picture of a sequence: one marker per quadripole at its plotting position, the electrodes,
// axes in metres, and a legend or colour bar saying what the colours mean. The window's view and
// the command line's rendering both draw this scene.
//
//   TPlotScene scene(sequence, false, ColorBy::Level);   // a snapshot of the list on hand
//   scene.MarkerCount();                  // quadripoles that have a position
//   int i = scene.MarkerAt(point, 4.0);   // nearest marker within 4 scene units, or -1
//   scene.MarkerText(i);                  // "Quadripole 12\nA 1  B 4  M 2  N 3\nk 12.5664\n..."
//   scene.HighlightInjectionOf(i);        // outlines every quadripole of i's injection
//   scene.SetBridges(session.Bridges());  // the ordering's bridges: no level of their own

#include <QGraphicsScene>
#include <QRectF>
#include <QString>

#include <utility>
#include <vector>

#include "model/Sequence.h"
#include "plot/MarkerIndex.h"
#include "plot/PlotOptions.h"

class TMarkerItem;

class TPlotScene : public QGraphicsScene {
    Q_OBJECT
  public:
    // Copies what it draws from the sequence (positions, electrodes, k, injections): the scene
    // stays valid when the sequence changes or goes.
    TPlotScene(const TSequence& sequence, bool borehole, ColorBy colorBy,
               QObject* parent = nullptr);
    ~TPlotScene() override;

    // What a drawn item belongs to, in its data(kPartKey), for the tests and the exports.
    static constexpr int kPartKey = 0;
    enum Part { kLegendPart = 1, kElectrodeLabelPart = 2 };

    PlotKind Kind() const { return kind_; }
    ColorBy Coloring() const { return colorBy_; }
    // Redraws the colours and the legend.
    void SetColorBy(ColorBy colorBy);

    int QuadripoleCount() const { return static_cast<int>(quads_.size()); }
    int MarkerCount() const;
    // Scene position of quadripole index's marker (NaN when it has none).
    QPointF MarkerPosition(int index) const;
    int MarkerAt(QPointF scenePos, double radius) const;
    // Hover text: position (from 1), A, B, M, N, k and depth (or "undefined").
    QString MarkerText(int index) const;

    // Outlines every quadripole measured in the same injection as index; -1 clears.
    void HighlightInjectionOf(int index);
    const std::vector<int>& Highlighted() const;

    // Colour of quadripole index's marker (for the legend and the tests).
    QColor MarkerColor(int index) const;

    // Marks the stations of a roll-along line above the electrodes: one bar per station from
    // the X of its first electrode to the X of its last, numbered from 1, staggered on three
    // rows so that overlapping stations stay apart. Empty: no marks.
    void SetStations(const std::vector<std::pair<double, double>>& spans);
    const std::vector<std::pair<double, double>>& Stations() const { return stations_; }

    // Which quadripoles the ordering for the channels added as bridges between two dipoles of
    // one injection (one flag per quadripole; missing flags are false). Coloured by level, a
    // bridge has a colour of its own and a line of the legend instead of a level.
    void SetBridges(const std::vector<bool>& bridges);
    bool IsBridge(int index) const;

    // Every item of the given part, united in scene coordinates (empty when none).
    QRectF PartRect(Part part) const;

  private:
    void Layout(const TSequence& sequence);
    void Build();
    void AddAxes();
    void AddElectrodes();
    void AddLegend();
    void AddStations();
    void AddRuler();
    std::vector<int> StationRows() const;
    std::vector<QColor> Colors() const;
    double LevelKey(int index) const;
    QPointF ToScene(double x, double y) const;

    PlotKind kind_;
    ColorBy colorBy_;
    std::vector<Quadripole> quads_;
    std::vector<double> x_, y_, depth_, k_;
    std::vector<double> separation_;  // borehole: current centre to potential centre
    std::vector<int32_t> injection_;
    std::vector<int32_t> electrodeNumbers_;
    std::vector<QPointF> electrodeData_;  // (X, Y) surface, (X, Z) borehole
    std::vector<QPointF> markers_;        // scene positions
    TMarkerIndex index_;
    TMarkerItem* markerItem_ = nullptr;  // owned by the scene
    int highlightedFrom_ = -1;
    std::vector<std::pair<double, double>> stations_;
    std::vector<bool> bridges_;

    // Data window and the scene rectangle of the plot area it maps onto.
    double dataLeft_ = 0, dataRight_ = 1, dataTop_ = 0, dataBottom_ = 1;
    QRectF area_;
    bool yUp_ = false;  // plan views put north up
};
