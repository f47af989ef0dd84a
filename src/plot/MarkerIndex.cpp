/*
 * Builds a uniform bucket grid over the non-NaN points and answers nearest-point queries by
 * scanning only the buckets that a query radius overlaps. Build copies the points and sizes cells
 * for about two points per bucket. It lays the buckets out as a counting sort: start_ holds
 * offsets into items_, which lists point indices bucket by bucket. Nearest reads points_, bounds_,
 * cell_ and the grid, so it needs Build first. Before any Build, or after one with no valid point,
 * nx_ is 0 and every query returns -1.
 */
#include "plot/MarkerIndex.h"

#include <algorithm>
#include <cmath>

void TMarkerIndex::Build(const std::vector<QPointF>& points) {
    points_ = points;
    std::vector<int> valid;
    valid.reserve(points.size());
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        if (!std::isnan(points[i].x()) && !std::isnan(points[i].y())) valid.push_back(i);
    nx_ = ny_ = 0;
    start_.clear();
    items_.clear();
    // With no valid point, nx_ stays 0 and start_ stays empty, which Nearest takes as an empty
    // index.
    if (valid.empty()) return;
    double left = points[valid[0]].x(), right = left, top = points[valid[0]].y(), bottom = top;
    for (const int i : valid) {
        left = std::min(left, points[i].x());
        right = std::max(right, points[i].x());
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    bounds_ = QRectF(QPointF(left, top), QPointF(right, bottom));
    // About two points per bucket on average, at most 512 buckets along a side.
    const double w = std::max(bounds_.width(), 1e-9);
    const double h = std::max(bounds_.height(), 1e-9);
    // Example: 100 points over 10 by 5 give sqrt(10*5*2/100) = 1, so the grid is 11 by 6 buckets.
    cell_ = std::sqrt(w * h * 2.0 / static_cast<double>(valid.size()));
    cell_ = std::max({cell_, w / 512.0, h / 512.0});
    nx_ = static_cast<int>(w / cell_) + 1;
    ny_ = static_cast<int>(h / cell_) + 1;
    std::vector<int> bucketOf(valid.size());
    start_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
    for (size_t k = 0; k < valid.size(); ++k) {
        const QPointF& p = points[valid[k]];
        // The min keeps rounding from placing an edge point past the last column or row.
        const int bx = std::min(nx_ - 1, static_cast<int>((p.x() - left) / cell_));
        const int by = std::min(ny_ - 1, static_cast<int>((p.y() - top) / cell_));
        bucketOf[k] = by * nx_ + bx;
        // Counts each bucket one slot ahead, so the prefix sum below turns the counts into start
        // offsets.
        ++start_[bucketOf[k] + 1];
    }
    for (size_t b = 1; b < start_.size(); ++b) start_[b] += start_[b - 1];
    items_.resize(valid.size());
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    // Filled in ascending order of k, so within a bucket the point indices stay ascending.
    for (size_t k = 0; k < valid.size(); ++k) items_[fill[bucketOf[k]]++] = valid[k];
}

int TMarkerIndex::Nearest(QPointF p, double radius) const {
    // The negated test also rejects a NaN radius.
    if (nx_ == 0 || !(radius >= 0.0)) return -1;
    const auto clampX = [&](double v) {
        return std::clamp(static_cast<int>(std::floor((v - bounds_.left()) / cell_)), 0, nx_ - 1);
    };
    const auto clampY = [&](double v) {
        return std::clamp(static_cast<int>(std::floor((v - bounds_.top()) / cell_)), 0, ny_ - 1);
    };
    // A query whose radius box misses the bounds cannot find any point.
    if (p.x() + radius < bounds_.left() || p.x() - radius > bounds_.right() ||
        p.y() + radius < bounds_.top() || p.y() - radius > bounds_.bottom())
        return -1;
    int best = -1;
    // Starting at radius squared lets a point exactly at the radius qualify, since the first tie
    // is accepted while best is -1.
    double bestDistance = radius * radius;
    for (int by = clampY(p.y() - radius); by <= clampY(p.y() + radius); ++by)
        for (int bx = clampX(p.x() - radius); bx <= clampX(p.x() + radius); ++bx) {
            const int b = by * nx_ + bx;
            for (int k = start_[b]; k < start_[b + 1]; ++k) {
                const int i = items_[k];
                const double dx = points_[i].x() - p.x();
                const double dy = points_[i].y() - p.y();
                const double d = dx * dx + dy * dy;
                // Equal distances go to the lower index, because buckets are not visited in
                // point-index order.
                if (d < bestDistance || (d == bestDistance && (best < 0 || i < best))) {
                    best = i;
                    bestDistance = d;
                }
            }
        }
    return best;
}
