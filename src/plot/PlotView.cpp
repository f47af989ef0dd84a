#include "plot/PlotView.h"

#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

#include "plot/PlotScene.h"

TPlotView::TPlotView(QWidget* parent) : QGraphicsView(parent) {
    setObjectName("PlotView");
    setRenderHint(QPainter::Antialiasing, true);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setBackgroundBrush(Qt::white);
}

void TPlotView::SetPlotScene(TPlotScene* scene) {
    plotScene_ = scene;
    setScene(scene);
    hoverText_.clear();
    userZoomed_ = false;
    ResetView();
}

void TPlotView::ResetView() {
    userZoomed_ = false;
    resetTransform();
    if (plotScene_ != nullptr) fitInView(plotScene_->sceneRect(), Qt::KeepAspectRatio);
}

int TPlotView::MarkerAtViewport(QPoint viewportPos) const {
    if (plotScene_ == nullptr) return -1;
    const double scale = std::sqrt(std::abs(transform().determinant()));
    if (!(scale > 0.0)) return -1;
    return plotScene_->MarkerAt(mapToScene(viewportPos), kPickPixels / scale);
}

void TPlotView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPos_ = event->position().toPoint();
    }
    QGraphicsView::mousePressEvent(event);
}

void TPlotView::mouseMoveEvent(QMouseEvent* event) {
    QGraphicsView::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton) return;
    const int index = MarkerAtViewport(event->position().toPoint());
    const QString text =
        index >= 0 && plotScene_ != nullptr ? plotScene_->MarkerText(index) : QString();
    if (text.isEmpty()) {
        if (!hoverText_.isEmpty()) QToolTip::hideText();
    } else {
        // Qt hides a tip some 300 ms after it is asked to, and within that time takes the same
        // text for the same widget as already shown: re-entering a marker quickly would leave
        // the tip to vanish. After a hide, the tip is given for the viewport instead of the
        // view (or back), which Qt counts as a new tip, shown again at once.
        if (hoverText_.isEmpty()) tipOnViewport_ = !tipOnViewport_;
        QToolTip::showText(event->globalPosition().toPoint(), text,
                           tipOnViewport_ ? viewport() : static_cast<QWidget*>(this));
    }
    hoverText_ = text;
}

void TPlotView::mouseReleaseEvent(QMouseEvent* event) {
    QGraphicsView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    // A press and release without dragging is a click on what lies under it.
    if ((event->position().toPoint() - pressPos_).manhattanLength() > 4) return;
    const int index = MarkerAtViewport(event->position().toPoint());
    if (plotScene_ != nullptr) plotScene_->HighlightInjectionOf(index);
    if (index >= 0) emit QuadripoleClicked(index);
}

bool TPlotView::viewportEvent(QEvent* event) {
    // Leaving the plot is leaving the marker: Qt hides the tip, and the marker's tip must show
    // again when the mouse comes back onto it, however soon.
    if (event->type() == QEvent::Leave && !hoverText_.isEmpty()) {
        QToolTip::hideText();
        hoverText_.clear();
    }
    return QGraphicsView::viewportEvent(event);
}

void TPlotView::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0.0) return;
    userZoomed_ = true;
    const double factor = std::pow(1.2, steps);
    const double next = std::sqrt(std::abs(transform().determinant())) * factor;
    if (next < 0.05 || next > 400.0) return;
    scale(factor, factor);
    event->accept();
}

void TPlotView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    if (!userZoomed_) {
        const bool keep = userZoomed_;
        ResetView();
        userZoomed_ = keep;
    }
}
