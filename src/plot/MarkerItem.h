#pragma once
// One graphics item that paints every marker of a plot: thousands of markers cost one item, not
// one item each. Markers keep a steady size on screen: their radius in scene units is followed
// while it stays under kMaxPixels on the device, so that zooming in separates crowded markers.
//
//   auto* item = new TMarkerItem(points, colors, 3.0);   // the scene takes ownership
//   item->SetHighlighted({4, 5, 6});                     // outlined and drawn on top

#include <QColor>
#include <QGraphicsItem>
#include <QPointF>

#include <vector>

class TMarkerItem : public QGraphicsItem {
  public:
    static constexpr double kMaxPixels = 5.0;
    static constexpr double kMinPixels = 1.5;

    // points in scene coordinates (NaN: not drawn), one colour per point, radius in scene units.
    TMarkerItem(std::vector<QPointF> points, std::vector<QColor> colors, double radius);

    void SetColors(std::vector<QColor> colors);
    void SetHighlighted(std::vector<int> indices);
    const std::vector<int>& Highlighted() const { return highlighted_; }
    int DrawnCount() const { return drawn_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  private:
    std::vector<QPointF> points_;
    std::vector<QColor> colors_;
    std::vector<int> highlighted_;
    double radius_;
    QRectF bounds_;
    int drawn_ = 0;
};
