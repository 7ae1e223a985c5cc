#include "Analysis/ReadoutText.h"

#include <cmath>
#include <cstdio>

#include "Toolkit/GTUnits.h"

namespace readout {

std::string quotient(double numerator, double denominator, const GTUnit& unit, int precision) {
    if (std::isnan(numerator) || std::isnan(denominator)) return MISSING;
    if (denominator == 0.0) return ZERO_DIVISOR;
    return unit.format(numerator / denominator, precision);
}

std::string ratio(double numerator, double denominator, int precision) {
    if (std::isnan(numerator) || std::isnan(denominator)) return MISSING;
    if (denominator == 0.0) return ZERO_DIVISOR;
    return formatSignificant(numerator / denominator, precision);
}

std::string duration(double seconds) {
    // Beyond a few million years no clock text makes sense (and llround would overflow).
    constexpr double LONGEST = 1e14;
    if (!std::isfinite(seconds) || std::fabs(seconds) > LONGEST) return MISSING;
    constexpr long long SECONDS_PER_HOUR = 3600;
    constexpr long long SECONDS_PER_MINUTE = 60;
    const long long total = std::llround(std::fabs(seconds));
    char text[40];
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", seconds < 0 && total != 0 ? "-" : "",
                  total / SECONDS_PER_HOUR, (total % SECONDS_PER_HOUR) / SECONDS_PER_MINUTE,
                  total % SECONDS_PER_MINUTE);
    return text;
}

}  // namespace readout
