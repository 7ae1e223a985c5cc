// The scanned image of the calibration panel: drawn at a zoom that keeps its proportions,
// with the three control points marked; it tells where the pointer is and where the
// user clicked, in image pixels (column and line from the top-left corner).
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

class CalibrationImageView : public QWidget {
    Q_OBJECT
  public:
    explicit CalibrationImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return picture; }
    // Points not placed have a negative pixel.
    void setMarks(const QPointF marks[3]);

    double zoom() const { return scale; }
    // Doubling never goes beyond the image's pixel size.
    void zoomIn();
    void zoomOut();
    void actualSize();
    void fitTo(const QSize& visible);

    // Widget position to image pixel; (-1, -1) outside the image.
    QPointF toImage(const QPointF& widgetPos) const;
    QPointF toWidget(const QPointF& imagePos) const;

  signals:
    void pointerMoved(const QPointF& imagePos);
    void clicked(const QPointF& imagePos);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    void setScale(double s);

    QImage picture;
    QPointF points[3];
    double scale = 1;
};
