#include "UI/Widgets/GTColorGradientView.h"

#include "Toolkit/Color.h"
#include "Toolkit/GTUnits.h"
#include "Toolkit/GradientEdit.h"
#include "UI/Widgets/GTScaleView.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int MARGIN = 10;         // left and right of the picture
constexpr int TOP = 2;             // above the picture
constexpr int MARKER = 12;         // height of the markers' band under the picture
constexpr int RULER = 30;          // height of the ruler
constexpr int MAX_PICTURE = 4096;  // widest picture built, whatever the widget's size

QColor toQColor(const GTColor& c) {
    return QColor::fromRgbF(static_cast<float>(c.getRed()), static_cast<float>(c.getGreen()),
                            static_cast<float>(c.getBlue()), static_cast<float>(c.getAlpha()));
}
}  // namespace

GTColorGradientView::GTColorGradientView(QWidget* parent) : QWidget(parent), ruler(new GTScaleView(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 70);
    ruler->setOffset(MARGIN);
    chooseColor = [this](QColor& colour) {
        const QColor chosen = QColorDialog::getColor(colour, this, tr("Key colour"), QColorDialog::ShowAlphaChannel);
        if (!chosen.isValid()) return false;
        colour = chosen;
        return true;
    };
}

int GTColorGradientView::pictureWidth() const { return std::min(std::max(width() - 2 * MARGIN, 1), MAX_PICTURE); }

int GTColorGradientView::pictureHeight() const { return std::max(height() - TOP - MARKER - RULER, 1); }

void GTColorGradientView::setGradient(GTColorGradient* g) {
    edited = g;
    selected = -1;
    updateScaleTitle();
    rebuildImage();
}

void GTColorGradientView::setRange(float lo, float hi) {
    minPos = lo;
    maxPos = hi;
    ruler->setRange(lo, hi);
    rebuildImage();
}

void GTColorGradientView::setUnit(const GTUnit* u) {
    unit = u;
    ruler->setUnit(u);
    updateScaleTitle();
    update();
}

void GTColorGradientView::selectIndex(int i) {
    if (i == selected) return;
    selected = i;
    updateScaleTitle();
    update();
}

void GTColorGradientView::updateScaleTitle() {
    if (edited && selected >= 0 && selected < edited->getNumColors() && unit)
        ruler->setTitle(QString::asprintf("%f %s", unit->to(edited->getPosition(selected)), unit->getAbbrev().c_str()));
    else
        ruler->setTitle(QString());
}

