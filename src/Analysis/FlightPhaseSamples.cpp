#include "Analysis/FlightPhaseSamples.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double EARTH_RADIUS = 6371008.8;  // [m]
constexpr double DEG = M_PI / 180.0;
// Moves shorter than this say nothing of the direction (GPS noise at a standstill) [m].
constexpr double MIN_MOVE_FOR_BEARING = 2.0;
// The bearing and speed at a sample are those of the move over at least this many
// seconds: over one second, a few metres of GPS noise turn a paraglider's 10 m step any
// way and make a pilot standing still walk; over five seconds a thermal turn (20 to 40 s
// a circle) still shows as 45 to 90 degrees.
constexpr double BEARING_BASELINE = 5.0;  // [s]

double wrap180(double a) {
    while (a > 180.0) a -= 360.0;
    while (a <= -180.0) a += 360.0;
    return a;
}

bool usable(const PhaseFix& f) {
    return std::isfinite(f.latitude) && std::isfinite(f.longitude) && std::fabs(f.latitude) <= 90.0 &&
           std::fabs(f.longitude) <= 180.0;
}

}  // namespace

FlightPhaseSamples::FlightPhaseSamples(const std::vector<PhaseFix>& fixes) {
    s.reserve(fixes.size());
    const PhaseFix* previous = nullptr;
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const PhaseFix& f = fixes[i];
        if (!usable(f) || (previous && f.time <= previous->time)) continue;
        PhaseSample p;
        p.fix = i;
        if (previous) {
            const PhaseSample& b = s.back();
            const double dLon = wrap180(f.longitude - previous->longitude);
            const double midLat = 0.5 * (f.latitude + previous->latitude) * DEG;
            const double dx = EARTH_RADIUS * std::cos(midLat) * dLon * DEG;
            const double dy = EARTH_RADIUS * (f.latitude - previous->latitude) * DEG;
            const double move = std::hypot(dx, dy);
            p.t = b.t + static_cast<double>(f.time - previous->time);
            p.x = b.x + dx;
            p.y = b.y + dy;
            p.path = b.path + move;
        }
        s.push_back(p);
        previous = &f;
    }
    unwrapHeadings();
    if (s.size() > 1) {
        std::vector<double> gaps;
        gaps.reserve(s.size() - 1);
        for (std::size_t i = 1; i < s.size(); ++i) gaps.push_back(s[i].t - s[i - 1].t);
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        step = gaps[gaps.size() / 2];
    }
    fillAltitudes(fixes);
}

void FlightPhaseSamples::unwrapHeadings() {
    // The move over a baseline centred on each sample (so that turns are not seen late);
    // consecutive baselines overlap, so their bearings differ by little and unwrap safely.
    double bearing = 0, heading = 0;
    bool known = false;
    std::size_t from = 0, to = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        while (from < i && s[i].t - s[from].t > BEARING_BASELINE / 2) ++from;
        if (to < i) to = i;
        while (to + 1 < s.size() && s[to + 1].t - s[i].t <= BEARING_BASELINE / 2) ++to;
        // At least one step, however sparse the log.
        std::size_t a = from, b = to;
        if (a == b) {
            if (b + 1 < s.size())
                ++b;
            else if (a > 0)
                --a;
        }
        const double dx = s[b].x - s[a].x, dy = s[b].y - s[a].y;
        if (b > a) s[i].speed = std::hypot(dx, dy) / (s[b].t - s[a].t);
        if (b > a && std::hypot(dx, dy) >= MIN_MOVE_FOR_BEARING) {
            const double now = std::atan2(dx, dy) / DEG;
            if (known) heading += wrap180(now - bearing);
            bearing = now;
            known = true;
        }
        s[i].heading = heading;
    }
}

void FlightPhaseSamples::fillAltitudes(const std::vector<PhaseFix>& fixes) {
    // Known altitudes, and whether they say anything: a log whose altitudes are all the
    // same (all zero, say) has none.
    std::vector<std::size_t> known;
    bool varies = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double a = fixes[s[i].fix].altitude;
        if (!std::isfinite(a)) continue;
        if (!known.empty() && a != fixes[s[known.front()].fix].altitude) varies = true;
        known.push_back(i);
    }
    altitudeKnown = varies;
    if (!altitudeKnown) {
        for (PhaseSample& p : s) p.altitude = NAN;
        return;
    }
    // Linear in time between known altitudes, constant beyond the first and last.
    std::size_t k = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        while (k + 1 < known.size() && known[k + 1] <= i) ++k;
        const std::size_t a = known[k];
        const double altA = fixes[s[a].fix].altitude;
        if (i <= a || k + 1 == known.size()) {
            s[i].altitude = altA;
            continue;
        }
        const std::size_t b = known[k + 1];
        const double altB = fixes[s[b].fix].altitude;
        s[i].altitude = altA + (altB - altA) * (s[i].t - s[a].t) / (s[b].t - s[a].t);
    }
}
