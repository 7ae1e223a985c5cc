#include "Analysis/FlightPhases.h"

#include <algorithm>
#include <cmath>

#include "Analysis/FlightPhaseSamples.h"
#include "Analysis/FlightPhaseStats.h"
#include "Tracks/Track.h"

namespace {

// Airborne: over a window of AIRBORNE_WINDOW seconds the speed is on average faster than
// a walk, or the altitude changes faster than a hike. Pauses shorter than GROUND_GAP are flight
// (hanging still in a strong wind); airborne spells shorter than MIN_AIRBORNE are not.
constexpr double AIRBORNE_WINDOW = 30.0;  // [s]
constexpr double AIRBORNE_SPEED = 4.0;    // [m/s]
constexpr double AIRBORNE_CLIMB = 1.5;    // [m/s]
constexpr double GROUND_GAP = 60.0;       // [s]
constexpr double MIN_AIRBORNE = 60.0;     // [s]
// Circling: the bearing turns at least CIRCLING_RATE on average over TURN_WINDOW seconds
// (a thermal turn takes 20 to 40 s, 9 to 18 deg/s; a change of course in a glide stays
// below it once averaged). Breaks shorter than CIRCLING_GAP (recentring) are merged; a
// circling phase lasts at least MIN_CIRCLING and turns at least MIN_TURNING.
constexpr double TURN_WINDOW = 24.0;   // [s]
constexpr double CIRCLING_RATE = 5.0;  // [deg/s]
constexpr double CIRCLING_GAP = 15.0;  // [s]
constexpr double MIN_CIRCLING = 20.0;  // [s]
constexpr double MIN_TURNING = 270.0;  // [deg]
// Windows and gaps span at least this many intervals, for logs of one fix every 10 s.
constexpr double MIN_INTERVALS_PER_WINDOW = 4.0;

struct Span {
    std::size_t a, b;  // sample indices
};

// Runs of true in mask[from..to], runs closer than `gap` seconds merged, then runs
// shorter than `least` seconds dropped.
std::vector<Span> runs(const std::vector<char>& mask, const FlightPhaseSamples& s, std::size_t from, std::size_t to,
                       double gap, double least) {
    std::vector<Span> out;
    for (std::size_t i = from; i <= to; ++i) {
        if (!mask[i]) continue;
        std::size_t j = i;
        while (j + 1 <= to && mask[j + 1]) ++j;
        if (!out.empty() && s[i].t - s[out.back().b].t <= gap)
            out.back().b = j;
        else
            out.push_back({i, j});
        i = j;
    }
    out.erase(std::remove_if(out.begin(), out.end(), [&](const Span& r) { return s[r.b].t - s[r.a].t < least; }),
              out.end());
    return out;
}

std::vector<char> airborne(const FlightPhaseSamples& s) {
    std::vector<char> mask(s.size(), 0);
    const double halfWidth = std::max(AIRBORNE_WINDOW, MIN_INTERVALS_PER_WINDOW * s.interval()) / 2;
    s.forEachWindow(halfWidth, [&](std::size_t i, std::size_t from, std::size_t to) {
        const double dt = s[to].t - s[from].t;
        if (dt <= 0) return;
        const double speed = (s[to].speedDistance - s[from].speedDistance) / dt;
        const double climb = std::fabs(s[to].altitude - s[from].altitude) / dt;
        mask[i] = speed >= AIRBORNE_SPEED || (s.hasAltitude() && climb >= AIRBORNE_CLIMB);
    });
    return mask;
}

std::vector<char> circling(const FlightPhaseSamples& s) {
    std::vector<char> mask(s.size(), 0);
    const double halfWidth = std::max(TURN_WINDOW, MIN_INTERVALS_PER_WINDOW * s.interval()) / 2;
    s.forEachWindow(halfWidth, [&](std::size_t i, std::size_t from, std::size_t to) {
        const double dt = s[to].t - s[from].t;
        if (dt > 0) mask[i] = std::fabs(s[to].heading - s[from].heading) / dt >= CIRCLING_RATE;
    });
    return mask;
}

void add(std::vector<std::pair<FlightPhaseKind, Span>>& out, FlightPhaseKind kind, std::size_t a, std::size_t b) {
    if (b > a) out.push_back({kind, {a, b}});
}

}  // namespace

