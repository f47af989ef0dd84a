#include "plot/MarkerItem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

TMarkerItem::TMarkerItem(std::vector<QPointF> points, std::vector<QColor> colors, double radius)
    : points_(std::move(points)), colors_(std::move(colors)), radius_(radius) {
    bool first = true;
    for (const QPointF& p : points_) {
        if (std::isnan(p.x()) || std::isnan(p.y())) continue;
        if (first) bounds_ = QRectF(p, QSizeF(0, 0));
        bounds_ |= QRectF(p, QSizeF(0, 0));
        first = false;
        ++drawn_;
    }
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
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    const double r = std::clamp(radius_ * scale, kMinPixels, kMaxPixels);
    QRectF visible = toDevice.mapRect(option->exposedRect);
    visible.adjust(-2 * r, -2 * r, 2 * r, 2 * r);
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPen outline(QColor(40, 40, 40, 110), 0.6);
    painter->setPen(points_.size() > 4000 ? QPen(Qt::NoPen) : outline);
    QRgb current = 0;
    bool brushSet = false;
    for (size_t i = 0; i < points_.size(); ++i) {
        const QPointF& s = points_[i];
        if (std::isnan(s.x()) || std::isnan(s.y())) continue;
        const QPointF d = toDevice.map(s);
        if (!visible.contains(d)) continue;
        const QRgb rgb = i < colors_.size() ? colors_[i].rgba() : qRgb(128, 128, 128);
        if (!brushSet || rgb != current) {
            painter->setBrush(QColor::fromRgba(rgb));
            current = rgb;
            brushSet = true;
        }
        painter->drawEllipse(d, r, r);
    }
    if (!highlighted_.empty()) {
        painter->setPen(QPen(Qt::black, 2.0));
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
