/*
 * Paints a resolution image, with every cell coloured by its value on a five-stop ramp, into a
 * rectangle. The layout is either one section or a grid of maps, one per depth layer, with a title
 * and a vertical colour bar. PaintResolution places the title, the plot area and the bar, then
 * passes lists of cell indices to PaintCells. PaintCells takes the bounding box of the cells it is
 * given and draws them at one scale. RenderResolution draws into an in-memory image, encodes it in
 * the format named by the path's suffix and hands the bytes to TSequenceFileIO::WriteText.
 * TResolutionView keeps its own copy of the image and paints it again on each paint event.
 */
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
#include <vector>

#include "io/SequenceFileIO.h"
#include "session/SurveySession.h"

QColor ResolutionColor(double value) {
    // A perceptual ramp through blue, teal and green to yellow.
    static const double stops[][3] = {{68, 1, 84},    {59, 82, 139},  {33, 145, 140},
                                      {94, 201, 98},  {253, 231, 37}};
    // A non-finite value counts as 0. The clamped value is scaled to 0..4 so that it spans the
    // four segments between the five stops.
    const double v = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0) * 4.0;
    // The min keeps a value of 1 (v = 4) in the last segment with t = 1, so it never reads past
    // the stops. For example, 0.6 gives v = 2.4, i = 2 and t = 0.4, and the red channel becomes 33
    // + 0.4 * (94 - 33) = 57.4, rounded to 57.
    const int i = std::min(3, static_cast<int>(v));
    const double t = v - i;
    const auto mix = [&](int c) {
        return static_cast<int>(std::lround(stops[i][c] + t * (stops[i + 1][c] - stops[i][c])));
    };
    return QColor(mix(0), mix(1), mix(2));
}

namespace {

// Draws the cells `shown` of the image into `plot`, X across and `across` (depth or Y) down, at
// equal scales on both axes where the area allows, with the ranges at the frame's sides and,
// when a caption is given, the caption above the frame.
void PaintCells(QPainter& painter, const QRectF& plot, const TResolutionImage& image,
                const std::vector<size_t>& shown, const QString& caption, bool ranges) {
    if (shown.empty()) return;
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height();
    // The bounds start at +inf and -inf so that the first cell sets them; the empty check above
    // guarantees there is at least one cell.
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
    // A caption takes one text line off the top of the area.
    const QRectF room = caption.isEmpty() ? plot : plot.adjusted(0, line, 0, 0);
    // Both axes share the smaller of the two fits, and the 1e-9 floor keeps a zero extent from
    // dividing by zero. For example, a 400x200 room and a 100x20 extent give min(4, 10) = 4, so
    // the frame is 400x80.
    const double scale = std::min(room.width() / std::max(x1 - x0, 1e-9),
                                  room.height() / std::max(y1 - y0, 1e-9));
    // The frame is centred across the room and placed against its top.
    const double left = room.left() + (room.width() - scale * (x1 - x0)) / 2;
    const double upper = room.top();
    for (const size_t i : shown) {
        // Cells are placed relative to the lower bounds x0 and y0, so the smallest depth or Y is
        // drawn at the top of the frame.
        const QRectF cell(left + scale * (image.x[i] - image.sizeX[i] / 2 - x0),
                          upper + scale * (across(i) - acrossSize(i) / 2 - y0),
                          scale * image.sizeX[i], scale * acrossSize(i));
        // Each cell is widened by half a pixel so that neighbours with fractional edges leave no
        // seam between them.
        painter.fillRect(cell.adjusted(0, 0, 0.5, 0.5), ResolutionColor(image.value[i]));
    }
    painter.setPen(Qt::black);
    const QRectF frame(left, upper, scale * (x1 - x0), scale * (y1 - y0));
    painter.drawRect(frame);
    // The caption box reaches 40 px past each side of the frame, so a caption wider than a narrow
    // panel still has room.
    if (!caption.isEmpty())
        painter.drawText(QRectF(frame.left() - 40, frame.top() - line, frame.width() + 80, line),
                         Qt::AlignCenter, caption);
    if (!ranges) return;
    // The three texts share one strip under the frame: x0 on the left, x1 on the right and the
    // axis name in the middle.
    painter.drawText(QRectF(frame.left(), frame.bottom() + 2, frame.width(), line),
                     Qt::AlignLeft, QString::number(x0, 'g', 4));
    painter.drawText(QRectF(frame.left(), frame.bottom() + 2, frame.width(), line),
                     Qt::AlignRight, QString::number(x1, 'g', 4));
    painter.drawText(QRectF(frame.left(), frame.bottom() + 2, frame.width(), line),
                     Qt::AlignHCenter, "X");
    // The labels sit in a 56 px column that ends 2 px left of the frame: y0 at the top, y1 at the
    // bottom and the axis name halfway.
    painter.drawText(QRectF(frame.left() - 58, frame.top(), 56, line), Qt::AlignRight,
                     QString::number(y0, 'g', 4));
    painter.drawText(QRectF(frame.left() - 58, frame.bottom() - line, 56, line), Qt::AlignRight,
                     QString::number(y1, 'g', 4));
    painter.drawText(QRectF(frame.left() - 58, frame.center().y() - line / 2.0, 56, line),
                     Qt::AlignRight,
                     image.threeD ? QStringLiteral("Y")
                                  : QCoreApplication::translate("Resolution", "depth"));
}

}  // namespace

