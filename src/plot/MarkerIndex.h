#pragma once
// A spatial index of marker positions: the marker nearest to a point within a radius, found by
// looking only at the buckets of a uniform grid that the radius touches.
//
//   TMarkerIndex index;
//   index.Build({{0, 0}, {10, 0}});
//   index.Nearest({9, 1}, 3) == 1;  index.Nearest({5, 0}, 3) == -1

#include <QPointF>
#include <QRectF>

#include <vector>

class TMarkerIndex {
  public:
    // Indexes the points; points with a NaN coordinate are left out.
    void Build(const std::vector<QPointF>& points);

    // Index of the point nearest to p at a distance of at most radius, or -1. Ties go to the
    // lower index.
    int Nearest(QPointF p, double radius) const;

  private:
    std::vector<QPointF> points_;
    QRectF bounds_;
    double cell_ = 1.0;
    int nx_ = 0;
    int ny_ = 0;
    std::vector<int> start_;  // bucket b holds items_[start_[b] .. start_[b + 1])
    std::vector<int> items_;
};
