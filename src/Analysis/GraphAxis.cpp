#include "Analysis/GraphAxis.h"

#include <cmath>
#include <cstdio>

#include "Toolkit/ClockText.h"
#include "Toolkit/TimeConstants.h"

namespace {

constexpr double HOUR = SECONDS_PER_HOUR;                 // [s]
constexpr double QUARTER_HOUR = 15 * SECONDS_PER_MINUTE;  // [s]
constexpr double FIVE_MINUTES = 5 * SECONDS_PER_MINUTE;   // [s]
constexpr float LEVEL_WIDTHS[GraphAxis::LEVELS] = {1.0f, 1.0f, 0.5f};
constexpr float TICK_SIZES[GraphAxis::LEVELS] = {10.0f, 7.0f, 5.0f};  // [pt]

}  // namespace

void GraphAxis::divisionSizes(GraphScaleType type, double min, double max, double sizes[LEVELS]) {
    if (type == GraphTimeScale) {
        sizes[0] = HOUR;
        sizes[1] = QUARTER_HOUR;
        sizes[2] = FIVE_MINUTES;
        return;
    }
    const double p = std::round(std::log10(max - min));
    sizes[0] = std::pow(10.0, p);
    sizes[1] = sizes[0] / 2.0;
    sizes[2] = sizes[0] / 10.0;
}

int GraphAxis::levelOf(double v, const double sizes[LEVELS]) {
    for (int i = 0; i < LEVELS; ++i) {
        const double q = v / sizes[i];
        if (std::fabs(q - std::round(q)) < LEVEL_TOLERANCE) return i;
    }
    return -1;
}

std::string GraphAxis::labelText(GraphScaleType type, double v, double levelSize, double tOffset) {
    if (type == GraphTimeScale) return hoursMinutesText(std::llround(tOffset + v));
    char text[64];
    // + 0.0 turns -0 into 0, so that no "-0" appears.
    std::snprintf(text, sizeof text, levelSize > 1.0 ? "%0.f" : "%0.1f", v + 0.0);
    return text;
}

double GraphAxis::crossing(double min, double max) {
    if (min < 0.0 && 0.0 < max) return 0.0;
    return min >= 0.0 ? min : max;
}

GraphAxis::GraphAxis(GraphScaleType type, double min, double max, double plotLength, bool grid, double labelSpacing,
                     double tOffset)
    : cross(crossing(min, max)) {
    double sizes[LEVELS];
    divisionSizes(type, min, max, sizes);
    const double scale = (max - min) / plotLength;  // data units per point
    int finest = -1;                                // the smallest level that draws anything
    for (int i = 0; i < LEVELS; ++i) {
        DivInfo& d = levels[i];
        d.size = sizes[i];
        d.width = LEVEL_WIDTHS[i];
        d.tickSize = TICK_SIZES[i];
        d.drawLabel = true;
        d.drawGrid = grid;
        d.drawTick = !grid;
        const double spacing = sizes[i] / scale;  // [pt]
        if (!(spacing >= MIN_MARK_SPACING)) d.drawGrid = d.drawTick = false;
        if (!(spacing >= labelSpacing)) d.drawLabel = false;
        if (d.drawGrid || d.drawTick || d.drawLabel) finest = i;
    }
    if (finest < 0 || !std::isfinite(min) || !std::isfinite(max)) return;
    // Whole multiples of the finest drawn spacing: no drift from repeated additions, and
    // at most one mark per MIN_MARK_SPACING points of plot.
    const double step = sizes[finest];
    const double first = std::ceil(min / step);
    const double count = std::floor(max / step) - first + 1;
    // Bounded by the plot's length; a range far from zero (huge values in a file) could
    // otherwise lose the step in the rounding of k.
    if (!(count >= 1.0) || count > plotLength / MIN_MARK_SPACING + 2.0) return;
    for (long long i = 0; i < static_cast<long long>(count); ++i) {
        const double v = (first + static_cast<double>(i)) * step;
        const int l = levelOf(v, sizes);
        if (l < 0) {
            unmatched.push_back(v);
            continue;
        }
        const DivInfo& d = levels[l];
        AxisMark m;
        m.value = v;
        m.level = l;
        if (v != cross) {
            m.grid = d.drawGrid;
            m.tick = !d.drawGrid && d.drawTick;
        }
        if (d.drawLabel) m.label = labelText(type, v, d.size, tOffset);
        if (m.grid || m.tick || !m.label.empty()) marks.push_back(m);
    }
}