void PaintResolution(QPainter& painter, const QRect& area, const TResolutionImage& image) {
    painter.save();
    painter.fillRect(area, Qt::white);
    const QString title = QCoreApplication::translate("Resolution", "Relative resolution");
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height();
    // The bar is 16 px wide and stands 60 px in from the right edge. The plot starts 60 px in from
    // the left for the labels and stops 30 px before the bar. Two lines above are left for the
    // title and three below for the ranges. The floor of 10 keeps sizes positive in a tiny area.
    const QRect bar(area.right() - 60, area.top() + 2 * line, 16,
                    std::max(10, area.height() - 5 * line));
    const QRect plot(area.left() + 60, area.top() + 2 * line,
                     std::max(10, bar.left() - 30 - area.left() - 60),
                     std::max(10, area.height() - 5 * line));
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left(), area.top(), area.width(), 2 * line), Qt::AlignCenter,
                     title);
    // The shortest of the arrays bounds every index, so arrays of different lengths are never read
    // past their end.
    const size_t count = std::min({image.value.size(), image.x.size(), image.y.size(),
                                   image.depth.size(), image.sizeX.size(), image.sizeY.size(),
                                   image.sizeDepth.size()});
    // With no cells, the section branch passes an empty list and PaintCells returns at once, so
    // only the title and the bar appear.
    if (!image.threeD) {
        // A section: every cell, X across and the depth down.
        std::vector<size_t> shown(count);
        for (size_t i = 0; i < count; ++i) shown[i] = i;
        PaintCells(painter, plot, image, shown, QString(), true);
    } else if (count > 0) {
        // A 3-D layout: one map seen from above per layer of cells, from the top layer down,
        // side by side in rows, each captioned with its depths.
        std::vector<double> depths;
        // The distinct depths are sorted from smallest to largest, and the panels follow this
        // order.
        for (size_t i = 0; i < count; ++i) depths.push_back(image.depth[i]);
        std::sort(depths.begin(), depths.end());
        depths.erase(std::unique(depths.begin(), depths.end()), depths.end());
        const auto layers = static_cast<int>(depths.size());
        // For example, 5 layers give ceil(sqrt(7.5)) = 3 columns and (5 + 2) / 3 = 2 rows.
        const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(layers * 1.5))));
        const int rows = (layers + columns - 1) / columns;
        const double width = plot.width() / static_cast<double>(columns);
        const double height = (plot.height() + line) / static_cast<double>(rows);
        for (int k = 0; k < layers; ++k) {
            std::vector<size_t> shown;
            double half = 0.0;
            for (size_t i = 0; i < count; ++i)
                if (image.depth[i] == depths[static_cast<size_t>(k)]) {
                    shown.push_back(i);
                    // The thickest cell of the layer sets the caption's depth range, whose lower
                    // end is clamped at 0.
                    half = std::max(half, image.sizeDepth[i] / 2);
                }
            const double d = depths[static_cast<size_t>(k)];
            const QString caption = QCoreApplication::translate("Resolution", "depth %1 to %2")
                                        .arg(QString::number(std::max(0.0, d - half), 'g', 3),
                                             QString::number(d + half, 'g', 3));
            // Panels are filled row by row. Each panel leaves 12 px on its right and two lines
            // below it for the range labels.
            const QRectF panel(plot.left() + (k % columns) * width,
                               plot.top() + (k / columns) * height, width - 12,
                               height - 2.0 * line);
            // Only the first panel shows the axis ranges.
            PaintCells(painter, panel, image, shown, caption, k == 0);
        }
    }
    // The colour bar, 1 at the top.
    for (int y = 0; y < bar.height(); ++y)
        painter.fillRect(QRect(bar.left(), bar.top() + y, bar.width(), 1),
                         ResolutionColor(1.0 - static_cast<double>(y) / std::max(1, bar.height() - 1)));
    painter.drawRect(bar);
    for (const double tick : {0.0, 0.5, 1.0}) {
        // Each tick label is centred on the bar row that has that value's colour.
        const int y = bar.top() + static_cast<int>(std::lround((1.0 - tick) * (bar.height() - 1)));
        painter.drawText(QRect(bar.right() + 4, y - line / 2, 40, line), Qt::AlignLeft,
                         QString::number(tick, 'g', 2));
    }
    // This restore matches the save at the start, so the caller gets the painter's state back
    // unchanged.
    painter.restore();
}

