#include "Analysis/ReadoutText.h"

#include <cmath>
#include <cstdio>

#include "Toolkit/ClockText.h"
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
    const std::string text = durationText(seconds);
    return text.empty() ? MISSING : text;
}

}  // namespace readout
