#include "Analysis/XCScore.h"

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>

#include "Analysis/XCClosingTable.h"
#include "Analysis/XCFreeDistanceSearch.h"
#include "Analysis/XCRangeTree.h"
#include "Analysis/XCRounding.h"
#include "Analysis/XCSimplify.h"
#include "Analysis/XCTriangleSearch.h"
#include "Tracks/Track.h"

namespace {

constexpr double METRES_PER_KM = 1000.0;
constexpr double SIMPLIFY_TOLERANCE = 1e-5;

bool usable(const XCPosition& p) {
    return std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::fabs(p.latitude) <= 90.0 &&
           std::fabs(p.longitude) <= 180.0;
}

double geodesic(const XCPosition& a, const XCPosition& b) {
    double metres = 0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, metres);
    return metres;
}

double leg(const XCPosition& a, const XCPosition& b) { return xcround::leg(geodesic(a, b)); }

// Measures a route the optimiser found on the geodesic; false when, measured so, it
// breaks the type's rules (a triangle at a limit, where the optimiser's distances and the
// geodesic fall on the two sides of it).
bool measure(const XCCandidate& c, const std::vector<XCPosition>& p, const XCRouteType& type, XCClaim& claim) {
    claim.type = type;
    claim.optimal = c.optimal;
    for (int k = 0; k < 3; ++k) claim.turnpoints[k] = c.tp[k];
    claim.start = c.start;
    claim.finish = c.finish;
    const XCPosition &t1 = p[c.tp[0]], &t2 = p[c.tp[1]], &t3 = p[c.tp[2]];
    if (type.shape == XCShape::FreeDistance) {
        claim.legs = leg(p[c.start], t1) + leg(t1, t2) + leg(t2, t3) + leg(t3, p[c.finish]);
        claim.distance = claim.legs;
    } else {
        const double a = leg(t1, t2), b = leg(t2, t3), d = leg(t3, t1);
        claim.legs = a + b + d;
        claim.gap = geodesic(p[c.start], p[c.finish]);
        if (std::fmin(a, std::fmin(b, d)) < type.minSideFraction * claim.legs) return false;
        if (claim.gap > xcround::leg(type.allowedGap(claim.legs))) return false;
        claim.penalty = type.gapPenalty(claim.gap) > 0 ? xcround::leg(claim.gap) : 0.0;
        claim.distance = claim.legs - claim.penalty;
    }
    claim.score = xcround::points(type.multiplier * claim.distance / METRES_PER_KM);
    return true;
}

// The free distance is searched on the track thinned by a hundred-thousandth of its
// size: routes lose at most 1e-4 of that size, and long flights take milliseconds.
XCCandidate freeDistance(const std::vector<XCVec>& all, double multiplier) {
    XCBox box = xcgeo::boxOf(all.front());
    for (const XCVec& p : all) box = xcgeo::unite(box, xcgeo::boxOf(p));
    const double size = xcgeo::maxDistance(box, box);
    const std::vector<std::size_t> kept = simplifyTrack(all, SIMPLIFY_TOLERANCE * size);
    std::vector<XCVec> points;
    points.reserve(kept.size());
    for (std::size_t i : kept) points.push_back(all[i]);
    XCCandidate c = XCFreeDistanceSearch(std::move(points), multiplier).run();
    if (!c.found) return c;
    for (std::size_t& t : c.tp) t = kept[t];
    c.start = kept[c.start];
    c.finish = kept[c.finish];
    return c;
}

// A triangle is claimed with the closest closing pair, not merely one close enough.
bool measureTriangle(XCCandidate c, const XCRangeTree& tree, const std::vector<XCPosition>& p, const XCRouteType& type,
                     XCClaim& claim) {
    if (!c.found) return false;
    const XCRangeTree::Pair closest = tree.closestPair(c.tp[0], c.tp[2]);
    if (c.tp[0] < c.tp[2]) {
        c.start = closest.start;
        c.finish = closest.finish;
    }
    return measure(c, p, type, claim);
}

}  // namespace

std::vector<std::size_t> XCClaim::corners() const {
    if (isClosed()) return {turnpoints[0], turnpoints[1], turnpoints[2]};
    return {start, turnpoints[0], turnpoints[1], turnpoints[2], finish};
}

const XCClaim* XCScore::best() const {
    const XCClaim* top = nullptr;
    for (const XCClaim& c : claims)
        if (!top || c.score > top->score) top = &c;
    return top;
}

XCScore scoreCrossCountry(const std::vector<XCPosition>& fixes, const XCRules& rules) {
    XCScore score;
    score.rules = rules.name;
    // The optimiser sees the usable fixes only; `index` takes its fixes back to the log's
    // (left empty when every fix is usable, as in most logs).
    std::vector<XCPosition> usableFixes;
    std::vector<std::size_t> index;
    const bool allUsable = std::all_of(fixes.begin(), fixes.end(), usable);
    if (!allUsable) {
        for (std::size_t i = 0; i < fixes.size(); ++i) {
            if (!usable(fixes[i])) continue;
            usableFixes.push_back(fixes[i]);
            index.push_back(i);
        }
    }
    const std::vector<XCPosition>& kept = allUsable ? fixes : usableFixes;
    if (kept.empty()) return score;
    std::vector<XCVec> points;
    points.reserve(kept.size());
    for (const XCPosition& p : kept) points.push_back(xcgeo::surfacePoint(p.latitude, p.longitude));
    // The free distance first, on its own thinned tree, so that it and the whole tree
    // are never held at once. Its route does not depend on the multiplier.
    XCCandidate distance;
    for (const XCRouteType& type : rules.types)
        if (type.shape == XCShape::FreeDistance && !distance.found) distance = freeDistance(points, 1.0);
    const XCRangeTree tree(std::move(points));
    const XCClosingTable gaps(tree);
    std::vector<XCCell> cells;  // the triangle searches' open cells, one after the other
    auto logIndex = [&](std::size_t i) { return allUsable ? i : index[i]; };
    for (const XCRouteType& type : rules.types) {
        XCClaim claim;
        if (type.shape == XCShape::FreeDistance) {
            if (!measure(distance, kept, type, claim)) continue;
        } else if (!measureTriangle(XCTriangleSearch(tree, gaps, type).run(cells), tree, kept, type, claim) &&
                   !measureTriangle(XCTriangleSearch(tree, gaps, type, true).run(cells), tree, kept, type, claim)) {
            continue;
        }
        for (std::size_t& t : claim.turnpoints) t = logIndex(t);
        claim.start = logIndex(claim.start);
        claim.finish = logIndex(claim.finish);
        score.claims.push_back(claim);
    }
    return score;
}

XCScore scoreCrossCountry(const Track& track, const XCRules& rules) {
    std::vector<XCPosition> fixes;
    fixes.reserve(track.size());
    for (const TrackPoint* p : track) fixes.push_back({p->lat, p->lon});
    return scoreCrossCountry(fixes, rules);
}
