/*
 * Draws a line plot of caller-owned float arrays inside a plotting rectangle bb, which rebuild
 * derives from the widget size and the fixed margins. locationOfSample maps data to pixels
 * linearly, and getValuesForPoint inverts that mapping. sampleAt uses the inverse to pick a
 * sample. The polyline cache curve is rebuilt lazily in paintEvent whenever setData or rebuild
 * clears curveValid. Pointer moves only emit signals: hoverIndex changes only when the owner calls
 * setHover back.
 */
#include "UI/Widgets/GTGraphView.h"

#include "Analysis/GraphSeries.h"
#include "SVClasses/Log.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

constexpr double LABEL_FONT_SIZE = 8;     // [pt]
constexpr double MESSAGE_FONT_SIZE = 14;  // [pt]
constexpr double LABEL_GAP = 2;           // [px] between an axis line and its labels
constexpr double INDEX_MARK_SIZE = 8;     // [px]
constexpr double HOVER_PADDING = 4;       // [px]
const QColor GRID_COLOR(200, 200, 200);   // light enough that the curve stays in front
const QColor HOVER_BACKGROUND(255, 255, 255, 220);

// Crisp lines: a line of odd width sits on the middle of a pixel.
double snap(double v) { return std::floor(v) + 0.5; }

// Works on a copy, so the widget's own font is left unchanged.
QFont sizedFont(const QFont& base, double points) {
    QFont f(base);
    f.setPointSizeF(points);
    return f;
}

}  // namespace

// WA_OpaquePaintEvent fits paintEvent, which fills the exposed area before drawing anything. Mouse
// tracking lets mouseMoveEvent fire without a pressed button. rebuild sets bb for the initial
// size.
GTGraphView::GTGraphView(QWidget* parent) : QWidget(parent) {
    setObjectName("graphView");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    rebuild();
}

// min must differ from max, because locationOfSample and the axis mapping divide by max - min.
void GTGraphView::setXRange(double min, double max) {
    minX = min;
    maxX = max;
    rebuild();
}

void GTGraphView::setYRange(double min, double max) {
    minY = min;
    maxY = max;
    rebuild();
}

// Only the pointers are kept. The hover is dropped because its index may not exist in the new
// data, and the curve is only marked stale here.
void GTGraphView::setData(const float* x, const float* y, std::size_t count) {
    dataX = x;
    dataY = y;
    dataNum = count;
    hoverIndex = -1;
    curveValid = false;
    update();
}

// Turning data off clears the hover but keeps the selection index.
void GTGraphView::setDataAvailable(bool available) {
    initialized = available;
    if (!available) hoverIndex = -1;
    update();
}

void GTGraphView::setDisplayGrid(bool forX, bool forY) {
    gridX = forX;
    gridY = forY;
    update();
}

void GTGraphView::setLabels(const QString& forX, const QString& forY) {
    xLabel = forX;
    yLabel = forY;
    update();
}

void GTGraphView::setDataTypes(GraphScaleType forX, GraphScaleType forY) {
    xScaleType = forX;
    yScaleType = forY;
    update();
}

void GTGraphView::setGraphColor(const QColor& c) {
    graphColor = c;
    update();
}

void GTGraphView::setIndexColor(const QColor& c) {
    indexColor = c;
    update();
}

// An unchanged index skips the repaint.
void GTGraphView::setSelectedPoint(int index) {
    if (index == selectedIndex) return;
    selectedIndex = index;
    update();
}

// drawHover shows nothing when text is empty or the index lies outside the data.
void GTGraphView::setHover(int index, const QString& text) {
    hoverIndex = index;
    hoverText = text;
    update();
}

// The top is height - PLOT_BOTTOM - (height - MARGIN_HEIGHT), which is always 10. For a 400x300
// widget, bb is (45, 10, 345, 260) with its bottom at 270, leaving 30 px below, 10 above and 10 on
// the right.
void GTGraphView::rebuild() {
    bb = QRectF(PLOT_LEFT, height() - PLOT_BOTTOM - (height() - MARGIN_HEIGHT), width() - MARGIN_WIDTH,
                height() - MARGIN_HEIGHT);
    // Data units per pixel; a plot with no room falls back to 1. Example: X 0..100 over 345 px
    // gives about 0.29.
    scaleX = bb.width() > 0 ? (maxX - minX) / bb.width() : 1;
    scaleY = bb.height() > 0 ? (maxY - minY) / bb.height() : 1;
    curveValid = false;
    update();
}

