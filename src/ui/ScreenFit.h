#pragma once
// Keeping windows on small or scaled screens: a size bounded by the screen's free area, and a
// place that keeps the title bar and the menu on the screen.
//
// Example: a help window wanted at 900 x 640 on a 1600 x 1000 screen at scale factor 2 (800 x 500
// logical pixels, less the panels) opens at about 760 x 440, its title bar on the screen.

#include <QRect>
#include <QSize>

class QScrollArea;
class QScreen;
class QWidget;

namespace screenfit {

// The free area (without panels and docks) of the screen the widget is on, else of the primary
// screen; empty when there is no screen.
QRect Available(const QWidget* widget);

// `wanted` bounded by the free area less a margin for the window frame.
QSize Bounded(const QWidget* widget, QSize wanted);

// Resizes the top-level widget to Bounded(wanted) and centres it on its owner (or the screen),
// keeping the frame inside the free area.
void ResizeAndCentre(QWidget* window, QSize wanted);

// Moves a window whose frame leaves the free area back inside it (top-left corner first, so
// that the title bar and the menu stay reachable); a window larger than the area is put at its
// top-left corner.
void KeepOnScreen(QWidget* window);

// A frameless scroll area (owned by parent) around `content`, which it resizes to fill its room:
// the content keeps its own minimum size and scrolls when the room is smaller. `vertical` only:
// no horizontal scrolling, the content keeps the area's width (a narrow side panel).
QScrollArea* Scrolling(QWidget* content, QWidget* parent, bool verticalOnly = false);

}  // namespace screenfit
