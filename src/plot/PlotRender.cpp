/*
 * Renders a graphics scene to a PNG or SVG file. RenderScene checks the application object, the
 * size (1 to 20000 per side) and the suffix. It draws the scene onto white into a memory buffer,
 * keeping the aspect ratio, and hands the bytes to TSequenceFileIO::WriteText. Each failure
 * returns false, with a translated message in *error when error is given. RenderPlot builds a
 * scene from a sequence and renders it the same way.
 */
#include "plot/PlotRender.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#ifdef ROVORAD_HAS_SVG
#include <QSvgGenerator>
#endif

#include <string_view>

#include "io/SequenceFileIO.h"
#include "plot/PlotScene.h"

namespace {

// Failure messages are shown by the plot page's export and printed by the plot tool.
void Fail(QString* error, const QString& text) {
    // A null error only drops the text; the caller still sees false.
    if (error != nullptr) *error = text;
}

void Paint(QGraphicsScene& scene, QPainter& painter, QSize size) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // KeepAspectRatio fits the whole scene rectangle into the picture. Any unused band stays white
    // from the fill above.
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), scene.sceneRect(),
                 Qt::KeepAspectRatio);
}

}  // namespace

bool SvgExportAvailable() {
#ifdef ROVORAD_HAS_SVG
    return true;
#else
    return false;
#endif
}

QString SvgExportMissingReason() {
    // Translated in the TPlotPanel context, like every other message here.
    return QCoreApplication::translate(
        "TPlotPanel", "SVG export needs the Qt Svg module, which this build was made without");
}

bool RenderScene(QGraphicsScene& scene, QSize size, const QString& path, QString* error) {
    // Checked before anything is built or drawn, and repeated in RenderPlot before its scene is
    // made.
    if (QGuiApplication::instance() == nullptr) {
        Fail(error, QCoreApplication::translate(
                        "TPlotPanel", "Cannot render a plot without an application object"));
        return false;
    }
    // The cap bounds the PNG image's memory: 20000 by 20000 pixels at four bytes each is 1.6 GB.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 20000 || size.height() > 20000) {
        Fail(error,
             QCoreApplication::translate(
                 "TPlotPanel", "Invalid picture size %1x%2: each side must lie from 1 to 20000")
                 .arg(size.width())
                 .arg(size.height()));
        return false;
    }
    // Compared in lower case, so PLOT.PNG counts as PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != "png" && suffix != "svg") {
        Fail(error, QCoreApplication::translate(
                        "TPlotPanel", "Cannot write %1: the file name must end in .png or .svg")
                        .arg(path));
        return false;
    }
    // Without Qt Svg, an .svg path fails here before anything is drawn.
    if (suffix == "svg" && !SvgExportAvailable()) {
        Fail(error, QCoreApplication::translate("TPlotPanel", "Cannot write %1: %2")
                        .arg(path, SvgExportMissingReason()));
        return false;
    }
    // Drawn into memory, then written by the program's one file writer: whole and renamed over
    // an existing picture, or an error with the system's reason and the old picture intact.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (suffix == "png") {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A null image means the pixel buffer could not be allocated at this size.
        if (image.isNull()) {
            Fail(error, QCoreApplication::translate(
                            "TPlotPanel", "Cannot write %1: there is not enough memory for a "
                                          "picture of %2x%3 pixels")
                            .arg(path)
                            .arg(size.width())
                            .arg(size.height()));
            return false;
        }
        {
            QPainter painter(&image);
            Paint(scene, painter, size);
        }
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) {
            Fail(error, QCoreApplication::translate("TPlotPanel", "Cannot write %1: %2")
                            .arg(path, writer.errorString()));
            return false;
        }
    } else {
#ifdef ROVORAD_HAS_SVG
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle("Sequence plot");
        QPainter painter;
        if (!painter.begin(&svg)) {
            Fail(error, QCoreApplication::translate("TPlotPanel",
                                                    "Cannot write %1: the drawing could not start")
                            .arg(path));
            return false;
        }
        Paint(scene, painter, size);
        // end completes the SVG document in the buffer before the bytes are written out.
        painter.end();
#endif
    }
    buffer.close();
    // encodeName gives the path in the file system's encoding for the std::string writer.
    const TFileStatus written = TSequenceFileIO::WriteText(
        QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), bytes.size()));
    if (!written.ok) {
        Fail(error, QCoreApplication::translate("TPlotPanel", "Cannot write %1: %2")
                        .arg(path, QString::fromStdString(written.detail)));
        return false;
    }
    return true;
}

bool RenderPlot(const TSequence& sequence, bool borehole, ColorBy colorBy, QSize size,
                const QString& path, QString* error) {
    if (QGuiApplication::instance() == nullptr) {
        Fail(error, QCoreApplication::translate(
                        "TPlotPanel", "Cannot render a plot without an application object"));
        return false;
    }
    TPlotScene scene(sequence, borehole, colorBy);
    // The scene lives only for this call, which draws it before it goes.
    return RenderScene(scene, size, path, error);
}
