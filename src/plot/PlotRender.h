#pragma once
// Rendering a plot to a file without a window: PNG or SVG by the file's suffix. Works under the
// offscreen platform; a QGuiApplication (or QApplication) must exist.
//
//   QString error;
//   if (!RenderPlot(sequence, false, ColorBy::Injection, QSize(1600, 900), "plot.svg", &error))
//       std::cerr << error.toStdString();   // "Cannot write plot.svg: Permission denied"

#include <QSize>
#include <QString>

#include "plot/PlotOptions.h"

class QGraphicsScene;
class TSequence;

// Draws the plot of the sequence's list on hand into path at the given size in pixels (the
// picture keeps its proportions, centred). False with a message in *error for an unknown
// suffix, an empty size, no application object, or a file that cannot be written.
bool RenderPlot(const TSequence& sequence, bool borehole, ColorBy colorBy, QSize size,
                const QString& path, QString* error);

// The same for a scene already built (the window's export).
bool RenderScene(QGraphicsScene& scene, QSize size, const QString& path, QString* error);

// Whether this build writes SVG (it needs Qt Svg); if not, the reason to show the user.
bool SvgExportAvailable();
QString SvgExportMissingReason();
