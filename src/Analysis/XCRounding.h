// How claims are rounded. The leagues publish distances to 10 m and points to 0.01 but
// say no more; this follows igc-xc-score, the reference optimiser pilots compare with:
// each leg and the closing gap are rounded to 10 m on their own, the rules (shortest
// side, accepted gap) are checked on the rounded legs, and the points are rounded last.
#pragma once

#include <cmath>

namespace xcround {

constexpr double LEG_STEP = 10.0;  // [m]
// The most rounding can add to one leg [m].
constexpr double LEG_SLACK = LEG_STEP / 2;

// Half away from zero, as the leagues round; legs are never negative. (A cast, not
// std::round: this runs for every candidate leg.)
inline double leg(double metres) {
    return static_cast<double>(static_cast<long long>(metres / LEG_STEP + 0.5)) * LEG_STEP;
}
// As std::round(value * 100) / 100, inline: the triangle search rounds every bound.
inline double points(double value) {
    const double x = value * 100.0;
    if (!(std::fabs(x) < 1e15)) return std::round(x) / 100.0;
    const double whole = static_cast<double>(static_cast<long long>(x));  // towards zero
    const double rest = x - whole;                                        // exact
    return (rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole) / 100.0;
}

}  // namespace xcround
