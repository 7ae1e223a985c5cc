#include "Analysis/FlightPhaseSamples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Tracks/Track.h"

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

// The upper median of the gaps between samples (the one std::nth_element at half the
// count picks). Gaps are whole seconds, mostly short: counted by length, not kept.
class GapMedian {
  public:
    void add(std::int64_t gap) {
        if (gap < static_cast<std::int64_t>(SHORT_GAPS))
            ++counts[static_cast<std::size_t>(gap)];
        else
            longGaps.push_back(gap);
        ++total;
    }
    double median() {
        std::size_t rank = total / 2;
        for (std::size_t gap = 0; gap < SHORT_GAPS; ++gap) {
            if (rank < counts[gap]) return static_cast<double>(gap);
            rank -= counts[gap];
        }
        std::nth_element(longGaps.begin(), longGaps.begin() + static_cast<std::ptrdiff_t>(rank), longGaps.end());
        return static_cast<double>(longGaps[rank]);
    }

  private:
    static constexpr std::size_t SHORT_GAPS = 4096;  // [s]
    std::vector<std::size_t> counts = std::vector<std::size_t>(SHORT_GAPS, 0);
    std::vector<std::int64_t> longGaps;
    std::size_t total = 0;
};

}  // namespace

FlightPhaseSamples::FlightPhaseSamples(const std::vector<PhaseFix>& fixes) {
    build(fixes.size(), [&](std::size_t i) { return fixes[i]; });
}

FlightPhaseSamples::FlightPhaseSamples(const Track& track) {
    build(track.size(), [&](std::size_t i) {
        const TrackPoint& p = *track[i];
        return PhaseFix{p.time, p.lat, p.lon, p.altValid ? static_cast<double>(p.alt) : NAN};
    });
}

template <class FixAt> void FlightPhaseSamples::build(std::size_t count, FixAt fixAt) {
    s.reserve(count);
    GapMedian gaps;
    PhaseFix previous;
    bool started = false;
    for (std::size_t i = 0; i < count; ++i) {
        const PhaseFix f = fixAt(i);
        if (!usable(f) || (started && f.time <= previous.time)) continue;
        PhaseSample p;
        p.fix = i;
        p.altitude = f.altitude;
        if (started) {
            const PhaseSample& b = s.back();
            const double dLon = wrap180(f.longitude - previous.longitude);
            const double midLat = 0.5 * (f.latitude + previous.latitude) * DEG;
            const double dx = EARTH_RADIUS * std::cos(midLat) * dLon * DEG;
            const double dy = EARTH_RADIUS * (f.latitude - previous.latitude) * DEG;
            const double move = std::hypot(dx, dy);
            p.t = b.t + static_cast<double>(f.time - previous.time);
            p.x = b.x + dx;
            p.y = b.y + dy;
            p.path = b.path + move;
            gaps.add(f.time - previous.time);
        }
        s.push_back(p);
        previous = f;
        started = true;
    }
    unwrapHeadings();
    if (s.size() > 1) step = gaps.median();
    fillAltitudes();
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
        const double speed = b > a ? std::hypot(dx, dy) / (s[b].t - s[a].t) : 0.0;
        if (i > 0) s[i].speedDistance = s[i - 1].speedDistance + speed * (s[i].t - s[i - 1].t);
        if (b > a && std::hypot(dx, dy) >= MIN_MOVE_FOR_BEARING) {
            const double now = std::atan2(dx, dy) / DEG;
            if (known) heading += wrap180(now - bearing);
            bearing = now;
            known = true;
        }
        s[i].heading = heading;
    }
}

void FlightPhaseSamples::fillAltitudes() {
    // Known altitudes say something only when they differ: a log whose altitudes are all
    // the same (all zero, say) has none.
    const std::size_t n = s.size();
    std::size_t first = n;
    bool varies = false;
    for (std::size_t i = 0; i < n && !varies; ++i) {
        if (!std::isfinite(s[i].altitude)) continue;
        if (first == n)
            first = i;
        else
            varies = s[i].altitude != s[first].altitude;
    }
    altitudeKnown = varies;
    if (!altitudeKnown) {
        for (PhaseSample& p : s) p.altitude = NAN;
        return;
    }
    // Linear in time between known altitudes, constant beyond the first and last. Filled
    // in place: `a` (the last known at or before i) is behind and keeps its altitude, `b`
    // (the next known) is ahead and not yet touched.
    std::size_t a = first, b = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (i < first) {
            s[i].altitude = s[first].altitude;
        } else if (std::isfinite(s[i].altitude)) {
            a = i;
            b = i + 1;
            while (b < n && !std::isfinite(s[b].altitude)) ++b;
        } else if (b == n) {
            s[i].altitude = s[a].altitude;
        } else {
            const double altA = s[a].altitude, altB = s[b].altitude;
            s[i].altitude = altA + (altB - altA) * (s[i].t - s[a].t) / (s[b].t - s[a].t);
        }
    }
}
