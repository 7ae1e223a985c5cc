#include "XCSummary.h"

#include "Analysis/XCScore.h"
#include "Tracks/Track.h"

namespace {

constexpr double METRES_PER_KM = 1000.0;

RoutePoint pointOf(const Track& track, std::size_t index) {
    const TrackPoint* p = track[index];
    return {p->getTime(), p->lat, p->lon};
}

}  // namespace

XCSummary XCSummary::of(const Track& track, const XCRules& rules) {
    XCSummary s;
    s.rules = rules.name;
    const XCScore score = scoreCrossCountry(track, rules);
    const XCClaim* best = score.best();
    if (!best) return s;
    s.present = true;
    s.type = best->type.code;
    s.name = best->type.name;
    s.triangle = best->type.shape == XCShape::Triangle;
    for (const XCClaim& c : score.claims) s.optimal = s.optimal && c.optimal;
    s.multiplier = best->type.multiplier;
    s.score = best->score;
    s.distanceKm = best->distance / METRES_PER_KM;
    s.gapKm = best->gap / METRES_PER_KM;
    s.penaltyKm = best->penalty / METRES_PER_KM;
    s.start = pointOf(track, best->start);
    s.finish = pointOf(track, best->finish);
    for (int k = 0; k < 3; ++k) s.turnpoints[k] = pointOf(track, best->turnpoints[k]);
    for (const XCClaim& c : score.claims)
        s.types.push_back({c.type.code, c.type.name, c.score, c.distance / METRES_PER_KM});
    return s;
}
