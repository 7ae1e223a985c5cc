#include "Tracks/AltitudeSource.h"

#include <cmath>

namespace {

// The standard atmosphere below the tropopause: sea-level temperature [K] over the lapse
// rate [K/m], and the exponent R L / g of its pressure law.
constexpr double TEMPERATURE_OVER_LAPSE = 288.15 / 0.0065;
constexpr double PRESSURE_EXPONENT = 0.190263;

}  // namespace

float qnhCorrectedAltitude(float pressureAltitude, float qnh) {
    if (!(qnh >= LOWEST_QNH && qnh <= HIGHEST_QNH) || qnh == STANDARD_QNH) return pressureAltitude;
    // The barometer's pressure gives the same value of (1 - h / TEMPERATURE_OVER_LAPSE) * p0^n
    // for the standard p0 and height hp as for the day's qnh and the true height h.
    const double ratio = std::pow(static_cast<double>(STANDARD_QNH) / qnh, PRESSURE_EXPONENT);
    const double standardTerm = 1.0 - pressureAltitude / TEMPERATURE_OVER_LAPSE;
    return static_cast<float>(TEMPERATURE_OVER_LAPSE * (1.0 - ratio * standardTerm));
}

AltitudeChoice& AltitudeChoice::current() {
    static AltitudeChoice choice;
    return choice;
}
