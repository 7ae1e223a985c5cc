#include "Analysis/FlightPhaseStats.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double BEST_CLIMB_WINDOW = 20.0;  // [s]
constexpr double FULL_TURN = 360.0;         // [deg]

// The best climb over any BEST_CLIMB_WINDOW seconds of a..b: the windows run from each
// sample to the first one at least that much later, and the whole phase is one of them
// (sparse logs give windows of uneven length).
double bestClimb(const FlightPhaseSamples& s, std::size_t a, std::size_t b) {
    if (s[b].t - s[a].t <= BEST_CLIMB_WINDOW) return (s[b].altitude - s[a].altitude) / std::max(1.0, s[b].t - s[a].t);
    double best = -INFINITY;
    std::size_t k = a;
    for (std::size_t j = a; j <= b; ++j) {
        while (k < b && s[k].t - s[j].t < BEST_CLIMB_WINDOW) ++k;
        if (s[k].t - s[j].t < BEST_CLIMB_WINDOW) break;
        best = std::max(best, (s[k].altitude - s[j].altitude) / (s[k].t - s[j].t));
    }
    return std::max(best, (s[b].altitude - s[a].altitude) / (s[b].t - s[a].t));
}

// Mean position and time of the samples within [from, to] seconds.
void centroid(const FlightPhaseSamples& s, std::size_t a, std::size_t b, double from, double to, double& x, double& y,
              double& t) {
    double sx = 0, sy = 0, st = 0;
    int n = 0;
    for (std::size_t i = a; i <= b; ++i) {
        if (s[i].t < from || s[i].t > to) continue;
        sx += s[i].x;
        sy += s[i].y;
        st += s[i].t;
        ++n;
    }
    x = sx / n;
    y = sy / n;
    t = st / n;
}

// How the circles move: the centre of the first full turn to the centre of the last.
void drift(const FlightPhaseSamples& s, std::size_t a, std::size_t b, FlightPhase& phase) {
    const double duration = s[b].t - s[a].t;
    const double turning = std::fabs(s[b].heading - s[a].heading);
    const double turnTime = turning > 0 ? duration * FULL_TURN / turning : duration;
    const double width = std::min(turnTime, duration / 2);
    double x1, y1, t1, x2, y2, t2;
    centroid(s, a, b, s[a].t, s[a].t + width, x1, y1, t1);
    centroid(s, a, b, s[b].t - width, s[b].t, x2, y2, t2);
    if (!(t2 > t1)) {
        phase.driftBearing = phase.driftSpeed = NAN;
        return;
    }
    const double dx = x2 - x1, dy = y2 - y1;
    phase.driftSpeed = std::hypot(dx, dy) / (t2 - t1);
    double bearing = std::atan2(dx, dy) * 180.0 / M_PI;
    if (bearing < 0) bearing += 360.0;
    phase.driftBearing = bearing;
}

}  // namespace

void measurePhase(const FlightPhaseSamples& s, std::size_t a, std::size_t b, FlightPhase& phase) {
    const double duration = s[b].t - s[a].t;
    phase.startAltitude = s[a].altitude;
    phase.endAltitude = s[b].altitude;
    phase.distance = s[b].path - s[a].path;
    phase.turn = 0;
    phase.averageClimb = phase.bestClimb = phase.driftBearing = phase.driftSpeed = NAN;
    phase.glideRatio = phase.averageSpeed = NAN;
    if (phase.kind == FlightPhaseKind::Circling) {
        phase.turn = s[b].heading >= s[a].heading ? 1 : -1;
        if (duration > 0) phase.averageClimb = (s[b].altitude - s[a].altitude) / duration;
        if (s.hasAltitude()) phase.bestClimb = bestClimb(s, a, b);
        if (duration > 0) drift(s, a, b, phase);
    } else if (phase.kind == FlightPhaseKind::Straight) {
        const double lost = s[a].altitude - s[b].altitude;
        if (lost > 0) phase.glideRatio = phase.distance / lost;
        if (duration > 0) phase.averageSpeed = phase.distance / duration;
    }
}
