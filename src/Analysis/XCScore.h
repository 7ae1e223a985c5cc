// Cross-country scoring: the best route of a flight under a league's rules, for each
// route type of the rules and overall. Turnpoints are fixes of the log, in log order;
// no point is interpolated. Claims are measured on the WGS84 ellipsoid (geodesics).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Analysis/XCRules.h"

class Track;

struct XCPosition {
    double latitude = 0;   // [deg]
    double longitude = 0;  // [deg]
};

struct XCClaim {
    XCRouteType type;
    double score = 0;     // points: the scored distance in km times the multiplier
    double distance = 0;  // [m] scored distance: the legs, less the closing penalty
    double legs = 0;      // [m] sum of the legs (a triangle's perimeter)
    double gap = 0;       // [m] triangles: distance between the closing fixes
    double penalty = 0;   // [m] triangles: what the gap costs
    // False when the search stopped at its work limit (a pathological log): the claim is
    // a real route, but a better one may exist.
    bool optimal = true;
    // Fix indices. Free distance: start -> TP1 -> TP2 -> TP3 -> finish. Triangle:
    // TP1 -> TP2 -> TP3 -> TP1, closed from `start` (before TP1) to `finish` (after TP3).
    std::size_t turnpoints[3] = {};
    std::size_t start = 0;
    std::size_t finish = 0;

    bool isClosed() const { return type.shape == XCShape::Triangle; }
    // The fixes the route is drawn through, in route order: a triangle's three corners
    // (closed back to the first), or free distance's start, turnpoints and finish.
    std::vector<std::size_t> corners() const;
};

struct XCScore {
    std::string rules;            // "FFVL" or "XContest"
    std::vector<XCClaim> claims;  // each route type's best, in the rules' order; types no route fits are left out
    // The claim with the most points (the first on a tie), or nullptr without any.
    const XCClaim* best() const;
};

// Positions in log order; the claims' indices are into `fixes`. Positions outside
// [-90, 90] x [-180, 180] are left out of the routes.
XCScore scoreCrossCountry(const std::vector<XCPosition>& fixes, const XCRules& rules);
// A track's fixes; the claims' indices are the track's.
XCScore scoreCrossCountry(const Track& track, const XCRules& rules);
