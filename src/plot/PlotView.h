#pragma once
// The interactive view of a plot scene: hovering a marker shows its quadripole, clicking one
// outlines its injection and reports the row, the wheel zooms under the mouse, dragging pans,
// and ResetView shows the whole plot again.
//
//   TPlotView view;
//   view.SetPlotScene(&scene);   // not owned
//   connect(&view, &TPlotView::QuadripoleClicked, ...);   // index from 0

#include <QGraphicsView>
#include <QString>

class TPlotScene;

class TPlotView : public QGraphicsView {
    Q_OBJECT
  public:
    // Markers within this many pixels of the mouse answer hover and click.
    static constexpr double kPickPixels = 6.0;

    explicit TPlotView(QWidget* parent = nullptr);

    void SetPlotScene(TPlotScene* scene);
    TPlotScene* PlotScene() const { return plotScene_; }

    // Fits the whole plot into the view; the view refits itself on resizing until the user zooms.
    void ResetView();
    // Index of the marker under the viewport point, or -1.
    int MarkerAtViewport(QPoint viewportPos) const;
    // Text of the last hover (empty when the mouse is over no marker).
    QString HoverText() const { return hoverText_; }

  signals:
    void QuadripoleClicked(int index);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    TPlotScene* plotScene_ = nullptr;
    QString hoverText_;
    // Which widget the tooltip was last given for (see mouseMoveEvent).
    bool tipOnViewport_ = false;
    QPoint pressPos_;
    bool pressed_ = false;
    bool userZoomed_ = false;
};