void GTColorGradientView::rebuildImage() {
    const int w = pictureWidth(), h = pictureHeight();
    image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (edited) {
        // One lookup per column; the other rows are copies of the first.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(0));
        float v = minPos;
        const float step = (maxPos - minPos) / static_cast<float>(w);
        for (int i = 0; i < w; ++i, v += step) {
            const GTColor c = edited->getColor(v);
            const float a = c.getAlpha();
            row[i] = qRgba(static_cast<int>(c.getRed() * 255 * a), static_cast<int>(c.getGreen() * 255 * a),
                           static_cast<int>(c.getBlue() * 255 * a), static_cast<int>(a * 255));
        }
        for (int y = 1; y < h; ++y) std::copy(row, row + w, reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    update();
}

double GTColorGradientView::columnOf(float value) const {
    if (maxPos == minPos) return MARGIN;
    return MARGIN + (value - minPos) / (maxPos - minPos) * pictureWidth();
}

QPoint GTColorGradientView::markerPosition(int i) const {
    if (!edited || i < 0 || i >= edited->getNumColors() || maxPos == minPos) return {};
    const double p = (edited->getPosition(i) - minPos) / (maxPos - minPos);
    if (p < 0 || p > 1) return {};
    return QPoint(static_cast<int>(std::lround(MARGIN + p * pictureWidth())), TOP + pictureHeight());
}

int GTColorGradientView::keyAt(const QPoint& pos) const {
    int hit = -1;
    // Where markers overlap, the last key hit stays selected.
    for (int i = 0; edited && i < edited->getNumColors(); ++i) {
        const QPoint apex = markerPosition(i);
        if (apex.isNull()) continue;
        if (std::abs(pos.x() - apex.x()) <= MARKER / 2 && pos.y() >= apex.y() - 2 && pos.y() <= apex.y() + MARKER)
            hit = i;
    }
    return hit;
}

void GTColorGradientView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(MARGIN, TOP, image);
    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(QRectF(MARGIN - 0.5, TOP - 0.5, pictureWidth() + 1, pictureHeight() + 1));
    for (int i = 0; edited && i < edited->getNumColors(); ++i) {
        const QPoint apex = markerPosition(i);
        if (apex.isNull()) continue;
        QPainterPath marker;
        marker.moveTo(apex.x(), apex.y());
        marker.lineTo(apex.x() - 5, apex.y() + 10);
        marker.lineTo(apex.x() + 5, apex.y() + 10);
        marker.closeSubpath();
        p.setPen(QPen(Qt::black, i == selected ? 2 : 1));
        p.setBrush(toQColor(edited->getKeyColor(i)));
        p.drawPath(marker);
        if (i == selected) {
            // The selection marker points into the picture from above.
            QPainterPath sel;
            sel.moveTo(apex.x() - 3, TOP - 2);
            sel.lineTo(apex.x() + 3, TOP - 2);
            sel.lineTo(apex.x(), TOP + 4);
            sel.closeSubpath();
            p.setBrush(Qt::white);
            p.drawPath(sel);
        }
    }
}

void GTColorGradientView::resizeEvent(QResizeEvent*) {
    ruler->setGeometry(0, height() - RULER, width(), RULER);
    rebuildImage();
}

void GTColorGradientView::mousePressEvent(QMouseEvent* e) {
    if (!edited) return;
    lastDragX = e->position().toPoint().x();
    selectIndex(keyAt(e->position().toPoint()));
}

void GTColorGradientView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!edited) return;
    const QPoint pos = e->position().toPoint();
    const int key = keyAt(pos);
    if (key >= 0) {
        selectIndex(key);
        QColor colour = toQColor(edited->getKeyColor(key));
        if (chooseColor && chooseColor(colour)) {
            edited->setColor(key, GTColor(static_cast<float>(colour.redF()), static_cast<float>(colour.greenF()),
                                          static_cast<float>(colour.blueF()), static_cast<float>(colour.alphaF())));
            changedByUser();
        }
        return;
    }
    const float v = GradientEdit::valueAtColumn(pos.x() - MARGIN, pictureWidth(), minPos, maxPos);
    if (v < std::min(minPos, maxPos) || v > std::max(minPos, maxPos)) return;
    const int added = edited->addColor(edited->getColor(v), v);
    selected = -1;
    selectIndex(added);
    changedByUser();
}

void GTColorGradientView::mouseMoveEvent(QMouseEvent* e) {
    if (!edited || !(e->buttons() & Qt::LeftButton) || selected < 0 || selected >= edited->getNumColors()) return;
    const int x = e->position().toPoint().x();
    const float moved = static_cast<float>(x - lastDragX) * (maxPos - minPos) / static_cast<float>(pictureWidth());
    lastDragX = x;
    edited->setPosition(selected, GradientEdit::clampKeyPosition(
                                      *edited, selected, edited->getPosition(selected) + moved, minPos, maxPos));
    updateScaleTitle();
    changedByUser();
}

void GTColorGradientView::keyPressEvent(QKeyEvent* e) {
    const bool del = e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace;
    if (!del || !edited || selected < 0 || selected >= edited->getNumColors()) {
        QWidget::keyPressEvent(e);
        return;
    }
    edited->removeAtIndex(selected);
    selected = -1;
    updateScaleTitle();
    changedByUser();
}

void GTColorGradientView::changedByUser() {
    rebuildImage();
    emit gradientEdited();
}
