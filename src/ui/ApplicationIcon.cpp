#include "ui/ApplicationIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace appicon {
namespace {

// The picture is drawn on a 32-unit grid that painter.scale maps onto the requested size, so one
// drawing serves every pixmap (at 16 pixels each unit is half a pixel).
QPixmap Draw(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);

    // Sky and ground in a rounded square.
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
    // Clipping to the rounded square keeps the sky and ground fills out of the corners; the frame
    // outline is drawn last, over everything.
    painter.setClipPath(frame);
    painter.fillRect(QRectF(0, 0, 32, 14), QColor(0x2f, 0x6f, 0xb8));
    painter.fillRect(QRectF(0, 14, 32, 18), QColor(0x8a, 0x5a, 0x2b));
    painter.setClipping(false);

    // Current line from A to B under the ground.
    painter.setPen(QPen(QColor(0xff, 0xd2, 0x3f), 1.8));
    painter.setBrush(Qt::NoBrush);
    QPainterPath current;
    current.moveTo(5, 14);
    current.cubicTo(9, 30, 23, 30, 27, 14);
    painter.drawPath(current);

    // Electrodes A, M, N, B: stakes reaching into the ground.
    const qreal stakes[] = {5, 12.5, 19.5, 27};
    for (const qreal x : stakes) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xf2, 0xf2, 0xf2));
        painter.drawRect(QRectF(x - 1.2, 6, 2.4, 12));
        painter.setBrush(QColor(0xe0, 0x3c, 0x31));
        painter.drawEllipse(QPointF(x, 6), 2.4, 2.4);
    }
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);
    return pixmap;
}

}  // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    // Six sizes are added so QIcon can choose the nearest instead of scaling one pixmap.
    for (const int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(Draw(size));
    return icon;
}

}  // namespace appicon
