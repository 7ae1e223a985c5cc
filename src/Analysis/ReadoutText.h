// Texts the analysis panels write for values that are missing or cannot be computed,
// and the helpers that choose them.
#pragma once

#include <string>

class GTUnit;

namespace readout {

// A value that is not known (the number formatting's own text for NaN).
constexpr const char* MISSING = "--";
// A fix value of the track page without data (no altitude, no next fix).
constexpr const char* NO_FIX_VALUE = "---";
// A rate over no time or a ratio over no height: neither infinity nor NaN is a reading.
constexpr const char* ZERO_DIVISOR = "-";

// numerator / denominator in the unit with `precision` significant digits; MISSING when
// either is NaN, ZERO_DIVISOR when the denominator is 0.
std::string quotient(double numerator, double denominator, const GTUnit& unit, int precision);
// The same for a plain number (no unit): "%.*g".
std::string ratio(double numerator, double denominator, int precision);
// Whole seconds as "h:mm:ss" ("-0:00:05" below zero); MISSING for NaN or infinity.
std::string duration(double seconds);

}  // namespace readout