void GTGraphView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    rebuild();
}

QPointF GTGraphView::locationOfSample(int index) const {
    // y grows upward, so maxY lands on bb.top(). Example: with bb (45, 10, 345, 260) and X from 0
    // to 100, x = 50 maps to 45 + 0.5 * 345 = 217.5.
    if (!initialized || index < 0 || static_cast<std::size_t>(index) >= dataNum) return QPointF(0, 0);
    const double x = bb.left() + (dataX[index] - minX) / (maxX - minX) * bb.width();
    const double y = bb.bottom() - (dataY[index] - minY) / (maxY - minY) * bb.height();
    return QPointF(x, y);
}

void GTGraphView::getValuesForPoint(const QPointF& p, double& x, double& y) const {
    // Inverse of locationOfSample; points outside bb give values outside the ranges.
    x = minX + (p.x() - bb.left()) * (maxX - minX) / bb.width();
    y = minY + (bb.bottom() - p.y()) * (maxY - minY) / bb.height();
}

// Only the x value reaches GraphSeries::indexAt, so the pick ignores the pointer's height.
int GTGraphView::sampleAt(const QPointF& p) const {
    if (!initialized || dataNum == 0) return -1;
    double x = 0, y = 0;
    getValuesForPoint(p, x, y);
    return static_cast<int>(GraphSeries::indexAt(dataX, dataNum, x));
}

// The pick happens on release, and the signal fires only for an index of 0 or more.
void GTGraphView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const int index = sampleAt(e->position());
        if (index >= 0) emit clickPerformedAtIndex(index);
    }
    QWidget::mouseReleaseEvent(e);
}

void GTGraphView::mouseMoveEvent(QMouseEvent* e) {
    const int index = sampleAt(e->position());
    // hoverIndex is left for setHover to change. Until the owner answers, each move over a sample
    // other than hoverIndex emits again.
    if (index != hoverIndex) emit sampleHovered(index);
    QWidget::mouseMoveEvent(e);
}

// Leaving always reports -1, even when nothing was hovered.
void GTGraphView::leaveEvent(QEvent* e) {
    emit sampleHovered(-1);
    QWidget::leaveEvent(e);
}

// curveValid is set first, so an early return still counts as built. Without data the curve stays
// empty until setData or rebuild clears the flag.
void GTGraphView::buildCurve() {
    curve.clear();
    curveValid = true;
    if (!initialized || !dataX || !dataY) return;
    // Many samples share a pixel column: each column keeps its first and last point and
    // its lowest and highest one, which draws the same picture.
    QPolygonF stretch;
    long column = 0;
    int inColumn = 0;
    QPointF first, last;
    double low = 0, high = 0;
    // Example: four samples in one column with y 50, 20, 80, 40 emit first (50), then low 20 and
    // high 80 at the first point's x, then last (40). One sample emits only itself; two emit first
    // and last.
    const auto flush = [&] {
        if (inColumn == 0) return;
        stretch << first;
        if (inColumn > 2) stretch << QPointF(first.x(), low) << QPointF(first.x(), high);
        if (inColumn > 1) stretch << last;
        inColumn = 0;
    };
    // A NaN sample closes the current polyline, leaving a gap. An empty stretch, as between
    // consecutive NaNs, adds nothing.
    const auto endStretch = [&] {
        flush();
        if (!stretch.isEmpty()) curve.push_back(stretch);
        stretch = QPolygonF();
    };
    for (std::size_t i = 0; i < dataNum; ++i) {
        if (std::isnan(dataY[i]) || std::isnan(dataX[i])) {
            endStretch();
            continue;
        }
        const QPointF p = locationOfSample(static_cast<int>(i));
        // Columns are the floors of pixel x. A new column flushes the previous column's points
        // before this one starts.
        const long c = static_cast<long>(std::floor(p.x()));
        if (inColumn > 0 && c != column) flush();
        if (inColumn == 0) {
            column = c;
            first = p;
            low = high = p.y();
        }
        low = std::min(low, p.y());
        high = std::max(high, p.y());
        last = p;
        ++inColumn;
    }
    // Flushes the column and stretch still open after the last sample.
    endStretch();
}