bool FlightPhase::isThermal() const { return kind == FlightPhaseKind::Circling && !(gain() <= 0); }

std::vector<FlightPhase> FlightPhases::thermals() const {
    std::vector<FlightPhase> out;
    for (const FlightPhase& p : phases)
        if (p.isThermal()) out.push_back(p);
    return out;
}

std::vector<FlightPhase> FlightPhases::glides() const {
    std::vector<FlightPhase> out;
    for (const FlightPhase& p : phases)
        if (p.kind == FlightPhaseKind::Straight) out.push_back(p);
    return out;
}

namespace {

// The phases of a log of `count` fixes (at least one) prepared as `s`; timeAt(i) is the
// time of fix i.
template <class TimeAt> FlightPhases detect(const FlightPhaseSamples& s, std::size_t count, TimeAt timeAt) {
    FlightPhases result;
    std::vector<std::pair<FlightPhaseKind, Span>> spans;
    if (s.size() > 0) {
        const std::vector<char> air = airborne(s), turning = circling(s);
        const std::vector<Span> flights = runs(air, s, 0, s.size() - 1, GROUND_GAP, MIN_AIRBORNE);
        std::size_t at = 0;
        for (const Span& flight : flights) {
            add(spans, FlightPhaseKind::Ground, at, flight.a);
            std::size_t from = flight.a;
            const double gap = std::max(CIRCLING_GAP, MIN_INTERVALS_PER_WINDOW * s.interval());
            std::vector<Span> circles = runs(turning, s, flight.a, flight.b, gap, MIN_CIRCLING);
            for (const Span& c : circles) {
                if (std::fabs(s[c.b].heading - s[c.a].heading) < MIN_TURNING) continue;
                add(spans, FlightPhaseKind::Straight, from, c.a);
                add(spans, FlightPhaseKind::Circling, c.a, c.b);
                from = c.b;
            }
            add(spans, FlightPhaseKind::Straight, from, flight.b);
            at = flight.b;
        }
        add(spans, FlightPhaseKind::Ground, at, s.size() - 1);
        if (spans.empty()) spans.push_back({FlightPhaseKind::Ground, {0, s.size() - 1}});
        result.flew = !flights.empty();
        if (result.flew) {
            result.takeOff = s[flights.front().a].fix;
            result.landing = s[flights.back().b].fix;
        }
    } else {
        spans.push_back({FlightPhaseKind::Ground, {0, 0}});
    }
    for (const auto& [kind, span] : spans) {
        FlightPhase p;
        p.kind = kind;
        if (s.size() > 0) {
            p.first = s[span.a].fix;
            p.last = s[span.b].fix;
            measurePhase(s, span.a, span.b, p);
        } else {
            p.startAltitude = p.endAltitude = NAN;
        }
        result.phases.push_back(p);
    }
    // The phases cover the whole log, skipped fixes at its ends included.
    result.phases.front().first = 0;
    result.phases.back().last = count - 1;
    for (FlightPhase& p : result.phases) {
        p.startTime = timeAt(p.first);
        p.endTime = timeAt(p.last);
    }
    return result;
}

}  // namespace

FlightPhases detectFlightPhases(const std::vector<PhaseFix>& fixes) {
    if (fixes.empty()) return {};
    return detect(FlightPhaseSamples(fixes), fixes.size(), [&](std::size_t i) { return fixes[i].time; });
}

FlightPhases detectFlightPhases(const Track& track) {
    if (track.size() == 0) return {};
    return detect(FlightPhaseSamples(track), track.size(), [&](std::size_t i) { return track[i]->time; });
}