bool RenderResolution(const TResolutionImage& image, QSize size, const QString& path,
                      QString* error) {
    // Stores the message when a destination is given and returns false, so each failure can be a
    // single return statement.
    const auto fail = [&](const QString& message) {
        if (error != nullptr) *error = message;
        return false;
    };
    if (image.value.empty()) return fail(QCoreApplication::translate("Resolution", "No resolution image"));
    if (size.isEmpty()) return fail(QCoreApplication::translate("Resolution", "Empty picture size"));
    // Antialiasing is turned off below, so cell edges are not blended into the white background.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner scope destroys the painter, which ends painting before the picture is encoded.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        PaintResolution(painter, picture.rect(), image);
    }
    // The lowercased suffix must be one of the formats QImageWriter lists as writable.
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return fail(QCoreApplication::translate(
                        "Resolution", "Cannot write %1: the file name must end in a picture "
                                      "format such as .png")
                        .arg(path));
    // Encoded in memory, then written by the program's one file writer: whole and renamed over
    // an existing picture, or an error with the system's reason and the old picture intact.
    QByteArray bytes;
    // The buffer has to be open for writing before QImageWriter can encode into it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, suffix);
    if (!writer.write(picture))
        return fail(QCoreApplication::translate("Resolution", "Cannot write %1: %2")
                        .arg(path, writer.errorString()));
    buffer.close();
    // The path is converted with QFile::encodeName into the file system's byte form.
    const TFileStatus written = TSequenceFileIO::WriteText(
        QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), bytes.size()));
    if (!written.ok)
        return fail(QCoreApplication::translate("Resolution", "Cannot write %1: %2")
                        .arg(path, QString::fromStdString(written.detail)));
    return true;
}

// Sets a lower bound on the size so the labels and the colour bar keep some room.
TResolutionView::TResolutionView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(240, 160);
}

// The image is stored as a copy, and update() schedules the next paint.
void TResolutionView::SetImage(const TResolutionImage& image) {
    image_ = image;
    update();
}

// Draws the whole widget rectangle again from the stored copy on every paint.
void TResolutionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintResolution(painter, rect(), image_);
}