void GTGraphView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Without data the whole widget gets the message, not just the exposed area.
    if (!initialized || dataNum == 0) {
        p.fillRect(rect(), palette().window());
        p.setPen(Qt::black);
        p.setFont(sizedFont(font(), MESSAGE_FONT_SIZE));
        p.drawText(rect(), Qt::AlignCenter, tr("Not available"));
        return;
    }
    p.fillRect(e->rect(), Qt::white);
    // Axes and grid go first, so they lie behind the curve.
    drawAxis(p, true, e->rect());
    drawAxis(p, false, e->rect());

    if (!curveValid) buildCurve();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(graphColor, 1.0));
    p.setBrush(Qt::NoBrush);
    // Clipping one pixel beyond bb lets a curve running along bb's edge keep its full antialiased
    // width.
    p.setClipRect(bb.adjusted(-1, -1, 1, 1));
    for (const QPolygonF& stretch : curve)
        if (stretch.boundingRect().intersects(QRectF(e->rect()))) p.drawPolyline(stretch);
    p.setClipping(false);
    // The mark goes on top of the curve, outlined, so that it shows on a curve of its colour.
    if (selectedIndex >= 0 && static_cast<std::size_t>(selectedIndex) < dataNum) {
        QPointF at = locationOfSample(selectedIndex);
        // A sample without a value is marked on the bottom of the plot.
        if (std::isnan(dataY[selectedIndex])) at.setY(bb.bottom());
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(indexColor);
        p.drawEllipse(at, INDEX_MARK_SIZE / 2, INDEX_MARK_SIZE / 2);
    }

    // Drawn last, so the hover line and box cover the curve and the mark.
    drawHover(p);
}

