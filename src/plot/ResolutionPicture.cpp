#include "plot/ResolutionPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "io/SequenceFileIO.h"
#include "session/SurveySession.h"

QColor ResolutionColor(double value) {
    // A perceptual ramp through blue, teal and green to yellow.
    static const double stops[][3] = {{68, 1, 84},    {59, 82, 139},  {33, 145, 140},
                                      {94, 201, 98},  {253, 231, 37}};
    const double v = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0) * 4.0;
    const int i = std::min(3, static_cast<int>(v));
    const double t = v - i;
    const auto mix = [&](int c) {
        return static_cast<int>(std::lround(stops[i][c] + t * (stops[i + 1][c] - stops[i][c])));
    };
    return QColor(mix(0), mix(1), mix(2));
}

void PaintResolution(QPainter& painter, const QRect& area, const TResolutionImage& image) {
    painter.save();
    painter.fillRect(area, Qt::white);
    const QString title = QCoreApplication::translate("Resolution", "Relative resolution");
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height();
    const QRect bar(area.right() - 60, area.top() + 2 * line, 16,
                    std::max(10, area.height() - 5 * line));
    const QRect plot(area.left() + 60, area.top() + 2 * line, std::max(10, bar.left() - 30 - area.left() - 60),
                     std::max(10, area.height() - 5 * line));
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left(), area.top(), area.width(), 2 * line), Qt::AlignCenter,
                     title);
    // The cells shown: a section's all, a 3-D layout's top layer.
    std::vector<size_t> shown;
    double top = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < image.value.size(); ++i) top = std::min(top, image.depth[i]);
    for (size_t i = 0; i < image.value.size(); ++i)
        if (!image.threeD || image.depth[i] == top) shown.push_back(i);
    if (!shown.empty()) {
        double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
        const auto across = [&](size_t i) { return image.threeD ? image.y[i] : image.depth[i]; };
        const auto acrossSize = [&](size_t i) {
            return image.threeD ? image.sizeY[i] : image.sizeDepth[i];
        };
        for (const size_t i : shown) {
            x0 = std::min(x0, image.x[i] - image.sizeX[i] / 2);
            x1 = std::max(x1, image.x[i] + image.sizeX[i] / 2);
            y0 = std::min(y0, across(i) - acrossSize(i) / 2);
            y1 = std::max(y1, across(i) + acrossSize(i) / 2);
        }
        // Equal scales on both axes where the area allows.
        const double scale = std::min(plot.width() / std::max(x1 - x0, 1e-9),
                                      plot.height() / std::max(y1 - y0, 1e-9));
        const double left = plot.left() + (plot.width() - scale * (x1 - x0)) / 2;
        const double upper = plot.top();
        for (const size_t i : shown) {
            const QRectF cell(left + scale * (image.x[i] - image.sizeX[i] / 2 - x0),
                              upper + scale * (across(i) - acrossSize(i) / 2 - y0),
                              scale * image.sizeX[i], scale * acrossSize(i));
            painter.fillRect(cell.adjusted(0, 0, 0.5, 0.5), ResolutionColor(image.value[i]));
        }
        painter.setPen(Qt::black);
        const QRectF frame(left, upper, scale * (x1 - x0), scale * (y1 - y0));
        painter.drawRect(frame);
        painter.drawText(QRectF(frame.left(), frame.bottom() + 2, frame.width(), line),
                         Qt::AlignLeft, QString::number(x0, 'g', 4));
        painter.drawText(QRectF(frame.left(), frame.bottom() + 2, frame.width(), line),
                         Qt::AlignRight, QString::number(x1, 'g', 4));
        painter.drawText(QRectF(frame.left(), frame.bottom() + 2, frame.width(), line),
                         Qt::AlignHCenter, image.threeD ? "X" : "X");
        painter.drawText(QRectF(area.left(), frame.top(), 56, line), Qt::AlignRight,
                         QString::number(y0, 'g', 4));
        painter.drawText(QRectF(area.left(), frame.bottom() - line, 56, line), Qt::AlignRight,
                         QString::number(y1, 'g', 4));
        painter.drawText(QRectF(area.left(), frame.center().y() - line / 2.0, 56, line),
                         Qt::AlignRight,
                         image.threeD ? QStringLiteral("Y")
                                      : QCoreApplication::translate("Resolution", "depth"));
    }
    // The colour bar, 1 at the top.
    for (int y = 0; y < bar.height(); ++y)
        painter.fillRect(QRect(bar.left(), bar.top() + y, bar.width(), 1),
                         ResolutionColor(1.0 - static_cast<double>(y) / std::max(1, bar.height() - 1)));
    painter.drawRect(bar);
    for (const double tick : {0.0, 0.5, 1.0}) {
        const int y = bar.top() + static_cast<int>(std::lround((1.0 - tick) * (bar.height() - 1)));
        painter.drawText(QRect(bar.right() + 4, y - line / 2, 40, line), Qt::AlignLeft,
                         QString::number(tick, 'g', 2));
    }
    painter.restore();
}

bool RenderResolution(const TResolutionImage& image, QSize size, const QString& path,
                      QString* error) {
    const auto fail = [&](const QString& message) {
        if (error != nullptr) *error = message;
        return false;
    };
    if (image.value.empty()) return fail(QCoreApplication::translate("Resolution", "No resolution image"));
    if (size.isEmpty()) return fail(QCoreApplication::translate("Resolution", "Empty picture size"));
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        PaintResolution(painter, picture.rect(), image);
    }
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return fail(QCoreApplication::translate(
                        "Resolution", "Cannot write %1: the file name must end in a picture "
                                      "format such as .png")
                        .arg(path));
    // Encoded in memory, then written by the program's one file writer: whole and renamed over
    // an existing picture, or an error with the system's reason and the old picture intact.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, suffix);
    if (!writer.write(picture))
        return fail(QCoreApplication::translate("Resolution", "Cannot write %1: %2")
                        .arg(path, writer.errorString()));
    buffer.close();
    const TFileStatus written = TSequenceFileIO::WriteText(
        QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), bytes.size()));
    if (!written.ok)
        return fail(QCoreApplication::translate("Resolution", "Cannot write %1: %2")
                        .arg(path, QString::fromStdString(written.detail)));
    return true;
}

TResolutionView::TResolutionView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(240, 160);
}

void TResolutionView::SetImage(const TResolutionImage& image) {
    image_ = image;
    update();
}

void TResolutionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintResolution(painter, rect(), image_);
}
