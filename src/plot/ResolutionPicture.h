#pragma once
// The picture of a design's resolution image: every cell coloured by its relative resolution
// (0 dark blue to 1 yellow), with a colour bar. A section shows X across and the depth down; a
// 3-D layout shows every layer of cells as a map seen from above, the top layer first.

#include <QImage>
#include <QWidget>
#include <QRect>
#include <QString>

#include "session/SurveySession.h"

class QPainter;

// Paints the image into `area`.
void PaintResolution(QPainter& painter, const QRect& area, const TResolutionImage& image);

// The colour of a relative resolution (clamped to 0..1).
QColor ResolutionColor(double value);

// Draws it to a PNG (or any raster suffix Qt writes) file; false with a message in *error when
// the image is empty or the file cannot be written.
bool RenderResolution(const TResolutionImage& image, QSize size, const QString& path,
                      QString* error);

// A widget showing a resolution image (a copy), scaled to its size.
class TResolutionView : public QWidget {
  public:
    explicit TResolutionView(QWidget* parent = nullptr);
    void SetImage(const TResolutionImage& image);
    const TResolutionImage& Image() const { return image_; }
    QSize sizeHint() const override { return {480, 300}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TResolutionImage image_;
};