void GTGraphView::drawAxis(QPainter& p, bool xAxis, const QRectF& exposed) const {
    const double min = xAxis ? minX : minY;
    const double max = xAxis ? maxX : maxY;
    const double length = xAxis ? bb.width() : bb.height();
    // An empty or inverted range, or a plot with no room, draws nothing for this axis.
    if (!(max > min) || length <= 0) return;
    // The time offset is passed only for the x axis; the y axis always gets 0.
    const GraphAxis axis(xAxis ? xScaleType : yScaleType, min, max, length, xAxis ? gridX : gridY,
                         xAxis ? GraphAxis::X_LABEL_SPACING : GraphAxis::Y_LABEL_SPACING, xAxis ? tOffset : 0.0);
    // Each value from getUnmatched is logged as a warning, and snprintf truncates the message to
    // 96 bytes.
    for (double v : axis.getUnmatched()) {
        char message[96];
        std::snprintf(message, sizeof message, "GTGraphView : divType is NULL (pos = %f) !", v);
        warning(message);
    }
    // The axes stand on the plot's bottom and left edges, where their labels stay clear of
    // the curve; a range across zero gets a zero line through the plot instead.
    const double line = xAxis ? snap(bb.bottom()) : snap(bb.left());
    // Example: Y from 0 to 100 with bb bottom 270 and height 260 maps v = 25 to 270 - 0.25 * 260 =
    // 205.
    const auto along = [&](double v) {
        const double f = (v - min) / (max - min);
        return xAxis ? bb.left() + f * bb.width() : bb.bottom() - f * bb.height();
    };
    // Antialiasing is off so that snapped lines stay one pixel wide.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(sizedFont(font(), LABEL_FONT_SIZE));
    const QFontMetricsF fm(p.font());
    for (const AxisMark& m : axis.getMarks()) {
        const double at = snap(along(m.value));
        // Only x marks are culled by the exposed area. Two label spacings of slack keep a label
        // centred just outside it. y marks are always drawn.
        if (xAxis && (at < exposed.left() - 2 * GraphAxis::X_LABEL_SPACING ||
                      at > exposed.right() + 2 * GraphAxis::X_LABEL_SPACING))
            continue;
        const DivInfo& d = axis.level(m.level);
        // A mark draws a grid line or a tick, never both, with the grid taking precedence. Its
        // label is drawn either way.
        if (m.grid) {
            p.setPen(QPen(GRID_COLOR, d.width));
            if (xAxis)
                p.drawLine(QPointF(at, bb.top()), QPointF(at, bb.bottom()));
            else
                p.drawLine(QPointF(bb.left(), at), QPointF(bb.right(), at));
        } else if (m.tick) {
            p.setPen(QPen(Qt::black, d.width));
            if (xAxis)
                p.drawLine(QPointF(at, line), QPointF(at, line - d.tickSize));
            else
                p.drawLine(QPointF(line, at), QPointF(line + d.tickSize, at));
        }
        if (!m.label.empty()) {
            p.setPen(Qt::black);
            const QString label = QString::fromStdString(m.label);
            const double w = fm.horizontalAdvance(label);
            // x labels are centred under their mark below the axis. y labels end LABEL_GAP left of
            // the axis, centred vertically on the mark.
            if (xAxis)
                p.drawText(QPointF(at - w / 2, line + LABEL_GAP + fm.ascent()), label);
            else
                p.drawText(QPointF(line - LABEL_GAP - w, at + (fm.ascent() - fm.descent()) / 2), label);
        }
    }
    p.setPen(QPen(Qt::black, 1));
    // The crossing line is drawn only when the crossing lies strictly inside the range.
    if (min < axis.getCrossing() && axis.getCrossing() < max) {
        const double zero = snap(along(axis.getCrossing()));
        if (xAxis)
            p.drawLine(QPointF(zero, bb.top()), QPointF(zero, bb.bottom()));
        else
            p.drawLine(QPointF(bb.left(), zero), QPointF(bb.right(), zero));
    }
    if (xAxis) {
        p.drawLine(QPointF(bb.left(), line), QPointF(bb.right(), line));
        const double w = fm.horizontalAdvance(xLabel);
        // The x title sits at the widget's bottom, with its descent kept one pixel above the edge.
        p.drawText(QPointF(bb.center().x() - w / 2, height() - fm.descent() - 1), xLabel);
    } else {
        p.drawLine(QPointF(line, bb.top()), QPointF(line, bb.bottom()));
        p.save();
        // After the -90 degree turn the text runs upward. Starting half its width below bb's
        // centre centres it vertically, with its baseline one ascent from the left edge.
        p.translate(fm.ascent() + 1, bb.center().y() + fm.horizontalAdvance(yLabel) / 2);
        p.rotate(-90);
        p.drawText(QPointF(0, 0), yLabel);
        p.restore();
    }
}

void GTGraphView::drawHover(QPainter& p) const {
    if (hoverIndex < 0 || static_cast<std::size_t>(hoverIndex) >= dataNum || hoverText.isEmpty()) return;
    const double x = snap(locationOfSample(hoverIndex).x());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    p.drawLine(QPointF(x, bb.top()), QPointF(x, bb.bottom()));
    p.setFont(sizedFont(font(), LABEL_FONT_SIZE));
    const QFontMetricsF fm(p.font());
    // The 1000x1000 rectangle only bounds the measurement, so multi-line text gets its natural
    // size.
    QRectF box = fm.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, hoverText);
    box.adjust(-HOVER_PADDING, -HOVER_PADDING, HOVER_PADDING, HOVER_PADDING);
    // Beside the line, on the side where it fits.
    double left = x + HOVER_PADDING;
    // Flips to the left of the line when the box would pass bb.right(); the next line then keeps
    // it from leaving the widget on the left.
    if (left + box.width() > bb.right()) left = x - HOVER_PADDING - box.width();
    box.moveTopLeft(QPointF(std::max(0.0, left), bb.top() + HOVER_PADDING));
    p.setPen(Qt::NoPen);
    p.setBrush(HOVER_BACKGROUND);
    p.drawRect(box);
    p.setPen(Qt::black);
    p.drawText(box.adjusted(HOVER_PADDING, HOVER_PADDING, -HOVER_PADDING, -HOVER_PADDING), Qt::AlignLeft | Qt::AlignTop,
               hoverText);
}
