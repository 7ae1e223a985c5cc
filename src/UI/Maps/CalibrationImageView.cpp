#include "UI/Maps/CalibrationImageView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CalibrationImageView::CalibrationImageView(QWidget* parent) : QWidget(parent) {
    setObjectName("calibrationImage");
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    for (QPointF& p : points) p = QPointF(-1, -1);
}

void CalibrationImageView::setImage(const QImage& image) {
    picture = image;
    setScale(scale);
}

void CalibrationImageView::setMarks(const QPointF marks[3]) {
    std::copy(marks, marks + 3, points);
    update();
}

void CalibrationImageView::setScale(double s) {
    scale = s;
    resize(std::max(1, static_cast<int>(picture.width() * scale)),
           std::max(1, static_cast<int>(picture.height() * scale)));
    update();
}

void CalibrationImageView::zoomIn() { setScale(std::min(1.0, scale * 2)); }
void CalibrationImageView::zoomOut() { setScale(scale / 2); }
void CalibrationImageView::actualSize() { setScale(1); }

void CalibrationImageView::fitTo(const QSize& visible) {
    if (picture.isNull()) return;
    setScale(std::min(static_cast<double>(visible.width()) / picture.width(),
                      static_cast<double>(visible.height()) / picture.height()));
}

QPointF CalibrationImageView::toImage(const QPointF& pos) const {
    const QPointF p = pos / scale;
    if (p.x() < 0 || p.y() < 0 || p.x() > picture.width() || p.y() > picture.height()) return QPointF(-1, -1);
    return p;
}

QPointF CalibrationImageView::toWidget(const QPointF& imagePos) const { return imagePos * scale; }

void CalibrationImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
    painter.drawImage(rect(), picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        if (points[i].x() < 0) continue;
        const QPointF c = toWidget(points[i]);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(c - QPointF(8, 0), c + QPointF(8, 0));
        painter.drawLine(c - QPointF(0, 8), c + QPointF(0, 8));
        painter.drawText(c + QPointF(5, -5), QString::number(i + 1));
    }
}

void CalibrationImageView::mouseMoveEvent(QMouseEvent* e) { emit pointerMoved(toImage(e->position())); }

void CalibrationImageView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPointF p = toImage(e->position());
    if (p.x() >= 0) emit clicked(p);
}
