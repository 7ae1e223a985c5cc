/*
 * Paints a fixed-height ruler: a top line inset by offset on both sides, ticks and labels from
 * ScaleTicks over the range converted to display units, and the caption centred below. Setters
 * only store values and request a repaint; all computing happens in paintEvent.
 */
#include "UI/Widgets/GTScaleView.h"

#include "Toolkit/GTUnits.h"
#include "Toolkit/ScaleTicks.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int HEIGHT = 30;
}  // namespace

GTScaleView::GTScaleView(QWidget* parent) : QWidget(parent) { setFixedHeight(HEIGHT); }

void GTScaleView::setRange(float lo, float hi) {
    min = lo;
    max = hi;
    update();
}

void GTScaleView::setUnit(const GTUnit* u) {
    unit = u;
    update();
}

void GTScaleView::setTitle(const QString& t) {
    title = t;
    update();
}

QString GTScaleView::caption() const {
    // A non-empty title wins; otherwise the unit's name, or nothing without a unit.
    if (!title.isEmpty()) return title;
    return unit ? QString::fromStdString(unit->getName()) : QString();
}

void GTScaleView::paintEvent(QPaintEvent*) {
    // An empty range draws nothing, not even the line.
    if (max == min) return;
    QPainter p(this);
    p.setPen(Qt::black);
    const double w = width();
    p.drawLine(QPointF(offset, 0.5), QPointF(w - offset, 0.5));
    // Both ends go through the unit before the ticks are computed, so labels show converted
    // values; without a unit the base values are used.
    const double a = unit ? unit->to(max) : max;
    const double b = unit ? unit->to(min) : min;
    const double c = w - 2.0 * offset;
    QFont font = p.font();
    font.setPointSize(8);
    p.setFont(font);
    const QFontMetrics metrics(font);
    ScaleTicks scale = ScaleTicks::compute(b, a, c);
    // Labels are measured with the same 8-pt metrics used to draw them, so crowding is judged on
    // real text widths.
    scale.dropCrowdedLabels(
        [&metrics](const std::string& label) { return metrics.horizontalAdvance(QString::fromStdString(label)); }, 4);
    for (const ScaleTick& tick : scale.ticks) {
        const double x = offset + tick.x;
        p.drawLine(QPointF(x, 0), QPointF(x, 5));
        const QString label = QString::fromStdString(tick.label);
        // Each label is centred under its 5-px tick.
        p.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2.0, 6 + metrics.ascent()), label);
    }
    const QString text = caption();
    if (!text.isEmpty())
        p.drawText(QPointF(c / 2 - metrics.horizontalAdvance(text) / 2.0 + offset, 7 + 2 * metrics.ascent()), text);
}
