/*
 * Paints every marker of a plot as one graphics item. The constructor keeps the points and colours
 * and computes drawn_ and a bounding rectangle over the non-NaN points. SetColors and
 * SetHighlighted replace their lists and ask for a repaint. paint draws in device pixels with a
 * zoom-dependent radius and skips markers outside the exposed area. It then draws the highlighted
 * markers larger, with a black outline, on top.
 */
#include "plot/MarkerItem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

TMarkerItem::TMarkerItem(std::vector<QPointF> points, std::vector<QColor> colors, double radius)
    : points_(std::move(points)), colors_(std::move(colors)), radius_(radius) {
    // The exposed rectangle lets paint skip the markers outside the area being drawn.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
    // With no drawable point, the bounds stay a zero-size rectangle at the origin, widened by the
    // margin below.
    double left = 0, right = 0, top = 0, bottom = 0;
    for (const QPointF& p : points_) {
        if (std::isnan(p.x()) || std::isnan(p.y())) continue;
        left = drawn_ == 0 ? p.x() : std::min(left, p.x());
        right = drawn_ == 0 ? p.x() : std::max(right, p.x());
        top = drawn_ == 0 ? p.y() : std::min(top, p.y());
        bottom = drawn_ == 0 ? p.y() : std::max(bottom, p.y());
        ++drawn_;
    }
    bounds_ = QRectF(QPointF(left, top), QPointF(right, bottom));
    bounds_.adjust(-2 * radius_, -2 * radius_, 2 * radius_, 2 * radius_);
}

void TMarkerItem::SetColors(std::vector<QColor> colors) {
    colors_ = std::move(colors);
    update();
}

void TMarkerItem::SetHighlighted(std::vector<int> indices) {
    highlighted_ = std::move(indices);
    update();
}

QRectF TMarkerItem::boundingRect() const {
    return bounds_;
}

void TMarkerItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    // Paint in device pixels: the marker radius then follows the zoom only up to kMaxPixels.
    const QTransform toDevice = painter->worldTransform();
    // The square root of the determinant is the transform's mean scale. At 2x zoom a radius of 3
    // gives 6 pixels, which is clamped to kMaxPixels, 5.
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    const double r = std::clamp(radius_ * scale, kMinPixels, kMaxPixels);
    QRectF visible =
        toDevice.mapRect(option->exposedRect.isEmpty() ? bounds_ : option->exposedRect);
    // Widened so that a marker whose centre lies just outside the exposed area, but whose disc
    // reaches into it, is still drawn.
    visible.adjust(-2 * r, -2 * r, 2 * r, 2 * r);
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPen outline(QColor(40, 40, 40, 110), 0.6);
    // Above 4000 points the outline is dropped and only the fills are drawn.
    painter->setPen(points_.size() > 4000 ? QPen(Qt::NoPen) : outline);
    QRgb current = 0;
    bool brushSet = false;
    for (size_t i = 0; i < points_.size(); ++i) {
        const QPointF& s = points_[i];
        if (std::isnan(s.x()) || std::isnan(s.y())) continue;
        const QPointF d = toDevice.map(s);
        if (!visible.contains(d)) continue;
        // Points past the end of the colour list are drawn grey.
        const QRgb rgb = i < colors_.size() ? colors_[i].rgba() : qRgb(128, 128, 128);
        // The brush is set only when the colour changes, so runs of one colour reuse it.
        if (!brushSet || rgb != current) {
            painter->setBrush(QColor::fromRgba(rgb));
            current = rgb;
            brushSet = true;
        }
        painter->drawEllipse(d, r, r);
    }
    if (!highlighted_.empty()) {
        painter->setPen(QPen(Qt::black, 2.0));
        // Highlights are drawn after every marker so they lie on top, two pixels larger, in the
        // order given. Indices out of range are skipped.
        for (const int i : highlighted_) {
            if (i < 0 || i >= static_cast<int>(points_.size())) continue;
            const QPointF& s = points_[i];
            if (std::isnan(s.x()) || std::isnan(s.y())) continue;
            painter->setBrush(i < static_cast<int>(colors_.size()) ? colors_[i] : Qt::gray);
            painter->drawEllipse(toDevice.map(s), r + 2.0, r + 2.0);
        }
    }
    painter->restore();
}
