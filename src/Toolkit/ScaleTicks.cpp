#include "Toolkit/ScaleTicks.h"

#include <cmath>
#include <cstdio>

ScaleTicks ScaleTicks::compute(double b, double a, double c) {
    ScaleTicks result;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || a <= b || c <= 0) return result;
    const double e = std::pow(10.0, std::round(std::log10((a - b) / (c / 50.0))));
    if (!std::isfinite(e) || e <= 0 || (a - b) / e > static_cast<double>(MAX_TICKS)) return result;
    result.step = e;
    double f = std::fmod(b, e) == 0 ? b : e * std::floor(b / e) + e;
    for (; f <= a; f += e) {
        char text[64];
        std::snprintf(text, sizeof text, e > 1 ? "%0.f" : "%0.1f", f);
        // "-0" is written "0".
        std::string label = text;
        if (label == "-0" || label == "-0.0") label.erase(0, 1);
        result.ticks.push_back({f, c * (f - b) / (a - b), label});
    }
    return result;
}

void ScaleTicks::dropCrowdedLabels(const std::function<double(const std::string&)>& widthOf, double gap) {
    bool anyKept = false;
    double lastEnd = 0;
    for (ScaleTick& tick : ticks) {
        const double width = widthOf(tick.label);
        const double start = tick.x - width / 2;
        if (anyKept && start < lastEnd + gap) {
            tick.label.clear();
            continue;
        }
        anyKept = true;
        lastEnd = start + width;
    }
}
