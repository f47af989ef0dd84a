/*
 * Sizes and places top-level windows within the free area of their screen. Available picks the
 * widget's screen or the primary one. Bounded caps a wanted size by that area less a frame margin.
 * ResizeAndCentre resizes, centres the window on its owner or the screen, then calls KeepOnScreen
 * to pull the frame back inside. Scrolling wraps content in a scroll area for when the room is too
 * small.
 */
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace screenfit {

namespace {
// Room left for the window frame and title bar that the geometry does not count.
constexpr int kFrameMargin = 40;
}  // namespace

QRect Available(const QWidget* widget) {
    const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // An empty rect when there is no screen lets the callers skip resizing and placement.
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QSize Bounded(const QWidget* widget, QSize wanted) {
    const QRect area = Available(widget);
    if (area.isEmpty()) return wanted;
    // The floor of 200 x 150 keeps tiny areas usable. For example, an 800 x 500 area gives 760 x
    // 460 of room, so a wanted 900 x 640 becomes 760 x 460.
    const QSize room(std::max(area.width() - kFrameMargin, 200),
                     std::max(area.height() - kFrameMargin, 150));
    return wanted.boundedTo(room);
}

void ResizeAndCentre(QWidget* window, QSize wanted) {
    window->resize(Bounded(window, wanted));
    const QRect area = Available(window);
    if (area.isEmpty()) return;
    const QWidget* owner =
        window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
    const QPoint centre =
        owner != nullptr && owner->isVisible() ? owner->frameGeometry().center() : area.center();
    // For example, a 760 x 460 window centred on (400, 250) moves to (20, 20).
    window->move(centre - QPoint(window->width() / 2, window->height() / 2));
    KeepOnScreen(window);
}

void KeepOnScreen(QWidget* window) {
    const QRect area = Available(window);
    if (area.isEmpty()) return;
    // The frame may not be known before the first showing: the client geometry then stands in
    // for it, with the title bar's room above it.
    QRect frame = window->frameGeometry();
    const int titleRoom = window->isVisible() ? 0 : kFrameMargin / 2;
    // The right and bottom edges are clamped first, then the left and top, so a frame larger than
    // the area ends at its top-left. For example, a 900-wide frame at x 50 in an 800-wide area
    // gives min(50, -100) = -100, then max with 0 gives 0.
    int x = std::min(frame.left(), area.right() - frame.width() + 1);
    int y = std::min(frame.top(), area.bottom() - frame.height() + 1);
    x = std::max(x, area.left());
    y = std::max(y, area.top() + titleRoom);
    // The window is moved only when its position actually changes.
    if (x != frame.left() || y != frame.top()) window->move(x, y);
}

QScrollArea* Scrolling(QWidget* content, QWidget* parent, bool verticalOnly) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(content->objectName().isEmpty() ? QString("ScrollArea")
                                                        : content->objectName() + "Scroll");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    if (verticalOnly) area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // QScrollArea takes ownership of the content widget.
    area->setWidget(content);
    return area;
}

}  // namespace screenfit
